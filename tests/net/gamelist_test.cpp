// The installed-games list of a program folder: game folders with "ver", ".gdf" entries, display
// titles, bad entries left out, and the sort by title.
#include "base/base.h"
#include "base/sys.h"
#include "files/files.h"
#include "loopback_http.h"
#include "net/net.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds the five values of a "ver" file, each line ended by a newline; the host defaults to NONE
// and the URL to "x".
std::string Ver(const std::string &title, const std::string &host = "NONE", const std::string &url = "x")
{
    return "Title: " + title + "\nVersion: 190102\nHost: " + host + "\nURL: " + url + "\nSpare: 0\n";
}

// Builds a ".gdf" entry of six values, with Folder second and the URL "Games/<title>/".
std::string Gdf(const std::string &title, const std::string &folder)
{
    return "Title: " + title + "\nFolder: " + folder + "\nVersion: 190102\nHost: games.example.org\nURL: Games/" +
           title + "/\nSpare: 0\n";
}

struct Row {
    std::string title, folder, host, url, entry;
    int updated;
    bool operator==(const Row &) const = default;
};

// Prints every field so that a mismatched row is readable in the test output.
std::ostream &operator<<(std::ostream &out, const Row &r)
{
    return out << "{" << r.title << " | " << r.folder << " | " << r.host << " | " << r.url << " | " << r.entry << " | "
               << r.updated << "}";
}

// Maps a null pointer to "(null)", so that rows without an entry name still compare as strings.
std::string Text(const char *text)
{
    return text ? text : "(null)";
}

// Copies the parallel global arrays, indices 0 up to GameListingSize, into rows in list order.
std::vector<Row> Listed()
{
    std::vector<Row> rows;
    for (uint16_t i = 0; i < GameListingSize; i++)
        rows.push_back({Text(GameListing[i]), Text(GameFolderListing[i]), Text(GameHostListing[i]),
                        Text(GameURLListing[i]), Text(GameEntryListing[i]), GameUpdated[i]});
    return rows;
}

std::vector<std::string> Titles()
{
    std::vector<std::string> titles;
    for (uint16_t i = 0; i < GameListingSize; i++)
        titles.push_back(GameListing[i]);
    return titles;
}

class GameList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // MainFolder points at the temporary folder, and the working folder moves to "/" so the
        // test can see the list builder move back into the program folder.
        snprintf(MainFolder, sizeof MainFolder, "%s", dir.path.c_str());
        // The list is built from anywhere and leaves the program folder as the working folder.
        ASSERT_TRUE(SysChangeFolder("/"));
    }
    TempDir dir;
};

TEST_F(GameList, FoldersAndEntriesWithTheirTitles)
{
    dir.Write("packed/ver", Ver("Packed", "games.example.org", "Games/Packed/"));
    dir.Write("packed/game.ypk", "pack");
    dir.Write("plain/ver", Ver("Plain"));
    // A folder without a "ver" file, a hidden folder and the program folder's own "ver" are all
    // absent from the expected list below.
    dir.Write("noversion/game.def", "");
    dir.Write(".hidden/ver", Ver("Hidden"));
    // The 45-character title is listed cut to 40 characters.
    dir.Write("long/ver", Ver(std::string(45, 'L')));
    // A "game.ypk" that is a folder is no pack.
    dir.Write("folderpack/ver", Ver("Folder Pack"));
    dir.Write("folderpack/game.ypk/x", "");
    dir.Write("ver", Ver("The program folder itself"));
    // A ".gdf" Folder value is kept as written, whether relative or absolute; the extension
    // matches regardless of case ("Two.GDF"), and "readme.txt" is not read as an entry.
    dir.Write("gdf/one.gdf", Gdf("One", "../elsewhere/one"));
    dir.Write("elsewhere/one/game.ypk", "pack");
    dir.Write("gdf/Two.GDF", Gdf("Two", dir.Sub("far/two")));
    dir.Write("gdf/readme.txt", Gdf("Not An Entry", "x"));

    Get_Game_List();
    // "(P) " marks games whose folder holds a game.ypk file. Folder games end in "/" and have no
    // entry name. The URL gains "/Info.txt", with the slash added only when it is missing ("x"
    // becomes "x/Info.txt"). Rows are in title order, with '(' sorting before letters.
    const std::vector<Row> expected = {
        {"(P) One", "../elsewhere/one", "games.example.org", "Games/One/Info.txt", "one.gdf", 0},
        {"(P) Packed", "packed/", "games.example.org", "Games/Packed/Info.txt", "(null)", 0},
        {"Folder Pack", "folderpack/", "NONE", "x/Info.txt", "(null)", 0},
        {std::string(40, 'L'), "long/", "NONE", "x/Info.txt", "(null)", 0},
        {"Plain", "plain/", "NONE", "x/Info.txt", "(null)", 0},
        {"Two", dir.Sub("far/two"), "games.example.org", "Games/Two/Info.txt", "Two.GDF", 0},
    };
    EXPECT_EQ(Listed(), expected);
    EXPECT_TRUE(Posted_Messages().empty());
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    EXPECT_EQ(std::string(here), dir.path);
    // The folder listing used while scanning is left empty after the build.
    EXPECT_EQ(DirectoryListingSize, 0);

    // Building again replaces the list.
    dir.Write("another/ver", Ver("Another"));
    Get_Game_List();
    EXPECT_EQ(GameListingSize, expected.size() + 1);
    // "another" falls between "(P) Packed" and "Folder Pack" in a lower-case comparison, so it
    // takes index 2.
    EXPECT_EQ(Titles()[2], "Another");
}

TEST_F(GameList, EntriesTheOpenersCouldNotReadAreLeftOut)
{
    // Each case puts one questionable entry beside a good one. An entry is kept only with all five
    // values, a final newline being optional, and a value may be longer than a token buffer. A
    // ".gdf" needs a sixth value, and ';' starts a comment, so ";URL: x" supplies no URL.
    const struct {
        const char *name;
        const char *file;
        std::string content;
        bool listed;
    } cases[] = {
        {"a ver of five values", "a/ver", "Title: A\nVersion: 1\nHost: NONE\nURL: x\nSpare: 0", true},
        {"a ver ending after its third value", "b/ver", "Title: B\nVersion: 1\nHost: NONE\n", false},
        {"a ver whose last value is cut at its colon", "c/ver", "Title: C\nVersion: 1\nHost: NONE\nURL: x\nSpare:", false},
        {"an empty ver", "d/ver", "", false},
        {"a gdf of the list reader's five values only", "gdf/e.gdf", "Title: E\nFolder: e\nVersion: 1\nHost: NONE\nURL: x\n",
         false},
        {"a value longer than a token buffer", "f/ver",
         "Title: F\nVersion: 1\nHost: NONE\nURL: " + std::string(3000, 'u') + "\nSpare: 0\n", true},
        {"comments hold no values", "g/ver", "; Title: no\nTitle: G ; the title\nVersion: 1\nHost: NONE\n;URL: x\nSpare: 0\n",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program folder per case keeps earlier cases' entries out of the list.
        TempDir program;
        snprintf(MainFolder, sizeof MainFolder, "%s", program.path.c_str());
        program.Write(c.file, c.content);
        program.Write("good/ver", Ver("Good"));
        // Messages build up across cases, so only those posted after this point are counted.
        const size_t before = Posted_Messages().size();
        Get_Game_List();
        EXPECT_EQ(GameListingSize, c.listed ? 2 : 1);
        // "Good" sorts after every other title here, so a bad entry never stops the rest of the
        // list.
        EXPECT_EQ(Titles().back(), "Good");
        const std::vector<std::string> messages = Posted_Messages();
        if (c.listed) {
            EXPECT_EQ(messages.size(), before);
        } else {
            ASSERT_EQ(messages.size(), before + 1);
            EXPECT_EQ(messages.back(), std::string("Bad game entry ") + c.file);
        }
    }
}

TEST_F(GameList, LargeEntriesAreReadOnlyAsFarAsTheirValues)
{
    // As large as a plain file may be, sparse: cheap to make, costly to read whole.
    Write_Sparse_File(dir.Write("big/ver", ""), Ver("Big"), PACK_MAX_ENTRY_SIZE);
    // Sparse files put the values at the start of a file as large as PACK_MAX_ENTRY_SIZE without
    // writing that many bytes.
    Write_Sparse_File(dir.Write("gdf/big.gdf", ""), Gdf("Big Entry", "../far"), PACK_MAX_ENTRY_SIZE);
    // Larger, with its values on top all the same: left out, as every larger file is.
    Write_Sparse_File(dir.Write("larger/ver", ""), Ver("Larger"), uint64_t(PACK_MAX_ENTRY_SIZE) + 1);
    uint64_t before = 0, after = 0;
    // Byte counting may be unavailable, in which case the read-volume check below is skipped.
    const bool counted = Process_Bytes_Read(&before);
    Get_Game_List();
    const std::vector<Row> expected = {
        {"Big", "big/", "NONE", "x/Info.txt", "(null)", 0},
        {"Big Entry", "../far", "games.example.org", "Games/Big Entry/Info.txt", "big.gdf", 0},
    };
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Posted_Messages(), std::vector<std::string>{"Bad game entry larger/ver"});
    if (counted && Process_Bytes_Read(&after)) {
        // Reading less than 1 MiB across files of PACK_MAX_ENTRY_SIZE shows that each entry is
        // read only as far as its values.
        EXPECT_LT(after - before, 1u << 20);
    }
}

TEST_F(GameList, NoServerIsAskedWhileTheListIsBuilt)
{
    LoopbackHttpServer server;
    server.Serve("Games/G/Ver", "999999\n");
    dir.Write("g/ver", Ver("G", server.Host(), "Games/G"));
    // With the network marked active and a server offering a newer version, the build still sends
    // no request and GameUpdated stays 0.
    NetActive = 1;
    Get_Game_List();
    ASSERT_EQ(GameListingSize, 1);
    EXPECT_STREQ(GameHostListing[0], server.Host().c_str());
    EXPECT_STREQ(GameURLListing[0], "Games/G/Info.txt");
    EXPECT_EQ(GameUpdated[0], 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(GameList, AnEmptyProgramFolderListsNothing)
{
    Get_Game_List();
    EXPECT_EQ(GameListingSize, 0);
    // An empty MainFolder also yields an empty list.
    MainFolder[0] = 0;
    Get_Game_List();
    EXPECT_EQ(GameListingSize, 0);
}

TEST(GameListSort, ByLowerCaseTitleWithTheExchangeSort)
{
    // The cases compare lower-cased bytes as unsigned values: "(P)" sorts before letters because
    // '(' is below 'a', and 0xC3 sorts after 'z'. With equal titles the order comes out reversed:
    // Same, same, SAME become SAME, same, Same, places 2, 1, 0.
    const struct {
        const char *name;
        std::vector<std::string> titles;
        std::vector<std::string> sorted;
        // The rows' original places, in sorted order: equal titles change places as the sort
        // passes them.
        std::vector<int> places;
    } cases[] = {
        {"case is ignored", {"beta", "Alpha", "alpha2"}, {"Alpha", "alpha2", "beta"}, {1, 2, 0}},
        {"packed games first", {"a", "(P) x", "Zed"}, {"(P) x", "a", "Zed"}, {1, 0, 2}},
        {"an empty title first", {"b", "", "a"}, {"", "a", "b"}, {1, 2, 0}},
        {"a prefix first", {"abc", "ab", "a"}, {"a", "ab", "abc"}, {2, 1, 0}},
        {"equal titles change places", {"Same", "same", "SAME"}, {"SAME", "same", "Same"}, {2, 1, 0}},
        {"one row", {"only"}, {"only"}, {0}},
        {"high bytes after letters", {"\xc3\xa9t\xc3\xa9", "zoo"}, {"zoo", "\xc3\xa9t\xc3\xa9"}, {1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The listing is sized for this case's rows before they are filled in.
        Make_Game_Listing(uint32_t(c.titles.size()));
        for (size_t i = 0; i < c.titles.size(); i++) {
            GameListing[i] = CopyText(c.titles[i].c_str());
            // Folder, entry and updated all hold the row's original index, so after sorting, each
            // place shows whether all four arrays moved together.
            GameFolderListing[i] = CopyText(std::to_string(i).c_str());
            GameEntryListing[i] = CopyText(std::to_string(i).c_str());
            GameUpdated[i] = uint8_t(i);
        }
        Sort_Game_Name_Strings();
        EXPECT_EQ(Titles(), c.sorted);
        for (size_t i = 0; i < c.places.size(); i++) {
            EXPECT_EQ(GameFolderListing[i], std::to_string(c.places[i]));
            EXPECT_EQ(GameEntryListing[i], std::to_string(c.places[i]));
            EXPECT_EQ(GameUpdated[i], c.places[i]);
        }
    }
}

} // namespace
