// The installed-games list of a program folder of 400 game folders and 100 ".gdf" entries, built by
// Get_Game_List (listings, the entry files, the pack tests, the sort), against reading the same
// 500 entry files with bopen2 and their five values in the same run: the list should cost at most
// twice the plain reading. The counters give both times and the ratio by wall clock and by
// thread CPU time.
#include "base/base.h"
#include "base/sys.h"
#include "files/files.h"
#include "net/net.h"
#include "syscompare.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int FOLDERS = 400;
constexpr int ENTRIES = 100;

// A title that does not sort in the order the folders were made.
std::string Title(int k)
{
    return "Game " + std::to_string((k * 7919) % 1000) + " of the bench";
}

struct ProgramFolder {
    TempDir dir;
    std::vector<std::string> files;
    ProgramFolder()
    {
        snprintf(MainFolder, sizeof MainFolder, "%s", dir.path.c_str());
        for (int k = 0; k < FOLDERS; k++) {
            const std::string folder = "game" + std::to_string(k);
            files.push_back(dir.Write(folder + "/ver", "Title: " + Title(k) + "\nVersion: 190102\nHost: NONE\nURL: Games/" +
                                                           folder + "/\nSpare: 0\n"));
            if (k % 4 == 0)
                dir.Write(folder + "/game.ypk", "pack");
        }
        for (int k = 0; k < ENTRIES; k++) {
            const std::string name = "entry" + std::to_string(k);
            files.push_back(dir.Write("gdf/" + name + ".gdf", "Title: " + Title(FOLDERS + k) + "\nFolder: ../far/" + name +
                                                                  "\nVersion: 190102\nHost: NONE\nURL: Games/" + name +
                                                                  "/\nSpare: 0\n"));
        }
        if (!SysChangeFolder(dir.path.c_str()))
            abort();
    }
};

// Each file whole with bopen2, and its first five values.
size_t Read_Entry_Files(const std::vector<std::string> &files)
{
    char value[512];
    size_t read = 0;
    for (const std::string &file : files) {
        BFile f;
        if (!bopen2(file.c_str(), &f))
            abort();
        for (int k = 0; k < 5; k++)
            Read_Def_String_NoAlias(&f, value);
        read += value[0] != 0;
        bclose(&f);
    }
    return read;
}

void BM_GameList(benchmark::State &state)
{
    ProgramFolder program;
    Times engine, plain;
    bool good = true;
    for (auto _ : state) {
        engine.Add([&] { Get_Game_List(); });
        good = good && GameListingSize == FOLDERS + ENTRIES;
        plain.Add([&] { good = Read_Entry_Files(program.files) == program.files.size() && good; });
    }
    if (!good)
        state.SkipWithError("the list or the files were not read whole");
    Report(state, engine, plain, 0);
    Free_Game_Listing();
}
BENCHMARK(BM_GameList)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

} // namespace
