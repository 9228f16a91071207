/*
 * Tests start-up by running Initialize_Everything in a temporary program folder that holds the
 * engine's own "data" folder, with the null front end installed. They check which game is chosen:
 * a held F8 forces the selection screen, and otherwise the command line beats gdf/default.gdf,
 * which beats a "game" folder. They also check the folder strings and tables set along the way,
 * the fatal exit when the font list is missing, Go_To_GameSelect undoing a packed running level,
 * and the one read of the default sound. Every test depends on SetUp entering the temporary folder
 * before start-up runs.
 */
#include "base/sys.h"
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "base/frontend.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "game/start/start.h"
#include "net/net.h"
#include "packbuild.h"
#include "script/script.h"
#include "game_fixture.h"
#include "soundart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Key code fed to Null_Queue_Keys; a queued code k shows in key_table at 128 + k, so F8 lands at
// 194.
constexpr uint8_t F8 = 66;

std::string WorkingFolder()
{
    char buffer[4096];
    // getcwd gives null when it fails, for example when the path exceeds the 4096-byte buffer; the
    // empty result then fails the folder comparisons instead of building a string from null.
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The program's folder with the engine's own "data" (an empty font list), entered, and the null
// front end installed.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font list must be written before start-up, since its absence is fatal, as the second
        // test shows.
        dir.Write("data/fonts.def", "Count: 0\n");
        // ASSERT here stops the test when the folder can't be entered, so no test runs in the
        // wrong folder.
        ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
        Install_Null_Front_End();
    }
    TempDir dir;
};

TEST_F(StartUp, WithoutAGameTheSelectionScreenComesFirst)
{
    Initialize_Everything();
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
    EXPECT_EQ(WorkingFolder(), dir.path);

    // Folders with "/" and no trailing "/"; the game folder is the data folder.
    EXPECT_EQ(std::string(MainFolder), dir.path);
    EXPECT_EQ(std::string(DataFolder), dir.path + "/data");
    EXPECT_EQ(std::string(GameFolder), dir.path + "/data");
    EXPECT_STREQ(GameName, "data");

    // The tables and settings of the start-up steps.
    EXPECT_EQ(rns, uint32_t(FIXED_CLOCK));
    EXPECT_EQ(Total_Keys, KEY_PLANE_BYTES);
    EXPECT_EQ(Blend1[255][255], 254);
    EXPECT_EQ(Blend2[0][200], 199);
    EXPECT_EQ(bytemult[255][255], 65025);
    EXPECT_EQ(Registers[REG_DRAW_MODE], 0);
    EXPECT_NE(double_buffer, nullptr);
    EXPECT_EQ(target_fps, 60);
    EXPECT_NE(temppic.img_pixels, nullptr);
    EXPECT_EQ(CurrFuncStruct, &Screen_Effect_FuncStruct);
    EXPECT_EQ(GameFuncStruct.SlotCount, 0);
    EXPECT_EQ(Registers[REG_FRAME_LOCK], 1);
}

TEST_F(StartUp, WithoutTheEnginesFontListTheSelectionScreenIsFatal)
{
    // EXPECT_EXIT runs start-up in a child process, so the exit with code 1 and the message on
    // stderr don't end the test run.
    std::remove((dir.path + "/data/fonts.def").c_str());
    EXPECT_EXIT(Initialize_Everything(), ::testing::ExitedWithCode(1), "File \"fonts.def\" not found");
}

TEST_F(StartUp, F8HeldAtStartBeatsTheCommandLine)
{
    // A complete game named on the command line loses to the queued F8: the selection screen comes
    // up, no title is read, and the command-line name is kept.
    dir.Write("mine/ver", "Title: Mine\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n");
    dir.Write("mine/game.def", "\n");
    snprintf(CMDLN_GameName, sizeof CMDLN_GameName, "mine");
    Null_Queue_Keys({F8});
    Initialize_Everything();
    EXPECT_EQ(key_table[194], 1);
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
    EXPECT_STREQ(GameFullName, "");
    EXPECT_STREQ(CMDLN_GameName, "mine");
}

// The least game the loader takes: its start fields (zone 2, act 0), empty positional fields and
// one key map.
void Write_Game(const TempDir &dir, const std::string &folder)
{
    // One map with one entry and one key, the smallest key map Write_Game supplies.
    dir.Write(folder + "/keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Fire\nKey: 31\n");
    dir.Write(folder + "/game.def",
              "Zone: 2\nAct: 0\nP1: 0\nP2: 0\nRegisters: 3\nFonts: NONE\nTexts: 0\nMusic: NONE\n"
              "Effects: NONE\nConstants: 0\nVariables: 0\nCharacter functions: NONE\nCharacters: 0\n"
              "Object types: NONE\nStatus objects: 0\nFunctions: 0\n");
}

std::string Ver(const std::string &title)
{
    // The title line becomes GameFullName and the window title when this game is chosen.
    return "Title: " + title + "\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n";
}

TEST_F(StartUp, TheFirstGameFoundIsReadAndNamesTheWindow)
{
    // Which of "-game", "gdf/default.gdf" and a "game" folder are there, and whose game starts.
    const struct {
        // Each flag says whether that source of a game is written for the case.
        bool command_line, entry, folder;
        const char *title;
        const char *game_folder;
    } cases[] = {
        {true, true, true, "Named", "named"},
        {false, true, true, "Default", "elsewhere"},
        {false, false, true, "Folder", "game"},
        {true, false, false, "Named", "named"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from reset engine state and its own program folder, so one case's
        // choice can't leak into the next.
        Reset_Engine_State();
        TempDir program;
        program.Write("data/fonts.def", "Count: 0\n");
        ASSERT_TRUE(SysChangeFolder(program.path.c_str()));
        Install_Null_Front_End();
        if (c.command_line) {
            program.Write("named/ver", Ver("Named"));
            Write_Game(program, "named");
            snprintf(CMDLN_GameName, sizeof CMDLN_GameName, "named");
        }
        if (c.entry) {
            // Folder is resolved from the gdf folder, so "../elsewhere" gives program.path +
            // "/elsewhere", as the folder check expects.
            program.Write("gdf/default.gdf", "Title: Default\nFolder: ../elsewhere\nVersion: 190102\n"
                                             "Host: NONE\nURL: x\nSpare: 0\n");
            Write_Game(program, "elsewhere");
        }
        if (c.folder) {
            program.Write("game/ver", Ver("Folder"));
            Write_Game(program, "game");
        }
        Initialize_Everything();
        EXPECT_STREQ(GameFullName, c.title);
        EXPECT_STREQ(Null_Window_Title, c.title);
        EXPECT_EQ(std::string(GameFolder), program.path + "/" + c.game_folder);
        // The name is cleared when the game came from the command line or the default entry; it
        // reads "game" only when the folder was the choice.
        EXPECT_STREQ(CMDLN_GameName, c.command_line ? "" : c.folder && !c.entry ? "game" : "");
        EXPECT_EQ(Game_Mode, 0);
        EXPECT_EQ(Registers[REG_LEVEL_STATE], 0);
        // Zone 2 comes from Write_Game's "Zone: 2" line; the loaded act stays 255.
        EXPECT_EQ(Registers[REG_ZONE_TO_RUN], 2);
        EXPECT_EQ(Registers[REG_ACT_LOADED], 255);
        // Each case returns to the fixture's folder, so the next case starts from it.
        ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
    }
}

TEST_F(StartUp, LeavingARunningLevelReturnsToTheSelectionState)
{
    Initialize_Everything();
    // A packed game running a level in draw mode 5.
    dir.Write("src/game.def", "\n");
    dir.Write("g/readme", "\n");
    // BuildPack returns an empty string on success, and OpenPack returns 1.
    ASSERT_EQ(BuildPack(dir.Sub("src"), dir.Sub("g/game.ypk")), "");
    SetGameFolder(dir.Sub("g").c_str());
    ASSERT_TRUE(SysChangeFolder(GameFolder));
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    Game_Mode = 0;
    Registers[REG_LEVEL_STATE] = 1;
    Registers[REG_ACT_LOADED] = Registers[REG_ZONE_LOADED] = 1;
    snprintf(tilefile, sizeof tilefile, "a.til");
    snprintf(levfile, sizeof levfile, "a.lev");
    Set_Draw_Mode(5);
    DBTabSelection = 0;
    DBMenuSelection = 4;

    // Going back closes the pack, clears the loaded zone, act and file names, and restores draw
    // mode 0, the data folder, the working folder and the menu selections.
    Go_To_GameSelect();
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_EQ(NoPack, 1);
    EXPECT_EQ(FileExtern, 1);
    EXPECT_EQ(Registers[REG_ACT_LOADED], 255);
    EXPECT_EQ(Registers[REG_ZONE_LOADED], 255);
    EXPECT_STREQ(tilefile, "");
    EXPECT_STREQ(levfile, "");
    EXPECT_EQ(Registers[REG_DRAW_MODE], 0);
    EXPECT_EQ(std::string(GameFolder), dir.path + "/data");
    EXPECT_EQ(WorkingFolder(), dir.path);
    EXPECT_EQ(DBTabSelection, -2);
    EXPECT_EQ(DBMenuSelection, 0);
    EXPECT_EQ(NumFonts, 0);
}

} // namespace

namespace {

TEST_F(StartUp, TheDefaultSoundIsReadOnce)
{
    // Six 16-bit samples over two channels make the three frames the length check expects.
    dir.Write("data/sfx/sfx000.wav", Wave_File_Bytes({2, 16, 44100}, std::vector<int32_t>(6, 0x0300)));
    Initialize_Everything();
    EXPECT_EQ(SFX.length, 3u);
    EXPECT_EQ(SFX.data[5], 3);
    EXPECT_EQ(NotePitch[7040], 8363);
    EXPECT_EQ(SndChannels[0].frames_left, 0u);
}

TEST_F(StartUp, WithoutTheDefaultSoundOneMessage)
{
    Initialize_Everything();
    EXPECT_EQ(SFX.data, nullptr);
    const std::string missing = "Can't open " + dir.path + "/data/sfx/sfx000.wav";
    int lines = 0, exact = 0;
    // Exactly one message may mention the default sound, and it must be the full path under
    // data/sfx.
    for (const char *line : MessageStrings) {
        lines += strstr(line, "sfx000.wav") != nullptr;
        exact += line == missing;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(exact, 1);
    // A missing sound then loads nothing, with no second try at the default sound.
    SoundSample s;
    // Load_Wave returns 0 for a missing file, and its message names only that file, with no retry
    // of the default sound.
    EXPECT_EQ(Load_Wave("x.wav", s), 0);
    EXPECT_EQ(LastMessage(), "Can't open x.wav");
}

} // namespace
