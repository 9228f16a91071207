// Live status objects: the pool of live states the object records own, freeing them, the anchor
// rules that place windows and items, and the sizes of live items.

#include "objects/objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "script/script.h"

StatusObjectDef *SourceObject;
ActiveStatItem *ActiveObj;
StatItemDef *FixedObjO;
ActiveStatWindow *ThisWindow;
ActiveStatWindow *ParentWindow;
ActiveStatItem *SecondObj;
uint16_t PauseStat = PAUSE_NONE;
uint16_t PauseFunc = PAUSE_NONE;
ObjectRecord *PauseObject;

// One live state per object record at most, so the pool never needs more entries than the table.
// An entry is in use while it has an owner; Returned holds the entries given back, and the
// entries from Handed_Out on have never been used.
ActiveStatObj stat_pool::Pool[NUM_OBJECTS];
ObjectRecord *stat_pool::Pool_Owner[NUM_OBJECTS];

namespace {

using stat_pool::NO_LIVE_STATUS;
using stat_pool::Named_Entry;
using stat_pool::Pool;
using stat_pool::Pool_Owner;

uint16_t Returned[NUM_OBJECTS];
uint32_t Num_Returned;
uint32_t Handed_Out;
uint32_t In_Use;

// Every array of a live state belongs to its pool entry: the items (with their animation slot
// arrays), the windows, the variables and each window's two child lists. The entry holds them
// while no state uses them and lends them to the state built in it, so that a load refilling the
// entries allocates nothing once they have grown. Nothing else frees or replaces one: a child list
// changes length through Resize_Stat_Child_List. A state whose array was made elsewhere (built by
// hand) gives it to the entry at the free, which drops the one it held. The slot arrays of the
// state's own scheduler are the state's while it lives (the scheduler grows them itself) and go
// back to the entry at the free.
template <typename T> struct Kept_Array {
    T *Held;
    uint32_t Held_Length;
};

struct Kept_State {
    Kept_Array<ActiveStatItem> Items;
    Kept_Array<ActiveStatWindow> Windows;
    Kept_Array<int32_t> Variables;
    Kept_Array<uint8_t> *Lists;         // two per window: its child items, its child windows
    uint32_t Lists_Length;
    FuncStruct Scripts;                 // the slot arrays of the state's own scheduler, no slot
};

Kept_State Kept[NUM_OBJECTS];

// An item's animation slot arrays, held while its array is cleared.
struct Kept_Slots {
    uint16_t *Functions;
    uint16_t *Instructions;
    uint16_t *Accumulators;
    int16_t *Steps;
    uint16_t *Thresholds;
    int16_t *Frames;
    uint8_t *XOffsets;
    uint8_t *YOffsets;
    uint8_t Item;
    uint8_t Capacity;
};

uint32_t Slot_Of(const ActiveStatObj &state)
{
    return uint32_t(&state - Pool);
}

// An item's animation scheduler given back: its slot arrays (and any loop counters) freed.
void Free_Animation(AniFuncStruct &a)
{
    if (a.SlotCapacity == 0 && !a.LoopCounters)
        return;
    AniFuncStruct *animation = Curr_Animation;
    Curr_Animation = &a;
    Ani_DestroyFuncStruct();
    Curr_Animation = animation;
}

void Discard(ActiveStatItem *items, uint32_t length)
{
    for (uint32_t i = 0; items && i < length; i++)
        Free_Animation(items[i].Animation);
    delete[] items;
}

template <typename T> void Discard(T *array, uint32_t)
{
    delete[] array;
}

// An array of `count` for the state built: the held one when long enough, else a new one.
template <typename T> T *Hand(Kept_Array<T> &kept, uint32_t count)
{
    if (count == 0)
        return nullptr;
    if (count > kept.Held_Length) {
        Discard(kept.Held, kept.Held_Length);
        kept.Held = new T[count]();
        kept.Held_Length = count;
    }
    return kept.Held;
}

// A state's array that the entry did not make becomes the one it holds (see above).
template <typename T> void Adopt(Kept_Array<T> &kept, T *live, uint32_t count)
{
    if (!live || live == kept.Held)
        return;
    Discard(kept.Held, kept.Held_Length);
    kept.Held = live;
    kept.Held_Length = count;
}

void Grow_Lists(Kept_State &kept, uint32_t windows)
{
    if (2 * windows <= kept.Lists_Length)
        return;
    Kept_Array<uint8_t> *lists = new Kept_Array<uint8_t>[2 * windows]();
    std::copy(kept.Lists, kept.Lists + kept.Lists_Length, lists);
    delete[] kept.Lists;
    kept.Lists = lists;
    kept.Lists_Length = 2 * windows;
}

void Discard_Kept(Kept_State &kept)
{
    Discard(kept.Items.Held, kept.Items.Held_Length);
    Discard(kept.Windows.Held, 0);
    Discard(kept.Variables.Held, 0);
    for (uint32_t l = 0; l < kept.Lists_Length; l++)
        Discard(kept.Lists[l].Held, 0);
    delete[] kept.Lists;
    FuncStruct *scripts = CurrFuncStruct;
    CurrFuncStruct = &kept.Scripts;
    Func_DestroyFuncStruct();
    CurrFuncStruct = scripts;
    kept = Kept_State{};
}

// The slot arrays of `from` (a scheduler without slots afterwards) into `to`, which has none.
void Move_Slot_Arrays(FuncStruct &to, FuncStruct &from)
{
    to.SlotFunctions = from.SlotFunctions;
    to.SlotInstructions = from.SlotInstructions;
    to.SlotCapacity = from.SlotCapacity;
    to.SlotCount = 0;
    from.SlotFunctions = from.SlotInstructions = nullptr;
    from.SlotCapacity = from.SlotCount = 0;
}

void Free_Entry(uint32_t slot)
{
    ActiveStatObj &state = Pool[slot];
    Kept_State &kept = Kept[slot];
    // The items' slot arrays stay for the next state; loop counters do not (a new item has none).
    for (uint32_t i = 0; state.Items && i < state.NumItems; i++) {
        AniFuncStruct &a = state.Items[i].Animation;
        a.SlotCount = 0;
        if (a.LoopCounters) {
            std::free(a.LoopCounters);
            a.LoopCounters = nullptr;
        }
        a.LoopCounterCount = 0;
    }
    Adopt(kept.Items, state.Items, state.NumItems);
    Grow_Lists(kept, state.Windows ? state.NumWindows : 0);
    for (uint32_t w = 0; state.Windows && w < state.NumWindows; w++) {
        const ActiveStatWindow &window = state.Windows[w];
        Adopt(kept.Lists[2 * w], window.ChildItems, window.NumChildItems);
        Adopt(kept.Lists[2 * w + 1], window.ChildWindows, window.NumChildWindows);
    }
    Adopt(kept.Windows, state.Windows, state.NumWindows);
    Adopt(kept.Variables, state.Variables, state.NumVariables);
    // A scheduler emptied while it runs ends its pass: the pass reads the slot count anew. Its
    // slot arrays go back to the entry, which lent them to the state (or none) at its start.
    Move_Slot_Arrays(kept.Scripts, state.Scripts);
    state = ActiveStatObj{};

    Pool_Owner[slot]->Live_Status = NO_LIVE_STATUS;
    Pool_Owner[slot] = nullptr;
    Returned[Num_Returned++] = uint16_t(slot);
    In_Use--;
}

// Sizes from a sprite frame or from a measured width; the halves follow.
void Set_Size(ActiveStatItem *item, uint32_t width, uint32_t height)
{
    item->Width = uint16_t(width);
    item->Height = uint16_t(height);
    item->HalfWidth = uint16_t(item->Width >> 1);
    item->HalfHeight = uint16_t(item->Height >> 1);
}

const StatusObjectDef *Item_Source(const ActiveStatItem *item)
{
    return Status_Objects && item->Source < NumStatusObjects ? &Status_Objects[item->Source] : nullptr;
}

bool Font_Exists(int32_t font)
{
    return Fonts && font >= 0 && font < int32_t(NumFonts) && Fonts[font].Glyphs;
}

// A text in the item's font, 16 tall; a missing text or font gives 0 x 0.
void Size_Text(ActiveStatItem *item, const char *text)
{
    if (!text || !Font_Exists(item->Font_Anim))
        return Set_Size(item, 0, 0);
    Set_Size(item, uint32_t(Get_String_Pixel_Length(text, uint32_t(item->Font_Anim))), STAT_TEXT_HEIGHT);
}

void Size_Status_Text(ActiveStatItem *item)
{
    const StatusObjectDef *source = Item_Source(item);
    const bool present = source && source->StatTexts && item->Number < source->NumStatTexts;
    Size_Text(item, present ? source->StatTexts[item->Number] : nullptr);
}

void Size_Script_Text(ActiveStatItem *item)
{
    Size_Text(item, Texts && item->Number < NumTexts ? Texts[item->Number] : nullptr);
}

// A number is sized by glyph 0 of its font whatever its digit count.
void Size_Number(ActiveStatItem *item)
{
    if (!Font_Exists(item->Font_Anim) || Font_Get_Num_Chars(&Fonts[item->Font_Anim]) == 0)
        return Set_Size(item, 0, 0);
    Set_Size(item, Fonts[item->Font_Anim].Glyphs[0].Width, STAT_TEXT_HEIGHT);
}

int32_t Window_Anchor(int32_t code, uint8_t window, int32_t low, int32_t high, bool vertical)
{
    const ActiveStatObj *state = Stat_Object_Of(CurrObj);
    if (!state || window >= state->NumWindows)
        return code;
    const ActiveStatWindow &w = state->Windows[window];
    return vertical ? int32_t(Stat_Anchor(code, w.Top, w.Bottom, low, high))
                    : int32_t(Stat_Anchor(code, w.Left, w.Right, low, high));
}

} // namespace

ActiveStatItem *Stat_Items_For(const ActiveStatObj &state, uint32_t count, bool unset)
{
    Kept_Array<ActiveStatItem> &kept = Kept[Slot_Of(state)].Items;
    if (count == 0 || count > kept.Held_Length)
        return Hand(kept, count);
    // The free emptied the slots and loop counters already.
    if (unset)
        return kept.Held;
    // A fresh item is all zero bytes: the array is cleared at once (far cheaper than an item at a
    // time) and the slot arrays put back.
    static_assert(std::is_trivially_copyable_v<ActiveStatItem>);
    Kept_Slots slots[256];
    uint32_t held = 0;
    for (uint32_t i = 0; i < count; i++) {
        const AniFuncStruct &a = kept.Held[i].Animation;
        if (a.SlotCapacity)
            slots[held++] = Kept_Slots{a.SlotFunctions, a.SlotInstructions, a.DelayAccumulators, a.DelaySteps,
                                       a.DelayThresholds, a.Frames, a.XOffsets, a.YOffsets, uint8_t(i), a.SlotCapacity};
    }
    std::memset(static_cast<void *>(kept.Held), 0, count * sizeof(ActiveStatItem));
    for (uint32_t k = 0; k < held; k++) {
        const Kept_Slots &s = slots[k];
        AniFuncStruct &a = kept.Held[s.Item].Animation;
        a.SlotFunctions = s.Functions;
        a.SlotInstructions = s.Instructions;
        a.DelayAccumulators = s.Accumulators;
        a.DelaySteps = s.Steps;
        a.DelayThresholds = s.Thresholds;
        a.Frames = s.Frames;
        a.XOffsets = s.XOffsets;
        a.YOffsets = s.YOffsets;
        a.SlotCapacity = s.Capacity;
    }
    return Hand(kept, count);
}

ActiveStatWindow *Stat_Windows_For(const ActiveStatObj &state, uint32_t count)
{
    Kept_State &kept = Kept[Slot_Of(state)];
    Grow_Lists(kept, count);
    ActiveStatWindow *windows = Hand(kept.Windows, count);
    std::fill(windows, windows + count, ActiveStatWindow{});
    return windows;
}

uint8_t *Resize_Stat_Child_List(ActiveStatObj &state, uint32_t window, bool windows, uint8_t count)
{
    Kept_State &kept = Kept[Slot_Of(state)];
    Grow_Lists(kept, window + 1);
    Kept_Array<uint8_t> &held = kept.Lists[2 * window + (windows ? 1 : 0)];
    ActiveStatWindow &w = state.Windows[window];
    uint8_t *&list = windows ? w.ChildWindows : w.ChildItems;
    uint8_t &length = windows ? w.NumChildWindows : w.NumChildItems;
    Adopt(held, list, length);
    if (count > held.Held_Length) {
        uint8_t *longer = new uint8_t[count];
        if (list)
            std::copy(list, list + length, longer);
        delete[] held.Held;
        held.Held = longer;
        held.Held_Length = count;
    }
    list = count ? held.Held : nullptr;
    length = count;
    return list;
}

int32_t *Stat_Variables_For(const ActiveStatObj &state, uint32_t count)
{
    int32_t *variables = Hand(Kept[Slot_Of(state)].Variables, count);
    std::fill(variables, variables + count, 0);
    return variables;
}

int32_t New_Stat_Object(ObjectRecord &owner, uint8_t definition)
{
    Release_Stat_Object(owner);
    uint32_t slot;
    if (Num_Returned)
        slot = Returned[--Num_Returned];
    else if (Handed_Out < NUM_OBJECTS)
        slot = Handed_Out++;
    else
        QuitErrorf("All %u live status objects are in use", NUM_OBJECTS);
    Pool[slot] = ActiveStatObj{};
    Pool[slot].Definition = definition;
    Move_Slot_Arrays(Pool[slot].Scripts, Kept[slot].Scripts);
    Pool_Owner[slot] = &owner;
    owner.Live_Status = uint16_t(slot);
    In_Use++;
    return int32_t(STAT_HANDLE_TAG | slot);
}

void Destroy_Stat_Object()
{
    const uint32_t slot = Named_Entry(CurrObj);
    if (slot < NUM_OBJECTS)
        Free_Entry(slot);
}

void Release_Stat_Object(ObjectRecord &record)
{
    const uint32_t slot = record.Live_Status;
    if (slot < NUM_OBJECTS && Pool_Owner[slot] == &record)
        Free_Entry(slot);
    record.Live_Status = NO_LIVE_STATUS;
}

void Kill_Stat_Objects_From(uint32_t first)
{
    for (uint32_t slot = 0; slot < Handed_Out; slot++) {
        ObjectRecord *owner = Pool_Owner[slot];
        if (!owner || Pool[slot].Definition < first)
            continue;
        Free_Entry(slot);
        owner->Values[ObjValue_Type] = 0;
    }
}

uint32_t Num_Live_Stat_Objects()
{
    return In_Use;
}

// ---------------------------------------------------------------------------
// Placing.
// ---------------------------------------------------------------------------

int64_t Stat_Anchor(int32_t code, int64_t near, int64_t far, int64_t low, int64_t high)
{
    switch (code) {
    case STAT_ANCHOR_BEYOND_FAR: return far + 1 - low;
    case STAT_ANCHOR_FAR: return far + 1 - high;
    case STAT_ANCHOR_CENTRE: return near + ((far + 1 - near) >> 1) - (low + ((high - low) >> 1));
    case STAT_ANCHOR_NEAR: return near - low;
    case STAT_ANCHOR_BEFORE_NEAR: return near - high;
    default: return code;
    }
}

int64_t Stat_Edge(int32_t code, int64_t near, int64_t far)
{
    switch (code) {
    case STAT_ANCHOR_BEYOND_FAR:
    case STAT_ANCHOR_FAR: return far + 1;
    case STAT_ANCHOR_CENTRE: return near + ((far + 1 - near) >> 1);
    case STAT_ANCHOR_NEAR:
    case STAT_ANCHOR_BEFORE_NEAR: return near;
    default: return code;
    }
}

int32_t Stat_GetX(int32_t code, uint8_t window, int32_t low, int32_t high)
{
    return Window_Anchor(code, window, low, high, false);
}

int32_t Stat_GetY(int32_t code, uint8_t window, int32_t low, int32_t high)
{
    return Window_Anchor(code, window, low, high, true);
}

// ---------------------------------------------------------------------------
// Sizing.
// ---------------------------------------------------------------------------

namespace {

// Script texts and numbers are measured the same way at creation and after a change; false for
// the other kinds.
bool Size_Measured(ActiveStatItem *item)
{
    switch (item->Kind) {
    case 11:
        Size_Script_Text(item);
        return true;
    case 12: case 13: case 14: case 15:
        Size_Number(item);
        return true;
    default:
        return false;
    }
}

} // namespace

void Set_Active_Object_Size(const StatItemDef *definition, ActiveStatItem *item)
{
    if (item->Kind == 0 || item->Kind == 10)
        Set_Size(item, definition->Width, definition->Height);
    else if (!Size_Measured(item))
        Set_Size(item, 0, 0);
}

void ReSet_Active_Object_Size(ActiveStatItem *item)
{
    switch (item->Kind) {
    case 0: {
        const StatusObjectDef *source = Item_Source(item);
        const bool list = source && source->SpriteLists && item->Number < source->NumSpriteLists;
        if (!list || item->Frame >= source->SpriteListSizes[item->Number])
            return Set_Size(item, 0, 0);
        const SpriteFrame &frame = source->SpriteLists[item->Number][item->Frame];
        Set_Size(item, frame.Width, frame.Height);
        break;
    }
    case 10:
        Size_Status_Text(item);
        break;
    default:
        Size_Measured(item);
        break;
    }
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Objects_StatusLive()
{
    for (uint32_t slot = 0; slot < Handed_Out; slot++) {
        if (Pool_Owner[slot])
            Free_Entry(slot);
        Discard_Kept(Kept[slot]);
    }
    Num_Returned = 0;
    Handed_Out = 0;
    In_Use = 0;
    SourceObject = nullptr;
    ActiveObj = nullptr;
    FixedObjO = nullptr;
    ThisWindow = nullptr;
    ParentWindow = nullptr;
    SecondObj = nullptr;
    PauseStat = PauseFunc = PAUSE_NONE;
    PauseObject = nullptr;
}
