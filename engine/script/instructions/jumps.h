// How an instruction moves the running slot. Internal to the interpreter.
#pragma once

#include <cstdint>

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

// Jump and continue: the step adds 1 to the stored index, so the word holds the index before the
// destination (0xFFFF for destination 0). Only the low 16 bits count.
inline void Jump(int32_t word)
{
    CurrFuncStruct->SlotInstructions[CurrFuncID] = static_cast<uint16_t>(word);
}

// The outcome of a conditional or a jump that goes on in the frame: the next instruction, or the
// jump word.
constexpr uint32_t GO_ON = 0x10000;

inline uint32_t Jump_Word(int32_t word)
{
    return static_cast<uint16_t>(word);
}

// The table's handler applies an outcome to the running slot; the step form (slots.h) returns the
// index to go on at instead.
inline void Go(uint32_t outcome)
{
    if (outcome != GO_ON)
        Jump(static_cast<int32_t>(outcome));
}

inline uint32_t Step_To(uint32_t outcome, uint32_t at)
{
    return outcome == GO_ON ? at + 1 : outcome + 1;
}

// The two forms of a handler that only moves the running slot's index, made from one body that
// takes the record and gives the outcome.
#define YARV_JUMP_HANDLER(NAME, ...)                                      \
    uint32_t Step_##NAME(int32_t *record, uint32_t at)                    \
    {                                                                     \
        return Step_To(__VA_ARGS__(record), at);                          \
    }                                                                     \
    void NAME() { Go(__VA_ARGS__(ThisFunc)); }

// Jump and yield: the word holds the destination itself, where the slot resumes next frame.
inline void Jump_And_Yield(int32_t word)
{
    Jump(word);
    BreakFunction = 1;
}
