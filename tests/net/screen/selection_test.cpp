// The selection screen run headless in a program folder of its own (a copy of the built data
// folder and fixture games): keys queued frame by frame, frames compared with the layout drawn by
// Selection_Frame, files and messages checked after.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/sys.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "script/script.h"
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

// Key codes the tests queue to the headless input. They are PC set-1 scan codes: 28 is Enter, 72
// and 80 are Up and Down, and 29 is Ctrl.
constexpr uint8_t ENTER = 28, SPACE = 57, LEFT = 75, RIGHT = 77, UP = 72, DOWN = 80, KEY_I = 23, KEY_C = 46,
                  KEY_D = 32, CTRL = 29;

// Builds the text of a game folder's ver file. The default 190102 equals the program's own "V
// 19.01.02", so such games start. RefusedVersionsKeepTheList passes 190103 and 150409 to get each
// refusal.
std::string Ver(const std::string &title, int version = 190102)
{
    return "Title: " + title + "\nVersion: " + std::to_string(version) + "\nHost: NONE\nURL: x\nSpare: 0\n";
}

// A game entry file of the gdf folder naming `folder`.
std::string Gdf(const std::string &title, const std::string &folder)
{
    // Folder may be absolute or relative to the gdf folder. "../gone" in
    // DeletingAnEntryKeepsAnOutsideFolder reaches the program folder's "gone".
    return "Title: " + title + "\nFolder: " + folder + "\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n";
}

// Expected drawn texts of the main menu as text, x, y and a highlight flag; only the row whose
// index equals `selected` is flagged. Titles are centred on a 320-pixel line as x = 160 - 4 *
// length, so "Main Menu" (9 characters) sits at 124. Without a connection there are only two rows,
// the second being Retry.
Texts Main_Menu_Texts(int selected, bool connected, const std::string &versionRow = "")
{
    Texts t = {{"V 19.01.02", 232, 8}, {"Main Menu", 124, 16}, {"Installed Games", 8, 32, selected == 0}};
    if (!connected) {
        t.push_back({"Retry connection...", 8, 52, selected == 1});
    } else {
        t.push_back({"Downloads", 8, 42, selected == 1});
        // "2 new" holds for both callers. RetryRunsTheUpdateCheck serves messages 15 and 14
        // against a stored 12, and the return-from-game test sets MessageExists to 2.
        t.push_back({"Update Messages: 2 new", 8, 62, selected == 2});
        // The last row's text depends on the case: "New YARV version available" when the server
        // offers 190103, "up-to-date" after a game.
        t.push_back({versionRow, 8, 72, selected == 3});
    }
    // Footer rows sit 10 pixels apart from y 202 down to 232, the same on every screen.
    t.push_back({SELECTION_SEPARATOR, 0, 202});
    t.push_back({"[Up]    - Prev Selection    [Esc] - Exit", 0, 212});
    t.push_back({"[Down]  - Next Selection", 0, 222});
    t.push_back({"[Enter] - Go", 0, 232});
    return t;
}

// The installed-games screen of `titles` (sorted as shown) with its selection and first row.
Texts List_Texts(const Strings &titles, int selected, int offset, bool warp = false)
{
    Texts t = {{"V 19.01.02", 232, 8}};
    // Both titles follow the centring rule. "Installed Games (Warp)" has 22 characters, so x = 160
    // - 88 = 72. "Installed Games" has 15, so x = 100.
    t.push_back(warp ? SelectionText{"Installed Games (Warp)", 72, 16} : SelectionText{"Installed Games", 100, 16});
    // At most 17 rows, 10 pixels apart from y 32, starting at `offset`. With 25 titles and offset
    // 8, titles 8 to 24 fill the rows down to y 192.
    for (int r = 0; r < 17 && offset + r < int(titles.size()); r++)
        t.push_back({titles[offset + r], 8, 32 + 10 * r, offset + r == selected});
    t.push_back({SELECTION_SEPARATOR, 0, 202});
    t.push_back({"[Enter] - Play", 0, 212});
    t.push_back({"[D]     - Delete      [C]     - Controls", 0, 222});
    t.push_back({warp ? "[<-]    - Level Warp  [I]     - Info" : "[<-]    - Main Menu   [I]     - Info", 0, 232});
    // "Up For More..." appears only when rows are hidden above the first shown.
    if (offset > 0)
        t.push_back({"Up For More...", 108, 24});
    // The size is cast to int so small lists give a negative bound instead of an unsigned wrap.
    // With 25 titles and offset 8, 8 < 8 fails and no Down hint is drawn; an empty list gives 0 <
    // -17, which is also false.
    if (offset < int(titles.size()) - 17)
        t.push_back({"Down For More...", 100, 240});
    return t;
}

// Tests of the selection screen on the fixture's program folder. The helpers start the headless
// screen and add games before each test's key presses.
class SelectionScreen : public SelectionFixture {
protected:
    // The start must succeed and leave Game_Mode at 128, the value the later tests expect while
    // the screen is up. EnterStartsTheGame sees it become 0 once a game runs.
    void Start()
    {
        ASSERT_TRUE(Headless_Start_Selection(program.path.c_str()));
        ASSERT_EQ(Game_Mode, 128);
        MessagesVisible = 0;
    }

    // Started, through the main menu into the installed games (list built and drawn).
    void Open_List()
    {
        // The first frame draws the empty logo frame and the second the main menu, with "Installed
        // Games" at row 0. Enter then opens the list, whose tab is 0.
        Start();
        Frame();
        Frame();
        Press(ENTER);
        ASSERT_EQ(DBTabSelection, 0);
    }

    // Folder games titled "Game 00".. in the program folder.
    Strings Games(int count)
    {
        Strings titles;
        for (int i = 0; i < count; i++) {
            char name[16];
            snprintf(name, sizeof name, "Game %02d", i);
            // name + 5 skips the five characters of "Game " and keeps only the digits for the
            // folder name.
            program.Write(std::string("g") + (name + 5) + "/ver", Ver(name));
            titles.push_back(name);
        }
        return titles;
    }

    // A second temporary folder for games and links kept outside the program folder.
    TempDir outside;
};

TEST_F(SelectionScreen, StartsOnTheLogoThenTheMainMenu)
{
    Start();
    Frame();
    // After one frame the tab is already -5, the main-menu tab, yet nothing is drawn: this frame
    // is the logo.
    EXPECT_EQ(DBTabSelection, -5);
    Expect_Frame({});
    EXPECT_STREQ(Null_Window_Title, "Marblekite Game Engine");
    EXPECT_GT(Null_Icon_Size, 0u);
    Frame();
    Expect_Frame(Main_Menu_Texts(0, false));
    // A frame draws before it reads the keys: the next one shows the move.
    Press(DOWN);
    Expect_Frame(Main_Menu_Texts(1, false));
    // The last row is the last: Down stays there.
    Press(DOWN);
    // The disconnected menu has rows 0 and 1 only, so Down from row 1 leaves the selection at 1.
    EXPECT_EQ(DBMenuSelection, 1);
}

TEST_F(SelectionScreen, RetryRunsTheUpdateCheck)
{
    struct Case {
        const char *name;
        bool server;
        Texts menu;
        const char *message;
    } cases[] = {
        {"server", true, Main_Menu_Texts(0, true, "New YARV version available - V 19.01.03"), nullptr},
        {"no server", false, Main_Menu_Texts(0, false), "Update test Fail, downloads disabled.."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset engine with its own loopback server. The server offers
        // version 190103 and messages 15 and 14, newer than the 12 stored in data/msg.
        Reset_Engine_State();
        LoopbackHttpServer server;
        server.Serve("YARV/Builds/Lin/Ver", "190103\n");
        server.Serve("YARV/Builds/Msg/Msg", "15\nFifteen\n14\nFourteen\n\n\n");
        program.Write("data/msg", "12");
        // With NONE as the host the server is never asked, so the check fails and posts the
        // download message.
        program.Write("data/net.def", std::string("Repository host: ") + (c.server ? server.Host() : "NONE") + "\n");
        Start();
        Frame();
        Frame();
        // Down then Enter chooses Retry. The tab is -1 while the check runs, and the next frame
        // returns to the main menu.
        Frame({DOWN});
        Frame({ENTER});
        EXPECT_EQ(DBTabSelection, -1);
        Frame();
        EXPECT_EQ(DBTabSelection, -5);
        // NetActive is 1 only when the server answered.
        EXPECT_EQ(NetActive, c.server ? 1 : 0);
        Expect_Frame(c.menu);
        if (c.message) {
            EXPECT_TRUE(Posted(c.message));
        }
    }
}

TEST_F(SelectionScreen, ListScrollsWithCtrlStepsAndShowsItsHints)
{
    const Strings titles = Games(25);
    Open_List();
    Expect_Frame(List_Texts(titles, 0, 0));
    // Each Ctrl+Down step jumps 10 rows: 0 to 10 to 20, then 24, the last of 25 titles. A further
    // step stays at 24. A frame holding only Ctrl separates the steps.
    const int expected[] = {10, 20, 24, 24};
    for (int selection : expected) {
        Frame({CTRL, DOWN});
        Frame({CTRL});
        EXPECT_EQ(DBMenuSelection, selection);
        // After every step the selection lies within the 17 rows shown from DebugListOffset.
        EXPECT_GE(DBMenuSelection, DebugListOffset);
        EXPECT_LT(DBMenuSelection, DebugListOffset + 17);
    }
    // Selection 24 with offset 8 = 24 - 16 puts the selection on the last visible row.
    Expect_Frame(List_Texts(titles, 24, 8));
    // Up to 23 keeps the offset at 8, since row 23 is still shown.
    Press(UP);
    Expect_Frame(List_Texts(titles, 23, 8));
    // Left: the main menu, selection and offset 0.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, -5);
    EXPECT_EQ(DBMenuSelection, 0);
}

TEST_F(SelectionScreen, EmptyListSaysSo)
{
    Open_List();
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Installed Games", 100, 16},
                  {"No Available Games", 8, 32, 1},
                  {"Please add or download some", 8, 40, 1},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[<-]    - Main Menu", 0, 232}});
    // Keys on the row do nothing without one.
    for (uint8_t key : {ENTER, KEY_I, KEY_C, KEY_D, DOWN})
        Press(key);
    // None of the keys leave the list or start anything with an empty listing.
    EXPECT_EQ(DBTabSelection, 0);
}

TEST_F(SelectionScreen, EnterStartsTheGame)
{
    Write_Test_Game(program.path, "frametest");
    Open_List();
    Frame({ENTER});
    // Tab 254 is the loading state. The list stays drawn with "Now Loading..." below it at y 240.
    EXPECT_EQ(DBTabSelection, 254);
    Texts loading = List_Texts({"Frame test"}, 0, 0);
    loading.push_back({"Now Loading...", 8, 240});
    Expect_Frame(loading);
    // An empty key queue lets MainLoop run the started game without input.
    Null_Queue_Keys({});
    MainLoop();
    EXPECT_EQ(Game_Mode, 0);
    EXPECT_EQ(WinMenuPressedKey, 1);
    EXPECT_STREQ(Null_Window_Title, "Frame test");
    EXPECT_EQ(DBTabSelection, 0);
    // Up to 24 frames are allowed for the test game to post its message.
    for (int frame = 0; frame < 24 && !Posted(TEST_GAME_MESSAGE); frame++)
        Frame();
    EXPECT_TRUE(Posted(TEST_GAME_MESSAGE));
}

TEST_F(SelectionScreen, GameEntryFileOpensWhateverItsName)
{
    const std::string game = Write_Test_Game(outside.path, "elsewhere");
    // Without its ver file the outside folder can be found only through the gdf entry file.
    fs::remove(game + "/ver");
    program.Write("gdf/mine.gdf", Gdf("Mine", game));
    Open_List();
    Press(ENTER);
    EXPECT_EQ(Game_Mode, 0);
    // Both paths are normalised because the stored folder may differ from `game` in separators or
    // dot parts.
    EXPECT_EQ(fs::path(GameFolder).lexically_normal(), fs::path(game).lexically_normal());
}

TEST_F(SelectionScreen, RefusedVersionsKeepTheList)
{
    struct Case {
        int version;
        Strings messages;
    } cases[] = {
        {190103, {"Game requires at least YARV v 190103"}},
        {150409, {"Game too old for this YARV version", "Please update game to continue using it"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        Reset_Engine_State();
        const std::string game = Write_Test_Game(program.path, "frametest");
        // The ver file is rewritten with the case's version, one newer and one older than 190102.
        program.Write("frametest/ver", Ver("Frame test", c.version));
        Open_List();
        Press(ENTER);
        EXPECT_EQ(DBTabSelection, 0);
        EXPECT_EQ(Game_Mode, 128);
        for (const std::string &m : c.messages)
            EXPECT_TRUE(Posted(m)) << m;
        // The folder is removed so the next case writes a fresh game under a reset engine.
        fs::remove_all(game);
    }
}

TEST_F(SelectionScreen, InfoTextScrollsAndLeftRestoresThePlace)
{
    const Strings titles = Games(25);
    std::string text;
    for (int i = 0; i < 20; i++)
        text += "Line " + std::to_string(i) + "\n";
    program.Write("g20/info.txt", text);
    Open_List();
    // Two Ctrl+Down steps reach Game 20. Offset 4 = 20 - 16 puts it on the last visible row.
    Frame({CTRL, DOWN});
    Frame({CTRL});
    Frame({CTRL, DOWN});
    Frame({CTRL});
    ASSERT_EQ(DBMenuSelection, 20);
    ASSERT_EQ(DebugListOffset, 4);
    Press(KEY_I);
    ASSERT_EQ(DBTabSelection, 3);
    // Game 20 is centred as 160 - 4 * 7 = 132.
    Texts info = {{"Game 20", 160 - 4 * 7, 16}, {"V 19.01.02", 232, 8}};
    for (int r = 0; r < 17; r++)
        info.push_back({"Line " + std::to_string(r + 1), 8, 32 + 10 * r});
    info.push_back({SELECTION_SEPARATOR, 0, 202});
    info.push_back({"[Down]  - More", 0, 222});
    info.push_back({"[<-]    - Game Select", 0, 232});
    Expect_Frame(info);
    // Three Downs end at offset 2. Nineteen lines follow the first and 17 are shown, so 2 is the
    // last start and the third Down stays there.
    for (int i = 0; i < 3; i++)
        Press(DOWN);
    EXPECT_EQ(DebugListOffset, 2);
    // The game folder is left again once the text is read, so the engine is back in the data
    // folder.
    EXPECT_STREQ(GameFolder, DataFolder);
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(DBMenuSelection, 20);
    // Left restores the list's selection 20 and offset 4 that were held while the info screen used
    // the offset.
    EXPECT_EQ(DebugListOffset, 4);
    EXPECT_EQ(currmsg, 4u);
    // A game without the text stays on the list with a message.
    Press(UP);
    Press(KEY_I);
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(DBMenuSelection, 19);
    EXPECT_TRUE(Posted("This game has no info text"));
}

TEST_F(SelectionScreen, ControlSetupEditsAndSavesTheKeyMap)
{
    const std::string game = Write_Test_Game(program.path, "frametest");
    // One map with one entry of two keys, 44 and 45. The screen shows them as "Z" and "X" through
    // data/keys.def.
    program.Write("frametest/keymap.def",
                  "Maps: 1\nEntries: 1\nKeys: 2\nMap: Pad\nEntry: Jump\nKey: 44\nKey: 45\n");
    Open_List();
    Press(KEY_C);
    ASSERT_EQ(DBTabSelection, 6);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Control Setup", 108, 16},
                  {"Map 0: Pad", 160 - 4 * 10, 32},
                  {"Jump", 8, 52, 1},
                  {"Z", 88, 52, 1},
                  {"X", 168, 52},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[Enter] - Change", 0, 212},
                  {"[->] - Next Entry", 0, 222},
                  {"[<-]    - Game Select", 0, 232}});
    // Right twice wraps back to the first slot.
    Press(RIGHT);
    EXPECT_EQ(keymapentryselect, 1);
    Press(RIGHT);
    EXPECT_EQ(keymapentryselect, 0);
    // Enter on slot 0 opens tab 7, which waits for a key. The next frame's keys set slot 0 to 30
    // and return to tab 6.
    Press(ENTER);
    ASSERT_EQ(DBTabSelection, 7);
    Frame({31, 30});
    EXPECT_EQ(DBTabSelection, 6);
    EXPECT_EQ(KeyMap[0][0][0], 30);
    Frame();
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(DBMenuSelection, 0);
    EXPECT_STREQ(GameFolder, DataFolder);
    // The map is cleared and read back from the game folder, proving that leaving the screen saved
    // 30. The untouched second key is still 45.
    Clear_KeyMap();
    SetGameFolder(game.c_str());
    SysChangeFolder(game.c_str());
    Read_KeyMap_File("keymap.def");
    EXPECT_EQ(KeyMap[0][0][0], 30);
    EXPECT_EQ(KeyMap[0][0][1], 45);
}

TEST_F(SelectionScreen, ControlSetupWithoutItsFilesStaysOnTheList)
{
    struct Case {
        const char *name;
        bool keymap, keys;
        const char *message;
    } cases[] = {
        {"no key map", false, true, "This game has no key map"},
        {"no key names", true, false, "Can't open data/keys.def"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Engine_State();
        const std::string game = Write_Test_Game(program.path, "frametest");
        // One case takes away the game's key map and the other the program's key names. Each must
        // refuse the screen with its own message.
        if (!c.keymap)
            fs::remove(game + "/keymap.def");
        if (!c.keys)
            fs::remove(program.Sub("data/keys.def"));
        Open_List();
        Press(KEY_C);
        EXPECT_EQ(DBTabSelection, 0);
        EXPECT_EQ(GameRunning, 1);
        EXPECT_TRUE(Posted(c.message));
        // The built run folder's keys.def is copied back so later cases and tests find it.
        fs::copy_file(fs::path(YARV_RUN_FOLDER) / "data/keys.def", program.Sub("data/keys.def"),
                      fs::copy_options::overwrite_existing);
    }
}

TEST_F(SelectionScreen, ControlSetupWithADamagedKeyMapStaysOnTheList)
{
    const std::string head = "Maps: 1\nEntries: 1\nKeys: 2\nMap: Pad\nEntry: Jump\n";
    const struct {
        const char *name;
        std::string text;
        // A non-zero size makes the file sparse and that large. The check then fails on the size
        // before any text is read.
        uint64_t size; // made this large, sparse; 0: as written
        const char *fault;
    } cases[] = {
        {"a count of 65535", "Maps: 1\nEntries: 65535\nKeys: 1\n", 0,
         "Number of Entries per Map 65535 out of range 0-85 in \"keymap.def\""},
        {"a cut file", head + "Key: 30\n", 0, "File ended unexpectedly"},
        {"key 999", head + "Key: 30\nKey: 999\n", 0, "Key code 999 out of range 0-127 in \"keymap.def\""},
        {"a name of 100,000 bytes", "Maps: 1\nEntries: 1\nKeys: 1\nMap: " + std::string(100000, 'n') + "\n", 0,
         "Value is longer than 511 characters"},
        {"larger than a file may be", head + "Key: 30\nKey: 31\n", uint64_t(PACK_MAX_ENTRY_SIZE) + 1,
         "File \"keymap.def\" is larger than 16777215 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Engine_State();
        const std::string game = Write_Test_Game(program.path, "frametest");
        if (c.size)
            Write_Sparse_File(game + "/keymap.def", c.text, c.size);
        else
            program.Write("frametest/keymap.def", c.text);
        Open_List();
        Press(KEY_C);
        EXPECT_EQ(DBTabSelection, 0);
        EXPECT_EQ(GameRunning, 1);
        EXPECT_TRUE(Posted("This game's key map is damaged:"));
        // Posted messages keep at most MESSAGE_LENGTH - 1 characters, so the fault text is
        // compared cut to that length.
        EXPECT_TRUE(Posted(std::string(c.fault).substr(0, MESSAGE_LENGTH - 1)));
        // Nothing of the damaged map stays loaded: no maps and no key names.
        EXPECT_EQ(Registers[REG_KEY_MAPS], 0);
        EXPECT_EQ(InputKeyName[0], nullptr);
        EXPECT_STREQ(GameFolder, DataFolder);
        // The list goes on as before; the file is left as it was.
        Press(LEFT);
        EXPECT_EQ(DBTabSelection, -5);
        // Text is compared only for plainly written files; the sparse one is checked by size
        // alone.
        if (!c.size) {
            EXPECT_EQ(ReadFileText(game + "/keymap.def"), c.text);
        }
        EXPECT_EQ(fs::file_size(game + "/keymap.def"), c.size ? c.size : c.text.size());
    }
}

TEST_F(SelectionScreen, AnInfoTextTooLargeStaysOnTheList)
{
    Games(1);
    // One byte over PACK_MAX_ENTRY_SIZE makes the info text too large to read.
    Write_Sparse_File(program.Sub("g00/info.txt"), "Line\n", uint64_t(PACK_MAX_ENTRY_SIZE) + 1);
    Open_List();
    Press(KEY_I);
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(GameRunning, 1);
    EXPECT_TRUE(Posted("File \"info.txt\" is larger than 16777215 bytes"));
    EXPECT_STREQ(GameFolder, DataFolder);
}

TEST_F(SelectionScreen, DeleteAsksThenRemovesTheFolder)
{
    Games(2);
    Open_List();
    // Down selects Game 01, so the delete screen names it, centred at 160 - 4 * 7.
    Press(DOWN);
    Press(KEY_D);
    ASSERT_EQ(DBTabSelection, 10);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Delete Game", 116, 16},
                  {"Preparing to permanently delete:", 32, 88},
                  {"Game 01", 160 - 4 * 7, 108},
                  {"Are you sure?", 108, 128},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[<-] - Cancel    [->] - Delete this Game", 0, 232}});
    // Left cancels. The list keeps selection 1 and the folder stays.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(DBMenuSelection, 1);
    EXPECT_TRUE(fs::exists(program.Sub("g01")));
    Press(KEY_D);
    Press(RIGHT);
    // Right deletes only the selected folder. The list shrinks to one game and the selection moves
    // back to 0.
    EXPECT_FALSE(fs::exists(program.Sub("g01")));
    EXPECT_TRUE(fs::exists(program.Sub("g00")));
    EXPECT_EQ(GameListingSize, 1);
    EXPECT_EQ(DBMenuSelection, 0);
}

TEST_F(SelectionScreen, DeletingAnEntryKeepsAnOutsideFolder)
{
    const std::string game = Write_Test_Game(outside.path, "elsewhere");
    program.Write("gdf/mine.gdf", Gdf("Mine", game));
    program.Write("gdf/other.gdf", Gdf("Other", "../gone"));
    // An empty game.def makes "gone" an existing folder inside the program folder.
    program.Write("gone/game.def", "");
    Open_List();
    ASSERT_EQ(GameListingSize, 2);
    // "Mine" first: the outside folder stays.
    Press(KEY_D);
    Press(RIGHT);
    EXPECT_FALSE(fs::exists(program.Sub("gdf/mine.gdf")));
    EXPECT_TRUE(fs::exists(game + "/game.def"));
    EXPECT_TRUE(Posted("Folder kept: " + game));
    EXPECT_TRUE(fs::exists(program.Sub("gdf/other.gdf")));
    // "Other" names a game folder of the main folder: both go.
    Press(KEY_D);
    Press(RIGHT);
    EXPECT_FALSE(fs::exists(program.Sub("gdf/other.gdf")));
    EXPECT_FALSE(fs::exists(program.Sub("gone")));
    EXPECT_EQ(GameListingSize, 0);
}

TEST_F(SelectionScreen, DeletingAnEntryNeverReachesAnotherGameThroughALink)
{
    // gdf/lnk leads two levels down elsewhere: through it the system finds outside's "other";
    // read as text, "lnk/../../other" would be the installed game "other" of the main folder.
    outside.Write("a/b/keep", "");
    outside.Write("other/game.def", "");
    fs::create_directories(program.Sub("gdf"));
    fs::create_directory_symlink(outside.Sub("a/b"), program.Sub("gdf/lnk"));
    program.Write("gdf/linked.gdf", Gdf("A Linked Entry", "lnk/../../other"));
    program.Write("other/ver", Ver("Other Game"));
    program.Write("gdf/plain.gdf", Gdf("Plain Entry", "../plain"));
    program.Write("plain/game.def", "");
    Open_List();
    ASSERT_EQ(GameListingSize, 3);
    ASSERT_STREQ(GameListing[0], "A Linked Entry");
    Press(KEY_D);
    Press(RIGHT);
    // The message quotes the entry's folder text as written.
    EXPECT_TRUE(Posted("Folder kept: lnk/../../other"));
    EXPECT_FALSE(fs::exists(program.Sub("gdf/linked.gdf")));
    // The main folder's "other" keeps its ver text unchanged.
    EXPECT_EQ(ReadFileText(program.Sub("other/ver")), Ver("Other Game"));
    EXPECT_TRUE(fs::exists(outside.Sub("other/game.def")));
    EXPECT_TRUE(fs::exists(outside.Sub("a/b/keep")));
    ASSERT_EQ(GameListingSize, 2);
    // The ordinary entry still goes with its folder, and the other game stays listed.
    ASSERT_STREQ(GameListing[1], "Plain Entry");
    // With the linked entry gone, "Plain Entry" is at index 1, so Down selects it.
    Press(DOWN);
    Press(KEY_D);
    Press(RIGHT);
    EXPECT_FALSE(fs::exists(program.Sub("plain")));
    EXPECT_FALSE(fs::exists(program.Sub("gdf/plain.gdf")));
    ASSERT_EQ(GameListingSize, 1);
    EXPECT_STREQ(GameListing[0], "Other Game");
    EXPECT_TRUE(fs::exists(program.Sub("other/ver")));
}

TEST_F(SelectionScreen, WarpListLeadsToTheLevelWarpScreenAndBack)
{
    const Strings titles = Games(3);
    Open_List();
    // The warp flag is set after the list is open; the next frame draws the Warp title.
    CMDLN_Warp = 1;
    Press(DOWN);
    Expect_Frame(List_Texts(titles, 1, 0, true));
    // With warp on, Left opens the Level Warp tab 14 instead of the main menu.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 14);
    Expect_Frame({{"V 19.01.02", 232, 8},
                  {"Level Warp", 120, 16},
                  {SELECTION_SEPARATOR, 0, 202},
                  {"[<-]    - Game Select", 0, 232}});
    // Left from Level Warp returns to the list with selection 1 kept.
    Press(LEFT);
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(DBMenuSelection, 1);
    Expect_Frame(List_Texts(titles, 1, 0, true));
    // The flag is cleared so later tests see the ordinary list.
    CMDLN_Warp = 0;
}

TEST_F(SelectionScreen, ReturningFromAGameKeepsOrOffersTheNetworkRows)
{
    struct Case {
        uint8_t before;
        Texts menu;
    } cases[] = {
        {0, Main_Menu_Texts(0, true, "YARV program is up-to-date")},
        {1, Main_Menu_Texts(0, false)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.before));
        Reset_Engine_State();
        fs::remove_all(program.Sub("frametest"));
        Write_Test_Game(program.path, "frametest");
        Open_List();
        Press(ENTER);
        for (int frame = 0; frame < 24 && !Posted(TEST_GAME_MESSAGE); frame++)
            Frame();
        ASSERT_EQ(Game_Mode, 0);
        // The loop waits for the test game's message. Level state 1 must be reached before
        // returning.
        ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
        // NetActive is set before returning to the selection screen. With 0 the network rows are
        // drawn with "up-to-date"; with 1 only Retry is offered.
        NetActive = c.before;
        // MessageExists 2 gives the "2 new" row.
        MessageExists = 2;
        Go_To_GameSelect();
        Frame();
        Frame();
        EXPECT_EQ(DBTabSelection, -5);
        Expect_Frame(c.menu);
    }
}

} // namespace

namespace {

TEST(SelectionReset, PutsTheScreensOwnStateBack)
{
    // Each field of the screen's state is set away from its reset value first, so every check
    // below proves the reset changed it.
    DBTabSelectBack = 4;
    DebugListOffset = 9;
    currmsg = 0x80000003u;
    // A copied name in slot 5 must be gone after the reset, leaving that slot null.
    InputKeyName[5] = CopyText("F");
    keymapselect = 2;
    keymapentryselect = 1;
    Reset_Net_Screen();
    EXPECT_EQ(DBTabSelectBack, 0);
    EXPECT_EQ(DebugListOffset, 0);
    EXPECT_EQ(currmsg, 0u);
    EXPECT_EQ(InputKeyName[5], nullptr);
    EXPECT_EQ(keymapselect, 0);
    EXPECT_EQ(keymapentryselect, 0);
}

} // namespace
