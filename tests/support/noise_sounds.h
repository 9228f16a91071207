// Sampled sounds of noise for the mixer's tests: bytes that look like noise, the same every time,
// as effects and as wave music (each owns its malloc'ed data, freed with Free_Sound_Sample or by
// the sound tables).
#pragma once

#include "sound/wave.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Bytes that look like noise, the same every time.
inline std::vector<int8_t> Noise_Bytes(size_t n, uint32_t seed)
{
    std::vector<int8_t> bytes(n);
    for (size_t i = 0; i < n; i++)
        bytes[i] = int8_t((uint32_t(i) * 2654435761u + seed * 40503u) >> 11);
    return bytes;
}

// An effect of `n` noise bytes (malloc'ed to its size, so ASan sees a read past it), its loop part
// [loop, end) and a tail up to `tail` (none when 0).
inline SoundSample Noise_Effect(size_t n, uint32_t rate, size_t loop, size_t end, size_t tail = 0)
{
    const std::vector<int8_t> bytes = Noise_Bytes(n, uint32_t(n + rate));
    SoundSample s;
    s.data = (int8_t *)malloc(n);
    memcpy(s.data, bytes.data(), n);
    s.loop_start = s.data + loop;
    s.end = s.data + end;
    s.tail_end = tail ? s.data + tail : nullptr;
    s.rate = rate;
    return s;
}

// Wave music of `frames` stereo noise frames at `rate`.
inline SoundSample Noise_Wave(uint32_t frames, uint32_t rate, uint32_t seed)
{
    const std::vector<int8_t> bytes = Noise_Bytes(2 * size_t(frames), seed);
    SoundSample s;
    s.data = (int8_t *)malloc(bytes.size());
    memcpy(s.data, bytes.data(), bytes.size());
    s.length = frames;
    s.rate = rate;
    return s;
}
