// The tiled-object collision behaviour for a player standing on and for one falling onto a 32 x 4
// tile block, at every column of the block, beside a plain loop that samples the same head, feet
// and side line points of the block straight from the tile numbers, timed in the same run.
#include "brask/brask.h"
#include "game/game.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int32_t BLOCK_W = 32, BLOCK_H = 4;
constexpr int32_t W8 = 8 * BLOCK_W, H8 = 8 * BLOCK_H;
constexpr int32_t OBJ_X = 1000, OBJ_Y = 1000;
constexpr int32_t LEFT = OBJ_X - 4 * BLOCK_W, TOP = OBJ_Y - 4 * BLOCK_H;
// The player's box: 16 x 32 pixels about its position.
constexpr int32_t BOX_L = -8, BOX_R = 7, BOX_T = -16, BOX_B = 15;
constexpr int32_t TOLERANCE = 6;
constexpr int32_t SINK = 3;   // how deep the falling player has sunk into the block

// Object 0 carries the block, solid from its top row down; player 0 is current.
struct Block {
    ScriptWorld world{1};
    ObjectRecord *o = Object[0];

    Block()
    {
        Resize_Tile_Array(2);
        for (uint8_t &s : LevelTiles[1].solidity)
            s = 2;
        Resize_Object_Values(*o, uint16_t(17 + BLOCK_W * BLOCK_H));
        int32_t *values = o->Values;
        values[ObjValue_X_Pos] = OBJ_X;
        values[ObjValue_Y_Pos] = OBJ_Y;
        values[13] = 1;
        values[14] = BLOCK_W;
        values[15] = BLOCK_H;
        values[16] = 0;
        for (int32_t i = 0; i < BLOCK_W * BLOCK_H; i++)
            values[17 + i] = 1;
        CurrObj = o;
        CurrObjValues = values;
        Make_Player_Current(0);
        Floor_Slope_Tolerance = Ceiling_Slope_Tolerance = TOLERANCE;
    }
};

Block &The_Block()
{
    static Block block;
    return block;
}

// The player's box at block column x (its left edge) with its feet row at block row `feet`.
void Place_Box(int32_t x, int32_t feet)
{
    PlayerSlot &p = Players[0];
    p.World_Left = LEFT + x;
    p.World_Right = LEFT + x + (BOX_R - BOX_L);
    p.World_Bottom = TOP + feet;
    p.World_Top = TOP + feet - (BOX_B - BOX_T);
}

// One call per column at which the box lies wholly over the block, as the contact pass makes it:
// the player pressing one pixel toward its feet. Standing: riding, feet on the top row. Falling:
// off the path, sunk SINK rows into the block.
void Collide_Run(bool falling)
{
    int32_t *v = Players[0].Vars;
    const int32_t handle = int32_t(Object_Handle(*The_Block().o));
    for (int32_t x = 0; x + (BOX_R - BOX_L) < W8; x++) {
        Place_Box(x, falling ? SINK : 0);
        v[Player_Path_Mode] = 0;
        v[Player_Y_Pos] = 0;
        v[Player_X_Count] = 0;
        v[Player_Y_Count] = 256;
        v[Player_On_Path] = falling ? 0 : handle;
        v[Player_Flags] = 0;
        v[Player_Cant_Go_Down] = v[Player_Cant_Go_Left] = v[Player_Cant_Go_Right] = 0;
        Obj_Collide_LevelTiled();
    }
}

int32_t Sink;

// Block pixel (x, y) read straight from the object's values and the tile set.
inline uint8_t Plain_Solidity(const int32_t *tiles, int32_t x, int32_t y)
{
    const uint32_t t = uint32_t(tiles[(y >> 3) * BLOCK_W + (x >> 3)]);
    return t < Max_Tiles ? LevelTiles[t].solidity[(x & 7) * 8 + (y & 7)] : 0;
}

int32_t Plain_Row(const int32_t *tiles, int32_t y, int32_t x0, int32_t x1)
{
    int32_t hits = 0;
    for (int32_t x = x0; x <= x1; x++)
        hits += Plain_Solidity(tiles, x, y) != 0;
    return hits;
}

int32_t Plain_Column(const int32_t *tiles, int32_t x, int32_t y0, int32_t y1)
{
    int32_t hits = 0;
    for (int32_t y = y0 < 0 ? 0 : y0; y <= y1 && y < H8; y++)
        hits += Plain_Solidity(tiles, x, y) >= 2;
    return hits;
}

// The same samples: standing, the inner feet row (empty) and the feet row, then the two middle
// points; falling, the inner feet rows down to the first empty one, the feet row after the lift
// and both side lines.
void Plain_Run(bool falling)
{
    const int32_t *tiles = The_Block().o->Values + 17;
    int32_t hits = 0;
    for (int32_t x = 0; x + (BOX_R - BOX_L) < W8; x++) {
        const int32_t l = x, r = x + (BOX_R - BOX_L);
        const int32_t b = falling ? SINK : 0, t = b - (BOX_B - BOX_T);
        int32_t lift = 0;
        while (b - 1 - lift >= 0 && Plain_Row(tiles, b - 1 - lift, l + 1, r - 1) != 0)
            lift++;
        hits += Plain_Row(tiles, b - lift, l + 1, r - 1);
        if (falling) {
            hits += Plain_Column(tiles, l, t + TOLERANCE + 1, b - TOLERANCE - 1);
            hits += Plain_Column(tiles, r, t + TOLERANCE + 1, b - TOLERANCE - 1);
        } else {
            const int32_t m = (t + b) >> 1;
            if (m >= 0)
                hits += Plain_Solidity(tiles, l, m) + Plain_Solidity(tiles, r, m);
        }
    }
    Sink += hits;
}

// Argument: 0 standing, 1 falling.
void BM_TiledCollisionBesidePlainSamples(benchmark::State &state)
{
    const bool falling = state.range(0) != 0;
    The_Block();
    const int32_t *v = Players[0].Vars;
    Times collide, plain;
    for (auto _ : state) {
        collide.Add([falling] { Collide_Run(falling); });
        plain.Add([falling] { Plain_Run(falling); });
    }
    benchmark::DoNotOptimize(Sink);
    const int32_t calls_per_run = W8 - (BOX_R - BOX_L);
    if (v[Player_Cant_Go_Down] != int32_t(Object_Handle(*The_Block().o)) || PlatAng != 0)
        state.SkipWithError("the player did not stand on the block");
    const double calls = double(state.iterations()) * calls_per_run;
    state.counters["collide_calls_per_s"] = calls / collide.cpu;
    state.counters["plain_calls_per_s"] = calls / plain.cpu;
    state.counters["ratio"] = collide.cpu / plain.cpu;
    state.SetItemsProcessed(int64_t(calls));
}
BENCHMARK(BM_TiledCollisionBesidePlainSamples)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace

// A player walking 300 frames across the block, standing on it as its rider, against the same
// walk over the same tiles laid in a level plane that the floor mover follows alone, timed in
// the same run. The mover's collision pass runs for both; only the walk over the block has the
// object in its list.
namespace {

constexpr int32_t WALK_FRAMES = 300, WALK_SPEED = 200;
constexpr int32_t WALK_START_X = LEFT + 8 - BOX_L, WALK_Y = TOP - BOX_B;   // feet on the top row
constexpr int32_t GROUND_PLANE = 1, EMPTY_PLANE = 2;

struct Walk {
    SpriteFrame frame{};

    Walk()
    {
        Block &block = The_Block();
        EnemyDefs = static_cast<EnemyDef *>(std::calloc(2, sizeof(EnemyDef)));
        Num_EnemyDefs = 2;
        EnemyDefs[1].Collision_Callback = Obj_Collide_LevelTiled;
        block.o->Values[ObjValue_Type] = 1;
        Free_Tile_Planes();
        for (uint8_t n = 0; n <= EMPTY_PLANE; n++)
            LE_InsertLayer(n, 256, 256, 0);
        // The block's tiles in the ground plane, where the block lies.
        TilePlane &plane = Tile_Plane[GROUND_PLANE];
        for (int32_t r = 0; r < BLOCK_H; r++)
            for (int32_t c = 0; c < BLOCK_W; c++)
                plane.map[LEFT / 8 + c + plane.row_offsets[TOP / 8 + r]] = 1;
        const int32_t bound[4] = {BOX_L, BOX_R, BOX_T, BOX_B};
        for (int i = 0; i < 4; i++)
            frame.Main_Bound[i] = frame.Main_Bound_Mirrored[i] = bound[i];
        PlayerSlot &p = Players[0];
        p.Frames = &frame;
        p.Num_Frames = 1;
        p.Constants[7] = p.Constants[8] = TOLERANCE;
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = 256 * 8;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_WRAP_HEIGHT_P0] = 256 * 8;
        Make_Player_Current(0);
    }
};

Walk &The_Walk()
{
    static Walk walk;
    return walk;
}

// Over the block (an empty solid plane, the object in the pass's list) or over the plane.
void Walk_Run(bool over_block)
{
    int32_t *v = Players[0].Vars;
    NumCollisionObjects[0][4] = over_block ? 1 : 0;
    CollisionObject[0][4][0] = The_Block().o;
    v[Player_Path_Mode] = 0;
    v[Player_X_Pos] = WALK_START_X;
    v[Player_Y_Pos] = WALK_Y;
    v[Player_X_Count] = v[Player_Y_Count] = 0;
    v[Player_X_Vel] = WALK_SPEED;
    v[Player_Y_Vel] = 0;
    v[Player_Solid_Plane_1] = over_block ? EMPTY_PLANE : GROUND_PLANE;
    v[Player_On_Path] = over_block ? int32_t(Object_Handle(*The_Block().o)) : GROUND_PLANE;
    v[Player_Flags] = 0x240;
    for (int32_t f = 0; f < WALK_FRAMES; f++)
        Move_Player[0](0);
}

// True when the walk ended where WALK_FRAMES frames at WALK_SPEED take it, still on its ground.
bool Walked_Across(bool over_block)
{
    Walk_Run(over_block);
    const int32_t *v = Players[0].Vars;
    const int32_t on = over_block ? int32_t(Object_Handle(*The_Block().o)) : GROUND_PLANE;
    return v[Player_X_Pos] == WALK_START_X + WALK_FRAMES * WALK_SPEED / 256 && v[Player_Y_Pos] == WALK_Y &&
           v[Player_On_Path] == on && v[Player_Path_Mode] == 0;
}

void BM_TiledWalkBesidePlaneWalk(benchmark::State &state)
{
    The_Walk();
    Times block, plane;
    for (auto _ : state) {
        block.Add([] { Walk_Run(true); });
        plane.Add([] { Walk_Run(false); });
    }
    if (!Walked_Across(true) || !Walked_Across(false))
        state.SkipWithError("the player did not walk across");
    const double frames = double(state.iterations()) * WALK_FRAMES;
    state.counters["block_frames_per_s"] = frames / block.cpu;
    state.counters["plane_frames_per_s"] = frames / plane.cpu;
    state.counters["ratio"] = block.cpu / plane.cpu;
    state.SetItemsProcessed(int64_t(frames));
}
BENCHMARK(BM_TiledWalkBesidePlaneWalk)->Unit(benchmark::kMicrosecond)->Repetitions(3);

} // namespace
