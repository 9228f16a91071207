// Ink modes: how a drawn colour combines with the pixel already in the render buffer. A policy
// of the sprite (and line) templates over the pixel type and the mode, chosen once per call so
// that each mode has a pixel loop of its own.
#pragma once

#include "CommonIO/CommonIO.h"
#include "objects/objects.h"

#include <algorithm>
#include <cstdint>

namespace ink {

enum Mode : uint32_t { COPY = 0, ADDITIVE = 1, ALPHA = 2, HALF = 3 };

// The value a palette index draws at a depth: the index itself at 8 bits, the palette colour
// (its low 16 bits at 16) otherwise.
template <typename Pixel>
inline Pixel Colour(uint8_t index)
{
    if constexpr (sizeof(Pixel) == 1)
        return index;
    else
        return Pixel(LongPal[index]);
}

// One mode at one depth. The 16-bit pixel counts as two bytes and the 32-bit one as three,
// whatever the display's colour fields are; bytes never carry into each other.
template <typename Pixel, Mode M>
struct Ink {
    const uint8_t *add = nullptr;  // Blend1 row of the alpha
    const uint8_t *keep = nullptr; // Blend2 row of the alpha

    static constexpr int CHANNELS = sizeof(Pixel) == 4 ? 3 : 2;
    static constexpr uint32_t HALF_MASK = sizeof(Pixel) == 4 ? 0x7F7F7Fu : 0x7F7Fu;

    Pixel operator()(Pixel d, Pixel s) const
    {
        if constexpr (sizeof(Pixel) == 1 || M == COPY) {
            return s;
        } else if constexpr (M == HALF) {
            return Pixel(((uint32_t(d) >> 1) & HALF_MASK) + ((uint32_t(s) >> 1) & HALF_MASK));
        } else {
            uint32_t out = 0;
            for (int c = 0; c < CHANNELS; c++) {
                const uint32_t dc = (uint32_t(d) >> (8 * c)) & 255;
                const uint32_t sc = (uint32_t(s) >> (8 * c)) & 255;
                const uint32_t v =
                    M == ADDITIVE ? std::min<uint32_t>(dc + add[sc], 255) : keep[dc] + add[sc];
                out |= v << (8 * c);
            }
            return Pixel(out);
        }
    }
};

// Reads the current object's ink once and runs draw(ink) with the policy of its mode; false,
// without drawing, for a mode above 3 (negative ones too). The alpha, script-set, is clamped to
// the 256 rows of the blend tables, so that no value reads outside them.
template <typename Pixel, typename Draw>
[[gnu::always_inline]] inline bool With_Ink(Draw &&draw)
{
    const uint32_t mode = uint32_t(CurrObjValues[7]);
    if (mode > HALF)
        return false;
    if constexpr (sizeof(Pixel) == 1) {
        // Palette indices do not mix: every mode stores the index.
        draw(Ink<Pixel, COPY>{});
    } else {
        const int32_t alpha = std::clamp<int32_t>(CurrObjValues[8], 0, 255);
        const uint8_t *add = Blend1[alpha], *keep = Blend2[alpha];
        switch (mode) {
        case COPY: draw(Ink<Pixel, COPY>{}); break;
        case ADDITIVE: draw(Ink<Pixel, ADDITIVE>{add, keep}); break;
        case ALPHA: draw(Ink<Pixel, ALPHA>{add, keep}); break;
        default: draw(Ink<Pixel, HALF>{add, keep}); break;
        }
    }
    return true;
}

} // namespace ink
