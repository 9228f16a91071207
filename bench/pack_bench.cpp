// Reading a 1 MiB archive entry: whole (one block read, unscrambled in place) and byte by byte. The
// whole read once more on each narrower path of the unscrambling (AVX2 alone, the plain form of
// bytes and SSE2 groups): where the wider steps pay.
#include "base/sys.h"
#include "files/files.h"
#include "game/game.h"
#include "packbuild.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t EntrySize = 1 << 20;

struct ArchiveOnDisk {
    std::string folder;
    ArchiveOnDisk()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yarvbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(folder + "/src");
        std::ofstream out(folder + "/src/big.bin", std::ios::binary);
        for (size_t i = 0; i < EntrySize; i++)
            out.put((char)(i * 31 + (i >> 9)));
        out.close();
        BuildPack(folder + "/src", folder + "/game.ypk");
        snprintf(GameFolder, sizeof GameFolder, "%s", folder.c_str());
        if (!SysChangeFolder(folder.c_str()) || !OpenPack("game.ypk"))
            abort();
    }
    ~ArchiveOnDisk()
    {
        ClosePack();
        std::filesystem::remove_all(folder);
    }
};

ArchiveOnDisk &Archive()
{
    static ArchiveOnDisk archive;
    return archive;
}

// `wide` and `wider`: the steps the read may take, where the processor has them.
void Load_Entry_Whole(benchmark::State &state, bool wide, bool wider)
{
    Archive();
    const bool had_wide = Pack_Wide_Steps, had_wider = Pack_Wider_Steps;
    Pack_Wide_Steps = had_wide && wide;
    Pack_Wider_Steps = had_wider && wider;
    for (auto _ : state) {
        BFile f;
        if (!bopen("big.bin", &f))
            abort();
        benchmark::DoNotOptimize(f.data[EntrySize - 1]);
        bclose(&f);
    }
    Pack_Wide_Steps = had_wide;
    Pack_Wider_Steps = had_wider;
    state.SetBytesProcessed(state.iterations() * EntrySize);
}

void BM_LoadEntryWhole(benchmark::State &state)
{
    Load_Entry_Whole(state, true, true);
}
BENCHMARK(BM_LoadEntryWhole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load_Entry_Whole, avx2, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load_Entry_Whole, plain, false, false)->Unit(benchmark::kMillisecond);

void BM_ReadEntryByPackgetc(benchmark::State &state)
{
    Archive();
    for (auto _ : state) {
        if (!packopen("big.bin"))
            abort();
        unsigned sum = 0;
        for (size_t i = 0; i < EntrySize; i++)
            sum += packgetc();
        packclose();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * EntrySize);
}
BENCHMARK(BM_ReadEntryByPackgetc)->Unit(benchmark::kMillisecond);

} // namespace
