// The plane drawers of the custom size: the fixed members' pictures at every fixed size, the
// reference's at sizes of their own, the lined views of any height or width, and the sizes they
// refuse.
#include "plane_fixture.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace plane_fixture;

// The custom member of the fixed member's kind, depth and form.
const Member &Custom_Twin(const Member &fixed)
{
    for (const Member &m : Custom_Members)
        if (m.kind == fixed.kind && m.bytes == fixed.bytes && m.opaque == fixed.opaque)
            return m;
    ADD_FAILURE() << "no custom member for " << fixed.name;
    return Custom_Members[0];
}

// Every custom member but the flat ones (whose map rule is their own), at each size given.
std::vector<Member> Custom_Members_At(std::initializer_list<std::pair<int, int>> sizes)
{
    std::vector<Member> members;
    for (const auto &[width, height] : sizes)
        for (const Member &m : Custom_Members)
            if (m.kind != 0)
                members.push_back(At_Size(m, width, height));
    return members;
}

std::vector<Edge_Call> Sorted(std::vector<Edge_Call> calls)
{
    std::sort(calls.begin(), calls.end(), [](const Edge_Call &a, const Edge_Call &b) {
        return std::tie(a.tile, a.x, a.y, a.opaque) < std::tie(b.tile, b.x, b.y, b.opaque);
    });
    return calls;
}

class CustomPlaneDrawers : public PlaneDrawers {
protected:
    // A random plane of a kind other than flat within the kind's limits.
    TilePlane &Random_Kind_Plane(uint8_t kind)
    {
        return kind == 1 ? Random_Relative_Plane() : Random_Lines_Plane(kind);
    }

    // A 40 x 30 plane of a kind that shows every line: cells of the set, the wrap count and every
    // line's wrap size the plane's whole size, the flat bounds around it and the camera, the cross
    // offset and every line offset at `offset`.
    TilePlane &Whole_Plane(uint8_t kind, int32_t offset)
    {
        TilePlane &p = Random_Plane(kind, 40, 30);
        Fill_In_Set(p);
        const bool columns = kind == 3 || kind == 5;
        p.wrap_count = kind == 1 ? 30 : columns ? 40 : 30;
        p.wrap_size = 40 * 30;
        p.plane_offset = offset;
        for (uint32_t i = 0; i < Plane_Scroll_Lines(kind, p.width, p.height); i++) {
            p.line_offsets[i] = offset;
            p.line_wrap[i] = kind == 1 || !columns ? 40 : 30;
        }
        Registers[REG_CAMERA_X] = Registers[REG_CAMERA_Y] = offset;
        Registers[REG_RIGHT_BOUND_P0] = 320;
        Registers[REG_BOTTOM_BOUND_P0] = 240;
        return p;
    }
};

// Set to a fixed size, every custom member but flat writes the bytes the fixed member of that
// size, kind, depth and form writes, and calls the tile blitters for the same tiles at the same
// view positions, on random planes: 320 x 224 at every depth, 320 x 240 and 424 x 240 at 8 and
// 16 bits, 640 x 480 and 640 x 440 at every depth. (The live 32-bit members of 320 x 240 and
// 424 x 240 keep the index rule for their inner tiles, which the custom ones do not.)
TEST_F(CustomPlaneDrawers, CustomMembersDrawAsTheFixedMemberOfTheirSize)
{
    for (const Member &fixed : Members) {
        const Member custom = At_Size(Custom_Twin(fixed), fixed.width, fixed.height);
        if (fixed.kind == 0 || (fixed.bytes > 1 && fixed.rule != custom.rule))
            continue;
        SCOPED_TRACE(fixed.name);
        for (int run = 0; run < Test_Rounds(3); run++) {
            SCOPED_TRACE(run);
            TilePlane &p = Random_Kind_Plane(fixed.kind);
            Use(fixed);
            const std::vector<uint8_t> background = block;
            fixed.draw(&p);
            const std::vector<uint8_t> drawn = block;
            const std::vector<Edge_Call> calls = Sorted(Edge_Calls);
            Use(custom);
            block = background;
            custom.draw(&p);
            const auto differs = std::mismatch(block.begin(), block.end(), drawn.begin());
            ASSERT_TRUE(differs.first == block.end())
                << "byte " << differs.first - block.begin() << " of the block";
            EXPECT_EQ(Sorted(Edge_Calls), calls);
        }
    }
}

// At sizes no fixed member has, the tiny view, the largest custom views and lined views whose cut
// axis is no whole number of tiles, every custom member but flat draws the reference's picture and
// nothing outside the view.
TEST_F(CustomPlaneDrawers, CustomMembersMatchTheReference)
{
    const std::vector<Member> members = Custom_Members_At(
        {{8, 8}, {64, 48}, {200, 136}, {CUSTOM_SIZE_MAX, 64}, {64, CUSTOM_SIZE_MAX}});
    for (const Member &m : members) {
        if (m.kind != 1)
            continue;
        SCOPED_TRACE(m.name);
        for (int run = 0; run < Test_Rounds(8); run++) {
            SCOPED_TRACE(run);
            TilePlane &p = Random_Relative_Plane();
            Use(m);
            ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
        }
    }
    // Register 11 as a draw mode of the width sets it, shorter, and values left by a mode of
    // another width or written by a script.
    const auto vary = [&](const Member &m, int run) {
        const int32_t full = m.width / 8 + 1;
        const int32_t tiles[] = {full, Any(2, full), 1000, 1, 0, 81, full + 1, 54};
        Registers[REG_DRAW_SIZE_X] = tiles[run % 8];
    };
    Expect_Random_Planes_As_Reference({2, 3, 4, 5}, vary, members);
    std::vector<Member> lined;
    for (const Member &m : Custom_Members) {
        if (m.kind == 4)
            lined.push_back(At_Size(m, 160, 100));
        // Columns drawn 8 at a time with the rest one at a time: widths past a multiple of 8, a
        // view of one tile row (its first and last tile cut in one band of 8 pixel rows) and one
        // of 33 (a last band of one row of blocks), over two strips of columns.
        if (m.kind == 5)
            for (const auto &[width, height] : {std::pair{100, 96}, {13, 8}, {135, 264}})
                lined.push_back(At_Size(m, width, height));
    }
    Expect_Random_Planes_As_Reference({4, 5}, vary, lined);
}

// A view of 8 x 8 holds no tile wholly inside it, so the plain tiled and vertically lined members
// of 16 and 32 bits draw every tile by the index rule there, where a larger view draws its inner
// tiles by the colour rule: the top-left 8 x 8 pixels of the two views differ exactly at the inner
// tile's pixels whose index is 0 or whose colour is 0.
TEST_F(CustomPlaneDrawers, EightByEightViewDrawsEveryTileByTheIndexRule)
{
    // Tile 5, not opaque, holds indices 0, 9 and 7; index 9's value is 0 (at 16 bits its low half)
    // and index 0's is not.
    constexpr int TILE = 5;
    constexpr uint8_t INDICES[] = {0, 9, 7};
    for (int i = 0; i < 64; i++)
        pixels[TILE * 64 + i] = INDICES[(i + i / 8) % 3];
    tiles[TILE].opaque = 0;
    for (const Member &m : Custom_Members) {
        if (m.kind < 2 || m.bytes == 1)
            continue;
        SCOPED_TRACE(m.name);
        LongPal[0] = 0x00123456;
        LongPal[9] = m.bytes == 2 ? 0xABCD0000 : 0;
        // Every offset 4: the second tile of the second line starts at view (4, 4).
        TilePlane &p = Whole_Plane(m.kind, 4);
        for (uint32_t i = 0; i < p.width * p.height; i++)
            p.map[i] = TILE;
        std::vector<uint32_t> taller(64);
        for (const int size : {64, 8}) {
            const Member sized = At_Size(m, size, size == 64 ? 48 : 8);
            Use(sized);
            std::fill(block.begin(), block.end(), 0x5A);
            m.draw(&p);
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) {
                    if (size == 64) {
                        taller[y * 8 + x] = Pixel(x, y);
                        continue;
                    }
                    // The inner tile of the taller view: x and y from 4 in a tiled plane, every
                    // column's second tile (rows from 4) in a vertically lined one.
                    const bool inner = y >= 4 && (x >= 4 || m.kind == 5);
                    const uint8_t index = pixels[TILE * 64 + ((y + 4) & 7) * 8 + ((x + 4) & 7)];
                    const bool differs =
                        m.rule == Inner_Rule::Colour && inner && (index == 0 || index == 9);
                    EXPECT_EQ(Pixel(x, y) != taller[y * 8 + x], differs) << x << ", " << y;
                }
        }
    }
}

// A horizontally lined view of height 100 shows the first 100 rows of the 224-high one, and a
// vertically lined view of width 100 (its rows 100 pixels apart) the first 100 columns of the
// 320-wide one.
TEST_F(CustomPlaneDrawers, LinedViewsMayCutTheirLinesAtAnyLength)
{
    for (const Member &m : Custom_Members) {
        if (m.kind < 4)
            continue;
        SCOPED_TRACE(m.name);
        const bool columns = m.kind == 5;
        for (int run = 0; run < Test_Rounds(4); run++) {
            SCOPED_TRACE(run);
            TilePlane &p = Random_Lines_Plane(m.kind);
            const Member tall = At_Size(m, 320, 224);
            Use(tall);
            std::fill(block.begin(), block.end(), 0x5A);
            m.draw(&p);
            const plane_reference::Picture whole = View();
            const Member cut = At_Size(m, columns ? 100 : 320, columns ? 224 : 100);
            Use(cut);
            std::fill(block.begin(), block.end(), 0x5A);
            m.draw(&p);
            for (int y = 0; y < member->height; y++)
                for (int x = 0; x < member->width; x++)
                    ASSERT_EQ(Pixel(x, y), whole.pixels[size_t(y) * 320 + x]) << x << ", " << y;
        }
    }
}

// Register 11 left at 54 by a wider mode: a horizontally lined view 160 wide still draws rows of
// 160 pixels, as register 11 = 21 does, and nothing past the view.
TEST_F(CustomPlaneDrawers, RowLengthClampsToTheCustomWidth)
{
    for (const Member &m : Custom_Members) {
        if (m.kind != 4)
            continue;
        SCOPED_TRACE(m.name);
        TilePlane &p = Whole_Plane(4, 13);
        const Member narrow = At_Size(m, 160, 48);
        Use(narrow);
        const std::vector<uint8_t> background = block;
        Registers[REG_DRAW_SIZE_X] = 21;
        m.draw(&p);
        const std::vector<uint8_t> at_width = block;
        block = background;
        Registers[REG_DRAW_SIZE_X] = 54;
        ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
        EXPECT_TRUE(block == at_width);
    }
}

// A custom size that is no whole number of tiles (on an axis the kind does not cut pixel by pixel),
// below 8 or above CUSTOM_SIZE_MAX, as written straight into CustomWidth and CustomHeight past
// Set_Custom_Size, draws nothing and calls no blitter; each member draws at 64 x 64. The start
// value 0 x 0 is one of them.
TEST_F(CustomPlaneDrawers, SizesOutsideTheGridDrawNothing)
{
    const struct {
        int32_t width, height;
        int drawn_by; // the lined kind that cuts this size's odd axis and draws (tested above)
    } sizes[] = {
        {0, 0, -1},    {100, 100, -1}, {4096, 8, -1},   {-8, 8, -1},        {8, -8, -1},
        {2056, 8, -1}, {8, 2056, -1},  {4, 8, -1},      {64, 4, -1},        {INT32_MIN, 8, -1},
        {64, 100, 4},  {100, 64, 5},   {64, 4000, -1},  {4000, 64, -1},
    };
    for (const Member &m : Custom_Members) {
        SCOPED_TRACE(m.name);
        TilePlane &p = Whole_Plane(m.kind, 3);
        const Member sized = At_Size(m, 64, 64);
        Use(sized);
        const std::vector<uint8_t> background = block;
        m.draw(&p);
        ASSERT_FALSE(block == background) << "draws nothing at 64 x 64";
        for (const auto &size : sizes) {
            if (m.kind == size.drawn_by)
                continue;
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            block = background;
            Blitter_Calls = 0;
            CustomWidth = size.width;
            CustomHeight = size.height;
            m.draw(&p);
            EXPECT_TRUE(block == background);
            EXPECT_EQ(Blitter_Calls, 0);
        }
    }
}

} // namespace
