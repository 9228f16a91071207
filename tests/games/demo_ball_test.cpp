// The demo's bouncing ball, run headless: moved by the built-in floor mover, it falls onto the
// bricks, bounces back up and falls again, and never sinks below them.
#include "files/files.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "game_copy.h"
#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The bricks' top row (tile row 22 of the ground plane) and the marble's bottom bound (7).
constexpr int32_t BRICKS_TOP = 22 * 8, BALL_BOTTOM = 7;
constexpr int32_t BALL_TYPE = 2;     // the third entry of objects/types.lst
constexpr int FRAMES = 600;          // the title ends by itself after 256 frames

const ObjectRecord *Demo_Ball()
{
    for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
        if (Object[i]->Values[ObjValue_Type] == BALL_TYPE)
            return Object[i];
    return nullptr;
}

TEST(DemoBall, BouncesOnTheBricksAndNeverSinksThroughThem)
{
    GameCopy demo(DEMO_GAME);
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    int rises = 0, falls = 0, landings = 0, seen = 0;
    int32_t last_y = 0, last_step = 0, lowest = INT32_MIN;
    try {
        for (int frame = 1; frame <= FRAMES; frame++) {
            Run_Frame();
            const ObjectRecord *ball = Demo_Ball();
            if (!ball)
                continue;
            const int32_t y = ball->Values[ObjValue_Y_Pos];
            ASSERT_EQ(ball->Values[ObjValue_X_Pos], 96) << "frame " << frame;
            if (seen++ > 0) {
                const int32_t step = y - last_y;
                // A turn of the motion counts once.
                if (step < 0 && last_step >= 0)
                    rises++;
                if (step > 0 && last_step <= 0)
                    falls++;
                if (step != 0)
                    last_step = step;
            }
            landings += (ball->Values[ObjValue_Flags] & 0x400) != 0;
            lowest = std::max(lowest, y);
            last_y = y;
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);
    EXPECT_GT(seen, 200) << "the level shows the ball";
    EXPECT_GE(rises, 3);
    EXPECT_GE(falls, 3);
    EXPECT_GE(landings, 3);
    EXPECT_EQ(lowest, BRICKS_TOP - BALL_BOTTOM) << "it rests on the bricks at each landing, never below";
}

} // namespace
