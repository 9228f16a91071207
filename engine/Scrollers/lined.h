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

// Sixteen bytes of pixels, and the bit of each lane in a word of keep bits.
template <typename Pixel>
struct Pixel_Lanes;
template <>
struct Pixel_Lanes<uint16_t> {
    typedef uint16_t type __attribute__((vector_size(16)));
    static constexpr type BITS = {1, 2, 4, 8, 16, 32, 64, 128};
};
template <>
struct Pixel_Lanes<uint32_t> {
    typedef uint32_t type __attribute__((vector_size(16)));
    static constexpr type BITS = {1, 2, 4, 8};
};

// Eight converted pixels of a tile's pixel row to target: all of them (Whole), or leaving those
// whose bit is set in `keep` (bit i for pixel i, bits past 7 unread) as they were. Vector moves,
// blended with the view without a branch: whether a tile keeps any pixel is no pattern a branch
// could learn.
template <bool Whole, typename Pixel>
inline void Copy_Converted_Eight(Pixel *target, const Pixel *pixels, unsigned keep = 0)
{
    using Lanes = typename Pixel_Lanes<Pixel>::type;
    constexpr int COUNT = 8 * sizeof(Pixel) / sizeof(Lanes), LANES = 8 / COUNT;
    Lanes row[COUNT];
    memcpy(row, pixels, sizeof row);
    if constexpr (!Whole) {
        Lanes view[COUNT];
        memcpy(view, target, sizeof view);
        for (int k = 0; k < COUNT; k++) {
            const Pixel bits = Pixel(keep >> LANES * k);
            const Lanes kept = Lanes(((Lanes{} + bits) & Pixel_Lanes<Pixel>::BITS) != 0);
            row[k] = (row[k] & ~kept) | (view[k] & kept);
        }
    }
    memcpy(target, row, sizeof row);
}

// count converted pixels to target: all of them (Whole), or leaving those whose index in
// `source` is 0 as they were.
template <bool Whole, typename Pixel>
inline void Copy_Converted_Pixels(Pixel *target, const Pixel *pixels, const uint8_t *source,
                                  int count)
{
    if constexpr (Whole) {
        memcpy(target, pixels, count * sizeof(Pixel));
    } else {
        for (int i = 0; i < count; i++) {
            const Pixel write = Pixel(0) - Pixel(source[i] != 0);
            target[i] = (pixels[i] & write) | (target[i] & ~write);
        }
    }
}

// One pixel row of `tiles` tiles from `target`: the eight pixels from `across` (8 x the pixel
// row) on in each tile, from pixel o & 7 of tile (o >> 3) mod n on, so that the first and last
// tile are cut. Cell i of the row is row[i]. The cut tiles leave their index-0 pixels untouched
// whatever the tile's flag; only a plane drawn whole writes them. The whole tiles between them
// that are not opaque keep their index-0 pixels too. At 16 and 32 bits a tile's pixels come
// converted from the drawing's cache (Begin called by the caller; filled by the index rule, the
// tiles drawn whole without keep bits), or are converted here where another tile holds the slot.
template <typename Pixel, bool OpaquePlane>
void Draw_Line(const Tile_Set &set, const uint16_t *row, Pixel *target, int32_t o, int32_t n,
               int across, int tiles)
{
    constexpr bool CONVERTED = sizeof(Pixel) > 1;
    using Slot = typename Converted_Tiles<Pixel>::Slot;
    const uint16_t *cell = row + Floor_Mod(o >> 3, n);
    const uint16_t *const end = row + n;
    // The converted tile of a cell that draws t, null where it is converted here instead. A tile
    // already held is found from its number alone.
    const auto converted = [&](const LevelTile *t) -> const Slot * {
        auto &cache = Converted<Pixel>;
        if (const Slot *s = cache.Holding(*cell))
            return s;
        return cache.template First_Held<Inner_Rule::Index>(*cell, t->current,
                                                             OpaquePlane || t->opaque);
    };
    // Pixels `from` .. from + count - 1 of the cell's tile: a tile the view's edge cuts.
    const auto cut = [&](int from, int count) {
        const LevelTile *t = set.Cell<OpaquePlane>(*cell);
        if (!t)
            return;
        const uint8_t *const source = t->current + across + from;
        if constexpr (CONVERTED) {
            if (const Slot *s = converted(t)) {
                Copy_Converted_Pixels<OpaquePlane>(target, s->pixels + across + from, source,
                                                   count);
                return;
            }
        }
        Copy_Pixels<Pixel, OpaquePlane>(target, source, count);
    };
    const int f = o & 7;
    cut(f, 8 - f);
    target += 8 - f;
    if (++cell == end)
        cell = row;
    // The whole tiles, in runs up to the row's wrap point.
    for (int left = tiles - 2; left > 0;) {
        const int run = end - cell < left ? int(end - cell) : left;
        left -= run;
        for (const uint16_t *const stop = cell + run; cell != stop; cell++, target += 8) {
            const LevelTile *t = set.Cell<OpaquePlane>(*cell);
            if (!t)
                continue;
            if constexpr (CONVERTED) {
                if (const Slot *s = converted(t)) {
                    if constexpr (OpaquePlane)
                        Copy_Converted_Eight<true>(target, s->pixels + across);
                    else
                        Copy_Converted_Eight<false>(target, s->pixels + across,
                                                    unsigned(s->keep >> across));
                    continue;
                }
            }
            if (OpaquePlane || t->opaque)
                Copy_Eight<Pixel, true>(target, t->current + across);
            else
                Copy_Eight<Pixel, false>(target, t->current + across);
        }
        if (cell == end)
            cell = row;
    }
    if (f)
        cut(0, f);
}

// The pixel columns of a vertically lined plane, drawn in bands of BAND_TILES tiles down a strip of
// up to COLUMN_STRIP columns: walking each column down the whole view would need every row's cache
// line to stay loaded from one column to the next, which a wide view's rows, far apart, do not.
// Each column keeps its place between bands. Column x shows line `first` + x (counted on by 1,
// wrapping at `period`): `tiles` tiles of it from pixel row o & 7 of tile (o >> 3) mod n on, so
// that its first and last tile are cut. The cut tiles leave their index-0 pixels untouched
// whatever the tile's flag, unless the plane is drawn whole; the whole tiles between them that are
// not opaque keep their pixels by the rule.
constexpr int COLUMN_STRIP = 64;
constexpr int BAND_TILES = 8;

template <typename Size, typename Pixel, bool OpaquePlane, Inner_Rule Rule>
void Draw_Columns(const TilePlane &p, const Size &view, Pixel *target, int32_t first,
                  int32_t period)
{
    // The view's W columns of `tiles` tiles, W its width and the step from a pixel row to the next:
    // a constant of a fixed size, read at the call for the custom one.
    constexpr int STEP = Fixed_Width<Size>;
    const int32_t W = view.width, columns = W, tiles = view.height / 8 + 1;
    struct Column {
        Pixel *to;          // where its next tile starts
        int32_t i, n, base; // n 0: the column keeps its pixels
        int across, f;
    };
    const Tile_Set set;
    const uint16_t *const map = p.map;
    const int32_t *const rows = p.row_offsets;
    int32_t line = first;
    Column strip[COLUMN_STRIP];
    for (int x0 = 0; x0 < columns; x0 += COLUMN_STRIP) {
        const int width = columns - x0 < COLUMN_STRIP ? columns - x0 : COLUMN_STRIP;
        for (int c = 0; c < width; c++) {
            Column &col = strip[c];
            const int32_t n = p.line_wrap[line];
            col.n = n >= 1 && uint32_t(n) <= p.height ? n : 0;
            if (col.n) {
                const int32_t o = p.line_offsets[line];
                col.to = target + x0 + c;
                col.i = int32_t(Floor_Mod(o >> 3, n));
                col.f = o & 7;
                col.base = line >> 3;
                col.across = line & 7;
            }
            if (++line == period)
                line = 0;
        }
        for (int s0 = 0; s0 < tiles; s0 += BAND_TILES) {
            const int s1 = s0 + BAND_TILES < tiles ? s0 + BAND_TILES : tiles;
            for (int c = 0; c < width; c++) {
                Column &col = strip[c];
                const int32_t n = col.n, base = col.base;
                if (!n)
                    continue;
                const int across = col.across, f = col.f;
                Pixel *to = col.to;
                int32_t i = col.i;
                const auto tile = [&]() { return set.Cell<OpaquePlane>(map[rows[i] + base]); };
                const auto next = [&]() {
                    if (++i == n)
                        i = 0;
                    return tile();
                };
                if (s0 == 0) {
                    if (const LevelTile *t = tile())
                        Copy_Pixels<Pixel, OpaquePlane, Inner_Rule::Index, STEP, 8>(
                            to, t->current + across + 8 * f, 8 - f, W);
                    to += (8 - f) * W;
                }
                const int whole_end = s1 == tiles ? tiles - 1 : s1;
                for (int s = s0 == 0 ? 1 : s0; s < whole_end; s++, to += 8 * W) {
                    const LevelTile *t = next();
                    if (!t)
                        continue;
                    if (OpaquePlane || t->opaque)
                        Copy_Eight<Pixel, true, Rule, STEP, 8>(to, t->current + across, W);
                    else
                        Copy_Eight<Pixel, false, Rule, STEP, 8>(to, t->current + across, W);
                }
                if (s1 == tiles) {
                    const LevelTile *t = next();
                    if (f && t)
                        Copy_Pixels<Pixel, OpaquePlane, Inner_Rule::Index, STEP, 8>(
                            to, t->current + across, f, W);
                }
                col.to = to;
                col.i = i;
            }
        }
    }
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
    int32_t line = int32_t(Floor_Mod(p.plane_offset, period));
    Pixel *const buffer = reinterpret_cast<Pixel *>(double_buffer);
    if constexpr (Vertical) {
        Draw_Columns<Size, Pixel, OpaquePlane, Inner_Rule_Of<Pixel, OpaquePlane, Rule>>(
            p, view, buffer + ScreenRowOff[0], line, period);
    } else {
        const int tiles = Row_Tiles(W);
        Pixel *target = buffer;
        const Tile_Set set;
        const uint16_t *const map = p.map;
        const int32_t *const rows = p.row_offsets;
        if constexpr (sizeof(Pixel) > 1)
            Converted<Pixel>.Begin();
        for (int k = 0; k < H; k++) {
            const int32_t n = p.line_wrap[line];
            if (n >= 1 && uint32_t(n) <= p.width)
                Draw_Line<Pixel, OpaquePlane>(set, map + rows[line >> 3], target,
                                              p.line_offsets[line], n, (line & 7) * 8, tiles);
            target += 8 * tiles - 8;
            if (++line == period)
                line = 0;
        }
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
