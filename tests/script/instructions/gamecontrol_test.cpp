#include "base/base.h"
#include "base/frontend.h"
#include "compile_fixture.h"
#include "files/files.h"
#include "game/game.h"
#include "game_fixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using W = ScriptWorld;

// Texts 0-1 of the game, 2-3 of the zone, 4-5 of the act; the zone in "zone01", act 0.
void GiveLevelTexts()
{
    const char *texts[] = {"back.lev", "zone02/back.lev", "back.lev", "zone02/back.lev", "back.lev", "zone07/x.lev"};
    Grow_Texts(6);
    for (int i = 0; i < 6; i++)
        Texts[i] = CopyText(texts[i]);
    NumTexts = 6;
    NumGameTexts = 2;
    NumZoneTexts = 2;
    NumActTexts = 2;
    strcpy(ZoneName, "zone01");
    strcpy(ActName, "act1");
}

TEST(TextPath, ZoneAndActTextsLieInTheirFoldersUnlessTheyNameAZone)
{
    GiveLevelTexts();
    const char *expected[] = {"back.lev",      "zone02/back.lev", "zone01/back.lev",
                              "zone02/back.lev", "zone01/act1/back.lev", "zone07/x.lev"};
    for (uint32_t n = 0; n < 6; n++) {
        char path[512];
        Text_Path(n, Texts[n], path, sizeof path);
        EXPECT_STREQ(path, expected[n]) << n;
    }
    // A text that merely begins with "zon" is no zone's.
    char path[512];
    Text_Path(2, "zonx.lev", path, sizeof path);
    EXPECT_STREQ(path, "zone01/zonx.lev");
}

TEST(LoadByText, LevelAndTilesAreLoadedFromThePathOfTheText)
{
    GameFolderFixture fx;
    fx.Enter();
    W world;
    GiveLevelTexts();
    // No such files: the loaders name the path they were given.
    W::Run(Func_Load_Level, {33, 4});
    EXPECT_EQ(LastMessage(), "Can't open zone01/act1/back.lev");
    Registers[300] = 2;
    W::Run(Func_Load_Tiles, {34, int32_t(REGISTER_FLAG | 300)});
    EXPECT_EQ(LastMessage(), "Can't open zone01/back.lev");
    W::Run(Func_Load_Level, {33, 0x10001});
    EXPECT_EQ(LastMessage(), "Can't open zone02/back.lev") << "the low 16 bits name the text";
    EXPECT_EQ(GameFuncs[33], Func_Load_Level);
    EXPECT_EQ(GameFuncs[34], Func_Load_Tiles);
}

TEST(ShowMessage, TheExpandedTextIsShownCutTo53Characters)
{
    W world;
    Grow_Texts(3);
    const std::string sixty(60, 'x');
    Texts[0] = CopyText((sixty.substr(0, 50) + "r=!r300!").c_str());
    Texts[1] = CopyText(sixty.c_str());
    Texts[2] = CopyText("broken !r300");
    NumTexts = NumGameTexts = 3;
    Registers[300] = 12345;

    W::Run(Func_ShowMessage, {1520, 0});
    EXPECT_EQ(LastMessage(), sixty.substr(0, 50) + "r=1");
    EXPECT_EQ(MessageTimer[MESSAGE_LINES - 1], MESSAGE_FRAMES);
    W::Run(Func_ShowMessage, {1520, 1});
    EXPECT_EQ(LastMessage(), sixty.substr(0, 53));

    // A syntax error shows the expansion's own report and nothing more.
    W::Run(Func_ShowMessage, {1520, 2});
    EXPECT_EQ(LastMessage(), "broken !r300");
    EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 2]), "Message string syntax error");
    EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 3]), sixty.substr(0, 53));
}

TEST(TextOperandsDeathTest, ATextNumberPastTheTextsOrAPathPastItsBufferStops)
{
    const FaultCase cases[] = {
        {"load level", Func_Load_Level, 6, 0, 0, "Text ID 6 is out of range"},
        {"load tiles", Func_Load_Tiles, int32_t(REGISTER_FLAG | 300), 0, 0, "Text ID 65535 is out of range"},
        {"message", Func_ShowMessage, 0x7FFF, 0, 0, "Text ID 32767 is out of range"},
        {"path too long", Func_Load_Level, 5, 0, 0, "The path of text 5 is longer than 511 characters"},
    };
    ExpectFaults(cases, [] {
        GiveLevelTexts();
        Registers[300] = -1;
        free(Texts[5]);
        Texts[5] = CopyText(std::string(505, 'y').c_str());
    });
}

TEST(SetLevel, TheZoneAndActAreAskedForAndAnyPauseEnds)
{
    W world;
    Registers[REG_LEVEL_STATE] = 1;
    Registers[REG_GAME_PAUSE] = 1;
    Registers[300] = 5;
    W::Run(Func_Set_Level, {42, int32_t(REGISTER_FLAG | 300), 2});
    EXPECT_EQ(Registers[REG_ZONE_TO_RUN], 5);
    EXPECT_EQ(Registers[REG_ACT_TO_RUN], 2);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 0);
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 0);
}

constexpr int32_t R = 256; // game register 0

TEST(GameControl, TheScreenModeRequestEndsTheScriptsTurn)
{
    struct Case {
        const char *source;
        int32_t mode;
    };
    const Case cases[] = {
        {"#1258: 5\n#45: R1: 7\n", 5},
        {"#45: R2: 26\n#1258: r258\n#45: R1: 7\n", 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Compiler compiler;
        ScriptWorld world;
        compiler.Compile(c.source, 0);
        GameFuncStruct.HandlerTable = GameFuncs.data();
        GameFuncStruct.FunctionList = compiler.entries;
        GameFuncStruct.FunctionCount = 1;
        CurrFuncStruct = &GameFuncStruct;
        NewMode = 0;
        Func_CallFunction(0);
        Process_Funcs();
        EXPECT_EQ(NewMode, c.mode);
        EXPECT_EQ(Registers[R + 1], 0);   // the next instruction waits for the next frame
        Process_Funcs();
        EXPECT_EQ(Registers[R + 1], 7);
        EXPECT_EQ(NewMode, c.mode);
        GameFuncStruct = FuncStruct{};
    }
}

// The front end is asked to end the program once the running flag is clear; one that returns
// (no process of its own to end) lets the script go on.
TEST(GameControl, EndingTheProgramClearsTheRunningFlagThenAsksTheFrontEnd)
{
    static int exits;
    static int running_at_exit;
    exits = 0;
    running_at_exit = -1;
    FrontEnd.ExitProgram = [] {
        exits++;
        running_at_exit = GameRunning;
    };
    Compiler compiler;
    ScriptWorld world;
    compiler.Compile("#1554\n#45: R1: 7\n", 0);
    GameFuncStruct.HandlerTable = GameFuncs.data();
    GameFuncStruct.FunctionList = compiler.entries;
    GameFuncStruct.FunctionCount = 1;
    CurrFuncStruct = &GameFuncStruct;
    Func_CallFunction(0);
    Process_Funcs();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(running_at_exit, 0);
    EXPECT_EQ(GameRunning, 0);
    EXPECT_EQ(Registers[R + 1], 7);
    GameFuncStruct = FuncStruct{};
}

} // namespace
