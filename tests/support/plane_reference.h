// A plain per-pixel renderer of the tile planes for the plane drawers' tests: each view pixel
// straight from its kind's closed form, then the empty and opaque rules.
#pragma once

#include "CommonIO/CommonIO.h"
#include "game/game.h"

#include <cstdint>
#include <vector>

namespace plane_reference {

inline int64_t Floor_Mod(int64_t value, int64_t n)
{
    const int64_t r = value % n;
    return r < 0 ? r + n : r;
}

// The view as drawn: one value per pixel, the palette index at 8 bits, the colour at 32 bits.
struct Picture {
    int width, height;
    bool colours; // 32-bit: LongPal[index]
    std::vector<uint32_t> pixels;
};

// Cell (column, row) of the plane, or -1 for none; the pixel at (X & 7, Y & 7) of its tile is drawn
// by the rules: a cell past the tile set draws nothing, cell 0 only in a plane drawn whole, and a
// tile drawn whole (plane or tile flag) writes its index-0 pixels too.
inline void Put(Picture &view, const TilePlane &p, bool opaque_plane, int sx, int sy, int64_t column,
                int64_t row, int64_t X, int64_t Y)
{
    if (column < 0 || row < 0 || column >= int64_t(p.width) || row >= int64_t(p.height))
        return;
    const uint16_t cell = p.map[row * p.width + column];
    if (cell >= Max_Tiles || (!opaque_plane && cell == 0))
        return;
    const LevelTile &tile = LevelTiles[cell];
    const uint8_t index = tile.current[Floor_Mod(Y, 8) * 8 + Floor_Mod(X, 8)];
    if (index == 0 && !opaque_plane && !tile.opaque)
        return;
    view.pixels[size_t(sy) * view.width + sx] = view.colours ? LongPal[index] : index;
}

// Flat: world pixel (px + x, py + y), its tile column and row each brought into the wrap bounds
// (in tiles, the far ones rounded up) by whole spans.
inline void Flat(Picture &view, const TilePlane &p, bool opaque_plane, int32_t px, int32_t py,
                 int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int64_t left = x1 >> 3, top = y1 >> 3;
    const int64_t right = (x2 >> 3) + ((x2 & 7) != 0), bottom = (y2 >> 3) + ((y2 & 7) != 0);
    if (right <= left || bottom <= top)
        return;
    for (int sy = 0; sy < view.height; sy++)
        for (int sx = 0; sx < view.width; sx++) {
            const int64_t X = int64_t(px) + sx, Y = int64_t(py) + sy;
            const int64_t column = left + Floor_Mod((X >> 3) - left, right - left);
            const int64_t row = top + Floor_Mod((Y >> 3) - top, bottom - top);
            Put(view, p, opaque_plane, sx, sy, column, row, X, Y);
        }
}

// Relative: plane pixel (px + x, py + y) shows cell (column mod w, row mod h).
inline void Relative(Picture &view, const TilePlane &p, bool opaque_plane)
{
    const int64_t w = p.line_wrap[0], h = p.wrap_count;
    if (w < 1 || w > int64_t(p.width) || h < 1 || h > int64_t(p.height) ||
        p.wrap_size != int64_t(p.width) * h)
        return;
    for (int sy = 0; sy < view.height; sy++)
        for (int sx = 0; sx < view.width; sx++) {
            const int64_t X = int64_t(p.line_offsets[0]) + sx, Y = int64_t(p.plane_offset) + sy;
            Put(view, p, opaque_plane, sx, sy, Floor_Mod(X >> 3, w), Floor_Mod(Y >> 3, h), X, Y);
        }
}

} // namespace plane_reference
