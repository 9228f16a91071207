/*
 * Death tests for the fatal error report: QuitError and its variants write a "Script Error" report
 * to stderr with the current script, working folder, approximate line and error text, then exit
 * with code 1. When CurrentScript names a file, its whole content also goes to dump/DUMP.def under
 * MainFolder, after the folder text and "\n\r\n\r". ErrorMessage and rnd are checked as well.
 */
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/game.h"
#include "packfixture.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// QuitError's report as a death-test pattern: the exact text, regex-escaped.
std::string Exactly(const std::string &text)
{
    return "^" + Pattern_Escaped(text) + "$";
}

// MainFolder points at a program folder with a dump subfolder, where the reports put DUMP.def.
class FatalReport : public ::testing::Test {
protected:
    GameFolderFixture fx;
    std::string main;

    void SetUp() override
    {
        main = fx.root.path + "/program";
        std::filesystem::create_directories(main + "/dump");
        snprintf(MainFolder, sizeof MainFolder, "%s", main.c_str());
        fx.Enter();
    }
};

// With no current script the report says None, has no line number section and leaves no dump.
TEST_F(FatalReport, WithoutAFileItPrintsTheNoneFormAndDumpsNothing)
{
    EXPECT_EXIT(QuitError("Bad thing"), testing::ExitedWithCode(1),
                Exactly("Script Error\n\nCurrent script:\nNone\n\nCurrent Working Directory:\n" + fx.game +
                        "\n\nError:\nBad thing\n\n\n"));
    EXPECT_FALSE(std::filesystem::exists(main + "/dump/DUMP.def"));
}

TEST_F(FatalReport, NamesTheFileAndDumpsItWhole)
{
    fx.Write("zone/z.def", "Name: Zone\r\nMore: 1\n");
    ASSERT_EQ(packchdir("zone"), 1);
    BFile f;
    ASSERT_EQ(bopen("z.def", &f), 1);
    // The line counter set here is what the report shows as the approximate line.
    f.line = 7;
    bgetc(&f);
    CurrentScript = &f;
    EXPECT_EXIT(QuitErrorf("Can't find alias:\n\"%s\"", "Foo"), testing::ExitedWithCode(1),
                Exactly("Script Error\n\nCurrent script:\nz.def\n\nCurrent Working Directory:\n" + fx.game + "/zone\n" +
                        fx.game + "/zone\n\nApproximate Line Number:\n7\n\nError:\nCan't find alias:\n\"Foo\"\n\n\n"));
    EXPECT_EQ(ReadFileText(main + "/dump/DUMP.def"), "\n\r\n\rName: Zone\r\nMore: 1\n")
        << "no archive was opened: the folder text is empty";
}

// Text from game data cannot act on the terminal the report goes to: control bytes other than a
// newline or a tab are shown as "\xNN". The dump keeps the file as it is.
TEST_F(FatalReport, ControlBytesFromAFileAreEscapedOnTheTerminalOnly)
{
    // The literal is split after "\x07" because a hex escape takes every hex digit that follows,
    // and "B" is one.
    const std::string text = "Zone: Evil\x1b[2J\x07" "Bell\tTab\x7f\n";
    fx.Write("evil.def", text);
    // With an alias registered the value is looked up, and its failed lookup is the error
    // reported.
    AddAlias("Known", 1, 0, 0);
    BFile f;
    ASSERT_EQ(bopen("evil.def", &f), 1);
    char value[512];
    EXPECT_EXIT(Read_Def_String(&f, value), testing::ExitedWithCode(1),
                "Current script:\nevil\\.def\n.*" + FatalMessage("Can't find alias:\n\"Evil\\x1B[2J\\x07Bell\tTab\\x7F\""));
    EXPECT_EQ(ReadFileText(main + "/dump/DUMP.def"), "\n\r\n\r" + text);
    bclose(&f);
}

// A file opened from the archive is streamed; the report names its folder as "game.ypk:/acts" and
// the dump holds the file's plain text after "/acts".
TEST_F(FatalReport, AStreamedArchiveFileIsDumpedUnscrambled)
{
    fx.root.Write("src/acts/act.def", "Act: 3\n");
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    ASSERT_EQ(packchdir("acts"), 1);
    NoAliases = 1;
    BFile f;
    ASSERT_EQ(bopen("act.def", &f), 1);
    ASSERT_EQ(f.streamed, 1);
    CurrentScript = &f;
    EXPECT_EXIT(QuitError("x"), testing::ExitedWithCode(1), "game.ypk:/acts");
    EXPECT_EQ(ReadFileText(main + "/dump/DUMP.def"), "/acts\n\r\n\rAct: 3\n");
}

TEST_F(FatalReport, WithoutADumpFolderTheReportStillGoesOut)
{
    std::filesystem::remove_all(main + "/dump");
    fx.Write("a.def", "a");
    BFile f;
    ASSERT_EQ(bopen("a.def", &f), 1);
    CurrentScript = &f;
    EXPECT_EXIT(QuitError("no dump"), testing::ExitedWithCode(1), "Error:\nno dump\n");
    EXPECT_FALSE(std::filesystem::exists(main + "/dump"));
}

// The body from "Current script:" through the error text is cut to 511 characters, so the message
// keeps 511 minus the length of head, whatever the game folder's length; the closing "\n\n"
// follows.
TEST_F(FatalReport, LongReportsAreCutAt511Characters)
{
    std::string message(2000, 'm');
    EXPECT_EXIT(QuitError(message.c_str()), testing::ExitedWithCode(1), "m{400,}\n\n$");
    std::string head = "Current script:\nNone\n\nCurrent Working Directory:\n" + fx.game + "\n\nError:\n";
    EXPECT_EXIT(QuitError(message.c_str()), testing::ExitedWithCode(1),
                "Error:\nm{" + std::to_string(511 - head.size()) + "}\n\n$");
}

// FileError shows the 99 bytes from the position: at 10 all are 'r'; at 150 only 10 remain, so 89
// newlines follow, plus the report's three closing ones, 92 in all.
TEST_F(FatalReport, FileErrorQuitsWithTheNext99Bytes)
{
    std::string rest(150, 'r');
    BFile f;
    CreateBFile(&f, 160);
    memcpy(f.data, ("0123456789" + rest).data(), 160);
    f.position = 10;
    CurrentScript = &f;
    EXPECT_EXIT(FileError(), testing::ExitedWithCode(1), "Error:\nr{99}\n\n\n$");
    f.position = 150;
    EXPECT_EXIT(FileError(), testing::ExitedWithCode(1), "Error:\nr{10}\n{92}$")
        << "bytes past the end read as newlines";
}

// ErrorMessage fills nine MessageStrings entries from index 39; the fifth is not checked. Name,
// folder and message hold printf directives to show that they are copied as text, not expanded.
TEST(ErrorMessageList, PostsNinePlainLines)
{
    BFile f;
    CreateBFile(&f, 0);
    char name[] = "odd%s.def";
    char folder[] = "/zone%d";
    f.name = strdup(name);
    f.folder = strdup(folder);
    f.line = 12;
    CurrentScript = &f;
    ErrorMessage("Broken %n value");
    const char *expected[] = {"Current script:", "odd%s.def", "Current Working Directory:", "/zone%d", nullptr,
                              "Approximate Line Number:", "12", "Error:", "Broken %n value"};
    for (int i = 0; i < 9; i++) {
        if (expected[i]) {
            EXPECT_STREQ(MessageStrings[39 + i], expected[i]) << i;
        }
    }
    bclose(&f);
}

// From seed 1 rnd gives a fixed sequence, and from the largest seed its results stay within 0 to
// 32767.
TEST(RandomNumbers, FollowTheStandardExampleGenerator)
{
    rns = 1;
    const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419};
    for (int e : expected)
        EXPECT_EQ(rnd(), e);
    rns = 0xFFFFFFFFu;
    for (int i = 0; i < 1000; i++) {
        int r = rnd();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

} // namespace
