// The custom-size flat drawers: the plane drawn once, where it lies in the world, with the bad tile
// off its map and for cells past the tile set.
#include "plane_fixture.h"

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace plane_fixture;
using plane_reference::Floor_Mod;

std::vector<Member> Custom_Flat_Members()
{
    std::vector<Member> flat;
    for (const Member &m : Custom_Members)
        if (m.kind == 0)
            flat.push_back(m);
    return flat;
}

// Sizes the custom flat members are drawn at against the reference.
const int REFERENCE_SIZES[][2] = {{8, 8}, {64, 48}, {200, 136}};

class CustomFlat : public PlaneDrawers {
protected:
    const std::vector<Member> flat = Custom_Flat_Members();
    Member sized{};

    void Use_At(const Member &m, int width, int height)
    {
        sized = At_Size(m, width, height);
        Use(sized);
    }

    void Camera(int32_t x, int32_t y)
    {
        Registers[REG_CAMERA_X] = x;
        Registers[REG_CAMERA_Y] = y;
    }

    // The map cell world pixel (X, Y) lies in, or BAD_TILE off the map and past the tile set.
    static int Cell_At(const TilePlane &p, int64_t X, int64_t Y)
    {
        const int64_t column = X >> 3, row = Y >> 3;
        if (column < 0 || row < 0 || column >= int64_t(p.width) || row >= int64_t(p.height))
            return BAD_TILE;
        const uint16_t cell = p.map[row * p.width + column];
        return cell >= Max_Tiles ? BAD_TILE : cell;
    }

    // The bad tile's pixel at world pixel (X, Y), as the member's view holds it.
    uint32_t Bad(int64_t X, int64_t Y) const
    {
        return plane_reference::Value(member->bytes,
                                      BadTile.current[Floor_Mod(Y, 8) * 8 + Floor_Mod(X, 8)]);
    }

    // Every recorded call shows the cell its view position lies in: the tile of a cell on the map,
    // the bad tile, drawn whole, off it.
    void Expect_Calls_Show_Their_Cells(const TilePlane &p, int32_t camx, int32_t camy)
    {
        for (const Edge_Call &call : Edge_Calls) {
            SCOPED_TRACE(testing::Message() << "call at " << call.x << ", " << call.y);
            const int cell = Cell_At(p, int64_t(camx) + call.x, int64_t(camy) + call.y);
            EXPECT_EQ(call.tile, cell);
            if (cell == BAD_TILE) {
                EXPECT_TRUE(call.opaque);
            }
        }
    }
};

TEST_F(CustomFlat, MembersMatchTheUnrepeatedReference)
{
    ASSERT_EQ(flat.size(), 6u);
    for (const Member &m : flat)
        for (const auto &size : REFERENCE_SIZES) {
            SCOPED_TRACE(testing::Message() << m.name << " at " << size[0] << " x " << size[1]);
            for (int run = 0; run < Test_Rounds(8); run++) {
                SCOPED_TRACE(run);
                // Empty maps now and then; cells past the tile set among the others.
                TilePlane &p = Random_Plane(0, uint32_t(Any(0, 40) * (run != 1)),
                                            uint32_t(Any(0, 30) * (run != 2)));
                Use_At(m, size[0], size[1]);
                const bool far = run % 4 == 3;
                const int32_t camx = far ? Any_Offset() : Any(-300, 8 * int32_t(p.width) + 100);
                const int32_t camy = far ? Any_Offset() : Any(-300, 8 * int32_t(p.height) + 100);
                Camera(camx, camy);
                // Neither the view number nor the wrap bounds, which would repeat a fixed flat
                // plane or draw none of it, reach these members.
                Registers[REG_CURRENT_PLAYER] = Any(0, 1);
                for (uint32_t r = REG_LEFT_BOUND_P0; r < REG_LEFT_BOUND_P0 + 8; r++)
                    Registers[r] = Any(-100, 100);
                ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
                Expect_Calls_Show_Their_Cells(p, camx, camy);
            }
        }
}

// An 8 x 6 map in a 64 x 48 view at camera (13, 0): view columns 0-50 show map columns 1-7, the
// rest the bad tile; the top row's calls hold it at view x 51 and 59, each middle row's at its
// right tile (59), and the bottom row (view y 48, map row 6) at all nine positions.
TEST_F(CustomFlat, EightBySixMapAtCameraThirteen)
{
    TilePlane &p = Random_Plane(0, 8, 6);
    for (uint32_t i = 0; i < 8 * 6; i++)
        p.map[i] = uint16_t(1 + i % (TILES - 1));
    Camera(13, 0);
    for (const Member &m : flat) {
        SCOPED_TRACE(m.name);
        Use_At(m, 64, 48);
        const plane_reference::Picture before = View();
        member->draw(&p);
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                const int X = 13 + x;
                uint32_t want = Bad(X, y);
                if (x <= 50) {
                    const int tile = p.map[y / 8 * 8 + X / 8], index = y % 8 * 8 + X % 8;
                    const bool kept = !m.opaque && !tiles[tile].opaque && pixels[tile * 64 + index] == 0;
                    want = kept ? before.pixels[y * 64 + x] : Shown(tile, index);
                }
                ASSERT_EQ(Pixel(x, y), want) << x << ", " << y;
            }
        std::vector<Edge_Call> want;
        const auto call = [&](int tile, int x, int y) {
            want.push_back({tile, x, y, tile == BAD_TILE || m.opaque || tiles[tile].opaque != 0});
        };
        for (int j = 0; j < 9; j++) {
            call(j < 7 ? p.map[1 + j] : BAD_TILE, 8 * j - 5, 0);
            call(BAD_TILE, 8 * j - 5, 48);
        }
        for (int row = 1; row < 6; row++) {
            call(p.map[row * 8 + 1], -5, 8 * row);
            call(BAD_TILE, 59, 8 * row);
        }
        const auto order = [](const Edge_Call &a, const Edge_Call &b) {
            return std::tie(a.y, a.x, a.tile) < std::tie(b.y, b.x, b.tile);
        };
        std::sort(want.begin(), want.end(), order);
        std::vector<Edge_Call> made = Edge_Calls;
        std::sort(made.begin(), made.end(), order);
        EXPECT_TRUE(made == want);
    }
}

// Cameras that put the view partly or wholly off the map, and maps with no cells: wherever the
// view leaves the map it shows the bad tile, never the map again. Cell (0, 0) holds tile 1, every
// other cell tile 4; both are drawn whole.
TEST_F(CustomFlat, OffTheMapIsTheBadTileAndTheMapNeverRepeats)
{
    struct Case {
        const char *what;
        uint32_t width, height;
        int32_t camx, camy;
    };
    const Case cases[] = {
        {"cell (0, 0) at view (20, 12)", 8, 6, -20, -12},
        {"past the right end", 8, 6, 44, 0},
        {"past the bottom end", 8, 6, 0, 38},
        {"far past both ends", 8, 6, 10000, 5003},
        {"width 0", 0, 6, 0, 0},
        {"height 0", 8, 0, 0, 0},
        {"near the largest camera", 8, 6, INT32_MAX - 30, INT32_MAX - 3},
        {"near the smallest camera", 8, 6, INT32_MIN, INT32_MIN + 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TilePlane &p = Random_Plane(0, c.width, c.height);
        for (uint32_t i = 0; i < c.width * c.height; i++)
            p.map[i] = i == 0 ? 1 : 4;
        Camera(c.camx, c.camy);
        for (const Member &m : flat) {
            SCOPED_TRACE(m.name);
            Use_At(m, 64, 48);
            member->draw(&p);
            for (int y = 0; y < 48; y++)
                for (int x = 0; x < 64; x++) {
                    const int64_t X = int64_t(c.camx) + x, Y = int64_t(c.camy) + y;
                    const int cell = Cell_At(p, X, Y);
                    const uint32_t want =
                        cell == BAD_TILE ? Bad(X, Y) : Shown(cell, int(Y & 7) * 8 + int(X & 7));
                    ASSERT_EQ(Pixel(x, y), want) << x << ", " << y;
                }
            // Every cell of the grid is drawn: 9 calls in each of the top and bottom rows, two in
            // each of the five middle ones.
            EXPECT_EQ(Blitter_Calls, 28);
            Expect_Calls_Show_Their_Cells(p, c.camx, c.camy);
        }
        if (std::string(c.what) == "cell (0, 0) at view (20, 12)") {
            Use_At(flat[0], 64, 48);
            member->draw(&p);
            EXPECT_EQ(Pixel(20, 12), Shown(1, 0));
            EXPECT_EQ(Pixel(19, 12), Bad(-1, 0));
            EXPECT_EQ(Pixel(20, 11), Bad(0, -1));
        }
    }
}

// Cells holding Max_Tiles and 65535, with LevelTiles exactly Max_Tiles records long (as the oldest
// tile files leave it), draw the bad tile, edge and inner tiles alike, and read no record past the
// array.
TEST_F(CustomFlat, TileNumbersPastTheSetDrawTheBadTile)
{
    std::vector<LevelTile> exact(tiles.begin(), tiles.end());
    LevelTiles = exact.data();
    ASSERT_EQ(Max_Tiles, exact.size());
    TilePlane &p = Random_Plane(0, 10, 8);
    const uint16_t cells[] = {uint16_t(TILES), 65535, 0, 3};
    for (uint32_t i = 0; i < 10 * 8; i++)
        p.map[i] = cells[(i + i / 10) % 4];
    Camera(-3, -5);
    for (const Member &m : flat) {
        SCOPED_TRACE(m.name);
        Use_At(m, 64, 48);
        ASSERT_NO_FATAL_FAILURE(Expect_As_Reference(p));
        Expect_Calls_Show_Their_Cells(p, -3, -5);
        // Cell (1, 1), an inner tile at view (11, 13), holds Max_Tiles; cell (2, 1) at (19, 13)
        // holds 65535.
        ASSERT_EQ(p.map[11], TILES);
        ASSERT_EQ(p.map[12], 65535);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++)
                ASSERT_EQ(Pixel(11 + x, 13 + y), Bad(x, y)) << x << ", " << y;
    }
}

} // namespace
