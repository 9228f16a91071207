// Loading a 10 MB 16-bit stereo wave file as a sound effect, against reading the same bytes with
// the DataReader alone: the loader should cost at most three times the plain read.
#include "base/base.h"
#include "base/sys.h"
#include "files/datareader.h"
#include "files/files.h"
#include "soundart.h"
#include "sound/sound.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Writes a generated 16-bit stereo wave file once into a new temporary folder, which becomes the
// current and game folder. It then times loading that file with Load_Wave_Mono against reading the
// same file through packopen and a DataReader. Both benchmarks report throughput over Frames * 4
// sample bytes: 2,500,000 frames of two 2-byte channels, or 10,000,000 bytes.
constexpr size_t Frames = 10 * 1000 * 1000 / 4;

struct WaveOnDisk {
    std::string folder;
    WaveOnDisk()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yarvbench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of pattern in place and creates the folder.
        folder = mkdtemp(pattern.data());
        std::vector<int32_t> values(2 * Frames);
        for (size_t i = 0; i < values.size(); i++)
            values[i] = (int32_t)(int16_t)(i * 2654435761u >> 7);
        std::ofstream out(folder + "/big.wav", std::ios::binary);
        const std::string bytes = Wave_File_Bytes({2, 16, 44100}, values);
        out.write(bytes.data(), (std::streamsize)bytes.size());
        out.close();
        // Relative names such as "big.wav" resolve here in both benchmarks; a failed folder change
        // aborts the run.
        snprintf(GameFolder, sizeof GameFolder, "%s", folder.c_str());
        if (!SysChangeFolder(folder.c_str()))
            abort();
    }
    ~WaveOnDisk() { std::filesystem::remove_all(folder); }
};

WaveOnDisk &Wave()
{
    // Built on first use, so file setup stays out of the timed loops; its destructor removes the
    // folder at exit.
    static WaveOnDisk wave;
    return wave;
}

void BM_LoadWaveMono(benchmark::State &state)
{
    Wave();
    for (auto _ : state) {
        SoundSample s;
        if (!Load_Wave_Mono("big.wav", nullptr, nullptr, s))
            abort();
        benchmark::DoNotOptimize(s.data[Frames - 1]);
        Free_Sound_Sample(s);
    }
    state.SetBytesProcessed(state.iterations() * Frames * 4);
}
BENCHMARK(BM_LoadWaveMono)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytes(benchmark::State &state)
{
    Wave();
    // Room for the sample bytes plus 44, the size of a canonical wave header.
    std::vector<uint8_t> bytes(Frames * 4 + 44);
    for (auto _ : state) {
        if (!packopen("big.wav"))
            abort();
        DataReader r;
        Data_Start(r);
        Data_Bytes(r, bytes.data(), bytes.size());
        packclose();
        benchmark::DoNotOptimize(bytes[Frames]);
    }
    state.SetBytesProcessed(state.iterations() * Frames * 4);
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
