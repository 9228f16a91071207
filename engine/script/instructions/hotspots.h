// The frame a player or an object shows, as the geometry instructions read it: its main box and
// hot spots turned for the way it is drawn. Internal to the interpreter.
#pragma once

#include <cstdint>

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/operands.h"

// A shown frame and its owner's position: X values come from box and hot-spot list 1 when it is
// mirrored, Y values when it is flipped. The owner names it in the fault reports.
struct Shown_Frame {
    const SpriteFrame *frame;
    bool mirrored, flipped;
    int32_t x, y;               // the owner's position
    const PlayerSlot *player;   // the owner: a player, or else
    const ObjectRecord *object; // an object
    int32_t number;             // the frame number
};

// The frame of a player's first animation slot (0 without one) at Player_X_Pos, Player_Y_Pos, or
// of an object's (type value 0, sprite set value 4) at values 1 and 2. A missing frame stops the
// script.
Shown_Frame Player_Shown_Frame(const PlayerSlot &player);
Shown_Frame Object_Shown_Frame(const ObjectRecord &object);

// The same of the player (operands::Chr) or object (operands::Obj) in lock slot 1.
template <class C>
Shown_Frame Locked_Shown_Frame()
{
    if constexpr (C::Rank == operands::Chr::Rank)
        return Player_Shown_Frame(*operands::Locked_Player<1>());
    else
        return Object_Shown_Frame(*operands::Locked_Object<1>());
}

// The offset of hot spot n on one axis; n must be below the frame's count, else the script stops.
int32_t Hotspot_X(const Shown_Frame &shown, int32_t n);
int32_t Hotspot_Y(const Shown_Frame &shown, int32_t n);

// The main box as drawn, as offsets: left and right of the X-chosen box, top and bottom of the
// Y-chosen one.
HitBox Shown_Box(const Shown_Frame &shown);

// The middle of two box edges (their sum halved, rounding down).
inline int32_t Box_Middle(int32_t low, int32_t high)
{
    return int32_t((int64_t(low) + high) >> 1);
}

// The current player (with its values), the current object (a record of the table) and the
// projectile under test; without one the script stops.
PlayerSlot &Current_Player_Checked();
ObjectRecord &Current_Object_Checked();
ObjectRecord &Projectile_Checked();
