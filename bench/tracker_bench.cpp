// The tracker player with a full load: a sixteen-channel module with a note on every channel in
// every row (a looping 16-bit sample under a volume envelope), sixty seconds of output a run. The
// reference is the sound's own duration: the counter "realtime_factor" is seconds of sound
// rendered per second of wall clock, and should be at least 100. "allocations" counts what the C
// allocator was asked for while rendering: it should be 0.
#include "base/base.h"
#include "base/sys.h"
#include "render_seconds.h"
#include "soundart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "sound/xm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t SECONDS = 60;
constexpr uint16_t CHANNELS = 16;
constexpr uint16_t ROWS = 64;

XMModuleText Busy_Module()
{
    XMModuleText m;
    m.channels = CHANNELS;
    m.orders = {0, 1};
    for (int k = 0; k < 2; k++) {
        XMPatternText p;
        p.rows = ROWS;
        for (uint32_t r = 0; r < ROWS; r++)
            for (uint32_t c = 0; c < CHANNELS; c++)
                p.notes.push_back({uint8_t(25 + (r * 7 + c * 5 + k) % 48), 1, uint8_t(0x20 + c), 0, 0});
        m.patterns.push_back(p);
    }
    XMInstrumentText in;
    in.volume.type = 1;
    in.volume.points = {{0, 64}, {8, 40}, {40, 10}};
    XMSampleText s;
    s.sixteen = true;
    for (uint32_t i = 0; i < 4096; i++)
        s.values.push_back(int32_t(int16_t(i * 2654435761u >> 9)));
    s.loop = 2;
    s.loop_start = 1024;
    s.loop_length = 3072;
    in.samples = {s};
    m.instruments = {in};
    return m;
}

struct SongOnDisk {
    std::string folder;
    XMSong song;
    SongOnDisk()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yarvbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        const std::string bytes = XM_File_Bytes(Busy_Module());
        std::ofstream(folder + "/busy.xm", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        snprintf(GameFolder, sizeof GameFolder, "%s", folder.c_str());
        if (!SysChangeFolder(folder.c_str()))
            abort();
        Load_XM("busy.xm", &song);
    }
    ~SongOnDisk() { std::filesystem::remove_all(folder); }
};

void BM_MixTrackerModule(benchmark::State &state)
{
    static SongOnDisk disk;
    Reset_Sound_Mixer();
    Reset_Sound();
    Init_Bytemult();
    ClearSound();
    Play_XM(&disk.song);
    Service_Audio();
    const std::vector<int16_t> last = Render_Seconds(state, SECONDS);
    if (!XMPlaying || std::all_of(last.begin(), last.end(), [](int16_t v) { return v == 0; }))
        state.SkipWithError("the module is not heard");
}
BENCHMARK(BM_MixTrackerModule)->Unit(benchmark::kMillisecond);

} // namespace
