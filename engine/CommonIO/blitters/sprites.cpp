// The sprite blitters: one template over the view size, the pixel type and the orientation,
// instantiated under each member's name. The pixel type and the object's ink decide what a
// drawn pixel stores; the geometry is the same at every depth.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/blitters/ink.h"
#include "CommonIO/blitters/rows.h"
#include "CommonIO/view_size.h"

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

// A box of size columns x rows at (left, top) against the view and the level wrap of the view
// being drawn.
template <typename View>
inline bool Place_Box(const View &view, int64_t &left, int64_t &top, int64_t columns, int64_t rows)
{
    // The drawing pass sets the view to 0 or 1; any other value reads as one of them, so that
    // the wrap registers stay those of a view.
    const uint32_t v = Registers[REG_CURRENT_PLAYER] & 1;
    const int32_t *wrap = Registers;
    return Place_Edge(left, columns, view.width, wrap[REG_WRAP_X_ON_P0 + v],
                      wrap[REG_WRAP_WIDTH_P0 + v]) &&
           Place_Edge(top, rows, view.height, wrap[REG_WRAP_Y_ON_P0 + v],
                      wrap[REG_WRAP_HEIGHT_P0 + v]);
}

// Runs draw(ink) under the current object's ink and marks the object drawn, unless its ink
// draws nothing; the result of a sprite that passed the view tests.
template <typename Pixel, typename Draw>
[[gnu::always_inline]] inline uint8_t Draw_Inked(Draw &&draw)
{
    if (ink::With_Ink<Pixel>(draw))
        CurrObjValues[6] |= DRAWN_FLAG;
    return 1;
}

// Index 0 is transparent; any other mixes its colour into the pixel.
template <typename Pixel, typename Ink>
[[gnu::always_inline]] inline void Put_Index(Pixel &target, uint8_t index, const Ink &mix)
{
    if (index != 0)
        target = mix(target, ink::Colour<Pixel>(index));
}

// The frame as stored, mirrored or flipped, copied with its index 0 left out.
template <typename Pixel, bool Mirrored, bool Flipped, typename View>
[[gnu::always_inline]] inline uint8_t Plain_Sprite(const View &view, SpriteFrame *frame,
                                                   int32_t camx, int32_t camy, int32_t x,
                                                   int32_t y)
{
    const int32_t W = view.width, H = view.height;
    const int64_t w = frame->Width, h = frame->Height;
    int64_t left = int64_t(x) - camx + (Mirrored ? frame->Draw_X_Mirrored : frame->Draw_X);
    int64_t top = int64_t(y) - camy + (Flipped ? frame->Draw_Y_Flipped : frame->Draw_Y);
    if (!Place_Box(view, left, top, w, h))
        return 0;
    const int first_column = int(std::max<int64_t>(left, 0));
    const int columns = int(std::min<int64_t>(left + w, W)) - first_column;
    const int first_row = int(std::max<int64_t>(top, 0));
    const int rows = int(std::min<int64_t>(top + h, H)) - first_row;
    return Draw_Inked<Pixel>([&](auto mix) {
        if (columns <= 0 || rows <= 0)
            return;
        // Source column and row of the first drawn pixel; mirrored members read the row
        // backwards, flipped ones step up through the rows.
        const int64_t c = first_column - left, r = first_row - top;
        const ptrdiff_t source_column = Mirrored ? w - 1 - c : c;
        const ptrdiff_t source_row = Flipped ? h - 1 - r : r;
        const ptrdiff_t step = Flipped ? -w : w;
        const uint8_t *source = frame->Pixels + source_row * w + source_column;
        Pixel *target = reinterpret_cast<Pixel *>(double_buffer) + ScreenRowOff[first_row] +
                        first_column;
        for (int row = 0; row < rows; row++, source += step, target += W) {
            if constexpr (sizeof(Pixel) == 1 && Mirrored) {
                blit_rows::Blend_Row_Backwards(target, source, columns);
            } else if constexpr (sizeof(Pixel) == 1) {
                blit_rows::Blend_Row(target, source, columns);
            } else {
                for (int i = 0; i < columns; i++)
                    Put_Index(target[i], source[Mirrored ? -i : i], mix);
            }
        }
    });
}

// The frame turned by the object's angle and stretched by its scales: a box bounding the turned
// frame is placed like a frame, and each of its pixels in the view is mapped back into the
// frame. Products are 64-bit, so that no size or scale overflows them; where 32 bits do not
// overflow the results are the same.
template <typename Pixel, bool Mirrored, bool Flipped, typename View>
[[gnu::always_inline]] inline uint8_t Rotated_Sprite(const View &view, SpriteFrame *frame,
                                                     int32_t camx, int32_t camy, int32_t x,
                                                     int32_t y)
{
    const int32_t W = view.width, H = view.height;
    const int64_t xs = CurrObjValues[11], ys = CurrObjValues[12];
    if (xs < 1 || xs > 65535 || ys < 1 || ys > 65535)
        return 0;
    const uint32_t angle = (0u - uint32_t(CurrObjValues[10])) & 255;
    const int64_t s = Sin_Table[angle], c = Cos_Table[angle];
    // Forward factors turn the frame's corners, widened by 2 pixels, into the box.
    const int64_t kxs = ((xs >> 1) * s) >> 8, kxc = ((xs >> 1) * c) >> 8;
    const int64_t kys = ((ys >> 1) * s) >> 8, kyc = ((ys >> 1) * c) >> 8;
    const int64_t w = frame->Width, h = frame->Height;
    const int64_t hot_x = Mirrored ? frame->Draw_X_Mirrored : frame->Draw_X;
    const int64_t hot_y = Flipped ? frame->Draw_Y_Flipped : frame->Draw_Y;
    int64_t min_x = INT64_MAX, max_x = INT64_MIN, min_y = INT64_MAX, max_y = INT64_MIN;
    for (const int64_t cx : {hot_x - 2, hot_x + w + 2})
        for (const int64_t cy : {hot_y - 2, hot_y + h + 2}) {
            const int64_t bx = (cx * kxc + cy * kys) >> 8, by = (cy * kyc - cx * kxs) >> 8;
            min_x = std::min(min_x, bx);
            max_x = std::max(max_x, bx);
            min_y = std::min(min_y, by);
            max_y = std::max(max_y, by);
        }
    const int64_t box_w = max_x - min_x, box_h = max_y - min_y;
    if (box_w <= 0 || box_h <= 0)
        return 1;
    int64_t left = int64_t(x) - camx + min_x, top = int64_t(y) - camy + min_y;
    if (!Place_Box(view, left, top, box_w, box_h))
        return 0;
    return Draw_Inked<Pixel>([&](auto mix) {
        // Inverse factors step through the frame in 1/256 pixels per box column (ax, ay) and
        // per box row (−bx, by); the mirrors turn the sign of the table values.
        const int64_t ix = 131072 / xs, iy = 131072 / ys;
        const int64_t ax = ((Mirrored ? -c : c) * ix) >> 8, bx = ((Mirrored ? -s : s) * ix) >> 8;
        const int64_t ay = ((Flipped ? -s : s) * iy) >> 8, by = ((Flipped ? -c : c) * iy) >> 8;
        // The mapping keeps the plain hot spots in every member; the member's own ones only
        // placed the box.
        int64_t u0 = min_x * ax - min_y * bx - 256 * int64_t(frame->Draw_X);
        int64_t v0 = min_x * ay + min_y * by - 256 * int64_t(frame->Draw_Y);
        const int64_t cut_left = std::max<int64_t>(-left, 0), cut_top = std::max<int64_t>(-top, 0);
        u0 += ax * cut_left - bx * cut_top;
        v0 += ay * cut_left + by * cut_top;
        const int first_column = int(left + cut_left), first_row = int(top + cut_top);
        const int columns = int(std::min<int64_t>(left + box_w, W)) - first_column;
        const int rows = int(std::min<int64_t>(top + box_h, H)) - first_row;
        // Frame rows are found at row x width, so frames without a row table draw too.
        const uint8_t *pixels = frame->Pixels;
        const uint64_t u_end = uint64_t(w) << 8, v_end = uint64_t(h) << 8;
        Pixel *target = reinterpret_cast<Pixel *>(double_buffer) + ScreenRowOff[first_row] +
                        first_column;
        for (int row = 0; row < rows; row++, u0 -= bx, v0 += by, target += W) {
            int64_t u = u0, v = v0;
            for (int i = 0; i < columns; i++, u += ax, v += ay) {
                // Negative positions turn into large unsigned ones and fail the same test.
                if (uint64_t(u) >= u_end || uint64_t(v) >= v_end)
                    continue;
                Put_Index(target[i], pixels[(v >> 8) * w + (u >> 8)], mix);
            }
        }
    });
}

template <typename View, typename Pixel, bool Mirrored, bool Flipped>
[[gnu::always_inline]] inline uint8_t Sprite_Blitter(SpriteFrame *frame, int32_t camx,
                                                     int32_t camy, int32_t x, int32_t y)
{
    const View view;
    if (!view.Drawable())
        return 0;
    if (CurrObjValues[6] & ROTATED_FLAG)
        return Rotated_Sprite<Pixel, Mirrored, Flipped>(view, frame, camx, camy, x, y);
    return Plain_Sprite<Pixel, Mirrored, Flipped>(view, frame, camx, camy, x, y);
}

} // namespace

#define YARV_DEFINE_SPRITE_BLITTER(name, w, h, pixel, mirrored, flipped) \
    YARV_BLITTER_CLONES uint8_t name(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, \
                                     int32_t y) \
    { \
        return Sprite_Blitter<View_Size<w, h>, pixel, mirrored, flipped>(frame, camx, camy, x, \
                                                                          y); \
    }
SPRITE_BLITTERS(YARV_DEFINE_SPRITE_BLITTER)
#undef YARV_DEFINE_SPRITE_BLITTER
