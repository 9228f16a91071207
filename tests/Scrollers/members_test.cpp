// What every plane drawer shares: which tiles go to the blitters, and how the tiles wholly inside
// the view keep their pixels at each depth.
#include "plane_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace plane_fixture;

// A 100 x 70 plane of a kind, shown whole: its wrap count and line wrap sizes its whole size, the
// flat bounds around it, at cross offset `cross`, every line at offset `along` and the flat camera
// at (camera, camera).
TilePlane &Whole_Plane(uint8_t kind, int32_t cross, int32_t along, int32_t camera)
{
    Free_Tile_Planes();
    LE_InsertLayer(0, 100, 70, kind);
    TilePlane &p = Tile_Plane[0];
    p.wrap_count = kind == 3 || kind == 5 ? 100 : 70;
    p.plane_offset = cross;
    for (uint32_t i = 0; i < Plane_Scroll_Lines(kind, p.width, p.height); i++)
        p.line_offsets[i] = along;
    Registers[REG_CAMERA_X] = Registers[REG_CAMERA_Y] = camera;
    Registers[REG_RIGHT_BOUND_P0] = 800;
    Registers[REG_BOTTOM_BOUND_P0] = 560;
    return p;
}

TEST_F(PlaneDrawers, OnlyTheEdgeRingGoesThroughTheBlitters)
{
    // Tile rows and columns of the grid, one more than the view each way: the first and last row
    // whole and the first and last tile of every row between.
    const struct {
        int width, height, calls;
    } sizes[] = {
        {320, 224, 136}, {320, 240, 140}, {424, 240, 166}, {640, 480, 280}, {640, 440, 270},
    };
    for (const Member &m : Members) {
        SCOPED_TRACE(m.name);
        const auto size = std::find_if(std::begin(sizes), std::end(sizes), [&](const auto &s) {
            return s.width == m.width && s.height == m.height;
        });
        ASSERT_NE(size, std::end(sizes));
        // Every cell filled with a tile of the set, offsets off the tile grid.
        TilePlane &p = Whole_Plane(m.kind, 3, 5, 11);
        for (uint32_t i = 0; i < p.width * p.height; i++)
            p.map[i] = uint16_t(Any(1, TILES - 1));
        Use(m);
        m.draw(&p);
        if (m.kind >= 4) {
            EXPECT_TRUE(Edge_Calls.empty());
            continue;
        }
        EXPECT_EQ(int(Edge_Calls.size()), size->calls);
        std::set<std::pair<int64_t, int64_t>> places;
        for (const Edge_Call &c : Edge_Calls) {
            places.insert({c.x, c.y});
            EXPECT_TRUE(c.x < 0 || c.y < 0 || c.x > m.width - 8 || c.y > m.height - 8)
                << c.x << ", " << c.y;
        }
        EXPECT_EQ(places.size(), Edge_Calls.size()) << "a tile drawn twice";
    }
}

// The tiles wholly inside the view that are not flagged opaque: the plain tiled and vertically
// lined members of the sizes no draw mode selects leave the pixels whose colour is 0 as they
// were and write index 0's colour; every other member, and every tile the view's edge cuts,
// leaves the pixels of index 0 and writes the others.
TEST_F(PlaneDrawers, InnerTilesKeepPixelsByTheRuleOfTheirMember)
{
    // Tile 5, not opaque, holds indices 0 and 9 in a check; every cell shows it.
    constexpr int TILE = 5;
    for (int i = 0; i < 64; i++)
        pixels[TILE * 64 + i] = (i + i / 8) % 2 ? 9 : 0;
    tiles[TILE].opaque = 0;
    const struct {
        int width, height, bytes;
        bool variant;
    } sizes[] = {{320, 224, 2, true}, {640, 480, 4, true}, {320, 240, 4, false}};
    for (const auto &size : sizes) {
        // Index 9's value is 0 (at 16 bits its low half) and index 0's is not.
        LongPal[0] = 0x00123456;
        LongPal[9] = size.bytes == 2 ? 0xABCD0000 : 0;
        for (const Member &m : Members) {
            if (m.width != size.width || m.height != size.height || m.bytes != size.bytes)
                continue;
            SCOPED_TRACE(m.name);
            const bool by_colour =
                size.variant && !m.opaque && (m.kind == 2 || m.kind == 3 || m.kind == 5);
            // Every offset 4: the inner tile at view (4, 4), the first at (-4, -4); the last
            // tile down a column ends at the view's bottom.
            TilePlane &p = Whole_Plane(m.kind, 4, 4, 4);
            for (uint32_t i = 0; i < p.width * p.height; i++)
                p.map[i] = TILE;
            Use(m);
            std::fill(block.begin(), block.end(), 0x5A);
            const uint32_t ground = Pixel(0, 0);
            m.draw(&p);
            const uint32_t zero = plane_reference::Value(m.bytes, 0), nine = 0;
            for (int r = 0; r < 8; r++)
                for (int c = 0; c < 8; c++) {
                    const bool index_0 = pixels[TILE * 64 + r * 8 + c] == 0;
                    const uint32_t inner = m.opaque ? (index_0 ? zero : nine)
                                           : by_colour ? (index_0 ? zero : ground)
                                                       : (index_0 ? ground : nine);
                    EXPECT_EQ(Pixel(4 + c, 4 + r), inner) << c << ", " << r;
                    // The first and last tile rows of the view's edge ring, or of a column.
                    const uint32_t edge = m.opaque ? inner : index_0 ? ground : nine;
                    if (r >= 4)
                        EXPECT_EQ(Pixel(4 + c, r - 4), edge) << c << ", " << r;
                    else
                        EXPECT_EQ(Pixel(4 + c, m.height - 4 + r), edge) << c << ", " << r;
                }
        }
    }
}

// A drawing shows the palette and the tiles' frames as they are when it runs, whatever the drawing
// before showed, and tiles whose numbers lie 256 apart each show their own picture: at the fixed
// sizes, at the custom size, and where the custom flat members show the bad tile (the view half off
// the map, cells past the set) among tiles of every slot. The horizontally lined members meet each
// tile once per pixel row, cut at the view's edges too; the vertically lined ones (at 8 bits too)
// look up the tiles of a column a run at a time, tiles 256 apart in one run.
TEST_F(PlaneDrawers, EachDrawingShowsThePaletteAndTileFramesOfItsTime)
{
    // 600 tile records of two frames each, every frame a picture of its own.
    constexpr int COUNT = 600;
    std::vector<LevelTile> set(COUNT);
    std::vector<uint8_t> frames(COUNT * 128);
    for (int t = 0; t < COUNT; t++) {
        for (int i = 0; i < 128; i++)
            frames[t * 128 + i] = i % 7 == t % 7 ? 0 : uint8_t(Any(1, 255));
        set[t] = tiles[0];
        set[t].pixels = &frames[t * 128];
        set[t].opaque = t % 3 == 0;
    }
    LevelTiles = set.data();
    Max_Tiles = COUNT;
    std::vector<Member> fixed, custom, custom_flat;
    for (const Member &m : Members)
        if ((m.kind == 5 || m.bytes > 1) && m.width == 320)
            fixed.push_back(m);
    for (const Member &m : Custom_Members)
        if (m.kind == 5 || m.bytes > 1) {
            custom.push_back(At_Size(m, 320, 240));
            if (m.kind == 0)
                custom_flat.push_back(custom.back());
        }
    const struct {
        const char *what;
        const std::vector<Member> &members;
        bool bad_tile;
    } cases[] = {
        {"fixed sizes", fixed, false},
        {"custom size", custom, false},
        {"custom flat with the bad tile", custom_flat, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.members.empty());
        for (const Member &m : c.members) {
            SCOPED_TRACE(m.name);
            TilePlane &p = Whole_Plane(m.kind, 3, 5, 11);
            for (uint32_t i = 0; i < p.width * p.height; i++)
                p.map[i] = c.bad_tile ? uint16_t(i % 5 ? Any(1, COUNT - 1) : Any(COUNT, 65535))
                                      : uint16_t(256 * Any(0, 2) + Any(1, 30));
            if (c.bad_tile)
                Registers[REG_CAMERA_X] = Registers[REG_CAMERA_Y] = -157;
            for (const int frame : {0, 1}) {
                SCOPED_TRACE(frame);
                for (LevelTile &t : set)
                    t.current = t.pixels + 64 * frame;
                LongPal = Palettes + BANK + 100 * frame;
                Use(m);
                Expect_As_Reference(p);
            }
        }
    }
}

} // namespace
