/*
 * Tests the object-draw, line, rectangle, process-animation and spawn script instructions by
 * swapping every drawing entry of Blitters for recorders that log each call as text. DrawWorld
 * installs the recorders, places the camera, gives type 2 two sprite sets backed by Frames and
 * makes object 0 current. Each test runs a handler through ScriptWorld::Run or by setting
 * ThisFunc, then compares DrawWorld::Seen, which drains Log. The palette suffix on every entry
 * shows where LongPal pointed during the call, so the tests can check that an object's palette
 * offset applies to that call only.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"

#include "CommonIO/CommonIO.h"
#include "game/game.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the recording draw entries saw, in order.
std::vector<std::string> Log;

// The offset is counted in entries from Palettes, so bank 0 with no object offset logs " pal0".
std::string Palette_Offset()
{
    // Relies on LongPal already pointing into Palettes; DrawWorld sets it before any recorder
    // runs.
    return " pal" + std::to_string(LongPal - Palettes);
}

// Backing store for type 2's sprite sets: row is the set, column the frame. The recorders identify
// a frame only by its address in this array.
SpriteFrame Frames[2][3];

// One instance per flip mode 0..3, so the log shows which of the four sprite entries the handler
// chose.
template <int Mode>
uint8_t Record_Sprite(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y)
{
    // Flattened position of the frame; for example set 1 frame 0 is index 3, which logs as set 3/3
    // = 1 and frame 3%3 = 0.
    const long index = frame - &Frames[0][0];
    Log.push_back("sprite" + std::to_string(Mode) + " set" + std::to_string(index / 3) + " frame" +
                  std::to_string(index % 3) + " at " + std::to_string(x) + "," + std::to_string(y) + " cam " +
                  std::to_string(camx) + "," + std::to_string(camy) + Palette_Offset());
    return 1;
}

std::string Coordinates(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour)
{
    return std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," + std::to_string(y2) +
           " colour " + std::to_string(colour);
}

// The clipper under test moves the first end point by (1, 1) and reports ClipResult.
int ClipResult;
// Lets a test choose whether the line handler goes on to draw: with ClipResult 1 the following
// bline gets the moved first point, so clip 10,20 is followed by bline 11,21.
int Record_Clip(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    // The clipper receives no colour, so its entry always logs colour 0.
    Log.push_back("clip " + Coordinates(*x1, *y1, *x2, *y2, 0) + Palette_Offset());
    ++*x1;
    ++*y1;
    return ClipResult;
}

void Record_Bline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour)
{
    Log.push_back("bline " + Coordinates(x1, y1, x2, y2, colour) + Palette_Offset());
}

void Record_Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour)
{
    Log.push_back("rect " + Coordinates(x1, y1, x2, y2, colour) + Palette_Offset());
}

// Registers, live objects, recording draw entries, the camera at (1000, 2000) and bank 0's palette.
// Type 2 has two sprite sets of 3 and 1 frames; types 0 and 1 have none. The current object is
// object 0, of type 2, at (1100, 2100).
struct DrawWorld {
    ScriptWorld world;

    DrawWorld()
    {
        // Each world starts from an empty log, so Seen reports only calls made since this world
        // was built.
        Log.clear();
        // Every drawing entry the handlers reach is replaced, so no real drawing happens and each
        // call leaves a log entry.
        Blitters.Draw_Sprite = Record_Sprite<0>;
        Blitters.Draw_Sprite_Backwards = Record_Sprite<1>;
        Blitters.Draw_Sprite_Upside_Down = Record_Sprite<2>;
        Blitters.Draw_Sprite_Backwards_Upside_Down = Record_Sprite<3>;
        Blitters.Clip_Line = Record_Clip;
        Blitters.Bline = Record_Bline;
        Blitters.Draw_Rect = Record_Rect;
        // Bank 0's palette at offset 0; the plain expectations therefore end in " pal0".
        LongPal = Palettes;
        Registers[REG_CAMERA_X] = 1000;
        Registers[REG_CAMERA_Y] = 2000;

        // Zeroed types, so types 0 and 1 have no sprite sets; with Num_EnemyDefs at 3, type 3 lies
        // past the loaded types.
        EnemyDefs = static_cast<EnemyDef *>(CheckedZalloc(3, sizeof(EnemyDef), "test types"));
        Num_EnemyDefs = 3;
        EnemyDef &type = EnemyDefs[2];
        type.Num_Sprite_Sets = 2;
        type.Sprite_Sets = static_cast<SpriteFrame **>(CheckedAlloc(2 * sizeof(SpriteFrame *), "test sets"));
        type.Sprite_Sets[0] = Frames[0];
        type.Sprite_Sets[1] = Frames[1];
        // Sizes 3 and 1: set 0 has frames 0..2 and set 1 only frame 0. Frames[1][1] and
        // Frames[1][2] exist but lie past set 1's size.
        type.Sprite_Set_Sizes = static_cast<uint16_t *>(CheckedAlloc(2 * sizeof(uint16_t), "test set sizes"));
        type.Sprite_Set_Sizes[0] = 3;
        type.Sprite_Set_Sizes[1] = 1;

        // CurrObj and CurrObjValues must name the same object, because the handlers read type and
        // position through CurrObjValues.
        CurrObj = Object[0];
        CurrObjValues = CurrObj->Values;
        CurrObjValues[ObjValue_Type] = 2;
        CurrObjValues[ObjValue_X_Pos] = 1100;
        CurrObjValues[ObjValue_Y_Pos] = 2100;
    }

    // Joins the entries in call order with "; " and empties Log, so a later check in the same test
    // sees only new calls. Returns "" when nothing was drawn.
    static std::string Seen()
    {
        std::string text;
        for (const std::string &entry : Log)
            text += (text.empty() ? "" : "; ") + entry;
        Log.clear();
        return text;
    }
};

TEST(ObjectDraw, ModesPickTheSpriteDrawerAndOffsetsAreSigned16Bits)
{
    struct Case {
        int32_t set, frame, dx, dy, mode;
        const char *seen;
    };
    // The last case keeps only the low 16 bits of each word: set 0x10000 is 0, frame 0x10001 is 1,
    // dx 65535 is -1 (x 1099), dy 0x1FFFE is -2 (y 2098) and mode 0x10003 is 3.
    const Case cases[] = {
        {0, 2, 5, -6, 0, "sprite0 set0 frame2 at 1105,2094 cam 1000,2000 pal0"},
        {1, 0, 0, 0, 1, "sprite1 set1 frame0 at 1100,2100 cam 1000,2000 pal0"},
        {0, 1, 0, 0, 2, "sprite2 set0 frame1 at 1100,2100 cam 1000,2000 pal0"},
        {0, 0, 0, 0, 3, "sprite3 set0 frame0 at 1100,2100 cam 1000,2000 pal0"},
        {0, 0, 0, 0, 4, ""},
        {0, 0, 0, 0, 0xFFFF, ""},
        // Only the low 16 bits of each word count.
        {0x10000, 0x10001, 65535, 0x1FFFE, 0x10003, "sprite3 set0 frame1 at 1099,2098 cam 1000,2000 pal0"},
    };
    for (const Case &c : cases) {
        DrawWorld world;
        // Every operand from a register.
        const std::array<int32_t, 5> operands = {c.set, c.frame, c.dx, c.dy, c.mode};
        for (int32_t k = 0; k < 5; k++)
            Registers[300 + k] = operands[k];
        // 0x4000012C is register 300 with the register flag 0x40000000, so the five operands come
        // from registers 300 to 304.
        ScriptWorld::Run(Func_ObjectDraw, {1408, 0x4000012C, 0x4000012D, 0x4000012E, 0x4000012F, 0x40000130});
        EXPECT_EQ(DrawWorld::Seen(), c.seen) << c.mode;
    }
}

TEST(ObjectDraw, DrawsNothingWithoutTheTypeTheSetOrTheFrame)
{
    struct Case {
        const char *name;
        int32_t type, set, frame;
    };
    // Type 3 is one past Num_EnemyDefs. Set 2 and frames past each set's size fail the bounds
    // checks, and types 0 and 1 have no sets at all.
    const Case cases[] = {
        {"set past the type's sets", 2, 2, 0},   {"frame past the set", 2, 1, 1},
        {"frame past the first set", 2, 0, 3},   {"type without sets", 1, 0, 0},
        {"dead object", 0, 0, 0},                {"type not loaded", 3, 0, 0},
        {"negative code", -2, 0, 0},             {"special code", OBJ_STATUS, 0, 0},
    };
    for (const Case &c : cases) {
        DrawWorld world;
        CurrObjValues[ObjValue_Type] = c.type;
        // Set and frame are plain constants here, and the offsets and mode are 0, so any drawing
        // would be a mode-0 sprite at the object.
        ScriptWorld::Run(Func_ObjectDraw, {1408, c.set, c.frame, 0, 0, 0});
        EXPECT_EQ(DrawWorld::Seen(), "") << c.name;
    }
}

// The object's palette offset moves LongPal for the call only, and never so far that the 256
// entries read leave the palette registers.
TEST(ObjectDraw, PaletteOffsetHoldsForTheCallWhileInsideThePalettes)
{
    struct Case {
        uint8_t bank;
        int32_t offset;
        long seen;   // LongPal - Palettes during the call
    };
    const Case cases[] = {
        {0, 3, 3},    {0, 768, 768},   {0, 769, 0},    {0, -1, 0},
        {1, -512, 0}, {1, 256, 768},   {1, 257, 512},  {1, -513, 512},
    };
    // The expected values show where each bank's pointer starts: bank 1 plus -512 reaches 0, so it
    // starts 512 entries in. An offset is applied only while the 256 entries read stay inside both
    // banks. So 768 is the highest start: 512 + 257 = 769 and 0 - 1 are refused, and the pointer
    // stays at the bank's start.
    for (const Case &c : cases) {
        DrawWorld world;
        SetPalettePtr(c.bank);
        CurrObjValues[ObjValue_PalOffset] = c.offset;
        const std::string pal = " pal" + std::to_string(c.seen);
        ScriptWorld::Run(Func_ObjectDraw, {1408, 0, 0, 0, 0, 0});
        // All operands are 0, so the rectangle and line sit at minus the camera, (-1000, -2000).
        // ClipResult 1 lets the line through to bline, so all four calls show the offset.
        ScriptWorld::Run(Func_DrawRect, {1566, 0, 0, 0, 0, 0});
        ClipResult = 1;
        ScriptWorld::Run(Func_DrawLine, {1565, 0, 0, 0, 0, 0});
        EXPECT_EQ(DrawWorld::Seen(), "sprite0 set0 frame0 at 1100,2100 cam 1000,2000" + pal + "; rect -1000,-2000 -1000,-2000 colour 0" +
                                         pal + "; clip -1000,-2000 -1000,-2000 colour 0" + pal +
                                         "; bline -999,-1999 -1000,-2000 colour 0" + pal)
            << c.offset;
        // After the calls the pointer is back at the bank's start; the offset held only inside
        // each call.
        EXPECT_EQ(LongPal, Palettes + c.bank * PALETTE_REGISTERS);
    }
}

TEST(ObjectDraw, AnimationAndStatusScriptsDoNothingThere)
{
    EXPECT_EQ(AniFuncs[1408], Func_DoNothing);
    EXPECT_EQ(MultiScriptFuncs[1408], Func_DoNothing);
    EXPECT_EQ(GameFuncs[1408], Func_ObjectDraw);
    // 1521, 1565 and 1566 map to the same handler in all three tables.
    for (size_t id : {1521, 1565, 1566}) {
        EXPECT_EQ(AniFuncs[id], GameFuncs[id]) << id;
        EXPECT_EQ(MultiScriptFuncs[id], GameFuncs[id]) << id;
    }
}

TEST(DrawLine, WorldToScreenThenClippedAndDrawnAsSigned16Bits)
{
    DrawWorld world;
    // With ClipResult 0 the clipper rejects the line, so only the clip entry is logged.
    ClipResult = 0;
    Registers[300] = 1010;
    // World minus camera: register 300 holds 1010, giving 10; 2020 gives 20, 1500 gives 500 and
    // 1900 gives -100. The colour word 0x1FF does not appear because the clip entry has none.
    ScriptWorld::Run(Func_DrawLine, {1565, 0x4000012C, 2020, 1500, 1900, 0x1FF});
    EXPECT_EQ(DrawWorld::Seen(), "clip 10,20 500,-100 colour 0 pal0");

    ClipResult = 1;
    // The clipper gets the full 32-bit x2 of 70000, but bline gets its low 16 bits as signed:
    // 70000 - 65536 = 4464.
    ScriptWorld::Run(Func_DrawLine, {1565, 0x4000012C, 2020, 1000 + 70000, 1900, 0x40000000 | 301});
    EXPECT_EQ(DrawWorld::Seen(), "clip 10,20 70000,-100 colour 0 pal0; bline 11,21 4464,-100 colour 0 pal0");
    // The colour is the low byte of register 301: 0x1234 gives 0x34, which is 52.
    Registers[301] = 0x1234;
    ScriptWorld::Run(Func_DrawLine, {1565, 1000, 2000, 1001, 2001, 0x40000000 | 301});
    EXPECT_EQ(DrawWorld::Seen(), "clip 0,0 1,1 colour 0 pal0; bline 1,1 1,1 colour 52 pal0");
}

TEST(DrawRect, WorldToScreenWithoutClipping)
{
    DrawWorld world;
    Registers[300] = 900;
    Registers[301] = 2000 - 65536 - 7;
    // Not clipped: x1 900 - 1000 = -100, y1 -10, x2 65541 keeps its low 16 bits as 5, y2 -65543
    // becomes -7. The unflagged colour word 0x301 gives its low byte, 1.
    ScriptWorld::Run(Func_DrawRect, {1566, 0x4000012C, 1990, 1000 + 65536 + 5, 0x4000012D, 0x301});
    EXPECT_EQ(DrawWorld::Seen(), "rect -100,-10 5,-7 colour 1 pal0");
}

// The animation handler under test: records the current object and scheduler, then moves the
// current object elsewhere as a script might.
void Animation_Trace()
{
    // Records which object and Count the instruction set up, and whether CurrFuncStruct and
    // Curr_Animation point at that object's own animation slots.
    Log.push_back("ani obj" + std::to_string(CurrObj->List_ID) + " count" + std::to_string(Count) +
                  (CurrFuncStruct == &CurrObj->Ani_Scripts ? " own" : " other") +
                  (Curr_Animation == &CurrObj->Ani_Scripts ? " own" : " other"));
    // Moves the current object and Count away, so the test can check that the instruction restores
    // the caller's values.
    CurrObj = Object[3];
    CurrObjValues = Object[3]->Values;
    Count = 3;
}

TEST(ProcessObjectAni, RunsTheLockedObjectsAnimationAndRestoresTheCaller)
{
    DrawWorld draw;
    OneRunningSlot run;
    // A copy of AniFuncs, so entry 1000 can be replaced without touching the real table;
    // Default_Ani_Handlers is pointed back at AniFuncs after the call.
    InstructionTable ani = AniFuncs;
    ani[1000] = Animation_Trace;
    Default_Ani_Handlers = ani.data();
    HandBuiltFunctions functions;
    functions.Add("anim", {{1000}});

    ObjectRecord *locked = Object[1];
    // Object 1 gets the one-instruction function, and it is started as function 0 while
    // Curr_Animation points at its slots.
    functions.Attach(locked->Ani_Scripts, ani.data());
    Curr_Animation = &locked->Ani_Scripts;
    Ani_CallFunction(0);
    AniFuncStruct other;
    // Caller state that differs from the locked object's in every field, so a restore that missed
    // any of it would show in the checks below.
    Curr_Animation = &other;
    LockedObject3 = locked;
    CurrObj = Object[0];
    CurrObjValues = Object[0]->Values;
    Count = 0;
    RunningFuncStruct = &run.fs;
    BreakFunction = 1;
    int32_t record[2] = {1521, 0};
    ThisFunc = record;

    Func_ProcessObjectAni();
    Default_Ani_Handlers = AniFuncs.data();
    // The handler ran on object 1 with Count 1, and both pointers were on its own slots.
    EXPECT_EQ(DrawWorld::Seen(), "ani obj1 count1 own own");
    EXPECT_EQ(CurrObj, Object[0]);
    EXPECT_EQ(CurrObjValues, Object[0]->Values);
    EXPECT_EQ(Count, 0);
    EXPECT_EQ(CurrFuncStruct, &run.fs);
    EXPECT_EQ(RunningFuncStruct, &run.fs);
    EXPECT_EQ(Curr_Animation, &other);
    EXPECT_EQ(CurrFuncID, 0);
    EXPECT_EQ(ThisFunc, record);
    EXPECT_EQ(BreakFunction, 0);
    // Ani_DestroyFuncStruct acts on Curr_Animation, so it is pointed back at the locked object's
    // slots first.
    Curr_Animation = &locked->Ani_Scripts;
    Ani_DestroyFuncStruct();
}

TEST(SpawnInstruction, OperandsFromConstantsAndRegisters)
{
    // Two objects are in use, so the first spawn lands in Object[2] and raises REG_OBJECTS_IN_USE
    // to 3.
    ScriptWorld world(2);
    LE_InsertLayer(0, 2, 2, 0);
    std::vector<int32_t> record = {36, OBJ_TILE_PLANE, 10, 20, 30, 40, 50, 2, 0, 1};
    ThisFunc = record.data();
    Func_SpawnObject();
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    // Words 4 to 6 land in values 3, 5 and 6, and value 4 stays 0; the words after them show as 1s
    // in values 14 and 15.
    EXPECT_EQ(std::vector<int32_t>(Object[2]->Values, Object[2]->Values + 16),
              (std::vector<int32_t>{OBJ_TILE_PLANE, 10, 20, 30, 0, 40, 50, 0, 255, 0, 0, 512, 512, 0, 1, 1}));

    // The type, X and Y marked as registers; priority, argument and flags register-or-constant.
    for (int32_t k = 0; k < 6; k++)
        Registers[300 + k] = (std::array<int32_t, 6>{OBJ_PLAYER_MOVER, -5, -6, 65535, 8, 9})[k];
    // X and Y are read from registers 301 and 302 with no flag. Register 303's 65535 ends up as 0
    // in value 3.
    record = {36, int32_t(0x70000000u | 300), 301, 302, 0x40000000 | 303, 0x40000000 | 304, 0x40000000 | 305, 1, 1};
    ThisFunc = record.data();
    Func_SpawnObject();
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 4);
    EXPECT_EQ(std::vector<int32_t>(Object[3]->Values, Object[3]->Values + 14),
              (std::vector<int32_t>{OBJ_PLAYER_MOVER, -5, -6, 0, 0, 8, 9, 0, 255, 0, 0, 512, 512, 1}));
    EXPECT_EQ(SpawnedObject, Object[3]);
    // Releases the tile planes, so later tests start without them.
    Free_Tile_Planes();
}

} // namespace
