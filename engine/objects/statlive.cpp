// Live status objects: the pool of live states the object records own, freeing them, the anchor
// rules that place windows and items, and the sizes of live items.

#include "objects/objects.h"

#include <cstring>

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

void Free_Entry(uint32_t slot)
{
    ActiveStatObj &state = Pool[slot];
    AniFuncStruct *animation = Curr_Animation;
    FuncStruct *scripts = CurrFuncStruct;
    for (uint32_t i = 0; state.Items && i < state.NumItems; i++) {
        // Most items never had a slot: nothing to give back.
        AniFuncStruct &a = state.Items[i].Animation;
        if (a.SlotCapacity == 0 && !a.LoopCounters)
            continue;
        Curr_Animation = &a;
        Ani_DestroyFuncStruct();
    }
    delete[] state.Items;
    for (uint32_t w = 0; state.Windows && w < state.NumWindows; w++) {
        delete[] state.Windows[w].ChildItems;
        delete[] state.Windows[w].ChildWindows;
    }
    delete[] state.Windows;
    delete[] state.Variables;
    // A scheduler emptied while it runs ends its pass: the pass reads the slot count anew.
    CurrFuncStruct = &state.Scripts;
    Func_DestroyFuncStruct();
    Curr_Animation = animation;
    CurrFuncStruct = scripts;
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

uint8_t Live_Window(int32_t written)
{
    const uint8_t stored = uint8_t(written);
    if (stored == STAT_CAMERA_WINDOW)
        return STAT_LIVE_CAMERA_WINDOW;
    if (stored == STAT_SCREEN_WINDOW)
        return STAT_LIVE_SCREEN_WINDOW;
    return uint8_t(stored + STAT_FIRST_DEFINED_WINDOW);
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
