// What the plane drawers share. The tile grid frame of every drawer that places its plane by scroll
// positions: a grid one column and one row larger than the view, made of lines of tiles (rows, or
// columns for the vertically tiled kind), each line at its own offset along it; edge tiles go
// through the tile blitters, the tiles wholly inside the view are copied straight into the render
// buffer. A kind supplies the lines and which map cell each tile of a line shows. The pixel runs
// below are also what the lined drawers cut their tiles with.
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/view_size.h"
#include "Scrollers/Scrollers.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace scroller_frame {

// A line of the grid, or a tile of a line, that shows nothing.
constexpr int32_t NO_CELL = -1;

// Which way the grid's lines run: rows (flat, relative, horizontally tiled) or columns
// (vertically tiled).
enum class Lines { Rows, Columns };

// The size policy of a drawer is View_Size: a fixed view, whose counts below are constants of
// the drawer, or the custom one (View_Size<0, 0>), read once per call.
using Custom_View = View_Size<0, 0>;
template <typename Size>
constexpr bool Is_Custom = false;
template <>
inline constexpr bool Is_Custom<Custom_View> = true;

// The view's width where it is a constant of the drawer, 0 where it is read at each call.
template <typename Size>
constexpr int32_t Fixed_Width = Size::width;
template <>
inline constexpr int32_t Fixed_Width<Custom_View> = 0;

// Whether a plane drawer can draw into the view: every fixed size can; a custom one must lie in
// 8..CUSTOM_SIZE_MAX on both axes and be a multiple of 8 on each axis whose lines are not cut at
// the view's edge pixel by pixel (AnyWidth, AnyHeight). Any other custom size, 0 before one is
// set and sizes written past Set_Custom_Size among them, draws nothing: the grid would reach past
// the view's last row or column.
template <bool AnyWidth = false, bool AnyHeight = false, typename Size>
bool Plane_Fits(const Size &view)
{
    if constexpr (Is_Custom<Size>)
        return view.Drawable() && (AnyWidth || view.width % 8 == 0) &&
               (AnyHeight || view.height % 8 == 0);
    else
        return true;
}

// The grid's column and row counts of a view, one more than the view's whole tiles each way, and
// the most of them a placement holds.
template <typename Size>
struct Grid_Size {
    static constexpr int columns = Size::width / 8 + 1;
    static constexpr int rows = Size::height / 8 + 1;
    static constexpr int MOST_COLUMNS = columns;
    static constexpr int MOST_ROWS = rows;
    void Fit(const Size &) {}
};
template <>
struct Grid_Size<Custom_View> {
    int columns = 0, rows = 0;
    static constexpr int MOST_COLUMNS = CUSTOM_SIZE_MAX / 8 + 1;
    static constexpr int MOST_ROWS = CUSTOM_SIZE_MAX / 8 + 1;
    void Fit(const Custom_View &view)
    {
        columns = view.width / 8 + 1;
        rows = view.height / 8 + 1;
    }
};

// Where a plane lies in the view. Line k starts `cross` pixels (0-7) before the view's edge
// across the lines, at 8 k - cross; its tile j starts shift[k] pixels (0-7) before the view's edge
// along it, at 8 j - shift[k], and shows map cell base[k] + along[k][j] (none where either is
// NO_CELL). Lines that show the same cells may share one `along` run. Line_Count() lines of
// Along_Count() tiles are in use; the tables are sized for the largest view of the size policy.
template <typename Size, Lines Way>
struct Placement : Grid_Size<Size> {
    using Grid = Grid_Size<Size>;
    static constexpr int MOST_LINES = Way == Lines::Rows ? Grid::MOST_ROWS : Grid::MOST_COLUMNS;
    static constexpr int MOST_ALONG = Way == Lines::Rows ? Grid::MOST_COLUMNS : Grid::MOST_ROWS;
    int Line_Count() const { return Way == Lines::Rows ? this->rows : this->columns; }
    int Along_Count() const { return Way == Lines::Rows ? this->columns : this->rows; }
    int32_t cross;
    int32_t shift[MOST_LINES];
    int32_t base[MOST_LINES];
    const int32_t *along[MOST_LINES];
    int32_t runs[MOST_LINES][MOST_ALONG]; // storage for the along runs
};

// The placements of the custom size's drawers: sized once for CUSTOM_SIZE_MAX, in the library's
// storage rather than on the stack, shared by every custom drawer (they run one at a time, on the
// main thread) and refitted to the view at each call.
extern Placement<Custom_View, Lines::Rows> Custom_Rows;
extern Placement<Custom_View, Lines::Columns> Custom_Columns;

// A remainder from 0 to n - 1 for every sign of value (n > 0).
inline int64_t Floor_Mod(int64_t value, int64_t n)
{
    const int64_t r = value % n;
    return r < 0 ? r + n : r;
}

// Entry i of line is index first + i brought into [low, low + span) by whole spans, NO_CELL where
// that lies outside 0..size - 1. One remainder for the first entry, then one step at a time, which
// is the repeated subtraction's result in bounded time.
inline void Wrap_Line(int32_t *line, int count, int64_t first, int64_t low, int64_t span,
                      uint32_t size)
{
    int64_t index = low + Floor_Mod(first - low, span);
    const int64_t end = low + span;
    for (int i = 0; i < count; i++) {
        line[i] = index >= 0 && index < int64_t(size) ? int32_t(index) : NO_CELL;
        if (++index == end)
            index = low;
    }
}

// Entry i of line is index first + i where that lies in 0..size - 1, NO_CELL elsewhere: a line that
// does not repeat.
inline void Unwrapped_Line(int32_t *line, int count, int64_t first, uint32_t size)
{
    for (int i = 0; i < count; i++) {
        const int64_t index = first + i;
        line[i] = index >= 0 && index < int64_t(size) ? int32_t(index) : NO_CELL;
    }
}

// What a drawer shows for a cell its placement leaves out, and for a cell past the tile set:
// nothing (Empty), or the bad tile whole (Bad_Tile: the custom-size flat drawers, whose plane is
// drawn once, so that the view past its map is never left as it was).
enum class Missing_Cells { Empty, Bad_Tile };

// The pixel written for a palette index: the index at 8 bits, its colour at 32.
template <typename Pixel>
inline Pixel Colour(const uint32_t *palette, uint8_t index)
{
    if constexpr (sizeof(Pixel) == 1)
        return index;
    else
        return Pixel(palette[index]);
}

// The rule a drawer's inner writers use: the given one where it can differ from the index rule,
// which is only where index-0 pixels are kept at 16 or 32 bits.
template <typename Pixel, bool Whole, Inner_Rule Rule>
constexpr Inner_Rule Inner_Rule_Of = Whole || sizeof(Pixel) == 1 ? Inner_Rule::Index : Rule;

// A TargetStep of a view's width read at each call (the custom size): the step is then an argument.
constexpr int STEP_OF_CALL = 0;

// count pixels of a tile, SourceStep apart (1 along a pixel row, 8 down a pixel column), to target
// elements TargetStep apart (`step` apart for STEP_OF_CALL): all of them (Whole), or leaving
// untouched those of index 0 (Index) or those whose value is 0 (Colour).
template <typename Pixel, bool Whole, Inner_Rule Rule = Inner_Rule::Index, int TargetStep = 1,
          int SourceStep = 1>
inline void Copy_Pixels(Pixel *target, const uint8_t *source, int count, int step = TargetStep)
{
    const uint32_t *palette = LongPal;
    const int target_step = TargetStep != STEP_OF_CALL ? TargetStep : step;
    for (int i = 0; i < count; i++, target += target_step, source += SourceStep) {
        const uint8_t index = *source;
        const Pixel value = Colour<Pixel>(palette, index);
        const bool keep = Rule == Inner_Rule::Colour ? value == 0 : index == 0;
        *target = Whole || !keep ? value : *target;
    }
}

// Eight pixels: a whole pixel row (or column) of a tile. Eight bytes in a row go as one word; where
// index 0 is kept, a mask of the non-zero bytes (bit 7 of each set from its low seven bits or
// itself, then spread over the byte) blends them with what the view holds.
template <typename Pixel, bool Whole, Inner_Rule Rule = Inner_Rule::Index, int TargetStep = 1,
          int SourceStep = 1>
inline void Copy_Eight(Pixel *target, const uint8_t *source, int step = TargetStep)
{
    if constexpr (sizeof(Pixel) == 1 && TargetStep == 1 && SourceStep == 1) {
        uint64_t pixels;
        memcpy(&pixels, source, 8);
        if constexpr (!Whole) {
            constexpr uint64_t LOW = 0x7F7F7F7F7F7F7F7Full;
            const uint64_t set = ((((pixels & LOW) + LOW) | pixels) & ~LOW) >> 7;
            const uint64_t keep = ~(set * 0xFF);
            uint64_t view;
            memcpy(&view, target, 8);
            pixels |= view & keep;
        }
        memcpy(target, &pixels, 8);
    } else if constexpr (sizeof(Pixel) == 2 && TargetStep == 1) {
        // Four pixels to a word: the compiler's own packing of 16-bit stores costs more than
        // the lookups.
        const uint32_t *palette = LongPal;
        uint64_t words[2] = {0, 0}, keep[2] = {0, 0};
        for (int i = 0; i < 8; i++) {
            const uint8_t index = source[i * SourceStep];
            const uint64_t value = uint16_t(palette[index]);
            const int shift = 16 * (i % 4);
            words[i / 4] |= value << shift;
            if (!Whole && (Rule == Inner_Rule::Colour ? value == 0 : index == 0))
                keep[i / 4] |= uint64_t(0xFFFF) << shift;
        }
        if constexpr (!Whole) {
            uint64_t view[2];
            memcpy(view, target, 16);
            for (int k = 0; k < 2; k++)
                words[k] = (words[k] & ~keep[k]) | (view[k] & keep[k]);
        }
        memcpy(target, words, 16);
    } else {
        Copy_Pixels<Pixel, Whole, Rule, TargetStep, SourceStep>(target, source, 8, step);
    }
}

// One tile wholly inside the view at element `target`, its rows `pitch` elements apart, copied
// without clipping: whole, or leaving the pixels the rule keeps untouched.
template <typename Pixel, bool Whole, Inner_Rule Rule = Inner_Rule::Index>
inline void Copy_Tile(Pixel *target, const uint8_t *source, int32_t pitch)
{
    for (int r = 0; r < 8; r++, source += 8, target += pitch)
        Copy_Eight<Pixel, Whole, Rule>(target, source);
}

// The inner tiles of one drawing converted to view pixels, each tile once: converting is a palette
// lookup per pixel, which costs more than moving the converted pixels, and a plane shows few tiles
// many times. A slot holds the last tile converted into it since Begin, which every drawing calls
// first, as the palette and the tiles' pictures may change between drawings. The bad tile, which
// lies outside the set and so has no number in it, has the last slot to itself.
template <typename Pixel>
struct Converted_Tiles {
    static constexpr uint32_t SLOTS = 256;
    static constexpr uint32_t BAD_SLOT = SLOTS;
    struct Slot {
        Pixel pixels[64];
        uint64_t keep; // bit i: pixel i leaves the view's pixel, unless the tile is written whole
    };
    uint32_t held[SLOTS + 1]; // the tile number in each slot plus 1 (the bad tile's: 1), 0 for none
    Slot slots[SLOTS + 1];

    void Begin() { memset(held, 0, sizeof held); }

    // Tile `number` of the set, whose pixels are `source`: with the pixels the rule keeps, unless
    // it is written whole (which a tile is or is not throughout a drawing).
    template <Inner_Rule Rule>
    const Slot &Tile(uint32_t number, const uint8_t *source, bool whole)
    {
        return Held<Rule>(number % SLOTS, number + 1, source, whole);
    }

    // The bad tile, whose pixels are `source`, likewise.
    template <Inner_Rule Rule>
    const Slot &Bad(const uint8_t *source, bool whole)
    {
        return Held<Rule>(BAD_SLOT, 1, source, whole);
    }

    // The slot that holds tile `number`, null where it holds none or another tile.
    const Slot *Holding(uint32_t number) const
    {
        const uint32_t k = number % SLOTS;
        return held[k] == number + 1 ? &slots[k] : nullptr;
    }

    // As Tile, for a drawing that meets each tile many times (a pixel row of it at a time): the
    // first tile of a slot keeps it until the next Begin, and another tile of that slot gets null
    // and is converted where it is drawn. Two tiles taking turns at one slot would otherwise have
    // their 64 pixels converted again at every meeting.
    template <Inner_Rule Rule>
    const Slot *First_Held(uint32_t number, const uint8_t *source, bool whole)
    {
        const uint32_t k = number % SLOTS, in = held[k];
        if (in == number + 1)
            return &slots[k];
        if (in != 0)
            return nullptr;
        return &Held<Rule>(k, number + 1, source, whole);
    }

private:
    template <Inner_Rule Rule>
    const Slot &Held(uint32_t k, uint32_t key, const uint8_t *source, bool whole)
    {
        Slot &slot = slots[k];
        if (held[k] != key) {
            held[k] = key;
            const uint32_t *palette = LongPal;
            for (int i = 0; i < 64; i++)
                slot.pixels[i] = Colour<Pixel>(palette, source[i]);
            uint64_t keep = 0;
            if (!whole)
                for (int i = 0; i < 64; i++)
                    keep |= uint64_t(Rule == Inner_Rule::Colour ? slot.pixels[i] == 0
                                                                : source[i] == 0)
                            << i;
            slot.keep = keep;
        }
        return slot;
    }
};

// The one set of converted tiles of each pixel size (drawing runs on the main thread only).
template <typename Pixel>
inline Converted_Tiles<Pixel> Converted;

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

// A converted tile wholly inside the view at element `target`, its rows Pitch elements apart
// (`pitch` apart for STEP_OF_CALL): whole, or leaving the pixels its keep bits mark untouched.
template <int Pitch, typename Pixel, bool Whole>
inline void Copy_Converted(Pixel *target, const typename Converted_Tiles<Pixel>::Slot &slot,
                           int32_t pitch = Pitch)
{
    const int32_t row_step = Pitch != STEP_OF_CALL ? Pitch : pitch;
    for (int r = 0; r < 8; r++, target += row_step)
        Copy_Converted_Eight<Whole>(target, slot.pixels + 8 * r, unsigned(slot.keep >> 8 * r));
}

// The level's tile records, held in locals while a plane is drawn: the 8-bit pixel writes could
// otherwise alias the globals and have them read again for every tile.
struct Tile_Set {
    LevelTile *tiles = LevelTiles;
    uint32_t count = Max_Tiles;

    // The tile record a cell draws, or null for nothing: cell 0 is empty unless the plane is drawn
    // whole, and a cell past the tile set is missing.
    template <bool OpaquePlane, Missing_Cells Missing = Missing_Cells::Empty>
    LevelTile *Cell(uint16_t cell) const
    {
        if (cell >= count)
            return Missing_Tile<Missing>();
        if (!OpaquePlane && cell == 0)
            return nullptr;
        return &tiles[cell];
    }

    // What a missing cell draws. The bad tile's opaque byte has it drawn whole, edge and inner
    // tiles alike.
    template <Missing_Cells Missing>
    static LevelTile *Missing_Tile()
    {
        return Missing == Missing_Cells::Bad_Tile ? &BadTile : nullptr;
    }
};

// Draws the plane as placed. The edge tiles go to the blitters with positions counted from the
// grid's corner rather than from the scroll positions themselves, so that no position overflows
// near the 32-bit limits; where they land is the same. The inner tiles that are not opaque keep
// their pixels by the rule.
template <typename Size, typename Pixel, bool OpaquePlane, Inner_Rule Rule, Lines Way,
          Missing_Cells Missing>
void Draw(const TilePlane &p, const Placement<Size, Way> &at, const Size &view)
{
    constexpr bool ROWS = Way == Lines::Rows;
    const Tile_Set set;
    const uint16_t *const map = p.map;
    const auto cell = [&](int k, int j) -> LevelTile * {
        if (at.base[k] == NO_CELL || at.along[k][j] == NO_CELL)
            return Tile_Set::Missing_Tile<Missing>();
        return set.Cell<OpaquePlane, Missing>(map[at.base[k] + at.along[k][j]]);
    };
    const auto edge = [&](int k, int j) {
        LevelTile *tile = cell(k, j);
        if (!tile)
            return;
        const TileDrawFunc draw = OpaquePlane || tile->opaque ? Blitters.Draw_Tile_Opaque : Blitters.Draw_Tile;
        if (ROWS)
            draw(tile, at.shift[k], at.cross, 8 * j, 8 * k);
        else
            draw(tile, at.cross, at.shift[k], 8 * k, 8 * j);
    };
    // First and last lines wholly through the blitters.
    const int lines = at.Line_Count(), along = at.Along_Count();
    for (int k : {0, lines - 1})
        for (int j = 0; j < along; j++)
            edge(k, j);
    for (int k = 1; k < lines - 1; k++) {
        edge(k, 0);
        edge(k, along - 1);
    }
    Pixel *const buffer = reinterpret_cast<Pixel *>(double_buffer);
    const int *const row_start = ScreenRowOff;
    const int32_t pitch = view.width;
    constexpr bool CONVERT = sizeof(Pixel) > 1;
    if constexpr (CONVERT)
        Converted<Pixel>.Begin();
    const auto inner = [&](int k, int j) {
        const LevelTile *tile = cell(k, j);
        if (!tile)
            return;
        const int32_t across = 8 * k - at.cross, along = 8 * j - at.shift[k];
        Pixel *target = ROWS ? buffer + row_start[across] + along
                             : buffer + row_start[along] + across;
        if constexpr (CONVERT) {
            const bool whole = OpaquePlane || tile->opaque;
            // The bad tile is no tile of the set: it has a slot of its own.
            const bool bad = Missing == Missing_Cells::Bad_Tile && tile == &BadTile;
            const auto &converted =
                bad ? Converted<Pixel>.template Bad<Rule>(tile->current, whole)
                    : Converted<Pixel>.template Tile<Rule>(uint32_t(tile - set.tiles),
                                                           tile->current, whole);
            if (whole)
                Copy_Converted<Fixed_Width<Size>, Pixel, true>(target, converted, pitch);
            else
                Copy_Converted<Fixed_Width<Size>, Pixel, false>(target, converted, pitch);
        } else if (OpaquePlane || tile->opaque) {
            Copy_Tile<Pixel, true>(target, tile->current, pitch);
        } else {
            Copy_Tile<Pixel, false, Rule>(target, tile->current, pitch);
        }
    };
    // The inner tiles in the order the view lies in memory, a row of tiles at a time, whichever
    // way the lines run.
    const int rows = at.rows, columns = at.columns;
    for (int row = 1; row < rows - 1; row++)
        for (int column = 1; column < columns - 1; column++)
            ROWS ? inner(row, column) : inner(column, row);
}

// A drawer of the frame: places the plane and, unless the view or the placement refuses it, draws
// it. A fixed size's placement is on the stack, the custom size's in the library's storage.
template <typename Size, typename Pixel, bool OpaquePlane, Inner_Rule Rule, Lines Way,
          bool (*Place)(const TilePlane &, Placement<Size, Way> &),
          Missing_Cells Missing = Missing_Cells::Empty>
void Draw_Layer(TilePlane *plane)
{
    const Size view;
    if (!Plane_Fits(view))
        return;
    const auto draw = [&](Placement<Size, Way> &at) {
        at.Fit(view);
        if (Place(*plane, at))
            Draw<Size, Pixel, OpaquePlane, Inner_Rule_Of<Pixel, OpaquePlane, Rule>, Way, Missing>(
                *plane, at, view);
    };
    if constexpr (Is_Custom<Size> && Way == Lines::Rows) {
        draw(Custom_Rows);
    } else if constexpr (Is_Custom<Size>) {
        draw(Custom_Columns);
    } else {
        Placement<Size, Way> at;
        draw(at);
    }
}

} // namespace scroller_frame
