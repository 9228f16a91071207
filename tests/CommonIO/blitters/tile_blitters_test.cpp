#include "CommonIO/blitters/blitters.h"

#include "blit_reference.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct TileMember {
    const char *name;
    TileDrawFunc draw;
    int width, height, bytes;
    bool opaque;
};

#define YARV_CUSTOM_TEST_ROW(k, name, w, h, pixel, opaque) \
    {#name, name, Test_Size(w, k, 0), Test_Size(h, k, 1), int(sizeof(pixel)), opaque},
const TileMember Members[] = {YARV_CUSTOM_TEST_ROWS(TILE_BLITTERS, TILE_BLITTERS_CUSTOM)};
#undef YARV_CUSTOM_TEST_ROW

// A palette whose entries differ in every byte, with index 0 black (0): black must still be
// drawn by the opaque members.
struct TileFixture : testing::Test {
    uint32_t palette[256];
    uint8_t pixels[64];
    LevelTile tile{};

    TileFixture()
    {
        for (uint32_t i = 0; i < 256; i++)
            palette[i] = i == 0 ? 0 : 0x01000000u * (255 - i) + 0x00010101u * i;
        LongPal = palette;
        tile.current = pixels;
    }
    ~TileFixture() override { LongPal = Palettes; }
    // Every other pixel of the diagonal pattern is 0, the rest distinct per row and column.
    void Pattern()
    {
        for (int i = 0; i < 64; i++)
            pixels[i] = (i % 3 == 0) ? 0 : uint8_t(i * 4 + 1);
    }
};

TEST_F(TileFixture, EveryMemberMatchesThePlainDrawingAtEveryEdge)
{
    Pattern();
    for (const TileMember &m : Members) {
        const int xs[] = {-8, -7, -1, 0, 5, m.width - 8, m.width - 1, m.width};
        const int ys[] = {-8, -7, -1, 0, 3, m.height - 8, m.height - 1, m.height};
        // Painted once per member and copied per call: painting the large views is slow.
        CanaryView got(m.width, m.height, m.bytes), want(m.width, m.height, m.bytes);
        got.Paint(7);
        const std::vector<uint8_t> painted = got.block;
        for (int sx : xs)
            for (int sy : ys) {
                got.block = painted;
                want.block = painted;
                got.Install();
                // The camera is subtracted: world position 1000 + s seen from 1000.
                m.draw(&tile, 1000, -2000, 1000 + sx, -2000 + sy);
                Reference_Tile(want, pixels, sx, sy, m.opaque);
                ASSERT_TRUE(got.block == want.block) << m.name << " at " << sx << ", " << sy;
            }
    }
}

// The tile's pixels alone in a block of their own, as the last frame of a tile is: a cut tile
// reads nothing past its 64 pixels (the sanitizer build reports any such read).
TEST_F(TileFixture, CutTilesReadOnlyTheirOwnPixels)
{
    Pattern();
    std::vector<uint8_t> own(pixels, pixels + 64);
    tile.current = own.data();
    for (const TileMember &m : Members) {
        CanaryView got(m.width, m.height, m.bytes), want(m.width, m.height, m.bytes);
        got.Paint(7);
        const std::vector<uint8_t> painted = got.block;
        for (int sx = -7; sx < 0; sx++) {
            got.block = painted;
            want.block = painted;
            got.Install();
            const int sy = std::min(10, m.height - 8);
            m.draw(&tile, 0, 0, sx, sy);
            Reference_Tile(want, pixels, sx, sy, m.opaque);
            ASSERT_TRUE(got.block == want.block) << m.name << " at " << sx;
        }
    }
    tile.current = pixels;
}

TEST_F(TileFixture, TheEdgesDrawSingleColumnsAndRows)
{
    for (int i = 0; i < 64; i++)
        pixels[i] = uint8_t(i + 1);
    CanaryView view(320, 224, 1);
    view.Paint(0);
    view.Install();
    const auto at = [&](int x, int y) { return view.View()[y * 320 + x]; };
    // Only the last column shows at the left edge, only the first at the right edge.
    Draw_Tile_Opaque_320x224(&tile, 0, 0, -7, 100);
    for (int r = 0; r < 8; r++)
        EXPECT_EQ(at(0, 100 + r), pixels[r * 8 + 7]);
    Draw_Tile_Opaque_320x224(&tile, 0, 0, 319, 50);
    for (int r = 0; r < 8; r++)
        EXPECT_EQ(at(319, 50 + r), pixels[r * 8]);
    // Only the bottom row at the top, only the top row in the last view row.
    Draw_Tile_Opaque_320x224(&tile, 0, 0, 40, -7);
    for (int c = 0; c < 8; c++)
        EXPECT_EQ(at(40 + c, 0), pixels[56 + c]);
    Draw_Tile_Opaque_320x224(&tile, 0, 0, 80, 223);
    for (int c = 0; c < 8; c++)
        EXPECT_EQ(at(80 + c, 223), pixels[c]);
}

// A tile at (sx, sy) on the custom 400 x 300 view: the block of tile columns and rows that shows,
// and where its top-left lands.
struct CustomCutCase {
    int sx, sy;
    int first_column, columns, first_row, rows;
    int left, top;
};

TEST_F(TileFixture, CustomViewsCutTilesAtTheirOwnEdges)
{
    for (int i = 0; i < 64; i++)
        pixels[i] = uint8_t(i + 1);
    const CustomCutCase cases[] = {
        {-3, 5, 3, 5, 0, 8, 0, 5},    {5, -3, 0, 8, 3, 5, 5, 0},  {396, 296, 0, 4, 0, 4, 396, 296},
        {400, 5, 0, 0, 0, 0, 0, 0},   {5, 300, 0, 0, 0, 0, 0, 0}, {-8, 5, 0, 0, 0, 0, 0, 0},
        {5, -8, 0, 0, 0, 0, 0, 0},    {392, 292, 0, 8, 0, 8, 392, 292},
    };
    for (const CustomCutCase &c : cases) {
        CanaryView view(400, 300, 1);
        view.Install();
        Draw_Tile_Opaque_Custom(&tile, 0, 0, c.sx, c.sy);
        size_t written = 0;
        for (uint8_t b : view.block)
            written += b != CanaryView::CANARY;
        EXPECT_EQ(written, size_t(c.columns * c.rows)) << c.sx << "," << c.sy;
        for (int r = 0; r < c.rows; r++)
            for (int col = 0; col < c.columns; col++)
                ASSERT_EQ(view.Get(c.left + col, c.top + r),
                          pixels[(c.first_row + r) * 8 + c.first_column + col])
                    << c.sx << "," << c.sy;
    }
}

TEST_F(TileFixture, IndexZeroIsSkippedOrDrawnAsPaletteEntryZero)
{
    memset(pixels, 0, sizeof pixels);
    for (const TileMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Paint(3);
        const std::vector<uint8_t> before = view.block;
        view.Install();
        // Wholly inside, in the 8 x 8 custom view too.
        const int at = std::min(16, m.width - 8);
        m.draw(&tile, 0, 0, at, at);
        if (!m.opaque) {
            EXPECT_TRUE(view.block == before) << m.name;
            continue;
        }
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8 * m.bytes; c++)
                ASSERT_EQ(view.View()[((at + r) * m.width + at) * m.bytes + c], 0) << m.name;
    }
}

TEST_F(TileFixture, FarOffPositionsLeaveTheBufferAlone)
{
    Pattern();
    std::mt19937 random(22);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (const TileMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Paint(1);
        const std::vector<uint8_t> before = view.block;
        view.Install();
        for (int i = 0; i < Test_Rounds(200); i++) {
            int32_t camx = any(random), camy = any(random), x = any(random), y = any(random);
            const int64_t sx = int64_t(x) - camx, sy = int64_t(y) - camy;
            if (sx >= -7 && sx < m.width && sy >= -7 && sy < m.height)
                continue;
            m.draw(&tile, camx, camy, x, y);
        }
        // The extremes, whose 32-bit differences would wrap into the view.
        m.draw(&tile, INT32_MIN, 0, INT32_MAX, 0);
        m.draw(&tile, INT32_MAX, 0, INT32_MIN + 10, 0);
        m.draw(&tile, 0, INT32_MIN, 0, INT32_MAX);
        EXPECT_TRUE(view.block == before) << m.name;
    }
}

} // namespace
