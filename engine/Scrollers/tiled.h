// Tiled planes: every tile row (horizontally tiled) or tile column (vertically tiled) scrolls along
// itself by its own line offset and repeats after its own line wrap size; the lines scroll across
// together by the cross offset and repeat after the wrap count.
#pragma once

#include "Scrollers/Scrollers.h"
#include "Scrollers/frame.h"

namespace scroller_frame {

// Line k of the grid is plane line (cross offset >> 3) + k, wrapped by the wrap count. It starts at
// its own line offset o: its first tile is (o >> 3) mod n, where n is its line wrap size, 0-7
// pixels before the view's edge. A line whose n lies outside 1..reach shows nothing; the cells of
// the others are left in the run as tile indices along the line.
template <typename Size, Lines Way>
void Place_Lines(const TilePlane &p, Placement<Size, Way> &at, uint32_t reach)
{
    at.cross = p.plane_offset & 7;
    const int64_t first = p.plane_offset >> 3;
    for (int k = 0; k < at.Line_Count(); k++) {
        const int64_t line = Floor_Mod(first + k, p.wrap_count);
        const int32_t o = p.line_offsets[line], n = p.line_wrap[line];
        at.along[k] = at.runs[k];
        at.shift[k] = o & 7;
        if (n < 1 || uint32_t(n) > reach) {
            at.base[k] = NO_CELL;
            continue;
        }
        at.base[k] = int32_t(line);
        Wrap_Line(at.runs[k], at.Along_Count(), o >> 3, 0, n, reach);
    }
}

// Horizontally tiled: the lines are tile rows, at most height of them repeating, each at most width
// tiles long, in a map of width x wrap count cells; a plane outside these limits draws nothing.
template <typename Size>
bool Place_Horizontal(const TilePlane &p, Placement<Size, Lines::Rows> &at)
{
    const int32_t count = p.wrap_count;
    if (count < 1 || uint32_t(count) > p.height ||
        int64_t(p.wrap_size) != int64_t(p.width) * count)
        return false;
    Place_Lines(p, at, p.width);
    for (int k = 0; k < at.Line_Count(); k++)
        if (at.base[k] != NO_CELL)
            at.base[k] = p.row_offsets[at.base[k]];
    return true;
}

// Vertically tiled: the lines are tile columns, at most width of them repeating, each at most
// height tiles long; the tiles along a column are map rows.
template <typename Size>
bool Place_Vertical(const TilePlane &p, Placement<Size, Lines::Columns> &at)
{
    const int32_t count = p.wrap_count;
    if (count < 1 || uint32_t(count) > p.width)
        return false;
    Place_Lines(p, at, p.height);
    for (int k = 0; k < at.Line_Count(); k++)
        if (at.base[k] != NO_CELL)
            for (int j = 0; j < at.Along_Count(); j++)
                at.runs[k][j] = p.row_offsets[at.runs[k][j]];
    return true;
}

} // namespace scroller_frame

// The tiled drawers of a size: the plain ones write their inner tiles by the size's rule.
#define YARV_DEFINE_TILED(size, w, h, pixel, rule) \
    void Draw_Layer_Horizontal_Tiled_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Layer<View_Size<w, h>, pixel, false, Inner_Rule::rule, \
                                   scroller_frame::Lines::Rows, \
                                   scroller_frame::Place_Horizontal<View_Size<w, h>>>(plane); \
    } \
    void Draw_Layer_Horizontal_Tiled_Opaque_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Layer<View_Size<w, h>, pixel, true, Inner_Rule::rule, \
                                   scroller_frame::Lines::Rows, \
                                   scroller_frame::Place_Horizontal<View_Size<w, h>>>(plane); \
    } \
    void Draw_Layer_Vertical_Tiled_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Layer<View_Size<w, h>, pixel, false, Inner_Rule::rule, \
                                   scroller_frame::Lines::Columns, \
                                   scroller_frame::Place_Vertical<View_Size<w, h>>>(plane); \
    } \
    void Draw_Layer_Vertical_Tiled_Opaque_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Layer<View_Size<w, h>, pixel, true, Inner_Rule::rule, \
                                   scroller_frame::Lines::Columns, \
                                   scroller_frame::Place_Vertical<View_Size<w, h>>>(plane); \
    }
