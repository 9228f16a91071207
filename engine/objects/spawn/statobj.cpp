// Creating a live status object: its windows placed against their parents, its items sized and
// placed in their windows with their first animations, its variables and its start script.

#include "objects/spawn/spawn.h"

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

// Counts of the children of each live window, found before any list is made so that every list
// is made (or a kept one taken) once at its length.
struct ChildCounts {
    uint8_t Windows[256] = {};
    uint8_t Items[256] = {};
};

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
// placed by the anchor rule with its own extent.
// The windows from `listed` on get their child lists (the others none).
void Build_Windows(ActiveStatObj &state, const StatusObjectDef &def, ChildCounts &counts, uint32_t listed)
{
    const uint32_t defined = def.NumWindows < MAX_STAT_WINDOWS ? def.NumWindows : MAX_STAT_WINDOWS;
    const uint32_t count = defined + STAT_FIRST_DEFINED_WINDOW;
    state.NumWindows = uint16_t(count);
    state.Windows = Stat_Windows_For(state, count);
    for (uint32_t i = STAT_FIRST_DEFINED_WINDOW; i < count; i++)
        counts.Windows[Window_Parent(def.Windows[i - STAT_FIRST_DEFINED_WINDOW], i)]++;
    for (uint32_t j = 0; j < def.NumItems; j++)
        counts.Items[Item_Window(def.Items[j], count)]++;
    // Each list at its length, then filled in creation order below.
    for (uint32_t i = listed; i < count; i++) {
        ActiveStatWindow &w = state.Windows[i];
        if (counts.Windows[i]) {
            Resize_Stat_Child_List(state, i, true, counts.Windows[i]);
            w.NumChildWindows = 0;
        }
        if (counts.Items[i]) {
            Resize_Stat_Child_List(state, i, false, counts.Items[i]);
            w.NumChildItems = 0;
        }
    }

    const int32_t width = Registers ? Registers[REG_VIEW_WIDTH] : 0;
    const int32_t height = Registers ? Registers[REG_VIEW_HEIGHT] : 0;
    for (uint32_t i = 0; i < count; i++) {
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

// Kinds 0-9 get an animation scheduler over their list (kind 0 the status object's own scripts,
// 1 the object animations, 2 the characters' functions, 3-9 none); a start script the list holds
// runs in its one slot from its first instruction.
void Start_Animation(ActiveStatItem &item, const StatItemDef &d, const StatusObjectDef &def, Stat_Slots slots)
{
    AniFuncStruct &a = item.Animation;
    a.HandlerTable = Default_Ani_Handlers;
    const FuncMeta *list = d.Kind == 0 ? &def.Scripts : d.Kind == 1 ? &AnimationFuncsData
                         : d.Kind == 2 ? &PlayerFuncsData : nullptr;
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
        if (d.Kind <= 9)
            Start_Animation(state.Items[j], d, def, Stat_Slots::Left_Empty);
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
    ChildCounts counts;
    Build_Windows(*state, def, counts, listed);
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
