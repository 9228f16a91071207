// A plain per-pixel renderer of the tile planes for the plane drawers' tests: each view pixel
// straight from its kind's closed form, then the empty and opaque rules.
#pragma once

#include "CommonIO/CommonIO.h"
#include "Scrollers/Scrollers.h"
#include "game/game.h"

#include <cstdint>
#include <vector>

namespace plane_reference {

inline int64_t Floor_Mod(int64_t value, int64_t n)
{
    const int64_t r = value % n;
    return r < 0 ? r + n : r;
}

// The value a view of 1, 2 or 4 bytes a pixel holds for a palette index: the index, the low half
// of its LongPal entry, or the entry.
inline uint32_t Value(int bytes, uint8_t index)
{
    return bytes == 1 ? index : bytes == 2 ? LongPal[index] & 0xFFFF : LongPal[index];
}

// The view as drawn: one value per pixel.
struct Picture {
    int width, height;
    int bytes;
    std::vector<uint32_t> pixels;
};

// Cell (column, row) of the plane, or -1 for none; the pixel at (X & 7, Y & 7) of its tile is drawn
// by the rules: a cell past the tile set draws nothing, cell 0 only in a plane drawn whole, and a
// tile drawn whole (plane or tile flag, the flag only away from a lined plane's cut edge tiles)
// writes every pixel. Any other tile leaves its pixels of index 0, or under the colour rule those
// whose value is 0, as they were; a cut edge tile keeps the index rule.
inline void Put(Picture &view, const TilePlane &p, bool opaque_plane, int sx, int sy, int64_t column,
                int64_t row, int64_t X, int64_t Y, bool cut_edge = false,
                Inner_Rule rule = Inner_Rule::Index)
{
    if (column < 0 || row < 0 || column >= int64_t(p.width) || row >= int64_t(p.height))
        return;
    const uint16_t cell = p.map[row * p.width + column];
    if (cell >= Max_Tiles || (!opaque_plane && cell == 0))
        return;
    const LevelTile &tile = LevelTiles[cell];
    const uint8_t index = tile.current[Floor_Mod(Y, 8) * 8 + Floor_Mod(X, 8)];
    const uint32_t value = Value(view.bytes, index);
    const bool by_colour = rule == Inner_Rule::Colour && !cut_edge;
    if (!opaque_plane && (cut_edge || !tile.opaque) && (by_colour ? value == 0 : index == 0))
        return;
    view.pixels[size_t(sy) * view.width + sx] = value;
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

// Flat without repeating, as the custom-size flat drawers show a plane: world pixel
// (camx + x, camy + y) from the map cell it lies in. A pixel off the map, or in a cell past the
// tile set, shows BadTile with all its pixels.
inline void Flat_Unwrapped(Picture &view, const TilePlane &p, bool opaque_plane, int32_t camx,
                           int32_t camy)
{
    for (int sy = 0; sy < view.height; sy++)
        for (int sx = 0; sx < view.width; sx++) {
            const int64_t X = int64_t(camx) + sx, Y = int64_t(camy) + sy;
            const int64_t column = X >> 3, row = Y >> 3;
            if (column >= 0 && row >= 0 && column < int64_t(p.width) &&
                row < int64_t(p.height) && p.map[row * p.width + column] < Max_Tiles) {
                Put(view, p, opaque_plane, sx, sy, column, row, X, Y);
                continue;
            }
            const uint8_t index = BadTile.current[Floor_Mod(Y, 8) * 8 + Floor_Mod(X, 8)];
            view.pixels[size_t(sy) * view.width + sx] = Value(view.bytes, index);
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

// Whether a tiled or lined plane keeps its kind's limits: a wrap count of 1..height lines (tile
// rows, kinds 2 and 4) in a map of width x wrap count cells, or of 1..width lines (tile columns,
// kinds 3 and 5).
inline bool Plane_Fits(const TilePlane &p, bool columns)
{
    const int64_t count = p.wrap_count;
    if (columns)
        return count >= 1 && count <= int64_t(p.width);
    return count >= 1 && count <= int64_t(p.height) && p.wrap_size == int64_t(p.width) * count;
}

// The wrap size of a line, or 0 for a line outside 1..reach, which shows nothing.
inline int64_t Line_Wrap(const TilePlane &p, int64_t line, uint32_t reach)
{
    const int64_t n = p.line_wrap[line];
    return n >= 1 && n <= int64_t(reach) ? n : 0;
}

// Tiled: view pixel (x, y) of a horizontally tiled plane lies on plane pixel row
// Y = cross offset + y, in tile row r = (Y >> 3) mod wrap count, whose own offset o and wrap size
// n give its pixel column X = o + x and tile column (X >> 3) mod n. A vertically tiled plane
// (columns) is the same with rows and columns exchanged. The tiles are those of a grid one larger
// than the view each way, from the tile the view's first pixel lies in; a tile in neither the
// first nor the last line of it, nor first or last on its line, is inner and takes the rule.
inline void Tiled(Picture &view, const TilePlane &p, bool opaque_plane, bool columns,
                  Inner_Rule rule = Inner_Rule::Index)
{
    if (!Plane_Fits(p, columns))
        return;
    const int64_t lines = (columns ? view.width : view.height) / 8 + 1;
    const int64_t tiles = (columns ? view.height : view.width) / 8 + 1;
    for (int sy = 0; sy < view.height; sy++)
        for (int sx = 0; sx < view.width; sx++) {
            const int64_t across = int64_t(p.plane_offset) + (columns ? sx : sy);
            const int64_t line = Floor_Mod(across >> 3, p.wrap_count);
            const int64_t n = Line_Wrap(p, line, columns ? p.height : p.width);
            if (!n)
                continue;
            const int64_t along = int64_t(p.line_offsets[line]) + (columns ? sy : sx);
            const int64_t tile = Floor_Mod(along >> 3, n);
            const int64_t k = (across >> 3) - (int64_t(p.plane_offset) >> 3);
            const int64_t j = (along >> 3) - (int64_t(p.line_offsets[line]) >> 3);
            const Inner_Rule here =
                k > 0 && k < lines - 1 && j > 0 && j < tiles - 1 ? rule : Inner_Rule::Index;
            if (columns)
                Put(view, p, opaque_plane, sx, sy, line, tile, across, along, false, here);
            else
                Put(view, p, opaque_plane, sx, sy, tile, line, along, across, false, here);
        }
}

// Horizontally lined: view row y shows plane pixel row L = (cross offset + y) mod 8 x wrap count,
// pixel u = o + k of it at the k-th pixel of the row, o its own offset, in tile column
// (u >> 3) mod n of tile row L >> 3. The rows follow each other in memory order, each
// 8 x (tiles - 1) pixels long, tiles being register 11 while it lies in 2..width / 8 + 1 and
// width / 8 + 1 otherwise; the first 8 - (o & 7) and the last o & 7 pixels of a row are its cut
// edge tiles.
inline void Horizontal_Lined(Picture &view, const TilePlane &p, bool opaque_plane, int32_t reg11)
{
    if (!Plane_Fits(p, false))
        return;
    const int64_t full = view.width / 8 + 1;
    const int64_t length = 8 * (reg11 >= 2 && reg11 <= full ? reg11 : full) - 8;
    for (int64_t y = 0; y < view.height; y++) {
        const int64_t L = Floor_Mod(int64_t(p.plane_offset) + y, 8 * int64_t(p.wrap_count));
        const int64_t n = Line_Wrap(p, L, p.width), o = p.line_offsets[L];
        for (int64_t k = 0; n && k < length; k++) {
            const int64_t u = o + k, at = y * length + k;
            const bool cut = k < 8 - Floor_Mod(o, 8) || k >= length - Floor_Mod(o, 8);
            Put(view, p, opaque_plane, int(at % view.width), int(at / view.width),
                Floor_Mod(u >> 3, n), L >> 3, u, L, cut);
        }
    }
}

// Vertically lined: view column x shows plane pixel column C = (cross offset + x) mod
// 8 x wrap count, pixel v = o + y of it at view row y, in tile row (v >> 3) mod n of tile column
// C >> 3; the first 8 - (o & 7) and the last o & 7 rows are its cut edge tiles, the whole tiles
// between them take the rule.
inline void Vertical_Lined(Picture &view, const TilePlane &p, bool opaque_plane,
                           Inner_Rule rule = Inner_Rule::Index)
{
    if (!Plane_Fits(p, true))
        return;
    for (int sx = 0; sx < view.width; sx++) {
        const int64_t C = Floor_Mod(int64_t(p.plane_offset) + sx, 8 * int64_t(p.wrap_count));
        const int64_t n = Line_Wrap(p, C, p.height), o = p.line_offsets[C];
        for (int sy = 0; n && sy < view.height; sy++) {
            const int64_t v = o + sy;
            const bool cut = sy < 8 - Floor_Mod(o, 8) || sy >= view.height - Floor_Mod(o, 8);
            Put(view, p, opaque_plane, sx, sy, C >> 3, Floor_Mod(v >> 3, n), C, v, cut, rule);
        }
    }
}

} // namespace plane_reference
