// Flow instructions: conditional blocks, loops, switches and jumps. They act only on the running
// slot's instruction index and on the yield flag.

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
inline bool Condition(int32_t *record)
{
    int32_t a = *A::template Place<1>(&record[1]);
    int32_t b = *B::template Place<Right_Slot<A, B>()>(&record[2]);
    return C::Holds(a, b);
}

// Word 3: the Else or EndIf, taken when the condition fails.
template <class A, class C, class B>
inline uint32_t If(int32_t *record)
{
    return Condition<A, C, B>(record) ? GO_ON : Jump_Word(record[3]);
}

// Word 3: the Do, taken when the condition holds.
template <class A, class C, class B>
inline uint32_t While(int32_t *record)
{
    return Condition<A, C, B>(record) ? Jump_Word(record[3]) : GO_ON;
}

// Word 1: where an unconditional jump goes.
inline uint32_t Always(int32_t *record)
{
    return Jump_Word(record[1]);
}

// Word 1 the value; word 3 the default target, word 4 the case count, then (value, target) pairs.
// The first equal case wins. The count is examined at full width, however many cases there are.
template <class V>
inline uint32_t Switch(int32_t *record)
{
    int32_t value = *V::template Place<1>(&record[1]);
    int32_t cases = record[4];
    for (int32_t c = 0; c < cases; c++)
        if (record[5 + 2 * c] == value)
            return Jump_Word(record[6 + 2 * c]);
    return Jump_Word(record[3]);
}

// Word 1 the value, word 2 the state count n, then n targets; the value picks one of them.
template <class V>
inline uint32_t StateSwitch(int32_t *record)
{
    int32_t value = *V::template Place<1>(&record[1]);
    int32_t states = record[2];
    if (value < 0 || value >= states)
        TrapErrorf("StateSwitch value %d is outside its %d states", value, states);
    return Jump_Word(record[3 + value]);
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

#define YARV_DEFINE_IF(A, C, B) YARV_JUMP_HANDLER(Func_If_##A##_##C##_##B, If<A, C, B>)
#define YARV_DEFINE_WHILE(A, C, B) YARV_JUMP_HANDLER(Func_While_##A##_##C##_##B, While<A, C, B>)
IF_HANDLERS(YARV_DEFINE_IF)
WHILE_HANDLERS(YARV_DEFINE_WHILE)
#undef YARV_DEFINE_IF
#undef YARV_DEFINE_WHILE

YARV_JUMP_HANDLER(Func_Else, Always)
YARV_VALUE_HANDLER(Func_EndIf, [](int32_t *) {})
YARV_JUMP_HANDLER(Func_Forever, Always)
YARV_JUMP_HANDLER(Func_BreakDo, Always)
YARV_JUMP_HANDLER(Func_BreakCase, Always)
YARV_JUMP_HANDLER(Func_GoTo, Always)
void Func_BreakTo() { Jump_And_Yield(ThisFunc[1]); }

YARV_JUMP_HANDLER(Func_Switch_Reg, Switch<Reg>)
YARV_JUMP_HANDLER(Func_Switch_Chr, Switch<Chr>)
YARV_JUMP_HANDLER(Func_Switch_Obj, Switch<Obj>)
YARV_JUMP_HANDLER(Func_StateSwitch_Reg, StateSwitch<Reg>)
YARV_JUMP_HANDLER(Func_StateSwitch_Chr, StateSwitch<Chr>)
YARV_JUMP_HANDLER(Func_StateSwitch_Obj, StateSwitch<Obj>)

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
