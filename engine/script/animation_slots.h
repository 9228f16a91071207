// The slot operations of the animation scheduler that the step loop takes in line: taking a slot
// for a function and freeing the slots of one. The scheduler's own source makes its operations from
// the same code.
#pragma once

#include <cstdint>

#include "script/script.h"
#include "script/slots.h"

namespace animation_slots {

inline void Set_Slot_Count(AniFuncStruct *a, size_t count)
{
    slots::Set_Slot_Count(a, count, a->SlotFunctions, a->SlotInstructions, a->DelayAccumulators, a->DelaySteps,
                          a->DelayThresholds, a->Frames, a->XOffsets, a->YOffsets);
}

// The values of a slot that has just been taken or freed.
[[gnu::always_inline]] inline void Fresh_Slot(AniFuncStruct *a, int slot, uint16_t function, uint8_t xOffset,
                                              uint8_t yOffset)
{
    a->SlotFunctions[slot] = function;
    a->SlotInstructions[slot] = 0;
    a->DelayAccumulators[slot] = 0;
    a->DelaySteps[slot] = 0;
    a->DelayThresholds[slot] = 0;
    a->Frames[slot] = 0;
    a->XOffsets[slot] = xOffset;
    a->YOffsets[slot] = yOffset;
}

// Gives the slot slots::Choose_Slot chose (appended where it is the count) to the function, with
// fresh values.
[[gnu::always_inline]] inline void Give_Slot(AniFuncStruct *a, int slot, uint16_t function, uint8_t xOffset,
                                             uint8_t yOffset)
{
    if (slot == a->SlotCount)
        Set_Slot_Count(a, a->SlotCount + 1);
    Fresh_Slot(a, slot, function, xOffset, yOffset);
}

// Takes a slot for the function (slots::Choose_Slot) with fresh values; -1 for none.
[[gnu::always_inline]] inline int Take_Slot(AniFuncStruct *a, uint16_t function, uint8_t xOffset, uint8_t yOffset)
{
    const int slot = slots::Choose_Slot(a, function);
    if (slot >= 0)
        Give_Slot(a, slot, function, xOffset, yOffset);
    return slot;
}

// Frees every slot that runs the function; the running slot among them ends its run with this
// instruction.
[[gnu::always_inline]] inline void Stop_Slots_Of(AniFuncStruct *a, uint16_t function)
{
    for (int slot = 0; slot < a->SlotCount; slot++) {
        if (a->SlotFunctions[slot] != function)
            continue;
        Fresh_Slot(a, slot, FREE_SLOT, NO_OFFSET, NO_OFFSET);
        if (slot == CurrFuncID && RunningFuncStruct == a)
            BreakFunction = 1;
    }
}

} // namespace animation_slots
