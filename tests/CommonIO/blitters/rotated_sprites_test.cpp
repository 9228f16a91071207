// The turned and scaled path of the sprite members.
#include "CommonIO/blitters/blitters.h"

#include "objects/objects.h"
#include "script/script.h"

#include "blit_reference.h"
#include "sprite_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct RotatedFixture : SpriteFixture {
    RotatedFixture() { Turn(0, 512, 512); }
    void Turn(int32_t angle, int32_t xs, int32_t ys)
    {
        values[6] = 0x2000;
        values[10] = angle;
        values[11] = xs;
        values[12] = ys;
    }
};

TEST_F(RotatedFixture, AngleZeroAtNaturalSizeDrawsThePlainPixels)
{
    // The other orientations match when their own hot spots mirror the plain ones.
    const int w = 7, h = 5, hx = -3, hy = -2;
    Frame(w, h, hx, hy, int16_t(1 - w - hx), int16_t(1 - h - hy));
    for (size_t i = 0; i < size_t(w * h); i++)
        pixels[i] = i % 3 == 0 ? 0 : uint8_t(i + 1);
    for (const SpriteMember &m : All_Sprite_Members)
        for (const int32_t angle : {0, 256, -256}) {
            if (m.width < 64)
                continue; // the frame lies outside the 8 x 8 custom view
            SCOPED_TRACE(testing::Message() << m.name << " angle " << angle);
            CanaryView plain(m.width, m.height, m.bytes), turned(m.width, m.height, m.bytes);
            plain.Install();
            values[6] = 0;
            ASSERT_EQ(m.draw(&frame, 0, 0, 50, 60), 1);
            turned.Install();
            Turn(angle, 512, 512);
            ASSERT_EQ(m.draw(&frame, 0, 0, 50, 60), 1);
            EXPECT_EQ(values[6], 0x6000);
            EXPECT_TRUE(turned.block == plain.block);
        }
}

TEST_F(RotatedFixture, AQuarterTurnCarriesColumnsDownAndRowsLeft)
{
    const int w = 6, h = 4, hx = -2, hy = -1;
    Frame(w, h, hx, hy);
    Numbered();
    CanaryView view(320, 240, 1);
    view.Install();
    Turn(64, 512, 512);
    ASSERT_EQ(Draw_Sprite_320x240(&frame, 0, 0, 100, 100), 1);
    int drawn = 0;
    for (int py = 0; py < h; py++)
        for (int px = 0; px < w; px++) {
            // Column px on row px + hx, row py on column -(py + hy), from the object's place.
            EXPECT_EQ(view.Get(100 - (py + hy), 100 + px + hx), pixels[py * w + px])
                << px << "," << py;
            drawn++;
        }
    size_t written = 0;
    for (uint8_t b : view.block)
        written += b != CanaryView::CANARY;
    EXPECT_EQ(written, size_t(drawn));
}

struct ScaleCase {
    int32_t xs, ys;
    uint8_t result;
    bool drawn_flag;
    int columns; // columns written; -1 for none
};

TEST_F(RotatedFixture, ScalesOutOfRangeOrTooSmallDrawNothing)
{
    const ScaleCase cases[] = {
        {0, 512, 0, false, -1},     {512, 0, 0, false, -1},   {65536, 512, 0, false, -1},
        {512, 65536, 0, false, -1}, {-512, 512, 0, false, -1}, {512, -1, 0, false, -1},
        {1, 512, 1, false, -1},     {512, 1, 1, false, -1},   // empty box
        {512, 512, 1, true, 16},    {256, 512, 1, true, 8},   {1024, 512, 1, true, 32},
    };
    Frame(16, 4, -8, -2);
    Numbered();
    for (const ScaleCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.xs << " x " << c.ys);
        CanaryView view(320, 240, 4);
        view.Install();
        Turn(0, c.xs, c.ys);
        values[6] |= 0x10;
        EXPECT_EQ(Draw_Sprite_320x240_32(&frame, 0, 0, 160, 120), c.result);
        EXPECT_EQ(values[6], c.drawn_flag ? 0x6010 : 0x2010);
        int first = 320, last = -1;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (view.Get(x, y) != CanaryView::CANARY * 0x01010101u) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        EXPECT_EQ(last < 0 ? -1 : last - first + 1, c.columns);
    }
}

TEST_F(RotatedFixture, ABoxCutAtTheLeftAndTopShowsTheSamePixels)
{
    Frame(23, 17, -11, -8, -5, -6);
    Numbered();
    for (const SpriteMember &m : All_Sprite_Members) {
        if (m.bytes != 1 || m.width < 100)
            continue; // the 8 x 8 custom view holds no such box
        SCOPED_TRACE(m.name);
        // Drawn whole at (60, 50), then 45 columns and 40 rows further up and left.
        CanaryView whole(m.width, m.height, 1), cut(m.width, m.height, 1);
        whole.Install();
        Turn(37, 700, 400);
        ASSERT_EQ(m.draw(&frame, 0, 0, 60, 50), 1);
        cut.Install();
        Turn(37, 700, 400);
        ASSERT_EQ(m.draw(&frame, 45, 40, 60, 50), 1);
        for (int y = 0; y < m.height - 40; y++)
            for (int x = 0; x < m.width - 45; x++)
                ASSERT_EQ(cut.Get(x, y), whole.Get(x + 45, y + 40)) << x << "," << y;
    }
}

TEST_F(RotatedFixture, ABoxInViewWithNoPixelInViewStillCountsAsDrawn)
{
    // At natural size the box reaches 2 pixels past the frame: here only its margin is in view.
    Frame(4, 4);
    Numbered();
    CanaryView view(320, 240, 2);
    view.Install();
    values[6] |= 0x1;
    EXPECT_EQ(Draw_Sprite_320x240_16(&frame, 0, 0, 321, 100), 1);
    EXPECT_EQ(values[6], 0x6001);
    EXPECT_TRUE(view.Untouched());
    values[6] = 0x2000;
    EXPECT_EQ(Draw_Sprite_320x240_16(&frame, 0, 0, 322, 100), 0);
    EXPECT_EQ(values[6], 0x2000);
}

TEST_F(RotatedFixture, FramesWithoutARowTableDraw)
{
    Frame(5, 5, -2, -2);
    Numbered();
    frame.Row_Offsets = nullptr;
    CanaryView view(424, 240, 1);
    view.Install();
    Turn(21, 900, 333);
    EXPECT_EQ(Draw_Sprite_Backwards_Upside_Down_424x240(&frame, 0, 0, 200, 100), 1);
    EXPECT_FALSE(view.Untouched());
}

TEST_F(RotatedFixture, HugeFramesAndScalesGetTheWholeBox)
{
    // 60000 x 1 pixels with the hot spot 32767 to the right, at the largest scales: the corner
    // products pass 2^31, so 32-bit ones would lose the box. Each frame column is 128 pixels
    // wide; the view shows columns 50000-50002.
    Frame(60000, 1, 32767, 0);
    std::fill(pixels.begin(), pixels.end() - 1, uint8_t(9));
    CanaryView view(320, 240, 1);
    view.Install();
    Turn(0, 65535, 65535);
    EXPECT_EQ(Draw_Sprite_320x240(&frame, 0, 0, -(32767 + 50000) * 128, 0), 1);
    for (int x = 0; x < 320; x++) {
        ASSERT_EQ(view.Get(x, 0), 9u) << x;
        ASSERT_EQ(view.Get(x, 127), 9u) << x;
        ASSERT_EQ(view.Get(x, 128), CanaryView::CANARY) << x;
    }
}

} // namespace
