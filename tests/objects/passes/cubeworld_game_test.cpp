// A whole game run headless whose act spawns the cube world in the 8-bit draw mode, with an
// "image1.pcx" of its own: the cubes are drawn, the same way every run, and held A moves the camera.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/frontend.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "objects/passes/passes.h"
#include "script/script.h"
#include "game_copy.h"
#include "pcx_bytes.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The cube world, by the names of its parts.
Cube_World_State &World = Cube_World;

constexpr uint8_t KEY_A = 30;
constexpr int FRAMES = 40, A_FROM = 25, A_TO = 34;

// The game, its texture 256 x 64 of stripes (no zero texel, none from 0xC0 up, so each is coded as
// itself).
std::string Write_Cube_Game(const std::string &folder)
{
    const std::string game = Write_Test_Game(folder, "game", "#36: 9001: 0: 0: 5: 0: 0: 0\n");
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < 64; y++)
        for (uint32_t x = 0; x < 256; x++)
            pixels.push_back(uint8_t(1 + (x / 4 + y / 8) % 100));
    TempDir files;
    files.path = game;
    files.Write("image1.pcx", Pcx(256, 64, pixels));
    files.path.clear();
    return game;
}

struct CubeRun {
    std::vector<uint64_t> hashes;
    std::vector<int32_t> depth;
    size_t colours = 0;
};

// Runs the game from its start with A held on frames A_FROM to A_TO: the hash of every frame, the
// camera depth offset after it, and the colours of the frame before A.
CubeRun Run_Cube_Game()
{
    CubeRun run;
    TempDir dir;
    const std::string game = Write_Cube_Game(dir.path);
    EXPECT_TRUE(Headless_Start(game.c_str()));
    SetFatalHook(Throw_Fatal);
    for (int frame = 1; frame <= FRAMES; frame++)
        Null_Queue_Keys(frame >= A_FROM && frame <= A_TO ? std::vector<uint8_t>{KEY_A} : std::vector<uint8_t>{});
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++) {
            Run_Frame();
            run.hashes.push_back(Render_Buffer_Hash());
            run.depth.push_back(Registers[REG_CUBE_CAMERA_Z]);
            if (frame == A_FROM - 1) {
                EXPECT_EQ(ColorMode, 0);
                EXPECT_NE(World.World3D, nullptr);
                run.colours = std::set<uint8_t>(double_buffer, double_buffer + 320 * 240).size();
            }
        }
    } catch (const std::runtime_error &e) {
        ADD_FAILURE() << e.what();
    }
    return run;
}

TEST(CubeWorldGame, TheCubesAreDrawnTheSameEveryRunAndHeldAMovesTheCamera)
{
    const CubeRun first = Run_Cube_Game();
    ASSERT_EQ(first.depth.size(), size_t(FRAMES));
    EXPECT_GT(first.colours, 3u) << "a frame of textured faces is not uniform";
    // A at angle 0 and speed 1: the depth offset falls by one a frame while it is held.
    EXPECT_EQ(first.depth[A_FROM - 2] - first.depth[A_TO - 1], A_TO - A_FROM + 1);
    EXPECT_EQ(first.depth[A_TO], first.depth[A_TO - 1]);
    EXPECT_NE(first.hashes[A_FROM - 2], first.hashes[A_TO - 1]) << "the view moved";

    Reset_Engine_State();
    const CubeRun second = Run_Cube_Game();
    EXPECT_EQ(first.hashes, second.hashes);
}

} // namespace
