#include "CommonIO/CommonIO.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(BlendTables, HoldTheirKnownValues)
{
    InitBlend();
    EXPECT_EQ(Blend1[255][255], 254);
    EXPECT_EQ(Blend2[0][255], 254);
    EXPECT_EQ(Blend1[128][200], 100);
    EXPECT_EQ(Blend2[128][200], 99);
    // Mixing a value with its complement never brightens it and loses at most 2.
    for (int a = 0; a < 256; a++)
        for (int v = 0; v < 256; v++) {
            int sum = Blend1[a][v] + Blend2[a][v];
            ASSERT_TRUE(sum <= v && sum >= v - 2) << a << "," << v;
        }
    for (int v = 0; v < 256; v++) {
        EXPECT_EQ(Blend1[0][v], 0);
        EXPECT_EQ(Blend2[255][v], 0);
    }
}

// The empty entries must fit the entry points they stand in for.
static_assert(std::is_same_v<decltype(&Dont_Draw_Tile), TileDrawFunc>);
static_assert(std::is_same_v<decltype(&Window_Dont_Draw_Tile), TileDrawFunc>);
static_assert(std::is_same_v<decltype(&Dont_Draw_Sprite), SpriteDrawFunc>);
static_assert(std::is_same_v<decltype(&Window_Dont_Draw_Sprite), WindowSpriteDrawFunc>);
static_assert(std::is_same_v<decltype(&Dont_Clip_Line), ClipLineFunc>);
static_assert(std::is_same_v<decltype(&Dont_Hline), HlineFunc>);
static_assert(std::is_same_v<decltype(&Dont_Vline), VlineFunc>);
static_assert(std::is_same_v<decltype(&Dont_Bline), BlineFunc>);
static_assert(std::is_same_v<decltype(&Dont_Draw_Layer), LayerDrawFunc>);

} // namespace
