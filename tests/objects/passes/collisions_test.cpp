// The collision pass end to end: the draw pass lists what the view shows, and the next move pass's
// player script meets it through the collision-test instruction.
#include "objects/passes/passes.h"
#include "brask/brask.h"
#include "character_fixture.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace {

// The collision scripts' instruction: the current player's variable of word 1 goes up by one.
constexpr int32_t BUMP = 1002;
void Bump()
{
    CurrPlayer_ActiveData[ThisFunc[1]]++;
}

// A level 1024 pixels wide that wraps across, seen from (0, 0) through 320 x 224 pixels. Player 0
// has a character and a player object; its script runs the collision test of the current player
// every frame. Three objects of type 1, whose collision script bumps the player's Player_DebugNum:
// one in view, one whose copy a wrap width to the left is in view, one out of view.
struct CollisionLevel {
    ScriptWorld world{0};
    CharacterWorld characters;
    HandBuiltFunctions collide;

    CollisionLevel()
    {
        GameFuncs[BUMP] = Bump;
        collide.Add("bump", {{BUMP, Player_DebugNum}});
        collide.Attach(CollideObject, GameFuncs.data());
        Resize_Object_Types(2);
        EnemyDefs[1].Collision_Callback = CollisionFuncs[0];
        EnemyDefs[1].Collision_Script = 0;

        // Character function 0 tests collisions and goes on from its start next frame.
        characters.functions.Add("watch", {{842}, {1553, 0}});
        HandBuiltCharacter &chr = characters.Character({0xFFFF});
        chr.Frame(-8, 8, -16, 16);
        chr.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION);
        characters.Install();
        Set_Player(0, 0);
        Players[0].Vars[Player_Path_Mode] = 9;   // no ground mover
        CurrFuncStruct = &Players[0].Scripts;
        Func_CallFunction(0);

        Registers[REG_PAUSE_BITS] = 0;
        Registers[REG_LEVEL_STATE] = 1;
        Registers[REG_CURRENT_PLAYER] = 0;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 224;
        Registers[REG_CAMERA_X] = Registers[REG_CAMERA_Y] = 0;
        Registers[REG_LEFT_BOUND_P0] = Registers[REG_TARGET_LEFT_P0] = 0;
        Registers[REG_TOP_BOUND_P0] = Registers[REG_TARGET_TOP_P0] = 0;
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_TARGET_RIGHT_P0] = 1024;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_TARGET_BOTTOM_P0] = 1024;
        Registers[REG_WRAP_WIDTH_P0] = Registers[REG_WRAP_HEIGHT_P0] = 1024;
        Registers[REG_WRAP_X_ON_P0] = 1;

        ObjectRecord *player = Add(OBJ_PLAYER_MOVER, 100, 100);
        Resize_Object_Values(*player, 14);
        player->Values[13] = 0;
        Add(1, 150, 100);    // in view
        Add(1, 1000, 100);   // its copy at -24 is in view
        Add(1, 600, 100);    // out of view
    }
    ~CollisionLevel()
    {
        CollideObject.FunctionList = nullptr;
        CollideObject.FunctionCount = 0;
    }

    static ObjectRecord *Add(int32_t type, int32_t x, int32_t y)
    {
        ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
        o->Values[ObjValue_Type] = type;
        o->Values[ObjValue_X_Pos] = x;
        o->Values[ObjValue_Y_Pos] = y;
        o->CollisionArea = AREA_NONE;
        return o;
    }

    static void Frame()
    {
        // The player object is stepped wherever it stands.
        Object[0]->CollisionArea = AREA_PLAIN;
        Move_Objects();
        Registers[REG_CURRENT_PLAYER] = 0;
        Draw_Objects();
    }
};

TEST(CollisionPass, APlayerScriptMeetsTheObjectsItsViewShowsEveryFrame)
{
    CollisionLevel level;
    Draw_Objects();
    EXPECT_EQ(NumCollisionObjects[0][AREA_PLAIN], 1);
    EXPECT_EQ(NumCollisionObjects[0][3], 1);
    for (int32_t frame = 1; frame <= 5; frame++) {
        CollisionLevel::Frame();
        EXPECT_EQ(Players[0].Vars[Player_DebugNum], 2 * frame) << "frame " << frame;
    }
    EXPECT_EQ(Players[0].Vars[Player_Collision_Area], AREA_PLAIN);
}

} // namespace
