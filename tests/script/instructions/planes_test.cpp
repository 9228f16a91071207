/*
 * Checks the script handlers that move views, follow players, show planes and edit plane maps,
 * each run on hand-built global state and checked register by register or cell by cell. PlaneWorld
 * lays out three small planes whose cells encode their own plane, row and column, so any write or
 * copy shows where it landed; its destructor resets the plane and stamp globals, which some tests
 * point at local arrays. Handlers run through W::Run on a record whose first word is the
 * instruction id, and an operand word with bit 30 set takes its value from the register it names.
 * The death tests run each fault in a child process and match its message and exit code 1.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "Scrollers/Scrollers.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/objects.h"
#include "compile_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using W = ScriptWorld;

// Three planes of 6 x 4 tiles: plane 0 flat, plane 1 lined by rows (4 scroll lines), plane 2
// flat; cell (c, r) of plane k holds 100 k + 10 r + c. Registers 300-302 hold 1, 2 and 7.
struct PlaneWorld {
    // Members are built before the constructor body runs, so the script world already exists when
    // the planes below are inserted.
    W world;

    PlaneWorld()
    {
        // Starts from no planes so the three inserted below become planes 0-2, which the death
        // tests' "the level has 3 planes" messages rely on.
        Free_Tile_Planes();
        for (uint8_t k = 0; k < 3; k++)
            LE_InsertLayer(k, 6, 4, k == 1 ? 2 : 0);
        // Maps are row-major with width 6: cell (3, 2) of plane 1 is index 3 + 12 = 15 and holds
        // 100 + 20 + 3 = 123; the largest value, 235, fits the 16-bit cells.
        for (uint8_t k = 0; k < 3; k++)
            for (uint32_t r = 0; r < 4; r++)
                for (uint32_t c = 0; c < 6; c++)
                    Tile_Plane[k].map[c + 6 * r] = uint16_t(100 * k + 10 * r + c);
        // Operand registers for the adjust cases: plane 1, entry 2, amount 7.
        Registers[300] = 1;
        Registers[301] = 2;
        Registers[302] = 7;
        // No effect function is running, so the LayerT adjust forms do nothing until a test sets
        // PlanePtr.
        PlanePtr = -1;
    }
    ~PlaneWorld()
    {
        Free_Tile_Planes();
        PlanePtr = Paralax_Offset = -1;
        // The stamp tests point these globals at arrays on their own stack, so they are cleared
        // before those arrays go away.
        Num_PrefabLists = 0;
        Num_Prefabs = nullptr;
        Prefab = nullptr;
    }

    // No bounds check: c must be 0-5 and r 0-3.
    static uint16_t Cell(int k, int c, int r) { return Tile_Plane[k].map[c + 6 * r]; }

    // The cells of plane k, row after row.
    static std::vector<uint16_t> Cells(int k) { return {Tile_Plane[k].map, Tile_Plane[k].map + 24}; }
};

// ---------------------------------------------------------------------------
// Views and cameras.
// ---------------------------------------------------------------------------

TEST(PlaneCamera, MovesAndSetsTouchTheDrawnViewAndBothPlayers)
{
    W w;
    // registers lists the drawn view register and the two player registers the handler must write;
    // every other register in 17-22 must keep its before value.
    struct Case {
        InstructionHandler handler;
        std::array<uint32_t, 3> registers;
        int32_t before, expected;
    } cases[] = {
        {Func_Move_VPX, {17, 19, 20}, 10, 15}, {Func_Move_VPY, {18, 21, 22}, 10, 15},
        {Func_Set_VPX, {17, 19, 20}, 10, 5},   {Func_Set_VPY, {18, 21, 22}, 10, 5},
    };
    // For Move_VPX with operand 5, registers 17, 19 and 20 go from 10 to 15; the Set forms give 5
    // instead, and the untouched registers stay 10.
    for (const Case &c : cases) {
        for (uint32_t r = 17; r <= 22; r++)
            Registers[r] = c.before;
        W::Run(c.handler, {0, 5});
        for (uint32_t r = 17; r <= 22; r++) {
            const bool touched = r == c.registers[0] || r == c.registers[1] || r == c.registers[2];
            EXPECT_EQ(Registers[r], touched ? c.expected : c.before) << r;
        }
    }
    // Moving by 1 from INT32_MAX wraps to INT32_MIN rather than saturating or stopping the script.
    Registers[17] = INT32_MAX;
    W::Run(Func_Move_VPX, {0, 1});
    EXPECT_EQ(Registers[17], INT32_MIN);
}

TEST(PlaneCamera, TargetBoundsSetTheWrapSizesAtOnce)
{
    W w;
    // Saved to show that setting player 1's bounds leaves player 0's wrap width alone.
    const int32_t wrap_width = Registers[REG_WRAP_WIDTH_P0];
    // Operands are player, left, top, right, bottom; the wrap sizes are derived as right - left =
    // 4096 and bottom - top = 1040 - 16 = 1024.
    W::Run(Func_Set_Player_TargetBounds, {0, 1, 0, 16, 4096, 1040});
    EXPECT_EQ(Registers[REG_TARGET_LEFT_P1], 0);
    EXPECT_EQ(Registers[REG_TARGET_TOP_P1], 16);
    EXPECT_EQ(Registers[REG_TARGET_RIGHT_P1], 4096);
    EXPECT_EQ(Registers[REG_TARGET_BOTTOM_P1], 1040);
    EXPECT_EQ(Registers[REG_WRAP_WIDTH_P1], 4096);
    EXPECT_EQ(Registers[REG_WRAP_HEIGHT_P1], 1024);
    EXPECT_EQ(Registers[REG_WRAP_WIDTH_P0], wrap_width);
    // A register operand names player 0; player 2 changes nothing.
    Registers[300] = 0;
    // Register 300 now holds 0, so player 0 is set; left 10 and right 5 give a wrap width of 5 -
    // 10 = -5, since the order of the bounds is not checked.
    W::Run(Func_Set_Player_TargetBounds, {0, int32_t(0x40000000 | 300), 10, 0, 5, 0});
    EXPECT_EQ(Registers[REG_WRAP_WIDTH_P0], -5);
    W::Run(Func_Set_Player_TargetBounds, {0, 2, 1, 1, 1, 1});
    EXPECT_EQ(Registers[REG_TARGET_LEFT_P1], 0);
    EXPECT_EQ(Registers[REG_TARGET_TOP_P0], 0);
}

// Player 0 in lock slot 3 with the camera window 100..200 x 50..150; player 1 current.
struct FollowWorld {
    W w;
    int32_t *v = Players[0].Vars;
    int32_t *k = Players[0].Constants;

    FollowWorld()
    {
        // Constants 1-4 are the window 100..200 across and 50..150 down; constant 5 caps the
        // horizontal step per update, 16 here, and constant 6 is set alike.
        const int32_t window[7] = {0, 100, 200, 50, 150, 16, 16};
        std::copy(window, window + 7, k);
        v[Player_VPX] = 1000;
        // With the view at 1000 the player stands at screen x 0, while the window starts at 100.
        v[Player_X_Pos] = 1000; // 100 pixels left of the window
        v[Player_VPY] = 0;
        v[Player_Y_Pos] = 100;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 224;
        // Far right and bottom bounds keep clamping out of the way, so only the step size limits
        // the move.
        Registers[REG_RIGHT_BOUND_P0] = 100000;
        Registers[REG_BOTTOM_BOUND_P0] = 100000;
        LockedPlayer3 = &Players[0];
        // Player 1 is made current so the tests can show the handler restores it after updating
        // the locked player.
        Make_Player_Current(1);
    }
};

TEST(PlaneCamera, AForcedUpdateMovesAtMostOneStep)
{
    FollowWorld f;
    // The record holds only the id: the handler acts on the player in lock slot 3.
    W::Run(Func_Player_Force_VPUpdate, {1407});
    // One step of 16 from 1000 gives 984, although the player is 100 pixels outside the window.
    EXPECT_EQ(f.v[Player_VPX], 984);
    EXPECT_EQ(Registers[REG_VIEW_X_P0], 984);
    EXPECT_EQ(f.v[Player_VPY], 0);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    // With a step of 200 the full 100-pixel correction fits, putting the view 100 to the left of
    // the player at 900.
    f.k[5] = 200;
    f.v[Player_VPX] = 1000;
    W::Run(Func_Player_Force_VPUpdate, {1407});
    EXPECT_EQ(f.v[Player_VPX], 900); // K1 left of the player
    EXPECT_EQ(Registers[REG_VIEW_X_P0], 900);
    EXPECT_EQ(Registers[REG_VIEW_X_P1], 0);
}

TEST(PlaneCamera, AForcedUpdateWrapsThePlayerAroundTheLevel)
{
    FollowWorld f;
    // Player x 1000 lies left of the left bound 1100, so it is shifted by the wrap width 4000 to
    // 5000, and the view moves with it from 900 to 4900; the plane offset records the -4000 shift.
    Registers[REG_WRAP_X_ON_P0] = 1;
    Registers[REG_LEFT_BOUND_P0] = 1100;
    Registers[REG_RIGHT_BOUND_P0] = 5100;
    Registers[REG_WRAP_WIDTH_P0] = 4000;
    f.v[Player_X_Pos] = 1000;
    f.v[Player_VPX] = 900;
    W::Run(Func_Player_Force_VPUpdate, {1407});
    EXPECT_EQ(f.v[Player_X_Pos], 5000);
    EXPECT_EQ(f.v[Player_VPX], 4900);
    EXPECT_EQ(Registers[REG_PLANE_OFFSET_X_P0], -4000);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
}

// ---------------------------------------------------------------------------
// Showing planes and effect functions.
// ---------------------------------------------------------------------------

// Objects 0 and 2 draw plane 1, object 3 plane 0; plane 2 has no layer object.
TEST(PlaneShow, EveryLayerObjectOfThePlaneIsVisited)
{
    PlaneWorld p;
    for (uint32_t i : {0u, 2u, 3u}) {
        // Grows the values so indices 13-15 exist: 13 names the plane, 14 and 15 hold one value
        // per view.
        Resize_Object_Values(*Object[i], 16);
        Object[i]->Values[ObjValue_Type] = OBJ_TILE_PLANE;
        Object[i]->Values[13] = i == 3 ? 0 : 1;
        Object[i]->Values[14] = Object[i]->Values[15] = 1;
    }
    // Every view starts at 1 so each change the handler makes stands out.
    for (int k = 0; k < 3; k++)
        Tile_Plane[k].visible[0] = Tile_Plane[k].visible[1] = 1;
    W::Run(Func_Show_Layer, {29, 1, 0x100});
    for (uint32_t i : {0u, 2u}) {
        EXPECT_EQ(Object[i]->Values[14], 0x100);
        EXPECT_EQ(Object[i]->Values[15], 0x100);
    }
    EXPECT_EQ(Object[3]->Values[14], 1);
    // The plane's visible values follow the call through its layer objects; value 0x100 leaves
    // them 0.
    EXPECT_EQ(Tile_Plane[1].visible[0], 0);
    EXPECT_EQ(Tile_Plane[1].visible[1], 0);
    EXPECT_EQ(Tile_Plane[0].visible[0], 1);
    // Plane 2 has no layer object, so its visibility stays 1.
    W::Run(Func_Show_Layer, {29, 2, 0});
    EXPECT_EQ(Tile_Plane[2].visible[0], 1);
    // One view: view 1 only.
    W::Run(Func_Show_Layer_OneScreen, {1432, 0, 1, 3});
    EXPECT_EQ(Object[3]->Values[14], 1);
    EXPECT_EQ(Object[3]->Values[15], 3);
    EXPECT_EQ(Tile_Plane[0].visible[0], 1);
    EXPECT_EQ(Tile_Plane[0].visible[1], 3);
    // A layer object of a plane the level lacks changes its values only.
    Object[3]->Values[13] = 9;
    // No plane 9 exists, yet the call does not fault: the object's value is still written.
    W::Run(Func_Show_Layer, {29, 9, 5});
    EXPECT_EQ(Object[3]->Values[14], 5);
}

TEST(PlaneShow, EffectFunctionsAreAttachedAndRemoved)
{
    PlaneWorld p;
    // The low 16 bits are kept as a signed value: 0x10007 gives 7, and 0xFFFF gives -1 on plane 1,
    // read from register 300.
    W::Run(Func_Set_Plane_Effect_Function, {1262, 2, 0x10007});
    EXPECT_EQ(Tile_Plane[2].effect, 7);
    W::Run(Func_Set_Plane_Effect_Function, {1262, int32_t(0x40000000 | 300), 0xFFFF});
    EXPECT_EQ(Tile_Plane[1].effect, -1);
}

// ---------------------------------------------------------------------------
// Plane adjusts.
// ---------------------------------------------------------------------------

// Registers: 300 the plane (1), 301 the entry (2), 302 the amount (7); constants plane 1, entry 3,
// amount 5; the LayerT forms act on plane 1 as an effect function of it runs. Each form also as the
// statement a script writes (game register n is Rn, register 256 + n; $10000 the implied plane or
// the cross offset), from which the compiler picks the form.
struct Adjust_Case {
    const char *name;
    InstructionHandler handler;
    std::array<int32_t, 3> words;
    // Index into the plane's line offsets, checked against 100 + index; -1 selects plane_offset
    // instead.
    int32_t entry; // -1: the cross offset
    int32_t amount;
    const char *statement;
};

// In the statements Rn is register 256 + n, so R44, R45 and R46 are registers 300-302; the written
// id, #1270 or #1263, differs from the case, as the compiler picks the form from the operand
// kinds.
const Adjust_Case Adjust_Cases[] = {
    {"1263", Func_Adjust_LayerR_ParalaxR_OffsetR, {300, 301, 302}, 2, 7, "#1270: R44: R45: R46"},
    {"1264", Func_Adjust_LayerR_ParalaxR_OffsetC, {300, 301, 5}, 2, 5, "#1270: R44: R45: 5"},
    {"1265", Func_Adjust_LayerR_ParalaxC_OffsetR, {300, 3, 302}, 3, 7, "#1270: R44: 3: R46"},
    {"1266", Func_Adjust_LayerR_ParalaxC_OffsetC, {300, 3, 5}, 3, 5, "#1270: R44: 3: 5"},
    {"1267", Func_Adjust_LayerC_ParalaxR_OffsetR, {1, 301, 302}, 2, 7, "#1270: 1: R45: R46"},
    {"1268", Func_Adjust_LayerC_ParalaxR_OffsetC, {1, 301, 5}, 2, 5, "#1270: 1: R45: 5"},
    {"1269", Func_Adjust_LayerC_ParalaxC_OffsetR, {1, 3, 302}, 3, 7, "#1270: 1: 3: R46"},
    {"1270", Func_Adjust_LayerC_ParalaxC_OffsetC, {1, 3, 5}, 3, 5, "#1263: 1: 3: 5"},
    {"1271", Func_Adjust_LayerR_Single_OffsetR, {300, 302}, -1, 7, "#1263: R44: $10000: R46"},
    {"1272", Func_Adjust_LayerR_Single_OffsetC, {300, 5}, -1, 5, "#1263: R44: $10000: 5"},
    {"1273", Func_Adjust_LayerC_Single_OffsetR, {1, 302}, -1, 7, "#1263: 1: $10000: R46"},
    {"1274", Func_Adjust_LayerC_Single_OffsetC, {1, 5}, -1, 5, "#1263: 1: $10000: 5"},
    {"1275", Func_Adjust_LayerT_ParalaxR_OffsetR, {301, 302}, 2, 7, "#1263: $10000: R45: R46"},
    {"1276", Func_Adjust_LayerT_ParalaxR_OffsetC, {301, 5}, 2, 5, "#1263: $10000: R45: 5"},
    {"1277", Func_Adjust_LayerT_ParalaxC_OffsetR, {3, 302}, 3, 7, "#1263: $10000: 3: R46"},
    {"1278", Func_Adjust_LayerT_ParalaxC_OffsetC, {3, 5}, 3, 5, "#1263: $10000: 3: 5"},
    {"1279", Func_Adjust_LayerT_Single_OffsetR, {302}, -1, 7, "#1263: $10000: $10000: R46"},
    {"1280", Func_Adjust_LayerT_Single_OffsetC, {5}, -1, 5, "#1263: $10000: $10000: 5"},
};

// Runs `run` on plane 1 (line offsets 100-103, cross offset 50) as its effect function would, and
// checks that only the case's offset moved, by its amount.
template <class Run>
void Expect_Adjusted(const Adjust_Case &c, Run &&run)
{
    // Entry e starts at 100 + e so a move by the wrong entry or amount shows: case 1263 must leave
    // line offset 2 at 102 + 7 = 109, and the Single forms leave plane_offset at 55 or 57.
    TilePlane &plane = Tile_Plane[1];
    for (int e = 0; e < 4; e++)
        plane.line_offsets[e] = 100 + e;
    plane.plane_offset = 50;
    Tile_Plane[0].plane_offset = Tile_Plane[2].plane_offset = 0;
    // The LayerT forms take their plane from PlanePtr, as during plane 1's effect function.
    PlanePtr = 1;
    run();
    for (int e = 0; e < 4; e++)
        EXPECT_EQ(plane.line_offsets[e], 100 + e + (e == c.entry ? c.amount : 0)) << e;
    EXPECT_EQ(plane.plane_offset, 50 + (c.entry < 0 ? c.amount : 0));
    // Neither other plane's cross offset may move.
    EXPECT_EQ(Tile_Plane[0].plane_offset + Tile_Plane[2].plane_offset, 0);
}

TEST(PlaneAdjust, EachFormReadsItsPlaneEntryAndAmount)
{
    PlaneWorld p;
    TilePlane &plane = Tile_Plane[1];
    ASSERT_EQ(Plane_Scroll_Lines(plane.kind, plane.width, plane.height), 4u);
    for (const Adjust_Case &c : Adjust_Cases) {
        SCOPED_TRACE(c.name);
        // Two-word forms get a zero third word from the array's value-initialisation, which they
        // do not read.
        Expect_Adjusted(c, [&c] { W::Run(c.handler, {0, c.words[0], c.words[1], c.words[2]}); });
    }
    // The LayerT forms outside an effect function do nothing; amounts wrap.
    PlanePtr = -1;
    plane.plane_offset = 50;
    W::Run(Func_Adjust_LayerT_Single_OffsetC, {1280, 5});
    EXPECT_EQ(plane.plane_offset, 50);
    // Adding 1 to INT32_MAX wraps to INT32_MIN.
    plane.plane_offset = INT32_MAX;
    W::Run(Func_Adjust_LayerC_Single_OffsetC, {1274, 1, 1});
    EXPECT_EQ(plane.plane_offset, INT32_MIN);
}

TEST(PlaneAdjust, CompiledStatementsPickTheirForm)
{
    PlaneWorld p;
    Compiler compiler;
    for (const Adjust_Case &c : Adjust_Cases) {
        SCOPED_TRACE(c.statement);
        // The "# End" line closes the script; the first compiled record must be the adjust
        // instruction.
        FuncEntry &entry = compiler.Compile(std::string(c.statement) + "\n# End\n");
        ASSERT_GE(entry.Count, 1u);
        int32_t *record = entry.Instructions[0];
        ASSERT_TRUE(record[0] >= 1263 && record[0] <= 1280) << record[0];
        EXPECT_EQ(GameFuncs[size_t(record[0])], c.handler);
        // Runs the compiled record through the game table, as a script would, so the operand
        // encoding the compiler chose must match what the handler reads.
        Expect_Adjusted(c, [record] {
            ThisFunc = record;
            GameFuncs[size_t(record[0])]();
        });
    }
}

TEST(PlaneAdjustDeathTest, MissingPlanesAndEntriesStopTheScript)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        std::array<int32_t, 3> words;
        const char *message;
    } cases[] = {
        {"plane 9", Func_Adjust_LayerC_Single_OffsetC, {9, 1}, "Plane 9 does not exist \\(the level has 3 planes\\)"},
        {"entry 4", Func_Adjust_LayerC_ParalaxC_OffsetC, {1, 4, 1}, "Parallax entry 4 is out of range \\(the plane has 4\\)"},
        {"flat entry 1", Func_Adjust_LayerT_ParalaxC_OffsetC, {1, 1}, "Parallax entry 1 is out of range \\(the plane has 1\\)"},
        {"draw tile", Func_Plane_DrawTile, {3, 0, 0}, "Plane 3 does not exist \\(the level has 3 planes\\)"},
        {"copy", Func_Copy_Plane_Section, {0x105, 0, 0}, "Plane 5 does not exist \\(the level has 3 planes\\)"},
        {"stamp list", Func_Plane_DrawStamp, {0, 0, 0}, "Prefab list 0 does not exist \\(there are 0\\)"},
        {"view 2", Func_Show_Layer_OneScreen, {0, 2, 1}, "View 2 does not exist \\(views are 0 and 1\\)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own PlaneWorld inside the child, and PlanePtr 0 makes the LayerT
        // case act on flat plane 0, which has only entry 0.
        EXPECT_EXIT(
            {
                PlaneWorld p;
                PlanePtr = 0;
                W::Run(c.handler, {0, c.words[0], c.words[1], c.words[2]});
            },
            testing::ExitedWithCode(1), Fault(c.message));
    }
}

// ---------------------------------------------------------------------------
// Map writes.
// ---------------------------------------------------------------------------

TEST(PlaneMaps, TilesAndStampsClipToTheMap)
{
    PlaneWorld p;
    // The map keeps only the low 16 bits: 0x12345 is stored as 0x2345.
    W::Run(Func_Plane_DrawTile, {1540, 0, 5, 3, 0x12345});
    EXPECT_EQ(PlaneWorld::Cell(0, 5, 3), 0x2345);
    const std::vector<uint16_t> before = PlaneWorld::Cells(0);
    // A negative coordinate comes from a register (a negative word names one).
    Registers[303] = -1;
    const int32_t minus_one = int32_t(0x40000000 | 303);
    // Column 6 and row 4 lie just past the 6 x 4 map, and -1 is before it; none of these writes
    // lands.
    for (auto [x, y] : {std::pair{6, 0}, {0, 4}, {minus_one, 0}, {0, minus_one}})
        W::Run(Func_Plane_DrawTile, {1540, 0, x, y, 1});
    EXPECT_EQ(PlaneWorld::Cells(0), before);

    uint16_t tiles[6] = {1, 2, 3, 4, 5, 6};
    // Block 0 is 3 wide and 2 high, taking tiles row by row (1 2 3, then 4 5 6); block 1 has
    // height 0.
    TilePrefab blocks[2] = {{3, 2, tiles}, {3, 0, tiles}};
    TilePrefab *lists[1] = {blocks};
    uint16_t counts[1] = {2};
    Prefab = lists;
    Num_Prefabs = counts;
    Num_PrefabLists = 1;
    // At column 4 the block's third column would fall on column 6, so only tiles 1, 2, 4 and 5 are
    // written.
    W::Run(Func_Plane_DrawStamp, {1541, 2, 4, 1, 0, 0}); // columns 4 and 5 only
    EXPECT_EQ(PlaneWorld::Cell(2, 4, 1), 1);
    EXPECT_EQ(PlaneWorld::Cell(2, 5, 1), 2);
    EXPECT_EQ(PlaneWorld::Cell(2, 4, 2), 4);
    EXPECT_EQ(PlaneWorld::Cell(2, 5, 2), 5);
    // Neighbouring cells keep their 200 + 10 r + c values.
    EXPECT_EQ(PlaneWorld::Cell(2, 0, 2), 220);
    EXPECT_EQ(PlaneWorld::Cell(2, 3, 1), 213);
    const std::vector<uint16_t> stamped = PlaneWorld::Cells(2);
    // A block of height 0 writes nothing.
    W::Run(Func_Plane_DrawStamp, {1541, 2, 0, 0, 0, 1}); // height 0
    EXPECT_EQ(PlaneWorld::Cells(2), stamped);
}

TEST(PlaneMapsDeathTest, AStampBlockMustExist)
{
    // The list exists but holds 0 blocks, so block 2 stops the script.
    EXPECT_EXIT(
        {
            PlaneWorld p;
            TilePrefab *lists[1] = {nullptr};
            uint16_t counts[1] = {0};
            Prefab = lists;
            Num_Prefabs = counts;
            Num_PrefabLists = 1;
            W::Run(Func_Plane_DrawStamp, {1541, 0, 0, 0, 0, 2});
        },
        testing::ExitedWithCode(1), Fault("Prefab list 0 has no block 2 \\(it has 0\\)"));
}

TEST(PlaneMaps, CopiesGoRowByRowLeftToRight)
{
    PlaneWorld p;
    // Within plane 0, row 0 columns 0..3 to columns 1..4: each cell copies the one just written.
    W::Run(Func_Copy_Plane_Section, {825, 0, 0, 0, 0, 1, 0, 4, 1});
    for (int c = 0; c <= 4; c++)
        EXPECT_EQ(PlaneWorld::Cell(0, c, 0), 0) << c;
    EXPECT_EQ(PlaneWorld::Cell(0, 5, 0), 5);
    // Between planes, clipped to both maps: plane 1 (3..5, 2..3) to plane 2 (0..2, 3..4).
    W::Run(Func_Copy_Plane_Section, {825, 1, 3, 2, 2, 0, 3, 5, 5});
    EXPECT_EQ(PlaneWorld::Cell(2, 0, 3), 123);
    EXPECT_EQ(PlaneWorld::Cell(2, 2, 3), 125);
    EXPECT_EQ(PlaneWorld::Cell(2, 3, 3), 233);
    EXPECT_EQ(PlaneWorld::Cell(2, 0, 2), 220);
    const std::vector<uint16_t> before = PlaneWorld::Cells(2);
    // Zero width, zero height, and an INT32_MAX by INT32_MIN size each copy nothing.
    W::Run(Func_Copy_Plane_Section, {825, 1, 0, 0, 2, 0, 0, 0, 4});
    W::Run(Func_Copy_Plane_Section, {825, 1, 0, 0, 2, 0, 0, 4, 0});
    Registers[303] = INT32_MAX;
    W::Run(Func_Copy_Plane_Section, {825, 1, 0, 0, 2, 0, 0, int32_t(0x40000000 | 303), INT32_MIN});
    EXPECT_EQ(PlaneWorld::Cells(2), before);
}

// Object 1's block: k = 1, width 3, height 2 at values 14 and 15, tiles from 17.
TEST(PlaneMaps, ATiledObjectTakesItsMapFromAPlane)
{
    PlaneWorld p;
    ObjectRecord &o = *Object[1];
    Resize_Object_Values(o, 32);
    o.Values[13] = 1;
    o.Values[14] = 3;
    o.Values[15] = 2;
    LockedObject3 = &o;
    Tile_Plane[1].map[5 + 6 * 2] = 0xFFFF;
    // Cells past the plane's right edge read as 0, and 0xFFFF is stored as 65535, not
    // sign-extended.
    W::Run(Func_Get_TiledObj_Map_From_Plane, {1440, 0x101, 4, 2});
    const int32_t expected[6] = {124, 65535, 0, 134, 135, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(o.Values[17 + i], expected[i]) << i;
    // With height 0 nothing is read, so value 17 keeps its 9.
    o.Values[15] = 0;
    o.Values[17] = 9;
    W::Run(Func_Get_TiledObj_Map_From_Plane, {1440, 1, 0, 0});
    EXPECT_EQ(o.Values[17], 9);
}

} // namespace
