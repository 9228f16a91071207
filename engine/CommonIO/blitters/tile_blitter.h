// The tile blitters: one template over the view size and the pixel type, instantiated under each
// member's name, so that the pitch, the bounds and the pixel written are constants of the member
// (the custom size's are read once per call). Each group of TILE_BLITTERS is defined in a source
// of its own, which names it YARV_MEMBER_GROUP: the unity batches keep such sources apart, so the
// groups compile in parallel.
#pragma once

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/blitters/rows.h"
#include "CommonIO/view_size.h"

#include "game/game.h"

#include <algorithm>
#include <cstring>

namespace tile_blit {

// One row of `columns` tile pixels (at most 8).
template <typename Pixel, bool Opaque>
[[gnu::always_inline]] inline void Tile_Row(Pixel *target, const uint8_t *source, int columns,
                                            const uint32_t *palette)
{
    if constexpr (sizeof(Pixel) == 1) {
        if (columns == 8) {
            // The whole row as one word.
            const uint64_t row = blit_rows::Load8(source);
            blit_rows::Store8(target,
                              Opaque ? row : blit_rows::Blend8(row, blit_rows::Load8(target)));
        } else if (Opaque) {
            memcpy(target, source, columns);
        } else {
            blit_rows::Blend_Row(target, source, columns);
        }
    } else {
        // A local copy of the indices: the colour stores cannot change it, so it is read once.
        uint8_t row[8];
        memcpy(row, source, columns);
        for (int c = 0; c < columns; c++) {
            const uint8_t index = row[c];
            if constexpr (Opaque)
                target[c] = Pixel(palette[index]);
            else
                target[c] = index != 0 ? Pixel(palette[index]) : target[c];
        }
    }
}

template <typename View, typename Pixel, bool Opaque>
[[gnu::always_inline]] inline void Tile_Blitter(LevelTile *tile, int32_t camx, int32_t camy,
                                                int32_t x, int32_t y)
{
    const View view;
    if (!view.Drawable())
        return;
    const int64_t W = view.width, H = view.height;
    // Far-off script positions would overflow 32 bits.
    const int64_t sx = int64_t(x) - camx;
    const int64_t sy = int64_t(y) - camy;
    const uint32_t *palette = LongPal;
    const uint8_t *source = tile->current;
    Pixel *target = reinterpret_cast<Pixel *>(double_buffer);
    if (uint64_t(sx) <= uint64_t(W - 8) && uint64_t(sy) <= uint64_t(H - 8)) [[likely]] {
        // Most tiles of a plane lie wholly inside: no cuts to work out.
        target += ScreenRowOff[sy] + sx;
        if constexpr (sizeof(Pixel) == 1) {
            // Two rows per vector: they lie together in the tile.
            for (int r = 0; r < 8; r += 2, source += 16, target += 2 * W) {
                uint64_t pair[2];
                blit_rows::Bytes16 drawn = blit_rows::Load16(source);
                if constexpr (!Opaque) {
                    pair[0] = blit_rows::Load8(target);
                    pair[1] = blit_rows::Load8(target + W);
                    blit_rows::Bytes16 below;
                    memcpy(&below, pair, 16);
                    drawn = blit_rows::Blend16(drawn, below);
                }
                memcpy(pair, &drawn, 16);
                blit_rows::Store8(target, pair[0]);
                blit_rows::Store8(target + W, pair[1]);
            }
        } else {
            for (int r = 0; r < 8; r++, source += 8, target += W)
                Tile_Row<Pixel, Opaque>(target, source, 8, palette);
        }
        return;
    }
    if (uint64_t(sx + 7) > uint64_t(W + 6) || uint64_t(sy + 7) > uint64_t(H + 6))
        return;
    const int left = sx < 0 ? int(-sx) : 0;
    const int columns = 8 - left - (sx > W - 8 ? int(sx - (W - 8)) : 0);
    const int top = sy < 0 ? int(-sy) : 0;
    const int rows = int(std::min<int64_t>(8, H - sy)) - top;
    source += top * 8 + left;
    target += ScreenRowOff[std::max<int64_t>(sy, 0)] + std::max<int64_t>(sx, 0);
    for (int r = 0; r < rows; r++, source += 8, target += W)
        Tile_Row<Pixel, Opaque>(target, source, columns, palette);
}

} // namespace tile_blit

#define YARV_DEFINE_TILE_BLITTER(name, w, h, pixel, opaque) \
    void name(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y) \
    { \
        tile_blit::Tile_Blitter<View_Size<w, h>, pixel, opaque>(tile, camx, camy, x, y); \
    }
