// The mixer rendered into memory through the null output, frame by frame.
#pragma once

#include "sound/mixer/mixer.h"

#include <cstdint>
#include <utility>
#include <vector>

using Frames = std::vector<std::pair<int, int>>;

// `frames` frames through the null output, as (left, right) pairs.
inline Frames Render(uint32_t frames)
{
    std::vector<int16_t> out(2 * size_t(frames), 0x5A5A);
    Headless_Render_Audio(out.data(), frames);
    Frames pairs;
    for (uint32_t i = 0; i < frames; i++)
        pairs.emplace_back(out[2 * i], out[2 * i + 1]);
    return pairs;
}
