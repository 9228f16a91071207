// Flow instructions: conditional blocks, loops, switches and jumps. They act only on the running
// slot's instruction index and on the yield flag.

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/forms.h"
#include "script/script.h"

using namespace operands;

namespace {

// Word 1 the target, word 3 the count. A positive count sends the slot back on that many frames,
// one yield each, then falls through once and rearms; a count of 0 or less loops for ever.
inline void Counted_Loop(int32_t &counter)
{
    int32_t count = ThisFunc[3];
    if (count > 0 && counter >= count) {
        counter = 0;
        return;
    }
    if (count > 0)
        counter++;
    Jump_And_Yield(ThisFunc[1]);
}

} // namespace

#define YARV_VALUE_FORM YARV_VALUE_HANDLER
#define YARV_JUMP_FORM YARV_JUMP_HANDLER
YARV_FLOW_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM

void Func_BreakTo() { Jump_And_Yield(ThisFunc[1]); }

// Word 2 names the counter: a register, a value of the current object, or a value of the current
// player's block, depending on which loop entry the running context installed.
void Func_Loop()
{
    Counted_Loop(*Reg::Place<1>(&ThisFunc[2]));
}

void Object_Loop()
{
    Test_Current_Object_Value(ThisFunc[2]);
    Counted_Loop(CurrObjValues[uint32_t(ThisFunc[2])]);
}

void Player_Loop()
{
    if (!CurrPlayer_Data)
        TrapError("There is no current player");
    Test_Player_Value(ThisFunc[2]);
    Counted_Loop(CurrPlayer_Data[uint32_t(ThisFunc[2])]);
}
