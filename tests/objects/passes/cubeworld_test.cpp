// The cube world: its transform, face culling and painter's order seen through a recording face
// filler, its keys, and the texture filler against a plain per-pixel reference.
#include "objects/passes/passes.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "brask/brask.h"
#include "script/script.h"
#include "script_fixture.h"
#include "texture_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The cube world, by the names of its parts.
Cube_World_State &World = Cube_World;

// ---------------------------------------------------------------------------
// The world through a recording filler.
// ---------------------------------------------------------------------------

// What the draw asked for, in order: each face's 16 corner values, or the player.
struct Drawn {
    bool player = false;
    std::array<int32_t, 16> corners{};
};
std::vector<Drawn> Seen;

void Record_Poly(const int32_t *corners, int32_t n)
{
    ASSERT_EQ(n, 4);
    Drawn d;
    std::memcpy(d.corners.data(), corners, sizeof(int32_t) * 16);
    Seen.push_back(d);
}

void Record_Player()
{
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
    Seen.push_back(Drawn{true, {}});
}

size_t Faces_Seen()
{
    size_t n = 0;
    for (const Drawn &d : Seen)
        n += d.player ? 0 : 1;
    return n;
}

// A built world emptied of its first cubes, the view 320 x 240, player 0 of a loaded character,
// recording fakes. Unless a test places it, the cursor cube stays two cells behind the camera, where
// it adds nothing.
struct CubeWorld {
    ScriptWorld world{0};
    static inline bool cursor_behind = true;

    CubeWorld()
    {
        Seen.clear();
        CubeWorld_Init();
        std::fill_n(World.World3D, size_t(World.World3DWidth) * World.World3DHeight * World.World3DDepth, CUBE_EMPTY);
        Cube_Calls.texturedpoly = Record_Poly;
        Draw_Calls.Draw_Player = Record_Player;
        Num_Player_Types = 1;
        Players[0].Type = 0;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        cursor_behind = true;
    }

    static void Put(int32_t x, int32_t y, int32_t z, uint16_t id = 0)
    {
        World.World3D[(size_t(z) * World.World3DHeight + size_t(y)) * World.World3DWidth + size_t(x)] = id;
    }
    // The view offset that puts cell (x, y, z)'s corner 0 at (wx, wy, wz) in front of the camera.
    static void Offset_For(int32_t x, int32_t y, int32_t z, int32_t wx, int32_t wy, int32_t wz)
    {
        Registers[REG_CUBE_CAMERA_X] = wx - x * 64;
        Registers[REG_CUBE_CAMERA_Y] = wy - y * 64;
        Registers[REG_CUBE_CAMERA_Z] = wz - z * 64;
    }
    static size_t Draw()
    {
        Seen.clear();
        if (cursor_behind) {
            World.CubeCursorX = (-Registers[REG_CUBE_CAMERA_X]) >> 6;
            World.CubeCursorY = (-Registers[REG_CUBE_CAMERA_Y]) >> 6;
            World.CubeCursorZ = ((-Registers[REG_CUBE_CAMERA_Z]) >> 6) - 2;
        }
        Cubeworld_Draw();
        return Faces_Seen();
    }
};

// Vertex 1 (64, 0, 0) of the cursor cube in cell (0, 0, 2) sits at (64, 0, 128). With the reflex
// distortion its screen x, 128 from the centre, deepens it by 8 and x is divided again.
TEST(CubeWorld, AtAnglesZeroAVertexProjectsByDepth)
{
    struct Case {
        uint8_t reflex;
        int16_t depth, sx;
    };
    for (const Case c : {Case{0, 128, 288}, Case{1, 136, 160 + 64 * 256 / 136}}) {
        CubeWorld w;
        CubeWorld::cursor_behind = false;
        World.CubeCursorX = World.CubeCursorY = 0;
        World.CubeCursorZ = 2;
        World.UseReflex = c.reflex;
        CubeWorld::Offset_For(0, 0, 0, 0, 0, 0);
        CubeWorld::Draw();
        const CubeVertex &v = World.Cubes[0].vertices[1];
        EXPECT_EQ(v.depth, c.depth);
        EXPECT_EQ(v.rx, 64);
        EXPECT_EQ(v.ry, 0);
        EXPECT_EQ(v.sx, c.sx);
        EXPECT_EQ(v.sy, 100);
    }
}

TEST(CubeWorld, BuildingMakesTheFirstCubesAndARebuildStartsOver)
{
    CubeWorld w;
    CubeWorld::Put(5, 5, 5);
    CubeWorld_Init();
    const auto cell = [](int32_t x, int32_t y, int32_t z) {
        return World.World3D[(size_t(z) * World.World3DHeight + size_t(y)) * World.World3DWidth + size_t(x)];
    };
    EXPECT_EQ(cell(5, 5, 5), CUBE_EMPTY);
    EXPECT_EQ(cell(1, 1, 0), 0);
    EXPECT_EQ(cell(11, 11, 0), 0);
    EXPECT_EQ(cell(0, 0, 2), 0);
    EXPECT_EQ(cell(12, 10, 2), 0);
    EXPECT_EQ(cell(1, 1, 2), CUBE_EMPTY);
    EXPECT_EQ(cell(1, 1, 1), CUBE_EMPTY);
    EXPECT_EQ(World.NumCubes, 2);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
    // Type 1's face 4 takes texel columns 64-127.
    EXPECT_EQ(World.Cubes[1].faces[4].corners[0].u, 127);
    EXPECT_EQ(World.Cubes[1].faces[4].corners[1].u, 64);
}

// A cube 200 units ahead on the view axis shows one face; in a border cell it is never drawn.
TEST(CubeWorld, BorderCellsAreNeverDrawn)
{
    CubeWorld w;
    const int32_t last_x = World.World3DWidth - 1, last_y = World.World3DHeight - 1, last_z = World.World3DDepth - 1;
    const std::array<std::array<int32_t, 4>, 8> cells = {{
        {1, 1, 1, 1}, {5, 5, 5, 1}, {0, 5, 5, 0}, {last_x, 5, 5, 0},
        {5, 0, 5, 0}, {5, last_y, 5, 0}, {5, 5, 0, 0}, {5, 5, last_z, 0},
    }};
    for (const auto &c : cells) {
        std::fill_n(World.World3D, size_t(World.World3DWidth) * World.World3DHeight * World.World3DDepth, CUBE_EMPTY);
        CubeWorld::Put(c[0], c[1], c[2]);
        CubeWorld::Offset_For(c[0], c[1], c[2], -32, -32, 200);
        EXPECT_EQ(CubeWorld::Draw(), size_t(c[3])) << c[0] << "," << c[1] << "," << c[2];
    }
}

TEST(CubeWorld, AFaceAgainstAnOpaqueNeighbourIsHiddenAndAgainstASeeThroughOneShown)
{
    CubeWorld w;
    CubeWorld::Put(5, 5, 5, 1);
    CubeWorld::Put(5, 5, 6, 0);
    CubeWorld::Offset_For(5, 5, 5, -32, -32, 200);
    EXPECT_EQ(CubeWorld::Draw(), 1u);
    World.Cubes[1].see_through = 1;
    EXPECT_EQ(CubeWorld::Draw(), 2u);
    // The face behind is drawn first, with type 0's texels.
    EXPECT_EQ(Seen[0].corners[2], 0);
    EXPECT_EQ(Seen[1].corners[2], 128);
}

TEST(CubeWorld, AFaceWithACornerAtOrBehindTheCameraIsDroppedWhole)
{
    CubeWorld w;
    CubeWorld::Put(5, 5, 5);
    // Spanning z -32..32: its left and bottom faces turn to the viewer but reach behind it.
    CubeWorld::Offset_For(5, 5, 5, 10, -10, -32);
    EXPECT_EQ(CubeWorld::Draw(), 0u);
    // Corners at depth 0 are dropped the same way (a depth of 0 is taken as -1).
    CubeWorld::Offset_For(5, 5, 5, 10, -10, 0);
    EXPECT_EQ(CubeWorld::Draw(), 0u);
    CubeWorld::Offset_For(5, 5, 5, 10, -10, 40);
    EXPECT_EQ(CubeWorld::Draw(), 2u);
}

TEST(CubeWorld, ACubeWithEveryVertexOffScreenIsSkippedThoughItSpansTheView)
{
    CubeWorld w;
    CubeWorld::Put(5, 5, 5);
    // Its rows project to -10 and 210 at the back and further out at the front.
    CubeWorld::Offset_For(5, 5, 5, -32, -32, 10);
    Registers[REG_VIEW_HEIGHT] = 200;
    EXPECT_EQ(CubeWorld::Draw(), 0u);
    Registers[REG_VIEW_HEIGHT] = 240;
    EXPECT_EQ(CubeWorld::Draw(), 1u);
}

TEST(CubeWorld, FacesAreDrawnBackToFrontWithThePlayerAtItsDepthAndEqualKeysInTheOrderAdded)
{
    CubeWorld w;
    CubeWorld::cursor_behind = false;
    // Two cubes side by side, 200 and 100 units ahead, and the cursor cube of type 1 in the nearer
    // one's cell: its faces have the same keys as that cell's.
    CubeWorld::Put(5, 5, 5);
    CubeWorld::Put(5, 5, 7);
    CubeWorld::Offset_For(5, 5, 5, -32, -32, 100);
    World.CubeCursorX = World.CubeCursorY = World.CubeCursorZ = 5;
    World.CubeCursorID = 1;
    CubeWorld::Draw();
    std::string order;
    for (const Drawn &d : Seen)
        order += d.player ? "P" : d.corners[2] >= 128 ? "c" : "f";
    // The far cube at depth 228, the player at 192, the near cell's face then the cursor's at 100.
    EXPECT_EQ(order, "fPfc");
    ASSERT_EQ(Seen.size(), 4u);
    for (size_t i = 0; i < 16; i += 4) {
        EXPECT_EQ(Seen[2].corners[i], Seen[3].corners[i]);
        EXPECT_EQ(Seen[2].corners[i + 1], Seen[3].corners[i + 1]);
    }
}

TEST(CubeWorld, ThePlayerIsDrawnOnlyWithACharacterAndTheViewsPlayerIsMadeCurrentAgain)
{
    CubeWorld w;
    Make_Player_Current(1);
    CubeWorld::Draw();
    EXPECT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    Players[0].Type = 255;
    CubeWorld::Draw();
    EXPECT_TRUE(Seen.empty());
}

TEST(CubeWorld, ViewOffsetsNearTheEndsOfTheRangeWrap)
{
    CubeWorld w;
    CubeWorld::cursor_behind = false;
    CubeWorld_Init();
    const int32_t values[] = {INT32_MIN, INT32_MIN + 100, INT32_MAX, INT32_MAX - 100, -1};
    for (int32_t x : values)
        for (int32_t z : values) {
            Registers[REG_CUBE_CAMERA_X] = x;
            Registers[REG_CUBE_CAMERA_Y] = z;
            Registers[REG_CUBE_CAMERA_Z] = z;
            World.CubeCursorZ = 2;
            World.UseReflex = uint8_t(x & 1);
            CubeWorld::Draw();
        }
    // The world and the player's node are still in order.
    CubeWorld::Offset_For(0, 0, 0, 0, 0, 0);
    CubeWorld::Draw();
    EXPECT_EQ(std::count_if(Seen.begin(), Seen.end(), [](const Drawn &d) { return d.player; }), 1);
    EXPECT_GT(Seen.size(), 1u);
}

// The harness's frame: the grid's faces without the player, drawn only while zoffdir is set, and
// Left moving the camera plainly rather than with the first view.
TEST(CubeWorld, TheHarnessFrameDrawsTheFacesWithoutThePlayer)
{
    CubeWorld w;
    CubeWorld::Put(5, 5, 5);
    CubeWorld::Offset_For(5, 5, 5, -32, -32, 200);
    World.CubeCursorZ = -3;
    Total_Keys = KEY_PLANE_BYTES;
    key_table = static_cast<uint8_t *>(CheckedZalloc(Total_Keys, 1, "keys"));
    key_table[128 + 75] = 1;
    Registers[REG_VIEW_X_P0] = 1000;
    const int32_t x = Registers[REG_CUBE_CAMERA_X];
    testmain();
    EXPECT_EQ(Registers[REG_CUBE_CAMERA_X], x + 1);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_FALSE(Seen[0].player);
    Seen.clear();
    World.zoffdir = 0;
    testmain();
    EXPECT_TRUE(Seen.empty());
}

// ---------------------------------------------------------------------------
// Keys.
// ---------------------------------------------------------------------------

constexpr uint32_t HELD = 128;

struct KeyCase {
    const char *name;
    uint32_t key; // key table index (pressed plane, or HELD + code)
    std::function<void()> before;
    std::function<void()> check;
};

TEST(CubeWorld, EachKeyDoesItsOneThing)
{
    const auto reg = [](uint32_t n) { return Registers[n]; };
    const std::vector<KeyCase> cases = {
        {"B", HELD + 48, [] {}, [] { EXPECT_EQ(World.RotX, 255); }},
        {"N", HELD + 49, [] { World.RotX = 255; }, [] { EXPECT_EQ(World.RotX, 0); }},
        {"S", HELD + 31, [] {}, [] { EXPECT_EQ(World.RotY, 255); }},
        {"X", HELD + 45, [] {}, [] { EXPECT_EQ(World.RotY, 1); }},
        {"C", HELD + 46, [] {}, [] { EXPECT_EQ(World.RotZ, 255); }},
        {"V", HELD + 47, [] {}, [] { EXPECT_EQ(World.RotZ, 1); }},
        // At angle 0 with speed 4: a = 0, b = 4. Register 197 follows register 19 (40).
        {"A", HELD + 30, [] {}, [&] { EXPECT_EQ(reg(199), -4); EXPECT_EQ(reg(197), -40); }},
        {"Z", HELD + 44, [] {}, [&] { EXPECT_EQ(reg(199), 4); EXPECT_EQ(reg(197), -40); }},
        {"A at a quarter turn", HELD + 30, [] { World.RotX = 64; }, [&] { EXPECT_EQ(reg(199), 0); }},
        {"Up", HELD + 72, [] {}, [&] { EXPECT_EQ(reg(198), 4); }},
        {"Down", HELD + 80, [] {}, [&] { EXPECT_EQ(reg(198), -4); }},
        {"Left", HELD + 75, [] {}, [&] { EXPECT_EQ(reg(197), 4 - 40); EXPECT_EQ(reg(199), 0); }},
        {"Right", HELD + 77, [] {}, [&] { EXPECT_EQ(reg(197), -40 - 4); EXPECT_EQ(reg(199), 0); }},
        {"Left at a quarter turn", HELD + 75, [] { World.RotX = 64; },
         [&] { EXPECT_EQ(reg(197), -40); EXPECT_EQ(reg(199), 4); }},
        {"Right at a quarter turn", HELD + 77, [] { World.RotX = 64; },
         [&] { EXPECT_EQ(reg(197), -40); EXPECT_EQ(reg(199), -4); }},
        {"Q", 16, [] {}, [] { EXPECT_EQ(World.BlockDepth, 19); }},
        {"Q at 0", 16, [] { World.BlockDepth = 0; }, [] { EXPECT_EQ(World.BlockDepth, 65535); }},
        {"W", 17, [] {}, [] { EXPECT_EQ(World.BlockDepth, 21); }},
        {"I", 23, [] {}, [] { EXPECT_EQ(World.CubeCursorY, -1); }},
        {"K", 37, [] {}, [] { EXPECT_EQ(World.CubeCursorY, 1); }},
        {"J", 36, [] {}, [] { EXPECT_EQ(World.CubeCursorX, -1); }},
        {"L", 38, [] {}, [] { EXPECT_EQ(World.CubeCursorX, 1); }},
        {"U", 22, [] {}, [] { EXPECT_EQ(World.CubeCursorZ, -1); }},
        {"M", 50, [] {}, [] { EXPECT_EQ(World.CubeCursorZ, 1); }},
        {"P", 25, [] {}, [] { EXPECT_EQ(World.CubeCursorID, 1); }},
        {"P at the last type", 25, [] { World.CubeCursorID = 1; }, [] { EXPECT_EQ(World.CubeCursorID, 0); }},
        {"O", 24, [] { World.CubeCursorID = 1; }, [] { EXPECT_EQ(World.CubeCursorID, 0); }},
        {"O at type 0", 24, [] {}, [] { EXPECT_EQ(World.CubeCursorID, 1); }},
        {"Space", 57, [] { World.CubeCursorX = World.CubeCursorY = World.CubeCursorZ = 5; World.CubeCursorID = 1; },
         [] { EXPECT_EQ(World.World3D[(5 * size_t(World.World3DHeight) + 5) * World.World3DWidth + 5], 1); }},
        {"Space on a border cell", 57,
         [] {
             World.CubeCursorX = 0;
             World.CubeCursorY = World.CubeCursorZ = 5;
             World.CubeCursorID = 1;
         },
         [] { EXPECT_EQ(World.World3D[(5 * size_t(World.World3DHeight) + 5) * World.World3DWidth], CUBE_EMPTY); }},
        {"Space past the far border", 57,
         [] {
             World.CubeCursorX = World.CubeCursorY = 5;
             World.CubeCursorZ = World.World3DDepth - 1;
             World.CubeCursorID = 1;
         },
         [] {
             EXPECT_EQ(World.World3D[((World.World3DDepth - 1) * size_t(World.World3DHeight) + 5) * World.World3DWidth + 5],
                       CUBE_EMPTY);
         }},
        {"1", 2, [] {}, [] { EXPECT_EQ(World.zoffdir, 0); }},
        {"2", 3, [] {}, [] { EXPECT_EQ(World.UseReflex, 1); }},
        {"3", 4, [] { World.ScrollSpeed = 0; }, [] { EXPECT_EQ(World.ScrollSpeed, 255); }},
        {"4", 5, [] { World.ScrollSpeed = 255; }, [] { EXPECT_EQ(World.ScrollSpeed, 0); }},
    };
    ScriptWorld world{0};
    Total_Keys = KEY_PLANE_BYTES;
    key_table = static_cast<uint8_t *>(CheckedZalloc(Total_Keys, 1, "keys"));
    CubeWorld_Init();
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::fill_n(World.World3D, size_t(World.World3DWidth) * World.World3DHeight * World.World3DDepth, CUBE_EMPTY);
        World.RotX = World.RotY = World.RotZ = 0;
        World.BlockDepth = 20;
        World.ScrollSpeed = 4;
        World.CubeCursorX = World.CubeCursorY = World.CubeCursorZ = World.CubeCursorID = 0;
        World.zoffdir = 1;
        World.UseReflex = 0;
        Registers[REG_CUBE_CAMERA_X] = Registers[REG_CUBE_CAMERA_Y] = Registers[REG_CUBE_CAMERA_Z] = 0;
        Registers[REG_VIEW_X_P0] = 40;
        c.before();
        std::memset(key_table, 0, Total_Keys);
        key_table[c.key] = 1;
        Cubeworld_Move();
        c.check();
    }
}

TEST(CubeWorld, MovingBuildsTheWorldOnceWhenNoneExists)
{
    ScriptWorld world{0};
    ASSERT_EQ(World.World3D, nullptr);
    Cubeworld_Move();
    ASSERT_NE(World.World3D, nullptr);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
    World.World3D[0] = 1;
    Cubeworld_Move();
    EXPECT_EQ(World.World3D[0], 1);
}

// ---------------------------------------------------------------------------
// The texture filler.
// ---------------------------------------------------------------------------

constexpr uint8_t CANARY = 0xA5;
constexpr size_t GUARD = 320;

// Draw mode `mode` with a texture of no zero or canary texel, the picture and one row on each side of it
// filled with the canary, and a reference copy of the picture.
struct Filler {
    ScriptWorld world{0};
    int32_t rows = 0;
    std::vector<uint8_t> expected;
    texture_reference::SpanTable table{};

    explicit Filler(uint32_t mode = 0)
    {
        Set_Draw_Mode(mode);
        World.textureimage = static_cast<uint8_t *>(CheckedAlloc(TEXTURE_SIDE * TEXTURE_SIDE, "test texture"));
        for (uint32_t i = 0; i < TEXTURE_SIDE * TEXTURE_SIDE; i++) {
            const uint8_t texel = uint8_t(1 + (i * 37 + (i >> 8) * 11) % 255);
            World.textureimage[i] = texel == CANARY ? 1 : texel;
        }
        rows = Mode_View_Height;
        std::memset(double_buffer - GUARD, CANARY, size_t(Render_Buffer_End() - double_buffer) + 2 * GUARD);
        expected.assign(size_t(Render_Buffer_End() - double_buffer), CANARY);
    }

    void Poly(std::vector<int32_t> corners)
    {
        texture_reference::Polygon(table, expected, std::min(rows, 240), World.textureimage, corners.data(),
                                   int32_t(corners.size() / 4));
        texturedpoly(corners.data(), int32_t(corners.size() / 4));
    }

    // The picture as the reference drew it, the guards untouched.
    void Check() const
    {
        const uint8_t *end = Render_Buffer_End();
        for (size_t i = 0; i < GUARD; i++) {
            ASSERT_EQ(double_buffer[-1 - ptrdiff_t(i)], CANARY) << "before the picture";
            ASSERT_EQ(end[i], CANARY) << "after the picture";
        }
        for (size_t i = 0; i < expected.size(); i++)
            ASSERT_EQ(double_buffer[i], expected[i]) << "row " << i / 320 << " column " << i % 320;
    }
    bool Untouched() const
    {
        return std::all_of(double_buffer, Render_Buffer_End(), [](uint8_t b) { return b == CANARY; });
    }
    uint8_t Texel(uint32_t u, uint32_t v) const { return World.textureimage[v * 256 + u]; }
};

TEST(TextureFiller, PolygonsMatchThePerPixelReference)
{
    const std::vector<std::vector<int32_t>> polys = {
        {40, 30, 0, 0, 100, 35, 63, 0, 95, 90, 63, 63, 35, 85, 0, 63},
        {160, 10, 128, 0, 300, 120, 191, 0, 170, 230, 191, 63, 20, 100, 128, 63},
        {-50, -20, 0, 0, 400, 10, 63, 0, 380, 260, 63, 63, -30, 250, 0, 63},
        {10, 5, 63, 63, 12, 200, 0, 63, 14, 6, 0, 0},
        {-40000, -30000, 0, 0, 40000, -30000, 255, 0, 40000, 30000, 255, 255, -40000, 30000, 0, 255},
        {319, 239, 5, 5, 0, 0, 60, 60, 319, 0, 5, 60},
        {100, 100, 300, 300, 200, 101, -50, 700, 150, 180, 1000, -1000},
    };
    for (size_t i = 0; i < polys.size(); i++) {
        Filler f;
        f.Poly(polys[i]);
        SCOPED_TRACE(i);
        f.Check();
        EXPECT_FALSE(f.Untouched());
    }
}

TEST(TextureFiller, APolygonOfHorizontalEdgesDrawsNothing)
{
    Filler f;
    f.Poly({10, 50, 0, 0, 200, 50, 63, 0, 300, 50, 63, 63, 20, 50, 0, 63});
    EXPECT_TRUE(f.Untouched());
    for (const auto &row : World.texturepoint)
        EXPECT_EQ(row[0], TEXTURE_NO_CROSSING);
}

TEST(TextureFiller, TheBottomVertexRowIsOnePixelAndTheTopRowIsLeftOut)
{
    Filler f;
    f.Poly({100, 10, 0, 0, 140, 50, 40, 0, 60, 50, 0, 40, 100, 90, 20, 20});
    f.Check();
    const auto row_pixels = [&](int32_t y) {
        return std::count_if(double_buffer + y * 320, double_buffer + (y + 1) * 320,
                             [](uint8_t b) { return b != CANARY; });
    };
    EXPECT_EQ(row_pixels(10), 0);
    EXPECT_EQ(row_pixels(90), 1);
    EXPECT_NE(double_buffer[90 * 320 + 100], CANARY);
}

TEST(TextureFiller, SpansClippedAtEitherSideAdvanceTheirTextureCoordinates)
{
    struct Span {
        int32_t x1, u1, v1, x2, u2, v2;
    };
    const Span spans[] = {
        {-10, 0, 0, 20, 30, 30}, {300, 10, 0, 340, 50, 40}, {-100, 200, 100, 500, 0, 0},
        {-20, 0, 0, -1, 5, 5},   {320, 0, 0, 400, 9, 9},    {30, 63, 63, 10, 0, 0},
    };
    for (const Span &s : spans) {
        Filler f;
        texture_reference::Span(f.expected, f.rows, World.textureimage, s.x1, s.u1, s.v1, s.x2, s.u2, s.v2, 7);
        tmaplineASM(s.x1, s.u1, s.v1, s.x2, s.u2, s.v2, 7);
        SCOPED_TRACE(s.x1);
        f.Check();
    }
    // Column 0 of a span from -10 takes the texel 10 steps in: du = (30 * 256 + 256) / 31 = 256.
    Filler f;
    tmaplineASM(-10, 0, 0, 20, 30, 0, 3);
    EXPECT_EQ(double_buffer[3 * 320], f.Texel(10, 0));
}

TEST(TextureFiller, ASpanOfOnePixelTakesItsLeftTexel)
{
    Filler f;
    tmaplineASM(5, 7, 9, 5, 100, 100, 2);
    EXPECT_EQ(double_buffer[2 * 320 + 5], f.Texel(7, 9));
    EXPECT_EQ(double_buffer[2 * 320 + 6], CANARY);
}

TEST(TextureFiller, RowsOutsideTheTableAreNeverStoredHoweverTallThePolygon)
{
    Filler f;
    f.Poly({160, -100000, 0, 0, 250, 100000, 63, 63, 70, 100000, 0, 63});
    f.Check();
    for (int32_t y = 0; y < TEXTURE_ROWS; y++)
        EXPECT_NE(World.texturepoint[y][0], TEXTURE_NO_CROSSING) << y;
}

TEST(TextureFiller, A224RowModeKeepsFacesReachingRow239InsideThePicture)
{
    Filler f(1);
    ASSERT_EQ(f.rows, 224);
    f.Poly({0, 200, 0, 0, 319, 200, 63, 0, 319, 239, 63, 63, 0, 239, 0, 63});
    f.Check();
    EXPECT_FALSE(f.Untouched());
    // Rows past the view's height are left alone even when a script made register 14 larger.
    Registers[REG_VIEW_HEIGHT] = 240;
    tmaplineASM(0, 0, 0, 319, 63, 63, 230);
    f.Check();
}

TEST(TextureFiller, OnlySingleViewEightBitModesOf320ColumnsAreFilled)
{
    // 32-bit, then 8-bit split screen (rows of 640 bytes).
    for (uint32_t mode : {20u, 2u}) {
        ScriptWorld world{0};
        Set_Draw_Mode(mode);
        ASSERT_TRUE(ColorMode != 0 || Play_Type != 0) << mode;
        World.textureimage = static_cast<uint8_t *>(CheckedZalloc(TEXTURE_SIDE * TEXTURE_SIDE, 1, "test texture"));
        std::fill_n(World.textureimage, TEXTURE_SIDE * TEXTURE_SIDE, uint8_t(7));
        std::vector<uint8_t> before(double_buffer, Render_Buffer_End());
        const int32_t quad[] = {0, 0, 0, 0, 319, 0, 63, 0, 319, 239, 63, 63, 0, 239, 0, 63};
        texturedpoly(quad, 4);
        tmaplineASM(0, 0, 0, 319, 0, 0, 5);
        tmapline(0, 0, 0, 319, 0, 0, 5);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), double_buffer)) << mode;
        std::free(World.textureimage);
        World.textureimage = nullptr;
    }
}

TEST(TextureFiller, TheOlderFillerClipsAndWrapsItsColumn)
{
    Filler f;
    tmapline(-50, 0, 0, 400, 300, 10, 239);
    EXPECT_TRUE(std::none_of(double_buffer + 239 * 320, double_buffer + 240 * 320, [](uint8_t b) { return b == CANARY; }));
    EXPECT_EQ(double_buffer[238 * 320 + 319], CANARY);
    EXPECT_EQ(double_buffer[240 * 320], CANARY);
    // u from 200 by 258/256 a pixel: at pixel 60 it passes 256, which wraps to column 4 of the same
    // row (the carry lands in v's fraction), where the newer filler reads on into the next row.
    tmapline(0, 200, 0, 99, 300, 0, 5);
    tmaplineASM(0, 200, 0, 99, 300, 0, 6);
    EXPECT_EQ(double_buffer[5 * 320 + 60], f.Texel(4, 0));
    EXPECT_EQ(double_buffer[6 * 320 + 60], f.Texel(4, 1));
    EXPECT_EQ(double_buffer[5 * 320], f.Texel(200, 0));
}

} // namespace
