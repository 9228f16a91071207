// Repositories, remote lists, news messages, info texts with download counts and the engine
// update check, against the loopback server as the configured repository host.
#include "base/base.h"
#include "base/frontend.h"
#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copies the first GameListingSize entries of a listing column into strings, so a whole column can
// be compared at once. A null entry becomes "(null)"; for example, a remote list of three entries
// leaves GameFolderListing as three "(null)".
std::vector<std::string> Column(char **column)
{
    std::vector<std::string> texts;
    for (uint16_t i = 0; i < GameListingSize; i++)
        texts.push_back(column[i] ? column[i] : "(null)");
    return texts;
}

// Copies the MessageSize lines of UpdateMessage that the last info or message fetch left, in
// order.
std::vector<std::string> Text()
{
    return std::vector<std::string>(UpdateMessage, UpdateMessage + MessageSize);
}

using Strings = std::vector<std::string>;

// Server means the loopback server answers. NoServer takes that server's host and then destroys
// the server, so nothing listens on the port. NoHost sets the host to "NONE".
enum class Host { Server, NoServer, NoHost };

// The news of the program's server: 15, 14, 12 and 9, newest first, then the list's empty pair.
constexpr const char *NEWS = "15\nFifteen\n14\nFourteen\n12\nTwelve\n9\nNine\n\n\n";

// Each test starts with the null front end and a temporary main folder whose data folder is
// DataFolder. The configured repository host is the fixture's loopback server, and the repository
// is reset so that it follows that host.
class Repository : public ::testing::Test {
protected:
    void SetUp() override
    {
        Install_Null_Front_End();
        snprintf(MainFolder, sizeof MainFolder, "%s", dir.path.c_str());
        // Writing a file under data/ makes the folder exist before its path is copied into
        // DataFolder.
        dir.Write("data/keep", "");
        snprintf(DataFolder, sizeof DataFolder, "%s", dir.Sub("data").c_str());
        // This must come before Reset_Repository, because the reset takes RepoHost from the
        // configured host (RepositoryFiles checks this).
        Net_Repository_Host = server.Host();
        Reset_Repository();
    }
    LoopbackHttpServer server;
    TempDir dir;
};

TEST_F(Repository, ServerPathsAndEscaping)
{
    // Each program asks for its own builds: the word comes from the installed front end.
    ProgramStrings mac = YARVLIN_STRINGS;
    // A copy that differs only in Builds shows that this word is the folder segment of both build
    // paths and the last word of the update title.
    mac.Builds = "Mac";
    const struct {
        const ProgramStrings *program;
        const char *ver, *files, *title;
    } programs[] = {
        {&YARVLIN_STRINGS, "YARV/Builds/Lin/Ver", "YARV/Builds/Lin/Files.txt", "000 YARV Lin"},
        {&mac, "YARV/Builds/Mac/Ver", "YARV/Builds/Mac/Files.txt", "000 YARV Mac"},
    };
    for (const auto &p : programs) {
        SCOPED_TRACE(p.title);
        FrontEnd.Program = p.program;
        EXPECT_EQ(Program_Build_Path("Ver"), p.ver);
        EXPECT_EQ(Program_Build_Path("Files.txt"), p.files);
        EXPECT_EQ(Program_Update_Title(), p.title);
    }
    // Puts the default program back after the loop changed FrontEnd.Program directly.
    Install_Null_Front_End();
    EXPECT_EQ(Program_Message_Path("Msg"), "YARV/Builds/Msg/Msg");
    // The name is escaped as a single segment, so its slash and its ".." stay inside Msg: "../1
    // 5?x" becomes "..%2F1%205%3Fx".
    EXPECT_EQ(Program_Message_Path("../1 5?x"), "YARV/Builds/Msg/..%2F1%205%3Fx");
    // Repository messages are built on RepoPath, not on the program's build folder.
    RepoPath = "Club/Games";
    EXPECT_EQ(Repo_Message_Path("7#a"), "Club/Games/Msg/7%23a");
    // The game name and the version are escaped, but the "?", "=" and "&" that Counter_Path adds
    // are not.
    EXPECT_EQ(Counter_Path("view", "My Game", "1.0 b"), "YARV/counter.php?m=view&g=My%20Game&r=1.0%20b");

    // FixURLSpaces only turns spaces into %20. EscapeURLPart keeps letters, digits and "-._~", and
    // writes every other byte as % plus two upper-case hex digits, one byte at a time. A two-byte
    // character therefore becomes two escapes, and an empty input stays empty.
    const struct {
        const char *in, *fixed, *escaped;
    } cases[] = {
        {"My Game", "My%20Game", "My%20Game"},
        {"A&B", "A&B", "A%26B"},
        {"a=1?b#c%d", "a=1?b#c%d", "a%3D1%3Fb%23c%25d"},
        {"-._~azAZ09", "-._~azAZ09", "-._~azAZ09"},
        {"a/b\\c", "a/b\\c", "a%2Fb%5Cc"},
        {"\t\x7f\xc3\xa9+", "\t\x7f\xc3\xa9+", "%09%7F%C3%A9%2B"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FixURLSpaces(c.in), c.fixed);
        EXPECT_EQ(EscapeURLPart(c.in), c.escaped);
    }

    // URLDirectory returns the text before the last "/" or "\". It returns "." when there is no
    // separator and "" when the only separator is the first character. "C:Info.txt" gives ".", so
    // a colon is not taken as a separator.
    const struct {
        const char *path, *folder;
    } folders[] = {
        {"Games/My Game/Info.txt", "Games/My Game"}, {"Info.txt", "."},     {"a\\b\\Info.txt", "a\\b"},
        {"C:Info.txt", "."},                         {"C:/x/Info.txt", "C:/x"}, {"/Info.txt", ""},
    };
    for (const auto &f : folders)
        EXPECT_EQ(URLDirectory(f.path), f.folder) << f.path;
}

TEST_F(Repository, UpdateCheck)
{
    // Each row gives the Ver body and the last-read number in data/msg, followed by the expected
    // NetActive, UpdateExists, MessageExists and final posted messages.
    const struct {
        const char *name;
        Host host;
        const char *version; // null: not served
        const char *msg;     // "data/msg"; null: none
        uint8_t active;
        int32_t update;
        int32_t news;
        Strings messages;
    } cases[] = {
        {"the engine's own version", Host::Server, "190102\n", "12", 1, 0, 2, {}},
        {"a newer version", Host::Server, "190103", "12", 1, 190103, 2, {}},
        {"no news file", Host::Server, "190102\n", nullptr, 1, 0, 4, {}},
        {"a news file that holds no number", Host::Server, "190102\n", "twelve", 1, 0, 4, {}},
        {"a news file with a line end", Host::Server, "190102\n", "14\n", 1, 0, 1, {}},
        {"every message read", Host::Server, "190102\n", "15", 1, 0, 0, {}},
        {"no version file", Host::Server, nullptr, "12", 0, 0, 0, {"Update test Fail, downloads disabled.."}},
        {"no server on the port", Host::NoServer, "190103", "12", 0, 0, 0, {"Update test Fail, downloads disabled.."}},
        {"no host set", Host::NoHost, "190103", "12", 0, 0, 0,
         {"No repository host set in data/net.def", "Update test Fail, downloads disabled.."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Engine_State();
        Install_Null_Front_End();
        TempDir data;
        snprintf(DataFolder, sizeof DataFolder, "%s", data.path.c_str());
        if (c.msg)
            data.Write("msg", c.msg);
        // The server lives on the heap so that the NoServer case can destroy it after its host has
        // been taken.
        auto own = std::make_unique<LoopbackHttpServer>();
        if (c.version)
            own->Serve("YARV/Builds/Lin/Ver", c.version);
        own->Serve("YARV/Builds/Msg/Msg", NEWS);
        Net_Repository_Host = c.host == Host::NoHost ? "NONE" : own->Host();
        if (c.host == Host::NoServer)
            own.reset();
        // A failed check changes neither result.
        UpdateExists = 0;
        MessageExists = 0;
        // Starting with NetActive at 1 lets a failed check show itself by clearing it.
        NetActive = 1;

        Update_Check();
        EXPECT_EQ(NetActive, c.active);
        EXPECT_EQ(UpdateExists, c.update);
        EXPECT_EQ(MessageExists, c.news);
        const Strings posted = Posted_Messages();
        // On failure only the last posted messages are compared, as many as the row expects.
        // std::min keeps the range valid when fewer messages were posted.
        if (c.active)
            EXPECT_TRUE(posted.empty());
        else
            EXPECT_EQ(Strings(posted.end() - std::min(posted.size(), c.messages.size()), posted.end()), c.messages);
        // own is null in the NoServer case. In the NoHost case the server stays alive and must
        // have received no request at all.
        if (own && c.host == Host::NoHost) {
            EXPECT_TRUE(own->Requests().empty());
        }
        if (own && c.active) {
            // A successful check fetches the version first, then the news list, and nothing else.
            EXPECT_EQ(own->Paths(), (Strings{"YARV/Builds/Lin/Ver", "YARV/Builds/Msg/Msg"}));
        }
    }
}

TEST_F(Repository, ReadingTheProgramsMessagesMarksThemRead)
{
    // Two messages are newer than the stored 12, so MessageExists is 2. Reading them stores the
    // newest number, 15, clears the count and lists numbers and titles side by side.
    server.Serve("YARV/Builds/Lin/Ver", "190102\n");
    server.Serve("YARV/Builds/Msg/Msg", "15\nFifteen\n14\nFourteen\n\n\n");
    dir.Write("data/msg", "12");
    Update_Check();
    ASSERT_EQ(MessageExists, 2);
    Read_Program_Messages();
    EXPECT_EQ(ReadFileText(dir.Sub("data/msg")), "15");
    EXPECT_EQ(MessageExists, 0);
    EXPECT_EQ(Column(GameURLListing), (Strings{"15", "14"}));
    EXPECT_EQ(Column(GameListing), (Strings{"Fifteen", "Fourteen"}));

    // With nothing new the file is left alone.
    dir.Write("data/msg", "99");
    Read_Program_Messages();
    EXPECT_EQ(ReadFileText(dir.Sub("data/msg")), "99");
    EXPECT_EQ(GameListingSize, 2);
}

TEST_F(Repository, RemoteListsTakeTheConfiguredHost)
{
    // The list comes from RepoHost (the club), with its space escaped and its slashes kept. It is
    // read as name and path pairs, and a name is cut to 40 characters (45 T become 40). Every
    // entry's host is the configured host, not the club, and no entry has a folder.
    LoopbackHttpServer club;
    RepoHost = club.Host();
    club.Serve("Club/More%20Games/List.txt",
               "First\nGames/First/Info.txt\n<More>\nClub/More/List.txt\n" + std::string(45, 'T') + "\nGames/Long/Info.txt\n");
    OpenRemoteList("Club/More Games/List.txt");
    EXPECT_EQ(club.Paths(), Strings{"Club/More%20Games/List.txt"});
    EXPECT_EQ(Column(GameListing), (Strings{"First", "<More>", std::string(40, 'T')}));
    EXPECT_EQ(Column(GameURLListing), (Strings{"Games/First/Info.txt", "Club/More/List.txt", "Games/Long/Info.txt"}));
    EXPECT_EQ(Column(GameHostListing), Strings(3, server.Host()));
    EXPECT_EQ(Column(GameFolderListing), Strings(3, "(null)"));
    EXPECT_TRUE(server.Requests().empty());

    // A list that cannot be fetched leaves none.
    OpenRemoteList("Club/Gone.txt");
    EXPECT_EQ(GameListingSize, 0);
    EXPECT_EQ(Posted_Messages().back(), "HTTPGetFile Fail");
}

// A message list is read as number and title pairs, and the last pair read is dropped as the end
// marker. Without the empty end pair, the real pair 14/Fourteen is dropped, leaving only 15. A
// message list's entries have a null host.
TEST_F(Repository, MessageListsEndWithAPairThatIsNoMessage)
{
    const struct {
        const char *name;
        const char *body;
        Strings numbers, titles;
    } cases[] = {
        {"three pairs", "15\nFifteen\n14\nFourteen\n\n\n", {"15", "14"}, {"Fifteen", "Fourteen"}},
        {"no end pair", "15\nFifteen\n14\nFourteen\n", {"15"}, {"Fifteen"}},
        {"an empty list", "", {}, {}},
        {"the end pair alone", "\n\n", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve("Club/Msg/Msg", c.body);
        OpenMessageList(server.Host(), "Club/Msg/Msg");
        EXPECT_EQ(Column(GameURLListing), c.numbers);
        EXPECT_EQ(Column(GameListing), c.titles);
        if (GameListingSize) {
            EXPECT_EQ(GameHostListing[0], nullptr);
        }
    }
}

TEST_F(Repository, RepositoryFiles)
{
    // With no repository files the count is 0.
    CheckRepoList();
    EXPECT_EQ(Repos, 0);
    dir.Write("repo/b.txt", "Second Club\n" + server.Host() + "\nRepo/\n");
    // Files ending in ".txt" in any case are read, and "notes.md" is ignored. Each file gives a
    // name (cut to 40 characters), a host and a path with its trailing slash dropped ("Repo/"
    // becomes "Repo"). Here a.TXT's entry comes first.
    dir.Write("repo/a.TXT", "a first club with a name longer than forty\nclub.example.org\nClub/Games\n");
    dir.Write("repo/notes.md", "x\ny\nz\n");
    CheckRepoList();
    EXPECT_EQ(Repos, 2);
    GetRepositories();
    EXPECT_EQ(Column(GameListing), (Strings{"a first club with a name longer than for", "Second Club"}));
    EXPECT_EQ(Column(GameHostListing), (Strings{"club.example.org", server.Host()}));
    EXPECT_EQ(Column(GameURLListing), (Strings{"Club/Games", "Repo"}));

    // The second becomes the current repository: its list has a single "/".
    RepoName = GameListing[1];
    RepoHost = GameHostListing[1];
    RepoPath = GameURLListing[1];
    server.Serve("Repo/List.txt", "G\nGames/G/Info.txt\n");
    // Because the trailing slash was dropped, "Repo" + "/List.txt" asks for "Repo/List.txt" with a
    // single slash.
    OpenRemoteList(RepoPath + "/List.txt");
    EXPECT_EQ(server.Paths(), Strings{"Repo/List.txt"});
    EXPECT_EQ(GameListingSize, 1);

    // The repository reset goes back to the built-in one on the configured host.
    Reset_Repository();
    EXPECT_EQ(RepoName, "-YARV Official Repo-");
    EXPECT_EQ(RepoHost, server.Host());
    EXPECT_EQ(RepoPath, "YARV/Games");

    // With 300 more files the count stops at 255.
    for (int i = 0; i < 300; i++)
        dir.Write("repo/r" + std::to_string(i) + ".txt", "");
    CheckRepoList();
    EXPECT_EQ(Repos, 255);
}

TEST_F(Repository, RepositoryFilesThatCannotBeReadAreLeftOut)
{
    const std::string lines = "Club\nclub.example.org\nClub/Games/\n";
    dir.Write("repo/good.txt", lines);
    // As large as a plain file may be, sparse: only its head is read.
    Write_Sparse_File(dir.Write("repo/sparse.txt", ""), "Sparse\nsparse.example.org\nSparse\n", PACK_MAX_ENTRY_SIZE);
    Write_Sparse_File(dir.Write("repo/large.txt", ""), lines, uint64_t(PACK_MAX_ENTRY_SIZE) + 1);
    ASSERT_EQ(mkfifo(dir.Sub("repo/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink(dir.Sub("nothing").c_str(), dir.Sub("repo/dangling.txt").c_str()), 0);
    // Three lines as long as they are read (line ends of two bytes), then more: read as from the
    // whole file.
    const std::string longer = std::string(254, 'n') + "\r\n" + std::string(254, 'h') + "\r\n" + std::string(254, 'p') +
                               "\r\nmore\n";
    dir.Write("repo/long.txt", longer + std::string(5000, 'x'));
    uint64_t before = 0, after = 0;
    const bool counted = Process_Bytes_Read(&before);
    GetRepositories();
    EXPECT_EQ(Column(GameListing), (Strings{"Club", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "Sparse"}));
    EXPECT_EQ(Column(GameHostListing), (Strings{"club.example.org", std::string(254, 'h'), "sparse.example.org"}));
    EXPECT_EQ(Column(GameURLListing), (Strings{"Club/Games", std::string(254, 'p'), "Sparse"}));
    // The read-byte limit of 1 MiB shows that neither the sparse file nor the trailing x's were
    // read whole. The check only runs where the process can report its read bytes.
    if (counted && Process_Bytes_Read(&after)) {
        EXPECT_LT(after - before, 1u << 20);
    }
    std::vector<std::string> messages = Posted_Messages();
    // The messages are sorted because the order in which the folder is read is not fixed.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (Strings{"Bad repository file repo/dangling.txt", "Bad repository file repo/large.txt",
                                 "Bad repository file repo/pipe.txt"}));
}

// "My Game" on its own server, its download counts on the configured host.
void Serve_Game(LoopbackHttpServer &games, LoopbackHttpServer &counter, const std::string &info)
{
    games.Serve("Games/My%20Game/Info.txt", info);
    games.Serve("Games/My%20Game/Ver", "1.0 b\nsecond line\n");
    // The counter asks for the first line of Ver, "1.0 b", escaped, and then for "Total".
    counter.Serve("YARV/counter.php?m=view&g=My%20Game&r=1.0%20b", "1234\n");
    counter.Serve("YARV/counter.php?m=view&g=My%20Game&r=Total", "7");
}

TEST_F(Repository, InfoWithDownloadCounts)
{
    LoopbackHttpServer games;
    Serve_Game(games, server, "Games/My Game/Files.txt\nA fine game.\n");
    // A remote game (update false) gives offset 0. The info comes first, then Ver from the same
    // folder, then both counts from the configured host. The text is the info lines, a blank line,
    // 37 dashes, a blank line and the counts, each count right-aligned in six columns. GameTitle
    // is the last folder of the path.
    EXPECT_EQ(Info_With_Counts(games.Host(), "Games/My Game/Info.txt", false), 0);
    EXPECT_EQ(games.Paths(), (Strings{"Games/My%20Game/Info.txt", "Games/My%20Game/Ver"}));
    EXPECT_EQ(server.Paths(), (Strings{"YARV/counter.php?m=view&g=My%20Game&r=1.0%20b",
                                       "YARV/counter.php?m=view&g=My%20Game&r=Total"}));
    EXPECT_EQ(Text(), (Strings{"Games/My Game/Files.txt", "A fine game.", "", std::string(37, '-'), "",
                               "DLs This Ver-  1234  Total DLs-     7"}));
    EXPECT_EQ(GameTitle, "My Game");
    EXPECT_TRUE(Posted_Messages().empty());
}

TEST_F(Repository, InfoCountsFromOtherNamesAndFailedFetches)
{
    const struct {
        const char *name;
        const char *path;
        const char *version; // null: not served
        const char *count;   // null: not served
        Strings counter;
        const char *shown;
    } cases[] = {
        {"a name that would add a parameter", "Games/A&B/Info.txt", "2", "12",
         {"YARV/counter.php?m=view&g=A%26B&r=2", "YARV/counter.php?m=view&g=A%26B&r=Total"},
         "DLs This Ver-    12  Total DLs-    12"},
        {"no version", "Games/G/Info.txt", nullptr, "5",
         {"YARV/counter.php?m=view&g=G&r=", "YARV/counter.php?m=view&g=G&r=Total"},
         "DLs This Ver-     5  Total DLs-     5"},
        {"no counter", "Games/G/Info.txt", "3", nullptr,
         {"YARV/counter.php?m=view&g=G&r=3", "YARV/counter.php?m=view&g=G&r=Total"},
         "DLs This Ver-     0  Total DLs-     0"},
        {"a path without folders", "Info.txt", "3", "1",
         {"YARV/counter.php?m=view&g=.&r=3", "YARV/counter.php?m=view&g=.&r=Total"},
         "DLs This Ver-     1  Total DLs-     1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer games, counter;
        Net_Repository_Host = counter.Host();
        const std::string folder = URLDirectory(c.path);
        games.Serve(c.path, "list\ntext\n");
        if (c.version)
            games.Serve(folder + "/Ver", c.version);
        if (c.count)
            for (const std::string &path : c.counter)
                counter.Serve(path, c.count);
        // A reply without "Content-Length" is read to its end.
        Info_With_Counts(games.Host(), c.path, false);
        EXPECT_EQ(counter.Paths(), c.counter);
        // The 6 lines are two info lines plus the four that are added.
        ASSERT_EQ(MessageSize, 6);
        EXPECT_EQ(Text().back(), c.shown);
    }
}

TEST_F(Repository, CounterRepliesAreReadWhole)
{
    LoopbackHttpServer games;
    games.Serve("G/Info.txt", "list\n");
    games.Serve("G/Ver", "1");
    LoopbackHttpServer::Reply closed;
    // This HTTP/1.0 reply has no Content-Length, so it is read until the connection closes. Its
    // six digits fill the column with no leading space.
    closed.bytes = "HTTP/1.0 200 OK\r\n\r\n123456\n";
    server.Serve("YARV/counter.php?m=view&g=G&r=1", closed);
    server.Serve("YARV/counter.php?m=view&g=G&r=Total", "98765");
    Info_With_Counts(games.Host(), "G/Info.txt", false);
    EXPECT_EQ(Text().back(), "DLs This Ver- 123456  Total DLs- 98765");
}

TEST_F(Repository, AnInfoTextThatCannotBeFetchedLeavesNone)
{
    LoopbackHttpServer games;
    Serve_Game(games, server, "Games/My Game/Files.txt\nA fine game.\n");
    Info_With_Counts(games.Host(), "Games/My Game/Info.txt", false);
    ASSERT_EQ(MessageSize, 6);
    // The failed fetch clears the text and leaves GameTitle as it was. The counter still has only
    // the first call's two requests.
    GameTitle = "kept";
    Info_With_Counts(games.Host(), "Games/Other/Info.txt", false);
    EXPECT_EQ(MessageSize, 0);
    EXPECT_EQ(GameTitle, "kept");
    EXPECT_EQ(games.Paths().back(), "Games/Other/Info.txt");
    EXPECT_EQ(server.Paths().size(), 2u);
    EXPECT_EQ(Posted_Messages().back(), "HTTPGetFile Fail");
}

TEST_F(Repository, AnInstalledUpdateScrollsToTheDashes)
{
    const struct {
        const char *name;
        Strings info;
        bool update;
        int offset;
    } cases[] = {
        {"a remote game", Strings(30, "line"), false, 0},
        {"a long text stops sixteen short of its end", Strings(30, "line"), true, 34 - 16},
        {"a short text", Strings(5, "line"), true, 0},
        {"dashes in the text come first", {"list", "intro", std::string(37, '-'), "more", "x", "x", "x", "x", "x", "x",
                                           "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"}, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer games;
        std::string info;
        for (const std::string &line : c.info)
            info += line + "\n";
        Serve_Game(games, server, info);
        EXPECT_EQ(Info_With_Counts(games.Host(), "Games/My Game/Info.txt", c.update), c.offset);
        // Four lines are added after the info: blank, dashes, blank and counts.
        EXPECT_EQ(MessageSize, c.info.size() + 4);
    }
}

TEST_F(Repository, TextsAreCutAndMessagesComeFromTheirHost)
{
    LoopbackHttpServer club;
    // Program messages come from the configured host. Repository messages (true) come from
    // RepoHost, which here is the club server.
    RepoHost = club.Host();
    const std::string text = "hidden first line\n" + std::string(300, 'x') + "\r\nshort\n";
    server.Serve("YARV/Builds/Msg/15", text);
    club.Serve("Club/Msg/3", "first\nfrom the club\n");

    // The first line is kept in the text, and "\r\n" ends a line like "\n".
    Open_Message("YARV/Builds/Msg/15", false);
    // A line longer than 255 bytes reads as two, each kept to 40 characters.
    EXPECT_EQ(Text(), (Strings{"hidden first line", std::string(40, 'x'), std::string(40, 'x'), "short"}));
    Open_Message("Club/Msg/3", true);
    EXPECT_EQ(Text(), (Strings{"first", "from the club"}));

    // A text that cannot be fetched keeps the one shown.
    Open_Message("YARV/Builds/Msg/99", false);
    EXPECT_EQ(Text(), (Strings{"first", "from the club"}));
    // The failed request went to the configured host, and the club was asked only once.
    EXPECT_EQ(server.Paths(), (Strings{"YARV/Builds/Msg/15", "YARV/Builds/Msg/99"}));
    EXPECT_EQ(club.Paths(), Strings{"Club/Msg/3"});
}

} // namespace
