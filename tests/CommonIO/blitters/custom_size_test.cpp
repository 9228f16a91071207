// The custom members against the fixed members of the same size, and custom sizes they refuse.
#include "CommonIO/blitters/blitters.h"

#include "blit_reference.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Fixed sizes the custom size is set to in the differential checks.
const int FIXED_SIZES[][2] = {{640, 480}, {424, 240}, {320, 240}, {320, 224}};

// Sizes written straight into the globals that no custom member draws in.
const int REFUSED_SIZES[][2] = {{0, 0}, {0, 300}, {5000, 300}, {-8, 8}, {400, 7}, {2049, 300}};

struct TileRow {
    const char *name;
    TileDrawFunc draw;
    int width, height, bytes;
    bool opaque;
};
#define YARV_TILE_ROW(name, w, h, pixel, opaque) {#name, name, w, h, int(sizeof(pixel)), opaque},
const TileRow Tile_Rows[] = {TILE_BLITTERS(YARV_TILE_ROW)};
#undef YARV_TILE_ROW

struct CustomTiles : testing::Test {
    uint32_t palette[256];
    uint8_t pixels[64];
    LevelTile tile{};

    CustomTiles()
    {
        for (uint32_t i = 0; i < 256; i++)
            palette[i] = 0x01000000u * (255 - i) + 0x00010101u * i;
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
        if (custom.width != 0)
            continue;
        for (const auto &size : FIXED_SIZES)
            for (const TileRow &fixed : Tile_Rows) {
                if (fixed.width != size[0] || fixed.height != size[1] ||
                    fixed.bytes != custom.bytes || fixed.opaque != custom.opaque)
                    continue;
                SCOPED_TRACE(testing::Message() << custom.name << " against " << fixed.name);
                CanaryView got(size[0], size[1], custom.bytes), want(size[0], size[1], fixed.bytes);
                got.Paint(5);
                want.Paint(5);
                std::uniform_int_distribution<int> across(-12, size[0] + 4), down(-12, size[1] + 4);
                for (int i = 0; i < Test_Rounds(60); i++) {
                    const int x = across(random), y = down(random);
                    got.Install();
                    custom.draw(&tile, -100, 50, x - 100, y + 50);
                    want.Install();
                    fixed.draw(&tile, -100, 50, x - 100, y + 50);
                }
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
            CanaryView view(640, 480, m.bytes);
            view.Install();
            CustomWidth = size[0];
            CustomHeight = size[1];
            for (const int at : {-7, -3, 0, 5, 300})
                m.draw(&tile, 0, 0, at, at);
            EXPECT_TRUE(view.Untouched()) << m.name << " at " << size[0] << " x " << size[1];
        }
}

} // namespace
