// Operand classes of the value instructions: one accessor per class, so that each family of
// instructions is written once over the classes of its operands. Internal to the interpreter.
#pragma once

#include <cmath>
#include <cstdint>

#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

namespace operands {

// The operand range tests, inline in every handler so that a valid operand costs one compare;
// only the report is out of line. RegIDTest and its kin (instructions.h) are these same tests.

// The report of a register operand outside the file.
[[noreturn, gnu::cold]] void Trap_Register(int32_t id);

inline void Test_Register(int32_t id)
{
    if (uint32_t(id) >= NUM_RESERVED_REGISTERS + Num_Registers) [[unlikely]]
        Trap_Register(id);
}

inline void Test_Player_Value(int32_t id)
{
    if (uint32_t(id) >= NumPlayerConstants + NumPlayerVars) [[unlikely]]
        TrapErrorf("Player Variable ID %d is out of range", id);
}

inline void Test_Current_Object_Value(int32_t id)
{
    if (!CurrObj || uint32_t(id) >= CurrObj->Num_Values) [[unlikely]]
        TrapErrorf("Object Variable ID %d is out of range", id);
}

inline void Test_Object_Value(int32_t id, const ObjectRecord *object)
{
    if (uint32_t(id) >= object->Num_Values) [[unlikely]]
        TrapErrorf("Object ID %d is out of range for this Object", id);
}

inline void Test_Divisor(int32_t divisor)
{
    if (divisor == 0) [[unlikely]]
        TrapError("Division by 0");
}

// The record in a lock slot (1, 2 or 3); an empty slot stops the script.
template <int Slot>
PlayerSlot *Locked_Player()
{
    static_assert(Slot >= 1 && Slot <= 3);
    PlayerSlot *player = Slot == 1 ? LockedPlayer : Slot == 2 ? LockedPlayer2 : LockedPlayer3;
    if (!player || !player->Constants)
        TrapError(Slot == 1 ? "Player lock slot 1 is empty" : Slot == 2 ? "Player lock slot 2 is empty"
                                                                        : "Player lock slot 3 is empty");
    return player;
}

template <int Slot>
ObjectRecord *Locked_Object()
{
    static_assert(Slot >= 1 && Slot <= 3);
    ObjectRecord *object = Slot == 1 ? LockedObject : Slot == 2 ? LockedObject2 : LockedObject3;
    if (!object)
        TrapError(Slot == 1 ? "Object lock slot 1 is empty" : Slot == 2 ? "Object lock slot 2 is empty"
                                                                        : "Object lock slot 3 is empty");
    return object;
}

// Each class gives the place its operand word names, after checking the index; Slot is the lock
// slot a player or object operand goes through. Rank orders the checks of one instruction:
// registers first, then player values, then object values.
struct Reg {
    static constexpr int Rank = 0;
    template <int Slot>
    [[gnu::always_inline]] static int32_t *Place(int32_t *word)
    {
        Test_Register(*word);
        return &Registers[uint32_t(*word)];
    }
};

struct Chr {
    static constexpr int Rank = 1;
    template <int Slot>
    [[gnu::always_inline]] static int32_t *Place(int32_t *word)
    {
        PlayerSlot *player = Locked_Player<Slot>();
        Test_Player_Value(*word);
        return &player->Constants[uint32_t(*word)];
    }
};

struct Obj {
    static constexpr int Rank = 2;
    template <int Slot>
    [[gnu::always_inline]] static int32_t *Place(int32_t *word)
    {
        ObjectRecord *object = Locked_Object<Slot>();
        Test_Object_Value(*word, object);
        return &object->Values[uint32_t(*word)];
    }
};

// A constant is its own operand word.
struct Const {
    static constexpr int Rank = 3;
    template <int Slot>
    [[gnu::always_inline]] static int32_t *Place(int32_t *word)
    {
        return word;
    }
};

// The lock slot of the right source: the second of two player or object sources uses slot 2.
template <class A, class B>
constexpr int Right_Slot()
{
    return (A::Rank == B::Rank && (A::Rank == Chr::Rank || A::Rank == Obj::Rank)) ? 2 : 1;
}

// The operations, named as the instruction names spell them (LSH and RSH in the compound forms).
enum class Op { Plus, Minus, Mul, Div, Pow, Root, AND, OR, XOR, LShift, RShift, Mod, LSH = LShift, RSH = RShift };

// Script arithmetic: signed 32-bit with wrap-around, computed without undefined behaviour.
inline int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t Subtract(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t Multiply(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// Truncating division; the one quotient that does not fit (INT_MIN / -1) wraps to INT_MIN.
inline int32_t Divide(int32_t a, int32_t b)
{
    if (b == -1)
        return int32_t(0u - uint32_t(a));
    return a / b;
}

// The remainder takes the dividend's sign; INT_MIN % -1 is 0.
inline int32_t Remainder(int32_t a, int32_t b)
{
    if (b == -1)
        return 0;
    return a % b;
}

// pow() truncated toward zero; a result outside the 32-bit range, infinite or undefined, gives
// INT_MIN.
inline int32_t Power(int32_t a, int32_t b)
{
    double result = std::pow(double(a), double(b));
    if (!(result > -2147483649.0 && result < 2147483648.0))
        return INT32_MIN;
    return int32_t(result);
}

inline int32_t Shift_Left(int32_t a, int32_t b) { return int32_t(uint32_t(a) << (uint32_t(b) & 31)); }

// Arithmetic right shift, written so that it does not depend on how the compiler shifts negatives.
inline int32_t Shift_Right(int32_t a, int32_t b)
{
    uint32_t count = uint32_t(b) & 31;
    uint32_t shifted = uint32_t(a) >> count;
    if (a < 0 && count)
        shifted |= ~(0xFFFFFFFFu >> count);
    return int32_t(shifted);
}

template <Op op>
inline int32_t Apply(int32_t a, int32_t b)
{
    if constexpr (op == Op::Plus) return Add(a, b);
    else if constexpr (op == Op::Minus) return Subtract(a, b);
    else if constexpr (op == Op::Mul) return Multiply(a, b);
    else if constexpr (op == Op::Div) return Divide(a, b);
    else if constexpr (op == Op::Pow) return Power(a, b);
    else if constexpr (op == Op::AND) return int32_t(uint32_t(a) & uint32_t(b));
    else if constexpr (op == Op::OR) return int32_t(uint32_t(a) | uint32_t(b));
    else if constexpr (op == Op::XOR) return int32_t(uint32_t(a) ^ uint32_t(b));
    else if constexpr (op == Op::LShift) return Shift_Left(a, b);
    else if constexpr (op == Op::RShift) return Shift_Right(a, b);
    else if constexpr (op == Op::Mod) return Remainder(a, b);
    else static_assert(op == Op::Plus, "no arithmetic for this operation");
}

constexpr bool Divides(Op op) { return op == Op::Div || op == Op::Mod; }

// Word 1 left source, word 2 right source, word 3 destination (a register, or a player or object
// value through lock slot 3). All indices are checked before any value is read: the destination,
// then the sources by class, the right before the left within a class; then the divisor.
template <class D, class A, class B, Op op, int LeftSlot = 1, int RightSlot = Right_Slot<A, B>()>
[[gnu::always_inline]] inline void Binary(int32_t *record)
{
    if constexpr (op == Op::Root) {
        return;
    } else {
        int32_t *destination = D::template Place<3>(&record[3]);
        int32_t *left;
        int32_t *right;
        if constexpr (B::Rank <= A::Rank) {
            right = B::template Place<RightSlot>(&record[2]);
            left = A::template Place<LeftSlot>(&record[1]);
        } else {
            left = A::template Place<LeftSlot>(&record[1]);
            right = B::template Place<RightSlot>(&record[2]);
        }
        int32_t a = *left;
        int32_t b = *right;
        if constexpr (Divides(op))
            Test_Divisor(b);
        *destination = Apply<op>(a, b);
    }
}

// Word 1 destination (through lock slot 3), word 2 source (through lock slot 1).
template <class D, class S>
[[gnu::always_inline]] inline void Assign(int32_t *record)
{
    int32_t *destination = D::template Place<3>(&record[1]);
    int32_t *source = S::template Place<1>(&record[2]);
    *destination = *source;
}

// The nine shift and modulo forms with a constant left source read a player value through lock
// slot 2; with an object right source they keep slot 1.
template <class B>
constexpr int Constant_Left_Right_Slot()
{
    return B::Rank == Chr::Rank ? 2 : 1;
}

// Word 1 source (through lock slot 1), word 2 destination (through lock slot 3), read and written.
template <class D, Op op, class S>
[[gnu::always_inline]] inline void Compound(int32_t *record)
{
    int32_t *destination = D::template Place<3>(&record[2]);
    int32_t *source = S::template Place<1>(&record[1]);
    int32_t d = *destination;
    int32_t s = *source;
    if constexpr (Divides(op))
        Test_Divisor(s);
    *destination = Apply<op>(d, s);
}

enum class Unary { Increase, Decrease, Neg, Abs };

template <Unary op>
inline int32_t Apply_Unary(int32_t x)
{
    if constexpr (op == Unary::Increase) return Add(x, 1);
    else if constexpr (op == Unary::Decrease) return Subtract(x, 1);
    else if constexpr (op == Unary::Neg) return Subtract(0, x);
    else return x < 0 ? Subtract(0, x) : x;
}

// Word 1 target (through lock slot 3), read and written.
template <Unary op, class C>
[[gnu::always_inline]] inline void In_Place(int32_t *record)
{
    int32_t *target = C::template Place<3>(&record[1]);
    *target = Apply_Unary<op>(*target);
}

// Word 1 source (through lock slot 1), word 2 destination (through lock slot 3).
template <class D, Unary op, class S>
[[gnu::always_inline]] inline void From_Source(int32_t *record)
{
    int32_t *destination = D::template Place<3>(&record[2]);
    int32_t *source = S::template Place<1>(&record[1]);
    *destination = Apply_Unary<op>(*source);
}

// A handler of the value families comes in two forms made from one body: the table's handler, on
// the record in ThisFunc, and the step the step loop calls with the record and the running slot's
// instruction index, returning the index to go on at (slots.h). BODY is called with the record.
#define YARV_VALUE_HANDLER(NAME, ...)                                    \
    uint32_t Step_##NAME(int32_t *record, uint32_t at)                   \
    {                                                                    \
        __VA_ARGS__(record);                                             \
        return at + 1;                                                   \
    }                                                                    \
    void NAME() { __VA_ARGS__(ThisFunc); }

} // namespace operands
