#include "brask/brask.h"
#include "files/files.h"
#include "game_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace {

// With no character loaded, a slot only takes the type; the current player, the schedulers and
// the player's other values stay as they were.
TEST(SetPlayer, ATypeThatNamesNoCharacterOnlyChangesTheType)
{
    GameRegisters registers;
    Init_Players();
    NumPlayerConstants = 9;
    NumPlayerVars = 39;
    Allocate_Players();
    Make_Player_Current(1);
    FuncStruct scripts;
    AniFuncStruct animation;
    CurrFuncStruct = RunningFuncStruct = &scripts;
    Curr_Animation = &animation;
    Players[0].Vars[Player_Y_Pos] = 100;
    Players[0].Constants[0] = 5;

    Set_Player(0, 7);
    EXPECT_EQ(Players[0].Type, 7);
    EXPECT_EQ(Players[0].Vars[Player_Type], 7);
    EXPECT_EQ(Players[0].Vars[Player_Y_Pos], 100);
    EXPECT_EQ(Players[0].Constants[0], 5);
    EXPECT_EQ(Players[1].Type, 255);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    EXPECT_EQ(CurrFuncStruct, &scripts);
    EXPECT_EQ(RunningFuncStruct, &scripts);
    EXPECT_EQ(Curr_Animation, &animation);
    CurrFuncStruct = RunningFuncStruct = nullptr;
    Curr_Animation = nullptr;
}

} // namespace
