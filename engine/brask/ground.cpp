// The ground mover: one routine for every orientation whose feet touch a tile plane, turned by the
// orientation's row of the direction map. Sensing, stepping along the surface with its slopes and
// steps, and the end-of-move contact pass that decides standing, landing and falling.

#include "brask/brask.h"
#include "brask/reset.h"

#include <algorithm>
#include <cstdlib>

#include "files/files.h"
#include "game/game.h"
#include "script/script.h"

uint8_t Floor_Slope_Tolerance;
uint8_t Floor_Slope_Tolerance2;
uint8_t Ceiling_Slope_Tolerance;
uint8_t Player_Has_Gone_Up;
int32_t PlatAng = NO_PLATFORM_ANGLE;
int16_t Player_Collision_Length;
int32_t testcoordx;
int32_t testcoordy;

namespace {

int32_t Saturate(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// One axis of a point folded once into the plane: by the wrap area when the axis wraps, else by
// the plane's size. A point still outside is reported as such (it is empty).
int64_t Fold_Axis(int64_t v, bool wrap, int64_t low, int64_t high, int64_t size, int64_t plane_size)
{
    if (wrap) {
        if (v < low)
            v += size;
        else if (v >= high)
            v -= size;
    } else {
        if (v < 0)
            v += plane_size;
        if (v >= plane_size)
            v -= plane_size;
    }
    return v;
}

} // namespace

PlayerTileFrame Player_Tile_Frame(uint32_t p, uint32_t plane)
{
    PlayerTileFrame f{};
    f.plane = plane;
    if (plane < Num_Tile_Planes && Tile_Plane) {
        f.plane_width = int64_t(Tile_Plane[plane].width) * 8;
        f.plane_height = int64_t(Tile_Plane[plane].height) * 8;
    }
    if (p < NumPlayerStructs) {
        f.wrap_x = Registers[REG_WRAP_X_ON_P0 + p] != 0;
        f.wrap_y = Registers[REG_WRAP_Y_ON_P0 + p] != 0;
        f.left = Registers[REG_LEFT_BOUND_P0 + p];
        f.right = Registers[REG_RIGHT_BOUND_P0 + p];
        f.width = Registers[REG_WRAP_WIDTH_P0 + p];
        f.top = Registers[REG_TOP_BOUND_P0 + p];
        f.bottom = Registers[REG_BOTTOM_BOUND_P0 + p];
        f.height = Registers[REG_WRAP_HEIGHT_P0 + p];
    }
    return f;
}

TileSample Player_Tile_At(const PlayerTileFrame &frame, int64_t x, int64_t y)
{
    x = Fold_Axis(x, frame.wrap_x, frame.left, frame.right, frame.width, frame.plane_width);
    y = Fold_Axis(y, frame.wrap_y, frame.top, frame.bottom, frame.height, frame.plane_height);
    testcoordx = Saturate(x);
    testcoordy = Saturate(y);
    testplane = uint8_t(frame.plane);
    if (x < 0 || y < 0 || x >= frame.plane_width || y >= frame.plane_height)
        return TileSample{0, 0};
    const TilePlane &plane = Tile_Plane[frame.plane];
    const uint16_t tile = plane.map[uint32_t(x >> 3) + plane.row_offsets[y >> 3]];
    if (tile >= Max_Tiles)
        return TileSample{0, 0, 0, tile};
    const LevelTile &t = LevelTiles[tile];
    return TileSample{t.solidity[(x & 7) * 8 + (y & 7)], t.angle, t.tile_flags, tile};
}

LineHits Scan_Tile_Line_Plain(const PlayerTileFrame &frame, bool fixed_x, int64_t fixed, int64_t from, int64_t to,
                              bool block, bool stop)
{
    LineHits hits;
    for (int64_t along = from; along <= to; along++) {
        const TileSample t = fixed_x ? Player_Tile_At(frame, fixed, along) : Player_Tile_At(frame, along, fixed);
        const bool solid = block ? t.solidity >= 2 : t.solidity != 0;
        if (along == from) {
            hits.first_solid = solid;
            hits.first_angle = t.angle;
        }
        if (along == to) {
            hits.last_solid = solid;
            hits.last_angle = t.angle;
        }
        hits.any |= solid;
        if (solid && stop)
            break;
    }
    return hits;
}

namespace {

// World sides, in the order the direction map turns them: a mode's feet side is the floor's feet
// side turned by the mode, and so is its forward side.
enum Side : uint8_t { SIDE_BOTTOM, SIDE_RIGHT, SIDE_TOP, SIDE_LEFT };

Side Opposite(Side s)
{
    return Side((s + 2) & 3);
}

// What belongs to a world side whichever orientation runs: its axis and sign, its contact
// variable, the wrap-area flag that makes its edge solid, the angle candidates of the first and
// last point of a line on it (in increasing world coordinate) and its default angle.
struct Angles {
    int32_t low, high;
    bool Has(int32_t a) const { return a >= low && a <= high; }
};

struct WorldSide {
    bool x_axis;
    int8_t sign;
    PlayerVarIndex contact;
    int32_t wrap_flag;
    Angles first, last;
    int32_t default_angle;
};
constexpr WorldSide SIDES[4] = {
    {false, 1, Player_Cant_Go_Down, 0x2, {1, 64}, {192, 255}, 0},
    {true, 1, Player_Cant_Go_Right, 0x8, {129, 191}, {193, 255}, 192},
    {false, -1, Player_Cant_Go_Up, 0x1, {64, 127}, {129, 192}, 128},
    {true, -1, Player_Cant_Go_Left, 0x4, {65, 127}, {1, 63}, 64},
};

Side Low_Side(bool x_axis)
{
    return x_axis ? SIDE_LEFT : SIDE_TOP;
}

Side High_Side(bool x_axis)
{
    return x_axis ? SIDE_RIGHT : SIDE_BOTTOM;
}

// The direction map: each mode's feet side and forward side. Everything else a mode turns
// follows from these two: the stepped count is the forward axis's, the path speed is the velocity
// along the forward side, the count toward the feet has the feet side's sign, the default floor
// angle is the feet side's, and a handover keeps the count along the forward direction.
constexpr Side FEET_SIDE[4] = {SIDE_BOTTOM, SIDE_RIGHT, SIDE_TOP, SIDE_LEFT};
constexpr Side FORWARD_SIDE[4] = {SIDE_RIGHT, SIDE_TOP, SIDE_LEFT, SIDE_BOTTOM};

// The angle step is shared with the tiled-object collision, which walks the same way.
using AngleStep = PathAngleStep;
constexpr const auto &ANGLE_STEPS = PATH_ANGLE_STEPS;

constexpr int64_t MAX_LINE_POINTS = 65535;
constexpr int32_t FLAG_STOP_ON_BLOCK = 0x20;
constexpr int32_t FLAG_LAND = 0x40;
constexpr int32_t FLAG_SIDE_LINES = 0x80;
constexpr int32_t FLAG_SLOPE = 0x100;
constexpr int32_t FLAG_ANGLES = 0x200;
constexpr int32_t FLAG_TRANSPOSED_WALL_BOX = 0x400;

// How a pixel step in the air ended.
enum class Air : uint8_t {
    MOVED,     // the player moved one pixel
    BLOCKED,   // the side was blocked; the stepping goes on
    STOP,      // the stepping ends; the contact pass follows
    LANDED,    // the player landed; the ground stepping goes on with the count as it is
    ENDED,     // a handler changed the mode: the call ends
};

// A landing whose ground stepping leaves the path again goes back into the air; a handler that
// keeps putting the player back off the path with new counts cannot make that endless.
constexpr int32_t MAX_LANDINGS = 256;

// The first and last point of a scanned line (each with whether it was solid), and whether any
// point was.
// One call of the ground mover on the current player in one orientation.
class GroundMover {
public:
    GroundMover(PlayerSlot &slot, uint32_t mode)
        : slot_(slot), v_(slot.Vars), mode_(mode), feet_(FEET_SIDE[mode]), forward_(FORWARD_SIDE[mode]),
          steps_(ANGLE_STEPS[mode]), step_x_(SIDES[FORWARD_SIDE[mode]].x_axis)
    {
    }

    void Run(uint8_t argument)
    {
        const int32_t *constants = slot_.Constants;
        Floor_Slope_Tolerance = uint8_t(constants[7]);
        Floor_Slope_Tolerance2 = uint8_t(Floor_Slope_Tolerance + 1);
        Ceiling_Slope_Tolerance = uint8_t(constants[8]);
        Refresh_Sensor_Box(slot_, true, step_x_ ? false : (v_[Player_Flags] & FLAG_TRANSPOSED_WALL_BOX) != 0);
        Refresh_Tiles();
        if (argument == 0)
            Setup();
        // Signed, as the variable is: an object handle (bit 31 set) is below every plane count, so
        // a rider of an object steps along the ground (the object's collision handler follows the
        // ground and hands over; the tile follower runs only for plane numbers). A value of
        // Num_Tile_Planes or more is moved by nothing.
        const int32_t on_path = v_[Player_On_Path];
        if (on_path != 0 && on_path < int32_t(Num_Tile_Planes)) {
            if (!Step_Ground(argument))
                return;
        } else if (on_path == 0 && argument == 0 && v_[Player_Was_On_Path] == 0) {
            v_[Player_X_Count] = Saturate(int64_t(v_[Player_X_Count]) + v_[Player_X_Vel]);
            v_[Player_Y_Count] = Saturate(int64_t(v_[Player_Y_Count]) + v_[Player_Y_Vel]);
        }
        for (int32_t landings = 0; on_path < int32_t(Num_Tile_Planes) && v_[Player_On_Path] == 0; landings++) {
            const Air end = Step_Air(argument);
            if (end == Air::ENDED)
                return;
            if (end != Air::LANDED || landings >= MAX_LANDINGS)
                break;
            if (!Step_Ground(2))
                return;
        }
        Sense_Contacts();
    }

private:
    PlayerSlot &slot_;
    int32_t *v_;
    uint32_t mode_;
    Side feet_, forward_;
    const AngleStep (&steps_)[2][2];
    bool step_x_;   // the stepped axis is X; the feet axis is the other
    bool plane_ok_ = false;
    uint32_t plane_ = 0;
    PlayerTileFrame frame_{};

    // Collision handlers may change the solid plane or the wrap registers.
    void Refresh_Tiles()
    {
        plane_ = uint32_t(v_[Player_Solid_Plane_1]);
        plane_ok_ = plane_ < Num_Tile_Planes && Tile_Plane;
        frame_ = Player_Tile_Frame(slot_.Index, plane_);
    }

    int32_t &Pos(bool x) { return v_[x ? Player_X_Pos : Player_Y_Pos]; }
    int32_t &Vel(bool x) { return v_[x ? Player_X_Vel : Player_Y_Vel]; }
    int32_t &Count(bool x) { return v_[x ? Player_X_Count : Player_Y_Count]; }
    int32_t &Previous_Vel(bool x) { return v_[x ? Player_Previous_X_Vel : Player_Previous_Y_Vel]; }
    int32_t &Contact(Side s) { return v_[SIDES[s].contact]; }

    int32_t Edge(Side s) const
    {
        const int32_t edges[4] = {slot_.Box_Bottom, slot_.Box_Right, slot_.Box_Top, slot_.Box_Left};
        return edges[s];
    }
    int32_t Inner(Side s) const
    {
        const int32_t inner[4] = {slot_.Box_Inner_Bottom, slot_.Box_Inner_Right, slot_.Box_Inner_Top,
                                  slot_.Box_Inner_Left};
        return inner[s];
    }

    TileSample At(bool fixed_x, int64_t fixed, int64_t along)
    {
        return fixed_x ? Player_Tile_At(frame_, fixed, along) : Player_Tile_At(frame_, along, fixed);
    }
    static bool Solid(TileSample t, bool block) { return block ? t.solidity >= 2 : t.solidity != 0; }

    // The points (fixed, from) .. (fixed, to) in increasing order along the other axis. A line of
    // no points tests nothing; one longer than a 16-bit count ends there, so a frame with absurd
    // bounds costs at most that many tests. The contact pass keeps the length it scanned.
    LineHits Scan(bool fixed_x, int64_t fixed, int64_t from, int64_t to, bool block, bool stop, bool keep_length)
    {
        const int64_t length = to - from + 1;
        if (keep_length)
            Player_Collision_Length = int16_t(length > INT16_MAX ? INT16_MAX : length < INT16_MIN ? INT16_MIN : length);
        if (length > MAX_LINE_POINTS)
            to = from + MAX_LINE_POINTS - 1;
        return Scan_Tile_Line(frame_, fixed_x, fixed, from, to, block, stop);
    }

    // The line across the stepped axis on side s (the feet or head side), at its edge or inner row.
    LineHits Across(Side s, bool inner, bool block, bool stop, bool keep_length)
    {
        const bool fixed_x = SIDES[s].x_axis;
        const int64_t fixed = int64_t(Pos(fixed_x)) + (inner ? Inner(s) : Edge(s));
        const int64_t along = Pos(!fixed_x);
        return Scan(fixed_x, fixed, along + Inner(Low_Side(!fixed_x)), along + int64_t(Edge(High_Side(!fixed_x))) - 1,
                    block, stop, keep_length);
    }

    // The side line of side s on the stepped axis: its edge, trimmed by the floor slope tolerance
    // at the feet end and by the ceiling slope tolerance at the head end.
    LineHits Side_Line(Side s, bool stop, bool keep_length)
    {
        const bool fixed_x = SIDES[s].x_axis;
        const int64_t fixed = int64_t(Pos(fixed_x)) + Edge(s);
        const int64_t along = Pos(!fixed_x);
        const bool feet_high = SIDES[feet_].sign > 0;
        const int64_t low_trim = feet_high ? Ceiling_Slope_Tolerance : Floor_Slope_Tolerance;
        const int64_t high_trim = feet_high ? Floor_Slope_Tolerance : Ceiling_Slope_Tolerance;
        const int64_t from = along + Inner(Low_Side(!fixed_x)) + low_trim;
        const int64_t to = along + int64_t(Edge(High_Side(!fixed_x))) - 1 - high_trim;
        if (to >= from)
            return Scan(fixed_x, fixed, from, to, true, stop, keep_length);
        // Tolerances that together cover the whole side leave the line no point. The side still
        // senses its middle point, as it does on the path without flag bit 7: a side that sensed
        // nothing would let the player into a wall, and the corner push-out would then carry it
        // along the wall's whole height, through the ground below.
        if (keep_length)
            Player_Collision_Length = int16_t(std::max<int64_t>(to - from + 1, INT16_MIN));
        LineHits hits;
        hits.any = Side_Point(s);
        return hits;
    }

    bool Side_Point(Side s)
    {
        const bool fixed_x = SIDES[s].x_axis;
        const int32_t mid = fixed_x ? slot_.Box_Mid_Y : slot_.Box_Mid_X;
        return Solid(At(fixed_x, int64_t(Pos(fixed_x)) + Edge(s), int64_t(Pos(!fixed_x)) + mid), true);
    }

    // With the side's flag and its axis not wrapping, the edge of the wrap area blocks the side
    // (255); the contact pass also puts the player back on the limit.
    void Wrap_Edge(Side s, bool clamp)
    {
        const WorldSide &side = SIDES[s];
        if (!(v_[Player_Flags] & side.wrap_flag) || (side.x_axis ? frame_.wrap_x : frame_.wrap_y))
            return;
        const int64_t bound = side.x_axis ? (side.sign > 0 ? frame_.right : frame_.left)
                                          : (side.sign > 0 ? frame_.bottom : frame_.top);
        const int64_t limit = bound - side.sign - int64_t(Edge(s));
        int32_t &pos = Pos(side.x_axis);
        if (side.sign > 0 ? pos < limit : pos > limit)
            return;
        Contact(s) = 255;
        if (clamp)
            pos = Saturate(limit);
    }

    // The most pixels a lift or climb may take: the plane's height along the feet axis, or the
    // wrap size when that axis wraps.
    int64_t Climb_Limit() const
    {
        const bool x = SIDES[feet_].x_axis;
        return x ? (frame_.wrap_x ? frame_.width : frame_.plane_width)
                 : (frame_.wrap_y ? frame_.height : frame_.plane_height);
    }

    // Moves the player along the feet axis (toward its head, or toward its feet for the head's
    // corner push-out) while `solid` holds; gives up, position back, after the limit, so a column
    // solid all the way neither hangs nor reads without end.
    template <typename Solid_Now> void Push_While(bool toward_head, Solid_Now solid)
    {
        int32_t &pos = Pos(SIDES[feet_].x_axis);
        const int32_t start = pos;
        const int64_t limit = Climb_Limit();
        const int64_t step = toward_head ? -SIDES[feet_].sign : SIDES[feet_].sign;
        for (int64_t n = 0; solid(); n++) {
            if (n >= limit) {
                pos = start;
                return;
            }
            pos = Saturate(int64_t(pos) + step);
        }
    }
    template <typename Solid_Now> void Raise_While(Solid_Now solid) { Push_While(true, solid); }

    // True when the call must end: a collision handler changed the mode. On the path a change to
    // a neighbouring orientation continues there.
    bool Collide(bool on_path)
    {
        Player_Collisions();
        Refresh_Tiles();
        const uint32_t now = uint32_t(v_[Player_Path_Mode]);
        if (now == mode_)
            return false;
        if (on_path && (now == ((mode_ + 1) & 3) || now == ((mode_ + 3) & 3)))
            Move_Player[now](1);
        return true;
    }

    void Setup()
    {
        if (v_[Player_Flags] & FLAG_SLOPE) {
            if (v_[Player_On_Path] != 0) {
                const uint32_t angle = uint32_t(v_[Player_Path_Angle]) & 255;
                const int64_t speed = v_[Player_Path_Vel];
                v_[Player_X_Vel] = Saturate((Cos_Table[angle] * speed) >> 8);
                v_[Player_Y_Vel] = Saturate((Sin_Table[angle] * speed) >> 8);
            } else {
                Vel(step_x_) = Saturate(int64_t(SIDES[forward_].sign) * v_[Player_Path_Vel]);
            }
        }
        Start_Player_Move(v_);
    }

    void Leave_Path()
    {
        v_[Player_On_Path] = 0;
        v_[Player_Path_Vel] = Saturate(int64_t(SIDES[forward_].sign) * Vel(step_x_));
    }

    void Hand_Over(uint32_t to)
    {
        v_[Player_Path_Mode] = int32_t(to);
        int32_t &from_count = Count(step_x_);
        const Side to_forward = FORWARD_SIDE[to];
        Count(SIDES[to_forward].x_axis) = Saturate(int64_t(SIDES[forward_].sign) * SIDES[to_forward].sign * from_count);
        from_count = 0;
        Move_Player[to](1);
    }

    // Stepping along the ground; false when the call has ended (a handover or a mode change).
    bool Step_Ground(uint8_t argument)
    {
        int32_t &count = Count(step_x_);
        if (argument == 0)
            count = Saturate(int64_t(count) + Vel(step_x_));
        else if (argument == 1)
            count = count >= 256 ? count - 256 : Saturate(int64_t(count) + 256);
        while (count >= 256 || count <= -256) {
            const Side lead = count >= 256 ? High_Side(step_x_) : Low_Side(step_x_);
            const int8_t dir = SIDES[lead].sign;
            if (plane_ok_ && ((v_[Player_Flags] & FLAG_SIDE_LINES) ? Side_Line(lead, true, false).any : Side_Point(lead)))
                Contact(lead) = int32_t(plane_);
            Wrap_Edge(lead, false);
            Player_Has_Gone_Up = 0;
            if (Collide(true))
                return false;
            if (v_[Player_On_Path] == 0)
                break;
            if (Contact(lead) != 0) {
                int32_t &vel = Vel(step_x_);
                if (dir > 0 ? vel > 0 : vel < 0) {
                    vel = 0;
                    v_[Player_Path_Vel] = 0;
                    count = 256 * dir;
                }
            } else {
                int32_t &pos = Pos(step_x_);
                pos = Saturate(int64_t(pos) + dir);
                if (v_[Player_On_Path] > 0 && Player_Has_Gone_Up == 0 && plane_ok_ && !Follow_Ground(lead))
                    return false;
            }
            const int32_t before = count;
            count = before >= 256 ? before - 256 : before <= -256 ? before + 256 : before;
            if (before < 512 && before > -512)
                break;
        }
        return true;
    }

    // The ground follower after a pixel toward `lead`, with the angle step; false when it handed
    // the player over.
    bool Follow_Ground(Side lead)
    {
        const bool feet_x = SIDES[feet_].x_axis;
        const int8_t feet_sign = SIDES[feet_].sign;
        int32_t &pos = Pos(feet_x);
        const int32_t start = pos;
        const int64_t lead_column = int64_t(Pos(step_x_)) + Inner(lead);
        const int64_t trail_column = int64_t(Pos(step_x_)) + Inner(Opposite(lead));
        const int64_t feet_edge = Edge(feet_), feet_inner = Inner(feet_);
        const bool backward = lead != forward_;
        const int32_t ft = Floor_Slope_Tolerance, ft2 = Floor_Slope_Tolerance2;
        bool rising;
        int64_t angle_column, angle_row;
        if (Solid(At(step_x_, lead_column, start + feet_edge), false)) {
            Raise_While([&] { return Solid(At(step_x_, lead_column, pos + feet_inner), false); });
            Player_Has_Gone_Up = 1;
            rising = true;
            angle_column = lead_column;
            angle_row = pos + feet_edge;
        } else {
            if ((v_[Player_Flags] & FLAG_SLOPE) && steps_[backward][0].keep.Has(v_[Player_Path_Angle])) {
                bool ground = false;
                for (int32_t i = 0; i < ft2 && !ground; i++)
                    ground = Solid(At(step_x_, lead_column, start + feet_edge + int64_t(feet_sign) * (ft - i)), false);
                if (!ground) {
                    Leave_Path();
                    return true;
                }
            }
            for (int32_t i = 0; i < ft2; i++) {
                const int64_t candidate = start + int64_t(feet_sign) * (ft - i);
                if (Solid(At(step_x_, trail_column, candidate + feet_edge), false))
                    pos = Saturate(candidate);
            }
            if (pos == start)
                return true;
            rising = false;
            angle_column = trail_column;
            angle_row = start + feet_edge;
        }
        if (!(v_[Player_Flags] & FLAG_ANGLES))
            return true;
        const int32_t angle = At(step_x_, angle_column, angle_row).angle;
        const AngleStep &step = steps_[backward][rising ? 0 : 1];
        v_[Player_Path_Angle] = step.keep.Has(angle) ? angle : SIDES[feet_].default_angle;
        if (step.hand_over.Has(angle)) {
            Hand_Over(step.to_mode);
            return false;
        }
        if (step.leave.Has(angle)) {
            pos = start;
            Leave_Path();
        }
        return true;
    }

    static void Toward_Zero(int32_t &count)
    {
        if (count >= 256)
            count -= 256;
        else if (count <= -256)
            count += 256;
    }

    // Moving toward the feet, or not moving along the feet axis at all.
    bool Toward_Feet()
    {
        const bool feet_x = SIDES[feet_].x_axis;
        return int64_t(SIDES[feet_].sign) * Vel(feet_x) >= 0;
    }

    // After a pixel along the stepped axis toward `lead`: out of a corner at the head (toward the
    // feet), then, moving toward the feet, out of one at the feet (toward the head).
    void Push_Out_Of_Corners(Side lead)
    {
        const int64_t column = int64_t(Pos(step_x_)) + Inner(lead);
        const bool feet_x = SIDES[feet_].x_axis;
        const Side head = Opposite(feet_);
        Push_While(false, [&] {
            if (!Solid(At(step_x_, column, int64_t(Pos(feet_x)) + Inner(head)), true))
                return false;
            Contact(head) = int32_t(plane_);
            return true;
        });
        if (!Toward_Feet())
            return;
        Push_While(true, [&] {
            if (!Solid(At(step_x_, column, int64_t(Pos(feet_x)) + Inner(feet_)), false))
                return false;
            Contact(feet_) = int32_t(plane_);
            return true;
        });
    }

    // One pixel toward world side s in the air, when its count has one due.
    Air Air_Pixel(bool x_axis, bool major_is_step, uint8_t argument)
    {
        const int32_t count = Count(x_axis);
        if (count < 256 && count > -256)
            return Air::MOVED;
        const Side s = count >= 256 ? High_Side(x_axis) : Low_Side(x_axis);
        const WorldSide &side = SIDES[s];
        if (plane_ok_) {
            const LineHits hits = s == feet_             ? Across(s, false, false, true, false)
                                  : s == Opposite(feet_) ? Across(s, false, true, true, false)
                                                         : Side_Line(s, true, false);
            if (hits.any)
                Contact(s) = int32_t(plane_);
        }
        Wrap_Edge(s, false);
        Player_Has_Gone_Up = 0;
        // The handlers see only this axis's motion.
        int32_t &other = Count(!x_axis);
        int32_t &parked = v_[x_axis ? Player_Leftover_Y_Count : Player_Leftover_X_Count];
        parked = other;
        other = 0;
        Player_Collisions();
        other = parked;
        parked = 0;
        Refresh_Tiles();
        if (uint32_t(v_[Player_Path_Mode]) != mode_)
            return Air::ENDED;
        if (Contact(s) == 0) {
            int32_t &pos = Pos(x_axis);
            pos = Saturate(int64_t(pos) + side.sign);
            if (x_axis == step_x_ && plane_ok_)
                Push_Out_Of_Corners(s);
            return Air::MOVED;
        }
        int32_t &vel = Vel(x_axis);
        if (int64_t(side.sign) * vel > 0) {
            vel = 0;
            if (x_axis == step_x_)
                v_[Player_Path_Vel] = 0;
        }
        Count(x_axis) = 0;
        if ((v_[Player_Flags] & FLAG_STOP_ON_BLOCK) && argument != 2) {
            parked = other;
            other = 0;
            return Air::STOP;
        }
        if (s == feet_ && (v_[Player_Flags] & FLAG_LAND) && Toward_Feet()) {
            v_[Player_On_Path] = Contact(feet_);
            if (major_is_step)
                Toward_Zero(Count(step_x_));
            return Air::LANDED;
        }
        return Air::BLOCKED;
    }

    // Both axes at once, pixel by pixel, the minor axis spread over the major one as a line is
    // drawn. Equal counts make Y the major axis. A block on the major axis starts again from the
    // counts as they are; one on the minor axis only ends that axis's motion.
    Air Step_Air(uint8_t argument)
    {
        for (;;) {
            const int64_t a = std::llabs(int64_t(v_[Player_X_Count]));
            const int64_t b = std::llabs(int64_t(v_[Player_Y_Count]));
            const bool major_x = a > b;
            const int64_t major = major_x ? a : b, minor = major_x ? b : a;
            if (major < 256)
                return Air::STOP;
            const bool major_is_step = major_x == step_x_;
            int64_t accumulator = 0;
            for (;;) {
                Air end = Air_Pixel(major_x, major_is_step, argument);
                if (end == Air::BLOCKED)
                    break;
                if (end != Air::MOVED)
                    return end;
                accumulator += minor;
                if (accumulator >= major) {
                    accumulator -= major;
                    end = Air_Pixel(!major_x, major_is_step, argument);
                    if (end != Air::MOVED && end != Air::BLOCKED)
                        return end;
                    Toward_Zero(Count(!major_x));
                }
                int32_t &count = Count(major_x);
                const int64_t before = std::llabs(int64_t(count));
                Toward_Zero(count);
                if (before < 256)
                    return Air::STOP;
                if (before < 512)
                    break;
            }
        }
    }

    // The angle candidate of a line on side s: its first point's tile, then its last point's
    // (which wins), each only when solid and in the side's range.
    static int32_t Candidate(Side s, const LineHits &hits, int32_t none)
    {
        int32_t angle = none;
        if (hits.first_solid && SIDES[s].first.Has(hits.first_angle))
            angle = hits.first_angle;
        if (hits.last_solid && SIDES[s].last.Has(hits.last_angle))
            angle = hits.last_angle;
        return angle;
    }

    // A blocked head or side stops the motion toward it when the frame started moving that way.
    void Stop_Toward(Side s, int32_t candidate, bool path_speed)
    {
        const WorldSide &side = SIDES[s];
        if (Contact(s) == 0 || int64_t(side.sign) * Previous_Vel(side.x_axis) <= 0)
            return;
        int32_t &vel = Vel(side.x_axis);
        if (int64_t(side.sign) * vel > 0) {
            vel = 0;
            Count(side.x_axis) = 0;
            if (path_speed)
                v_[Player_Path_Vel] = 0;
        }
        if (v_[Player_Collision_Angle] >= 256)
            v_[Player_Collision_Angle] = candidate;
    }

    void Sense_Side(Side s, bool lines)
    {
        int32_t candidate = SIDES[s].default_angle;
        if (lines) {
            const LineHits hits = Side_Line(s, false, true);
            if (hits.any)
                Contact(s) = int32_t(plane_);
            candidate = Candidate(s, hits, candidate);
        } else if (Side_Point(s)) {
            Contact(s) = int32_t(plane_);
        }
        Wrap_Edge(s, true);
        Stop_Toward(s, candidate, true);
    }

    void Sense_Contacts()
    {
        const bool feet_x = SIDES[feet_].x_axis;
        const int8_t feet_sign = SIDES[feet_].sign;
        int32_t &feet_vel = Vel(feet_x);
        int32_t &feet_count = Count(feet_x);
        const auto rising_in_air = [&] { return int64_t(feet_sign) * feet_vel < 0 && v_[Player_On_Path] == 0; };
        int32_t floor_angle = SIDES[feet_].default_angle;
        if (plane_ok_) {
            if (!rising_in_air())
                Raise_While([&] { return Across(feet_, true, false, true, false).any; });
            const LineHits hits = Across(feet_, false, false, false, true);
            if (hits.any)
                Contact(feet_) = int32_t(plane_);
            floor_angle = Candidate(feet_, hits, floor_angle);
        }
        if (rising_in_air()) {
            if (Collide(false))
                return;
        } else {
            // The handlers see the player pressing one pixel toward its feet.
            if (int64_t(feet_sign) * feet_count < 0)
                feet_count = 0;
            feet_count = Saturate(int64_t(feet_count) + 256 * feet_sign);
            PlatAng = NO_PLATFORM_ANGLE;
            Player_Has_Gone_Up = 0;
            const bool ended = Collide(false);
            if (PlatAng < 256)
                floor_angle = PlatAng;
            if (ended)
                return;
            if (int64_t(feet_sign) * feet_count >= 256)
                feet_count = Saturate(int64_t(feet_count) - 256 * feet_sign);
            Wrap_Edge(feet_, true);
            if (Contact(feet_) == 0) {
                if (v_[Player_On_Path] != 0)
                    Leave_Path();
            } else if (int64_t(feet_sign) * feet_vel >= 0 || v_[Player_On_Path] != 0) {
                v_[Player_Path_Angle] = floor_angle;
                if (v_[Player_Was_On_Path] == 0 && int64_t(feet_sign) * Previous_Vel(feet_x) > 0) {
                    if (int64_t(feet_sign) * feet_vel > 0) {
                        feet_vel = 0;
                        feet_count = 0;
                    }
                    if (v_[Player_Collision_Angle] >= 256)
                        v_[Player_Collision_Angle] = floor_angle;
                }
                if (v_[Player_Flags] & FLAG_LAND)
                    v_[Player_On_Path] = Contact(feet_);
            }
        }
        if (!plane_ok_)
            return;
        const Side head = Opposite(feet_);
        const LineHits hits = Across(head, false, true, false, true);
        if (hits.any)
            Contact(head) = int32_t(plane_);
        Wrap_Edge(head, true);
        if (v_[Player_On_Path] == 0)
            Stop_Toward(head, Candidate(head, hits, SIDES[head].default_angle), false);
        const bool lines = v_[Player_On_Path] == 0 || (v_[Player_Flags] & FLAG_SIDE_LINES);
        Sense_Side(Low_Side(step_x_), lines);
        Sense_Side(High_Side(step_x_), lines);
    }
};

} // namespace

namespace {

void Move_Player_Standing(uint32_t mode, uint8_t argument)
{
    PlayerSlot *slot = CurrPlayer_Ptr;
    if (!slot || !Player_Has_Values(*slot))
        return;
    GroundMover(*slot, mode).Run(argument);
}

} // namespace

void Move_Player_Standing_Floor(uint8_t argument)
{
    Move_Player_Standing(0, argument);
}

void Move_Player_Standing_Right_Wall(uint8_t argument)
{
    Move_Player_Standing(1, argument);
}

void Move_Player_Standing_Ceiling(uint8_t argument)
{
    Move_Player_Standing(2, argument);
}

void Move_Player_Standing_Left_Wall(uint8_t argument)
{
    Move_Player_Standing(3, argument);
}

void Reset_Brask_Ground()
{
    Floor_Slope_Tolerance = Floor_Slope_Tolerance2 = Ceiling_Slope_Tolerance = 0;
    Player_Has_Gone_Up = 0;
    PlatAng = NO_PLATFORM_ANGLE;
    Player_Collision_Length = 0;
    testcoordx = testcoordy = 0;
}
