#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "Scrollers/Scrollers.h"
#include "game/game.h"
#include "game_fixture.h"
#include "plane_reference.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// One flat or relative member, with the tile blitters of its size and depth.
struct Member {
    const char *name;
    LayerDrawFunc draw;
    TileDrawFunc tile, tile_opaque;
    int width, height, bytes;
    bool opaque, relative;
};

#define YARV_MEMBERS_OF_SIZE(size, w, h, pixel) \
    {"Draw_Layer_Flat_" #size, Draw_Layer_Flat_##size, Draw_Tile_##size, Draw_Tile_Opaque_##size, \
     w, h, sizeof(pixel), false, false}, \
    {"Draw_Layer_Flat_Opaque_" #size, Draw_Layer_Flat_Opaque_##size, Draw_Tile_##size, \
     Draw_Tile_Opaque_##size, w, h, sizeof(pixel), true, false}, \
    {"Draw_Layer_Relative_" #size, Draw_Layer_Relative_##size, Draw_Tile_##size, \
     Draw_Tile_Opaque_##size, w, h, sizeof(pixel), false, true}, \
    {"Draw_Layer_Relative_Opaque_" #size, Draw_Layer_Relative_Opaque_##size, Draw_Tile_##size, \
     Draw_Tile_Opaque_##size, w, h, sizeof(pixel), true, true},
const Member Members[] = {SCROLLER_SIZES(YARV_MEMBERS_OF_SIZE)};
#undef YARV_MEMBERS_OF_SIZE

// The tile blitter calls a member makes, passed on to the real blitters.
int Blitter_Calls;
TileDrawFunc Forward_Tile, Forward_Tile_Opaque;
void Counted_Tile(LevelTile *t, int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    Blitter_Calls++;
    Forward_Tile(t, cx, cy, x, y);
}
void Counted_Tile_Opaque(LevelTile *t, int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    Blitter_Calls++;
    Forward_Tile_Opaque(t, cx, cy, x, y);
}

constexpr int TILES = 6;     // tile records; cells 6 and 7 lie past the set
constexpr int MARGIN = 3;    // canary rows above and below the view
constexpr uint32_t BANK = 32; // palette bank of the 32-bit members

// A render buffer with canary rows, a set of tiles with zeros in every tile (tiles 1 and 4 flagged
// opaque), a palette moved on by a bank, and the registers.
class PlaneDrawers : public ::testing::Test, protected GameRegisters {
protected:
    std::mt19937 random{26};
    std::vector<uint8_t> block;
    std::vector<int> rows;
    std::vector<LevelTile> tiles = std::vector<LevelTile>(TILES);
    std::vector<uint8_t> pixels = std::vector<uint8_t>(TILES * 64);
    const Member *member = nullptr;

    void SetUp() override
    {
        for (int t = 0; t < TILES; t++) {
            for (int i = 0; i < 64; i++)
                pixels[t * 64 + i] = i % 5 == t % 5 ? 0 : uint8_t(1 + random() % 255);
            memset(&tiles[t], 0, sizeof tiles[t]);
            tiles[t].current = tiles[t].pixels = &pixels[t * 64];
            tiles[t].opaque = t == 1 || t == 4;
        }
        LevelTiles = tiles.data();
        Max_Tiles = TILES;
        for (uint32_t i = 0; i < PALETTE_BANKS * PALETTE_REGISTERS; i++)
            Palettes[i] = 0x01000000u * (i & 0x7F) + i * 2654435761u % 0xFFFFFF;
        LongPal = Palettes + BANK;
    }
    void TearDown() override
    {
        LevelTiles = nullptr;
        Max_Tiles = 0;
        double_buffer = nullptr;
        ScreenRowOff = nullptr;
        Draw_Tile = Draw_Tile_Opaque = nullptr;
    }

    // Points the engine at a fresh buffer for the member, filled with random background.
    void Use(const Member &m)
    {
        member = &m;
        const size_t row = size_t(m.width) * m.bytes;
        block.resize(row * (m.height + 2 * MARGIN));
        for (uint8_t &b : block)
            b = uint8_t(random());
        double_buffer = block.data() + row * MARGIN;
        rows.resize(m.height);
        for (int y = 0; y < m.height; y++)
            rows[y] = y * m.width;
        ScreenRowOff = rows.data();
        Forward_Tile = m.tile;
        Forward_Tile_Opaque = m.tile_opaque;
        Draw_Tile = Counted_Tile;
        Draw_Tile_Opaque = Counted_Tile_Opaque;
        Blitter_Calls = 0;
    }

    uint32_t Pixel(int x, int y) const
    {
        const uint8_t *p = double_buffer + (size_t(y) * member->width + x) * member->bytes;
        if (member->bytes == 1)
            return *p;
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }

    // The view as it stands now.
    plane_reference::Picture View() const
    {
        plane_reference::Picture view{member->width, member->height, member->bytes == 4, {}};
        for (int y = 0; y < member->height; y++)
            for (int x = 0; x < member->width; x++)
                view.pixels.push_back(Pixel(x, y));
        return view;
    }

    // Draws the plane and compares every view pixel with the reference and the canaries with
    // what they held.
    void Expect_As_Reference(TilePlane &p)
    {
        const std::vector<uint8_t> before = block;
        plane_reference::Picture expected = View();
        if (member->relative)
            plane_reference::Relative(expected, p, member->opaque);
        else
            plane_reference::Flat(expected, p, member->opaque, Registers[REG_CAMERA_X],
                                  Registers[REG_CAMERA_Y], Registers[REG_LEFT_BOUND_P0],
                                  Registers[REG_TOP_BOUND_P0], Registers[REG_RIGHT_BOUND_P0],
                                  Registers[REG_BOTTOM_BOUND_P0]);
        member->draw(&p);
        const plane_reference::Picture drawn = View();
        for (int y = 0; y < member->height; y++)
            for (int x = 0; x < member->width; x++)
                ASSERT_EQ(drawn.pixels[size_t(y) * member->width + x],
                          expected.pixels[size_t(y) * member->width + x])
                    << "at " << x << ", " << y;
        const size_t margin = size_t(member->width) * member->bytes * MARGIN;
        EXPECT_TRUE(std::equal(block.begin(), block.begin() + margin, before.begin()));
        EXPECT_TRUE(std::equal(block.end() - margin, block.end(), before.end() - margin));
        // Only the tiles the view's edge may cut go through a blitter.
        EXPECT_LE(Blitter_Calls, 2 * (member->width / 8 + 1) + 2 * (member->height / 8 - 1));
    }

    int32_t Any(int32_t low, int32_t high)
    {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    }

    // Plane 0 of the given kind and size with random cells, tiles past the set among them.
    TilePlane &Random_Plane(uint8_t kind, uint32_t width, uint32_t height)
    {
        Free_Tile_Planes();
        LE_InsertLayer(0, int(width), int(height), kind);
        TilePlane &p = Tile_Plane[0];
        for (uint32_t i = 0; i < width * height; i++)
            p.map[i] = uint16_t(Any(0, TILES + 1));
        return p;
    }
};

TEST_F(PlaneDrawers, FlatMembersMatchTheReference)
{
    for (const Member &m : Members) {
        if (m.relative)
            continue;
        SCOPED_TRACE(m.name);
        for (int run = 0; run < 8; run++) {
            SCOPED_TRACE(run);
            TilePlane &p = Random_Plane(0, uint32_t(Any(20, 70)), uint32_t(Any(15, 50)));
            Use(m);
            Registers[REG_CAMERA_X] = Any(-3000, 3000);
            Registers[REG_CAMERA_Y] = Any(-3000, 3000);
            // Bounds not multiples of 8, some reaching outside the plane.
            Registers[REG_LEFT_BOUND_P0] = Any(-40, 200);
            Registers[REG_TOP_BOUND_P0] = Any(-40, 200);
            Registers[REG_RIGHT_BOUND_P0] = Registers[REG_LEFT_BOUND_P0] + Any(1, 8 * int32_t(p.width));
            Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_TOP_BOUND_P0] + Any(1, 8 * int32_t(p.height));
            ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
        }
    }
}

TEST_F(PlaneDrawers, RelativeMembersMatchTheReference)
{
    for (const Member &m : Members) {
        if (!m.relative)
            continue;
        SCOPED_TRACE(m.name);
        for (int run = 0; run < 8; run++) {
            SCOPED_TRACE(run);
            TilePlane &p = Random_Plane(1, uint32_t(Any(3, 60)), uint32_t(Any(2, 40)));
            p.line_wrap[0] = Any(1, int32_t(p.width));
            p.wrap_count = Any(1, int32_t(p.height));
            p.wrap_size = int32_t(p.width) * p.wrap_count;
            p.line_offsets[0] = Any(-100000, 100000);
            p.plane_offset = Any(-100000, 100000);
            Use(m);
            ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
        }
    }
}

// The first 8-bit and 32-bit flat or relative member of the table.
const Member &First(bool relative, int bytes)
{
    for (const Member &m : Members)
        if (m.relative == relative && m.bytes == bytes && !m.opaque && m.height == 240)
            return m;
    return Members[0];
}

TEST_F(PlaneDrawers, FlatLevelRepeatsAtItsWrapBounds)
{
    // Columns 255, 0 and 1 hold tiles 1, 4 and 1; the rest is empty.
    TilePlane &p = Random_Plane(0, 256, 128);
    memset(p.map, 0, size_t(256) * 128 * 2);
    for (uint32_t r = 0; r < 128; r++) {
        p.map[r * 256 + 255] = 1;
        p.map[r * 256 + 0] = 4;
        p.map[r * 256 + 1] = 1;
    }
    Registers[REG_RIGHT_BOUND_P0] = 2048;
    Registers[REG_BOTTOM_BOUND_P0] = 1024;
    Registers[REG_CAMERA_X] = 2040;
    Registers[REG_CAMERA_Y] = 16;
    for (int bytes : {1, 4}) {
        Use(First(false, bytes));
        member->draw(&p);
        const auto colour = [&](int tile, int x) -> uint32_t {
            const uint8_t index = pixels[tile * 64 + x];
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
        Registers[REG_RIGHT_BOUND_P0] = 2048;
        const plane_reference::Picture at_2045 = View();
        EXPECT_EQ(at_2045.pixels.size(), at_2048.pixels.size());
        for (int x = 0; x < 24; x++)
            EXPECT_EQ(at_2045.pixels[x], at_2048.pixels[x]) << x;
    }
}

TEST_F(PlaneDrawers, RelativeOffsetsWrapByWholeBlocks)
{
    TilePlane &p = Random_Plane(1, 10, 5);
    memset(p.map, 0, 10 * 5 * 2);
    p.line_wrap[0] = 4;
    p.wrap_count = 2;
    p.wrap_size = 20;
    p.map[3] = 4; // column w - 1 of row 0, drawn whole
    for (int bytes : {1, 4}) {
        Use(First(true, bytes));
        const plane_reference::Picture background = View();
        p.line_offsets[0] = -3;
        p.plane_offset = 0;
        member->draw(&p);
        // Column w - 1 starts at x -5: its last three pixel columns at x 0-2, then column 0.
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(Pixel(x, 0), bytes == 1 ? pixels[4 * 64 + 5 + x] : LongPal[pixels[4 * 64 + 5 + x]]);
        EXPECT_EQ(Pixel(3, 0), background.pixels[3]);

        // A far offset shows the same picture as its remainder.
        Use(First(true, bytes));
        p.line_offsets[0] = 5;
        p.plane_offset = -3;
        member->draw(&p);
        const plane_reference::Picture near = View();
        Use(First(true, bytes));
        p.line_offsets[0] = 8 * 4 * 1000 + 5;
        p.plane_offset = 8 * 2 - 3;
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
    struct Case {
        const char *what;
        bool relative;
        void (*set)(TilePlane &p, int32_t *r);
    };
    const Case cases[] = {
        {"flat, right at left", false, [](TilePlane &, int32_t *r) { r[REG_RIGHT_BOUND_P0] = r[REG_LEFT_BOUND_P0] = 64; }},
        {"flat, bottom above top", false, [](TilePlane &, int32_t *r) { r[REG_BOTTOM_BOUND_P0] = -8; }},
        {"relative, w 0", true, [](TilePlane &p, int32_t *) { p.line_wrap[0] = 0; }},
        {"relative, w past the width", true, [](TilePlane &p, int32_t *) { p.line_wrap[0] = 31; }},
        {"relative, h 0", true, [](TilePlane &p, int32_t *) { p.wrap_count = 0; p.wrap_size = 0; }},
        {"relative, h past the height", true, [](TilePlane &p, int32_t *) { p.wrap_count = 21; p.wrap_size = 30 * 21; }},
        {"relative, map size not w x h", true, [](TilePlane &p, int32_t *) { p.wrap_size = 30 * 20 + 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const Member &m : Members) {
            if (m.relative != c.relative)
                continue;
            SCOPED_TRACE(m.name);
            TilePlane &p = Random_Plane(c.relative, 30, 20);
            Registers[REG_RIGHT_BOUND_P0] = 240;
            Registers[REG_BOTTOM_BOUND_P0] = 160;
            c.set(p, Registers);
            Use(m);
            const std::vector<uint8_t> before = block;
            m.draw(&p);
            EXPECT_EQ(block, before);
            EXPECT_EQ(Blitter_Calls, 0);
        }
    }
}

} // namespace
