// One level frame (MainLoop) in draw mode 0 without a window, presenting to memory, beside the
// presentation of the same frame alone (Show_Buffer): with no object drawn, the frame loop's own
// work (tile animation, the game's script pass, palette cycling, the plane tables, messages)
// should stay within twice the presentation.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "CommonIO/buffer/buffer.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/script.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A running level of the blank tile set and level, every bound at its target.
void Level_Frame_State()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    InitRam();
    Total_Keys = KEY_PLANE_BYTES;
    key_table = static_cast<uint8_t *>(calloc(Total_Keys, 1));
    Install_Null_Front_End();
    Set_Draw_Mode(0);
    Blankify_Tiles();
    Blankify_Level();
    Init_Object_Pointers();
    for (uint32_t bound = REG_LEFT_BOUND_P0; bound <= REG_BOTTOM_BOUND_P1; bound++)
        Registers[bound] = Registers[bound + 8];
    Registers[REG_LEVEL_STATE] = 1;
    Game_Mode = 0;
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
