/*
 * Checks that Sprite_Init fills every SpriteFrame field and sets the global sprite_width and
 * sprite_height. It also checks that Sprite_Delete frees whichever buffers a frame holds and nulls
 * each pointer it frees.
 */
#include "CommonIO/CommonIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(Sprites, InitSetsEveryFieldAndTheSpriteSize)
{
    SpriteFrame f;
    // Filling the frame with 0xAB first means any field Init leaves unset shows up as garbage
    // rather than passing by chance as zero.
    memset(&f, 0xAB, sizeof f);
    // The test expects a width of -5 and a height of 0 both to come out as 1, so sizes below 1 are
    // raised to 1.
    Sprite_Init(&f, -5, 0);
    EXPECT_EQ(f.Width, 1);
    EXPECT_EQ(f.Height, 1);
    EXPECT_EQ(sprite_width, 1);
    EXPECT_EQ(sprite_height, 1);
    EXPECT_EQ(f.Pixels, nullptr);
    EXPECT_EQ(f.Draw_X | f.Draw_Y | f.Draw_X_Mirrored | f.Draw_Y_Flipped, 0);
    for (const int32_t *box : {f.Main_Bound, f.Main_Bound_Mirrored})
        EXPECT_TRUE(box[0] == -1 && box[1] == 1 && box[2] == -1 && box[3] == 1);
    EXPECT_EQ(f.Num_Attack | f.Num_Hurt | f.Num_Hotspots, 0);
    EXPECT_EQ(f.Pack_Marker, 0);
    EXPECT_TRUE(!f.Attack_Boxes && !f.Attack_Boxes_Mirrored && !f.Hurt_Boxes && !f.Hurt_Boxes_Mirrored &&
                !f.Hotspots && !f.Hotspots_Mirrored && !f.Row_Offsets);

    // A second Init on the same frame must replace the earlier size, in the frame and in the
    // globals alike.
    Sprite_Init(&f, 20, 300);
    EXPECT_EQ(f.Width, 20);
    EXPECT_EQ(f.Height, 300);
    EXPECT_EQ(sprite_width, 20);
    EXPECT_EQ(sprite_height, 300);
}

TEST(Sprites, DeleteFreesWhatIsPresentOnce)
{
    SpriteFrame f;
    Sprite_Init(&f, 2, 2);
    // Only four pointer fields get buffers; the rest stay null from Init, so Delete has to pass
    // over null members.
    f.Pixels = (uint8_t *)malloc(4);
    f.Row_Offsets = (int32_t *)malloc(8);
    f.Hurt_Boxes = (int32_t(*)[4])malloc(16);
    f.Hotspots_Mirrored = (int32_t(*)[2])malloc(8);
    Sprite_Delete(&f);
    EXPECT_TRUE(!f.Pixels && !f.Row_Offsets && !f.Hurt_Boxes && !f.Hotspots_Mirrored);
    // A second call finds nothing left to free.
    Sprite_Delete(&f);
}

} // namespace
