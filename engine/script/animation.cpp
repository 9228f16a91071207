// The animation scheduler: the slot scheduler with, per slot, a one-shot delay that paces the slot,
// the frame it shows and two offset selectors, and loop counters shared by the whole scheduler.

#include "script/animation_slots.h"
#include "script/script.h"
#include "script/slots.h"

AniFuncStruct *Curr_Animation;
AniFuncStruct *RunningAnimation;

namespace {

using animation_slots::Fresh_Slot;
using animation_slots::Set_Slot_Count;
using animation_slots::Stop_Slots_Of;

// One copy for the scheduler's calls and runs; the step loop takes its own in line.
[[gnu::noinline]] int Take_Slot(AniFuncStruct *a, uint16_t function, uint8_t xOffset, uint8_t yOffset)
{
    return animation_slots::Take_Slot(a, function, xOffset, yOffset);
}

void Release_Slots(AniFuncStruct *a)
{
    slots::Release_Slots(a, a->SlotFunctions, a->SlotInstructions, a->DelayAccumulators, a->DelaySteps,
                         a->DelayThresholds, a->Frames, a->XOffsets, a->YOffsets);
}

// Adds the slot's delay step; true when the slot runs this pass. The surplus over the threshold
// carries into the next delay.
bool Pace_Slot(AniFuncStruct *a, uint16_t slot)
{
    if (a->DelaySteps[slot] == 0)
        return true;
    uint16_t accumulated = static_cast<uint16_t>(a->DelayAccumulators[slot] + a->DelaySteps[slot]);
    a->DelayAccumulators[slot] = accumulated;
    if (accumulated < a->DelayThresholds[slot])
        return false;
    a->DelayAccumulators[slot] = static_cast<uint16_t>(accumulated - a->DelayThresholds[slot]);
    a->DelaySteps[slot] = 0;
    return true;
}

void Run_Function(uint16_t function, uint8_t xOffset, uint8_t yOffset, bool removeEnded)
{
    AniFuncStruct *a = Curr_Animation;
    int slot = Take_Slot(a, function, xOffset, yOffset);
    if (slot < 0)
        return;
    const slots::SavedRun saved;
    CurrFuncID = static_cast<uint16_t>(slot);
    CurrFuncStruct = RunningFuncStruct = a;
    if (Pace_Slot(a, CurrFuncID)) {
        BreakFunction = 0;
        slots::Slot_Runner(a, Default_Ani_Handlers, CurrFuncID);
    }
    if (removeEnded && slot + 1 == a->SlotCount && a->SlotFunctions[slot] >= a->FunctionCount)
        Set_Slot_Count(a, slot);
    saved.Restore();
}

// The loop counters hold 8 bits' worth of entries.
constexpr uint32_t MAX_LOOP_COUNTERS = 255;

} // namespace

AniFuncStruct *Running_Animation(const char *handler)
{
    AniFuncStruct *a = Curr_Animation;
    if (a == nullptr || static_cast<FuncStruct *>(a) != RunningFuncStruct || CurrFuncID >= a->SlotCount)
        TrapErrorf("%s can only run in an animation script", handler);
    return a;
}

void Advance_And_Yield(AniFuncStruct *a)
{
    BreakFunction = 1;
    uint16_t slot = CurrFuncID;
    uint16_t index = static_cast<uint16_t>(a->SlotInstructions[slot] + 1);
    if (index >= a->FunctionList[a->SlotFunctions[slot]].Count) {
        a->SlotFunctions[slot] = FREE_SLOT;
        a->SlotInstructions[slot] = 0;
    } else {
        a->SlotInstructions[slot] = index;
    }
}

void Ani_Set_Fixed_Delay(AniFuncStruct *a, uint16_t frames)
{
    a->DelayAccumulators[CurrFuncID] = 0;
    a->DelaySteps[CurrFuncID] = 1;
    a->DelayThresholds[CurrFuncID] = frames;
    Advance_And_Yield(a);
}

// The step is the value's size plus the amount, taken wide and kept in 16 bits, so that a speed
// in either direction paces alike.
void Ani_Set_Relative_Delay(AniFuncStruct *a, int32_t value, int32_t added, int32_t threshold)
{
    const int64_t step = (value < 0 ? -int64_t{value} : int64_t{value}) + int64_t{added};
    a->DelaySteps[CurrFuncID] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(step) & 0xFFFF));
    a->DelayThresholds[CurrFuncID] = static_cast<uint16_t>(threshold);
    Advance_And_Yield(a);
}

void Ani_InitFuncStruct()
{
    AniFuncStruct *a = Curr_Animation;
    a->SlotCount = 0;
    a->SlotCapacity = 0;
    a->LoopCounterCount = 0;
    a->SlotFunctions = a->SlotInstructions = nullptr;
    a->DelayAccumulators = a->DelayThresholds = nullptr;
    a->DelaySteps = a->Frames = nullptr;
    a->XOffsets = a->YOffsets = nullptr;
    a->LoopCounters = nullptr;
}

void Ani_DestroyFuncStruct()
{
    AniFuncStruct *a = Curr_Animation;
    Release_Slots(a);
    slots::Release(a->LoopCounters);
    a->LoopCounterCount = 0;
}

void Ani_Stop_All_Funcs()
{
    if (RunningFuncStruct == Curr_Animation)
        BreakFunction = 1;
    Ani_DestroyFuncStruct();
}

void Ani_ResizeFuncStruct(uint32_t count)
{
    Set_Slot_Count(Curr_Animation, count & 0xFF);
}

void Ani_GrowFuncStruct()
{
    AniFuncStruct *a = Curr_Animation;
    if (a->SlotCount == MAX_FUNC_SLOTS)
        return;
    uint8_t slot = a->SlotCount;
    Set_Slot_Count(a, slot + 1);
    Fresh_Slot(a, slot, FREE_SLOT, NO_OFFSET, NO_OFFSET);
}

void Ani_ShrinkFuncStruct()
{
    if (Curr_Animation->SlotCount > 0)
        Set_Slot_Count(Curr_Animation, Curr_Animation->SlotCount - 1);
}

void Ani_CallFunction(uint16_t function)
{
    Take_Slot(Curr_Animation, function, NO_OFFSET, NO_OFFSET);
}

void Ani_CallFunction_Offs(uint16_t function, uint8_t xOffset, uint8_t yOffset)
{
    Take_Slot(Curr_Animation, function, xOffset, yOffset);
}

void Ani_RunFunction(uint16_t function)
{
    Run_Function(function, NO_OFFSET, NO_OFFSET, true);
}

void Ani_RunFunction_Offs(uint16_t function, uint8_t xOffset, uint8_t yOffset)
{
    Run_Function(function, xOffset, yOffset, false);
}

void Ani_StopFunction(uint16_t function)
{
    Stop_Slots_Of(Curr_Animation, function);
}

void Process_Animation()
{
    AniFuncStruct *a = Curr_Animation;
    CurrFuncStruct = RunningFuncStruct = RunningAnimation = a;
    for (CurrFuncID = 0; CurrFuncID < a->SlotCount; CurrFuncID++) {
        if (a->SlotFunctions[CurrFuncID] >= a->FunctionCount || !Pace_Slot(a, CurrFuncID))
            continue;
        BreakFunction = 0;
        slots::Slot_Runner(a, Default_Ani_Handlers, CurrFuncID);
    }
}

// ---------------------------------------------------------------------------
// Handlers.
// ---------------------------------------------------------------------------

// Word 1 the target, word 2 the counter index, word 3 the count.
void Ani_Loop()
{
    AniFuncStruct *a = Running_Animation("Ani_Loop");
    int32_t count = ThisFunc[3];
    if (count > 0) {
        uint32_t index = static_cast<uint32_t>(ThisFunc[2]);
        if (index >= MAX_LOOP_COUNTERS)
            TrapErrorf("Loop counter %d is out of range", ThisFunc[2]);
        if (index >= a->LoopCounterCount) {
            slots::Resize(a->LoopCounters, index + 1);
            for (uint32_t i = a->LoopCounterCount; i <= index; i++)
                a->LoopCounters[i] = 0;
            a->LoopCounterCount = static_cast<uint8_t>(index + 1);
        }
        uint16_t &counter = a->LoopCounters[index];
        if (count <= counter) {
            counter = 0;
            return;
        }
        counter++;
    }
    a->SlotInstructions[CurrFuncID] = static_cast<uint16_t>(ThisFunc[1]);
    BreakFunction = 1;
}

void Ani_Call_Function()
{
    Ani_CallFunction(static_cast<uint16_t>(slots::Reg_Or_Const(ThisFunc[1])));
}

void Ani_Stop_Function()
{
    Ani_StopFunction(static_cast<uint16_t>(slots::Reg_Or_Const(ThisFunc[1])));
}

void Ani_FuncBreak()
{
    AniFuncStruct *a = Running_Animation("Ani_FuncBreak");
    a->SlotInstructions[CurrFuncID]++;
    BreakFunction = 1;
}

void Ani_Stop_Current_Function()
{
    AniFuncStruct *a = Running_Animation("Ani_Stop_Current_Function");
    Ani_StopFunction(a->SlotFunctions[CurrFuncID]);
}

// Word 1 the register holding the delay in frames.
void Ani_Set_Delay_Reg()
{
    AniFuncStruct *a = Running_Animation("Ani_Set_Delay_Reg");
    Ani_Set_Fixed_Delay(a, static_cast<uint16_t>(slots::Register(static_cast<uint32_t>(ThisFunc[1]))));
}

// Word 1 a register whose size gives the step with the amount of word 2; word 3 the threshold.
// The accumulator keeps what the last delay carried over.
void Ani_Set_Delay_Relative_Reg()
{
    AniFuncStruct *a = Running_Animation("Ani_Set_Delay_Relative_Reg");
    Ani_Set_Relative_Delay(a, slots::Register(static_cast<uint32_t>(ThisFunc[1])), ThisFunc[2], ThisFunc[3]);
}
