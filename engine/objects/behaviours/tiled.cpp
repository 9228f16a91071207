// Collision behaviour 4: the block of level tiles a tiled object carries is solid ground for the
// current player, sampled pixel by pixel like a tile plane. The player's box (moved by the
// collision pass into the wrapped copy being visited) is taken into block coordinates, and the
// head line, the feet line and the side lines of the box are scanned against the block, each
// contact naming the object by its handle. A whole pixel of walking then runs the walking step:
// the climb or the drop onto the block's surface, its angle, the hand-over to the next
// orientation on a curve and the push out from under an edge.

#include "objects/behaviours/behaviours.h"

#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"

#include <algorithm>

namespace {

struct Window {
    int32_t low, high;
    bool Has(int32_t a) const { return a >= low && a <= high; }
};

enum Side : uint8_t { SIDE_TOP, SIDE_BOTTOM, SIDE_LEFT, SIDE_RIGHT };

// What a world side of the box stores and reads, whatever the orientation: its line is a column
// (left, right) or a row (top, bottom), +1 when it faces increasing coordinates; motion toward it
// is a velocity or count of that sign. The windows take the angle of the line's first end (lower
// coordinate) and last end.
struct WorldSide {
    bool column;
    int8_t sign;
    PlayerVarIndex contact;
    PlayerVarIndex velocity;
    PlayerVarIndex previous_velocity;
    PlayerVarIndex count;
    Window first, last;
    int32_t default_angle;
};
constexpr WorldSide SIDES[4] = {
    {false, -1, Player_Cant_Go_Up, Player_Y_Vel, Player_Previous_Y_Vel, Player_Y_Count, {64, 127}, {129, 192}, 128},
    {false, 1, Player_Cant_Go_Down, Player_Y_Vel, Player_Previous_Y_Vel, Player_Y_Count, {1, 64}, {192, 255}, 0},
    {true, -1, Player_Cant_Go_Left, Player_X_Vel, Player_Previous_X_Vel, Player_X_Count, {65, 128}, {1, 63}, 64},
    {true, 1, Player_Cant_Go_Right, Player_X_Vel, Player_Previous_X_Vel, Player_X_Count, {128, 191}, {193, 255}, 192},
};

// Per Player_Path_Mode 0-3 (floor, right wall, ceiling, left wall): the feet and head sides, the
// two side lines in scanning order, the walking count with its velocity and the sign of forward
// along the walking axis. The default floor angle is the feet side's default angle; the walking
// axis is the one the feet side's line runs along.
struct Orientation {
    Side feet, head;
    Side sides[2];
    PlayerVarIndex walking_count, walking_velocity;
    int8_t forward;
};
constexpr Orientation ORIENTATIONS[4] = {
    {SIDE_BOTTOM, SIDE_TOP, {SIDE_LEFT, SIDE_RIGHT}, Player_X_Count, Player_X_Vel, 1},
    {SIDE_RIGHT, SIDE_LEFT, {SIDE_TOP, SIDE_BOTTOM}, Player_Y_Count, Player_Y_Vel, -1},
    {SIDE_TOP, SIDE_BOTTOM, {SIDE_LEFT, SIDE_RIGHT}, Player_X_Count, Player_X_Vel, -1},
    {SIDE_LEFT, SIDE_RIGHT, {SIDE_TOP, SIDE_BOTTOM}, Player_Y_Count, Player_Y_Vel, 1},
};


// A hand-over from orientation [from] to [to] gives the new walking count the old one times this
// sign, so that the count forward stays what it was (0: not neighbours).
constexpr int8_t HAND_OVER_SIGN[4][4] = {
    {0, -1, 0, 1},
    {-1, 0, 1, 0},
    {0, 1, 0, -1},
    {1, 0, -1, 0},
};

// Negations and moves of script-written values keep the low 32 bits: -2^31 wraps to itself.
int32_t Wrap(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

constexpr int32_t FLAG_SIDE_LINES = 0x80;
constexpr int32_t FLAG_ANGLES = 0x200;
constexpr int32_t NO_COLLISION_ANGLE = 256;

// A line of the box in block coordinates: a column (x = fixed) or a row (y = fixed), its points
// from `from` to `to` along the other axis. Its angle points are its two ends.
struct Line {
    bool column;
    int64_t fixed, from, to;
};

enum class Test : uint8_t { FEET, BLOCK };

// One call on the current object and player, steps 1 to 4 (gates, head, feet, sides).
class TiledCollision {
public:
    TiledCollision(const TiledObjectBlock &block, const ObjectRecord &object, const PlayerSlot &player, int32_t *vars)
        : block_(block), v_(vars), h_(int32_t(Object_Handle(object))), w8_(8 * int32_t(block.Block_Width)),
          h8_(8 * int32_t(block.Block_Height))
    {
        // Both the box and the block's corner come from values scripts write: 64 bits, so that a
        // box far away is rejected by the gates rather than wrapped into the block.
        const int64_t left = int64_t(object.Values[ObjValue_X_Pos]) - 4 * int64_t(block.Block_Width);
        const int64_t top = int64_t(object.Values[ObjValue_Y_Pos]) - 4 * int64_t(block.Block_Height);
        edges_[SIDE_LEFT] = player.World_Left - left;
        edges_[SIDE_RIGHT] = player.World_Right - left;
        edges_[SIDE_TOP] = player.World_Top - top;
        edges_[SIDE_BOTTOM] = player.World_Bottom - top;
    }

    // False when a gate sends the call back.
    bool Gates() const
    {
        if (R() < -1 || T() > h8_ || L() > w8_ || B() < -1)
            return false;
        const uint8_t plane = uint8_t(*block_.Block_Plane);
        if (plane != 0 && v_[Player_Solid_Plane_1] != plane)
            return false;
        return uint32_t(v_[Player_Path_Mode]) < 4;
    }

    void Run()
    {
        const Orientation &o = ORIENTATIONS[v_[Player_Path_Mode]];
        Head(o.head);
        Feet(o.feet);
        if (v_[Player_On_Path] == h_ && !(v_[Player_Flags] & FLAG_SIDE_LINES)) {
            Riding_Points(!SIDES[o.feet].column);
        } else {
            for (Side s : o.sides)
                Side_Line(s, o.feet);
        }
    }

    // The walking step, when the walking count holds a whole pixel. Told in the player's frame:
    // "down" is toward the feet, along the feet axis, whose block coordinate is taken as a depth
    // q that grows toward the feet (so the ceiling and the left wall count from the block's far
    // edge); the walking axis keeps block coordinates.
    void Walk()
    {
        const uint32_t mode = uint32_t(v_[Player_Path_Mode]);
        const Orientation &o = ORIENTATIONS[mode];
        const int32_t count = v_[o.walking_count];
        if (count < 256 && count > -256)
            return;
        const WorldSide &feet = SIDES[o.feet];
        const int8_t dir = count >= 256 ? 1 : -1;
        const bool walk_x = !feet.column;
        const Side lead_side = walk_x ? (dir > 0 ? SIDE_RIGHT : SIDE_LEFT) : (dir > 0 ? SIDE_BOTTOM : SIDE_TOP);
        const Side trail_side = walk_x ? (dir > 0 ? SIDE_LEFT : SIDE_RIGHT) : (dir > 0 ? SIDE_TOP : SIDE_BOTTOM);
        if (v_[SIDES[lead_side].contact] != 0)
            return;
        const Walker w{*this, feet, edges_[lead_side], edges_[trail_side] + 2 * dir, edges_[o.feet], edges_[o.head]};
        int32_t &pos = v_[feet.column ? Player_X_Pos : Player_Y_Pos];
        const int32_t p0 = pos;
        const bool riding = v_[Player_On_Path] == h_;
        const bool backward = dir != o.forward;
        const auto leave = [&] {
            v_[Player_On_Path] = 0;
            v_[Player_Path_Vel] = Wrap(int64_t(o.forward) * v_[o.walking_velocity]);
        };
        if (riding || int64_t(feet.sign) * v_[feet.velocity] >= 0) {
            // The trial pixel toward the feet; the probe decides where the player stays.
            pos = w.At_Depth(p0, 1);
            const int64_t ft = Floor_Slope_Tolerance;
            int64_t probe = std::min(w.feet, w.depth - 1);
            const bool climbed = w.Lead_In() && w.feet >= 0 && w.feet - ft < w.depth &&
                                 Passes(w.Sample(w.lead, probe), Test::FEET);
            pos = p0;
            int64_t angle_along = w.lead, angle_depth = probe;
            if (climbed) {
                // Up the solid column at the lead, within the block.
                while (probe - 1 >= 0 && Passes(w.Sample(w.lead, probe - 1), Test::FEET)) {
                    probe--;
                    pos = w.At_Depth(pos, -1);
                }
                angle_depth = probe;
                Player_Has_Gone_Up = 1;
            } else if (Player_Has_Gone_Up) {
                return;   // an earlier handler of this pass climbed the player
            }
            if (!riding && climbed)
                return;
            if (riding) {
                const PathAngleStep(&steps)[2] = PATH_ANGLE_STEPS[mode][backward];
                const bool feet_in = w.feet >= 0 && w.feet < w.depth;
                const int64_t deepest = std::min(w.feet + ft, w.depth - 1);
                bool crest_left = false;
                if (!climbed && steps[0].keep.Has(v_[Player_Path_Angle])) {
                    bool ground = false;
                    for (int64_t q = deepest; w.Lead_In() && feet_in && q >= w.feet && !ground; q--)
                        ground = Passes(w.Sample(w.lead, q), Test::FEET);
                    if (!ground) {
                        leave();
                        crest_left = true;
                    }
                }
                if (!climbed && !crest_left && w.Along_In(w.trail) && feet_in) {
                    // The nearest solid sample to the feet row wins: the smallest drop.
                    for (int64_t q = deepest; q >= w.feet; q--)
                        if (Passes(w.Sample(w.trail, q), Test::FEET))
                            pos = w.At_Depth(p0, q - w.feet);
                    angle_along = w.trail;
                    angle_depth = w.feet;
                }
                if ((v_[Player_Flags] & FLAG_ANGLES) && (climbed || pos != p0)) {
                    const int32_t a = w.Sample(angle_along, angle_depth).angle;
                    const PathAngleStep &step = steps[climbed ? 0 : 1];
                    v_[Player_Path_Angle] = step.keep.Has(a) ? a : feet.default_angle;
                    if (step.hand_over.Has(a)) {
                        Hand_Over(mode, step.to_mode, walk_x, dir);
                        return;
                    }
                    if (step.leave.Has(a)) {
                        pos = p0;
                        leave();
                    }
                }
            }
        }
        // The corner push: the head's corner on the lead side inside the block's solid pushes an
        // airborne player toward its feet by the depth of that solid.
        if (v_[Player_On_Path] != 0 || Player_Has_Gone_Up != 0 || !w.Lead_In())
            return;
        for (int64_t q = w.head; q >= 0 && q < w.depth && Passes(w.Sample(w.lead, q), Test::BLOCK); q++)
            pos = w.At_Depth(pos, 1);
    }

private:
    const TiledObjectBlock &block_;
    int32_t *v_;
    const int32_t h_;
    const int32_t w8_, h8_;
    int64_t edges_[4];

    int64_t L() const { return edges_[SIDE_LEFT]; }
    int64_t R() const { return edges_[SIDE_RIGHT]; }
    int64_t T() const { return edges_[SIDE_TOP]; }
    int64_t B() const { return edges_[SIDE_BOTTOM]; }

    // The walking step's view of the block: the lead and trail lines along the walking axis and
    // the feet and head edges as depths toward the feet.
    struct Walker {
        const TiledCollision &c;
        const WorldSide &feet_side;
        int64_t lead, trail;
        int64_t feet, head, depth;
        Walker(const TiledCollision &call, const WorldSide &fs, int64_t lead_line, int64_t trail_line,
               int64_t feet_edge, int64_t head_edge)
            : c(call), feet_side(fs), lead(lead_line), trail(trail_line),
              depth(call.Across_Extent(fs.column))
        {
            feet = Depth(feet_edge);
            head = Depth(head_edge);
        }
        int64_t Depth(int64_t coordinate) const { return feet_side.sign > 0 ? coordinate : depth - 1 - coordinate; }
        bool Along_In(int64_t along) const { return along >= 0 && along < c.Along_Extent(feet_side.column); }
        bool Lead_In() const { return Along_In(lead); }
        // The pixel at `along` on the walking axis and depth q, which lie in the block.
        TileSample Sample(int64_t along, int64_t q) const
        {
            const int32_t a = int32_t(along), f = int32_t(Depth(q));
            return feet_side.column ? c.Sample(f, a) : c.Sample(a, f);
        }
        // A feet-axis position moved n pixels toward the feet.
        int32_t At_Depth(int32_t position, int64_t n) const { return Wrap(position + n * feet_side.sign); }
    };

    // Into the neighbouring orientation: the new walking count keeps the count forward, the old
    // one empties, and the player moves on a pixel along the old walking axis.
    void Hand_Over(uint32_t from, uint32_t to, bool walk_x, int8_t dir)
    {
        int32_t &old_count = v_[ORIENTATIONS[from].walking_count];
        const int64_t moved = int64_t(HAND_OVER_SIGN[from][to]) * old_count;
        old_count = 0;
        v_[ORIENTATIONS[to].walking_count] = Wrap(moved);
        v_[Player_Path_Mode] = int32_t(to);
        int32_t &pos = v_[walk_x ? Player_X_Pos : Player_Y_Pos];
        pos = Wrap(int64_t(pos) + dir);
    }

    // The extent of the block across a column (its width) or along it (its height).
    int32_t Across_Extent(bool column) const { return column ? w8_ : h8_; }
    int32_t Along_Extent(bool column) const { return column ? h8_ : w8_; }
    bool Fixed_In_Block(bool column, int64_t fixed) const { return fixed >= 0 && fixed < Across_Extent(column); }

    // The solidity and angle of block pixel (x, y), which lies in the block. A tile number past
    // the loaded tiles is empty.
    TileSample Sample(int32_t x, int32_t y) const { return Tiled_Block_Sample(block_, x, y); }
    TileSample Sample(const Line &line, int64_t along) const
    {
        return line.column ? Sample(int32_t(line.fixed), int32_t(along)) : Sample(int32_t(along), int32_t(line.fixed));
    }
    static bool Passes(TileSample s, Test test) { return test == Test::BLOCK ? s.solidity >= 2 : s.solidity != 0; }

    // Scans the line clipped to the block, first end first, over as many points as an 8-bit count
    // of the clipped points allows. Every point that passes stores h in the contact of `store`
    // (none: the scan only looks), so the first one that passes decides the contact; `first_hit`
    // ends the scan there. Otherwise the angle points the scan reaches give `candidate`, when they
    // pass, through `store`'s windows, the last end replacing the first. True when a point passed.
    bool Scan(const Line &line, Test test, const WorldSide *store, bool first_hit, int32_t &candidate) const
    {
        if (!Fixed_In_Block(line.column, line.fixed))
            return false;
        const int64_t from = line.from < 0 ? 0 : line.from;
        const int64_t last = Along_Extent(line.column) - 1;
        const int64_t to = line.to > last ? last : line.to;
        const int64_t points = to - from + 1;
        Player_Collision_Length = int16_t(points > 0 ? points : 0);
        const uint8_t tested = uint8_t(points > 0 ? points : 0);
        if (tested == 0)
            return false;
        const int64_t end = from + tested - 1;
        int64_t along = from;
        while (along <= end && !Passes(Sample(line, along), test))
            along++;
        const bool any = along <= end;
        const int64_t stopped = any && (first_hit || !store) ? along : end;
        testcoordx = int32_t(line.column ? line.fixed : stopped);
        testcoordy = int32_t(line.column ? stopped : line.fixed);
        if (!any || !store)
            return any;
        v_[store->contact] = h_;
        if (first_hit)
            return true;
        if (line.from == from) {
            const TileSample s = Sample(line, from);
            if (Passes(s, test) && store->first.Has(s.angle))
                candidate = s.angle;
        }
        if (line.to <= end && line.to >= from) {
            const TileSample s = Sample(line, line.to);
            if (Passes(s, test) && store->last.Has(s.angle))
                candidate = s.angle;
        }
        return true;
    }

    // The head or feet line of world side s at its edge moved `shift` pixels along its axis:
    // one pixel inside each corner.
    Line Across(Side s, int64_t shift = 0) const
    {
        const bool column = SIDES[s].column;
        const int64_t low = column ? T() : L(), high = column ? B() : R();
        return Line{column, edges_[s] + shift, low + 1, high - 1};
    }

    // The side line of world side s: its column or row less the ceiling slope tolerance plus one
    // at the head end and the floor slope tolerance plus one at the feet end.
    Line Side_Line_Of(Side s, Side feet) const
    {
        const bool column = SIDES[s].column;
        const int64_t low = column ? T() : L(), high = column ? B() : R();
        const int64_t ft = Floor_Slope_Tolerance, ct = Ceiling_Slope_Tolerance;
        const bool feet_low = SIDES[feet].sign < 0;
        return Line{column, edges_[s], low + (feet_low ? ft : ct) + 1, high - (feet_low ? ct : ft) - 1};
    }

    bool Moving_Toward(Side s) const { return int64_t(SIDES[s].sign) * v_[SIDES[s].count] >= 256; }

    // A blocking line: a full scan when the player moves toward it (and then, when its contact
    // holds h, the first collision angle of the frame), else a scan to the first hit.
    void Blocking_Line(const Line &line, Side s)
    {
        const WorldSide &ws = SIDES[s];
        int32_t candidate = NO_COLLISION_ANGLE;
        if (!Moving_Toward(s)) {
            Scan(line, Test::BLOCK, &ws, true, candidate);
            return;
        }
        Scan(line, Test::BLOCK, &ws, false, candidate);
        if (v_[ws.contact] == h_ && int64_t(ws.sign) * v_[ws.velocity] > 0 &&
            v_[Player_Collision_Angle] >= NO_COLLISION_ANGLE)
            v_[Player_Collision_Angle] = candidate < NO_COLLISION_ANGLE ? candidate : ws.default_angle;
    }

    void Head(Side head)
    {
        if (Fixed_In_Block(SIDES[head].column, edges_[head]))
            Blocking_Line(Across(head), head);
    }

    // Moving toward the feet the player is lifted out of the block before the feet line is
    // scanned at its new position, which gives PlatAng; otherwise a player on no path only
    // learns whether it touches.
    void Feet(Side feet)
    {
        const WorldSide &ws = SIDES[feet];
        if (!Fixed_In_Block(ws.column, edges_[feet]))
            return;
        int32_t candidate = NO_COLLISION_ANGLE;
        if (!Moving_Toward(feet)) {
            if (v_[Player_On_Path] == 0)
                Scan(Across(feet), Test::FEET, &ws, true, candidate);
            return;
        }
        // The feet axis position moves toward the head: against the feet side's sign.
        int32_t &pos = v_[ws.column ? Player_X_Pos : Player_Y_Pos];
        int64_t lift = 0;
        for (;;) {
            const Line inner = Across(feet, -int64_t(ws.sign) * (lift + 1));
            if (!Scan(inner, Test::FEET, nullptr, true, candidate))
                break;
            pos = int32_t(uint32_t(pos) - uint32_t(int32_t(ws.sign)));
            lift++;
        }
        Scan(Across(feet, -int64_t(ws.sign) * lift), Test::FEET, &ws, false, candidate);
        if (v_[ws.contact] == h_)
            PlatAng = candidate < NO_COLLISION_ANGLE ? candidate : ws.default_angle;
    }

    // Riding: one point of each side at the middle of the box, the velocity of the frame's start
    // giving the collision angle. `rows` picks the middle row with the left and right points (the
    // floor and ceiling) or the middle column with the top and bottom points (the walls).
    void Riding_Points(bool rows)
    {
        const int64_t m = rows ? (T() + B()) >> 1 : (L() + R()) >> 1;
        if (!Fixed_In_Block(!rows, m))
            return;
        const Side pair[2] = {rows ? SIDE_LEFT : SIDE_TOP, rows ? SIDE_RIGHT : SIDE_BOTTOM};
        for (Side s : pair) {
            const WorldSide &ws = SIDES[s];
            if (!Fixed_In_Block(ws.column, edges_[s]))
                continue;
            const int32_t fixed = int32_t(edges_[s]), mid = int32_t(m);
            testcoordx = ws.column ? fixed : mid;
            testcoordy = ws.column ? mid : fixed;
            if (!Passes(ws.column ? Sample(fixed, mid) : Sample(mid, fixed), Test::BLOCK))
                continue;
            v_[ws.contact] = h_;
            if (int64_t(ws.sign) * v_[ws.previous_velocity] > 0 && v_[Player_Collision_Angle] >= NO_COLLISION_ANGLE)
                v_[Player_Collision_Angle] = ws.default_angle;
        }
    }

    void Side_Line(Side s, Side feet)
    {
        if (Fixed_In_Block(SIDES[s].column, edges_[s]))
            Blocking_Line(Side_Line_Of(s, feet), s);
    }
};

} // namespace

TileSample Tiled_Block_Sample(const TiledObjectBlock &block, int32_t x, int32_t y)
{
    const uint32_t t = uint32_t(block.Block_Tiles[(y >> 3) * int32_t(block.Block_Width) + (x >> 3)]);
    if (!LevelTiles || t >= Max_Tiles)
        return TileSample{0, 0};
    const LevelTile &tile = LevelTiles[t];
    return TileSample{tile.solidity[(x & 7) * 8 + (y & 7)], tile.angle};
}

void Obj_Collide_LevelTiled()
{
    ObjectRecord *object = CurrObj;
    PlayerSlot *player = CurrPlayer_Ptr;
    if (!object || !player || !Player_Has_Values(*player))
        return;
    TiledObjectBlock block;
    if (!Object_Tiled_Block(*object, block))
        return;
    TiledCollision call(block, *object, *player, player->Vars);
    if (!call.Gates())
        return;
    call.Run();
    call.Walk();
}
