// The value and jump instructions that have a step form, listed once with the template each is
// made from: the handler sources define their handlers from these lists, and the step loop of the
// handler library (steps.cpp) runs the same bodies inline. Internal to the interpreter.
//
// The includer defines YARV_VALUE_FORM(NAME, body...) (the body computes values; the slot goes on
// to the next instruction) and YARV_JUMP_FORM(NAME, body...) (the body gives an outcome, jumps.h)
// before it expands a list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "script/instructions/arithmetic_list.h"
#include "script/instructions/audio_forms.h"
#include "script/instructions/flow_list.h"
#include "script/instructions/jumps.h"
#include "script/instructions/operands.h"
#include "script/instructions/value_lists.h"
#include "script/animation_slots.h"

namespace operands {

// ---------------------------------------------------------------------------
// Arrays: an array is a run of places of one class, an element the place a given number of places
// after the first. The element's place is checked against its class like any other operand.
// ---------------------------------------------------------------------------

// Word 1 first place of the array (slot 2), word 2 element number (slot 1), word 3 destination
// (slot 3).
template <class D, class A, class I>
[[gnu::always_inline]] inline void GetArray(int32_t *record)
{
    int32_t element = *I::template Place<1>(&record[2]);
    int32_t index = Add(record[1], element);
    int32_t value = *A::template Place<2>(&index);
    *D::template Place<3>(&record[3]) = value;
}

// Word 1 value (slot 1, or the constant itself), word 2 first place of the array (slot 3),
// word 3 element number (slot 2).
template <class A, class I, class V>
[[gnu::always_inline]] inline void PutArray(int32_t *record)
{
    int32_t value = *V::template Place<1>(&record[1]);
    int32_t element = *I::template Place<2>(&record[3]);
    int32_t index = Add(record[2], element);
    *A::template Place<3>(&index) = value;
}

// ---------------------------------------------------------------------------
// User tables: element n of a table of 8-, 16- or 32-bit elements is its bytes from n x size on,
// little-endian. The table and the element's last byte are checked against the store.
// ---------------------------------------------------------------------------

// Each size reads its whole-element count with its mask above it in one 64-bit load, from the
// pair the entry keeps side by side at Offset (a 32-bit element needs no mask).
template <size_t Offset>
[[gnu::always_inline]] inline uint64_t Count_And_Mask(const UserTableEntry &entry)
{
    uint64_t pair;
    std::memcpy(&pair, reinterpret_cast<const unsigned char *>(&entry) + Offset, sizeof pair);
    return pair;
}

struct Table_BYTE {
    static constexpr uint32_t Shift = 0;
    static uint64_t Shape(const UserTableEntry &entry) { return Count_And_Mask<offsetof(UserTableEntry, Length)>(entry); }
};
struct Table_WORD {
    static constexpr uint32_t Shift = 1;
    static uint64_t Shape(const UserTableEntry &entry) { return Count_And_Mask<offsetof(UserTableEntry, Words)>(entry); }
};
struct Table_DWORD {
    static constexpr uint32_t Shift = 2;
    static uint64_t Shape(const UserTableEntry &entry) { return entry.DWords; }
};
static_assert(offsetof(UserTableEntry, Byte_Mask) == offsetof(UserTableEntry, Length) + 4 &&
              offsetof(UserTableEntry, Word_Mask) == offsetof(UserTableEntry, Words) + 4 &&
              sizeof(UserTableEntry) == 32);

[[noreturn, gnu::cold]] void Trap_Table_Read(int32_t table, int32_t element, uint32_t bytes);

template <class Size>
[[gnu::always_inline]] inline int32_t Table_Element(int32_t table, int32_t element)
{
    // Every 16-bit table number has an entry: one past the count is empty, so that its element
    // check fails (the report tells the two apart).
    if (uint32_t(table) > MAX_USER_TABLES) [[unlikely]]
        Trap_Table_Read(table, element, 1u << Size::Shift);
    // (The number as 16 bits, which it fits now, so that the compiler widens it one way only.)
    const UserTableEntry &entry = UserTable[uint16_t(table)];
    // The whole elements the table holds: a negative element is a large unsigned one.
    const uint64_t shape = Size::Shape(entry);
    const uint32_t n = uint32_t(element);
    if (n >= uint32_t(shape)) [[unlikely]]
        Trap_Table_Read(table, element, 1u << Size::Shift);
    const uint8_t *at = entry.Bytes + (size_t{n} << Size::Shift);
    const int32_t mask = int32_t(uint32_t(shape >> 32));
    if constexpr (Size::Shift == 2)
        return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
    else if constexpr (Size::Shift == 1)
        return int32_t(int16_t(uint16_t(at[0] | at[1] << 8))) & mask;
    else
        return int32_t(int8_t(at[0])) & mask;
}

// Word 1 the table, word 2 the element number, word 3 the destination; a player or object operand
// names a value of the player or object in lock slot 3.
template <class D, class Size, class T, class I>
[[gnu::always_inline]] inline void GetTable(int32_t *record)
{
    const int32_t table = *T::template Place<3>(&record[1]);
    const int32_t element = *I::template Place<3>(&record[2]);
    int32_t *destination = D::template Place<3>(&record[3]);
    *destination = Table_Element<Size>(table, element);
}

// ---------------------------------------------------------------------------
// Conditions, blocks and jumps. They act only on the running slot's instruction index.
// ---------------------------------------------------------------------------

// The comparisons, signed 32-bit. The While family spells equality Equ and NEqu.
struct Less { static bool Holds(int32_t a, int32_t b) { return a < b; } };
struct Great { static bool Holds(int32_t a, int32_t b) { return a > b; } };
struct LessE { static bool Holds(int32_t a, int32_t b) { return a <= b; } };
struct GreatE { static bool Holds(int32_t a, int32_t b) { return a >= b; } };
struct Equal { static bool Holds(int32_t a, int32_t b) { return a == b; } };
struct NEqual { static bool Holds(int32_t a, int32_t b) { return a != b; } };
using Equ = Equal;
using NEqu = NEqual;

// Words 1 and 2 compared; two player or two object operands read lock slots 1 and 2.
template <class A, class C, class B>
[[gnu::always_inline]] inline bool Condition(int32_t *record)
{
    int32_t a = *A::template Place<1>(&record[1]);
    int32_t b = *B::template Place<Right_Slot<A, B>()>(&record[2]);
    return C::Holds(a, b);
}

// Word 3: the Else or EndIf, taken when the condition fails.
template <class A, class C, class B>
[[gnu::always_inline]] inline uint32_t If(int32_t *record)
{
    return Condition<A, C, B>(record) ? GO_ON : Jump_Word(record[3]);
}

// Word 3: the Do, taken when the condition holds.
template <class A, class C, class B>
[[gnu::always_inline]] inline uint32_t While(int32_t *record)
{
    return Condition<A, C, B>(record) ? Jump_Word(record[3]) : GO_ON;
}

// Word 1: where an unconditional jump goes.
inline uint32_t Always(int32_t *record)
{
    return Jump_Word(record[1]);
}

inline void Nothing(int32_t *) {}

// Word 1 the value; word 3 the default target, word 4 the case count, then (value, target) pairs.
// The first equal case wins. The count is examined at full width, however many cases there are.
template <class V>
[[gnu::always_inline]] inline uint32_t Switch(int32_t *record)
{
    int32_t value = *V::template Place<1>(&record[1]);
    int32_t cases = record[4];
    for (int32_t c = 0; c < cases; c++)
        if (record[5 + 2 * c] == value)
            return Jump_Word(record[6 + 2 * c]);
    return Jump_Word(record[3]);
}

// Word 1 the value, word 2 the state count n, then n targets; the value picks one of them.
template <class V>
[[gnu::always_inline]] inline uint32_t StateSwitch(int32_t *record)
{
    int32_t value = *V::template Place<1>(&record[1]);
    int32_t states = record[2];
    if (value < 0 || value >= states)
        TrapErrorf("StateSwitch value %d is outside its %d states", value, states);
    return Jump_Word(record[3 + value]);
}

// ---------------------------------------------------------------------------
// Flags: one bit of a register, player value or object value tested as a conditional block, or
// set, cleared or inverted. Tests read lock slot 1, changes write through lock slot 3.
// ---------------------------------------------------------------------------

// The constant forms carry the mask in word 2 (inverted for a clear); the by-register forms name
// the register holding the flag number, of which only the low 5 bits count.
inline int32_t Mask(int32_t *record, bool byRegister)
{
    return byRegister ? int32_t(1u << (uint32_t(*Reg::Place<1>(&record[2])) & 31)) : record[2];
}

// Word 3: the Else or EndIf, taken when the bit is not as tested.
template <class V, bool Set, bool ByRegister>
[[gnu::always_inline]] inline uint32_t Test_Flag(int32_t *record)
{
    int32_t mask = Mask(record, ByRegister);
    int32_t value = *V::template Place<1>(&record[1]);
    return ((value & mask) != 0) == Set ? GO_ON : Jump_Word(record[3]);
}

enum class Change { Set, UnSet, Flip };

// The constant forms' word 2 is the mask to combine (already inverted for a clear).
template <class V, Change change, bool ByRegister>
[[gnu::always_inline]] inline void Change_Flag(int32_t *record)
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

// ---------------------------------------------------------------------------
// Keys: one byte of the key table, or of the running player's block of map flags, tested as a
// conditional block.
// ---------------------------------------------------------------------------

// The byte a key operand names (bit 15, PLAYER_KEY_FLAG: an index into the running player's
// block). Game data may name any index: one outside the key table, or outside the running
// player's block (or with no such block), stops the script.
inline uint8_t Key_Byte(int32_t word)
{
    const uint32_t key = uint32_t(word);
    const uint8_t *flag = Key_Code_Flag(key);
    if (!flag) [[unlikely]] {
        if (key & PLAYER_KEY_FLAG)
            TrapErrorf("Key flag %u is outside the running player's key map", key & ~PLAYER_KEY_FLAG);
        TrapErrorf("Key %u is outside the key table of %u bytes", key, unsigned(Total_Keys));
    }
    return *flag;
}

// Word 1 the key, word 2 the value (its low byte counts); word 3: the Else or EndIf, taken when
// the key's byte differs.
[[gnu::always_inline]] inline uint32_t Key_State(int32_t *record)
{
    return Key_Byte(record[1]) == uint8_t(uint32_t(record[2])) ? GO_ON : Jump_Word(record[3]);
}

// ---------------------------------------------------------------------------
// Object locks and object animation scripts: what the direct forms below share with their
// handlers.
// ---------------------------------------------------------------------------

// A register-or-constant word (as Reg_Or_Const), read in line; R is the register operand class
// (the step loop's own checks the register against the file size it holds).
template <class R = Reg>
[[gnu::always_inline]] inline int32_t Word_Value(int32_t word)
{
    if (!(uint32_t(word) & REGISTER_FLAG))
        return word;
    int32_t index = int32_t(uint32_t(word) & 0x3FFFFFFFu);
    return *R::template Place<1>(&index);
}

inline PlayerSlot **const PlayerLocks[3] = {&LockedPlayer, &LockedPlayer2, &LockedPlayer3};
inline ObjectRecord **const ObjectLocks[3] = {&LockedObject, &LockedObject2, &LockedObject3};

// Every slot the selector bits name := record (none included).
template <class Record>
[[gnu::always_inline]] inline void Fill_Locks(Record **const (&locks)[3], uint8_t slots, Record *record)
{
    for (int s = 0; s < 3; s++)
        if (slots & (1 << s))
            *locks[s] = record;
}

// Every slot that selector names := record, each selector's slots fixed in its own case, so that
// no slot is tested on the way. The caller has kept the selector within 0-6.
template <class Record>
[[gnu::always_inline]] inline void Fill_Selected_Locks(Record **const (&locks)[3], uint32_t selector, Record *record)
{
    switch (selector) {
    case 0: Fill_Locks(locks, Lock_Selector_Slots(0), record); break;
    case 1: Fill_Locks(locks, Lock_Selector_Slots(1), record); break;
    case 2: Fill_Locks(locks, Lock_Selector_Slots(2), record); break;
    case 3: Fill_Locks(locks, Lock_Selector_Slots(3), record); break;
    case 4: Fill_Locks(locks, Lock_Selector_Slots(4), record); break;
    case 5: Fill_Locks(locks, Lock_Selector_Slots(5), record); break;
    case 6: Fill_Locks(locks, Lock_Selector_Slots(6), record); break;
    default: __builtin_unreachable();
    }
}

// The used part of the object table: register 254, read as the move pass reads it.
inline uint32_t Objects_In_Use()
{
    return std::min(uint32_t(std::max(Registers[REG_OBJECTS_IN_USE], 0)), NUM_OBJECTS);
}

// Whether a table position is in the used part of the table, given register 254 (inUse): below
// Objects_In_Use, as two comparisons (a negative register 254 leaves no position below it).
inline bool Object_In_Use(int32_t position, int32_t inUse)
{
    return uint32_t(position) < NUM_OBJECTS && position < inUse;
}

// An object's place in the table; no object at all counts as place 0.
inline uint32_t Table_Position(const ObjectRecord *object)
{
    return object ? object->List_ID : 0;
}

// A script started on an object runs at once, unless the object comes after the one being run in
// the table (the object pass then steps it later in the frame).
inline bool Object_Start_Runs_Now(uint32_t targetPosition)
{
    return !(Table_Position(RealCurrObj) < targetPosition);
}

} // namespace operands

// ---------------------------------------------------------------------------
// The lists, one per handler source.
// ---------------------------------------------------------------------------

#define YARV_ASSIGNMENT_FORM(D, S) YARV_VALUE_FORM(Func_##D##_Equ_##S, Assign<D, S>)
#define YARV_REGISTER_FORM(A, OP, B) YARV_VALUE_FORM(Func_##A##_##OP##_##B, Binary<Reg, A, B, Op::OP>)
#define YARV_DESTINATION_FORM(D, A, OP, B) YARV_VALUE_FORM(Func_##D##_Equ_##A##_##OP##_##B, Binary<D, A, B, Op::OP>)
#define YARV_CONSTANT_LEFT_FORM(D, OP, B) \
    YARV_VALUE_FORM(Func_##D##_Equ_Const_##OP##_##B, Binary<D, Const, B, Op::OP, 1, Constant_Left_Right_Slot<B>()>)
#define YARV_COMPOUND_FORM(D, OP, S) YARV_VALUE_FORM(Func_##D##_##OP##Equ_##S, Compound<D, Op::OP, S>)
#define YARV_IN_PLACE_FORM(OP, C) YARV_VALUE_FORM(Func_##OP##_##C, In_Place<Unary::OP, C>)
#define YARV_FROM_SOURCE_FORM(D, OP, S) YARV_VALUE_FORM(Func_##D##_Equ_##OP##_##S, From_Source<D, Unary::OP, S>)
#define YARV_GET_ARRAY_FORM(D, ARRAY, ELEMENT) \
    YARV_VALUE_FORM(Func_##D##_GetArray_##ARRAY##A_##ELEMENT##I, GetArray<D, ARRAY, ELEMENT>)
#define YARV_PUT_ARRAY_FORM(ARRAY, ELEMENT, VALUE) \
    YARV_VALUE_FORM(Func_PutArray_##ARRAY##A_##ELEMENT##I_##VALUE##D, PutArray<ARRAY, ELEMENT, VALUE>)
#define YARV_GET_TABLE_FORM(D, SIZE, TABLE, ELEMENT) \
    YARV_VALUE_FORM(Func_##D##_GetTable_##SIZE##_##TABLE##T_##ELEMENT##I, GetTable<D, Table_##SIZE, TABLE, ELEMENT>)
#define YARV_IF_FORM(A, C, B) YARV_JUMP_FORM(Func_If_##A##_##C##_##B, If<A, C, B>)
#define YARV_WHILE_FORM(A, C, B) YARV_JUMP_FORM(Func_While_##A##_##C##_##B, While<A, C, B>)
#define YARV_FLAG_FORMS(N, K)                                                               \
    YARV_JUMP_FORM(Func_If_##N##Flag, Test_Flag<K, true, false>)                            \
    YARV_JUMP_FORM(Func_If_Not_##N##Flag, Test_Flag<K, false, false>)                       \
    YARV_VALUE_FORM(Func_Set_##N##Flag, Change_Flag<K, Change::Set, false>)                 \
    YARV_VALUE_FORM(Func_UnSet_##N##Flag, Change_Flag<K, Change::UnSet, false>)             \
    YARV_VALUE_FORM(Func_Flip_##N##Flag, Change_Flag<K, Change::Flip, false>)               \
    YARV_JUMP_FORM(Func_If_##N##Flag_ByReg, Test_Flag<K, true, true>)                       \
    YARV_JUMP_FORM(Func_If_Not_##N##Flag_ByReg, Test_Flag<K, false, true>)                  \
    YARV_VALUE_FORM(Func_Set_##N##Flag_ByReg, Change_Flag<K, Change::Set, true>)            \
    YARV_VALUE_FORM(Func_UnSet_##N##Flag_ByReg, Change_Flag<K, Change::UnSet, true>)        \
    YARV_VALUE_FORM(Func_Flip_##N##Flag_ByReg, Change_Flag<K, Change::Flip, true>)

// arithmetic.cpp: assignment and two-source arithmetic.
#define YARV_ARITHMETIC_FORMS                                \
    ASSIGNMENT_HANDLERS(YARV_ASSIGNMENT_FORM)                \
    REGISTER_DESTINATION_HANDLERS(YARV_REGISTER_FORM)        \
    VALUE_DESTINATION_HANDLERS(YARV_DESTINATION_FORM)

// bits.cpp: bits, shifts, modulo, compound assignment, increase, decrease, negation, absolute value.
#define YARV_BIT_FORMS                                       \
    BIT_HANDLERS(YARV_DESTINATION_FORM)                      \
    CONSTANT_LEFT_HANDLERS(YARV_CONSTANT_LEFT_FORM)          \
    COMPOUND_HANDLERS(YARV_COMPOUND_FORM)                    \
    IN_PLACE_HANDLERS(YARV_IN_PLACE_FORM)                    \
    FROM_SOURCE_HANDLERS(YARV_FROM_SOURCE_FORM)

// arrays.cpp.
#define YARV_ARRAY_FORMS                                     \
    GET_ARRAY_HANDLERS(YARV_GET_ARRAY_FORM)                  \
    PUT_ARRAY_HANDLERS(YARV_PUT_ARRAY_FORM)

// tables.cpp.
#define YARV_TABLE_FORMS GET_TABLE_HANDLERS(YARV_GET_TABLE_FORM)

// flags.cpp.
#define YARV_FLAG_CLASS_FORMS FLAG_CLASSES(YARV_FLAG_FORMS)

// flow.cpp: conditional blocks, loops, switches and jumps.
#define YARV_FLOW_FORMS                                      \
    IF_HANDLERS(YARV_IF_FORM)                                \
    WHILE_HANDLERS(YARV_WHILE_FORM)                          \
    YARV_JUMP_FORM(Func_Else, Always)                        \
    YARV_VALUE_FORM(Func_EndIf, Nothing)                     \
    YARV_JUMP_FORM(Func_Forever, Always)                     \
    YARV_JUMP_FORM(Func_BreakDo, Always)                     \
    YARV_JUMP_FORM(Func_BreakCase, Always)                   \
    YARV_JUMP_FORM(Func_GoTo, Always)                        \
    YARV_JUMP_FORM(Func_Switch_Reg, Switch<Reg>)             \
    YARV_JUMP_FORM(Func_Switch_Chr, Switch<Chr>)             \
    YARV_JUMP_FORM(Func_Switch_Obj, Switch<Obj>)             \
    YARV_JUMP_FORM(Func_StateSwitch_Reg, StateSwitch<Reg>)   \
    YARV_JUMP_FORM(Func_StateSwitch_Chr, StateSwitch<Chr>)   \
    YARV_JUMP_FORM(Func_StateSwitch_Obj, StateSwitch<Obj>)

// keyinput.cpp.
#define YARV_KEY_FORMS YARV_JUMP_FORM(Func_If_KeyState, Key_State)

// audio.cpp: the sounds of the current or locked player's character or object's type.
#define YARV_AUDIO_FORMS                                                                  \
    YARV_VALUE_FORM(Func_Play_Sound_CurrPlayer, Play_Listed<Current_Player_Owner>)    \
    YARV_VALUE_FORM(Func_Play_Sound_CurrObject, Play_Listed<Current_Object_Owner>)    \
    YARV_VALUE_FORM(Func_Play_Sound_LockedPlayer, Play_Listed<Locked_Player_Owner>)   \
    YARV_VALUE_FORM(Func_Play_Sound_LockedObject, Play_Listed<Locked_Object_Owner>)   \
    YARV_VALUE_FORM(Func_Stop_Sound_CurrPlayer, Stop_Listed<Current_Player_Owner>)    \
    YARV_VALUE_FORM(Func_Stop_Sound_CurrObject, Stop_Listed<Current_Object_Owner>)    \
    YARV_VALUE_FORM(Func_Stop_Sound_LockedPlayer, Stop_Listed<Locked_Player_Owner>)   \
    YARV_VALUE_FORM(Func_Stop_Sound_LockedObject, Stop_Listed<Locked_Object_Owner>)

// Handlers the step loop takes straight, past the general dispatch: Direct_NAME<R>(record, running)
// (R the register operand class, Reg by default), defined below so that the loop takes it in line,
// does the handler's work and gives true, or gives false, having changed nothing, where that work
// could run another script or touch the running scheduler (`running`, or RunningFuncStruct); the
// handler then runs as any other. The handlers are made from the same bodies.
#define YARV_DIRECT_FORMS                          \
    YARV_DIRECT_FORM(Func_LockObject_By_Register)  \
    YARV_DIRECT_FORM(Func_Add_Obj_Animation)       \
    YARV_DIRECT_FORM(Func_Stop_Obj_Animation)

// Word 1 the lock selector, word 2 the table position (register or constant), which must be in the
// used part of the table. Only the locks change.
template <class R = operands::Reg>
[[gnu::always_inline]] inline bool Direct_Func_LockObject_By_Register(int32_t *record, const FuncStruct *)
{
    // A selector outside 0-6 names no slot (Lock_Selector_Slots): nothing is read. Within them
    // every selector names one, so the set needs no test of its own.
    const uint32_t selector = uint32_t(record[1]);
    if (selector >= LOCK_SELECTORS)
        return true;
    // Register 254 read first: the register file's place is then read once for both registers.
    const int32_t inUse = Registers[REG_OBJECTS_IN_USE];
    const int32_t position = operands::Word_Value<R>(record[2]);
    if (!operands::Object_In_Use(position, inUse))
        TrapErrorf("Object table position %d is not in use", position);
    operands::Fill_Selected_Locks(operands::ObjectLocks, selector, Object[uint32_t(position)]);
    return true;
}

// An add or stop of the script of word 1 (register or constant, its low 16 bits) on the object in
// lock slot 3: all of it but a script started at once and a target that is the running scheduler
// (whose slots the loop holds, and whose running slot a stop ends). What remains touches only the
// target's slots, so the scheduler operations act on the target as given: no scheduler pointer is
// switched. An add that takes no slot (the target runs the script already, or it is past the list)
// changes nothing on any path, started at once or not, so it is settled here whatever the target.
template <bool Add, class R>
[[gnu::always_inline]] inline bool Object_Animation_Direct(const int32_t *record, const FuncStruct *running)
{
    const uint16_t script = uint16_t(operands::Word_Value<R>(record[1]));
    ObjectRecord *object = operands::Locked_Object<3>();
    AniFuncStruct *target = &object->Ani_Scripts;
    if constexpr (Add) {
        const int slot = slots::Choose_Slot(target, script);
        if (slot < 0)
            return true;
        if (target == running || target == RunningFuncStruct || operands::Object_Start_Runs_Now(object->List_ID))
            return false;
        animation_slots::Give_Slot(target, slot, script, NO_OFFSET, NO_OFFSET);
    } else {
        if (target == running || target == RunningFuncStruct)
            return false;
        animation_slots::Stop_Slots_Of(target, script);
    }
    return true;
}

template <class R = operands::Reg>
[[gnu::always_inline]] inline bool Direct_Func_Add_Obj_Animation(int32_t *record, const FuncStruct *running)
{
    return Object_Animation_Direct<true, R>(record, running);
}

template <class R = operands::Reg>
[[gnu::always_inline]] inline bool Direct_Func_Stop_Obj_Animation(int32_t *record, const FuncStruct *running)
{
    return Object_Animation_Direct<false, R>(record, running);
}

// Every handler with a step form.
#define YARV_STEP_FORMS   \
    YARV_ARITHMETIC_FORMS \
    YARV_BIT_FORMS        \
    YARV_ARRAY_FORMS      \
    YARV_TABLE_FORMS      \
    YARV_FLAG_CLASS_FORMS \
    YARV_FLOW_FORMS       \
    YARV_KEY_FORMS        \
    YARV_AUDIO_FORMS
