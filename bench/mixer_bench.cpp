// The mixer with a full load: fifteen looping effects at different rates over looping wave music,
// ten seconds of output a run. The reference is the sound's own duration: the counter
// "realtime_factor" is seconds of sound rendered per second of wall clock, and should be at least
// 100. "allocations" counts what the C allocator was asked for while rendering: it should be 0.
// A second case renders Ogg Vorbis music (a tone encoded with libvorbisenc) under the same effects.
#include "files/bfile.h"
#include "oggart.h"
#include "render_seconds.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SECONDS = 10;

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

void BM_MixEffectsAndWaveMusic(benchmark::State &state)
{
    Load_Effects_And_Music();
    Render_Seconds(state, SECONDS);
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
    Render_Seconds(state, SECONDS);
}
BENCHMARK(BM_MixEffectsAndOggMusic)->Unit(benchmark::kMillisecond);

} // namespace
