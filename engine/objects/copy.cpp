// Copying one record's running state into another: how an object returns to its reset copy.

#include "objects/objects.h"

#include <cstdlib>
#include <cstring>

#include "files/files.h"
#include "script/script.h"

namespace {

// Copies count elements as raw bytes. A count of 0 skips memcpy, so the arrays of a scheduler
// without slots are never handed to it.
template <typename T> void Copy_Array(T *destination, const T *source, size_t count)
{
    if (count)
        std::memcpy(destination, source, count * sizeof(T));
}

// The destination scheduler's slots become copies of the source's: function numbers and
// instruction indices.
void Copy_Slots(FuncStruct &destination, const FuncStruct &source)
{
    // The destroy and resize calls work on whatever CurrFuncStruct points at, so it must name the
    // destination first. The destination is emptied and then sized to the source's slot count
    // before both arrays are copied.
    CurrFuncStruct = &destination;
    Func_DestroyFuncStruct();
    Func_ResizeFuncStruct(source.SlotCount);
    Copy_Array(destination.SlotFunctions, source.SlotFunctions, source.SlotCount);
    Copy_Array(destination.SlotInstructions, source.SlotInstructions, source.SlotCount);
}

void Copy_Animation(AniFuncStruct &destination, const AniFuncStruct &source)
{
    // The same order for the animation scheduler, through Curr_Animation: empty it, size it to the
    // source's slots, then copy every per-slot array.
    Curr_Animation = &destination;
    Ani_DestroyFuncStruct();
    Ani_ResizeFuncStruct(source.SlotCount);
    const size_t slots = source.SlotCount;
    Copy_Array(destination.SlotFunctions, source.SlotFunctions, slots);
    Copy_Array(destination.SlotInstructions, source.SlotInstructions, slots);
    Copy_Array(destination.Frames, source.Frames, slots);
    Copy_Array(destination.DelayAccumulators, source.DelayAccumulators, slots);
    Copy_Array(destination.DelaySteps, source.DelaySteps, slots);
    Copy_Array(destination.DelayThresholds, source.DelayThresholds, slots);
    Copy_Array(destination.XOffsets, source.XOffsets, slots);
    Copy_Array(destination.YOffsets, source.YOffsets, slots);
    // Loop counters have their own count, separate from the slots, so they get their own block of
    // that size. Nothing is allocated when the source has none.
    destination.LoopCounterCount = source.LoopCounterCount;
    if (source.LoopCounterCount) {
        destination.LoopCounters = static_cast<uint16_t *>(
            CheckedAlloc(source.LoopCounterCount * sizeof(uint16_t), "animation loop counters"));
        Copy_Array(destination.LoopCounters, source.LoopCounters, source.LoopCounterCount);
    }
}

} // namespace

void CopyObject(const ObjectRecord *source, ObjectRecord *destination)
{
    // Copying a record onto itself would empty the destination's slots, which are also the
    // source's, before reading them.
    if (source == destination)
        return;
    // The helpers repoint CurrFuncStruct and Curr_Animation. The caller's pointers are saved here
    // and put back after the three copies.
    FuncStruct *scripts = CurrFuncStruct;
    AniFuncStruct *animation = Curr_Animation;
    Copy_Animation(destination->Ani_Scripts, source->Ani_Scripts);
    Copy_Slots(destination->Mover_Scripts, source->Mover_Scripts);
    Copy_Slots(destination->Drawer_Scripts, source->Drawer_Scripts);
    CurrFuncStruct = scripts;
    Curr_Animation = animation;

    destination->Mover_Callback = source->Mover_Callback;
    // The value block is reallocated only when the counts differ. For example, a source with 16
    // values and a destination with 13 gets a 64-byte block.
    if (destination->Num_Values != source->Num_Values) {
        void *values = CheckedRealloc(destination->Values, source->Num_Values * sizeof(int32_t), "object values");
        destination->Values = static_cast<int32_t *>(values);
        destination->Num_Values = source->Num_Values;
    }
    Copy_Array(destination->Values, source->Values, source->Num_Values);
    // The current object's values may have moved.
    if (CurrObj == destination)
        CurrObjValues = destination->Values;
}
