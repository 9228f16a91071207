// Runs, lines and filled rectangles in one colour: one template over the view size and the pixel
// type, instantiated under each member's name, the object's ink deciding what a pixel stores.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/blitters/ink.h"
#include "CommonIO/blitters/rows.h"

#include <algorithm>
#include <cstddef>
#include <cwchar>

namespace {

// Scripts pass any 32-bit value; the members have always drawn with its low 16 bits.
inline int32_t Low16(int32_t v) { return int16_t(v); }

template <typename Pixel>
inline Pixel *Pixel_At(int32_t x, int32_t y)
{
    return reinterpret_cast<Pixel *>(double_buffer) + ScreenRowOff[y] + x;
}

// n pixels from p on take colour s under the ink: a plain fill where the ink stores s as it is.
template <typename Pixel, ink::Mode M>
[[gnu::always_inline]] inline void Fill(Pixel *p, ptrdiff_t n, Pixel s,
                                        const ink::Ink<Pixel, M> &mix)
{
    if constexpr (sizeof(Pixel) == 4 && sizeof(wchar_t) == 4 && M == ink::COPY) {
        // The C library fills wide characters as it sets bytes, with string stores; a loop of
        // vector stores takes twice as long over a whole view.
        wmemset(reinterpret_cast<wchar_t *>(p), wchar_t(s), size_t(n));
    } else if constexpr (sizeof(Pixel) == 1 || M == ink::COPY) {
        std::fill_n(p, n, s);
    } else {
        for (ptrdiff_t i = 0; i < n; i++)
            p[i] = mix(p[i], s);
    }
}

// Columns x1 to x2 - 1 of row y.
template <int W, int H, typename Pixel>
[[gnu::always_inline]] inline void Horizontal_Run(int32_t x1, int32_t y, int32_t x2,
                                                  int32_t colour)
{
    const int32_t left = Low16(x1), row = Low16(y), end = Low16(x2);
    ink::With_Ink<Pixel>([&](auto mix) {
        if (end > left)
            Fill(Pixel_At<Pixel>(left, row), end - left, ink::Colour<Pixel>(uint8_t(colour)), mix);
    });
}

// Rows y1 to y2 - 1 of column x.
template <int W, int H, typename Pixel>
[[gnu::always_inline]] inline void Vertical_Run(int32_t x, int32_t y1, int32_t y2,
                                                int32_t colour)
{
    const int32_t column = Low16(x), top = Low16(y1), end = Low16(y2);
    ink::With_Ink<Pixel>([&](auto mix) {
        if (end <= top)
            return;
        const Pixel s = ink::Colour<Pixel>(uint8_t(colour));
        Pixel *p = Pixel_At<Pixel>(column, top);
        for (int32_t y = top; y < end; y++, p += W)
            *p = mix(*p, s);
    });
}

// Both end points included, integer error terms only. The pen moves along the longer axis every
// pixel and along the other when the error passes a threshold: 0, which ends the line exactly on
// its second point, or, for Late_Step lines running mainly across, the run itself.
template <int W, int H, typename Pixel, bool Late_Step>
[[gnu::always_inline]] inline void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        int32_t colour)
{
    const int32_t x = Low16(x1), y = Low16(y1);
    const int32_t dx = Low16(x2) - x, dy = Low16(y2) - y;
    const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const ptrdiff_t column_step = dx < 0 ? -1 : 1, row_step = dy < 0 ? -W : W;
    // The pen steps `major` each pixel and `minor` whenever the error passes the threshold.
    const bool across = adx > ady;
    const int32_t run = across ? adx : ady, rise = across ? ady : adx;
    const ptrdiff_t major = across ? column_step : row_step;
    const ptrdiff_t minor = across ? row_step : column_step;
    const int32_t threshold = Late_Step && across ? adx : 0;
    ink::With_Ink<Pixel>([&](auto mix) {
        const Pixel s = ink::Colour<Pixel>(uint8_t(colour));
        Pixel *pen = Pixel_At<Pixel>(x, y);
        *pen = mix(*pen, s);
        int32_t error = 0;
        for (int32_t i = 0; i < run; i++) {
            error += rise;
            if (error > threshold) {
                error -= run;
                pen += minor;
            }
            pen += major;
            *pen = mix(*pen, s);
        }
    });
}

// Both corners included, in any order, cut to the view.
template <int W, int H, typename Pixel>
[[gnu::always_inline]] inline void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                             int32_t colour)
{
    int32_t left = Low16(x1), top = Low16(y1), right = Low16(x2), bottom = Low16(y2);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right < 0 || left > W - 1 || bottom < 0 || top > H - 1)
        return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, W - 1);
    bottom = std::min(bottom, H - 1);
    ink::With_Ink<Pixel>([&](auto mix) {
        const Pixel s = ink::Colour<Pixel>(uint8_t(colour));
        const ptrdiff_t columns = right - left + 1, rows = bottom - top + 1;
        Pixel *p = Pixel_At<Pixel>(left, top);
        // Whole rows lie end to end: one span then, rather than a fill per row.
        if (columns == W) {
            Fill(p, columns * rows, s, mix);
            return;
        }
        for (ptrdiff_t r = 0; r < rows; r++, p += W)
            Fill(p, columns, s, mix);
    });
}

} // namespace

#define YARV_DEFINE_LINE_BLITTERS(size, w, h, pixel, late) \
    YARV_BLITTER_CLONES void HLine_##size(int32_t x1, int32_t y, int32_t x2, int32_t colour) \
    { \
        Horizontal_Run<w, h, pixel>(x1, y, x2, colour); \
    } \
    void VLine_##size(int32_t x, int32_t y1, int32_t y2, int32_t colour) \
    { \
        Vertical_Run<w, h, pixel>(x, y1, y2, colour); \
    } \
    void BLine_##size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) \
    { \
        Line<w, h, pixel, late>(x1, y1, x2, y2, colour); \
    } \
    YARV_BLITTER_CLONES void Draw_Rect_##size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, \
                                              int32_t colour) \
    { \
        Rectangle<w, h, pixel>(x1, y1, x2, y2, colour); \
    }
LINE_BLITTERS(YARV_DEFINE_LINE_BLITTERS)
#undef YARV_DEFINE_LINE_BLITTERS
