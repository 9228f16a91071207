// Loading a game's music and sound-effect listings (200 one-second mono effects, ten wave tunes
// and a 1 MB tracker module), against reading the same files' bytes with the DataReader alone:
// the listings should cost at most twice the plain read. The comparison row times the two in turn.
#include "base/base.h"
#include "base/sys.h"
#include "files/datareader.h"
#include "files/files.h"
#include "soundart.h"
#include "timing.h"
#include "sound/sound.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Rate is both the sample rate and each effect's sample count, so an effect lasts one second;
// Load_Listings reads index Rate - 1 of the last effect.
constexpr int Effects = 200;
constexpr int Tunes = 10;
constexpr uint32_t Rate = 44100;

void Write(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A deterministic pseudo-random sequence: (i + seed) times a fixed odd multiplier, shifted right
// by 7 and cut to 16 bits; with seed 0 the first value is 0.
std::vector<int32_t> Noise(size_t count, uint32_t seed)
{
    std::vector<int32_t> values(count);
    for (size_t i = 0; i < count; i++)
        values[i] = int32_t(int16_t((i + seed) * 2654435761u >> 7));
    return values;
}

struct ListingsOnDisk {
    std::string folder;
    std::vector<std::string> files;
    ListingsOnDisk()
    {
        // mkdtemp fills in the six X characters inside pattern's buffer, creating a new folder
        // under the system temporary path.
        std::string pattern = (std::filesystem::temp_directory_path() / "yarvbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::string sfx, music;
        for (int k = 0; k < Effects; k++) {
            const std::string name = "fx" + std::to_string(k) + ".wav";
            // Each effect is mono, 16-bit, at Rate; each tune below is stereo with 4 * Rate
            // values.
            Write(folder + "/" + name, Wave_File_Bytes({1, 16, Rate}, Noise(Rate, uint32_t(k))));
            sfx += "Names: Fx" + std::to_string(k) + "\nN: 0\nFile: " + name + "\n";
            files.push_back(name);
        }
        for (int k = 0; k < Tunes; k++) {
            const std::string name = "tune" + std::to_string(k) + ".wav";
            Write(folder + "/" + name, Wave_File_Bytes({2, 16, Rate}, Noise(4 * Rate, uint32_t(k))));
            music += "Names: Tune" + std::to_string(k) + "\nType: 1\nFile: " + name + "\n";
            files.push_back(name);
        }
        // A module of one 16-bit sample of half a million values: about 1 MB.
        XMModuleText m;
        m.orders = {0};
        m.patterns.resize(1);
        XMInstrumentText in;
        XMSampleText s;
        s.sixteen = true;
        // 512 * 1024 values at two bytes each make the 1 MB sample.
        s.values = Noise(512 * 1024, 7);
        in.samples = {s};
        m.instruments = {in};
        Write(folder + "/song.xm", XM_File_Bytes(m));
        music += "Names: Song\nType: 3\nFile: song.xm\n";
        files.push_back("song.xm");
        // The listings are written after every file they name, and their names go last in files,
        // so Read_Same_Bytes reads the audio files and the listings alike.
        Write(folder + "/sfx.lst", sfx);
        Write(folder + "/music.lst", music);
        files.push_back("sfx.lst");
        files.push_back("music.lst");
        // snprintf cuts the path to fit GameFolder; the working directory also moves there, for
        // the relative names in the listings.
        snprintf(GameFolder, sizeof GameFolder, "%s", folder.c_str());
        if (!SysChangeFolder(folder.c_str()))
            abort();
    }
    // Runs at static destruction, removing the folder and everything written into it.
    ~ListingsOnDisk() { std::filesystem::remove_all(folder); }
};

// A function-local static, so the files are written once, by whichever benchmark calls it first.
ListingsOnDisk &Listings()
{
    static ListingsOnDisk listings;
    return listings;
}

// Both listings are pre-read before either is read in full; touching the last effect's last value
// keeps the load's result in use.
void Load_Listings()
{
    PreRead_Music_File(0);
    PreRead_SFX_File(0);
    Read_Music_File_New(0);
    Read_SFX_File_New(0);
    benchmark::DoNotOptimize(Sound_Effects[Effects - 1].data[Rate - 1]);
}

// Empties the listings and aliases, so the next Load_Listings starts from nothing.
void Free_Listings()
{
    Free_Sound_Listings();
    Clear_All_Aliases();
}

// Each file goes through packopen and a DataReader, taking every byte from the reader's position
// to its end into a buffer reused across files.
void Read_Same_Bytes(std::vector<uint8_t> &bytes)
{
    for (const std::string &name : Listings().files) {
        if (!packopen(name.c_str()))
            abort();
        DataReader r;
        Data_Start(r);
        bytes.resize(size_t(r.size - r.pos));
        Data_Bytes(r, bytes.data(), bytes.size());
        packclose();
        benchmark::DoNotOptimize(bytes.back());
    }
}

void BM_LoadListings(benchmark::State &state)
{
    Listings();
    for (auto _ : state) {
        Load_Listings();
        // The freeing is left out of the load's time.
        state.PauseTiming();
        Free_Listings();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadListings)->Unit(benchmark::kMillisecond);

void BM_ReadSameBytes(benchmark::State &state)
{
    Listings();
    std::vector<uint8_t> bytes;
    for (auto _ : state)
        Read_Same_Bytes(bytes);
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

// The two in turn, in one run: the load's thread time over the read's (the line is 2).
void BM_LoadListingsBesideRead(benchmark::State &state)
{
    Listings();
    std::vector<uint8_t> bytes;
    Times load, read;
    for (auto _ : state) {
        load.Add(Load_Listings);
        // Between the two timed parts, so neither Times counts it.
        Free_Listings();
        read.Add([&] { Read_Same_Bytes(bytes); });
    }
    // kAvgIterations divides the summed thread time by the iterations, giving milliseconds per
    // load and per read.
    state.counters["load_ms"] = benchmark::Counter(load.cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["read_ms"] = benchmark::Counter(read.cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = load.cpu / read.cpu;
}
BENCHMARK(BM_LoadListingsBesideRead)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
