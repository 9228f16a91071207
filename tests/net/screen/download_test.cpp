// The downloader against the loopback server: a list run frame by frame into a temporary main
// folder, its progress window, its errors, the engine update's list, and every path a list may not
// use, each checked against a listing of the whole temporary tree.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "objects/objects.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Deterministic contents: each byte mixes its index with the seed, e.g. seed 1 gives 7 then 38.
// Files with different seeds therefore differ, and a file stored in the wrong place fails its
// comparison.
std::string Bytes(size_t size, int seed)
{
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; i++)
        bytes[i] = char((i * 31 + size_t(seed) * 7 + i / 251) & 0xFF);
    return bytes;
}

// Every entry beneath the folder with what it is: "d" folder, "l>target" link, else the bytes' size
// and whether any execute bit is set.
std::map<std::string, std::string> Tree(const std::string &root)
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        // symlink_status, together with the iterator's default of not following directory links,
        // lists a link as its target text without walking into it.
        const fs::file_status st = it->symlink_status();
        if (fs::is_symlink(st))
            tree[name] = "l>" + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(st))
            tree[name] = "d";
        else
            tree[name] = ReadFileText(it->path().string()) +
                         ((st.permissions() & fs::perms::owner_exec) != fs::perms::none ? "+x" : "");
    }
    return tree;
}

// Runs the downloader with a null front end and a temporary main folder. Tests put a list on the
// site and call DownloadGame. They then step DownloadMode until Game_Mode leaves 129, and check
// the files, the counters and the posted messages.
class Downloader : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitRam();
        Num_Registers = 16;
        Resize_Registers();
        Install_Null_Front_End();
        Set_Draw_Mode(0);
        Init_Object_Pointers();
        // The file "keep" gives the main folder a known entry, which the whole-tree comparisons
        // expect.
        main.Write("keep", "");
        snprintf(MainFolder, sizeof MainFolder, "%s", main.path.c_str());
        snprintf(DataFolder, sizeof DataFolder, "%s/data", YARV_RUN_FOLDER);
        // Starts in the temporary main folder; the first test checks that the working folder is
        // still this one after the download.
        SysChangeFolder(MainFolder);
        server.ServeFolder(site.path);
        // These version replies feed the counter requests: r=2.0 for the game and r=190315 for the
        // engine update.
        server.Serve("Games/My%20Game/Ver", "2.0\n");
        server.Serve("YARV/Builds/Lin/Ver", "190315\n");
        Net_Repository_Host = server.Host();
        // The title goes into g= of the counter requests, encoded as My%20Game.
        GameTitle = "My Game";
        // Mode 128 before a download; while one runs the mode is 129, and the tests expect 128
        // again once it has ended.
        Game_Mode = 128;
    }

    // Puts the list and its files on the server.
    void Site(const std::string &list, const std::map<std::string, std::string> &files,
              const std::string &listPath = "Games/My Game/Files.txt")
    {
        site.Write(listPath, list);
        for (const auto &[path, bytes] : files)
            site.Write(path, bytes);
    }

    // Runs the download to its end, DownloadMode once per frame; the frames each line index
    // (DLCnt at the frame's start) took.
    std::map<int, int> Run(const std::string &listPath = "Games/My Game/Files.txt")
    {
        // Returns an empty map when DownloadGame refuses. Otherwise DLCnt is tallied before each
        // DownloadMode, for at most 10000 frames.
        std::map<int, int> frames;
        if (!DownloadGame(server.Host(), listPath))
            return frames;
        for (int frame = 0; Game_Mode == 129 && frame < 10000; frame++) {
            frames[DLCnt]++;
            DownloadMode();
        }
        return frames;
    }

    // Keeps only the requests that start with the counter script's path, matched at position 0.
    Strings Counter_Requests() const
    {
        Strings found;
        for (const std::string &path : server.Paths())
            if (path.rfind("YARV/counter.php", 0) == 0)
                found.push_back(path);
        return found;
    }

    bool Posted(const std::string &text) const
    {
        const Strings posted = Posted_Messages();
        return std::find(posted.begin(), posted.end(), text) != posted.end();
    }

    TempDir main, site, outside;
    LoopbackHttpServer server;
};

// The 10000 and 9000 byte files are large enough to take several frames; TEXT is 20 bytes.
const std::string LEVEL = Bytes(10000, 1), SUB_B = Bytes(9000, 2), TEXT = Bytes(20, 3);

// The first list line names the game folder, ">sub" makes a folder, and then remote path and local
// name follow in pairs. Counting list lines from 0, the remote paths sit at 2, 4 and 6, which is
// how DLCnt keys the frames Run reports.
const char *const GAME_LIST = "mygame\n>sub\n"
                              "Games/My Game/level 1.bin\nlevel 1.bin\n"
                              "Games/My Game/b.bin\nsub/b.bin\n"
                              "Games/My Game/c.txt\nc.txt\n";

TEST_F(Downloader, AListInstallsItsGameAcrossFramesAndTellsTheCounter)
{
    Site(GAME_LIST, {{"Games/My Game/level 1.bin", LEVEL}, {"Games/My Game/b.bin", SUB_B}, {"Games/My Game/c.txt", TEXT}});
    const std::map<int, int> frames = Run();

    EXPECT_EQ(ReadFileText(main.Sub("mygame/level 1.bin")), LEVEL);
    EXPECT_EQ(ReadFileText(main.Sub("mygame/sub/b.bin")), SUB_B);
    EXPECT_EQ(ReadFileText(main.Sub("mygame/c.txt")), TEXT);
    // The two large files: lines 2 and 4.
    EXPECT_GE(frames.at(2), 3);
    EXPECT_GE(frames.at(4), 3);
    const Strings paths = server.Paths();
    // The log holds encoded paths, so the space in "level 1.bin" appears as %20.
    for (const char *asked : {"Games/My%20Game/Files.txt", "Games/My%20Game/level%201.bin", "Games/My%20Game/Ver"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), asked), paths.end()) << asked;
    // Exactly two counter increments, this version then the total; the failing-file test expects
    // none when any file fails.
    EXPECT_EQ(Counter_Requests(), (Strings{"YARV/counter.php?m=inc&g=My%20Game&r=2.0",
                                           "YARV/counter.php?m=inc&g=My%20Game&r=Total"}));
    EXPECT_TRUE(Posted("Download Complete!"));
    EXPECT_EQ(Game_Mode, 128);
    // The download ends on state 0, with DBTabSelectOld -1 and an empty listing.
    EXPECT_EQ(DBTabSelection, 0);
    EXPECT_EQ(DBTabSelectOld, -1);
    EXPECT_EQ(GameListingSize, 0);
    EXPECT_TRUE(SaveLeftovers(main.Sub("mygame")).empty());
    char here[512];
    ASSERT_TRUE(SysGetWorkingFolder(here, sizeof here));
    EXPECT_EQ(std::string(here), std::string(MainFolder));
}

// The progress window of the frame after the first pull of the second file, drawn here from its
// coordinates: the logo, the window, "Downloading:", the count of files done, the file's name and
// the bar.
TEST_F(Downloader, TheProgressWindowShowsTheFileCountNameAndBar)
{
    // The fonts are read from the data folder, then the main folder is made current again for the
    // download.
    SysChangeFolder(DataFolder);
    SetGameFolder(DataFolder);
    Read_Font_File("fonts.def", 0);
    SysChangeFolder(MainFolder);
    ASSERT_EQ(NumFonts, 2);
    Site(GAME_LIST, {{"Games/My Game/level 1.bin", LEVEL}, {"Games/My Game/b.bin", SUB_B}, {"Games/My Game/c.txt", TEXT}});
    ASSERT_TRUE(DownloadGame(server.Host(), "Games/My Game/Files.txt"));
    ASSERT_NE(GameSelectSprite.Pixels, nullptr);
    // Until the second file's first pull has been made.
    int frames = 0;
    while (!(DLCnt == 4 && Sock_working && Sock_left > 0) && frames++ < 100) {
        memset(double_buffer, 0, BufferSize);
        DownloadMode();
    }
    ASSERT_EQ(DLCnt, 4);
    EXPECT_EQ(Sock_FN, "b.bin");
    const int percent = Sock_Percent;
    // The percent is Sock_left against b.bin's 9000 bytes, e.g. 4500 gives 50.
    EXPECT_EQ(percent, int(Sock_left * 100 / 9000));
    // This is the frame whose drawing is compared, drawn on a cleared buffer.
    memset(double_buffer, 0, BufferSize);
    DownloadMode();
    const uint64_t drawn = Render_Buffer_Hash();

    memset(double_buffer, 0, BufferSize);
    // Rebuilds the expected frame from the same art and positions. "1/3" because one of the three
    // files is done; names start 4 pixels left of 160 per character, e.g. "b.bin" at 140.
    Blitters.Draw_Sprite(&GameSelectSprite, 0, 0, 14, 29);
    Blitters.Draw_Sprite(&DownloadSprite, 0, 0, 107, 94);
    Blit_String("Downloading:", 112, 105, &Fonts[0]);
    Blit_String("1/3", 160 - 12, 113, &Fonts[0]);
    Blit_String("b.bin", 160 - 20, 121, &Fonts[0]);
    // The bar is one pixel per percent in colour 104 on row 125, starting at x 110.
    for (int x = 0; x < percent; x++)
        double_buffer[ScreenRowOff[125] + 110 + x] = 104;
    EXPECT_EQ(drawn, Render_Buffer_Hash());
    // A positive percent makes sure the bar itself was part of the comparison.
    EXPECT_GT(percent, 0);
}

TEST_F(Downloader, FailedFilesAreCountedAndTheRestStored)
{
    // One file missing on the server.
    Site(GAME_LIST, {{"Games/My Game/level 1.bin", LEVEL}, {"Games/My Game/c.txt", TEXT}});
    Run();
    EXPECT_EQ(ReadFileText(main.Sub("mygame/level 1.bin")), LEVEL);
    EXPECT_EQ(ReadFileText(main.Sub("mygame/c.txt")), TEXT);
    EXPECT_FALSE(fs::exists(main.Sub("mygame/sub/b.bin")));
    EXPECT_TRUE(Posted("There were some download errors..."));
    EXPECT_FALSE(Posted("Download Complete!"));
    // No counter request is made when a file failed.
    EXPECT_TRUE(Counter_Requests().empty());
    EXPECT_EQ(DLErrCnt, 1u);
    EXPECT_EQ(DBTabSelection, 0);
}

TEST_F(Downloader, AFileCutShortKeepsTheOldOneAndCountsAnError)
{
    const std::string old = "the old level";
    main.Write("mygame/level.bin", old);
    Site("mygame\nGames/My Game/level.bin\nlevel.bin\n", {});
    LoopbackHttpServer::Reply reply;
    // The header promises 5000 bytes, but only 100 follow.
    reply.bytes = "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + Bytes(100, 4);
    server.Serve("Games/My%20Game/level.bin", reply);
    Run();
    // The old file keeps its bytes, and SaveLeftovers reports nothing left in the game folder.
    EXPECT_EQ(ReadFileText(main.Sub("mygame/level.bin")), old);
    EXPECT_EQ(DLErrCnt, 1u);
    EXPECT_TRUE(Posted("There were some download errors..."));
    EXPECT_TRUE(SaveLeftovers(main.Sub("mygame")).empty());
}

TEST_F(Downloader, ARemotePathWithoutItsLocalPathIsAnError)
{
    // The last remote path has no local line after it. c.txt is still stored, and that one line
    // counts an error.
    Site("mygame\nGames/My Game/c.txt\nc.txt\nGames/My Game/c.txt\n", {{"Games/My Game/c.txt", TEXT}});
    Run();
    EXPECT_EQ(ReadFileText(main.Sub("mygame/c.txt")), TEXT);
    EXPECT_EQ(DLErrCnt, 1u);
    EXPECT_TRUE(Posted("There were some download errors..."));
}

// A first line that may not name the game's folder refuses the whole list: nothing written.
TEST_F(Downloader, ABadFirstLineRefusesTheList)
{
    // A link named "linked" that leads to the outside folder, so a first line naming it would
    // reach outside.
    fs::create_directory_symlink(outside.path, main.Sub("linked"));
    for (const char *first : {"../x", "/abs", "a/b", "a\\b", "data", "gdf", "repo", "update", ".x", "..", "linked"}) {
        SCOPED_TRACE(first);
        Site(std::string(first) + "\nGames/My Game/c.txt\nc.txt\n", {{"Games/My Game/c.txt", TEXT}});
        // The trees are compared whole, before and after, so a change anywhere in either folder
        // shows.
        const auto before = Tree(main.path), outsideBefore = Tree(outside.path);
        EXPECT_FALSE(DownloadGame(server.Host(), "Games/My Game/Files.txt"));
        EXPECT_TRUE(Posted("Bad download list"));
        EXPECT_EQ(Game_Mode, 128);
        EXPECT_EQ(Tree(main.path), before);
        EXPECT_EQ(Tree(outside.path), outsideBefore);
    }
}

TEST_F(Downloader, AListOfTooManyLinesIsRefused)
{
    std::string list = "mygame\n";
    // With the first line, 65536 lines in all.
    for (int i = 0; i < 65535; i++)
        list += ">d\n";
    Site(list, {});
    EXPECT_FALSE(DownloadGame(server.Host(), "Games/My Game/Files.txt"));
    EXPECT_TRUE(Posted("Bad download list"));
    EXPECT_FALSE(fs::exists(main.Sub("mygame")));
}

// Local, "-" and ">" lines that leave the game's folder are refused one by one: each counts an
// error, the list goes on, and nothing outside the game's folder changes.
TEST_F(Downloader, PathsLeavingTheGameFolderAreRefusedOneByOne)
{
    main.Write("victim", "keep me");
    main.Write("x", "keep me too");
    // Each bad local path goes with a served remote file, so only the local side can cause the
    // refusal.
    const char *const bad[] = {"../../victim", "/tmp/x", "sub/../../x", "C:x", "a\\..\\..\\x", "", "a//b", "./a", "x\x01"};
    std::string list = "mygame\n";
    int refused = 0;
    for (const char *path : bad) {
        list += "Games/My Game/c.txt\n" + std::string(path) + "\n";
        refused++;
    }
    // Delete and folder lines that leave the folder or are absolute.
    for (const char *line : {"-../victim", ">../d", "-/tmp/x", ">/tmp/yarv-download-test", "-sub/../../victim"}) {
        list += std::string(line) + "\n";
        refused++;
    }
    // A last good pair shows that the list goes on after the refusals.
    list += "Games/My Game/c.txt\nc.txt\n";
    Site(list, {{"Games/My Game/c.txt", TEXT}});
    const auto outsideBefore = Tree(outside.path);
    Run();
    EXPECT_EQ(DLErrCnt, uint32_t(refused));
    // The main folder holds exactly its three files and the game folder with c.txt.
    EXPECT_EQ(Tree(main.path), (std::map<std::string, std::string>{
                                   {"keep", ""}, {"victim", "keep me"}, {"x", "keep me too"}, {"mygame", "d"},
                                   {"mygame/c.txt", TEXT}}));
    EXPECT_EQ(Tree(outside.path), outsideBefore);
    // The absolute folder line would reach /tmp, and nothing is made there.
    EXPECT_FALSE(fs::exists("/tmp/yarv-download-test"));
    EXPECT_TRUE(Posted("Refused path ../../victim"));
}

// A link the game's folder holds (planted by hand) is never written, created or deleted through.
TEST_F(Downloader, ALinkInTheGameFolderLeadsNowhere)
{
    outside.Write("f", "outside");
    main.Write("mygame/keep", "");
    fs::create_directory_symlink(outside.path, main.Sub("mygame/out"));
    // Writes, a folder and a delete through the link "out", then a delete of "out" itself.
    Site("mygame\nGames/My Game/c.txt\nout/f\n>out/new\n-out/f\nGames/My Game/c.txt\nout/g\n-out\n",
         {{"Games/My Game/c.txt", TEXT}});
    Run();
    EXPECT_EQ(Tree(outside.path), (std::map<std::string, std::string>{{"f", "outside"}}));
    // symlink_status finds nothing, so the final delete removed the link itself; DLErrCnt ends at
    // 2.
    EXPECT_FALSE(fs::exists(fs::symlink_status(main.Sub("mygame/out"))));
    EXPECT_EQ(DLErrCnt, 2u);
}

TEST_F(Downloader, AnEmptyFirstLineNeedsAGameFolderInEveryPath)
{
    // The ">mygame" line makes the folder, and "mygame/a.bin" is stored; "a.bin" and "data/a.bin"
    // are refused, giving two errors.
    Site("\n>mygame\nGames/My Game/c.txt\nmygame/a.bin\nGames/My Game/c.txt\na.bin\n"
         "Games/My Game/c.txt\ndata/a.bin\n",
         {{"Games/My Game/c.txt", TEXT}});
    Run();
    EXPECT_EQ(ReadFileText(main.Sub("mygame/a.bin")), TEXT);
    EXPECT_FALSE(fs::exists(main.Sub("a.bin")));
    EXPECT_FALSE(fs::exists(main.Sub("data")));
    EXPECT_EQ(DLErrCnt, 2u);
}

// Deletes and folders run in the frame that starts the next transfer; a delete takes files and
// links, never folders.
TEST_F(Downloader, DeletesTakeFilesNotFolders)
{
    main.Write("mygame/old.bin", "old");
    main.Write("mygame/keepdir/inner", "inner");
    Site("mygame\n-old.bin\n-keepdir\n>a/b/c\nGames/My Game/c.txt\na/b/c/c.txt\n", {{"Games/My Game/c.txt", TEXT}});
    ASSERT_TRUE(DownloadGame(server.Host(), "Games/My Game/Files.txt"));
    // After one frame, DLAccum and DLIgnore are both 3 and the first transfer is running; old.bin
    // is gone, but keepdir stays with its file.
    DownloadMode();
    EXPECT_EQ(DLAccum, 3u);
    EXPECT_EQ(DLIgnore, 3u);
    EXPECT_TRUE(Sock_working);
    EXPECT_FALSE(fs::exists(main.Sub("mygame/old.bin")));
    EXPECT_EQ(ReadFileText(main.Sub("mygame/keepdir/inner")), "inner");
    // There is no frame cap here; the list has a single file to fetch.
    while (Game_Mode == 129)
        DownloadMode();
    EXPECT_EQ(ReadFileText(main.Sub("mygame/a/b/c/c.txt")), TEXT);
    EXPECT_EQ(DLErrCnt, 0u);
}

// An engine update lands beneath "update" for the user to install by hand: the program and the
// data folder stay, and nothing downloaded can be run.
TEST_F(Downloader, AnEngineUpdateLandsInTheUpdateFolder)
{
    main.Write("YARVlin", "the running program");
    main.Write("data/x", "engine data");
    // The running program is made executable, so the tree shows "+x" on it, while the downloaded
    // one is expected without it.
    chmod(main.Sub("YARVlin").c_str(), 0755);
    // An earlier update's program, made runnable by hand.
    main.Write("update/YARVlin", "older");
    chmod(main.Sub("update/YARVlin").c_str(), 0755);
    // An empty first line, ">data", then the program and a data file. Both land beneath update/,
    // replacing the earlier update's program.
    Site("\n>data\nYARV/Builds/Lin/YARVlin\nYARVlin\nYARV/Builds/Lin/x\ndata/x\n",
         {{"YARV/Builds/Lin/YARVlin", "new program"}, {"YARV/Builds/Lin/x", "new data"}}, "YARV/Builds/Lin/Files.txt");
    Run("YARV/Builds/Lin/Files.txt");

    const auto tree = Tree(main.path);
    EXPECT_EQ(tree.at("update/YARVlin"), "new program");
    EXPECT_EQ(tree.at("update/data/x"), "new data");
    EXPECT_EQ(tree.at("YARVlin"), "the running program+x");
    EXPECT_EQ(tree.at("data/x"), "engine data");
    // The engine's counter name, "000 YARV Lin" encoded, with the version from
    // YARV/Builds/Lin/Ver.
    EXPECT_EQ(Counter_Requests(), (Strings{"YARV/counter.php?m=inc&g=000%20YARV%20Lin&r=190315",
                                           "YARV/counter.php?m=inc&g=000%20YARV%20Lin&r=Total"}));
    EXPECT_EQ(Game_Mode, 128);
    // An engine update ends on state 5, with DBTabSelectOld also 5.
    EXPECT_EQ(DBTabSelection, 5);
    EXPECT_EQ(DBTabSelectOld, 5);
}

TEST_F(Downloader, AnEngineUpdateThatFailsGoesToTheMainMenu)
{
    // No list is served at this path yet, so fetching it fails.
    DBTabSelection = 5;
    EXPECT_FALSE(DownloadGame(server.Host(), "YARV/Builds/Lin/Files.txt"));
    EXPECT_TRUE(Posted("HTTPGetFile Fail"));
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_EQ(DBTabSelection, -5);

    // A file that fails ends there too.
    DBTabSelection = 5;
    // A list whose one file is not served.
    Site("\nYARV/Builds/Lin/missing\nmissing\n", {}, "YARV/Builds/Lin/Files.txt");
    Run("YARV/Builds/Lin/Files.txt");
    EXPECT_EQ(DBTabSelection, -5);
    EXPECT_TRUE(Posted("There were some download errors..."));
}

TEST_F(Downloader, AGameListThatCannotBeFetchedLeavesTheScreen)
{
    // The game list is not served: DownloadGame fails, and the info screen, state 3, stays.
    DBTabSelection = 3;
    EXPECT_FALSE(DownloadGame(server.Host(), "Games/None/Files.txt"));
    EXPECT_TRUE(Posted("HTTPGetFile Fail"));
    EXPECT_EQ(Game_Mode, 128);
    EXPECT_EQ(DBTabSelection, 3);
}

TEST_F(Downloader, TheResetEndsADownloadAndFreesTheArt)
{
    Site(GAME_LIST, {{"Games/My Game/level 1.bin", LEVEL}, {"Games/My Game/b.bin", SUB_B}, {"Games/My Game/c.txt", TEXT}});
    ASSERT_TRUE(DownloadGame(server.Host(), "Games/My Game/Files.txt"));
    DownloadMode();
    ASSERT_TRUE(Sock_working);
    // The reset comes mid-transfer, after one frame with a transfer running.
    Reset_Net_Screen();
    Reset_Net();
    EXPECT_EQ(GameSelectSprite.Pixels, nullptr);
    EXPECT_EQ(DownloadSprite.Pixels, nullptr);
    EXPECT_EQ(DLCnt, 0);
    // One check covers the accumulated, ignored and error counts together.
    EXPECT_EQ(DLAccum + DLIgnore + DLErrCnt, 0u);
    // The concatenation is empty only when all three strings are empty.
    EXPECT_EQ(hostcpy + urlcpy + DLString, "");
    // The cut transfer leaves nothing behind in the game folder.
    EXPECT_TRUE(SaveLeftovers(main.Sub("mygame")).empty());
}

} // namespace
