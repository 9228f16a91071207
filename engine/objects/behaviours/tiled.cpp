// Collision behaviour 4: the block of level tiles a tiled object carries is solid ground for the
// current player, sampled pixel by pixel like a tile plane. The player's box (moved by the
// collision pass into the wrapped copy being visited) is taken into block coordinates, and the
// head line, the feet line and the side lines of the box are scanned against the block, each
// contact naming the object by its handle.

#include "objects/behaviours/behaviours.h"

#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"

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
// two side lines in scanning order and the walking count. The default floor angle is the feet
// side's default angle.
struct Orientation {
    Side feet, head;
    Side sides[2];
    PlayerVarIndex walking_count;
};
constexpr Orientation ORIENTATIONS[4] = {
    {SIDE_BOTTOM, SIDE_TOP, {SIDE_LEFT, SIDE_RIGHT}, Player_X_Count},
    {SIDE_RIGHT, SIDE_LEFT, {SIDE_TOP, SIDE_BOTTOM}, Player_Y_Count},
    {SIDE_TOP, SIDE_BOTTOM, {SIDE_LEFT, SIDE_RIGHT}, Player_X_Count},
    {SIDE_LEFT, SIDE_RIGHT, {SIDE_TOP, SIDE_BOTTOM}, Player_Y_Count},
};

constexpr int32_t FLAG_SIDE_LINES = 0x80;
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

    // The count the walking step would take.
    int32_t Walking_Count() const { return v_[ORIENTATIONS[v_[Player_Path_Mode]].walking_count]; }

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

    // The extent of the block across a column (its width) or along it (its height).
    int32_t Across_Extent(bool column) const { return column ? w8_ : h8_; }
    int32_t Along_Extent(bool column) const { return column ? h8_ : w8_; }
    bool Fixed_In_Block(bool column, int64_t fixed) const { return fixed >= 0 && fixed < Across_Extent(column); }

    // The solidity and angle of block pixel (x, y), which lies in the block. A tile number past
    // the loaded tiles is empty.
    TileSample Sample(int32_t x, int32_t y) const
    {
        const uint32_t t = uint32_t(block_.Block_Tiles[(y >> 3) * int32_t(block_.Block_Width) + (x >> 3)]);
        if (!LevelTiles || t >= Max_Tiles)
            return TileSample{0, 0};
        const LevelTile &tile = LevelTiles[t];
        return TileSample{tile.solidity[(x & 7) * 8 + (y & 7)], tile.angle};
    }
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
    const int32_t count = call.Walking_Count();
    if (count >= 256 || count <= -256)
        QuitErrorf("%s is not available in this build", "Obj_Collide_LevelTiled's walking step");
}

namespace {

const bool TiledInstalled = [] {
    Install_Object_Behaviour(CollisionFuncs, 4, Obj_Collide_LevelTiled);
    return true;
}();

} // namespace
