// One level frame (MainLoop) of the test game in draw mode 0 without a window, presenting to
// memory, beside the presentation of the same frame alone (Show_Buffer): with no object drawn, the
// frame loop's own work (tile animation, the move pass, the game's script pass, palette cycling,
// the plane tables, messages) should stay within twice the presentation.
#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// The test game, started headless and run until its level runs (the 16-frame wait, the level
// start, a few level frames).
void Level_Frame_State()
{
    static TempDir folder;
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    const std::string game = Write_Test_Game(folder.path);
    if (!Headless_Start(game.c_str()))
        abort();
    for (int frame = 0; frame < 20; frame++)
        Run_Frame();
    if (Game_Mode != 0 || Registers[REG_LEVEL_STATE] != 1)
        abort();
}

void BM_LevelFrame(benchmark::State &state)
{
    Level_Frame_State();
    for (auto _ : state) {
        MainLoop();
        benchmark::DoNotOptimize(ScreenBuffer[0]);
    }
}
BENCHMARK(BM_LevelFrame);

void BM_ShowBufferReference(benchmark::State &state)
{
    Level_Frame_State();
    for (auto _ : state) {
        Show_Buffer();
        benchmark::DoNotOptimize(ScreenBuffer[0]);
    }
}
BENCHMARK(BM_ShowBufferReference);

} // namespace
