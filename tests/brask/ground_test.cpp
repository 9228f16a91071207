// The ground movers over a solid plane drawn pixel by pixel: standing, running, steps, slopes,
// ledges and crests, handovers between the orientations, flight and landings, the contact pass
// and its limits.
#include "brask/brask.h"
#include "fatal_pattern.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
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

// Player 0 with the box -8..7 x -16..15 and both slope tolerances 6, on path plane 1 of a 512 x 256
// pixel level (plane 0 is empty). Draw the solid plane with Ground, Slope and Angle, then Build.
// The wall movers record their calls; one object in the collision list runs On_Collision.
struct GroundWorld {
    ScriptWorld world{0};
    SpriteFrame frame{};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(PLANE_W) * PLANE_H, 0);
    std::vector<uint8_t> angles = std::vector<uint8_t>(size_t(PLANE_W / 8) * (PLANE_H / 8), 0);
    std::array<PlayerMover, NUM_PATH_MODES> movers = Move_Player;

    GroundWorld()
    {
        Handovers.clear();
        On_Collision = nullptr;
        Free_Tile_Planes();
        LE_InsertLayer(0, PLANE_W / 8, PLANE_H / 8, 0);
        LE_InsertLayer(1, PLANE_W / 8, PLANE_H / 8, 0);
        const int32_t bound[4] = {-8, 7, -16, 15};
        for (int i = 0; i < 4; i++)
            frame.Main_Bound[i] = frame.Main_Bound_Mirrored[i] = bound[i];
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
    ~GroundWorld()
    {
        Move_Player = movers;
        On_Collision = nullptr;
        Players[0].Frames = nullptr;
        Players[0].Num_Frames = 0;
        Free_Tile_Planes();
    }

    static int32_t &V(PlayerVarIndex i) { return Players[0].Vars[i]; }

    // Columns x0..x1 hold `value` from row top to the bottom of the plane, nothing above.
    void Ground(int32_t x0, int32_t x1, int32_t top, uint8_t value = 2)
    {
        for (int32_t x = x0; x <= x1; x++)
            for (int32_t y = 0; y < PLANE_H; y++)
                pixels[size_t(y) * PLANE_W + x] = y >= top ? value : 0;
    }
    // The rectangle x0..x1 x y0..y1 holds `value` (ceilings and walls hanging in the air).
    void Fill(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t value = 2)
    {
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                pixels[size_t(y) * PLANE_W + x] = value;
    }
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
    void Build()
    {
        std::map<std::vector<uint8_t>, uint16_t> known;
        std::vector<std::vector<uint8_t>> tiles;
        auto Id = [&](const std::vector<uint8_t> &key) {
            auto found = known.find(key);
            if (found != known.end())
                return found->second;
            tiles.push_back(key);
            return known[key] = uint16_t(tiles.size() - 1);
        };
        Id(std::vector<uint8_t>(65, 0));
        TilePlane &plane = Tile_Plane[1];
        for (int32_t r = 0; r < PLANE_H / 8; r++)
            for (int32_t c = 0; c < PLANE_W / 8; c++) {
                std::vector<uint8_t> key(65);
                for (int32_t x = 0; x < 8; x++)
                    for (int32_t y = 0; y < 8; y++)
                        key[size_t(x * 8 + y)] = pixels[size_t(r * 8 + y) * PLANE_W + c * 8 + x];
                key[64] = angles[size_t(r) * (PLANE_W / 8) + c];
                plane.map[c + plane.row_offsets[r]] = Id(key);
            }
        Resize_Tile_Array(int(tiles.size()));
        for (size_t t = 0; t < tiles.size(); t++) {
            std::copy(tiles[t].begin(), tiles[t].begin() + 64, LevelTiles[t].solidity);
            LevelTiles[t].angle = tiles[t][64];
        }
    }

    // Level ground over the whole plane, the player standing on it at x.
    void Flat(int32_t x = 200)
    {
        Ground(0, PLANE_W - 1, FLOOR);
        Build();
        Place(x, STAND_Y);
    }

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

TEST(GroundTiles, EachAxisFoldsOnceAndWhatStaysOutsideIsEmpty)
{
    GroundWorld w;
    w.Ground(0, 7, 0);          // the first tile column solid
    w.Ground(504, 511, 0, 3);   // the last one value 3
    w.Angle(0, 7, 17);
    w.Build();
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

TEST(FloorMover, StandsStillOnLevelGround)
{
    for (int32_t on_path : {1, 0}) {
        GroundWorld w;
        w.Flat();
        V(Player_On_Path) = on_path;
        V(Player_Path_Angle) = 77;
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
        GroundWorld w;
        w.Flat();
        V(Player_X_Vel) = c.vel;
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
        GroundWorld w;
        w.Ground(0, PLANE_W - 1, FLOOR);
        w.Ground(160, PLANE_W - 1, FLOOR - c.height, c.value);
        w.Build();
        w.Place(152, STAND_Y);
        V(Player_Flags) = c.flags;
        V(Player_X_Vel) = V(Player_Path_Vel) = 256;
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
        GroundWorld w;
        const int32_t top0 = c.dir < 0 ? 200 : 60;
        w.Slope(100, 400, top0, c.dir, c.run, c.angle);
        w.Build();
        // Standing on the highest column under the feet.
        auto Y_On = [&](int32_t x) {
            return GroundWorld::Slope_Top(c.dir < 0 ? x + 6 : x - 7, 100, top0, c.dir, c.run) - 15;
        };
        w.Place(150, Y_On(150));
        V(Player_Flags) = 0x200;
        V(Player_X_Vel) = 384;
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
    GroundWorld w;
    w.Ground(0, 199, FLOOR);
    w.Ground(200, PLANE_W - 1, FLOOR + 30);
    w.Build();
    w.Place(190, STAND_Y);
    V(Player_X_Vel) = 256;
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
    GroundWorld w;
    w.Slope(100, 160, 200, -1, 1, 224);
    w.Ground(161, PLANE_W - 1, 250);
    w.Build();
    const int32_t y = GroundWorld::Slope_Top(160, 100, 200, -1, 1) - 15;
    w.Place(154, y);
    V(Player_Flags) = 0x300;
    V(Player_Path_Angle) = 224;
    V(Player_Path_Vel) = 400;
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
    GroundWorld plain;
    plain.Slope(100, 160, 200, -1, 1, 224);
    plain.Ground(161, PLANE_W - 1, 250);
    plain.Build();
    plain.Place(154, y);
    V(Player_Flags) = 0x200;
    V(Player_Path_Angle) = 224;
    V(Player_X_Vel) = 256;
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
        GroundWorld w;
        const int32_t top0 = c.dir < 0 ? 200 : 60;
        w.Slope(100, 400, top0, c.dir, 1, c.angle);
        w.Build();
        const int32_t y = GroundWorld::Slope_Top(c.dir < 0 ? 156 : 143, 100, top0, c.dir, 1) - 15;
        w.Place(150, y);
        V(Player_Flags) = 0x200;
        V(Player_X_Vel) = 384;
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
        GroundWorld w;
        w.Ground(0, PLANE_W - 1, FLOOR);
        w.Build();
        w.Place(200, STAND_Y + 5);
        GroundWorld::Frames(1);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    }
    {
        GroundWorld w;
        w.Flat();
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
        GroundWorld w;
        w.Flat();
        V(Player_On_Path) = 0;
        V(Player_Flags) = flags;
        V(Player_Y_Vel) = 100;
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
        GroundWorld w;
        w.Flat();
        V(Player_X_Vel) = c.x_vel;
        V(Player_Path_Angle) = 77;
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
        GroundWorld w;
        w.Ground(0, PLANE_W - 1, FLOOR);
        w.Build();
        Registers[REG_RIGHT_BOUND_P0] = 300;
        w.Place(c.x, STAND_Y);
        V(Player_Flags) = 0x8;
        V(Player_X_Vel) = c.vel;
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
        GroundWorld w;
        w.Flat();
        V(Player_On_Path) = on_path;
        V(Player_X_Vel) = 384;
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
        GroundWorld w;
        w.Ground(0, PLANE_W - 1, FLOOR);
        w.Ground(160, 160, 0, 1);   // feet-only, so no wall sensing stops the climb
        w.Build();
        Registers[REG_WRAP_Y_ON_P0] = wrap_y;
        w.Place(152, STAND_Y);
        V(Player_X_Vel) = 256;
        GroundWorld::Frames(2);
        SCOPED_TRACE(wrap_y);
        EXPECT_EQ(V(Player_X_Pos), 154);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
    }
    GroundWorld w;
    w.Ground(0, PLANE_W - 1, 0);
    w.Build();
    w.Place(200, 100);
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
        GroundWorld w;
        // A corridor over x 160..199 between walls.
        w.Ground(0, PLANE_W - 1, 0);
        w.Ground(160, 199, FLOOR);
        w.Build();
        w.Place(c.x, STAND_Y);
        V(Player_X_Count) = c.count;
        V(Player_X_Vel) = c.vel;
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
        GroundWorld w;
        w.Flat();
        V(Player_X_Count) = c.count;
        V(Player_X_Vel) = 1000;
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
        GroundWorld w;
        w.Build();
        w.Place(200, 50);
        V(Player_On_Path) = 0;
        V(Player_X_Vel) = c.x_vel;
        V(Player_Y_Vel) = c.y_vel;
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
        GroundWorld w;
        w.Fill(0, PLANE_W - 1, 0, 41);
        w.Build();
        w.Place(200, 59);
        V(Player_On_Path) = 0;
        V(Player_X_Vel) = 256;
        V(Player_Y_Vel) = -1024;
        GroundWorld::Frames(1);
        EXPECT_EQ(V(Player_Y_Pos), 57);
        EXPECT_EQ(V(Player_X_Pos), 201);
        EXPECT_EQ(V(Player_Y_Vel), 0);
        EXPECT_EQ(V(Player_Y_Count), 0);
        EXPECT_EQ(V(Player_X_Vel), 256);
        EXPECT_EQ(V(Player_Cant_Go_Up), 1);
    }
    {
        GroundWorld w;
        w.Ground(209, PLANE_W - 1, 0);
        w.Build();
        w.Place(200, 80);
        V(Player_On_Path) = 0;
        V(Player_Flags) = 0x20;
        V(Player_X_Vel) = 5 * 256;
        V(Player_Y_Vel) = -512;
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
        GroundWorld w;
        w.Flat();
        w.Place(200, STAND_Y - 1);
        V(Player_On_Path) = 0;
        V(Player_Flags) = flags;
        V(Player_X_Vel) = 1024;
        V(Player_Y_Vel) = 1024;
        GroundWorld::Frames(1);
        SCOPED_TRACE(flags);
        EXPECT_EQ(V(Player_X_Pos), 204);
        EXPECT_EQ(V(Player_Y_Pos), STAND_Y);
        EXPECT_EQ(V(Player_Y_Vel), 0);
        EXPECT_EQ(V(Player_X_Count), 0);
        EXPECT_EQ(V(Player_Cant_Go_Down), 1);
        EXPECT_EQ(V(Player_On_Path), flags ? 1 : 0);
    }
    GroundWorld w;
    w.Build();
    w.Place(200, 235);
    V(Player_On_Path) = 0;
    V(Player_Flags) = 0x2;
    V(Player_Y_Vel) = 10 * 256;
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_Y_Pos), PLANE_H - 1 - 15);
    EXPECT_EQ(V(Player_Cant_Go_Down), 255);
    EXPECT_EQ(V(Player_Y_Vel), 0);
}

// Moving right through the air along a 45-degree rise, the bottom-corner push-out lifts the player
// one pixel for every pixel once the rise reaches its inner corner.
TEST(AirStepping, TheCornerPushOutLiftsAlongARise)
{
    GroundWorld w;
    w.Slope(150, 300, 150, -1, 1, 224);
    w.Build();
    w.Place(200, 78);
    V(Player_On_Path) = 0;
    V(Player_X_Vel) = 1024;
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
        GroundWorld w;
        Real_Movers = w.movers;
        Move_Player = w.movers;
        Move_Player[0] = Record_And_Run<0>;
        Move_Player[1] = Record_And_Run<1>;
        Move_Player[2] = Record_And_Run<2>;
        Move_Player[3] = Record_And_Run<3>;
        // Ground on the feet side from the box's feet edge on.
        for (int32_t y = 0; y < PLANE_H; y++)
            for (int32_t x = 0; x < PLANE_W; x++) {
                const bool solid = c.mode == 0 ? y >= PY + 15 : c.mode == 1 ? x >= PX + 7 : c.mode == 2 ? y <= PY - 16 : x <= PX - 8;
                w.pixels[size_t(y) * PLANE_W + x] = solid ? 2 : 0;
            }
        std::fill(w.angles.begin(), w.angles.end(), c.angle);
        w.Build();
        w.Place(PX, PY);
        V(Player_Path_Mode) = int32_t(c.mode);
        V(Player_Flags) = 0x200;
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
    GroundWorld w;
    w.Fill(240, PLANE_W - 1, 0, 112);
    w.Build();
    w.Place(256, 128);
    V(Player_Path_Mode) = 2;
    V(Player_Cant_Go_Up) = 1;
    V(Player_X_Vel) = -2048;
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
        GroundWorld w;
        w.Build();
        Move_Player = w.movers;
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = 300;
        w.Place(295, 128);
        V(Player_Path_Mode) = 3;
        V(Player_On_Path) = 0;
        V(Player_Flags) = flags;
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
            GroundWorld w;
            w.Build();
            V(Player_Path_Mode) = int32_t(mode);
            V(Player_On_Path) = 0;
            V(Player_Flags) = flags;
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
        GroundWorld w;
        Move_Player = w.movers;
        w.Fill(c.x0, c.x1, c.y0, c.y1);
        w.Build();
        w.Place(c.x, c.y);
        V(Player_Path_Mode) = c.mode;
        V(Player_X_Vel) = c.x_vel;
        V(Player_Y_Vel) = c.y_vel;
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
    GroundWorld w;
    w.Flat(100);
    V(Player_On_Path) = 0;
    V(Player_Flags) = 0xC0;
    V(Player_X_Vel) = 512;
    V(Player_Y_Vel) = -1536;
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
    GroundWorld w;
    w.Ground(207, 220, 0, 1);
    w.Build();
    w.Place(200, 80);
    V(Player_On_Path) = 0;
    V(Player_X_Vel) = 512;
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_X_Pos), 202);
    EXPECT_EQ(V(Player_Y_Pos), 80);
    EXPECT_EQ(V(Player_Cant_Go_Right), 0);
}

// A right-wall player running up onto a tile of 140 hands over to the ceiling with X count = Y
// count and goes on moving left in the same frame.
TEST(WallAndCeilingMovers, TheRightWallHandsOverToTheCeilingMovingLeft)
{
    GroundWorld w;
    Move_Player = w.movers;
    w.Fill(263, PLANE_W - 1, 0, PLANE_H - 1);
    std::fill(w.angles.begin(), w.angles.end(), uint8_t(140));
    w.Build();
    w.Place(256, 128);
    V(Player_Path_Mode) = 1;
    V(Player_Flags) = 0x200;
    V(Player_Y_Vel) = -768;
    GroundWorld::Frames(1);
    EXPECT_EQ(V(Player_Path_Mode), 2);
    EXPECT_EQ(V(Player_Y_Pos), 127);
    EXPECT_EQ(V(Player_X_Pos), 254);
    EXPECT_EQ(V(Player_X_Count), 0);
    EXPECT_EQ(V(Player_Y_Count), 0);
}

} // namespace
