// The mixer with a full load: fifteen looping effects at different rates over looping wave music,
// ten seconds of output a run. The reference is the sound's own duration: the counter
// "realtime_factor" is seconds of sound rendered per second of wall clock, and should be at least
// 100. "allocations" counts what the C allocator was asked for while rendering: it should be 0.
// A second case renders Ogg Vorbis music (a tone encoded with libvorbisenc) under the same effects.
#include "allocations.h"
#include "files/bfile.h"
#include "oggart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SECONDS = 10;
constexpr uint32_t FRAMES = SECONDS * MIXER_RATE;
// What an audio device asks for at once.
constexpr uint32_t CALLBACK_FRAMES = 2048;

SoundSample Noise(size_t bytes, uint32_t rate, uint32_t seed)
{
    SoundSample s;
    s.data = (int8_t *)malloc(bytes);
    for (size_t i = 0; i < bytes; i++)
        s.data[i] = int8_t((i * 2654435761u + seed) >> 13);
    s.loop_start = s.data + bytes / 4;
    s.end = s.data + bytes;
    s.length = uint32_t(bytes / 2);
    s.rate = rate;
    return s;
}

// Fifteen effects looping on every channel, and music looping on channel 0.
void Load_Effects_And_Music()
{
    Reset_Sound_Mixer();
    Reset_Sound();
    for (uint32_t n = 0; n < 15; n++)
        Sound_Effects.push_back(Noise(4000 + 1000 * n, 8000 + 5000 * n, n));
    NumSFX = 15;
    for (int32_t n = 0; n < 15; n++)
        Play_Sound(n, 1);
    static SoundSample music = Noise(2 * 44100, 22050, 99);
    Play_Music(&music);
    Service_Audio();
}

void Render_Seconds(benchmark::State &state)
{
    std::vector<int16_t> out(2 * CALLBACK_FRAMES);
    double seconds = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const size_t before = Allocations;
        for (uint32_t done = 0; done < FRAMES; done += CALLBACK_FRAMES)
            Headless_Render_Audio(out.data(), CALLBACK_FRAMES);
        allocations += Allocations - before;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_factor"] = double(state.iterations()) * SECONDS / seconds;
    state.counters["allocations"] = double(allocations);
}

void BM_MixEffectsAndWaveMusic(benchmark::State &state)
{
    Load_Effects_And_Music();
    Render_Seconds(state);
}
BENCHMARK(BM_MixEffectsAndWaveMusic)->Unit(benchmark::kMillisecond);

void BM_MixEffectsAndOggMusic(benchmark::State &state)
{
    Load_Effects_And_Music();
    std::vector<float> tone;
    for (uint32_t i = 0; i < 2 * MIXER_RATE; i++) {
        const float v = 0.4f * std::sin(float(i) * 0.0628f);
        tone.push_back(v);
        tone.push_back(-v);
    }
    static const std::string bytes = Ogg_Vorbis_Bytes(tone, 2, MIXER_RATE, 0.4f);
    static BFile image;
    image.data = (uint8_t *)bytes.data();
    image.size = uint32_t(bytes.size());
    Play_Ogg(&image);
    Service_Audio();
    Render_Seconds(state);
}
BENCHMARK(BM_MixEffectsAndOggMusic)->Unit(benchmark::kMillisecond);

} // namespace
