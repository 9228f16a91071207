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
