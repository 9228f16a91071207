#include "CommonIO/blitters/blitters.h"

#include "blit_reference.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

struct Clipper {
    const char *name;
    ClipLineFunc clip;
    int width, height;
};

// Every clipper, the custom one at each of its test sizes (set in CustomWidth and CustomHeight
// before it is called).
#define YARV_CUSTOM_TEST_ROW(k, name, w, h) {#name, name, Test_Size(w, k, 0), Test_Size(h, k, 1)},
const Clipper Clippers[] = {YARV_CUSTOM_TEST_ROWS(LINE_CLIPPERS, LINE_CLIPPERS_CUSTOM)};
#undef YARV_CUSTOM_TEST_ROW

int Clip(const Clipper &c, int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    CustomWidth = c.width;
    CustomHeight = c.height;
    return c.clip(x1, y1, x2, y2);
}

using Line = std::array<int32_t, 4>; // x1, y1, x2, y2

// A case of one view size, run by every clipper of that size.
struct ClipCase {
    int width, height;
    Line in;
    int result;
    Line out;
};

TEST(ClipLine, CutsEndPointsAsTheTableGives)
{
    const ClipCase cases[] = {
        // Both points beyond, cut in turn; the rounding of the crossings shows.
        {320, 240, {-100, 300, 400, -60}, 1, {0, 228, 317, 0}},
        {320, 240, {-1, 0, 320, 239}, 1, {0, 1, 319, 238}},
        {320, 240, {10, 10, 400, 10}, 1, {10, 10, 319, 10}},
        {320, 240, {-10, -10, 10, 10}, 1, {0, 0, 10, 10}},
        {424, 240, {10, 10, 1000, 10}, 1, {10, 10, 423, 10}},
        {424, 240, {100, 100, 100, 300}, 1, {100, 100, 100, 239}},
        {320, 224, {100, 100, 100, 300}, 1, {100, 100, 100, 223}},
        {320, 224, {-50, 100, 400, 100}, 1, {0, 100, 319, 100}},
        {320, 224, {0, 0, 319, 223}, 1, {0, 0, 319, 223}},
        {640, 480, {100, 100, 700, 400}, 1, {100, 100, 639, 370}},
        {640, 480, {-100, 240, 100, 240}, 1, {0, 240, 100, 240}},
        {640, 480, {600, 400, 700, 500}, 1, {600, 400, 639, 439}},
        {640, 480, {-50, -50, 700, 530}, 1, {15, 0, 634, 479}},
        {640, 480, {-1, 0, 639, 479}, 1, {0, 1, 639, 479}},
        {640, 480, {0, 0, 639, 479}, 1, {0, 0, 639, 479}},
        {400, 300, {-1, 0, 399, 299}, 1, {0, 1, 399, 299}},
        {400, 300, {10, 10, 500, 10}, 1, {10, 10, 399, 10}},
        {400, 300, {100, 100, 100, 400}, 1, {100, 100, 100, 299}},
        {8, 8, {-5, 3, 20, 3}, 1, {0, 3, 7, 3}},
        {8, 8, {3, -5, 3, 9}, 1, {3, 0, 3, 7}},
        // Both beyond the same side: rejected untouched.
        {320, 240, {-10, 5, -1, 200}, 0, {-10, 5, -1, 200}},
        {320, 224, {5, 224, 300, 400}, 0, {5, 224, 300, 400}},
        {424, 240, {424, 0, 500, 10}, 0, {424, 0, 500, 10}},
        {640, 480, {700, 10, 700, 400}, 0, {700, 10, 700, 400}},
        {400, 300, {400, 10, 700, 200}, 0, {400, 10, 700, 200}},
        {8, 8, {0, 8, 7, 100}, 0, {0, 8, 7, 100}},
        // Passes outside the top-left corner: no crossing lies on the view, nothing moves.
        {320, 240, {-10, 5, 5, -10}, 0, {-10, 5, 5, -10}},
        {320, 224, {-10, 5, 5, -10}, 0, {-10, 5, 5, -10}},
        {640, 480, {-10, 5, 5, -10}, 0, {-10, 5, 5, -10}},
    };
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ": " << c.in[0] << ","
                                        << c.in[1] << " " << c.in[2] << "," << c.in[3]);
        int clippers = 0;
        for (const Clipper &clipper : Clippers) {
            if (c.width != clipper.width || c.height != clipper.height)
                continue;
            clippers++;
            Line l = c.in;
            EXPECT_EQ(Clip(clipper, &l[0], &l[1], &l[2], &l[3]), c.result) << clipper.name;
            EXPECT_EQ(l, c.out) << clipper.name;
        }
        EXPECT_GT(clippers, 0) << "no clipper of this size";
    }
}

TEST(ClipLine, AcceptedLinesLieInTheViewWhateverTheEndPoints)
{
    // Far and extreme end points too: no crossing may overflow or be taken out of the view.
    std::mt19937 random(24);
    const auto coordinate = [&](int limit) {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0: return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(random);
        case 1: return std::uniform_int_distribution<int32_t>(-100000, 100000)(random);
        default: return std::uniform_int_distribution<int32_t>(-limit, 2 * limit)(random);
        }
    };
    for (const Clipper &c : Clippers)
        for (int round = 0; round < Test_Rounds(20000); round++) {
            const Line in = {coordinate(c.width), coordinate(c.height), coordinate(c.width),
                             coordinate(c.height)};
            Line l = in;
            const int result = Clip(c, &l[0], &l[1], &l[2], &l[3]);
            const auto inside = [&](int32_t x, int32_t y) {
                return x >= 0 && x < c.width && y >= 0 && y < c.height;
            };
            ASSERT_EQ(result, inside(l[0], l[1]) && inside(l[2], l[3])) << c.name;
            // A point already inside stays where it is.
            if (inside(in[0], in[1])) {
                ASSERT_TRUE(l[0] == in[0] && l[1] == in[1]) << c.name;
            }
            if (inside(in[2], in[3])) {
                ASSERT_TRUE(l[2] == in[2] && l[3] == in[3]) << c.name;
            }
        }
}

} // namespace
