#include "files/files.h"
#include "game/game.h"
#include "packfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A memory-mode record over the given bytes.
BFile MemoryFile(const std::string &bytes)
{
    BFile f;
    CreateBFile(&f, (uint32_t)bytes.size());
    memcpy(f.data, bytes.data(), bytes.size());
    return f;
}

std::vector<std::string> AllLines(BFile &f, int length)
{
    std::vector<std::string> lines;
    char buffer[64];
    while (!beof(&f))
        lines.push_back(bgets(buffer, length, &f));
    lines.push_back(bgets(buffer, length, &f)); // at the end the buffer is empty
    return lines;
}

TEST(BFileLines, LineEndsAndCutLines)
{
    struct Case { std::string bytes; int length; std::vector<std::string> lines; };
    const Case cases[] = {
        {"A\rB", 64, {"A", "B", ""}},
        {"A\r\nB", 64, {"A", "B", ""}},
        {"A\n", 64, {"A", ""}},
        {"A\r", 64, {"A", ""}},
        {"\n\nx", 64, {"", "", "x", ""}},
        {"one\r\n\r\ntwo\n", 64, {"one", "", "two", ""}},
        {"ABCDEFGHIJ", 4, {"ABC", "DEF", "GHI", "J", ""}},
        {"AB\rCD", 3, {"AB", "", "CD", ""}}, // the cut stops before the CR
    };
    for (const Case &c : cases) {
        BFile f = MemoryFile(c.bytes);
        EXPECT_EQ(AllLines(f, c.length), c.lines) << testing::PrintToString(c.bytes);
        bclose(&f);
    }
}

TEST(BFileReads, EmptyFileAndReadsPastTheEnd)
{
    BFile f = MemoryFile("");
    EXPECT_TRUE(beof(&f));
    EXPECT_EQ(bgetc(&f), '\n');
    EXPECT_EQ(btell(&f), 0);
    bclose(&f);

    BFile g = MemoryFile("xyz");
    EXPECT_EQ(bseek(&g, -1, 2), -1);
    EXPECT_EQ(btell(&g), 2);
    EXPECT_EQ(bgetc(&g), 'z');
    EXPECT_EQ(bgetc(&g), '\n');
    EXPECT_EQ(bseek(&g, -5, 0), -5) << "no bound test: a negative position lies past the end";
    EXPECT_TRUE(beof(&g));
    EXPECT_EQ(bgetc(&g), '\n');
    bseek(&g, 1, 0);
    bseek(&g, 1, 1);
    EXPECT_EQ(bgetc(&g), 'z');
    bseek(&g, 0, 7);
    EXPECT_EQ(btell(&g), 3);
    brewind(&g);
    EXPECT_EQ(bgetc(&g), 'x');
    bclose(&g);
}

TEST(BFileOpen, ClosingClearsTheRecordAndTheCurrentScript)
{
    GameFolderFixture fx;
    fx.Write("defs/game.def", "line one\n");
    fx.Enter();
    BFile f;
    ASSERT_EQ(bopen("defs/game.def", &f), 1);
    EXPECT_EQ(std::string((char *)f.data, f.size), "line one\n");
    EXPECT_STREQ(f.name, "defs/game.def");
    EXPECT_EQ(std::string(f.folder), fx.game);
    CurrentScript = &f;
    bclose(&f);
    EXPECT_EQ(CurrentScript, nullptr);
    EXPECT_EQ(f.name, nullptr);
    EXPECT_EQ(f.folder, nullptr);
    EXPECT_EQ(f.data, nullptr);
    EXPECT_EQ(bopen("missing.def", &f), 0);
    EXPECT_EQ(f.name, nullptr);
    EXPECT_EXIT(bopenE("missing.def", &f), testing::ExitedWithCode(1), "File \"missing.def\" not found");
}

TEST(BFileOpen, FolderTextsOfTheOpenVariants)
{
    GameFolderFixture fx;
    fx.root.Write("src/zone1/act.def", "act");
    fx.Write("plain/p.def", "plain");
    fx.BuildArchiveFrom("src");
    fx.Enter();
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    ASSERT_EQ(packchdir("zone1"), 1);
    BFile f;
    ASSERT_EQ(bopen3("act.def", &f), 1);
    EXPECT_STREQ(f.folder, "/zone1");
    bclose(&f);
    ASSERT_EQ(packchdir("/plain"), 1) << "the step to the root succeeds";
    EXPECT_STREQ(pcurrdir, "/") << "no such folder in the archive";
    ASSERT_EQ(bopen3("p.def", &f), 1);
    EXPECT_STREQ(f.folder, "/plain");
    EXPECT_EQ(std::string((char *)f.data, f.size), "plain");
    bclose(&f);
    EXPECT_EQ(bopen2("act.def", &f), 0) << "bopen2 never reads the archive";
    ASSERT_EQ(bopen2("p.def", &f), 1);
    bclose(&f);
}

TEST(BFileOpen, StreamedArchiveEntryReadsLikeTheMemoryImage)
{
    GameFolderFixture fx;
    std::string text = "first line\r\nsecond\rthird\nlast";
    fx.root.Write("src/s.def", text);
    fx.BuildArchiveFrom("src");
    fx.Enter();
    ASSERT_EQ(OpenPack("game.ypk"), 1);

    BFile mem;
    ASSERT_EQ(bopen("s.def", &mem), 1);
    EXPECT_EQ(mem.streamed, 0);
    NoAliases = 1;
    BFile str;
    ASSERT_EQ(bopen("s.def", &str), 1);
    EXPECT_EQ(str.streamed, 1);
    EXPECT_EQ(str.size, text.size());
    EXPECT_EQ(std::string(str.folder), fx.game + "/game.ypk:/");
    EXPECT_EQ(AllLines(str, 64), AllLines(mem, 64));
    brewind(&str);
    EXPECT_EQ(bgetc(&str), 'f');
    bseek(&str, -4, 2);
    EXPECT_EQ(btell(&str), (long)text.size() - 4);
    EXPECT_EQ(bgetc(&str), 'l');
    bclose(&str);
    EXPECT_EQ(PackFileSize, 0u) << "closing the streamed file ends its entry";
    bclose(&mem);
}

TEST(BFileOpen, ResizeKeepsTheBytes)
{
    BFile f;
    CreateBFile(&f, 3);
    memcpy(f.data, "abc", 3);
    ResizeBFile(&f, 6);
    EXPECT_EQ(f.size, 6u);
    EXPECT_EQ(std::string((char *)f.data, 3), "abc");
    bclose(&f);
}

} // namespace
