// The cube world's texture filler: a convex polygon's edges walked into a table of one span per
// row, each span filled from the texture with u and v stepped linearly (affine, no perspective).
// Everything is 8.8 fixed point, one division per edge and per span for each quantity.

#include "objects/passes/passes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"


namespace {

// The cube world, by the names of its parts.
Cube_World_State &World = Cube_World;

constexpr int32_t ROW_BYTES = 320;
constexpr int32_t LAST_COLUMN = ROW_BYTES - 1;
constexpr uint32_t TEXEL_MASK = TEXTURE_SIDE * TEXTURE_SIDE - 1;

// The fillers' arithmetic wraps at 32 bits: computed wide, the low 32 bits kept.
int32_t W(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v)));
}

// Where spans may go: the frame's rows of 320 bytes that the view has, at most 240, never past the
// end of the picture. No rows outside an 8-bit 320-wide single-view mode (split screen puts two
// views side by side in rows twice as long) or without a texture.
struct SpanTarget {
    uint8_t *pixels = nullptr;
    int32_t rows = 0;
};

SpanTarget Span_Target()
{
    SpanTarget t;
    uint8_t *const end = Render_Buffer_End();
    if (ColorMode != 0 || Mode_View_Width != ROW_BYTES || Play_Type != 0 || !double_buffer || !end || double_buffer >= end ||
        !World.textureimage)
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
    // The last pixel reaches one texel past the right end's texel edge. The 32-bit division is
    // the fast one, and exact while the span's length fits.
    const int32_t du = W((int64_t(u2) - u1) * 256 + 256), dv = W((int64_t(v2) - v1) * 256 + 256);
    if (n <= INT32_MAX) {
        span.du = uint32_t(du / int32_t(n));
        span.dv = uint32_t(dv / int32_t(n));
    } else {
        span.du = uint32_t(W(du / n));
        span.dv = uint32_t(W(dv / n));
    }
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
uint8_t Texel(const uint8_t *texture, uint32_t u, uint32_t v)
{
    return texture[((v & 0xFF00u) + (u >> 8)) & TEXEL_MASK];
}

void Fill_Span(uint8_t *__restrict out, const uint8_t *__restrict texture, const Span &s)
{
    uint32_t u = s.u, v = s.v;
    const uint32_t du = s.du, dv = s.dv;
    int32_t k = 0;
#ifdef __SSE2__
    // Eight texel numbers a step in vector lanes (u and v of pixels k to k + 7), then the eight
    // texels fetched and stored as one word, pixel k in its low byte (SSE2 machines are
    // little-endian). The rest, fewer than eight, one by one below.
    const __m128i row_mask = _mm_set1_epi32(0xFF00);
    const __m128i step_u = _mm_set1_epi32(int32_t(8 * du)), step_v = _mm_set1_epi32(int32_t(8 * dv));
    __m128i u_low = _mm_setr_epi32(int32_t(u), int32_t(u + du), int32_t(u + 2 * du), int32_t(u + 3 * du));
    __m128i v_low = _mm_setr_epi32(int32_t(v), int32_t(v + dv), int32_t(v + 2 * dv), int32_t(v + 3 * dv));
    __m128i u_high = _mm_add_epi32(u_low, _mm_set1_epi32(int32_t(4 * du)));
    __m128i v_high = _mm_add_epi32(v_low, _mm_set1_epi32(int32_t(4 * dv)));
    const auto texel_numbers = [&row_mask](__m128i uu, __m128i vv) {
        const __m128i t = _mm_add_epi32(_mm_and_si128(vv, row_mask), _mm_srli_epi32(uu, 8));
        // The low 16 bits as a signed value, so that the signed pack below keeps them whole.
        return _mm_srai_epi32(_mm_slli_epi32(t, 16), 16);
    };
    for (; k + 8 <= s.count; k += 8) {
        const __m128i t = _mm_packs_epi32(texel_numbers(u_low, v_low), texel_numbers(u_high, v_high));
        const uint64_t eight = uint64_t(texture[_mm_extract_epi16(t, 0)]) |
                               uint64_t(texture[_mm_extract_epi16(t, 1)]) << 8 |
                               uint64_t(texture[_mm_extract_epi16(t, 2)]) << 16 |
                               uint64_t(texture[_mm_extract_epi16(t, 3)]) << 24 |
                               uint64_t(texture[_mm_extract_epi16(t, 4)]) << 32 |
                               uint64_t(texture[_mm_extract_epi16(t, 5)]) << 40 |
                               uint64_t(texture[_mm_extract_epi16(t, 6)]) << 48 |
                               uint64_t(texture[_mm_extract_epi16(t, 7)]) << 56;
        std::memcpy(out + k, &eight, sizeof eight);
        u_low = _mm_add_epi32(u_low, step_u);
        v_low = _mm_add_epi32(v_low, step_v);
        u_high = _mm_add_epi32(u_high, step_u);
        v_high = _mm_add_epi32(v_high, step_v);
    }
    u += uint32_t(k) * du;
    v += uint32_t(k) * dv;
#endif
    for (; k < s.count; k++) {
        out[k] = Texel(texture, u, v);
        u += du;
        v += dv;
    }
}

void Span_Row(const SpanTarget &t, int32_t x1, int32_t u1, int32_t v1, int32_t x2, int32_t u2, int32_t v2,
              int32_t row)
{
    Span span;
    if (row < 0 || row >= t.rows || !Clip_Span(x1, u1, v1, x2, u2, v2, span))
        return;
    Fill_Span(t.pixels + size_t(row) * ROW_BYTES + size_t(span.x), World.textureimage, span);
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
        int32_t *row = World.texturepoint[y];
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
    for (auto &row : World.texturepoint)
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
        int32_t *row = World.texturepoint[y];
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
        out[k] = World.textureimage[((uv >> 16) & 0xFF00u) | ((uv >> 8) & 0xFFu)];
        uv += step;
    }
}
