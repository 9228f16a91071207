// Runs, lines and filled rectangles in one colour: one template over the view size and the pixel
// type, instantiated under each member's name, the object's ink deciding what a pixel stores.
// Whatever their points, they draw only inside their view.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/blitters/ink.h"
#include "CommonIO/blitters/rows.h"
#include "CommonIO/view_size.h"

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

// Columns x1 to x2 - 1 of row y, those in the view.
template <typename View, typename Pixel>
[[gnu::always_inline]] inline void Horizontal_Run(int32_t x1, int32_t y, int32_t x2,
                                                  int32_t colour)
{
    const View view;
    const int32_t row = Low16(y);
    const int32_t left = std::max(Low16(x1), 0), end = std::min(Low16(x2), view.width);
    if (!view.Drawable() || row < 0 || row >= view.height || end <= left)
        return;
    ink::With_Ink<Pixel>([&](auto mix) {
        Fill(Pixel_At<Pixel>(left, row), end - left, ink::Colour<Pixel>(uint8_t(colour)), mix);
    });
}

// Rows y1 to y2 - 1 of column x, those in the view.
template <typename View, typename Pixel>
[[gnu::always_inline]] inline void Vertical_Run(int32_t x, int32_t y1, int32_t y2,
                                                int32_t colour)
{
    const View view;
    const int32_t column = Low16(x);
    const int32_t top = std::max(Low16(y1), 0), end = std::min(Low16(y2), view.height);
    if (!view.Drawable() || column < 0 || column >= view.width || end <= top)
        return;
    const ptrdiff_t row_step = view.width;
    ink::With_Ink<Pixel>([&](auto mix) {
        const Pixel s = ink::Colour<Pixel>(uint8_t(colour));
        Pixel *p = Pixel_At<Pixel>(column, top);
        for (int32_t y = top; y < end; y++, p += row_step)
            *p = mix(*p, s);
    });
}

// The points of a line, from its first on: plots the pen, then moves it one step along the
// longer axis (Major) per point, and one along the other (Minor) whenever the error passes
// the threshold. Stops early where the pen says no later point can be drawn. Kept out of line:
// one walk per pen serves every view size, and its loop gets the registers to itself.
template <typename Pen>
[[gnu::noinline]] void Walk(Pen pen, int32_t run, int32_t rise, int32_t threshold)
{
    if (!pen.Plot())
        return;
    int32_t error = 0;
    for (int32_t i = 0; i < run; i++) {
        error += rise;
        if (error > threshold) {
            error -= run;
            pen.Minor();
        }
        pen.Major();
        if (!pen.Plot())
            return;
    }
}

// The pen of a line with both ends in the view, where every point between them is too: a
// pixel pointer.
template <typename Pixel, typename Mix>
struct Pixel_Pen {
    Pixel *p;
    ptrdiff_t major, minor;
    Pixel s;
    Mix mix;
    void Major() { p += major; }
    void Minor() { p += minor; }
    bool Plot()
    {
        *p = mix(*p, s);
        return true;
    }
};

// The pen of any other line: a point, drawn only in the view. Columns and rows each change one
// way along a line, so its points in the view follow each other: once the pen has been in the
// view and left it, no later point comes back.
template <typename Pixel, typename Mix>
struct View_Pen {
    int32_t x, y;
    int32_t major_x, major_y, minor_x, minor_y;
    int32_t width, height;
    Pixel s;
    Mix mix;
    bool entered = false;
    void Major()
    {
        x += major_x;
        y += major_y;
    }
    void Minor()
    {
        x += minor_x;
        y += minor_y;
    }
    bool Plot()
    {
        if (uint32_t(x) >= uint32_t(width) || uint32_t(y) >= uint32_t(height))
            return !entered;
        entered = true;
        Pixel *p = Pixel_At<Pixel>(x, y);
        *p = mix(*p, s);
        return true;
    }
};

// Both end points included, integer error terms only. The pen moves along the longer axis every
// pixel and along the other when the error passes a threshold: 0, which ends the line exactly on
// its second point, or, for Late_Step lines running mainly across, the run itself. Points off the
// view are stepped over, not drawn.
template <typename View, typename Pixel, bool Late_Step>
[[gnu::always_inline]] inline void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                        int32_t colour)
{
    const View view;
    if (!view.Drawable())
        return;
    const int32_t x = Low16(x1), y = Low16(y1), end_x = Low16(x2), end_y = Low16(y2);
    const int32_t dx = end_x - x, dy = end_y - y;
    const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int32_t column_step = dx < 0 ? -1 : 1, row_step = dy < 0 ? -1 : 1;
    const bool across = adx > ady;
    const int32_t run = across ? adx : ady, rise = across ? ady : adx;
    const int32_t threshold = Late_Step && across ? adx : 0;
    // The pen steps `major` each pixel and `minor` whenever the error passes the threshold.
    const int32_t major_x = across ? column_step : 0, major_y = across ? 0 : row_step;
    const int32_t minor_x = across ? 0 : column_step, minor_y = across ? row_step : 0;
    const int32_t W = view.width, H = view.height;
    const auto inside = [&](int32_t px, int32_t py) {
        return uint32_t(px) < uint32_t(W) && uint32_t(py) < uint32_t(H);
    };
    const bool whole = inside(x, y) && inside(end_x, end_y);
    // Every point lies between the two ends on both axes: with both beyond the same edge, none
    // is in the view.
    if ((x < 0 && end_x < 0) || (x >= W && end_x >= W) || (y < 0 && end_y < 0) ||
        (y >= H && end_y >= H))
        return;
    ink::With_Ink<Pixel>([&](auto mix) {
        using Mix = decltype(mix);
        const Pixel s = ink::Colour<Pixel>(uint8_t(colour));
        if (whole) {
            const ptrdiff_t row = W;
            Pixel_Pen<Pixel, Mix> pen{Pixel_At<Pixel>(x, y), major_x + major_y * row,
                                      minor_x + minor_y * row, s, mix};
            Walk(pen, run, rise, threshold);
        } else {
            View_Pen<Pixel, Mix> pen{x, y, major_x, major_y, minor_x, minor_y, W, H, s, mix};
            Walk(pen, run, rise, threshold);
        }
    });
}

// Both corners included, in any order, cut to the view.
template <typename View, typename Pixel>
[[gnu::always_inline]] inline void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                             int32_t colour)
{
    const View view;
    if (!view.Drawable())
        return;
    const int32_t W = view.width, H = view.height;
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
        const ptrdiff_t columns = right - left + 1, rows = bottom - top + 1, row_step = W;
        Pixel *p = Pixel_At<Pixel>(left, top);
        // Whole rows lie end to end: one span then, rather than a fill per row.
        if (columns == W) {
            Fill(p, columns * rows, s, mix);
            return;
        }
        for (ptrdiff_t r = 0; r < rows; r++, p += row_step)
            Fill(p, columns, s, mix);
    });
}

} // namespace

#define YARV_DEFINE_LINE_BLITTERS(size, w, h, pixel, late) \
    YARV_BLITTER_CLONES void HLine_##size(int32_t x1, int32_t y, int32_t x2, int32_t colour) \
    { \
        Horizontal_Run<View_Size<w, h>, pixel>(x1, y, x2, colour); \
    } \
    void VLine_##size(int32_t x, int32_t y1, int32_t y2, int32_t colour) \
    { \
        Vertical_Run<View_Size<w, h>, pixel>(x, y1, y2, colour); \
    } \
    void BLine_##size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) \
    { \
        Line<View_Size<w, h>, pixel, late>(x1, y1, x2, y2, colour); \
    } \
    YARV_BLITTER_CLONES void Draw_Rect_##size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, \
                                              int32_t colour) \
    { \
        Rectangle<View_Size<w, h>, pixel>(x1, y1, x2, y2, colour); \
    }
LINE_BLITTERS(YARV_DEFINE_LINE_BLITTERS)
#undef YARV_DEFINE_LINE_BLITTERS
