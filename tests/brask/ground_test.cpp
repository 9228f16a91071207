// The ground movers over a solid plane drawn pixel by pixel: standing, running, steps, slopes,
// ledges and crests, handovers between the orientations, flight and landings, the contact pass
// and its limits.
#include "brask/brask.h"
#include "fatal_pattern.h"
#include "game/game.h"
#include "ground_fixture.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t PLANE_W = 512, PLANE_H = 256;
constexpr int32_t FLOOR = 100;   // top row of the level ground
constexpr int32_t STAND_Y = FLOOR - 15;

// What a collision callback does, and the handovers the wall movers received.
std::function<void()> On_Collision;
void Collision_Callback()
{
    if (On_Collision)
        On_Collision();
}
struct Handover {
    int32_t mode;
    uint8_t argument;
    int32_t x_count, y_count;
};
std::vector<Handover> Handovers;
void Record_Handover(uint8_t argument)
{
    const int32_t *v = CurrPlayer_ActiveData;
    Handovers.push_back(Handover{v[Player_Path_Mode], argument, v[Player_X_Count], v[Player_Y_Count]});
}

struct GroundWorld;
// One piece of the solid plane, drawn into a world before it is built.
using Piece = std::function<void(GroundWorld &)>;

// How a test's world starts, as one row of its table: the pieces of the solid plane in the order
// they are drawn (none: open air), the player's place, and the player's variables.
struct Setup {
    std::vector<Piece> ground = {};
    int32_t x = 200, y = STAND_Y;
    int32_t mode = 0, on_path = 1, flags = 0;
    int32_t x_vel = 0, y_vel = 0, path_vel = 0, path_angle = 0, x_count = 0;
    bool real_movers = false; // the wall movers run, not recorded
};

// Player 0 with the box -8..7 x -16..15 and both slope tolerances 6, on path plane 1 of a 512 x 256
// pixel level (plane 0 is empty), made from a Setup: the plane drawn with its pieces and built, the
// player placed and its variables set. The wall movers record their calls unless the setup wants
// the real ones; one object in the collision list runs On_Collision.
struct GroundWorld : ground_fixture::Pixel_Ground<PLANE_W, PLANE_H> {
    ScriptWorld world{0};
    SpriteFrame frame{};
    std::array<PlayerMover, NUM_PATH_MODES> movers = Move_Player;

    GroundWorld()
    {
        Handovers.clear();
        On_Collision = nullptr;
        ground_fixture::Two_Planes_And_Player_Frame(PLANE_W, PLANE_H, frame);
        PlayerSlot &p = Players[0];
        p.Frames = &frame;
        p.Num_Frames = 1;
        p.Constants[7] = p.Constants[8] = 6;
        V(Player_Solid_Plane_1) = 1;
        V(Player_On_Path) = 1;
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = PLANE_W;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_WRAP_HEIGHT_P0] = PLANE_H;
        Move_Player[1] = Move_Player[3] = Record_Handover;
        // One object of type 1 in the middle area of view 0.
        for (auto &view : NumCollisionObjects)
            for (uint16_t &count : view)
                count = 0;
        Play_Type = 0;
        Resize_Object_Types(2);
        EnemyDefs[1].Collision_Callback = Collision_Callback;
        EnemyDefs[1].Collision_Script = FREE_SLOT;
        Object[0]->Values[ObjValue_Type] = 1;
        CollisionObject[0][4][NumCollisionObjects[0][4]++] = Object[0];
        Make_Player_Current(0);
    }
    explicit GroundWorld(const Setup &s) : GroundWorld()
    {
        if (s.real_movers)
            Move_Player = movers;
        for (const Piece &piece : s.ground)
            piece(*this);
        Build();
        Place(s.x, s.y);
        V(Player_Path_Mode) = s.mode;
        V(Player_On_Path) = s.on_path;
        V(Player_Flags) = s.flags;
        V(Player_X_Vel) = s.x_vel;
        V(Player_Y_Vel) = s.y_vel;
        V(Player_Path_Vel) = s.path_vel;
        V(Player_Path_Angle) = s.path_angle;
        V(Player_X_Count) = s.x_count;
    }
    ~GroundWorld()
    {
        Move_Player = movers;
        On_Collision = nullptr;
        Players[0].Frames = nullptr;
        Players[0].Num_Frames = 0;
        Free_Tile_Planes();
    }

    static int32_t &V(PlayerVarIndex i) { return Players[0].Vars[i]; }

    // Ground over x0..x1 whose top starts at top0 and moves by `dir` (-1 rising to the right, +1
    // falling) every `run` pixels; every tile of those columns has the angle.
    static int32_t Slope_Top(int32_t x, int32_t x0, int32_t top0, int32_t dir, int32_t run)
    {
        return top0 + dir * ((x - x0) / run);
    }
    void Slope(int32_t x0, int32_t x1, int32_t top0, int32_t dir, int32_t run, uint8_t angle)
    {
        for (int32_t x = x0; x <= x1; x++)
            Ground(x, x, Slope_Top(x, x0, top0, dir, run));
        Angle(x0, x1, angle);
    }
    void Angle(int32_t x0, int32_t x1, uint8_t angle)
    {
        for (int32_t c = x0 / 8; c <= x1 / 8; c++)
            for (int32_t r = 0; r < PLANE_H / 8; r++)
                angles[size_t(r) * (PLANE_W / 8) + c] = angle;
    }

    // One tile per distinct cell (tile 0 the empty one), the cells mapped into plane 1.
    void Build() { Build_Into(Tile_Plane[1]); }

    static void Place(int32_t x, int32_t y)
    {
        V(Player_X_Pos) = x;
        V(Player_Y_Pos) = y;
    }

    // Frames of the move pass's player loop for player 0.
    static void Frames(int32_t n)
    {
        for (int32_t f = 0; f < n; f++) {
            Make_Player_Current(0);
            const uint32_t mode = uint32_t(V(Player_Path_Mode));
            if (mode < NUM_PATH_MODES)
                Move_Player[mode](0);
        }
    }
};

int32_t &V(PlayerVarIndex i)
{
    return GroundWorld::V(i);
}

// The pieces: level ground from a top row down, a filled rectangle, a slope, tile angles.
Piece Ground(int32_t x0, int32_t x1, int32_t top, uint8_t value = 2)
{
    return [=](GroundWorld &w) { w.Ground(x0, x1, top, value); };
}
Piece Fill(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    return [=](GroundWorld &w) { w.Fill(x0, x1, y0, y1); };
}
Piece Slope(int32_t x0, int32_t x1, int32_t top0, int32_t dir, int32_t run, uint8_t angle)
{
    return [=](GroundWorld &w) { w.Slope(x0, x1, top0, dir, run, angle); };
}
Piece Angle(int32_t x0, int32_t x1, uint8_t angle)
{
    return [=](GroundWorld &w) { w.Angle(x0, x1, angle); };
}
// Every tile of the plane at the angle.
Piece Angles(uint8_t angle)
{
    return [=](GroundWorld &w) { std::fill(w.angles.begin(), w.angles.end(), angle); };
}
// Level ground over the whole plane, its top row FLOOR: a player at STAND_Y stands on it.
const Piece LEVEL = Ground(0, PLANE_W - 1, FLOOR);

TEST(GroundTiles, EachAxisFoldsOnceAndWhatStaysOutsideIsEmpty)
{
    // The first tile column solid, the last one value 3.
    GroundWorld w({.ground = {Ground(0, 7, 0), Ground(504, 511, 0, 3), Angle(0, 7, 17)}});
    struct Case {
        const char *what;
        bool wrap_x;
        int64_t x, y;
        int solidity, angle;
    };
    const Case cases[] = {
        {"inside", false, 3, 5, 2, 17},
        {"left of the plane folds to its right", false, -3, 5, 3, 0},
        {"right of the plane folds to its left", false, PLANE_W + 2, 5, 2, 17},
        {"above folds to the bottom", false, 3, -5, 2, 17},
        {"two planes out stays outside", false, -PLANE_W - 3, 5, 0, 0},
        {"two planes down stays outside", false, 3, 2 * PLANE_H + 1, 0, 0},
        {"wrap area 0..512 folds by its width", true, -3, 5, 3, 0},
        {"far outside the wrap area", true, int64_t(INT32_MIN) * 4, 5, 0, 0},
    };
    for (const Case &c : cases) {
        Registers[REG_WRAP_X_ON_P0] = c.wrap_x;
        const PlayerTileFrame frame = Player_Tile_Frame(0, 1);
        const TileSample t = Player_Tile_At(frame, c.x, c.y);
        EXPECT_EQ(t.solidity, c.solidity) << c.what;
        EXPECT_EQ(t.angle, c.angle) << c.what;
    }
    // A tile number beyond the set is empty; the point tested last is kept.
    Tile_Plane[1].map[0] = uint16_t(Max_Tiles);
    const TileSample t = Player_Tile_At(Player_Tile_Frame(0, 1), -PLANE_W + 1, 2);
    EXPECT_EQ(t.solidity, 0);
    EXPECT_EQ(testcoordx, 1);
    EXPECT_EQ(testcoordy, 2);
    EXPECT_EQ(testplane, 1);
}

// The movers' lines read straight from the map where no point folds: over slopes, steps of value 1
// and 3, angles, a tile beyond the set, with and without a wrap area inside the plane, lines along
// both axes inside, across every edge, outside and empty, they find what the plain tests find and
// leave the same point tested last.
TEST(GroundTiles, LinesFromTheMapFindWhatSingleTestsFind)
{
    GroundWorld w({.ground = {LEVEL, Slope(40, 140, 90, -1, 3, 20), Ground(150, 170, 60, 1), Ground(200, 230, 70, 3),
                              Ground(0, 7, 0), Angle(200, 230, 200)}});
    Tile_Plane[1].map[3 + Tile_Plane[1].row_offsets[20]] = uint16_t(Max_Tiles);
    struct Wrap {
        bool x, y;
        int32_t left, right, top, bottom;
    } wraps[] = {{false, false, 0, PLANE_W, 0, PLANE_H}, {true, true, 16, 300, 8, 200}, {true, false, -40, 600, 0, PLANE_H}};
    const int64_t starts[] = {-PLANE_W - 9, -20, -1, 0, 5, 17, 24, 88, 95, 101, 155, 199, 250, 290, 299, 505, 511, 512, 530};
    const int64_t lengths[] = {-1, 0, 1, 7, 14, 32, 600};
    int compared = 0;
    for (const Wrap &wrap : wraps) {
        Registers[REG_WRAP_X_ON_P0] = wrap.x;
        Registers[REG_WRAP_Y_ON_P0] = wrap.y;
        Registers[REG_LEFT_BOUND_P0] = wrap.left;
        Registers[REG_RIGHT_BOUND_P0] = wrap.right;
        Registers[REG_WRAP_WIDTH_P0] = wrap.right - wrap.left;
        Registers[REG_TOP_BOUND_P0] = wrap.top;
        Registers[REG_BOTTOM_BOUND_P0] = wrap.bottom;
        Registers[REG_WRAP_HEIGHT_P0] = wrap.bottom - wrap.top;
        const PlayerTileFrame frame = Player_Tile_Frame(0, 1);
        for (bool fixed_x : {false, true})
            for (int64_t fixed : starts)
                for (int64_t from : starts)
                    for (int64_t length : lengths)
                        for (int mode = 0; mode < 4; mode++) {
                            const bool block = mode & 1, stop = mode & 2;
                            testcoordx = testcoordy = -77;
                            testplane = 9;
                            const LineHits plain =
                                Scan_Tile_Line_Plain(frame, fixed_x, fixed, from, from + length - 1, block, stop);
                            const int32_t px = testcoordx, py = testcoordy, pp = testplane;
                            testcoordx = testcoordy = -77;
                            testplane = 9;
                            const LineHits read =
                                Scan_Tile_Line(frame, fixed_x, fixed, from, from + length - 1, block, stop);
                            SCOPED_TRACE(testing::Message() << "wrap " << wrap.x << wrap.y << " fixed_x " << fixed_x
                                                            << " at " << fixed << " from " << from << " length "
                                                            << length << " block " << block << " stop " << stop);
                            ASSERT_EQ(read.any, plain.any);
                            ASSERT_EQ(read.first_solid, plain.first_solid);
                            ASSERT_EQ(read.last_solid, plain.last_solid);
                            ASSERT_EQ(read.first_angle, plain.first_angle);
                            ASSERT_EQ(read.last_angle, plain.last_angle);
                            ASSERT_EQ(testcoordx, px);
                            ASSERT_EQ(testcoordy, py);
                            ASSERT_EQ(testplane, pp);
                            compared += plain.any;
                        }
    }
    // The table reaches solid ground, not only air.
    EXPECT_GT(compared, 1000);
}

TEST(FloorMover, StandsStillOnLevelGround)
{
    for (int32_t on_path : {1, 0}) {
        GroundWorld w({.ground = {LEVEL}, .on_path = on_path, .path_angle = 77});
        GroundWorld::Frames(10);
        SCOPED_TRACE(on_path);
        EXPECT_EQ(V(Player_X_Pos), 200);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_Cant_Go_Up) | V(Player_Cant_Go_Left) | V(Player_Cant_Go_Right), 0);
        EXPECT_EQ(V(Player_Path_Angle), 0);
        EXPECT_EQ(V(Player_Motion_Angle), 40);
        EXPECT_EQ(V(Player_Y_Count), 0);
        EXPECT_EQ(V(Player_On_Path), on_path);
        EXPECT_EQ(Floor_Slope_Tolerance, 6);
        EXPECT_EQ(Floor_Slope_Tolerance2, 7);
        EXPECT_EQ(Ceiling_Slope_Tolerance, 6);
        // The last line scanned: the head line on the path (side points there), else the right
        // side line trimmed by both tolerances.
        EXPECT_EQ(Player_Collision_Length, on_path ? 14 : 18);
    }
}

TEST(FloorMover, RunsPixelByPixelAtItsSpeed)
{
    struct Case {
        int32_t vel, frames, moved, count;
    };
    const Case cases[] = {{384, 1, 1, 128}, {384, 2, 3, 0}, {384, 10, 15, 0}, {-384, 1, -1, -128}, {255, 1, 0, 255}};
    for (const Case &c : cases) {
        GroundWorld w({.ground = {LEVEL}, .x_vel = c.vel});
        GroundWorld::Frames(c.frames);
        SCOPED_TRACE(testing::Message() << c.vel << " x " << c.frames);
        EXPECT_EQ(V(Player_X_Pos), 200 + c.moved);
        EXPECT_EQ(V(Player_X_Count), c.count);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_On_Path), 1);
        EXPECT_EQ(V(Player_Motion_Angle), c.vel > 0 ? 0 : 128);
    }
}

// A step at x 160 in front of a player whose right edge is at 159: with the side line (flag 7) it
// may be at most the floor slope tolerance high, with the side point less than Box_Bottom -
// Box_Mid_Y = 16. A feet-only step never blocks.
TEST(FloorMover, StepsWithinTheToleranceAreClimbedHigherOnesStop)
{
    struct Case {
        int32_t flags, height;
        uint8_t value;
        bool climbed;
    };
    const Case cases[] = {{0x2C0, 6, 2, true},  {0x2C0, 7, 2, false}, {0x240, 15, 2, true},
                          {0x240, 16, 2, false}, {0x240, 20, 1, true},  {0x2C0, 20, 1, true}};
    for (const Case &c : cases) {
        GroundWorld w({.ground = {LEVEL, Ground(160, PLANE_W - 1, FLOOR - c.height, c.value)},
                       .x = 152,
                       .flags = c.flags,
                       .x_vel = 256,
                       .path_vel = 256});
        GroundWorld::Frames(2);
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", step " << c.height << " of " << int(c.value));
        if (c.climbed) {
            EXPECT_EQ(V(Player_X_Pos), 154);
            EXPECT_EQ(V(Player_Y_Pos), STAND_Y - c.height);
            EXPECT_EQ(V(Player_Cant_Go_Right), 0);
            EXPECT_EQ(V(Player_X_Vel), 256);
        } else {
            EXPECT_EQ(V(Player_X_Pos), 153);
            EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
            EXPECT_EQ(V(Player_Cant_Go_Right), 1);
            EXPECT_EQ(V(Player_X_Vel), 0);
            EXPECT_EQ(V(Player_Path_Vel), 0);
            EXPECT_EQ(V(Player_X_Count), 0);
        }
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_On_Path), 1);
    }
}

// On the slope from the start: rising slopes are followed by the lead column, falling ones by the
// trail column; the surface angle is read as the player goes.
TEST(FloorMover, FollowsSlopesAndReadsTheirAngle)
{
    struct Case {
        const char *what;
        int32_t dir, run;
        uint8_t angle;
    };
    const Case cases[] = {
        {"45 degrees up", -1, 1, 224},
        {"45 degrees down", 1, 1, 32},
        {"1 in 2 up", -1, 2, 237},
        {"1 in 2 down", 1, 2, 19},
    };
    for (const Case &c : cases) {
        const int32_t top0 = c.dir < 0 ? 200 : 60;
        // Standing on the highest column under the feet.
        auto Y_On = [&](int32_t x) {
            return GroundWorld::Slope_Top(c.dir < 0 ? x + 6 : x - 7, 100, top0, c.dir, c.run) - 15;
        };
        GroundWorld w({.ground = {Slope(100, 400, top0, c.dir, c.run, c.angle)},
                       .x = 150,
                       .y = Y_On(150),
                       .flags = 0x200,
                       .x_vel = 384});
        GroundWorld::Frames(10);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(V(Player_X_Pos), 165);
        EXPECT_EQ(V(Player_Y_Pos), Y_On(165));
        EXPECT_EQ(V(Player_Path_Angle), c.angle);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_On_Path), 1);
        EXPECT_EQ(V(Player_Path_Mode), 0);
    }
}

// Ground ends at x 199 with more ground 30 rows lower: deeper than the tolerance, so the trail
// column walks over the drop level, and the frame whose feet line finds nothing leaves the path.
TEST(FloorMover, WalksOffALedgeLevelAndLeavesThePathOnTheSensingFrame)
{
    GroundWorld w({.ground = {Ground(0, 199, FLOOR), Ground(200, PLANE_W - 1, FLOOR + 30)}, .x = 190, .x_vel = 256});
    GroundWorld::Frames(16);   // to x 206: the feet line's first column is still 199
    EXPECT_EQ(V(Player_On_Path), 1);
    EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    EXPECT_EQ(V(Player_Path_Vel), 0);
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_X_Pos), 207);
    EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
    EXPECT_EQ(V(Player_On_Path), 0);
    EXPECT_EQ(V(Player_Cant_Go_Down), 0);
    EXPECT_EQ(V(Player_Path_Vel), 256);
}

// Slope mode on a 224 ramp whose top is followed by a deep drop: the pixel past the crest finds no
// ground within the tolerance below and the player leaves the path with its along-ground speed.
TEST(FloorMover, LeavesThePathAtTheCrestInSlopeMode)
{
    const std::vector<Piece> ramp = {Slope(100, 160, 200, -1, 1, 224), Ground(161, PLANE_W - 1, 250)};
    const int32_t y = GroundWorld::Slope_Top(160, 100, 200, -1, 1) - 15;
    GroundWorld w({.ground = ramp, .x = 154, .y = y, .flags = 0x300, .path_vel = 400, .path_angle = 224});
    GroundWorld::Frames(1);
    const int32_t x_vel = (Cos_Table[224] * 400) >> 8;
    ASSERT_GE(x_vel, 256);
    EXPECT_EQ(V(Player_X_Vel), x_vel);
    EXPECT_EQ(V(Player_Y_Vel), (Sin_Table[224] * 400) >> 8);
    EXPECT_EQ(V(Player_X_Pos), 155);
    EXPECT_EQ(V(Player_Y_Pos), y);
    EXPECT_EQ(V(Player_On_Path), 0);
    EXPECT_EQ(V(Player_Path_Vel), x_vel);
    EXPECT_EQ(V(Player_X_Count), x_vel - 256);
    // Without slope mode the same pixel walks over the drop level and stays on the path.
    GroundWorld plain({.ground = ramp, .x = 154, .y = y, .flags = 0x200, .x_vel = 256, .path_angle = 224});
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_X_Pos), 155);
    EXPECT_EQ(V(Player_On_Path), 1);
}

// Running right with angle following onto steep tiles: rising 200 hands over to the right wall in
// the same frame, falling 40 to the left wall, falling 56 leaves the path at the height before
// the drop. The receiving mover gets argument 1 and the count turned into its own axis.
TEST(FloorMover, SteepTilesHandOverToTheWallsOrLeaveThePath)
{
    struct Case {
        int32_t dir;
        uint8_t angle;
        int32_t to_mode;   // 0: leaves the path
        int32_t y_count;
        int32_t dy;
    };
    const Case cases[] = {
        {-1, 200, 1, -384, -1},
        {1, 40, 3, 384, 1},
        {1, 56, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const int32_t top0 = c.dir < 0 ? 200 : 60;
        const int32_t y = GroundWorld::Slope_Top(c.dir < 0 ? 156 : 143, 100, top0, c.dir, 1) - 15;
        GroundWorld w(
            {.ground = {Slope(100, 400, top0, c.dir, 1, c.angle)}, .x = 150, .y = y, .flags = 0x200, .x_vel = 384});
        GroundWorld::Frames(1);
        SCOPED_TRACE(int(c.angle));
        EXPECT_EQ(V(Player_X_Pos), 151);
        EXPECT_EQ(V(Player_Y_Pos), y + c.dy);
        EXPECT_EQ(V(Player_Path_Angle), c.angle);
        EXPECT_EQ(V(Player_Path_Mode), c.to_mode);
        if (c.to_mode) {
            ASSERT_EQ(Handovers.size(), 1u);
            EXPECT_EQ(Handovers[0].mode, c.to_mode);
            EXPECT_EQ(Handovers[0].argument, 1);
            EXPECT_EQ(Handovers[0].x_count, 0);
            EXPECT_EQ(Handovers[0].y_count, c.y_count);
            EXPECT_EQ(V(Player_On_Path), 1);
            EXPECT_EQ(V(Player_Cant_Go_Down), 0) << "the contact pass is the wall mover's";
        } else {
            EXPECT_TRUE(Handovers.empty());
            EXPECT_EQ(V(Player_On_Path), 0);
            EXPECT_EQ(V(Player_Path_Vel), 384);
            EXPECT_EQ(V(Player_X_Count), 128);
        }
    }
}

// The contact pass lifts an embedded player, takes a platform's angle, and lands a player coming
// down, putting it on the path only with flag 6.
TEST(FloorMover, TheContactPassLiftsLandsAndTakesPlatformAngles)
{
    {
        GroundWorld w({.ground = {LEVEL}, .y = STAND_Y + 5});
        GroundWorld::Frames(1);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    }
    {
        GroundWorld w({.ground = {LEVEL}});
        std::vector<int32_t> counts;
        On_Collision = [&] {
            counts.push_back(V(Player_Y_Count));
            PlatAng = 30;
        };
        GroundWorld::Frames(1);
        EXPECT_EQ(V(Player_Path_Angle), 30);
        EXPECT_EQ(counts, std::vector<int32_t>{256}) << "the handlers see the player pressing down";
        EXPECT_EQ(V(Player_Y_Count), 0);
    }
    for (int32_t flags : {0x40, 0}) {
        GroundWorld w({.ground = {LEVEL}, .on_path = 0, .flags = flags, .y_vel = 100});
        GroundWorld::Frames(1);
        SCOPED_TRACE(flags);
        EXPECT_EQ(V(Player_Y_Vel), 0);
        EXPECT_EQ(V(Player_Y_Count), 0);
        EXPECT_EQ(V(Player_Collision_Angle), 0);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_On_Path), flags ? 1 : 0);
    }
}

// A collision handler that changes the mode ends the call: on the path a neighbouring mode goes
// on in that mover, any other change just returns; nothing after the change runs.
TEST(FloorMover, AHandlerChangingTheModeEndsTheCall)
{
    struct Case {
        int32_t x_vel, mode;
        bool handed_over;
    };
    const Case cases[] = {{384, 1, true}, {384, 3, true}, {384, 5, false}, {-384, 2, false}, {0, 1, false}};
    for (const Case &c : cases) {
        GroundWorld w({.ground = {LEVEL}, .x_vel = c.x_vel, .path_angle = 77});
        On_Collision = [&] { V(Player_Path_Mode) = c.mode; };
        GroundWorld::Frames(1);
        SCOPED_TRACE(testing::Message() << c.x_vel << " to " << c.mode);
        EXPECT_EQ(V(Player_X_Pos), 200);
        EXPECT_EQ(V(Player_Path_Angle), 77);
        EXPECT_EQ(Handovers.size(), c.handed_over ? 1u : 0u);
        if (c.handed_over) {
            EXPECT_EQ(Handovers[0].argument, 1);
        }
        // Stopped in the stepping, the contact pass never ran; in the contact pass, after the
        // feet line.
        EXPECT_EQ(V(Player_Cant_Go_Down), c.x_vel ? 0 : 1);
    }
}

// With X wrapping off and flag 3 the right edge of the wrap area (x 300) is a wall: the stepping
// blocks at 300 - 1 - Box_Right, the contact pass puts a player beyond it back.
TEST(FloorMover, TheWrapAreaEdgeBlocksAndClamps)
{
    struct Case {
        int32_t x, vel, frames, x_after, vel_after;
    };
    const Case cases[] = {{290, 256, 3, 292, 0}, {295, 0, 1, 292, 0}, {290, 256, 1, 291, 256}};
    for (const Case &c : cases) {
        GroundWorld w({.ground = {LEVEL}, .x = c.x, .flags = 0x8, .x_vel = c.vel});
        Registers[REG_RIGHT_BOUND_P0] = 300;
        GroundWorld::Frames(c.frames);
        SCOPED_TRACE(c.x);
        EXPECT_EQ(V(Player_X_Pos), c.x_after);
        EXPECT_EQ(V(Player_X_Vel), c.vel_after);
        EXPECT_EQ(V(Player_Cant_Go_Right), c.x_after == 292 ? 255 : 0);
    }
}

// Standing on a plane number the level lacks moves nothing; the contact pass still runs. (An
// object handle is below every plane count: its rider steps along the ground.)
TEST(FloorMover, APathValueThatIsNoPlaneMovesNothing)
{
    for (int32_t on_path : {2, 255}) {
        GroundWorld w({.ground = {LEVEL}, .on_path = on_path, .x_vel = 384});
        GroundWorld::Frames(3);
        SCOPED_TRACE(on_path);
        EXPECT_EQ(V(Player_X_Pos), 200);
        EXPECT_EQ(V(Player_X_Count), 0);
        EXPECT_EQ(V(Player_On_Path), on_path);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    }
}

// A column solid over the whole height: the climb and the lift give up after one plane (or wrap)
// height and put the player back, so the frame ends.
TEST(FloorMover, ASolidColumnNeitherHangsNorReadsOutside)
{
    for (bool wrap_y : {false, true}) {
        // Column 160 feet-only, so no wall sensing stops the climb.
        GroundWorld w({.ground = {LEVEL, Ground(160, 160, 0, 1)}, .x = 152, .x_vel = 256});
        Registers[REG_WRAP_Y_ON_P0] = wrap_y;
        GroundWorld::Frames(2);
        SCOPED_TRACE(wrap_y);
        EXPECT_EQ(V(Player_X_Pos), 154);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    }
    GroundWorld w({.ground = {Ground(0, PLANE_W - 1, 0)}, .y = 100});
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_Y_Pos), 100);
    EXPECT_EQ(V(Player_Cant_Go_Up), 1);
    EXPECT_EQ(V(Player_Cant_Go_Down), 1);
}

// Counts at the ends of the 32-bit range running into a wall: the sums saturate, the block
// leaves nothing behind.
TEST(FloorMover, CountsAtTheLimitsIntoAWallDoNotOverflow)
{
    struct Case {
        int32_t count, vel, x;
        PlayerVarIndex contact;
    };
    const Case cases[] = {{INT32_MAX - 100, 384, 193, Player_Cant_Go_Right},
                          {INT32_MIN + 100, -384, 167, Player_Cant_Go_Left}};
    for (const Case &c : cases) {
        // A corridor over x 160..199 between walls.
        GroundWorld w({.ground = {Ground(0, PLANE_W - 1, 0), Ground(160, 199, FLOOR)},
                       .x = c.x,
                       .x_vel = c.vel,
                       .x_count = c.count});
        GroundWorld::Frames(1);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(V(Player_X_Pos), c.x);
        EXPECT_EQ(V(Player_X_Count), 0);
        EXPECT_EQ(V(Player_X_Vel), 0);
        EXPECT_EQ(V(c.contact), 1);
    }
}

// A handover continuation (1) takes back the pixel the other mover already moved; a shove (2)
// moves the count as it is. Neither starts a frame: the contacts of the frame so far stay.
TEST(FloorMover, ContinuationsAndShovesMoveTheCountWithoutAFrameStart)
{
    struct Case {
        uint8_t argument;
        int32_t count, moved, count_after;
    };
    const Case cases[] = {{1, 384, 0, 128}, {1, 256, 0, 0},   {1, 0, 1, 0},
                          {1, -384, 0, -128}, {1, -512, -1, 0}, {2, 512, 2, 0}, {2, -300, -1, -44}};
    for (const Case &c : cases) {
        GroundWorld w({.ground = {LEVEL}, .x_vel = 1000, .x_count = c.count});
        V(Player_Cant_Go_Up) = 9;
        V(Player_Motion_Angle) = 3;
        Move_Player_Standing_Floor(c.argument);
        SCOPED_TRACE(testing::Message() << int(c.argument) << " with " << c.count);
        EXPECT_EQ(V(Player_X_Pos), 200 + c.moved);
        EXPECT_EQ(V(Player_X_Count), c.count_after);
        EXPECT_EQ(V(Player_Cant_Go_Up), 9);
        EXPECT_EQ(V(Player_Motion_Angle), 3);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    }
}

// Positions before each pixel step and the contact pass, as the collision handler sees them.
std::vector<std::pair<int32_t, int32_t>> Record_Positions()
{
    auto trail = std::make_shared<std::vector<std::pair<int32_t, int32_t>>>();
    On_Collision = [trail] { trail->emplace_back(V(Player_X_Pos), V(Player_Y_Pos)); };
    GroundWorld::Frames(1);
    On_Collision = nullptr;
    return *trail;
}

// In open air the minor axis is spread over the major one as a line is drawn; equal counts make
// Y the major axis; less than a pixel on both axes moves nothing and keeps the counts.
TEST(AirStepping, InterleavesTheAxesAsALine)
{
    using Trail = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        int32_t x_vel, y_vel;
        Trail trail;
        int32_t x_count, y_count;
    };
    const Case cases[] = {
        {1024, 512, {{200, 50}, {201, 50}, {202, 50}, {202, 51}, {203, 51}, {204, 51}, {204, 52}}, 0, 0},
        {512, 512, {{200, 50}, {200, 51}, {201, 51}, {201, 52}, {202, 52}}, 0, 0},
        {200, 100, {{200, 50}}, 200, 100},
    };
    for (const Case &c : cases) {
        GroundWorld w({.y = 50, .on_path = 0, .x_vel = c.x_vel, .y_vel = c.y_vel});
        SCOPED_TRACE(testing::Message() << c.x_vel << "/" << c.y_vel);
        EXPECT_EQ(Record_Positions(), c.trail);
        EXPECT_EQ(V(Player_X_Count), c.x_count);
        EXPECT_EQ(V(Player_Y_Count), c.y_count);
    }
}

// A jump into a ceiling ends the vertical motion and the rest of X moves alone; with flag 5 a wall
// after two of five pixels ends the frame, the vertical count left over.
TEST(AirStepping, BlocksOnTheMajorAxisRestartAndFlagFiveStops)
{
    {
        GroundWorld w({.ground = {Fill(0, PLANE_W - 1, 0, 41)}, .y = 59, .on_path = 0, .x_vel = 256, .y_vel = -1024});
        GroundWorld::Frames(1);
        EXPECT_EQ(V(Player_Y_Pos), 57);
        EXPECT_EQ(V(Player_X_Pos), 201);
        EXPECT_EQ(V(Player_Y_Vel), 0);
        EXPECT_EQ(V(Player_Y_Count), 0);
        EXPECT_EQ(V(Player_X_Vel), 256);
        EXPECT_EQ(V(Player_Cant_Go_Up), 1);
    }
    {
        GroundWorld w({.ground = {Ground(209, PLANE_W - 1, 0)},
                       .y = 80,
                       .on_path = 0,
                       .flags = 0x20,
                       .x_vel = 5 * 256,
                       .y_vel = -512});
        GroundWorld::Frames(1);
        EXPECT_EQ(V(Player_X_Pos), 202);
        EXPECT_EQ(V(Player_Y_Pos), 80);
        EXPECT_EQ(V(Player_X_Vel), 0);
        EXPECT_EQ(V(Player_Y_Count), 0);
        EXPECT_EQ(V(Player_Leftover_Y_Count), -512);
        EXPECT_EQ(V(Player_Cant_Go_Right), 1);
    }
}

// Falling onto the ground: with flag 6 the player lands and runs on in the same frame; without it
// the fall just stops. With Y wrap off and flag 1 the wrap area's bottom is the ground (255).
TEST(AirStepping, LandsWithFlagSixOrStopsOnTheGround)
{
    for (const int32_t flags : {0x40, 0}) {
        GroundWorld w(
            {.ground = {LEVEL}, .y = STAND_Y - 1, .on_path = 0, .flags = flags, .x_vel = 1024, .y_vel = 1024});
        GroundWorld::Frames(1);
        SCOPED_TRACE(flags);
        EXPECT_EQ(V(Player_X_Pos), 204);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_Y_Vel), 0);
        EXPECT_EQ(V(Player_X_Count), 0);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_On_Path), flags ? 1 : 0);
    }
    GroundWorld w({.y = 235, .on_path = 0, .flags = 0x2, .y_vel = 10 * 256});
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_Y_Pos), PLANE_H - 1 - 15);
    EXPECT_EQ(V(Player_Cant_Go_Down), 255);
    EXPECT_EQ(V(Player_Y_Vel), 0);
}

// Falling (8 down, 6 across a frame, Y the major axis) onto a 45-degree fall to the right of
// angle 32 whose top at column x is row x - 40. The sixth pixel down meets it at column 196. With
// flag 6 the player lands there and the three pixels of X still in the count follow the fall down
// in the same frame, the trail column keeping the feet on it; without flag 6 the fall just stops
// and X moves on level through the air, the landing contact kept.
TEST(AirStepping, LandingOnASlopeRunsOnDownItInThatFrame)
{
    using Trail = std::vector<std::pair<int32_t, int32_t>>;
    const Trail air = {{200, 136}, {200, 137}, {200, 138}, {201, 138}, {201, 139},
                       {202, 139}, {202, 140}, {203, 140}, {203, 141}};
    struct Case {
        int32_t flags;
        Trail after;   // after the pixel that met the slope
        int32_t y, on_path, angle;
    };
    const Case cases[] = {
        {0x240, {{203, 141}, {204, 142}, {205, 143}, {206, 144}}, 144, 1, 32},
        {0x200, {{203, 141}, {204, 141}, {205, 141}, {206, 141}}, 141, 0, 0},
    };
    for (const Case &c : cases) {
        GroundWorld w({.ground = {Slope(100, 400, 60, 1, 1, 32)},
                       .y = 136,
                       .on_path = 0,
                       .flags = c.flags,
                       .x_vel = 1536,
                       .y_vel = 2048});
        Trail trail = air;
        trail.insert(trail.end(), c.after.begin(), c.after.end());
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(Record_Positions(), trail);
        EXPECT_EQ(V(Player_X_Pos), 206);
        EXPECT_EQ(V(Player_Y_Pos), c.y);
        EXPECT_EQ(V(Player_On_Path), c.on_path);
        EXPECT_EQ(V(Player_Path_Angle), c.angle);
        EXPECT_EQ(V(Player_Collision_Angle), c.angle);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_X_Vel), 1536);
        EXPECT_EQ(V(Player_Y_Vel), 0);
        EXPECT_EQ(V(Player_X_Count), 0);
        EXPECT_EQ(V(Player_Y_Count), 0);
    }
}

// A collision handler that changes the mode during a pixel step in the air ends the call there,
// whatever the new mode: the pixel is not moved, the count parked for the handlers is back, no
// other mover is called and no contact pass runs. Once a landing has put the player on the path,
// a neighbouring mode is called with argument 1 and the counts as they are.
TEST(AirStepping, AModeChangeDuringAnAirStepEndsTheCall)
{
    struct Case {
        const char *what;
        int32_t mode;
        bool ground;   // level ground under the player (else open air)
        int32_t x_vel, y_vel, y;
        int32_t call, new_mode;   // the handler's call that changes the mode
        int32_t x, y_after, x_count, y_count, parked, on_path;
        bool handed_over;
    };
    const Case cases[] = {
        {"floor, on the major X step", 0, false, 1024, 512, 50, 2, 1, 201, 50, 768, 512, 512, 0, false},
        {"floor, on the minor Y step", 0, false, 1024, 512, 50, 3, 3, 202, 50, 768, 512, 768, 0, false},
        {"ceiling, on the major X step", 2, false, -1024, 512, 50, 2, 1, 199, 50, -768, 512, 512, 0, false},
        {"floor, on the step down that meets the ground", 0, true, 1024, 1024, STAND_Y - 1, 3, 1, 201, STAND_Y, 768,
         768, 768, 0, false},
        {"floor, on the first pixel along the ground after landing", 0, true, 1024, 1024, STAND_Y - 1, 4, 1, 201,
         STAND_Y, 768, 0, 0, 1, true},
    };
    for (const Case &c : cases) {
        GroundWorld w({.ground = c.ground ? std::vector<Piece>{LEVEL} : std::vector<Piece>{},
                       .y = c.y,
                       .mode = c.mode,
                       .on_path = 0,
                       .flags = 0x40,
                       .x_vel = c.x_vel,
                       .y_vel = c.y_vel,
                       .path_angle = 77});
        int32_t calls = 0, parked = -1;
        On_Collision = [&] {
            if (++calls != c.call)
                return;
            parked = V(Player_Leftover_X_Count) + V(Player_Leftover_Y_Count);
            V(Player_Path_Mode) = c.new_mode;
        };
        const PlayerMover movers[] = {Move_Player_Standing_Floor, nullptr, Move_Player_Standing_Ceiling};
        movers[c.mode](0);
        On_Collision = nullptr;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(calls, c.call);
        EXPECT_EQ(parked, c.parked);
        EXPECT_EQ(V(Player_Path_Mode), c.new_mode);
        EXPECT_EQ(V(Player_X_Pos), c.x);
        EXPECT_EQ(V(Player_Y_Pos), c.y_after);
        EXPECT_EQ(V(Player_X_Count), c.x_count);
        EXPECT_EQ(V(Player_Y_Count), c.y_count);
        EXPECT_EQ(V(Player_Leftover_X_Count), 0);
        EXPECT_EQ(V(Player_Leftover_Y_Count), 0);
        EXPECT_EQ(V(Player_On_Path), c.on_path);
        EXPECT_EQ(V(Player_Path_Angle), 77);
        EXPECT_EQ(V(Player_Collision_Angle), 256);
        ASSERT_EQ(Handovers.size(), c.handed_over ? 1u : 0u);
        if (c.handed_over) {
            EXPECT_EQ(Handovers[0].mode, c.new_mode);
            EXPECT_EQ(Handovers[0].argument, 1);
            EXPECT_EQ(Handovers[0].x_count, c.x_count);
            EXPECT_EQ(Handovers[0].y_count, c.y_count);
        }
    }
}

// Moving right through the air along a 45-degree rise, the bottom-corner push-out lifts the player
// one pixel for every pixel once the rise reaches its inner corner.
TEST(AirStepping, TheCornerPushOutLiftsAlongARise)
{
    GroundWorld w({.ground = {Slope(150, 300, 150, -1, 1, 224)}, .y = 78, .on_path = 0, .x_vel = 1024});
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_X_Pos), 204);
    EXPECT_EQ(V(Player_Y_Pos), 75);
    EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    EXPECT_EQ(V(Player_X_Vel), 1024);
}

// Records a handover and runs the mover it went to.
std::array<PlayerMover, NUM_PATH_MODES> Real_Movers;
template <uint32_t MODE> void Record_And_Run(uint8_t argument)
{
    Record_Handover(argument);
    Real_Movers[MODE](argument);
}

// Each orientation on ground whose tiles all have an angle in the hand-over range of the rising
// row of its direction: one pixel with exactly 256 left hands over within the pixel, the count
// turned into the new orientation's and spent by the continuation.
TEST(WallAndCeilingMovers, EachHandoverTurnsTheCountAndTheContinuationSpendsIt)
{
    struct Case {
        uint32_t mode;
        int32_t dir;   // +1 forward, -1 backward
        uint8_t angle;
        int32_t to_mode;
        int32_t turned;   // the new orientation's count before the continuation
    };
    const Case cases[] = {
        {0, 1, 208, 1, -256}, {0, -1, 48, 3, -256}, {1, 1, 140, 2, -256}, {1, -1, 240, 0, -256},
        {2, 1, 80, 3, 256},   {2, -1, 176, 1, 256},  {3, 1, 16, 0, 256},   {3, -1, 112, 2, 256},
    };
    constexpr int32_t PX = 256, PY = 128;
    for (const Case &c : cases) {
        // Ground on the feet side from the box's feet edge on.
        const Piece feet_side = [&c](GroundWorld &w) {
            for (int32_t y = 0; y < PLANE_H; y++)
                for (int32_t x = 0; x < PLANE_W; x++) {
                    const bool solid = c.mode == 0   ? y >= PY + 15
                                       : c.mode == 1 ? x >= PX + 7
                                       : c.mode == 2 ? y <= PY - 16
                                                     : x <= PX - 8;
                    w.pixels[size_t(y) * PLANE_W + x] = solid ? 2 : 0;
                }
        };
        GroundWorld w(
            {.ground = {feet_side, Angles(c.angle)}, .x = PX, .y = PY, .mode = int32_t(c.mode), .flags = 0x200});
        Real_Movers = w.movers;
        Move_Player[0] = Record_And_Run<0>;
        Move_Player[1] = Record_And_Run<1>;
        Move_Player[2] = Record_And_Run<2>;
        Move_Player[3] = Record_And_Run<3>;
        // Forward is right, up, left, down in modes 0-3.
        const bool x_axis = c.mode % 2 == 0;
        const int32_t forward_sign = c.mode == 0 || c.mode == 3 ? 1 : -1;
        V(x_axis ? Player_X_Count : Player_Y_Count) = 256 * forward_sign * c.dir;
        Real_Movers[c.mode](2);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " dir " << c.dir);
        ASSERT_EQ(Handovers.size(), 1u);
        EXPECT_EQ(Handovers[0].mode, c.to_mode);
        EXPECT_EQ(Handovers[0].argument, 1);
        EXPECT_EQ(Handovers[0].x_count, x_axis ? 0 : c.turned);
        EXPECT_EQ(Handovers[0].y_count, x_axis ? c.turned : 0);
        EXPECT_EQ(V(Player_Path_Mode), c.to_mode);
        EXPECT_EQ(V(Player_X_Count), 0);
        EXPECT_EQ(V(Player_Y_Count), 0);
        EXPECT_EQ(V(x_axis ? Player_X_Pos : Player_Y_Pos), (x_axis ? PX : PY) + forward_sign * c.dir);
    }
}

// A ceiling player walking off the end of its ceiling loses the path with its speed along the
// ground turned back, stays in orientation 2 and flies on.
TEST(WallAndCeilingMovers, WalkingOffACeilingKeepsTheOrientation)
{
    GroundWorld w({.ground = {Fill(240, PLANE_W - 1, 0, 112)}, .x = 256, .y = 128, .mode = 2, .x_vel = -2048});
    V(Player_Cant_Go_Up) = 1;
    GroundWorld::Frames(4);
    EXPECT_EQ(V(Player_Path_Mode), 2);
    EXPECT_EQ(V(Player_On_Path), 0);
    EXPECT_EQ(V(Player_Path_Vel), 2048);
    EXPECT_EQ(V(Player_X_Pos), 224);
    EXPECT_EQ(V(Player_Y_Pos), 128);
}

// The wrap-area edge flags are the world's: for a left-wall player flag 3 still guards the right
// edge, on its head side, and flag 2 does not.
TEST(WallAndCeilingMovers, WrapEdgeFlagsStayWithTheWorldSides)
{
    for (const int32_t flags : {0x8, 0x4}) {
        GroundWorld w({.x = 295, .y = 128, .mode = 3, .on_path = 0, .flags = flags, .real_movers = true});
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = 300;
        GroundWorld::Frames(1);
        SCOPED_TRACE(flags);
        EXPECT_EQ(V(Player_X_Pos), flags == 0x8 ? 300 - 1 - 7 : 295);
        EXPECT_EQ(V(Player_Cant_Go_Right), flags == 0x8 ? 255 : 0);
    }
}

// With flag 10 the wall movers sense the frame's box on its side; floor and ceiling never do.
TEST(WallAndCeilingMovers, FlagTenTransposesTheBoxOnTheWallsOnly)
{
    for (uint32_t mode = 0; mode < 4; mode++)
        for (const int32_t flags : {0x400, 0}) {
            GroundWorld w({.mode = int32_t(mode), .on_path = 0, .flags = flags});
            const PlayerMover movers[] = {Move_Player_Standing_Floor, Move_Player_Standing_Right_Wall,
                                          Move_Player_Standing_Ceiling, Move_Player_Standing_Left_Wall};
            movers[mode](2);
            const PlayerSlot &p = Players[0];
            const bool turned = flags && mode % 2 == 1;
            SCOPED_TRACE(testing::Message() << mode << " " << flags);
            EXPECT_EQ(p.Box_Right - p.Box_Left + 1, turned ? 32 : 16);
            EXPECT_EQ(p.Box_Bottom - p.Box_Top + 1, turned ? 16 : 32);
            EXPECT_EQ(p.Box_Top, turned ? -8 : -16);
            EXPECT_EQ(p.Box_Inner_Left, turned ? -15 : -7);
        }
}

// Each orientation along a straight surface: 8 pixels a frame for 10 frames, staying on it with
// its feet contact set.
TEST(WallAndCeilingMovers, RunAlongStraightSurfacesInEveryOrientation)
{
    struct Case {
        int32_t mode, x0, x1, y0, y1;   // the surface
        int32_t x, y, x_vel, y_vel;
        PlayerVarIndex feet;
    };
    const Case cases[] = {
        {0, 0, PLANE_W - 1, FLOOR, PLANE_H - 1, 200, STAND_Y, 2048, 0, Player_Cant_Go_Down},
        {1, 480, PLANE_W - 1, 0, PLANE_H - 1, 473, 230, 0, -2048, Player_Cant_Go_Right},
        {2, 0, PLANE_W - 1, 0, 23, 420, 39, -2048, 0, Player_Cant_Go_Up},
        {3, 0, 31, 0, PLANE_H - 1, 39, 30, 0, 2048, Player_Cant_Go_Left},
    };
    for (const Case &c : cases) {
        GroundWorld w({.ground = {Fill(c.x0, c.x1, c.y0, c.y1)},
                       .x = c.x,
                       .y = c.y,
                       .mode = c.mode,
                       .x_vel = c.x_vel,
                       .y_vel = c.y_vel,
                       .real_movers = true});
        GroundWorld::Frames(10);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(V(Player_Path_Mode), c.mode);
        EXPECT_EQ(V(Player_On_Path), 1);
        EXPECT_EQ(V(Player_X_Pos), c.x + c.x_vel * 10 / 256);
        EXPECT_EQ(V(Player_Y_Pos), c.y + c.y_vel * 10 / 256);
        EXPECT_EQ(V(c.feet), 1);
    }
}

// A jump arc under a gravity of 128 a frame: 39 pixels up (the sum of 1536 .. 128), down again,
// landing with flag 6 in the frame it reaches the ground, then running on.
TEST(AirStepping, AJumpArcLandsAndRunsOn)
{
    GroundWorld w({.ground = {LEVEL}, .x = 100, .on_path = 0, .flags = 0xC0, .x_vel = 512, .y_vel = -1536});
    int32_t top = STAND_Y, landed = 0;
    On_Collision = [&] { top = std::min(top, V(Player_Y_Pos)); };
    for (int32_t f = 1; f <= 30; f++) {
        GroundWorld::Frames(1);
        if (V(Player_On_Path) == 0)
            V(Player_Y_Vel) += 128;
        else if (landed == 0)
            landed = f;
    }
    EXPECT_EQ(top, STAND_Y - 39);
    EXPECT_EQ(landed, 25);
    EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
    EXPECT_EQ(V(Player_X_Pos), 160);
    EXPECT_EQ(V(Player_Y_Vel), 0);
    EXPECT_EQ(V(Player_On_Path), 1);
}

// Columns of solidity 1 over the whole height never block a side but are a floor at every row: the
// bottom-corner push-out gives up after the plane's height and puts the player back.
TEST(AirStepping, ACornerPushOutIntoASolidColumnGivesUp)
{
    GroundWorld w({.ground = {Ground(207, 220, 0, 1)}, .y = 80, .on_path = 0, .x_vel = 512});
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_X_Pos), 202);
    EXPECT_EQ(V(Player_Y_Pos), 80);
    EXPECT_EQ(V(Player_Cant_Go_Right), 0);
}

// A right-wall player running up onto a tile of 140 hands over to the ceiling with X count = Y
// count and goes on moving left in the same frame.
TEST(WallAndCeilingMovers, TheRightWallHandsOverToTheCeilingMovingLeft)
{
    GroundWorld w({.ground = {Fill(263, PLANE_W - 1, 0, PLANE_H - 1), Angles(140)},
                   .x = 256,
                   .y = 128,
                   .mode = 1,
                   .flags = 0x200,
                   .y_vel = -768,
                   .real_movers = true});
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_Path_Mode), 2);
    EXPECT_EQ(V(Player_Y_Pos), 127);
    EXPECT_EQ(V(Player_X_Pos), 254);
    EXPECT_EQ(V(Player_X_Count), 0);
    EXPECT_EQ(V(Player_Y_Count), 0);
}

// What the loop run saw: the path angles of each orientation between handovers, the handovers
// with the frame they fell in, and any frame that lost the path or the speed.
struct LoopTrace {
    std::vector<std::set<int32_t>> angles{1};
    std::vector<int32_t> handover_frames;
    bool lost_path = false, lost_speed = false;
};

// Runs the player round the loop with the real movers (each handover recorded) until, after the
// four handovers, it is back on the floor at its starting column or beyond.
LoopTrace Run_Loop(int32_t path_vel, int32_t max_frames)
{
    LoopTrace trace;
    Move_Player[0] = Record_And_Run<0>;
    Move_Player[1] = Record_And_Run<1>;
    Move_Player[2] = Record_And_Run<2>;
    Move_Player[3] = Record_And_Run<3>;
    On_Collision = [&trace, path_vel] {
        if (trace.angles.size() <= Handovers.size())
            trace.angles.resize(Handovers.size() + 1);
        trace.angles[Handovers.size()].insert(V(Player_Path_Angle));
        trace.lost_path |= V(Player_On_Path) != 1;
        trace.lost_speed |= V(Player_Path_Vel) != path_vel;
    };
    const int32_t start_x = V(Player_X_Pos);
    for (int32_t f = 0; f < max_frames; f++) {
        Make_Player_Current(0);
        const size_t before = Handovers.size();
        Real_Movers[uint32_t(V(Player_Path_Mode)) & 3](0);
        for (size_t h = before; h < Handovers.size(); h++)
            trace.handover_frames.push_back(f);
        if (Handovers.size() >= 4 && V(Player_Path_Mode) == 0 && V(Player_X_Pos) >= start_x)
            break;
    }
    On_Collision = nullptr;
    return trace;
}

// Flags 0x3C0 (landing, side lines, slope mode, angle following) at a constant speed along the
// ground: each orientation keeps the rising face before the steep one and hands over on the steep
// one within the frame, the count turned to run on forward in the new orientation, until the
// player is back on the floor where it started, at the speed it started with.
TEST(WallAndCeilingMovers, ALoopIsRunThroughAtAnEvenSpeed)
{
    for (const int32_t speed : {1024, 640, 2048}) {
        const Piece loop = [](GroundWorld &w) { ground_fixture::Draw_Loop(w.pixels, w.angles, PLANE_W, PLANE_H); };
        GroundWorld w({.ground = {loop},
                       .x = ground_fixture::LOOP_START_X,
                       .y = ground_fixture::LOOP_FLOOR - 15,
                       .flags = 0x3C0,
                       .path_vel = speed});
        Real_Movers = w.movers;
        const LoopTrace trace = Run_Loop(speed, 2000 * 256 / speed);
        SCOPED_TRACE(speed);
        struct Expected {
            int32_t to_mode;
            uint8_t steep;   // the face handed over on
            uint8_t kept;    // the rising face before it
        };
        const Expected expected[] = {{1, 208, 240}, {2, 144, 176}, {3, 80, 112}, {0, 16, 48}};
        ASSERT_EQ(Handovers.size(), 4u);
        ASSERT_EQ(trace.angles.size(), 5u);
        for (size_t h = 0; h < 4; h++) {
            const Expected &e = expected[h];
            SCOPED_TRACE(testing::Message() << "handover " << h);
            EXPECT_EQ(Handovers[h].mode, e.to_mode);
            EXPECT_EQ(Handovers[h].argument, 1);
            // The path angle the handover was seen with, and the one it ran on before.
            EXPECT_TRUE(trace.angles[h + 1].count(e.steep));
            EXPECT_TRUE(trace.angles[h].count(e.kept));
            // The count is handed on forward in the new orientation: right, up, left, down for
            // modes 0-3, with at least the pixel just moved in it.
            const int32_t turned = e.to_mode % 2 == 0 ? Handovers[h].x_count : Handovers[h].y_count;
            const int32_t other = e.to_mode % 2 == 0 ? Handovers[h].y_count : Handovers[h].x_count;
            const int32_t forward = e.to_mode == 0 || e.to_mode == 3 ? 1 : -1;
            EXPECT_GE(turned * forward, 256);
            EXPECT_EQ(other, 0);
        }
        // One handover a frame at most: each was made and run on inside its own frame.
        EXPECT_TRUE(std::is_sorted(trace.handover_frames.begin(), trace.handover_frames.end()));
        EXPECT_EQ(std::adjacent_find(trace.handover_frames.begin(), trace.handover_frames.end()),
                  trace.handover_frames.end());
        // Every angle seen in an orientation is one of the loop's faces it stood on.
        const std::set<int32_t> allowed[] = {{0, 16, 240},   {240, 208, 176}, {176, 144, 112},
                                             {112, 80, 48},  {48, 16, 0, 240}};
        for (size_t phase = 0; phase < 5; phase++)
            for (const int32_t angle : trace.angles[phase])
                EXPECT_TRUE(allowed[phase].count(angle)) << "phase " << phase << " angle " << angle;
        EXPECT_FALSE(trace.lost_path);
        EXPECT_FALSE(trace.lost_speed);
        EXPECT_EQ(V(Player_Path_Mode), 0);
        EXPECT_EQ(V(Player_On_Path), 1);
        EXPECT_EQ(V(Player_Path_Angle), 0);
        EXPECT_EQ(V(Player_Path_Vel), speed);
        EXPECT_EQ(V(Player_X_Vel), speed);
        EXPECT_EQ(V(Player_Y_Vel), 0);
        EXPECT_EQ(V(Player_Y_Pos), ground_fixture::LOOP_FLOOR - 15);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_Cant_Go_Left) | V(Player_Cant_Go_Right) | V(Player_Cant_Go_Up), 0);
    }
}

// A floor course over columns 96..351: level ground, a step up of 5, a 45-degree rise, a plateau,
// a 1-in-2 fall, a ledge down to lower ground, and a block hanging from the top to 4
// rows below the top row of a player standing there. Each tile column carries its ground's angle; no
// valley puts a falling tile left of a rising one under the feet line.
constexpr int32_t COURSE_LEFT = 96, COURSE_RIGHT = 351, COURSE_LOW = 170, COURSE_BLOCK = 340;
void Draw_Course(GroundWorld &w)
{
    w.Ground(COURSE_LEFT, 159, 150);
    w.Ground(160, 183, 145);
    w.Slope(184, 203, 145, -1, 1, 224);
    w.Ground(204, 231, 126);
    w.Slope(232, 255, 126, 1, 2, 19);
    w.Ground(256, COURSE_RIGHT, COURSE_LOW);
    w.Fill(COURSE_BLOCK, COURSE_RIGHT, 0, COURSE_LOW - 15 - 16 + 4);
}

// The course turned a quarter turn, so that its ground is a right wall: the pixel (x, y) goes to
// (y, COURSE_RIGHT - x), each tile with its angle less 64. A floor player at (X, Y) stands where a
// right-wall player stands at (Y, COURSE_RIGHT + 1 - X).
void Turn_Course(const GroundWorld &floor, GroundWorld &wall)
{
    for (int32_t y = 0; y < PLANE_H; y++)
        for (int32_t x = COURSE_LEFT; x <= COURSE_RIGHT; x++)
            wall.pixels[size_t(COURSE_RIGHT - x) * PLANE_W + y] = floor.pixels[size_t(y) * PLANE_W + x];
    for (int32_t r = 0; r < PLANE_H / 8; r++)
        for (int32_t c = COURSE_LEFT / 8; c <= COURSE_RIGHT / 8; c++)
            wall.angles[size_t(COURSE_RIGHT / 8 - c) * (PLANE_W / 8) + r] =
                uint8_t(floor.angles[size_t(r) * (PLANE_W / 8) + c] - 64);
    wall.Build();
}

// Every position a collision handler saw, and after every frame what the contact pass left.
struct TurnTrace {
    std::vector<std::pair<int32_t, int32_t>> positions;
    std::vector<std::array<int32_t, 8>> frames;   // on path, path angle, four contacts, counts
    bool flew = false;
};

// Runs player 0 for `frames` frames in `mode` with a gravity along its feet axis while off the
// path, recording in floor terms: `To_Floor` turns a position of this orientation into the floor's.
template <typename Turn> TurnTrace Run_Course(uint32_t mode, int32_t frames, Turn To_Floor)
{
    TurnTrace trace;
    On_Collision = [&] {
        trace.positions.push_back(To_Floor(V(Player_X_Pos), V(Player_Y_Pos)));
        trace.flew |= V(Player_On_Path) == 0;
    };
    const bool wall = mode == 1;
    for (int32_t f = 0; f < frames; f++) {
        Make_Player_Current(0);
        Move_Player[mode](0);
        if (V(Player_On_Path) == 0)
            V(wall ? Player_X_Vel : Player_Y_Vel) += 96;
        // In floor terms: the wall's right contact is the floor's down, its top the floor's right.
        trace.frames.push_back({V(Player_On_Path), uint8_t(V(Player_Path_Angle) + (wall ? 64 : 0)),
                                V(wall ? Player_Cant_Go_Right : Player_Cant_Go_Down),
                                V(wall ? Player_Cant_Go_Up : Player_Cant_Go_Right),
                                V(wall ? Player_Cant_Go_Left : Player_Cant_Go_Up),
                                V(wall ? Player_Cant_Go_Down : Player_Cant_Go_Left),
                                wall ? -V(Player_Y_Count) : V(Player_X_Count),
                                wall ? V(Player_X_Count) : V(Player_Y_Count)});
    }
    On_Collision = nullptr;
    return trace;
}

// The right-wall mover is the floor mover turned a quarter turn: over the course turned, with its
// box turned (flag 10) and its velocities turned, it sees and leaves the floor run's trace turned,
// pixel for pixel, through the step, the slopes, the fall off the ledge, the landing and the stop
// at the hanging block, which only the side line's head end, trimmed by the smaller ceiling slope
// tolerance, reaches.
TEST(WallAndCeilingMovers, TheRightWallRunsTheFloorsTraceTurned)
{
    constexpr int32_t FRAMES = 100, X_VEL = 640, START_X = 104, START_Y = 150 - 16 + 1;
    GroundWorld floor({.ground = {Draw_Course}, .x = START_X, .y = START_Y, .flags = 0x6C0, .x_vel = X_VEL});
    Players[0].Constants[8] = 2;   // the two tolerances apart, so that each trims its own end
    const TurnTrace expected = Run_Course(0, FRAMES, [](int32_t x, int32_t y) { return std::make_pair(x, y); });
    // The floor run itself: up the step and the rise, down the slope, off the ledge, landed and
    // stopped by the block.
    ASSERT_TRUE(expected.flew);
    ASSERT_EQ(V(Player_On_Path), 1);
    ASSERT_EQ(V(Player_Y_Pos), COURSE_LOW - 15);
    ASSERT_EQ(V(Player_X_Pos), COURSE_BLOCK - 7);
    ASSERT_EQ(V(Player_Cant_Go_Right), 1);
    ASSERT_EQ(V(Player_X_Vel), 0);
    ASSERT_EQ(V(Player_Y_Vel), 0);

    GroundWorld wall;
    Move_Player = floor.movers;   // the real ones, saved before either world stood in for them
    Players[0].Constants[8] = 2;
    Turn_Course(floor, wall);
    wall.Place(START_Y, COURSE_RIGHT + 1 - START_X);
    V(Player_Path_Mode) = 1;
    V(Player_Flags) = 0x6C0;
    V(Player_Y_Vel) = -X_VEL;
    const TurnTrace turned =
        Run_Course(1, FRAMES, [](int32_t x, int32_t y) { return std::make_pair(COURSE_RIGHT + 1 - y, x); });
    EXPECT_EQ(turned.positions, expected.positions);
    EXPECT_EQ(turned.frames, expected.frames);
    EXPECT_EQ(V(Player_Path_Mode), 1);
    EXPECT_EQ(V(Player_X_Vel), 0);
    EXPECT_EQ(V(Player_Y_Vel), 0);
}

// A room whose right wall (column 304 on, angle 192) meets the ceiling (rows up to 87, angle 128)
// through a face rising one row every two columns to the left (angle 147), and whose ceiling meets
// the left wall (columns up to 95, angle 64) through a face falling two rows every column to the
// left (angle 83). Each face fills one row or one column of tiles.
constexpr int32_t ROOM_RIGHT = 304, ROOM_TOP = 87, ROOM_LEFT = 95;
void Draw_Room(GroundWorld &w)
{
    w.Fill(ROOM_RIGHT, PLANE_W - 1, ROOM_TOP + 1, PLANE_H - 1);
    w.Fill(0, PLANE_W - 1, 0, ROOM_TOP);
    w.Fill(0, ROOM_LEFT, ROOM_TOP + 1, PLANE_H - 1);
    for (int32_t y = ROOM_TOP + 1; y <= ROOM_TOP + 8; y++)
        w.Fill(ROOM_RIGHT - 2 * (ROOM_TOP + 9 - y), ROOM_RIGHT - 1, y, y);
    for (int32_t x = ROOM_LEFT + 1; x <= ROOM_LEFT + 8; x++)
        w.Fill(x, x, ROOM_TOP + 1, ROOM_TOP + 2 * (ROOM_LEFT + 9 - x));
    auto Tiles = [&w](int32_t c0, int32_t c1, int32_t r0, int32_t r1, uint8_t angle) {
        for (int32_t r = r0; r <= r1; r++)
            for (int32_t c = c0; c <= c1; c++)
                w.angles[size_t(r) * (PLANE_W / 8) + c] = angle;
    };
    Tiles(ROOM_RIGHT / 8, PLANE_W / 8 - 1, 0, PLANE_H / 8 - 1, 192);
    Tiles(0, PLANE_W / 8 - 1, 0, ROOM_TOP / 8, 128);
    Tiles(0, ROOM_LEFT / 8, 0, PLANE_H / 8 - 1, 64);
    Tiles(ROOM_RIGHT / 8 - 2, ROOM_RIGHT / 8 - 1, ROOM_TOP / 8 + 1, ROOM_TOP / 8 + 1, 147);
    Tiles(ROOM_LEFT / 8 + 1, ROOM_LEFT / 8 + 1, ROOM_TOP / 8 + 1, ROOM_TOP / 8 + 2, 83);
}

// Slope mode and angle following (0x380) at 1024 along the ground, from the right wall at row
// 130: up the wall 4 pixels a frame; in frame 5 the climb meets the 147
// face and hands over to the ceiling, which runs down the face at (Cos, Sin)(147) x 4 = (-912,
// -468) a frame; the trail scan drops it onto the ceiling in frame 9 (the angle point's tile is
// empty, so the ceiling's own 128); 4 pixels a frame left along the ceiling to the 83 face,
// where in frame 52 the climb hands over to the left wall with the count -576 turned to 576; it
// runs down the face at (-468, 912) and onto the left wall (64) in frame 56, then 4 pixels a
// frame down it, 128 left in the count throughout.
TEST(WallAndCeilingMovers, UpARightWallAlongTheCeilingAndDownTheLeftWall)
{
    struct Checkpoint {
        int32_t frames, mode, x, y, angle, x_vel, y_vel, x_count, y_count;
        PlayerVarIndex feet;
    };
    const Checkpoint checkpoints[] = {
        {4, 1, ROOM_RIGHT - 7, 114, 192, 0, -1024, 0, 0, Player_Cant_Go_Right},
        {5, 2, 295, 110, 147, 0, -1024, 0, 0, Player_Cant_Go_Up},
        {6, 2, 292, 109, 147, -912, -468, -144, 0, Player_Cant_Go_Up},
        {9, 2, 281, 103, 128, -912, -468, -64, 0, Player_Cant_Go_Up},
        {51, 2, 113, 103, 128, -1024, 0, -64, 0, Player_Cant_Go_Up},
        {52, 3, 110, 106, 83, -1024, 0, 0, 64, Player_Cant_Go_Left},
        {55, 3, 105, 116, 83, -468, 912, 0, 240, Player_Cant_Go_Left},
        {56, 3, ROOM_LEFT + 8, 120, 64, -468, 912, 0, 128, Player_Cant_Go_Left},
        {60, 3, ROOM_LEFT + 8, 136, 64, 0, 1024, 0, 128, Player_Cant_Go_Left},
    };
    GroundWorld w({.ground = {Draw_Room},
                   .x = ROOM_RIGHT - 7,
                   .y = 130,
                   .mode = 1,
                   .flags = 0x380,
                   .path_vel = 1024,
                   .path_angle = 192,
                   .real_movers = true});
    int32_t frames = 0;
    for (const Checkpoint &c : checkpoints) {
        GroundWorld::Frames(c.frames - frames);
        frames = c.frames;
        SCOPED_TRACE(testing::Message() << "after " << c.frames << " frames");
        EXPECT_EQ(V(Player_Path_Mode), c.mode);
        EXPECT_EQ(V(Player_X_Pos), c.x);
        EXPECT_EQ(V(Player_Y_Pos), c.y);
        EXPECT_EQ(V(Player_Path_Angle), c.angle);
        EXPECT_EQ(V(Player_X_Vel), c.x_vel);
        EXPECT_EQ(V(Player_Y_Vel), c.y_vel);
        EXPECT_EQ(V(Player_X_Count), c.x_count);
        EXPECT_EQ(V(Player_Y_Count), c.y_count);
        EXPECT_EQ(V(Player_Path_Vel), 1024);
        EXPECT_EQ(V(Player_On_Path), 1);
        EXPECT_EQ(V(c.feet), 1);
    }
}

} // namespace

// A 12 x 16 box (like the marble's) pressed against a pillar jumps and runs on over it, for
// tolerances that leave its side lines some rows and for ones that cover them whole (7 + 7 and
// 8 + 8 leave none of the 14 rows between its top and bottom edges). Whatever the tolerances, its
// side still senses the pillar: the player never gets into it past the tolerance rows at its feet
// and head, never drops faster than it falls, and lands on the floor beyond.
TEST(AirStepping, AShortBoxJumpingAgainstAWallStaysOutOfIt)
{
    constexpr int32_t PILLAR_X = 112, PILLAR_TOP = FLOOR - 24, STAND = FLOOR - 7;
    struct Case {
        int32_t floor_tolerance, ceiling_tolerance;
    };
    const Case cases[] = {{4, 4}, {8, 4}, {4, 8}, {6, 6}, {7, 7}, {8, 8}, {8, 2}, {2, 8}, {12, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tolerances " << c.floor_tolerance << "/" << c.ceiling_tolerance);
        GroundWorld w;
        const int32_t bound[4] = {-6, 5, -8, 7};
        for (int i = 0; i < 4; i++)
            w.frame.Main_Bound[i] = w.frame.Main_Bound_Mirrored[i] = bound[i];
        Players[0].Constants[7] = c.floor_tolerance;
        Players[0].Constants[8] = c.ceiling_tolerance;
        w.Ground(0, PLANE_W - 1, FLOOR);
        w.Fill(PILLAR_X, PILLAR_X + 15, PILLAR_TOP, FLOOR - 1);
        w.Build();
        // Standing with its right edge on the pillar's first column, then a jump while running on,
        // with the gravity of a game's air function.
        w.Place(PILLAR_X - 5, STAND);
        V(Player_Flags) = 0x40;
        V(Player_On_Path) = 0;
        V(Player_X_Vel) = 512;
        V(Player_Y_Vel) = -1400;
        for (int32_t f = 1; f <= 60; f++) {
            const int32_t before = V(Player_Y_Pos);
            GroundWorld::Frames(1);
            const int32_t x = V(Player_X_Pos), y = V(Player_Y_Pos);
            ASSERT_LE(y, STAND) << "frame " << f;
            ASSERT_LE(y - before, 6) << "frame " << f;
            // The box's middle row (its side point) stays out of solid ground.
            for (int32_t px = x - 5; px <= x + 4; px++)
                ASSERT_EQ(w.pixels[size_t(y - 1) * PLANE_W + size_t(px)], 0) << "frame " << f << ", column " << px;
            V(Player_X_Vel) = 512;
            if (V(Player_On_Path) == 0)
                V(Player_Y_Vel) += 48;
        }
        EXPECT_EQ(V(Player_Y_Pos), STAND);
        EXPECT_EQ(V(Player_On_Path), 1);
        EXPECT_GT(V(Player_X_Pos), PILLAR_X + 16);
    }
}
