/*
 * Checks the sprite blitters, which draw the fixture's frame into the installed canary view
 * relative to a camera and return 1 when any of the frame lands in view. A randomized test
 * compares every one-byte member with Reference_Sprite, checking the result, the drawn bit and the
 * whole buffer. Fixed cases cover wrap retries read from the current view's registers, inks in
 * values[7], transparent and empty frames, the four orientations with their own hot spots, tall
 * frames, and the 640x480 and custom edges. Each case resets the frame, registers and values
 * before drawing, since the draws read them and set values[6].
 */
#include "CommonIO/blitters/blitters.h"

#include "objects/objects.h"
#include "script/script.h"

#include "blit_reference.h"
#include "sprite_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST_F(SpriteFixture, RandomFramesMatchThePlainDrawingInEveryMember)
{
    std::mt19937 random(203);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (const SpriteMember &m : All_Sprite_Members) {
        if (m.bytes != 1)
            continue;
        // Painted once per member and copied per call: painting the large views is slow.
        CanaryView got(m.width, m.height, 1), want(m.width, m.height, 1);
        // Each member gets its own canary pattern, seeded by its index in the member table.
        got.Paint(uint32_t(&m - All_Sprite_Members));
        const std::vector<uint8_t> painted = got.block;
        for (int round = 0; round < Test_Rounds(300); round++) {
            // One round in four uses a tiny size of 0 to 3, empty frames included; the rest use
            // widths of 1 to 60 and heights of 1 to 300, with all four hot spots in -40..40.
            const int w = pick(0, 3) == 0 ? pick(0, 3) : pick(1, 60);
            const int h = pick(0, 3) == 0 ? pick(0, 3) : pick(1, 300);
            Frame(w, h, int16_t(pick(-40, 40)), int16_t(pick(-40, 40)), int16_t(pick(-40, 40)),
                  int16_t(pick(-40, 40)));
            // About a third of the pixels get index 0; the final entry of pixels is left as Frame
            // set it.
            for (size_t i = 0; i + 1 < pixels.size(); i++)
                pixels[i] = pick(0, 2) == 0 ? 0 : uint8_t(pick(1, 255));
            std::fill(registers.begin(), registers.end(), 0);
            // The current player selects whose wrap registers apply; both views get random wraps,
            // so reading the wrong view's registers shows up.
            registers[REG_CURRENT_PLAYER] = pick(0, 1);
            for (int v = 0; v < 2; v++)
                Wrap(v, pick(0, 1), pick(-100, 2000), pick(0, 1), pick(-100, 1000));
            // Bits already in values[6] must survive next to the drawn bit.
            values[6] = pick(0, 1) ? 0x8001 : 0;
            // One round in six draws with an ink from -2 to 6, reaching out-of-range inks; the
            // rest use ink 0.
            values[7] = pick(0, 5) == 0 ? pick(-2, 6) : 0;
            const int camx = pick(-5000, 5000), camy = pick(-5000, 5000);
            // Positions reach two view sizes past every edge relative to the camera, so many
            // rounds are partly or wholly off view and some need a wrap retry.
            const int x = camx + pick(-2 * m.width, 2 * m.width);
            const int y = camy + pick(-2 * m.height, 2 * m.height);
            // The reference gets its own copy of the values, since both it and the member set the
            // drawn bit in values[6].
            int32_t want_values[64];
            std::copy(values, values + 64, want_values);

            // Both views restart from the same painted bytes, so any difference comes from the
            // drawing; only got is installed as the member's target.
            got.block = painted;
            want.block = painted;
            got.Install();
            const uint8_t result = m.draw(&frame, camx, camy, x, y);
            const uint8_t want_result = Reference_Sprite(want, frame, camx, camy, x, y, m.mirrored,
                                                         m.flipped, registers.data(), want_values);
            ASSERT_EQ(result, want_result) << m.name << " round " << round;
            ASSERT_EQ(values[6], want_values[6]) << m.name << " round " << round;
            ASSERT_TRUE(got.block == want.block) << m.name << " round " << round;
        }
    }
}

// Drawn at left edge `left` and top 10 (upright, hot spots 0) in 320x240 view 0 or 1 with the
// given wraps; where column 0 of the frame lands, or none.
struct WrapCase {
    int view;
    int32_t wrap_width;
    int width;
    int left;
    uint8_t result;
    int lands_at; // screen column of the frame's first column; INT32_MIN when nothing is drawn
};

TEST_F(SpriteFixture, WrapRetriesTryBackThenOn)
{
    // With span 400 and left -100 the back retry at -500 still misses, so the on retry at 300 is
    // drawn; with span 1024 and width 76 the on retry at -76 ends at column -1 and nothing shows.
    const WrapCase cases[] = {
        {0, 1024, 16, 1030, 1, 6},         // one span back
        {0, 1024, 80, -1100, 1, -76},      // one span on, still partly in view
        {0, 1024, 76, -1100, 0, INT32_MIN}, // one span on misses by a column
        {0, 400, 16, -100, 1, 300},        // back fails first, then on
        {0, 0, 16, -100, 0, INT32_MIN},    // wrap on with no span
        {1, 400, 16, -100, 1, 300},        // view 1 reads its own registers
        {0, 1024, 16, 100, 1, 100},        // in view: never moved, even if a span would fit too
    };
    for (const WrapCase &c : cases) {
        Frame(c.width, 4);
        Numbered();
        std::fill(registers.begin(), registers.end(), 0);
        registers[REG_CURRENT_PLAYER] = c.view;
        Wrap(c.view, true, c.wrap_width, false, 0);
        // The other view's registers would send the frame elsewhere.
        Wrap(1 - c.view, true, 77, false, 0);
        CanaryView view(320, 240, 1);
        view.Install();
        values[6] = 0;
        const uint8_t result = Draw_Sprite_320x240(&frame, 0, 0, c.left, 10);
        EXPECT_EQ(result, c.result) << c.left;
        // A drawn frame sets bit 0x4000 in values[6], which starts at 0 here.
        EXPECT_EQ(values[6], c.result ? 0x4000 : 0) << c.left;
        int first = INT32_MIN;
        // Finds where frame column 0 landed from the first non-canary pixel in row 10, taking
        // frame row 0 column c to hold c + 1, as the lands_at values need.
        for (int x = 0; x < 320 && first == INT32_MIN; x++)
            if (view.View()[10 * 320 + x] != CanaryView::CANARY)
                first = x - (view.View()[10 * 320 + x] - 1);
        EXPECT_EQ(first, c.lands_at) << c.left;
    }
}

TEST_F(SpriteFixture, VerticalWrapUsesTheHeightRegisters)
{
    Frame(4, 16);
    Numbered();
    // Vertical wrap only, span 500: y 520 lies below the 240-row view, so the frame is drawn a
    // span back with its top at row 20.
    Wrap(0, false, 0, true, 500);
    CanaryView view(320, 240, 1);
    view.Install();
    EXPECT_EQ(Draw_Sprite_320x240(&frame, 0, 0, 20, 520), 1);
    EXPECT_EQ(view.View()[20 * 320 + 20], 1); // drawn with its top at row 20
    EXPECT_EQ(view.View()[19 * 320 + 20], CanaryView::CANARY);
}

// One ink or placement case for a frame 6 rows high drawn at row 5: the result, whether the drawn
// bit is set, and whether any byte of the view changes.
struct InkCase {
    int32_t ink;
    int width;
    int left;
    bool zero_frame;
    uint8_t result;
    bool drawn_flag;
    bool writes;
};

TEST_F(SpriteFixture, InkZeroFramesAndEmptyFrames)
{
    // Inks 0, 2 and 3 draw, while 4 and -1 return 1 but neither set the bit nor write. An all-zero
    // frame counts as drawn without writing. A zero-width frame returns 0 at left 0 but 1 at left
    // 1. An 8-wide frame draws from -7 to 319, but not at -8 or 320.
    const InkCase cases[] = {
        {0, 8, 10, false, 1, true, true},    {2, 8, 10, false, 1, true, true},
        {3, 8, 10, false, 1, true, true},    {4, 8, 10, false, 1, false, false},
        {-1, 8, 10, false, 1, false, false}, {0, 8, 10, true, 1, true, false},
        {0, 0, 0, false, 0, false, false},   {0, 0, 1, false, 1, true, false},
        {0, 8, -8, false, 0, false, false},  {0, 8, -7, false, 1, true, true},
        {0, 8, 319, false, 1, true, true},   {0, 8, 320, false, 0, false, false},
    };
    for (const InkCase &c : cases) {
        Frame(c.width, 6);
        if (!c.zero_frame)
            Numbered();
        CanaryView view(320, 240, 1);
        view.Install();
        const std::vector<uint8_t> before = view.block;
        // Bit 0x10 must survive, and a drawn frame adds 0x4000 to it.
        values[6] = 0x10;
        values[7] = c.ink;
        EXPECT_EQ(Draw_Sprite_320x240(&frame, 0, 0, c.left, 5), c.result) << c.ink << "," << c.left;
        EXPECT_EQ(values[6], c.drawn_flag ? 0x4010 : 0x10) << c.ink << "," << c.left;
        EXPECT_EQ(view.block != before, c.writes) << c.ink << "," << c.left;
    }
}

TEST_F(SpriteFixture, OrientationsReadTheFrameFromTheirCorner)
{
    // 3 x 2 frame, all pixels distinct; each orientation has its own hot spots.
    Frame(3, 2, 1, 2, 3, 4);
    const uint8_t source[] = {1, 2, 3, 4, 5, 6};
    std::copy(source, source + 6, pixels.begin());
    // Frame(3, 2, 1, 2, 3, 4) gives upright hot spots 1 and 2, a mirrored x hot spot of 3 and a
    // flipped y hot spot of 4. Drawn at (100, 200), the backwards members therefore start at
    // column 103 and the upside-down ones at row 204.
    struct Expect {
        SpriteDrawFunc draw;
        int left, top;
        uint8_t rows[2][3];
    } const expects[] = {
        {Draw_Sprite_320x240, 101, 202, {{1, 2, 3}, {4, 5, 6}}},
        {Draw_Sprite_Backwards_320x240, 103, 202, {{3, 2, 1}, {6, 5, 4}}},
        {Draw_Sprite_Upside_Down_320x240, 101, 204, {{4, 5, 6}, {1, 2, 3}}},
        {Draw_Sprite_Backwards_Upside_Down_320x240, 103, 204, {{6, 5, 4}, {3, 2, 1}}},
    };
    for (const Expect &e : expects) {
        CanaryView view(320, 240, 1);
        view.Install();
        EXPECT_EQ(e.draw(&frame, 0, 0, 100, 200), 1);
        for (int r = 0; r < 2; r++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(view.View()[(e.top + r) * 320 + e.left + c], e.rows[r][c]);
    }
}

TEST_F(SpriteFixture, FramesTallerThanTheViewStartAtTheFirstVisibleRow)
{
    Frame(2, 1000);
    Numbered();
    CanaryView view(320, 224, 1);
    view.Install();
    EXPECT_EQ(Draw_Sprite_Upside_Down_320x224(&frame, 0, 0, 5, -900), 1);
    // The frame covers rows 0-99; row r shows source row 999 - (r + 900).
    EXPECT_EQ(view.View()[5], pixels[99 * 2]);
    EXPECT_EQ(view.View()[99 * 320 + 5], pixels[0]);
    EXPECT_EQ(view.View()[100 * 320 + 5], CanaryView::CANARY);
}

// A 16 x 16 frame (hot spots 0) drawn at (x, y) in a 640 x 480 view: the result and where its
// top-left pixel lands (it may hang off the view), wrap spans 0 for no wrap.
struct PlaceCase {
    int x, y;
    int32_t wrap_width, wrap_height;
    uint8_t result;
    int left, top;
};

TEST_F(SpriteFixture, FramesAtThe640x480EdgesAndWrapsLandWhereTheyShould)
{
    // Unwrapped, the frame shows from -15 to 639 on either axis. Wraps move it one span: x -690
    // moves on by 700 to 10, x 1200 moves back to 500, and y 1000 moves back to 300. x 2000 still
    // misses a span back at 1300, and y 480 misses because only horizontal wrap is on.
    const PlaceCase cases[] = {
        {-16, 10, 0, 0, 0, 0, 0},       {-15, 10, 0, 0, 1, -15, 10},  {639, 10, 0, 0, 1, 639, 10},
        {640, 10, 0, 0, 0, 0, 0},       {10, -16, 0, 0, 0, 0, 0},     {10, -15, 0, 0, 1, 10, -15},
        {10, 479, 0, 0, 1, 10, 479},    {10, 480, 0, 0, 0, 0, 0},     {-690, 10, 700, 0, 1, 10, 10},
        {1200, 10, 700, 0, 1, 500, 10}, {10, 1000, 0, 700, 1, 10, 300}, {10, 480, 700, 0, 0, 0, 0},
        {2000, 10, 700, 0, 0, 0, 0},
    };
    Frame(16, 16);
    Numbered();
    // The custom member must behave like the fixed 640x480 one at this size.
    const SpriteDrawFunc members[] = {Draw_Sprite_640x480, Draw_Sprite_Custom};
    for (const PlaceCase &c : cases)
        for (const SpriteDrawFunc draw : members) {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y
                                            << (draw == Draw_Sprite_Custom ? " custom" : ""));
            Wrap(0, c.wrap_width != 0, c.wrap_width, c.wrap_height != 0, c.wrap_height);
            CanaryView got(640, 480, 1), want(640, 480, 1);
            got.Install();
            values[6] = 0x10;
            EXPECT_EQ(draw(&frame, 0, 0, c.x, c.y), c.result);
            EXPECT_EQ(values[6], c.result ? 0x4010 : 0x10);
            // Expected view: the upright frame pixels clipped to the view, or nothing when the
            // result is 0.
            for (int r = 0; c.result && r < 16; r++)
                for (int col = 0; col < 16; col++)
                    if (c.left + col >= 0 && c.left + col < 640 && c.top + r >= 0 && c.top + r < 480)
                        want.Put(c.left + col, c.top + r, pixels[r * 16 + col]);
            EXPECT_TRUE(got.block == want.block);
        }
}

TEST_F(SpriteFixture, InksOutOfRangeAt640x480LeaveBufferAndBitAlone)
{
    Frame(8, 8);
    Numbered();
    for (const SpriteMember &m : All_Sprite_Members) {
        if (m.width != 640)
            continue;
        // Out-of-range inks return 1 but leave the view and values[6] as they were, whether or not
        // bit 0x2000 is already set.
        for (const int32_t ink : {4, 5, -1})
            for (const int32_t flags : {0x10, 0x2010}) {
                CanaryView view(m.width, m.height, m.bytes);
                view.Install();
                values[6] = flags;
                values[7] = ink;
                values[11] = values[12] = 512;
                EXPECT_EQ(m.draw(&frame, 0, 0, 100, 100), 1) << m.name << " ink " << ink;
                EXPECT_EQ(values[6], flags) << m.name << " ink " << ink;
                EXPECT_TRUE(view.Untouched()) << m.name << " ink " << ink;
            }
    }
}

TEST_F(SpriteFixture, ACustomViewCutsAFrameAtItsLeftEdgeRatherThanWrappingIt)
{
    Frame(16, 4);
    Numbered();
    // Horizontal wrap is on with span 1000, yet at left -3 the frame is partly in view, so source
    // columns 3 to 15 show at columns 0 to 12 and column 13 keeps the canary.
    Wrap(0, true, 1000, false, 0);
    CanaryView view(400, 300, 1);
    view.Install();
    EXPECT_EQ(Draw_Sprite_Custom(&frame, 0, 0, -3, 20), 1);
    for (int c = 0; c < 13; c++)
        EXPECT_EQ(view.Get(c, 20), pixels[3 + c]) << c;
    EXPECT_EQ(view.Get(13, 20), CanaryView::CANARY);
}

} // namespace
