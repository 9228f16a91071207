// The tiled object as solid ground: a 4 x 2-tile block drawn in the player's own frame (feet down)
// and turned with the player into each of the four orientations, so that every case checks the
// same contacts, lift and angles on the floor, on both walls and on the ceiling.
#include "objects/behaviours/behaviours.h"

#include "brask/brask.h"
#include "fatal_pattern.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The block as the player sees it on the floor: 32 x 16 pixels, 4 x 2 tiles.
constexpr int32_t LOCAL_W = 32, LOCAL_H = 16;
constexpr int32_t OBJ_X = 1000, OBJ_Y = 2000;
constexpr int32_t PLAYER_X = 5000, PLAYER_Y = 6000;
constexpr int32_t NONE = 256;       // no collision angle yet
constexpr int32_t NO_PLAT = NO_PLATFORM_ANGLE;

struct Fill {
    int32_t x0, x1, y0, y1;
    uint8_t solidity;
};
struct TileAngle {
    int32_t column, row;
    uint8_t angle;
};

// A vector of the player's frame in the world of orientation m: its down is the feet side.
std::array<int64_t, 2> Turn(uint32_t m, int64_t x, int64_t y)
{
    switch (m) {
    case 1: return {y, -x};
    case 2: return {-x, -y};
    case 3: return {-y, x};
    default: return {x, y};
    }
}
// A block pixel of the player's frame in the turned block.
std::array<int64_t, 2> Turn_Pixel(uint32_t m, int64_t x, int64_t y)
{
    switch (m) {
    case 1: return {y, LOCAL_W - 1 - x};
    case 2: return {LOCAL_W - 1 - x, LOCAL_H - 1 - y};
    case 3: return {LOCAL_H - 1 - y, x};
    default: return {x, y};
    }
}
// An angle of the player's frame in the world; "none" values stay.
int32_t Turn_Angle(uint32_t m, int32_t a)
{
    return a >= 256 ? a : (a - 64 * int32_t(m)) & 255;
}

enum LocalSide { TOP, BOTTOM, LEFT, RIGHT };
// The world contact variable of a side of the player's frame.
PlayerVarIndex Contact_Of(uint32_t m, LocalSide s)
{
    const int64_t dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const std::array<int64_t, 2> d = Turn(m, dirs[s][0], dirs[s][1]);
    if (d[0] < 0)
        return Player_Cant_Go_Left;
    if (d[0] > 0)
        return Player_Cant_Go_Right;
    return d[1] < 0 ? Player_Cant_Go_Up : Player_Cant_Go_Down;
}

// Player 0 on path mode m against object 0, a tiled object whose block is the picture turned.
struct TiledWorld {
    ScriptWorld world{1};
    ObjectRecord *o = Object[0];
    int32_t *v = Players[0].Vars;
    uint8_t solid[LOCAL_H][LOCAL_W] = {};
    uint8_t angles[2][4] = {};

    TiledWorld()
    {
        Make_Player_Current(0);
        CurrObj = o;
        CurrObjValues = o->Values;
        Floor_Slope_Tolerance = Ceiling_Slope_Tolerance = 2;
        PlatAng = NO_PLAT;
    }
    ~TiledWorld() { Resize_Tile_Array(0); }

    void Draw(const std::vector<Fill> &fills, const std::vector<TileAngle> &tile_angles)
    {
        for (const Fill &f : fills)
            for (int32_t y = f.y0; y <= f.y1; y++)
                for (int32_t x = f.x0; x <= f.x1; x++)
                    solid[y][x] = f.solidity;
        for (const TileAngle &a : tile_angles)
            angles[a.row][a.column] = a.angle;
    }

    // The turned block on the object (k = 1, plane `plane`), one level tile per distinct tile.
    void Build(uint32_t m, int32_t plane)
    {
        const bool upright = m % 2 == 0;
        const int32_t w = upright ? LOCAL_W / 8 : LOCAL_H / 8, h = upright ? LOCAL_H / 8 : LOCAL_W / 8;
        std::vector<std::array<uint8_t, 65>> tiles(w * h);
        for (int32_t y = 0; y < LOCAL_H; y++)
            for (int32_t x = 0; x < LOCAL_W; x++) {
                const auto p = Turn_Pixel(m, x, y);
                std::array<uint8_t, 65> &t = tiles[(p[1] / 8) * w + p[0] / 8];
                t[(p[0] % 8) * 8 + p[1] % 8] = solid[y][x];
                t[64] = uint8_t(Turn_Angle(m, angles[y / 8][x / 8]));
            }
        std::map<std::array<uint8_t, 65>, int32_t> known;
        known[std::array<uint8_t, 65>{}] = 0;
        std::vector<int32_t> numbers;
        for (const auto &t : tiles) {
            auto found = known.find(t);
            const int32_t n = found != known.end() ? found->second : int32_t(known.size());
            known.emplace(t, n);
            numbers.push_back(n);
        }
        Resize_Tile_Array(int(known.size()));
        for (const auto &[t, n] : known) {
            std::copy(t.begin(), t.begin() + 64, LevelTiles[n].solidity);
            LevelTiles[n].angle = t[64];
        }
        Block(w, h, plane, numbers);
    }

    void Block(int32_t w, int32_t h, int32_t plane, const std::vector<int32_t> &numbers)
    {
        Resize_Object_Values(*o, uint16_t(17 + numbers.size()));
        CurrObjValues = o->Values;
        o->Values[ObjValue_X_Pos] = OBJ_X;
        o->Values[ObjValue_Y_Pos] = OBJ_Y;
        o->Values[13] = 1;
        o->Values[14] = w;
        o->Values[15] = h;
        o->Values[16] = plane;
        std::copy(numbers.begin(), numbers.end(), o->Values + 17);
    }

    // The box L..R x T..B of the player's frame (block coordinates), turned and put in the world.
    void Box(uint32_t m, int64_t l, int64_t r, int64_t t, int64_t b)
    {
        const auto a = Turn_Pixel(m, l, t), c = Turn_Pixel(m, r, b);
        const bool upright = m % 2 == 0;
        const int64_t left = OBJ_X - 4 * (upright ? LOCAL_W / 8 : LOCAL_H / 8);
        const int64_t top = OBJ_Y - 4 * (upright ? LOCAL_H / 8 : LOCAL_W / 8);
        PlayerSlot &p = Players[0];
        p.World_Left = int32_t(left + std::min(a[0], c[0]));
        p.World_Right = int32_t(left + std::max(a[0], c[0]));
        p.World_Top = int32_t(top + std::min(a[1], c[1]));
        p.World_Bottom = int32_t(top + std::max(a[1], c[1]));
    }

    // A pair of the player's frame (velocities, counts) into two world variables.
    void Set_Pair(uint32_t m, PlayerVarIndex x, PlayerVarIndex y, int32_t lx, int32_t ly)
    {
        const auto d = Turn(m, lx, ly);
        v[x] = int32_t(d[0]);
        v[y] = int32_t(d[1]);
    }

    int32_t Handle() const { return int32_t(Object_Handle(*o)); }
};

struct Motion {
    int32_t vel_x, vel_y, count_x, count_y, previous_x, previous_y;
};
constexpr Motion STILL{0, 0, 0, 0, 0, 0};
constexpr Motion DOWN{0, 300, 0, 256, 0, 300};
constexpr Motion UP{0, -300, 0, -256, 0, -300};
constexpr Motion LEFT_AIR{-300, 0, 0, 0, -300, 0};   // the walking count stays below a pixel

// An expected angle where both ends of a line qualify: the end of higher world coordinate wins, which
// is the player's right end on the floor and left wall and its left end on the right wall and
// ceiling. Where one angle is given it holds in every orientation.
struct EndAngle {
    int32_t right_end_last, left_end_last;
    EndAngle(int32_t both) : right_end_last(both), left_end_last(both) {}
    EndAngle(int32_t right_last, int32_t left_last) : right_end_last(right_last), left_end_last(left_last) {}
    int32_t In(uint32_t m) const { return Turn_Angle(m, m == 1 || m == 2 ? left_end_last : right_end_last); }
};

struct Case {
    const char *what;
    std::vector<Fill> fills;
    std::vector<TileAngle> tile_angles;
    int64_t l, r, t, b;
    Motion motion;
    bool rider;                 // Player_On_Path is the object's handle (else 0)
    int32_t flags;
    int32_t collision_angle;    // before the call
    int32_t block_plane, solid_plane;
    uint8_t ft, ct;
    // Expected, in the player's frame: contacts top, bottom, left, right; the lift toward the
    // head; the collision angle and PlatAng after the call.
    std::array<bool, 4> contacts;
    int32_t lift;
    EndAngle collision_after;
    EndAngle plat_after;
};

// The top of the ground is row 8 (the lower tile row solid); tile column 0 has angle 20 and
// column 1 angle 230 in the lower row, 100 and 160 in the upper.
const std::vector<Fill> GROUND = {{0, 31, 8, 15, 3}};
const std::vector<Fill> PLATFORM = {{0, 31, 8, 15, 1}};
const std::vector<Fill> CEILING = {{0, 31, 0, 7, 2}};
const std::vector<TileAngle> FLOOR_ANGLES = {{0, 1, 20}, {1, 1, 230}};
const std::vector<TileAngle> CEILING_ANGLES = {{0, 0, 100}, {1, 0, 160}};
// A wall over columns 21-31: all the way down, or only where a box's corners reach.
const std::vector<Fill> WALL = {{21, 31, 0, 15, 2}};
const std::vector<Fill> WALL_AT_CORNERS = {{21, 31, 1, 3, 2}, {21, 31, 12, 14, 2}};
const std::vector<Fill> LEFT_WALL = {{0, 5, 0, 15, 2}};

const std::vector<Case> CASES = {
    // Gates.
    {"plane 2 against solid plane 1", GROUND, FLOOR_ANGLES, 4, 15, -2, 11, DOWN, false, 0, NONE, 2, 1, 3, 2,
     {false, false, false, false}, 0, NONE, NO_PLAT},
    {"plane 2 against solid plane 2", GROUND, FLOOR_ANGLES, 4, 15, -2, 11, DOWN, false, 0, NONE, 2, 2, 3, 2,
     {false, true, false, false}, 3, NONE, {230, 20}},
    {"plane 0 against any plane", GROUND, FLOOR_ANGLES, 4, 15, -2, 11, DOWN, false, 0, NONE, 0, 7, 3, 2,
     {false, true, false, false}, 3, NONE, {230, 20}},
    {"plane 258 reads as 2", GROUND, FLOOR_ANGLES, 4, 15, -2, 11, DOWN, false, 0, NONE, 258, 2, 3, 2,
     {false, true, false, false}, 3, NONE, {230, 20}},
    {"feet row one above the block", {{0, 31, 0, 15, 3}}, FLOOR_ANGLES, 4, 15, -14, -1, DOWN, false, 0, NONE, 0, 1,
     2, 2, {false, false, false, false}, 0, NONE, NO_PLAT},
    {"box one pixel past the right edge", {{0, 31, 0, 15, 3}}, {}, 33, 44, 2, 13, STILL, false, 0, NONE, 0, 1, 2, 2,
     {false, false, false, false}, 0, NONE, NO_PLAT},
    {"box touching the right edge: its left column only", {{0, 31, 0, 15, 3}}, {}, 31, 42, 2, 13, STILL, false, 0,
     NONE, 0, 1, 2, 2, {false, false, true, false}, 0, NONE, NO_PLAT},

    // Toward the feet: lifted out of the three solid rows above the feet row.
    {"lift of 3, both end tiles in their windows", GROUND, FLOOR_ANGLES, 4, 15, -2, 11, DOWN, false, 0, NONE, 0, 1,
     3, 2, {false, true, false, false}, 3, NONE, {230, 20}},
    {"lift of 3, only the first end's tile", GROUND, {{0, 1, 20}}, 4, 15, -2, 11, DOWN, false, 0, NONE, 0, 1, 3, 2,
     {false, true, false, false}, 3, NONE, 20},
    {"lift of 3, no end tile in a window: default", GROUND, {}, 4, 15, -2, 11, DOWN, false, 0, NONE, 0, 1, 3, 2,
     {false, true, false, false}, 3, NONE, 0},
    {"lift onto a platform", PLATFORM, FLOOR_ANGLES, 4, 15, -2, 11, DOWN, false, 0, NONE, 0, 1, 3, 2,
     {false, true, false, false}, 3, NONE, {230, 20}},
    {"ends outside the solid: default angle", {{8, 15, 8, 15, 3}}, FLOOR_ANGLES, 4, 19, -2, 11, DOWN, false, 0,
     NONE, 0, 1, 3, 2, {false, true, false, false}, 3, NONE, 0},
    {"resting on the surface: no lift", GROUND, FLOOR_ANGLES, 4, 15, -5, 8, DOWN, false, 0, NONE, 0, 1, 2, 2,
     {false, true, false, false}, 0, NONE, {230, 20}},
    {"still on no path: the feet touch", GROUND, FLOOR_ANGLES, 4, 15, -5, 8, STILL, false, 0, NONE, 0, 1, 2, 2,
     {false, true, false, false}, 0, NONE, NO_PLAT},
    {"still rider: no feet scan", GROUND, FLOOR_ANGLES, 4, 15, -5, 8, STILL, true, 0, NONE, 0, 1, 2, 2,
     {false, false, false, false}, 0, NONE, NO_PLAT},

    // The head.
    {"head moving up: the last end's angle", CEILING, CEILING_ANGLES, 4, 15, 5, 20, UP, false, 0, NONE, 0, 1, 2, 2,
     {true, false, false, false}, 0, {160, 100}, NO_PLAT},
    {"head moving up: an angle set already stays", CEILING, CEILING_ANGLES, 4, 15, 5, 20, UP, false, 0, 40, 0, 1, 2,
     2, {true, false, false, false}, 0, 40, NO_PLAT},
    {"head still: contact only", CEILING, CEILING_ANGLES, 4, 15, 5, 20, STILL, false, 0, NONE, 0, 1, 2, 2,
     {true, false, false, false}, 0, NONE, NO_PLAT},
    {"head count up, speed none: contact only", CEILING, CEILING_ANGLES, 4, 15, 5, 20, {0, 0, 0, -256, 0, 0}, false,
     0, NONE, 0, 1, 2, 2, {true, false, false, false}, 0, NONE, NO_PLAT},
    {"head under a platform: no contact", {{0, 31, 0, 7, 1}}, CEILING_ANGLES, 4, 15, 5, 20, UP, false, 0, NONE, 0,
     1, 2, 2, {false, false, false, false}, 0, NONE, NO_PLAT},

    // The rider's middle points, and the side lines.
    {"rider: wall at the middle row", WALL, {}, 10, 21, 0, 15, {0, 0, 0, 0, 300, 0}, true, 0, NONE, 0, 1, 2, 2,
     {false, false, false, true}, 0, 192, NO_PLAT},
    {"rider: wall at the middle row, not moving to it", WALL, {}, 10, 21, 0, 15, STILL, true, 0, NONE, 0, 1, 2, 2,
     {false, false, false, true}, 0, NONE, NO_PLAT},
    {"rider: wall at the corners only", WALL_AT_CORNERS, {}, 10, 21, 0, 15, {0, 0, 0, 0, 300, 0}, true, 0, NONE, 0,
     1, 2, 2, {false, false, false, false}, 0, NONE, NO_PLAT},
    {"rider with side lines: wall at the corners", WALL_AT_CORNERS, {}, 10, 21, 0, 15, STILL, true, 0x80, NONE, 0,
     1, 2, 2, {false, false, false, true}, 0, NONE, NO_PLAT},
    {"in the air, wall to the left, still", LEFT_WALL, {}, 5, 16, 2, 13, LEFT_AIR, false, 0, NONE, 0, 1, 2, 2,
     {false, false, true, false}, 0, NONE, NO_PLAT},
    {"side span emptied by the tolerances", LEFT_WALL, {}, 5, 16, 2, 7, STILL, false, 0, NONE, 0, 1, 2, 2,
     {false, false, false, false}, 0, NONE, NO_PLAT},
    {"the same span with smaller tolerances", LEFT_WALL, {}, 5, 16, 2, 7, STILL, false, 0, NONE, 0, 1, 1, 1,
     {false, false, true, false}, 0, NONE, NO_PLAT},
    {"uneven tolerances trim their own ends", {{0, 5, 0, 3, 2}}, {}, 5, 16, 0, 12, STILL, false, 0, NONE, 0, 1, 1, 3,
     {false, false, false, false}, 0, NONE, NO_PLAT},
    {"uneven tolerances, the feet end", {{0, 5, 10, 10, 2}}, {}, 5, 16, 0, 12, STILL, false, 0, NONE, 0, 1, 1, 3,
     {false, false, true, false}, 0, NONE, NO_PLAT},
};

class TiledCases : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TiledCases, EveryCaseInThisOrientation)
{
    const uint32_t m = GetParam();
    for (const Case &c : CASES) {
        SCOPED_TRACE(std::string(c.what) + ", orientation " + std::to_string(m));
        TiledWorld w;
        w.Draw(c.fills, c.tile_angles);
        w.Build(m, c.block_plane);
        w.Box(m, c.l, c.r, c.t, c.b);
        int32_t *v = w.v;
        v[Player_Path_Mode] = int32_t(m);
        v[Player_X_Pos] = PLAYER_X;
        v[Player_Y_Pos] = PLAYER_Y;
        w.Set_Pair(m, Player_X_Vel, Player_Y_Vel, c.motion.vel_x, c.motion.vel_y);
        w.Set_Pair(m, Player_X_Count, Player_Y_Count, c.motion.count_x, c.motion.count_y);
        w.Set_Pair(m, Player_Previous_X_Vel, Player_Previous_Y_Vel, c.motion.previous_x, c.motion.previous_y);
        v[Player_On_Path] = c.rider ? w.Handle() : 0;
        v[Player_Flags] = c.flags;
        v[Player_Collision_Angle] = Turn_Angle(m, c.collision_angle);
        v[Player_Solid_Plane_1] = c.solid_plane;
        Floor_Slope_Tolerance = c.ft;
        Ceiling_Slope_Tolerance = c.ct;

        CollisionFuncs[4]();

        for (LocalSide s : {TOP, BOTTOM, LEFT, RIGHT})
            EXPECT_EQ(v[Contact_Of(m, s)], c.contacts[s] ? w.Handle() : 0) << "side " << s;
        const auto lifted = Turn(m, 0, -c.lift);
        EXPECT_EQ(v[Player_X_Pos], PLAYER_X + lifted[0]);
        EXPECT_EQ(v[Player_Y_Pos], PLAYER_Y + lifted[1]);
        EXPECT_EQ(v[Player_Collision_Angle], c.collision_after.In(m));
        EXPECT_EQ(PlatAng, c.plat_after.In(m));
        EXPECT_EQ(v[Player_On_Path], c.rider ? w.Handle() : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, TiledCases, ::testing::Values(0u, 1u, 2u, 3u));

// A solid block and a box inside it, in path mode m: what the call changed.
struct Inside {
    TiledWorld w;
    explicit Inside(uint32_t m)
    {
        w.Draw({{0, 31, 0, 15, 3}}, {});
        w.Build(m, 0);
        w.Box(m, 4, 15, 2, 13);
        w.v[Player_Path_Mode] = int32_t(m);
    }
    bool Touched() const
    {
        for (PlayerVarIndex i : {Player_Cant_Go_Up, Player_Cant_Go_Down, Player_Cant_Go_Left, Player_Cant_Go_Right})
            if (w.v[i] != 0)
                return true;
        return false;
    }
};

TEST(TiledObject, FreeFlightAndDebugModesAreNotTouched)
{
    for (uint32_t m = 0; m < 4; m++) {
        Inside in(m);
        in.w.v[Player_Y_Count] = 256;
        in.w.v[Player_X_Count] = 300;   // a walking count too: the gate comes first
        for (int32_t mode : {4, 5, 6, 7, 8, -1}) {
            in.w.v[Player_Path_Mode] = mode;
            CollisionFuncs[4]();
            EXPECT_FALSE(in.Touched()) << "mode " << mode;
            EXPECT_EQ(in.w.v[Player_Y_Pos], 0);
        }
        in.w.v[Player_Path_Mode] = int32_t(m);
        in.w.v[Player_X_Count] = in.w.v[Player_Y_Count] = 0;
        CollisionFuncs[4]();
        EXPECT_TRUE(in.Touched()) << "orientation " << m << " collides";
    }
}

TEST(TiledObject, BlocksThatTestNothing)
{
    struct Shape {
        const char *what;
        int32_t k, width, height;
        uint16_t values;   // the object's value count
        int32_t tile;      // every tile of the block
    };
    const Shape shapes[] = {
        {"width 0", 1, 0, 2, 30, 1},
        {"height 0", 1, 4, 0, 30, 1},
        {"width 256 reads as 0", 1, 256, 2, 30, 1},
        {"tiles past the values", 1, 4, 2, 24, 1},
        {"k past the values", 20, 4, 2, 30, 1},
        {"k 0", 0, 4, 2, 30, 1},
        {"k negative", -5, 4, 2, 30, 1},
        {"tile numbers past the tile set", 1, 4, 2, 30, 2},
        {"tile numbers at 65535", 1, 4, 2, 30, 65535},
        {"negative tile numbers", 1, 4, 2, 30, -1},
    };
    for (uint32_t m = 0; m < 4; m++)
        for (const Shape &s : shapes) {
            SCOPED_TRACE(std::string(s.what) + ", orientation " + std::to_string(m));
            Inside in(m);
            ObjectRecord &o = *in.w.o;
            Resize_Object_Values(o, s.values);
            CurrObjValues = o.Values;
            // Tile 1 is the solid one; Max_Tiles is 2.
            ASSERT_EQ(Max_Tiles, 2);
            o.Values[13] = s.k;
            for (uint16_t i = 17; i < s.values; i++)
                o.Values[i] = s.tile;
            if (s.k >= 1 && 13 + s.k + 2 < s.values) {
                o.Values[13 + s.k] = s.width;
                o.Values[14 + s.k] = s.height;
                o.Values[15 + s.k] = 0;
            }
            // A pixel toward the feet (the walking count stays 0).
            in.w.v[m % 2 == 0 ? Player_Y_Count : Player_X_Count] = m < 2 ? 256 : -256;
            CollisionFuncs[4]();
            EXPECT_FALSE(in.Touched());
            EXPECT_EQ(PlatAng, NO_PLAT);
        }
}

// The world's 32-bit edge: the box and the block 2^32 - 8 pixels apart on the X axis, which a
// 32-bit subtraction would put inside the block.
TEST(TiledObject, ABoxAcrossTheWorldsEdgeIsFarAway)
{
    for (uint32_t m = 0; m < 4; m++) {
        Inside in(m);
        PlayerSlot &p = Players[0];
        const int32_t width = 8 * in.w.o->Values[14];
        in.w.o->Values[ObjValue_X_Pos] = INT32_MAX - 3;
        const int64_t left = int64_t(INT32_MAX) - 3 - width / 2;
        // Columns width / 2 + 4 .. width - 1 of the block, wrapped past the world's edge.
        const int64_t l = left + width / 2 + 4, r = left + width - 1;
        p.World_Left = int32_t(uint32_t(uint64_t(l)));
        p.World_Right = int32_t(uint32_t(uint64_t(r)));
        ASSERT_LT(p.World_Right, 0) << "the box lies across the edge";
        CollisionFuncs[4]();
        EXPECT_FALSE(in.Touched()) << "orientation " << m;
        // The same box on this side of the edge collides.
        p.World_Left = int32_t(left + 1);
        p.World_Right = int32_t(left + width / 2 + 2);
        CollisionFuncs[4]();
        EXPECT_TRUE(in.Touched()) << "orientation " << m;
    }
}

// A contact holds the object's handle: its record's tag and index, the value scripts use.
TEST(TiledObject, ContactsHoldTheObjectsScriptHandle)
{
    Inside in(0);
    ObjectRecord *o = Object[0];
    EXPECT_EQ(uint32_t(in.w.Handle()), OBJECT_HANDLE_TAG | o->Record_Index);
    EXPECT_EQ(in.w.Handle(), ScriptWorld::Handle(o));
    EXPECT_EQ(Object_Handle_Record(uint32_t(in.w.Handle())), o);
    CollisionFuncs[4]();
    EXPECT_EQ(in.w.v[Player_Cant_Go_Up], ScriptWorld::Handle(o));
}

// The walking step, drawn in the player's frame like the cases above: "right" is forward and
// "down" toward the feet in every orientation. Counts and velocities are the player's own
// (walking, toward the feet); the expected moves too.
struct WalkCase {
    const char *what;
    std::vector<Fill> fills;
    std::vector<TileAngle> tile_angles;
    int64_t l, r, t, b;
    int32_t count, vel_walk, vel_feet;
    bool rider;
    int32_t flags;
    int32_t path_angle;      // before the call (the player's frame; 999: none)
    uint8_t gone_up;         // Player_Has_Gone_Up before the call
    // Expected: the moves along the walking axis and toward the feet, the orientation turned by
    // (0 none, 1 to the next, 3 to the previous), riding after, the path angle, Player_Has_Gone_Up.
    int32_t walked, dropped;
    uint32_t turn;
    bool rider_after;
    int32_t path_angle_after;
    uint8_t gone_up_after;
};

// A bump of 4 pixels on the ground where the lead column of a box over 10..20 stands.
const std::vector<Fill> BUMP = {{0, 31, 8, 15, 3}, {20, 23, 4, 7, 3}};
// Ground only under the left half.
const std::vector<Fill> LEFT_GROUND = {{0, 15, 8, 15, 3}};
// A ledge over the right part, rows 0-2.
const std::vector<Fill> LEDGE = {{19, 31, 0, 2, 3}};

const std::vector<WalkCase> WALK_CASES = {
    {"flat, walking right: a climb of 0", GROUND, {}, 10, 19, -5, 8, 256, 300, 0, true, 0x200, 7, 0,
     0, 0, 0, true, 0, 1},
    {"flat, without angles the path angle stays", GROUND, {}, 10, 19, -5, 8, 256, 300, 0, true, 0, 7, 0,
     0, 0, 0, true, 7, 1},
    {"angle 200 rising at the lead hands over forward", BUMP, {{2, 0, 200}}, 10, 20, -5, 8, 300, 300, 0, true,
     0x200, 0, 0, 1, -4, 1, true, 200, 1},
    {"the same bump without angles: climbed only", BUMP, {{2, 0, 200}}, 10, 20, -5, 8, 300, 300, 0, true, 0, 0,
     0, 0, -4, 0, true, 0, 1},
    {"riding left, a drop onto angle 200: leaves", GROUND, {{2, 0, 200}}, 10, 19, -6, 7, -256, -300, 0, true,
     0x200, 0, 0, 0, 0, 0, false, 200, 0},
    {"riding left, a drop onto angle 215: hands over", GROUND, {{2, 0, 215}}, 10, 19, -6, 7, -256, -300, 0, true,
     0x200, 0, 0, -1, 1, 1, true, 215, 0},
    {"riding left, a drop onto angle 0: kept", GROUND, {}, 10, 19, -6, 7, -256, -300, 0, true, 0x200, 5, 0, 0,
     1, 0, true, 0, 0},
    {"a drop of the tolerance at most", {{0, 31, 9, 15, 3}}, {}, 10, 19, -6, 7, -256, -300, 0, true, 0, 0, 0, 0,
     2, 0, true, 0, 0},
    {"ground beyond the tolerance: no drop", {{0, 31, 10, 15, 3}}, {}, 10, 19, -6, 7, -256, -300, 0, true, 0, 0,
     0, 0, 0, 0, true, 0, 0},
    {"trail samples stop at the block's far edge", {{0, 31, 15, 15, 3}}, {}, 10, 19, 0, 14, 256, 300, 0, true, 0,
     0, 0, 0, 1, 0, true, 0, 0},
    {"a second object after a climb: nothing", GROUND, {}, 10, 19, -6, 7, -256, -300, 0, true, 0x200, 0, 1, 0,
     0, 0, true, 0, 1},
    {"crest: the ground ends at the lead", LEFT_GROUND, {}, 10, 19, -5, 8, 256, 300, 0, true, 0, 230, 0, 0, 0, 0,
     false, 230, 0},
    {"crest: out of the range the rider stays", LEFT_GROUND, {}, 10, 19, -5, 8, 256, 300, 0, true, 0, 0, 0, 0, 0,
     0, true, 0, 0},
    {"crest: feet row one above the block", LEFT_GROUND, {}, 10, 19, -14, -1, 256, 300, 0, true, 0, 230, 0, 0, 0,
     0, false, 230, 0},
    {"a wall at the lead's middle row ends the step", {{0, 31, 8, 15, 3}, {21, 31, 0, 7, 3}}, {}, 10, 21, -5, 8,
     256, 300, 0, true, 0, 0, 0, 0, 0, 0, true, 0, 0},
    {"in the air, a climb at the lead lifts only", GROUND, {}, 10, 19, -5, 10, 256, 300, 0, false, 0x200, 9, 0,
     0, -2, 0, false, 9, 1},
    {"in the air, the head corner in a ledge: pushed down", LEDGE, {}, 10, 19, 0, 13, 256, 300, 0, false, 0, 0, 0,
     0, 3, 0, false, 0, 0},
    {"moving away from the feet, the same push", LEDGE, {}, 10, 19, 0, 13, 256, 300, -300, false, 0, 0, 0, 0, 3,
     0, false, 0, 0},
    {"a rider is not pushed", LEDGE, {}, 10, 19, 0, 13, 256, 300, 0, true, 0, 0, 0, 0, 0, 0, true, 0, 0},
    {"moving away, after a climb this pass: no push", LEDGE, {}, 10, 19, 0, 13, 256, 300, -300, false, 0, 0, 1,
     0, 0, 0, false, 0, 1},
    {"below a pixel: no walking step", LEDGE, {}, 10, 19, 0, 13, 255, 300, 0, false, 0, 0, 0, 0, 0, 0, false, 0,
     0},
};

class TiledWalk : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TiledWalk, EveryCaseInThisOrientation)
{
    const uint32_t m = GetParam();
    for (const WalkCase &c : WALK_CASES) {
        SCOPED_TRACE(std::string(c.what) + ", orientation " + std::to_string(m));
        TiledWorld w;
        w.Draw(c.fills, c.tile_angles);
        w.Build(m, 0);
        w.Box(m, c.l, c.r, c.t, c.b);
        int32_t *v = w.v;
        v[Player_Path_Mode] = int32_t(m);
        v[Player_X_Pos] = PLAYER_X;
        v[Player_Y_Pos] = PLAYER_Y;
        w.Set_Pair(m, Player_X_Vel, Player_Y_Vel, c.vel_walk, c.vel_feet);
        w.Set_Pair(m, Player_X_Count, Player_Y_Count, c.count, 0);
        v[Player_On_Path] = c.rider ? w.Handle() : 0;
        v[Player_Flags] = c.flags;
        v[Player_Path_Angle] = c.path_angle == 999 ? 999 : Turn_Angle(m, c.path_angle);
        v[Player_Path_Vel] = 12345;
        v[Player_Collision_Angle] = NONE;
        Player_Has_Gone_Up = c.gone_up;

        CollisionFuncs[4]();

        const auto moved = Turn(m, c.walked, c.dropped);
        EXPECT_EQ(v[Player_X_Pos], PLAYER_X + moved[0]);
        EXPECT_EQ(v[Player_Y_Pos], PLAYER_Y + moved[1]);
        EXPECT_EQ(v[Player_Path_Mode], int32_t((m + c.turn) & 3));
        EXPECT_EQ(v[Player_On_Path], c.rider_after ? w.Handle() : 0);
        EXPECT_EQ(v[Player_Path_Angle], Turn_Angle(m, c.path_angle_after));
        EXPECT_EQ(Player_Has_Gone_Up, c.gone_up_after);
        // Leaving the path hands the walking speed, forward, to the path speed.
        EXPECT_EQ(v[Player_Path_Vel], c.rider && !c.rider_after ? c.vel_walk : 12345);
        if (c.turn != 0) {
            // The old walking count is spent into the new one, the count forward kept.
            const bool was_x = m % 2 == 0;
            EXPECT_EQ(v[was_x ? Player_X_Count : Player_Y_Count], 0);
            const auto forward_now = Turn((m + c.turn) & 3, c.count, 0);
            EXPECT_EQ(v[was_x ? Player_Y_Count : Player_X_Count], int32_t(forward_now[was_x ? 1 : 0]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, TiledWalk, ::testing::Values(0u, 1u, 2u, 3u));

// Every row of the angle step, in world angles: a rider walking forward or backward onto ground
// that rises (a climb of 0 at the lead) or falls (a drop of one pixel at the trail) with every tile
// at angle a. Each row gives an angle that is kept, one outside the kept range, one that hands
// over (and to which orientation, with the sign of the count it writes) and one that leaves
// (-1: the row never leaves).
struct AngleRow {
    uint32_t mode;
    bool backward, falling;
    int32_t keep, outside, hand;
    uint32_t to;
    int32_t count_sign, leave;
};
const AngleRow ANGLE_ROWS[] = {
    {0, false, false, 192, 191, 223, 1, -1, -1},
    {0, false, true, 64, 65, 33, 3, 1, 63},
    {0, true, false, 1, 0, 63, 3, 1, -1},
    {0, true, true, 255, 191, 208, 1, -1, 193},
    {1, false, false, 191, 192, 129, 2, 1, -1},
    {1, false, true, 193, 0, 240, 0, -1, 241},
    {1, true, false, 193, 192, 255, 0, -1, -1},
    {1, true, true, 128, 127, 159, 2, 1, 129},
    {2, false, false, 127, 128, 65, 3, -1, -1},
    {2, false, true, 192, 193, 176, 1, 1, 177},
    {2, true, false, 129, 128, 161, 1, 1, -1},
    {2, true, true, 64, 63, 95, 3, -1, 65},
    {3, false, false, 63, 0, 1, 0, 1, -1},
    {3, false, true, 128, 129, 112, 2, -1, 113},
    {3, true, false, 65, 64, 127, 2, -1, -1},
    {3, true, true, 63, 0, 16, 0, 1, 15},
};

TEST(TiledObject, EveryRowOfTheAngleStep)
{
    const int32_t default_angle[4] = {0, 192, 128, 64};
    for (const AngleRow &row : ANGLE_ROWS) {
        const uint32_t m = row.mode;
        for (int32_t a : {row.keep, row.outside, row.hand, row.leave}) {
            if (a < 0)
                continue;
            SCOPED_TRACE("mode " + std::to_string(m) + (row.backward ? " backward" : " forward") +
                         (row.falling ? " falling" : " rising") + ", angle " + std::to_string(a));
            TiledWorld w;
            const uint8_t local = uint8_t(a + 64 * int32_t(m));
            w.Draw(GROUND, {{0, 0, local}, {1, 0, local}, {2, 0, local}, {3, 0, local},
                            {0, 1, local}, {1, 1, local}, {2, 1, local}, {3, 1, local}});
            w.Build(m, 0);
            w.Box(m, 10, 19, -5, row.falling ? 7 : 8);
            int32_t *v = w.v;
            v[Player_Path_Mode] = int32_t(m);
            const int32_t walk = row.backward ? -300 : 300;
            w.Set_Pair(m, Player_X_Vel, Player_Y_Vel, walk, 0);
            w.Set_Pair(m, Player_X_Count, Player_Y_Count, walk, 0);
            const int32_t count = m % 2 == 0 ? v[Player_X_Count] : v[Player_Y_Count];
            v[Player_On_Path] = w.Handle();
            v[Player_Flags] = 0x200;
            v[Player_Path_Angle] = 999;
            v[Player_Collision_Angle] = NONE;
            Player_Has_Gone_Up = 0;

            CollisionFuncs[4]();

            const bool handed = a == row.hand, left = a == row.leave;
            EXPECT_EQ(v[Player_Path_Angle], a == row.outside ? default_angle[m] : a);
            EXPECT_EQ(v[Player_Path_Mode], int32_t(handed ? row.to : m));
            EXPECT_EQ(v[Player_On_Path], left ? 0 : w.Handle());
            const auto moved = Turn(m, handed ? (row.backward ? -1 : 1) : 0, row.falling && !left ? 1 : 0);
            EXPECT_EQ(v[Player_X_Pos], moved[0]);
            EXPECT_EQ(v[Player_Y_Pos], moved[1]);
            if (handed) {
                const bool was_x = m % 2 == 0;
                EXPECT_EQ(v[was_x ? Player_X_Count : Player_Y_Count], 0);
                EXPECT_EQ(v[was_x ? Player_Y_Count : Player_X_Count], row.count_sign * count);
            }
        }
    }
}

// A script-written count of -2^31 negated by a hand-over wraps to itself.
TEST(TiledObject, AHandOverNegatingTheLowestCountWraps)
{
    TiledWorld w;
    w.Draw(GROUND, {{2, 0, 215}});
    w.Build(0, 0);
    w.Box(0, 10, 19, -6, 7);
    int32_t *v = w.v;
    v[Player_X_Count] = INT32_MIN;
    v[Player_X_Vel] = -300;
    v[Player_On_Path] = w.Handle();
    v[Player_Flags] = 0x200;
    CollisionFuncs[4]();
    EXPECT_EQ(v[Player_Path_Mode], 1);
    EXPECT_EQ(v[Player_Y_Count], INT32_MIN);
    EXPECT_EQ(v[Player_X_Count], 0);
}


// A loop: a ring of 12 x 12 tiles whose inside is a circle of radius 40, each tile's angle the
// angle of the circle's surface at the tile. A player running right on its bottom with path
// speed goes up the right side, along the top, down the left side and back onto the bottom,
// handed over between the four movers by the block alone and riding the object all the way.
TEST(TiledObject, ARunnerGoesRoundALoop)
{
    constexpr int32_t TILES = 12, SIZE = 8 * TILES, CENTRE = SIZE / 2, RADIUS = 40;
    constexpr int32_t OX = 500, OY = 400;   // the block's centre, in the world
    ScriptWorld world{1};
    ObjectRecord *o = Object[0];
    // Tile numbers: 0 empty; each other tile of the ring its own level tile.
    std::vector<int32_t> numbers(TILES * TILES, 0);
    std::vector<std::array<uint8_t, 65>> tiles(1);
    for (int32_t ty = 0; ty < TILES; ty++)
        for (int32_t tx = 0; tx < TILES; tx++) {
            std::array<uint8_t, 65> t{};
            bool any = false;
            for (int32_t y = 0; y < 8; y++)
                for (int32_t x = 0; x < 8; x++) {
                    const double dx = tx * 8 + x + 0.5 - CENTRE, dy = ty * 8 + y + 0.5 - CENTRE;
                    const bool solid = dx * dx + dy * dy >= double(RADIUS * RADIUS);
                    t[x * 8 + y] = solid ? 3 : 0;
                    any |= solid;
                }
            if (!any)
                continue;
            const double dx = tx * 8 + 4 - CENTRE, dy = ty * 8 + 4 - CENTRE;
            t[64] = uint8_t(int32_t(std::lround(-std::atan2(dx, dy) * 128 / M_PI)) & 255);
            numbers[ty * TILES + tx] = int32_t(tiles.size());
            tiles.push_back(t);
        }
    Resize_Tile_Array(int(tiles.size()));
    for (size_t n = 0; n < tiles.size(); n++) {
        std::copy(tiles[n].begin(), tiles[n].begin() + 64, LevelTiles[n].solidity);
        LevelTiles[n].angle = tiles[n][64];
    }
    Resize_Object_Values(*o, uint16_t(17 + numbers.size()));
    o->Values[ObjValue_X_Pos] = OX;
    o->Values[ObjValue_Y_Pos] = OY;
    o->Values[ObjValue_Type] = 1;
    o->Values[13] = 1;
    o->Values[14] = TILES;
    o->Values[15] = TILES;
    o->Values[16] = 0;
    std::copy(numbers.begin(), numbers.end(), o->Values + 17);
    EnemyDefs = static_cast<EnemyDef *>(std::calloc(2, sizeof(EnemyDef)));
    Num_EnemyDefs = 2;
    EnemyDefs[1].Collision_Callback = Obj_Collide_LevelTiled;
    NumCollisionObjects[0][4] = 1;
    CollisionObject[0][4][0] = o;
    Registers[REG_WRAP_WIDTH_P0] = Registers[REG_RIGHT_BOUND_P0] = 4096;
    Registers[REG_WRAP_HEIGHT_P0] = Registers[REG_BOTTOM_BOUND_P0] = 4096;

    // A 16 x 16 box, so that it needs no turning on the walls.
    SpriteFrame frame{};
    const int32_t bound[4] = {-8, 7, -8, 7};
    for (int i = 0; i < 4; i++)
        frame.Main_Bound[i] = frame.Main_Bound_Mirrored[i] = bound[i];
    PlayerSlot &p = Players[0];
    p.Frames = &frame;
    p.Num_Frames = 1;
    p.Constants[7] = p.Constants[8] = 4;
    Make_Player_Current(0);
    int32_t *v = p.Vars;
    const int32_t handle = int32_t(Object_Handle(*o));
    v[Player_Path_Mode] = 0;
    v[Player_X_Pos] = OX;
    v[Player_Y_Pos] = OY + RADIUS - 7;   // the feet row on the circle's bottom
    v[Player_On_Path] = handle;
    v[Player_Solid_Plane_1] = 0;
    v[Player_Flags] = 0x340;   // path speed along the angle, angle steps, landing
    v[Player_Path_Vel] = 3 * 256;

    std::vector<int32_t> modes = {0};
    for (int frame_no = 0; frame_no < 200 && modes.size() < 5; frame_no++) {
        Move_Player[uint32_t(v[Player_Path_Mode]) & 3](0);
        ASSERT_EQ(v[Player_On_Path], handle) << "frame " << frame_no << ", mode " << v[Player_Path_Mode];
        if (v[Player_Path_Mode] != modes.back())
            modes.push_back(v[Player_Path_Mode]);
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    // On along the bottom, past the point it started from, standing where it stood.
    for (int frame_no = 0; frame_no < 20 && v[Player_X_Pos] <= OX; frame_no++)
        Move_Player[0](0);
    EXPECT_GT(v[Player_X_Pos], OX);
    EXPECT_EQ(v[Player_Path_Mode], 0);
    EXPECT_EQ(v[Player_On_Path], handle);
    EXPECT_NEAR(v[Player_Y_Pos], OY + RADIUS - 7, 1);
    free(EnemyDefs);
    EnemyDefs = nullptr;
    Num_EnemyDefs = 0;
}

} // namespace
