#include "CommonIO/CommonIO.h"
#include "fatal_pattern.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "palette_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const RGB Old{1, 2, 3};

RGB Global(int i) { return {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x55)}; }

// Level palettes in a running level, global colours set, and every register of both banks Old.
struct Banks : LevelPalettes {
    Banks()
    {
        registers[REG_LEVEL_STATE] = 1;
        memset(TargetRed, 0, sizeof TargetRed);
        memset(TargetGreen, 0, sizeof TargetGreen);
        memset(TargetBlue, 0, sizeof TargetBlue);
        for (int i = 0; i < 256; i++) {
            GlobalRed[i] = Global(i)[0];
            GlobalGreen[i] = Global(i)[1];
            GlobalBlue[i] = Global(i)[2];
        }
        for (int bank = 1; bank >= 0; bank--) {
            SetPalettePtr((uint8_t)bank);
            for (int i = 0; i < PALETTE_REGISTERS; i++)
                SetReg(i, Old);
        }
    }
};

struct RestoreCase {
    int count; // entries of level palette 0; 0 for no palette loaded
    std::vector<std::pair<int, int>> restored;
};

TEST(GlobalColours, RestoreRewritesTheRegistersTheLevelPaletteLeaves)
{
    const RestoreCase cases[] = {
        {64, {{64, 127}}},
        {128, {{64, 127}, {192, 255}}},
        {192, {{64, 127}}},
        {256, {{0, 255}}},
        {0, {{64, 127}}},
    };
    for (const RestoreCase &c : cases) {
        SCOPED_TRACE(c.count);
        Banks banks;
        if (c.count)
            banks.Add((uint16_t)c.count);
        banks.Install();
        banks.registers[REG_PALETTE_BANK] = 1;
        banks.registers[REG_BANK_PALETTE_0] = c.count ? 0 : 7;
        banks.registers[REG_BANK_PALETTE_1] = 3;
        SetPalettePtr(1);
        Restore_Global_Colors();
        EXPECT_EQ(banks.registers[REG_PALETTE_BANK], 1);
        EXPECT_EQ(banks.registers[REG_LEVEL_PALETTE], 3) << "bank 1 is current again";
        EXPECT_EQ(Reg(100), Old) << "bank 1 is left alone";
        SetPalettePtr(0);
        for (int i = 0; i < PALETTE_REGISTERS; i++) {
            bool restored = false;
            for (auto [from, to] : c.restored)
                restored |= i >= from && i <= to;
            ASSERT_EQ(Reg(i), restored ? Global(i) : Old) << "register " << i;
            ASSERT_EQ(Target(i), restored ? Global(i) : RGB{}) << "target " << i;
        }
    }
}

TEST(GlobalColours, SwitchPaletteUsesTheLowByteOfTheNumber)
{
    Banks banks;
    banks.Add(64);
    const int second = banks.Add(64, true, {8, 8, 8});
    banks.Steps(second, 0, {{{40, 60, 80}, 0}});
    banks.Install();
    banks.registers[REG_PALETTE_BANK] = 1;
    SetPalettePtr(1);
    Switch_Palette(256 + second);
    EXPECT_EQ(banks.registers[REG_LEVEL_PALETTE], second);
    EXPECT_EQ(banks.registers[REG_BANK_PALETTE_1], second);
    EXPECT_EQ(banks.registers[REG_BANK_PALETTE_0], 0);
    EXPECT_EQ(Reg(0), (RGB{40, 60, 80})) << "the palette was reloaded";
    EXPECT_EQ(Reg(128), (RGB{28, 38, 48})) << "and, a water palette, tinted";

    Switch_Palette(2);
    EXPECT_EQ(banks.registers[REG_LEVEL_PALETTE], second) << "no palette 2: nothing changes";
}

TEST(DisplayMode, ModesInNeitherListAreDropped)
{
    Banks banks;
    banks.Add(64);
    banks.Install();
    for (int32_t mode : {3, 7, 19, 21, 24, 27, -1}) {
        banks.registers[REG_DRAW_MODE] = 1;
        banks.registers[REG_PALETTE_BANK] = 1;
        NewMode = mode;
        Do_Set_Screen_Mode();
        EXPECT_EQ(NewMode, 1) << mode;
        EXPECT_EQ(banks.registers[REG_PALETTE_BANK], 1) << mode;
        SetPalettePtr(0);
        EXPECT_EQ(Reg(100), Old) << "no colours restored for mode " << mode;
    }
}

TEST(DisplayMode, SelectingAModeNeedsTheDrawModeSwitch)
{
    Banks banks;
    for (int32_t mode : {2, 5}) {
        NewMode = mode;
        EXPECT_EXIT(Do_Set_Screen_Mode(), testing::ExitedWithCode(1),
                    FatalMessage("Set_Draw_Mode is not available in this build"));
    }
}

TEST(GameFunctions, FreshenGivesBothSchedulersTheGamesList)
{
    FuncEntry entries[3]{};
    GameFuncData.Entries = entries;
    GameFuncData.Total_Count = 3;
    Freshen_Game_Func_Pointers();
    for (const FuncStruct *scheduler : {&GameFuncStruct, &Screen_Effect_FuncStruct}) {
        EXPECT_EQ(scheduler->FunctionList, entries);
        EXPECT_EQ(scheduler->FunctionCount, 3);
    }
    GameFuncData = FuncMeta{};
}

} // namespace
