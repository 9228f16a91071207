// The move pass over 4,000 objects, each running a one-instruction mover script, beside stepping
// the same 4,000 mover schedulers directly, timed in the same run. Allocations made through the
// C allocator while either side runs are counted (the engine allocates only through it).
#include "allocations.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>

namespace {

constexpr int32_t OBJECTS = 4000;
// The mover script's one instruction: adds 1 to register word 1 and ends the slot's run for this
// frame where it stands, so that it runs again next frame.
constexpr int32_t TICK = 1000;
void Tick()
{
    Registers[ThisFunc[1]]++;
    BreakFunction = 1;
}

struct Level : HandBuiltRun {
    ScriptWorld world{0};

    Level() : HandBuiltRun({{TICK, Tick}})
    {
        functions.Add("tick", {{TICK, REG_TRACKER_EVENT}});
        EnemyDefs = static_cast<EnemyDef *>(std::calloc(2, sizeof(EnemyDef)));
        Num_EnemyDefs = 2;
        EnemyDefs[1].Offscreen_Rule = OFFSCREEN_ALWAYS_ACTIVE;
        Registers[REG_PAUSE_BITS] = 0;
        Registers[REG_OBJECTS_IN_USE] = OBJECTS;
        for (int32_t i = 0; i < OBJECTS; i++) {
            ObjectRecord *o = Object[i];
            o->Values[ObjValue_Type] = 1;
            o->Values[ObjValue_Prior] = OBJECTS - i;
            functions.Attach(o->Mover_Scripts, handlers.data());
            CurrFuncStruct = &o->Mover_Scripts;
            Func_CallFunction(0);
        }
    }
};

void Step_Directly()
{
    for (int32_t i = 0; i < OBJECTS; i++) {
        CurrFuncStruct = &Object[i]->Mover_Scripts;
        Process_Funcs();
    }
}

void BM_MoveObjectsBesideDirectSteps(benchmark::State &state)
{
    static Level level;   // one level for every run: the engine's tables are made once
    Move_Objects();       // the first pass may settle anything
    const int32_t ticks = Registers[REG_TRACKER_EVENT];
    double move = 0, direct = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = Allocations;
        move += Timed(Move_Objects);
        direct += Timed(Step_Directly);
        allocations += Allocations - before;
    }
    if (Registers[REG_TRACKER_EVENT] - ticks != int32_t(2 * state.iterations()) * OBJECTS)
        state.SkipWithError("the mover scripts did not run once per object and pass");
    state.counters["move_us"] = benchmark::Counter(move * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["direct_us"] = benchmark::Counter(direct * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = move / direct;
    state.counters["allocations"] = double(allocations);
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_MoveObjectsBesideDirectSteps)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
