// The demo offered by a repository on a loopback server: the selection screen, started without a
// game, connects, lists it under Downloads, shows its info text with its download counts, installs
// it and starts it.
#include "base/base.h"
#include "base/sys.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "selection_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Keyboard scan codes that Press feeds to the selection screen.
constexpr uint8_t ENTER = 28, DOWN = 80;

class DemoDownload : public SelectionFixture {
protected:
    DemoDownload() { run_folder = fs::path(DEMO_GAME).parent_path().string(); }
    // Resets the engine and returns to the working folder recorded at the start, whatever folder
    // the selection screen left current.
    void TearDown() override
    {
        Reset_Engine_State();
        SysChangeFolder(start);
    }
    char start[4096] = {};
};

TEST_F(DemoDownload, TheDemoInstallsFromARepositoryAndStarts)
{
    ASSERT_TRUE(SysGetWorkingFolder(start, sizeof start));
    TempDir site;
    fs::create_directories(site.Sub("YARV/Games/Demo"));
    fs::copy(DEMO_GAME, site.Sub("YARV/Games/Demo/files"), fs::copy_options::recursive);
    // The site mirrors a repository: a game list points to the demo's info file, whose first line
    // names its file list.
    site.Write("YARV/Games/Demo/Files.txt", Download_List_Of(site.path, "YARV/Games/Demo/files", "demo"));
    site.Write("YARV/Games/Demo/Info.txt", "YARV/Games/Demo/Files.txt\nThe engine's own demo.\n");
    site.Write("YARV/Games/Demo/Ver", "190102\n");
    site.Write("YARV/Games/List.txt", "Marblekite Demo\nYARV/Games/Demo/Info.txt\n");
    LoopbackHttpServer server;
    server.ServeFolder(site.path);
    // The build version matches the game's, and the two counter requests answer 3 for this version
    // and 9 in all, the figures shown in the info message.
    server.Serve("YARV/Builds/Lin/Ver", "190102\n");
    server.Serve("YARV/counter.php?m=view&g=Demo&r=190102", "3\n");
    server.Serve("YARV/counter.php?m=view&g=Demo&r=Total", "9\n");
    // net.def points the selection screen at the loopback server.
    program.Write("data/net.def", "Repository host: " + server.Host() + "\n");

    ASSERT_TRUE(Headless_Start_Selection(program.path.c_str()));
    Frame();
    Frame();
    // Retry connection, then Downloads, the demo's info and its download.
    for (uint8_t key : {DOWN, ENTER, DOWN, ENTER})
        Press(key);
    // Downloads is tab 1, listing the single repository game.
    ASSERT_EQ(DBTabSelection, 1);
    ASSERT_EQ(GameListingSize, 1);
    Press(ENTER);
    ASSERT_EQ(DBTabSelection, 3);
    ASSERT_GT(MessageSize, 0);
    EXPECT_STREQ(UpdateMessage[MessageSize - 1], "DLs This Ver-     3  Total DLs-     9");
    Press(ENTER);
    // Frames run while Game_Mode is 129, up to 20000 of them, and the download must end in mode
    // 128 with the game's ver file installed.
    for (int frame = 0; frame < 20000 && Game_Mode == 129; frame++)
        Frame();
    ASSERT_EQ(Game_Mode, 128);
    EXPECT_TRUE(Posted("Download Complete!"));
    EXPECT_TRUE(fs::exists(program.Sub("demo/ver")));

    Frame();
    // The next frame returns to tab 0, which now lists the installed game, and Enter starts it in
    // mode 0.
    ASSERT_EQ(DBTabSelection, 0);
    ASSERT_EQ(GameListingSize, 1);
    EXPECT_STREQ(GameListing[0], "Marblekite Demo");
    Press(ENTER);
    EXPECT_EQ(Game_Mode, 0);
    EXPECT_EQ(std::string(GameFullName), "Marblekite Demo");
}

} // namespace
