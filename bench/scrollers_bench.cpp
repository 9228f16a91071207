// Plane drawers: a full frame of each member of the six kinds, ordinary and drawn whole, at every
// size and depth, those the draw modes select and the others, on a plane of random tiles (a fifth
// of them with transparent pixels), the tiled planes' lines at offsets of their own and the lined
// planes' in a wave, beside memcpy of the frame's bytes; each custom-size member at 640 x 480
// beside the 640 x 480 member of its kind, depth and form (target: ratio within 1.3).
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "Scrollers/Scrollers.h"
#include "game/game.h"
#include "script/script.h"

#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int TILES = 64;

// The largest view of all the sizes.
#define YARV_VIEW_BYTES(size, w, h, pixel, rule) size_t(w) * h * sizeof(pixel),
#define YARV_VIEW_HEIGHT(size, w, h, pixel, rule) h,
constexpr size_t MOST_BYTES =
    std::max({SCROLLER_SIZES(YARV_VIEW_BYTES) SCROLLER_VARIANT_SIZES(YARV_VIEW_BYTES)});
constexpr int MOST_ROWS =
    std::max({SCROLLER_SIZES(YARV_VIEW_HEIGHT) SCROLLER_VARIANT_SIZES(YARV_VIEW_HEIGHT)});
#undef YARV_VIEW_BYTES
#undef YARV_VIEW_HEIGHT

struct World {
    std::vector<int32_t> registers = std::vector<int32_t>(512, 0);
    std::vector<LevelTile> tiles = std::vector<LevelTile>(TILES);
    std::vector<uint8_t> pixels = std::vector<uint8_t>(TILES * 64);
    std::vector<uint8_t> block = std::vector<uint8_t>(MOST_BYTES + 64);
    std::vector<int> rows = std::vector<int>(MOST_ROWS);

    World()
    {
        std::mt19937 rng(26);
        for (int t = 0; t < TILES; t++) {
            const bool transparent = t % 5 == 0;
            for (int i = 0; i < 64; i++)
                pixels[t * 64 + i] = transparent && i % 3 == 0 ? 0 : uint8_t(1 + rng() % 255);
            memset(&tiles[t], 0, sizeof tiles[t]);
            tiles[t].current = tiles[t].pixels = &pixels[t * 64];
            tiles[t].opaque = !transparent;
        }
        LevelTiles = tiles.data();
        Max_Tiles = TILES;
        Registers = registers.data();
        for (uint32_t &p : Palettes)
            p = rng() & 0xFFFFFF;
        LongPal = Palettes;
        double_buffer = block.data();
        for (uint8_t k = 0; k < 6; k++) {
            LE_InsertLayer(k, 256, 128, k);
            TilePlane &p = Tile_Plane[k];
            for (uint32_t i = 0; i < p.width * p.height; i++)
                p.map[i] = uint16_t(1 + rng() % (TILES - 1));
            const uint32_t lines = Plane_Scroll_Lines(k, p.width, p.height);
            for (uint32_t i = 0; i < lines; i++)
                p.line_offsets[i] =
                    k < 4 ? 1237 + int32_t(i * 37) : 1237 + int32_t(24 * std::sin(i * 0.1));
            p.plane_offset = -403;
        }
        Registers[REG_CAMERA_X] = 1237;
        Registers[REG_CAMERA_Y] = 403;
        Registers[REG_RIGHT_BOUND_P0] = 2048;
        Registers[REG_BOTTOM_BOUND_P0] = 1024;
    }
};

World &The_World()
{
    static World world;
    return world;
}

void Use_Size(int width, TileDrawFunc tile, TileDrawFunc tile_opaque)
{
    World &world = The_World();
    for (int y = 0; y < MOST_ROWS; y++)
        world.rows[y] = y * width;
    ScreenRowOff = world.rows.data();
    Registers[REG_DRAW_SIZE_X] = width / 8 + 1;
    Blitters.Draw_Tile = tile;
    Blitters.Draw_Tile_Opaque = tile_opaque;
}

void Draw_Plane(benchmark::State &state, LayerDrawFunc draw, int plane, int width, int height,
                int bytes, TileDrawFunc tile, TileDrawFunc tile_opaque)
{
    Use_Size(width, tile, tile_opaque);
    TilePlane *p = &Tile_Plane[plane];
    for (auto _ : state) {
        draw(p);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * width * height * bytes);
}

void Copy_Frame(benchmark::State &state, int width, int height, int bytes)
{
    World &world = The_World();
    const size_t size = size_t(width) * height * bytes;
    std::vector<uint8_t> source(size, 7);
    for (auto _ : state) {
        memcpy(world.block.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// Every member of the lists, the custom ones at size 0 x 0.
struct Member {
    const char *name;
    LayerDrawFunc draw;
    int plane, width, height, bytes;
    bool opaque;
    TileDrawFunc tile, tile_opaque;
};
#define YARV_BENCH_KIND(size, w, h, pixel, kind, name) \
    {"Draw_Layer_" #name "_" #size, Draw_Layer_##name##_##size, kind, w, h, int(sizeof(pixel)), \
     false, Draw_Tile_##size, Draw_Tile_Opaque_##size}, \
    {"Draw_Layer_" #name "_Opaque_" #size, Draw_Layer_##name##_Opaque_##size, kind, w, h, \
     int(sizeof(pixel)), true, Draw_Tile_##size, Draw_Tile_Opaque_##size},
#define YARV_BENCH_SIZE(size, w, h, pixel, rule) SCROLLER_KINDS(YARV_BENCH_KIND, size, w, h, pixel)
const Member Members[] = {SCROLLER_SIZES(YARV_BENCH_SIZE) SCROLLER_VARIANT_SIZES(YARV_BENCH_SIZE)};
#undef YARV_BENCH_KIND
#undef YARV_BENCH_SIZE

// The custom size the custom members are timed at, against the fixed member of that size.
constexpr int CUSTOM_WIDTH = 640, CUSTOM_HEIGHT = 480;

// A custom member at CUSTOM_WIDTH x CUSTOM_HEIGHT beside the fixed member of that size, kind, depth
// and form, drawn in turn; ratio is the custom member's CPU time over the fixed one's.
void Custom_Beside_Fixed(benchmark::State &state, const Member &custom, const Member &fixed)
{
    The_World();
    TilePlane *p = &Tile_Plane[custom.plane];
    Times custom_time, fixed_time;
    for (auto _ : state) {
        Set_Custom_Size(CUSTOM_WIDTH, CUSTOM_HEIGHT);
        Use_Size(CUSTOM_WIDTH, custom.tile, custom.tile_opaque);
        custom_time.Add([&] { custom.draw(p); });
        benchmark::ClobberMemory();
        Use_Size(CUSTOM_WIDTH, fixed.tile, fixed.tile_opaque);
        fixed_time.Add([&] { fixed.draw(p); });
        benchmark::ClobberMemory();
    }
    state.counters["custom_us"] =
        benchmark::Counter(custom_time.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["fixed_us"] =
        benchmark::Counter(fixed_time.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = fixed_time.cpu > 0 ? custom_time.cpu / fixed_time.cpu : 0;
}

// For each fixed size memcpy of its frame, then its members alone; then every custom member beside
// its fixed twin. The first member of a size is its plain flat drawer.
const bool Registered = [] {
    const std::string first = "Draw_Layer_Flat_";
    for (const Member &m : Members) {
        if (m.width == 0)
            continue;
        const std::string name = m.name;
        if (m.plane == 0 && !m.opaque)
            benchmark::RegisterBenchmark(("Copy_Frame/memcpy_" + name.substr(first.size())).c_str(),
                                         Copy_Frame, m.width, m.height, m.bytes);
        benchmark::RegisterBenchmark(("Draw_Plane/" + name).c_str(), Draw_Plane, m.draw, m.plane,
                                     m.width, m.height, m.bytes, m.tile, m.tile_opaque);
    }
    for (const Member &m : Members) {
        if (m.width != 0)
            continue;
        for (const Member &f : Members)
            if (f.plane == m.plane && f.opaque == m.opaque && f.bytes == m.bytes &&
                f.width == CUSTOM_WIDTH && f.height == CUSTOM_HEIGHT)
                benchmark::RegisterBenchmark(
                    ("Custom_Beside_Fixed/" + std::string(m.name)).c_str(), Custom_Beside_Fixed, m,
                    f);
    }
    return true;
}();

// The custom flat drawers at CUSTOM_WIDTH x CUSTOM_HEIGHT with the right half of the view past the
// plane's map, where they draw the bad tile, beside the same drawer with the view inside the map;
// ratio is the first's CPU time over the second's (target: within 1.5).
void Custom_Flat_Half_Off_The_Map(benchmark::State &state, const Member &m)
{
    The_World();
    TilePlane *p = &Tile_Plane[m.plane];
    const int32_t camera_x = Registers[REG_CAMERA_X];
    const int32_t off_x = 8 * int32_t(p->width) - CUSTOM_WIDTH / 2 + 3, inside_x = 8 * 20 + 3;
    Set_Custom_Size(CUSTOM_WIDTH, CUSTOM_HEIGHT);
    Use_Size(CUSTOM_WIDTH, m.tile, m.tile_opaque);
    Times off, inside;
    for (auto _ : state) {
        Registers[REG_CAMERA_X] = off_x;
        off.Add([&] { m.draw(p); });
        benchmark::ClobberMemory();
        Registers[REG_CAMERA_X] = inside_x;
        inside.Add([&] { m.draw(p); });
        benchmark::ClobberMemory();
    }
    Registers[REG_CAMERA_X] = camera_x;
    state.counters["off_us"] = benchmark::Counter(off.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["inside_us"] =
        benchmark::Counter(inside.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = inside.cpu > 0 ? off.cpu / inside.cpu : 0;
}

const bool Registered_Custom_Flat = [] {
    for (const Member &m : Members)
        if (m.width == 0 && m.plane == 0)
            benchmark::RegisterBenchmark(
                ("Custom_Flat_Half_Off_The_Map/" + std::string(m.name)).c_str(),
                Custom_Flat_Half_Off_The_Map, m);
    return true;
}();

} // namespace
