// The mixer with a full load: fifteen looping effects at different rates over looping wave music,
// ten seconds of output a run. The reference is the sound's own duration: the counter
// "realtime_factor" is seconds of sound rendered per second of wall clock, and should be at least
// 100. "allocations" counts what the C allocator was asked for while rendering: it should be 0.
// A second case renders Ogg Vorbis music (a tone encoded with libvorbisenc) under the same effects.
//
// BM_MixerBesidePlainLoop times the wave-music mix beside its floor in the same run, three
// interleaved rounds: a plain loop that sums the same sixteen channels, resampled beforehand, into
// the same output, frame by frame. Its output is checked to equal the mixer's bit for bit before
// anything is timed; the counter "ratio" is the mixer's time over the loop's (target: at most 2).
#include "files/bfile.h"
#include "oggart.h"
#include "render_seconds.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "noise_sample.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SECONDS = 10;

SoundSample &Music()
{
    static SoundSample music = Noise_Sample(2 * 44100, 22050, 99);
    return music;
}

// Fifteen effects looping on every channel, and music looping on channel 0.
void Load_Effects_And_Music()
{
    Reset_Sound_Mixer();
    Reset_Sound();
    for (uint32_t n = 0; n < 15; n++)
        Sound_Effects.push_back(Noise_Sample(4000 + 1000 * n, 8000 + 5000 * n, n));
    NumSFX = 15;
    for (int32_t n = 0; n < 15; n++)
        Play_Sound(n, 1);
    Play_Music(&Music());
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

// The floor's input: what each channel plays in each frame, stepped beforehand by the same rule
// (phase from 44100, a step each time it reaches 44100, loops back at the end).
struct Resampled {
    std::vector<int8_t> effects; // 15 bytes a frame, channel 15 first
    std::vector<int8_t> music;   // left and right a frame
    uint32_t music_volume = 0, effect_volume = 0;
};

Resampled Resample(uint32_t frames)
{
    Resampled r;
    r.effects.resize(size_t(frames) * 15);
    for (int ch = 15; ch >= 1; ch--) {
        const SoundSample &s = Sound_Effects[ch - 1];
        const int8_t *p = s.data;
        uint32_t phase = 44100;
        for (uint32_t i = 0; i < frames; i++) {
            r.effects[size_t(i) * 15 + size_t(15 - ch)] = *p;
            for (phase += s.rate; phase >= 44100; phase -= 44100)
                if (++p == s.end)
                    p = s.loop_start;
        }
    }
    const SoundSample &m = Music();
    r.music.resize(size_t(frames) * 2);
    uint32_t frame = 0, phase = 44100;
    for (uint32_t i = 0; i < frames; i++) {
        r.music[2 * i] = m.data[2 * frame];
        r.music[2 * i + 1] = m.data[2 * frame + 1];
        for (phase += m.rate; phase >= 44100; phase -= 44100)
            if (++frame == m.length)
                frame = 0;
    }
    r.music_volume = musvol.load();
    r.effect_volume = sfxvol.load();
    return r;
}

// The floor: the resampled channels summed into the output, callback by callback.
// (Kept out of line, so that a profile shows it by name.)
__attribute__((noinline)) void Plain_Loop(const Resampled &r, int16_t *out, uint32_t frames, std::vector<int16_t> *all)
{
    const int8_t *fx = r.effects.data();
    const int8_t *mus = r.music.data();
    for (uint32_t done = 0; done < frames; done += CALLBACK_FRAMES) {
        for (uint32_t i = 0; i < CALLBACK_FRAMES; i++, fx += 15, mus += 2) {
            int32_t sum = 0;
            for (int ch = 0; ch < 15; ch++)
                sum += fx[ch];
            Output_Frame(out + 2 * i, Pack_Sums(mus[0], mus[1]) * r.music_volume, Pack_Sums(sum, sum),
                         r.effect_volume);
        }
        if (all)
            all->insert(all->end(), out, out + 2 * CALLBACK_FRAMES);
    }
}

void Mixer_Loop(int16_t *out, uint32_t frames, std::vector<int16_t> *all)
{
    for (uint32_t done = 0; done < frames; done += CALLBACK_FRAMES) {
        Headless_Render_Audio(out, CALLBACK_FRAMES);
        if (all)
            all->insert(all->end(), out, out + 2 * CALLBACK_FRAMES);
    }
}

void BM_MixerBesidePlainLoop(benchmark::State &state)
{
    const uint32_t frames = SECONDS * MIXER_RATE / CALLBACK_FRAMES * CALLBACK_FRAMES;
    Load_Effects_And_Music();
    const Resampled r = Resample(frames);
    std::vector<int16_t> out(2 * CALLBACK_FRAMES), mixed, plain;
    Mixer_Loop(out.data(), frames, &mixed);
    Plain_Loop(r, out.data(), frames, &plain);
    if (mixed != plain) {
        state.SkipWithError("the plain loop's output differs from the mixer's");
        return;
    }
    Times mixer, floor;
    for (auto _ : state) {
        Load_Effects_And_Music();
        mixer.Add([&] { Mixer_Loop(out.data(), frames, nullptr); });
        floor.Add([&] { Plain_Loop(r, out.data(), frames, nullptr); });
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds = double(state.iterations()) * frames / MIXER_RATE;
    state.counters["realtime_factor"] = seconds / mixer.cpu;
    state.counters["floor_realtime_factor"] = seconds / floor.cpu;
    state.counters["ratio"] = mixer.cpu / floor.cpu;
}
BENCHMARK(BM_MixerBesidePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
