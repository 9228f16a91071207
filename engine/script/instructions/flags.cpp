// Flag instructions: one bit of a register, player value or object value tested as a conditional
// block, or set, cleared or inverted. Tests read lock slot 1, changes write through lock slot 3.

#include "script/instructions/jumps.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// The constant forms carry the mask in word 2 (inverted for a clear); the by-register forms name
// the register holding the flag number, of which only the low 5 bits count.
inline int32_t Mask_ByReg()
{
    return int32_t(1u << (uint32_t(*Reg::Place<1>(&ThisFunc[2])) & 31));
}

// Word 3: the Else or EndIf, taken when the bit is not as tested.
template <class V, bool Set>
inline void Test(int32_t mask)
{
    int32_t value = *V::template Place<1>(&ThisFunc[1]);
    if (((value & mask) != 0) != Set)
        Jump(ThisFunc[3]);
}

template <class V>
inline int32_t &Target()
{
    return *V::template Place<3>(&ThisFunc[1]);
}

} // namespace

#define YARV_DEFINE_FLAGS(N, K)                                                           \
    void Func_If_##N##Flag() { Test<K, true>(ThisFunc[2]); }                              \
    void Func_If_Not_##N##Flag() { Test<K, false>(ThisFunc[2]); }                         \
    void Func_Set_##N##Flag() { Target<K>() |= ThisFunc[2]; }                             \
    void Func_UnSet_##N##Flag() { Target<K>() &= ThisFunc[2]; }                           \
    void Func_Flip_##N##Flag() { Target<K>() ^= ThisFunc[2]; }                            \
    void Func_If_##N##Flag_ByReg() { Test<K, true>(Mask_ByReg()); }                       \
    void Func_If_Not_##N##Flag_ByReg() { Test<K, false>(Mask_ByReg()); }                  \
    void Func_Set_##N##Flag_ByReg() { int32_t m = Mask_ByReg(); Target<K>() |= m; }       \
    void Func_UnSet_##N##Flag_ByReg() { int32_t m = Mask_ByReg(); Target<K>() &= ~m; }    \
    void Func_Flip_##N##Flag_ByReg() { int32_t m = Mask_ByReg(); Target<K>() ^= m; }
FLAG_CLASSES(YARV_DEFINE_FLAGS)
#undef YARV_DEFINE_FLAGS
