// Assignment and two-source arithmetic: one handler per id, all made from the operand-class
// templates.

#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

#define YARV_DEFINE_ASSIGNMENT(D, S) YARV_VALUE_HANDLER(Func_##D##_Equ_##S, Assign<D, S>)
#define YARV_DEFINE_REGISTER_FORM(A, OP, B) YARV_VALUE_HANDLER(Func_##A##_##OP##_##B, Binary<Reg, A, B, Op::OP>)
#define YARV_DEFINE_VALUE_FORM(D, A, OP, B) \
    YARV_VALUE_HANDLER(Func_##D##_Equ_##A##_##OP##_##B, Binary<D, A, B, Op::OP>)

ASSIGNMENT_HANDLERS(YARV_DEFINE_ASSIGNMENT)
REGISTER_DESTINATION_HANDLERS(YARV_DEFINE_REGISTER_FORM)
VALUE_DESTINATION_HANDLERS(YARV_DEFINE_VALUE_FORM)

void Func_Reg_Equ_RAM() {}
