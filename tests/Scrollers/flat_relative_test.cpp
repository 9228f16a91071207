/*
 * Compares the fixed-size flat (kind 0) and relative (kind 1) plane drawers against the reference
 * picture on random planes. Hand-built cases then cover flat planes repeating at their wrap bounds
 * and past the bottom bound, and relative planes wrapping their offsets by whole blocks. Planes
 * whose bounds or wrap sizes leave nothing to draw must draw nothing. Each test sets registers and
 * plane fields, selects a member with Use, draws, then reads the result through Pixel or View.
 */
#include "plane_fixture.h"

#include <cstring>
#include <vector>

namespace {

using namespace plane_fixture;

TEST_F(PlaneDrawers, FlatMembersMatchTheReference)
{
    for (const Member &m : Members) {
        if (m.kind != 0)
            continue;
        SCOPED_TRACE(m.name);
        for (int run = 0; run < 8; run++) {
            SCOPED_TRACE(run);
            TilePlane &p = Random_Plane(0, uint32_t(Any(20, 70)), uint32_t(Any(15, 50)));
            Use(m);
            // Cameras up to 3000 pixels either way reach well past the widest plane here, 70 x 8 =
            // 560 pixels, so the view lands outside the bounds as well as inside them.
            Registers[REG_CAMERA_X] = Any(-3000, 3000);
            Registers[REG_CAMERA_Y] = Any(-3000, 3000);
            // Bounds not multiples of 8, some reaching outside the plane.
            Registers[REG_LEFT_BOUND_P0] = Any(-40, 200);
            Registers[REG_TOP_BOUND_P0] = Any(-40, 200);
            // Adding at least 1 keeps right past left and bottom past top, so every plane in this
            // test can be drawn.
            Registers[REG_RIGHT_BOUND_P0] = Registers[REG_LEFT_BOUND_P0] + Any(1, 8 * int32_t(p.width));
            Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_TOP_BOUND_P0] + Any(1, 8 * int32_t(p.height));
            ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
        }
    }
}

TEST_F(PlaneDrawers, RelativeMembersMatchTheReference)
{
    for (const Member &m : Members) {
        if (m.kind != 1)
            continue;
        SCOPED_TRACE(m.name);
        for (int run = 0; run < 8; run++) {
            SCOPED_TRACE(run);
            TilePlane &p = Random_Relative_Plane();
            Use(m);
            ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
        }
    }
}

// The first 8-bit and 32-bit flat or relative member of the table.
const Member &First(bool relative, int bytes)
{
    // kind is compared with a bool, so true picks kind 1 and false kind 0; only non-opaque members
    // of height 240 qualify.
    for (const Member &m : Members)
        if (m.kind == relative && m.bytes == bytes && !m.opaque && m.height == 240)
            return m;
    // With no match, this falls back to the first member of the table, so a caller always gets
    // some member.
    return Members[0];
}

TEST_F(PlaneDrawers, FlatLevelRepeatsAtItsWrapBounds)
{
    // Columns 255, 0 and 1 hold tiles 1, 4 and 1; the rest is empty.
    TilePlane &p = Random_Plane(0, 256, 128);
    // Zeroes the whole 256 x 128 map, two bytes a cell, so only the three columns set below hold
    // tiles.
    memset(p.map, 0, size_t(256) * 128 * 2);
    for (uint32_t r = 0; r < 128; r++) {
        p.map[r * 256 + 255] = 1;
        p.map[r * 256 + 0] = 4;
        p.map[r * 256 + 1] = 1;
    }
    Registers[REG_RIGHT_BOUND_P0] = 2048;
    Registers[REG_BOTTOM_BOUND_P0] = 1024;
    // Camera x 2040 puts map column 255 (2040 / 8) at view x 0, so view x 8 and 16 show columns 0
    // and 1 after the wrap at 2048.
    Registers[REG_CAMERA_X] = 2040;
    Registers[REG_CAMERA_Y] = 16;
    for (int bytes : {1, 4}) {
        Use(First(false, bytes));
        member->draw(&p);
        const auto colour = [&](int tile, int x) -> uint32_t {
            const uint8_t index = pixels[tile * 64 + x];
            // 8-bit members write the tile's palette index itself; 32-bit ones write its LongPal
            // colour.
            return bytes == 1 ? index : LongPal[index];
        };
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(Pixel(x, 0), colour(1, x)) << x;
            EXPECT_EQ(Pixel(8 + x, 0), colour(4, x)) << x;
            EXPECT_EQ(Pixel(16 + x, 0), colour(1, x)) << x;
        }
        // x2 = 2045 rounds up to the same 256 columns.
        const plane_reference::Picture at_2048 = View();
        Use(First(false, bytes));
        Registers[REG_RIGHT_BOUND_P0] = 2045;
        member->draw(&p);
        // Restores 2048 so the next byte depth starts from the same bounds.
        Registers[REG_RIGHT_BOUND_P0] = 2048;
        const plane_reference::Picture at_2045 = View();
        EXPECT_EQ(at_2045.pixels.size(), at_2048.pixels.size());
        for (int x = 0; x < 24; x++)
            EXPECT_EQ(at_2045.pixels[x], at_2048.pixels[x]) << x;
    }
}

TEST_F(PlaneDrawers, RelativeOffsetsWrapByWholeBlocks)
{
    // wrap_size 20 is the width 10 times wrap_count 2, and line_wrap 4 is within the 10 columns.
    TilePlane &p = Random_Plane(1, 10, 5);
    memset(p.map, 0, 10 * 5 * 2);
    p.line_wrap[0] = 4;
    p.wrap_count = 2;
    p.wrap_size = 20;
    p.map[3] = 4; // column w - 1 of row 0, drawn whole
    for (int bytes : {1, 4}) {
        Use(First(true, bytes));
        const plane_reference::Picture background = View();
        // Offset -3 wraps within the 4-column repeat of 32 pixels to 29, which is pixel 5 of
        // column 3.
        p.line_offsets[0] = -3;
        p.plane_offset = 0;
        member->draw(&p);
        // Column w - 1 starts at x -5: its last three pixel columns at x 0-2, then column 0.
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(Pixel(x, 0), bytes == 1 ? pixels[4 * 64 + 5 + x] : LongPal[pixels[4 * 64 + 5 + x]]);
        // Column 0 holds tile 0, and the test expects it to leave the background pixel unchanged.
        EXPECT_EQ(Pixel(3, 0), background.pixels[3]);

        // A far offset shows the same picture as its remainder.
        Use(First(true, bytes));
        p.line_offsets[0] = 5;
        p.plane_offset = -3;
        member->draw(&p);
        const plane_reference::Picture near = View();
        Use(First(true, bytes));
        // 8 x 4 x 1000 + 5 is 1000 whole 32-pixel repeats past 5, and 8 x 2 - 3 is one 16-pixel
        // block of two rows past -3, so both reduce to the near offsets.
        p.line_offsets[0] = 8 * 4 * 1000 + 5;
        p.plane_offset = 8 * 2 - 3;
        // Seeding the buffer with the near picture means pixels the member leaves undrawn already
        // match, so only drawn pixels can differ.
        std::fill(block.begin(), block.end(), 0);
        for (size_t i = 0; i < near.pixels.size(); i++)
            memcpy(double_buffer + i * bytes, &near.pixels[i], bytes);
        const plane_reference::Picture before = View();
        member->draw(&p);
        EXPECT_EQ(View().pixels, before.pixels);
    }
}

TEST_F(PlaneDrawers, PlanesThatCannotBeDrawnDrawNothing)
{
    // Each case changes one register or plane field of an otherwise drawable plane: bounds leaving
    // no area, a line wrap or wrap count of 0 or past the map's size, or a wrap size one off from
    // width times wrap count.
    Expect_Unfit_Planes_Draw_Nothing({
        {"flat, right at left", 0, [](TilePlane &, int32_t *r) { r[REG_RIGHT_BOUND_P0] = r[REG_LEFT_BOUND_P0] = 64; }},
        {"flat, bottom above top", 0, [](TilePlane &, int32_t *r) { r[REG_BOTTOM_BOUND_P0] = -8; }},
        {"relative, w 0", 1, [](TilePlane &p, int32_t *) { p.line_wrap[0] = 0; }},
        {"relative, w past the width", 1, [](TilePlane &p, int32_t *) { p.line_wrap[0] = 31; }},
        {"relative, h 0", 1, [](TilePlane &p, int32_t *) { p.wrap_count = 0; p.wrap_size = 0; }},
        {"relative, h past the height", 1, [](TilePlane &p, int32_t *) { p.wrap_count = 21; p.wrap_size = 30 * 21; }},
        {"relative, map size not w x h", 1, [](TilePlane &p, int32_t *) { p.wrap_size = 30 * 20 + 1; }},
    });
}


TEST_F(PlaneDrawers, FlatViewPastTheBottomBoundShowsTheTopRowsAgain)
{
    // At 320 x 224 with the bounds at (0, 0)-(320, 200): view rows 200-223 show map rows 0-2.
    TilePlane &p = Random_Plane(0, 40, 25);
    Fill_In_Set(p);
    Registers[REG_RIGHT_BOUND_P0] = 320;
    Registers[REG_BOTTOM_BOUND_P0] = 200;
    Use(Find(0, 320, 224, 1, true));
    member->draw(&p);
    // A 40 x 25 map is exactly 320 x 200 pixels, so past the bottom bound view row y shows map row
    // (y - 200) / 8.
    for (int y = 200; y < 224; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(Pixel(x, y), Shown(p.map[(y - 200) / 8 * 40 + x / 8], y % 8 * 8 + x % 8))
                << x << ", " << y;
}

TEST_F(PlaneDrawers, RelativeBlockRepeatsByItsWrapSizes)
{
    // A 64 x 30 plane repeating after 40 columns and 30 rows, at offsets (13, 20): every tile row
    // shows columns 1..39, 0, 1 from view x -5 on, and the tile rows are 2..29 then 0 from view
    // y -4 on, the last at 220.
    TilePlane &p = Random_Plane(1, 64, 30);
    Fill_In_Set(p);
    p.line_wrap[0] = 40;
    p.wrap_count = 30;
    p.line_offsets[0] = 13;
    p.plane_offset = 20;
    std::vector<int> columns, rows;
    for (int c = 1; c < 40; c++)
        columns.push_back(c);
    columns.insert(columns.end(), {0, 1});
    for (int r = 2; r < 30; r++)
        rows.push_back(r);
    rows.push_back(0);
    Use(Find(1, 320, 224, 2, true));
    const std::vector<uint8_t> ground = block;
    member->draw(&p);
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 320; x++) {
            // Adding 5 and 4 undoes the view's start at x -5 and y -4: offset 13 is column 1,
            // pixel 5, and offset 20 is row 2, pixel 4.
            const int cell = rows[(y + 4) / 8] * 64 + columns[(x + 5) / 8];
            ASSERT_EQ(Pixel(x, y), Shown(p.map[cell], (y + 4) % 8 * 8 + (x + 5) % 8))
                << x << ", " << y;
        }
    // Whole blocks further on: the same picture.
    const plane_reference::Picture near = View();
    // That is 3 x 320 pixels across and 5 x 240 down, whole repeats of the block, so the picture
    // must not change.
    p.line_offsets[0] += 8 * 40 * 3;
    p.plane_offset += 8 * 30 * 5;
    // Restores the background so the second draw must rebuild the picture alone rather than
    // inherit it.
    block = ground;
    member->draw(&p);
    EXPECT_EQ(View().pixels, near.pixels);
    // Line offset -3: column 39 from view x -5.
    p.line_offsets[0] = -3;
    member->draw(&p);
    // Offset -3 wraps to 317 of the 320-pixel repeat, pixel 5 of column 39, so x 0-2 show its
    // pixels 5-7; rows are checked at the top, middle and bottom.
    for (int y : {0, 100, 223})
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(Pixel(x, y),
                      Shown(p.map[rows[(y + 4) / 8] * 64 + 39], (y + 4) % 8 * 8 + 5 + x))
                << x << ", " << y;
}

} // namespace
