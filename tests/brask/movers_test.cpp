/*
 * Tests the player movers and per-frame updaters against a player slot wired to three synthetic
 * sprite frames. FlightWorld makes player 0 current with those frames and unhooks them on
 * destruction. Show puts a frame into the first animation slot, and Vars exposes the variable
 * block the tests write before calling a mover. The cases cover which frame counts as current and
 * how the mirror and flip flags choose each axis's bound. They also cover free flight's
 * whole-pixel steps with a 1/256 remainder, the resets done only on a frame's move pass, and which
 * mover and updater each path mode's table entry holds.
 */
#include "brask/brask.h"
#include "character_fixture.h"
#include "fatal_pattern.h"
#include "game/game.h"
#include "game_fixture.h"
#include "script/instructions/handlers.h"
#include "script/script.h"
#include "script_fixture.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Player 0 with three frames of its own: frame f has the box (-f-1, f+1, -2f-2, 2f+2) and a
// mirrored box (-f-11, f+11, -2f-12, 2f+12), so every field shows which frame and bound it came from.
struct FlightWorld {
    GameRegisters registers;
    CharacterWorld world;
    SpriteFrame frames[3] = {};

    FlightWorld()
    {
        for (int32_t f = 0; f < 3; f++) {
            // For f = 1 the plain box is (-2, 2, -4, 4) and the turned one is (-12, 12, -14, 14),
            // so no two bounds share a value.
            int32_t *plain = frames[f].Main_Bound, *turned = frames[f].Main_Bound_Mirrored;
            plain[0] = -f - 1, plain[1] = f + 1, plain[2] = -2 * f - 2, plain[3] = 2 * f + 2;
            turned[0] = -f - 11, turned[1] = f + 11, turned[2] = -2 * f - 12, turned[3] = 2 * f + 12;
        }
        // The global slot points into this object's array, so it is valid only while the fixture
        // lives.
        Players[0].Frames = frames;
        Players[0].Num_Frames = 3;
        Make_Player_Current(0);
    }
    // Clearing the pointer keeps the global slot from referring to the destroyed array in the next
    // case or test.
    ~FlightWorld() { Players[0].Frames = nullptr; }

    // Gives the player's animation scheduler one slot showing the frame.
    static void Show(int16_t frame)
    {
        Curr_Animation = &Players[0].Ani_Scripts;
        // Slots are grown only when the scheduler has none, so repeated calls keep writing slot 0.
        if (Curr_Animation->SlotCount == 0)
            Ani_GrowFuncStruct();
        Curr_Animation->Frames[0] = frame;
    }
    static int32_t *Vars() { return Players[0].Vars; }
};

TEST(CurrentFrame, TheFirstAnimationSlotsFrameWhenThereIsOne)
{
    struct Case {
        const char *name;
        int slot_frame;   // -100: the scheduler has no slot
        bool frames;
        int expected;     // -1: none
    };
    // Per the cases, with no slot frame 0 is current. An index equal to Num_Frames or below zero
    // yields no frame, and a null frame array yields none whatever the slot holds.
    const Case cases[] = {
        {"no slot", -100, true, 0},
        {"frame 2 of 3", 2, true, 2},
        {"frame 3 of 3", 3, true, -1},
        {"negative", -1, true, -1},
        {"no frames", 0, false, -1},
    };
    for (const Case &c : cases) {
        FlightWorld w;
        if (c.slot_frame != -100)
            FlightWorld::Show(int16_t(c.slot_frame));
        if (!c.frames)
            Players[0].Frames = nullptr;
        const SpriteFrame *expected = c.expected < 0 ? nullptr : &w.frames[c.expected];
        EXPECT_EQ(Player_Current_Frame(Players[0]), expected) << c.name;
        // A mover keeps the box it had when there is no frame.
        Players[0].Box_Left = 77;
        // Move_Player_Debug copies the current frame's plain left bound into Box_Left, for example
        // -2 - 1 = -3 for frame 2, and leaves 77 when there is no frame.
        Move_Player_Debug(0);
        EXPECT_EQ(Players[0].Box_Left, c.expected < 0 ? 77 : -c.expected - 1) << c.name;
    }
}

TEST(CurrentFrameDeathTest, HotspotsOfAPlayerWithoutFramesFault)
{
    // The expected message is a regular expression, so its parentheses are escaped.
    const FaultCase cases[] = {
        {"331 without frames", Func_Chr_Equ_Chr_Hotspot, 0, 40, 41, "Character 255 has no Frame 0 \\(it has 0 Frames\\)"},
    };
    // The setup locks player 0 before the hotspot instruction runs, so the instruction reads a
    // player with no frames.
    ExpectFaults(cases, [] { LockedPlayer = &Players[0]; });
}

TEST(SensorBox, MirrorAndFlipChooseTheBoundPerAxis)
{
    struct Case {
        int32_t invert_mirror, x_dir, invert_flip, y_dir;
        int32_t left, right, top, bottom;
    };
    // Frame 1: plain (-2, 2, -4, 4), turned (-12, 12, -14, 14).
    const Case cases[] = {
        {0, 0, 0, 0, -2, 2, -4, 4},
        {0, 1, 0, 0, -12, 12, -4, 4},
        {1, 1, 0, 0, -2, 2, -4, 4},
        {0, 0, 1, 0, -2, 2, -14, 14},
        {1, 0, 0, 1, -12, 12, -14, 14},
    };
    for (const Case &c : cases) {
        FlightWorld w;
        FlightWorld::Show(1);
        int32_t *vars = FlightWorld::Vars();
        vars[Player_InvertMirror] = c.invert_mirror;
        vars[Player_X_Dir] = c.x_dir;
        vars[Player_InvertFlip] = c.invert_flip;
        vars[Player_Y_Dir] = c.y_dir;
        PlayerSlot &p = Players[0];
        // With this argument all four inner edges are set one pixel inside the outer ones, and the
        // symmetric box gives a mid point of 0.
        Refresh_Sensor_Box(p, true);
        SCOPED_TRACE(testing::Message() << c.invert_mirror << c.x_dir << c.invert_flip << c.y_dir);
        EXPECT_EQ(p.Box_Left, c.left);
        EXPECT_EQ(p.Box_Right, c.right);
        EXPECT_EQ(p.Box_Top, c.top);
        EXPECT_EQ(p.Box_Bottom, c.bottom);
        EXPECT_EQ(p.Box_Inner_Left, c.left + 1);
        EXPECT_EQ(p.Box_Inner_Right, c.right - 1);
        EXPECT_EQ(p.Box_Inner_Top, c.top + 1);
        EXPECT_EQ(p.Box_Inner_Bottom, c.bottom - 1);
        EXPECT_EQ(p.Box_Mid_X, 0);
        EXPECT_EQ(p.Box_Mid_Y, 0);
    }
}

TEST(SensorBox, FreeFlightKeepsTheInnerTopAndBottom)
{
    FlightWorld w;
    FlightWorld::Show(2);   // (-3, 3, -6, 6)
    PlayerSlot &p = Players[0];
    // These are sentinel values that a full refresh would overwrite; free flight must leave them.
    p.Box_Inner_Top = 100;
    p.Box_Inner_Bottom = 200;
    // Mode 4's mover with argument 2 recomputes the outer box, the inner left and right and the
    // mid point, but not the inner top and bottom.
    Move_Player[4](2);
    EXPECT_EQ(p.Box_Left, -3);
    EXPECT_EQ(p.Box_Inner_Left, -2);
    EXPECT_EQ(p.Box_Inner_Right, 2);
    EXPECT_EQ(p.Box_Top, -6);
    EXPECT_EQ(p.Box_Bottom, 6);
    EXPECT_EQ(p.Box_Inner_Top, 100);
    EXPECT_EQ(p.Box_Inner_Bottom, 200);
    // The middle is the arithmetic half of the sum: an odd box rounds toward minus infinity.
    w.frames[2].Main_Bound[0] = -4;
    // The bounds sum to -4 + 1 = -3, and halving toward minus infinity gives -2 rather than the -1
    // of truncating division.
    w.frames[2].Main_Bound[1] = 1;
    Move_Player[4](2);
    EXPECT_EQ(p.Box_Mid_X, -2);
}

TEST(MotionAngle, AngleOfTheVelocity)
{
    struct Case {
        int32_t x, y, angle;
    };
    // The cases put 0 on +X, 64 on +Y, 128 on -X and 192 on -Y, with the diagonals halfway
    // between. A zero velocity gives 40, and INT32_MIN components give 128 and 160 like any large
    // negative value.
    const Case cases[] = {
        {0, 0, 40}, {-600, 0, 128}, {300, 300, 32}, {300, -300, 224}, {INT32_MIN, 1, 128},
        {0, 5, 64}, {0, -5, 192}, {600, 0, 0}, {-300, 300, 96}, {INT32_MIN, INT32_MIN, 160},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Motion_Angle(c.x, c.y), c.angle) << c.x << ", " << c.y;
}

TEST(FreeFlight, WholePixelsMoveAndTheRemainderStays)
{
    struct Case {
        int32_t vel, frames, moved, count;
    };
    // Velocity is in 1/256 pixel. -600 = -2 * 256 - 88 moves 2 pixels left and keeps -88, three
    // frames total -1800 = -7 * 256 - 8, and 255 moves nothing. The remainder carries the
    // velocity's sign.
    const Case cases[] = {
        {-600, 1, -2, -88},
        {-600, 3, -7, -8},
        {300, 10, 11, 184},
        {255, 1, 0, 255},
        {INT32_MAX, 1, 8388607, 255},
    };
    for (const Case &c : cases) {
        FlightWorld w;
        int32_t *vars = FlightWorld::Vars();
        vars[Player_Path_Mode] = 5;
        vars[Player_X_Pos] = vars[Player_Y_Pos] = 1000;
        vars[Player_X_Vel] = c.vel;
        // Y gets the opposite velocity, so both signs are checked in the same run.
        vars[Player_Y_Vel] = -c.vel;
        for (int32_t f = 0; f < c.frames; f++)
            Move_Player[5](0);
        EXPECT_EQ(vars[Player_X_Pos], 1000 + c.moved) << c.vel << " x " << c.frames;
        EXPECT_EQ(vars[Player_X_Count], c.count) << c.vel << " x " << c.frames;
        EXPECT_EQ(vars[Player_Y_Pos], 1000 - c.moved) << c.vel << " x " << c.frames;
        EXPECT_EQ(vars[Player_Y_Count], -c.count) << c.vel << " x " << c.frames;
    }
}

TEST(FreeFlight, TheFrameStartResetsTheMoversVariablesOnlyFromTheMovePass)
{
    FlightWorld w;
    int32_t *vars = FlightWorld::Vars();
    // These are the fields the move pass zeroes when the mover is called with argument 0.
    const int32_t fields[] = {Player_On_Path, Player_Was_On_Path, Player_Leftover_X_Count, Player_Leftover_Y_Count,
                              Player_Cant_Go_Up, Player_Cant_Go_Down, Player_Cant_Go_Left, Player_Cant_Go_Right};
    auto Dirty = [&] {
        for (int32_t f : fields)
            vars[f] = 3;
        vars[Player_Collision_Angle] = 9;
        vars[Player_X_Vel] = -600;
        vars[Player_Y_Vel] = 0;
        vars[Player_Path_Vel] = 44;
    };
    // A shove (argument 2) only moves.
    Dirty();
    Move_Player[4](2);
    for (int32_t f : fields)
        EXPECT_EQ(vars[f], 3) << f;
    EXPECT_EQ(vars[Player_X_Count], -88);

    Dirty();
    // Argument 0 starts a frame. The fields are cleared and the collision angle is reset to 256.
    // The motion angle is taken from the velocity (-600, 0 gives 128, as in MotionAngle), and the
    // velocities are saved as the previous ones.
    Move_Player[4](0);
    for (int32_t f : fields)
        EXPECT_EQ(vars[f], 0) << f;
    EXPECT_EQ(vars[Player_Collision_Angle], 256);
    EXPECT_EQ(vars[Player_Motion_Angle], 128);
    EXPECT_EQ(vars[Player_Previous_X_Vel], -600);
    EXPECT_EQ(vars[Player_Previous_Y_Vel], 0);
    EXPECT_EQ(vars[Player_Previous_Path_Vel], 44);
}

// Animation steps: one pass of the player's animation scheduler, except in mode 8 while the game
// lists debug objects.
TEST(AnimationStep, DebugPlacementDoesNotAnimateWhileDebugObjectsAreListed)
{
    for (uint8_t debug_objects : {0, 1}) {
        for (uint32_t mode = 0; mode < NUM_PATH_MODES; mode++) {
            FlightWorld w;
            // The animation sets register 200 to 1 in its first frame, to 2 in its second.
            w.world.functions.Add("count", {{45, 200, 1}, {79}, {45, 200, 2}, {79}});
            w.world.Attach(Players[0]);
            Curr_Animation = &Players[0].Ani_Scripts;
            // Starts function 0 on the player's animation scheduler so the update has a step to
            // run.
            Ani_CallFunction(0);
            Num_Debug_Objects = debug_objects;
            Registers[200] = 0;
            // The pointer is cleared so the checks below show that the updater leaves both current
            // pointers on the player's animation scheduler.
            CurrFuncStruct = nullptr;
            Update_Player[mode]();
            const bool animated = mode < 8 || debug_objects == 0;
            EXPECT_EQ(Registers[200], animated ? 1 : 0) << "mode " << mode << " debug objects " << int(debug_objects);
            EXPECT_EQ(Curr_Animation, &Players[0].Ani_Scripts);
            EXPECT_EQ(CurrFuncStruct, &Players[0].Ani_Scripts);
        }
    }
    FlightWorld w;
    w.world.functions.Add("count", {{45, 200, 1}, {79}});
    w.world.Attach(Players[0]);
    Curr_Animation = &Players[0].Ani_Scripts;
    Ani_CallFunction(0);
    Registers[200] = 0;
    // The generic updater steps the animation even with Num_Debug_Objects left at 1 by the loop
    // above.
    Update_Player_Generic();
    EXPECT_EQ(Registers[200], 1);
}

TEST(MoverTables, FreeFlightInModesFourToEightTheGroundMoversInZeroToThree)
{
    for (uint32_t mode = 4; mode < NUM_PATH_MODES; mode++)
        EXPECT_EQ(Move_Player[mode], Move_Player_Debug) << mode;
    const PlayerMover ground[] = {Move_Player_Standing_Floor, Move_Player_Standing_Right_Wall,
                                  Move_Player_Standing_Ceiling, Move_Player_Standing_Left_Wall};
    for (uint32_t mode = 0; mode < 4; mode++)
        EXPECT_EQ(Move_Player[mode], ground[mode]) << mode;
    // Every mode below 8 shares one updater; only mode 8 has the debug updater, which skips
    // animation while debug objects are listed.
    for (uint32_t mode = 0; mode < 8; mode++)
        EXPECT_EQ(Update_Player[mode], Update_Player_Standing) << mode;
    EXPECT_EQ(Update_Player[8], Update_Player_Debug);
}

} // namespace
