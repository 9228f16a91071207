// A plain per-pixel reference of the cube world's affine texture filler, for the tests and the
// benchmark: every edge walked row by row from its top, every pixel of a span computed on its own
// from the span's start and steps, and each store checked against the picture's bounds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace texture_reference {

constexpr int32_t ROWS = 240, WIDTH = 320, NONE = -16000;

inline int32_t Low32(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v)));
}

using SpanTable = std::array<std::array<int32_t, 6>, ROWS>;

// One edge into the table: x one step ahead, u and v not; the top row left out, the bottom row in.
inline void Edge(SpanTable &table, const int32_t *p, const int32_t *q)
{
    if (p[1] == q[1])
        return;
    const int32_t *top = p[1] < q[1] ? p : q, *bottom = p[1] < q[1] ? q : p;
    const int64_t h = int64_t(bottom[1]) - top[1];
    const int64_t dx = (int64_t(bottom[0]) - top[0]) * 256 / h;
    const int64_t du = (int64_t(bottom[2]) - top[2]) * 256 / h;
    const int64_t dv = (int64_t(bottom[3]) - top[3]) * 256 / h;
    for (int64_t k = 0; k < h; k++) {
        const int64_t y = int64_t(top[1]) + 1 + k;
        if (y < 0 || y >= ROWS)
            continue;
        const int32_t x = Low32(int64_t(top[0]) * 256 + dx + k * dx) >> 8;
        const int32_t u = Low32(int64_t(top[2]) * 256 + k * du) >> 8;
        const int32_t v = Low32(int64_t(top[3]) * 256 + k * dv) >> 8;
        std::array<int32_t, 6> &row = table[size_t(y)];
        const int at = row[0] == NONE ? 0 : 1;
        row[size_t(at)] = x;
        row[size_t(2 + 2 * at)] = u;
        row[size_t(3 + 2 * at)] = v;
    }
}

// One span into `pixels` (rows of WIDTH bytes, `rows` of them) from the texture (256 x 256).
inline void Span(std::vector<uint8_t> &pixels, int32_t rows, const uint8_t *texture, int32_t x1, int32_t u1,
                 int32_t v1, int32_t x2, int32_t u2, int32_t v2, int32_t row)
{
    if (row < 0 || row >= rows)
        return;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const int64_t n = int64_t(x2) - x1 + 1;
    const int32_t du = Low32(int64_t(Low32((int64_t(u2) - u1) * 256 + 256)) / n);
    const int32_t dv = Low32(int64_t(Low32((int64_t(v2) - v1) * 256 + 256)) / n);
    for (int64_t k = 0; k < n; k++) {
        const int64_t x = x1 + k;
        if (x < 0 || x >= WIDTH)
            continue;
        const uint32_t u = uint32_t(Low32(int64_t(u1) * 256 + k * du));
        const uint32_t v = uint32_t(Low32(int64_t(v1) * 256 + k * dv));
        pixels[size_t(row) * WIDTH + size_t(x)] = texture[((v & 0xFF00u) + (u >> 8)) & 0xFFFFu];
    }
}

// A polygon of n corners (x, y, u, v each); the table is left as the filler leaves texturepoint
// (u and v of rows without their crossing are whatever `table` held).
inline void Polygon(SpanTable &table, std::vector<uint8_t> &pixels, int32_t rows, const uint8_t *texture,
                    const int32_t *corners, int32_t n)
{
    for (auto &row : table)
        row[0] = row[1] = NONE;
    if (n < 2)
        return;
    for (int32_t i = 1; i < n; i++)
        Edge(table, corners + 4 * (i - 1), corners + 4 * i);
    Edge(table, corners + 4 * (n - 1), corners);
    for (int32_t y = 0; y < ROWS; y++) {
        std::array<int32_t, 6> &row = table[size_t(y)];
        if (row[0] == NONE)
            continue;
        if (row[1] == NONE)
            row[1] = row[0];
        Span(pixels, rows, texture, row[0], row[2], row[3], row[1], row[4], row[5], y);
    }
}

} // namespace texture_reference
