// A sampled sound of noise for the sound benchmarks: bytes that look like noise, the same every
// run, looped over its last three quarters; malloc'ed, so the sound tables free it.
#pragma once

#include "sound/wave.h"

#include <cstdint>
#include <cstdlib>

inline SoundSample Noise_Sample(size_t bytes, uint32_t rate, uint32_t seed)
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
