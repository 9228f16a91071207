/*
 * Checks that Reset_Brask, run after the players are allocated and one is made current, empties
 * every player slot, sets its type to 255, and clears the current-player pointers and
 * TileTest_XSize.
 */
#include "brask/brask.h"
#include "files/files.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace {

TEST(BraskReset, FreesEverySlotAndClearsTheCurrentPlayer)
{
    InitRam();
    NumPlayerConstants = 9;
    NumPlayerVars = 39;
    Init_Players();
    Allocate_Players();
    // A current player gives the reset pointers to clear.
    Make_Player_Current(1);

    Reset_Brask();
    for (const PlayerSlot &slot : Players) {
        EXPECT_EQ(slot.Constants, nullptr);
        EXPECT_EQ(slot.Vars, nullptr);
        EXPECT_EQ(slot.Type, 255);
        EXPECT_EQ(slot.Ani_Scripts.SlotCount, 0);
        EXPECT_EQ(slot.Ani_Scripts.SlotFunctions, nullptr);
        EXPECT_EQ(slot.Ani_Scripts.Frames, nullptr);
        EXPECT_EQ(slot.Scripts.SlotFunctions, nullptr);
    }
    EXPECT_EQ(CurrPlayer_Ptr, nullptr);
    EXPECT_EQ(CurrPlayer_Data, nullptr);
    EXPECT_EQ(CurrPlayer_ActiveData, nullptr);
    EXPECT_EQ(TileTest_XSize, 0);
}

} // namespace
