/*
 * Checks the path helpers on fixed inputs: folder expansion against the working folder, relative
 * to GameFolder or to an opened archive, splitting a path into drive, folder and name, the two
 * drive numberings, suffix and name replacement, wildcard matching and filtering of the global
 * directory listing. GameFolder, the working folder and DirectoryListing are globals, so each test
 * sets what it reads before calling. Results longer than PATH_MAX_TEXT end the process with code 1
 * and "Path too long".
 */
#include "base/sys.h"
#include "files/files.h"
#include "game/game.h"
#include "net/net.h"
#include "packbuild.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A game folder with a few sub-folders; the process works inside it.
struct GameFolderFixture : testing::Test {
    // Its path becomes GameFolder, so expanded folders show only what follows it, as in
    // "/zone1/levels".
    TempDir dir;
    void SetUp() override
    {
        std::filesystem::create_directories(dir.Sub("zone1/act2"));
        snprintf(GameFolder, sizeof GameFolder, "%s", dir.path.c_str());
    }
    void WorkIn(const std::string &relative)
    {
        // An ASSERT in a helper returns only from the helper; the streamed folder name tells which
        // change failed.
        ASSERT_TRUE(SysChangeFolder(dir.Sub(relative).c_str())) << relative;
    }
};

std::string Expand(const char *path)
{
    char out[PATH_BUFFER_SIZE];
    ExpandPath(path, out);
    return out;
}

struct ExpandCase {
    const char *cwd;
    const char *path;
    const char *folder;
};

using ExpandPathPlain = GameFolderFixture;

TEST_F(ExpandPathPlain, ResolvesAgainstTheGameRelativeWorkingFolder)
{
    // From zone1, "levels/a.lev" gives "/zone1/levels" and a bare name gives "/zone1/.";
    // backslashes inside the folder are kept, each ".." drops one working-folder component but
    // leaves its separator, a rooted path goes to drive A:, and of two drive prefixes only the
    // last is kept.
    const ExpandCase cases[] = {
        {"zone1", "levels/a.lev", "/zone1/levels"},
        {"zone1", "levels\\deep\\a.lev", "/zone1/levels\\deep"},
        {"zone1", "a.lev", "/zone1/."},
        {"zone1/act2", "../x.def", "/zone1/"},
        {"zone1/act2", "..\\lib\\x.def", "/zone1/lib"},
        {"zone1/act2", "../../common/x.def", "//common"},
        {"", "levels/a.lev", "/levels"},
        {"", "../x.def", "/"},
        {"zone1", "/data/x.def", "A:/data"},
        {"zone1", "\\data\\x.def", "A:/data"},
        {"zone1", "c:/data/x.def", "c:/data"},
        {"zone1", "C:D:/q/x.def", "D:/q"},
    };
    for (const ExpandCase &c : cases) {
        WorkIn(c.cwd);
        EXPECT_EQ(Expand(c.path), c.folder) << "cwd " << c.cwd << ", path " << c.path;
    }
}

// The folder is followed by a slash and the name: "../x.def" from zone1 expands to "//", giving
// "///x.def", and "C:a.lev" stays part of the name, with the folder "/zone1/.".
TEST_F(ExpandPathPlain, WithFileAppendsTheFileName)
{
    WorkIn("zone1");
    const char *cases[][2] = {
        {"levels/a.lev", "/zone1/levels/a.lev"},
        {"../x.def", "///x.def"},
        {"a.lev", "/zone1/./a.lev"},
        {"C:a.lev", "/zone1/./C:a.lev"},
    };
    for (auto &c : cases) {
        char out[PATH_BUFFER_SIZE];
        ExpandPathWithFile(c[0], out);
        EXPECT_EQ(std::string(out), c[1]) << c[0];
    }
}

// Results here start with the seven characters of "/zone1/", so a folder of PATH_MAX_TEXT - 6
// characters ends one past the limit, while PATH_MAX_TEXT - 7 fits exactly until "/x.def" is
// appended.
TEST_F(ExpandPathPlain, AResultBeyondThePathLimitIsFatal)
{
    WorkIn("zone1");
    // The folder alone fits, but the working folder in front of it does not.
    std::string folder(PATH_MAX_TEXT - strlen("/zone1/") + 1, 'f');
    std::string path = folder + "/x.def";
    EXPECT_EXIT(Expand(path.c_str()), testing::ExitedWithCode(1), "Path too long");

    std::string fits(PATH_MAX_TEXT - strlen("/zone1/"), 'f');
    EXPECT_EQ(Expand((fits + "/x.def").c_str()), "/zone1/" + fits);
    EXPECT_EXIT(
        {
            char out[PATH_BUFFER_SIZE];
            ExpandPathWithFile((fits + "/x.def").c_str(), out);
        },
        testing::ExitedWithCode(1), "Path too long");
}

// The archive is built, opened from the game folder and entered at /zone1; the results match the
// plain form for the same relative folder.
TEST(ExpandPathArchive, ResolvesAgainstTheArchiveFolder)
{
    TempDir src, game;
    src.Write("zone1/levels/a.lev", "level");
    std::string archive = game.Sub("game.ypk");
    ASSERT_EQ(BuildPack(src.path, archive), "");
    snprintf(GameFolder, sizeof GameFolder, "%s", game.path.c_str());
    ASSERT_TRUE(SysChangeFolder(game.path.c_str()));
    ASSERT_EQ(OpenPack(archive.c_str()), 1);
    ASSERT_EQ(packchdir("/zone1"), 1);
    ASSERT_EQ(FileExtern, 0);

    EXPECT_EQ(Expand("levels/a.lev"), "/zone1/levels");
    EXPECT_EQ(Expand("../x.def"), "//");
    EXPECT_EQ(Expand("/data/x.def"), "A:/data");
}

// The drive is the letter before a colon, or 0; the folder is the text before the last slash or
// backslash, "" if that separator comes first, "." if there is none; the name is the rest.
// "C:file" has drive C yet, lacking a separator, keeps "C:" in its name.
TEST(GetPathFromString, SplitsDriveFolderAndName)
{
    struct Case {
        const char *path;
        char drive;
        const char *folder;
        const char *name;
    } cases[] = {
        {"C:dir/sub/file.txt", 'C', "dir/sub", "file.txt"},
        {"C:/dir\\file.txt", 'C', "/dir", "file.txt"},
        {"/file", 0, "", "file"},
        {"file", 0, ".", "file"},
        {"C:file", 'C', ".", "C:file"},
        {"a\\b\\c", 0, "a\\b", "c"},
        {"dir/", 0, "dir", ""},
    };
    for (const Case &c : cases) {
        // Starting at 'x' shows that the drive is written as 0, not left alone.
        char drive = 'x';
        char folder[PATH_BUFFER_SIZE], name[PATH_BUFFER_SIZE];
        Get_Path_From_String(c.path, &drive, folder, name);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }
    char name[PATH_BUFFER_SIZE];
    Get_Path_From_String("C:dir/file", nullptr, nullptr, name);
    EXPECT_STREQ(name, "file");
}

// An id gets 'A' added with no upper bound, yet the code of 'C' comes back as 'C'. Letters of
// either case map to 1 through 26, one more than the id of the same letter; '@', '[' and digits
// come back unchanged.
TEST(DriveLetters, TheTwoNumberingsDifferByOne)
{
    EXPECT_EQ(DriveID_To_DriveLetter(0), 'A');
    EXPECT_EQ(DriveID_To_DriveLetter(3), 'D');
    EXPECT_EQ(DriveID_To_DriveLetter(25), 'Z');
    EXPECT_EQ(DriveID_To_DriveLetter(64), 64 + 'A');
    EXPECT_EQ(DriveID_To_DriveLetter('C'), 'C');
    EXPECT_EQ(DriveLetter_To_DriveID('c'), 3);
    EXPECT_EQ(DriveLetter_To_DriveID('C'), 3);
    EXPECT_EQ(DriveLetter_To_DriveID('a'), 1);
    EXPECT_EQ(DriveLetter_To_DriveID('z'), 26);
    EXPECT_EQ(DriveLetter_To_DriveID('Z'), 26);
    EXPECT_EQ(DriveLetter_To_DriveID('3'), '3');
    EXPECT_EQ(DriveLetter_To_DriveID('@'), '@');
    EXPECT_EQ(DriveLetter_To_DriveID('['), '[');
}

// The text after the last dot of the final name is replaced; with no dot, or only a leading one, a
// dot and the suffix are added; an empty suffix leaves the dot.
TEST(PutSuffix, ReplacesOrAddsTheSuffix)
{
    const char *cases[][3] = {
        {"map.old", "new", "map.new"},
        {"map", "new", "map.new"},
        {"map.", "new", "map.new"},
        {"a.b.c", "x", "a.b.x"},
        {".hidden", "new", ".hidden.new"},
        {"dir.v2/file", "new", "dir.v2/file.new"},
        {"dir.v2\\file", "new", "dir.v2\\file.new"},
        {"dir/map.old", "", "dir/map."},
    };
    for (auto &c : cases) {
        char path[PATH_BUFFER_SIZE];
        strcpy(path, c[0]);
        Put_Suffix(path, c[1]);
        EXPECT_STREQ(path, c[2]) << c[0];
    }
}

TEST(PutFileName, ReplacesTheTextAfterTheLastSeparator)
{
    const char *cases[][3] = {
        {"dir/old.txt", "new.txt", "dir/new.txt"},
        {"old.txt", "new.txt", "new.txt"},
        {"a\\b/c\\old", "new", "a\\b/c\\new"},
        {"dir/", "new.txt", "dir/new.txt"},
    };
    for (auto &c : cases) {
        char path[PATH_BUFFER_SIZE];
        strcpy(path, c[0]);
        Put_FileName(path, c[1]);
        EXPECT_STREQ(path, c[2]) << c[0];
    }
}

// PATH_MAX_TEXT - 4 characters plus ".new" is the longest accepted result; ".news" is one
// character more.
TEST(PutSuffixAndFileName, AResultBeyondThePathLimitIsFatal)
{
    char path[PATH_BUFFER_SIZE];
    std::string base(PATH_MAX_TEXT - 4, 'm');
    strcpy(path, base.c_str());
    Put_Suffix(path, "new");  // exactly 511 characters
    EXPECT_EQ(strlen(path), PATH_MAX_TEXT);
    strcpy(path, base.c_str());
    EXPECT_EXIT(Put_Suffix(path, "news"), testing::ExitedWithCode(1), "Path too long");
    strcpy(path, ("dir/" + base).c_str());
    EXPECT_EXIT(Put_FileName(path, std::string(PATH_MAX_TEXT, 'n').c_str()), testing::ExitedWithCode(1),
                "Path too long");
}

// Case is ignored, '?' takes any one character including a dot, a star may take none, "data."
// matches only the suffix-free "data", and an empty pattern matches only an empty name.
TEST(CheckName, MatchesWildcardsInOnePass)
{
    struct Case {
        const char *name;
        const char *pattern;
        int result;
    } cases[] = {
        {"anything.txt", "*", 1},
        {"x", "*", 1},
        {"abc", "a*c", 1},
        {"ac", "a*c", 1},
        {"abd", "a*c", 0},
        {"Game", "?ame", 1},
        {"game", "?AME", 1},
        {"ame", "?ame", 0},
        {"funcs.lst", "*.lst", 1},
        {"FUNCS.LST", "*.lst", 1},
        {"funcs.lsx", "*.lst", 0},
        {"data", "data.", 1},
        {"data.x", "data.", 0},
        {"da.ta", "data.", 0},
        {"abc", "ab", 0},
        {"ab", "abc", 0},
        {"abc", "*b*", 1},
        {"abc", "abc*", 1},
        {"a.b", "a?b", 1},
        {"x", "", 0},
        // The scan never goes back, so a star that took a character cannot give it up.
        {"aab", "*ab", 0},
        {"", "*", 1},
        {"", "", 1},
        {"", "a", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Check_Name(c.name, c.pattern), c.result) << c.name << " against " << c.pattern;
}

// DirectoryListing is an array of DirectoryListingSize strings; Fill frees the one present and
// builds a copy with malloc and strdup to match those free calls.
struct Listing : testing::Test {
    void Fill(const std::vector<std::string> &names)
    {
        for (uint16_t i = 0; i < DirectoryListingSize; i++)
            free(DirectoryListing[i]);
        free(DirectoryListing);
        DirectoryListingSize = static_cast<uint16_t>(names.size());
        DirectoryListing = static_cast<char **>(malloc(names.size() * sizeof(char *)));
        for (size_t i = 0; i < names.size(); i++)
            DirectoryListing[i] = strdup(names[i].c_str());
    }
    std::vector<std::string> Entries()
    {
        std::vector<std::string> out;
        for (uint16_t i = 0; i < DirectoryListingSize; i++)
            out.push_back(DirectoryListing[i]);
        return out;
    }
    const std::vector<std::string> names = {"b.lst", "sub/", "a.def", "c.LST", "other/"};
};

// The plain filter keeps matching files, case-insensitively, and drops folders; KeepFolders also
// keeps entries ending in a slash; Reverse keeps the rest. Survivors keep their order.
TEST_F(Listing, FiltersKeepTheOrderOfWhatStays)
{
    Fill(names);
    Filter_Directory_List("*.lst");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"b.lst", "c.LST"}));

    Fill(names);
    Filter_Directory_List_KeepFolders("*.lst");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"b.lst", "sub/", "c.LST", "other/"}));

    Fill(names);
    Filter_Directory_List_Reverse("*.lst");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"sub/", "a.def", "other/"}));
}

// Keeping nothing sets the count to 0 and the pointer to null.
TEST_F(Listing, AFilterThatKeepsNothingEmptiesTheListing)
{
    Fill(names);
    Filter_Directory_List("*.none");
    EXPECT_EQ(DirectoryListingSize, 0);
    EXPECT_EQ(DirectoryListing, nullptr);
    Filter_Directory_List("*");  // an empty listing stays empty
    EXPECT_EQ(DirectoryListingSize, 0);
}

} // namespace
