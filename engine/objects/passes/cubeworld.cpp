// The cube world: a grid of textured cubes seen through a small integer 3-D pipeline (rotation,
// perspective, hidden faces between neighbours, back faces, painter's order), drawn into the frame
// with the first player at a fixed depth among the faces, and a cursor cube the keys move and
// stamp into the grid. Every object of type 9001 shares the one world.

#include "objects/passes/passes.h"
#include "objects/passes/reset.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "Scrollers/Scrollers.h"
#include "brask/brask.h"
#include "game/game.h"
#include "script/script.h"

Cube_World_State Cube_World;
Cube_World_Calls Cube_Calls = {texturedpoly};

namespace {

// The cube world, by the names of its parts.
Cube_World_State &World = Cube_World;

constexpr int32_t GRID_WIDTH = 413, GRID_HEIGHT = 100, GRID_DEPTH = 413;
constexpr int32_t CUBE_SIZE = 64;
constexpr uint16_t BLOCK_DEPTH_START = 20;

// The cube world's registers: the view offset (the camera negated) and the first view's camera X.
constexpr uint32_t REG_CAMERA[3] = {REG_CUBE_CAMERA_X, REG_CUBE_CAMERA_Y, REG_CUBE_CAMERA_Z};

// The neighbour cell (dz, dy, dx) each face lies toward.
constexpr int32_t BlockAddZ[6] = {-1, 1, 0, 0, 0, 0};
constexpr int32_t BlockAddY[6] = {0, 0, 0, 0, -1, 1};
constexpr int32_t BlockAddX[6] = {0, 0, -1, 1, 0, 0};

// The corners of each face (vertex, u, v) for the two cube types.
constexpr CubeCorner CUBE_FACES[2][6][4] = {
    {
        {{0, 0, 0}, {1, 63, 0}, {3, 63, 63}, {2, 0, 63}},
        {{5, 0, 0}, {4, 63, 0}, {6, 63, 63}, {7, 0, 63}},
        {{4, 63, 0}, {0, 0, 0}, {2, 0, 63}, {6, 63, 63}},
        {{1, 63, 0}, {5, 0, 0}, {7, 0, 63}, {3, 63, 63}},
        {{4, 63, 0}, {5, 0, 0}, {1, 0, 63}, {0, 63, 63}},
        {{2, 63, 0}, {3, 0, 0}, {7, 0, 63}, {6, 63, 63}},
    },
    {
        {{0, 128, 0}, {1, 191, 0}, {3, 191, 63}, {2, 128, 63}},
        {{5, 128, 0}, {4, 191, 0}, {6, 191, 63}, {7, 128, 63}},
        {{4, 191, 0}, {0, 128, 0}, {2, 128, 63}, {6, 191, 63}},
        {{1, 191, 0}, {5, 128, 0}, {7, 128, 63}, {3, 191, 63}},
        {{4, 127, 0}, {5, 64, 0}, {1, 64, 63}, {0, 127, 63}},
        {{2, 63, 0}, {3, 0, 0}, {7, 0, 63}, {6, 63, 63}},
    },
};

CubeDef Cube_Types[2];

// Key codes: the pressed plane, then the held plane 128 further on.
constexpr uint32_t HELD = 128;
enum : uint32_t {
    KEY_1 = 2, KEY_2 = 3, KEY_3 = 4, KEY_4 = 5, KEY_Q = 16, KEY_W = 17, KEY_U = 22, KEY_I = 23,
    KEY_O = 24, KEY_P = 25, KEY_A = 30, KEY_S = 31, KEY_J = 36, KEY_K = 37, KEY_L = 38, KEY_Z = 44,
    KEY_X = 45, KEY_C = 46, KEY_V = 47, KEY_B = 48, KEY_N = 49, KEY_M = 50, KEY_SPACE = 57,
    KEY_UP = 72, KEY_LEFT = 75, KEY_RIGHT = 77, KEY_DOWN = 80,
};

bool Key(uint32_t index)
{
    return key_table && index < Total_Keys && key_table[index] != 0;
}

// The world's arithmetic wraps at 32 bits like the registers it works on: computed wide, the low
// 32 bits kept.
int32_t W(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v)));
}

// A 16-bit depth never 0, so that the perspective division always has a divisor.
int16_t Depth16(int32_t v)
{
    const int16_t d = int16_t(v);
    return d == 0 ? int16_t(-1) : d;
}

// ---------------------------------------------------------------------------
// The polygon list: nodes from a pool kept between frames, linked by index from StartPoly to
// EndPoly in drawing order.
// ---------------------------------------------------------------------------

constexpr uint8_t POLY_QUAD = 0, POLY_PLAYER = 1;

struct PolyNode {
    int32_t corners[4][4]; // screen x, screen y, texture u, texture v
    int16_t xkey, ykey, depthkey;
    uint32_t prev, next;
    uint8_t kind;
};

constexpr uint32_t StartPoly = 0, EndPoly = 1;
std::vector<PolyNode> Poly_Pool;

void Empty_Poly_List()
{
    Poly_Pool.resize(2);
    Poly_Pool[StartPoly].next = EndPoly;
    Poly_Pool[EndPoly].prev = StartPoly;
}

bool Keys_Smaller(const PolyNode &a, const PolyNode &b)
{
    if (a.depthkey != b.depthkey)
        return a.depthkey < b.depthkey;
    if (a.ykey != b.ykey)
        return a.ykey < b.ykey;
    return a.xkey < b.xkey;
}

// Before the first node whose keys are smaller, so after every node with equal keys.
void Insert_Poly(const PolyNode &node)
{
    const uint32_t k = uint32_t(Poly_Pool.size());
    Poly_Pool.push_back(node);
    uint32_t at = Poly_Pool[StartPoly].next;
    while (at != EndPoly && !Keys_Smaller(Poly_Pool[at], Poly_Pool[k]))
        at = Poly_Pool[at].next;
    const uint32_t before = Poly_Pool[at].prev;
    Poly_Pool[k].prev = before;
    Poly_Pool[k].next = at;
    Poly_Pool[before].next = k;
    Poly_Pool[at].prev = k;
}

// ---------------------------------------------------------------------------
// Building the world.
// ---------------------------------------------------------------------------

void Make_Cube_Types()
{
    constexpr int16_t corner[8][3] = {{0, 0, 0},   {64, 0, 0},   {0, 64, 0},   {64, 64, 0},
                                      {0, 0, 64},  {64, 0, 64},  {0, 64, 64},  {64, 64, 64}};
    for (int t = 0; t < 2; t++) {
        CubeDef &cube = Cube_Types[t];
        cube = CubeDef{};
        cube.num_vertices = 8;
        for (int i = 0; i < 8; i++)
            cube.vertices[i] = CubeVertex{corner[i][0], corner[i][1], corner[i][2], 0, 0, 0, 0, 0};
        cube.num_faces = 6;
        for (int f = 0; f < 6; f++) {
            cube.faces[f].num_corners = 4;
            for (int c = 0; c < 4; c++)
                cube.faces[f].corners[c] = CUBE_FACES[t][f][c];
        }
        cube.see_through = 0;
    }
    World.Cubes = Cube_Types;
    World.NumCubes = 2;
}

size_t Cell_Index(int32_t x, int32_t y, int32_t z)
{
    return (size_t(z) * size_t(World.World3DHeight) + size_t(y)) * size_t(World.World3DWidth) + size_t(x);
}

bool In_Grid(int64_t x, int64_t y, int64_t z)
{
    return World.World3D && x >= 0 && y >= 0 && z >= 0 && x < World.World3DWidth && y < World.World3DHeight &&
           z < World.World3DDepth;
}

// The cell's cube id; outside the grid a cell is empty.
uint16_t Cell(int64_t x, int64_t y, int64_t z)
{
    return In_Grid(x, y, z) ? World.World3D[Cell_Index(int32_t(x), int32_t(y), int32_t(z))] : CUBE_EMPTY;
}

// The first cubes: four single ones at z = 0 and, at z = 2, a ring of eight around each of their
// (x, y) places.
void Place_First_Cubes()
{
    for (int32_t cy : {1, 11})
        for (int32_t cx : {1, 11}) {
            World.World3D[Cell_Index(cx, cy, 0)] = 0;
            for (int32_t dy = -1; dy <= 1; dy++)
                for (int32_t dx = -1; dx <= 1; dx++)
                    if (dx != 0 || dy != 0)
                        World.World3D[Cell_Index(cx + dx, cy + dy, 2)] = 0;
        }
}

// The texture: what of the loaded picture fits 256 x 256, the rest 0. A picture that does not
// load leaves it 0 (the loader has said why).
void Load_Texture()
{
    std::free(World.textureimage);
    World.textureimage =
        static_cast<uint8_t *>(CheckedZalloc(TEXTURE_SIDE * TEXTURE_SIDE, 1, "the cube world's texture"));
    if (!PCX_Load("image1.pcx", &temppic, 1) || !temppic.img_pixels)
        return;
    const int32_t w = std::min<int32_t>(temppic.img_width, TEXTURE_SIDE);
    const int32_t h = std::min<int32_t>(temppic.img_height, TEXTURE_SIDE);
    for (int32_t y = 0; y < h; y++)
        std::memcpy(World.textureimage + size_t(y) * TEXTURE_SIDE,
                    temppic.img_pixels + size_t(y) * size_t(temppic.img_width), size_t(std::max(w, 0)));
}

void Free_World()
{
    std::free(World.World3D);
    World.World3D = nullptr;
    std::free(World.textureimage);
    World.textureimage = nullptr;
    World.Cubes = nullptr;
    World.NumCubes = 0;
    World.World3DWidth = World.World3DHeight = World.World3DDepth = 0;
}

// ---------------------------------------------------------------------------
// Drawing.
// ---------------------------------------------------------------------------

struct View3D {
    int32_t offset[3];
    int32_t sx, cx, sy, cy, sz, cz;
    int32_t width, height;

    View3D()
    {
        for (int i = 0; i < 3; i++)
            offset[i] = Registers[REG_CAMERA[i]];
        sx = Sin_Table[World.RotX], cx = Cos_Table[World.RotX];
        sy = Sin_Table[World.RotY], cy = Cos_Table[World.RotY];
        sz = Sin_Table[World.RotZ], cz = Cos_Table[World.RotZ];
        width = Registers[REG_VIEW_WIDTH];
        height = Registers[REG_VIEW_HEIGHT];
    }
};

// Transforms one vertex at the cell origin; true when it lands on screen.
bool Transform_Vertex(const View3D &view, const int32_t origin[3], CubeVertex &vertex)
{
    const int32_t xw = W(int64_t(origin[0]) + vertex.x + view.offset[0]);
    const int32_t yw = W(int64_t(origin[1]) + vertex.y + view.offset[1]);
    int32_t zw = W(int64_t(origin[2]) + vertex.z + view.offset[2]);
    if (zw == 0)
        zw = -1;
    const int32_t z1 = W(int64_t(W(int64_t(yw) * view.sx)) + W(int64_t(zw) * view.cx)) >> 8;
    const int32_t y1 = W(int64_t(W(int64_t(yw) * view.cx)) - W(int64_t(zw) * view.sx)) >> 8;
    const int32_t x1 = W(int64_t(W(int64_t(xw) * view.cy)) + W(int64_t(z1) * view.sy)) >> 8;
    int16_t depth = Depth16(W(int64_t(W(int64_t(z1) * view.cy)) - W(int64_t(xw) * view.sy)) >> 8);
    const int16_t rx = int16_t(W(int64_t(W(int64_t(x1) * view.cz)) - W(int64_t(y1) * view.sz)) >> 8);
    const int16_t ry = int16_t(W(int64_t(W(int64_t(x1) * view.sz)) + W(int64_t(y1) * view.cz)) >> 8);
    int32_t sx = rx * 256 / depth;
    int32_t sy = ry * 256 / depth;
    if (World.UseReflex) {
        depth = Depth16(depth + (std::abs(sx) >> 4) + (std::abs(sy) >> 3));
        sx = rx * 256 / depth;
        sy = ry * 256 / depth;
    }
    vertex.rx = rx;
    vertex.ry = ry;
    vertex.depth = depth;
    vertex.sx = int16_t(sx + 160);
    vertex.sy = int16_t(sy + 100);
    return vertex.sx >= 0 && vertex.sy >= 0 && vertex.sx < view.width && vertex.sy < view.height;
}

// The back-face test on corners 0, 1 and 2: true when the face turns toward the viewer.
bool Faces_Viewer(const CubeDef &cube, const CubeFace &face)
{
    const CubeVertex &p0 = cube.vertices[face.corners[0].vertex];
    const CubeVertex &p1 = cube.vertices[face.corners[1].vertex];
    const CubeVertex &p2 = cube.vertices[face.corners[2].vertex];
    const int32_t ax = p0.rx - p1.rx, ay = p0.ry - p1.ry, ad = p0.depth - p1.depth;
    const int32_t bx = p2.rx - p1.rx, by = p2.ry - p1.ry, bd = p2.depth - p1.depth;
    const int32_t nx = W(int64_t(bd) * ay - int64_t(by) * ad);
    const int32_t ny = W(int64_t(ad) * bx - int64_t(bd) * ax);
    const int32_t nz = W(int64_t(ax) * by - int64_t(bx) * ay);
    const int32_t dot = W(int64_t(W(int64_t(nx) * p0.rx)) + W(int64_t(ny) * p0.ry) + W(int64_t(nz) * p0.depth));
    return dot < 0;
}

void Add_Face(const CubeDef &cube, const CubeFace &face)
{
    PolyNode node{};
    int16_t sum_x = 0, sum_y = 0, sum_depth = 0;
    for (int c = 0; c < 4; c++) {
        const CubeCorner &corner = face.corners[c];
        const CubeVertex &v = cube.vertices[corner.vertex];
        if (v.depth <= 0)
            return;
        node.corners[c][0] = v.sx;
        node.corners[c][1] = v.sy;
        node.corners[c][2] = corner.u;
        node.corners[c][3] = corner.v;
        sum_x = int16_t(sum_x + v.sx);
        sum_y = int16_t(sum_y + v.sy);
        sum_depth = int16_t(sum_depth + v.depth);
    }
    const int16_t mean_x = int16_t((sum_x >> 2) - 160), mean_y = int16_t((sum_y >> 2) - 100);
    node.xkey = int16_t(mean_x < 0 ? -mean_x : mean_x);
    node.ykey = int16_t(mean_y < 0 ? -mean_y : mean_y);
    node.depthkey = int16_t(sum_depth >> 2);
    node.kind = POLY_QUAD;
    Insert_Poly(node);
}

// One cube of type `id` in cell (x, y, z): its vertices transformed, its visible faces listed.
void Add_Cube(uint16_t id, int64_t x, int64_t y, int64_t z)
{
    CubeDef &cube = World.Cubes[id];
    const View3D view;
    const int32_t origin[3] = {W(x * CUBE_SIZE), W(y * CUBE_SIZE), W(z * CUBE_SIZE)};
    bool on_screen = false;
    const uint16_t vertices = std::min<uint16_t>(cube.num_vertices, 8);
    for (uint16_t i = 0; i < vertices; i++)
        on_screen |= Transform_Vertex(view, origin, cube.vertices[i]);
    if (!on_screen)
        return;
    const uint16_t faces = std::min<uint16_t>(cube.num_faces, 6);
    for (uint16_t f = 0; f < faces; f++) {
        const uint16_t next = Cell(x + BlockAddX[f], y + BlockAddY[f], z + BlockAddZ[f]);
        if (next < World.NumCubes && !World.Cubes[next].see_through)
            continue;
        if (Faces_Viewer(cube, cube.faces[f]))
            Add_Face(cube, cube.faces[f]);
    }
}

// The cells drawn along one axis: from `first` up to but not including `end`; never index 0 or
// size - 1.
void Visible_Range(int32_t offset, int32_t size, int32_t &first, int32_t &end)
{
    const int32_t camera = W(-int64_t(offset)) >> 6;
    const int64_t low = int64_t(camera) - World.BlockDepth;
    const int64_t high = int64_t(camera) + World.BlockDepth;
    first = low > 0 ? int32_t(std::min<int64_t>(low, size)) : 1;
    end = uint32_t(W(high)) > uint32_t(size - 1) ? size - 1 : int32_t(high);
}

void Add_World()
{
    if (!World.World3D)
        return;
    int32_t first[3], end[3];
    const int32_t size[3] = {World.World3DWidth, World.World3DHeight, World.World3DDepth};
    for (int i = 0; i < 3; i++)
        Visible_Range(Registers[REG_CAMERA[i]], size[i], first[i], end[i]);
    for (int32_t z = first[2]; z < end[2]; z++)
        for (int32_t y = first[1]; y < end[1]; y++) {
            const uint16_t *row = World.World3D + Cell_Index(0, y, z);
            for (int32_t x = first[0]; x < end[0]; x++)
                if (row[x] < World.NumCubes)
                    Add_Cube(row[x], x, y, z);
        }
}

void Draw_Poly_List()
{
    uint32_t at = Poly_Pool[StartPoly].next;
    while (at != EndPoly) {
        const PolyNode &node = Poly_Pool[at];
        if (node.kind == POLY_QUAD)
            Cube_Calls.texturedpoly(&node.corners[0][0], 4);
        else
            Draw_Player_Slot(0, Kept_Current_Player());
        at = Poly_Pool[at].next;
    }
    Empty_Poly_List();
}

} // namespace

void CubeWorld_Init()
{
    Load_Texture();
    std::free(World.World3D);
    World.World3DWidth = GRID_WIDTH;
    World.World3DHeight = GRID_HEIGHT;
    World.World3DDepth = GRID_DEPTH;
    const size_t cells = size_t(GRID_WIDTH) * GRID_HEIGHT * GRID_DEPTH;
    World.World3D = static_cast<uint16_t *>(CheckedAlloc(cells * sizeof(uint16_t), "the cube world"));
    std::fill_n(World.World3D, cells, CUBE_EMPTY);
    Make_Cube_Types();
    Place_First_Cubes();
    Empty_Poly_List();
    Registers[REG_LEVEL_STATE] = 1;
}

namespace {

// The keys of one frame, in a fixed order. With `follow_view` (the object's own keys) the camera X
// follows the first view's scrolling and Left and Right only give this frame's sideways offset;
// without it (the harness) they move the camera like A and Z.
void Cube_Keys(bool follow_view)
{
    if (Key(HELD + KEY_B))
        World.RotX--;
    if (Key(HELD + KEY_N))
        World.RotX++;
    if (Key(HELD + KEY_S))
        World.RotY--;
    if (Key(HELD + KEY_X))
        World.RotY++;
    if (Key(HELD + KEY_C))
        World.RotZ--;
    if (Key(HELD + KEY_V))
        World.RotZ++;
    const int32_t s = World.ScrollSpeed;
    const int32_t a = (s * Sin_Table[World.RotX]) >> 8;
    const int32_t b = (s * Cos_Table[World.RotX]) >> 8;
    int32_t *const r = Registers;
    if (Key(HELD + KEY_A)) {
        r[REG_CUBE_CAMERA_X] = W(int64_t(r[REG_CUBE_CAMERA_X]) + a);
        r[REG_CUBE_CAMERA_Z] = W(int64_t(r[REG_CUBE_CAMERA_Z]) - b);
    }
    if (Key(HELD + KEY_Z)) {
        r[REG_CUBE_CAMERA_X] = W(int64_t(r[REG_CUBE_CAMERA_X]) - a);
        r[REG_CUBE_CAMERA_Z] = W(int64_t(r[REG_CUBE_CAMERA_Z]) + b);
    }
    if (follow_view)
        r[REG_CUBE_CAMERA_X] = W(-int64_t(r[REG_VIEW_X_P0]));
    if (Key(HELD + KEY_UP))
        r[REG_CUBE_CAMERA_Y] = W(int64_t(r[REG_CUBE_CAMERA_Y]) + s);
    if (Key(HELD + KEY_DOWN))
        r[REG_CUBE_CAMERA_Y] = W(int64_t(r[REG_CUBE_CAMERA_Y]) - s);
    if (Key(HELD + KEY_LEFT)) {
        r[REG_CUBE_CAMERA_X] = W(int64_t(b) + (follow_view ? -int64_t(r[REG_VIEW_X_P0]) : r[REG_CUBE_CAMERA_X]));
        r[REG_CUBE_CAMERA_Z] = W(int64_t(r[REG_CUBE_CAMERA_Z]) + a);
    }
    if (Key(HELD + KEY_RIGHT)) {
        r[REG_CUBE_CAMERA_X] = W(int64_t(r[REG_CUBE_CAMERA_X]) - b);
        r[REG_CUBE_CAMERA_Z] = W(int64_t(r[REG_CUBE_CAMERA_Z]) - a);
    }
    if (Key(KEY_Q))
        World.BlockDepth--;
    if (Key(KEY_W))
        World.BlockDepth++;
    if (Key(KEY_I))
        World.CubeCursorY = W(int64_t(World.CubeCursorY) - 1);
    if (Key(KEY_K))
        World.CubeCursorY = W(int64_t(World.CubeCursorY) + 1);
    if (Key(KEY_J))
        World.CubeCursorX = W(int64_t(World.CubeCursorX) - 1);
    if (Key(KEY_L))
        World.CubeCursorX = W(int64_t(World.CubeCursorX) + 1);
    if (Key(KEY_U))
        World.CubeCursorZ = W(int64_t(World.CubeCursorZ) - 1);
    if (Key(KEY_M))
        World.CubeCursorZ = W(int64_t(World.CubeCursorZ) + 1);
    if (Key(KEY_P))
        World.CubeCursorID = World.CubeCursorID >= World.NumCubes - 1 ? 0 : World.CubeCursorID + 1;
    if (Key(KEY_O))
        World.CubeCursorID = World.CubeCursorID <= 0 ? World.NumCubes - 1 : World.CubeCursorID - 1;
    if (Key(KEY_SPACE) && World.CubeCursorX > 0 && World.CubeCursorX < World.World3DWidth - 1 &&
        World.CubeCursorY > 0 && World.CubeCursorY < World.World3DHeight - 1 && World.CubeCursorZ > 0 &&
        World.CubeCursorZ < World.World3DDepth - 1)
        World.World3D[Cell_Index(World.CubeCursorX, World.CubeCursorY, World.CubeCursorZ)] =
            uint16_t(World.CubeCursorID);
    if (Key(KEY_1))
        World.zoffdir ^= 1;
    if (Key(KEY_2))
        World.UseReflex ^= 1;
    if (Key(KEY_3))
        World.ScrollSpeed--;
    if (Key(KEY_4))
        World.ScrollSpeed++;
}

// The polygons of the grid and the cursor cube.
void Add_World_And_Cursor()
{
    Empty_Poly_List();
    Add_World();
    if (World.CubeCursorID >= 0 && World.CubeCursorID < World.NumCubes)
        Add_Cube(uint16_t(World.CubeCursorID), World.CubeCursorX, World.CubeCursorY, World.CubeCursorZ);
}

} // namespace

void Cubeworld_Move()
{
    if (!World.World3D)
        CubeWorld_Init();
    Cube_Keys(true);
}

void Cubeworld_Draw()
{
    Add_World_And_Cursor();
    PolyNode player{};
    player.kind = POLY_PLAYER;
    player.xkey = 160;
    player.ykey = 120;
    player.depthkey = 192;
    Insert_Poly(player);
    Draw_Poly_List();
}

void Cube_Editor() {}

void testload()
{
    Load_Level("zone00/1.lev");
    Load_Tiles("zone00/1.til");
    CubeWorld_Init();
}

void testmain()
{
    Cube_Keys(false);
    Add_World_And_Cursor();
    bgautoscroll = W(int64_t(bgautoscroll) + 1);
    Animate_Palette();
    if (Num_Tile_Planes > 0) {
        const BlitterSet &b = Blitters;
        const LayerDrawFunc drawers[6] = {b.Draw_Layer_Flat, b.Draw_Layer_Relative, b.Draw_Layer_Horizontal_Tiled,
                                          b.Draw_Layer_Vertical_Tiled, b.Draw_Layer_Horizontal_Lined,
                                          b.Draw_Layer_Vertical_Lined};
        if (Tile_Plane[0].kind < 6)
            drawers[Tile_Plane[0].kind](&Tile_Plane[0]);
    }
    if (World.zoffdir)
        for (uint32_t at = Poly_Pool[StartPoly].next; at != EndPoly; at = Poly_Pool[at].next)
            Cube_Calls.texturedpoly(&Poly_Pool[at].corners[0][0], 4);
    Empty_Poly_List();
    if (NumFonts == 0)
        return;
    char line[64];
    std::snprintf(line, sizeof line, "%4d", int(World.BlockDepth));
    Blit_String(line, 0, 8, &Fonts[0]);
    std::snprintf(line, sizeof line, "%6d, %6d, %6d", Registers[REG_CUBE_CAMERA_X], Registers[REG_CUBE_CAMERA_Y],
                  Registers[REG_CUBE_CAMERA_Z]);
    Blit_String(line, 0, 18, &Fonts[0]);
    std::snprintf(line, sizeof line, "%3d, %3d, %3d", int(World.RotX), int(World.RotY), int(World.RotZ));
    Blit_String(line, 0, 28, &Fonts[0]);
}

void Reset_Objects_Passes_Cubeworld()
{
    Free_World();
    World.RotX = World.RotY = World.RotZ = 0;
    World.BlockDepth = BLOCK_DEPTH_START;
    World.ScrollSpeed = 1;
    World.CubeCursorX = World.CubeCursorY = World.CubeCursorZ = World.CubeCursorID = 0;
    World.UseReflex = 0;
    World.zoffdir = 1;
    Cube_Calls = Cube_World_Calls{texturedpoly};
    Poly_Pool.clear();
    Poly_Pool.shrink_to_fit();
}
