#include "CommonIO/blitters/blitters.h"

#include "blit_reference.h"
#include "drawmode_fixture.h"
#include "sprite_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

struct LineMember {
    const char *size;
    HlineFunc hline;
    VlineFunc vline;
    BlineFunc bline;
    RectDrawFunc rect;
    int width, height, bytes;
    bool late; // lines running mainly across step a row only past their run
};

#define YARV_LINE_ROW(size, w, h, pixel, late) \
    {#size, HLine_##size, VLine_##size, BLine_##size, Draw_Rect_##size, \
     w, h, int(sizeof(pixel)), late},
const LineMember Members[] = {LINE_BLITTERS(YARV_LINE_ROW)};
#undef YARV_LINE_ROW

using Point = std::pair<int, int>;
using Points = std::vector<Point>;

// A rectangle of the view, both corners included; right < left when empty.
struct Box {
    int left, top, right, bottom;
};
constexpr Box NOTHING = {0, 0, -1, -1};

Points Box_Points(Box b)
{
    Points points;
    for (int y = b.top; y <= b.bottom; y++)
        for (int x = b.left; x <= b.right; x++)
            points.push_back({x, y});
    return points;
}

// The line as the step rules give it, pen coordinates counted one by one.
Points Reference_Line(int x1, int y1, int x2, int y2, bool late)
{
    const int dx = x2 - x1, dy = y2 - y1, adx = std::abs(dx), ady = std::abs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    Points points;
    int x = x1, y = y1, e = 0;
    if (adx > ady) {
        for (int i = 0; i <= adx; i++, x += sx) {
            points.push_back({x, y});
            e += ady;
            if (e > (late ? adx : 0)) {
                e -= adx;
                y += sy;
            }
        }
    } else {
        for (int i = 0; i <= ady; i++, y += sy) {
            points.push_back({x, y});
            e += adx;
            if (e > 0) {
                e -= ady;
                x += sx;
            }
        }
    }
    return points;
}

// What a member stores for a colour: the index at 8 bits, its palette colour (the low 16 bits of
// it at 16) otherwise.
uint32_t Stored(int bytes, int32_t colour)
{
    const uint8_t index = uint8_t(colour);
    return bytes == 1 ? index : bytes == 2 ? LongPal[index] & 0xFFFF : LongPal[index];
}

constexpr uint32_t CANARY_PIXEL = CanaryView::CANARY * 0x01010101u;

// The view holds `value` on `points` and its canaries everywhere else, margins included; puts
// the canaries back for the next case.
void Expect_Only(CanaryView &view, const Points &points, uint32_t value)
{
    int wrong = 0;
    for (const auto &[x, y] : points) {
        if (view.Get(x, y) != value && wrong++ == 0)
            ADD_FAILURE() << "pixel " << x << "," << y << " holds " << std::hex << view.Get(x, y)
                          << ", not " << value;
        view.Put(x, y, CANARY_PIXEL);
    }
    EXPECT_EQ(wrong, 0) << "pixels of the shape not drawn";
    EXPECT_TRUE(view.Untouched()) << "pixels outside the shape written";
    std::fill(view.block.begin(), view.block.end(), CanaryView::CANARY);
}

// The sprite fixture's state serves the lines: registers, the current object, a palette whose
// entries never hold the canary byte, the blend tables.
using LineFixture = SpriteFixture;

struct LineCase {
    int x1, y1, x2, y2;
    Points across_early, across_late; // as the two step rules draw it
};

TEST_F(LineFixture, LinesPlotThePointsOfTheirStepRule)
{
    const Points one_row_short = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const Points steep = {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
    const Points single = {{5, 5}};
    const Points backwards = {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}};
    const Points diagonal = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    const LineCase cases[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, one_row_short},
        {0, 0, 1, 4, steep, steep},
        {0, 0, 10, 3,
         {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 3}, {10, 3}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 2}}},
        {5, 5, 5, 5, single, single},
        {4, 0, 0, 0, backwards, backwards},
        {0, 0, 3, 3, diagonal, diagonal},
        // Up and to the left: the row step goes up.
        {4, 1, 0, 0, {{4, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}},
         {{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}},
        {3, 9, 1, 2, {{3, 9}, {2, 8}, {2, 7}, {2, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}},
         {{3, 9}, {2, 8}, {2, 7}, {2, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}}},
    };
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        for (const LineCase &c : cases) {
            SCOPED_TRACE(testing::Message() << "BLine_" << m.size << " " << c.x1 << "," << c.y1
                                            << " " << c.x2 << "," << c.y2);
            m.bline(c.x1, c.y1, c.x2, c.y2, 7);
            Expect_Only(view, m.late ? c.across_late : c.across_early, Stored(m.bytes, 7));
        }
    }
}

// Lines between random points of the view, its edges and corners often among them.
TEST_F(LineFixture, LinesBetweenAnyPointsOfTheViewFollowTheReference)
{
    std::mt19937 random(24);
    const auto coordinate = [&](int size) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        return pick == 0 ? 0 : pick == 1 ? size - 1
                                         : std::uniform_int_distribution<int>(0, size - 1)(random);
    };
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        const uint32_t value = Stored(m.bytes, 200);
        for (int round = 0; round < Test_Rounds(150); round++) {
            const int x1 = coordinate(m.width), y1 = coordinate(m.height);
            int x2 = coordinate(m.width), y2 = coordinate(m.height);
            if (round % 3 == 0) { // short lines too
                x2 = std::clamp(x1 + int(random() % 7) - 3, 0, m.width - 1);
                y2 = std::clamp(y1 + int(random() % 7) - 3, 0, m.height - 1);
            }
            SCOPED_TRACE(testing::Message() << "BLine_" << m.size << " " << x1 << "," << y1
                                            << " " << x2 << "," << y2);
            m.bline(x1, y1, x2, y2, 200);
            const Points want = Reference_Line(x1, y1, x2, y2, m.late);
            // What the issue asks of a line, whatever its rule: one pixel per step along the
            // longer axis, from the first point on, never more than a pixel off the true line.
            const int dx = x2 - x1, dy = y2 - y1;
            const bool across = std::abs(dx) > std::abs(dy);
            ASSERT_EQ(want.size(), size_t(std::max(std::abs(dx), std::abs(dy)) + 1));
            ASSERT_EQ(want.front(), Point(x1, y1));
            for (const auto &[x, y] : want) {
                const int64_t off = across ? int64_t(y - y1) * dx - int64_t(x - x1) * dy
                                           : int64_t(x - x1) * dy - int64_t(y - y1) * dx;
                ASSERT_LE(std::abs(off), std::abs(across ? dx : dy)) << x << "," << y;
            }
            // Ends: exactly on the second point, or a row short for late lines across.
            const bool short_end = m.late && across && dy != 0;
            ASSERT_EQ(want.back(), Point(x2, short_end ? y2 - (dy < 0 ? -1 : 1) : y2));
            Expect_Only(view, want, value);
            if (testing::Test::HasFailure())
                return;
        }
    }
}

struct RectCase {
    int width, height;
    int32_t x1, y1, x2, y2;
    Box filled;
};

TEST_F(LineFixture, RectanglesFillBothCornersCutToTheView)
{
    const RectCase cases[] = {
        {320, 240, 10, 10, 10, 10, {10, 10, 10, 10}},
        {320, 240, 20, 5, 10, 0, {10, 0, 20, 5}},
        {320, 240, -50, -50, 5, 5, {0, 0, 5, 5}},
        {320, 240, 0, 0, 1000, 1000, {0, 0, 319, 239}},
        {320, 240, 3, 2, -5, -5, {0, 0, 3, 2}},
        // Past each edge, just on it, and wholly beyond it.
        {320, 240, -3, 100, 2, 101, {0, 100, 2, 101}},
        {320, 240, 317, 100, 900, 101, {317, 100, 319, 101}},
        {320, 240, 50, -9, 51, 1, {50, 0, 51, 1}},
        {320, 240, 50, 238, 51, 30000, {50, 238, 51, 239}},
        {320, 240, 319, 239, 319, 239, {319, 239, 319, 239}},
        {320, 240, 1, 5, 400, 6, {1, 5, 319, 6}},
        {320, 240, 0, 0, 0, 0, {0, 0, 0, 0}},
        {320, 240, -50, 0, -1, 10, NOTHING},
        {320, 240, 400, 0, 430, 10, NOTHING},
        {320, 240, 320, 0, 320, 239, NOTHING},
        {320, 240, 5, -10, 6, -1, NOTHING},
        {320, 240, 0, 240, 10, 300, NOTHING},
        // The low 16 bits of each value count; a far corner wraps round as it always did.
        {320, 240, 65536 + 5, 5, 6, 5 - 65536, {5, 5, 6, 5}},
        {320, 240, 0, 0, 65600, 3, {0, 0, 64, 3}},
        {320, 240, 5, 0, 32768, 3, {0, 0, 5, 3}},
        {424, 240, 400, 0, 430, 10, {400, 0, 423, 10}},
        {424, 240, 3, 2, -5, -5, {0, 0, 3, 2}},
        {424, 240, 0, 0, 1000, 1000, {0, 0, 423, 239}},
        {424, 240, 423, 239, 423, 239, {423, 239, 423, 239}},
        {424, 240, 424, 5, 500, 5, NOTHING},
        {320, 224, 10, 10, 5, 7, {5, 7, 10, 10}},
        {320, 224, -5, -5, 400, 300, {0, 0, 319, 223}},
        {320, 224, 0, 223, 0, 1000, {0, 223, 0, 223}},
        {320, 224, -5, 0, -1, 10, NOTHING},
        {320, 224, 0, 224, 10, 300, NOTHING},
    };
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        for (const RectCase &c : cases) {
            if (c.width != m.width || c.height != m.height)
                continue;
            SCOPED_TRACE(testing::Message() << "Draw_Rect_" << m.size << " " << c.x1 << ","
                                            << c.y1 << " " << c.x2 << "," << c.y2);
            m.rect(c.x1, c.y1, c.x2, c.y2, 7);
            Expect_Only(view, Box_Points(c.filled), Stored(m.bytes, 7));
        }
    }
}

struct RunCase {
    int width, height;
    bool vertical;
    int32_t at, from, to; // row (or column), first and end column (or row)
    Box filled;
};

TEST_F(LineFixture, RunsFillUpToTheirEnd)
{
    const RunCase cases[] = {
        {320, 240, false, 10, 5, 8, {5, 10, 7, 10}},
        {320, 240, false, 10, 8, 8, NOTHING},
        {320, 240, false, 10, 9, 8, NOTHING},
        {320, 240, false, 7, 5, 6, {5, 7, 5, 7}},
        {320, 240, false, 239, 0, 320, {0, 239, 319, 239}},
        {424, 240, false, 5, 10, 14, {10, 5, 13, 5}},
        {424, 240, false, 239, 0, 424, {0, 239, 423, 239}},
        {320, 224, false, 223, 0, 320, {0, 223, 319, 223}},
        {320, 240, true, 5, 10, 13, {5, 10, 5, 12}},
        {320, 240, true, 5, 3, 3, NOTHING},
        {320, 240, true, 5, 4, 3, NOTHING},
        {320, 240, true, 319, 0, 240, {319, 0, 319, 239}},
        {424, 240, true, 423, 0, 240, {423, 0, 423, 239}},
        {424, 240, true, 0, 7, 8, {0, 7, 0, 7}},
        {320, 224, true, 319, 0, 224, {319, 0, 319, 223}},
        // The low 16 bits of each value count.
        {320, 240, false, 10 - 65536, 5 + 65536, 8 + 131072, {5, 10, 7, 10}},
        {320, 240, true, 5 + 65536, 10 - 65536, 13 + 65536, {5, 10, 5, 12}},
    };
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        for (const RunCase &c : cases) {
            if (c.width != m.width || c.height != m.height)
                continue;
            SCOPED_TRACE(testing::Message() << (c.vertical ? "VLine_" : "HLine_") << m.size
                                            << " at " << c.at << " " << c.from << "-" << c.to);
            if (c.vertical)
                m.vline(c.at, c.from, c.to, 7);
            else
                m.hline(c.from, c.at, c.to, 7);
            Expect_Only(view, Box_Points(c.filled), Stored(m.bytes, 7));
        }
    }
}

// Colour index 0 is a colour like any other, and only the low 8 bits of the colour count.
TEST_F(LineFixture, EveryColourIndexDrawsItsOwnColour)
{
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        for (const int32_t colour : {0, 256, -256, 255, 0x1FF, -1}) {
            SCOPED_TRACE(testing::Message() << m.size << " colour " << colour);
            m.rect(2, 2, 3, 3, colour);
            m.hline(10, 20, 12, colour);
            m.vline(30, 1, 3, colour);
            m.bline(40, 40, 42, 41, colour);
            Points drawn = Box_Points({2, 2, 3, 3});
            drawn.insert(drawn.end(), {{10, 20}, {11, 20}, {30, 1}, {30, 2}});
            for (const Point &p : Reference_Line(40, 40, 42, 41, m.late))
                drawn.push_back(p);
            Expect_Only(view, drawn, Stored(m.bytes, colour & 255));
        }
    }
}

// Each kind twice over a painted view under every ink: each pixel of a shape mixes the colour in
// once per call, the rest stays as it was.
TEST_F(LineFixture, InksMixTheColourIntoEachPixelOncePerCall)
{
    for (const LineMember &m : Members)
        for (int32_t ink = 0; ink <= 3; ink++)
            for (const int32_t alpha : {0, 200, 255}) {
                SCOPED_TRACE(testing::Message() << m.size << " ink " << ink << " alpha " << alpha);
                CanaryView got(m.width, m.height, m.bytes), want(m.width, m.height, m.bytes);
                got.Paint(uint32_t(ink * 3 + alpha));
                want.block = got.block;
                got.Install();
                values[7] = ink;
                values[8] = alpha;
                const int32_t colour = 9;
                const uint32_t s = Stored(m.bytes, colour);
                const auto mix = [&](const Points &points) {
                    for (const auto &[x, y] : points)
                        want.Put(x, y, Reference_Ink(m.bytes, ink, alpha, want.Get(x, y), s));
                };
                for (int pass = 0; pass < 2; pass++) {
                    m.rect(-5, 3, 20, 9, colour);
                    mix(Box_Points({0, 3, 20, 9}));
                    m.rect(-1, 0, 1000, 1, colour); // whole rows
                    mix(Box_Points({0, 0, m.width - 1, 1}));
                    m.hline(30, 12, 60, colour);
                    mix(Box_Points({30, 12, 59, 12}));
                    m.vline(70, 1, 40, colour);
                    mix(Box_Points({70, 1, 70, 39}));
                    m.bline(100, 50, 10, 20, colour);
                    mix(Reference_Line(100, 50, 10, 20, m.late));
                }
                EXPECT_TRUE(got.block == want.block);
            }
}

TEST_F(LineFixture, InksAboveThreeDrawNothing)
{
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        for (const int32_t ink : {4, 255, -1, INT32_MIN}) {
            values[7] = ink;
            m.rect(-10, -10, 1000, 1000, 7);
            m.hline(0, 5, 100, 7);
            m.vline(5, 0, 100, 7);
            m.bline(0, 0, 100, 30, 7);
            EXPECT_TRUE(view.Untouched()) << m.size << " ink " << ink;
        }
    }
}

// The draw modes with 224 rows cut rectangles and lines to them, though their lines are the
// 240-row members.
TEST_F(DrawModeFixture, TwoHundredTwentyFourRowModesDrawNoFurtherThanRow223)
{
    for (const uint32_t mode : {1u, 3u}) {
        BitFlag = 8;
        Set_Draw_Mode(mode);
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const size_t view = 320 * 224, block = BufferSize + 2 * size_t(double_buffer - buffalloc);
        Blitters.Draw_Rect(0, 0, 1000, 1000, 7);
        EXPECT_EQ(std::count(double_buffer, double_buffer + view, 7), ptrdiff_t(view));
        EXPECT_EQ(std::count(buffalloc, buffalloc + block, 7), ptrdiff_t(view));

        Set_Draw_Mode(mode);
        int32_t x1 = 100, y1 = 100, x2 = 100, y2 = 300;
        ASSERT_EQ(Blitters.Clip_Line(&x1, &y1, &x2, &y2), 1);
        Blitters.Bline(x1, y1, x2, y2, 7);
        for (int y = 0; y < 224; y++)
            EXPECT_EQ(double_buffer[y * 320 + 100], y >= 100 ? 7 : 0) << y;
        EXPECT_EQ(std::count(buffalloc, buffalloc + block, 7), 124);
    }
}

TEST_F(DrawModeFixture, ThirtyTwoBitModesFillWithPaletteColours)
{
    uint32_t palette[256] = {};
    palette[7] = 0x00123456;
    LongPal = palette;
    Set_Draw_Mode(25);
    Blitters.Draw_Rect(-5, -5, 1000, 1000, 7);
    const uint32_t *pixels = reinterpret_cast<const uint32_t *>(double_buffer);
    EXPECT_EQ(std::count(pixels, pixels + 424 * 240, 0x00123456u), 424 * 240);
    EXPECT_EQ(pixels[424 * 240], 0u); // the spare row after the view
    Blitters.Hline(0, 3, 5, 0);
    EXPECT_EQ(pixels[3 * 424 + 4], 0u);
    LongPal = Palettes;
}

} // namespace
