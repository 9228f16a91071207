#include "fast_paths.h"
#include "plane_fixture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using namespace plane_fixture;

TEST_F(PlaneDrawers, LinedMembersMatchTheReference)
{
    // Register 11 as the draw mode sets it, shorter, and values scripts could write.
    Expect_Random_Planes_As_Reference({4, 5}, [&](const Member &m, int run) {
        const int32_t full = m.width / 8 + 1;
        const int32_t tiles[] = {full, Any(2, full), 1000, 1, 0, -full, full + 1, 41};
        // The rounds can outnumber the values (YARV_TEST_ROUNDS): they take turns.
        Registers[REG_DRAW_SIZE_X] = tiles[size_t(run) % std::size(tiles)];
    });
}

// Pixel columns over a palette in which a quarter of the indices have the colour 0 (at 16 bits
// its low half) and index 0 has not: the plain members of the colour rule keep other pixels of
// their whole tiles than their cut ones, anywhere in a column, at the fixed sizes, the custom one
// and every depth.
TEST_F(PlaneDrawers, PixelColumnsKeepPixelsByTheirRuleAsTheReference)
{
    std::vector<Member> members;
    for (const Member &m : Members)
        if (m.kind == 5 && (m.width == 320 || m.width == 424 || m.width == 640))
            members.push_back(m);
    for (const Member &m : Custom_Members)
        if (m.kind == 5)
            members.push_back(At_Size(m, 135, 48));
    Expect_Random_Planes_As_Reference(
        {5},
        [&](const Member &m, int) {
            for (int i = 1; i < 256; i += 4)
                LongPal[i] = m.bytes == 2 ? LongPal[i] & 0xFFFF0000u : 0;
            LongPal[0] = 0x00123456;
        },
        members);
}

// The vertically lined members of 8 and 16 bits draw their columns as blocks of 8 x 8 and the
// columns past the last whole block a pixel at a time: drawn wholly a pixel at a time, every
// random plane gives the same block, canaries included. The custom members at every width from 1
// to 1100 (every count of blocks and of columns past them, across the strips of 64 columns) one or
// two tiles tall, and at random widths and heights (across the bands of 32 tiles), the fixed ones
// at their sizes; now and then over a palette in which a quarter of the indices have the colour 0
// (at 16 bits its low half).
TEST_F(PlaneDrawers, PixelColumnBlocksDrawWhatColumnsOfPixelsDraw)
{
    std::vector<Member> members, custom;
    for (const Member &m : Members)
        if (m.kind == 5 && m.bytes <= 2)
            for (int round = 0; round < Test_Rounds(2); round++)
                members.push_back(m);
    for (const Member &m : Custom_Members)
        if (m.kind == 5 && m.bytes <= 2)
            custom.push_back(m);
    for (int width = 1; width <= 1100; width++)
        members.push_back(At_Size(custom[size_t(width) % custom.size()], width, 8 + 8 * (width % 5 == 0)));
    for (int round = 0; round < Test_Rounds(8); round++)
        members.push_back(At_Size(custom[size_t(round) % custom.size()], Any(1, CUSTOM_SIZE_MAX), 8 * Any(1, 75)));
    uint32_t *const palette = LongPal;
    std::vector<uint32_t> zeros(palette, palette + PALETTE_REGISTERS);
    for (int i = 1; i < 256; i += 4)
        zeros[i] &= 0xFFFF0000u;
    const bool blocks = Plane_Column_Blocks;
#if defined(__SSE2__)
    const bool have_blocks = true;
#else
    const bool have_blocks = false;
#endif
    On_Each_Fast_Path(
        {{"blocks of 8 x 8", have_blocks, [] { Plane_Column_Blocks = true; }}},
        [&] {
            for (size_t k = 0; k < members.size(); k++) {
                const Member &m = members[k];
                SCOPED_TRACE(testing::Message() << m.name << " at " << m.width << " x " << m.height);
                TilePlane &p = Random_Lines_Plane(5);
                // Every other plane's columns run down whole map columns from nearby rows, so that
                // neighbouring columns share the tiles they look up.
                if (k % 2)
                    for (uint32_t i = 0; i < Plane_Scroll_Lines(5, p.width, p.height); i++) {
                        p.line_wrap[i] = int32_t(p.height);
                        p.line_offsets[i] = Any(-40, 40);
                    }
                LongPal = k % 3 == 0 ? zeros.data() : palette;
                Use(m);
                const std::vector<uint8_t> background = block;
                Plane_Column_Blocks = true;
                m.draw(&p);
                const std::vector<uint8_t> as_blocks = block;
                block = background;
                Plane_Column_Blocks = false;
                m.draw(&p);
                ASSERT_TRUE(block == as_blocks) << "first difference at byte "
                                                << std::mismatch(block.begin(), block.end(), as_blocks.begin()).first -
                                                       block.begin();
            }
        },
        [&] {
            Plane_Column_Blocks = blocks;
            LongPal = palette;
        });
}

TEST_F(PlaneDrawers, LinedOffsetsWrapByWholePeriods)
{
    for (uint8_t kind : {4, 5}) {
        Expect_Whole_Periods_Change_Nothing(Find(kind, 424, 240, 4));
        Expect_Whole_Periods_Change_Nothing(Find(kind, 640, 480, 2));
    }
}

// A lined plane of empty cells, every line at offset 0 with its whole reach, repeating after
// count tile rows (rows) or columns.
TilePlane &Empty_Lines(TilePlane &p, int32_t count)
{
    const bool columns = p.kind == 5;
    memset(p.map, 0, size_t(p.width) * p.height * 2);
    p.wrap_count = count;
    p.wrap_size = int32_t(p.width) * (columns ? int32_t(p.height) : count);
    for (uint32_t i = 0; i < Plane_Scroll_Lines(p.kind, p.width, p.height); i++) {
        p.line_offsets[i] = 0;
        p.line_wrap[i] = int32_t(columns ? p.height : p.width);
    }
    p.plane_offset = 0;
    return p;
}

TEST_F(PlaneDrawers, PixelRowsStartAtTheirOwnOffsets)
{
    for (int bytes : {1, 4}) {
        SCOPED_TRACE(bytes);
        // Cross offset -3 with wrap count 4: view row 0 shows plane pixel row 29, view row 3 pixel
        // row 0, as a cross offset of 29 shows them.
        TilePlane &p = Empty_Lines(Random_Plane(4, 40, 6), 4);
        for (uint32_t c = 0; c < 40; c++) {
            p.map[3 * 40 + c] = 4;
            p.map[0 * 40 + c] = 1;
        }
        p.plane_offset = -3;
        Use(Find(4, 320, 240, bytes));
        const std::vector<uint8_t> ground = block;
        member->draw(&p);
        const plane_reference::Picture at_minus_3 = View();
        for (int x : {8, 100, 311}) {
            EXPECT_EQ(Pixel(x, 0), Shown(4, 5 * 8 + x % 8)) << x;
            EXPECT_EQ(Pixel(x, 3), Shown(1, x % 8)) << x;
        }
        p.plane_offset = 29;
        block = ground;
        member->draw(&p);
        EXPECT_EQ(View().pixels, at_minus_3.pixels);

        // A pixel row at offset -20 repeating after 6 tiles starts with its tile 3 from that
        // tile's pixel column 4, and its last tile, tile 1, gives pixel columns 0-3 at view
        // columns 316-319. Cut tiles leave their index-0 pixels even in a tile flagged opaque;
        // whole ones write them.
        Empty_Lines(p, 4);
        p.map[3] = 4;
        p.map[1] = 2;
        p.line_offsets[0] = -20;
        p.line_wrap[0] = 6;
        Use(Find(4, 320, 240, bytes));
        const plane_reference::Picture before = View();
        member->draw(&p);
        const auto cut = [&](int x, int tile, int index) {
            return pixels[tile * 64 + index] ? Shown(tile, index) : before.pixels[x];
        };
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(Pixel(x, 0), cut(x, 4, 4 + x)) << x;
            EXPECT_EQ(Pixel(316 + x, 0), cut(316 + x, 2, x)) << x;
        }
        EXPECT_EQ(Pixel(4, 0), before.pixels[4]);
        for (int x = 44; x < 52; x++)
            EXPECT_EQ(Pixel(x, 0), Shown(4, x - 44)) << x; // tile 3 again, whole
        EXPECT_EQ(Pixel(0, 1), before.pixels[320]);        // the next row is its own
    }
}

TEST_F(PlaneDrawers, PixelColumnsStartAtTheirOwnOffsets)
{
    for (int bytes : {1, 4}) {
        SCOPED_TRACE(bytes);
        // A pixel column at offset 5: view rows 0-2 show pixel rows 5-7 of its first tile, view
        // rows 235-239 pixel rows 0-4 of its last, 30 tiles on.
        TilePlane &p = Empty_Lines(Random_Plane(5, 5, 40), 5);
        p.map[0] = 4;
        p.map[30 * 5] = 1;
        p.line_offsets[0] = 5;
        Use(Find(5, 320, 240, bytes, true));
        member->draw(&p);
        for (int y = 0; y < 3; y++)
            EXPECT_EQ(Pixel(0, y), Shown(4, (5 + y) * 8)) << y;
        for (int y = 235; y < 240; y++)
            EXPECT_EQ(Pixel(0, y), Shown(1, (y - 235) * 8)) << y;
        EXPECT_EQ(Pixel(0, 3), Shown(0, 0)); // cell 0 shows tile 0 in a plane drawn whole

        // Cross offset -3 with wrap count 5: view column 0 shows plane pixel column 37.
        Empty_Lines(p, 5);
        for (uint32_t r = 0; r < 40; r++)
            p.map[r * 5 + 4] = 4;
        p.plane_offset = -3;
        Use(Find(5, 320, 240, bytes, true));
        member->draw(&p);
        for (int y : {0, 9, 239})
            EXPECT_EQ(Pixel(0, y), Shown(4, (y % 8) * 8 + 5)) << y;
        EXPECT_EQ(Pixel(3, 0), Shown(0, 0));
    }
}

TEST_F(PlaneDrawers, OpaqueLinedPlanesWriteEveryPixel)
{
    for (const Member &m : Members) {
        if ((m.kind != 4 && m.kind != 5) || !m.opaque)
            continue;
        SCOPED_TRACE(m.name);
        TilePlane &p = Random_Lines_Plane(m.kind);
        for (uint32_t i = 0; i < Plane_Scroll_Lines(m.kind, p.width, p.height); i++)
            p.line_wrap[i] = Any(1, int32_t(m.kind == 4 ? p.width : p.height));
        for (uint32_t i = 0; i < p.width * p.height; i++)
            p.map[i] = uint16_t(Any(0, TILES - 1));
        // Two different backgrounds give one picture.
        Use(m);
        m.draw(&p);
        const plane_reference::Picture first = View();
        Use(m);
        m.draw(&p);
        EXPECT_EQ(View().pixels, first.pixels);
    }
}

TEST_F(PlaneDrawers, PixelRowsTakeTheirLengthFromRegisterEleven)
{
    for (int bytes : {1, 2, 4}) {
        SCOPED_TRACE(bytes);
        TilePlane &p = Random_Lines_Plane(4);
        for (uint32_t i = 0; i < 8 * p.height; i++)
            p.line_wrap[i] = Any(1, int32_t(p.width));
        // With 41 tiles a row, the 424-pixel member writes what the 320-pixel one does, row after
        // row in memory order, and nothing past the first 320 x 240 pixels.
        const auto draw = [&](int width, int32_t tiles) {
            Use(Find(4, width, 240, bytes));
            std::fill(block.begin(), block.end(), 0x5A);
            Registers[REG_DRAW_SIZE_X] = tiles;
            member->draw(&p);
            return block;
        };
        const std::vector<uint8_t> narrow = draw(320, 41), wide = draw(424, 41);
        const size_t margin = size_t(424) * bytes * MARGIN, drawn = size_t(320) * 240 * bytes;
        EXPECT_TRUE(std::equal(narrow.begin() + 320 * bytes * MARGIN,
                               narrow.begin() + 320 * bytes * MARGIN + drawn,
                               wide.begin() + margin));
        EXPECT_TRUE(std::all_of(wide.begin() + margin + drawn, wide.end(),
                                [](uint8_t b) { return b == 0x5A; }));
        // Values a script could write that do not fit the view count as the view's width.
        for (int width : {320, 424}) {
            const int32_t full = width / 8 + 1;
            const std::vector<uint8_t> as_mode = draw(width, full);
            for (int32_t tiles : {full + 1, 1000, 1, 0, -5, INT32_MIN})
                EXPECT_EQ(draw(width, tiles), as_mode) << width << ": " << tiles;
        }
    }
}

TEST_F(PlaneDrawers, LinedPlanesOutsideTheirLimitsDrawNothing)
{
    // A 30 x 20 plane; pixel rows repeat after their width, pixel columns after their height.
    Expect_Unfit_Planes_Draw_Nothing({
        {"rows, wrap count 0", 4, [](TilePlane &p, int32_t *) { p.wrap_count = 0; p.wrap_size = 0; }},
        {"rows, wrap count -2", 4, [](TilePlane &p, int32_t *) { p.wrap_count = -2; p.wrap_size = -60; }},
        {"rows, wrap count past the height", 4, [](TilePlane &p, int32_t *) { p.wrap_count = 21; p.wrap_size = 30 * 21; }},
        {"rows, map size not width x wrap count", 4, [](TilePlane &p, int32_t *) { p.wrap_size = 30 * 20 - 1; }},
        {"columns, wrap count 0", 5, [](TilePlane &p, int32_t *) { p.wrap_count = 0; }},
        {"columns, wrap count past the width", 5, [](TilePlane &p, int32_t *) { p.wrap_count = 31; }},
        {"every row's wrap size 0", 4, [](TilePlane &p, int32_t *) { memset(p.line_wrap, 0, 8 * 20 * 4); }},
        {"every column's wrap size past the height", 5, [](TilePlane &p, int32_t *) {
             for (int c = 0; c < 8 * 30; c++)
                 p.line_wrap[c] = 21;
         }},
    });
}

TEST_F(PlaneDrawers, PixelColumnCutsItsFirstAndLastTile)
{
    // At 320 x 224, a pixel column at offset 13 repeating after 40 tiles: tile row 1's pixel rows
    // 5-7 on view rows 0-2, tile rows 2..28 whole on 3-218, tile row 29's rows 0-4 on 219-223.
    TilePlane &p = Empty_Lines(Random_Plane(5, 5, 40), 5);
    Fill_In_Set(p);
    p.line_offsets[0] = 13;
    p.line_wrap[0] = 40;
    Use(Find(5, 320, 224, 2, true));
    member->draw(&p);
    const auto shown = [&](int tile_row, int row) { return Shown(p.map[tile_row * 5], row * 8); };
    for (int y = 0; y < 3; y++)
        EXPECT_EQ(Pixel(0, y), shown(1, 5 + y)) << y;
    for (int y = 3; y < 219; y++)
        EXPECT_EQ(Pixel(0, y), shown(2 + (y - 3) / 8, (y - 3) % 8)) << y;
    for (int y = 219; y < 224; y++)
        EXPECT_EQ(Pixel(0, y), shown(29, y - 219)) << y;
}

TEST_F(PlaneDrawers, PixelRowCutsItsFirstAndLastTile)
{
    // At 640 x 480 with 81 tiles a row, a pixel row at offset 13 repeating after 40 tiles: tile
    // column 1's pixels 5-7 on view columns 0-2, 79 whole tiles (columns 2..39, 0..39, 0), then
    // column 1's pixels 0-4 on 635-639.
    TilePlane &p = Empty_Lines(Random_Plane(4, 40, 6), 4);
    Fill_In_Set(p);
    p.line_offsets[0] = 13;
    p.line_wrap[0] = 40;
    Use(Find(4, 640, 480, 1, true));
    Registers[REG_DRAW_SIZE_X] = 81;
    member->draw(&p);
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(Pixel(x, 0), Shown(p.map[1], 5 + x)) << x;
    for (int x = 3; x < 635; x++)
        EXPECT_EQ(Pixel(x, 0), Shown(p.map[(2 + (x - 3) / 8) % 40], (x - 3) % 8)) << x;
    for (int x = 635; x < 640; x++)
        EXPECT_EQ(Pixel(x, 0), Shown(p.map[1], x - 635)) << x;
}

} // namespace
