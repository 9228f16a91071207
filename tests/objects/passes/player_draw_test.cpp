// Drawing a player: its animation slots' frames by orientation and flash, and debug placement's
// drawing and placing of the selected type.
#include "objects/passes/passes.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "brask/brask.h"
#include "game/game.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "sprite_log.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The character's three frames and the debug type's two.
std::array<SpriteFrame, 3> Character_Frames{};
std::array<SpriteFrame, 2> Type_Frames{};

std::string Frame_Name(const SpriteFrame *frame)
{
    if (frame >= Character_Frames.data() && frame < Character_Frames.data() + Character_Frames.size())
        return "c" + std::to_string(frame - Character_Frames.data());
    if (frame >= Type_Frames.data() && frame < Type_Frames.data() + Type_Frames.size())
        return "t" + std::to_string(frame - Type_Frames.data());
    return "?";
}

using sprite_log::Seen;

constexpr int32_t OBJECT_DRAW = 1408;
constexpr int32_t PLACE_OBJECT = 1132;

// Player 0 current at (500, 600) with the three character frames and two free animation slots;
// the camera at (3000, 4000); recording sprite entries. Object type 1 has one sprite set of the
// two type frames; the debug scripts run from a hand-built list.
struct PlayerDraw {
    ScriptWorld world{1};
    HandBuiltFunctions scripts;
    PlayerSlot &player = Players[0];

    PlayerDraw()
    {
        sprite_log::Install(Frame_Name);
        Registers[REG_CAMERA_X] = 3000;
        Registers[REG_CAMERA_Y] = 4000;
        player.Frames = Character_Frames.data();
        player.Num_Frames = uint16_t(Character_Frames.size());
        Make_Player_Current(0);
        Curr_Animation = &player.Ani_Scripts;
        Ani_ResizeFuncStruct(2);
        player.Ani_Scripts.FunctionCount = 4;
        for (uint32_t s = 0; s < 2; s++)
            player.Ani_Scripts.SlotFunctions[s] = FREE_SLOT;
        Curr_Animation = nullptr;
        Vars()[Player_X_Pos] = 500;
        Vars()[Player_Y_Pos] = 600;

        Resize_Object_Types(2);
        EnemyDef &type = EnemyDefs[1];
        type.Priority = 5;
        type.Num_Sprite_Sets = 1;
        type.Sprite_Sets = static_cast<SpriteFrame **>(CheckedZalloc(1, sizeof(SpriteFrame *), "test sets"));
        type.Sprite_Set_Sizes = static_cast<uint16_t *>(CheckedZalloc(1, sizeof(uint16_t), "test sets"));
        type.Sprite_Sets[0] = Type_Frames.data();
        type.Sprite_Set_Sizes[0] = uint16_t(Type_Frames.size());
        type.DebugDraw_Script = type.DebugPlace_Script = 0xFFFF;
    }

    static int32_t *Vars() { return CurrPlayer_ActiveData; }

    // Slot s runs and shows frame `frame`.
    void Run_Slot(uint32_t s, int16_t frame)
    {
        player.Ani_Scripts.SlotFunctions[s] = 1;
        player.Ani_Scripts.Frames[s] = frame;
    }

    // `count` debug entries, all naming type 1, entry `selected` chosen, in debug placement.
    static void Debug_Placement(uint8_t count, int32_t selected)
    {
        Clear_Debug_List();
        if (count > 0) {
            DebugListing = static_cast<uint16_t *>(CheckedZalloc(count, sizeof(uint16_t), "test list"));
            std::fill_n(DebugListing, count, uint16_t(1));
        }
        Num_Debug_Objects = count;
        Vars()[Player_DebugNum] = selected;
        Vars()[Player_Path_Mode] = 8;
    }

    // Makes function `records` type 1's debug-draw (or debug-place) script.
    void Debug_Script(bool draw, std::initializer_list<std::vector<int32_t>> records)
    {
        const uint16_t n = scripts.Add(draw ? "debugdraw" : "debugplace", records);
        scripts.Attach(draw ? DBDrawObject : DBPlaceObject, GameFuncs.data());
        (draw ? EnemyDefs[1].DebugDraw_Script : EnemyDefs[1].DebugPlace_Script) = n;
    }
};

TEST(PlayerDraw, TheFlashTimerHidesThePlayerWhileBitTwoIsSet)
{
    PlayerDraw w;
    w.Run_Slot(0, 2);
    for (int32_t timer = 0; timer < 12; timer++) {
        PlayerDraw::Vars()[Player_Flash_Timer] = timer;
        Draw_Player();
        EXPECT_EQ(Seen(), (timer & 4) ? "" : "S c2 500,600") << timer;
    }
}

TEST(PlayerDraw, RunningSlotsDrawInSlotOrderAndASlotWithoutAFrameIsSkipped)
{
    PlayerDraw w;
    Draw_Player();
    EXPECT_EQ(Seen(), "");
    w.Run_Slot(0, 1);
    w.Run_Slot(1, 0);
    Draw_Player();
    EXPECT_EQ(Seen(), "S c1 500,600; S c0 500,600");
    EXPECT_EQ(Curr_Animation, &w.player.Ani_Scripts);
    EXPECT_EQ(CurrFuncStruct, &w.player.Ani_Scripts);
    // Frame 9 of a character of 3, a negative frame and a freed slot draw nothing.
    w.player.Ani_Scripts.Frames[0] = 9;
    Draw_Player();
    EXPECT_EQ(Seen(), "S c0 500,600");
    w.player.Ani_Scripts.Frames[1] = -1;
    w.player.Ani_Scripts.SlotFunctions[0] = 4;
    w.player.Ani_Scripts.Frames[0] = 2;
    Draw_Player();
    EXPECT_EQ(Seen(), "");
}

TEST(PlayerDraw, TheBlitterFollowsDirectionAgainstInvert)
{
    struct Case {
        int32_t x_dir, invert_mirror, y_dir, invert_flip;
        const char *seen;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "S c0 500,600"},   {1, 1, 0, 0, "S c0 500,600"},  {1, 0, 0, 0, "B c0 500,600"},
        {0, 1, 0, 0, "B c0 500,600"},   {0, 0, 1, 0, "U c0 500,600"},  {0, 0, 1, 1, "S c0 500,600"},
        {1, 0, 0, 1, "BU c0 500,600"},  {1, 1, 1, 1, "S c0 500,600"},
    };
    PlayerDraw w;
    w.Run_Slot(0, 0);
    for (const Case &c : cases) {
        int32_t *vars = PlayerDraw::Vars();
        vars[Player_X_Dir] = c.x_dir;
        vars[Player_InvertMirror] = c.invert_mirror;
        vars[Player_Y_Dir] = c.y_dir;
        vars[Player_InvertFlip] = c.invert_flip;
        Draw_Player();
        EXPECT_EQ(Seen(), c.seen) << c.x_dir << c.invert_mirror << c.y_dir << c.invert_flip;
    }
}

TEST(PlayerDraw, DebugPlacementWrapsTheSelection)
{
    struct Case {
        uint8_t count;
        int32_t selected, stored;
    };
    const Case cases[] = {{5, -1, 4}, {5, 5, 0}, {5, 3, 3}, {5, 200, 0}, {1, -7, 0}};
    PlayerDraw w;
    for (const Case &c : cases) {
        PlayerDraw::Debug_Placement(c.count, c.selected);
        Draw_Player();
        EXPECT_EQ(PlayerDraw::Vars()[Player_DebugNum], c.stored) << int(c.count) << " " << c.selected;
        PlayerDraw::Vars()[Player_DebugNum] = c.selected;
        ScriptWorld::Run(Func_Player_PlaceObject, {PLACE_OBJECT});
        EXPECT_EQ(PlayerDraw::Vars()[Player_DebugNum], c.stored) << int(c.count) << " " << c.selected;
    }
}

TEST(PlayerDraw, WithNoTypesListedTheModeDrawsThePlayerAndPlacingPlacesNothing)
{
    struct Case {
        int32_t selected, stored;
    };
    PlayerDraw w;
    w.Run_Slot(0, 1);
    EnemyDefs[1].DebugPlace_Callback = DebugPlaceFuncs[1]; // the standard placer: spawns at the player
    for (const Case c : {Case{-3, -1}, Case{2, 0}, Case{0, 0}}) {
        PlayerDraw::Debug_Placement(0, c.selected);
        Draw_Player();
        EXPECT_EQ(Seen(), "S c1 500,600");
        const int32_t used = Registers[REG_OBJECTS_IN_USE];
        ScriptWorld::Run(Func_Player_PlaceObject, {PLACE_OBJECT});
        EXPECT_EQ(PlayerDraw::Vars()[Player_DebugNum], c.stored);
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], used);
    }
}

TEST(PlayerDraw, ADebugDrawScriptDrawsTheSelectedTypeAtThePlayerInsteadOfThePlayer)
{
    PlayerDraw w;
    w.Run_Slot(0, 1);
    EnemyDefs[1].DebugDraw_Callback = DebugDrawFuncs[1]; // frame 0 of set 0 at the player
    // Frame 1 ten pixels right of and two above the player (the offset is signed 16-bit), mirrored; set 1 and mode 4 draw nothing.
    w.Debug_Script(true, {{OBJECT_DRAW, 0, 1, 10, 0xFFFE, 1}, {OBJECT_DRAW, 1, 0, 0, 0, 0}, {OBJECT_DRAW, 0, 0, 0, 0, 4}});
    PlayerDraw::Debug_Placement(2, 1);
    CurrObj = Object[0];
    CurrObjValues = Object[0]->Values;
    Object[0]->Values[ObjValue_X_Pos] = 77;
    Draw_Player();
    EXPECT_EQ(Seen(), "S t0 500,600; B t1 510,598");
    EXPECT_EQ(GameFuncs[OBJECT_DRAW], Func_ObjectDraw);
    // The same script outside debug drawing draws the current object's type at the object.
    Object[0]->Values[ObjValue_Type] = 1;
    ScriptWorld::Run(Func_ObjectDraw, {OBJECT_DRAW, 0, 1, 10, 0xFFFE, 1});
    EXPECT_EQ(Seen(), "B t1 87,-2");
    // An entry naming no loaded type draws nothing, neither the type nor the player.
    DebugListing[1] = 40;
    Draw_Player();
    EXPECT_EQ(Seen(), "");
}

TEST(PlayerDraw, APlacedResetRuleObjectResetsToWhereItsScriptLeftItAndAFullTablePlacesNothing)
{
    PlayerDraw w;
    constexpr int32_t LOCK_CURRENT_OBJECT = 139, LOCK_SLOT_3 = 4, OBJ_EQU_CONST = 144;
    EnemyDefs[1].Offscreen_Rule = 2;
    EnemyDefs[1].DebugPlace_Callback = DebugPlaceFuncs[1]; // the standard placer: spawns at the player
    // The script moves what it places (the current object) to X 520.
    w.Debug_Script(false, {{LOCK_CURRENT_OBJECT, LOCK_SLOT_3}, {OBJ_EQU_CONST, ObjValue_X_Pos, 520}});
    PlayerDraw::Debug_Placement(3, 7);
    ObjectRecord *kept = Object[0];
    CurrObj = kept;
    CurrObjValues = kept->Values;
    kept->Values[ObjValue_X_Pos] = 11;
    FuncStruct *const scripts = CurrFuncStruct;
    const int32_t used = Registers[REG_OBJECTS_IN_USE];
    ScriptWorld::Run(Func_Player_PlaceObject, {PLACE_OBJECT});
    EXPECT_EQ(PlayerDraw::Vars()[Player_DebugNum], 0);
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], used + 1);
    ObjectRecord *placed = Object[used];
    EXPECT_EQ(placed->Values[ObjValue_X_Pos], 520);
    EXPECT_EQ(placed->Values[ObjValue_Y_Pos], 600);
    ASSERT_LT(placed->Reset_Index, uint32_t(Num_Of_Reset_Objects));
    EXPECT_EQ(ResetObject[placed->Reset_Index]->Values[ObjValue_X_Pos], 520);
    EXPECT_EQ(ResetObject[placed->Reset_Index]->Values[ObjValue_Y_Pos], 600);
    EXPECT_EQ(CurrObj, kept);
    EXPECT_EQ(CurrObjValues, kept->Values);
    EXPECT_EQ(CurrFuncStruct, scripts);
    EXPECT_EQ(kept->Values[ObjValue_X_Pos], 11);

    // A full table spawns nothing: the script then works on the kept object and no copy changes.
    ResetObject[placed->Reset_Index]->Values[ObjValue_X_Pos] = 1;
    const int32_t copies = Num_Of_Reset_Objects;
    ObjectRecord *const last = SpawnedObject;
    Registers[REG_OBJECTS_IN_USE] = int32_t(NUM_OBJECTS);
    ScriptWorld::Run(Func_Player_PlaceObject, {PLACE_OBJECT});
    EXPECT_EQ(Num_Of_Reset_Objects, copies);
    EXPECT_EQ(SpawnedObject, last);
    EXPECT_EQ(ResetObject[placed->Reset_Index]->Values[ObjValue_X_Pos], 1);
    EXPECT_EQ(CurrObj, kept);
    EXPECT_EQ(kept->Values[ObjValue_X_Pos], 520);
    Registers[REG_OBJECTS_IN_USE] = used + 1;
}

// At 8 and 32 bits (draw modes 0 and 20): a frame whose left and right halves differ, drawn for a
// player facing left, lands where a direct mirrored call with the view's camera puts it.
class PlayerDrawDepth : public ::testing::TestWithParam<uint32_t> {};

TEST_P(PlayerDrawDepth, TheDrawnPlayerMatchesADirectCallOfTheBlitter)
{
    PlayerDraw w;
    Set_Draw_Mode(GetParam());
    for (uint32_t i = 0; i < 256; i++)
        Palettes[i] = i * 0x010203u + 0x40000;
    LongPal = Palettes;
    // 4 x 3: columns 1, 2, 3, 0 (transparent) in every row, so the halves differ.
    static uint8_t pixels[12] = {1, 2, 3, 0, 1, 2, 3, 0, 4, 5, 6, 0};
    SpriteFrame &frame = Character_Frames[1];
    frame = SpriteFrame{};
    frame.Width = 4;
    frame.Height = 3;
    frame.Pixels = pixels;
    frame.Draw_X = -1;
    frame.Draw_Y = -2;
    frame.Draw_X_Mirrored = -3;
    frame.Draw_Y_Flipped = -1;
    Registers[REG_CAMERA_X] = 480;
    Registers[REG_CAMERA_Y] = 590;
    w.Run_Slot(0, 1);
    PlayerDraw::Vars()[Player_X_Dir] = 1;
    std::memset(double_buffer, 0, BufferSize);
    Draw_Player();
    const std::vector<uint8_t> drawn(double_buffer, double_buffer + BufferSize);

    std::memset(double_buffer, 0, BufferSize);
    Blitters.Draw_Sprite_Backwards(&frame, 480, 590, 500, 600);
    const std::vector<uint8_t> direct(double_buffer, double_buffer + BufferSize);
    EXPECT_TRUE(drawn == direct);
    std::memset(double_buffer, 0, BufferSize);
    Blitters.Draw_Sprite(&frame, 480, 590, 500, 600);
    EXPECT_FALSE(std::vector<uint8_t>(double_buffer, double_buffer + BufferSize) == direct) << "the halves differ";
    EXPECT_NE(std::count(direct.begin(), direct.end(), 0), long(direct.size()));
}

INSTANTIATE_TEST_SUITE_P(Depths, PlayerDrawDepth, ::testing::Values(0u, 20u));

} // namespace
