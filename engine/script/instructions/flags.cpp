// Flag instructions: one bit of a register, player value or object value tested as a conditional
// block, or set, cleared or inverted. Tests read lock slot 1, changes write through lock slot 3.

#include "script/instructions/jumps.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// The constant forms carry the mask in word 2 (inverted for a clear); the by-register forms name
// the register holding the flag number, of which only the low 5 bits count.
inline int32_t Mask(int32_t *record, bool byRegister)
{
    return byRegister ? int32_t(1u << (uint32_t(*Reg::Place<1>(&record[2])) & 31)) : record[2];
}

// Word 3: the Else or EndIf, taken when the bit is not as tested.
template <class V, bool Set, bool ByRegister>
inline uint32_t Test(int32_t *record)
{
    int32_t mask = Mask(record, ByRegister);
    int32_t value = *V::template Place<1>(&record[1]);
    return ((value & mask) != 0) == Set ? GO_ON : Jump_Word(record[3]);
}

enum class Change { Set, UnSet, Flip };

// The constant forms' word 2 is the mask to combine (already inverted for a clear).
template <class V, Change change, bool ByRegister>
inline void Change_Flag(int32_t *record)
{
    int32_t mask = Mask(record, ByRegister);
    int32_t &target = *V::template Place<3>(&record[1]);
    if constexpr (change == Change::Set)
        target |= mask;
    else if constexpr (change == Change::UnSet)
        target &= ByRegister ? ~mask : mask;
    else
        target ^= mask;
}

} // namespace

#define YARV_DEFINE_FLAGS(N, K)                                                            \
    YARV_JUMP_HANDLER(Func_If_##N##Flag, Test<K, true, false>)                             \
    YARV_JUMP_HANDLER(Func_If_Not_##N##Flag, Test<K, false, false>)                        \
    YARV_VALUE_HANDLER(Func_Set_##N##Flag, Change_Flag<K, Change::Set, false>)             \
    YARV_VALUE_HANDLER(Func_UnSet_##N##Flag, Change_Flag<K, Change::UnSet, false>)         \
    YARV_VALUE_HANDLER(Func_Flip_##N##Flag, Change_Flag<K, Change::Flip, false>)           \
    YARV_JUMP_HANDLER(Func_If_##N##Flag_ByReg, Test<K, true, true>)                        \
    YARV_JUMP_HANDLER(Func_If_Not_##N##Flag_ByReg, Test<K, false, true>)                   \
    YARV_VALUE_HANDLER(Func_Set_##N##Flag_ByReg, Change_Flag<K, Change::Set, true>)        \
    YARV_VALUE_HANDLER(Func_UnSet_##N##Flag_ByReg, Change_Flag<K, Change::UnSet, true>)    \
    YARV_VALUE_HANDLER(Func_Flip_##N##Flag_ByReg, Change_Flag<K, Change::Flip, true>)
FLAG_CLASSES(YARV_DEFINE_FLAGS)
#undef YARV_DEFINE_FLAGS
