// The cube world's texture filler: a convex polygon's edges walked into a table of one span per
// row, each span filled from the texture with u and v stepped linearly (affine, no perspective).
// Everything is 8.8 fixed point, one division per edge and per span for each quantity.

#include "objects/passes/passes.h"

#include <algorithm>
#include <cstdint>

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"

int32_t texturepoint[TEXTURE_ROWS][6];

namespace {

constexpr int32_t ROW_BYTES = 320;
constexpr int32_t LAST_COLUMN = ROW_BYTES - 1;
constexpr uint32_t TEXEL_MASK = TEXTURE_SIDE * TEXTURE_SIDE - 1;

// The fillers' arithmetic wraps at 32 bits: computed wide, the low 32 bits kept.
int32_t W(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v)));
}

// Where spans may go: the frame's rows of 320 bytes that the view has, at most 240, never past the
// end of the picture. No rows outside an 8-bit 320-wide mode or without a texture.
struct SpanTarget {
    uint8_t *pixels = nullptr;
    int32_t rows = 0;
};

SpanTarget Span_Target()
{
    SpanTarget t;
    uint8_t *const end = Render_Buffer_End();
    if (ColorMode != 0 || Mode_View_Width != ROW_BYTES || !double_buffer || !end || double_buffer >= end ||
        !textureimage)
        return t;
    t.pixels = double_buffer;
    t.rows = int32_t(std::min<int64_t>({TEXTURE_ROWS, Mode_View_Height, (end - double_buffer) / ROW_BYTES}));
    return t;
}

// The span from the left end to the right, clipped to columns 0-319, with its first u and v
// (8.8) and their steps; false when nothing of it is on the row.
struct Span {
    int32_t x, count;
    uint32_t u, v, du, dv;
};

bool Clip_Span(int32_t x1, int32_t u1, int32_t v1, int32_t x2, int32_t u2, int32_t v2, Span &span)
{
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    if (x2 < 0 || x1 > LAST_COLUMN)
        return false;
    const int64_t n = int64_t(x2) - x1 + 1;
    // The last pixel reaches one texel past the right end's texel edge.
    span.du = uint32_t(W(int64_t(W((int64_t(u2) - u1) * 256 + 256)) / n));
    span.dv = uint32_t(W(int64_t(W((int64_t(v2) - v1) * 256 + 256)) / n));
    span.u = uint32_t(W(int64_t(u1) * 256));
    span.v = uint32_t(W(int64_t(v1) * 256));
    int64_t count = n;
    span.x = x1;
    if (x1 < 0) {
        const uint32_t skipped = uint32_t(-int64_t(x1));
        span.u += span.du * skipped;
        span.v += span.dv * skipped;
        span.x = 0;
        count = int64_t(x2) + 1;
    }
    if (x2 > LAST_COLUMN)
        count -= int64_t(x2) - LAST_COLUMN;
    span.count = int32_t(count);
    return true;
}

// Texel (V & 0xFF00) + (U >> 8), taken modulo the texture: the row is V's integer part modulo 256,
// the column U's integer part running on into the next rows.
void Fill_Span(uint8_t *out, const uint8_t *texture, Span s)
{
    uint32_t u = s.u, v = s.v;
    for (int32_t k = 0; k < s.count; k++) {
        out[k] = texture[((v & 0xFF00u) + (u >> 8)) & TEXEL_MASK];
        u += s.du;
        v += s.dv;
    }
}

void Span_Row(const SpanTarget &t, int32_t x1, int32_t u1, int32_t v1, int32_t x2, int32_t u2, int32_t v2,
              int32_t row)
{
    Span span;
    if (row < 0 || row >= t.rows || !Clip_Span(x1, u1, v1, x2, u2, v2, span))
        return;
    Fill_Span(t.pixels + size_t(row) * ROW_BYTES + size_t(span.x), textureimage, span);
}

} // namespace

void tpolyline(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2, int32_t v2)
{
    if (y1 == y2)
        return;
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const int64_t h = int64_t(y2) - y1;
    const int64_t dx = (int64_t(x2) - x1) * 256 / h;
    const int64_t du = (int64_t(u2) - u1) * 256 / h;
    const int64_t dv = (int64_t(v2) - v1) * 256 / h;
    // x starts one step ahead, u and v do not; the top row is left to the neighbouring edge. Rows
    // outside the table are stepped over at once.
    const int64_t first = std::max<int64_t>(int64_t(y1) + 1, 0);
    const int64_t last = std::min<int64_t>(y2, TEXTURE_ROWS - 1);
    const int64_t skipped = first - (int64_t(y1) + 1);
    int32_t x = W(int64_t(x1) * 256 + dx + skipped * dx);
    int32_t u = W(int64_t(u1) * 256 + skipped * du);
    int32_t v = W(int64_t(v1) * 256 + skipped * dv);
    for (int64_t y = first; y <= last; y++) {
        int32_t *row = texturepoint[y];
        const int at = row[0] == TEXTURE_NO_CROSSING ? 0 : 1;
        row[at] = x >> 8;
        row[2 + 2 * at] = u >> 8;
        row[3 + 2 * at] = v >> 8;
        x = W(int64_t(x) + dx);
        u = W(int64_t(u) + du);
        v = W(int64_t(v) + dv);
    }
}

void texturedpoly(const int32_t *corners, int32_t n)
{
    for (auto &row : texturepoint)
        row[0] = row[1] = TEXTURE_NO_CROSSING;
    if (n < 2)
        return;
    const auto edge = [corners](int32_t a, int32_t b) {
        const int32_t *p = corners + 4 * a, *q = corners + 4 * b;
        tpolyline(p[0], p[1], p[2], p[3], q[0], q[1], q[2], q[3]);
    };
    for (int32_t i = 1; i < n; i++)
        edge(i - 1, i);
    edge(n - 1, 0);
    const SpanTarget t = Span_Target();
    for (int32_t y = 0; y < t.rows; y++) {
        int32_t *row = texturepoint[y];
        if (row[0] == TEXTURE_NO_CROSSING)
            continue;
        // A row crossed once is a one-pixel span; the second u and v keep what the row held.
        if (row[1] == TEXTURE_NO_CROSSING)
            row[1] = row[0];
        Span_Row(t, row[0], row[2], row[3], row[1], row[4], row[5], y);
    }
}

void tmaplineASM(int32_t x1, int32_t u1, int32_t v1, int32_t x2, int32_t u2, int32_t v2, int32_t row)
{
    Span_Row(Span_Target(), x1, u1, v1, x2, u2, v2, row);
}

void tmapline(int16_t x1, int16_t u1, int16_t v1, int16_t x2, int16_t u2, int16_t v2, int16_t row)
{
    const SpanTarget t = Span_Target();
    Span span;
    if (row < 0 || row >= t.rows || !Clip_Span(x1, u1, v1, x2, u2, v2, span))
        return;
    // u in the low 16 bits and v in the high 16, both 8.8: the column wraps at 256.
    uint32_t uv = (span.v << 16) + (span.u & 0xFFFFu);
    const uint32_t step = (span.dv << 16) + span.du;
    uint8_t *out = t.pixels + size_t(row) * ROW_BYTES + size_t(span.x);
    for (int32_t k = 0; k < span.count; k++) {
        out[k] = textureimage[((uv >> 16) & 0xFF00u) | ((uv >> 8) & 0xFFu)];
        uv += step;
    }
}
