// Moving the player in lock slot 3 with the current object (1189-1194): carried by the tiled block
// it rides, by the object's whole velocity, sub-pixel parts included; or pushed out of the object's
// main box, which counts as one solid rectangle, by the depth the box entered the player during
// the frame's move (X, Y), or handed the rest of the box's motion from the moment the box, swept
// back along its motion, meets the player (Diag). The player moves only through its own ground
// mover, so the level still stops it.

#include <cstdint>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/hotspots.h"
#include "script/instructions/shove.h"
#include "script/script.h"

namespace {

// ---------------------------------------------------------------------------
// Riding a tiled object.
// ---------------------------------------------------------------------------

// Two mover passes by the object's velocity: the first against the level only (the block hidden
// from the player's collision by its complemented plane), the second, with the counts the first
// left, against the block too. Only a player on the block's plane (the whole value), or any for
// plane 0; a block that does not fit the object's values carries nothing.
template <bool X, bool Y>
void Ride_Tiled()
{
    const ObjectShove operands = Object_Shove_Operands(X && Y);
    const ShoveFrame frame(operands.player);
    TiledObjectBlock block;
    if (!Object_Tiled_Block(operands.object, block))
        return;
    int32_t *v = frame.Vars();
    if (*block.Block_Plane != 0 && *block.Block_Plane != v[Player_Solid_Plane_1])
        return;
    *block.Block_Plane ^= 0xFF;
    const int32_t on_path = v[Player_On_Path];
    for (PlayerVarIndex cleared :
         {Player_On_Path, Player_Cant_Go_Up, Player_Cant_Go_Down, Player_Cant_Go_Left, Player_Cant_Go_Right})
        v[cleared] = 0;
    const int32_t kept_x = v[Player_X_Count], kept_y = v[Player_Y_Count];
    if (X)
        v[Player_X_Count] = operands.first;
    if (Y)
        v[Player_Y_Count] = X ? operands.second : operands.first;
    frame.Move();
    // The pass runs scripts, which may have moved or rewritten the object's values.
    if (Object_Tiled_Block(operands.object, block))
        *block.Block_Plane ^= 0xFF;
    frame.Move();
    v = frame.Vars();
    if (on_path != 0)
        v[Player_On_Path] = on_path;
    if (X)
        v[Player_X_Count] = kept_x;
    if (Y)
        v[Player_Y_Count] = kept_y;
}

// ---------------------------------------------------------------------------
// Within a solid object.
// ---------------------------------------------------------------------------

// Box edges in world pixels, 64-bit: [axis 0 X, 1 Y][0 low, 1 high].
struct Edges {
    int64_t e[2][2];
};

// The current object's main box where it stands: its current frame's box, X from the mirrored box
// when value 6 bit 0 is set, Y when bit 1 is. False for an object without a frame (no ordinary
// type, set or frame), which pushes nothing.
bool Object_Edges(const ObjectRecord &object, Edges &box)
{
    const SpriteFrame *frame = Object_Current_Frame(object);
    if (!frame)
        return false;
    const int32_t *v = object.Values;
    const int32_t flags = v[ObjValue_Flags];
    const HitBox b =
        Shown_Box({frame, (flags & 1) != 0, (flags & 2) != 0, v[ObjValue_X_Pos], v[ObjValue_Y_Pos], nullptr, &object, 0});
    const int64_t x = v[ObjValue_X_Pos], y = v[ObjValue_Y_Pos];
    box = {{{x + b.Left, x + b.Right}, {y + b.Top, y + b.Bottom}}};
    return true;
}

// The player's world box as the collision pass placed it.
Edges Player_Edges(const PlayerSlot &p)
{
    return {{{p.World_Left, p.World_Right}, {p.World_Top, p.World_Bottom}}};
}

// X (A 0) or Y (A 1): the count of the axis becomes the depth, times 256, that the box's
// leading edge entered the player during this frame's move (n whole pixels), when the boxes
// overlap on the other axis; the mover pass runs in any case.
template <int A>
void Push_Out_Of_Solid()
{
    const ObjectShove operands = Object_Shove_Operands(false);
    const ShoveFrame frame(operands.player);
    const PlayerVarIndex count_index = A == 0 ? Player_X_Count : Player_Y_Count;
    int32_t count = frame.Vars()[count_index];
    Edges o;
    if (Object_Edges(operands.object, o)) {
        const Edges p = Player_Edges(frame.Player());
        const int across = 1 - A;
        const int64_t n = int64_t(operands.first) >> 8;
        if (p.e[across][0] < o.e[across][1] && o.e[across][0] < p.e[across][1]) {
            if (n >= 0) {
                const int64_t d = o.e[A][1] - p.e[A][0];
                if (d > 0 && o.e[A][1] - n <= p.e[A][0])
                    count = Wrap_32(d * 256);
            } else {
                const int64_t d = o.e[A][0] - p.e[A][1];
                if (d < 0 && o.e[A][0] - n >= p.e[A][1])
                    count = Wrap_32(d * 256);
            }
        }
    }
    frame.Move_As_Airborne(A == 0 ? &count : nullptr, A == 1 ? &count : nullptr);
}

// The box, moved back to where it stood before the frame's move, steps along its motion until an
// edge it leads with lies on the player's opposite edge while the two overlap across.
class SolidSweepSteps final : public SweepSteps {
public:
    SolidSweepSteps(const Edges &player, const Edges &box) : p_(player), o_(box) {}

    bool Step_X(int32_t sign) override { return Step(0, sign); }
    bool Step_Y(int32_t sign) override { return Step(1, sign); }

    bool met = false;
    int met_axis = 0;
    int32_t met_sign = 0;
    int64_t met_x = 0, met_y = 0;

private:
    bool Step(int a, int32_t sign)
    {
        const int across = 1 - a;
        const bool lies_on = sign < 0 ? p_.e[a][1] == o_.e[a][0] : p_.e[a][0] == o_.e[a][1];
        if (lies_on && p_.e[across][1] > o_.e[across][0] && p_.e[across][0] < o_.e[across][1]) {
            met = true;
            met_axis = a;
            met_sign = sign;
            met_x = Remaining_X;
            met_y = Remaining_Y;
            return false;
        }
        o_.e[a][0] += sign;
        o_.e[a][1] += sign;
        return true;
    }

    Edges p_, o_;
};

// Nothing at all unless the boxes overlap or touch. Met on X, the player takes the rest of the X
// motion, and the Y motion too when it stands on the face met (right wall moving left, left wall
// moving right); met on Y, the Y motion, and the X motion too on the floor (moving up) or the
// ceiling (moving down). One mover pass, met or not.
void Push_Out_Of_Solid_Diag()
{
    const ObjectShove operands = Object_Shove_Operands(true);
    const ShoveFrame frame(operands.player);
    Edges o;
    if (!Object_Edges(operands.object, o))
        return;
    const Edges p = Player_Edges(frame.Player());
    if (!(p.e[1][0] <= o.e[1][1] && p.e[0][0] <= o.e[0][1] && p.e[0][1] >= o.e[0][0] && p.e[1][1] >= o.e[1][0]))
        return;
    const int64_t vx = operands.first, vy = operands.second;
    for (int a = 0; a < 2; a++) {
        const int64_t back = (a == 0 ? vx : vy) >> 8;
        o.e[a][0] -= back;
        o.e[a][1] -= back;
    }
    SolidSweepSteps steps(p, o);
    Diagonal_Sweep(vx, vy, steps);
    const int32_t *v = frame.Vars();
    int32_t x = v[Player_X_Count], y = v[Player_Y_Count];
    if (steps.met) {
        const int32_t mode = v[Player_Path_Mode];
        const bool both = steps.met_axis == 0 ? mode == (steps.met_sign < 0 ? 1 : 3)
                                              : mode == (steps.met_sign < 0 ? 0 : 2);
        if (steps.met_axis == 0 || both)
            x = Wrap_32(steps.met_x);
        if (steps.met_axis == 1 || both)
            y = Wrap_32(steps.met_y);
    }
    frame.Move_As_Airborne(&x, &y);
}

} // namespace

void Func_ShovePlayer_Riding_TiledObject_X() { Ride_Tiled<true, false>(); }
void Func_ShovePlayer_Riding_TiledObject_Y() { Ride_Tiled<false, true>(); }
void Func_ShovePlayer_Riding_TiledObject_Diag() { Ride_Tiled<true, true>(); }
void Func_ShovePlayer_Within_SolidObject_X() { Push_Out_Of_Solid<0>(); }
void Func_ShovePlayer_Within_SolidObject_Y() { Push_Out_Of_Solid<1>(); }
void Func_ShovePlayer_Within_SolidObject_Diag() { Push_Out_Of_Solid_Diag(); }
