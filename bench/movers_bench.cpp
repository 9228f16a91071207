// Floor mover 4 walking 2,000 objects at 3 pixels a frame over flat ground and slopes (with the
// floor, right-wall and slope tests), beside a plain loop that makes the same solid-tile samples
// on the same plane, timed in the same run, and the allocations the mover frames make (none).
#include "allocations.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

constexpr int32_t OBJECTS = 2000;
constexpr int32_t FRAMES = 50;                 // one run from the start positions
constexpr int32_t SPEED = 3 * 256;
constexpr int32_t WIDTH_TILES = 512, HEIGHT_TILES = 32;
constexpr int32_t LOW = 160, HIGH = 128;       // the ground's top row on the flats
constexpr int32_t X1 = -5, X2 = 5, Y1 = -9, Y2 = 9, STEP = 4;
constexpr int32_t FLAGS = 0x8 | 0x10;          // the right-wall and floor tests

// The ground's top row at column x: per 256 pixels, a low flat, a rise of one pixel every two
// columns, a high flat and the fall back.
int32_t Ground_Top(int32_t x)
{
    const int32_t p = x % 256;
    if (p < 64)
        return LOW;
    if (p < 128)
        return LOW - (p - 64) / 2;
    if (p < 192)
        return HIGH;
    return HIGH + (p - 192) / 2;
}

int32_t Start_X(int32_t i)
{
    return 16 + (i * 37) % (WIDTH_TILES * 8 - 400);
}

// Plane 0 drawn from Ground_Top, one tile per distinct column pattern; objects 0-1999 of type 1,
// each with 25 values and an animation slot showing a frame of bounds X1, X2, Y1, Y2.
struct Walkers {
    ScriptWorld world{OBJECTS};
    std::array<SpriteFrame, 1> frame{};

    Walkers()
    {
        Free_Tile_Planes();
        LE_InsertLayer(0, WIDTH_TILES, HEIGHT_TILES, 0);
        // Tile 1 solid; the cells the ground's top crosses get a tile each, per cell of one period
        // (32 tile columns) of the ground.
        Resize_Tile_Array(2 + 32 * HEIGHT_TILES);
        for (int32_t i = 0; i < 64; i++)
            LevelTiles[1].solidity[i] = 2;
        TilePlane &plane = Tile_Plane[0];
        for (int32_t c = 0; c < WIDTH_TILES; c++)
            for (int32_t r = 0; r < HEIGHT_TILES; r++) {
                int32_t tops[8];
                bool any = false, full = true;
                for (int32_t x = 0; x < 8; x++) {
                    tops[x] = Ground_Top(c * 8 + x) - r * 8;
                    any |= tops[x] < 8;
                    full &= tops[x] <= 0;
                }
                uint16_t tile = 0;
                if (full) {
                    tile = 1;
                } else if (any) {
                    tile = uint16_t(2 + (c % 32) * HEIGHT_TILES + r);
                    for (int32_t x = 0; x < 8; x++)
                        for (int32_t y = 0; y < 8; y++)
                            LevelTiles[tile].solidity[x * 8 + y] = y >= tops[x] ? 2 : 0;
                }
                plane.map[c + plane.row_offsets[r]] = tile;
            }
        const int32_t bound[4] = {X1, X2, Y1, Y2};
        for (int i = 0; i < 4; i++)
            frame[0].Main_Bound[i] = frame[0].Main_Bound_Mirrored[i] = bound[i];
        Resize_Object_Types(2);
        Give_Sprite_Sets(EnemyDefs[1], {frame});
        for (int32_t i = 0; i < OBJECTS; i++) {
            ObjectRecord &o = *Object[i];
            Resize_Object_Values(o, 25);
            Curr_Animation = &o.Ani_Scripts;
            Ani_ResizeFuncStruct(1);
            o.Ani_Scripts.SlotFunctions[0] = FREE_SLOT;
            o.Ani_Scripts.Frames[0] = 0;
        }
        Curr_Animation = nullptr;
        Registers[REG_CURRENT_PLAYER] = 0;
        Registers[REG_WRAP_X_ON_P0] = Registers[REG_WRAP_Y_ON_P0] = 0;
        Place();
    }

    // Every object standing at its start, walking right.
    static void Place()
    {
        for (int32_t i = 0; i < OBJECTS; i++) {
            int32_t *v = Object[i]->Values;
            for (int32_t k = 13; k < 25; k++)
                v[k] = 0;
            v[ObjValue_X_Pos] = Start_X(i);
            v[ObjValue_Y_Pos] = Ground_Top(Start_X(i)) - Y2;
            v[ObjValue_Flags] = FLAGS;
            v[15] = SPEED;
            v[18] = 256;
            v[23] = STEP;
        }
    }
};

Walkers &The_Walkers()
{
    static Walkers walkers;
    return walkers;
}

void Mover_Run()
{
    Walkers::Place();
    for (int32_t f = 0; f < FRAMES; f++)
        for (int32_t i = 0; i < OBJECTS; i++) {
            CurrObj = Object[i];
            CurrObjValues = CurrObj->Values;
            Obj_Move_Projectile_Floor_Path();
        }
}

// The plain loop: per object and frame the same samples as the mover's: the bottom row twice
// (stepping onto the floor it stands on, then at the final position), and per pixel step the
// wall column from the bottom margin up and the slope rows around the bottom bound at the new X.
int32_t Sink;
std::vector<std::array<int32_t, 2>> Plain_Positions(OBJECTS);

bool Row_Hits(const PlayerTileFrame &f, int32_t x, int32_t y)
{
    for (int32_t c = x + X1 + 1; c < x + X2; c++)
        if (Player_Tile_At(f, c, y).solidity != 0)
            return true;
    return false;
}

void Plain_Run()
{
    const PlayerTileFrame f = Player_Tile_Frame(0, 0);
    for (int32_t i = 0; i < OBJECTS; i++)
        Plain_Positions[i] = {Start_X(i), Ground_Top(Start_X(i)) - Y2};
    int32_t hits = 0;
    for (int32_t frame = 0; frame < FRAMES; frame++)
        for (std::array<int32_t, 2> &p : Plain_Positions) {
            int32_t &x = p[0], &y = p[1];
            hits += Row_Hits(f, x, y + Y2);
            hits += Row_Hits(f, x, y + Y2);
            for (int32_t s = 0; s < SPEED / 256; s++) {
                for (int32_t row = y + Y2 - STEP; row > y + Y1; row--)
                    if (Player_Tile_At(f, x + X2, row).solidity >= 2) {
                        hits++;
                        break;
                    }
                x++;
                int32_t found = 0;
                while (found <= 2 * STEP && Player_Tile_At(f, x, y + Y2 - STEP + found).solidity == 0)
                    found++;
                if (found <= 2 * STEP)
                    y += found - STEP;
            }
        }
    Sink += hits;
}

void BM_FloorMoverBesidePlainTileSamples(benchmark::State &state)
{
    The_Walkers();
    Mover_Run();
    Times mover, plain;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = Allocations;
        mover.Add(Mover_Run);
        allocations += Allocations - before;
        plain.Add(Plain_Run);
    }
    benchmark::DoNotOptimize(Sink);
    // Both walked every object 150 pixels to the same place, on the ground.
    for (int32_t i = 0; i < OBJECTS; i++) {
        const int32_t *v = Object[i]->Values;
        const int32_t x = Start_X(i) + FRAMES * SPEED / 256;
        if (v[ObjValue_X_Pos] != x || v[ObjValue_Y_Pos] != Ground_Top(x) - Y2 || !(v[ObjValue_Flags] & 0x400) ||
            Plain_Positions[i][0] != x || Plain_Positions[i][1] != v[ObjValue_Y_Pos]) {
            state.SkipWithError("an object did not walk along the ground");
            return;
        }
    }
    if (allocations != 0)
        state.SkipWithError("the mover frames allocated");
    const double frames = double(state.iterations()) * FRAMES;
    state.counters["mover_frames_per_s"] = frames / mover.cpu;
    state.counters["plain_frames_per_s"] = frames / plain.cpu;
    state.counters["ratio"] = mover.cpu / plain.cpu;
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(int64_t(frames) * OBJECTS);
}
BENCHMARK(BM_FloorMoverBesidePlainTileSamples)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
