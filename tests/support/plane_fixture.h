// The plane drawers' tests: every member of the family by kind, size and depth, and a render
// buffer with canary rows in which a member's picture is compared with the reference renderer's.
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "Scrollers/Scrollers.h"
#include "game/game.h"
#include "game_fixture.h"
#include "plane_reference.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

namespace plane_fixture {

// One plane drawer, with the tile blitters of its size and depth, and the rule by which it keeps
// the pixels of its inner tiles that are not opaque. A custom member (custom set) draws at the
// width and height given here through CustomWidth and CustomHeight; in the table they are 0.
struct Member {
    const char *name;
    LayerDrawFunc draw;
    TileDrawFunc tile, tile_opaque;
    int width, height, bytes;
    bool opaque;
    uint8_t kind;
    Inner_Rule rule;
    bool custom = false;
};

// The size's rule reaches the plain tiled and vertically lined drawers only.
constexpr Inner_Rule Member_Rule(uint8_t kind, bool opaque, Inner_Rule size_rule)
{
    return !opaque && (kind == 2 || kind == 3 || kind == 5) ? size_rule : Inner_Rule::Index;
}

#define YARV_PLANE_MEMBER(size, w, h, pixel, rule, kind, name) \
    {"Draw_Layer_" #name "_" #size, Draw_Layer_##name##_##size, Draw_Tile_##size, \
     Draw_Tile_Opaque_##size, w, h, sizeof(pixel), false, kind, \
     Member_Rule(kind, false, Inner_Rule::rule)}, \
    {"Draw_Layer_" #name "_Opaque_" #size, Draw_Layer_##name##_Opaque_##size, Draw_Tile_##size, \
     Draw_Tile_Opaque_##size, w, h, sizeof(pixel), true, kind, Inner_Rule::Index},
#define YARV_PLANE_MEMBERS_OF_SIZE(size, w, h, pixel, rule) \
    SCROLLER_KINDS(YARV_PLANE_MEMBER, size, w, h, pixel, rule)
inline const Member All_Members[] = {SCROLLER_SIZES(YARV_PLANE_MEMBERS_OF_SIZE)
                                         SCROLLER_VARIANT_SIZES(YARV_PLANE_MEMBERS_OF_SIZE)};
#undef YARV_PLANE_MEMBERS_OF_SIZE
#undef YARV_PLANE_MEMBER

// The members of the table whose size is (custom) or is not (fixed) the custom one.
inline std::vector<Member> Members_Of_Size(bool custom)
{
    std::vector<Member> members;
    for (Member m : All_Members)
        if ((m.width == 0) == custom) {
            m.custom = custom;
            members.push_back(m);
        }
    return members;
}
// Every member of a fixed size, and every custom member.
inline const std::vector<Member> Members = Members_Of_Size(false);
inline const std::vector<Member> Custom_Members = Members_Of_Size(true);

// A custom member set to draw at width x height.
inline Member At_Size(Member m, int width, int height)
{
    m.width = width;
    m.height = height;
    return m;
}

// The tile number a call with BadTile records.
constexpr int BAD_TILE = -1;

// A tile blitter call a member made: the tile's number and where in the view it lands.
struct Edge_Call {
    int tile;
    int64_t x, y;
    bool opaque;
    bool operator==(const Edge_Call &) const = default;
};

// The tile blitter calls a member makes, passed on to the real blitters.
inline int Blitter_Calls;
inline std::vector<Edge_Call> Edge_Calls;
inline TileDrawFunc Forward_Tile, Forward_Tile_Opaque;
inline void Record_Call(LevelTile *t, int32_t cx, int32_t cy, int32_t x, int32_t y, bool opaque)
{
    Blitter_Calls++;
    const int tile = t == &BadTile ? BAD_TILE : int(t - LevelTiles);
    Edge_Calls.push_back({tile, int64_t(x) - cx, int64_t(y) - cy, opaque});
}
inline void Counted_Tile(LevelTile *t, int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    Record_Call(t, cx, cy, x, y, false);
    Forward_Tile(t, cx, cy, x, y);
}
inline void Counted_Tile_Opaque(LevelTile *t, int32_t cx, int32_t cy, int32_t x, int32_t y)
{
    Record_Call(t, cx, cy, x, y, true);
    Forward_Tile_Opaque(t, cx, cy, x, y);
}

// The member of a kind at the given size, depth and form.
inline const Member &Find(uint8_t kind, int width, int height, int bytes, bool opaque = false)
{
    for (const Member &m : Members)
        if (m.kind == kind && m.width == width && m.height == height && m.bytes == bytes &&
            m.opaque == opaque)
            return m;
    ADD_FAILURE() << "no member of kind " << int(kind) << " at " << width << "x" << height;
    return Members[0];
}

// A 30 x 20-tile plane of a kind, changed by `set` (with the registers, the flat kind's wrap bounds
// at 0, 0, 240, 160) to lie outside the kind's limits.
struct Unfit_Plane {
    const char *what;
    uint8_t kind;
    void (*set)(TilePlane &p, int32_t *r);
};

constexpr int TILES = 6;      // tile records; cells 6 and 7 lie past the set
constexpr int MARGIN = 3;     // canary rows above and below the view
constexpr uint32_t BANK = 32; // palette bank of the 32-bit members

// A render buffer with canary rows, a set of tiles with zeros in every tile (tiles 1 and 4 flagged
// opaque), a palette moved on by a bank, and the registers.
class PlaneDrawers : public ::testing::Test, protected GameRegisters {
protected:
    std::mt19937 random{26};
    std::vector<uint8_t> block;
    std::vector<int> rows;
    std::vector<LevelTile> tiles = std::vector<LevelTile>(TILES);
    std::vector<uint8_t> pixels = std::vector<uint8_t>(TILES * 64);
    const Member *member = nullptr;

    void SetUp() override
    {
        for (int t = 0; t < TILES; t++) {
            for (int i = 0; i < 64; i++)
                pixels[t * 64 + i] = i % 5 == t % 5 ? 0 : uint8_t(1 + random() % 255);
            memset(&tiles[t], 0, sizeof tiles[t]);
            tiles[t].current = tiles[t].pixels = &pixels[t * 64];
            tiles[t].opaque = t == 1 || t == 4;
        }
        LevelTiles = tiles.data();
        Max_Tiles = TILES;
        for (uint32_t i = 0; i < PALETTE_BANKS * PALETTE_REGISTERS; i++)
            Palettes[i] = 0x01000000u * (i & 0x7F) + i * 2654435761u % 0xFFFFFF;
        LongPal = Palettes + BANK;
    }
    void TearDown() override
    {
        LevelTiles = nullptr;
        Max_Tiles = 0;
        double_buffer = nullptr;
        ScreenRowOff = nullptr;
        Blitters.Draw_Tile = Blitters.Draw_Tile_Opaque = nullptr;
        Edge_Calls.clear();
        CustomWidth = CustomHeight = 0;
    }

    // Points the engine at a fresh buffer for the member, filled with random background, and sets
    // register 11 as the draw mode of its width does, and the custom size for a custom member.
    void Use(const Member &m)
    {
        if (m.custom) {
            CustomWidth = m.width;
            CustomHeight = m.height;
        }
        member = &m;
        const size_t row = size_t(m.width) * m.bytes;
        block.resize(row * (m.height + 2 * MARGIN));
        for (size_t i = 0; i < block.size(); i += 4) { // rows of whole words
            const uint32_t bytes = random();
            memcpy(&block[i], &bytes, 4);
        }
        double_buffer = block.data() + row * MARGIN;
        rows.resize(m.height);
        for (int y = 0; y < m.height; y++)
            rows[y] = y * m.width;
        ScreenRowOff = rows.data();
        Forward_Tile = m.tile;
        Forward_Tile_Opaque = m.tile_opaque;
        Blitters.Draw_Tile = Counted_Tile;
        Blitters.Draw_Tile_Opaque = Counted_Tile_Opaque;
        Blitter_Calls = 0;
        Edge_Calls.clear();
        Registers[REG_DRAW_SIZE_X] = m.width / 8 + 1;
    }

    // The pixel value of 1, 2 or 4 bytes at p.
    static uint32_t Read(const uint8_t *p, int bytes)
    {
        uint32_t v = 0;
        memcpy(&v, p, bytes); // little-endian, as the engine's buffers are
        return v;
    }

    uint32_t Pixel(int x, int y) const
    {
        return Read(double_buffer + (size_t(y) * member->width + x) * member->bytes, member->bytes);
    }

    // What tile pixel `index` of `tile` looks like in the member's buffer.
    uint32_t Shown(int tile, int index) const
    {
        return plane_reference::Value(member->bytes, pixels[tile * 64 + index]);
    }

    // The view as it stands now.
    plane_reference::Picture View() const
    {
        plane_reference::Picture view{member->width, member->height, member->bytes, {}};
        view.pixels.resize(size_t(member->width) * member->height);
        if (member->bytes == 4)
            memcpy(view.pixels.data(), double_buffer, view.pixels.size() * 4);
        else
            for (size_t i = 0; i < view.pixels.size(); i++)
                view.pixels[i] = Read(double_buffer + i * member->bytes, member->bytes);
        return view;
    }

    // Where the view first differs from the picture, as a pixel index; the pixel count where it
    // does not.
    size_t First_Difference(const plane_reference::Picture &picture) const
    {
        const size_t count = picture.pixels.size();
        if (member->bytes == 4 && memcmp(picture.pixels.data(), double_buffer, count * 4) == 0)
            return count;
        for (size_t i = 0; i < count; i++)
            if (picture.pixels[i] != Read(double_buffer + i * member->bytes, member->bytes))
                return i;
        return count;
    }

    // The reference's picture of the plane for the current member over the view as it stands.
    plane_reference::Picture Expected(const TilePlane &p) const
    {
        plane_reference::Picture expected = View();
        const bool opaque = member->opaque;
        switch (member->kind) {
        case 0:
            if (member->custom) {
                plane_reference::Flat_Unwrapped(expected, p, opaque, Registers[REG_CAMERA_X],
                                                Registers[REG_CAMERA_Y]);
                break;
            }
            plane_reference::Flat(expected, p, opaque, Registers[REG_CAMERA_X],
                                  Registers[REG_CAMERA_Y], Registers[REG_LEFT_BOUND_P0],
                                  Registers[REG_TOP_BOUND_P0], Registers[REG_RIGHT_BOUND_P0],
                                  Registers[REG_BOTTOM_BOUND_P0]);
            break;
        case 1:
            plane_reference::Relative(expected, p, opaque);
            break;
        case 2:
        case 3:
            plane_reference::Tiled(expected, p, opaque, member->kind == 3, member->rule);
            break;
        case 4:
            plane_reference::Horizontal_Lined(expected, p, opaque, Registers[REG_DRAW_SIZE_X]);
            break;
        default:
            plane_reference::Vertical_Lined(expected, p, opaque, member->rule);
        }
        return expected;
    }

    // Draws the plane and compares every view pixel with the reference and the canaries with
    // what they held.
    void Expect_As_Reference(TilePlane &p)
    {
        const std::vector<uint8_t> before = block;
        const plane_reference::Picture expected = Expected(p);
        member->draw(&p);
        const size_t at = First_Difference(expected);
        if (at != expected.pixels.size()) {
            const int x = int(at % member->width), y = int(at / member->width);
            FAIL() << "at " << x << ", " << y << " of " << member->width << " x "
                   << member->height << ": drawn " << Pixel(x, y) << ", expected "
                   << expected.pixels[at];
        }
        const size_t margin = size_t(member->width) * member->bytes * MARGIN;
        EXPECT_TRUE(std::equal(block.begin(), block.begin() + margin, before.begin()));
        EXPECT_TRUE(std::equal(block.end() - margin, block.end(), before.end() - margin));
        // Only the tiles the view's edge may cut go through a blitter, and none in a lined plane.
        EXPECT_LE(Blitter_Calls, member->kind >= 4 ? 0
                                                   : 2 * (member->width / 8 + 1) +
                                                         2 * (member->height / 8 - 1));
    }

    int32_t Any(int32_t low, int32_t high)
    {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    }

    // Plane 0 of the given kind and size with random cells, tiles past the set among them.
    TilePlane &Random_Plane(uint8_t kind, uint32_t width, uint32_t height)
    {
        Free_Tile_Planes();
        LE_InsertLayer(0, int(width), int(height), kind);
        TilePlane &p = Tile_Plane[0];
        for (uint32_t i = 0; i < width * height; i++)
            p.map[i] = uint16_t(Any(0, TILES + 1));
        return p;
    }

    // Every cell of the plane a tile of the set (0 to 5) at random.
    void Fill_In_Set(TilePlane &p)
    {
        for (uint32_t i = 0; i < p.width * p.height; i++)
            p.map[i] = uint16_t(Any(0, TILES - 1));
    }

    // An offset anywhere, the ends of the 32-bit range now and then.
    int32_t Any_Offset()
    {
        switch (Any(0, 15)) {
        case 0:
            return INT32_MIN + Any(0, 20);
        case 1:
            return INT32_MAX - Any(0, 20);
        default:
            return Any(-5000, 5000);
        }
    }

    // A random tiled or lined plane (kinds 2 to 5) within its kind's limits: a wrap count of 1 up
    // to the plane's height (rows) or width (columns), a map size to match, every line at a random
    // offset with a wrap size of 1 up to the line's reach but now and then one outside it.
    TilePlane &Random_Lines_Plane(uint8_t kind)
    {
        TilePlane &p = Random_Plane(kind, uint32_t(Any(1, 60)), uint32_t(Any(1, 40)));
        const bool columns = kind == 3 || kind == 5;
        const uint32_t across = columns ? p.width : p.height, reach = columns ? p.height : p.width;
        p.wrap_count = Any(1, int32_t(across));
        p.wrap_size = int32_t(p.width) * (columns ? int32_t(p.height) : p.wrap_count);
        p.plane_offset = Any_Offset();
        for (uint32_t i = 0; i < Plane_Scroll_Lines(kind, p.width, p.height); i++) {
            p.line_offsets[i] = Any_Offset();
            const int32_t bad[] = {0, int32_t(reach) + 1, -3};
            p.line_wrap[i] = Any(0, 15) == 0 ? bad[Any(0, 2)] : Any(1, int32_t(reach));
        }
        return p;
    }

    // A line offset plus a multiple of 8 x its wrap size, and a cross offset plus a multiple of
    // 8 x the wrap count, show the same picture in a tiled or lined plane, near the ends of the
    // 32-bit range too.
    void Expect_Whole_Periods_Change_Nothing(const Member &m)
    {
        SCOPED_TRACE(m.name);
        const uint8_t kind = m.kind;
        TilePlane &p = Random_Lines_Plane(kind);
        const bool columns = kind == 3 || kind == 5;
        const uint32_t lines = Plane_Scroll_Lines(kind, p.width, p.height);
        for (uint32_t i = 0; i < lines; i++) {
            p.line_wrap[i] = Any(1, int32_t(columns ? p.height : p.width));
            p.line_offsets[i] = Any(-100, 100);
        }
        p.plane_offset = Any(-100, 100);
        Use(m);
        const std::vector<uint8_t> background = block;
        member->draw(&p);
        const plane_reference::Picture near = View();
        const int64_t period = 8 * int64_t(p.wrap_count);
        p.plane_offset += int32_t((INT32_MAX - 100) / period * period);
        for (uint32_t i = 0; i < lines; i++) {
            const int64_t step = 8 * int64_t(p.line_wrap[i]);
            p.line_offsets[i] -= int32_t((INT32_MAX - 100) / step * step);
        }
        block = background;
        member->draw(&p);
        EXPECT_EQ(View().pixels, near.pixels);
    }

    // A random relative plane within its limits: a block of 1..width x 1..height cells, anywhere.
    TilePlane &Random_Relative_Plane()
    {
        TilePlane &p = Random_Plane(1, uint32_t(Any(3, 60)), uint32_t(Any(2, 40)));
        p.line_wrap[0] = Any(1, int32_t(p.width));
        p.wrap_count = Any(1, int32_t(p.height));
        p.wrap_size = int32_t(p.width) * p.wrap_count;
        p.line_offsets[0] = Any(-100000, 100000);
        p.plane_offset = Any(-100000, 100000);
        return p;
    }

    // Every member of the tiled or lined kinds given (of `members`, by default every fixed one)
    // against the reference on eight random planes each; vary(member, run) may set registers
    // before the drawing.
    template <typename Vary>
    void Expect_Random_Planes_As_Reference(std::initializer_list<uint8_t> kinds, Vary vary,
                                           const std::vector<Member> &members = Members)
    {
        for (const Member &m : members) {
            if (std::find(kinds.begin(), kinds.end(), m.kind) == kinds.end())
                continue;
            SCOPED_TRACE(m.name);
            for (int run = 0; run < Test_Rounds(8); run++) {
                SCOPED_TRACE(run);
                TilePlane &p = Random_Lines_Plane(m.kind);
                Use(m);
                vary(m, run);
                Expect_As_Reference(p);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    // Each plane leaves the block as it was through every member of its kind.
    void Expect_Unfit_Planes_Draw_Nothing(std::initializer_list<Unfit_Plane> cases)
    {
        for (const Unfit_Plane &c : cases) {
            SCOPED_TRACE(c.what);
            for (const Member &m : Members) {
                if (m.kind != c.kind)
                    continue;
                SCOPED_TRACE(m.name);
                TilePlane &p = Random_Plane(c.kind, 30, 20);
                p.plane_offset = 13;
                Registers[REG_RIGHT_BOUND_P0] = 240;
                Registers[REG_BOTTOM_BOUND_P0] = 160;
                c.set(p, Registers);
                EXPECT_TRUE(Draws_Nothing(m, p));
            }
        }
    }

    // Whether drawing the plane through the member leaves the whole block as it was.
    bool Draws_Nothing(const Member &m, TilePlane &p)
    {
        Use(m);
        const std::vector<uint8_t> before = block;
        m.draw(&p);
        return block == before && Blitter_Calls == 0;
    }
};

} // namespace plane_fixture
