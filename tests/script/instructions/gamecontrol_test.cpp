/*
 * Tests the script instructions that turn texts into file paths, load and save the level and tiles
 * by text, show messages, set the level, request a screen mode, end the program, and copy, swap,
 * read and write the characters of texts. Each test sets globals such as Texts, the text counts
 * and Registers directly. It then runs a handler through ScriptWorld::Run with the instruction id
 * followed by its operands. An operand carrying REGISTER_FLAG is taken from that register. Fault
 * cases go to ExpectFaults together with a setup callback that builds the state they fail on.
 */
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
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using W = ScriptWorld;

// Texts 0-1 of the game, 2-3 of the zone, 4-5 of the act; the zone in "zone01", act 0.
void GiveLevelTexts()
{
    // By the counts set below, texts 0-1 are game texts, 2-3 zone texts and 4-5 act texts; the
    // entries that begin with "zone02/" or "zone07/" name a zone and keep their own path.
    const char *texts[] = {"back.lev", "zone02/back.lev", "back.lev", "zone02/back.lev", "back.lev", "zone07/x.lev"};
    // Room for six entries must exist before Texts[0..5] are written.
    Grow_Texts(6);
    for (int i = 0; i < 6; i++)
        Texts[i] = CopyText(texts[i]);
    NumTexts = 6;
    NumGameTexts = 2;
    NumZoneTexts = 2;
    NumActTexts = 2;
    // These are the folders put in front of zone and act texts: act text 4, "back.lev", becomes
    // "zone01/act1/back.lev".
    strcpy(ZoneName, "zone01");
    strcpy(ActName, "act1");
}

TEST(TextPath, ZoneAndActTextsLieInTheirFoldersUnlessTheyNameAZone)
{
    GiveLevelTexts();
    const char *expected[] = {"back.lev",      "zone02/back.lev", "zone01/back.lev",
                              "zone02/back.lev", "zone01/act1/back.lev", "zone07/x.lev"};
    // Text 2 is a zone text and gains "zone01/". Text 3 names zone02 and stays as it is, as do the
    // game texts 0-1 whatever they hold.
    for (uint32_t n = 0; n < 6; n++) {
        char path[512];
        Text_Path(n, Texts[n], path, sizeof path);
        EXPECT_STREQ(path, expected[n]) << n;
    }
    // A text that merely begins with "zon" is no zone's.
    char path[512];
    // Index 2 picks the zone treatment even though the string passed is not Texts[2].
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
    // Register 300 holds 2, so REGISTER_FLAG | 300 selects zone text 2.
    Registers[300] = 2;
    W::Run(Func_Load_Tiles, {34, int32_t(REGISTER_FLAG | 300)});
    EXPECT_EQ(LastMessage(), "Can't open zone01/back.lev");
    // 0x10001 keeps 1 in its low 16 bits, selecting game text 1, which already names zone02.
    W::Run(Func_Load_Level, {33, 0x10001});
    EXPECT_EQ(LastMessage(), "Can't open zone02/back.lev") << "the low 16 bits name the text";
    // The loaders sit in the instruction table at ids 33 and 34.
    EXPECT_EQ(GameFuncs[33], Func_Load_Level);
    EXPECT_EQ(GameFuncs[34], Func_Load_Tiles);
}

TEST(ShowMessage, TheExpandedTextIsShownCutTo53Characters)
{
    W world;
    Grow_Texts(3);
    const std::string sixty(60, 'x');
    // The message is 50 x's and "r=" followed by register 300 (12345), 57 characters in all. Cut
    // at 53, it keeps "r=1".
    Texts[0] = CopyText((sixty.substr(0, 50) + "r=!r300!").c_str());
    Texts[1] = CopyText(sixty.c_str());
    Texts[2] = CopyText("broken !r300");
    NumTexts = NumGameTexts = 3;
    Registers[300] = 12345;

    W::Run(Func_ShowMessage, {1520, 0});
    EXPECT_EQ(LastMessage(), sixty.substr(0, 50) + "r=1");
    // The newest message line gets the full display time.
    EXPECT_EQ(MessageTimer[MESSAGE_LINES - 1], MESSAGE_FRAMES);
    W::Run(Func_ShowMessage, {1520, 1});
    EXPECT_EQ(LastMessage(), sixty.substr(0, 53));

    // A syntax error shows the expansion's own report and nothing more.
    W::Run(Func_ShowMessage, {1520, 2});
    EXPECT_EQ(LastMessage(), "broken !r300");
    EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 2]), "Message string syntax error");
    // Line -3 still holds the previous message, so the failed expansion added exactly two lines:
    // the report, then the raw text.
    EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 3]), sixty.substr(0, 53));
}

TEST(TextOperandsDeathTest, ATextNumberPastTheTextsOrAPathPastItsBufferStops)
{
    // 0x7FFF is text 32767. Register 300 set to -1 reads as text 65535, its low 16 bits. The act
    // folder "zone01/act1/" adds 12 characters to text 5's 505, giving 517, which is over 511.
    const FaultCase cases[] = {
        {"load level", Func_Load_Level, 6, 0, 0, "Text ID 6 is out of range"},
        {"load tiles", Func_Load_Tiles, int32_t(REGISTER_FLAG | 300), 0, 0, "Text ID 65535 is out of range"},
        {"message", Func_ShowMessage, 0x7FFF, 0, 0, "Text ID 32767 is out of range"},
        {"path too long", Func_Load_Level, 5, 0, 0, "The path of text 5 is longer than 511 characters"},
    };
    ExpectFaults(cases, [] {
        GiveLevelTexts();
        Registers[300] = -1;
        // The old text is freed before the 505-character one replaces it.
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
    // The zone comes from register 300 (5) and the act is the literal 2.
    W::Run(Func_Set_Level, {42, int32_t(REGISTER_FLAG | 300), 2});
    EXPECT_EQ(Registers[REG_ZONE_TO_RUN], 5);
    EXPECT_EQ(Registers[REG_ACT_TO_RUN], 2);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 0);
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 0);
}

// Source "R1" is therefore Registers[R + 1], which is 257.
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
        // The compiled function becomes the only entry of a table whose handlers are GameFuncs.
        // That table is made current before function 0 is called.
        GameFuncStruct.HandlerTable = GameFuncs.data();
        GameFuncStruct.FunctionList = compiler.entries;
        GameFuncStruct.FunctionCount = 1;
        CurrFuncStruct = &GameFuncStruct;
        NewMode = 0;
        Func_CallFunction(0);
        Process_Funcs();
        EXPECT_EQ(NewMode, c.mode);
        EXPECT_EQ(Registers[R + 1], 0);   // the next instruction waits for the next frame
        // The next pass resumes after the request and runs the R1 assignment.
        Process_Funcs();
        EXPECT_EQ(Registers[R + 1], 7);
        EXPECT_EQ(NewMode, c.mode);
        // Clearing the table means nothing after this case still points at this compiler's
        // entries.
        GameFuncStruct = FuncStruct{};
    }
}

// The front end is asked to end the program once the running flag is clear; one that returns
// (no process of its own to end) lets the script go on.
TEST(GameControl, EndingTheProgramClearsTheRunningFlagThenAsksTheFrontEnd)
{
    // These are statics so that the captureless lambda given to FrontEnd.ExitProgram can reach
    // them.
    static int exits;
    static int running_at_exit;
    exits = 0;
    running_at_exit = -1;
    FrontEnd.ExitProgram = [] {
        exits++;
        // The flag is recorded at call time, proving it was cleared before the front end was
        // asked.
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
    // R1 being 7 shows that the script went on after ExitProgram returned.
    EXPECT_EQ(Registers[R + 1], 7);
    GameFuncStruct = FuncStruct{};
}

// ---------------------------------------------------------------------------
// Saving the level and the tiles.
// ---------------------------------------------------------------------------

struct SaverCase {
    const char *name;
    InstructionHandler save, load;
    int32_t save_id, load_id;
    // Clears the level or tiles, so no file counts as loaded.
    void (*blank)();
    const char *loaded; // the name the loader keeps
};

void Blank_Level() { Blankify_Level(); }
void Blank_Tiles() { Blankify_Tiles(); }

// Ids 1443 and 1444 save, and 33 and 34 load; loaded names the buffer where the loader stores its
// path.
const SaverCase Savers[] = {
    {"level", Func_Save_Level, Func_Load_Level, 1443, 33, Blank_Level, levfile},
    {"tiles", Func_Save_Tiles, Func_Load_Tiles, 1444, 34, Blank_Tiles, tilefile},
};

// A text names the path as the loads do; "c" saves back to the file loaded last; nothing leaves the
// game folder.
TEST(SaveByText, LevelAndTilesAreSavedUnderTheTextsPathOrBackToTheFileLoaded)
{
    for (const SaverCase &c : Savers) {
        SCOPED_TRACE(c.name);
        GameFolderFixture fx;
        fx.Enter();
        // A file in zone01/act1 makes that folder exist for the saves.
        fx.Write("zone01/act1/keep", "");
        W world;
        GiveLevelTexts();
        free(Texts[0]);
        // Game text 0 keeps its path as it is, so "../x.lev" tries to leave the game folder.
        Texts[0] = CopyText("../x.lev");
        c.blank();

        // 0x7FFFFFFF asks to save back to the file loaded last. After blank() that name is empty,
        // hence "Can't save " with nothing after it.
        W::Run(c.save, {c.save_id, 0x7FFFFFFF});
        EXPECT_EQ(LastMessage(), "Can't save ") << "nothing loaded yet";
        W::Run(c.save, {c.save_id, 4});
        EXPECT_EQ(LastMessage(), "Saved zone01/act1/back.lev");
        const std::string saved = ReadFileText(fx.game + "/zone01/act1/back.lev");
        ASSERT_FALSE(saved.empty());

        W::Run(c.load, {c.load_id, 4});
        // Loading stores its path in the buffer that the save-back form uses.
        EXPECT_STREQ(c.loaded, "zone01/act1/back.lev");
        // With the file removed, the save back must recreate the same contents from the stored
        // name alone.
        std::filesystem::remove(fx.game + "/zone01/act1/back.lev");
        W::Run(c.save, {c.save_id, 0x7FFFFFFF});
        EXPECT_EQ(LastMessage(), "Saved zone01/act1/back.lev");
        EXPECT_EQ(ReadFileText(fx.game + "/zone01/act1/back.lev"), saved);

        W::Run(c.save, {c.save_id, 0});
        EXPECT_EQ(LastMessage(), "Can't save ../x.lev");
        // fx.root.path is the folder above the game folder, where "../x.lev" would have landed.
        EXPECT_FALSE(std::filesystem::exists(fx.root.path + "/x.lev"));
        EXPECT_EQ(GameFuncs[c.save_id], c.save);
    }
}

// ---------------------------------------------------------------------------
// Copying texts and their characters.
// ---------------------------------------------------------------------------

// Text 0 "hello", text 1 thirty characters, text 2 "abcde", text 3 "\xE9".
void GiveTexts()
{
    const std::string thirty(30, 'q');
    // The pointers into thirty are used only while it lives, and CopyText takes the characters.
    // "\xE9" is one byte above 0x7F, used to show a character read as 233, not negative.
    const char *texts[] = {"hello", thirty.c_str(), "abcde", "\xE9"};
    Grow_Texts(4);
    for (int i = 0; i < 4; i++)
        Texts[i] = CopyText(texts[i]);
    NumTexts = NumGameTexts = 4;
}

TEST(TextInstructions, ACopyIsTheDestinationsOwnAndKeepsItsLength)
{
    W world;
    GiveTexts();
    Registers[300] = 2;
    // Text 1 is copied into the text named by register 300, which is text 2.
    W::Run(Func_Copy_Text, {1555, 1, int32_t(REGISTER_FLAG | 300)});
    EXPECT_EQ(std::string(Texts[2]), std::string(30, 'q'));
    EXPECT_NE(Texts[2], Texts[1]);
    Texts[2][29] = 'z';
    EXPECT_EQ(Texts[1][29], 'q') << "a copy of its own";
    // Copying a text onto itself leaves it whole.
    W::Run(Func_Copy_Text, {1555, 0, 0});
    EXPECT_STREQ(Texts[0], "hello") << "onto itself";
    // The swap exchanges texts 0 and 2, so text 0 takes the copy edited at index 29.
    W::Run(Func_Swap_Text, {0, 0, 2});
    EXPECT_STREQ(Texts[2], "hello");
    EXPECT_EQ(std::string(Texts[0]), std::string(29, 'q') + "z");
    EXPECT_EQ(GameFuncs[1555], Func_Copy_Text);
}

TEST(TextInstructions, CharactersAreReadUpToTheTerminatorAndWrittenBelowIt)
{
    W world;
    GiveTexts();
    // Register 301 holds 302, so a destination of REGISTER_FLAG | 301 writes into register 302.
    // Register 303 supplies index 4, which is 'o'.
    Registers[301] = 302;
    Registers[303] = 4;
    struct Case {
        int32_t text, index, destination, reads_into;
        int32_t expected;
    } reads[] = {
        {0, 1, 300, 300, 'e'},
        {0, int32_t(REGISTER_FLAG | 303), int32_t(REGISTER_FLAG | 301), 302, 'o'},
        {0, 5, 300, 300, 0},
        {3, 0, 300, 300, 0xE9},
    };
    for (const Case &c : reads) {
        // Starting at -1 makes a read of 0, the terminator, visible.
        Registers[c.reads_into] = -1;
        W::Run(Func_String_GetChar, {1471, c.text, c.index, c.destination});
        EXPECT_EQ(Registers[c.reads_into], c.expected) << c.text << " " << c.index;
    }
    W::Run(Func_String_PutChar, {1472, 0, 0, 'A'});
    EXPECT_STREQ(Texts[0], "Aello");
    // Only the low byte, 0x41 or 'A', is written.
    Registers[300] = 0x141;
    W::Run(Func_String_PutChar, {1472, 0, 4, int32_t(REGISTER_FLAG | 300)});
    EXPECT_STREQ(Texts[0], "AellA") << "the low byte";
    // Writing 0 at index 2 ends the text there, so index 2 afterwards reads the new terminator.
    W::Run(Func_String_PutChar, {1472, 0, 2, 0});
    EXPECT_STREQ(Texts[0], "Ae") << "a 0 shortens the text";
    W::Run(Func_String_GetChar, {1471, 0, 2, 300});
    EXPECT_EQ(Registers[300], 0);
}

TEST(TextInstructionsDeathTest, IndicesPastTheTextOrABadRegisterStop)
{
    // Reading index 5 of "hello" reaches the terminator and passes, but writing there faults.
    // Register 310 holds -1 as an index. There are only four texts, so destination text 4 does not
    // exist.
    const FaultCase cases[] = {
        {"read past the terminator", Func_String_GetChar, 0, 6, 300, "Character 6 is out of range for text 0 of 5 characters"},
        {"read below 0", Func_String_GetChar, 0, int32_t(REGISTER_FLAG | 310), 300, "Character -1 is out of range for text 0 of 5 characters"},
        {"write at the terminator", Func_String_PutChar, 0, 5, 'A', "Character 5 is out of range for text 0 of 5 characters"},
        {"destination register", Func_String_GetChar, 0, 0, 9999, "Register ID 9999 is out of range"},
        {"copy to no text", Func_Copy_Text, 0, 4, 0, "Text ID 4 is out of range"},
        {"read no text", Func_String_GetChar, 7, 0, 300, "Text ID 7 is out of range"},
    };
    ExpectFaults(cases, [] {
        GiveTexts();
        Registers[310] = -1;
    });
}

} // namespace
