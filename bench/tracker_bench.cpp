// The tracker player with a full load: a sixteen-channel module with a note on every channel in
// every row (a looping 16-bit sample under a volume envelope), sixty seconds of output a run. The
// reference is the sound's own duration: the counter "realtime_factor" is seconds of sound
// rendered per second of wall clock, and should be at least 100. "allocations" counts what the C
// allocator was asked for while rendering: it should be 0.
//
// The same notes with an effect on every channel in every row (vibrato, tremolo, volume slides and
// arpeggios in turn): BM_TrackerEffectsCost renders both modules in each run, and its counter
// "effects_cost" (time with effects / time without) should be at most 1.25.
#include "base/base.h"
#include "base/sys.h"
#include "render_seconds.h"
#include "soundart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "sound/xm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// An effect for channel c in row r: vibrato, tremolo, a volume slide (up or down), an arpeggio.
XMNoteText With_Effect(XMNoteText n, uint32_t r, uint32_t c)
{
    static const uint8_t effects[4][2] = {{0x04, 0x48}, {0x07, 0x46}, {0x0A, 0x21}, {0x00, 0x37}};
    const auto &e = effects[(r + c) % 4];
    n.effect = e[0];
    n.parameter = (e[0] == 0x0A && r % 2) ? 0x02 : e[1];
    return n;
}

XMModuleText Busy_Module(bool effects)
{
    XMModuleText m;
    m.channels = CHANNELS;
    m.orders = {0, 1};
    for (int k = 0; k < 2; k++) {
        XMPatternText p;
        p.rows = ROWS;
        for (uint32_t r = 0; r < ROWS; r++)
            for (uint32_t c = 0; c < CHANNELS; c++) {
                const XMNoteText n{uint8_t(25 + (r * 7 + c * 5 + k) % 48), 1, uint8_t(0x20 + c), 0, 0};
                p.notes.push_back(effects ? With_Effect(n, r, c) : n);
            }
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
    XMSong song, with_effects;
    SongOnDisk()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yarvbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        for (bool effects : {false, true}) {
            const std::string bytes = XM_File_Bytes(Busy_Module(effects));
            const std::string name = effects ? "effects.xm" : "busy.xm";
            std::ofstream(folder + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        }
        snprintf(GameFolder, sizeof GameFolder, "%s", folder.c_str());
        if (!SysChangeFolder(folder.c_str()))
            abort();
        Load_XM("busy.xm", &song);
        Load_XM("effects.xm", &with_effects);
    }
    ~SongOnDisk() { std::filesystem::remove_all(folder); }
};

SongOnDisk &Disk()
{
    static SongOnDisk disk;
    return disk;
}

void Start(XMSong &song)
{
    Reset_Sound_Mixer();
    Reset_Sound();
    Init_Bytemult();
    ClearSound();
    Play_XM(&song);
    Service_Audio();
}

void BM_MixTrackerModule(benchmark::State &state)
{
    Start(Disk().song);
    const std::vector<int16_t> last = Render_Seconds(state, SECONDS);
    if (!XMPlaying || std::all_of(last.begin(), last.end(), [](int16_t v) { return v == 0; }))
        state.SkipWithError("the module is not heard");
}
BENCHMARK(BM_MixTrackerModule)->Unit(benchmark::kMillisecond);

// Seconds of one module's sound, timed.
double Timed_Seconds(XMSong &song, uint32_t seconds)
{
    Start(song);
    std::vector<int16_t> out(2 * CALLBACK_FRAMES);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t done = 0; done < seconds * MIXER_RATE; done += CALLBACK_FRAMES)
        Headless_Render_Audio(out.data(), CALLBACK_FRAMES);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TrackerEffectsCost(benchmark::State &state)
{
    double plain = 0, effects = 0;
    for (auto _ : state) {
        plain += Timed_Seconds(Disk().song, SECONDS / 4);
        effects += Timed_Seconds(Disk().with_effects, SECONDS / 4);
    }
    state.counters["effects_cost"] = effects / plain;
}
BENCHMARK(BM_TrackerEffectsCost)->Unit(benchmark::kMillisecond);

} // namespace
