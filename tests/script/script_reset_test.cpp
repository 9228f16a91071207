/*
 * Fills the script state with registers, a queued game-function request, two grown game scheduler
 * slots, a break flag and two texts, then checks that Reset_Script frees or zeroes each of them.
 * It then builds a new game with one empty function and checks that the request queued before the
 * reset never reaches the register, while a request queued afterwards still does.
 */
#include "handbuilt.h"
#include "files/files.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptReset, FreesTheRegistersAndSchedulerAndDropsQueuedRequests)
{
    Num_Registers = 100;
    InitRam();
    // This request is queued before the reset so that the second half can show it was dropped.
    Queue_Game_Function(0, 42);
    CurrFuncStruct = &GameFuncStruct;
    Func_GrowFuncStruct();
    Func_GrowFuncStruct();
    BreakFunction = 1;
    Grow_Texts(2);
    Texts[1] = CopyText("text");
    NumTexts = 2;
    NumActTexts = 2;

    Reset_Script();
    EXPECT_EQ(Texts, nullptr);
    EXPECT_EQ(NumTexts, 0);
    EXPECT_EQ(NumActTexts, 0);
    EXPECT_EQ(Registers, nullptr);
    EXPECT_EQ(Num_Registers, 0u);
    EXPECT_EQ(GameFuncStruct.SlotCount, 0);
    EXPECT_EQ(GameFuncStruct.SlotFunctions, nullptr);
    EXPECT_EQ(GameFuncStruct.SlotInstructions, nullptr);
    EXPECT_EQ(CurrFuncStruct, nullptr);
    EXPECT_EQ(BreakFunction, 0);
    EXPECT_EQ(GameFuncData.Entries, nullptr);
    EXPECT_EQ(GameFuncData.Total_Count, 0);

    // The request queued before the reset does not run in the next game.
    Num_Registers = 100;
    InitRam();
    // The -1 value shows whether any queued request wrote its parameter here.
    Registers[REG_TRACKER_EVENT] = -1;
    HandBuiltFunctions functions;
    functions.Add("Beat", {});
    functions.Attach(GameFuncStruct, Default_Game_Handlers);
    CurrFuncStruct = &GameFuncStruct;
    Run_Queued_Game_Functions();
    EXPECT_EQ(Registers[REG_TRACKER_EVENT], -1);
    EXPECT_EQ(GameFuncStruct.SlotCount, 0);
    Queue_Game_Function(0, 43);
    Run_Queued_Game_Functions();
    EXPECT_EQ(Registers[REG_TRACKER_EVENT], 43) << "the queue still works after the reset";
}

} // namespace
