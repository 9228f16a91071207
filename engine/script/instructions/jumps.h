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

// Jump and yield: the word holds the destination itself, where the slot resumes next frame.
inline void Jump_And_Yield(int32_t word)
{
    Jump(word);
    BreakFunction = 1;
}
