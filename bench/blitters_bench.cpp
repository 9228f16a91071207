// Tile and sprite blitters against a memcpy of the bytes they write and against plain per-pixel
// drawing: a 320x240 view of tiles (41 x 31 calls, the edge tiles clipped) at 8 and 32 bits,
// 100 round 32x32 frames per orientation at 8 bits and under each ink at 32 bits, the same
// frames turned and scaled, and the water effect over the whole view at 8 and 32 bits. The same
// tiles over a 640x480 view (81 x 61 calls) and the same frames spread over it, through the
// 640x480 members and through the custom members set to 640x480.
#include "CommonIO/blitters/blitters.h"
#include "objects/objects.h"
#include "script/script.h"

#include "blit_reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int W = 320, H = 240;
// The view's top-left pixel shows world (3, 5), so the first and last row and column of tiles
// are cut.
constexpr int CAMX = 3, CAMY = 5;

struct World {
    std::vector<int32_t> registers = std::vector<int32_t>(512);
    int32_t values[64] = {};
    uint32_t palette[256];
    std::vector<uint8_t> tile_pixels = std::vector<uint8_t>(64 * 16);
    std::vector<LevelTile> tiles = std::vector<LevelTile>(16);
    std::vector<uint8_t> sprite_pixels = std::vector<uint8_t>(32 * 32);
    SpriteFrame frame{};
    int positions[100][2];

    World()
    {
        Registers = registers.data();
        CurrObjValues = values;
        for (int i = 0; i < 256; i++)
            palette[i] = 0x010101u * i;
        LongPal = palette;
        InitBlend();
        for (size_t i = 0; i < tile_pixels.size(); i++)
            tile_pixels[i] = (i * 7) % 5 == 0 ? 0 : uint8_t(i * 13 + 1);
        for (int t = 0; t < 16; t++)
            tiles[t].current = tile_pixels.data() + 64 * t;
        // A disc: index 0 around it.
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                const int dx = 2 * x - 31, dy = 2 * y - 31;
                sprite_pixels[y * 32 + x] = dx * dx + dy * dy <= 32 * 32 ? uint8_t(x + y + 1) : 0;
            }
        frame.Width = frame.Height = 32;
        frame.Pixels = sprite_pixels.data();
        frame.Draw_X = frame.Draw_Y = frame.Draw_X_Mirrored = frame.Draw_Y_Flipped = -16;
        for (int i = 0; i < 100; i++) {
            positions[i][0] = (i * 97) % (W + 32) - 16;
            positions[i][1] = (i * 61) % (H + 32) - 16;
        }
    }
};

World &The_World()
{
    static World world;
    return world;
}

// A view of w x h (the custom size too, which Install sets) covered with tiles.
void Tiles(benchmark::State &state, TileDrawFunc draw, int bytes, int w = W, int h = H)
{
    World &world = The_World();
    CanaryView view(w, h, bytes);
    view.Install();
    for (auto _ : state) {
        for (int ty = 0; ty <= h / 8; ty++)
            for (int tx = 0; tx <= w / 8; tx++)
                draw(&world.tiles[(tx + ty) & 15], CAMX, CAMY, tx * 8, ty * 8);
        benchmark::ClobberMemory();
    }
}

void Tiles_Reference(benchmark::State &state, int bytes, bool opaque)
{
    World &world = The_World();
    CanaryView view(W, H, bytes);
    for (auto _ : state) {
        for (int ty = 0; ty < 31; ty++)
            for (int tx = 0; tx < 41; tx++)
                Reference_Tile(view, world.tiles[(tx + ty) & 15].current, tx * 8 - CAMX,
                               ty * 8 - CAMY, opaque);
        benchmark::ClobberMemory();
    }
}

// The bytes one pass writes: the whole view once.
void Memcpy(benchmark::State &state, size_t bytes)
{
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}

// The 100 frames over a view of w x h, spread over it as over the 320x240 one.
void Sprites(benchmark::State &state, SpriteDrawFunc draw, int w = W, int h = H)
{
    World &world = The_World();
    CanaryView view(w, h, 1);
    view.Install();
    int positions[100][2];
    for (int i = 0; i < 100; i++) {
        positions[i][0] = world.positions[i][0] * w / W;
        positions[i][1] = world.positions[i][1] * h / H;
    }
    for (auto _ : state) {
        for (auto &p : positions)
            draw(&world.frame, 0, 0, p[0], p[1]);
        benchmark::ClobberMemory();
    }
}

void Sprites_Reference(benchmark::State &state, bool mirrored, bool flipped)
{
    World &world = The_World();
    CanaryView view(W, H, 1);
    for (auto _ : state) {
        for (auto &p : world.positions)
            Reference_Sprite(view, world.frame, 0, 0, p[0], p[1], mirrored, flipped,
                             world.registers.data(), world.values);
        benchmark::ClobberMemory();
    }
}

// The 100 frames at 32 bits under one ink, at alpha 200.
void Sprites_Ink(benchmark::State &state, int32_t ink)
{
    World &world = The_World();
    CanaryView view(W, H, 4);
    view.Install();
    world.values[7] = ink;
    world.values[8] = 200;
    for (auto _ : state) {
        for (auto &p : world.positions)
            Draw_Sprite_320x240_32(&world.frame, 0, 0, p[0], p[1]);
        benchmark::ClobberMemory();
    }
    world.values[7] = 0;
}

// The 100 frames turned by 37 steps and scaled 700 x 400. The counter gives the time per pixel
// of the boxes inside the view, the pixels the path visits.
void Sprites_Turned(benchmark::State &state, SpriteDrawFunc draw, int bytes)
{
    World &world = The_World();
    const int32_t angle = 37, xs = 700, ys = 400;
    world.values[6] = 0x2000;
    world.values[10] = angle;
    world.values[11] = xs;
    world.values[12] = ys;
    // The box: the frame's corners widened by 2 and turned forward.
    const int a = -angle & 255;
    const int64_t s = Sin_Table[a], c = Cos_Table[a];
    const int64_t kxs = (xs / 2 * s) >> 8, kxc = (xs / 2 * c) >> 8;
    const int64_t kys = (ys / 2 * s) >> 8, kyc = (ys / 2 * c) >> 8;
    int64_t min_x = INT64_MAX, max_x = INT64_MIN, min_y = INT64_MAX, max_y = INT64_MIN;
    for (int64_t x : {-16 - 2, 16 + 2})
        for (int64_t y : {-16 - 2, 16 + 2}) {
            min_x = std::min(min_x, (x * kxc + y * kys) >> 8);
            max_x = std::max(max_x, (x * kxc + y * kys) >> 8);
            min_y = std::min(min_y, (y * kyc - x * kxs) >> 8);
            max_y = std::max(max_y, (y * kyc - x * kxs) >> 8);
        }
    int64_t visited = 0;
    for (auto &p : world.positions) {
        const int64_t left = std::max<int64_t>(p[0] + min_x, 0);
        const int64_t right = std::min<int64_t>(p[0] + max_x, W);
        const int64_t top = std::max<int64_t>(p[1] + min_y, 0);
        const int64_t bottom = std::min<int64_t>(p[1] + max_y, H);
        visited += std::max<int64_t>(right - left, 0) * std::max<int64_t>(bottom - top, 0);
    }
    CanaryView view(W, H, bytes);
    view.Install();
    for (auto _ : state) {
        for (auto &p : world.positions)
            draw(&world.frame, 0, 0, p[0], p[1]);
        benchmark::ClobberMemory();
    }
    state.counters["per_box_pixel"] = benchmark::Counter(
        double(visited) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    world.values[6] = 0;
}

// The whole view under water.
void Water(benchmark::State &state, uint8_t colour_mode)
{
    World &world = The_World();
    CanaryView view(W, H, colour_mode == 0 ? 1 : 4);
    view.Install();
    view.Paint(7);
    ColorMode = colour_mode;
    Mode_View_Width = W;
    Mode_View_Height = H;
    world.registers[REG_VIEW_WIDTH] = W;
    world.registers[REG_VIEW_HEIGHT] = H;
    world.registers[REG_CAMERA_Y] = 0;
    world.registers[REG_WATER_LINE] = 0;
    for (auto _ : state) {
        Draw_Water();
        benchmark::ClobberMemory();
    }
    ColorMode = 0;
    Mode_View_Width = Mode_View_Height = 0;
}

BENCHMARK_CAPTURE(Tiles, Opaque_8, Draw_Tile_Opaque_320x240, 1);
BENCHMARK_CAPTURE(Tiles, Transparent_8, Draw_Tile_320x240, 1);
BENCHMARK_CAPTURE(Tiles, Opaque_32, Draw_Tile_Opaque_320x240_32, 4);
BENCHMARK_CAPTURE(Tiles, Transparent_32, Draw_Tile_320x240_32, 4);
BENCHMARK_CAPTURE(Tiles, Opaque_8_640x480, Draw_Tile_Opaque_640x480, 1, 640, 480);
BENCHMARK_CAPTURE(Tiles, Opaque_8_Custom, Draw_Tile_Opaque_Custom, 1, 640, 480);
BENCHMARK_CAPTURE(Tiles, Transparent_8_640x480, Draw_Tile_640x480, 1, 640, 480);
BENCHMARK_CAPTURE(Tiles, Transparent_8_Custom, Draw_Tile_Custom, 1, 640, 480);
BENCHMARK_CAPTURE(Tiles, Opaque_32_640x480, Draw_Tile_Opaque_640x480_32, 4, 640, 480);
BENCHMARK_CAPTURE(Tiles, Opaque_32_Custom, Draw_Tile_Opaque_Custom_32, 4, 640, 480);
BENCHMARK_CAPTURE(Tiles, Transparent_32_640x480, Draw_Tile_640x480_32, 4, 640, 480);
BENCHMARK_CAPTURE(Tiles, Transparent_32_Custom, Draw_Tile_Custom_32, 4, 640, 480);
BENCHMARK_CAPTURE(Tiles_Reference, Opaque_8, 1, true);
BENCHMARK_CAPTURE(Tiles_Reference, Transparent_8, 1, false);
BENCHMARK_CAPTURE(Tiles_Reference, Opaque_32, 4, true);
BENCHMARK_CAPTURE(Tiles_Reference, Transparent_32, 4, false);
BENCHMARK_CAPTURE(Memcpy, View_8, size_t(W) * H);
BENCHMARK_CAPTURE(Memcpy, View_32, size_t(W) * H * 4);
BENCHMARK_CAPTURE(Memcpy, View_8_640x480, size_t(640) * 480);
BENCHMARK_CAPTURE(Memcpy, View_32_640x480, size_t(640) * 480 * 4);
BENCHMARK_CAPTURE(Water, View_8, 0);
BENCHMARK_CAPTURE(Water, View_32, 1);
BENCHMARK_CAPTURE(Sprites, Upright, Draw_Sprite_320x240);
BENCHMARK_CAPTURE(Sprites, Backwards, Draw_Sprite_Backwards_320x240);
BENCHMARK_CAPTURE(Sprites, Upside_Down, Draw_Sprite_Upside_Down_320x240);
BENCHMARK_CAPTURE(Sprites, Backwards_Upside_Down, Draw_Sprite_Backwards_Upside_Down_320x240);
BENCHMARK_CAPTURE(Sprites, Upright_640x480, Draw_Sprite_640x480, 640, 480);
BENCHMARK_CAPTURE(Sprites, Upright_Custom, Draw_Sprite_Custom, 640, 480);
BENCHMARK_CAPTURE(Sprites, Backwards_640x480, Draw_Sprite_Backwards_640x480, 640, 480);
BENCHMARK_CAPTURE(Sprites, Backwards_Custom, Draw_Sprite_Backwards_Custom, 640, 480);
BENCHMARK_CAPTURE(Sprites, Upside_Down_640x480, Draw_Sprite_Upside_Down_640x480, 640, 480);
BENCHMARK_CAPTURE(Sprites, Upside_Down_Custom, Draw_Sprite_Upside_Down_Custom, 640, 480);
BENCHMARK_CAPTURE(Sprites, Backwards_Upside_Down_640x480,
                  Draw_Sprite_Backwards_Upside_Down_640x480, 640, 480);
BENCHMARK_CAPTURE(Sprites, Backwards_Upside_Down_Custom, Draw_Sprite_Backwards_Upside_Down_Custom,
                  640, 480);
BENCHMARK_CAPTURE(Sprites_Reference, Upright, false, false);
BENCHMARK_CAPTURE(Sprites_Reference, Backwards_Upside_Down, true, true);
// 100 frames of 32 x 32 bytes.
BENCHMARK_CAPTURE(Memcpy, Sprites, size_t(100) * 32 * 32);
BENCHMARK_CAPTURE(Sprites_Ink, Copy_32, 0);
BENCHMARK_CAPTURE(Sprites_Ink, Additive_32, 1);
BENCHMARK_CAPTURE(Sprites_Ink, Alpha_32, 2);
BENCHMARK_CAPTURE(Sprites_Ink, Half_32, 3);
BENCHMARK_CAPTURE(Memcpy, Sprites_32, size_t(100) * 32 * 32 * 4);
BENCHMARK_CAPTURE(Sprites_Turned, Upright_8, Draw_Sprite_320x240, 1);
BENCHMARK_CAPTURE(Sprites_Turned, Upright_32, Draw_Sprite_320x240_32, 4);
BENCHMARK_CAPTURE(Sprites_Turned, Backwards_Upside_Down_32,
                  Draw_Sprite_Backwards_Upside_Down_320x240_32, 4);

} // namespace
