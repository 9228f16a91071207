// A state block of 100 live status objects (8 windows and 40 items each, half of the items
// animated), loaded by the engine next to read() of the same bytes in the same run. Each
// repetition does the engine's load and the plain system call once; the counters give both times
// and the ratio (engine / system call) by wall clock and by thread CPU time, the aggregates their
// median.
#include "base/base.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/datafile.h"
#include "objects/objects.h"
#include "objects/spawn/objfile.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"
#include "syscompare.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t STATUS_OBJECTS = 100;
constexpr uint32_t WINDOWS = 8;
constexpr uint32_t ITEMS = 40;

Stat_Def_Parts Menu()
{
    Stat_Def_Parts parts;
    for (uint32_t w = 0; w < WINDOWS; w++)
        parts.windows.push_back(Stat_Window(w ? int32_t(w - 1) : -1, 2, 2, 0, 0, 99 - int32_t(w), 59));
    for (uint32_t i = 0; i < ITEMS; i++)
        parts.items.push_back(i % 2 ? Stat_Item(11, int32_t(i % WINDOWS), int32_t(i), 3)
                                    : Stat_Item(0, int32_t(i % WINDOWS), int32_t(i), 3, 0, 1, 8, 8));
    parts.variables = 6;
    parts.scripts = 4;
    return parts;
}

struct StateGame {
    TempDir root;
    ScriptWorld world{0};
    std::string bytes;

    StateGame()
    {
        const std::string game = root.Sub("game");
        root.Write("game/ver", "");
        SetGameFolder(game.c_str());
        if (!SysChangeFolder(game.c_str()))
            abort();
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        Stat_Banks(1);
        Make_Stat_Def(0, Menu());
        const int32_t params[] = {0, 0};
        for (uint32_t o = 0; o < STATUS_OBJECTS; o++) {
            SpawnObject(OBJ_STATUS, 0, 0, 0, 0, 0, params, 2);
            ActiveStatObj *s = Stat_Object_Of(SpawnedObject);
            if (!s)
                abort();
            // In the middle of a glide.
            for (uint32_t i = 0; i < ITEMS; i++) {
                s->Items[i].DestX = int32_t(200 + o);
                s->Items[i].SpeedX = 3;
            }
            for (uint32_t w = 0; w < WINDOWS + 2; w++)
                s->Windows[w].ScrollY = int32_t(o + w);
        }
        FILE *f = std::fopen("state.bin", "wb");
        if (!f)
            abort();
        {
            DataWriter w(f);
            Save_Objects_Real(1, w, Object, STATUS_OBJECTS);
        }
        std::fclose(f);
        bytes = ReadFileText(root.Sub("game/state.bin"));
        if (bytes.size() < STATUS_OBJECTS * (ITEMS * 59 + WINDOWS * 102))
            abort();
    }
};

StateGame &TheStateGame()
{
    static StateGame game;
    return game;
}

// Each load goes into an empty table (emptied untimed: a load appends).
void BM_LoadStatusBlock(benchmark::State &state)
{
    const std::string &bytes = TheStateGame().bytes;
    std::vector<char> buffer(bytes.size(), 1);
    Times engine, system;
    bool good = true;
    for (auto _ : state) {
        Clear_Objects();
        engine.Add([&good] {
            good = packopen("state.bin") && Load_Objects_Real(1, Object, &Registers[REG_OBJECTS_IN_USE]) && good;
            packclose();
        });
        system.Add([&] { Read_File("state.bin", buffer); });
    }
    if (!good || Registers[REG_OBJECTS_IN_USE] != int32_t(STATUS_OBJECTS) ||
        Num_Live_Stat_Objects() != STATUS_OBJECTS)
        state.SkipWithError("the block did not load whole");
    Report(state, engine, system, bytes.size());
}

BENCHMARK(BM_LoadStatusBlock)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
