// The shove frame: what every instruction that moves a player through its own ground mover from
// inside a running script keeps around the move. The plain shoves, the shove to an object's bounds
// and the pushes out of objects all open one. Internal to the instruction handlers.
#pragma once

#include <cstdint>

#include "brask/brask.h"
#include "script/script.h"

// Opening a frame keeps the interpreter's running-script state (CurrFuncStruct, RunningFuncStruct,
// CurrFuncID, BreakFunction) and the current player (Kept_Current_Player), and makes the shoved
// player current. Closing it (the destructor) makes the kept player current again and puts the
// script state back, whatever the mover's collision callbacks and scripts did meanwhile.
//
// The shoved player is known by its slot index: a collision script may make another player current
// during the move (instruction 1185 leaves its player current on purpose), and whatever the
// instruction puts back afterwards (counts, Player_On_Path) must still land in the shoved slot.
class ShoveFrame {
public:
    explicit ShoveFrame(const PlayerSlot &player);
    ~ShoveFrame();
    ShoveFrame(const ShoveFrame &) = delete;
    ShoveFrame &operator=(const ShoveFrame &) = delete;

    // The shoved slot and its variables as they stand now (read again after every move).
    PlayerSlot &Player() const { return Players[Slot]; }
    int32_t *Vars() const { return Players[Slot].Vars; }

    // One call of the shoved player's ground mover, Move_Player[Player_Path_Mode], with argument 2
    // (a shove: no setup, no velocity; the counts as they stand are moved). The shoved player is
    // made current again first should a collision script have changed that. A player without a
    // character, or whose path mode has no mover (not 0-8), moves nothing.
    void Move() const;

    // The shove as if airborne that the X, Y and diagonal shoves and the shove to an object's
    // bounds make: Player_On_Path and the four contact variables cleared, each given count (null:
    // not given) set and kept, one Move when a count is given, the kept counts put back, and a
    // Player_On_Path that was not 0 put back (otherwise the mover's stands).
    void Move_As_Airborne(const int32_t *x_count, const int32_t *y_count) const;

private:
    uint32_t Slot;
    uint32_t Kept_Player;
    FuncStruct *Kept_Scripts;
    FuncStruct *Kept_Running;
    uint16_t Kept_ID;
    uint8_t Kept_Break;
};

// A position or count worked out in 64 bits, stored back as the 32-bit word wraps it.
inline int32_t Wrap_32(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

struct ObjectRecord;

// What the pushes out of and the rides on the current object read first, each checked before
// anything moves: the player in lock slot 3, the current object, and its velocity for the frame in
// 1/256 pixel from the values named by words 1 and (with `both`, the diagonals) 2.
struct ObjectShove {
    const PlayerSlot &player;
    ObjectRecord &object;
    int32_t first, second;
};
ObjectShove Object_Shove_Operands(bool both);

// ---------------------------------------------------------------------------
// The diagonal sweep schedule of the pushes out of and the rides on moving objects: the object's
// motion (vx, vy) in 1/256 pixel walked like a drawn line, one pixel step at a time.
// ---------------------------------------------------------------------------

// One pixel step on an axis, pushing the player the way `sign` says (+1 or -1). A step returns
// false when the player is caught, which ends the sweep.
class SweepSteps {
public:
    virtual bool Step_X(int32_t sign) = 0;
    virtual bool Step_Y(int32_t sign) = 0;

    // The motion the schedule still holds when it asks for a step, that step's pixel and the
    // sub-pixel parts included: what a box that meets the player there hands over.
    int64_t Remaining_X = 0, Remaining_Y = 0;

protected:
    ~SweepSteps() = default;
};

// The schedule: while the major axis (the larger magnitude; Y on a tie) has 256 or more left, a
// step on it, then Bresenham's error gains the minor magnitude and, once it reaches the major one,
// a step on the minor axis (which then gives up 256). Each major step gives up 256; when the major
// magnitude was below 512 before that, the magnitudes are taken afresh and the major axis chosen
// again. So -300 makes one step, 600 two. Magnitudes and the error term are 64-bit.
void Diagonal_Sweep(int64_t vx, int64_t vy, SweepSteps &steps);
