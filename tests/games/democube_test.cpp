// The demo's cube world (zone 0, act 3) headless: G in the level leads there, the textured cubes
// are drawn in the 8-bit mode, and the cube world's keys move its camera.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/frontend.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "script/script.h"
#include "game_copy.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// The cube world, by the names of its parts.
Cube_World_State &World = Cube_World;

constexpr uint8_t KEY_ENTER = 28, KEY_G = 34, KEY_A = 30, KEY_UP = 72;
// Enter ends the title early; G in the level, which runs from about frame 200.
constexpr int TITLE_ENDED = 170, G_PRESSED = 230;
// In the cube world: A held (forward), then Up held.
constexpr int A_FROM = 300, A_TO = 339, UP_FROM = 350, UP_TO = 359, FRAMES = 380;

TEST(DemoCube, GInTheLevelLeadsToTheCubeWorldWhoseKeysMoveTheCamera)
{
    GameCopy demo(DEMO_GAME);
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    std::map<int, std::vector<uint8_t>> keys;
    keys[TITLE_ENDED] = keys[TITLE_ENDED + 1] = {KEY_ENTER};
    keys[G_PRESSED] = keys[G_PRESSED + 1] = {KEY_G};
    for (int frame = A_FROM; frame <= A_TO; frame++)
        keys[frame] = {KEY_A};
    for (int frame = UP_FROM; frame <= UP_TO; frame++)
        keys[frame] = {KEY_UP};
    for (int frame = 1; frame <= FRAMES; frame++)
        Null_Queue_Keys(keys.count(frame) ? keys[frame] : std::vector<uint8_t>{});

    std::map<int, int32_t> depth, height;
    int cube_from = 0;
    std::set<uint8_t> colours_seen;
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++) {
            Run_Frame();
            if (Registers[REG_ACT_LOADED] != 3 || Registers[REG_LEVEL_STATE] != 1 || !World.World3D)
                continue;
            if (!cube_from)
                cube_from = frame;
            depth[frame] = Registers[REG_CUBE_CAMERA_Z];
            height[frame] = Registers[REG_CUBE_CAMERA_Y];
            if (frame == A_FROM - 1) {
                ASSERT_EQ(ColorMode, 0) << "the cube world asks for the 8-bit mode";
                colours_seen.insert(double_buffer, double_buffer + 320 * 240);
            }
        }
    } catch (const std::runtime_error &e) {
        FAIL() << e.what();
    }
    ASSERT_GT(cube_from, G_PRESSED);
    ASSERT_LT(cube_from, A_FROM);
    // Drawn: the cleared screen and the texture's colours (stone, mortar and its shades).
    EXPECT_GE(colours_seen.size(), 4u);
    EXPECT_TRUE(colours_seen.count(0));
    // A moves the camera forward, one unit a frame at the start speed: the offset falls by one.
    EXPECT_EQ(depth[A_FROM - 1] - depth[A_TO + 1], A_TO - A_FROM + 1);
    EXPECT_EQ(depth[A_TO + 2], depth[A_TO + 1]);
    // Up raises the offset by the speed each frame.
    EXPECT_EQ(height[UP_TO + 1] - height[UP_FROM - 1], UP_TO - UP_FROM + 1);
}

} // namespace
