// Bit, shift and modulo instructions; compound assignment, increase, decrease, negation and
// absolute value. All made from the operand-class templates (the list is in forms.h).

#include "script/instructions/forms.h"
#include "script/script.h"

using namespace operands;

#define YARV_VALUE_FORM YARV_VALUE_HANDLER
YARV_BIT_FORMS
#undef YARV_VALUE_FORM
