// An object layout file of 4,000 objects with scheduler records, loaded and saved by the engine
// next to read() of the same bytes and a crash-safe write() of them (the floor of a save that syncs
// and renames) in the same run. Each repetition does the engine's load (or save) and the plain
// system calls once; the counters give both times and the ratio (engine / system calls) by wall
// clock and by thread CPU time, the aggregates their median.
#include "base/base.h"
#include "base/sys.h"
#include "files/files.h"
#include "files/tags.h"
#include "objects/objects.h"
#include "objects/spawn/objfile.h"
#include "script/script.h"
#include "script_fixture.h"
#include "testsupport.h"
#include "syscompare.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t OBJECTS = 4000;

// One saveable object: three values of its own, two animation slots with two loop counters, two
// mover slots and a drawer slot, and every other object the child of the one before.
void Place(uint32_t i)
{
    ObjectRecord &o = *Object[i];
    Resize_Object_Values(o, NUM_OBJECT_BASE_VALUES + 3);
    for (uint16_t v = 0; v < o.Num_Values; v++)
        o.Values[v] = int32_t(i * 31 + v);
    o.Values[ObjValue_Type] = 1 + int32_t(i % 3);
    o.Values[ObjValue_Prior] = int32_t(OBJECTS - i);
    Curr_Animation = &o.Ani_Scripts;
    Ani_ResizeFuncStruct(2);
    for (uint32_t s = 0; s < 2; s++) {
        o.Ani_Scripts.SlotFunctions[s] = uint16_t(s ? FREE_SLOT : i % 5);
        o.Ani_Scripts.SlotInstructions[s] = uint16_t(i % 7);
        o.Ani_Scripts.Frames[s] = int16_t(s);
        o.Ani_Scripts.DelayAccumulators[s] = 0;
        o.Ani_Scripts.DelaySteps[s] = 1;
        o.Ani_Scripts.DelayThresholds[s] = 8;
        o.Ani_Scripts.XOffsets[s] = o.Ani_Scripts.YOffsets[s] = NO_OFFSET;
    }
    o.Ani_Scripts.LoopCounters = static_cast<uint16_t *>(CheckedAlloc(2 * sizeof(uint16_t), "bench"));
    o.Ani_Scripts.LoopCounterCount = 2;
    o.Ani_Scripts.LoopCounters[0] = o.Ani_Scripts.LoopCounters[1] = 3;
    for (FuncStruct *fs : {&o.Mover_Scripts, &o.Drawer_Scripts}) {
        CurrFuncStruct = fs;
        const uint32_t slots = fs == &o.Mover_Scripts ? 2 : 1;
        Func_ResizeFuncStruct(slots);
        for (uint32_t s = 0; s < slots; s++) {
            fs->SlotFunctions[s] = uint16_t(s);
            fs->SlotInstructions[s] = uint16_t(i % 11);
        }
    }
    if (i % 2) {
        ObjectRecord *parent = Object[i - 1];
        o.Parent = parent;
        parent->Children = static_cast<ObjectRecord **>(CheckedAlloc(sizeof(ObjectRecord *), "bench"));
        parent->Children[0] = &o;
        parent->Num_Children = 1;
    }
}

struct Game {
    TempDir root;
    ScriptWorld world{0};
    std::string bytes;

    Game()
    {
        const std::string game = root.Sub("game");
        root.Write("game/ver", "");
        SetGameFolder(game.c_str());
        if (!SysChangeFolder(game.c_str()))
            abort();
        Resize_Object_Types(4);
        Num_Game_EnemyDefs = 4;
        for (int t = 1; t < 4; t++)
            EnemyDefs[t].Type_Flags = TYPE_FLAG_SAVED;
        for (uint32_t i = 0; i < OBJECTS; i++)
            Place(i);
        Registers[REG_OBJECTS_IN_USE] = int32_t(OBJECTS);
        Save_Objects("objects.obj");
        bytes = ReadFileText(root.Sub("game/objects.obj"));
        if (bytes.size() < OBJECTS * 100)
            abort();
    }
};

Game &TheGame()
{
    static Game game;
    return game;
}

// Each load goes into an empty table (emptied untimed: a load appends).
void BM_LoadObjects(benchmark::State &state)
{
    const std::string &bytes = TheGame().bytes;
    std::vector<char> buffer(bytes.size(), 1);
    MessageStrings[MESSAGE_LINES - 1][0] = 0;
    Times engine, system;
    for (auto _ : state) {
        Clear_Objects();
        engine.Add([] { Load_Objects("objects.obj"); });
        system.Add([&] { Read_File("objects.obj", buffer); });
    }
    if (MessageStrings[MESSAGE_LINES - 1][0])
        state.SkipWithError(MessageStrings[MESSAGE_LINES - 1]);
    if (Registers[REG_OBJECTS_IN_USE] != int32_t(OBJECTS))
        state.SkipWithError("not every object loaded");
    Report(state, engine, system, bytes.size());
}

// Saves what was loaded: the same bytes come back. The save writes a temporary file, syncs it,
// renames it over the name and syncs the folder; the reference does the same with write().
void BM_SaveObjects(benchmark::State &state)
{
    const std::string &bytes = TheGame().bytes;
    Clear_Objects();
    Load_Objects("objects.obj");
    Times engine, system;
    for (auto _ : state) {
        unlink("saved.obj");
        engine.Add([] { Save_Objects("saved.obj"); });
        unlink("written.obj");
        system.Add([&] { Write_File_Durably("written.obj", bytes); });
    }
    if (ReadFileText(TheGame().root.Sub("game/saved.obj")) != bytes)
        state.SkipWithError("the saved file differs from the one loaded");
    Report(state, engine, system, bytes.size());
}

BENCHMARK(BM_LoadObjects)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveObjects)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
