// Directory listings with their patterns, and the deletion of an installed game that never leaves
// its folder.
#include "base/base.h"
#include "base/messagecount.h"
#include "base/sys.h"
#include "net/net.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The listing's entries that do not begin with "." (the folder's own "./" and "../" are listed too).
std::set<std::string> Listed()
{
    // Entries are collected into a set, so their order in the listing does not matter and a
    // duplicate would count once. Skipping every name that starts with '.' drops the folder's "./"
    // and "../" as well as hidden names. Folders appear with a trailing "/", as the cases below
    // expect.
    std::set<std::string> names;
    for (uint16_t i = 0; i < DirectoryListingSize; i++)
        if (DirectoryListing[i][0] != '.')
            names.insert(DirectoryListing[i]);
    return names;
}

// Every path beneath the folder (links not followed), relative to it.
std::set<std::string> Tree(const std::string &folder)
{
    std::set<std::string> paths;
    // The default recursive_directory_iterator does not enter a directory symlink, so a link shows
    // up as one path and its target's contents are not added. It throws if the folder does not
    // exist, so a deleted folder cannot be passed here.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        paths.insert(fs::relative(it->path(), folder).string());
    return paths;
}

std::string WorkingFolder()
{
    char buffer[4096];
    // getcwd returns null when the path does not fit in 4096 bytes. The empty result then never
    // equals main.path, so the check fails instead of reading a bad buffer.
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::string LastMessage()
{
    // The tests expect the last slot to hold the message posted by the call just made. With no
    // message counted yet, "" is returned so the comparison fails plainly.
    return MessageCount() ? MessageStrings[MESSAGE_LINES - 1] : "";
}

TEST(Listing, PatternsAndFolders)
{
    TempDir dir;
    // The names test case ("a.TXT"), a double extension, no extension and a literal '%'. The cases
    // show that "*.txt" ignores case, matches only the final extension (so c.txt.bak is left out),
    // and that "?" stands for exactly one character (so "100%.txt" is left out of "?.txt").
    for (const char *file : {"repo/a.TXT", "repo/b.txt", "repo/c.txt.bak", "repo/noext", "repo/100%.txt", "repo/sub/x"})
        dir.Write(file, "");
    // The link to sub is listed as "linked/" under "*.", so a link that leads to a folder is
    // classed as a folder.
    fs::create_directory_symlink(dir.Sub("repo/sub"), dir.Sub("repo/linked"));
    const std::string repo = dir.Sub("repo");
    const struct {
        const char *pattern;
        std::set<std::string> names;
    } cases[] = {
        {"*.txt", {"a.TXT", "b.txt", "100%.txt"}},
        {"*.", {"noext", "sub/", "linked/"}},
        {"*", {"a.TXT", "b.txt", "c.txt.bak", "noext", "100%.txt", "sub/", "linked/"}},
        {"*.*", {"a.TXT", "b.txt", "c.txt.bak", "noext", "100%.txt", "sub/", "linked/"}},
        {"?.txt", {"b.txt", "a.TXT"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each call replaces the global DirectoryListing and DirectoryListingSize, which Listed
        // reads, so Listed must run after the call.
        Get_Directory_Listing(repo.c_str(), c.pattern);
        EXPECT_EQ(Listed(), c.names);
    }
    // The folder itself is listed as the system lists it.
    Get_Directory_Listing((repo + "/").c_str(), "*");
    // Listing with a trailing slash must still bring "./" and "../", which together must number
    // exactly two.
    std::vector<std::string> all(DirectoryListing, DirectoryListing + DirectoryListingSize);
    EXPECT_EQ(std::count(all.begin(), all.end(), "./") + std::count(all.begin(), all.end(), "../"), 2);
    // A folder that is not there lists nothing.
    Get_Directory_Listing(dir.Sub("missing").c_str(), "*");
    // A missing folder leaves no stale listing behind: the size is 0 and the array is null.
    EXPECT_EQ(DirectoryListingSize, 0);
    EXPECT_EQ(DirectoryListing, nullptr);
}

TEST(Listing, LongNames)
{
    TempDir dir;
    // 255 characters is the longest name Linux file systems allow, so the listed entry, with its
    // "/", is 256 characters long.
    const std::string name(255, 'n');
    fs::create_directory(dir.Sub(name));
    Get_Directory_Listing(dir.path.c_str(), "*.");
    EXPECT_EQ(Listed(), std::set<std::string>{name + "/"});
}

class GameDelete : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DoGameDelete works from the working folder and MainFolder. snprintf truncates a path
        // longer than MainFolder, and the ASSERT in SetUp stops the test if the folder cannot be
        // entered.
        snprintf(MainFolder, sizeof MainFolder, "%s", main.path.c_str());
        ASSERT_TRUE(SysChangeFolder(main.path.c_str()));
        // data, gdf and other must survive every deletion; data and gdf are also among the names
        // that are refused.
        main.Write("data/keep", "engine");
        main.Write("gdf/default.gdf", "entry");
        main.Write("other/ver", "another game");
    }
    TempDir main;
    // outside holds the targets of links, whose contents a deletion must never reach.
    TempDir outside;
};

TEST_F(GameDelete, AGameFolderIsRemovedWhole)
{
    for (const char *file : {"game/ver", "game/a.bin", "game/b", "game/one/x", "game/one/two/y", "game/one/two/z.txt"})
        main.Write(file, "bytes");
    // An empty folder is added so that empty directories are shown to be removed too.
    fs::create_directory(main.Sub("game/one/empty"));
    // A listing is loaded first so that the test can check DoGameDelete clears it
    // (DirectoryListingSize 0).
    Get_Directory_Listing(main.path.c_str(), "*");
    EXPECT_TRUE(DoGameDelete("game"));
    EXPECT_FALSE(fs::exists(main.Sub("game")));
    EXPECT_EQ(Tree(main.path), (std::set<std::string>{"data", "data/keep", "gdf", "gdf/default.gdf", "other", "other/ver"}));
    // Success returns to the main folder and posts no message.
    EXPECT_EQ(WorkingFolder(), main.path);
    EXPECT_EQ(DirectoryListingSize, 0);
    EXPECT_EQ(MessageCount(), 0u);
}

TEST_F(GameDelete, HiddenEntriesAndDottedFoldersStayWithTheirParents)
{
    // "a" keeps a hidden entry and "b" keeps a dotted folder, so each stays with that entry. Their
    // other files go, "c" and "game/ver" go, and the call still returns true.
    for (const char *file : {"game/ver", "game/a/.hidden", "game/a/gone", "game/b/v1.0/kept", "game/b/gone", "game/c/gone"})
        main.Write(file, "bytes");
    EXPECT_TRUE(DoGameDelete("game"));
    EXPECT_EQ(Tree(main.Sub("game")), (std::set<std::string>{"a", "a/.hidden", "b", "b/v1.0", "b/v1.0/kept"}));
}

TEST_F(GameDelete, LinksAreRemovedNeverEntered)
{
    outside.Write("precious/file", "keep me");
    outside.Write("single", "keep me too");
    main.Write("game/ver", "v");
    fs::create_directory_symlink(outside.Sub("precious"), main.Sub("game/dirlink"));
    fs::create_symlink(outside.Sub("single"), main.Sub("game/filelink"));
    // The three link kinds are a folder link, a file link and a link to nothing; only the links
    // go.
    fs::create_symlink(outside.Sub("nothing"), main.Sub("game/dangling"));
    EXPECT_TRUE(DoGameDelete("game"));
    // symlink_status is used so that a "game" left behind as a link would still be seen.
    EXPECT_FALSE(fs::exists(fs::symlink_status(main.Sub("game"))));
    EXPECT_EQ(Tree(outside.path), (std::set<std::string>{"precious", "precious/file", "single"}));
    EXPECT_EQ(ReadFileText(outside.Sub("precious/file")), "keep me");
}

TEST_F(GameDelete, NamesOutsideTheRuleDeleteNothing)
{
    outside.Write("x/file", "outside");
    main.Write("a/b/file", "inside");
    // ".hidden" holds a ver file like a game folder, yet it is refused for its leading dot.
    main.Write(".hidden/ver", "v");
    fs::create_directory_symlink(outside.Sub("x"), main.Sub("linked"));
    const std::string absolute = outside.Sub("x");
    const std::set<std::string> main_before = Tree(main.path), outside_before = Tree(outside.path);
    // The names cover ways out of the main folder, the fixture folders, "repo" and "update",
    // nested names with either separator, a missing name, a link, an empty name, "." and "..".
    // Each must be refused with a message.
    for (const std::string &name : {std::string("../x"), absolute, std::string("data"), std::string("gdf"),
                                    std::string("repo"), std::string("update"), std::string("a/b"), std::string("a\\b"),
                                    std::string("missing"), std::string("linked"), std::string(""), std::string("."),
                                    std::string(".."), std::string(".hidden")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DoGameDelete(name));
        // The expected text is cut to MESSAGE_LENGTH - 1 characters, because the absolute path can
        // be longer than a message line holds.
        EXPECT_EQ(LastMessage(), ("Game not deleted: " + name).substr(0, MESSAGE_LENGTH - 1));
    }
    EXPECT_EQ(Tree(main.path), main_before);
    EXPECT_EQ(Tree(outside.path), outside_before);
    EXPECT_EQ(WorkingFolder(), main.path);
}

TEST_F(GameDelete, AnEntrysFolderIsFoundWithoutFollowingLinks)
{
    // gdf/lnk leads two levels down elsewhere: through it, "lnk/../../other" is outside's "other",
    // while read as text it is the main folder's.
    outside.Write("a/b/keep", "");
    outside.Write("other/ver", "");
    fs::create_directory_symlink(outside.Sub("a/b"), main.Sub("gdf/lnk"));
    main.Write("gdf/real/sub/keep", "");
    // linkedgame is a link in the main folder to a real game folder, and it is refused all the
    // same.
    fs::create_directory_symlink(main.Sub("other"), main.Sub("linkedgame"));
    // Read from gdf, "../../top/other" goes gdf, then main, then main's parent, then back into
    // main and on to other. As text it ends at main/other, but it passes above the main folder.
    const std::string top = fs::path(main.path).filename().string();
    const struct {
        std::string folder;
        const char *name; // null: no folder directly in the main folder
    } cases[] = {
        {"../other", "other"},
        {"../other/", "other"},
        {"./.././other/.", "other"},
        {"real/sub/../../../other", "other"},
        {main.Sub("other"), "other"},
        {main.Sub("gdf/../other"), "other"},
        {"..//data", "data"}, // found; Game_Folder_Name refuses it
        {"lnk/../../other", nullptr},
        {"lnk", nullptr},
        {"../linkedgame", nullptr},
        {"../../" + top + "/other", nullptr}, // steps out of the main folder on the way
        {"..", nullptr},
        {"../other/ver", nullptr},
        {"../missing", nullptr},
        {"real", nullptr},
        {"../gdf/real", nullptr},
        {outside.Sub("other"), nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        // The "unchanged" sentinel shows that a refusal leaves the out-parameter untouched.
        std::string name = "unchanged";
        EXPECT_EQ(Entry_Game_Folder(c.folder, &name), c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : "unchanged");
    }
    // A gdf folder that is itself a link is never walked through.
    fs::rename(main.Sub("gdf"), outside.Sub("gdf"));
    // With gdf itself turned into a link, even "../other" is refused. The working folder must also
    // come back unchanged, which shows that the search returns to main even when it fails.
    fs::create_directory_symlink(outside.Sub("gdf"), main.Sub("gdf"));
    std::string name;
    EXPECT_FALSE(Entry_Game_Folder("../other", &name));
    EXPECT_EQ(WorkingFolder(), main.path);
}

TEST_F(GameDelete, FoldersBelowTheLevelLimitStay)
{
    std::string deep = "game";
    // Each pass adds one "/d", DELETE_LEVELS + 3 in all. If DELETE_LEVELS were 5, deep would be
    // game plus 8 levels.
    for (int level = 1; level < DELETE_LEVELS + 4; level++)
        deep += "/d";
    main.Write(deep + "/bottom", "b");
    main.Write("game/top", "t");
    // Deletion reports success even though the levels below the limit stay.
    EXPECT_TRUE(DoGameDelete("game"));
    EXPECT_TRUE(fs::exists(main.Sub(deep + "/bottom")));
    EXPECT_FALSE(fs::exists(main.Sub("game/top")));
    // The last level entered is emptied of its files; the ones beneath it stay whole.
    std::string last = "game";
    for (int level = 1; level < DELETE_LEVELS; level++)
        last += "/d";
    // With DELETE_LEVELS at 5, last holds 4 "/d" levels; the four added here reach the same 8
    // levels as deep.
    EXPECT_TRUE(fs::exists(main.Sub(last + "/d/d/d/d/bottom")));
    // depth, the level counter, must be back at 0 when the deletion returns.
    EXPECT_EQ(depth, 0);
}

} // namespace
