/*
 * Tests the tile-plane routines on the global Tile_Plane array: per-kind set-up by
 * Tile_Plane_Init, inserting and appending with LE_InsertLayer, switching a plane's kind, copying
 * one plane into another, and reading solidity through Get_World_Coordinate. Stack() builds a
 * known row of kind 2 planes whose every field encodes the plane's number, and ExpectContentOf()
 * reads that number back, so a test can tell which plane's content ended up where. Stack() calls
 * Free_Tile_Planes first, so each test starts from an empty array after constructing its Engine.
 */
#include "game/game.h"
#include "game_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Engine = GameRegisters;

// Copies n values starting at p into a vector, so a whole table is compared and printed in one
// check; p must hold at least n values.
std::vector<int32_t> Ints(const int32_t *p, size_t n)
{
    return std::vector<int32_t>(p, p + n);
}

// One expected set-up: the kind and map size passed in, the line count Plane_Scroll_Lines must
// give, and the value every line_wrap entry and wrap_count must hold.
struct KindCase {
    uint8_t kind;
    uint32_t width, height;
    uint32_t lines;
    int32_t line_wrap, wrap_count;
};

TEST(TilePlanes, SetUpPerKind)
{
    // As the rows read, kinds 0 and 1 get one line; kind 2 gets one per row and kind 4 eight per
    // row (3 rows give 24), each wrapping at the width. Kinds 3 and 5 get one and eight per column
    // (5 columns give 40), wrapping at the height, with wrap_count taking the width. Zero-height
    // maps give no lines, and kind 6 gets no tables at all.
    const KindCase cases[] = {
        {0, 5, 3, 1, 5, 3},  {1, 5, 3, 1, 5, 3},  {2, 5, 3, 3, 5, 3},  {3, 5, 3, 5, 3, 5},
        {4, 5, 3, 24, 5, 3}, {5, 5, 3, 40, 3, 5}, {2, 7, 0, 0, 7, 0},  {4, 7, 0, 0, 7, 0},
        {3, 7, 0, 7, 0, 7},  {6, 5, 3, 0, 0, 0},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " " << c.width << "x" << c.height);
        TilePlane p;
        // Filling with a nonzero pattern means any field Init leaves unwritten fails the zero, -1
        // and null checks below.
        memset(&p, 0xAB, sizeof p);
        Tile_Plane_Init(&p, c.kind, c.width, c.height);
        EXPECT_EQ(p.kind, c.kind);
        // wrap_size is width times height for every kind, and 0 for the zero-height rows.
        EXPECT_EQ(p.wrap_size, int32_t(c.width * c.height));
        EXPECT_EQ(p.visible[0] | p.visible[1], 0);
        EXPECT_EQ(p.effect, -1);
        EXPECT_EQ(p.plane_offset, 0);
        EXPECT_EQ(p.pal_offset, 0);
        for (uint32_t r = 0; r < c.height; r++)
            EXPECT_EQ(p.row_offsets[r], int32_t(r * c.width));
        // Every entry up to the spare one is there and zero.
        for (size_t i = 0; i < c.width * (c.height + 1) + 1; i++)
            ASSERT_EQ(p.map[i], 0) << i;
        // The count comes from a separate call with the same arguments and bounds the table loop
        // below; a zero count makes that loop check nothing.
        EXPECT_EQ(Plane_Scroll_Lines(c.kind, c.width, c.height), c.lines);
        // Kinds above 5 must leave all three line tables null.
        if (c.kind > 5) {
            EXPECT_EQ(p.line_wrap, nullptr);
            EXPECT_EQ(p.line_speeds, nullptr);
            EXPECT_EQ(p.line_offsets, nullptr);
        } else {
            EXPECT_EQ(p.wrap_count, c.wrap_count);
            EXPECT_EQ(p.plane_speed, 0);
            for (uint32_t i = 0; i < c.lines; i++) {
                ASSERT_EQ(p.line_wrap[i], c.line_wrap);
                ASSERT_EQ(p.line_speeds[i], 0);
                ASSERT_EQ(p.line_offsets[i], 0);
            }
        }
        // The plane's buffers are released with free, which matches how Init allocates them; for
        // kind 6 the three null tables make those calls do nothing.
        free(p.map);
        free(p.row_offsets);
        free(p.line_wrap);
        free(p.line_speeds);
        free(p.line_offsets);
    }
}

// Plane i of `count` planes of kind 2, (3 + i) x (2 + i), each map entry naming its plane.
void Stack(int count)
{
    // Starting from no planes makes each insert below an append at index i, the current count.
    Free_Tile_Planes();
    for (int i = 0; i < count; i++) {
        LE_InsertLayer((uint8_t)i, 3 + i, 2 + i, 2);
        TilePlane &p = Tile_Plane[i];
        // Entry c of plane i holds 100 * i + c, so plane 1 holds 100, 101, and so on.
        for (uint32_t c = 0; c < p.width * p.height; c++)
            p.map[c] = (uint16_t)(100 * i + c);
        for (uint32_t l = 0; l < p.height; l++)
            p.line_speeds[l] = (uint8_t)(10 * i + l);
        // Only the first line offset is given a value; ExpectContentOf checks only that one.
        p.line_offsets[0] = 5 + i;
        p.wrap_count = 40 + i;
        p.plane_speed = (uint8_t)(50 + i);
        p.visible[0] = (uint8_t)(60 + i);
        p.flags = (uint16_t)(70 + i);
        p.pal_offset = (uint16_t)(80 + i);
        p.effect = (int16_t)(90 + i);
    }
}

// True when plane `at` holds what plane `was` of Stack() held (map, tables, kind, size).
void ExpectContentOf(int at, int was)
{
    // Checks only what moves with a plane's content; visible, flags, pal_offset and effect are
    // left to the tests, since insert keeps those at their positions.
    SCOPED_TRACE(testing::Message() << "plane " << at << " holds " << was);
    const TilePlane &p = Tile_Plane[at];
    ASSERT_EQ(p.width, uint32_t(3 + was));
    ASSERT_EQ(p.height, uint32_t(2 + was));
    // Stack() makes every plane kind 2.
    EXPECT_EQ(p.kind, 2);
    for (uint32_t c = 0; c < p.width * p.height; c++)
        ASSERT_EQ(p.map[c], 100 * was + c);
    // The spare row runs from width * height through width * (height + 1), width + 1 entries, and
    // must be zero.
    for (uint32_t c = p.width * p.height; c <= p.width * (p.height + 1); c++)
        ASSERT_EQ(p.map[c], 0) << "spare row";
    for (uint32_t r = 0; r < p.height; r++)
        EXPECT_EQ(p.row_offsets[r], int32_t(r * p.width));
    for (uint32_t l = 0; l < p.height; l++)
        EXPECT_EQ(p.line_speeds[l], 10 * was + l);
    EXPECT_EQ(p.line_offsets[0], 5 + was);
    EXPECT_EQ(p.wrap_count, 40 + was);
    EXPECT_EQ(p.plane_speed, 50 + was);
}

TEST(TilePlanes, InsertShiftsContentButNotDisplaySettings)
{
    Engine engine;
    Stack(3);
    // Inserting at 1 among three planes moves the content of planes 1 and 2 up one place, and
    // plane 1 keeps its old content: the 9 x 9 size and kind 0 passed here are not applied to it.
    LE_InsertLayer(1, 9, 9, 0);
    ASSERT_EQ(Num_Tile_Planes, 4);
    ExpectContentOf(0, 0);
    ExpectContentOf(1, 1);
    ExpectContentOf(2, 1);
    ExpectContentOf(3, 2);
    EXPECT_EQ(Tile_Plane[1].effect, 91) << "plane 1 is left to the caller";
    // Plane 2 keeps the display settings it had before the insert, not plane 1's, but its effect
    // is reset to -1.
    EXPECT_EQ(Tile_Plane[2].visible[0], 62);
    EXPECT_EQ(Tile_Plane[2].flags, 72);
    EXPECT_EQ(Tile_Plane[2].pal_offset, 82);
    EXPECT_EQ(Tile_Plane[2].effect, -1);
    // The new last position gets zeroed display settings and effect -1.
    EXPECT_EQ(Tile_Plane[3].visible[0], 0);
    EXPECT_EQ(Tile_Plane[3].pal_offset, 0);
    EXPECT_EQ(Tile_Plane[3].flags, 0);
    EXPECT_EQ(Tile_Plane[3].effect, -1);

    // Appending makes a fresh plane of the asked kind and size.
    LE_InsertLayer(4, 6, 1, 5);
    ASSERT_EQ(Num_Tile_Planes, 5);
    EXPECT_EQ(Tile_Plane[4].kind, 5);
    EXPECT_EQ(Tile_Plane[4].width, 6u);
    // Kind 5 gets eight lines per column, so 6 columns give 48 lines and entry 47 is the last;
    // each wraps at the height, 1.
    EXPECT_EQ(Tile_Plane[4].line_wrap[47], 1);
}

TEST(TilePlanes, InsertRefusesWhatItCannotHold)
{
    Engine engine;
    Stack(2);
    struct Case {
        uint8_t index;
        int width, height;
    };
    // An index past the count (appending is at 2), negative sizes and oversized maps; each must
    // leave the count at 2 and the planes untouched.
    const Case cases[] = {{3, 4, 4}, {0, -1, 4}, {0, 4, -1}, {0, 65536, 1}, {0, 4096, 4096}};
    for (const Case &c : cases) {
        LE_InsertLayer(c.index, c.width, c.height, 0);
        EXPECT_EQ(Num_Tile_Planes, 2) << int(c.index) << " " << c.width << "x" << c.height;
    }
    ExpectContentOf(1, 1);

    Free_Tile_Planes();
    // 255 planes are accepted; the 256th is refused and the array is kept.
    for (int i = 0; i < 255; i++)
        LE_InsertLayer((uint8_t)i, 1, 1, 0);
    ASSERT_EQ(Num_Tile_Planes, 255);
    LE_InsertLayer(0, 1, 1, 0);
    EXPECT_EQ(Num_Tile_Planes, 255);
    EXPECT_NE(Tile_Plane, nullptr);
}

TEST(TilePlanes, SwitchingKindKeepsTheMap)
{
    Engine engine;
    Stack(2);
    TilePlane &p = Tile_Plane[1]; // 4 x 3, kind 2
    // Plane 1 is 4 x 3. Kind 3 gets one line per column, each wrapping at the height 3, and
    // wrap_count becomes the width 4.
    Switch_Plane_Type(&p, 3);
    EXPECT_EQ(p.kind, 3);
    EXPECT_EQ(p.effect, -1);
    EXPECT_EQ(p.wrap_size, 12);
    EXPECT_EQ(p.wrap_count, 4);
    EXPECT_EQ(Ints(p.line_wrap, 4), (std::vector<int32_t>{3, 3, 3, 3}));
    EXPECT_EQ(Ints(p.line_offsets, 4), (std::vector<int32_t>{0, 0, 0, 0}));
    for (int l = 0; l < 4; l++)
        EXPECT_EQ(p.line_speeds[l], 0);
    EXPECT_EQ(p.plane_speed, 0);
    // The map is kept, as are visible, flags and pal_offset, while effect, speeds and offsets are
    // reset.
    for (uint32_t c = 0; c < 12; c++)
        EXPECT_EQ(p.map[c], 100 + c);
    EXPECT_EQ(p.visible[0], 61);
    EXPECT_EQ(p.flags, 71);
    EXPECT_EQ(p.pal_offset, 81);

    Switch_Plane_Type(&p, 5);
    // Kind 5 gives 8 * 4 = 32 lines, the last wrapping at the height 3.
    EXPECT_EQ(p.line_wrap[31], 3);
    Switch_Plane_Type(&p, 0);
    // Kind 0 swaps back: one line wrapping at the width 4, wrap_count the height 3.
    EXPECT_EQ(p.line_wrap[0], 4);
    EXPECT_EQ(p.wrap_count, 3);
}

TEST(TilePlanes, CopyIntoALargerPlaneLeavesAZeroSpareRow)
{
    Engine engine;
    Stack(3);
    // Plane 2 is 5 x 4, so entries 0 to 25 cover the map, its spare row and one more, the same
    // extent the set-up test finds zeroed.
    for (uint32_t c = 0; c <= 5 * 5; c++)
        Tile_Plane[2].map[c] = 0xEEEE;
    // The 3 x 2 source gives the 5 x 4 destination its own size and content, spare row zeroed,
    // while the destination keeps its pal_offset and has its effect reset.
    Copy_Tile_Plane(&Tile_Plane[0], &Tile_Plane[2]);
    ExpectContentOf(2, 0);
    EXPECT_EQ(Tile_Plane[2].effect, -1);
    EXPECT_EQ(Tile_Plane[2].pal_offset, 82);
}

TEST(TilePlanes, WorldCoordinateReadsTheTilesSolidity)
{
    Engine engine;
    Resize_Tile_Array(4);
    // Tile 2's solidity entry 29 is the only one set.
    LevelTiles[2].solidity[3 * 8 + 5] = 9;
    Stack(1); // 3 x 2
    Tile_Plane[0].map[1 + 3] = 2; // column 1, row 1
    Tile_Plane[0].map[2] = 4;     // beyond the set
    struct Case {
        int x, y;
        uint8_t plane;
        int want;
    };
    // (11,13) falls in map column 1, row 1, which names tile 2, at 3 across and 5 down inside the
    // 8-pixel tile, the entry set above. The other cases are off by one inside the tile, negative,
    // at x 24 or y 16 just past the 3 x 2 map, on a plane that does not exist, and (19,5), which
    // reads tile 4, outside the 4-tile set; all of them give 0.
    const Case cases[] = {
        {8 + 3, 8 + 5, 0, 9}, {8 + 3, 8 + 4, 0, 0}, {-1, 13, 0, 0}, {11, -1, 0, 0},
        {24, 0, 0, 0},        {0, 16, 0, 0},        {11, 13, 1, 0}, {16 + 3, 5, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_World_Coordinate(c.x, c.y, c.plane), c.want) << c.x << "," << c.y;
}

} // namespace
