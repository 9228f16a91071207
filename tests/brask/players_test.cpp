/*
 * Checks player slot setup and the switch to a current player. Init_Players runs before
 * Allocate_Players, which sizes each slot's constants and variables as one zeroed block.
 * Make_Player_Current then points the current-player globals at a slot and loads the tile-test
 * frame, either from that player's wrap registers or from its solid plane measured in pixels.
 */
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PlayerSlots, StartEmptyWithTheirIndex)
{
    Init_Players();
    for (uint32_t p = 0; p < NumPlayerStructs; p++) {
        EXPECT_EQ(Players[p].Type, 255);
        EXPECT_EQ(Players[p].Index, p);
        EXPECT_EQ(Players[p].Constants, nullptr);
    }
    EXPECT_EQ(CurrFuncStruct, &Players[NumPlayerStructs - 1].Scripts);
    EXPECT_STREQ(Names_PlayerVars_[Player_Solid_Plane_1], "Player_Solid_Plane_1");
    EXPECT_STREQ(Names_PlayerVars_[38], "Player_VP_YPan");
}

TEST(PlayerSlots, AllocateSizesAndZeroesTheBlock)
{
    Init_Players();
    NumPlayerConstants = 9;
    NumPlayerVars = 39;
    // With 9 constants and 39 variables each slot gets a 48-value block, and its variables start
    // at offset 9.
    Allocate_Players();
    Players[0].Constants[47] = 3;
    Players[0].Type = 4;
    // The second call must zero the value written at index 47 and reset Type, so reallocating
    // discards earlier state.
    Allocate_Players();
    EXPECT_EQ(CurrFuncStruct, &Players[1].Scripts);
    EXPECT_EQ(Curr_Animation, &Players[1].Ani_Scripts);
    for (uint32_t p = 0; p < NumPlayerStructs; p++) {
        EXPECT_EQ(Players[p].Scripts.SlotCount, 0);
        ASSERT_EQ(Players[p].Ani_Scripts.SlotCount, 1);   // one free animation slot
        EXPECT_EQ(Players[p].Ani_Scripts.SlotFunctions[0], FREE_SLOT);
        EXPECT_EQ(Players[p].Vars, Players[p].Constants + 9);
        EXPECT_EQ(Players[p].Type, 255);
        for (int i = 0; i < 48; i++)
            EXPECT_EQ(Players[p].Constants[i], 0);
    }
}

TEST(CurrentPlayer, TileTestFrameFromTheWrapRegistersOrThePlane)
{
    NumPlayerConstants = 9;
    NumPlayerVars = 39;
    InitRam();
    Init_Players();
    Allocate_Players();
    TilePlane planes[3] = {};
    planes[1].width = 40;
    planes[1].height = 30;
    planes[2].width = 100;
    planes[2].height = 12;
    Tile_Plane = planes;
    Num_Tile_Planes = 3;
    for (uint32_t p = 0; p < 2; p++) {
        // The values 0x101 and 0x102 select planes 1 and 2 here, as the testplane checks show.
        Players[p].Vars[Player_Solid_Plane_1] = 0x101 + int32_t(p);
        Registers[23 + p] = 10 + p;
        Registers[27 + p] = 20 + p;
        Registers[47 + p] = 30 + p;
        Registers[25 + p] = 40 + p;
        Registers[29 + p] = 50 + p;
        Registers[49 + p] = 60 + p;
    }
    Registers[39 + 1] = 1;   // player 1 wraps horizontally only
    Make_Player_Current(1);
    EXPECT_EQ(Registers[9], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    EXPECT_EQ(CurrPlayer_Data, Players[1].Constants);
    EXPECT_EQ(CurrPlayer_ActiveData, Players[1].Vars);
    EXPECT_EQ(testplane, 2);
    EXPECT_EQ(TileTest_WrapX1, 11);
    EXPECT_EQ(TileTest_WrapX2, 21);
    // Player 1's horizontal frame comes from registers 24, 28 and 48, the ones offset by its
    // number.
    EXPECT_EQ(TileTest_XSize, 31);
    // Without wrapping the frame is the solid plane, in pixels.
    EXPECT_EQ(TileTest_WrapY1, 0);
    // Plane 2 is 12 tiles high, so the unwrapped height is 12 * 8 = 96; plane 1's width of 40
    // gives the 320 checked below.
    EXPECT_EQ(TileTest_WrapY2, 96);
    EXPECT_EQ(TileTest_YSize, 96);

    Registers[41 + 0] = 1;   // player 0 wraps vertically only
    Make_Player_Current(0);
    EXPECT_EQ(Registers[9], 0);
    EXPECT_EQ(testplane, 1);
    EXPECT_EQ(TileTest_WrapX1, 0);
    EXPECT_EQ(TileTest_WrapX2, 320);
    EXPECT_EQ(TileTest_XSize, 320);
    EXPECT_EQ(TileTest_WrapY1, 40);
    EXPECT_EQ(TileTest_WrapY2, 50);
    EXPECT_EQ(TileTest_YSize, 60);

    Make_Player_Current(2);   // no such slot
    EXPECT_EQ(Registers[9], 0);

    // A solid plane the level does not have measures 0.
    Players[0].Vars[Player_Solid_Plane_1] = 3;
    // Plane 3 is past Num_Tile_Planes, which is 3.
    Make_Player_Current(0);
    EXPECT_EQ(TileTest_WrapX2, 0);
    EXPECT_EQ(TileTest_XSize, 0);
    // The planes array is local, so the globals are cleared before it goes out of scope.
    Tile_Plane = nullptr;
    Num_Tile_Planes = 0;
}

TEST(CurrentPlayer, BeforeAGameIsLoadedTheSlotHasNoValues)
{
    InitRam();
    Init_Players();
    Make_Player_Current(0);
    // No block has been allocated, so the data pointer stays null and the plane is 0.
    EXPECT_EQ(CurrPlayer_Data, nullptr);
    EXPECT_EQ(testplane, 0);
}

} // namespace
