// The tracker player with a full load: a sixteen-channel module with a note on every channel in
// every row (a looping 16-bit sample under a volume envelope), sixty seconds of output a run. The
// reference is the sound's own duration: the counter "realtime_factor" is seconds of sound
// rendered per second of wall clock, and should be at least 100. "allocations" counts what the C
// allocator was asked for while rendering: it should be 0.
//
// The same notes with an effect on every channel in every row (vibrato, tremolo, volume slides and
// arpeggios in turn): BM_TrackerEffectsCost renders both modules in each run, and its counter
// "effects_cost" (time with effects / time without) should be at most 1.25.
//
// BM_TrackerBesideLibxmp renders the first module beside libxmp (Debian's libxmp-dev, found by
// bench/CMakeLists.txt when installed) playing the same file at the same rate, into the same
// callback-sized buffer, three interleaved rounds of sixty seconds; the engine does not
// interpolate, so the row at libxmp's nearest-sample setting is the like-for-like one and the
// linear row is for scale. The counter "ratio" is the engine's time over libxmp's (target: below 1).
#include "base/base.h"
#include "base/sys.h"
#include "render_seconds.h"
#include "soundart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "sound/xm.h"
#include "timing.h"

#include <benchmark/benchmark.h>
#ifdef YARV_HAVE_LIBXMP
#include <xmp.h>
#endif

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
    std::string bytes; // the first module's file
    XMSong song, with_effects;
    SongOnDisk()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "yarvbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        for (bool effects : {false, true}) {
            const std::string file = XM_File_Bytes(Busy_Module(effects));
            const std::string name = effects ? "effects.xm" : "busy.xm";
            std::ofstream(folder + "/" + name, std::ios::binary).write(file.data(), std::streamsize(file.size()));
            if (!effects)
                bytes = file;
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

#ifdef YARV_HAVE_LIBXMP
void BM_TrackerBesideLibxmp(benchmark::State &state)
{
    const int interpolation = int(state.range(0));
    state.SetLabel(interpolation == XMP_INTERP_NEAREST ? "libxmp nearest" : "libxmp linear");
    const uint32_t frames = SECONDS * MIXER_RATE / CALLBACK_FRAMES * CALLBACK_FRAMES;
    std::vector<int16_t> out(2 * CALLBACK_FRAMES);
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, Disk().bytes.data(), long(Disk().bytes.size())) != 0) {
        state.SkipWithError("libxmp does not load the module");
        xmp_free_context(ctx);
        return;
    }
    Times engine, peer;
    bool heard = false;
    for (auto _ : state) {
        Start(Disk().song);
        engine.Add([&] {
            for (uint32_t done = 0; done < frames; done += CALLBACK_FRAMES)
                Headless_Render_Audio(out.data(), CALLBACK_FRAMES);
        });
        benchmark::DoNotOptimize(out.data());
        xmp_start_player(ctx, int(MIXER_RATE), 0);
        xmp_set_player(ctx, XMP_PLAYER_INTERP, interpolation);
        peer.Add([&] {
            for (uint32_t done = 0; done < frames; done += CALLBACK_FRAMES)
                xmp_play_buffer(ctx, out.data(), int(4 * CALLBACK_FRAMES), 0);
        });
        heard = heard || std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; });
        xmp_end_player(ctx);
    }
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    if (!heard)
        state.SkipWithError("libxmp plays nothing");
    const double seconds = double(state.iterations()) * frames / MIXER_RATE;
    state.counters["realtime_factor"] = seconds / engine.cpu;
    state.counters["libxmp_realtime_factor"] = seconds / peer.cpu;
    state.counters["ratio"] = engine.cpu / peer.cpu;
}
BENCHMARK(BM_TrackerBesideLibxmp)
    ->Arg(XMP_INTERP_NEAREST)
    ->Arg(XMP_INTERP_LINEAR)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
#endif

} // namespace
