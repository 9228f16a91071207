// Creating a live status object: its windows placed against their parents, its items sized and
// placed in their windows with their first animations, its variables and its start script.

#include "objects/spawn/spawn.h"

#include <algorithm>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

// The parent of defined window n: a top window or an earlier window. The loader rejects any
// other; a definition made otherwise puts such a window in the screen window.
uint8_t Window_Parent(const StatWindowDef &window, uint32_t live)
{
    const uint8_t parent = Live_Window(window.Parent);
    return parent < live ? parent : STAT_LIVE_SCREEN_WINDOW;
}

// The window an item is placed in; one that does not exist (see above) is the screen window.
uint8_t Item_Window(const StatItemDef &item, uint32_t windows)
{
    const uint8_t window = Live_Window(item.Window);
    return window < windows ? window : STAT_LIVE_SCREEN_WINDOW;
}

void Append(uint8_t *list, uint8_t &count, uint32_t entry)
{
    list[count++] = uint8_t(entry);
}

// Both top windows cover the view; a defined window takes its edges against its parent's and is
// placed by the anchor rule with its own extent. The windows from `listed` on get their child
// lists (the others none).
void Build_Windows(ActiveStatObj &state, const StatusObjectDef &def, uint32_t listed)
{
    const uint32_t defined = def.NumWindows < MAX_STAT_WINDOWS ? def.NumWindows : MAX_STAT_WINDOWS;
    const uint32_t count = defined + STAT_FIRST_DEFINED_WINDOW;
    state.NumWindows = uint16_t(count);
    state.Windows = Stat_Windows_For(state, count);
    // The children of each window are counted first, so that every list is made once at its
    // length and then filled in creation order below.
    uint8_t child_windows[256];
    uint8_t child_items[256];
    std::fill_n(child_windows, count, 0);
    std::fill_n(child_items, count, 0);
    for (uint32_t i = STAT_FIRST_DEFINED_WINDOW; i < count; i++)
        child_windows[Window_Parent(def.Windows[i - STAT_FIRST_DEFINED_WINDOW], i)]++;
    for (uint32_t j = 0; j < def.NumItems; j++)
        child_items[Item_Window(def.Items[j], count)]++;
    for (uint32_t i = listed; i < count; i++) {
        ActiveStatWindow &w = state.Windows[i];
        if (child_windows[i]) {
            Resize_Stat_Child_List(state, i, true, child_windows[i]);
            w.NumChildWindows = 0;
        }
        if (child_items[i]) {
            Resize_Stat_Child_List(state, i, false, child_items[i]);
            w.NumChildItems = 0;
        }
    }

    // Windows before `listed` are placed only where a listed one is placed against them (a
    // record read next writes them whole); a parent comes before its children.
    uint8_t placed[256];
    std::fill_n(placed, count, listed == 0);
    for (uint32_t i = count; i-- > STAT_FIRST_DEFINED_WINDOW;)
        if (i >= listed || placed[i])
            placed[i] = placed[Window_Parent(def.Windows[i - STAT_FIRST_DEFINED_WINDOW], i)] = 1;

    const int32_t width = Registers ? Registers[REG_VIEW_WIDTH] : 0;
    const int32_t height = Registers ? Registers[REG_VIEW_HEIGHT] : 0;
    for (uint32_t i = 0; i < count; i++) {
        if (!placed[i])
            continue;
        ActiveStatWindow &w = state.Windows[i];
        if (i < STAT_FIRST_DEFINED_WINDOW) {
            w.Parent = uint8_t(i);
            w.Active = 1;
            w.Right = int16_t(int64_t(width) - 1);
            w.Bottom = int16_t(int64_t(height) - 1);
        } else {
            const StatWindowDef &d = def.Windows[i - STAT_FIRST_DEFINED_WINDOW];
            w.Parent = Window_Parent(d, i);
            ActiveStatWindow &p = state.Windows[w.Parent];
            w.Active = d.Active;
            w.Left = int16_t(Stat_Edge(d.Left, p.Left, p.Right));
            w.Top = int16_t(Stat_Edge(d.Top, p.Top, p.Bottom));
            w.Right = int16_t(Stat_Edge(d.Right, p.Left, p.Right));
            w.Bottom = int16_t(Stat_Edge(d.Bottom, p.Top, p.Bottom));
            w.X = int32_t(Stat_Anchor(d.X, p.Left, p.Right, w.Left, int64_t(w.Right) + 1));
            w.Y = int32_t(Stat_Anchor(d.Y, p.Top, p.Bottom, w.Top, int64_t(w.Bottom) + 1));
            w.Selection = d.FirstSelection;
            if (w.Parent >= listed)
                Append(p.ChildWindows, p.NumChildWindows, i);
        }
        w.ClipLeft = w.DestLeft = w.Left;
        w.ClipTop = w.DestTop = w.Top;
        w.ClipRight = w.DestRight = w.Right;
        w.ClipBottom = w.DestBottom = w.Bottom;
        w.DestX = w.X;
        w.DestY = w.Y;
    }
}

// The script an item's animation starts with, or -1: kinds 0 and 1 name it directly, kind 2
// relative to character Number's first animation, or a common character script written as -k.
int64_t Start_Script(const StatItemDef &d)
{
    if (d.Font_Anim >= STAT_NO_ANIMATION)
        return -1;
    if (d.Kind != 2)
        return d.Font_Anim;
    if (d.Font_Anim < 0)
        return -int64_t(d.Font_Anim);
    if (!Player_Info || d.Number >= Num_Player_Types)
        return -1;
    return int64_t(d.Font_Anim) + Player_Info[d.Number].Func_Base;
}

// The function list of an item kind's scheduler: kind 0 the status object's own scripts, 1 the
// object animations, 2 the characters' functions; none for the others.
const FuncMeta *Animation_List(uint8_t kind, const StatusObjectDef &def)
{
    return kind == 0 ? &def.Scripts : kind == 1 ? &AnimationFuncsData : kind == 2 ? &PlayerFuncsData : nullptr;
}

// Kinds 0-9 get an animation scheduler over their list (kind 0 the status object's own scripts,
// 1 the object animations, 2 the characters' functions, 3-9 none); a start script the list holds
// runs in its one slot from its first instruction.
void Start_Animation(ActiveStatItem &item, const StatItemDef &d, const StatusObjectDef &def, Stat_Slots slots)
{
    AniFuncStruct &a = item.Animation;
    a.HandlerTable = Default_Ani_Handlers;
    const FuncMeta *list = Animation_List(d.Kind, def);
    if (!list)
        return;
    a.FunctionList = list->Entries;
    a.FunctionCount = list->Total_Count;
    const int64_t start = Start_Script(d);
    if (slots == Stat_Slots::Left_Empty || start < 0 || start >= a.FunctionCount)
        return;
    Curr_Animation = &a;
    Ani_GrowFuncStruct();
    a.SlotFunctions[0] = uint16_t(start);
}

// Only what a record read next leaves (see Stat_Slots::Record_Follows): the schedulers without
// slots, and the items in the windows from `listed` on in those windows' lists.
void Build_Items_For_Record(ActiveStatObj &state, const StatusObjectDef &def, uint32_t listed)
{
    for (uint32_t j = 0; j < def.NumItems; j++) {
        const StatItemDef &d = def.Items[j];
        AniFuncStruct &a = state.Items[j].Animation;
        const FuncMeta *list = Animation_List(d.Kind, def);
        a.HandlerTable = d.Kind <= 9 ? Default_Ani_Handlers : nullptr;
        a.FunctionList = list ? list->Entries : nullptr;
        a.FunctionCount = list ? list->Total_Count : 0;
        const uint8_t window = Item_Window(d, state.NumWindows);
        if (window >= listed) {
            ActiveStatWindow &w = state.Windows[window];
            Append(w.ChildItems, w.NumChildItems, j);
        }
    }
}

void Build_Items(ActiveStatObj &state, const StatusObjectDef &def, Stat_Slots slots, uint32_t listed)
{
    state.NumItems = def.NumItems;
    state.Items = def.NumItems ? Stat_Items_For(state, def.NumItems, slots == Stat_Slots::Record_Follows) : nullptr;
    if (slots == Stat_Slots::Record_Follows)
        return Build_Items_For_Record(state, def, listed);
    AniFuncStruct *animation = Curr_Animation;
    FuncStruct *scripts = CurrFuncStruct;
    for (uint32_t j = 0; j < def.NumItems; j++) {
        const StatItemDef &d = def.Items[j];
        ActiveStatItem &item = state.Items[j];
        item.Kind = d.Kind;
        item.Source = d.Source;
        item.Number = d.Number;
        item.Font_Anim = d.Font_Anim;
        item.Frame = d.Frame;
        item.Value = d.Value;
        item.Active = d.Active;
        item.Window = Item_Window(d, state.NumWindows);
        Set_Active_Object_Size(&d, &item);
        ActiveStatWindow &w = state.Windows[item.Window];
        item.X = int32_t(Stat_Anchor(d.X, w.Left, w.Right, 0, item.Width));
        item.Y = int32_t(Stat_Anchor(d.Y, w.Top, w.Bottom, 0, item.Height));
        item.DestX = item.X;
        item.DestY = item.Y;
        if (d.Kind <= 9)
            Start_Animation(item, d, def, slots);
        Append(w.ChildItems, w.NumChildItems, j);
        item.Index = uint8_t(j);
        item.Counter = 0;
    }
    Curr_Animation = animation;
    CurrFuncStruct = scripts;
}

} // namespace

void Init_Stat_Object(uint32_t index)
{
    if (index < NUM_OBJECTS && Object[index])
        Init_Stat_Object_Of(*Object[index]);
}

void Init_Stat_Object_Of(ObjectRecord &record, Stat_Slots slots)
{
    ActiveStatObj *state = Stat_Object_Of(&record);
    if (!state || state->Windows || state->Definition >= NumStatusObjects)
        return;
    ObjectRecord *current = CurrObj;
    int32_t *values = CurrObjValues;
    CurrObj = &record;
    CurrObjValues = record.Values;

    const StatusObjectDef &def = Status_Objects[state->Definition];
    state->SelectionsActive = 0;
    state->NumVariables = def.NumVariables;
    state->Variables = Stat_Variables_For(*state, def.NumVariables);
    state->CurrentWindow = def.FirstWindow;
    // A record read next writes the windows before the last two whole, their lists included.
    const uint32_t listed = slots == Stat_Slots::Record_Follows ? def.NumWindows : 0;
    Build_Windows(*state, def, listed);
    Build_Items(*state, def, slots, listed);

    CurrObj = current;
    CurrObjValues = values;
}

void Spawn_Stat_Object(ObjectRecord &record, int32_t type, int32_t definition, int32_t player)
{
    const bool per_player = type == OBJ_PLAYER_STATUS || type == OBJ_PLAYER_STATUS_UNDRAWN;
    Resize_Object_Values(record, uint16_t(NUM_OBJECT_BASE_VALUES + (per_player ? 2 : 1)));
    if (per_player)
        record.Values[14] = player;
    record.Values[13] = New_Stat_Object(record, uint8_t(definition));
    Init_Stat_Object(record.List_ID);

    ActiveStatObj *state = Stat_Object_Of(&record);
    const FuncMeta &scripts = Status_Objects[definition].Scripts;
    state->Scripts.HandlerTable = Default_Stat_Handlers;
    state->Scripts.FunctionList = scripts.Entries;
    state->Scripts.FunctionCount = scripts.Total_Count;
    FuncStruct *current = CurrFuncStruct;
    CurrFuncStruct = &state->Scripts;
    Func_CallFunction(0);
    CurrFuncStruct = current;
}
