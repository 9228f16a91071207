// The floor mover running a player along level ground at 8 pixels a frame, with the side lines
// sensed before every pixel, beside a plain loop of Get_World_Coordinate calls over the same
// points the frame must test (per pixel the lead side line and the feet line, per frame the
// inner feet, feet, head and both side lines), timed in the same run.
#include "brask/brask.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t WIDTH_TILES = 64, HEIGHT_TILES = 32;
constexpr int32_t FLOOR = 100;             // top row of the ground: row 4 of tile row 12
constexpr int32_t LEFT = -8, RIGHT = 7, TOP = -16, BOTTOM = 15;
constexpr int32_t TOLERANCE = 6;
constexpr int32_t SPEED = 8 * 256;
constexpr int32_t FRAMES = 50;             // one run from x 20 to x 420
constexpr int32_t START_X = 20, START_Y = FLOOR - BOTTOM;

// Plane 1 holds level ground; player 0 stands on it with side lines on (flag 7) and runs right.
struct Level {
    ScriptWorld world{0};
    SpriteFrame frame{};

    Level()
    {
        Free_Tile_Planes();
        LE_InsertLayer(0, WIDTH_TILES, HEIGHT_TILES, 0);
        LE_InsertLayer(1, WIDTH_TILES, HEIGHT_TILES, 0);
        Resize_Tile_Array(3);
        for (int32_t i = 0; i < 64; i++) {
            LevelTiles[1].solidity[i] = 2;
            LevelTiles[2].solidity[i] = (i % 8) >= FLOOR % 8 ? 2 : 0;
        }
        TilePlane &plane = Tile_Plane[1];
        for (int32_t r = FLOOR / 8; r < HEIGHT_TILES; r++)
            for (int32_t c = 0; c < WIDTH_TILES; c++)
                plane.map[c + plane.row_offsets[r]] = r == FLOOR / 8 ? 2 : 1;
        const int32_t bound[4] = {LEFT, RIGHT, TOP, BOTTOM};
        for (int i = 0; i < 4; i++)
            frame.Main_Bound[i] = frame.Main_Bound_Mirrored[i] = bound[i];
        PlayerSlot &p = Players[0];
        p.Frames = &frame;
        p.Num_Frames = 1;
        p.Constants[7] = p.Constants[8] = TOLERANCE;
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = WIDTH_TILES * 8;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_WRAP_HEIGHT_P0] = HEIGHT_TILES * 8;
        Make_Player_Current(0);
    }
};

Level &The_Level()
{
    static Level level;
    return level;
}

void Mover_Run()
{
    int32_t *v = Players[0].Vars;
    v[Player_X_Pos] = START_X;
    v[Player_Y_Pos] = START_Y;
    v[Player_X_Count] = 0;
    v[Player_X_Vel] = SPEED;
    v[Player_On_Path] = v[Player_Solid_Plane_1] = 1;
    v[Player_Flags] = 0x80;
    for (int32_t f = 0; f < FRAMES; f++)
        Move_Player[0](0);
}

int32_t Sink;

int32_t Line(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t n)
{
    int32_t hits = 0;
    for (int32_t i = 0; i < n; i++)
        hits += Get_World_Coordinate(x0 + i * dx, y0 + i * dy, 1) != 0;
    return hits;
}

void Plain_Run()
{
    const int32_t across = RIGHT - (LEFT + 1);
    const int32_t side_top = TOP + 1 + TOLERANCE, side = BOTTOM - TOLERANCE - side_top;
    int32_t x = START_X, y = START_Y, hits = 0;
    for (int32_t f = 0; f < FRAMES; f++) {
        for (int32_t px = 0; px < SPEED / 256; px++) {
            hits += Line(x + RIGHT, y + side_top, 0, 1, side);
            x++;
            hits += Line(x + LEFT + 1, y + BOTTOM, 1, 0, across);
        }
        hits += Line(x + LEFT + 1, y + BOTTOM - 1, 1, 0, across);
        hits += Line(x + LEFT + 1, y + BOTTOM, 1, 0, across);
        hits += Line(x + LEFT + 1, y + TOP, 1, 0, across);
        hits += Line(x + LEFT, y + side_top, 0, 1, side);
        hits += Line(x + RIGHT, y + side_top, 0, 1, side);
    }
    Sink += hits;
}

void BM_FloorMoverBesidePlainTileTests(benchmark::State &state)
{
    The_Level();
    Mover_Run();
    Times mover, plain;
    for (auto _ : state) {
        mover.Add(Mover_Run);
        plain.Add(Plain_Run);
    }
    const int32_t *v = Players[0].Vars;
    if (v[Player_X_Pos] != START_X + FRAMES * SPEED / 256 || v[Player_Y_Pos] != START_Y || v[Player_On_Path] != 1)
        state.SkipWithError("the player did not run along the ground");
    benchmark::DoNotOptimize(Sink);
    const double frames = double(state.iterations()) * FRAMES;
    state.counters["mover_frames_per_s"] = frames / mover.cpu;
    state.counters["plain_frames_per_s"] = frames / plain.cpu;
    state.counters["ratio"] = mover.cpu / plain.cpu;
    state.SetItemsProcessed(int64_t(frames));
}
BENCHMARK(BM_FloorMoverBesidePlainTileTests)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
