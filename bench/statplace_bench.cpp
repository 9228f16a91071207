// A status object's script placing its 200 items every frame (Stat_Set_Position, mode 6,
// alignment 0: centred on one of four windows), run by the status-object pass, beside a plain loop
// computing the same 200 positions from the same records, timed in the same run by the thread's
// processor time.
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t ITEMS = 200;
constexpr uint32_t WINDOWS = 4;
constexpr int32_t ID_STAT_SET_POSITION = 2;
constexpr int32_t ID_LOOP = 28;
constexpr int32_t MODE_AGAINST_WINDOW_X = 6;

struct Placing {
    ScriptWorld world{0};
    ActiveStatObj *state = nullptr;

    Placing()
    {
        Stat_View_And_Banks();
        Stat_Def_Parts parts;
        for (uint32_t w = 0; w < WINDOWS; w++)
            parts.windows.push_back(Stat_Window(-1, int32_t(w) * 60, 10, 0, 0, 40 + int32_t(w) * 7, 30));
        // Number items (no animation), each sized by hand below.
        for (uint32_t i = 0; i < ITEMS; i++)
            parts.items.push_back(Stat_Item(12, int32_t(i % WINDOWS), 0, 0));
        parts.variables = 1;
        parts.scripts = 1;
        StatusObjectDef &def = Make_Stat_Def(0, parts);
        // Item i centred on window i % 4 and moved by i; then back to the start, next frame.
        std::vector<std::vector<int32_t>> code;
        for (uint32_t i = 0; i < ITEMS; i++)
            code.push_back({ID_STAT_SET_POSITION, int32_t(i), MODE_AGAINST_WINDOW_X, 0, int32_t(i % WINDOWS), int32_t(i)});
        code.push_back({ID_LOOP, 0, 0, 0});
        Set_Stat_Script(def, 0, code);
        state = Spawn_Current_Stat();
        for (uint32_t i = 0; i < ITEMS; i++) {
            state->Items[i].Width = uint16_t(8 + i % 13);
            state->Items[i].HalfWidth = uint16_t(state->Items[i].Width >> 1);
        }
    }
};

Placing *Running;

void Script_Frame()
{
    CurrObj = SpawnedObject;
    CurrObjValues = CurrObj->Values;
    Move_Titlecard();
}

// The same rule over the same records: window record i % 4 + 2, its edges and position.
void Plain_Loop()
{
    ActiveStatObj &s = *Running->state;
    for (uint32_t i = 0; i < ITEMS; i++) {
        ActiveStatItem &item = s.Items[i];
        const ActiveStatWindow &r = s.Windows[i % WINDOWS + STAT_FIRST_DEFINED_WINDOW];
        const int64_t x = int64_t(r.Left) + r.X + ((int64_t(r.Right) - r.Left) >> 1) - item.HalfWidth + int64_t(i);
        item.X = item.DestX = int32_t(x);
    }
    benchmark::ClobberMemory();
}

constexpr int BATCH = 16;

template <void (*F)()> void Batch()
{
    for (int i = 0; i < BATCH; i++)
        F();
}

void BM_StatPlacingScriptBesidePlainLoop(benchmark::State &state)
{
    static Placing placing;
    Running = &placing;
    // Both sides must agree on every position.
    Script_Frame();
    const std::vector<int32_t> placed = [&] {
        std::vector<int32_t> xs;
        for (uint32_t i = 0; i < ITEMS; i++)
            xs.push_back(placing.state->Items[i].X);
        return xs;
    }();
    Plain_Loop();
    for (uint32_t i = 0; i < ITEMS; i++)
        if (placing.state->Items[i].X != placed[i])
            state.SkipWithError("the script and the plain loop place an item differently");
    Times script, plain;
    for (auto _ : state) {
        script.Add(Batch<Script_Frame>);
        plain.Add(Batch<Plain_Loop>);
    }
    const double runs = double(state.iterations()) * BATCH;
    state.counters["script_us"] = script.cpu * 1e6 / runs;
    state.counters["plain_us"] = plain.cpu * 1e6 / runs;
    state.counters["ratio_cpu"] = script.cpu / plain.cpu;
}
BENCHMARK(BM_StatPlacingScriptBesidePlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
