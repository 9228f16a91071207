// Dimming a bank: Dim_Palette_Range (id 1439) in mode 0 over all 512 entries on a water level
// palette, through the handler table, timed in turn with a plain loop that applies the same rules
// and makes the same calls and writes on the same entries, so that both sides share the run. Over
// 512 entries the messages for the entries without water copies (128 and up) take most of the time
// on both sides; over the first 128 entries there are none.
#include "CommonIO/CommonIO.h"
#include "CommonIO/render/render.h"
#include "game/game.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr uint32_t LEVEL = 100;

TilePalette &Water_Palette()
{
    static TilePalette palette = [] {
        TilePalette p{};
        p.count = 64;
        p.water = 1;
        p.tint[0] = 10;
        p.tint[1] = 20;
        p.tint[2] = 30;
        return p;
    }();
    return palette;
}

void Set_Up()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    Num_Registers = 16;
    InitRam();
    Tile_Palette = &Water_Palette();
    Num_Palettes = 1;
    Registers[REG_LEVEL_PALETTE] = 0;
    SetPalettePtr(0);
    Registers[REG_LEVEL_PALETTE] = 0;
    for (int e = 0; e < PALETTE_REGISTERS; e++) {
        const uint8_t colour[3] = {uint8_t(e), uint8_t(255 - e), uint8_t(e * 7)};
        Set_Palette_Register(e, colour);
        OldPalRed[e] = colour[0];
        OldPalGreen[e] = colour[1];
        OldPalBlue[e] = colour[2];
    }
}

// The rules written out: the live colour takes the level again above 63, the target clamps at 63.
void Plain_Dim(uint32_t level, int count)
{
    const uint8_t *tint = Water_Palette().tint;
    uint8_t *targets[3] = {OldPalRed, OldPalGreen, OldPalBlue};
    for (int e = 0; e < count; e++) {
        uint8_t target[3];
        for (int c = 0; c < 3; c++) {
            const uint32_t t = (targets[c][e] * level) >> 7;
            target[c] = (t & 0xC0) ? 63 : uint8_t(t & 63);
            targets[c][e] = target[c];
        }
        if (e + 128 < PALETTE_REGISTERS)
            for (int c = 0; c < 3; c++)
                targets[c][e + 128] = uint8_t((target[c] >> 1) + tint[c]);
        uint8_t live[3];
        for (int c = 0; c < 3; c++) {
            const uint32_t u = ((GetPalette[e * 3 + c] * level) >> 7) & 0xFF;
            live[c] = u <= 63 ? uint8_t(u) : uint8_t((u * level) >> 7);
        }
        Set_Palette_Register_Check_Water(e, live);
    }
}

// Counters: microseconds per call of each side (thread CPU time) and the handler's over the loop's.
void BM_Dim_Palette_Range_Beside_Plain_Loop(benchmark::State &state)
{
    Set_Up();
    const int count = int(state.range(0));
    int32_t record[5] = {1439, 0, 0, count * 3, int32_t(LEVEL)};
    Times handler, plain;
    for (auto _ : state) {
        handler.Add([&] {
            ThisFunc = record;
            GameFuncs[1439]();
            benchmark::ClobberMemory();
        });
        plain.Add([&] {
            Plain_Dim(LEVEL, count);
            benchmark::ClobberMemory();
        });
    }
    const double n = double(state.iterations());
    state.counters["handler_us"] = handler.cpu / n * 1e6;
    state.counters["plain_us"] = plain.cpu / n * 1e6;
    state.counters["handler_over_plain"] = handler.cpu / plain.cpu;
}

BENCHMARK(BM_Dim_Palette_Range_Beside_Plain_Loop)->Arg(PALETTE_REGISTERS)->Arg(128);

} // namespace
