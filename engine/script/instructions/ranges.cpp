// Random numbers, time, range fills and exchanges of values.

#include <cstdio>
#include <ctime>

#include "files/files.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// Word 1 low bound, word 2 high bound (constants or the registers they name), word 3 destination.
// One draw per execution; the result is lo + draw % (hi + 1 - lo) with the truncating remainder.
template <class D, class Bounds>
void Rand()
{
    int32_t *destination = D::template Place<3>(&ThisFunc[3]);
    int32_t lo = *Bounds::template Place<1>(&ThisFunc[1]);
    int32_t hi = *Bounds::template Place<1>(&ThisFunc[2]);
    int32_t draw = rnd();
    int32_t size = Subtract(Add(hi, 1), lo);
    // A range whose size wraps to 0 (the whole 32-bit range, or hi = lo - 1) takes the draw as is.
    int32_t offset = size == 0 ? draw : draw % size;
    *destination = Add(lo, offset);
}

// Word 1 value, word 2 first index, word 3 last index, each a register-or-constant word. The run
// is filled in the record in lock slot 3; both ends must lie inside the array.
template <class C>
void SetRange()
{
    int32_t value = Reg_Or_Const(ThisFunc[1]);
    int32_t first = Reg_Or_Const(ThisFunc[2]);
    int32_t last = Reg_Or_Const(ThisFunc[3]);
    if (uint32_t(first) > uint32_t(last))
        return;
    int32_t *place = C::template Place<3>(&first);
    C::template Place<3>(&last);
    uint32_t count = uint32_t(last) - uint32_t(first) + 1;
    for (uint32_t i = 0; i < count; i++)
        place[i] = value;
}

// Word 1 and word 2 name the two places; a place exchanged with itself keeps its value.
template <class A, int FirstSlot, class B, int SecondSlot>
void Exchange()
{
    int32_t *first = A::template Place<FirstSlot>(&ThisFunc[1]);
    int32_t *second = B::template Place<SecondSlot>(&ThisFunc[2]);
    int32_t old = *first;
    *first = *second;
    *second = old;
}

} // namespace

#define YARV_DEFINE_RAND_FORM(D, K) \
    void Func_##D##_Equ_Rand_##K##_Range() { Rand<D, K>(); }
#define YARV_DEFINE_SETRANGE_FORM(C) \
    void Func_##C##_SetRange() { SetRange<C>(); }
#define YARV_DEFINE_SWAP_FORM(A, B) \
    void Func_Swap_##A##_##B() { Exchange<A, 3, B, 3>(); }
#define YARV_DEFINE_SWAP_OTHER_FORM(A, B) \
    void Func_SwapOther_##A##_##B() { Exchange<A, 1, B, 3>(); }

RAND_HANDLERS(YARV_DEFINE_RAND_FORM)
SETRANGE_HANDLERS(YARV_DEFINE_SETRANGE_FORM)
SWAP_HANDLERS(YARV_DEFINE_SWAP_FORM)
SWAP_OTHER_HANDLERS(YARV_DEFINE_SWAP_OTHER_FORM)

void Func_SeedRand_Reg()
{
    rns = uint32_t(*Reg::Place<1>(&ThisFunc[1]));
}

// Exchanges the entries of two texts, so texts of any lengths trade their whole contents. As the
// engine always did, the shared text buffer is left holding the old first text.
void Func_Swap_Text()
{
    const int32_t a = Reg_Or_Const(ThisFunc[1]);
    const int32_t b = Reg_Or_Const(ThisFunc[2]);
    for (int32_t text : {a, b})
        if (uint32_t(text) >= NumTexts) [[unlikely]]
            TrapErrorf("Text ID %d is out of range", text);
    char *old = Texts[a];
    snprintf(tempstring, sizeof tempstring, "%s", old ? old : "");
    Texts[a] = Texts[b];
    Texts[b] = old;
}

// Seconds since 1970 cut to a signed 32-bit value.
void Func_Reg_GetTime()
{
    int32_t *destination = Reg::Place<1>(&ThisFunc[1]);
    *destination = int32_t(uint32_t(uint64_t(time(nullptr))));
}
