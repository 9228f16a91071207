// Angles, distances and vectors: the angle from one player or object to another or of a velocity,
// the length of such a vector, and the parts of a speed at an angle. All made from the operand-class
// templates; none of them yields.

#include <cmath>
#include <cstdlib>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// An object's velocity lives in values 9 and 10 (which the draw paths read as palette offset and
// rotation angle).
constexpr uint16_t OBJECT_X_VELOCITY = 9;
constexpr uint16_t OBJECT_Y_VELOCITY = 10;

// Held at 64 bits, so that a difference of two 32-bit positions, and its square, stay exact.
struct Vector {
    int64_t x, y;
};

// The position of the player or object in the lock slot (read from its variables directly).
template <class C, int Slot>
Vector Position()
{
    if constexpr (C::Rank == Chr::Rank) {
        const PlayerSlot *player = Locked_Player<Slot>();
        return {player->Vars[Player_X_Pos], player->Vars[Player_Y_Pos]};
    } else {
        static_assert(C::Rank == Obj::Rank, "only players and objects have a position");
        const ObjectRecord *object = Locked_Object<Slot>();
        return {object->Values[ObjValue_X_Pos], object->Values[ObjValue_Y_Pos]};
    }
}

template <class C>
Vector Velocity()
{
    if constexpr (C::Rank == Chr::Rank) {
        const PlayerSlot *player = Locked_Player<1>();
        return {player->Vars[Player_X_Vel], player->Vars[Player_Y_Vel]};
    } else {
        static_assert(C::Rank == Obj::Rank, "only players and objects have a velocity");
        const ObjectRecord *object = Locked_Object<1>();
        return {object->Values[OBJECT_X_VELOCITY], object->Values[OBJECT_Y_VELOCITY]};
    }
}

// The vector from the first measured operand to the second; two of one class use slots 1 and 2.
template <class A, class B>
Vector Between()
{
    Vector from = Position<A, 1>();
    Vector to = Position<B, Right_Slot<A, B>()>();
    return {to.x - from.x, to.y - from.y};
}

// 0-255; a zero vector points down (64). The slope is looked up within an eighth of a turn and
// then mirrored into its octant.
int32_t Angle_Of(Vector v)
{
    if (v.x == 0 && v.y == 0)
        return 64;
    int64_t ax = std::llabs(v.x);
    int64_t ay = std::llabs(v.y);
    int32_t t = ax > ay ? getangle_table[(ay * 256) / ax] : 64 - getangle_table[(ax * 256) / ay];
    if (v.x < 0)
        t = 128 - t;
    return v.y < 0 ? (256 - t) & 255 : t;
}

// The length rounded to the nearest integer, halves upward. The root is taken in double and held in
// single precision, as the engine always has; a length beyond the 32-bit range saturates.
int32_t Distance_Of(Vector v)
{
    double squares = double(v.x) * double(v.x) + double(v.y) * double(v.y);
    float length = float(std::sqrt(squares));
    if (length >= 2147483648.0f)
        return INT32_MAX;
    int32_t whole = int32_t(length);
    return length - float(whole) >= 0.5f ? whole + 1 : whole;
}

// (table[angle] x speed) >> 8, a wrapping 32-bit product shifted arithmetically. Angles 0-319 index
// the table directly; any other angle is taken modulo 256.
int32_t Part_Of(const int16_t (&table)[ANGLE_TABLE_SIZE], int32_t speed, int32_t angle)
{
    uint32_t index = uint32_t(angle) < ANGLE_TABLE_SIZE ? uint32_t(angle) : uint32_t(angle) & 255;
    return Shift_Right(Multiply(table[index], speed), 8);
}

// Word 1 destination.
template <class D, class A, class B>
void Angle_Between() { *D::template Place<3>(&ThisFunc[1]) = Angle_Of(Between<A, B>()); }
template <class D, class A, class B>
void Distance_Between() { *D::template Place<3>(&ThisFunc[1]) = Distance_Of(Between<A, B>()); }
template <class D, class C>
void Angle_Of_Velocity() { *D::template Place<3>(&ThisFunc[1]) = Angle_Of(Velocity<C>()); }
template <class D, class C>
void Distance_Of_Velocity() { *D::template Place<3>(&ThisFunc[1]) = Distance_Of(Velocity<C>()); }

// Word 1 speed, word 2 angle, the destination at `word`. The operands are read when the part is
// computed, so a part stored earlier into the speed or the angle changes the next one.
template <class D, class S, class A>
void Store_Part(const int16_t (&table)[ANGLE_TABLE_SIZE], int word)
{
    int32_t *destination = D::template Place<3>(&ThisFunc[word]);
    int32_t speed = *S::template Place<1>(&ThisFunc[1]);
    int32_t angle = *A::template Place<Right_Slot<S, A>()>(&ThisFunc[2]);
    *destination = Part_Of(table, speed, angle);
}

// Words 3 and 4: the destinations of X, stored first, and Y.
template <class D, class S, class A>
void Split_Vector()
{
    Store_Part<D, S, A>(Cos_Table, 3);
    Store_Part<D, S, A>(Sin_Table, 4);
}

} // namespace

#define YARV_DEFINE_POSITION_FORMS(D, A, B)                                                        \
    void Func_##D##_GetAngle_##A##_##B##_Pos() { Angle_Between<D, A, B>(); }                      \
    void Func_##D##_GetDist_##A##_##B##_Pos() { Distance_Between<D, A, B>(); }
#define YARV_DEFINE_VELOCITY_FORMS(D, C)                                                           \
    void Func_##D##_GetAngle_##C##_Vel() { Angle_Of_Velocity<D, C>(); }                           \
    void Func_##D##_GetDist_##C##_Vel() { Distance_Of_Velocity<D, C>(); }
#define YARV_DEFINE_SPEED_ANGLE_FORMS(D, SPEED, ANGLE)                                                     \
    void Func_##D##_SplitVector_##SPEED##S_##ANGLE##A() { Split_Vector<D, SPEED, ANGLE>(); }                      \
    void Func_##D##_GetVectorX_##SPEED##S_##ANGLE##A() { Store_Part<D, SPEED, ANGLE>(Cos_Table, 3); }             \
    void Func_##D##_GetVectorY_##SPEED##S_##ANGLE##A() { Store_Part<D, SPEED, ANGLE>(Sin_Table, 3); }

MEASURED_POSITION_HANDLERS(YARV_DEFINE_POSITION_FORMS)
MEASURED_VELOCITY_HANDLERS(YARV_DEFINE_VELOCITY_FORMS)
SPEED_ANGLE_HANDLERS(YARV_DEFINE_SPEED_ANGLE_FORMS)
