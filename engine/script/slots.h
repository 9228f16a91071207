// What the slot scheduler and the animation scheduler share: slot choice, the slot arrays and the
// step loop. Included by the schedulers' sources and, through animation_slots.h, by the handlers
// whose step forms take an animation slot operation in line.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "files/files.h"
#include "script/script.h"

namespace slots {

// Resizes one slot array to count entries, keeping the entries both sizes share; none when empty.
template <typename T> void Resize(T *&array, size_t count)
{
    if (count == 0) {
        std::free(array);
        array = nullptr;
        return;
    }
    array = static_cast<T *>(CheckedRealloc(array, count * sizeof(T), "script slots"));
}

template <typename T> void Release(T *&array)
{
    std::free(array);
    array = nullptr;
}

// Where an array of T starts at or after byte `at` of a slot block.
template <typename T> constexpr size_t Aligned_At(size_t at)
{
    return (at + alignof(T) - 1) / alignof(T) * alignof(T);
}

template <typename First, typename... Rest> void *First_Array(First *first, Rest *...)
{
    return first;
}

// Grows the scheduler's per-slot arrays (every one named) to hold `count` slots: geometrically, so
// that a scheduler reaches its working size in a few steps. The arrays share one block, in the
// order named with the first at its start, so that a growth (and so a scheduler restored from a
// file or copied) takes one allocation however many arrays the scheduler has. Every entry of the
// old capacity is kept.
template <typename... T> [[gnu::noinline]] void Grow_Slots(FuncStruct *fs, size_t count, T *&...arrays)
{
    const size_t capacity =
        std::clamp(size_t{fs->SlotCapacity} * 2, std::max<size_t>(count, 4), size_t{MAX_FUNC_SLOTS});
    size_t bytes = 0;
    ((bytes = Aligned_At<T>(bytes) + capacity * sizeof(T)), ...);
    char *const block = static_cast<char *>(CheckedAlloc(bytes, "script slots"));
    void *const old = First_Array(arrays...);
    const size_t kept = fs->SlotCapacity;
    size_t at = 0;
    auto move = [&](auto *&array) {
        using Entry = std::remove_reference_t<decltype(*array)>;
        at = Aligned_At<Entry>(at);
        Entry *const moved = reinterpret_cast<Entry *>(block + at);
        if (kept)
            std::memcpy(moved, array, kept * sizeof(Entry));
        array = moved;
        at += capacity * sizeof(Entry);
    };
    (move(arrays), ...);
    std::free(old);
    fs->SlotCapacity = static_cast<uint8_t>(capacity);
}

// Sets the scheduler's slot count. The per-slot arrays grow to hold it and are kept when it falls,
// so the append and drop of a nested run allocate nothing once the scheduler has grown;
// Release_Slots frees them.
template <typename... T> inline void Set_Slot_Count(FuncStruct *fs, size_t count, T *&...arrays)
{
    if (count > fs->SlotCapacity) [[unlikely]]
        Grow_Slots(fs, count, arrays...);
    fs->SlotCount = static_cast<uint8_t>(count);
}

// Frees the block of the per-slot arrays (the first array's start).
template <typename... T> void Release_Slots(FuncStruct *fs, T *&...arrays)
{
    std::free(First_Array(arrays...));
    ((arrays = nullptr), ...);
    fs->SlotCount = 0;
    fs->SlotCapacity = 0;
}

// The slot a call or run of the function uses: the function's own slot means nothing is done, as
// does an index out of range or a scheduler that is full. Otherwise the lowest free slot, or
// SlotCount when one must be appended. Returns -1 for nothing.
inline int Choose_Slot(const FuncStruct *fs, uint16_t function)
{
    if (function >= fs->FunctionCount)
        return -1;
    int chosen = -1;
    for (int slot = 0; slot < fs->SlotCount; slot++) {
        uint16_t held = fs->SlotFunctions[slot];
        if (held == function)
            return -1;
        if (chosen < 0 && held >= fs->FunctionCount)
            chosen = slot;
    }
    if (chosen >= 0)
        return chosen;
    return fs->SlotCount < MAX_FUNC_SLOTS ? fs->SlotCount : -1;
}

// Takes a slot of a scheduler with the two plain slot arrays for the function (see Choose_Slot)
// and points it at the first instruction; -1 for none.
inline int Take_Slot(FuncStruct *fs, uint16_t function)
{
    int slot = Choose_Slot(fs, function);
    if (slot < 0)
        return -1;
    if (slot == fs->SlotCount)
        Set_Slot_Count(fs, size_t{fs->SlotCount} + 1, fs->SlotFunctions, fs->SlotInstructions);
    fs->SlotFunctions[slot] = function;
    fs->SlotInstructions[slot] = 0;
    return slot;
}

// Frees every slot of the scheduler that runs the function; the running slot among them ends its
// run with this instruction.
inline void Stop_Function(FuncStruct *fs, uint16_t function)
{
    for (int slot = 0; slot < fs->SlotCount; slot++) {
        if (fs->SlotFunctions[slot] != function)
            continue;
        fs->SlotFunctions[slot] = FREE_SLOT;
        fs->SlotInstructions[slot] = 0;
        if (slot == CurrFuncID && fs == RunningFuncStruct)
            BreakFunction = 1;
    }
}

// After a nested run in the slot: a function that ended leaves no trailing slot behind.
inline void Drop_Ended_Slot(FuncStruct *fs, int slot)
{
    if (slot + 1 == fs->SlotCount && fs->SlotFunctions[slot] >= fs->FunctionCount)
        fs->SlotCount = static_cast<uint8_t>(slot);
}

[[noreturn]] void Trap_Instruction_Index(uint16_t index);

// The step form of a handler: the record given, the running slot's instruction index passed in and
// the index to go on at returned. Handlers that only compute values or only move the running slot's
// index have one (made from the same body as the handler); the step loop calls it instead of the
// handler, so that the slot's state stays in the loop's locals.
typedef uint32_t (*StepHandler)(int32_t *record, uint32_t at);

// Per id, the game handler that has a step form (none where it has not) and that step form. A table
// that holds another handler at the id runs that one: the loop compares before it takes the step.
extern std::array<InstructionHandler, NUM_INSTRUCTIONS> Known_Handlers;
extern std::array<StepHandler, NUM_INSTRUCTIONS> Steps;

// The running slot, for the handlers without a step form.
struct RunningSlot {
    FuncStruct *fs;
    uint16_t slot;
    uint16_t function;
};

// After a handler without a step form, which may have read or changed anything: the place of the
// slot's index (the arrays may have moved), or none when the slot's run ends. A load under the
// handler may also have rebuilt the function list, which the function must still be part of.
inline uint16_t *Still_Running(const RunningSlot &run)
{
    FuncStruct *fs = run.fs;
    if (BreakFunction || run.slot >= fs->SlotCount || fs->SlotFunctions[run.slot] != run.function ||
        run.function >= fs->FunctionCount)
        return nullptr;
    return &fs->SlotInstructions[run.slot];
}

// Runs a handler without a step form on the record; what Still_Running gives after it.
[[gnu::noinline]] inline uint16_t *Run_Handler(const RunningSlot &run, InstructionHandler handler, int32_t *record)
{
    ThisFunc = record;
    handler();
    return Still_Running(run);
}

// The step of an id whose table entry is the handler with a step form: the step form called.
struct Called_Steps {
    static uint32_t Step(uint16_t id, int32_t *record, uint32_t at) { return Steps[id](record, at); }
};

// Runs a live slot from its stored instruction index until an instruction yields. The run also ends
// when the slot no longer runs this function (a nested run stopped it, or stop-all removed it), so
// nothing executes on behalf of a free slot. Stepper::Step takes the steps. The handler library's
// step loop (steps.cpp) runs the step forms' bodies in line and follows this one step for step; this
// plain form is its reference (a test runs a table of functions through both).
template <class Stepper = Called_Steps>
inline void Run_Slot(FuncStruct *fs, const InstructionHandler *handlers, uint16_t slot)
{
    const RunningSlot run{fs, slot, fs->SlotFunctions[slot]};
    int32_t *const *code = fs->FunctionList[run.function].Instructions;
    uint16_t count = fs->FunctionList[run.function].Count;
    // The stored index is kept current, since fault reports and handlers read it; its place moves
    // only under a handler without a step form, so it is taken again after each of those.
    uint16_t *stored = &fs->SlotInstructions[slot];
    uint16_t index = *stored;
    for (;;) {
        if (index >= count) [[unlikely]]
            Trap_Instruction_Index(index);
        int32_t *const record = code[index];
        const uint16_t id = static_cast<uint16_t>(record[0] & 0xFFFF);
        const InstructionHandler handler = handlers[id];
        if (Known_Handlers[id] == handler) {
            index = static_cast<uint16_t>(Stepper::Step(id, record, index));
        } else {
            stored = Run_Handler(run, handler, record);
            if (!stored)
                return;
            // The handler may have loaded definitions (directly or in a nested run) that
            // recompiled this function: its code is read again.
            code = fs->FunctionList[run.function].Instructions;
            count = fs->FunctionList[run.function].Count;
            index = static_cast<uint16_t>(*stored + 1);
        }
        *stored = index;
    }
}

// What the schedulers run a slot with: the handler library's step loop, which Install_Engine sets;
// before that a run stops and says so. Run_Slot above is the plain form the step loop is checked
// against.
typedef void (*SlotRunner)(FuncStruct *fs, const InstructionHandler *handlers, uint16_t slot);
extern SlotRunner Slot_Runner;

// The interpreter state a nested run saves and puts back.
struct SavedRun {
    uint16_t id = CurrFuncID;
    FuncStruct *running = RunningFuncStruct;
    uint8_t breakFunction = BreakFunction;
    int32_t *thisFunc = ThisFunc;

    void Restore() const
    {
        CurrFuncID = id;
        RunningFuncStruct = running;
        BreakFunction = breakFunction;
        ThisFunc = thisFunc;
    }
};

// Operands of the form "register or constant": bit 30 names a register by the low 30 bits.
constexpr int32_t REGISTER_OPERAND = 0x40000000;

// The register numbered by index; an index outside the register file is a script fault.
int32_t &Register(uint32_t index);

inline int32_t Reg_Or_Const(int32_t word)
{
    return (word & REGISTER_OPERAND) ? Register(static_cast<uint32_t>(word) & 0x3FFFFFFF) : word;
}

} // namespace slots
