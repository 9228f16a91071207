// Runs: stretches of output frames in which a channel steps through its samples and meets nothing
// (no end, loop, turn or tail), so that each frame's sample follows from the run's start alone.
// Frame j of a run reads the sample (phase + j x rate) / 44100 steps on from where the run began,
// and after k frames the channel is (phase + k x rate) / 44100 steps on with the phase
// (phase + k x rate) modulo 44100: what k frames of one step at a time give, when the phase
// starts below 44100. Nothing in a frame depends on the frame before it, so the frames of a run
// are independent of one another.
#pragma once

#include "sound/mixer/mixer.h"

#include <algorithm>
#include <cstdint>

// With runs of at most RUN_FRAMES frames at rates up to RUN_RATE, phase + k x rate stays below
// 2^32. Higher rates, which nothing plays but a script may ask for, step frame by frame.
constexpr uint32_t RUN_FRAMES = 2048;
constexpr uint32_t RUN_RATE = 1u << 20;

// The frames of a run from `phase` at `rate`, at most `frames`, in which the channel makes at
// most `room` steps (a frame makes at most rate / 44100 + 1); 0 when no run starts here.
inline uint32_t Run_Frames(uint32_t phase, uint32_t rate, int64_t room, uint32_t frames)
{
    if (phase >= MIXER_RATE || rate > RUN_RATE || room <= 0)
        return 0;
    const int64_t most = room / int64_t(rate / MIXER_RATE + 1);
    return uint32_t(std::min<int64_t>(most, std::min(frames, RUN_FRAMES)));
}

// The runs frame by frame: what the wide runs below give, and the frames they leave over. Each
// returns phase + frames x rate.
// An effect's run: frame j adds the byte at p + (phase + j x rate) / 44100 to sums[j].
inline uint32_t Effect_Run(const int8_t *p, uint32_t phase, uint32_t rate, int32_t *sums, uint32_t frames)
{
    for (uint32_t j = 0; j < frames; j++, phase += rate)
        sums[j] += p[phase / MIXER_RATE];
    return phase;
}
// Channel 0's wave music run: frame j's music word, from the stereo frame at
// p + 2 x ((phase + j x rate) / 44100), packed and times `volume`, into music[j].
inline uint32_t Wave_Run(const int8_t *p, uint32_t phase, uint32_t rate, uint32_t volume, uint32_t *music,
                         uint32_t frames)
{
    for (uint32_t j = 0; j < frames; j++, phase += rate) {
        const int8_t *f = p + 2 * (phase / MIXER_RATE);
        music[j] = Pack_Sums(f[0], f[1]) * volume;
    }
    return phase;
}
// A tracker channel's run from d, forward or back: frame j mixes the sample (phase + j x rate) /
// 44100 steps on with `volume` and the two gains into left[j] and right[j].
template <bool Backward>
uint32_t Tracker_Run(const int16_t *d, uint32_t phase, uint32_t rate, int64_t volume, int64_t left_gain,
                     int64_t right_gain, uint32_t *left, uint32_t *right, uint32_t frames)
{
    for (uint32_t j = 0; j < frames; j++, phase += rate) {
        const int32_t step = int32_t(phase / MIXER_RATE);
        const int64_t s = (Backward ? d[-step] : d[step]) >> 8;
        const int64_t v = (s * volume) >> 19;
        left[j] += uint32_t((left_gain * v) >> 23);
        right[j] += uint32_t((v * right_gain) >> 23);
    }
    return phase;
}

// The runs of the effect channels and the tracker's channels eight frames at a time, with AVX2
// (wide_runs.cpp); each gives what the plain loop of its caller gives. Their sample reads take
// more than the sample (16 bytes from an effect's or wave music's, a 32-bit word from a tracker
// sample's), so the caller leaves room for the bytes past the last one: 15 steps for effects, 7
// stereo frames for wave music, 1 for the tracker.
enum class RunWidth { Widest, Narrow };
// Narrow: the plain loops only, whatever the processor has (for the tests that compare the two).
extern RunWidth Mixer_Run_Width;
// Whether the wide runs are taken: the processor has AVX2 and the width allows them.
bool Wide_Runs();
constexpr int64_t EFFECT_READ_ROOM = 15;
constexpr int64_t WAVE_READ_ROOM = 7;
constexpr int64_t TRACKER_READ_ROOM = 1;
// Effect_Run eight frames at a time.
uint32_t Wide_Effect_Run(const int8_t *p, uint32_t phase, uint32_t rate, int32_t *sums, uint32_t frames);
// Wave_Run eight frames at a time.
uint32_t Wide_Wave_Run(const int8_t *p, uint32_t phase, uint32_t rate, uint32_t volume, uint32_t *music, uint32_t frames);
// Tracker_Run forward (the backward runs stay narrow) eight frames at a time, for gains that are
// whole multiples of 65536 (the fade-out untouched).
uint32_t Wide_Tracker_Run(const int16_t *d, uint32_t phase, uint32_t rate, int32_t volume, int32_t left_gain,
                          int32_t right_gain, uint32_t *left, uint32_t *right, uint32_t frames);
