// The custom members against the fixed members of the same size, and custom sizes they refuse.
#include "CommonIO/blitters/blitters.h"

#include "blit_reference.h"
#include "sprite_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Fixed sizes the custom size is set to in the differential checks.
const int FIXED_SIZES[][2] = {{640, 480}, {424, 240}, {320, 240}, {320, 224}};

// Sizes written straight into the globals that no custom member draws in.
const int REFUSED_SIZES[][2] = {{0, 0}, {0, 300}, {5000, 300}, {-8, 8}, {400, 7}, {2049, 300}};

// A 640 x 480 view installed, then a refused size written over the custom size Install set.
struct RefusedView : CanaryView {
    // Builds a 640 x 480 view of the given depth and then writes a refused size into the custom
    // globals.
    RefusedView(int bytes, const int (&size)[2]) : CanaryView(640, 480, bytes)
    {
        // Install comes first: writing the size after it keeps Install from putting the view's own
        // size back.
        Install();
        CustomWidth = size[0];
        CustomHeight = size[1];
    }
};

// One row per tile member that TILE_BLITTERS lists; a width of 0 marks a custom member.
struct TileRow {
    const char *name;
    TileDrawFunc draw;
    int width, height, bytes;
    bool opaque;
};
// Turns each listed member into a row: its name as text, its pointer, its size, the byte size of
// its pixel type and whether it is opaque.
#define YARV_TILE_ROW(name, w, h, pixel, opaque) {#name, name, w, h, int(sizeof(pixel)), opaque},
const TileRow Tile_Rows[] = {TILE_BLITTERS(YARV_TILE_ROW)};
#undef YARV_TILE_ROW

// Sets LongPal to a palette of its own for each test and gives it a tile of 64 pixels.
struct CustomTiles : testing::Test {
    uint32_t palette[256];
    uint8_t pixels[64];
    LevelTile tile{};

    CustomTiles()
    {
        for (uint32_t i = 0; i < 256; i++)
            palette[i] = 0x01000000u * (255 - i) + 0x00010101u * i;
        // The destructor points LongPal back at Palettes, so later tests see the usual palette.
        LongPal = palette;
        for (int i = 0; i < 64; i++)
            pixels[i] = (i % 3 == 0) ? 0 : uint8_t(i * 4 + 1);
        tile.current = pixels;
    }
    ~CustomTiles() override { LongPal = Palettes; }
};

TEST_F(CustomTiles, EachCustomMemberDrawsAsTheFixedMemberOfItsSize)
{
    std::mt19937 random(108);
    for (const TileRow &custom : Tile_Rows) {
        // Only custom members are driven; each is matched with the fixed members whose size, depth
        // and opacity match.
        if (custom.width != 0)
            continue;
        for (const auto &size : FIXED_SIZES)
            for (const TileRow &fixed : Tile_Rows) {
                if (fixed.width != size[0] || fixed.height != size[1] ||
                    fixed.bytes != custom.bytes || fixed.opaque != custom.opaque)
                    continue;
                SCOPED_TRACE(testing::Message() << custom.name << " against " << fixed.name);
                // Both views are the fixed size and are painted with the same seed, so they start
                // out equal.
                CanaryView got(size[0], size[1], custom.bytes), want(size[0], size[1], fixed.bytes);
                got.Paint(5);
                want.Paint(5);
                // Positions reach 12 pixels before each edge and 4 past it, so the draws clip on
                // every side.
                std::uniform_int_distribution<int> across(-12, size[0] + 4), down(-12, size[1] + 4);
                for (int i = 0; i < Test_Rounds(60); i++) {
                    const int x = across(random), y = down(random);
                    // Each draw draws into the view installed last, so the view is installed again
                    // before each one.
                    got.Install();
                    // The camera is shifted by -100 and 50 and the position by the same amounts,
                    // so both members get the same x and y.
                    custom.draw(&tile, -100, 50, x - 100, y + 50);
                    want.Install();
                    fixed.draw(&tile, -100, 50, x - 100, y + 50);
                }
                // The whole blocks are compared, margins included, so a write outside the view
                // also shows.
                ASSERT_TRUE(got.block == want.block);
            }
    }
}

TEST_F(CustomTiles, RefusedSizesDrawNothing)
{
    for (const auto &size : REFUSED_SIZES)
        for (const TileRow &m : Tile_Rows) {
            if (m.width != 0)
                continue;
            RefusedView view(m.bytes, size);
            // The positions include ones well inside a 640 x 480 view, so a refused size must stop
            // even draws that would fit.
            for (const int at : {-7, -3, 0, 5, 300})
                m.draw(&tile, 0, 0, at, at);
            EXPECT_TRUE(view.Untouched()) << m.name << " at " << size[0] << " x " << size[1];
        }
}

// The bad tile through each opaque custom member: its checker, index 0 written too, and nothing
// beside it.
TEST_F(CustomTiles, BadTileDrawsAsItsChecker)
{
    for (const TileRow &m : Tile_Rows) {
        // Only opaque custom members are checked.
        if (m.width != 0 || !m.opaque)
            continue;
        SCOPED_TRACE(m.name);
        CanaryView view(16, 16, m.bytes);
        view.Paint(7);
        // A copy of the painted picture gives the expected value of every pixel the tile does not
        // cover.
        const std::vector<uint8_t> painted = view.block;
        view.Install();
        m.draw(&BadTile, 0, 0, 0, 0);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                uint32_t want = 0;
                // Each pixel's offset counts margin rows above it, with 16 pixels to a row.
                memcpy(&want, painted.data() + (size_t(y + view.margin) * 16 + x) * m.bytes,
                       m.bytes);
                // Only the 8 x 8 square at the origin changes.
                if (x < 8 && y < 8) {
                    // 2 x 2 squares alternate, starting with index 255: at (2, 0), 1 + 0 is odd,
                    // so the index is 0.
                    const uint8_t index = (x / 2 + y / 2) % 2 == 0 ? 255 : 0;
                    // One byte stores the index, two bytes the low half of the entry, and four
                    // bytes the whole entry; index 0 at four bytes gives 0xFF000000.
                    want = m.bytes == 1   ? index
                           : m.bytes == 2 ? palette[index] & 0xFFFF
                                          : palette[index];
                }
                ASSERT_EQ(view.Get(x, y), want) << x << ", " << y;
            }
    }
}

// One row per member that WINDOW_BLITTERS lists, with its orientation.
struct WindowRow {
    const char *name;
    WindowSpriteDrawFunc draw;
    int width, height, bytes;
    bool mirrored, flipped;
};
#define YARV_WINDOW_ROW(name, w, h, pixel, mirrored, flipped) \
    {#name, name, w, h, int(sizeof(pixel)), mirrored, flipped},
const WindowRow Window_Rows[] = {WINDOW_BLITTERS(YARV_WINDOW_ROW)};
#undef YARV_WINDOW_ROW

// Sprite members as listed: the custom ones with size 0 x 0.
#define YARV_SPRITE_ROW(name, w, h, pixel, mirrored, flipped) \
    SpriteMember{#name, name, w, h, int(sizeof(pixel)), mirrored, flipped},
// The rows are SpriteMember values, the type shared with the sprite fixture.
const SpriteMember Sprite_Rows[] = {SPRITE_BLITTERS(YARV_SPRITE_ROW)};
#undef YARV_SPRITE_ROW

// A view for the custom member and one for the fixed member, painted alike.
struct ViewPair {
    CanaryView got, want;
    std::vector<uint8_t> painted;
    ViewPair(int width, int height, int bytes)
        : got(width, height, bytes), want(width, height, bytes)
    {
        // Only got is painted; its picture is saved, and both views are filled from it before each
        // use.
        got.Paint(uint32_t(bytes));
        painted = got.block;
    }
};

// Each custom member with the fixed member of the same depth and orientation at each of
// FIXED_SIZES, in random rounds: f(custom, fixed, views) with both views freshly painted.
template <typename Row, size_t N, typename F>
void For_Custom_And_Fixed(const Row (&rows)[N], F &&f)
{
    for (const Row &custom : rows) {
        if (custom.width != 0)
            continue;
        for (const auto &size : FIXED_SIZES)
            for (const Row &fixed : rows) {
                if (fixed.width != size[0] || fixed.height != size[1] ||
                    fixed.bytes != custom.bytes || fixed.mirrored != custom.mirrored ||
                    fixed.flipped != custom.flipped)
                    continue;
                // The views take the fixed member's size, which is also the size that sets the
                // custom globals.
                ViewPair views(fixed.width, fixed.height, fixed.bytes);
                for (int round = 0; round < Test_Rounds(40); round++) {
                    SCOPED_TRACE(testing::Message()
                                 << custom.name << " against " << fixed.name << " round " << round);
                    // Both blocks are filled from the saved picture each round, so each round
                    // starts from the same pixels.
                    views.got.block = views.painted;
                    views.want.block = views.painted;
                    f(custom, fixed, views);
                    // An ASSERT in f returns only from f, so this check ends the whole sweep after
                    // the first fatal failure.
                    if (testing::Test::HasFatalFailure())
                        return;
                }
            }
    }
}

struct CustomSprites : SpriteFixture {
    std::mt19937 random{1108};
    // Both bounds are included.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    // A random frame of up to 40 x 40 with hot spots and transparent pixels.
    void Random_Frame()
    {
        Frame(Pick(0, 40), Pick(0, 40), int16_t(Pick(-30, 30)), int16_t(Pick(-30, 30)),
              int16_t(Pick(-30, 30)), int16_t(Pick(-30, 30)));
        // About one pixel in three gets index 0, and the rest get random indices from 1 to 255.
        for (size_t i = 0; i + 1 < pixels.size(); i++)
            pixels[i] = Pick(0, 2) == 0 ? 0 : uint8_t(Pick(1, 255));
    }
};

TEST_F(CustomSprites, EachCustomMemberDrawsAsTheFixedMemberOfItsSize)
{
    For_Custom_And_Fixed(Sprite_Rows, [&](const SpriteMember &custom, const SpriteMember &fixed,
                                          ViewPair &views) {
        Random_Frame();
        // Clears the registers and picks one of two players.
        std::fill(registers.begin(), registers.end(), 0);
        registers[REG_CURRENT_PLAYER] = Pick(0, 1);
        for (int v = 0; v < 2; v++)
            Wrap(v, Pick(0, 1), Pick(-100, 1500), Pick(0, 1), Pick(-100, 1000));
        const int32_t flags = Pick(0, 1) ? 0x2000 : 0;
        // Mostly inks 0 to 3, but one draw in seven gets an ink from -1 to 5, outside that range
        // too.
        values[7] = Pick(0, 6) == 0 ? Pick(-1, 5) : Pick(0, 3);
        values[8] = Pick(-20, 280);
        values[10] = Pick(-600, 600);
        // One draw in ten gets values[11] from -2 to 2.
        values[11] = Pick(0, 9) == 0 ? Pick(-2, 2) : Pick(64, 2048);
        values[12] = Pick(64, 2048);
        const int camx = Pick(-3000, 3000), camy = Pick(-3000, 3000);
        // Positions run from half a view before the camera to half a view past the far edge.
        const int x = camx + Pick(-fixed.width / 2, fixed.width * 3 / 2);
        const int y = camy + Pick(-fixed.height / 2, fixed.height * 3 / 2);
        // values[6] is set before each draw and read after it, because each draw changes it; drawn
        // keeps the custom member's value.
        values[6] = flags;
        views.got.Install();
        const uint8_t result = custom.draw(&frame, camx, camy, x, y);
        const int32_t drawn = values[6];
        values[6] = flags;
        views.want.Install();
        ASSERT_EQ(result, fixed.draw(&frame, camx, camy, x, y));
        ASSERT_EQ(drawn, values[6]);
        ASSERT_TRUE(views.got.block == views.want.block);
    });
}

TEST_F(CustomSprites, EachCustomWindowMemberDrawsAsTheFixedMemberOfItsSize)
{
    For_Custom_And_Fixed(Window_Rows, [&](const WindowRow &custom, const WindowRow &fixed,
                                          ViewPair &views) {
        Random_Frame();
        const int camx = Pick(-3000, 3000), camy = Pick(-3000, 3000);
        // The clip bounds may be out of order or outside the view.
        const int x = camx + Pick(-40, fixed.width + 10), y = camy + Pick(-40, fixed.height + 10);
        const int x1 = Pick(-50, fixed.width + 50), x2 = Pick(-50, fixed.width + 50);
        const int y1 = Pick(-50, fixed.height + 50), y2 = Pick(-50, fixed.height + 50);
        views.got.Install();
        const uint8_t result = custom.draw(&frame, camx, camy, x, y, x1, x2, y1, y2);
        views.want.Install();
        ASSERT_EQ(result, fixed.draw(&frame, camx, camy, x, y, x1, x2, y1, y2));
        ASSERT_TRUE(views.got.block == views.want.block);
    });
}

TEST_F(CustomSprites, RefusedSizesDrawNothingAndReturnZero)
{
    Frame(16, 16);
    // A full 16 x 16 frame, so any draw at all would write pixels.
    Numbered();
    for (const auto &size : REFUSED_SIZES) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        for (const SpriteMember &m : Sprite_Rows) {
            if (m.width != 0)
                continue;
            RefusedView view(m.bytes, size);
            // For both flag values the sprite members return 0 and leave values[6] as it was, so a
            // refused draw does not set 0x4000.
            for (const int32_t flags : {0x10, 0x2010}) {
                values[6] = flags;
                values[11] = values[12] = 512;
                EXPECT_EQ(m.draw(&frame, 0, 0, 4, 4), 0) << m.name;
                EXPECT_EQ(values[6], flags) << m.name;
            }
            EXPECT_TRUE(view.Untouched()) << m.name;
        }
        for (const WindowRow &m : Window_Rows) {
            if (m.width != 0)
                continue;
            RefusedView view(m.bytes, size);
            // The window members get clip bounds that cover the frame and must still return 0.
            EXPECT_EQ(m.draw(&frame, 0, 0, 4, 4, 0, 100, 0, 100), 0) << m.name;
            EXPECT_TRUE(view.Untouched()) << m.name;
        }
    }
}

} // namespace
