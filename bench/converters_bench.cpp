// Screen converters: one 320x240 view per kind at 8, 16 and 32 bits, from palette indices and
// from direct colour, with each filter, beside memcpy of the bytes each member writes; and the
// largest presentation, draw mode 2 doubled and anti-aliased at 32 bits (a 640x960 frame).
#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "script/script.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int W = 320, H = 240;

// Two views of random pixels with their spare rows, 4 bytes a pixel (enough for every source).
struct RenderBuffer {
    // Two views of H rows plus two spare rows, each W pixels of up to 4 bytes; First() skips the
    // leading spare row (W * 4 bytes), leaving one spare row after the second view.
    std::vector<uint8_t> block = std::vector<uint8_t>(size_t(W) * (2 * H + 2) * 4);
    RenderBuffer()
    {
        // A fixed seed gives every run the same pixels and palette; palette entries keep only
        // their low 24 bits.
        std::mt19937 rng(1);
        for (uint8_t &b : block)
            b = uint8_t(rng());
        for (uint32_t &p : Palettes)
            p = rng() & 0xFFFFFF;
        LongPal = Palettes;
    }
    uint8_t *First() { return block.data() + W * 4; }
};

// Built on the first call and then shared by every benchmark in this file.
RenderBuffer &Source()
{
    static RenderBuffer buffer;
    return buffer;
}

// The bytes a member writes are W * H * columns * rows * depth / 8; Double at 32 bits gives 76,800
// * 2 * 2 * 4 = 1,228,800.
struct Kind {
    const char *name;
    ScreenConverter members[3];   // 8, 16, 32 bits
    int columns, rows;            // output pixels per source pixel across and rows written per row
};

const Kind Kinds[] = {
    {"Normal", {BufferNormal_320_240_8, BufferNormal_320_240_16, BufferNormal_320_240_32}, 1, 1},
    {"Double", {BufferDouble_320_240_8, BufferDouble_320_240_16, BufferDouble_320_240_32}, 2, 2},
    {"ScanLine",
     {BufferScanLine_320_240_8, BufferScanLine_320_240_16, BufferScanLine_320_240_32}, 2, 1},
    {"Wide", {BufferWide_320_240_8, BufferWide_320_240_16, BufferWide_320_240_32}, 2, 1},
};
const int Depths[] = {8, 16, 32};

void Convert(benchmark::State &state, ScreenConverter member, int depth, bool direct, int filter,
             size_t written)
{
    RenderBuffer &source = Source();
    // Sized for the largest output, 640 x 480 at 4 bytes a pixel.
    std::vector<uint8_t> frame(size_t(2 * W) * (2 * H) * 4);
    TVBlur = uint8_t(filter);
    ColorMode = direct ? 1 : 0;
    BitFlag = uint8_t(depth);
    Curr_DB = reinterpret_cast<uint16_t *>(source.First());
    for (auto _ : state) {
        // The pointers are set before every call, so each call starts at the first source row and
        // the frame's start even if a member moves them.
        SrcDB = source.First();
        DestBB = frame.data();
        // One output row below DestBB: 2 * W pixels of depth / 8 bytes, 2,560 bytes at 32 bits.
        DestBB2 = frame.data() + size_t(2 * W) * (depth / 8);
        member();
        benchmark::ClobberMemory();
    }
    // Counting the bytes the member writes lets its rate be compared with the memcpy of the same
    // size.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}

void Copy(benchmark::State &state, size_t bytes)
{
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Draw mode 2, doubled, anti-aliased, 32 bits: both views into a 640x960 frame.
void BM_Show_Buffer_Mode2_Double_AntiAlias_32(benchmark::State &state)
{
    std::vector<int32_t> registers(512);
    Registers = registers.data();
    RenderBuffer &source = Source();
    // 640 x 960 x 4 = 2,457,600 bytes, which is also the count reported per call.
    std::vector<uint8_t> frame(size_t(640) * 960 * 4);
    Registers[REG_DRAW_MODE] = 2;
    BitFlag = 32;
    border = 0;
    border2 = 320;
    SetBufferFunc();
    double_buffer = source.First();
    // Both 320 x 240 views at one byte a pixel: 153,600.
    BufferSize = uint32_t(2 * W * H);
    ScreenBuffer = frame.data();
    ScreenBufferSize = uint32_t(frame.size());
    videodouble = 1;
    FullScreen = 0;
    TVBlur = 2;
    ColorMode = 0;
    for (auto _ : state) {
        Show_Buffer();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_Show_Buffer_Mode2_Double_AntiAlias_32)->Unit(benchmark::kMicrosecond);

// Runs during static initialisation, before main calls benchmark::Initialize, registering 13
// benchmarks per kind (1 at 8 bits, 6 each at 16 and 32), 52 in all; the returned 0 only lets the
// lambda run.
const int Registered = [] {
    // The set drops equal sizes, such as Normal at 16 bits and ScanLine at 8 bits (both 153,600),
    // so each memcpy size is registered once.
    std::set<size_t> sizes;
    for (const Kind &k : Kinds) {
        for (int d = 0; d < 3; d++) {
            const int depth = Depths[d];
            const size_t written = size_t(W) * H * k.columns * k.rows * (depth / 8);
            sizes.insert(written);
            for (bool direct : {false, true}) {
                // 8-bit output gets only palette sources and only filter 0.
                if (direct && depth == 8)
                    continue;
                for (int filter = 0; filter <= (depth == 8 ? 0 : 2); filter++) {
                    const std::string name = std::string("BM_") + k.name + "_320_240_" +
                                             std::to_string(depth) +
                                             (direct ? "/direct" : "/palette") + "/filter" +
                                             std::to_string(filter);
                    benchmark::RegisterBenchmark(name.c_str(), Convert, k.members[d], depth, direct,
                                                 filter, written)
                        ->Unit(benchmark::kMicrosecond);
                }
            }
        }
    }
    for (size_t bytes : sizes)
        benchmark::RegisterBenchmark(("BM_Memcpy/" + std::to_string(bytes)).c_str(), Copy, bytes)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}();

} // namespace
