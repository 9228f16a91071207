// Loading a generated game of 10,000 script lines in 200 functions with 3,000 aliases through
// Read_Game_File, beside compiling the same 200 functions straight from one file.
#include "base/sys.h"
#include "base/base.h"
#include "brask/brask.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "script/script.h"
#include "testsupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int FUNCTIONS = 200;
constexpr int LINES_PER_FUNCTION = 50; // 49 instructions and the end
constexpr int ALIASES = 3000;

// Function f: 49 instructions naming the game's aliases, then the end.
std::string FunctionSource(int f)
{
    std::string s;
    for (int i = 0; i < LINES_PER_FUNCTION - 1; i++)
        s += "#45: r" + std::to_string(10 + i % 20) + ": Value_" + std::to_string((f * 49 + i) % ALIASES) + "\n";
    return s + "# End\n";
}

// The game folder, written once.
struct GeneratedGame {
    TempDir dir;
    std::string allFunctions;

    // The aliases file lists ALIASES name and value pairs, and funcs.lst gives each function's
    // name and source path, in order.
    GeneratedGame()
    {
        std::string names;
        for (int i = 0; i < ALIASES; i++)
            names += "Name: Value_" + std::to_string(i) + "\nValue: " + std::to_string(i) + "\n";
        dir.Write("names.txt", names);
        dir.Write("alias.def", "Files: 1\nKind: 0\nFile: names.txt\n");
        dir.Write("keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Jump\nKey: 30\n");
        dir.Write("game.def", "Zone: 0\nAct: 0\nP1: 0\nP2: 0\nRegisters: 16\nFonts: NONE\nTexts: 0\n"
                              "Music: NONE\nEffects: NONE\nConstants: 0\nVariables: 0\n"
                              "Character functions: NONE\nCharacters: 0\nObject types: NONE\nStatus objects: 0\n");
        std::string listing;
        for (int f = 0; f < FUNCTIONS; f++) {
            const std::string name = "src/f" + std::to_string(f) + ".txt";
            listing += "Name: F" + std::to_string(f) + "\nFile: " + name + "\n";
            dir.Write(name, FunctionSource(f));
            // FunctionSource depends only on f, so allFunctions holds the same text as the
            // per-function files, in listing order.
            allFunctions += FunctionSource(f);
        }
        dir.Write("funcs.lst", listing);
    }
};

// Points the game folder and the working directory at the generated game, so that its relative
// file names resolve; a failed change aborts the run.
void Enter(const GeneratedGame &game)
{
    SetGameFolder(game.dir.path.c_str());
    if (!SysChangeFolder(game.dir.path.c_str()))
        abort();
    InitRam();
    // Once per program, as at start-up: the slots it empties own nothing yet.
    static const bool players = (Init_Players(), true);
    (void)players;
}

void BM_ReadGameFile(benchmark::State &state)
{
    GeneratedGame game;
    Enter(game);
    for (auto _ : state) {
        Read_Game_File();
        benchmark::DoNotOptimize(GameFuncData.Entries);
    }
    // A whole load is taken to give FUNCTIONS functions and one more alias per function on top of
    // the ALIASES read from names.txt.
    if (GameFuncData.Total_Count != FUNCTIONS || NumAliases != ALIASES + FUNCTIONS)
        state.SkipWithError("the game did not load whole");
    // Items are script lines: 200 * 50 = 10,000 an iteration.
    state.SetItemsProcessed(state.iterations() * FUNCTIONS * LINES_PER_FUNCTION);
}
BENCHMARK(BM_ReadGameFile)->Unit(benchmark::kMillisecond);

// The reference: the same functions, aliases in place, compiled one after the other from one file.
void BM_CompileSameFunctionsFromOneFile(benchmark::State &state)
{
    GeneratedGame game;
    Enter(game);
    Read_Alias_File("alias.def");
    // The entries start zeroed, and meta is installed as CurrFuncMeta only while the functions
    // compile, then cleared.
    FuncEntry entries[FUNCTIONS]{};
    FuncMeta meta{FUNCTIONS, 0, 0, FUNCTIONS, entries, FUNCTIONS};
    for (auto _ : state) {
        // A fresh file image of the concatenated source each iteration; the same BFile is handed
        // to each of the FUNCTIONS calls below.
        BFile f{};
        CreateBFile(&f, uint32_t(game.allFunctions.size()));
        memcpy(f.data, game.allFunctions.data(), game.allFunctions.size());
        CurrFuncMeta = &meta;
        for (int s = 0; s < FUNCTIONS; s++) {
            // The slot index is set before each entry is read.
            CompileFuncID = uint16_t(s);
            ReadFuncEntry(&f, &entries[s].Instructions, &entries[s]);
        }
        CurrFuncMeta = nullptr;
        bclose(&f);
        benchmark::DoNotOptimize(entries[0].Instructions);
        // Freeing the instructions is kept out of the timing but still needed, so that each
        // iteration fills empty entries.
        state.PauseTiming();
        for (FuncEntry &e : entries)
            Release_Func_Instructions(&e);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FUNCTIONS * LINES_PER_FUNCTION);
}
BENCHMARK(BM_CompileSameFunctionsFromOneFile)->Unit(benchmark::kMillisecond);

} // namespace
