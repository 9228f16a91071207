// The macOS program's per-callback paths against the engine's work they wrap, timed in turn in the
// same run:
// - the audio output unit's SDL callback for one second of sound in 512-frame buffers (2048 bytes
//   each, the unit's render callback into the mixer), against the mixer's RenderAudio making the
//   same 44100 frames in one call; target: a ratio of at most 1.1;
// - DoWindow of a 320 x 240 tool window whose OnDraw draws nothing, against a memset and a memcpy
//   of the same bytes (the picture cleared, then converted); target: a ratio of at most 1.5.
// Counters: both sides' times per round and their ratio (wrapper / plain).
#include "CocoaGL/CocoaGL.h"

#include "CommonIO/CommonIO.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "noise_sample.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Report(benchmark::State &state, const Times &wrapped, const Times &plain)
{
    state.counters["wrapped_us"] =
        benchmark::Counter(wrapped.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["plain_us"] =
        benchmark::Counter(plain.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = plain.cpu > 0 ? wrapped.cpu / plain.cpu : 0;
}

void BM_Output_Unit_Vs_RenderAudio(benchmark::State &state)
{
    constexpr int CALLBACK_BYTES = 2048;
    Reset_Sound_Mixer();
    Reset_Sound();
    // Eight effects looping, so that every frame mixes.
    for (uint32_t n = 0; n < 8; n++)
        Sound_Effects.push_back(Noise_Sample(4000 + 1000 * n, 8000 + 5000 * n, n));
    NumSFX = 8;
    for (int32_t n = 0; n < 8; n++)
        Play_Sound(n, 1);
    // The unit made but not started: the benchmark is its thread.
    CocoaGL::InitAudioDevice();
    Audio_Output_Running = true;
    Service_Audio();
    std::vector<uint8_t> stream(4 * MIXER_RATE);
    std::vector<int16_t> frames(2 * MIXER_RATE);
    Times wrapped, plain;
    for (auto _ : state) {
        wrapped.Add([&] {
            int done = 0;
            const int total = int(stream.size());
            for (; done + CALLBACK_BYTES <= total; done += CALLBACK_BYTES)
                StandIn_Audio_Fill(CocoaGL::audioDeviceUnit, stream.data() + done, CALLBACK_BYTES);
            StandIn_Audio_Fill(CocoaGL::audioDeviceUnit, stream.data() + done, total - done);
            benchmark::DoNotOptimize(stream.data());
        });
        plain.Add([&] {
            RenderAudio(frames.data(), MIXER_RATE);
            benchmark::DoNotOptimize(frames.data());
        });
    }
    Report(state, wrapped, plain);
    Audio_Output_Running = false;
    Service_Audio();
    CocoaGL::Reset_CocoaGL_Audio();
    StandIn_Reset_Audio();
}
BENCHMARK(BM_Output_Unit_Vs_RenderAudio)->Unit(benchmark::kMillisecond);

void Draws_Nothing(CocoaGL::ScreenEntry *) {}

void BM_DoWindow_Vs_Copy(benchmark::State &state)
{
    constexpr uint32_t WIDTH = 320, HEIGHT = 240;
    constexpr size_t BYTES = size_t(WIDTH) * HEIGHT * 4;
    BitFlag = 32;
    // An entry without its window: DoWindow is what the view's tick runs.
    CocoaGL::ScreenEntry *entry = new CocoaGL::ScreenEntry;
    entry->ScreenWidth = WIDTH;
    entry->ScreenHeight = HEIGHT;
    entry->Pixels = static_cast<uint32_t *>(calloc(size_t(WIDTH) * HEIGHT, 4));
    entry->Pal = CocoaGL::EditorPal;
    entry->GetPal = CocoaGL::EditorGetPal;
    entry->OnDraw = entry->OnDrawActive = Draws_Nothing;
    CocoaGL::Screens = {entry};
    CocoaGL::NumScreens = 1;
    std::vector<uint8_t> frame(BYTES), pixels(BYTES);
    ScreenBuffer = frame.data();
    ScreenBufferSize = uint32_t(BYTES);
    Times wrapped, plain;
    for (auto _ : state) {
        wrapped.Add([] { CocoaGL::DoWindow(0); });
        benchmark::DoNotOptimize(frame.data());
        plain.Add([&] {
            memset(pixels.data(), 0, BYTES);
            benchmark::DoNotOptimize(pixels.data());
            memcpy(frame.data(), pixels.data(), BYTES);
            benchmark::DoNotOptimize(frame.data());
        });
    }
    Report(state, wrapped, plain);
    ScreenBuffer = nullptr;
    ScreenBufferSize = 0;
    CocoaGL::Reset_Tool_Windows();
}
BENCHMARK(BM_DoWindow_Vs_Copy)->Unit(benchmark::kMicrosecond);

} // namespace
