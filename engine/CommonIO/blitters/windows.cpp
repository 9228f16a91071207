// Window blitters: sprite frames cut to a rectangle of the view, for status-object windows. One
// template over the view size, the pixel type and the orientation, instantiated under each
// member's name; no inks, no wrap.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/blitters/rows.h"
#include "CommonIO/view_size.h"

#include "game/game.h"

#include <algorithm>

namespace {

template <typename View, typename Pixel, bool Mirrored, bool Flipped>
uint8_t Window_Sprite(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y,
                      int32_t x1, int32_t x2, int32_t y1, int32_t y2)
{
    const View view;
    if (!view.Drawable())
        return 0;
    const int64_t W = view.width, H = view.height;
    // The rectangle comes from game data: cut it to the view, so that no window writes outside
    // the picture.
    const int64_t left_edge = std::max<int64_t>(x1, 0), right_edge = std::min<int64_t>(x2, W - 1);
    const int64_t top_edge = std::max<int64_t>(y1, 0), bottom_edge = std::min<int64_t>(y2, H - 1);
    const int64_t w = frame->Width, h = frame->Height;
    const int64_t sx = int64_t(x) - camx + (Mirrored ? frame->Draw_X_Mirrored : frame->Draw_X);
    const int64_t sy = int64_t(y) - camy + (Flipped ? frame->Draw_Y_Flipped : frame->Draw_Y);
    const int64_t first_column = std::max(sx, left_edge);
    const int64_t columns = std::min(sx + w - 1, right_edge) - first_column + 1;
    const int64_t first_row = std::max(sy, top_edge);
    const int64_t rows = std::min(sy + h - 1, bottom_edge) - first_row + 1;
    if (columns <= 0 || rows <= 0)
        return 0;
    // Source column and row of the first drawn pixel, in the orientation's reading order.
    const int64_t c = first_column - sx, r = first_row - sy;
    const ptrdiff_t source_column = Mirrored ? w - 1 - c : c;
    const ptrdiff_t source_row = Flipped ? h - 1 - r : r;
    const ptrdiff_t step = Flipped ? -w : w;
    const uint8_t *source = frame->Pixels + source_row * w + source_column;
    // Rows as multiples of the width, never through the row table: the row is inside the view.
    Pixel *target = (Pixel *)double_buffer + first_row * W + first_column;
    const int n = int(columns);
    for (int64_t row = 0; row < rows; row++, source += step, target += W) {
        if constexpr (sizeof(Pixel) == 1) {
            if constexpr (Mirrored)
                blit_rows::Blend_Row_Backwards(target, source, n);
            else
                blit_rows::Blend_Row(target, source, n);
        } else {
            for (int i = 0; i < n; i++) {
                const uint8_t index = Mirrored ? source[-i] : source[i];
                if (index != 0)
                    target[i] = Pixel(LongPal[index]);
            }
        }
    }
    return 1;
}

} // namespace

#define YARV_DEFINE_WINDOW_BLITTER(name, w, h, pixel, mirrored, flipped) \
    uint8_t name(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y, \
                 int32_t x1, int32_t x2, int32_t y1, int32_t y2) \
    { \
        return Window_Sprite<View_Size<w, h>, pixel, mirrored, flipped>(frame, camx, camy, x, y, \
                                                                         x1, x2, y1, y2); \
    }
WINDOW_BLITTERS(YARV_DEFINE_WINDOW_BLITTER)
#undef YARV_DEFINE_WINDOW_BLITTER

// Windows draw no tiles.
#define YARV_DEFINE_WINDOW_TILE(name) \
    void name(LevelTile *, int32_t, int32_t, int32_t, int32_t) {}
WINDOW_TILES(YARV_DEFINE_WINDOW_TILE)
#undef YARV_DEFINE_WINDOW_TILE
