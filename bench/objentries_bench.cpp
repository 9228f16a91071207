// Reading 1,000 generated object type entries (8 spawn strings, 4 sprite sets and 4 value lists
// each) with Read_Object_Entry, beside reading the same tokens with Read_Def_String alone: the
// entry reader's own work should stay within twice the token reading.
#include "base/sys.h"
#include "base/base.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "objects/objects.h"
#include "testsupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int ENTRIES = 1000;

// Writes types.def once as one "V: " line per token and keeps the token count, so both benchmarks
// report the same number of items; each entry puts 4 + 12 + 8 + 1 + 4 + 3 + 1 + 4 × 5 = 53 tokens,
// 53,000 in all.
struct GeneratedTypes {
    TempDir dir;
    uint32_t tokens = 0;

    GeneratedTypes()
    {
        std::string text;
        // Every token goes through here, so the count cannot drift from the text.
        const auto Put = [&](const std::string &value) {
            text += "V: " + value + "\n";
            tokens++;
        };
        for (int e = 0; e < ENTRIES; e++) {
            Put(std::to_string(e % 7));
            Put("8");
            Put(e % 3 ? "Fz1" : "1");
            Put("SP");
            for (int p = 0; p < 6; p++) {
                Put(std::to_string(p % 2));
                Put("z" + std::to_string(p));
            }
            for (int s = 0; s < 8; s++)
                Put(std::to_string(s * 3) + " value_" + std::to_string(s) + " other -");
            Put("4");
            for (int s = 0; s < 4; s++)
                Put(s % 2 ? "z" + std::to_string(s % 2) : std::to_string(s));
            for (int list = 0; list < 3; list++)
                Put("0");
            Put("4");
            for (int l = 0; l < 4; l++) {
                Put("4");
                for (const char *value : {"pa3", "ma2", "oz1", "$10"})
                    Put(value);
            }
        }
        dir.Write("types.def", text);
        // The game folder and the working folder are both set to the temporary folder, so the
        // relative name "types.def" opens there.
        SetGameFolder(dir.path.c_str());
        if (!SysChangeFolder(dir.path.c_str()))
            abort();
        InitRam();
        Set_Art_Count(0, 4);
        Num_Game_Art_Pointers = 2;
        // One type slot per generated entry, so Read_Object_Entry can fill entries 0 to 999.
        Resize_Object_Types(ENTRIES);
    }
};

GeneratedTypes &Types()
{
    // Static, so the file and the engine tables are made only once, whichever benchmark runs
    // first.
    static GeneratedTypes types;
    return types;
}

void BM_ReadObjectEntries(benchmark::State &state)
{
    GeneratedTypes &types = Types();
    BFile file{};
    // Opened outside the timed loop; each pass only rewinds, so the open is never timed.
    if (!bopen("types.def", &file))
        abort();
    for (auto _ : state) {
        brewind(&file);
        for (uint32_t e = 0; e < ENTRIES; e++)
            Read_Object_Entry(&file, e);
        // Keeps the entries' table live, so the reads count as used work.
        benchmark::DoNotOptimize(EnemyDefs);
    }
    bclose(&file);
    state.SetItemsProcessed(int64_t(state.iterations()) * types.tokens);
}
BENCHMARK(BM_ReadObjectEntries)->Unit(benchmark::kMillisecond);

void BM_ReadTokensOnly(benchmark::State &state)
{
    GeneratedTypes &types = Types();
    BFile file{};
    if (!bopen("types.def", &file))
        abort();
    char text[4096];
    for (auto _ : state) {
        brewind(&file);
        int32_t sum = 0;
        // Reads as many tokens as were written, with no entry structure around them.
        for (uint32_t t = 0; t < types.tokens; t++) {
            Read_Def_String(&file, text);
            // The summed values give the loop a result that DoNotOptimize keeps.
            sum += GetStringValue(text);
        }
        benchmark::DoNotOptimize(sum);
    }
    bclose(&file);
    state.SetItemsProcessed(int64_t(state.iterations()) * types.tokens);
}
BENCHMARK(BM_ReadTokensOnly)->Unit(benchmark::kMillisecond);

} // namespace
