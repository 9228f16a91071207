// The player collision pass, which the ground movers run before every pixel a player moves: with
// empty lists, and with 100 objects in each of the nine areas of the view beside a plain loop that
// does for the same 900 records what the pass must do for each (make it current, call its type's
// callback, ask for its type's collision script), timed in the same run. Allocations made through
// the C allocator while either side runs are counted.
#include "allocations.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>

namespace {

constexpr uint32_t PER_AREA = 100;
// Calls per timed side, so that one side lasts long enough for the clock.
constexpr int CALLS = 100;

// Player 0 current, showing a frame with two attack boxes and a hurt box; objects of type 1, whose
// callback is the do-nothing behaviour and whose collision script is not loaded.
struct Level {
    ScriptWorld world{0};
    int32_t attack[2][4] = {{-8, 8, -16, 0}, {-4, 4, 0, 16}};
    int32_t hurt[1][4] = {{-6, 6, -12, 12}};
    SpriteFrame frame{};

    Level()
    {
        EnemyDefs = static_cast<EnemyDef *>(std::calloc(2, sizeof(EnemyDef)));
        Num_EnemyDefs = 2;
        EnemyDefs[1].Collision_Callback = Obj_DoNothing;
        frame.Num_Attack = 2;
        frame.Num_Hurt = 1;
        frame.Attack_Boxes = frame.Attack_Boxes_Mirrored = attack;
        frame.Hurt_Boxes = frame.Hurt_Boxes_Mirrored = hurt;
        PlayerSlot &p = Players[0];
        p.Frames = &frame;
        p.Num_Frames = 1;
        p.Ani_Scripts.FunctionCount = 1;
        p.Ani_Scripts.SlotFunctions[0] = 0;
        p.Vars[Player_X_Pos] = 500;
        p.Vars[Player_Y_Pos] = 300;
        Registers[REG_WRAP_WIDTH_P0] = 4096;
        Registers[REG_WRAP_HEIGHT_P0] = 2048;
        Make_Player_Current(0);
    }

    static void Fill(uint32_t per_area)
    {
        uint32_t used = 0;
        for (uint32_t a = 0; a < NUM_COLLISION_AREAS; a++) {
            NumCollisionObjects[0][a] = uint16_t(per_area);
            for (uint32_t i = 0; i < per_area; i++) {
                ObjectRecord *o = Object[used++];
                o->Values[ObjValue_Type] = 1;
                CollisionObject[0][a][i] = o;
            }
        }
    }
};

// One level for every run: the engine's tables are made once.
Level &The_Level()
{
    static Level level;
    return level;
}

void Pass_Calls()
{
    for (int c = 0; c < CALLS; c++)
        Player_Collisions();
}

void Plain_Calls()
{
    for (int c = 0; c < CALLS; c++) {
        for (uint32_t a = 0; a < NUM_COLLISION_AREAS; a++) {
            for (uint32_t i = 0; i < NumCollisionObjects[0][a]; i++) {
                ObjectRecord *o = CollisionObject[0][a][i];
                CurrObj = o;
                CurrObjValues = o->Values;
                const EnemyDef &type = EnemyDefs[o->Values[ObjValue_Type]];
                type.Collision_Callback();
                CurrFuncStruct = &CollideObject;
                Func_RunFunction(type.Collision_Script);
            }
        }
    }
}

void BM_PlayerCollisionsEmptyLists(benchmark::State &state)
{
    The_Level();
    Level::Fill(0);
    Pass_Calls();
    Times pass;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = Allocations;
        pass.Add(Pass_Calls);
        allocations += Allocations - before;
    }
    state.counters["pass_ns"] =
        benchmark::Counter(pass.cpu * 1e9 / CALLS, benchmark::Counter::kAvgIterations);
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations() * CALLS);
}
BENCHMARK(BM_PlayerCollisionsEmptyLists)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_PlayerCollisionsBesidePlainLoop(benchmark::State &state)
{
    The_Level();
    Level::Fill(PER_AREA);
    Pass_Calls();   // the first pass takes its lists
    Times pass, plain;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = Allocations;
        pass.Add(Pass_Calls);
        plain.Add(Plain_Calls);
        allocations += Allocations - before;
    }
    if (Players[0].Vars[Player_Collision_Area] != AREA_PLAIN || Players[0].World_X != 500)
        state.SkipWithError("the pass did not end unshifted in area 4");
    state.counters["pass_us"] = benchmark::Counter(pass.cpu * 1e6 / CALLS, benchmark::Counter::kAvgIterations);
    state.counters["plain_us"] = benchmark::Counter(plain.cpu * 1e6 / CALLS, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = pass.cpu / plain.cpu;
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations() * CALLS * PER_AREA * NUM_COLLISION_AREAS);
}
BENCHMARK(BM_PlayerCollisionsBesidePlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
