// Flow instructions: conditional blocks, loops, switches and jumps. They act only on the running
// slot's instruction index and on the yield flag.

#include <cstdio>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/jumps.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// The comparisons, signed 32-bit. The While family spells equality Equ and NEqu.
struct Less { static bool Holds(int32_t a, int32_t b) { return a < b; } };
struct Great { static bool Holds(int32_t a, int32_t b) { return a > b; } };
struct LessE { static bool Holds(int32_t a, int32_t b) { return a <= b; } };
struct GreatE { static bool Holds(int32_t a, int32_t b) { return a >= b; } };
struct Equal { static bool Holds(int32_t a, int32_t b) { return a == b; } };
struct NEqual { static bool Holds(int32_t a, int32_t b) { return a != b; } };
using Equ = Equal;
using NEqu = NEqual;

// Words 1 and 2 compared; two player or two object operands read lock slots 1 and 2.
template <class A, class C, class B>
inline bool Condition()
{
    int32_t a = *A::template Place<1>(&ThisFunc[1]);
    int32_t b = *B::template Place<Right_Slot<A, B>()>(&ThisFunc[2]);
    return C::Holds(a, b);
}

// Word 3: the Else or EndIf, taken when the condition fails.
template <class A, class C, class B>
inline void If()
{
    if (!Condition<A, C, B>())
        Jump(ThisFunc[3]);
}

// Word 3: the Do, taken when the condition holds.
template <class A, class C, class B>
inline void While()
{
    if (Condition<A, C, B>())
        Jump(ThisFunc[3]);
}

// Word 1 the value; word 3 the default target, word 4 the case count, then (value, target) pairs.
// The first equal case wins. The count is examined at full width, however many cases there are.
template <class V>
inline void Switch()
{
    int32_t value = *V::template Place<1>(&ThisFunc[1]);
    int32_t cases = ThisFunc[4];
    for (int32_t c = 0; c < cases; c++) {
        if (ThisFunc[5 + 2 * c] == value) {
            Jump(ThisFunc[6 + 2 * c]);
            return;
        }
    }
    Jump(ThisFunc[3]);
}

// Word 1 the value, word 2 the state count n, then n targets; the value picks one of them.
template <class V>
inline void StateSwitch()
{
    int32_t value = *V::template Place<1>(&ThisFunc[1]);
    int32_t states = ThisFunc[2];
    if (value < 0 || value >= states) {
        char message[96];
        snprintf(message, sizeof message, "StateSwitch value %d is outside its %d states", value, states);
        TrapError(message);
    }
    Jump(ThisFunc[3 + value]);
}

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

#define YARV_DEFINE_IF(A, C, B) \
    void Func_If_##A##_##C##_##B() { If<A, C, B>(); }
#define YARV_DEFINE_WHILE(A, C, B) \
    void Func_While_##A##_##C##_##B() { While<A, C, B>(); }
IF_HANDLERS(YARV_DEFINE_IF)
WHILE_HANDLERS(YARV_DEFINE_WHILE)
#undef YARV_DEFINE_IF
#undef YARV_DEFINE_WHILE

void Func_Else() { Jump(ThisFunc[1]); }
void Func_EndIf() {}
void Func_Forever() { Jump(ThisFunc[1]); }
void Func_BreakDo() { Jump(ThisFunc[1]); }
void Func_BreakCase() { Jump(ThisFunc[1]); }
void Func_GoTo() { Jump(ThisFunc[1]); }
void Func_BreakTo() { Jump_And_Yield(ThisFunc[1]); }

void Func_Switch_Reg() { Switch<Reg>(); }
void Func_Switch_Chr() { Switch<Chr>(); }
void Func_Switch_Obj() { Switch<Obj>(); }
void Func_StateSwitch_Reg() { StateSwitch<Reg>(); }
void Func_StateSwitch_Chr() { StateSwitch<Chr>(); }
void Func_StateSwitch_Obj() { StateSwitch<Obj>(); }

// Word 2 names the counter: a register, a value of the current object, or a value of the current
// player's block, depending on which loop entry the running context installed.
void Func_Loop()
{
    Counted_Loop(*Reg::Place<1>(&ThisFunc[2]));
}

void Object_Loop()
{
    ObjVarIDTest(ThisFunc[2]);
    Counted_Loop(CurrObjValues[uint32_t(ThisFunc[2])]);
}

void Player_Loop()
{
    if (!CurrPlayer_Data)
        TrapError("There is no current player");
    ChrVarIDTest(ThisFunc[2]);
    Counted_Loop(CurrPlayer_Data[uint32_t(ThisFunc[2])]);
}
