// Flag instructions (the tests and changes are in forms.h).

#include "script/instructions/forms.h"
#include "script/script.h"

using namespace operands;

#define YARV_VALUE_FORM YARV_VALUE_HANDLER
#define YARV_JUMP_FORM YARV_JUMP_HANDLER
YARV_FLAG_CLASS_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM
