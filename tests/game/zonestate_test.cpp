/*
 * Tests for the view bounds that Update_Bounds moves toward their targets, and for boundary
 * events. The UpdateBounds fixture places player 0's view at (1000, 500), sized 320 x 224; each
 * case sets one bound register and its target, then records the bound after each call. Further
 * tests cover one-view and two-view play, current-player numbers outside 0 and 1, the inclusive
 * overlap rule for event rectangles, and the copy that Set_Boundary_Events keeps of the records it
 * is given.
 */
#include "CommonIO/CommonIO.h"
#include "game/game.h"
#include "game_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The view of player 0 at (1000, 500), 320 x 224 pixels.
constexpr int32_t VIEW_X = 1000, VIEW_Y = 500, VIEW_W = 320, VIEW_H = 224;

struct BoundCase {
    const char *name;
    // These are register numbers; start and goal are the values written into them before the first
    // update.
    uint32_t bound, target; // the player-0 registers
    int32_t start, goal;
    std::vector<int32_t> frames; // the bound after each step
};

class UpdateBounds : public ::testing::Test, protected GameRegisters {
protected:
    void SetUp() override
    {
        Registers[REG_VIEW_X_P0] = VIEW_X;
        Registers[REG_VIEW_Y_P0] = VIEW_Y;
        Registers[REG_VIEW_WIDTH] = VIEW_W;
        Registers[REG_VIEW_HEIGHT] = VIEW_H;
    }
    // Play_Type is global and one test changes it, so it is set back to 0 here.
    void TearDown() override { Play_Type = 0; }
};

TEST_F(UpdateBounds, EachBoundApproachesNearTheViewAndJumpsElsewhere)
{
    // A bound 16 px off an edge, at 984 for left or 1336 for right, jumps to its target. In the in
    // cases a step never passes its target: top moves only 1 px, from 502 to 503. A target outside
    // the view is taken at once from either side, with 900 rising to 990 and 900 falling to 725.
    const BoundCase cases[] = {
        // 8 px outside the view, the target 64 px further out: four 2 px steps reach 16 px
        // outside the view, then the jump.
        {"left out", REG_LEFT_BOUND_P0, REG_TARGET_LEFT_P0, VIEW_X - 8, VIEW_X - 72, {990, 988, 986, 984, 928, 928}},
        {"right out", REG_RIGHT_BOUND_P0, REG_TARGET_RIGHT_P0, VIEW_X + VIEW_W + 8, VIEW_X + VIEW_W + 72,
         {1330, 1332, 1334, 1336, 1392, 1392}},
        {"top out", REG_TOP_BOUND_P0, REG_TARGET_TOP_P0, VIEW_Y - 8, VIEW_Y - 72, {490, 488, 486, 484, 428, 428}},
        {"bottom out", REG_BOTTOM_BOUND_P0, REG_TARGET_BOTTOM_P0, VIEW_Y + VIEW_H + 8, VIEW_Y + VIEW_H + 72,
         {734, 736, 738, 740, 796, 796}},
        // 100 px outside the view: at once.
        {"left far", REG_LEFT_BOUND_P0, REG_TARGET_LEFT_P0, VIEW_X - 100, VIEW_X - 164, {836, 836}},
        {"bottom far", REG_BOTTOM_BOUND_P0, REG_TARGET_BOTTOM_P0, VIEW_Y + VIEW_H + 100, VIEW_Y + VIEW_H + 164,
         {888, 888}},
        // Closing in on a target inside the view: to the view's edge, then 2 px a frame.
        {"left in", REG_LEFT_BOUND_P0, REG_TARGET_LEFT_P0, 900, VIEW_X + 6, {1000, 1002, 1004, 1006, 1006}},
        {"right in", REG_RIGHT_BOUND_P0, REG_TARGET_RIGHT_P0, 1420, VIEW_X + VIEW_W - 10,
         {1320, 1318, 1316, 1314, 1312, 1310, 1310}},
        {"top in", REG_TOP_BOUND_P0, REG_TARGET_TOP_P0, 400, VIEW_Y + 3, {500, 502, 503}},
        // A target that stays outside the view: at once.
        {"left in, target outside", REG_LEFT_BOUND_P0, REG_TARGET_LEFT_P0, 900, VIEW_X - 10, {990}},
        {"bottom in, target outside", REG_BOTTOM_BOUND_P0, REG_TARGET_BOTTOM_P0, 900, VIEW_Y + VIEW_H + 1, {725}},
    };
    for (const BoundCase &c : cases) {
        SCOPED_TRACE(c.name);
        Registers[c.bound] = c.start;
        Registers[c.target] = c.goal;
        std::vector<int32_t> got;
        // The number of updates equals the number of expected values, so the last entries show
        // that the bound has settled on its target.
        for (size_t i = 0; i < c.frames.size(); i++) {
            Update_Bounds();
            got.push_back(Registers[c.bound]);
        }
        EXPECT_EQ(got, c.frames);
    }
}

TEST_F(UpdateBounds, OneViewPlayCopiesPlayerZeroAndTwoViewsKeepThemApart)
{
    for (uint8_t type : {0, 1, 2}) {
        SCOPED_TRACE(int(type));
        Play_Type = type;
        // Every bound and target register gets a distinct value, 7000 plus its number, so that any
        // copy or move shows up.
        for (uint32_t r = REG_LEFT_BOUND_P0; r <= REG_TARGET_BOTTOM_P1; r++)
            Registers[r] = 7000 + int32_t(r);
        Registers[REG_VIEW_X_P1] = VIEW_X;
        Registers[REG_VIEW_Y_P1] = VIEW_Y;
        Registers[REG_CURRENT_PLAYER] = 1;
        Update_Bounds();
        const int32_t left1 = Registers[REG_LEFT_BOUND_P1];
        if (type == 2) {
            // Player 1's own step (the target lies inside the view: 2 px); player 0 untouched.
            EXPECT_EQ(left1, 7000 + int32_t(REG_LEFT_BOUND_P1) + 2);
            EXPECT_EQ(Registers[REG_LEFT_BOUND_P0], 7000 + int32_t(REG_LEFT_BOUND_P0));
        } else {
            // In one-view play each player-0 bound must reappear in the register after it, and
            // player 0's own left bound must stay as set.
            for (uint32_t r : {REG_LEFT_BOUND_P0, REG_TOP_BOUND_P0, REG_RIGHT_BOUND_P0, REG_BOTTOM_BOUND_P0})
                EXPECT_EQ(Registers[r + 1], Registers[r]) << r;
            EXPECT_EQ(Registers[REG_LEFT_BOUND_P0], 7000 + int32_t(REG_LEFT_BOUND_P0));
        }
    }
}

TEST_F(UpdateBounds, APlayerNumberBeyondTheTwoPlayersMovesNoBound)
{
    Play_Type = 2;
    // Player numbers above 1 and below 0 must leave every bound and target register exactly as
    // set.
    for (int32_t player : {2, -1, 100000}) {
        Registers[REG_CURRENT_PLAYER] = player;
        for (uint32_t r = REG_LEFT_BOUND_P0; r <= REG_TARGET_BOTTOM_P1; r++)
            Registers[r] = int32_t(r);
        Update_Bounds();
        for (uint32_t r = REG_LEFT_BOUND_P0; r <= REG_TARGET_BOTTOM_P1; r++)
            EXPECT_EQ(Registers[r], int32_t(r)) << player;
    }
}

TEST(BoundaryEvents, RectanglesOverlapOnASharedPixelOnly)
{
    // 0, 0, 100, 50 in a file: x 0-99, y 0-49.
    const BoundaryEventRecord first{0, 0, 99, 49, 0, 0, nullptr, nullptr};
    struct {
        int32_t left, top, right, bottom;
        bool overlap;
    } cases[] = {
        {100, 0, 199, 49, false}, {99, 0, 199, 49, true},  {0, 50, 99, 99, false}, {0, 49, 99, 99, true},
        {-50, -50, -1, 10, false}, {-50, -50, 0, 0, true}, {20, 10, 30, 20, true},  {-10, -10, 200, 200, true},
    };
    for (const auto &c : cases) {
        const BoundaryEventRecord second{c.left, c.top, c.right, c.bottom, 0, 0, nullptr, nullptr};
        EXPECT_EQ(Boundary_Events_Overlap(second, first), c.overlap) << c.left << "," << c.top;
        // Both argument orders are checked, so the overlap test must be symmetric.
        EXPECT_EQ(Boundary_Events_Overlap(first, second), c.overlap) << c.left << "," << c.top;
    }
}

TEST(BoundaryEvents, TheActKeepsItsOwnCopyOfTheEvents)
{
    uint16_t funcs[] = {4, 9};
    uint8_t repeat[] = {1, 0};
    BoundaryEventRecord events[] = {{0, 0, 9, 9, 2, 2, funcs, repeat}, {20, 0, 29, 9, 1, 0, nullptr, nullptr}};
    Set_Boundary_Events(events, 2);
    // Changing the caller's arrays afterwards must not reach BoundaryEvent, which shows that the
    // function list and repeat flags were copied.
    funcs[0] = 77;
    repeat[0] = 5;
    ASSERT_EQ(NumBoundaryEvents, 2);
    EXPECT_EQ(BoundaryEvent[0].funcs[0], 4);
    EXPECT_EQ(BoundaryEvent[0].funcs[1], 9);
    EXPECT_EQ(BoundaryEvent[0].repeat[0], 1);
    EXPECT_EQ(BoundaryEvent[0].trigger, 2);
    EXPECT_EQ(BoundaryEvent[1].left, 20);
    EXPECT_EQ(BoundaryEvent[1].num_funcs, 0);
    // A null list with a count of 0 clears both the pointer and the count.
    Set_Boundary_Events(nullptr, 0);
    EXPECT_EQ(BoundaryEvent, nullptr);
    EXPECT_EQ(NumBoundaryEvents, 0);
}

} // namespace
