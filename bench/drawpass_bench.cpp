// The draw pass of one 32-bit 320 x 240 view holding four tile planes (flat and relative, each
// plain and drawn whole) among 4,000 objects off screen, beside the four plane drawers called
// directly in the same order, timed in the same run by the thread's processor time (the machine
// is shared, and wall time would count the waits for a core).
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "game/game.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "script/script.h"
#include "script_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int TILES = 64;
constexpr int32_t OFF_SCREEN = 4000;
constexpr int PLANES = 4;

struct Level {
    ScriptWorld world{0};
    std::vector<LevelTile> tiles = std::vector<LevelTile>(TILES);
    std::vector<uint8_t> pixels = std::vector<uint8_t>(TILES * 64);

    Level()
    {
        std::mt19937 rng(31);
        for (int t = 0; t < TILES; t++) {
            const bool transparent = t % 5 == 0;
            for (int i = 0; i < 64; i++)
                pixels[t * 64 + i] = transparent && i % 3 == 0 ? 0 : uint8_t(1 + rng() % 255);
            tiles[t] = LevelTile{};
            tiles[t].current = tiles[t].pixels = &pixels[t * 64];
            tiles[t].opaque = !transparent;
        }
        LevelTiles = tiles.data();
        Max_Tiles = TILES;
        Set_Draw_Mode(20);
        for (uint32_t &p : Palettes)
            p = rng() & 0xFFFFFF;
        LongPal = Palettes;
        Registers[REG_CURRENT_PLAYER] = 0;
        Registers[REG_PALETTE_BANK] = 0;
        Registers[REG_CAMERA_X] = 1237;
        Registers[REG_CAMERA_Y] = 403;
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_TARGET_RIGHT_P0] = 2048;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_TARGET_BOTTOM_P0] = 1024;

        EnemyDefs = static_cast<EnemyDef *>(std::calloc(2, sizeof(EnemyDef)));
        Num_EnemyDefs = 2;
        EnemyDefs[1].Drawer_Callback = Obj_DoNothing;
        // Planes first, at the back; then the objects far to the right of the view.
        for (int k = 0; k < PLANES; k++) {
            LE_InsertLayer(uint8_t(k), 256, 128, uint8_t(k % 2));
            TilePlane &p = Tile_Plane[k];
            for (uint32_t i = 0; i < p.width * p.height; i++)
                p.map[i] = uint16_t(k == 0 ? 1 + rng() % (TILES - 1) : rng() % TILES);
            p.flags = k == 0 ? 1 : 0;
            p.line_offsets[0] = 1237;
            p.plane_offset = -403;
            ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
            Resize_Object_Values(*o, 16);
            o->Values[ObjValue_Type] = OBJ_TILE_PLANE;
            o->Values[13] = k;
            o->Values[14] = o->Values[15] = 1;
        }
        for (int32_t i = 0; i < OFF_SCREEN; i++) {
            ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
            o->Values[ObjValue_Type] = 1;
            o->Values[ObjValue_X_Pos] = 5000 + i;
            o->Values[ObjValue_Y_Pos] = 500;
        }
    }
};

template <class F>
double Thread_Time(F &&f)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec);
}

void Draw_Planes_Directly()
{
    Blitters.Draw_Layer_Flat_Opaque(&Tile_Plane[0]);
    Blitters.Draw_Layer_Relative(&Tile_Plane[1]);
    Blitters.Draw_Layer_Flat(&Tile_Plane[2]);
    Blitters.Draw_Layer_Relative(&Tile_Plane[3]);
}

void BM_DrawObjectsBesideDirectPlaneDrawers(benchmark::State &state)
{
    static Level level;   // one level for every run: the engine's tables are made once
    double pass = 0, direct = 0;
    for (auto _ : state) {
        pass += Thread_Time(Draw_Objects);
        benchmark::ClobberMemory();
        direct += Thread_Time(Draw_Planes_Directly);
        benchmark::ClobberMemory();
    }
    if (NumCollisionObjects[0][AREA_PLAIN] != 0 || Object[PLANES]->CollisionArea != AREA_NONE)
        state.SkipWithError("an off-screen object was seen");
    state.counters["pass_us"] = benchmark::Counter(pass * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["direct_us"] = benchmark::Counter(direct * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = pass / direct;
    state.SetItemsProcessed(state.iterations() * (OFF_SCREEN + PLANES));
}
BENCHMARK(BM_DrawObjectsBesideDirectPlaneDrawers)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
