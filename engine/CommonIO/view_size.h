// The view size of a blitter member, a policy of the sprite, tile and window templates.
// View_Size<W, H> is a fixed size whose width and height are constants of the member; the
// custom size View_Size<0, 0> reads CustomWidth and CustomHeight once, when the member starts,
// and steps its rows by that width. A size changes only between draw calls, so reading it once
// per call draws what reading it at every use would.
#pragma once

#include "CommonIO/CommonIO.h"

#include <cstdint>

template <int32_t W, int32_t H>
struct View_Size {
    static_assert(W >= 8 && H >= 8, "a fixed view holds at least one whole tile");
    static constexpr int32_t width = W;
    static constexpr int32_t height = H;
    static constexpr bool Drawable() { return true; }
};

template <>
struct View_Size<0, 0> {
    const int32_t width = CustomWidth;
    const int32_t height = CustomHeight;
    // A custom size outside 8 .. CUSTOM_SIZE_MAX on either axis (0 before any is set) draws
    // nothing. Below 8 a tile could not lie wholly inside, which the tile fast path assumes.
    bool Drawable() const
    {
        return width >= 8 && width <= CUSTOM_SIZE_MAX && height >= 8 && height <= CUSTOM_SIZE_MAX;
    }
};
