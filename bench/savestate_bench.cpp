// A state file of a running level with 2,000 objects (the test game with boxes of its own type, both
// players on a character, two planes of tiles): Save_State then Load_State of it by the engine,
// next to a durable write (a temporary file written and synced, renamed over the old one, the folder
// synced: what the engine's save does so a crash never leaves half a file) and read() of the same
// bytes in the same run. Each repetition does the engine's save and load and the system calls once; the counters give both times and the ratio (engine
// / system calls) by wall clock and by thread CPU time, the aggregates their median.
#include "base/base.h"
#include "game/frame/frame.h"
#include "game/savestate/savestate.h"
#include "script/script.h"
#include "state_game.h"
#include "syscompare.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int BOXES = 2000;

struct Game {
    TempDir root;
    std::string game;
    std::string bytes;

    Game()
    {
        game = Write_State_Game(root.path, BOXES);
        if (!Headless_Start(game.c_str()))
            abort();
        for (int frame = 0; frame < SG_LEVEL_FRAME + 3; frame++)
            Run_Frame();
        if (Registers[REG_LEVEL_STATE] != 1 || Registers[REG_OBJECTS_IN_USE] < BOXES)
            abort();
        Save_State("state.sta");
        bytes = ReadFileText(game + "/state.sta");
        if (bytes.empty())
            abort();
    }
};

Game &TheGame()
{
    static Game game;
    return game;
}

bool Last_Message(const char *text)
{
    return strcmp(MessageStrings[MESSAGE_LINES - 1], text) == 0;
}

void BM_SaveAndLoadState(benchmark::State &state)
{
    const std::string &bytes = TheGame().bytes;
    std::vector<char> buffer(bytes.size(), 1);
    Times engine, system;
    bool loaded = true;
    for (auto _ : state) {
        engine.Add([&loaded] {
            Save_State("state.sta");
            Load_State("state.sta");
            loaded = loaded && Last_Message("State Loaded!");
        });
        system.Add([&] {
            Write_File_Durably("written.sta", bytes);
            Read_File("written.sta", buffer);
        });
    }
    if (!loaded)
        state.SkipWithError(MessageStrings[MESSAGE_LINES - 1]);
    if (ReadFileText(TheGame().game + "/state.sta") != bytes)
        state.SkipWithError("a save of the loaded state differs from the first");
    Report(state, engine, system, bytes.size());
}

BENCHMARK(BM_SaveAndLoadState)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
