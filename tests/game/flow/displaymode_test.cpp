/*
 * Checks how the flow code keeps the two palette banks and the global colours consistent:
 * restoring global colours, switching the level palette, changing display mode, sharing the game
 * function list and loading the global palette picture. The Banks fixture starts a running level
 * whose every register in both banks is Old and whose global colours are Global(i). Each test
 * calls one engine function and then reads one bank's registers through Reg and Target.
 * SetPalettePtr picks the bank those reads and writes use, so each test selects a bank before it
 * reads.
 */
#include "CommonIO/CommonIO.h"
#include "databytes.h"
#include "files/files.h"
#include "base/base.h"
#include "game_fixture.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "palette_fixture.h"
#include "testsupport.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Any register still holding Old was not written by the call under test.
const RGB Old{1, 2, 3};

// Gives each index its own colour, so a restored register shows which global entry it came from;
// Global(100) is {100, 155, 49}.
RGB Global(int i) { return {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x55)}; }

// Level palettes in a running level, global colours set, and every register of both banks Old.
struct Banks : LevelPalettes {
    Banks()
    {
        registers[REG_LEVEL_STATE] = 1;
        // Cleared targets let a test tell a target the restore wrote (Global(i)) from one it left
        // alone (RGB{}).
        memset(TargetRed, 0, sizeof TargetRed);
        memset(TargetGreen, 0, sizeof TargetGreen);
        memset(TargetBlue, 0, sizeof TargetBlue);
        for (int i = 0; i < 256; i++) {
            GlobalRed[i] = Global(i)[0];
            GlobalGreen[i] = Global(i)[1];
            GlobalBlue[i] = Global(i)[2];
        }
        // Bank 1 is filled first, so the constructor ends with bank 0 selected.
        for (int bank = 1; bank >= 0; bank--) {
            SetPalettePtr((uint8_t)bank);
            for (int i = 0; i < PALETTE_REGISTERS; i++)
                SetReg(i, Old);
        }
    }
};

struct RestoreCase {
    int count; // entries of level palette 0; 0 for no palette loaded
    // Inclusive ranges of bank 0 registers expected to hold Global(i) afterwards; every other
    // register must still be Old.
    std::vector<std::pair<int, int>> restored;
};

TEST(GlobalColours, RestoreRewritesTheRegistersTheLevelPaletteLeaves)
{
    // A palette of 128 entries leaves 64-127 and 192-255 restored, while one of 256 entries has
    // all registers rewritten. With no palette loaded, 64-127 are restored.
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
        // With no palette loaded, bank 0 names palette 7, which was never added.
        banks.registers[REG_BANK_PALETTE_0] = c.count ? 0 : 7;
        banks.registers[REG_BANK_PALETTE_1] = 3;
        // Bank 1 is current before the call, so the checks below show the restore switches back to
        // it afterwards.
        SetPalettePtr(1);
        Restore_Global_Colors();
        EXPECT_EQ(banks.registers[REG_PALETTE_BANK], 1);
        EXPECT_EQ(banks.registers[REG_LEVEL_PALETTE], 3) << "bank 1 is current again";
        EXPECT_EQ(Reg(100), Old) << "bank 1 is left alone";
        // Bank 0 is the bank whose registers are checked.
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
    // 256 + second has low byte second, so this must load the same palette as
    // Switch_Palette(second).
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
    // None of these modes is applied: NewMode falls back to the current draw mode 1 and no colours
    // are restored.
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

struct ModeCase {
    int32_t mode;
    int32_t bank_after; // register 1 after the request; bank 1 is current before it
    uint32_t bank_register; // the bank's palette register that gets the palette number
};

TEST(DisplayMode, AppliedModesKeepThePaletteRegistersConsistent)
{
    // Modes 2 and 6 stay on bank 1 and set its palette register. Modes 5, 0 and 20 end on bank 0
    // and set bank 0's register.
    const ModeCase cases[] = {
        {2, 1, REG_BANK_PALETTE_1}, {6, 1, REG_BANK_PALETTE_1}, {5, 0, REG_BANK_PALETTE_0},
        {0, 0, REG_BANK_PALETTE_0}, {20, 0, REG_BANK_PALETTE_0},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.mode);
        Banks banks;
        banks.Add(64);
        const int second = banks.Add(64);
        banks.Steps(second, 0, {{{40, 60, 80}, 0}});
        banks.Install();
        banks.registers[REG_DRAW_MODE] = 1;
        banks.registers[REG_PALETTE_BANK] = 1;
        // The bank 1 register holds 256 + second, so the expected level palette, second, shows
        // that only the low byte is kept.
        banks.registers[REG_BANK_PALETTE_1] = 256 + second;
        SetPalettePtr(1);
        NewMode = c.mode;
        Do_Set_Screen_Mode();
        EXPECT_EQ(banks.registers[REG_DRAW_MODE], c.mode);
        EXPECT_EQ(NewMode, c.mode);
        EXPECT_EQ(banks.registers[REG_PALETTE_BANK], c.bank_after);
        EXPECT_EQ(banks.registers[REG_LEVEL_PALETTE], second);
        EXPECT_EQ(banks.registers[c.bank_register], second);
        EXPECT_EQ(Reg(0), (RGB{40, 60, 80})) << "the level palette was reloaded into the bank";
        SetPalettePtr(0);
        EXPECT_EQ(Reg(100), Global(100)) << "and the global colours put back into bank 0";
        EXPECT_EQ(Reg(10), (c.bank_after ? Old : RGB{0, 0, 0})) << "bank 0 took the level palette in one-view modes";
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
    // The entries array is local to this test, so the shared list is cleared before it goes out of
    // scope.
    GameFuncData = FuncMeta{};
}

// A 1 x 1 PCX whose palette entry i is Picture(i, seed).
RGB Picture(int i, int seed) { return {uint8_t(i + seed), uint8_t(i * 3), uint8_t(seed)}; }

// Builds a PCX image of 8 bits and one plane. Padding reaches offset 65 for the plane count and
// then offset 128 for the single pixel byte. The byte 12 follows, then the 768-byte palette.
std::string Pcx(int seed)
{
    DataBytes d;
    d.b(10).b(5).b(1).b(8).lw(0).lw(0).lw(0).lw(0);
    d.fill(65 - d.s.size(), 0).b(1).lw(1);
    d.fill(128 - d.s.size(), 0).b(0).b(12);
    for (int i = 0; i < 256; i++)
        for (uint8_t c : Picture(i, seed))
            d.b(c);
    return d.s;
}

struct ArtCase {
    std::vector<std::pair<std::string, int>> files; // below the test root: "game/..." or "data/..."
    int seed;                                        // of the picture loaded; 0 for none
};

TEST(GlobalPalette, FirstPictureFoundInTheGameThenInTheDataFolder)
{
    // Search order: game/palettes/global.pcx, then game/art/globpal.pcx, then
    // data/art/globpal.pcx. An unreadable game/art/globpal.tga loads nothing even when the data
    // folder has a picture, and game/palettes/globpal.pcx is never looked at.
    const ArtCase cases[] = {
        {{{"game/palettes/global.pcx", 3}, {"game/art/globpal.pcx", 2}, {"data/art/globpal.pcx", 4}}, 3},
        {{{"game/art/globpal.pcx", 2}, {"data/art/globpal.pcx", 4}}, 2},
        {{{"data/art/globpal.pcx", 4}, {"game/art/globpal.tga", 5}}, 0},
        {{{"data/art/globpal.pcx", 4}}, 4},
        {{{"game/palettes/globpal.pcx", 6}}, 0},
    };
    for (const ArtCase &c : cases) {
        SCOPED_TRACE(c.files.front().first);
        Reset_Engine_State();
        GameFolderFixture fx;
        GameRegisters registers;
        fx.Enter();
        // Files written under "data/" form the data folder, and files under "game/" form the game
        // folder.
        snprintf(DataFolder, sizeof DataFolder, "%s/data", fx.root.path.c_str());
        for (auto [name, seed] : c.files)
            fx.root.Write(name, name.find(".tga") != std::string::npos ? std::string("\x01not an image") : Pcx(seed));
        SetPalettePtr(0);
        // When nothing is loaded, the global entry and target for index 9 are expected to come
        // from this register.
        SetReg(9, {9, 9, 9});
        const std::string before = LastMessage();
        Initialize_Art();
        const RGB want = c.seed ? Picture(9, c.seed) : RGB{9, 9, 9};
        EXPECT_EQ((RGB{GlobalRed[9], GlobalGreen[9], GlobalBlue[9]}), want);
        EXPECT_EQ(Target(9), want);
        if (c.seed) {
            EXPECT_EQ(Reg(200), Picture(200, c.seed));
        }
        // Only the data-folder case is checked for having its game folder put back.
        if (c.seed == 4) {
            EXPECT_STREQ(GameFolder, fx.game.c_str()) << "the game folder is back";
        }
    }
}

TEST(GlobalPalette, WithoutAPictureTheCurrentColoursStay)
{
    GameFolderFixture fx;
    GameRegisters registers;
    fx.Enter();
    SetPalettePtr(0);
    SetReg(200, {7, 8, 9});
    Initialize_Art();
    EXPECT_EQ(LastMessage(), "Can't find global palette file");
    EXPECT_EQ((RGB{GlobalRed[200], GlobalGreen[200], GlobalBlue[200]}), (RGB{7, 8, 9}));
    EXPECT_EQ(Target(200), (RGB{7, 8, 9}));
}

// A game read from its archive alone, without a palette picture of its own, takes the data
// folder's and then goes on reading its archive: its folders and files are the archive's.
TEST(GlobalPalette, AfterTheDataFoldersPictureTheGamesArchiveIsReadAgain)
{
    GameFolderFixture fx;
    GameRegisters registers;
    fx.root.Write("src/zone00/zone.def", "Acts: 0\n");
    // The game folder holds only the archive built from src, so zone00/zone.def is readable only
    // through the pack.
    fx.BuildArchiveFrom("src");
    fx.Enter();
    snprintf(DataFolder, sizeof DataFolder, "%s/data", fx.root.path.c_str());
    fx.root.Write("data/art/globpal.pcx", Pcx(4));
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    SetPalettePtr(0);
    Initialize_Art();
    EXPECT_EQ((RGB{GlobalRed[9], GlobalGreen[9], GlobalBlue[9]}), Picture(9, 4));

    // The pack opened before Initialize_Art must still resolve folders and files after the data
    // folder's picture was read.
    ASSERT_EQ(packchdir("zone00"), 1);
    char folder[512];
    packgetcwd(folder, sizeof folder);
    EXPECT_STREQ(folder, "/zone00");
    ASSERT_EQ(packopen("zone.def"), 1);
    char text[8] = {};
    EXPECT_EQ(packread(text, 1, 7), 7u);
    EXPECT_STREQ(text, "Acts: 0");
    packclose();
    ClosePack();
}

} // namespace
