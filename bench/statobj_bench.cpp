// Spawning a status object of 8 windows and 40 items and clearing its record again, beside
// allocating and filling the same live records with a plain loop and freeing them, timed in the
// same run.
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t WINDOWS = 8;
constexpr uint32_t ITEMS = 40;
constexpr uint16_t VARIABLES = 4;

// Windows nested two deep under the screen window, anchored to their parents; items spread over
// them, sprites and texts in turn, anchored in every way.
struct Hud {
    ScriptWorld world{0};

    Hud()
    {
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        Stat_Banks(1);
        Stat_Def_Parts parts;
        for (uint32_t w = 0; w < WINDOWS; w++) {
            const int32_t parent = w < 2 ? -1 : int32_t(w / 2 - 1);
            parts.windows.push_back(Stat_Window(parent, -3, -2, 0, 0, 99 - int32_t(w), 49, 0));
        }
        for (uint32_t i = 0; i < ITEMS; i++) {
            const int32_t anchor = -1 - int32_t(i % 5);
            parts.items.push_back(Stat_Item(i % 2 ? 10 : 0, int32_t(i % WINDOWS), anchor, anchor, 0,
                                            i % 2 ? 0 : STAT_NO_ANIMATION, 16, 16));
        }
        parts.texts = {"Score"};
        parts.sprite_lists = {{{16, 16}}};
        parts.variables = VARIABLES;
        parts.scripts = 1;
        Make_Stat_Def(0, parts);
    }
};

void Spawn_And_Clear()
{
    const int32_t params[] = {0};
    SpawnObject(OBJ_STATUS, 0, 0, 5, 0, 0, params, 1);
    Reset_Object_Record(*Object[0]);
    Registers[REG_OBJECTS_IN_USE] = 0;
    Num_Spawned_Objects = 0;
}

// The same records as the spawn makes, filled field by field without the rules.
void Plain_Loop()
{
    const StatusObjectDef &def = Status_Objects[0];
    ActiveStatObj state{};
    state.NumWindows = WINDOWS + 2;
    state.Windows = new ActiveStatWindow[WINDOWS + 2]();
    for (uint32_t w = 0; w < WINDOWS + 2; w++) {
        ActiveStatWindow &win = state.Windows[w];
        win.Parent = uint8_t(w < 2 ? w : 1);
        win.Right = 99;
        win.Bottom = 49;
        win.ChildWindows = new uint8_t[2];
        win.ChildItems = new uint8_t[ITEMS / WINDOWS];
        win.DestX = win.X = int32_t(w);
    }
    state.NumItems = ITEMS;
    state.Items = new ActiveStatItem[ITEMS]();
    for (uint32_t i = 0; i < ITEMS; i++) {
        ActiveStatItem &item = state.Items[i];
        const StatItemDef &d = def.Items[i];
        item.Kind = d.Kind;
        item.Window = uint8_t(d.Window + 2);
        item.Width = d.Width;
        item.Height = d.Height;
        item.DestX = item.X = int32_t(i);
        item.DestY = item.Y = int32_t(i);
        item.Index = uint8_t(i);
    }
    state.Variables = new int32_t[VARIABLES]();
    state.Scripts.SlotFunctions = new uint16_t[1]{0};
    state.Scripts.SlotInstructions = new uint16_t[1]{0};
    benchmark::DoNotOptimize(state);
    benchmark::ClobberMemory();
    delete[] state.Scripts.SlotFunctions;
    delete[] state.Scripts.SlotInstructions;
    delete[] state.Variables;
    delete[] state.Items;
    for (uint32_t w = 0; w < WINDOWS + 2; w++) {
        delete[] state.Windows[w].ChildWindows;
        delete[] state.Windows[w].ChildItems;
    }
    delete[] state.Windows;
}

// Each side runs this many times between two clock readings, so that reading the clocks weighs
// nothing beside what is timed.
constexpr int BATCH = 64;

template <void (*F)()> void Batch()
{
    for (int i = 0; i < BATCH; i++)
        F();
}

void BM_SpawnStatusObjectBesidePlainLoop(benchmark::State &state)
{
    static Hud hud;   // one engine for every run
    Spawn_And_Clear();
    Times spawn, plain;
    for (auto _ : state) {
        spawn.Add(Batch<Spawn_And_Clear>);
        plain.Add(Batch<Plain_Loop>);
    }
    if (Num_Live_Stat_Objects() != 0)
        state.SkipWithError("clearing the record left its live state behind");
    const double runs = double(state.iterations()) * BATCH;
    state.counters["spawn_us"] = spawn.wall * 1e6 / runs;
    state.counters["plain_us"] = plain.wall * 1e6 / runs;
    state.counters["ratio"] = spawn.wall / plain.wall;
    state.counters["ratio_cpu"] = spawn.cpu / plain.cpu;
}
BENCHMARK(BM_SpawnStatusObjectBesidePlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
