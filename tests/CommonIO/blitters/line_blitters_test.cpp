/*
 * Tests the run, line and rectangle members of every size listed in Members. Each test installs a
 * CanaryView, calls a member, and then has Expect_Only check the view. The check passes only if
 * exactly the expected points hold the stored colour and every other byte, margins included, still
 * holds the canary. Expect_Only then restores the canaries, so many cases share one view in order.
 * Reference_Line gives the points of either step rule, Box_Points those of a rectangle, and Stored
 * the value a colour should leave at the member's depth. Further tests cover inks, points far
 * beyond the view, custom members against fixed 640x480 ones, refused custom sizes and the draw
 * modes set through DrawModeFixture.
 */
#include "CommonIO/blitters/blitters.h"

#include "blit_reference.h"
#include "drawmode_fixture.h"
#include "sprite_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

// One row of the table: the four drawing functions of one size, the view size they draw into, and
// the bytes per pixel.
struct LineMember {
    const char *size;
    HlineFunc hline;
    VlineFunc vline;
    BlineFunc bline;
    RectDrawFunc rect;
    int width, height, bytes;
    bool late;   // lines running mainly across step a row only past their run
    bool custom; // the view is CustomWidth x CustomHeight, which CanaryView::Install sets
};

// Stringizes the size for traces and pastes it onto the four function names. Width and height come
// from Test_Size, and a w of 0 marks the row as custom.
#define YARV_CUSTOM_TEST_ROW(k, size, w, h, pixel, late) \
    {#size, HLine_##size, VLine_##size, BLine_##size, Draw_Rect_##size, \
     Test_Size(w, k, 0), Test_Size(h, k, 1), int(sizeof(pixel)), late, w == 0},
// Expands both lists through the row macro above, so every loop over Members visits fixed and
// custom sizes alike.
const LineMember Members[] = {YARV_CUSTOM_TEST_ROWS(LINE_BLITTERS, LINE_BLITTERS_CUSTOM)};
#undef YARV_CUSTOM_TEST_ROW

using Point = std::pair<int, int>;
using Points = std::vector<Point>;

// A rectangle of the view, both corners included; right < left when empty.
struct Box {
    int left, top, right, bottom;
};
// Both right < left and bottom < top, so Box_Points yields no point and Expect_Only demands an
// untouched view.
constexpr Box NOTHING = {0, 0, -1, -1};

// Yields the points row by row, left to right. An empty box gives an empty vector.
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
    // sx and sy are +1 for zero deltas, so a single-point line still takes exactly one pass of the
    // loop.
    const int dx = x2 - x1, dy = y2 - y1, adx = std::abs(dx), ady = std::abs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    Points points;
    int x = x1, y = y1, e = 0;
    // Ties (adx == ady) take the steep branch, where a diagonal steps both axes on every pixel:
    // for 0,0 to 3,3, e reaches 3 > 0 at once, giving 0,0 1,1 2,2 3,3.
    if (adx > ady) {
        for (int i = 0; i <= adx; i++, x += sx) {
            points.push_back({x, y});
            e += ady;
            // The early rule steps the row as soon as the error is positive, the late rule only
            // once it passes adx. For 0,0 to 4,1 early gives 0,0 then 1,1..4,1, while late reaches
            // e = 5 > 4 only after plotting 4,0, so the line ends a row short.
            if (e > (late ? adx : 0)) {
                e -= adx;
                y += sy;
            }
        }
    } else {
        // Lines mainly down use the early rule whichever rule the member has, which is why the
        // steep cases list the same points twice.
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
    // Only the low 8 bits pick the index: 256 and -256 give 0, and -1 gives 255.
    const uint8_t index = uint8_t(colour);
    return bytes == 1 ? index : bytes == 2 ? LongPal[index] & 0xFFFF : LongPal[index];
}

// The canary byte repeated into all four bytes of a 32-bit value; this is what Expect_Only writes
// back over drawn pixels.
constexpr uint32_t CANARY_PIXEL = CanaryView::CANARY * 0x01010101u;

// Those of the points that lie in the view.
Points In_View(const CanaryView &view, const Points &points)
{
    // Dropping points off the view lets a line or run that leaves it be checked against its full
    // reference.
    Points seen;
    for (const auto &[x, y] : points)
        if (x >= 0 && x < view.width && y >= 0 && y < view.height)
            seen.push_back({x, y});
    return seen;
}

// The view holds `value` on those of `points` that lie in it and its canaries everywhere else,
// margins included; puts the canaries back for the next case.
void Expect_Only(CanaryView &view, const Points &points, uint32_t value)
{
    // Every wrong pixel is counted, but only the first is reported, to keep a broken member from
    // flooding the log.
    int wrong = 0;
    for (const auto &[x, y] : In_View(view, points)) {
        if (view.Get(x, y) != value && wrong++ == 0)
            ADD_FAILURE() << "pixel " << x << "," << y << " holds " << std::hex << view.Get(x, y)
                          << ", not " << value;
        // Restoring each shape pixel before Untouched means only writes outside the shape can fail
        // that check.
        view.Put(x, y, CANARY_PIXEL);
    }
    EXPECT_EQ(wrong, 0) << "pixels of the shape not drawn";
    EXPECT_TRUE(view.Untouched()) << "pixels outside the shape written";
    // Refilling the whole block repairs stray writes too, so one failing case does not spill into
    // the next.
    std::fill(view.block.begin(), view.block.end(), CanaryView::CANARY);
}

// The sprite fixture's state serves the lines: registers, the current object, a palette whose
// entries never hold the canary byte, the blend tables.
using LineFixture = SpriteFixture;

// Ends of a line plus the points each step rule must plot for it.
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
    // For 0,0 to 10,3 the late rule's error after column i is 3(i+1), which first passes 10 at
    // column 3. The row therefore steps at 4, 7 and 10 and ends at 10,2, one row above the second
    // point.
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
        {0, 0, 10, 5,
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 5}, {10, 5}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}},
        {0, 0, 5, 10,
         {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}, {5, 9}, {5, 10}},
         {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}, {5, 9}, {5, 10}}},
    };
    // One view per member serves all its cases, since Expect_Only restores the canaries after
    // each.
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        for (const LineCase &c : cases) {
            SCOPED_TRACE(testing::Message() << "BLine_" << m.size << " " << c.x1 << "," << c.y1
                                            << " " << c.x2 << "," << c.y2);
            m.bline(c.x1, c.y1, c.x2, c.y2, 7);
            // The expected list is chosen by the member's own rule, and the value by its depth.
            Expect_Only(view, m.late ? c.across_late : c.across_early, Stored(m.bytes, 7));
        }
    }
}

// Lines between random points of the view, its edges and corners often among them.
TEST_F(LineFixture, LinesBetweenAnyPointsOfTheViewFollowTheReference)
{
    // A fixed seed makes each run draw the same lines. One pick in ten lands on 0 and one on size
    // - 1, so edges and corners come up often.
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
            // Every third round moves the second end by -3..3 on each axis, clamped into the view,
            // which gives short and single-point lines.
            if (round % 3 == 0) { // short lines too
                x2 = std::clamp(x1 + int(random() % 7) - 3, 0, m.width - 1);
                y2 = std::clamp(y1 + int(random() % 7) - 3, 0, m.height - 1);
            }
            SCOPED_TRACE(testing::Message() << "BLine_" << m.size << " " << x1 << "," << y1
                                            << " " << x2 << "," << y2);
            m.bline(x1, y1, x2, y2, 200);
            // Before the member is judged, the reference itself is checked against the properties
            // that follow.
            const Points want = Reference_Line(x1, y1, x2, y2, m.late);
            // What the issue asks of a line, whatever its rule: one pixel per step along the
            // longer axis, from the first point on, never more than a pixel off the true line.
            const int dx = x2 - x1, dy = y2 - y1;
            const bool across = std::abs(dx) > std::abs(dy);
            ASSERT_EQ(want.size(), size_t(std::max(std::abs(dx), std::abs(dy)) + 1));
            ASSERT_EQ(want.front(), Point(x1, y1));
            for (const auto &[x, y] : want) {
                // A cross product of the point's offset with the line's direction. At most |dx|
                // (or |dy|) means at most one pixel off the true line along the shorter axis: for
                // 0,0 to 4,1, point 1,1 gives 1*4 - 1*1 = 3 <= 4.
                const int64_t off = across ? int64_t(y - y1) * dx - int64_t(x - x1) * dy
                                           : int64_t(x - x1) * dy - int64_t(y - y1) * dx;
                ASSERT_LE(std::abs(off), std::abs(across ? dx : dy)) << x << "," << y;
            }
            // Ends: exactly on the second point, or a row short for late lines across.
            const bool short_end = m.late && across && dy != 0;
            ASSERT_EQ(want.back(), Point(x2, short_end ? y2 - (dy < 0 ? -1 : 1) : y2));
            Expect_Only(view, want, value);
            // Stops at the first failing round rather than repeating the fault for every later
            // line.
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// The view size the case belongs to, the corners passed in any order, and the box that must be
// filled.
struct RectCase {
    int width, height;
    int32_t x1, y1, x2, y2;
    Box filled;
};

TEST_F(LineFixture, RectanglesFillBothCornersCutToTheView)
{
    // In the wrapped cases only the low 16 bits count: 65536 + 5 and 5 - 65536 both act as 5, and
    // 65600 as 64. 32768 must act as -32768 for the far corner to be cut to column 0, as {0, 0, 5,
    // 3} expects.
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
        {640, 480, -10, 5, 100, 20, {0, 5, 100, 20}},
        {640, 480, 100, 20, -10, 5, {0, 5, 100, 20}},
        {640, 480, 700, 10, 900, 20, NOTHING},
        {640, 480, -10, -10, 700, 500, {0, 0, 639, 479}},
        {640, 480, 639, 479, 639, 479, {639, 479, 639, 479}},
        {640, 480, 0, 480, 10, 500, NOTHING},
        {400, 300, -10, 5, 100, 20, {0, 5, 100, 20}},
        {400, 300, 350, 250, 1000, 1000, {350, 250, 399, 299}},
        {400, 300, 400, 0, 410, 10, NOTHING},
        {400, 300, 0, 300, 10, 310, NOTHING},
        {8, 8, -3, -3, 3, 100, {0, 0, 3, 7}},
        {8, 8, 8, 0, 9, 7, NOTHING},
    };
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        for (const RectCase &c : cases) {
            // Each case runs only on the members whose view has its size.
            if (c.width != m.width || c.height != m.height)
                continue;
            SCOPED_TRACE(testing::Message() << "Draw_Rect_" << m.size << " " << c.x1 << ","
                                            << c.y1 << " " << c.x2 << "," << c.y2);
            m.rect(c.x1, c.y1, c.x2, c.y2, 7);
            Expect_Only(view, Box_Points(c.filled), Stored(m.bytes, 7));
        }
    }
}

// Runs exclude their end: from 5 to 8 fills 5, 6 and 7, while a run whose end is not past its
// start fills nothing.
struct RunCase {
    int width, height;
    bool vertical;
    int32_t at, from, to; // row (or column), first and end column (or row)
    Box filled;
};

TEST_F(LineFixture, RunsFillUpToTheirEnd)
{
    // In the last two cases 10 - 65536, 5 + 65536 and 8 + 131072 act as 10, 5 and 8.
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
        {640, 480, false, 7, 5, 12, {5, 7, 11, 7}},
        {640, 480, false, 7, 12, 5, NOTHING},
        {640, 480, true, 5, 7, 12, {5, 7, 5, 11}},
        {640, 480, false, 479, 0, 640, {0, 479, 639, 479}},
        {640, 480, true, 639, 0, 480, {639, 0, 639, 479}},
        {400, 300, false, 299, 0, 400, {0, 299, 399, 299}},
        {400, 300, true, 399, 0, 300, {399, 0, 399, 299}},
        {400, 300, false, 7, 5, 12, {5, 7, 11, 7}},
        {8, 8, false, 7, 0, 8, {0, 7, 7, 7}},
        {8, 8, true, 7, 0, 8, {7, 0, 7, 7}},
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
            // The argument orders differ: hline takes first column, row, end column; vline takes
            // column, first row, end row.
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
        // 0, 256 and -256 all select index 0; 255, 0x1FF and -1 all select 255.
        for (const int32_t colour : {0, 256, -256, 255, 0x1FF, -1}) {
            SCOPED_TRACE(testing::Message() << m.size << " colour " << colour);
            m.rect(2, 2, 3, 3, colour);
            m.hline(10, 20, 12, colour);
            m.vline(30, 1, 3, colour);
            m.bline(40, 40, 42, 41, colour);
            Points drawn = Box_Points({2, 2, 3, 3});
            // The runs exclude their ends: hline 10 to 12 fills columns 10 and 11, vline 1 to 3
            // fills rows 1 and 2.
            drawn.insert(drawn.end(), {{10, 20}, {11, 20}, {30, 1}, {30, 2}});
            // The line's points depend on the member's step rule, so they come from the reference.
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
    // Covers every member, each ink 0..3 and three alphas, on a fresh pair of views each time.
    for (const LineMember &m : Members)
        for (int32_t ink = 0; ink <= 3; ink++)
            for (const int32_t alpha : {0, 200, 255}) {
                SCOPED_TRACE(testing::Message() << m.size << " ink " << ink << " alpha " << alpha);
                CanaryView got(m.width, m.height, m.bytes), want(m.width, m.height, m.bytes);
                // Painting with ink * 3 + alpha gives each case its own background. want is copied
                // from it before anything is drawn.
                got.Paint(uint32_t(ink * 3 + alpha));
                want.block = got.block;
                got.Install();
                // The ink goes in values[7] and the alpha in values[8].
                values[7] = ink;
                values[8] = alpha;
                const int32_t colour = 9;
                const uint32_t s = Stored(m.bytes, colour);
                // Applies Reference_Ink to want at the in-view points only, in the same order as
                // the calls, so pixels shared by two shapes are mixed once per shape.
                const auto mix = [&](const Points &points) {
                    for (const auto &[x, y] : In_View(want, points))
                        want.Put(x, y, Reference_Ink(m.bytes, ink, alpha, want.Get(x, y), s));
                };
                // Two passes over the same shapes show that each call mixes each pixel once, not
                // more.
                for (int pass = 0; pass < 2; pass++) {
                    m.rect(-5, 3, 20, 9, colour);
                    mix(Box_Points({0, 3, 20, 9}));
                    // Rows 0 and 1 span the whole width; column 70 of the vline crosses row 1, so
                    // that pixel is mixed twice per pass.
                    m.rect(-1, 0, 1000, 1, colour); // whole rows
                    mix(Box_Points({0, 0, m.width - 1, 1}));
                    m.hline(30, 12, 60, colour);
                    mix(Box_Points({30, 12, 59, 12}));
                    m.vline(70, 1, 40, colour);
                    mix(Box_Points({70, 1, 70, 39}));
                    m.bline(100, 50, 10, 20, colour);
                    mix(Reference_Line(100, 50, 10, 20, m.late));
                }
                // Whole blocks are compared, margins included, so writes outside any shape are
                // caught too.
                EXPECT_TRUE(got.block == want.block);
            }
}

TEST_F(LineFixture, InksAboveThreeDrawNothing)
{
    for (const LineMember &m : Members) {
        CanaryView view(m.width, m.height, m.bytes);
        view.Install();
        // Covers inks just past 3, far past it and negative; even a rectangle over the whole view
        // must write nothing.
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

// Points beyond the view, near and far: runs are cut to it, lines step as ever and draw only
// their points in it.
TEST_F(LineFixture, RunsAndLinesDrawOnlyTheirPointsInTheView)
{
    // Fixed seed, so the random ends repeat from run to run.
    std::mt19937 random(109);
    for (const LineMember &m : Members) {
        const int W = m.width, H = m.height;
        CanaryView view(W, H, m.bytes);
        view.Install();
        const uint32_t value = Stored(m.bytes, 7);
        SCOPED_TRACE(testing::Message() << m.size << " in " << W << " x " << H);
        // Runs are built from each member's own size: ends past the edges are cut, runs on rows or
        // columns just outside draw nothing, and -32768..32767 fills a whole row.
        const RunCase runs[] = {
            {W, H, false, 5, -10, W + 60, {0, 5, W - 1, 5}},
            {W, H, false, -1, 0, W, NOTHING},
            {W, H, false, H, 0, W, NOTHING},
            {W, H, false, 2, -30000, -1, NOTHING},
            {W, H, false, 2, W, 30000, NOTHING},
            {W, H, false, 2, -32768, 32767, {0, 2, W - 1, 2}},
            {W, H, true, 3, -20, H + 20, {3, 0, 3, H - 1}},
            {W, H, true, -1, 0, H, NOTHING},
            {W, H, true, W, 0, H, NOTHING},
            {W, H, true, 2, H, 30000, NOTHING},
            {W, H, true, W - 1, -32768, 2, {W - 1, 0, W - 1, 1}},
        };
        for (const RunCase &c : runs) {
            SCOPED_TRACE(testing::Message() << (c.vertical ? "VLine" : "HLine") << " at " << c.at
                                            << " " << c.from << "-" << c.to);
            if (c.vertical)
                m.vline(c.at, c.from, c.to, 7);
            else
                m.hline(c.from, c.at, c.to, 7);
            Expect_Only(view, Box_Points(c.filled), value);
        }
        // The expected points are the whole line from its real ends, cut to the view, so a member
        // must hit the same pixels as if it had stepped every point off the view as well.
        std::vector<std::array<int, 4>> lines = {
            {-50, -50, 700, 530},        {-30000, -30000, 30000, 30000},
            {30000, -30000, -30000, 30000}, {-30000, 2, 30000, 5},
            {2, 30000, 5, -30000},       {-30000, -30000, -30000, 30000},
            {3, 3, W + 100, H / 2},      {W / 2, H + 40, 1, 1},
            {-1, 0, W - 1, H - 1},       {-32768, -32768, 32767, 32767},
        };
        // Random ends about the view, and a few far off.
        std::uniform_int_distribution<int> across(-W, 2 * W), down(-H, 2 * H), far(-32768, 32767);
        // One line in four gets a far x2 in -32768..32767; the rest stay within one view size
        // beyond each edge.
        for (int i = 0; i < Test_Rounds(40); i++)
            lines.push_back({across(random), down(random), i % 4 == 0 ? far(random) : across(random),
                             down(random)});
        for (const auto &[x1, y1, x2, y2] : lines) {
            SCOPED_TRACE(testing::Message() << "BLine " << x1 << "," << y1 << " " << x2 << "," << y2);
            m.bline(x1, y1, x2, y2, 7);
            Expect_Only(view, Reference_Line(x1, y1, x2, y2, m.late), value);
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// A custom member at 640 x 480 writes what the 640x480 member of its depth writes, under every
// ink, on runs, lines and rectangles in and about the view.
TEST_F(LineFixture, CustomMembersAt640x480DrawAsThe640x480Members)
{
    // The ranges reach past the valid ones: ink 4 and alphas below 0 or above 255 are drawn on
    // both sides alike.
    std::mt19937 random(640);
    std::uniform_int_distribution<int> across(-100, 740), down(-100, 580), ink(0, 4),
        alpha(-20, 280), colour(0, 255), kind(0, 3);
    for (const LineMember &custom : Members) {
        if (!custom.custom || custom.width != 640 || custom.height != 480)
            continue;
        // The fixed partner has the same depth at 640x480; if several match, the last one wins.
        const LineMember *fixed = nullptr;
        for (const LineMember &m : Members)
            if (!m.custom && m.width == 640 && m.height == 480 && m.bytes == custom.bytes)
                fixed = &m;
        ASSERT_NE(fixed, nullptr) << custom.size;
        SCOPED_TRACE(custom.size);
        CanaryView got(640, 480, custom.bytes), want(640, 480, custom.bytes);
        // A nonzero background, so inks that mix with the pixel below have something to work on.
        got.Paint(3);
        want.block = got.block;
        for (int i = 0; i < Test_Rounds(300); i++) {
            values[7] = ink(random);
            values[8] = alpha(random);
            const int x1 = across(random), y1 = down(random), x2 = across(random),
                      y2 = down(random), c = colour(random), k = kind(random);
            // Each random call goes to both members, each with its own view installed just before,
            // so the two blocks see the same sequence of calls.
            for (const auto &[view, m] : {std::pair{&got, &custom}, std::pair{&want, fixed}}) {
                view->Install();
                switch (k) {
                case 0: m->hline(x1, y1, x2, c); break;
                case 1: m->vline(x1, y1, y2, c); break;
                case 2: m->bline(x1, y1, x2, y2, c); break;
                default: m->rect(x1, y1, x2, y2, c); break;
                }
            }
        }
        EXPECT_TRUE(got.block == want.block);
    }
}

// Custom sizes no custom member draws in: nothing drawn, no line accepted or moved.
TEST_F(LineFixture, CustomMembersRefuseSizesOutsideEightTo2048)
{
    // Sizes below 8, above 2048 or negative, on either axis.
    const int refused[][2] = {{0, 0}, {7, 480}, {640, 7}, {2049, 480}, {640, 2056}, {-640, 480}};
    for (const auto &size : refused) {
        for (const LineMember &m : Members) {
            if (!m.custom || m.width != 640)
                continue;
            CanaryView view(640, 480, m.bytes);
            view.Install();
            // Set after Install, because Install itself sets CustomWidth and CustomHeight for the
            // view.
            CustomWidth = size[0];
            CustomHeight = size[1];
            m.rect(-10, -10, 1000, 1000, 7);
            m.hline(0, 5, 100, 7);
            m.vline(5, 0, 100, 7);
            m.bline(0, 0, 100, 30, 7);
            m.bline(-50, -50, 700, 530, 7);
            EXPECT_TRUE(view.Untouched()) << m.size << " at " << size[0] << " x " << size[1];
        }
        // Set again so that Clip_Line_Custom sees the refused size whichever members the loop
        // above ran.
        CustomWidth = size[0];
        CustomHeight = size[1];
        for (const std::array<int32_t, 4> &in : {std::array<int32_t, 4>{1, 1, 5, 5},
                                                 std::array<int32_t, 4>{-10, 5, 700, 6}}) {
            std::array<int32_t, 4> l = in;
            // Refusing means returning 0 and leaving all four ends unchanged, checked on a line
            // inside the view and on one crossing it.
            EXPECT_EQ(Clip_Line_Custom(&l[0], &l[1], &l[2], &l[3]), 0)
                << size[0] << " x " << size[1];
            EXPECT_EQ(l, in);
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
        // view is the 320x224 area. block counts from buffalloc over BufferSize plus twice the gap
        // before double_buffer, so any 7 written past the view raises the count.
        const size_t view = 320 * 224, block = BufferSize + 2 * size_t(double_buffer - buffalloc);
        Blitters.Draw_Rect(0, 0, 1000, 1000, 7);
        EXPECT_EQ(std::count(double_buffer, double_buffer + view, 7), ptrdiff_t(view));
        EXPECT_EQ(std::count(buffalloc, buffalloc + block, 7), ptrdiff_t(view));

        // The later check expects 0 above row 100, so this second Set_Draw_Mode is relied on to
        // clear what the rectangle filled.
        Set_Draw_Mode(mode);
        int32_t x1 = 100, y1 = 100, x2 = 100, y2 = 300;
        // Clip_Line must accept the line and cut its lower end to row 223, so the line fills rows
        // 100..223: 124 pixels.
        ASSERT_EQ(Blitters.Clip_Line(&x1, &y1, &x2, &y2), 1);
        Blitters.Bline(x1, y1, x2, y2, 7);
        for (int y = 0; y < 224; y++)
            EXPECT_EQ(double_buffer[y * 320 + 100], y >= 100 ? 7 : 0) << y;
        EXPECT_EQ(std::count(buffalloc, buffalloc + block, 7), 124);
    }
}

TEST_F(DrawModeFixture, ThirtyTwoBitModesFillWithPaletteColours)
{
    // A local palette whose only nonzero entry is 7, installed in LongPal and put back at the end
    // of the test.
    uint32_t palette[256] = {};
    palette[7] = 0x00123456;
    LongPal = palette;
    Set_Draw_Mode(25);
    Blitters.Draw_Rect(-5, -5, 1000, 1000, 7);
    const uint32_t *pixels = reinterpret_cast<const uint32_t *>(double_buffer);
    // The counts treat this mode as a 424x240 view of 32-bit pixels filled from LongPal.
    EXPECT_EQ(std::count(pixels, pixels + 424 * 240, 0x00123456u), 424 * 240);
    EXPECT_EQ(pixels[424 * 240], 0u); // the spare row after the view
    // The run from column 0 to 5 on row 3, in colour 0, reaches column 4, which must then read
    // palette entry 0.
    Blitters.Hline(0, 3, 5, 0);
    EXPECT_EQ(pixels[3 * 424 + 4], 0u);
    // Restores the fixture's palette so later tests see their usual colours.
    LongPal = Palettes;
}

} // namespace
