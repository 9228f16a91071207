// Lined planes: every pixel row (horizontally lined) or pixel column (vertically lined) of the
// plane scrolls along itself by its own line offset and repeats after its own line wrap size; the
// lines scroll across together by the cross offset and repeat after 8 x wrap count of them. No
// blitter is called: each line cuts its tiles itself.
#pragma once

#include "Scrollers/Scrollers.h"
#include "Scrollers/frame.h"

#include "script/script.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

namespace scroller_frame {

// Tiles one pixel row of a horizontally lined plane touches: register 11 while it lies in
// 2..width / 8 + 1, else width / 8 + 1, so that no row reaches past the view (scripts can write
// it, and a mode of another width may have left it).
inline int32_t Row_Tiles(int32_t width)
{
    const int32_t tiles = Registers[REG_DRAW_SIZE_X];
    return tiles >= 2 && tiles <= width / 8 + 1 ? tiles : width / 8 + 1;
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
// The columns drawn as blocks go down in longer bands: each band of a column costs a look-up of
// its tiles and a tile laid out twice, and their blocks' rows are stored 8 columns at a time.
constexpr int BLOCK_BAND_TILES = 32;

// Where one pixel column of a strip stands between bands.
template <typename Pixel>
struct Column {
    Pixel *to;          // where its next tile starts (drawn one pixel at a time)
    int32_t i, n, base; // i: the map row of its next tile; n 0: the column keeps its pixels
    int across, f;
};

// Column x of a strip shows `line`, then the line is counted on by 1.
template <typename Pixel>
inline void Start_Column(Column<Pixel> &col, const TilePlane &p, int32_t &line, int32_t period)
{
    const int32_t n = p.line_wrap[line];
    col.n = n >= 1 && uint32_t(n) <= p.height ? n : 0;
    if (col.n) {
        const int32_t o = p.line_offsets[line];
        col.i = int32_t(Floor_Mod(o >> 3, n));
        col.f = o & 7;
        col.base = line >> 3;
        col.across = line & 7;
    }
    if (++line == period)
        line = 0;
}

// Columns x_begin..x_end - 1 one pixel at a time, column x_begin showing line `line`.
template <typename Size, typename Pixel, bool OpaquePlane, Inner_Rule Rule>
void Draw_Columns_By_Pixel(const TilePlane &p, const Size &view, Pixel *target, int32_t line,
                           int32_t period, int32_t x_begin, int32_t x_end)
{
    // The step from a pixel row to the next: a constant of a fixed size, read at the call for
    // the custom one.
    constexpr int STEP = Fixed_Width<Size>;
    const int32_t W = view.width, tiles = view.height / 8 + 1;
    const Tile_Set set;
    const uint16_t *const map = p.map;
    const int32_t *const rows = p.row_offsets;
    Column<Pixel> strip[COLUMN_STRIP];
    for (int32_t x0 = x_begin; x0 < x_end; x0 += COLUMN_STRIP) {
        const int width = x_end - x0 < COLUMN_STRIP ? x_end - x0 : COLUMN_STRIP;
        for (int c = 0; c < width; c++) {
            strip[c].to = target + x0 + c;
            Start_Column(strip[c], p, line, period);
        }
        for (int s0 = 0; s0 < tiles; s0 += BAND_TILES) {
            const int s1 = s0 + BAND_TILES < tiles ? s0 + BAND_TILES : tiles;
            for (int c = 0; c < width; c++) {
                Column<Pixel> &col = strip[c];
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

#if defined(__SSE2__)

// The tiles of one drawing of pixel columns, converted to view pixels and turned on their side:
// pixel column c of a tile is 8 pixels in a row, beside the bits that say which of them leave the
// view's pixels, so that a column loads as one word from one place. A slot holds the first tile
// turned into it since Begin, which every drawing calls first, as the palette and the tiles'
// pictures may change between drawings. A run of looked-up tiles holds on to the slots it got, so
// a tile whose slot another holds is turned into a spare slot of the run instead (Begin_Run empties
// them); taking the slot over would change the picture of the tile that got it before.
// Whether a drawer's pixels of value 0 are the ones it keeps, wherever no tile says otherwise: at
// 8 bits, where the value is the index, in a plane not drawn whole. Its blocks then find what they
// keep from the pixels themselves.
template <typename Pixel, bool OpaquePlane>
constexpr bool Zeros_Kept = sizeof(Pixel) == 1 && !OpaquePlane;

template <typename Pixel>
struct Turned_Tiles {
    static constexpr uint32_t SLOTS = 256;
    struct Turned_Column {
        Pixel pixels[8];
        // Every bit set where the pixel leaves the view's pixel when the tile is whole in its
        // column: by the drawer's rule, none where the tile is opaque.
        Pixel keep[8];
    };
    struct Slot {
        alignas(16) Turned_Column columns[8];
        // The same where the tile is cut, by the index rule: none only in a plane drawn whole.
        alignas(16) Pixel cut_keep[8][8];
        // Whether any bit of keep, of cut_keep differs from what the pixels' values say by
        // themselves (Zeros_Kept).
        bool keeps, cut_keeps;
    };
    // The most tiles a run looks up.
    static constexpr uint32_t SPARES = 64;
    uint32_t held[SLOTS]; // the tile number in each slot plus 1, 0 for none
    Slot slots[SLOTS];
    Slot spares[SPARES];
    uint32_t spares_used;
    Slot empty; // what an empty cell shows: nothing, every pixel kept

    void Begin_Run() { spares_used = 0; }

    void Begin()
    {
        Begin_Run();
        memset(held, 0, sizeof held);
        memset(&empty, 0, sizeof empty);
        for (Turned_Column &column : empty.columns)
            memset(column.keep, 0xFF, sizeof column.keep);
        memset(empty.cut_keep, 0xFF, sizeof empty.cut_keep);
        empty.keeps = empty.cut_keeps = true;
    }

    template <bool OpaquePlane, Inner_Rule Rule>
    const Slot &Tile(uint16_t number, const LevelTile &tile)
    {
        const uint32_t k = number % SLOTS;
        if (held[k] == uint32_t(number) + 1)
            return slots[k];
        Slot &slot = held[k] == 0 ? slots[k] : spares[spares_used++];
        if (held[k] == 0)
            held[k] = uint32_t(number) + 1;
        const uint32_t *palette = LongPal;
        const uint8_t *source = tile.current;
        const bool whole = OpaquePlane || tile.opaque;
        slot.keeps = slot.cut_keeps = false;
        for (int c = 0; c < 8; c++)
            for (int r = 0; r < 8; r++) {
                const uint8_t index = source[8 * r + c];
                const Pixel value = Colour<Pixel>(palette, index);
                const bool kept = Rule == Inner_Rule::Colour ? value == 0 : index == 0;
                Turned_Column &column = slot.columns[c];
                column.pixels[r] = value;
                column.keep[r] = !whole && kept ? Pixel(~Pixel(0)) : 0;
                slot.cut_keep[c][r] = !OpaquePlane && index == 0 ? Pixel(~Pixel(0)) : 0;
                const Pixel implied =
                    Zeros_Kept<Pixel, OpaquePlane> && value == 0 ? Pixel(~Pixel(0)) : 0;
                slot.keeps |= column.keep[r] != implied;
                slot.cut_keeps |= slot.cut_keep[c][r] != implied;
            }
        return slot;
    }
};

// The one set of turned tiles of each pixel size (drawing runs on the main thread only).
template <typename Pixel>
inline Turned_Tiles<Pixel> Turned;

// Eight pixels of a column in one register: 16 bytes at 16 bits, the low 8 at 8 bits.
template <typename Pixel>
inline __m128i Load_Eight(const Pixel *from)
{
    if constexpr (sizeof(Pixel) == 1)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(from));
    else
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
}

template <typename Pixel>
inline void Store_Eight(Pixel *to, __m128i value)
{
    if constexpr (sizeof(Pixel) == 1)
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to), value);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), value);
}

// An 8 x 8 block given as its columns, turned into its rows: at 16 bits rows[r] is row r; at 8
// bits rows[r] holds rows 2 r and 2 r + 1 in its low and high halves.
template <typename Pixel>
inline void Turn_Block(const __m128i columns[8], __m128i rows[8])
{
    const __m128i *a = columns;
    if constexpr (sizeof(Pixel) == 1) {
        const __m128i t0 = _mm_unpacklo_epi8(a[0], a[1]), t1 = _mm_unpacklo_epi8(a[2], a[3]);
        const __m128i t2 = _mm_unpacklo_epi8(a[4], a[5]), t3 = _mm_unpacklo_epi8(a[6], a[7]);
        const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
        const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
        rows[0] = _mm_unpacklo_epi32(u0, u2);
        rows[1] = _mm_unpackhi_epi32(u0, u2);
        rows[2] = _mm_unpacklo_epi32(u1, u3);
        rows[3] = _mm_unpackhi_epi32(u1, u3);
    } else {
        const __m128i t0 = _mm_unpacklo_epi16(a[0], a[1]), t1 = _mm_unpackhi_epi16(a[0], a[1]);
        const __m128i t2 = _mm_unpacklo_epi16(a[2], a[3]), t3 = _mm_unpackhi_epi16(a[2], a[3]);
        const __m128i t4 = _mm_unpacklo_epi16(a[4], a[5]), t5 = _mm_unpackhi_epi16(a[4], a[5]);
        const __m128i t6 = _mm_unpacklo_epi16(a[6], a[7]), t7 = _mm_unpackhi_epi16(a[6], a[7]);
        const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
        const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
        const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
        const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
        rows[0] = _mm_unpacklo_epi64(u0, u4);
        rows[1] = _mm_unpackhi_epi64(u0, u4);
        rows[2] = _mm_unpacklo_epi64(u1, u5);
        rows[3] = _mm_unpackhi_epi64(u1, u5);
        rows[4] = _mm_unpacklo_epi64(u2, u6);
        rows[5] = _mm_unpackhi_epi64(u2, u6);
        rows[6] = _mm_unpacklo_epi64(u3, u7);
        rows[7] = _mm_unpackhi_epi64(u3, u7);
    }
}

// The turned rows of a block to the view from `to`, rows `step` apart: all of them (Whole), or
// keeping the view's pixels where `keep` is set.
template <typename Pixel, bool Whole>
inline void Store_Block(Pixel *to, int32_t step, const __m128i rows[8], const __m128i keep[8])
{
    if constexpr (sizeof(Pixel) == 1) {
        for (int r = 0; r < 4; r++, to += 2 * step) {
            __m128i value = rows[r];
            if constexpr (!Whole) {
                const __m128i view = _mm_unpacklo_epi64(Load_Eight(to), Load_Eight(to + step));
                value = _mm_or_si128(_mm_andnot_si128(keep[r], value), _mm_and_si128(keep[r], view));
            }
            Store_Eight(to, value);
            Store_Eight(to + step, _mm_unpackhi_epi64(value, value));
        }
    } else {
        for (int r = 0; r < 8; r++, to += step) {
            __m128i value = rows[r];
            if constexpr (!Whole) {
                const __m128i view = Load_Eight(to);
                value = _mm_or_si128(_mm_andnot_si128(keep[r], value), _mm_and_si128(keep[r], view));
            }
            Store_Eight(to, value);
        }
    }
}

// Columns 0..8 x groups - 1 as blocks of 8 columns by 8 rows: each column's pixels for a band are
// laid out one after another in a column of lanes (a turned tile's column a word at a time, with
// the bits it keeps), then each block of lanes is turned into view rows and stored a row at a
// time. A group's lanes are laid out while the group before it is stored, so that their stores,
// cut across the lanes' words, have reached the cache before the blocks load them.
template <typename Size, typename Pixel, bool OpaquePlane, Inner_Rule Rule>
void Draw_Column_Blocks(const TilePlane &p, const Size &view, Pixel *target, int32_t line,
                        int32_t period, int32_t groups)
{
    constexpr int STEP = Fixed_Width<Size>;
    constexpr int GROUP = 8, BAND_ROWS = 8 * BLOCK_BAND_TILES;
    // A band's lanes from 8 before its first row (where a cut first tile starts) to 8 past its
    // last (where the tile that runs into the next band ends).
    constexpr int LANES = BAND_ROWS + 16, FIRST = 8;
    const int32_t W = view.width, step = STEP != STEP_OF_CALL ? STEP : W;
    const int32_t tiles = view.height / 8 + 1, blocks = view.height / 8;
    const Tile_Set set;
    const uint16_t *const map = p.map;
    const int32_t *const rows = p.row_offsets;
    Turned_Tiles<Pixel> &turned = Turned<Pixel>;
    turned.Begin();
    const __m128i none = _mm_setzero_si128(), all = _mm_cmpeq_epi8(none, none);
    // A group's lanes. A column's keep lanes are all clear unless `kept` says otherwise, and the
    // group keeps no pixel but those its values imply (Zeros_Kept) unless `keeps`: most tiles of
    // most planes keep no other, and their keep lanes are then neither written nor read.
    struct Lanes {
        alignas(16) Pixel pixels[GROUP][LANES];
        alignas(16) Pixel keep[GROUP][LANES];
        bool kept[GROUP];
        bool keeps;
    };
    Lanes lanes[2];
    for (Lanes &l : lanes) {
        memset(l.keep, 0, sizeof l.keep);
        memset(l.kept, 0, sizeof l.kept);
    }
    Column<Pixel> strip[COLUMN_STRIP];
    const int32_t columns = GROUP * groups;

    // A run of turned tiles (the empty slot for an empty cell) down map rows from run_start on,
    // wrapping at run_n, in map column run_base: neighbouring columns mostly run down the same
    // tiles, a few rows apart, and take their tiles from it. It reaches MARGIN rows each way past
    // the column it was looked up for.
    using Slot = typename Turned_Tiles<Pixel>::Slot;
    constexpr int MARGIN = 4, RUN = BLOCK_BAND_TILES + 1 + 2 * MARGIN;
    static_assert(RUN <= 64, "a run's keep bits fill one word");
    static_assert(RUN <= Turned_Tiles<Pixel>::SPARES, "each tile of a run may need a spare slot");
    // Bit j of run_keeps (run_cut_keeps): whether run[j] keeps any pixel when whole (when cut).
    const Slot *run[RUN];
    uint64_t run_keeps = 0, run_cut_keeps = 0;
    int32_t run_base = 0, run_n = 0, run_start = 0;
    // Tiles s0..s0 + count of each column of the group from strip column g into `to`, its lanes
    // from FIRST - f on, the first and last by the cut tiles' bits where they are cut; each column
    // then stands at tile s0 + count. The lanes are written through vector stores, which may alias
    // anything: what the loop reads is held in locals. Laying out and storing are kept apart
    // (noinline) so that each has the registers to itself.
    const auto lay_out = [&](Lanes &to, int g, int count, bool cut_first,
                             bool cut_last) __attribute__((noinline)) {
        Column<Pixel> *const cols = strip + g;
        const Slot **const tiles_run = run;
        const uint16_t *const cells = map;
        const int32_t *const map_rows = rows;
        Turned_Tiles<Pixel> &slots = turned;
        to.keeps = false;
        for (int c = 0; c < GROUP; c++) {
            Column<Pixel> &col = cols[c];
            const int32_t n = col.n, i0 = col.i, base = col.base;
            Pixel *const lane = to.pixels[c], *const keep = to.keep[c];
            if (!n) {
                memset(lane, 0, sizeof to.pixels[c]);
                memset(keep, 0xFF, sizeof to.keep[c]);
                to.kept[c] = to.keeps = true;
                continue;
            }
            // Where the column's rows start in the run, counted on from run_start.
            int32_t d = i0 - run_start;
            if (d < 0)
                d += n;
            if (n != run_n || base != run_base || d + count >= RUN) {
                run_n = n;
                run_base = base;
                int32_t i = i0 - MARGIN;
                while (i < 0)
                    i += n;
                run_start = i;
                run_keeps = run_cut_keeps = 0;
                slots.Begin_Run();
                for (int j = 0; j < RUN; j++) {
                    const uint16_t cell = cells[map_rows[i] + base];
                    const LevelTile *t = set.Cell<OpaquePlane>(cell);
                    const Slot &slot =
                        t ? slots.template Tile<OpaquePlane, Rule>(cell, *t) : slots.empty;
                    tiles_run[j] = &slot;
                    run_keeps |= uint64_t(slot.keeps) << j;
                    run_cut_keeps |= uint64_t(slot.cut_keeps) << j;
                    if (++i == n)
                        i = 0;
                }
                d = i0 - run_start;
                if (d < 0)
                    d += n;
            }
            int32_t end = i0 + count;
            while (end >= n)
                end -= n;
            col.i = end;
            const Slot *const *const down = tiles_run + d;
            const int across = col.across, f = col.f;
            // Whether any tile of the column keeps a pixel; the whole tiles' bits first.
            uint64_t keeps = run_keeps >> d & ((uint64_t(2) << count) - 1);
            if (cut_first)
                keeps = (keeps & ~uint64_t(1)) | (run_cut_keeps >> d & 1);
            if (cut_last)
                keeps = (keeps & ~(uint64_t(1) << count)) | (run_cut_keeps >> d & (uint64_t(1) << count));
            Pixel *at = lane + FIRST - f;
            if (!keeps) {
                for (int k = 0; k <= count; k++, at += 8)
                    Store_Eight(at, Load_Eight(down[k]->columns[across].pixels));
                if (to.kept[c]) {
                    memset(keep, 0, sizeof to.keep[c]);
                    to.kept[c] = false;
                }
                continue;
            }
            to.kept[c] = to.keeps = true;
            Pixel *keep_at = keep + FIRST - f;
            for (int k = 0; k <= count; k++, at += 8, keep_at += 8) {
                const auto &column = down[k]->columns[across];
                Store_Eight(at, Load_Eight(column.pixels));
                Store_Eight(keep_at, Load_Eight(column.keep));
            }
            if (cut_first)
                Store_Eight(keep + FIRST - f, Load_Eight(down[0]->cut_keep[across]));
            if (cut_last)
                Store_Eight(keep + FIRST - f + 8 * count, Load_Eight(down[count]->cut_keep[across]));
        }
    };
    // Blocks 0..count - 1 of the lanes to the view from `to`.
    // Keep bits from the pixels' values: every bit set where a pixel is 0.
    const auto zeros = [&](__m128i value) {
        return sizeof(Pixel) == 1 ? _mm_cmpeq_epi8(value, none) : _mm_cmpeq_epi16(value, none);
    };
    constexpr bool IMPLIED = Zeros_Kept<Pixel, OpaquePlane>;
    const auto store = [&](const Lanes &from, Pixel *to, int count) __attribute__((noinline)) {
        if (!from.keeps) {
            for (int b = 0; b < count; b++, to += 8 * step) {
                __m128i pixels[GROUP], turned_rows[GROUP];
                for (int c = 0; c < GROUP; c++)
                    pixels[c] = Load_Eight(from.pixels[c] + FIRST + 8 * b);
                Turn_Block<Pixel>(pixels, turned_rows);
                if constexpr (IMPLIED) {
                    // At 8 bits a register of the turned block holds two rows.
                    constexpr int REGISTERS = sizeof(Pixel) == 1 ? GROUP / 2 : GROUP;
                    __m128i keep[GROUP], any = none, every = all;
                    for (int r = 0; r < REGISTERS; r++) {
                        keep[r] = zeros(turned_rows[r]);
                        any = _mm_or_si128(any, keep[r]);
                        every = _mm_and_si128(every, keep[r]);
                    }
                    if (_mm_movemask_epi8(every) == 0xFFFF)
                        continue;
                    if (_mm_movemask_epi8(any) != 0) {
                        Store_Block<Pixel, false>(to, step, turned_rows, keep);
                        continue;
                    }
                }
                Store_Block<Pixel, true>(to, step, turned_rows, nullptr);
            }
            return;
        }
        for (int b = 0; b < count; b++, to += 8 * step) {
            __m128i pixels[GROUP], keep[GROUP];
            __m128i any = none, every = all;
            for (int c = 0; c < GROUP; c++) {
                pixels[c] = Load_Eight(from.pixels[c] + FIRST + 8 * b);
                keep[c] = IMPLIED && !from.kept[c] ? zeros(pixels[c])
                                                    : Load_Eight(from.keep[c] + FIRST + 8 * b);
                any = _mm_or_si128(any, keep[c]);
                every = _mm_and_si128(every, keep[c]);
            }
            constexpr int BITS = sizeof(Pixel) == 1 ? 0xFF : 0xFFFF;
            if ((_mm_movemask_epi8(every) & BITS) == BITS)
                continue;
            __m128i turned_rows[GROUP];
            Turn_Block<Pixel>(pixels, turned_rows);
            if ((_mm_movemask_epi8(any) & BITS) == 0) {
                Store_Block<Pixel, true>(to, step, turned_rows, nullptr);
            } else {
                __m128i turned_keep[GROUP];
                Turn_Block<Pixel>(keep, turned_keep);
                Store_Block<Pixel, false>(to, step, turned_rows, turned_keep);
            }
        }
    };
    for (int32_t x0 = 0; x0 < columns; x0 += COLUMN_STRIP) {
        const int width = columns - x0 < COLUMN_STRIP ? columns - x0 : COLUMN_STRIP;
        for (int c = 0; c < width; c++)
            Start_Column(strip[c], p, line, period);
        for (int s0 = 0; s0 < blocks; s0 += BLOCK_BAND_TILES) {
            // Blocks s0..s0 + count - 1 lie in the band, and tiles s0..s0 + count reach into it.
            const int count = blocks - s0 < BLOCK_BAND_TILES ? blocks - s0 : BLOCK_BAND_TILES;
            const bool cut_first = s0 == 0, cut_last = s0 + count == tiles - 1;
            Pixel *const band = target + int64_t(s0) * 8 * step + x0;
            for (int g = 0; g < width; g += GROUP) {
                lay_out(lanes[(g / GROUP) & 1], g, count, cut_first, cut_last);
                if (g > 0)
                    store(lanes[(g / GROUP - 1) & 1], band + g - GROUP, count);
            }
            store(lanes[(width / GROUP - 1) & 1], band + width - GROUP, count);
        }
    }
}

#endif

// The view's W columns: 8 at a time where pixels of at most 16 bits can be moved as blocks (and
// Plane_Column_Blocks allows), the rest one pixel at a time.
template <typename Size, typename Pixel, bool OpaquePlane, Inner_Rule Rule>
void Draw_Columns(const TilePlane &p, const Size &view, Pixel *target, int32_t first,
                  int32_t period)
{
    int32_t done = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(Pixel) <= 2) {
        if (Plane_Column_Blocks) {
            const int32_t groups = view.width / 8;
            Draw_Column_Blocks<Size, Pixel, OpaquePlane, Rule>(p, view, target, first, period, groups);
            done = 8 * groups;
        }
    }
#endif
    if (done < view.width)
        Draw_Columns_By_Pixel<Size, Pixel, OpaquePlane, Rule>(
            p, view, target, int32_t((first + int64_t(done)) % period), period, done, view.width);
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
