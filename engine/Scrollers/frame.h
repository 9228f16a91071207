// The frame every plane drawer that places its plane by a scroll position shares: the tile grid
// one column and one row larger than the view, edge tiles through the tile blitters, the tiles
// wholly inside the view copied straight into the render buffer. A kind supplies the scroll
// position and which map column and row each grid column and row shows.
#pragma once

#include "CommonIO/CommonIO.h"
#include "Scrollers/Scrollers.h"

#include <cstdint>
#include <cstring>

namespace scroller_frame {

// Column or row of the grid that shows nothing (outside the plane).
constexpr int32_t NO_CELL = -1;

// Where a plane lies in the view: the scroll position, and per grid column the map column and per
// grid row the cell index of the map row's first cell (NO_CELL for none).
template <int W, int H>
struct Placement {
    static constexpr int COLUMNS = W / 8 + 1;
    static constexpr int ROWS = H / 8 + 1;
    int32_t px, py;
    int32_t columns[COLUMNS];
    int32_t rows[ROWS];
};

// A remainder from 0 to n - 1 for every sign of value (n > 0).
inline int64_t Floor_Mod(int64_t value, int64_t n)
{
    const int64_t r = value % n;
    return r < 0 ? r + n : r;
}

// One tile wholly inside the view at element `target`, copied without clipping: whole, or leaving
// the pixels of index 0 untouched.
template <int W, typename Pixel, bool Whole>
inline void Copy_Tile(Pixel *target, const uint8_t *source)
{
    const uint32_t *palette = LongPal;
    for (int r = 0; r < 8; r++, source += 8, target += W) {
        if constexpr (sizeof(Pixel) == 1) {
            if constexpr (Whole) {
                memcpy(target, source, 8);
            } else {
                for (int c = 0; c < 8; c++)
                    target[c] = source[c] != 0 ? source[c] : target[c];
            }
        } else {
            for (int c = 0; c < 8; c++) {
                const uint8_t index = source[c];
                if (Whole || index != 0)
                    target[c] = Pixel(palette[index]);
            }
        }
    }
}

// The tile record a cell draws, or null for nothing: cell 0 is empty unless the plane is drawn
// whole, and a cell past the tile set is always empty.
template <bool OpaquePlane>
inline LevelTile *Cell_Tile(uint16_t cell)
{
    if (cell >= Max_Tiles || (!OpaquePlane && cell == 0))
        return nullptr;
    return &LevelTiles[cell];
}

template <bool OpaquePlane>
inline void Edge_Tile(const TilePlane &p, const int32_t *row, int32_t column, int32_t x, int32_t y,
                      int32_t camx, int32_t camy)
{
    if (*row == NO_CELL || column == NO_CELL)
        return;
    LevelTile *tile = Cell_Tile<OpaquePlane>(p.map[*row + column]);
    if (!tile)
        return;
    (OpaquePlane || tile->opaque ? Draw_Tile_Opaque : Draw_Tile)(tile, camx, camy, x, y);
}

// Draws the plane as placed. The edge tiles go to the blitters with positions taken from the
// start corner rather than from the scroll position itself, so that no position overflows near
// the 32-bit limits; where they land is the same.
template <int W, int H, typename Pixel, bool OpaquePlane>
void Draw(const TilePlane &p, const Placement<W, H> &at)
{
    using Grid = Placement<W, H>;
    const int32_t camx = at.px & 7, camy = at.py & 7;
    const int32_t *row = at.rows;
    const int32_t *columns = at.columns;
    // First and last rows wholly through the blitters.
    for (int r : {0, Grid::ROWS - 1})
        for (int c = 0; c < Grid::COLUMNS; c++)
            Edge_Tile<OpaquePlane>(p, row + r, columns[c], 8 * c, 8 * r, camx, camy);
    Pixel *const buffer = reinterpret_cast<Pixel *>(double_buffer);
    for (int r = 1; r < Grid::ROWS - 1; r++) {
        Edge_Tile<OpaquePlane>(p, row + r, columns[0], 0, 8 * r, camx, camy);
        Edge_Tile<OpaquePlane>(p, row + r, columns[Grid::COLUMNS - 1], 8 * (Grid::COLUMNS - 1),
                               8 * r, camx, camy);
        if (row[r] == NO_CELL)
            continue;
        const uint16_t *cells = p.map + row[r];
        Pixel *target = buffer + ScreenRowOff[8 * r - camy] + (8 - camx);
        for (int c = 1; c < Grid::COLUMNS - 1; c++, target += 8) {
            if (columns[c] == NO_CELL)
                continue;
            const LevelTile *tile = Cell_Tile<OpaquePlane>(cells[columns[c]]);
            if (!tile)
                continue;
            if (OpaquePlane || tile->opaque)
                Copy_Tile<W, Pixel, true>(target, tile->current);
            else
                Copy_Tile<W, Pixel, false>(target, tile->current);
        }
    }
}

} // namespace scroller_frame
