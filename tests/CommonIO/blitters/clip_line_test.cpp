#include "CommonIO/blitters/blitters.h"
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

const Clipper Clippers[] = {
    {"Clip_Line_320x224", Clip_Line_320x224, 320, 224},
    {"Clip_Line_320x240", Clip_Line_320x240, 320, 240},
    {"Clip_Line_424x240", Clip_Line_424x240, 424, 240},
};

using Line = std::array<int32_t, 4>; // x1, y1, x2, y2

struct ClipCase {
    ClipLineFunc clip;
    Line in;
    int result;
    Line out;
};

TEST(ClipLine, CutsEndPointsAsTheTableGives)
{
    const ClipCase cases[] = {
        // Both points beyond, cut in turn; the rounding of the crossings shows.
        {Clip_Line_320x240, {-100, 300, 400, -60}, 1, {0, 228, 317, 0}},
        {Clip_Line_320x240, {-1, 0, 320, 239}, 1, {0, 1, 319, 238}},
        {Clip_Line_320x240, {10, 10, 400, 10}, 1, {10, 10, 319, 10}},
        {Clip_Line_320x240, {-10, -10, 10, 10}, 1, {0, 0, 10, 10}},
        {Clip_Line_424x240, {10, 10, 1000, 10}, 1, {10, 10, 423, 10}},
        {Clip_Line_424x240, {100, 100, 100, 300}, 1, {100, 100, 100, 239}},
        {Clip_Line_320x224, {100, 100, 100, 300}, 1, {100, 100, 100, 223}},
        {Clip_Line_320x224, {-50, 100, 400, 100}, 1, {0, 100, 319, 100}},
        {Clip_Line_320x224, {0, 0, 319, 223}, 1, {0, 0, 319, 223}},
        // Both beyond the same side: rejected untouched.
        {Clip_Line_320x240, {-10, 5, -1, 200}, 0, {-10, 5, -1, 200}},
        {Clip_Line_320x224, {5, 224, 300, 400}, 0, {5, 224, 300, 400}},
        {Clip_Line_424x240, {424, 0, 500, 10}, 0, {424, 0, 500, 10}},
        // Passes outside the top-left corner: no crossing lies on the view, nothing moves.
        {Clip_Line_320x240, {-10, 5, 5, -10}, 0, {-10, 5, 5, -10}},
        {Clip_Line_320x224, {-10, 5, 5, -10}, 0, {-10, 5, 5, -10}},
    };
    for (const ClipCase &c : cases) {
        Line l = c.in;
        EXPECT_EQ(c.clip(&l[0], &l[1], &l[2], &l[3]), c.result)
            << c.in[0] << "," << c.in[1] << " " << c.in[2] << "," << c.in[3];
        EXPECT_EQ(l, c.out) << c.in[0] << "," << c.in[1] << " " << c.in[2] << "," << c.in[3];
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
            const int result = c.clip(&l[0], &l[1], &l[2], &l[3]);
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
