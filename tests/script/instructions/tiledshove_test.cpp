// Pushing the player out of a moving tiled object (1186-1188): a block written into the current
// object's values by hand, over a level of pixel ground, pushing a player of known box through
// its own ground mover; and the diagonal sweep schedule on its own.
#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/shove.h"
#include "script/script.h"
#include "push_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace push_fixture;
using PW = PushWorld;

// ---------------------------------------------------------------------------
// The diagonal sweep schedule.
// ---------------------------------------------------------------------------

// Records the steps; catches the player at step `catch_at` (0: never).
struct StepLog final : SweepSteps {
    std::string log;
    int catch_at = 0;
    bool Step_X(int32_t sign) override { return Note(sign > 0 ? "X+" : "X-"); }
    bool Step_Y(int32_t sign) override { return Note(sign > 0 ? "Y+" : "Y-"); }
    bool Note(const char *s)
    {
        log += log.empty() ? s : std::string(" ") + s;
        return catch_at == 0 || int(std::count(log.begin(), log.end(), ' ')) + 1 < catch_at;
    }
};

TEST(DiagonalSweep, StepsLikeADrawnLine)
{
    struct Case {
        int64_t vx, vy;
        int catch_at;
        const char *steps;
    };
    const Case cases[] = {
        {0, 0, 0, ""},
        {255, -255, 0, ""},
        {-300, 0, 0, "X-"},                    // steps consume 256 each
        {0, -300, 0, "Y-"},
        {600, 0, 0, "X+ X+"},
        {512, 300, 0, "X+ X+ Y+"},             // the error reaches 512 on the second step
        {768, -512, 0, "X+ X+ Y- X+ Y-"},
        {256, 256, 0, "Y+ X+"},                // a tie is Y-major
        {-256, 1024, 0, "Y+ Y+ Y+ Y+ X-"},
        {3 * 256, 3 * 256, 2, "Y+ X+"},        // a caught player ends the sweep at once
        {1000, 100, 0, "X+ X+ X+"},            // 1000 -> 744 -> 488 (below 512: the top again) -> 232
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.vx) + ", " + std::to_string(c.vy));
        StepLog steps;
        steps.catch_at = c.catch_at;
        Diagonal_Sweep(c.vx, c.vy, steps);
        EXPECT_EQ(steps.log, c.steps);
    }
}

// ---------------------------------------------------------------------------
// Within a tiled object.
// ---------------------------------------------------------------------------

// A wall 16 px wide, rows 60..99, whose right column has come to 191 + n: it pushes the standing
// player (left edge 192) until its edge touches the wall's last column.
TEST(TiledPush, AWallMovingRightPushesTheStandingPlayerAlongX)
{
    struct Case {
        int32_t vx, want_x;
    };
    const Case cases[] = {{255, 200}, {256, 200}, {512, 201}, {4 * 256, 203}, {-300, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vx);
        PW w;
        w.Solid_Block(176 + (c.vx >> 8), 60, 2, 5);
        PW::V(Player_X_Count) = 77;
        PW::V(Player_Y_Count) = 55;
        w.Push(Func_ShovePlayer_Within_TiledObject_X, c.vx);
        EXPECT_EQ(PW::V(Player_X_Pos), c.want_x);
        EXPECT_EQ(PW::V(Player_Y_Pos), PUSH_STAND_Y);
        EXPECT_EQ(PW::V(Player_X_Count), 77);
        EXPECT_EQ(PW::V(Player_Y_Count), 55);
        EXPECT_EQ(PW::V(Player_On_Path), 1);
        EXPECT_EQ(w.o->Values[16], 0);
        EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    }
}

// The same wall moving left into the player's right side (right edge 207), and its twin on X and
// Y: the Y instruction with a block rising under the player's feet, and the diagonal.
TEST(TiledPush, PushesLeftUpAndAlongTheLine)
{
    {
        PW w;
        w.Solid_Block(208 - 3, 60, 2, 5);   // moved 3 left: columns 205.. over the player's 207
        w.Push(Func_ShovePlayer_Within_TiledObject_X, -3 * 256);
        EXPECT_EQ(PW::V(Player_X_Pos), 198);
        EXPECT_EQ(PW::V(Player_Cant_Go_Right), 0);
    }
    {
        // A lift 32 px wide one row under the player's feet (row 75, the lift's top row 76 before
        // it rose 2 px to 74): the player's feet end on its top row.
        PW w;
        PW::V(Player_Y_Pos) = 60;
        PW::V(Player_On_Path) = 0;
        w.Solid_Block(184, 76 - 2, 4, 2);
        w.Push(Func_ShovePlayer_Within_TiledObject_Y, 0, -2 * 256);
        EXPECT_EQ(PW::V(Player_Y_Pos), 59);
        EXPECT_EQ(PW::V(Player_X_Pos), 200);
    }
    {
        // A block sliding up and right, 2 px each: it enters the player's lower left corner.
        PW w;
        PW::V(Player_Y_Pos) = 60;
        PW::V(Player_On_Path) = 0;
        // Its corner ends touching the box's corner edges: one push right on the last X step.
        w.Solid_Block(176 + 2, 76 - 2, 2, 2);
        w.Push(Func_ShovePlayer_Within_TiledObject_Diag, 2 * 256, -2 * 256);
        EXPECT_EQ(PW::V(Player_X_Pos), 201);
        EXPECT_EQ(PW::V(Player_Y_Pos), 60);
    }
}

// n = -2 from -300: two iterations in X and Y (the second pushes), one step in Diag, which starts
// from the box as it stood before the object moved and so only comes back to touching.
TEST(TiledPush, MinusThreeHundredIsTwoPixelsOnAnAxisButOneDiagonalStep)
{
    struct Case {
        InstructionHandler handler;
        int32_t vx, vy, want_x;
    };
    const Case cases[] = {{Func_ShovePlayer_Within_TiledObject_X, -300, 0, 199},
                          {Func_ShovePlayer_Within_TiledObject_Diag, -300, 0, 200}};
    for (const Case &c : cases) {
        PW w;
        w.Solid_Block(208 - 2, 60, 2, 5);
        w.Push(c.handler, c.vx, c.vy);
        EXPECT_EQ(PW::V(Player_X_Pos), c.want_x);
    }
    {
        PW w;
        PW::V(Player_Y_Pos) = 60;
        PW::V(Player_On_Path) = 0;
        w.Solid_Block(184, 76 - 2, 4, 2);
        w.Push(Func_ShovePlayer_Within_TiledObject_Y, 0, -300);
        EXPECT_EQ(PW::V(Player_Y_Pos), 59);
    }
    {
        PW w;
        w.Solid_Block(208 - 4, 60, 2, 5);
        w.Push(Func_ShovePlayer_Within_TiledObject_X, -4 * 256 + 1);   // -1023: n = -4
        EXPECT_EQ(PW::V(Player_X_Pos), 197);
    }
}

// The plane gate: a block on plane 3 pushes a player on plane 3, not one on 2; plane 0 pushes both.
TEST(TiledPush, TheBlockPlaneGatesThePushAndIsPutBack)
{
    struct Case {
        int32_t block_plane, player_plane, want_x;
    };
    const Case cases[] = {{3, 3, 201}, {3, 2, 200}, {0, 2, 201}, {0, 3, 201}, {0x103, 3, 201}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.block_plane) + " " + std::to_string(c.player_plane));
        PW w;
        w.Solid_Block(178, 60, 2, 5, c.block_plane);
        PW::V(Player_Solid_Plane_1) = c.player_plane;
        w.Push(Func_ShovePlayer_Within_TiledObject_X, 512);
        EXPECT_EQ(PW::V(Player_X_Pos), c.want_x);
        EXPECT_EQ(w.o->Values[16], c.block_plane);
    }
}

// A block whose solid pixels reach only the bottom two rows of the player's box (within the floor
// slope tolerance 6): the level's wall stops the push, the feet step up onto the block and the
// sweep goes on (the final mover pass clears Player_Has_Gone_Up again). Against a wall that covers the player's side instead, the player is caught.
TEST(TiledPush, AStepUpAtTheFeetOrCaughtAgainstTheLevel)
{
    {
        PW w;
        w.Fill(184, 192, 60, 99);   // the level's wall holding the player's left edge
        // Two tiles solid in their bottom two rows, the block's bottom row at the feet row (100),
        // moved 2 px left into the player's right side.
        w.Block(208 - 2, 93, 2, 1, 0, {2, 2});
        w.Push(Func_ShovePlayer_Within_TiledObject_X, -2 * 256);
        EXPECT_EQ(PW::V(Player_X_Pos), 200);
        EXPECT_EQ(PW::V(Player_Y_Pos), PUSH_STAND_Y - 1);
        EXPECT_EQ(PW::V(Player_Cant_Go_Right), 0);
        EXPECT_EQ(PW::V(Player_On_Path), 1);
    }
    {
        PW w;
        w.Fill(207, 215, 60, 99);   // the level's wall holding the player's right edge
        w.Solid_Block(176 + 2, 60, 2, 5);
        w.Push(Func_ShovePlayer_Within_TiledObject_X, 512);
        EXPECT_EQ(PW::V(Player_X_Pos), 200);
        EXPECT_EQ(PW::V(Player_Cant_Go_Left), ScriptWorld::Handle(w.o));
        EXPECT_EQ(w.o->Values[16], 0);
    }
}

// Frame by frame, as a collision script would run it: a wall 1.5 px a frame (its whole-pixel motion
// of the frame in the velocity value) pushes the standing player along the corridor, its left edge
// on the wall's right column, until the level's wall at 215 holds the player's right edge; the
// next push catches it, with the object's handle in Player_Cant_Go_Left.
TEST(TiledPush, AWallSlidingFrameByFramePushesThePlayerUntilItIsCaught)
{
    PW w;
    w.Fill(215, 230, 40, 99);
    w.Solid_Block(170, 60, 2, 5);
    int32_t fraction = 0, caught_at = 0;
    for (int32_t frame = 1; frame <= 30 && caught_at == 0; frame++) {
        SCOPED_TRACE(frame);
        fraction += 384;
        const int32_t step = fraction >> 8;
        fraction &= 255;
        w.o->Values[ObjValue_X_Pos] += step;
        const int32_t wall_right = w.o->Values[ObjValue_X_Pos] - 8 + 15;
        w.Push(Func_ShovePlayer_Within_TiledObject_X, step * 256);
        EXPECT_EQ(PW::V(Player_Y_Pos), PUSH_STAND_Y);
        EXPECT_EQ(PW::V(Player_On_Path), 1);
        if (PW::V(Player_Cant_Go_Left) == ScriptWorld::Handle(w.o)) {
            caught_at = frame;
            EXPECT_GT(wall_right, 200);
        } else {
            EXPECT_EQ(PW::V(Player_X_Pos), std::max(200, wall_right + 8));
        }
    }
    EXPECT_EQ(PW::V(Player_X_Pos), 215 - 7);
    EXPECT_EQ(caught_at, 11) << "the wall's right column past 200 (at 201.5)";
}

// A block coming down 2 px onto the head of a player standing on the level's ground: the push down
// is held by the ground and the block still covers the head's columns, so the player is caught with
// the handle in Player_Cant_Go_Up; the position stays.
TEST(TiledPush, ABlockComingDownCatchesAPlayerOnTheGround)
{
    PW w;
    w.Solid_Block(184, 70 - 15, 4, 2);   // its bottom row 70, over the head row 69
    w.Push(Func_ShovePlayer_Within_TiledObject_Y, 0, 2 * 256);
    EXPECT_EQ(PW::V(Player_Y_Pos), PUSH_STAND_Y);
    EXPECT_EQ(PW::V(Player_X_Pos), 200);
    EXPECT_EQ(PW::V(Player_Cant_Go_Up), ScriptWorld::Handle(w.o));
    EXPECT_EQ(PW::V(Player_On_Path), 1);
}

// A 300-row band tests its first 44 rows; a 256-row band tests none. The player's box runs from
// the block's top row 0 to row band + 1 (the band: rows 1 .. band), in the open air; the block's
// second column of tiles holds one solid row.
TEST(TiledPush, TheBandCountsItsRowsInEightBits)
{
    struct Case {
        int32_t band, solid_row, want_x;
    };
    const Case cases[] = {{300, 43, 201}, {300, 44, 200}, {256, 0, 200}, {255, 254, 201}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.band) + " " + std::to_string(c.solid_row));
        PW w;
        w.Fill(0, PUSH_PLANE_W - 1, 0, PUSH_PLANE_H - 1, 0);
        w.Box(-(c.band + 1), 0);
        PW::V(Player_Y_Pos) = c.band + 1;
        PW::V(Player_On_Path) = 0;
        const int32_t h = 40, row = 1 + c.solid_row;
        std::vector<int32_t> tiles(size_t(2 * h), 0);
        tiles[size_t((row / 8) * 2 + 1)] = 4;
        w.Block(178, 0, 2, h, 0, tiles);
        Resize_Tile_Array(5);
        for (int32_t x = 0; x < 8; x++)
            for (int32_t y = 0; y < 8; y++)
                LevelTiles[4].solidity[x * 8 + y] = y == row % 8 ? 2 : 0;
        w.Push(Func_ShovePlayer_Within_TiledObject_X, 512);
        EXPECT_EQ(PW::V(Player_X_Pos), c.want_x);
    }
}

// Words the push cannot use: a block that does not fit its values pushes nothing and puts the
// current player back; an index past the values and an empty lock slot stop the script.
TEST(TiledPush, ABlockThatDoesNotFitPushesNothing)
{
    PW w;
    w.Solid_Block(178, 60, 2, 5);
    w.o->Values[15] = 200;   // 2 x 200 tiles: past the values
    w.Push(Func_ShovePlayer_Within_TiledObject_X, 512);
    EXPECT_EQ(PW::V(Player_X_Pos), 200);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
}

void Push_World_Without_Lock()
{
    PushWorld *w = new PushWorld;
    w->Solid_Block(178, 60, 2, 5);
    LockedPlayer3 = nullptr;
}
void Push_World()
{
    PushWorld *w = new PushWorld;
    w->Solid_Block(178, 60, 2, 5);
}

TEST(TiledPush, BadWordsAndAnEmptyLockStopTheScript)
{
    const FaultCase no_lock[] = {
        {"X", Func_ShovePlayer_Within_TiledObject_X, VEL_X, 0, 0, "Player lock slot 3 is empty"},
        {"Diag", Func_ShovePlayer_Within_TiledObject_Diag, VEL_X, VEL_Y, 0, "Player lock slot 3 is empty"},
    };
    ExpectFaults(no_lock, Push_World_Without_Lock);
    const FaultCase bad_index[] = {
        {"X", Func_ShovePlayer_Within_TiledObject_X, 27, 0, 0, "Object Variable ID 27 is out of range"},
        {"Y", Func_ShovePlayer_Within_TiledObject_Y, -1, 0, 0, "Object Variable ID -1 is out of range"},
        {"Diag", Func_ShovePlayer_Within_TiledObject_Diag, VEL_X, 400, 0, "Object Variable ID 400 is out of range"},
    };
    ExpectFaults(bad_index, Push_World);
}

} // namespace
