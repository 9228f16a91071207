// Live status objects every frame: key triggers, scripts, gliding items and windows, and drawing
// the window tree clipped to every ancestor.

#include "objects/passes/passes.h"
#include "objects/passes/reset.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/script.h"

Stat_Text_Calls Stat_Text = {Blit_String, Blit_String_Window};

namespace {

// ---------------------------------------------------------------------------
// Logic.
// ---------------------------------------------------------------------------

// Status objects of code 9995 belong to the player of value 14; the others to player 0.
constexpr uint32_t STAT_PLAYER_VALUE = 14;
bool Combo_Satisfied(const KeyCombo &combo)
{
    for (uint32_t k = 0; k < combo.NumKeys; k++) {
        const uint8_t *flag = combo.Keys ? Key_Code_Flag(combo.Keys[k]) : nullptr;
        if (!flag || *flag == 0)
            return false;
    }
    return true;
}

bool Trigger_Fires(const KeyTrigger &trigger)
{
    for (uint32_t c = 0; trigger.Combos && c < trigger.NumCombos; c++) {
        if (Combo_Satisfied(trigger.Combos[c]))
            return true;
    }
    return false;
}

// The first trigger of the list that fires schedules its script; the rest wait for another frame.
void Test_Triggers(const KeyTrigger *triggers, uint32_t count, FuncStruct &scripts)
{
    for (uint32_t t = 0; triggers && t < count; t++) {
        if (Trigger_Fires(triggers[t])) {
            CurrFuncStruct = &scripts;
            Func_CallFunction(triggers[t].Script);
            return;
        }
    }
}

void Test_Key_Triggers(ActiveStatObj &state, const StatusObjectDef &def)
{
    const uint32_t current = state.CurrentWindow;
    if (current >= state.NumWindows)
        return;
    if (current >= STAT_FIRST_DEFINED_WINDOW && current - STAT_FIRST_DEFINED_WINDOW < def.NumWindows) {
        const StatWindowDef &window = def.Windows[current - STAT_FIRST_DEFINED_WINDOW];
        Test_Triggers(window.Triggers, window.NumTriggers, state.Scripts);
    }
    const uint32_t selection = state.Windows[current].Selection;
    if (selection < def.NumSelections) {
        const StatSelection &s = def.Selections[selection];
        Test_Triggers(s.Triggers, s.NumTriggers, state.Scripts);
    }
}

// The record still owns the state the pass began with: a script may have reloaded the definitions
// (freeing the state) or destroyed it.
bool Still_Owned(const ObjectRecord *self, const ActiveStatObj *state)
{
    return Stat_Object_Of(self) == state;
}

// Handlers that write nothing but the records and variables of the live state: they neither free
// it, nor kill its object, nor end or yield the slot, so the pass goes on after them unchecked. A
// menu places and moves its items by the hundred every frame. Per id, the handler the status
// table holds there when it is one of them (else none), so that the test is one compare.
bool Writes_Records_Only(uint16_t id, InstructionHandler handler)
{
    static const std::array<InstructionHandler, NUM_INSTRUCTIONS> Records_Only = [] {
        const InstructionHandler writers[] = {
            Stat_Set_Position,   Stat_Set_Destination, Stat_Set_Window_Position, Stat_Set_Window_Destination,
            Stat_Set_Speed,      Stat_Set_Window_Speed, Stat_Set_Variable,      Stat_Set_Window_Size,
            Stat_Set_Window_DestSize};
        std::array<InstructionHandler, NUM_INSTRUCTIONS> table{};
        for (size_t i = 0; i < NUM_INSTRUCTIONS; i++)
            if (std::find(std::begin(writers), std::end(writers), Default_Stat_Handlers[i]) != std::end(writers))
                table[i] = Default_Stat_Handlers[i];
        return table;
    }();
    return Records_Only[id] == handler;
}

// Runs one slot from its program counter, instruction by instruction. Returns false when the pass
// must end at once: the object died (its state is then destroyed) or lost its state.
bool Run_Stat_Slot(ObjectRecord *self, ActiveStatObj *state, uint16_t slot)
{
    FuncStruct &fs = state->Scripts;
    const uint16_t function = fs.SlotFunctions[slot];
    for (;;) {
        // Taken again after any instruction but those that write records only, which change none
        // of it.
        const FuncEntry &entry = fs.FunctionList[function];
        CurrFuncStruct = &fs;
        RunningFuncStruct = &fs;
        CurrFuncID = slot;
        for (;;) {
            const uint16_t at = fs.SlotInstructions[slot];
            if (at >= entry.Count || !entry.Instructions)
                TrapErrorf("Instruction index %u is past the end of the function", at);
            ThisFunc = entry.Instructions[at];
            const uint16_t id = uint16_t(ThisFunc[0] & 0xFFFF);
            const InstructionHandler handler = fs.HandlerTable[id];
            // A menu places its items by the hundred in a row: the run is taken in one call.
            if (handler == Stat_Set_Position) {
                Stat_Run_Item_Placings(entry, fs.HandlerTable, fs.SlotInstructions[slot]);
                continue;
            }
            handler();
            if (!Writes_Records_Only(id, handler))
                break;
            fs.SlotInstructions[slot]++;
        }
        if (self->Values[ObjValue_Type] == 0) {
            if (Still_Owned(self, state))
                Release_Stat_Object(*self);
            return false;
        }
        if (!Still_Owned(self, state))
            return false;
        // A yield, or a stop of this slot's function (by itself or by a nested run), ends the slot.
        if (BreakFunction || slot >= fs.SlotCount || fs.SlotFunctions[slot] != function ||
            function >= fs.FunctionCount)
            return true;
        fs.SlotInstructions[slot]++;
    }
}

bool Run_Stat_Scripts(ObjectRecord *self, ActiveStatObj *state)
{
    FuncStruct &fs = state->Scripts;
    for (uint16_t slot = 0; slot < fs.SlotCount; slot++) {
        if (fs.SlotFunctions[slot] >= fs.FunctionCount)
            continue;
        BreakFunction = 0;
        if (!Run_Stat_Slot(self, state, slot))
            return false;
    }
    return true;
}

// One glide step of a coordinate toward its destination, in 64 bits, stored at the field's width.
// True when it arrives in this step: reaching or passing the destination puts it there.
template <typename T> bool Glide(T &position, T destination, int64_t speed)
{
    if (position < destination) {
        const int64_t next = int64_t(position) + speed;
        if (next >= destination) {
            position = destination;
            return true;
        }
        position = T(next);
    } else if (position > destination) {
        const int64_t next = int64_t(position) - speed;
        if (next <= destination) {
            position = destination;
            return true;
        }
        position = T(next);
    }
    return false;
}

// An arrival counts in the mover's Counter variable; one naming no variable counts nothing.
void Count_Arrival(ActiveStatObj &state, uint8_t counter)
{
    if (state.Variables && counter < state.NumVariables)
        state.Variables[counter]++;
}

// Position X then Y; a coordinate that arrives counts when the other already stands at its goal.
template <typename Mover> void Glide_Position(ActiveStatObj &state, Mover &m)
{
    if (Glide(m.X, m.DestX, m.SpeedX) && m.Y == m.DestY)
        Count_Arrival(state, m.Counter);
    if (Glide(m.Y, m.DestY, m.SpeedY) && m.X == m.DestX)
        Count_Arrival(state, m.Counter);
}

// The rectangle in 16 bits with 16-bit speeds; an edge that arrives counts when the other three
// stand at theirs.
void Resize_Window(ActiveStatObj &state, ActiveStatWindow &w)
{
    const int16_t sx = int16_t(w.SizeSpeedX), sy = int16_t(w.SizeSpeedY);
    auto settled = [&w] {
        return w.Left == w.DestLeft && w.Right == w.DestRight && w.Top == w.DestTop && w.Bottom == w.DestBottom;
    };
    if (Glide(w.Left, w.DestLeft, sx) && settled())
        Count_Arrival(state, w.Counter);
    if (Glide(w.Right, w.DestRight, sx) && settled())
        Count_Arrival(state, w.Counter);
    if (Glide(w.Top, w.DestTop, sy) && settled())
        Count_Arrival(state, w.Counter);
    if (Glide(w.Bottom, w.DestBottom, sy) && settled())
        Count_Arrival(state, w.Counter);
}

// Whether a mover stands at its target on both axes. The coordinates sit side by side, and so do
// the targets: a menu's items mostly stand still, and this is one compare for each.
// (The records hold an animation scheduler, which makes them other than standard-layout; their
// plain fields are laid out in order all the same.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
template <typename Mover> bool At_Target(const Mover &m)
{
    static_assert(offsetof(Mover, Y) == offsetof(Mover, X) + sizeof(int32_t) &&
                  offsetof(Mover, DestY) == offsetof(Mover, DestX) + sizeof(int32_t));
    return std::memcmp(&m.X, &m.DestX, 2 * sizeof(int32_t)) == 0;
}
#pragma GCC diagnostic pop

// Items glide, then those that own an animation step it. Returns false when an animation took the
// state away.
// The item being moved is current (ActiveObj, FixedObjO) while its animation runs and, after the
// pass, the last one is; a glide runs no script, so a menu of unanimated items sets them once.
bool Move_Items(ObjectRecord *self, ActiveStatObj *state, StatusObjectDef &def)
{
    // The item array and count change only with the state, which an animation that takes the
    // state away ends the pass for.
    ActiveStatItem *const items = state->Items;
    const uint32_t count = state->NumItems;
    auto make_current = [&def, items](uint32_t i) {
        ActiveObj = &items[i];
        FixedObjO = i < def.NumItems ? &def.Items[i] : nullptr;
    };
    for (uint32_t i = 0; i < count; i++) {
        ActiveStatItem &item = items[i];
        // Most items of a menu stand at their targets: their speeds are not read.
        if (!At_Target(item))
            Glide_Position(*state, item);
        if (item.Kind > 9)
            continue;
        make_current(i);
        Curr_Animation = &item.Animation;
        CurrFuncStruct = &item.Animation;
        Process_Animation();
        if (!Still_Owned(self, state))
            return false;
    }
    if (count)
        make_current(count - 1);
    return true;
}

void Move_Windows(ActiveStatObj &state)
{
    for (uint32_t i = 0; i < state.NumWindows; i++) {
        ThisWindow = &state.Windows[i];
        Glide_Position(state, *ThisWindow);
        Resize_Window(state, *ThisWindow);
    }
}

// ---------------------------------------------------------------------------
// Drawing.
// ---------------------------------------------------------------------------

// The windows on the path being drawn, so that a cycle in the child lists draws each window once.
bool On_Path[256];

// Where and how an item of a window is drawn: top windows unclipped with their scroll as the
// camera; child windows at their origin with their drawing scroll, clipped.
struct Placement {
    bool clipped;
    int64_t originX, originY;
    int32_t cameraX, cameraY;
    int32_t x1, x2, y1, y2;
};

bool Font_Ready(int32_t font)
{
    return Fonts && font >= 0 && font < int32_t(NumFonts) && Fonts[font].Glyphs;
}

void Draw_Frame(SpriteFrame *frame, const ActiveStatItem &item, const Placement &p)
{
    const int32_t x = int32_t(p.originX + item.X), y = int32_t(p.originY + item.Y);
    if (p.clipped) {
        if (Blitters.Window_Draw_Sprite)
            Blitters.Window_Draw_Sprite(frame, p.cameraX, p.cameraY, x, y, p.x1, p.x2, p.y1, p.y2);
    } else if (Blitters.Draw_Sprite) {
        Blitters.Draw_Sprite(frame, p.cameraX, p.cameraY, x, y);
    }
}

void Draw_Text(const char *text, const ActiveStatItem &item, const Placement &p)
{
    if (!text || !Font_Ready(item.Font_Anim))
        return;
    FontEntry *font = &Fonts[item.Font_Anim];
    const int32_t x = int32_t(p.originX + item.X - p.cameraX), y = int32_t(p.originY + item.Y - p.cameraY);
    if (p.clipped)
        Stat_Text.Blit_String_Window(text, x, y, font, p.x1, p.x2, p.y1, p.y2);
    else
        Stat_Text.Blit_String(text, x, y, font);
}

// The frames a sprite item shows: its own sprite lists, an object type's sprite set or a
// character's art; none when they do not exist.
bool Sprite_Frames(const ActiveStatItem &item, SpriteFrame *&frames, uint32_t &count)
{
    frames = nullptr;
    count = 0;
    switch (item.Kind) {
    case 0:
        if (item.Source < NumStatusObjects) {
            const StatusObjectDef &source = Status_Objects[item.Source];
            if (source.SpriteLists && item.Number < source.NumSpriteLists) {
                frames = source.SpriteLists[item.Number];
                count = source.SpriteListSizes[item.Number];
            }
        }
        break;
    case 1:
        if (item.Number < ObjectArt.size() && item.Number < Num_Art_Frames.size()) {
            frames = ObjectArt[item.Number];
            count = Num_Art_Frames[item.Number];
        }
        break;
    case 2:
        if (Player_Info && item.Number < Num_Player_Types) {
            frames = Player_Info[item.Number].Frames;
            count = Player_Info[item.Number].Num_Frames;
        }
        break;
    default:
        break;
    }
    return frames && count;
}

// A fixed frame, or the frame of every running animation slot in slot order.
void Draw_Sprite_Item(const ActiveStatItem &item, const Placement &p)
{
    SpriteFrame *frames;
    uint32_t count;
    if (!Sprite_Frames(item, frames, count))
        return;
    if (item.Font_Anim >= STAT_NO_ANIMATION) {
        if (item.Frame < count)
            Draw_Frame(&frames[item.Frame], item, p);
        return;
    }
    const AniFuncStruct &a = item.Animation;
    for (uint32_t s = 0; a.SlotFunctions && a.Frames && s < a.SlotCount; s++) {
        const int32_t frame = a.Frames[s];
        if (a.SlotFunctions[s] < a.FunctionCount && frame >= 0 && uint32_t(frame) < count)
            Draw_Frame(&frames[frame], item, p);
    }
}

// The value a number item shows: a register (kinds 12, 13) or an entry of a player's constants and
// variables (14, 15; slot 255 the current player). False when it does not exist.
bool Number_Value(const ActiveStatItem &item, int32_t &value)
{
    if (item.Kind <= 13) {
        if (!Registers || uint32_t(item.Value) >= NUM_RESERVED_REGISTERS + Num_Registers)
            return false;
        value = Registers[uint32_t(item.Value)];
        return true;
    }
    const uint32_t slot = item.Frame == 255 ? uint32_t(Registers[REG_CURRENT_PLAYER]) : item.Frame;
    if (slot >= NumPlayerStructs || !Player_Has_Values(Players[slot]) ||
        uint32_t(item.Value) >= NumPlayerConstants + NumPlayerVars)
        return false;
    value = Players[slot].Constants[uint32_t(item.Value)];
    return true;
}

// Digit counts 1-10: a minimum width, spaces (kinds 12, 14) or zeros (13, 15) in front, decimal or
// upper-case hexadecimal of the 32-bit value. Any other count draws nothing.
void Draw_Number_Item(const ActiveStatItem &item, const Placement &p)
{
    const uint32_t digits = item.Source;
    int32_t value;
    if (digits < 1 || digits > 10 || !Number_Value(item, value))
        return;
    const bool zeros = (item.Kind == 13 || item.Kind == 15) && digits > 1;
    char format[8];
    std::snprintf(format, sizeof format, "%%%s%u%s", zeros ? "0" : "", digits, item.Number ? "X" : "d");
    char text[16];
    if (item.Number)
        std::snprintf(text, sizeof text, format, uint32_t(value));
    else
        std::snprintf(text, sizeof text, format, value);
    Draw_Text(text, item, p);
}

void Draw_Item(const ActiveStatObj &state, uint8_t index, const Placement &p)
{
    if (index >= state.NumItems)
        return;
    ActiveStatItem &item = state.Items[index];
    ActiveObj = &item;
    FixedObjO = SourceObject && index < SourceObject->NumItems ? &SourceObject->Items[index] : nullptr;
    if (item.Active != 1)
        return;
    switch (item.Kind) {
    case 0: case 1: case 2:
        Draw_Sprite_Item(item, p);
        break;
    case 10:
        if (item.Source < NumStatusObjects) {
            const StatusObjectDef &source = Status_Objects[item.Source];
            if (source.StatTexts && item.Number < source.NumStatTexts)
                Draw_Text(source.StatTexts[item.Number], item, p);
        }
        break;
    case 11:
        if (Texts && item.Number < NumTexts)
            Draw_Text(Texts[item.Number], item, p);
        break;
    case 12: case 13: case 14: case 15:
        Draw_Number_Item(item, p);
        break;
    default:
        break;
    }
}

void Draw_Items(const ActiveStatObj &state, const ActiveStatWindow &w, const Placement &p)
{
    for (uint32_t i = 0; w.ChildItems && i < w.NumChildItems; i++)
        Draw_Item(state, w.ChildItems[i], p);
}

void Draw_Child_Windows(ActiveStatWindow &w)
{
    for (uint32_t k = 0; w.ChildWindows && k < w.NumChildWindows; k++)
        Draw_StatObj_Window(uint8_t(k), &w);
}

} // namespace

void Move_Titlecard()
{
    ObjectRecord *self = CurrObj;
    ActiveStatObj *state = Stat_Object_Of(self);
    if (!state || state->Definition >= NumStatusObjects)
        return;
    uint32_t p = 0;
    if (self->Values[ObjValue_Type] == OBJ_PLAYER_STATUS) {
        p = self->Num_Values > STAT_PLAYER_VALUE ? uint32_t(self->Values[STAT_PLAYER_VALUE]) : NumPlayerStructs;
        if (p >= NumPlayerStructs)
            return;
    }
    Make_Player_Current(p);
    PlayerKeyTapTable = key_table ? key_table + KEY_PLANE_BYTES + p * Num_KeyFlags_In_Map : nullptr;

    StatusObjectDef &def = Status_Objects[state->Definition];
    SourceObject = &def;
    CurrFuncStruct = RunningFuncStruct = &state->Scripts;
    if (state->SelectionsActive)
        Test_Key_Triggers(*state, def);
    if (!Run_Stat_Scripts(self, state))
        return;
    if (!Move_Items(self, state, def))
        return;
    Move_Windows(*state);
}

void Draw_Titlecard()
{
    ActiveStatObj *state = Stat_Object_Of(CurrObj);
    if (!state || state->Definition >= NumStatusObjects || state->NumWindows < STAT_FIRST_DEFINED_WINDOW)
        return;
    SourceObject = &Status_Objects[state->Definition];
    ActiveStatWindow &camera = state->Windows[STAT_LIVE_CAMERA_WINDOW];
    camera.ScrollX = camera.DrawScrollX = Registers[REG_CAMERA_X];
    camera.ScrollY = camera.DrawScrollY = Registers[REG_CAMERA_Y];
    for (uint8_t top = STAT_LIVE_CAMERA_WINDOW; top <= STAT_LIVE_SCREEN_WINDOW; top++) {
        ActiveStatWindow &w = state->Windows[top];
        ThisWindow = &w;
        const Placement p{false, 0, 0, w.ScrollX, w.ScrollY, 0, 0, 0, 0};
        Draw_Items(*state, w, p);
        On_Path[top] = true;
        Draw_Child_Windows(w);
        On_Path[top] = false;
    }
}

void Draw_StatObj_Window(uint8_t k, ActiveStatWindow *parent)
{
    const ActiveStatObj *state = Stat_Object_Of(CurrObj);
    if (!state || !parent || !parent->ChildWindows || k >= parent->NumChildWindows)
        return;
    const uint8_t index = parent->ChildWindows[k];
    if (index >= state->NumWindows || On_Path[index])
        return;
    ActiveStatWindow &w = state->Windows[index];
    ActiveStatWindow &P = *parent;
    ThisWindow = &w;
    ParentWindow = &P;
    if (w.Active == 0 || w.Left > w.Right || w.Top > w.Bottom)
        return;

    const int32_t offsetX = int32_t(int64_t(w.X) + P.OriginX - P.DrawScrollX);
    const int32_t offsetY = int32_t(int64_t(w.Y) + P.OriginY - P.DrawScrollY);
    // The screen rectangle in 16 bits, then kept inside the parent's.
    const int16_t left = int16_t(int64_t(w.Left) + offsetX), right = int16_t(int64_t(w.Right) + offsetX);
    const int16_t top = int16_t(int64_t(w.Top) + offsetY), bottom = int16_t(int64_t(w.Bottom) + offsetY);
    w.ClipLeft = left < P.ClipLeft ? P.ClipLeft : left;
    w.ClipTop = top < P.ClipTop ? P.ClipTop : top;
    w.ClipRight = right > P.ClipRight ? P.ClipRight : right;
    w.ClipBottom = bottom > P.ClipBottom ? P.ClipBottom : bottom;
    w.OriginX = offsetX;
    w.OriginY = offsetY;
    w.DrawScrollX = w.ScrollX;
    w.DrawScrollY = w.ScrollY;

    const Placement p{true, w.OriginX, w.OriginY, w.DrawScrollX, w.DrawScrollY,
                      w.ClipLeft, w.ClipRight, w.ClipTop, w.ClipBottom};
    Draw_Items(*state, w, p);
    On_Path[index] = true;
    Draw_Child_Windows(w);
    On_Path[index] = false;
}

void Stat_String_PutChar()
{
}

void Stat_String_GetChar()
{
}

void Reset_Objects_Passes_Titlecard()
{
    Stat_Text = Stat_Text_Calls{Blit_String, Blit_String_Window};
    for (bool &on : On_Path)
        on = false;
}
