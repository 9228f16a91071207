// Animation control from a game script: for 1,000 objects, lock each by its table position
// (selector 2, the position in a register), add an animation it already runs (the no-op path) and
// stop one it does not run, then step the position; beside the same calls of the scheduler
// operations made directly on the same schedulers, timed in the same run.
#include "handbuilt.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t OBJECTS = 1000;
constexpr int32_t REG = 0x40000000;
constexpr int32_t POSITION_REGISTER = 300;
// The engine's increase of a register (word 1): the next table position, as a game script steps it.
constexpr int32_t NEXT = 662;

struct Level {
    ScriptWorld world{OBJECTS};
    HandBuiltFunctions animations;
    std::vector<std::vector<int32_t>> records;
    std::vector<int32_t *> pointers;
    FuncEntry entry{};
    FuncStruct fs;

    Level()
    {
        for (int k = 0; k < 3; k++)
            animations.Add("a", {{79}});
        for (int32_t i = 0; i < OBJECTS; i++) {
            animations.Attach(Object[i]->Ani_Scripts, nullptr);
            Curr_Animation = &Object[i]->Ani_Scripts;
            Ani_CallFunction(1);
            records.push_back({138, 2, REG | POSITION_REGISTER});
            records.push_back({335, 1});
            records.push_back({336, 2});
            records.push_back({NEXT, POSITION_REGISTER});
        }
        records.push_back({HandBuiltFunctions::STOP});
        for (std::vector<int32_t> &r : records)
            pointers.push_back(r.data());
        entry.Count = uint16_t(pointers.size());
        entry.Instructions = pointers.data();
        fs.HandlerTable = GameFuncs.data();
        fs.FunctionList = &entry;
        fs.FunctionCount = 1;
        RealCurrObj = CurrObj = Object[0];
        CurrObjValues = CurrObj->Values;
    }

    void Script()
    {
        Registers[POSITION_REGISTER] = 0;
        CurrFuncStruct = &fs;
        Func_CallFunction(0);
        CurrFuncStruct = &fs;
        Process_Funcs();
    }
};

void Direct()
{
    for (int32_t i = 0; i < OBJECTS; i++) {
        Curr_Animation = &Object[i]->Ani_Scripts;
        Ani_CallFunction(1);
        Ani_StopFunction(2);
    }
}

void BM_AnimationControlBesideDirectCalls(benchmark::State &state)
{
    static Level level;
    double script = 0, direct = 0;
    for (auto _ : state) {
        script += Timed([] { level.Script(); });
        direct += Timed(Direct);
    }
    if (Registers[POSITION_REGISTER] != OBJECTS || LockedObject3 != Object[OBJECTS - 1] ||
        Object[0]->Ani_Scripts.SlotCount != 1)
        state.SkipWithError("the script did not visit every object once");
    state.counters["script_us"] = benchmark::Counter(script * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["direct_us"] = benchmark::Counter(direct * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = script / direct;
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}
BENCHMARK(BM_AnimationControlBesideDirectCalls)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
