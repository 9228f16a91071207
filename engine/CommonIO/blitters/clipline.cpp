// Line clipping: moves the end points of a line that leave the view onto its edges, along the
// line, before a line member draws it. One template over the view size; a custom size that
// draws nothing accepts no line and moves no point.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/view_size.h"

#include <climits>
#include <cstdint>

namespace {

// The crossing base + delta × num / den. The quotient and the product are single precision,
// widened before the rounding half and the base are added, so that lines cut the same way on
// every platform. A crossing beyond the int range lies far outside any view: it reads as
// outside (-1) rather than as an undefined conversion.
int32_t Cross(int64_t base, int64_t delta, int64_t num, int64_t den)
{
    const float q = float(num) / float(den);
    const float product = float(delta) * q;
    const double sum = double(product) + 0.5 + double(base);
    if (!(sum > double(INT_MIN) - 1.0 && sum < double(INT_MAX) + 1.0))
        return -1;
    return int32_t(sum);
}

// Cuts end point (ex, ey) against base point (bx, by): first at the column edge it lies beyond,
// then at the row edge, the row crossing replacing the column one where both fall on the view.
void Cut(int32_t &ex, int32_t &ey, int64_t bx, int64_t by, int64_t W, int64_t H)
{
    const int64_t dx = int64_t(ex) - bx, dy = int64_t(ey) - by;
    int32_t nx = ex, ny = ey;
    if ((ex > W - 1 || ex < 0) && dx != 0) {
        const int64_t edge = ex > W - 1 ? W - 1 : 0;
        const int32_t yc = Cross(by, edge - bx, dy, dx);
        if (yc >= 0 && yc <= H - 1) {
            nx = int32_t(edge);
            ny = yc;
        }
    }
    if ((ey > H - 1 || ey < 0) && dy != 0) {
        const int64_t edge = ey > H - 1 ? H - 1 : 0;
        const int32_t xc = Cross(bx, edge - by, dx, dy);
        if (xc >= 0 && xc <= W - 1) {
            nx = xc;
            ny = int32_t(edge);
        }
    }
    ex = nx;
    ey = ny;
}

template <typename View>
int Clip_To_View(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    const View view;
    if (!view.Drawable())
        return 0;
    const int32_t W = view.width, H = view.height;
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= 0 && x <= W - 1 && y >= 0 && y <= H - 1;
    };
    const bool first_in = inside(*x1, *y1), second_in = inside(*x2, *y2);
    if (first_in && second_in)
        return 1;
    if (!first_in && !second_in &&
        ((*x1 < 0 && *x2 < 0) || (*x1 > W - 1 && *x2 > W - 1) || (*y1 < 0 && *y2 < 0) ||
         (*y1 > H - 1 && *y2 > H - 1)))
        return 0;
    if (!second_in)
        Cut(*x2, *y2, *x1, *y1, W, H);
    if (!first_in)
        Cut(*x1, *y1, *x2, *y2, W, H);
    return inside(*x1, *y1) && inside(*x2, *y2) ? 1 : 0;
}

} // namespace

#define YARV_DEFINE_LINE_CLIPPER(name, w, h) \
    int name(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2) \
    { \
        return Clip_To_View<View_Size<w, h>>(x1, y1, x2, y2); \
    }
LINE_CLIPPERS(YARV_DEFINE_LINE_CLIPPER)
#undef YARV_DEFINE_LINE_CLIPPER
