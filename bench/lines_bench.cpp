// Rectangles and lines: Draw_Rect over a whole 320x240 view at each depth (and under the half ink
// at 32 bits) timed in turn with a memset of the same bytes of the same view in every iteration,
// so that both sides share the run; and a hundred lines across the view at 8 and 32 bits.
#include "CommonIO/blitters/blitters.h"
#include "objects/objects.h"

#include "blit_reference.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int W = 320, H = 240;

struct World {
    int32_t values[64] = {};
    uint32_t palette[256];

    World()
    {
        CurrObjValues = values;
        for (int i = 0; i < 256; i++)
            palette[i] = 0x010101u * i;
        LongPal = palette;
        InitBlend();
    }
};

World &The_World()
{
    static World world;
    return world;
}

// Counters: microseconds per rectangle and per memset, and the rectangle's time over memset's.
void Rect_Beside_Memset(benchmark::State &state, RectDrawFunc draw, int bytes, int32_t ink)
{
    World &world = The_World();
    world.values[7] = ink;
    CanaryView view(W, H, bytes);
    view.Install();
    uint8_t *pixels = view.View();
    const size_t size = size_t(W) * H * bytes;
    double rect = 0, fill = 0;
    for (auto _ : state) {
        rect += Timed([&] {
            draw(-5, -5, 1000, 1000, 7);
            benchmark::ClobberMemory();
        });
        fill += Timed([&] {
            memset(pixels, 7, size);
            benchmark::ClobberMemory();
        });
    }
    const double n = double(state.iterations());
    state.counters["rect_us"] = rect / n * 1e6;
    state.counters["memset_us"] = fill / n * 1e6;
    state.counters["rect_over_memset"] = rect / fill;
    world.values[7] = 0;
}

// A hundred lines between random points of the view; the counter is the time per pixel drawn.
void Lines(benchmark::State &state, BlineFunc draw, int bytes)
{
    The_World();
    std::mt19937 random(24);
    int ends[100][4];
    int64_t drawn = 0;
    for (auto &e : ends) {
        e[0] = int(random() % W), e[1] = int(random() % H);
        e[2] = int(random() % W), e[3] = int(random() % H);
        drawn += std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1;
    }
    CanaryView view(W, H, bytes);
    view.Install();
    for (auto _ : state) {
        for (const auto &e : ends)
            draw(e[0], e[1], e[2], e[3], 7);
        benchmark::ClobberMemory();
    }
    state.counters["per_pixel"] =
        benchmark::Counter(double(drawn) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(Rect_Beside_Memset, View_8, Draw_Rect_320x240, 1, 0);
BENCHMARK_CAPTURE(Rect_Beside_Memset, View_16, Draw_Rect_320x240_16, 2, 0);
BENCHMARK_CAPTURE(Rect_Beside_Memset, View_32, Draw_Rect_320x240_32, 4, 0);
BENCHMARK_CAPTURE(Rect_Beside_Memset, View_32_Half, Draw_Rect_320x240_32, 4, 3);
BENCHMARK_CAPTURE(Lines, Random_8, BLine_320x240, 1);
BENCHMARK_CAPTURE(Lines, Random_32, BLine_320x240_32, 4);

} // namespace
