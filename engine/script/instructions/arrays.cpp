// Array instructions (GetArray and PutArray in forms.h).

#include "script/instructions/forms.h"
#include "script/script.h"

using namespace operands;

#define YARV_VALUE_FORM YARV_VALUE_HANDLER
YARV_ARRAY_FORMS
#undef YARV_VALUE_FORM
