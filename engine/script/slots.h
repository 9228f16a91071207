// What the slot scheduler and the animation scheduler share: slot choice, the slot arrays and the
// step loop. Included only by the schedulers' sources.
#pragma once

#include <cstdint>
#include <cstdlib>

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

[[noreturn]] void Trap_Instruction_Index(uint16_t index);

// Runs a live slot from its stored instruction index until an instruction yields. The run also ends
// when the slot no longer runs this function (a nested run stopped it, or stop-all removed it), so
// nothing executes on behalf of a free slot.
inline void Run_Slot(FuncStruct *fs, const InstructionHandler *handlers, uint16_t slot)
{
    const uint16_t function = fs->SlotFunctions[slot];
    const FuncEntry &entry = fs->FunctionList[function];
    int32_t *const *code = entry.Instructions;
    const uint16_t count = entry.Count;
    uint16_t index = fs->SlotInstructions[slot];
    for (;;) {
        if (index >= count)
            Trap_Instruction_Index(index);
        ThisFunc = code[index];
        handlers[ThisFunc[0] & 0xFFFF]();
        if (BreakFunction || slot >= fs->SlotCount || fs->SlotFunctions[slot] != function)
            return;
        index = static_cast<uint16_t>(fs->SlotInstructions[slot] + 1);
        fs->SlotInstructions[slot] = index;
    }
}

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
