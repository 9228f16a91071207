/*
 * Tests the script's tile-query instructions. They take a point from registers, from an object's
 * or player's hot spot, or from a player's values, fold it into a tile plane, and write a tile
 * number, two derived values and a solidity byte into up to four destinations. The file also
 * covers the current object's own block of tiles, boundary offsets between the current player or
 * the projectile and the current object's box, and the faults raised for bad operands. Each test
 * builds a World, sets registers and globals, runs one handler with a word list, then reads the
 * destinations and the testcoordx, testcoordy and testplane globals the handler leaves.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "geometry_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using W = ScriptWorld;
using geometry_fixture::World;

// The four results of a query in registers 310-313 (-1 where nothing was written).
using Results = std::array<int32_t, 4>;

// Reads registers 310-313 in the order Query passes them as destinations 4-7.
Results Read_Results()
{
    return {Registers[310], Registers[311], Registers[312], Registers[313]};
}

void Clear_Results()
{
    // The -1 marks a register the handler left alone, so it differs from a miss, which writes 0.
    for (int r = 310; r < 314; r++)
        Registers[r] = -1;
}

// What tile t reads at solidity byte s (the fixture's tiles), and what a miss reads.
Results Tile(int32_t t, int32_t s)
{
    // For example, Tile(5, 29) is {5, 105, 55, 29}.
    return {t, t + 100, t + 50, s};
}
constexpr Results Nothing = {0, 0, 0, 0};

// A query from registers 300-302 into registers 310-313.
Results Query(InstructionHandler handler, int32_t id, int32_t x, int32_t y, int32_t plane)
{
    Registers[300] = x;
    Registers[301] = y;
    Registers[302] = plane;
    Clear_Results();
    // Words: instruction id, the three source registers, then the four destination registers.
    W::Run(handler, {id, 300, 301, 302, 310, 311, 312, 313});
    return Read_Results();
}

Results Query_Plane(int32_t x, int32_t y, int32_t plane)
{
    return Query(Func_Reg_Get_Tile_Info_From_Reg, 827, x, y, plane);
}

// folded_x and folded_y are the expected testcoordx and testcoordy after folding.
struct PlaneCase {
    const char *name;
    bool wrap;
    int32_t x, y, plane;
    Results want;
    int32_t folded_x, folded_y;
};

// Plane 0 is 40 x 4 tiles (320 x 32 pixels); the wrap area, when on, is 16-304 wide 288.
TEST(TileQueries, FoldOnceThenReadTileFlagsAngleAndColumnMajorSolidity)
{
    // Solidity is column-major within a tile, at byte px * 8 + py. For x -1, one fold adds 320 to
    // give 319, and px 7, py 5 give byte 61. Folding happens once only: 640 becomes 320, which
    // still misses. With wrap on, the wrap area replaces the plane width: 10 < 16 gives 10 + 288 =
    // 298, 310 > 304 gives 22, and -300 gives -12, still a miss.
    const PlaneCase cases[] = {
        {"x -1 reads column 319", false, -1, 5, 0, Tile(40, 7 * 8 + 5), 319, 5},
        {"x 320 reads column 0", false, 320, 5, 0, Tile(1, 5), 0, 5},
        {"x 640 folds once to 320, outside", false, 640, 5, 0, Nothing, 320, 5},
        {"y -3 reads row 29", false, 9, -3, 0, Tile(2, 1 * 8 + 5), 9, 29},
        {"pixel (3, 5) of a tile reads byte 29", false, 8 * 4 + 3, 8 * 2 + 5, 0, Tile(5, 29), 35, 21},
        {"the plane's low byte", false, 12, 1, 256, Tile(2, 4 * 8 + 1), 12, 1},
        {"a plane past the planes", false, 12, 1, 1, Nothing, 12, 1},
        {"wrap: one wrap width added", true, 10, 0, 0, Tile(38, 2 * 8), 298, 0},
        {"wrap: still left after one width", true, -300, 0, 0, Nothing, -12, 0},
        {"wrap: one width taken off", true, 310, 0, 0, Tile(3, 6 * 8), 22, 0},
    };
    World w;
    // The bounds stay fixed across all cases; only the wrap switch changes per case.
    Registers[REG_LEFT_BOUND_P0] = 16;
    Registers[REG_RIGHT_BOUND_P0] = 304;
    Registers[REG_WRAP_WIDTH_P0] = 288;
    for (const PlaneCase &c : cases) {
        SCOPED_TRACE(c.name);
        Registers[REG_WRAP_X_ON_P0] = c.wrap;
        EXPECT_EQ(Query_Plane(c.x, c.y, c.plane), c.want);
        EXPECT_EQ(testcoordx, c.folded_x);
        EXPECT_EQ(testcoordy, c.folded_y);
        // testplane keeps only the plane's low byte, so 256 is recorded as 0.
        EXPECT_EQ(testplane, uint8_t(c.plane));
    }
}

TEST(TileQueries, ATileBeyondTheSetKeepsItsNumberOnly)
{
    World w;
    // Pixel (24, 0) lies on this map entry. A number at or past Max_Tiles still comes back, but
    // the other three results are 0.
    Tile_Plane[0].map[3] = uint16_t(Max_Tiles);
    EXPECT_EQ(Query_Plane(3 * 8, 0, 0), (Results{int32_t(Max_Tiles), 0, 0, 0}));
}

TEST(TileQueries, DestinationsOfZeroAreNotWrittenAndTheLaterOfTwoEqualOnesStays)
{
    World w;
    Registers[300] = 35;
    Registers[301] = 21;
    Registers[302] = 0;
    Clear_Results();
    // Seeds the fold globals with values the handler must overwrite even when it writes no
    // destination.
    testcoordx = testcoordy = -1;
    testplane = 9;
    // Every destination word is 0, so no result register may change.
    W::Run(Func_Reg_Get_Tile_Info_From_Reg, {827, 300, 301, 302, 0, 0, 0, 0});
    EXPECT_EQ(Read_Results(), (Results{-1, -1, -1, -1}));
    EXPECT_EQ(testcoordx, 35);
    EXPECT_EQ(testcoordy, 21);
    EXPECT_EQ(testplane, 0);
    // Tile number and solidity both into register 310: the solidity is written last.
    W::Run(Func_Reg_Get_Tile_Info_From_Reg, {827, 300, 301, 302, 310, 0, 312, 310});
    // Pixel (35, 21) reads Tile(5, 29) = {5, 105, 55, 29}. Register 310 gets 5, then 29; register
    // 312 gets 55.
    EXPECT_EQ(Read_Results(), (Results{29, -1, 55, -1}));
}

TEST(TileQueries, HotSpotsFollowTheOwnersMirrorAndFlipPerAxis)
{
    World w;
    // Object 0 (slot 1) mirrored, not flipped: X from list 1, Y from list 0; its plane in value 20.
    World::Place(*Object[0], 100, 20, 1);
    Object[0]->Values[20] = 0;
    Clear_Results();
    // The value index 20 names where the object keeps its plane; the other words select the object
    // and the hot spot.
    W::Run(Func_Reg_Get_Tile_Info_From_Obj_Hotspot, {831, 0, 0, 20, 310, 311, 312, 313});
    EXPECT_EQ(testcoordx, 92);
    EXPECT_EQ(testcoordy, 16);
    EXPECT_EQ(Read_Results(), Tile(12, 4 * 8 + 0));
    // Player 0 (slot 1): X of hot spot 1, Y of hot spot 0, into player 1 (slot 3); plane in entry 40.
    World::Place(Players[0], 40, 10);
    Players[0].Constants[40] = 0;
    W::Run(Func_Chr_Get_Tile_Info_From_Chr_Hotspot, {835, 1, 0, 40, 41, 42, 43, 44});
    EXPECT_EQ(testcoordx, 42);
    EXPECT_EQ(testcoordy, 6);
    EXPECT_EQ((Results{Players[1].Constants[41], Players[1].Constants[42], Players[1].Constants[43],
                       Players[1].Constants[44]}),
              Tile(6, 2 * 8 + 6));
}

// Player 0's X of -10 is folded with the current slot's registers. With slot 1 current, wrap gives
// -10 + 288 = 278. With slot 0 current, the plane width gives -10 + 320 = 310.
TEST(TileQueries, TheCurrentSlotsWrapRegistersFoldTheOtherPlayersPoint)
{
    World w;
    // Player 1 wraps X (area 16-304, width 288), player 0 does not.
    Registers[REG_WRAP_X_ON_P1] = 1;
    Registers[REG_LEFT_BOUND_P1] = 16;
    Registers[REG_RIGHT_BOUND_P1] = 304;
    Registers[REG_WRAP_WIDTH_P1] = 288;
    int32_t *vars = Players[0].Constants;
    vars[40] = -10;
    vars[41] = 0;
    vars[42] = 0;
    Make_Player_Current(1);
    // A script may write any number into register 9: the current slot still decides.
    Registers[REG_CURRENT_PLAYER] = 0;
    // This is an object form, so destination 20 is a value of Object[2].
    W::Run(Func_Obj_Get_Tile_Info_From_Chr, {838, 40, 41, 42, 20, 0, 0, 0});
    EXPECT_EQ(testcoordx, 278);
    EXPECT_EQ(Object[2]->Values[20], 35);
    Make_Player_Current(0);
    W::Run(Func_Obj_Get_Tile_Info_From_Chr, {838, 40, 41, 42, 20, 0, 0, 0});
    EXPECT_EQ(testcoordx, 310);
    EXPECT_EQ(Object[2]->Values[20], 39);
}

// ---------------------------------------------------------------------------
// The current object's block of tiles.
// ---------------------------------------------------------------------------

// Object 1 (current) at (100, 50); its block at value 13 + k: width, height, plane, then the tiles
// row by row, numbered 1, 2, ... (tile 1 + r * width + c).
void Make_Block(int32_t k, int32_t width, int32_t height)
{
    World::Place(*Object[1], 100, 50);
    int32_t *v = Object[1]->Values;
    v[13] = k;
    // Guards k >= 1 and room for width, height and plane at 13 + k to 15 + k. With k 0 or a k past
    // the values, no block is written.
    if (k >= 1 && 16 + k <= Object[1]->Num_Values) {
        v[13 + k] = width;
        v[14 + k] = height;
        v[15 + k] = 0;
        // Only the low byte of width and height counts. Tiles stop at the end of the values, so a
        // large block is left partly unwritten.
        for (int32_t i = 0; i < (width & 0xFF) * (height & 0xFF) && 16 + k + i < Object[1]->Num_Values; i++)
            v[16 + k + i] = 1 + i;
    }
    // The block handler reads the current object and its values.
    CurrObj = Object[1];
    CurrObjValues = v;
}

Results Query_Block(int32_t x, int32_t y)
{
    return Query(Func_Reg_Get_TiledObj_Info_From_Reg, 1202, x, y, 0);
}

struct BlockCase {
    const char *name;
    int32_t k, width, height;
    int32_t x, y;
    Results want;
    int32_t bx, by;
};

TEST(TiledObjectQueries, TheBlockIsCentredOnTheObjectAndZerosOutsideIt)
{
    // The block is centred on (100, 50): 4 tiles wide and 2 high means left 100 - 16 = 84 and top
    // 50 - 8 = 42. bx and by are the point's offsets from that corner. Pixel (115, 57) is offset
    // (31, 15): column 3, row 1, tile 1 + 4 + 3 = 8, byte 7 * 8 + 7 = 63. A width of 3 starts at
    // 100 - 12 = 88. When there is no block, bx and by are 0.
    const BlockCase cases[] = {
        {"4 wide at 100: 84 is column 0", 1, 4, 2, 84, 42, Tile(1, 0), 0, 0},
        {"83 is outside", 1, 4, 2, 83, 42, Nothing, -1, 0},
        {"115 is the last column", 1, 4, 2, 115, 57, Tile(8, 63), 31, 15},
        {"116 is outside", 1, 4, 2, 116, 57, Nothing, 32, 15},
        {"above the block, not the last row", 1, 4, 2, 90, 41, Nothing, 6, -1},
        {"width 3 starts at 88", 1, 3, 2, 88, 46, Tile(1, 4), 0, 4},
        {"87 is left of width 3", 1, 3, 2, 87, 46, Nothing, -1, 4},
        {"the low byte of the width", 4, 256 + 4, 2, 84, 42, Tile(1, 0), 0, 0},
        {"width 0", 1, 0, 2, 100, 50, Nothing, 0, 8},
        {"height 0", 1, 4, 0, 100, 50, Nothing, 16, 0},
        {"k 0 is no block", 0, 4, 2, 100, 50, Nothing, 0, 0},
        {"k past the values", 60, 4, 2, 100, 50, Nothing, 0, 0},
        {"tiles past the values", 1, 8, 8, 100, 50, Nothing, 32, 32},
    };
    World w;
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        Make_Block(c.k, c.width, c.height);
        EXPECT_EQ(Query_Block(c.x, c.y), c.want);
        EXPECT_EQ(testcoordx, c.bx);
        EXPECT_EQ(testcoordy, c.by);
    }
}

TEST(TiledObjectQueries, BlockTilesAreFullWordsAndHotSpotsArePoints)
{
    World w;
    Make_Block(1, 4, 2);
    // Value 17 holds tile 1 (16 + k with k 1). The whole word comes back, sign and all.
    Object[1]->Values[17] = -5;
    EXPECT_EQ(Query_Block(84, 42), (Results{-5, 0, 0, 0}));
    // Hot spot 0 of player 0 at (90, 50): (98, 46), column 1 of row 0, into object 2's values;
    // word 3 is not read.
    World::Place(Players[0], 90, 50);
    // Hot spot (98, 46) is offset (14, 4) from the block's corner: column 1, px 6, py 4. That
    // gives tile 2 and byte 52. Each result goes to a value of object 2.
    W::Run(Func_Obj_Get_TiledObj_Info_From_Chr_Hotspot, {1215, 0, 0, 5000, 20, 0, 0, 21});
    EXPECT_EQ(Object[2]->Values[20], 2);
    EXPECT_EQ(Object[2]->Values[21], 6 * 8 + 4);
}

// ---------------------------------------------------------------------------
// Boundary offsets against the current object's box.
// ---------------------------------------------------------------------------

struct OffsetCase {
    int32_t p, q, flags;
    int32_t want;
};

// Object 1 at (100, 50): box 92..107 x 34..65, middle (99, 49); mirrored its X edges are 94..109.
// The current player's world box 107..120 x 40..70, middle (113, 60), position (110, 55).
TEST(BoundaryOffsets, ValueOfThePlayerMinusTheObjectsReference)
{
    // p picks the player's measure: 0 top, 1 bottom, 2 left, 3 right, 4 middle X, 5 middle Y, 6 X,
    // 7 Y. q picks the object's reference on that axis: 0 near edge, 1 far edge, 2 middle, 3
    // position. For example, p 5 with q 0 gives 60 - 34 = 26. Flipped, the top edge is 36, so p 0
    // with q 0 gives 40 - 36 = 4.
    const OffsetCase cases[] = {
        {2, 1, 0, 0},  // the player's left edge on the object's right edge
        {3, 0, 0, 28}, {4, 2, 0, 14}, {6, 3, 0, 10},
        {5, 0, 0, 26}, {5, 1, 0, -5}, {5, 2, 0, 11}, {5, 3, 0, 10}, // p 5 measures on Y
        {0, 0, 0, 6},  {1, 1, 0, 5},  {7, 3, 0, 5},
        {2, 1, 1, -2}, {2, 0, 1, 13}, // mirrored: X edges of box 1
        {0, 0, 2, 4},                 // flipped: Y edges of box 1
    };
    World w;
    PlayerSlot &p = Players[0];
    p.World_Left = 107, p.World_Right = 120, p.World_Top = 40, p.World_Bottom = 70;
    p.World_Mid_X = 113, p.World_Mid_Y = 60, p.World_X = 110, p.World_Y = 55;
    CurrObj = Object[1];
    for (const OffsetCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " q " << c.q << " flags " << c.flags);
        World::Place(*Object[1], 100, 50, c.flags);
        // A sentinel, so a case the handler declines to write is seen as unchanged.
        p.Constants[40] = -1000;
        W::Run(Func_Player_Get_Object_Boundary_Offset, {1217, c.p, c.q, 40});
        EXPECT_EQ(p.Constants[40], c.want);
    }
    // A p past 7, a q past 3 or a negative p leaves the destination untouched.
    for (const auto &[pp, q] : {std::pair{8, 0}, std::pair{0, 4}, std::pair{-1, 0}}) {
        p.Constants[40] = -1000;
        W::Run(Func_Player_Get_Object_Boundary_Offset, {1217, pp, q, 40});
        EXPECT_EQ(p.Constants[40], -1000) << pp << " " << q;
    }
}

TEST(BoundaryOffsets, TheProjectileGlobalsIntoTheProjectilesValue)
{
    World w;
    CurrObj = Object[1];
    World::Place(*Object[1], 100, 50);
    ProjectileObject = Object[3];
    Object_MBounds[0] = 80, Object_MBounds[1] = 90, Object_MBounds[2] = 30, Object_MBounds[3] = 40;
    // For the projectile, p 0-3 read Object_MBounds, p 4-5 Object_MPoint, and p 6-7 Object_Trans.
    // For example, p 4 with q 3 gives 85 - 100 = -15, and p 3 with q 1 gives 90 - 107 = -17.
    Object_MPoint_X = 85, Object_MPoint_Y = 35, Object_Trans_X = 86, Object_Trans_Y = 36;
    const OffsetCase cases[] = {{0, 0, 0, -4}, {1, 1, 0, -25}, {2, 0, 0, -12}, {3, 1, 0, -17},
                                {4, 3, 0, -15}, {5, 3, 0, -15}, {6, 2, 0, -13}, {7, 2, 0, -13}};
    for (const OffsetCase &c : cases) {
        W::Run(Func_Projectile_Get_Object_Boundary_Offset, {1218, c.p, c.q, 20});
        EXPECT_EQ(Object[3]->Values[20], c.want) << "p " << c.p << " q " << c.q;
    }
}

// ---------------------------------------------------------------------------
// Faults.
// ---------------------------------------------------------------------------


void Nothing_More() {}
// Each setup runs before its handler and creates the missing party or bad frame the case expects.
void No_Projectile() { ProjectileObject = nullptr; }
void Current_Object_1_Frame_5()
{
    CurrObj = Object[1];
    World::Show(*Object[1], 5);
}
void No_Current_Object() { CurrObj = &ObjectNone; }

// Each case names a handler, its words, a setup and the fault message expected. A hot-spot index
// equal to the count, or below 0, is rejected just like one past the registers.
TEST(TileQueries, OperandsHotSpotsAndFramesAreChecked)
{
    const geometry_fixture::Fault_Case faults[] = {
        {"a source past the registers", Func_Reg_Get_Tile_Info_From_Reg, {827, 5000, 301, 302, 310, 0, 0, 0},
         Nothing_More, "Register ID 5000 is out of range"},
        {"a plane variable past the player's", Func_Reg_Get_Tile_Info_From_Chr, {828, 40, 41, 48, 310, 0, 0, 0},
         Nothing_More, "Player Variable ID 48 is out of range"},
        {"a destination past the object's values", Func_Obj_Get_Tile_Info_From_Reg, {837, 300, 301, 302, 0, 0, 0, 64},
         Nothing_More, "Object ID 64 is out of range for this Object"},
        {"an object hot spot equal to the count", Func_Reg_Get_Tile_Info_From_Obj_Hotspot,
         {831, 0, 2, 20, 310, 0, 0, 0}, Nothing_More,
         "Object Type 1 Sprite Set 0 Frame 0 contains 2 Hotspots \\(Command requested Hotspot ID 2\\)"},
        {"a player hot spot below 0", Func_Reg_Get_TiledObj_Info_From_Chr_Hotspot, {1205, -1, 0, 0, 310, 0, 0, 0},
         Nothing_More, "Character 255 Frame 0 contains 2 Hotspots \\(Command requested Hotspot ID -1\\)"},
        {"a block without a current object", Func_Reg_Get_TiledObj_Info_From_Reg, {1202, 300, 301, 0, 310, 0, 0, 0},
         No_Current_Object, "There is no current object"},
        {"the current object shows no frame", Func_Player_Get_Object_Boundary_Offset, {1217, 2, 1, 40},
         Current_Object_1_Frame_5, "Object Type 1 Sprite Set 0 has no Frame 5"},
        {"no projectile", Func_Projectile_Get_Object_Boundary_Offset, {1218, 2, 1, 20}, No_Projectile,
         "There is no projectile object"},
    };
    geometry_fixture::Expect_Faults(faults);
}

} // namespace
