// The ground movers running a player along a straight surface at 8 pixels a frame in each of the
// four orientations (floor, right wall, ceiling, left wall), with the side lines sensed before
// every pixel, and a jump arc through the air that lands and runs on, each beside a plain loop of
// Get_World_Coordinate calls over the points a floor frame must test (per pixel the lead side line
// and the feet line, per frame the inner feet, feet, head and both side lines), timed in the same
// run. A turned run tests the same number of points as the floor run. A run round a loop at 8
// pixels a frame goes through all four orientations, handing over between them.
#include "brask/brask.h"
#include "game/game.h"
#include "ground_fixture.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t WIDTH_TILES = 64, HEIGHT_TILES = 32;
constexpr int32_t FLOOR = 100;             // top row of the ground: row 4 of tile row 12
constexpr int32_t LEFT = -8, RIGHT = 7, TOP = -16, BOTTOM = 15;
constexpr int32_t TOLERANCE = 6;
constexpr int32_t SPEED = 8 * 256;
constexpr int32_t FRAMES = 50;             // one run from x 20 to x 420
constexpr int32_t START_X = 20, START_Y = FLOOR - BOTTOM;
// Planes 2-4 hold a right wall from column 480, a ceiling down to row 23 and a left wall up to
// column 31, all of whole tiles; plane 5 the inside of a loop.
constexpr int32_t RIGHT_WALL = 480, CEILING = 23, LEFT_WALL = 31;
constexpr uint8_t LOOP_PLANE = 5;

// Per orientation: the plane, the start, the velocity and the frames of one run, and where it ends.
struct Run {
    int32_t plane, x, y, x_vel, y_vel, frames;
};
constexpr Run RUNS[4] = {
    {1, START_X, START_Y, SPEED, 0, FRAMES},
    {2, RIGHT_WALL - RIGHT, 230, 0, -SPEED, 25},
    {3, 420, CEILING - TOP, -SPEED, 0, FRAMES},
    {4, LEFT_WALL - LEFT, 30, 0, SPEED, 25},
};

// Plane 1 holds level ground; player 0 stands on it with side lines on (flag 7) and runs right.
struct Level {
    ScriptWorld world{0};
    SpriteFrame frame{};

    Level()
    {
        Free_Tile_Planes();
        LE_InsertLayer(0, WIDTH_TILES, HEIGHT_TILES, 0);
        for (uint8_t n = 1; n <= LOOP_PLANE; n++)
            LE_InsertLayer(n, WIDTH_TILES, HEIGHT_TILES, 0);
        Resize_Tile_Array(3);
        for (int32_t i = 0; i < 64; i++) {
            LevelTiles[1].solidity[i] = 2;
            LevelTiles[2].solidity[i] = (i % 8) >= FLOOR % 8 ? 2 : 0;
        }
        TilePlane &plane = Tile_Plane[1];
        for (int32_t r = FLOOR / 8; r < HEIGHT_TILES; r++)
            for (int32_t c = 0; c < WIDTH_TILES; c++)
                plane.map[c + plane.row_offsets[r]] = r == FLOOR / 8 ? 2 : 1;
        for (int32_t r = 0; r < HEIGHT_TILES; r++)
            for (int32_t c = 0; c < WIDTH_TILES; c++) {
                Tile_Plane[2].map[c + Tile_Plane[2].row_offsets[r]] = c >= RIGHT_WALL / 8 ? 1 : 0;
                Tile_Plane[3].map[c + Tile_Plane[3].row_offsets[r]] = r <= CEILING / 8 ? 1 : 0;
                Tile_Plane[4].map[c + Tile_Plane[4].row_offsets[r]] = c <= LEFT_WALL / 8 ? 1 : 0;
            }
        std::vector<uint8_t> pixels(size_t(WIDTH_TILES * 8) * HEIGHT_TILES * 8), angles(size_t(WIDTH_TILES) * HEIGHT_TILES);
        ground_fixture::Draw_Loop(pixels, angles, WIDTH_TILES * 8, HEIGHT_TILES * 8);
        ground_fixture::Build_Plane(Tile_Plane[LOOP_PLANE], WIDTH_TILES * 8, HEIGHT_TILES * 8, pixels, angles, 3);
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

void Mover_Run(int32_t mode)
{
    const Run &run = RUNS[mode];
    int32_t *v = Players[0].Vars;
    v[Player_Path_Mode] = mode;
    v[Player_X_Pos] = run.x;
    v[Player_Y_Pos] = run.y;
    v[Player_X_Count] = v[Player_Y_Count] = 0;
    v[Player_X_Vel] = run.x_vel;
    v[Player_Y_Vel] = run.y_vel;
    v[Player_On_Path] = v[Player_Solid_Plane_1] = run.plane;
    v[Player_Flags] = 0x80;
    for (int32_t f = 0; f < run.frames; f++)
        Move_Player[mode](0);
}

// A jump from the ground of plane 1: up and right under gravity, landing (flag 6) and running on.
// At 4 pixels a frame across and about 3 up or down, a frame moves about as many pixels as the
// floor run's 8, so the same reference holds.
constexpr int32_t JUMP_FRAMES = 50, GRAVITY = 56, JUMP_SPEED = 4 * 256;
void Jump_Run()
{
    int32_t *v = Players[0].Vars;
    v[Player_Path_Mode] = 0;
    v[Player_X_Pos] = START_X;
    v[Player_Y_Pos] = START_Y;
    v[Player_X_Count] = v[Player_Y_Count] = 0;
    v[Player_X_Vel] = JUMP_SPEED;
    v[Player_Y_Vel] = -6 * 256;
    v[Player_On_Path] = 0;
    v[Player_Solid_Plane_1] = 1;
    v[Player_Flags] = 0xC0;
    for (int32_t f = 0; f < JUMP_FRAMES; f++) {
        Move_Player[0](0);
        if (v[Player_On_Path] == 0)
            v[Player_Y_Vel] += GRAVITY;
    }
}

// Once round the loop from the middle of its floor, at a constant speed along the ground in slope
// mode with angle following (0x3C0), back onto the floor past the start.
constexpr int32_t LOOP_SPEED = SPEED, LOOP_FRAMES = 73;
void Loop_Run()
{
    int32_t *v = Players[0].Vars;
    v[Player_Path_Mode] = 0;
    v[Player_X_Pos] = ground_fixture::LOOP_START_X;
    v[Player_Y_Pos] = ground_fixture::LOOP_FLOOR - BOTTOM;
    v[Player_X_Count] = v[Player_Y_Count] = 0;
    v[Player_X_Vel] = v[Player_Y_Vel] = 0;
    v[Player_Path_Vel] = LOOP_SPEED;
    v[Player_Path_Angle] = 0;
    v[Player_On_Path] = v[Player_Solid_Plane_1] = LOOP_PLANE;
    v[Player_Flags] = 0x3C0;
    for (int32_t f = 0; f < LOOP_FRAMES; f++)
        Move_Player[uint32_t(v[Player_Path_Mode]) & 3](0);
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

void Report(benchmark::State &state, const Times &mover, const Times &plain, int32_t frames_per_run)
{
    benchmark::DoNotOptimize(Sink);
    const double frames = double(state.iterations()) * frames_per_run;
    const double plain_frames = double(state.iterations()) * FRAMES;
    state.counters["mover_frames_per_s"] = frames / mover.cpu;
    state.counters["plain_frames_per_s"] = plain_frames / plain.cpu;
    state.counters["ratio"] = (mover.cpu / frames) / (plain.cpu / plain_frames);
    state.SetItemsProcessed(int64_t(frames));
}

// The mover's run (once untimed first) and the plain reference, each timed once an iteration.
struct Timed_Runs {
    Times mover, plain;
};
template <typename Mover_Fn> Timed_Runs Time_Beside_Plain(benchmark::State &state, Mover_Fn mover_run)
{
    The_Level();
    mover_run();
    Timed_Runs times;
    for (auto _ : state) {
        times.mover.Add(mover_run);
        times.plain.Add(Plain_Run);
    }
    return times;
}

// Argument: the orientation (0 floor, 1 right wall, 2 ceiling, 3 left wall).
void BM_GroundMoverBesidePlainTileTests(benchmark::State &state)
{
    const int32_t mode = int32_t(state.range(0));
    const Run &run = RUNS[mode];
    const Timed_Runs times = Time_Beside_Plain(state, [mode] { Mover_Run(mode); });
    const int32_t *v = Players[0].Vars;
    const int32_t moved = run.frames * SPEED / 256;
    const int32_t x_end = run.x + (run.x_vel > 0 ? moved : run.x_vel < 0 ? -moved : 0);
    const int32_t y_end = run.y + (run.y_vel > 0 ? moved : run.y_vel < 0 ? -moved : 0);
    if (v[Player_X_Pos] != x_end || v[Player_Y_Pos] != y_end || v[Player_On_Path] != run.plane ||
        v[Player_Path_Mode] != mode)
        state.SkipWithError("the player did not run along the surface");
    Report(state, times.mover, times.plain, run.frames);
}
BENCHMARK(BM_GroundMoverBesidePlainTileTests)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_JumpArcBesidePlainTileTests(benchmark::State &state)
{
    const Timed_Runs times = Time_Beside_Plain(state, Jump_Run);
    const int32_t *v = Players[0].Vars;
    if (v[Player_On_Path] != 1 || v[Player_Y_Pos] != START_Y || v[Player_X_Pos] != START_X + JUMP_FRAMES * JUMP_SPEED / 256)
        state.SkipWithError("the jump did not land and run on");
    Report(state, times.mover, times.plain, JUMP_FRAMES);
}
BENCHMARK(BM_JumpArcBesidePlainTileTests)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_LoopRunBesidePlainTileTests(benchmark::State &state)
{
    const Timed_Runs times = Time_Beside_Plain(state, Loop_Run);
    const int32_t *v = Players[0].Vars;
    if (v[Player_Path_Mode] != 0 || v[Player_On_Path] != LOOP_PLANE || v[Player_Path_Vel] != LOOP_SPEED ||
        v[Player_Path_Angle] != 0 || v[Player_X_Pos] < ground_fixture::LOOP_START_X ||
        v[Player_Y_Pos] != ground_fixture::LOOP_FLOOR - BOTTOM)
        state.SkipWithError("the player did not run once round the loop");
    Report(state, times.mover, times.plain, LOOP_FRAMES);
}
BENCHMARK(BM_LoopRunBesidePlainTileTests)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
