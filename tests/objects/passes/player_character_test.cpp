// A player with a character, stepped by the move pass: mode functions, key rules, free flight and
// the animation step together.
#include "objects/passes/passes.h"
#include "brask/brask.h"
#include "character_fixture.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr uint16_t KEY_37_HELD = 128 + 37;

// Slot 0 with character 0 and its player object. Character functions: 0 and 1 trace 1 and 2 (the
// mode's Before and After), 2 sets Player_X_Vel to 300 (the rule on key 37 held), 3 is the
// animation, which sets register 200 to 1, 2, 3, 4 in its first four frames.
struct CharacterPass {
    ScriptWorld world{0};
    CharacterWorld characters;

    CharacterPass()
    {
        characters.functions.Add("before", {{CHR_TRACE, 1}});
        characters.functions.Add("after", {{CHR_TRACE, 2}});
        characters.functions.Add("fly", {{CHR_SET, Player_X_Vel, 300}});
        characters.functions.Add("ani", {{45, 200, 1}, {79}, {45, 200, 2}, {79}, {45, 200, 3}, {79}, {45, 200, 4}, {79}});
        HandBuiltCharacter &chr = characters.Character({0xFFFF});
        chr.Frame(-8, 8, -16, 16);
        chr.animations = {3};
        chr.Mode(0, 1, {{{KEY_37_HELD}, 2}});
        characters.Install();
        Total_Keys = KEY_PLANE_BYTES;
        key_table = static_cast<uint8_t *>(std::calloc(Total_Keys, 1));
        Registers[REG_PAUSE_BITS] = 0;
        Registers[REG_LEVEL_STATE] = 1;

        Players[0].Vars[Player_X_Pos] = 100;
        Players[0].Vars[Player_Y_Pos] = 216;
        Set_Player(0, 0);   // stands on row 200 + 16
        ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
        o->Values[ObjValue_Type] = OBJ_PLAYER_MOVER;
        o->Spawn_Type = OBJ_PLAYER_MOVER;
        o->CollisionArea = AREA_PLAIN;
        o->Values = static_cast<int32_t *>(std::realloc(o->Values, 14 * sizeof(int32_t)));
        for (uint16_t i = o->Num_Values; i < 14; i++)
            o->Values[i] = 0;
        o->Num_Values = 14;
        o->Values[13] = 0;
        Registers[200] = 0;
    }

    static void Pass()
    {
        Object[0]->CollisionArea = AREA_PLAIN;
        Move_Objects();
    }
};

TEST(PlayerCharacter, AHeldKeyFliesThePlayerFromTheSecondPass)
{
    CharacterPass w;
    int32_t *vars = Players[0].Vars;
    EXPECT_EQ(vars[Player_Y_Pos], 200);
    vars[Player_Path_Mode] = 5;
    key_table[KEY_37_HELD] = 1;

    CharacterPass::Pass();
    // The mode's Before and After ran around the rule, for player 0, with the player loop.
    EXPECT_EQ(Character_Log(), "10P 20P");
    EXPECT_EQ(vars[Player_X_Vel], 300);
    EXPECT_EQ(vars[Player_X_Pos], 100) << "the player object had not stepped before this pass";
    EXPECT_EQ(Registers[200], 2) << "animated once";
    for (int pass = 2; pass <= 10; pass++)
        CharacterPass::Pass();
    // Nine free-flight moves of 300/256 pixel.
    EXPECT_EQ(vars[Player_X_Pos], 110);
    EXPECT_EQ(vars[Player_X_Count], 140);
    EXPECT_EQ(vars[Player_Y_Pos], 200);
    EXPECT_EQ(vars[Player_Motion_Angle], 0);
    EXPECT_EQ(Players[0].Box_Right, 8);
    EXPECT_EQ(Character_Log().size(), std::string("10P 20P").size() * 9 + 8);
}

// Past the mover tables, negative modes included, nothing moves and the animation still steps.
TEST(PlayerCharacter, ModesPastTheTablesAnimateAndStay)
{
    for (int32_t mode : {9, -1, 0x7FFFFFFF}) {
        CharacterPass w;
        int32_t *vars = Players[0].Vars;
        vars[Player_Path_Mode] = mode;
        vars[Player_X_Vel] = 300;
        CharacterPass::Pass();
        CharacterPass::Pass();
        EXPECT_EQ(vars[Player_X_Pos], 100) << mode;
        EXPECT_EQ(vars[Player_X_Count], 0) << mode;
        EXPECT_EQ(Registers[200], 3) << mode;
    }
}

} // namespace
