// The instruction reference's words: what each instruction does in one line and its operands by
// name, for instrdoc.
#pragma once

#include <string>

struct InstructionText {
    std::string operands; // the operands in order, each by name and class; "none" for none
    std::string does;     // one line
};

// The text of the instruction of this routine name (the game scripts' routine, or the animation or
// status-object routine of an instruction only those scripts run); false when it has none, which
// a new instruction must be given.
bool Describe_Instruction(const std::string &name, InstructionText &text);
