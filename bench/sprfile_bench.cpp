// Packed sprite bodies: Load_Spr_Data over a file of 256 frames of 64 x 64 at 5 bits a pixel, next
// to a plain per-pixel decoder of the same bytes already in memory, in the same run. Each
// repetition does both once; the counters give both times and the ratio (engine / plain) by wall
// clock and by thread CPU time, the aggregates their median.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/sys.h"
#include "databytes.h"
#include "files/files.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int FRAMES = 256, SIDE = 64, COLOURS = 20; // 16-31 colours take 5 bits

// The file: two unused bytes, the frame count, the body; pixels of varied colour numbers, a box
// of each kind and two hot spots per frame.
std::string Sprite_File()
{
    DataBytes d;
    d.w(0).w(FRAMES).b(COLOURS);
    for (int c = 0; c < COLOURS; c++)
        d.b(100 + c);
    uint32_t x = 12345;
    for (int f = 0; f < FRAMES; f++) {
        d.w(SIDE).w(SIDE);
        uint32_t pending = 0;
        unsigned have = 0;
        for (int i = 0; i < SIDE * SIDE; i++) {
            x = x * 1103515245u + 12345u;
            pending |= ((x >> 16) % COLOURS) << have;
            for (have += 5; have >= 8; have -= 8, pending >>= 8)
                d.b(pending & 255);
        }
        if (have)
            d.b(pending);
        d.w(uint16_t(-32)).w(uint16_t(-32)).w(uint16_t(-31)).w(uint16_t(-31));
        d.l(uint32_t(-30)).l(30).l(uint32_t(-30)).l(30);
        d.b(1).l(0).l(8).l(0).l(8);
        d.b(1).l(uint32_t(-8)).l(0).l(uint32_t(-8)).l(0);
        d.b(2).l(0).l(uint32_t(-32)).l(31).l(31);
    }
    return d.s;
}

struct Game {
    TempDir root;
    std::string file = Sprite_File();
    Game()
    {
        root.Write("game/sprites.spr", file);
        const std::string game = root.Sub("game");
        SetGameFolder(game.c_str());
        if (!SysChangeFolder(game.c_str()))
            abort();
    }
};

Game &TheGame()
{
    static Game game;
    return game;
}

// The plain decoder: the frames' pixels from the bytes in memory, each colour number taken from
// the two bytes that hold it.
void Plain_Decode(const std::string &file, std::vector<std::vector<uint8_t>> &pixels)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(file.data()) + 4;
    const unsigned colours = *p++;
    uint8_t table[256] = {};
    memcpy(table, p, colours);
    p += colours;
    unsigned bits = 0;
    while (colours >> bits)
        bits++;
    const unsigned mask = (1u << bits) - 1;
    for (std::vector<uint8_t> &out : pixels) {
        const uint32_t count = uint32_t(p[0] << 8 | p[1]) * uint32_t(p[2] << 8 | p[3]);
        p += 4;
        uint64_t bit = 0;
        for (uint32_t k = 0; k < count; k++, bit += bits) {
            // The frame's tail follows its pixels, so the second byte is always there.
            const unsigned two = p[bit >> 3] | p[(bit >> 3) + 1] << 8;
            out[k] = table[(two >> (bit & 7)) & mask];
        }
        p += (uint64_t(count) * bits + 7) / 8 + 24;
        p += 1 + 16 * *p;
        p += 1 + 16 * *p;
        p += 1 + 8 * *p;
    }
}

void Engine_Load(std::vector<SpriteFrame> &frames)
{
    if (!packopen("sprites.spr"))
        abort();
    packgetc();
    packgetc();
    packgetc();
    packgetc();
    Load_Spr_Data(frames.data(), uint16_t(frames.size()), "sprites.spr");
    packclose();
}

struct Times {
    double wall = 0, cpu = 0;
    template <class F> void Add(F &&f)
    {
        cpu += ThreadCpuTimed([&] { wall += Timed(f); });
    }
};

void BM_LoadSprData(benchmark::State &state)
{
    const std::string &file = TheGame().file;
    std::vector<SpriteFrame> frames(FRAMES);
    std::vector<std::vector<uint8_t>> plain(FRAMES, std::vector<uint8_t>(SIDE * SIDE));
    Times engine, reference;
    for (auto _ : state) {
        engine.Add([&] { Engine_Load(frames); });
        reference.Add([&] { Plain_Decode(file, plain); });
        bool same = true;
        for (int f = 0; f < FRAMES; f++)
            same = same && memcmp(frames[f].Pixels, plain[f].data(), SIDE * SIDE) == 0;
        for (SpriteFrame &f : frames)
            Sprite_Delete(&f);
        if (!same) {
            state.SkipWithError("the engine and the plain decoder differ");
            break;
        }
    }
    state.counters["engine_ms"] = benchmark::Counter(engine.wall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["plain_ms"] = benchmark::Counter(reference.wall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = engine.wall / reference.wall;
    state.counters["cpu_ratio"] = engine.cpu / reference.cpu;
}
BENCHMARK(BM_LoadSprData)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
