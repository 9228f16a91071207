/*
 * Tests the draw pass, Draw_Objects, by filling object slots by hand, running one pass and reading
 * back what fake drawers logged, which collision lists got each object and how objects changed.
 * DrawWorld resets the shared state for each case: the type table, Draw_Calls, the blitter table,
 * the view registers and the level bounds. It also installs the recorders, so a test's
 * expectations can be written as strings such as "d1 s7 d2". The recorders add to the global Log,
 * and Seen() reads it back and clears it, so each check covers only what happened since the
 * previous one.
 */
#include "objects/passes/passes.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the fakes saw, in order; the tag of an object is its value 5.
std::vector<std::string> Log;

std::string Tag()
{
    // The tag is read through CurrObjValues rather than an object pointer, so it names whichever
    // object the pass has made current.
    return std::to_string(CurrObjValues[ObjValue_Argument]);
}

void Log_Drawer()
{
    Log.push_back("d" + Tag());
    // These checks run inside every drawer call. They pass only if the pass points CurrObjValues
    // at the current object's values, sets Count to its List_ID and switches GameFuncs[28] to
    // Object_Loop before calling the drawer.
    EXPECT_EQ(CurrObjValues, CurrObj->Values);
    EXPECT_EQ(Count, CurrObj->List_ID);
    EXPECT_EQ(GameFuncs[28], Object_Loop);
}

void Kill_Self()
{
    Log_Drawer();
    // Clearing the type while the drawer runs kills the object mid-pass; the scripts test uses
    // this to show that a dead object's drawer scripts are skipped.
    CurrObjValues[ObjValue_Type] = 0;
}

constexpr int32_t TRACE = 1000;
void Trace_Script()
{
    // ThisFunc[1] is the operand of the traced instruction, so a script built as {TRACE, 7} logs
    // "s7".
    Log.push_back("s" + std::to_string(ThisFunc[1]));
}

// The plane drawer entries, numbered as the scroll kinds, the opaque twins from 6 on.
template <int Entry>
void Record_Layer(TilePlane *plane)
{
    // The pointer difference gives the plane's index in Tile_Plane. LongPal - Palettes gives the
    // palette offset the pass chose; for example, bank 1 with plane offset 0 logs "pal512".
    Log.push_back("layer" + std::to_string(Entry) + " plane" + std::to_string(plane - Tile_Plane) + " pal" +
                  std::to_string(LongPal - Palettes));
}

void Record_Titlecard()
{
    Log.push_back("title" + Tag());
}
void Record_Water()
{
    Log.push_back("water");
}
void Record_Cube()
{
    Log.push_back("cube");
}
void Record_Player()
{
    // Logs which view the player drawer switched to, and whether CurrPlayer_Ptr was switched to
    // match it.
    Log.push_back("player" + std::to_string(Registers[REG_CURRENT_PLAYER]) +
                  (CurrPlayer_Ptr == &Players[Registers[REG_CURRENT_PLAYER]] ? " current" : " not current"));
}

// A one-player level 1024 x 1024 pixels, wrapping nowhere, viewed by player 0 through a 320 x 224
// view with its camera at (1000, 1000), with four object types (rule 0; type 2 always active,
// type 3 reset) and recording drawers.
struct DrawWorld {
    ScriptWorld world{0};
    HandBuiltRun scripts{{{TRACE, Trace_Script}}};

    DrawWorld()
    {
        Log.clear();
        // Four types exist, so the codes used below (0 to 3) each have a definition; every one
        // starts with the logging drawer.
        EnemyDefs = static_cast<EnemyDef *>(CheckedZalloc(4, sizeof(EnemyDef), "test types"));
        Num_EnemyDefs = 4;
        for (uint32_t t = 0; t < 4; t++)
            EnemyDefs[t].Drawer_Callback = Log_Drawer;
        EnemyDefs[2].Offscreen_Rule = OFFSCREEN_ALWAYS_ACTIVE;
        EnemyDefs[3].Offscreen_Rule = 2;
        // The special drawers are replaced by recorders, so a log entry shows which special drawer
        // the pass picked for a code.
        Draw_Calls = {Record_Cube, Record_Titlecard, Record_Player, Record_Water};
        const LayerDrawFunc layers[12] = {Record_Layer<0>, Record_Layer<1>, Record_Layer<2>, Record_Layer<3>,
                                          Record_Layer<4>, Record_Layer<5>, Record_Layer<6>, Record_Layer<7>,
                                          Record_Layer<8>, Record_Layer<9>, Record_Layer<10>, Record_Layer<11>};
        // Each blitter slot gets the recorder with its own number: 0 to 5 for the transparent
        // drawers and 6 to 11 for the opaque ones. A logged "layerN" therefore names the slot that
        // was called.
        Blitters.Draw_Layer_Flat = layers[0];
        Blitters.Draw_Layer_Relative = layers[1];
        Blitters.Draw_Layer_Horizontal_Tiled = layers[2];
        Blitters.Draw_Layer_Vertical_Tiled = layers[3];
        Blitters.Draw_Layer_Horizontal_Lined = layers[4];
        Blitters.Draw_Layer_Vertical_Lined = layers[5];
        Blitters.Draw_Layer_Flat_Opaque = layers[6];
        Blitters.Draw_Layer_Relative_Opaque = layers[7];
        Blitters.Draw_Layer_Horizontal_Tiled_Opaque = layers[8];
        Blitters.Draw_Layer_Vertical_Tiled_Opaque = layers[9];
        Blitters.Draw_Layer_Horizontal_Lined_Opaque = layers[10];
        Blitters.Draw_Layer_Vertical_Lined_Opaque = layers[11];
        LongPal = Palettes;
        Registers[REG_CURRENT_PLAYER] = 0;
        Registers[REG_PALETTE_BANK] = 0;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 224;
        Camera(1000, 1000);
        // Both players' bounds and targets are set, but Wrap() below turns wrapping on only for
        // player 0's registers.
        for (uint32_t p = 0; p < 2; p++) {
            Registers[REG_LEFT_BOUND_P0 + p] = Registers[REG_TARGET_LEFT_P0 + p] = 0;
            Registers[REG_TOP_BOUND_P0 + p] = Registers[REG_TARGET_TOP_P0 + p] = 0;
            Registers[REG_RIGHT_BOUND_P0 + p] = Registers[REG_TARGET_RIGHT_P0 + p] = 1023;
            Registers[REG_BOTTOM_BOUND_P0 + p] = Registers[REG_TARGET_BOTTOM_P0 + p] = 1023;
            Registers[REG_WRAP_WIDTH_P0 + p] = Registers[REG_WRAP_HEIGHT_P0 + p] = 1024;
        }
    }

    static void Camera(int32_t x, int32_t y)
    {
        Registers[REG_CAMERA_X] = x;
        Registers[REG_CAMERA_Y] = y;
    }
    static void Wrap(bool x, bool y)
    {
        Registers[REG_WRAP_X_ON_P0] = x;
        Registers[REG_WRAP_Y_ON_P0] = y;
    }

    // Appends a used object at (x, y), not seen anywhere yet.
    static ObjectRecord *Add(int32_t type, int32_t x, int32_t y, int32_t tag, uint16_t values = 13)
    {
        // Slots are taken in order from REG_OBJECTS_IN_USE, which rises by one per call. A test
        // that resets the register to 0 reuses slot 0.
        ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
        // The values parameter sets the record's length; codes that read index 13, 14 or 15 need
        // 14, 15 or 16 values.
        Resize_Object_Values(*o, values);
        o->Values[ObjValue_Type] = type;
        o->Values[ObjValue_X_Pos] = x;
        o->Values[ObjValue_Y_Pos] = y;
        o->Values[ObjValue_Argument] = tag;
        // Starting at AREA_NONE means any other area seen afterwards was assigned by the pass.
        o->CollisionArea = AREA_NONE;
        return o;
    }

    static std::string Seen()
    {
        std::string text;
        for (const std::string &entry : Log)
            text += (text.empty() ? "" : " ") + entry;
        // Clearing here makes consecutive Seen() calls report disjoint stretches of the log.
        Log.clear();
        return text;
    }

    // The tags of view p's collision lists, as "area:tag".
    static std::string Listed(uint32_t p = 0)
    {
        std::string text;
        // The entries come out area by area, then in list order, so "4:1 4:2" means both objects
        // are in area 4, in that order.
        for (uint32_t a = 0; a < NUM_COLLISION_AREAS; a++)
            for (uint32_t k = 0; k < NumCollisionObjects[p][a]; k++)
                text += (text.empty() ? "" : " ") + std::to_string(a) + ":" +
                        std::to_string(CollisionObject[p][a][k]->Values[ObjValue_Argument]);
        return text;
    }
};

TEST(DrawPass, AnObjectIsSeenUpTo160PixelsOutsideTheView)
{
    // The view runs from (1000, 1000) to (1320, 1224).
    struct Case {
        int32_t x, y;
        bool seen;
    };
    // With a 160-pixel margin, the seen region is x 840..1480 and y 840..1384, both ends included;
    // each pair checks one edge from just inside and just outside.
    const Case cases[] = {
        {840, 1100, true},  {839, 1100, false}, {1480, 1100, true}, {1481, 1100, false},
        {1100, 840, true},  {1100, 839, false}, {1100, 1384, true}, {1100, 1385, false},
        {840, 1384, true},  {839, 839, false},
    };
    for (const Case &c : cases) {
        DrawWorld world;
        ObjectRecord *o = DrawWorld::Add(1, c.x, c.y, 1);
        Draw_Objects();
        // A seen object gets AREA_PLAIN, which the listing reports as area 4.
        EXPECT_EQ(o->CollisionArea, c.seen ? AREA_PLAIN : AREA_NONE) << c.x << "," << c.y;
        EXPECT_EQ(DrawWorld::Seen(), c.seen ? "d1" : "") << c.x << "," << c.y;
        EXPECT_EQ(DrawWorld::Listed(), c.seen ? "4:1" : "") << c.x << "," << c.y;
    }
}

// The copies of the world one wrap size away, in a level 0-1023 wrapping every 1024 pixels.
TEST(DrawPass, WrappedCopiesGiveTheirAreas)
{
    struct Case {
        const char *name;
        bool wrap_x, wrap_y;
        int32_t camx, camy, x, y;
        uint8_t before, area;
    };
    // The areas form a 3 x 3 grid, numbered row * 3 + column, with the plain world at 4. For
    // example, with wrap on and camera x 0, the seen span is -160..480; x 1000 shifted left by
    // 1024 lands at -24, giving column 0 and area 3.
    const Case cases[] = {
        // Column 0 runs from 864 to 1023 with the camera at 0.
        {"column 0", true, false, 0, 0, 1000, 100, AREA_NONE, 3},
        {"in no column", true, false, 0, 0, 800, 100, AREA_NONE, AREA_NONE},
        {"in no column keeps its area", true, false, 0, 0, 800, 100, 7, 7},
        {"column 0 needs the wrap", false, false, 0, 0, 1000, 100, AREA_NONE, AREA_NONE},
        // Column 2 runs from 0 to 256 with the camera at 800.
        {"column 2", true, false, 800, 0, 100, 100, AREA_NONE, 5},
        {"row 0", false, true, 0, 0, 100, 1000, AREA_NONE, 1},
        {"row 0 column 0", true, true, 0, 0, 1000, 1000, AREA_NONE, 0},
        {"row 0 column 2", true, true, 800, 0, 100, 1000, AREA_NONE, 2},
        {"row 0 in no column", true, true, 0, 0, 800, 1000, 6, 6},
        {"row 2", false, true, 0, 800, 100, 100, AREA_NONE, 7},
        {"row 2 column 0", true, true, 0, 800, 1000, 100, AREA_NONE, 6},
        {"row 2 column 2", true, true, 800, 800, 100, 100, AREA_NONE, 8},
        {"row 2 needs the wrap", true, false, 0, 800, 100, 100, AREA_NONE, AREA_NONE},
        {"the plain world first", true, true, 0, 0, 100, 100, AREA_NONE, 4},
    };
    for (const Case &c : cases) {
        DrawWorld world;
        DrawWorld::Wrap(c.wrap_x, c.wrap_y);
        DrawWorld::Camera(c.camx, c.camy);
        ObjectRecord *o = DrawWorld::Add(1, c.x, c.y, 1);
        // Presetting the area shows that an object found in no copy keeps whatever area it had
        // before the pass.
        o->CollisionArea = c.before;
        Draw_Objects();
        EXPECT_EQ(o->CollisionArea, c.area) << c.name;
        // Listing and drawing are expected to follow the final area whenever it names a collision
        // area.
        const bool listed = c.area < NUM_COLLISION_AREAS;
        EXPECT_EQ(DrawWorld::Listed(), listed ? std::to_string(c.area) + ":1" : "") << c.name;
        EXPECT_EQ(DrawWorld::Seen(), listed ? "d1" : "") << c.name;
    }
}

TEST(DrawPass, WrapCorrectionMovesObjectsJustOutsideTheBoundsOneWrapSize)
{
    struct Case {
        bool wrap_x, wrap_y;
        int32_t x, y, to_x, to_y;
    };
    // The edges of the correction: x 1024 and 1100 move by 1024 while 1183 stays, and x -1, -50
    // and -159 move while -160 stays. So only positions less than 160 past a bound on a wrapping
    // axis are corrected. The case with wrapping off leaves y -1 alone.
    const Case cases[] = {
        {true, false, 1100, 1100, 76, 1100},  {true, false, -50, 5, 974, 5},
        {true, false, 1023, 5, 1023, 5},      {true, false, 1183, 5, 1183, 5},
        {true, false, -160, 5, -160, 5},      {false, true, 1100, 1100, 1100, 76},
        {false, true, 5, -1, 5, 1023},        {false, false, 1100, -1, 1100, -1},
        {true, true, 1024, -159, 0, 865},
    };
    for (const Case &c : cases) {
        DrawWorld world;
        DrawWorld::Wrap(c.wrap_x, c.wrap_y);
        ObjectRecord *o = DrawWorld::Add(1, c.x, c.y, 1);
        Draw_Objects();
        EXPECT_EQ(o->Values[ObjValue_X_Pos], c.to_x) << c.x << "," << c.y;
        EXPECT_EQ(o->Values[ObjValue_Y_Pos], c.to_y) << c.x << "," << c.y;
    }
    // After the correction the object is tested where it now stands.
    DrawWorld world;
    DrawWorld::Wrap(true, false);
    DrawWorld::Camera(0, 0);
    // Uncorrected, x 1100 would be seen as column 0's copy at 76; the plain area shows the object
    // is tested at 76, after the move.
    ObjectRecord *o = DrawWorld::Add(1, 1100, 100, 1);
    Draw_Objects();
    EXPECT_EQ(o->CollisionArea, AREA_PLAIN);
}

TEST(DrawPass, OffScreenRulesDecideWhatIsListedAndDrawn)
{
    DrawWorld world;
    // Every object stands at (5000, 5000), far outside the seen region; only the reset copy placed
    // at (1100, 1100) is inside it.
    ObjectRecord *always = DrawWorld::Add(2, 5000, 5000, 1);
    ObjectRecord *reset_seen = DrawWorld::Add(3, 5000, 5000, 2);
    ObjectRecord *reset_away = DrawWorld::Add(3, 5000, 5000, 3);
    ObjectRecord *no_copy = DrawWorld::Add(3, 5000, 5000, 4);
    ObjectRecord *ordinary = DrawWorld::Add(1, 5000, 5000, 5);
    // Reset copies: one starts inside the view, one far from it.
    Num_Of_Reset_Objects = 2;
    ResetObject[0]->Values[ObjValue_X_Pos] = 1100;
    ResetObject[0]->Values[ObjValue_Y_Pos] = 1100;
    ResetObject[1]->Values[ObjValue_X_Pos] = 9000;
    reset_seen->Reset_Index = 0;
    reset_away->Reset_Index = 1;
    Draw_Objects();
    EXPECT_EQ(DrawWorld::Seen(), "d1");
    EXPECT_EQ(DrawWorld::Listed(), "4:1");
    EXPECT_EQ(always->CollisionArea, AREA_NONE);
    // Of the five objects, only the reset object whose copy lies in the view is given the plain
    // area.
    EXPECT_EQ(reset_seen->CollisionArea, AREA_PLAIN);
    EXPECT_EQ(reset_away->CollisionArea, AREA_NONE);
    EXPECT_EQ(no_copy->CollisionArea, AREA_NONE);
    EXPECT_EQ(ordinary->CollisionArea, AREA_NONE);
}

TEST(DrawPass, DrawerThenDrawerScriptsWhileTheObjectLivesThenObjectNone)
{
    DrawWorld world;
    // A one-instruction script that logs "s7" when called.
    const uint16_t script = world.scripts.functions.Add("s7", {{TRACE, 7}});
    ObjectRecord *alive = DrawWorld::Add(1, 1100, 1100, 1);
    ObjectRecord *dying = DrawWorld::Add(1, 1100, 1100, 2);
    EnemyDefs[0].Drawer_Callback = nullptr;
    DrawWorld::Add(0, 1100, 1100, 3);   // killed after its move step: listed, drawn by type 0
    DrawWorld::Add(-1, 1100, 1100, 4);  // a negative code draws nothing
    for (ObjectRecord *o : {alive, dying}) {
        // Attaching the script and calling it through CurrFuncStruct registers it among the
        // object's drawer scripts, which the pass then runs after the drawer.
        world.scripts.functions.Attach(o->Drawer_Scripts, world.scripts.handlers.data());
        CurrFuncStruct = &o->Drawer_Scripts;
        Func_CallFunction(script);
    }
    EnemyDefs[1].Drawer_Callback = [] {
        // Tag 2 kills itself inside its drawer, and the log is expected to show no "s7" after
        // "d2".
        CurrObjValues[ObjValue_Argument] == 2 ? Kill_Self() : Log_Drawer();
    };
    Draw_Objects();
    // The order is the drawer, then that object's drawer scripts. The type 0 object is listed but
    // logs nothing because its type has no drawer, and the negative code is neither listed nor
    // drawn.
    EXPECT_EQ(DrawWorld::Seen(), "d1 s7 d2");
    EXPECT_EQ(DrawWorld::Listed(), "4:1 4:2 4:3");
    // After the pass the current object is ObjectNone, and GameFuncs[28] is back to Func_Loop.
    EXPECT_EQ(CurrObj, &ObjectNone);
    EXPECT_EQ(CurrObjValues, ObjectNone.Values);
    EXPECT_EQ(GameFuncs[28], Func_Loop);
}

TEST(DrawPass, SpawnedObjectsWaitForTheNextPassAndListsStartEmpty)
{
    DrawWorld world;
    DrawWorld::Add(1, 1100, 1100, 1);
    DrawWorld::Add(1, 1100, 1100, 2);
    // One spawned object means the last slot (tag 2) is left out of this pass: it is neither drawn
    // nor given an area.
    Num_Spawned_Objects = 1;
    // Stale counts: view 0's lists must start empty, while view 1's, which this pass does not
    // draw, must keep its count.
    NumCollisionObjects[0][6] = 5;
    NumCollisionObjects[1][4] = 1;
    Draw_Objects();
    EXPECT_EQ(DrawWorld::Seen(), "d1");
    EXPECT_EQ(DrawWorld::Listed(0), "4:1");
    EXPECT_EQ(NumCollisionObjects[1][4], 1);
    EXPECT_EQ(Object[1]->CollisionArea, AREA_NONE);

    // A drawer that spawns: the new object is not drawn in this pass.
    Num_Spawned_Objects = 0;
    EnemyDefs[1].Drawer_Callback = [] {
        Log_Drawer();
        // The condition stops the spawn after the first one. The new slot lies past the count the
        // pass started with, so it is expected to give no "d3".
        if (Registers[REG_OBJECTS_IN_USE] == 2) {
            DrawWorld::Add(1, 1100, 1100, 3);
            Num_Spawned_Objects++;
        }
    };
    Draw_Objects();
    EXPECT_EQ(DrawWorld::Seen(), "d1 d2");
}

TEST(DrawPass, AViewOtherThanZeroOrOneDrawsNothing)
{
    DrawWorld world;
    DrawWorld::Add(1, 1100, 1100, 1);
    DrawWorld::Add(OBJ_WATER, 0, 0, 2);
    // View 2 gets nothing, not even the water drawer, and its objects keep AREA_NONE.
    Registers[REG_CURRENT_PLAYER] = 2;
    Draw_Objects();
    EXPECT_EQ(DrawWorld::Seen(), "");
    EXPECT_EQ(Object[0]->CollisionArea, AREA_NONE);
}

TEST(DrawPass, StatusObjectsWaterAndCubeByCode)
{
    struct Case {
        const char *name;
        int32_t code;
        // Index 14 holds the view number for per-player codes, so a 13-value record has no view to
        // match.
        int32_t value14;   // -1: the record has 13 values
        int32_t view, skip_phase;
        const char *seen;
        int32_t code_after;
    };
    const Case cases[] = {
        {"undrawn status object converts, not drawn", OBJ_STATUS_UNDRAWN, -1, 0, 0, "", OBJ_STATUS},
        {"per-player one in its view", OBJ_PLAYER_STATUS_UNDRAWN, 1, 1, 0, "", OBJ_PLAYER_STATUS},
        {"per-player one in the other view", OBJ_PLAYER_STATUS_UNDRAWN, 1, 0, 0, "", OBJ_PLAYER_STATUS_UNDRAWN},
        {"status object", OBJ_STATUS, -1, 0, 0, "title1", OBJ_STATUS},
        {"per-player status object in its view", OBJ_PLAYER_STATUS, 0, 0, 0, "title1", OBJ_PLAYER_STATUS},
        {"per-player status object elsewhere", OBJ_PLAYER_STATUS, 0, 1, 0, "", OBJ_PLAYER_STATUS},
        {"per-player status object without a view", OBJ_PLAYER_STATUS, -1, 0, 0, "", OBJ_PLAYER_STATUS},
        {"water", OBJ_WATER, -1, 0, 0, "water", OBJ_WATER},
        {"water on a skipped frame", OBJ_WATER, -1, 0, 1, "", OBJ_WATER},
        {"cube world", OBJ_CUBE_WORLD, -1, 0, 0, "cube", OBJ_CUBE_WORLD},
        {"player object", OBJ_PLAYER_MOVER, 0, 0, 0, "", OBJ_PLAYER_MOVER},
        {"unknown code", 9500, -1, 0, 0, "", 9500},
    };
    for (const Case &c : cases) {
        DrawWorld world;
        // Fifteen values are enough to hold index 14.
        ObjectRecord *o = DrawWorld::Add(c.code, 0, 0, 1, c.value14 < 0 ? 13 : 15);
        if (c.value14 >= 0)
            o->Values[14] = c.value14;
        Registers[REG_CURRENT_PLAYER] = c.view;
        // A nonzero skip phase marks a frame that is not shown; the water case checks that nothing
        // is drawn then.
        Registers[REG_FRAME_SKIP_PHASE] = c.skip_phase;
        Draw_Objects();
        EXPECT_EQ(DrawWorld::Seen(), c.seen) << c.name;
        EXPECT_EQ(o->Values[ObjValue_Type], c.code_after) << c.name;
        EXPECT_EQ(DrawWorld::Listed(c.view), "") << c.name;
    }
}

TEST(DrawPass, PlayerDrawerDrawsAsThatPlayerThenRestoresTheView)
{
    DrawWorld world;
    Num_Player_Types = 2;
    Players[1].Type = 1;
    Players[0].Type = 0;
    // Index 13 holds the player slot to draw. With two players, slot 2 has no player and logs
    // nothing.
    ObjectRecord *draws_1 = DrawWorld::Add(OBJ_PLAYER_DRAWER, 0, 0, 1, 14);
    draws_1->Values[13] = 1;
    ObjectRecord *draws_0 = DrawWorld::Add(OBJ_PLAYER_DRAWER, 0, 0, 2, 14);
    draws_0->Values[13] = 0;
    ObjectRecord *no_slot = DrawWorld::Add(OBJ_PLAYER_DRAWER, 0, 0, 3, 14);
    no_slot->Values[13] = 2;
    Registers[REG_CURRENT_PLAYER] = 1;
    // Both drawn entries are expected to say "current": the pass makes each drawn player current,
    // then puts back view 1.
    Make_Player_Current(1);
    Draw_Objects();
    EXPECT_EQ(DrawWorld::Seen(), "player1 current player0 current");
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);

    // A player without a loaded character is not drawn; the view is restored all the same.
    Players[0].Type = 2;
    Registers[REG_CURRENT_PLAYER] = 0;
    Draw_Objects();
    EXPECT_EQ(DrawWorld::Seen(), "player1 current");
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
    // The pointer had been left at player 1 and is now player 0, so the pass is expected to
    // restore CurrPlayer_Ptr from the register rather than from its earlier value.
    EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
}

TEST(DrawPass, PlanesPickTheirDrawerByKindAndOpacityWithTheirPaletteOffset)
{
    DrawWorld world;
    for (uint8_t kind = 0; kind <= 6; kind++)
        LE_InsertLayer(kind, 4, 4, kind);
    for (uint8_t kind = 0; kind <= 6; kind++) {
        for (uint16_t opaque : {0, 1}) {
            SCOPED_TRACE(std::to_string(kind) + (opaque ? " opaque" : ""));
            // Resetting the count reuses slot 0, so each pass draws just the one plane object
            // added below.
            Registers[REG_OBJECTS_IN_USE] = 0;
            Tile_Plane[kind].kind = kind;
            // Bit 0 is the opacity bit that picks the opaque twin: the expected drawer number is
            // kind + 6 * opaque.
            Tile_Plane[kind].flags = opaque | 2;
            // A distinct offset per kind shows that the plane's own offset is the one applied. For
            // example, kind 3 opaque expects "layer9 plane3 pal48".
            Tile_Plane[kind].pal_offset = 16 * kind;
            ObjectRecord *plane = DrawWorld::Add(OBJ_TILE_PLANE, 0, 0, 1, 16);
            plane->Values[13] = kind;
            plane->Values[14] = plane->Values[15] = 1;
            Draw_Objects();
            const std::string expected = "layer" + std::to_string(kind + 6 * opaque) + " plane" +
                                         std::to_string(kind) + " pal" + std::to_string(16 * kind);
            // Kind 6 has no drawer entry, so that plane draws nothing.
            EXPECT_EQ(DrawWorld::Seen(), kind <= 5 ? expected : "");
            // LongPal must be back at the bank's start after each pass, or a later plane or object
            // would draw with the shifted palette.
            EXPECT_EQ(LongPal, Palettes);
        }
    }
    Free_Tile_Planes();
}

TEST(DrawPass, APlaneDrawsWhenVisibleInTheViewsBank)
{
    struct Case {
        const char *name;
        int32_t bank, plane, visible0, visible1;
        uint16_t pal_offset;
        const char *seen;
    };
    // The bank register picks which visibility value counts: index 14 for bank 0 and index 15 for
    // bank 1. A bank of 2 or a plane index outside 0..1 draws nothing.
    const Case cases[] = {
        {"bank 0", 0, 1, 1, 0, 0, "layer0 plane1 pal0"},
        {"hidden in bank 0", 0, 1, 0, 1, 0, ""},
        {"bank 1", 1, 1, 0, 5, 0, "layer0 plane1 pal512"},
        {"hidden in bank 1", 1, 1, 5, 0, 0, ""},
        {"bank out of range", 2, 1, 1, 1, 0, ""},
        {"plane 2 of 2", 0, 2, 1, 1, 0, ""},
        {"negative plane", 0, -1, 1, 1, 0, ""},
        {"offset past the palettes counts as 0", 1, 0, 1, 1, 300, "layer0 plane0 pal512"},
        {"offset to the last bank's end", 0, 0, 1, 1, 768, "layer0 plane0 pal768"},
    };
    for (const Case &c : cases) {
        DrawWorld world;
        LE_InsertLayer(0, 4, 4, 0);
        LE_InsertLayer(1, 4, 4, 0);
        Tile_Plane[0].pal_offset = Tile_Plane[1].pal_offset = c.pal_offset;
        Registers[REG_PALETTE_BANK] = c.bank;
        // LongPal is moved as well as the register, so the logged offset includes the bank's
        // start.
        SetPalettePtr(uint8_t(c.bank));
        ObjectRecord *plane = DrawWorld::Add(OBJ_TILE_PLANE, 0, 0, 1, 16);
        plane->Values[13] = c.plane;
        plane->Values[14] = c.visible0;
        plane->Values[15] = c.visible1;
        Draw_Objects();
        EXPECT_EQ(DrawWorld::Seen(), c.seen) << c.name;
        Free_Tile_Planes();
    }
}

// Code 9993 at 8 bits (colour 0) and 32 bits (the palette's entry 0), only on shown frames, and
// never past the picture's end from a view origin one view on.
TEST(DrawPass, ScreenClearFillsTheViewWithColourZero)
{
    struct Case {
        uint32_t mode;
        uint32_t pixel;
        int32_t skip_phase;
    };
    // Pixel is the bytes per pixel: 1 for mode 0 and 4 for mode 20.
    for (const Case &c : {Case{0, 1, 0}, Case{20, 4, 0}, Case{0, 1, 1}, Case{20, 4, 1}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " skip " + std::to_string(c.skip_phase));
        DrawWorld world;
        Set_Draw_Mode(c.mode);
        Palettes[0] = 0x00123456;
        Palettes[1] = 0x00ABCDEF;
        LongPal = Palettes;
        uint8_t *const start = double_buffer;
        uint8_t *const end = Render_Buffer_End();
        ASSERT_EQ(end, start + BufferSize);
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        Registers[REG_FRAME_SKIP_PHASE] = c.skip_phase;
        // A canary row after the picture.
        std::memset(start, 0xAA, BufferSize + 320 * c.pixel);
        DrawWorld::Add(OBJ_CLEAR_SCREEN, 0, 0, 1);

        // The second view's origin half a view before the picture's end: the clear stops there.
        const size_t half = size_t(320) * 240 * c.pixel / 2;
        uint8_t *const origin = end - half;
        // Pointing double_buffer at the origin puts the view there; it is put back right after the
        // pass so the checks and the next case use the real buffer.
        double_buffer = origin;
        Draw_Objects();
        double_buffer = start;
        std::vector<uint8_t> cleared(half, 0xAA);
        for (size_t i = 0; !c.skip_phase && i < half; i++)
            cleared[i] = c.mode == 0 ? 0 : uint8_t(0x00123456u >> (8 * (i % 4)));
        EXPECT_EQ(std::vector<uint8_t>(origin, end), cleared);
        // Bytes before the origin must stay untouched.
        EXPECT_EQ(std::vector<uint8_t>(start, origin), std::vector<uint8_t>(origin - start, 0xAA));
        EXPECT_EQ(std::vector<uint8_t>(end, end + 320 * c.pixel), std::vector<uint8_t>(320 * c.pixel, 0xAA));
    }
}

TEST(DrawPass, ScreenClearCoversRegister13By14PixelsOnly)
{
    DrawWorld world;
    Set_Draw_Mode(0);
    Registers[REG_VIEW_WIDTH] = 10;
    Registers[REG_VIEW_HEIGHT] = 3;
    std::memset(double_buffer, 0xAA, BufferSize);
    DrawWorld::Add(OBJ_CLEAR_SCREEN, 0, 0, 1);
    Draw_Objects();
    // A 10 x 3 view clears 30 contiguous bytes from the origin, not three rows of the 320-pixel
    // picture, and byte 30 keeps its 0xAA.
    EXPECT_EQ(std::vector<uint8_t>(double_buffer, double_buffer + 31),
              [] { std::vector<uint8_t> v(31, 0); v[30] = 0xAA; return v; }());
}

} // namespace
