// The level's tile planes: set-up per scroll kind, copying, kind changes and insertion.
#include "game/game.h"

#include "game/datafile.h"

#include <cstdlib>
#include <cstring>

TilePlane *Tile_Plane;
uint8_t Num_Tile_Planes;

namespace {

// Kinds whose scroll lines run along rows (line_wrap counts columns, wrap_count rows).
bool Row_Kind(uint8_t kind)
{
    return kind == 0 || kind == 1 || kind == 2 || kind == 4;
}

// The map holds one spare row past the last and one more entry after it, so a 10 x 4 plane takes
// 51 entries.
size_t Map_Entries(uint32_t width, uint32_t height)
{
    return (size_t)width * ((size_t)height + 1) + 1;
}

// The pointers are nulled so a later free or realloc of them is harmless.
void Free_Line_Tables(TilePlane &p)
{
    free(p.line_wrap);
    free(p.line_speeds);
    free(p.line_offsets);
    p.line_wrap = nullptr;
    p.line_speeds = nullptr;
    p.line_offsets = nullptr;
}

// Row offsets, per-line tables, wrap count and speeds for the plane's kind and size.
void Build_Plane_Tables(TilePlane &p)
{
    // Any old row_offsets must already be freed by the caller, because this allocates a new table
    // over it.
    p.row_offsets = (int32_t *)CheckedAlloc((size_t)p.height * sizeof(int32_t), "level data");
    for (uint32_t r = 0; r < p.height; r++)
        p.row_offsets[r] = (int32_t)(r * p.width);
    const uint32_t lines = Plane_Scroll_Lines(p.kind, p.width, p.height);
    // Kinds 0-5 get one wrap, offset and speed per scroll line, and other kinds get none. For kind
    // 2 at 16 x 8 there are 8 lines, each wrapping at 16 columns, and wrap_count is 8. Offsets and
    // speeds start at zero.
    if (p.kind <= 5) {
        const bool rows = Row_Kind(p.kind);
        p.line_wrap = (int32_t *)CheckedAlloc((size_t)lines * sizeof(int32_t), "level data");
        for (uint32_t i = 0; i < lines; i++)
            p.line_wrap[i] = (int32_t)(rows ? p.width : p.height);
        p.line_offsets = (int32_t *)CheckedZalloc((size_t)lines * sizeof(int32_t), 1, "level data");
        p.line_speeds = (uint8_t *)CheckedZalloc(lines, 1, "level data");
        p.wrap_count = (int32_t)(rows ? p.height : p.width);
        p.plane_speed = 0;
    } else {
        p.line_wrap = nullptr;
        p.line_offsets = nullptr;
        p.line_speeds = nullptr;
        p.wrap_count = 0;
    }
    p.plane_offset = 0;
}

} // namespace

uint32_t Plane_Scroll_Lines(uint8_t kind, uint32_t width, uint32_t height)
{
    // Kinds 0 and 1 scroll as a single line, kinds 2 and 3 per row or column, and kinds 4 and 5
    // eight lines per row or column. Any other kind has none.
    switch (kind) {
    case 0:
    case 1:
        return 1;
    case 2:
        return height;
    case 3:
        return width;
    case 4:
        return 8 * height;
    case 5:
        return 8 * width;
    default:
        return 0;
    }
}

bool Plane_Size_Fits(uint64_t width, uint64_t height)
{
    // The 64-bit sides keep the product from overflowing, and the sum is the same count that
    // Map_Entries allocates.
    return width <= MAX_PLANE_SIDE && height <= MAX_PLANE_SIDE &&
           width * (height + 1) + 1 <= MAX_PLANE_CELLS;
}

namespace {

// Tile_Plane_Init; with `filled` the first width x height map entries are left for the caller.
TilePlane *Set_Up_Plane(TilePlane *plane, uint8_t kind, uint32_t width, uint32_t height, bool filled)
{
    TilePlane &p = *plane;
    p.kind = kind;
    p.width = width;
    p.height = height;
    p.wrap_size = (int32_t)(width * height);
    p.visible[0] = p.visible[1] = 0;
    p.effect = -1;
    Build_Plane_Tables(p);
    // A filled map leaves its width x height cells unset for the caller and zeroes only the spare
    // entries. Otherwise the whole map is zeroed.
    if (filled) {
        const size_t cells = (size_t)width * height;
        p.map = (uint16_t *)CheckedAlloc(Map_Entries(width, height) * sizeof(uint16_t), "level data");
        memset(p.map + cells, 0, (Map_Entries(width, height) - cells) * sizeof(uint16_t));
    } else {
        p.map = (uint16_t *)CheckedZalloc(Map_Entries(width, height) * sizeof(uint16_t), 1, "level data");
    }
    p.pal_offset = 0;
    return plane;
}

} // namespace

TilePlane *Tile_Plane_Init(TilePlane *plane, uint8_t kind, uint32_t width, uint32_t height)
{
    return Set_Up_Plane(plane, kind, width, height, false);
}

TilePlane *Tile_Plane_Init_Filled(TilePlane *plane, uint8_t kind, uint32_t width, uint32_t height)
{
    return Set_Up_Plane(plane, kind, width, height, true);
}

void Switch_Plane_Type(TilePlane *plane, uint8_t kind)
{
    // The map and size are kept, and the tables are rebuilt for the new kind, so line offsets and
    // speeds return to zero.
    TilePlane &p = *plane;
    Free_Line_Tables(p);
    free(p.row_offsets);
    p.kind = kind;
    p.effect = -1;
    p.wrap_size = (int32_t)(p.width * p.height);
    Build_Plane_Tables(p);
}

void Copy_Tile_Plane(TilePlane *source, TilePlane *destination)
{
    const TilePlane &s = *source;
    TilePlane &d = *destination;
    d.kind = s.kind;
    d.width = s.width;
    d.height = s.height;
    d.wrap_size = s.wrap_size;
    d.effect = -1;
    // The destination's buffers are reallocated to the source's sizes, so they must be valid or
    // null. Its visible, pal_offset and plane_offset are left as they were.
    d.row_offsets = (int32_t *)CheckedRealloc(d.row_offsets, (size_t)s.height * sizeof(int32_t), "level data");
    memcpy(d.row_offsets, s.row_offsets, (size_t)s.height * sizeof(int32_t));
    if (s.kind <= 5) {
        const size_t lines = Plane_Scroll_Lines(s.kind, s.width, s.height);
        d.line_wrap = (int32_t *)CheckedRealloc(d.line_wrap, lines * sizeof(int32_t), "level data");
        d.line_offsets = (int32_t *)CheckedRealloc(d.line_offsets, lines * sizeof(int32_t), "level data");
        d.line_speeds = (uint8_t *)CheckedRealloc(d.line_speeds, lines, "level data");
        if (lines) {
            memcpy(d.line_wrap, s.line_wrap, lines * sizeof(int32_t));
            memcpy(d.line_offsets, s.line_offsets, lines * sizeof(int32_t));
            memcpy(d.line_speeds, s.line_speeds, lines);
        }
        d.wrap_count = s.wrap_count;
        d.plane_speed = s.plane_speed;
    } else {
        // A source kind past 5 has no line tables, so the destination's are freed.
        Free_Line_Tables(d);
    }
    const size_t entries = Map_Entries(s.width, s.height);
    const size_t rows = (size_t)s.width * s.height;
    d.map = (uint16_t *)CheckedRealloc(d.map, entries * sizeof(uint16_t), "level data");
    memcpy(d.map, s.map, rows * sizeof(uint16_t));
    // The spare row is not copied, but it stays zero as every map's spare row is.
    memset(d.map + rows, 0, (entries - rows) * sizeof(uint16_t));
}

void LE_InsertLayer(uint8_t index, int width, int height, uint8_t kind)
{
    // Nothing happens when the index is past the end, the count is already 255, or the size is
    // negative or does not fit.
    if (index > Num_Tile_Planes || Num_Tile_Planes == UINT8_MAX)
        return;
    if (width < 0 || height < 0 || !Plane_Size_Fits((uint64_t)width, (uint64_t)height))
        return;
    Num_Tile_Planes++;
    Tile_Plane = (TilePlane *)CheckedRealloc(Tile_Plane, Num_Tile_Planes * sizeof(TilePlane), "level data");
    TilePlane *last = &Tile_Plane[Num_Tile_Planes - 1];
    memset(last, 0, sizeof *last);
    Tile_Plane_Init(last, kind, (uint32_t)width, (uint32_t)height);
    // The new plane is appended and initialised at the end. Then each plane from the index up is
    // copied one slot toward the end, working from the top down so no source is overwritten before
    // it is copied.
    for (int j = Num_Tile_Planes - 1; j > index; j--)
        Copy_Tile_Plane(&Tile_Plane[j - 1], &Tile_Plane[j]);
}

void Free_Tile_Planes()
{
    // A null plane array is handled, and each plane's pointers are nulled after freeing.
    for (int i = 0; Tile_Plane && i < Num_Tile_Planes; i++) {
        TilePlane &p = Tile_Plane[i];
        Free_Line_Tables(p);
        free(p.row_offsets);
        free(p.map);
        p.row_offsets = nullptr;
        p.map = nullptr;
    }
    free(Tile_Plane);
    Tile_Plane = nullptr;
    Num_Tile_Planes = 0;
}

// A pixel outside the plane, on a missing plane or over a tile number past Max_Tiles gives 0.
int Get_World_Coordinate(int x, int y, uint8_t plane)
{
    if (x < 0 || y < 0 || plane >= Num_Tile_Planes)
        return 0;
    const TilePlane &p = Tile_Plane[plane];
    const uint32_t column = (uint32_t)x / 8, row = (uint32_t)y / 8;
    if (column >= p.width || row >= p.height)
        return 0;
    const uint16_t tile = p.map[column + p.row_offsets[row]];
    if (tile >= Max_Tiles)
        return 0;
    // Solidity is stored column by column within the 8 x 8 tile. For x = 19 and y = 5 the tile is
    // column 2, row 0, and the index is 3 * 8 + 5 = 29.
    return LevelTiles[tile].solidity[(x % 8) * 8 + y % 8];
}
