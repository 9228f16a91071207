// Rectangles and lines: Draw_Rect over a whole 320x240 view at each depth (and under the half ink
// at 32 bits), and over a 640x480 one at 8 bits, timed in turn with a memset of the same bytes of
// the same view in every iteration, so that both sides share the run; a hundred lines across the
// view at 8 and 32 bits; and, timed in turn the same way at 640x480, the custom-size lines beside
// the 640x480 ones, and lines that leave the view (each point tested) beside lines of as many
// points that stay in it.
#include "CommonIO/blitters/blitters.h"
#include "objects/objects.h"

#include "blit_reference.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int W = 320, H = 240;
constexpr int WIDE_W = 640, WIDE_H = 480;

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
void Rect_Beside_Memset(benchmark::State &state, RectDrawFunc draw, int bytes, int32_t ink,
                        int width = W, int height = H)
{
    World &world = The_World();
    world.values[7] = ink;
    CanaryView view(width, height, bytes);
    view.Install();
    uint8_t *pixels = view.View();
    const size_t size = size_t(width) * height * bytes;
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

using Ends = std::vector<std::array<int, 4>>;

// Points of a line: one per step along its longer axis, both ends included.
int64_t Points_Of(const Ends &lines)
{
    int64_t points = 0;
    for (const auto &e : lines)
        points += std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1;
    return points;
}

// Counters: nanoseconds per line point of each side, and the first side's time over the
// second's, by wall clock and by thread CPU time. Both draw into one 640x480 view, which also
// sets the custom size to it.
void Lines_Beside(benchmark::State &state, BlineFunc draw, const Ends &lines, BlineFunc other,
                  const Ends &other_lines)
{
    The_World();
    CanaryView view(WIDE_W, WIDE_H, 1);
    view.Install();
    Times first, second;
    for (auto _ : state) {
        first.Add([&] {
            for (const auto &e : lines)
                draw(e[0], e[1], e[2], e[3], 7);
            benchmark::ClobberMemory();
        });
        second.Add([&] {
            for (const auto &e : other_lines)
                other(e[0], e[1], e[2], e[3], 7);
            benchmark::ClobberMemory();
        });
    }
    const double n = double(state.iterations());
    state.counters["ns_per_point"] = first.wall / n / double(Points_Of(lines)) * 1e9;
    state.counters["other_ns_per_point"] = second.wall / n / double(Points_Of(other_lines)) * 1e9;
    state.counters["over_other"] = first.wall / second.wall;
    state.counters["over_other_cpu"] = first.cpu / second.cpu;
}

// A hundred lines between random points of the 640x480 view.
Ends Lines_In_View()
{
    std::mt19937 random(480);
    Ends lines(100);
    for (auto &e : lines)
        e = {int(random() % WIDE_W), int(random() % WIDE_H), int(random() % WIDE_W),
             int(random() % WIDE_H)};
    return lines;
}

// The same lines moved so that their middles lie on the view's edges, in turn the left, top,
// right and bottom ones: each leaves the view, with as many points as before.
Ends Lines_Leaving_View()
{
    Ends lines = Lines_In_View();
    for (size_t i = 0; i < lines.size(); i++) {
        auto &e = lines[i];
        const int mx = (e[0] + e[2]) / 2, my = (e[1] + e[3]) / 2;
        const int to_x = i % 4 == 0 ? 0 : i % 4 == 2 ? WIDE_W - 1 : mx;
        const int to_y = i % 4 == 1 ? 0 : i % 4 == 3 ? WIDE_H - 1 : my;
        e = {e[0] + to_x - mx, e[1] + to_y - my, e[2] + to_x - mx, e[3] + to_y - my};
    }
    return lines;
}

void Custom_Lines(benchmark::State &state)
{
    const Ends lines = Lines_In_View();
    Lines_Beside(state, BLine_Custom, lines, BLine_640x480, lines);
}

void Lines_Leaving(benchmark::State &state)
{
    Lines_Beside(state, BLine_640x480, Lines_Leaving_View(), BLine_640x480, Lines_In_View());
}

BENCHMARK_CAPTURE(Rect_Beside_Memset, View_8, Draw_Rect_320x240, 1, 0);
BENCHMARK_CAPTURE(Rect_Beside_Memset, View_16, Draw_Rect_320x240_16, 2, 0);
BENCHMARK_CAPTURE(Rect_Beside_Memset, View_32, Draw_Rect_320x240_32, 4, 0);
BENCHMARK_CAPTURE(Rect_Beside_Memset, View_32_Half, Draw_Rect_320x240_32, 4, 3);
BENCHMARK_CAPTURE(Lines, Random_8, BLine_320x240, 1);
BENCHMARK_CAPTURE(Lines, Random_32, BLine_320x240_32, 4);
BENCHMARK_CAPTURE(Rect_Beside_Memset, View_640x480_8, Draw_Rect_640x480, 1, 0, WIDE_W, WIDE_H);
BENCHMARK(Custom_Lines);
BENCHMARK(Lines_Leaving);

} // namespace
