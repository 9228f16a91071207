// Flat planes scroll with the camera and repeat the level outside the view's wrap bounds (at the
// custom size they are drawn once, the bad tile past their map); relative planes repeat the block
// at the top-left of their map, scrolled by their own offsets.
#pragma once

#include "Scrollers/Scrollers.h"
#include "Scrollers/frame.h"

#include "script/script.h"

namespace scroller_frame {

template <typename Size>
using Row_Placement = Placement<Size, Lines::Rows>;

// Bounds in pixels to whole tiles, the far bound rounded up.
inline int64_t Tile_Floor(int32_t pixel) { return pixel >> 3; }
inline int64_t Tile_Ceiling(int32_t pixel) { return (pixel >> 3) + ((pixel & 7) != 0); }

// The plane placed as one piece at scroll position (px, py): every row shows the columns of the
// first run; the rows' own map rows are left to the kind.
template <typename Size>
void Place_Whole(Row_Placement<Size> &at, int32_t px, int32_t py)
{
    at.cross = py & 7;
    for (int k = 0; k < at.Line_Count(); k++) {
        at.shift[k] = px & 7;
        at.along[k] = at.runs[0];
    }
}

// Each row's map row to the map index of its first cell.
template <typename Size>
void Rows_To_Starts(const TilePlane &p, Row_Placement<Size> &at)
{
    for (int k = 0; k < at.Line_Count(); k++)
        if (at.base[k] != NO_CELL)
            at.base[k] = p.row_offsets[at.base[k]];
}

// Flat: the camera is the scroll position; the wrap bounds of the view being drawn (registers
// 23 + v to 29 + v) fix where the level repeats. Empty bounds draw nothing.
template <typename Size>
bool Place_Flat(const TilePlane &p, Row_Placement<Size> &at)
{
    const uint32_t v = Scroller_View();
    const int64_t left = Tile_Floor(Registers[REG_LEFT_BOUND_P0 + v]);
    const int64_t top = Tile_Floor(Registers[REG_TOP_BOUND_P0 + v]);
    const int64_t right = Tile_Ceiling(Registers[REG_RIGHT_BOUND_P0 + v]);
    const int64_t bottom = Tile_Ceiling(Registers[REG_BOTTOM_BOUND_P0 + v]);
    if (right <= left || bottom <= top)
        return false;
    const int32_t px = Registers[REG_CAMERA_X], py = Registers[REG_CAMERA_Y];
    Place_Whole(at, px, py);
    Wrap_Line(at.runs[0], at.Along_Count(), px >> 3, left, right - left, p.width);
    Wrap_Line(at.base, at.Line_Count(), py >> 3, top, bottom - top, p.height);
    Rows_To_Starts(p, at);
    return true;
}

// Flat at the custom size: the camera is the scroll position and the plane is drawn once, at its
// place in the world; a column or row off the map is left out, for the frame to show the bad tile
// there. Only the camera registers and the plane's size, map and row starts are read.
template <typename Size>
bool Place_Flat_Unwrapped(const TilePlane &p, Row_Placement<Size> &at)
{
    const int32_t px = Registers[REG_CAMERA_X], py = Registers[REG_CAMERA_Y];
    Place_Whole(at, px, py);
    Unwrapped_Line(at.runs[0], at.Along_Count(), px >> 3, p.width);
    Unwrapped_Line(at.base, at.Line_Count(), py >> 3, p.height);
    Rows_To_Starts(p, at);
    return true;
}

// Relative: line offset 0 and the cross offset are the scroll position; the w x h block repeats.
// A block that does not fit the plane, or a map size that is not its cell count, draws nothing.
template <typename Size>
bool Place_Relative(const TilePlane &p, Row_Placement<Size> &at)
{
    const int32_t w = p.line_wrap[0], h = p.wrap_count;
    if (w < 1 || int64_t(w) > p.width || h < 1 || int64_t(h) > p.height ||
        int64_t(p.wrap_size) != int64_t(p.width) * h)
        return false;
    const int32_t px = p.line_offsets[0], py = p.plane_offset;
    Place_Whole(at, px, py);
    Wrap_Line(at.runs[0], at.Along_Count(), px >> 3, 0, w, p.width);
    Wrap_Line(at.base, at.Line_Count(), py >> 3, 0, h, p.height);
    for (int k = 0; k < at.Line_Count(); k++)
        at.base[k] = p.row_offsets[at.base[k]];
    return true;
}

// A flat or relative drawer: both keep the index rule.
template <typename Size, typename Pixel, bool OpaquePlane,
          bool (*Place)(const TilePlane &, Row_Placement<Size> &)>
constexpr auto Draw_Rows =
    Draw_Layer<Size, Pixel, OpaquePlane, Inner_Rule::Index, Lines::Rows, Place>;

// A flat drawer. The fixed sizes repeat the level at the view's wrap bounds; the custom size draws
// the plane once and shows the bad tile off its map and for cells past the tile set.
template <typename Size, typename Pixel, bool OpaquePlane>
void Draw_Flat(TilePlane *plane)
{
    if constexpr (Is_Custom<Size>)
        Draw_Layer<Size, Pixel, OpaquePlane, Inner_Rule::Index, Lines::Rows,
                   Place_Flat_Unwrapped<Size>, Missing_Cells::Bad_Tile>(plane);
    else
        Draw_Rows<Size, Pixel, OpaquePlane, Place_Flat<Size>>(plane);
}

} // namespace scroller_frame

// The flat and relative drawers of a size.
#define YARV_DEFINE_FLAT_RELATIVE(size, w, h, pixel, rule) \
    void Draw_Layer_Flat_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Flat<View_Size<w, h>, pixel, false>(plane); \
    } \
    void Draw_Layer_Flat_Opaque_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Flat<View_Size<w, h>, pixel, true>(plane); \
    } \
    void Draw_Layer_Relative_##size(TilePlane *plane) \
    { \
        using Size = View_Size<w, h>; \
        scroller_frame::Draw_Rows<Size, pixel, false, scroller_frame::Place_Relative<Size>>( \
            plane); \
    } \
    void Draw_Layer_Relative_Opaque_##size(TilePlane *plane) \
    { \
        using Size = View_Size<w, h>; \
        scroller_frame::Draw_Rows<Size, pixel, true, scroller_frame::Place_Relative<Size>>(plane); \
    }
