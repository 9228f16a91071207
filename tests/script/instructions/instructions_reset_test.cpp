/*
 * Checks Reset_Instructions. It must put the loop handler back at game entry 28, restore the
 * overwritten entry 45, keep GameFuncs as the default table, and empty the player and object lock
 * slots.
 */
#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace {

TEST(InstructionsReset, PutsTheLoopEntryBackAndClearsTheLocks)
{
    Switch_Loop_Handler(Object_Loop);
    GameFuncs[45] = Func_DoNothing;
    LockedPlayer3 = &Players[1];
    LockedObject = &ObjectNone;

    Reset_Instructions();
    EXPECT_EQ(GameFuncs[28], Func_Loop);
    EXPECT_NE(GameFuncs[45], Func_DoNothing);
    EXPECT_EQ(Default_Game_Handlers, GameFuncs.data()) << "the default table stays installed";
    EXPECT_EQ(LockedPlayer3, nullptr);
    EXPECT_EQ(LockedObject, nullptr);
}

} // namespace
