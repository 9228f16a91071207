// Bit, shift and modulo instructions; compound assignment, increase, decrease, negation and
// absolute value. All made from the operand-class templates.

#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

#define YARV_DEFINE_BIT_FORM(D, A, OP, B) \
    YARV_VALUE_HANDLER(Func_##D##_Equ_##A##_##OP##_##B, Binary<D, A, B, Op::OP>)
#define YARV_DEFINE_CONSTANT_LEFT_FORM(D, OP, B) \
    YARV_VALUE_HANDLER(Func_##D##_Equ_Const_##OP##_##B, Binary<D, Const, B, Op::OP, 1, Constant_Left_Right_Slot<B>()>)
#define YARV_DEFINE_COMPOUND_FORM(D, OP, S) YARV_VALUE_HANDLER(Func_##D##_##OP##Equ_##S, Compound<D, Op::OP, S>)
#define YARV_DEFINE_IN_PLACE_FORM(OP, C) YARV_VALUE_HANDLER(Func_##OP##_##C, In_Place<Unary::OP, C>)
#define YARV_DEFINE_FROM_SOURCE_FORM(D, OP, S) \
    YARV_VALUE_HANDLER(Func_##D##_Equ_##OP##_##S, From_Source<D, Unary::OP, S>)

BIT_HANDLERS(YARV_DEFINE_BIT_FORM)
CONSTANT_LEFT_HANDLERS(YARV_DEFINE_CONSTANT_LEFT_FORM)
COMPOUND_HANDLERS(YARV_DEFINE_COMPOUND_FORM)
IN_PLACE_HANDLERS(YARV_DEFINE_IN_PLACE_FORM)
FROM_SOURCE_HANDLERS(YARV_DEFINE_FROM_SOURCE_FORM)
