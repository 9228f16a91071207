// Lined planes: every pixel row (horizontally lined) or pixel column (vertically lined) of the
// plane scrolls along itself by its own line offset and repeats after its own line wrap size; the
// lines scroll across together by the cross offset and repeat after 8 x wrap count of them. No
// blitter is called: each line cuts its tiles itself.
#pragma once

#include "Scrollers/Scrollers.h"
#include "Scrollers/frame.h"

#include "script/script.h"

namespace scroller_frame {

// Tiles one pixel row of a horizontally lined plane touches: register 11 while it lies in
// 2..width / 8 + 1, else width / 8 + 1, so that no row reaches past the view (scripts can write
// it, and a mode of another width may have left it).
inline int32_t Row_Tiles(int32_t width)
{
    const int32_t tiles = Registers[REG_DRAW_SIZE_X];
    return tiles >= 2 && tiles <= width / 8 + 1 ? tiles : width / 8 + 1;
}

// One line of `tiles` tiles from `target`, its pixels TargetStep apart (`step` apart for
// STEP_OF_CALL): pixel `across` of each
// tile's pixel row or column (SourceStep apart along it), from pixel o & 7 of tile (o >> 3) mod n
// on, so that the first and last tile are cut. Cell i of the line is map[base + i] along a row, or
// map[row_offsets[i] + base] down a column. The cut tiles leave their index-0 pixels untouched
// whatever the tile's flag; only a plane drawn whole writes them. The whole tiles between them
// that are not opaque keep their pixels by the rule.
template <typename Pixel, bool OpaquePlane, Inner_Rule Rule, int TargetStep, int SourceStep>
void Draw_Line(const Tile_Set &set, const uint16_t *map, const int32_t *row_offsets,
               Pixel *target, int32_t o, int32_t n, int32_t base, int across, int tiles,
               int step = TargetStep)
{
    constexpr bool DOWN = SourceStep != 1;
    const int target_step = TargetStep != STEP_OF_CALL ? TargetStep : step;
    int32_t i = int32_t(Floor_Mod(o >> 3, n));
    const int f = o & 7;
    const auto tile = [&]() {
        return set.Cell<OpaquePlane>(DOWN ? map[row_offsets[i] + base] : map[base + i]);
    };
    const auto next = [&]() {
        if (++i == n)
            i = 0;
    };
    if (const LevelTile *t = tile())
        Copy_Pixels<Pixel, OpaquePlane, Inner_Rule::Index, TargetStep, SourceStep>(
            target, t->current + across + f * SourceStep, 8 - f, step);
    target += (8 - f) * target_step;
    for (int k = 2; k < tiles; k++, target += 8 * target_step) {
        next();
        const LevelTile *t = tile();
        if (!t)
            continue;
        if (OpaquePlane || t->opaque)
            Copy_Eight<Pixel, true, Rule, TargetStep, SourceStep>(target, t->current + across,
                                                                  step);
        else
            Copy_Eight<Pixel, false, Rule, TargetStep, SourceStep>(target, t->current + across,
                                                                   step);
    }
    next();
    if (const LevelTile *t = f ? tile() : nullptr)
        Copy_Pixels<Pixel, OpaquePlane, Inner_Rule::Index, TargetStep, SourceStep>(
            target, t->current + across, f, step);
}

// Horizontally lined (Vertical false): the view's H pixel rows in memory order from its first
// pixel, each 8 x (Row_Tiles - 1) pixels long, showing plane pixel rows from the cross offset on.
// Vertically lined: the view's W pixel columns, each H pixels down. A plane outside its limits
// (wrap count 1..height with a map of width x wrap count, or 1..width) draws nothing, and a line
// whose wrap size lies outside 1..width (rows) or 1..height (columns) leaves its pixels as they
// were. Only the columns take the rule; rows keep the index rule. The lines are cut pixel by pixel
// at the view's far edge, so a custom view may have any height (rows) or any width (columns).
template <typename Size, typename Pixel, bool OpaquePlane, bool Vertical,
          Inner_Rule Rule = Inner_Rule::Index>
void Draw_Lined(TilePlane *plane)
{
    const Size view;
    if (!Plane_Fits<Vertical, !Vertical>(view))
        return;
    const int32_t W = view.width, H = view.height;
    const TilePlane &p = *plane;
    const int32_t count = p.wrap_count;
    if (count < 1 || uint32_t(count) > (Vertical ? p.width : p.height) ||
        (!Vertical && int64_t(p.wrap_size) != int64_t(p.width) * count))
        return;
    const int32_t period = 8 * count;
    const uint32_t reach = Vertical ? p.height : p.width;
    int32_t line = int32_t(Floor_Mod(p.plane_offset, period));
    Pixel *const buffer = reinterpret_cast<Pixel *>(double_buffer);
    const int lines = Vertical ? W : H;
    const int tiles = Vertical ? H / 8 + 1 : Row_Tiles(W);
    Pixel *target = Vertical ? buffer + ScreenRowOff[0] : buffer;
    const Tile_Set set;
    const uint16_t *const map = p.map;
    const int32_t *const rows = p.row_offsets;
    for (int k = 0; k < lines; k++) {
        const int32_t n = p.line_wrap[line];
        if (n >= 1 && uint32_t(n) <= reach) {
            if (Vertical)
                Draw_Line<Pixel, OpaquePlane, Inner_Rule_Of<Pixel, OpaquePlane, Rule>,
                          Fixed_Width<Size>, 8>(set, map, rows, target, p.line_offsets[line], n,
                                                line >> 3, line & 7, tiles, W);
            else
                Draw_Line<Pixel, OpaquePlane, Inner_Rule::Index, 1, 1>(
                    set, map, rows, target, p.line_offsets[line], n, rows[line >> 3],
                    (line & 7) * 8, tiles);
        }
        target += Vertical ? 1 : 8 * tiles - 8;
        if (++line == period)
            line = 0;
    }
}

} // namespace scroller_frame

// The lined drawers of a size: the plain vertically lined one writes its whole tiles by the size's
// rule.
#define YARV_DEFINE_LINED(size, w, h, pixel, rule) \
    void Draw_Layer_Horizontal_Lined_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Lined<View_Size<w, h>, pixel, false, false>(plane); \
    } \
    void Draw_Layer_Horizontal_Lined_Opaque_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Lined<View_Size<w, h>, pixel, true, false>(plane); \
    } \
    void Draw_Layer_Vertical_Lined_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Lined<View_Size<w, h>, pixel, false, true, Inner_Rule::rule>(plane); \
    } \
    void Draw_Layer_Vertical_Lined_Opaque_##size(TilePlane *plane) \
    { \
        scroller_frame::Draw_Lined<View_Size<w, h>, pixel, true, true>(plane); \
    }
