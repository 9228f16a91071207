/*
 * Checks that Set_Custom_Size accepts only sides that are positive multiples of 8 no larger than
 * 2048, and leaves CustomWidth and CustomHeight untouched when it refuses. Also checks that
 * Reset_CommonIO clears them to 0.
 */
#include "CommonIO/CommonIO.h"

#include <gtest/gtest.h>

namespace {

struct CustomSizeCase {
    int32_t width, height;
    bool accepted;
};

TEST(CustomSize, OnlyPositiveMultiplesOfEightUpToTheLimitAreSet)
{
    const CustomSizeCase cases[] = {
        {640, 480, true},   {8, 8, true},       {2048, 2048, true},  {0, 480, false},
        {-8, 8, false},     {644, 480, false},  {640, 300, false},   {2056, 8, false},
        {8, 2056, false},   {INT32_MIN, 8, false}, {8, 0, false},
    };
    for (const CustomSizeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Each case starts from 320 x 224, so a refused case can be told apart from one that wrote
        // its values.
        CustomWidth = 320;
        CustomHeight = 224;
        EXPECT_EQ(Set_Custom_Size(c.width, c.height), c.accepted);
        EXPECT_EQ(CustomWidth, c.accepted ? c.width : 320);
        EXPECT_EQ(CustomHeight, c.accepted ? c.height : 224);
    }
}

TEST(CustomSize, TheResetForgetsIt)
{
    ASSERT_TRUE(Set_Custom_Size(400, 304));
    Reset_CommonIO();
    EXPECT_EQ(CustomWidth, 0);
    EXPECT_EQ(CustomHeight, 0);
}

} // namespace
