// Assignment and two-source arithmetic: one handler per id, all made from the operand-class
// templates (the list is in forms.h).

#include "script/instructions/forms.h"
#include "script/script.h"

using namespace operands;

#define YARV_VALUE_FORM YARV_VALUE_HANDLER
YARV_ARITHMETIC_FORMS
#undef YARV_VALUE_FORM

void Func_Reg_Equ_RAM() {}

void operands::Trap_Register(int32_t id)
{
    TrapErrorf("Register ID %d is out of range", id);
}
