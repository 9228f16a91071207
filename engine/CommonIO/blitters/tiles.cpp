// The tile blitters: one template over the view size and the pixel type, instantiated under each
// member's name, so that the pitch, the bounds and the pixel written are constants of the member.

#include "CommonIO/blitters/blitters.h"

#include "game/game.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename Pixel>
[[gnu::always_inline]] inline Pixel Tile_Pixel(const uint32_t *palette, uint8_t index)
{
    if constexpr (sizeof(Pixel) == 1)
        return index;
    else
        return Pixel(palette[index]);
}

template <int W, int H, typename Pixel, bool Opaque>
[[gnu::always_inline]] inline void Tile_Blitter(LevelTile *tile, int32_t camx, int32_t camy,
                                                int32_t x, int32_t y)
{
    // Far-off script positions would overflow 32 bits.
    const int64_t sx = int64_t(x) - camx;
    const int64_t sy = int64_t(y) - camy;
    if (uint64_t(sx + 7) > uint64_t(W + 6) || uint64_t(sy + 7) > uint64_t(H + 6))
        return;
    const int left = sx < 0 ? int(-sx) : 0;
    const int columns = 8 - left - (sx > W - 8 ? int(sx - (W - 8)) : 0);
    const int top = sy < 0 ? int(-sy) : 0;
    const int rows = int(std::min<int64_t>(8, H - sy)) - top;
    const uint8_t *source = tile->current + top * 8 + left;
    Pixel *target = reinterpret_cast<Pixel *>(double_buffer) + ScreenRowOff[std::max<int64_t>(sy, 0)] +
                    std::max<int64_t>(sx, 0);
    const uint32_t *palette = LongPal;
    for (int r = 0; r < rows; r++, source += 8, target += W) {
        if constexpr (Opaque && sizeof(Pixel) == 1) {
            if (columns == 8)
                memcpy(target, source, 8);
            else
                memcpy(target, source, columns);
        } else {
            for (int c = 0; c < columns; c++) {
                const uint8_t index = source[c];
                if (Opaque || index != 0)
                    target[c] = Tile_Pixel<Pixel>(palette, index);
            }
        }
    }
}

} // namespace

#define YARV_DEFINE_TILE_BLITTER(name, w, h, pixel, opaque) \
    void name(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y) \
    { \
        Tile_Blitter<w, h, pixel, opaque>(tile, camx, camy, x, y); \
    }
TILE_BLITTERS(YARV_DEFINE_TILE_BLITTER)
#undef YARV_DEFINE_TILE_BLITTER

void Fatenize_Sprite() {}
void Fatenize_Tile() {}
void Fatenize_Art() {}
void Smallify_Sprite() {}
void Smallify_Tile() {}
void Smallify_Art() {}
