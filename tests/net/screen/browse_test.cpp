// The selection screen's network side, headless against loopback servers: the connected main menu,
// a repository's remote list and its nested lists, a remote game's info text with its download
// counts and its download into the installed list, the news, further repositories, the engine
// update, an installed game's update, and what is left when the server goes away. Frames are
// compared with the layout drawn by Selection_Frame; the servers' request logs show which host
// was asked for what.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "selection_fixture.h"
#include "selection_frame.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<SelectionText>;
using Strings = std::vector<std::string>;

// Key codes that Press and Frame take; the same numbers index key_table, which the engine-update
// test reads back after Left and Right.
constexpr uint8_t ENTER = 28, SPACE = 57, LEFT = 75, RIGHT = 77, DOWN = 80, KEY_I = 23, CTRL = 29;

// The remote list: Game 00 to Game 24 with "My Game" at row 20, then a further list.
constexpr int MY_GAME_ROW = 20;
// Rows 0 to 24 are games and row 25 is the further list, so the last selectable index is
// REMOTE_ROWS - 1 = 25, where the scrolling test stops.
constexpr int REMOTE_ROWS = 26;

// Names a row of the served list: row 20 gives "My Game", row 25 gives "<More Games>", and any
// other row gives "Game" and two digits, e.g. row 7 gives "Game 07". The same titles build both
// List.txt in SetUp and the expected frames, so the two stay in step.
std::string Remote_Title(int row)
{
    if (row == MY_GAME_ROW)
        return "My Game";
    if (row == REMOTE_ROWS - 1)
        return "<More Games>";
    char title[16];
    snprintf(title, sizeof title, "Game %02d", row);
    return title;
}

// The first line names the file list a download fetches; only the lines after it appear on the
// info screen, which is why the expected frame starts with "A game of mine.".
const char *const INFO_TEXT = "YARV/Games/My Game/Files.txt\nA game of mine.\nJump and run.\n";
// Served as the game's ver file and expected byte for byte in mygame/ver after the download, which
// shows the file went through unchanged.
const char *const MY_GAME_VER = "Title: My Game\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n";

// The title starts at x = 160 - 4 per character, so it sits about the middle: "My Game" (7
// characters) starts at 132. The version text at 232,8 heads every selection frame here.
Texts Centred_Title(const std::string &title)
{
    return {{title, 160 - 4 * int(title.size()), 16}, {"V 19.01.02", 232, 8}};
}

// A fixture with a loopback repository. site holds files served as a folder, and SetUp adds fixed
// replies for the version, the news, the lists and the download counters. Tests go through Start
// or Connect, then drive keys frame by frame and compare the drawn texts.
class Browsing : public SelectionFixture {
protected:
    void SetUp() override
    {
        // The game the repository offers, written first: writing it resets the engine.
        Write_Test_Game(site.Sub("YARV/Games/My Game"), "files");
        site.Write("YARV/Games/My Game/files/ver", MY_GAME_VER);
        // The list's game folder is "mygame", which is where the installing test reads the ver
        // file back under the program folder.
        site.Write("YARV/Games/My Game/Files.txt", Download_List_Of(site.path, "YARV/Games/My Game/files", "mygame"));
        site.Write("YARV/Games/My Game/Info.txt", INFO_TEXT);
        // This runs between writing the site's game and the base SetUp, so the base fixture starts
        // on a reset engine.
        Reset_Engine_State();
        SelectionFixture::SetUp();
        // Points the program at this server, so each repository request lands in the log that
        // Asked reads.
        program.Write("data/net.def", "Repository host: " + server.Host() + "\n");
        // The engine-update test checks that this file keeps its bytes after the update lands in
        // update/.
        program.Write("YARVlin", "the running program");

        server.ServeFolder(site.path);
        // Read back as "V 19.01.03" on the main menu's update row, and as the news page "190103"
        // when Info is pressed there.
        server.Serve("YARV/Builds/Lin/Ver", "190103\n");
        // Two headers, numbered 15 and 14, counted as "2 new" on the main menu; after the list
        // opens, data/msg holds 15.
        server.Serve("YARV/Builds/Msg/Msg", "15\nFifteen\n14\nFourteen\n\n\n");
        server.Serve("YARV/Builds/Msg/15", "15\nNews of fifteen\nSecond line\n");
        server.Serve("YARV/Builds/Msg/190103", "190103\nWhat the new version brings\n");
        // Pairs of lines, a title then the path of its info file, e.g. "Game 03" then
        // "YARV/Games/Game 03/Info.txt". The last pair points at More.txt, which is a further list
        // and not a game.
        std::string list;
        for (int row = 0; row < REMOTE_ROWS - 1; row++)
            list += Remote_Title(row) + "\nYARV/Games/" + Remote_Title(row) + "/Info.txt\n";
        list += "<More Games>\nYARV/Games/More.txt\n";
        server.Serve("YARV/Games/List.txt", list);
        server.Serve("YARV/Games/More.txt", "Deep Game\nYARV/Games/Deep/Info.txt\n");
        // Requests arrive with spaces as %20, so the fixed replies and the Asked counts use the
        // encoded form.
        server.Serve("YARV/Games/My%20Game/Ver", "1.0 b\n");
        // The version "1.0 b" from Ver goes into r= encoded; these two replies fill "DLs This Ver-
        // 1234  Total DLs-     7" on the info screen.
        server.Serve("YARV/counter.php?m=view&g=My%20Game&r=1.0%20b", "1234\n");
        server.Serve("YARV/counter.php?m=view&g=My%20Game&r=Total", "7\n");
    }

    void Start()
    {
        // Starts the selection screen headless from the program folder, then runs two frames with
        // no key held before any test input.
        ASSERT_TRUE(Headless_Start_Selection(program.path.c_str()));
        MessagesVisible = 0;
        Frame();
        Frame();
    }

    // Started, and connected through the retry row: the main menu with all four rows.
    void Connect()
    {
        Start();
        // Row 1 of the first screen is the retry row; Enter on it connects, giving state -5 and
        // NetActive 1.
        Press(DOWN);
        Press(ENTER);
        ASSERT_EQ(DBTabSelection, -5);
        ASSERT_EQ(NetActive, 1);
        // Puts the highlight on the first row, so every test counts its Down presses from row 0.
        DBMenuSelection = 0;
    }

    // Moves ten rows down in long lists. The second frame keeps Ctrl but lifts Down, so a
    // following call presses Down afresh.
    void Ctrl_Down()
    {
        Frame({CTRL, DOWN});
        Frame({CTRL});
    }
    // Frames until the download has ended (game mode 128 again).
    void Download()
    {
        // frame == 0 forces one frame even before the mode turns 129. After that the loop runs
        // while 129 lasts, at most 2000 frames, and the assert catches a download that never
        // ended.
        for (int frame = 0; frame < 2000 && (Game_Mode == 129 || frame == 0); frame++)
            Frame();
        ASSERT_EQ(Game_Mode, 128);
    }

    // Counts exact matches in the server's request log, so a list fetched once and reused shows 1
    // and a refetch shows 2.
    static int Asked(const LoopbackHttpServer &from, const std::string &path)
    {
        const Strings paths = from.Paths();
        return int(std::count(paths.begin(), paths.end(), path));
    }

    // The remote list screen from `offset`, `selected` highlighted.
    Texts Remote_List_Texts(const Strings &titles, int selected, int offset, const std::string &repository = "")
    {
        Texts t = {{"V 19.01.02", 232, 8}, {"Downloads", 124, 16}};
        if (!repository.empty())
            t.push_back({repository, 160 - 4 * int(repository.size()), 24});
        // At most 19 rows, 10 pixels apart from y 32, and only the selected one is highlighted.
        for (int r = 0; r < 19 && offset + r < int(titles.size()); r++)
            t.push_back({titles[offset + r], 8, 32 + 10 * r, offset + r == selected});
        t.push_back({SELECTION_SEPARATOR, 0, 202});
        const std::string &title = titles[selected];
        t.push_back({title[0] == '<' || title.back() == '>' ? "[Enter] - Retrieve List" : "[Enter] - Info and Download",
                     0, 212});
        // The repository name and the Space footer appear only for a named repository; without
        // one, neither is expected.
        if (!repository.empty())
            t.push_back({"[Space] - Repositories List", 0, 222});
        t.push_back({"[<-]    - Main Menu", 0, 232});
        if (offset > 0)
            t.push_back({"Up For More...", 108, 24});
        if (offset < int(titles.size()) - 17)
            t.push_back({"Down For More...", 100, 240});
        return t;
    }

    TempDir site;
    LoopbackHttpServer server;
};

TEST_F(Browsing, TheConnectedMainMenuOffersTheUpdateOnItsLastRow)
{
    // Three Downs from row 0 put the highlight on row 3, the update row; row 2's text counts the
    // two served news headers.
    Connect();
    Press(DOWN);
    Press(DOWN);
    Press(DOWN);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Main Menu", 124, 16},
                  {"Installed Games", 8, 32},
                  {"Downloads", 8, 42},
                  {"Update Messages: 2 new", 8, 62},
                  {"New YARV version available - V 19.01.03", 8, 72, 1},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[Up]    - Prev Selection    [Esc] - Exit", 0, 212},
                  {"[Down]  - Next Selection", 0, 222},
                  {"[Enter] - Download          [I]   - Info", 0, 232}});
}

TEST_F(Browsing, DownloadsListScrollsAndOpensANestedListOnce)
{
    Strings titles;
    for (int row = 0; row < REMOTE_ROWS; row++)
        titles.push_back(Remote_Title(row));
    Connect();
    Press(DOWN);
    Frame({ENTER});
    EXPECT_EQ(DBTabSelection, 1);
    Frame();
    // Offset 0 with the first row highlighted: Down For More shows and Up For More does not.
    Expect_Frame(Remote_List_Texts(titles, 0, 0));
    // Ctrl steps ten and stops at the last row; the selection stays in the 19 rows shown.
    for (int selection : {10, 20, 25, 25}) {
        Ctrl_Down();
        EXPECT_EQ(DBMenuSelection, selection);
        EXPECT_GE(DBMenuSelection, DebugListOffset);
        EXPECT_LT(DBMenuSelection, DebugListOffset + 19);
    }
    // Offset 7 = 25 - 18 puts the selection on the last of the 19 shown rows.
    Expect_Frame(Remote_List_Texts(titles, 25, 7));
    Frame({ENTER});
    // Enter on the further list passes through state 253 for one frame. It then returns to state 1
    // with the selection and offset reset, and the nested list is drawn the frame after.
    EXPECT_EQ(DBTabSelection, 253);
    Frame();
    EXPECT_EQ(DBTabSelection, 1);
    EXPECT_EQ(DBMenuSelection, 0);
    EXPECT_EQ(DebugListOffset, 0);
    Frame();
    Expect_Frame(Remote_List_Texts({"Deep Game"}, 0, 0));
    // One request each: the nested list was fetched once, and the first list was not fetched
    // again.
    EXPECT_EQ(Asked(server, "YARV/Games/More.txt"), 1);
    EXPECT_EQ(Asked(server, "YARV/Games/List.txt"), 1);
    // Left from a nested list goes straight to the main menu with the first row selected.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, -5);
    EXPECT_EQ(DBMenuSelection, 0);
}

TEST_F(Browsing, InfoShowsTheCountsThenTheDownloadInstallsTheGame)
{
    Connect();
    Press(DOWN);
    Press(ENTER);
    Ctrl_Down();
    Ctrl_Down();
    // Two steps of ten from row 0 reach row 20, "My Game"; offset 2 = 20 - 18 keeps it as the last
    // shown row.
    ASSERT_EQ(DBMenuSelection, MY_GAME_ROW);
    ASSERT_EQ(DebugListOffset, 2);
    Press(ENTER);
    // State 3 is the info screen, built from Info.txt and the two counter replies.
    ASSERT_EQ(DBTabSelection, 3);
    Texts info = Centred_Title("My Game");
    const Strings lines = {"A game of mine.", "Jump and run.", "", "-------------------------------------", "",
                           "DLs This Ver-  1234  Total DLs-     7"};
    for (size_t r = 0; r < lines.size(); r++)
        info.push_back({lines[r], 8, 32 + 10 * int(r)});
    info.push_back({SELECTION_SEPARATOR, 0, 202});
    info.push_back({"[Enter] - Download", 176, 212});
    info.push_back({"[<-]    - Downloads List", 0, 232});
    Expect_Frame(info);
    EXPECT_EQ(GameTitle, "My Game");

    // Left: the list where it was, without fetching it again.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 1);
    EXPECT_EQ(DBMenuSelection, MY_GAME_ROW);
    EXPECT_EQ(DebugListOffset, 2);
    EXPECT_EQ(Asked(server, "YARV/Games/List.txt"), 1);

    // The Press returns to the info screen. The Frame with Enter held then starts the download,
    // state 255, which adds the Downloading line at the bottom.
    Press(ENTER);
    Frame({ENTER});
    EXPECT_EQ(DBTabSelection, 255);
    info.push_back({"Downloading, may take several minutes..", 8, 240});
    Expect_Frame(info);
    Download();
    EXPECT_EQ(ReadFileText(program.Sub("mygame/ver")), MY_GAME_VER);
    EXPECT_TRUE(Posted("Download Complete!"));
    // One frame after the download, the screen switches to the installed games, state 0, which now
    // lists the new game.
    Frame();
    EXPECT_EQ(DBTabSelection, 0);
    ASSERT_EQ(GameListingSize, 1);
    EXPECT_STREQ(GameListing[0], "My Game");
    // Enter on the installed game starts it: Game_Mode leaves 128 for 0.
    Press(ENTER);
    EXPECT_EQ(Game_Mode, 0);
}

TEST_F(Browsing, AListPathThatCannotBeSentLeavesTheInfoText)
{
    // The first line of the info text carries a control byte, so the list request fails before any
    // file is written.
    site.Write("YARV/Games/My Game/Info.txt", "YARV/Games/\x01/Files.txt\nA game of mine.\n");
    Connect();
    Press(DOWN);
    Press(ENTER);
    Ctrl_Down();
    Ctrl_Down();
    // The first Enter opens the info screen and the second tries the download.
    Press(ENTER);
    Press(ENTER);
    EXPECT_EQ(DBTabSelection, 3);
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_TRUE(Posted("HTTPGetFile Fail"));
    // UpdateMessage[1] still holds the description and the remote list keeps all 26 rows, so the
    // failed download left the screens as they were.
    ASSERT_GT(MessageSize, 1);
    EXPECT_STREQ(UpdateMessage[1], "A game of mine.");
    EXPECT_EQ(GameListingSize, REMOTE_ROWS);
    EXPECT_FALSE(fs::exists(program.Sub("mygame")));
}

TEST_F(Browsing, NewsAreReadAndMarkedRead)
{
    Connect();
    Press(DOWN);
    Press(DOWN);
    Press(ENTER);
    // Two Downs reach the news row; Enter opens the headers, state 8, with the newest highlighted.
    EXPECT_EQ(DBTabSelection, 8);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Update Messages", 100, 16},
                  {"Fifteen", 0, 32, 1},
                  {"Fourteen", 0, 42},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[Up]   - Prev Header      [Enter] - Read", 0, 212},
                  {"[Down] - Next Header", 0, 222},
                  {"[<-]   - Main Menu", 0, 232}});
    // Opening the list stores the newest header number, 15, in data/msg.
    EXPECT_EQ(ReadFileText(program.Sub("data/msg")), "15");
    // Enter on the first header fetches YARV/Builds/Msg/15 and shows the lines after its number
    // line.
    Press(ENTER);
    EXPECT_EQ(DBTabSelection, 9);
    const Texts message = {{"V 19.01.02", 232, 8},
                           {"Update Messages", 100, 16},
                           {"News of fifteen", 0, 32},
                           {"Second line", 0, 42},
                           {SELECTION_SEPARATOR, 0, 202},
                           {"[<-] - Updates List", 0, 232}};
    Expect_Frame(message);
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 8);
    // Back on the headers, both entries are listed again.
    EXPECT_EQ(GameListingSize, 2);
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, -5);
    // After the newest item was read and the screen left, MessageExists is 0.
    EXPECT_EQ(MessageExists, 0);
    EXPECT_EQ(Asked(server, "YARV/Builds/Msg/15"), 1);
}

TEST_F(Browsing, InfoOnTheUpdateRowOpensTheNewVersionsNews)
{
    Connect();
    for (int i = 0; i < 3; i++)
        Press(DOWN);
    Press(KEY_I);
    EXPECT_EQ(DBTabSelection, 9);
    EXPECT_EQ(GameTitle, "190103");
    EXPECT_EQ(Asked(server, "YARV/Builds/Msg/190103"), 1);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Update Messages", 100, 16},
                  {"What the new version brings", 0, 32},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[<-] - Main Menu", 0, 232}});
    // Left goes back to the main menu, as the footer says, and not to a header list.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, -5);
}

TEST_F(Browsing, FurtherRepositoriesAreListedReadAndBrowsedOnTheirOwnServers)
{
    // A second server stands for another repository; its replies differ, so the logs show which
    // host each request reached.
    LoopbackHttpServer other;
    other.Serve("Other/Games/Msg/Msg", "3\nThird\n\n\n");
    other.Serve("Other/Games/Msg/3", "3\nFrom the other repository\n");
    other.Serve("Other/Games/List.txt", "My Game\nYARV/Games/My Game/Info.txt\n");
    // Each repo file holds a name, a host and a path, one per line; the names are what the
    // Repositories screen lists.
    program.Write("repo/a.txt", "First Repo\n" + server.Host() + "\nYARV/Games/\n");
    program.Write("repo/b.txt", "Second Repo\n" + other.Host() + "\nOther/Games\n");
    Connect();
    Press(DOWN);
    Press(ENTER);
    Strings titles;
    for (int row = 0; row < REMOTE_ROWS; row++)
        titles.push_back(Remote_Title(row));
    // Before one is chosen, the list names "-YARV Official Repo-" under its heading.
    Expect_Frame(Remote_List_Texts(titles, 0, 0, "-YARV Official Repo-"));

    // Space opens the repositories, state 17, with the first one highlighted.
    Press(SPACE);
    EXPECT_EQ(DBTabSelection, 17);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Repositories", 112, 16},
                  {"First Repo", 8, 32, 1},
                  {"Second Repo", 8, 42},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[Enter] - Select Repo", 0, 212},
                  {"[Space] - Check Messages", 0, 222},
                  {"[<-]    - Downloads (Current Repo)", 0, 232}});
    Press(DOWN);
    // Space on the second repository checks its messages on its own host: the request is its path
    // followed by /Msg/Msg.
    Press(SPACE);
    EXPECT_EQ(DBTabSelection, 8);
    EXPECT_EQ(RepoName, "Second Repo");
    EXPECT_EQ(Asked(other, "Other/Games/Msg/Msg"), 1);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Update Messages", 100, 16},
                  {"Third", 0, 32, 1},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[Up]   - Prev Header      [Enter] - Read", 0, 212},
                  {"[Down] - Next Header", 0, 222},
                  {"[<-]   - Repositories List", 0, 232}});
    Press(ENTER);
    EXPECT_EQ(DBTabSelection, 9);
    EXPECT_EQ(Asked(other, "Other/Games/Msg/3"), 1);
    ASSERT_EQ(MessageSize, 2);
    EXPECT_STREQ(UpdateMessage[1], "From the other repository");
    // Left twice: from the message to its headers, then back to the repositories, which list two
    // entries again.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 8);
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 17);
    EXPECT_EQ(GameListingSize, 2);

    Press(DOWN);
    // Enter selects the repository: its List.txt comes from its own host, and its name heads the
    // list.
    Press(ENTER);
    EXPECT_EQ(DBTabSelection, 1);
    EXPECT_EQ(Asked(other, "Other/Games/List.txt"), 1);
    Expect_Frame(Remote_List_Texts({"My Game"}, 0, 0, "Second Repo"));
    // Every remote entry is asked of the configured host.
    Press(ENTER);
    EXPECT_EQ(DBTabSelection, 3);
    EXPECT_EQ(Asked(server, "YARV/Games/My%20Game/Info.txt"), 1);
    EXPECT_EQ(Asked(other, "YARV/Games/My%20Game/Info.txt"), 0);
    // Left from the repositories: the current one's list again.
    Press(LEFT);
    Press(SPACE);
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 1);
    // Two fetches of the other List.txt: one when the repository was chosen, and one on leaving
    // the repositories with Left.
    EXPECT_EQ(Asked(other, "Other/Games/List.txt"), 2);
}

TEST_F(Browsing, TheEngineUpdateLandsBesideTheProgramAndSaysSo)
{
    // An empty first line, then one remote path and its local name.
    site.Write("YARV/Builds/Lin/Files.txt", "\nYARV/Builds/Lin/new/YARVlin\nYARVlin\n");
    site.Write("YARV/Builds/Lin/new/YARVlin", "the new program");
    Connect();
    for (int i = 0; i < 3; i++)
        Press(DOWN);
    // Enter on the update row gives state 5, and UpdateExists is cleared at once.
    Frame({ENTER});
    EXPECT_EQ(DBTabSelection, 5);
    EXPECT_EQ(UpdateExists, 0);
    // The download starts: nothing of the update screen yet.
    Frame();
    // The download is running, and nothing of the update screen is drawn yet.
    EXPECT_EQ(Game_Mode, 129);
    Expect_Frame({});
    Download();
    // One frame after the download, the completion text is drawn, still in state 5.
    Frame();
    EXPECT_EQ(DBTabSelection, 5);
    const Texts done = {{"Download complete!", 8, 96},
                        {"The new program files are in the", 8, 104},
                        {"folder update beside YARVlin.", 8, 112},
                        {"YARV has not replaced itself:", 8, 120},
                        {"copy them over it by hand and", 8, 128},
                        {"start YARV again.", 8, 136}};
    Expect_Frame(done);
    // The new program lands in update/ and the running program keeps its bytes.
    EXPECT_EQ(ReadFileText(program.Sub("update/YARVlin")), "the new program");
    EXPECT_EQ(ReadFileText(program.Sub("YARVlin")), "the running program");
    // Left and Right are cleared; Enter ends the program.
    for (uint8_t key : {LEFT, RIGHT}) {
        Frame({key});
        EXPECT_EQ(key_table[key], 0);
        EXPECT_EQ(DBTabSelection, 5);
    }
    Frame({ENTER});
    // Enter on this screen ends the program: GameRunning is 0.
    EXPECT_EQ(GameRunning, 0);
}

TEST_F(Browsing, WithTheServerGoneTheScreensSayTheyAreEmpty)
{
    Connect();
    // With the server closing connections at once, each fetch below is expected to fail and post
    // HTTPGetFile Fail.
    server.CloseAtOnce(true);
    // Each case holds the main-menu row to select, the state Enter leads to, and the single
    // highlighted row that says nothing was found.
    struct Case {
        int row;
        int16_t state;
        SelectionText empty;
    } cases[] = {
        {1, 1, {"Repo appears to be empty or offline", 8, 32, 1}},
        {2, 8, {"No available messages", 8, 32, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        // Set directly rather than by Down presses; the loop's last Left brings back state -5 for
        // the next case.
        DBMenuSelection = int16_t(c.row);
        Press(ENTER);
        EXPECT_EQ(DBTabSelection, c.state);
        EXPECT_EQ(GameListingSize, 0);
        EXPECT_TRUE(Posted("HTTPGetFile Fail"));
        Texts t = {{"V 19.01.02", 232, 8}};
        // The footers differ: the empty Downloads list keeps only the Main Menu line, while the
        // empty headers keep all three lines.
        if (c.state == 1)
            t.insert(t.end(), {{"Downloads", 124, 16}, c.empty, {SELECTION_SEPARATOR, 0, 202},
                               {"[<-]    - Main Menu", 0, 232}});
        else
            t.insert(t.end(), {{"Update Messages", 100, 16}, c.empty, {SELECTION_SEPARATOR, 0, 202},
                               {"[Up]   - Prev Header      [Enter] - Read", 0, 212},
                               {"[Down] - Next Header", 0, 222}, {"[<-]   - Main Menu", 0, 232}});
        Expect_Frame(t);
        // Keys on the selected row do nothing without one.
        Press(ENTER);
        EXPECT_EQ(DBTabSelection, c.state);
        Press(LEFT);
        ASSERT_EQ(DBTabSelection, -5);
    }
}

TEST_F(Browsing, AnInstalledGamesUpdateShowsItsCountsAndDownloadsIntoItsFolder)
{
    // This game's list writes one file into mygame, replacing the level.txt placed below.
    site.Write("YARV/Games/My Game/files/level.txt", "new level");
    site.Write("YARV/Games/My Game/Files.txt", "mygame\nYARV/Games/My Game/files/level.txt\nlevel.txt\n");
    std::string info = "YARV/Games/My Game/Files.txt\n";
    // Twenty description lines after the list path make the info text longer than the 15 rows
    // shown, so it has to scroll.
    for (int i = 1; i <= 20; i++)
        info += "Line " + std::to_string(i) + "\n";
    site.Write("YARV/Games/My Game/Info.txt", info);
    // The installed ver names this server as host and YARV/Games/My Game as URL for the update.
    program.Write("mygame/ver", "Title: My Game\nVersion: 190102\nHost: " + server.Host() + "\nURL: YARV/Games/My Game\nSpare: 0\n");
    program.Write("mygame/level.txt", "old level");
    Start();
    // Enter on the first row opens the installed games, and exactly one is found.
    Press(ENTER);
    ASSERT_EQ(GameListingSize, 1);
    // Marks the game as having an update, which the next frame draws with a leading '*'.
    GameUpdated[0] = 1;
    Frame();
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Installed Games", 100, 16},
                  {"*My Game", 0, 32, 1},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[Enter] - Play        [Space] - Update", 0, 212},
                  {"[D]     - Delete      [C]     - Controls", 0, 222},
                  {"[<-]    - Main Menu   [I]     - Info", 0, 232}});
    Press(SPACE);
    EXPECT_EQ(DBTabSelection, 3);
    // 25 lines, the dashes line 22: the scroll goes towards it, no further than 25 - 16.
    EXPECT_EQ(DebugListOffset, 9);
    Texts shown = Centred_Title("My Game");
    for (int r = 0; r < 15; r++) {
        const int line = 10 + r;
        std::string text = line <= 20 ? "Line " + std::to_string(line) : "";
        if (line == 22)
            text = "-------------------------------------";
        if (line == 24)
            text = "DLs This Ver-  1234  Total DLs-     7";
        shown.push_back({text, 8, 32 + 10 * r});
    }
    shown.push_back({SELECTION_SEPARATOR, 0, 202});
    // The "[Up] - More" footer appears because the text is scrolled down.
    shown.push_back({"[Up]   - More", 0, 212});
    shown.push_back({"[Enter] - Download", 176, 212});
    shown.push_back({"[<-]    - Game Select", 0, 232});
    Expect_Frame(shown);
    // Enter downloads straight into mygame; the old level is overwritten and the installed list,
    // state 0, returns.
    Press(ENTER);
    Download();
    EXPECT_EQ(ReadFileText(program.Sub("mygame/level.txt")), "new level");
    EXPECT_EQ(DBTabSelection, 0);
}

} // namespace
