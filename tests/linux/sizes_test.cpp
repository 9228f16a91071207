// Picture and surface sizes per draw mode and window state, and the display's format code.
#include "linux/front.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "CommonIO/buffer/buffer.h"
#include "drawmode_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayFormat, BitFlagFromDepthAndBlueMask)
{
    struct Case {
        int bits;
        uint32_t blue;
        uint8_t bitflag;
    };
    const Case cases[] = {
        {15, 0x001F, 15}, {15, 0x7C00, 17}, {16, 0x001F, 16}, {16, 0xF800, 18},
        {24, 0x0000FF, 24}, {24, 0xFF0000, 25}, {32, 0x0000FF, 32}, {32, 0xFF0000, 33},
        {32, 0x0000FF00, 33}, {8, 0, 8}, {8, 0x300, 8}, {12, 0xF00, 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Display_BitFlag(c.bits, c.blue), c.bitflag) << c.bits << " bits, blue " << c.blue;
}

TEST(DisplayFormat, OnlyFormatsTheConvertersWriteAreServed)
{
    struct Case {
        int bits;
        uint32_t r, g, b;
        uint8_t served;
    };
    const Case cases[] = {
        {15, 0x7C00, 0x03E0, 0x001F, 15},
        {16, 0x7C00, 0x03E0, 0x001F, 15},
        {16, 0xF800, 0x07E0, 0x001F, 16},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 32},
        // Red and blue exchanged, or the channels a byte higher: a shadow and 32 bits.
        {15, 0x001F, 0x03E0, 0x7C00, 0},
        {16, 0x001F, 0x07E0, 0xF800, 0},
        {32, 0x0000FF, 0x00FF00, 0xFF0000, 0},
        {32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0},
        // The 24-bit converters store red first: on this little-endian machine red is the low
        // byte, which is not how an RGB 24-bit display reads it.
        {24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {24, 0x0000FF, 0x00FF00, 0xFF0000, 24},
        {8, 0, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Served_BitFlag(c.bits, c.r, c.g, c.b), c.served)
            << c.bits << " bits, masks " << std::hex << c.r << " " << c.g << " " << c.b;
}

struct SizeCase {
    int32_t mode;
    uint8_t full, window_size, full_size;
    int picture_w, picture_h, surface_w, surface_h;
};

const SizeCase Sizes[] = {
    {0, 0, 0, 1, 320, 240, 320, 240},   {0, 0, 1, 0, 640, 480, 640, 480},
    {0, 1, 0, 0, 320, 240, 320, 240},   {0, 1, 1, 1, 640, 480, 640, 480},
    {20, 0, 1, 1, 640, 480, 640, 480},  {1, 0, 0, 1, 320, 240, 320, 240},
    {1, 1, 0, 1, 640, 480, 640, 480},   {2, 0, 0, 1, 320, 480, 320, 480},
    {2, 0, 1, 1, 640, 960, 640, 960},   {2, 1, 1, 0, 640, 480, 640, 480},
    {2, 1, 0, 1, 640, 480, 640, 480},
    // The first view of mode 3, centred in full screen at single size.
    {3, 0, 0, 1, 320, 240, 320, 240},   {3, 0, 1, 1, 640, 480, 640, 480},
    {3, 1, 0, 0, 320, 240, 640, 480},   {5, 0, 0, 1, 424, 240, 424, 240},
    {5, 0, 1, 1, 848, 480, 848, 480},   {5, 1, 0, 0, 424, 240, 848, 480},
    {25, 1, 0, 1, 848, 480, 848, 480},  {6, 0, 0, 1, 424, 240, 424, 240},
    {26, 0, 1, 1, 848, 480, 848, 480},  {26, 1, 1, 0, 424, 240, 848, 480},
};

TEST(WindowSizes, PictureAndSurfacePerModeAndWindowState)
{
    for (const SizeCase &c : Sizes) {
        SCOPED_TRACE(testing::Message() << "draw mode " << c.mode << ", full screen " << int(c.full)
                                        << ", sizes " << int(c.window_size) << " " << int(c.full_size));
        int w = 0, h = 0;
        Picture_Size(c.mode, c.full, c.window_size, c.full_size, &w, &h);
        EXPECT_EQ(w, c.picture_w);
        EXPECT_EQ(h, c.picture_h);
        Surface_Size(c.mode, c.full, c.window_size, c.full_size, &w, &h);
        EXPECT_EQ(w, c.surface_w);
        EXPECT_EQ(h, c.surface_h);
        // The windowed shell always has a hint record of exactly its size.
        if (!c.full) {
            const GdkGeometry *hints = Hint_Record(w, h);
            ASSERT_NE(hints, nullptr);
            EXPECT_EQ(hints->max_width, w);
            EXPECT_EQ(hints->min_height, h);
        }
    }
    EXPECT_EQ(Hint_Record(320, 224), nullptr);
}

// The size the video set-up asks for before the draw mode chooses its converters is the picture
// those converters then write.
TEST_F(DrawModeFixture, ThePictureIsWhatTheConvertersOfTheModeWrite)
{
    for (const SizeCase &c : Sizes) {
        for (uint8_t bitflag : {16, 32}) {
            SCOPED_TRACE(testing::Message() << "draw mode " << c.mode << ", full screen "
                                            << int(c.full) << ", BitFlag " << int(bitflag));
            BitFlag = bitflag;
            FullScreen = c.full;
            windowsize = c.window_size;
            fullscreensize = c.full_size;
            Set_Draw_Mode(uint32_t(c.mode));
            int w, h, written_w, written_h;
            Picture_Size(c.mode, c.full, c.window_size, c.full_size, &w, &h);
            Show_Buffer_Size(c.full ? c.full_size : c.window_size, &written_w, &written_h);
            EXPECT_EQ(written_w, w);
            EXPECT_EQ(written_h, h);
        }
    }
}

TEST_F(DrawModeFixture, ModesWithoutAPictureKeepTheConvertersPicture)
{
    struct Case {
        uint32_t before, mode;
        uint8_t window_size;
        int w, h;
    };
    const Case cases[] = {
        {5, 4, 0, 424, 240}, {5, 4, 1, 848, 480}, {2, 4, 0, 320, 240},
        {0, 4, 1, 640, 480}, {25, 99, 0, 424, 240},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " after mode " << c.before);
        Set_Draw_Mode(c.before);
        Set_Draw_Mode(c.mode);
        int w, h;
        Picture_Size(int32_t(c.mode), 0, c.window_size, 1, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Full screen: a 640x480 surface at least.
        Surface_Size(int32_t(c.mode), 1, 0, c.window_size, &w, &h);
        EXPECT_GE(w, c.mode == 4 ? 640 : c.w);
        EXPECT_GE(h, c.mode == 4 ? 480 : c.h);
    }
}

} // namespace
