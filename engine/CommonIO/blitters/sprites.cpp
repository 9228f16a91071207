// The 8-bit sprite blitters: one template over the view size and the orientation, instantiated
// under each member's name.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/blitters/rows.h"

#include "objects/objects.h"
#include "script/script.h"

#include <algorithm>

namespace {

constexpr int32_t ROTATED_FLAG = 0x2000;
constexpr int32_t DRAWN_FLAG = 0x4000;

// Moves an edge that misses the view (−size < edge ≤ limit − 1) by one wrap span, first back,
// then on, when the level wraps on that axis; false when the frame stays out of the view.
// 64-bit, as script registers can hold any wrap span.
inline bool Place_Edge(int64_t &edge, int64_t size, int64_t limit, int32_t wraps, int32_t span)
{
    const auto visible = [&](int64_t e) { return -size < e && e <= limit - 1; };
    if (visible(edge))
        return true;
    if (wraps == 0)
        return false;
    if (visible(edge - span))
        edge -= span;
    else if (visible(edge + span))
        edge += span;
    else
        return false;
    return true;
}

template <int W, int H, bool Mirrored, bool Flipped>
[[gnu::always_inline]] inline uint8_t Sprite_Blitter(SpriteFrame *frame, int32_t camx,
                                                     int32_t camy, int32_t x, int32_t y)
{
    if (CurrObjValues[6] & ROTATED_FLAG)
        Blitter_Not_Available("Rotated and scaled sprite drawing");
    const int64_t w = frame->Width, h = frame->Height;
    int64_t left = int64_t(x) - camx + (Mirrored ? frame->Draw_X_Mirrored : frame->Draw_X);
    int64_t top = int64_t(y) - camy + (Flipped ? frame->Draw_Y_Flipped : frame->Draw_Y);
    // The drawing pass sets the view to 0 or 1; any other value reads as one of them, so that
    // the wrap registers stay those of a view.
    const uint32_t v = Registers[REG_CURRENT_PLAYER] & 1;
    const int32_t *wrap = Registers;
    if (!Place_Edge(left, w, W, wrap[REG_WRAP_X_ON_P0 + v], wrap[REG_WRAP_WIDTH_P0 + v]) ||
        !Place_Edge(top, h, H, wrap[REG_WRAP_Y_ON_P0 + v], wrap[REG_WRAP_HEIGHT_P0 + v]))
        return 0;
    // At 8 bits inks 0-3 all copy; any other draws nothing and leaves the object undrawn.
    if (uint32_t(CurrObjValues[7]) > 3)
        return 1;
    const int first_column = int(std::max<int64_t>(left, 0));
    const int columns = int(std::min<int64_t>(left + w, W)) - first_column;
    const int first_row = int(std::max<int64_t>(top, 0));
    const int rows = int(std::min<int64_t>(top + h, H)) - first_row;
    if (columns > 0 && rows > 0) {
        // Source column and row of the first drawn pixel; mirrored members read the row
        // backwards, flipped ones step up through the rows.
        const int64_t c = first_column - left, r = first_row - top;
        const ptrdiff_t source_column = Mirrored ? w - 1 - c : c;
        const ptrdiff_t source_row = Flipped ? h - 1 - r : r;
        const ptrdiff_t step = Flipped ? -w : w;
        const uint8_t *source = frame->Pixels + source_row * w + source_column;
        uint8_t *target = double_buffer + ScreenRowOff[first_row] + first_column;
        for (int row = 0; row < rows; row++, source += step, target += W) {
            if constexpr (Mirrored)
                blit_rows::Blend_Row_Backwards(target, source, columns);
            else
                blit_rows::Blend_Row(target, source, columns);
        }
    }
    CurrObjValues[6] |= DRAWN_FLAG;
    return 1;
}

} // namespace

#define YARV_DEFINE_SPRITE_BLITTER(name, w, h, mirrored, flipped) \
    YARV_BLITTER_CLONES uint8_t name(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, \
                                     int32_t y) \
    { \
        return Sprite_Blitter<w, h, mirrored, flipped>(frame, camx, camy, x, y); \
    }
SPRITE_BLITTERS(YARV_DEFINE_SPRITE_BLITTER)
#undef YARV_DEFINE_SPRITE_BLITTER
