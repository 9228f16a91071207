/*
 * Tests the global register file and its text dump. InitRam sets the 256 reserved registers to
 * fixed start values, with register 255 following CMDLN_vmode. Resize_Registers adds Num_Registers
 * game registers after the reserved ones. A resize keeps the reserved values, zeroes the game
 * registers, and exits with a message when the count cannot be held. Dump_Registers writes
 * reglist.txt into GameFolder rather than the current folder, and skips the write while NoPack is
 * 0.
 */
#include "base/sys.h"
#include "script/script.h"
#include "files/files.h"
#include "game/game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

TEST(RegisterFile, StartValues)
{
    // No game registers exist before InitRam, so only the reserved 256 are compared.
    ASSERT_EQ(Num_Registers, 0u);
    InitRam();
    int32_t expected[256] = {};
    const std::pair<int, int32_t> nonZero[] = {
        {5, 255},   {6, 255},   {8, 3},     {11, 41},   {12, 26},   {13, 320},  {14, 200},
        {15, 320},  {16, 200},  {27, 320},  {28, 320},  {29, 200},  {30, 200},  {35, 320},
        {36, 320},  {37, 224},  {38, 224},  {47, 320},  {48, 320},  {49, 224},  {50, 224},
        {54, 340},  {197, -160}, {198, -100}, {245, 30}, {246, 7},  {247, 3},   {251, 1},
        {255, 2},
    };
    for (auto &[reg, value] : nonZero)
        expected[reg] = value;
    for (int r = 0; r < 256; r++)
        EXPECT_EQ(Registers[r], expected[r]) << "register " << r;
}

TEST(RegisterFile, InitRamRestoresTheStartValuesAndTheVideoModeFromTheCommandLine)
{
    // Register 255 follows this value instead of the start value 2.
    CMDLN_vmode = 1;
    InitRam();
    Registers[251] = 0;
    Registers[100] = 9;
    InitRam();
    EXPECT_EQ(Registers[251], 1);
    EXPECT_EQ(Registers[100], 0);
    EXPECT_EQ(Registers[255], 1);
}

TEST(RegisterFile, GameLoadsSizeTheFileKeepReservedAndClearGameRegisters)
{
    InitRam();
    // A game with a name list of 10 names: 256 + 10 game registers, 522 in all.
    Num_Registers = 266;
    // Num_Registers counts only game registers: 266 gives 256 + 266 = 522 in all.
    Resize_Registers();
    Registers[55] = 1234;   // frame counter
    Registers[252] = 7;     // next screenshot
    for (int r = 256; r < 522; r++)
        Registers[r] = r;   // the sanitizer build faults here if the file were smaller

    // A second game with 40 registers from its definition: 296 in all.
    Num_Registers = 40;
    // Shrinking to 40 keeps the reserved values and zeroes registers 256..295.
    Resize_Registers();
    EXPECT_EQ(Registers[55], 1234);
    EXPECT_EQ(Registers[252], 7);
    EXPECT_EQ(Registers[251], 1);
    for (int r = 256; r < 296; r++)
        EXPECT_EQ(Registers[r], 0) << "register " << r;
    Registers[295] = 1;
}

TEST(RegisterFile, ACountTheFileCannotHoldIsFatal)
{
    InitRam();
    // UINT32_MAX - 255 is 4294967040, the count named in the expected message.
    Num_Registers = UINT32_MAX - 255;
    EXPECT_EXIT(Resize_Registers(), testing::ExitedWithCode(1), "Not enough memory for 4294967040 game registers");
}

TEST(RegisterFile, ClearVariablesStoresZeroAndReturnsThePointer)
{
    int32_t value = 5;
    EXPECT_EQ(Clear_Variables(&value), &value);
    EXPECT_EQ(value, 0);
}

struct RegisterDump : testing::Test {
    TempDir game, elsewhere;
    void SetUp() override
    {
        snprintf(GameFolder, sizeof GameFolder, "%s", game.path.c_str());
        ASSERT_TRUE(SysChangeFolder(elsewhere.path.c_str()));
        InitRam();
    }
};

TEST_F(RegisterDump, WritesTheListIntoTheGameFolder)
{
    Num_Registers = 3;
    Resize_Registers();
    Registers[256] = 5;
    Registers[257] = -6;
    Registers[258] = 70000;
    Registers[0] = 12345;
    Dump_Registers();

    EXPECT_FALSE(std::filesystem::exists(elsewhere.Sub("reglist.txt")));
    std::string text = ReadFileText(game.Sub("reglist.txt"));
    const std::string head = "Num User Registers: 3\n\nReserved Registers:\n\n"
                             "    0 - 12345\n    1 - 0\n    2 - 0\n    3 - 0\n    4 - 0\n    5 - 255\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("\n   54 - 340\n"), std::string::npos);
    EXPECT_NE(text.find("\n  197 - -160\n  198 - -100\n  199 - 0\n"), std::string::npos);
    const std::string tail = "\n  254 - 0\n  255 - 2\n\nUser Registers:\n\n    0 - 5\n    1 - -6\n    2 - 70000\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // 4 heading lines, 256 reserved, an empty line, 2 more heading lines, 3 game registers.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 256 + 3 + 3);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(RegisterDump, DoesNothingWhileAPackIsOpen)
{
    // With NoPack at 0, Dump_Registers writes nothing in either folder.
    NoPack = 0;
    Dump_Registers();
    EXPECT_FALSE(std::filesystem::exists(game.Sub("reglist.txt")));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Sub("reglist.txt")));
}

TEST_F(RegisterDump, AFolderThatCannotBeWrittenGetsNothing)
{
    // The folder does not exist. The dump must neither create it nor fail the process.
    snprintf(GameFolder, sizeof GameFolder, "%s", game.Sub("missing").c_str());
    Dump_Registers();
    EXPECT_FALSE(std::filesystem::exists(game.Sub("missing")));
}

} // namespace
