// The angle, distance, vector and hotspot handlers, one entry per instruction id, listed once so
// that declarations and definitions cannot drift apart. Each family has one member per destination
// class (Reg, Chr, Obj) and per class of its operands.
#pragma once

#define VECTOR_DESTINATIONS(X, MEMBERS) MEMBERS(X, Reg) MEMBERS(X, Chr) MEMBERS(X, Obj)

// (destination, first measured, second measured): Func_{D}_GetAngle_{A}_{B}_Pos and
// Func_{D}_GetDist_{A}_{B}_Pos.
#define MEASURED_PAIR_MEMBERS(X, D) X(D, Chr, Chr) X(D, Chr, Obj) X(D, Obj, Chr) X(D, Obj, Obj)
#define MEASURED_POSITION_HANDLERS(X) VECTOR_DESTINATIONS(X, MEASURED_PAIR_MEMBERS)

// (destination, measured): Func_{D}_GetAngle_{C}_Vel and Func_{D}_GetDist_{C}_Vel.
#define MEASURED_VELOCITY_MEMBERS(X, D) X(D, Chr) X(D, Obj)
#define MEASURED_VELOCITY_HANDLERS(X) VECTOR_DESTINATIONS(X, MEASURED_VELOCITY_MEMBERS)

// (destination, speed, angle): Func_{D}_SplitVector_{S}S_{A}A, Func_{D}_GetVectorX_{S}S_{A}A and
// Func_{D}_GetVectorY_{S}S_{A}A.
#define SPEED_ANGLE_MEMBERS_OF(X, D, S) X(D, S, Chr) X(D, S, Obj) X(D, S, Reg) X(D, S, Const)
#define SPEED_ANGLE_MEMBERS(X, D)                                                                  \
    SPEED_ANGLE_MEMBERS_OF(X, D, Chr)                                                              \
    SPEED_ANGLE_MEMBERS_OF(X, D, Obj) SPEED_ANGLE_MEMBERS_OF(X, D, Reg) SPEED_ANGLE_MEMBERS_OF(X, D, Const)
#define SPEED_ANGLE_HANDLERS(X) VECTOR_DESTINATIONS(X, SPEED_ANGLE_MEMBERS)

// (destination, source): Func_{D}_Equ_{S}_Hotspot.
#define HOTSPOT_HANDLERS(X) \
    X(Obj, Chr) \
    X(Chr, Chr) \
    X(Reg, Chr) \
    X(Obj, Obj) \
    X(Chr, Obj) \
    X(Reg, Obj)
