#include "plane_fixture.h"

#include <cstring>
#include <vector>

namespace {

using namespace plane_fixture;

TEST_F(PlaneDrawers, TiledMembersMatchTheReference)
{
    Expect_Random_Planes_As_Reference({2, 3}, [](const Member &, int) {});
}

// A horizontally tiled plane of empty cells, 40 x 8 tiles, repeating after 4 rows, every row at
// offset 0 with its whole width.
TilePlane &Empty_Rows(TilePlane &p)
{
    memset(p.map, 0, size_t(p.width) * p.height * 2);
    p.wrap_count = 4;
    p.wrap_size = int32_t(p.width) * 4;
    for (uint32_t r = 0; r < p.height; r++) {
        p.line_offsets[r] = 0;
        p.line_wrap[r] = int32_t(p.width);
    }
    p.plane_offset = 0;
    return p;
}

TEST_F(PlaneDrawers, RowsStartAtTheirOwnOffsets)
{
    for (int bytes : {1, 4}) {
        SCOPED_TRACE(bytes);
        TilePlane &p = Empty_Rows(Random_Plane(2, 40, 8));
        // Cross offset 13: row 1 from view row -5, row 3 at 235 showing its first five pixel rows.
        for (uint32_t c = 0; c < 40; c++) {
            p.map[1 * 40 + c] = 4;
            p.map[3 * 40 + c] = 1;
        }
        p.plane_offset = 13;
        Use(Find(2, 320, 240, bytes));
        const plane_reference::Picture background = View();
        member->draw(&p);
        for (int x : {0, 7, 319}) {
            for (int y = 0; y < 3; y++)
                EXPECT_EQ(Pixel(x, y), Shown(4, (5 + y) * 8 + x % 8)) << x << ", " << y;
            EXPECT_EQ(Pixel(x, 3), background.pixels[3 * 320 + x]) << x;
            for (int y = 235; y < 240; y++)
                EXPECT_EQ(Pixel(x, y), Shown(1, (y - 235) * 8 + x % 8)) << x << ", " << y;
        }
        // Cross offset -3 shows what 29 shows: row 3 from view row -5.
        const plane_reference::Picture at_13 = View();
        p.plane_offset = 29;
        Use(Find(2, 320, 240, bytes));
        const std::vector<uint8_t> ground = block;
        member->draw(&p);
        const plane_reference::Picture at_29 = View();
        EXPECT_EQ(Pixel(0, 0), Shown(1, 5 * 8));
        p.plane_offset = -3;
        block = ground;
        member->draw(&p);
        EXPECT_EQ(View().pixels, at_29.pixels);
        EXPECT_NE(at_13.pixels, at_29.pixels);

        // Row 0 at offset -20 repeating after 6 tiles starts with its tile 3 at view column -4; row 1
        // at offset 3 has its tile 1, its first inner tile, at view column 5.
        Empty_Rows(p);
        p.map[3] = 4;
        p.map[40 + 1] = 4;
        p.line_offsets[0] = -20;
        p.line_wrap[0] = 6;
        p.line_offsets[1] = 3;
        Use(Find(2, 320, 240, bytes));
        const plane_reference::Picture before = View();
        member->draw(&p);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(Pixel(x, y), Shown(4, y * 8 + 4 + x)) << x << ", " << y;
            EXPECT_EQ(Pixel(4, y), before.pixels[y * 320 + 4]) << y;
            EXPECT_EQ(Pixel(44, y), Shown(4, y * 8)) << y; // tile 3 again, 6 tiles on
            EXPECT_EQ(Pixel(4, 8 + y), before.pixels[(8 + y) * 320 + 4]) << y;
            for (int x = 5; x < 13; x++)
                EXPECT_EQ(Pixel(x, 8 + y), Shown(4, y * 8 + x - 5)) << x << ", " << y;
        }
    }
}

TEST_F(PlaneDrawers, ColumnsRepeatAcrossAfterTheWrapCount)
{
    // Cross offset 100, wrap count 20: column 12 at view columns -4, 156 and 316. Column 12's own
    // offset 5 with wrap size 3 starts it with its tile 0 at view row -5.
    for (int bytes : {1, 4}) {
        SCOPED_TRACE(bytes);
        TilePlane &p = Random_Plane(3, 30, 10);
        memset(p.map, 0, 30 * 10 * 2);
        p.wrap_count = 20;
        p.plane_offset = 100;
        for (uint32_t c = 0; c < 30; c++) {
            p.line_offsets[c] = 0;
            p.line_wrap[c] = 10;
        }
        p.line_offsets[12] = 5;
        p.line_wrap[12] = 3;
        p.map[0 * 30 + 12] = 4;
        p.map[1 * 30 + 12] = 1;
        p.map[2 * 30 + 12] = 1;
        Use(Find(3, 320, 240, bytes));
        const plane_reference::Picture before = View();
        member->draw(&p);
        for (int left : {-4, 156, 316})
            for (int x = std::max(left, 0); x < std::min(left + 8, 320); x++) {
                EXPECT_EQ(Pixel(x, 0), Shown(4, 5 * 8 + x - left)) << x;
                EXPECT_EQ(Pixel(x, 3), Shown(1, x - left)) << x;
                EXPECT_EQ(Pixel(x, 19), Shown(4, 0 * 8 + x - left)) << x; // tile 0, 3 tiles on
            }
        for (int x : {4, 155, 164, 315})
            EXPECT_EQ(Pixel(x, 0), before.pixels[x]) << x;
    }
}

TEST_F(PlaneDrawers, TiledOffsetsWrapByWholePeriods)
{
    for (uint8_t kind : {2, 3}) {
        Expect_Whole_Periods_Change_Nothing(Find(kind, 424, 240, 4));
        Expect_Whole_Periods_Change_Nothing(Find(kind, 640, 480, 2));
    }
}

TEST_F(PlaneDrawers, TiledPlanesOutsideTheirLimitsDrawNothing)
{
    // A 30 x 20 plane; rows repeat after their width, columns after their height.
    Expect_Unfit_Planes_Draw_Nothing({
        {"rows, wrap count 0", 2, [](TilePlane &p, int32_t *) { p.wrap_count = 0; p.wrap_size = 0; }},
        {"rows, wrap count -1", 2, [](TilePlane &p, int32_t *) { p.wrap_count = -1; p.wrap_size = -30; }},
        {"rows, wrap count past the height", 2, [](TilePlane &p, int32_t *) { p.wrap_count = 21; p.wrap_size = 30 * 21; }},
        {"rows, map size not width x wrap count", 2, [](TilePlane &p, int32_t *) { p.wrap_size = 30 * 20 + 1; }},
        {"columns, wrap count 0", 3, [](TilePlane &p, int32_t *) { p.wrap_count = 0; }},
        {"columns, wrap count past the width", 3, [](TilePlane &p, int32_t *) { p.wrap_count = 31; }},
        {"every row wrap size 0", 2, [](TilePlane &p, int32_t *) { memset(p.line_wrap, 0, 20 * 4); }},
        {"every column wrap size past the height", 3, [](TilePlane &p, int32_t *) {
             for (int c = 0; c < 30; c++)
                 p.line_wrap[c] = 21;
         }},
    });
}

TEST_F(PlaneDrawers, NegativeCrossOffsetStartsWithTheLastRow)
{
    // Cross offset -1 with a wrap count of 4: map row 3 at view y -7, row 0 at y 1. Row r holds
    // tile r + 1 throughout; the blitters get the rows at the view's edge.
    for (const Member &m : Members) {
        if (m.kind != 2 || m.opaque)
            continue;
        SCOPED_TRACE(m.name);
        TilePlane &p = Empty_Rows(Random_Plane(2, 40, 8));
        for (uint32_t r = 0; r < 4; r++)
            for (uint32_t c = 0; c < 40; c++)
                p.map[r * 40 + c] = uint16_t(r + 1);
        p.plane_offset = -1;
        Use(m);
        m.draw(&p);
        int top = 0, second = 0;
        for (const Edge_Call &c : Edge_Calls) {
            EXPECT_EQ(c.tile, c.y == -7 ? 4 : c.y == 1 ? 1 : c.tile) << c.x << ", " << c.y;
            top += c.y == -7;
            second += c.y == 1;
        }
        EXPECT_EQ(top, m.width / 8 + 1);
        EXPECT_EQ(second, 2);
        for (int x : {0, 8, m.width - 1}) {
            EXPECT_EQ(Pixel(x, 0), Shown(4, 7 * 8 + x % 8)) << x;
            EXPECT_EQ(Pixel(x, 1), Shown(1, x % 8)) << x;
        }
    }
}

} // namespace
