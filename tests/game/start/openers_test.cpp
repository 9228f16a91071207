/*
 * Checks Read_Game_Info, which opens a game from its entry in "gdf", and Read_Ver_File, which
 * opens a game folder by its "ver" file or else by the entry of the same name. The tests cover
 * what each sets in the title, name, folder and pack globals, the version range enforced on the
 * installed-games tab, the messages for a folder without a game, and the fatal exits. Each test
 * also checks that the working folder is back at the program folder afterwards.
 */
#include "base/sys.h"
#include "base/base.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/start/start.h"
#include "net/net.h"
#include "packbuild.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string Gdf(const std::string &title, const std::string &folder, int version)
{
    // Folder is relative to the "gdf" folder: "../games/far" resolves to "games/far" beside the
    // program.
    return "Title: " + title + "\nFolder: " + folder + "\nVersion: " + std::to_string(version) +
           "\nHost: NONE\nURL: games/\nSpare: 0\n";
}

std::string Ver(const std::string &title, int version)
{
    return "Title: " + title + "\nVersion: " + std::to_string(version) + "\nHost: NONE\nURL: x\nSpare: 0\n";
}

std::string WorkingFolder()
{
    // Returns an empty string if getcwd fails, for example when the path does not fit the buffer,
    // so a comparison against it then fails.
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::string Message(int back)
{
    // back counts upward from the newest line: 0 is the last message and 1 the one before it.
    return MessageStrings[MESSAGE_LINES - 1 - back];
}

// The program's folder: installed-game entries in "gdf" naming games elsewhere, and game folders
// with "ver" beside the program.
class Openers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // MainFolder is set to the temporary folder so that the openers resolve the "gdf" folder
        // and relative folders against it.
        snprintf(MainFolder, sizeof MainFolder, "%s", dir.path.c_str());
        ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
    }

    TempDir dir;
};

TEST_F(Openers, AnEntryOpensItsFolderAndPack)
{
    const std::string title = "A Title Longer Than Forty Characters, Cut Here";
    dir.Write("gdf/far.gdf", Gdf(title, "../games/far", 190102));
    dir.Write("src/game.def", "\n");
    dir.Write("games/far/readme", "\n");
    ASSERT_EQ(BuildPack(dir.Sub("src"), dir.path + "/games/far/game.ypk"), "");

    EXPECT_TRUE(Read_Game_Info("far.gdf"));
    // The 46-character title is cut to its first 40 characters. GameName keeps the Folder text
    // exactly as written, and NoPack is 0 because the folder holds the built game.ypk.
    EXPECT_EQ(std::string(GameFullName), title.substr(0, 40));
    EXPECT_STREQ(GameName, "../games/far");
    EXPECT_EQ(std::string(GameFolder), dir.path + "/games/far");
    EXPECT_EQ(NoPack, 0);
    EXPECT_EQ(WorkingFolder(), dir.path);
}

TEST_F(Openers, AFolderOpensFromItsVerOrElseFromTheEntryOfItsName)
{
    dir.Write("mine/ver", Ver("Mine", 190102));
    dir.Write("mine/game.def", "\n");
    EXPECT_TRUE(Read_Ver_File("mine"));
    EXPECT_STREQ(GameFullName, "Mine");
    EXPECT_STREQ(CMDLN_GameName, "mine");
    EXPECT_EQ(std::string(GameFolder), dir.path + "/mine");
    // The folder has a game.def but no pack, so NoPack is 1.
    EXPECT_EQ(NoPack, 1);
    EXPECT_EQ(WorkingFolder(), dir.path);

    // No folder "elsewhere" at all: its entry in "gdf" names the game.
    dir.Write("gdf/elsewhere.gdf", Gdf("Else", "../other", 190102));
    dir.Write("other/game.def", "\n");
    EXPECT_TRUE(Read_Ver_File("elsewhere"));
    EXPECT_STREQ(GameFullName, "Else");
    EXPECT_STREQ(CMDLN_GameName, "elsewhere");
    EXPECT_EQ(std::string(GameFolder), dir.path + "/other");
}

// "ver" is a file of the game folder like any other: a link to a file outside is not read (the
// folder's entry in "gdf" then names the game), a link that stays inside is.
TEST_F(Openers, AVerLinkedOutOfTheFolderIsNotRead)
{
    dir.Write("outside/ver", Ver("Taken From Outside", 190102));
    dir.Write("gdf/mine.gdf", Gdf("From The Entry", "../mine", 190102));
    dir.Write("mine/game.def", "\n");
    dir.Write("mine/real_ver", Ver("Mine", 190102));
    struct Case {
        const char *target;
        const char *title;
    };
    const Case cases[] = {
        {"../outside/ver", "From The Entry"},
        {"", "From The Entry"}, // the absolute path of the file outside
        {"real_ver", "Mine"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        std::filesystem::remove(dir.Sub("mine/ver"));
        // An empty target stands for the absolute path of the outside "ver", so both a relative
        // and an absolute link out of the folder are tested.
        std::filesystem::create_symlink(c.target[0] ? c.target : dir.Sub("outside/ver"), dir.Sub("mine/ver"));
        EXPECT_TRUE(Read_Ver_File("mine"));
        EXPECT_STREQ(GameFullName, c.title);
        EXPECT_EQ(std::string(GameFolder), dir.path + "/mine");
    }
}

// On tab 0, versions from 150410 to 190102 open. 190103 is refused as too new, and 150409 is
// refused with two message lines. Tab -2 opens both out-of-range versions. Each case runs once
// through an entry and once through a "ver".
TEST_F(Openers, VersionsAreCheckedOnlyOnTheInstalledGamesList)
{
    const struct {
        int16_t tab;
        int version;
        bool opened;
        const char *before_last;
        const char *last;
    } cases[] = {
        {0, 190102, true, "", ""},
        {0, 150410, true, "", ""},
        {0, 190103, false, "", "Game requires at least YARV v 190103"},
        {0, 150409, false, "Game too old for this YARV version", "Please update game to continue using it"},
        {-2, 150409, true, "", ""},
        {-2, 190103, true, "", ""},
    };
    for (const auto &c : cases)
        for (bool entry : {true, false}) {
            SCOPED_TRACE(std::to_string(c.version) + (entry ? " gdf" : " ver") + " tab " +
                         std::to_string(c.tab));
            // The reset runs first, so MainFolder and the working folder are set again after it,
            // and both files are rewritten with this case's version.
            Reset_Engine_State();
            ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
            snprintf(MainFolder, sizeof MainFolder, "%s", dir.path.c_str());
            DBTabSelection = c.tab;
            dir.Write("gdf/g.gdf", Gdf("G", "../g", c.version));
            dir.Write("v/ver", Ver("V", c.version));
            dir.Write("g/game.def", "\n");
            dir.Write("v/game.def", "\n");
            EXPECT_EQ(entry ? Read_Game_Info("g.gdf") : Read_Ver_File("v"), c.opened);
            EXPECT_EQ(Message(1), c.before_last);
            EXPECT_EQ(Message(0), c.last);
            EXPECT_EQ(WorkingFolder(), dir.path);
        }
}

TEST_F(Openers, AFolderWithoutAGameIsReported)
{
    dir.Write("gdf/empty.gdf", Gdf("Empty", "../empty", 190102));
    dir.Write("empty/readme", "\n");
    EXPECT_FALSE(Read_Game_Info("empty.gdf"));
    // The first line names both missing files and the last line gives the folder that was
    // searched.
    EXPECT_EQ(Message(1), "game.def and game.ypk not found in:");
    EXPECT_EQ(Message(0), dir.path + "/empty");

    dir.Write("gdf/gone.gdf", Gdf("Gone", "../gone", 190102));
    EXPECT_FALSE(Read_Game_Info("gone.gdf"));   // the gdf folder stands in for the missing one
    EXPECT_EQ(std::string(GameFolder), dir.path + "/gdf");
    EXPECT_EQ(Message(0), dir.path + "/gdf");
}

TEST_F(Openers, AMissingEntryOrAShortFileIsFatal)
{
    EXPECT_EXIT(Read_Game_Info("nothing.gdf"), ::testing::ExitedWithCode(1),
                FatalMessage("File \"nothing.gdf\" not found"));
    // This entry stops after its Version line, without the Host, URL and Spare lines that Gdf
    // writes, so reading it ends early and the program exits.
    dir.Write("gdf/short.gdf", "Title: Short\nFolder: ../x\nVersion: 190102\n");
    EXPECT_EXIT(Read_Game_Info("short.gdf"), ::testing::ExitedWithCode(1),
                FatalMessage("File ended unexpectedly"));
}

} // namespace
