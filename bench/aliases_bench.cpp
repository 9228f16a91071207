// Loading a game's names: 10,000 aliases added and each looked up again, one by one through AddAlias
// and in bulk through an alias list file. The target is well under 50 ms for either.
#include "base/sys.h"
#include "files/files.h"
#include "game/game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int NumNames = 10000;

// Names in a shuffled order, as alias files list them in no particular order.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (int i = 0; i < NumNames; i++) {
        char name[32];
        snprintf(name, sizeof name, "Obj_Value_%05d_x", (i * 7919) % NumNames);
        names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(5));
    return names;
}

void LookUpAll(const std::vector<std::string> &names)
{
    char text[512];
    for (const std::string &name : names) {
        snprintf(text, sizeof text, "_%s", name.c_str());
        benchmark::DoNotOptimize(FindAlias(text, NumAliases, AliasValue, AliasName, 1));
    }
}

void BM_AddAndFindAliases(benchmark::State &state)
{
    const std::vector<std::string> names = Names();
    for (auto _ : state) {
        for (int i = 0; i < NumNames; i++)
            AddAlias(names[i].c_str(), i, 2, 1);
        LookUpAll(names);
        Clear_Zone_Aliases(); // every entry has zone scope
    }
}
BENCHMARK(BM_AddAndFindAliases)->Unit(benchmark::kMillisecond);

struct AliasListOnDisk {
    std::string folder;
    AliasListOnDisk(const std::vector<std::string> &names)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yarvbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::ofstream list(folder + "/alias.def");
        list << "Files: 1\nFile: names.txt\n";
        std::ofstream out(folder + "/names.txt");
        for (int i = 0; i < NumNames; i++)
            out << "Name: " << names[i] << "\nValue: " << i + 1 << "\n";
        out.close();
        list.close();
        snprintf(GameFolder, sizeof GameFolder, "%s", folder.c_str());
        if (!SysChangeFolder(folder.c_str()))
            abort();
    }
    ~AliasListOnDisk() { std::filesystem::remove_all(folder); }
};

void BM_ReadAliasFileAndFind(benchmark::State &state)
{
    const std::vector<std::string> names = Names();
    AliasListOnDisk disk(names);
    for (auto _ : state) {
        Read_Alias_File("alias.def");
        LookUpAll(names);
        for (uint32_t i = 0; i < NumAliases; i++)
            free(AliasName[i]);
        NumAliases = 0;
    }
}
BENCHMARK(BM_ReadAliasFileAndFind)->Unit(benchmark::kMillisecond);

} // namespace
