// Pushing the player in lock slot 3 out of the current object's block of level tiles (1186-1188):
// the block's solid pixels, moved by the object's velocity for the frame, sweep over the player's
// box column by column (X), row by row (Y) or along the line of the motion (Diag) and push the
// player ahead of them one pixel at a time through its own ground mover, with the slope-tolerance
// corrections at its feet and head (or sides), and a stop when the level holds the player against
// the block.

#include <algorithm>
#include <cstdint>

#include "brask/brask.h"
#include "game/game.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/hotspots.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/instructions/shove.h"
#include "script/script.h"

using namespace operands;

namespace {

enum Axis : uint8_t { AXIS_X, AXIS_Y };

// What an axis of motion reads and writes. The far correction (feet for X, right side for Y) moves
// the player back toward lower coordinates, the near one (head, left side) toward higher ones; each
// is skipped for a player on a path in the named path mode.
struct AxisVars {
    PlayerVarIndex count, position, across_position;
    PlayerVarIndex contact_plus, contact_minus;   // pushing +1 (the player's low side), -1
    int32_t far_skipped_mode, near_skipped_mode;
};
constexpr AxisVars AXES[2] = {
    {Player_X_Count, Player_X_Pos, Player_Y_Pos, Player_Cant_Go_Left, Player_Cant_Go_Right, 2, 0},
    {Player_Y_Count, Player_Y_Pos, Player_X_Pos, Player_Cant_Go_Up, Player_Cant_Go_Down, 3, 1},
};

// The per-mode cuts of the narrowed bands (rows cut at the bottom and top of a row band, columns at
// the right and left of a column band) and the feet and head thresholds, from the low bytes of the
// player's constants 7 (floor slope tolerance) and 8 (ceiling slope tolerance).
struct ModeParameters {
    int64_t row_bottom, row_top, column_right, column_left;
    uint8_t t_bottom, t_top;
};
ModeParameters Mode_Parameters(int32_t mode, const PlayerSlot &player)
{
    const int64_t floor = uint8_t(player.Constants[7]), ceiling = uint8_t(player.Constants[8]);
    switch (mode) {
    case 0: return {floor, ceiling, 0, 0, 0, 1};
    case 1: return {0, 0, floor, ceiling, 1, 1};
    case 2: return {ceiling, floor, 0, 0, 1, 0};
    case 3: return {0, 0, ceiling, floor, 1, 1};
    default: return {0, 0, 0, 0, 0, 0};
    }
}

enum class Outcome : uint8_t { PUSHED, STEPPED, ENDED };

// One push out of the current object's block, inside an open shove frame. Box edges are block
// coordinates (world fields minus the block's corner) in 64 bits: [axis][0 low, 1 high].
class TiledPush {
public:
    TiledPush(const ShoveFrame &frame, ObjectRecord &object) : frame_(frame), object_(object) {}

    // The start of every push: the plane gate, the block hidden from the player's own collision,
    // the box in block coordinates and its overlap test, the mode parameters and the kept counts.
    // False when the push does nothing (the block put back as it was).
    bool Open()
    {
        if (!Object_Tiled_Block(object_, block_))
            return false;
        const int32_t *v = frame_.Vars();
        const uint8_t plane = uint8_t(*block_.Block_Plane);
        if (plane != 0 && v[Player_Solid_Plane_1] != plane)
            return false;
        *block_.Block_Plane ^= 0xFF;
        const PlayerSlot &p = frame_.Player();
        const int64_t left = int64_t(object_.Values[ObjValue_X_Pos]) - 4 * int64_t(block_.Block_Width);
        const int64_t top = int64_t(object_.Values[ObjValue_Y_Pos]) - 4 * int64_t(block_.Block_Height);
        box_[AXIS_X][0] = p.World_Left - left;
        box_[AXIS_X][1] = p.World_Right - left;
        box_[AXIS_Y][0] = p.World_Top - top;
        box_[AXIS_Y][1] = p.World_Bottom - top;
        if (box_[AXIS_X][1] < -1 || box_[AXIS_Y][0] > Extent(AXIS_Y) || box_[AXIS_X][0] > Extent(AXIS_X) ||
            box_[AXIS_Y][1] < -1) {
            *block_.Block_Plane ^= 0xFF;
            return false;
        }
        mode_ = v[Player_Path_Mode];
        parameters_ = Mode_Parameters(mode_, p);
        kept_x_ = v[Player_X_Count];
        kept_y_ = v[Player_Y_Count];
        kept_on_path_ = v[Player_On_Path];
        return true;
    }

    // The end of every push: the block shown again, one last mover pass, the kept counts of the
    // push's axes and a kept Player_On_Path that was not 0 put back.
    void Close(bool x, bool y)
    {
        if (Object_Tiled_Block(object_, block_))
            *block_.Block_Plane ^= 0xFF;
        frame_.Move();
        int32_t *v = frame_.Vars();
        if (kept_on_path_ != 0)
            v[Player_On_Path] = kept_on_path_;
        if (x)
            v[Player_X_Count] = kept_x_;
        if (y)
            v[Player_Y_Count] = kept_y_;
    }

    int64_t Low(Axis a) const { return box_[a][0]; }
    int64_t High(Axis a) const { return box_[a][1]; }
    void Shift(Axis a, int64_t d)
    {
        box_[a][0] += d;
        box_[a][1] += d;
    }

    // The X and Y instructions: |n| iterations from the edge the motion enters (low edge + n when
    // pushing +1, high edge + n when pushing -1), the line stepping back against the push after a
    // miss or a correction and staying after a push.
    void Sweep_Axis(Axis a, int64_t n)
    {
        if (n == 0)
            return;
        const int32_t sign = n > 0 ? 1 : -1;
        int64_t line = (n > 0 ? Low(a) : High(a)) + n;
        for (int64_t i = 0; i < (n > 0 ? n : -n); i++) {
            const Outcome o = Iterate(a, line, sign);
            if (o == Outcome::ENDED)
                return;
            if (o == Outcome::STEPPED) {
                line -= sign;
                // Past the block's edge and moving away: every later iteration misses and leaves
                // what this one left.
                if (sign > 0 ? line < 0 : line >= Extent(a))
                    return;
            }
        }
    }

    // One iteration at the line (a column for X, a row for Y) of the block, pushing sign.
    Outcome Iterate(Axis a, int64_t line, int32_t sign)
    {
        const AxisVars &axis = AXES[a];
        const Axis across = a == AXIS_X ? AXIS_Y : AXIS_X;
        int32_t *v = frame_.Vars();
        for (PlayerVarIndex cleared :
             {Player_On_Path, Player_Cant_Go_Up, Player_Cant_Go_Down, Player_Cant_Go_Left, Player_Cant_Go_Right})
            v[cleared] = 0;
        const uint8_t threshold = a == AXIS_X ? 1 : sign > 0 ? parameters_.t_top : parameters_.t_bottom;
        if (!Band(a, line, Low(across) + 1, High(across), threshold))
            return Outcome::STEPPED;

        const int32_t position = v[axis.position], across_position = v[axis.across_position];
        v[axis.count] = sign * 256;
        frame_.Move();
        // The move runs scripts, which may reallocate or rewrite the object's values.
        if (!Object_Tiled_Block(object_, block_))
            return Outcome::ENDED;
        v = frame_.Vars();
        Shift(across, int64_t(v[axis.across_position]) - across_position);
        if (v[axis.position] != position)
            return Outcome::PUSHED;

        // The level held the player: solid pixels left in the narrowed band catch it.
        const int64_t cut_low = a == AXIS_X ? parameters_.row_top : parameters_.column_left;
        const int64_t cut_high = a == AXIS_X ? parameters_.row_bottom : parameters_.column_right;
        if (Band(a, line, Low(across) + cut_low + 1, High(across) - cut_high, threshold)) {
            v[sign > 0 ? axis.contact_plus : axis.contact_minus] = int32_t(Object_ScriptHandle(&object_));
            return Outcome::ENDED;
        }
        Correct(a, line, cut_high);
        return Outcome::STEPPED;
    }

private:
    int64_t Extent(Axis a) const { return 8 * int64_t(a == AXIS_X ? block_.Block_Width : block_.Block_Height); }

    // The solidity of the block pixel at `along` on the motion's axis and `across` on the other;
    // testcoordx, testcoordy name it. A pixel outside the block is empty.
    uint8_t Solidity(Axis a, int64_t along, int64_t across)
    {
        const int64_t x = a == AXIS_X ? along : across, y = a == AXIS_X ? across : along;
        testcoordx = Wrap_32(x);
        testcoordy = Wrap_32(y);
        if (x < 0 || y < 0 || x >= Extent(AXIS_X) || y >= Extent(AXIS_Y))
            return 0;
        return Tiled_Block_Sample(block_, int32_t(x), int32_t(y)).solidity;
    }

    // The band of the line from `from` up to `to` (exclusive), clipped to the block; its length goes
    // to Player_Collision_Length. True when a pixel is solid above the threshold. The pixels are
    // counted in 8 bits, as the tiled-object collision counts them: a band of 256 tests none.
    bool Band(Axis a, int64_t line, int64_t from, int64_t to, uint8_t threshold)
    {
        if (line < 0 || line >= Extent(a))
            return false;
        const Axis across = a == AXIS_X ? AXIS_Y : AXIS_X;
        from = std::max<int64_t>(from, 0);
        to = std::min(to, Extent(across));
        const int64_t length = to - from;
        Player_Collision_Length = int16_t(uint16_t(uint64_t(length)));
        if (length <= 0)
            return false;
        const uint8_t count = uint8_t(length);
        for (int64_t i = 0; i < count; i++)
            if (Solidity(a, line, from + i) > threshold)
                return true;
        return false;
    }

    // The corrections after a blocked push that did not catch the player: its far edge stepped back
    // onto the block's surface (feet up, right side left) or, failing that, its near edge pressed
    // away from it (head down, left side right), each within the block.
    void Correct(Axis a, int64_t line, int64_t cut_high)
    {
        const AxisVars &axis = AXES[a];
        const Axis across = a == AXIS_X ? AXIS_Y : AXIS_X;
        int32_t *v = frame_.Vars();
        const int64_t start = v[axis.across_position];
        const int64_t extent = Extent(across);
        const int64_t low = Low(across), high = High(across);
        const uint8_t far_threshold = a == AXIS_X ? parameters_.t_bottom : 1;
        const uint8_t near_threshold = a == AXIS_X ? parameters_.t_top : 1;
        const bool on_path = v[Player_On_Path] != 0;
        Player_Has_Gone_Up = 0;
        int64_t corrected = start;
        bool stepped = false;
        if (high >= 0 && high - cut_high < extent && !(on_path && mode_ == axis.far_skipped_mode)) {
            int64_t p = std::min(high, extent - 1);
            if (Solidity(a, line, p) > far_threshold) {
                while (p > 0 && Solidity(a, line, p - 1) > far_threshold) {
                    corrected--;
                    p--;
                }
                Player_Has_Gone_Up = 1;
                stepped = true;
            }
        }
        if (!stepped && low >= 0 && low < extent && !(on_path && mode_ == axis.near_skipped_mode) &&
            Solidity(a, line, low) > near_threshold) {
            int64_t j = 1;
            while (low + j < extent && Solidity(a, line, low + j) > near_threshold)
                j++;
            corrected = start + j;
        }
        v[axis.across_position] = Wrap_32(corrected);
        Shift(across, corrected - start);
    }

    const ShoveFrame &frame_;
    ObjectRecord &object_;
    TiledObjectBlock block_{};
    int64_t box_[2][2] = {};
    int32_t mode_ = 0;
    ModeParameters parameters_{};
    int32_t kept_x_ = 0, kept_y_ = 0, kept_on_path_ = 0;
};

// The diagonal's steps: an iteration at the box edge the motion enters, the whole box stepping back
// against the push after a miss or a correction.
class TiledSweepSteps final : public SweepSteps {
public:
    explicit TiledSweepSteps(TiledPush &push) : push_(push) {}
    bool Step_X(int32_t sign) override { return Step(AXIS_X, sign); }
    bool Step_Y(int32_t sign) override { return Step(AXIS_Y, sign); }

private:
    bool Step(Axis a, int32_t sign)
    {
        const Outcome o = push_.Iterate(a, sign > 0 ? push_.Low(a) : push_.High(a), sign);
        if (o == Outcome::STEPPED)
            push_.Shift(a, -sign);
        return o != Outcome::ENDED;
    }
    TiledPush &push_;
};

// Word 1 (and word 2 for the diagonal) the indexes of the current object's values holding its
// velocity in 1/256 pixel. The lock slot and the indexes are checked before anything moves.
template <int Kind>
void Shove_Within_Tiled()
{
    const ObjectShove operands = Object_Shove_Operands(Kind == 2);
    const int64_t first = operands.first, second = operands.second;
    const ShoveFrame frame(operands.player);
    TiledPush push(frame, operands.object);
    if (!push.Open())
        return;
    if constexpr (Kind == 2) {
        push.Shift(AXIS_X, first >> 8);
        push.Shift(AXIS_Y, second >> 8);
        TiledSweepSteps steps(push);
        Diagonal_Sweep(first, second, steps);
    } else {
        push.Sweep_Axis(Kind == 0 ? AXIS_X : AXIS_Y, first >> 8);
    }
    push.Close(Kind != 1, Kind != 0);
}

} // namespace

void Func_ShovePlayer_Within_TiledObject_X() { Shove_Within_Tiled<0>(); }
void Func_ShovePlayer_Within_TiledObject_Y() { Shove_Within_Tiled<1>(); }
void Func_ShovePlayer_Within_TiledObject_Diag() { Shove_Within_Tiled<2>(); }
