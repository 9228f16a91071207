/*
 * Checks what Parse_Command_Line records from the argument words: the game name, the music switch,
 * a warp target and register presets, and that a malformed line ends the process with status 1 and
 * a message. The fixture builds a temporary program folder with game folders, an installed-game
 * entry and two symbolic links, then changes into it so that game names resolve against it. Each
 * test passes word lists through Parse. The accepted cases call Reset_Engine_State before each
 * parse, so one case's globals do not carry into the next.
 */
#include "base/sys.h"
#include "base/base.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The program's folder: a game folder "mygame" with its "ver", an installed-game entry
// "gdf/entry.gdf", and a folder "nover" without one; "linkin" has a "ver" that is a link to a file
// inside it, "linkout" one that leads out of it.
class CommandLine : public ::testing::Test {
protected:
    // Both link targets are relative to the link's own folder: "linkin/ver" resolves to
    // "linkin/real.ver", inside its folder, while "linkout/ver" resolves to "mygame/ver", outside
    // it.
    void SetUp() override
    {
        dir.Write("mygame/ver", "Title: My Game\n");
        dir.Write("gdf/entry.gdf", "Title: Entry\n");
        dir.Write("nover/game.def", "\n");
        dir.Write("linkin/real.ver", "Title: Linked\n");
        std::filesystem::create_symlink("real.ver", dir.Sub("linkin/ver"));
        dir.Write("linkout/game.def", "\n");
        std::filesystem::create_symlink("../mygame/ver", dir.Sub("linkout/ver"));
        ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
    }

    // The words are moved into the args member before argv is built, because argv holds pointers
    // into those strings' buffers; rebuilding args after argv would leave the pointers dangling.
    void Parse(std::vector<std::string> words)
    {
        args = std::move(words);
        argv.clear();
        for (std::string &w : args)
            argv.push_back(w.data());
        Parse_Command_Line(int(argv.size()), argv.data());
    }

    TempDir dir;
    std::vector<std::string> args;
    std::vector<char *> argv;
};

// Each field is the expected value of one global: game is CMDLN_GameName, music_off is PauseMusic,
// and warp through mode are the CMDLN_Warp fields in order. A null zone_name means
// CMDLN_Warp_ZoneName must stay null.
struct Accepted {
    std::vector<std::string> words;
    const char *game;
    uint8_t music_off;
    uint8_t warp, zone, act, p1, p2, mode;
    const char *zone_name;
};

TEST_F(CommandLine, RecordsWhatTheWordsAskFor)
{
    // A numeric zone ("-warp 3 1 0 0 2") gives warp 1 with zone 3, act 1 and mode 2. A named zone
    // ("forest") gives warp 2, leaves zone at 0 and keeps the name. Unknown words such as "stray"
    // are passed over without error.
    const Accepted cases[] = {
        {{"yarv"}, "", 0, 0, 0, 0, 0, 0, 0, nullptr},
        {{"yarv", "-nomusic", "-pack", "-game", "mygame"}, "mygame", 1, 0, 0, 0, 0, 0, 0, nullptr},
        {{"yarv", "-game", "entry", "-nomusic"}, "entry", 1, 0, 0, 0, 0, 0, 0, nullptr},
        {{"yarv", "-game", "linkin"}, "linkin", 0, 0, 0, 0, 0, 0, 0, nullptr},
        {{"yarv", "-warp", "3", "1", "0", "0", "2"}, "", 0, 1, 3, 1, 0, 0, 2, nullptr},
        {{"yarv", "-warp", "forest", "2", "1", "$101", "0", "-pack"}, "", 0, 2, 0, 2, 1, 1, 0, "forest"},
        {{"-pack", "stray", "words", "yarv"}, "", 0, 0, 0, 0, 0, 0, 0, nullptr},
    };
    for (const Accepted &c : cases) {
        SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : c.words[0]);
        Reset_Engine_State();
        Parse(c.words);
        // In every accepted case the parser consumes every word, so its position ends at the word
        // count.
        EXPECT_EQ(CMDLN_Position, int(c.words.size()));
        EXPECT_STREQ(CMDLN_GameName, c.game);
        EXPECT_EQ(PauseMusic, c.music_off);
        EXPECT_EQ(CMDLN_Warp, c.warp);
        EXPECT_EQ(CMDLN_Warp_Zone, c.zone);
        EXPECT_EQ(CMDLN_Warp_Act, c.act);
        EXPECT_EQ(CMDLN_Warp_P1, c.p1);
        EXPECT_EQ(CMDLN_Warp_P2, c.p2);
        EXPECT_EQ(CMDLN_Warp_PlayMode, c.mode);
        if (c.zone_name)
            EXPECT_STREQ(CMDLN_Warp_ZoneName, c.zone_name);
        else
            EXPECT_EQ(CMDLN_Warp_ZoneName, nullptr);
    }
}

TEST_F(CommandLine, RegisterPresetsArePairsAfterTheirCount)
{
    // "-regs 3" is followed by three id/value pairs: (5, 7), then "U5" (id 5 with its game flag
    // set) with -3, then "$10" (hex, 16) with "%101" (binary, 5). The later "-regs 0" adds no pair
    // and leaves the count at 3, and "-nomusic" after it still takes effect.
    Parse({"yarv", "-regs", "3", "5", "7", "U5", "-3", "$10", "%101", "-regs", "0", "-nomusic"});
    ASSERT_EQ(CMDLN_NumRegs, 3);
    const int32_t ids[] = {5, 5, 16}, values[] = {7, -3, 5};
    const uint8_t game[] = {0, 1, 0};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(CMDLN_RegIDs[i], ids[i]) << i;
        EXPECT_EQ(CMDLN_RegVals[i], values[i]) << i;
        EXPECT_EQ(CMDLN_RegIsGame[i], game[i]) << i;
    }
    EXPECT_EQ(PauseMusic, 1);
}

// Rejected lines include a "-game" with no name, a name with neither a "ver" nor an entry, a warp
// or register list cut short, a negative register count, and a name holding "..", a slash, a
// backslash, a drive prefix, nothing at all, or 50 characters.
TEST_F(CommandLine, MalformedCommandLinesEndWithStatusOne)
{
    const std::string bad = "Command-line has uninterpretable errors";
    const std::string long_name(50, 'a');
    const struct {
        std::vector<std::string> words;
        std::string text;
    } cases[] = {
        {{"yarv", "-game"}, bad},
        {{"yarv", "-nomusic", "-game", "nothing"}, "Cannot open Game \"" + dir.path + "/nothing\""},
        {{"yarv", "-game", "nover"}, "Cannot open Game \"" + dir.path + "/nover\""},
        // A "ver" reached through a link out of the folder is no game's: the folder has none.
        {{"yarv", "-game", "linkout"}, "Cannot open Game \"" + dir.path + "/linkout\""},
        {{"yarv", "-warp", "3", "1", "0", "0"}, bad},
        {{"yarv", "-warp"}, bad},
        {{"yarv", "-regs"}, bad},
        {{"yarv", "-regs", "2", "5", "7", "U5"}, bad},
        {{"yarv", "-regs", "-1"}, bad},
        {{"yarv", "-game", "../mygame"}, bad},
        {{"yarv", "-game", "gdf/entry"}, bad},
        {{"yarv", "-game", "gdf\\entry"}, bad},
        {{"yarv", "-game", "C:mygame"}, bad},
        {{"yarv", "-game", ".."}, bad},
        {{"yarv", "-game", ""}, bad},
        {{"yarv", "-game", long_name}, bad},
    };
    for (const auto &c : cases) {
        // The anchored pattern requires standard error to hold exactly a blank line followed by
        // the message line, with nothing else.
        SCOPED_TRACE(c.words.back());
        // The report goes to standard output; the death test reads standard error.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                Parse(c.words);
            },
            ::testing::ExitedWithCode(1), "^\n" + c.text + "\n$");
    }
}

// This is the limit just below the 50-character name rejected above; the name is accepted because
// a matching entry exists in "gdf".
TEST_F(CommandLine, AGameNameOfFortyNineCharactersIsKept)
{
    const std::string name(49, 'n');
    dir.Write("gdf/" + name + ".gdf", "Title: Long\n");
    Parse({"yarv", "-game", name});
    EXPECT_EQ(std::string(CMDLN_GameName), name);
}

} // namespace
