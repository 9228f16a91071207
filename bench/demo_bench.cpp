// The demo game as built: its load (the game definition read and every script compiled, then the
// tile set and the level loaded) and one headless frame of its level (the move pass, the game's
// scripts, four planes and the water, palette cycling, conversion into the 32-bit frame buffer),
// each frame timed on its own for the median, beside a memcpy of one frame's bytes in the same run.
#include "CommonIO/CommonIO.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "script/script.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// Frames until the title has handed over to the level.
constexpr int FRAMES_TO_LEVEL = 300;

void BM_DemoLoad(benchmark::State &state)
{
    for (auto _ : state) {
        Reset_Engine_State();
        const double seconds = Timed([] {
            if (!Headless_Start(DEMO_GAME) || !SysChangeFolder(DEMO_GAME))
                abort();
            Load_Tiles("tiles.til");
            Load_Level("main.lev");
        });
        if (GameFuncData.Total_Count == 0 || Num_Tile_Planes != 4)
            abort();
        state.SetIterationTime(seconds);
    }
    Reset_Engine_State();
}
BENCHMARK(BM_DemoLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Per frame: Run_Frame of the running level, and memcpy of the frame's render buffer; both
// medians (and the ratio) are the figures.
void BM_DemoLevelFrame(benchmark::State &state)
{
    Reset_Engine_State();
    if (!Headless_Start(DEMO_GAME))
        abort();
    for (int frame = 0; frame < FRAMES_TO_LEVEL; frame++)
        Run_Frame();
    if (Registers[REG_ACT_LOADED] != 1 || Registers[REG_LEVEL_STATE] != 1 || ColorMode != 1)
        abort();
    std::vector<uint8_t> copy(BufferSize);
    std::vector<double> frames, copies;
    for (auto _ : state) {
        frames.push_back(Timed([] { Run_Frame(); }));
        copies.push_back(Timed([&] {
            std::memcpy(copy.data(), double_buffer, BufferSize);
            benchmark::DoNotOptimize(copy.data());
        }));
        state.SetIterationTime(frames.back());
    }
    state.counters["frame_median_us"] = Median(frames) * 1e6;
    state.counters["memcpy_median_us"] = Median(copies) * 1e6;
    state.counters["frame_per_memcpy"] = Median(frames) / std::max(Median(copies), 1e-12);
    state.counters["frame_bytes"] = double(BufferSize);
    Reset_Engine_State();
}
BENCHMARK(BM_DemoLevelFrame)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

} // namespace
