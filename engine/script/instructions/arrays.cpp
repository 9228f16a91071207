// Array instructions: an array is a run of places of one class, an element the place a given
// number of places after the first. The element's place is checked against its class like any
// other operand.

#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// Word 1 first place of the array (slot 2), word 2 element number (slot 1), word 3 destination
// (slot 3).
template <class D, class A, class I>
void GetArray(int32_t *record)
{
    int32_t element = *I::template Place<1>(&record[2]);
    int32_t index = Add(record[1], element);
    int32_t value = *A::template Place<2>(&index);
    *D::template Place<3>(&record[3]) = value;
}

// Word 1 value (slot 1, or the constant itself), word 2 first place of the array (slot 3),
// word 3 element number (slot 2).
template <class A, class I, class V>
void PutArray(int32_t *record)
{
    int32_t value = *V::template Place<1>(&record[1]);
    int32_t element = *I::template Place<2>(&record[3]);
    int32_t index = Add(record[2], element);
    *A::template Place<3>(&index) = value;
}

} // namespace

#define YARV_DEFINE_GET_ARRAY_FORM(D, ARRAY, ELEMENT) \
    YARV_VALUE_HANDLER(Func_##D##_GetArray_##ARRAY##A_##ELEMENT##I, GetArray<D, ARRAY, ELEMENT>)
#define YARV_DEFINE_PUT_ARRAY_FORM(ARRAY, ELEMENT, VALUE) \
    YARV_VALUE_HANDLER(Func_PutArray_##ARRAY##A_##ELEMENT##I_##VALUE##D, PutArray<ARRAY, ELEMENT, VALUE>)

GET_ARRAY_HANDLERS(YARV_DEFINE_GET_ARRAY_FORM)
PUT_ARRAY_HANDLERS(YARV_DEFINE_PUT_ARRAY_FORM)
