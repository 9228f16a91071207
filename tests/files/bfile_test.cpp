/*
 * Tests the BFile record: lines and characters read from a memory image, seeks past either end,
 * and the open variants that load a file whole, stream an archive entry, or read only a head that
 * holds the first values. MemoryFile and AllLines build and drain records for the line cases.
 * Values reads tokens with NoQuitError raised and then restores it, so whole and head reads can be
 * compared value by value. Each record is closed with bclose when its test is done, and the
 * fixture tests build a game folder and enter it before any open.
 */
#include "files/files.h"
#include "game/game.h"
#include "packfixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A memory-mode record over the given bytes.
BFile MemoryFile(const std::string &bytes)
{
    // CreateBFile sizes the record's data to the byte count and the copy fills it, so the record
    // reads exactly these bytes. The caller must bclose it.
    BFile f;
    CreateBFile(&f, (uint32_t)bytes.size());
    memcpy(f.data, bytes.data(), bytes.size());
    return f;
}

std::vector<std::string> AllLines(BFile &f, int length)
{
    std::vector<std::string> lines;
    // The buffer holds 64 bytes, so callers must pass a length of at most 64.
    char buffer[64];
    while (!beof(&f))
        lines.push_back(bgets(buffer, length, &f));
    lines.push_back(bgets(buffer, length, &f)); // at the end the buffer is empty
    return lines;
}

TEST(BFileLines, LineEndsAndCutLines)
{
    struct Case { std::string bytes; int length; std::vector<std::string> lines; };
    // A lone CR, a CR LF pair and a LF each end one line, and a line end at the very end adds no
    // extra empty line. A length n returns at most n - 1 bytes, so "ABCDEFGHIJ" with 4 gives ABC,
    // DEF, GHI and J. A cut that lands just before a CR leaves that CR to end an empty line on the
    // next read.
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
    // An empty image is at its end at once; reading there yields a line end and leaves the
    // position at 0.
    BFile f = MemoryFile("");
    EXPECT_TRUE(beof(&f));
    EXPECT_EQ(bgetc(&f), '\n');
    EXPECT_EQ(btell(&f), 0);
    bclose(&f);

    BFile g = MemoryFile("xyz");
    // Whence 2 counts from the end, so -1 puts the position at 2, on the z. Here the call returns
    // the offset it was given, not the new position.
    EXPECT_EQ(bseek(&g, -1, 2), -1);
    EXPECT_EQ(btell(&g), 2);
    EXPECT_EQ(bgetc(&g), 'z');
    EXPECT_EQ(bgetc(&g), '\n');
    EXPECT_EQ(bseek(&g, -5, 0), -5) << "no bound test: a negative position lies past the end";
    EXPECT_TRUE(beof(&g));
    EXPECT_EQ(bgetc(&g), '\n');
    // Whence 0 sets the position and whence 1 adds to it, so 1 then +1 gives position 2.
    bseek(&g, 1, 0);
    bseek(&g, 1, 1);
    EXPECT_EQ(bgetc(&g), 'z');
    // With a whence other than 0, 1 or 2 the position reads 3, which is both where the z read left
    // it and the end.
    bseek(&g, 0, 7);
    EXPECT_EQ(btell(&g), 3);
    brewind(&g);
    EXPECT_EQ(bgetc(&g), 'x');
    bclose(&g);
}

TEST(BFileOpen, ClosingClearsTheRecordAndTheCurrentScript)
{
    GameFolderFixture fx;
    // Enter comes after the writes and before any open, so relative names resolve from the game
    // folder.
    fx.Write("defs/game.def", "line one\n");
    fx.Enter();
    BFile f;
    ASSERT_EQ(bopen("defs/game.def", &f), 1);
    EXPECT_EQ(std::string((char *)f.data, f.size), "line one\n");
    EXPECT_STREQ(f.name, "defs/game.def");
    EXPECT_EQ(std::string(f.folder), fx.game);
    // bclose set CurrentScript to null here, where it pointed at the record being closed.
    CurrentScript = &f;
    bclose(&f);
    EXPECT_EQ(CurrentScript, nullptr);
    EXPECT_EQ(f.name, nullptr);
    EXPECT_EQ(f.folder, nullptr);
    EXPECT_EQ(f.data, nullptr);
    // A failed bopen returns 0 and leaves the closed record's fields null. bopenE instead ends the
    // process with code 1 and the not-found message.
    EXPECT_EQ(bopen("missing.def", &f), 0);
    EXPECT_EQ(f.name, nullptr);
    EXPECT_EXIT(bopenE("missing.def", &f), testing::ExitedWithCode(1), "File \"missing.def\" not found");
}

TEST(BFileOpen, FolderTextsOfTheOpenVariants)
{
    GameFolderFixture fx;
    // act.def exists only inside the archive built from src, and p.def only on disk under plain.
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
    // packchdir returns 1 although the archive has no plain folder, and pcurrdir falls back to the
    // root. bopen3 still finds p.def on disk and reports the folder that was asked for.
    ASSERT_EQ(packchdir("/plain"), 1) << "the step to the root succeeds";
    EXPECT_STREQ(pcurrdir, "/") << "no such folder in the archive";
    ASSERT_EQ(bopen3("p.def", &f), 1);
    EXPECT_STREQ(f.folder, "/plain");
    EXPECT_EQ(std::string((char *)f.data, f.size), "plain");
    bclose(&f);
    // bopen2 reads only the disk, so the archive-only act.def is not found there.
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

    // Opened before NoAliases is set, mem is loaded into memory; with NoAliases at 1 the same
    // entry is streamed instead.
    BFile mem;
    ASSERT_EQ(bopen("s.def", &mem), 1);
    EXPECT_EQ(mem.streamed, 0);
    NoAliases = 1;
    BFile str;
    ASSERT_EQ(bopen("s.def", &str), 1);
    EXPECT_EQ(str.streamed, 1);
    EXPECT_EQ(str.size, text.size());
    // The folder text is the game folder and the archive name, then a colon and the folder inside
    // the archive.
    EXPECT_EQ(std::string(str.folder), fx.game + "/game.ypk:/");
    EXPECT_EQ(AllLines(str, 64), AllLines(mem, 64));
    brewind(&str);
    EXPECT_EQ(bgetc(&str), 'f');
    // Seeking from the end works on the stream too: -4 lands on the l of "last".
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

// The first `count` values the token reader finds in the record (type, text and line count
// after each), up to the end of the file.
std::vector<std::string> Values(BFile &f, int count)
{
    // NoQuitError is raised to 2 for the reads and restored on return, so later tests see its old
    // value.
    const uint8_t quiet = NoQuitError;
    NoQuitError = 2;
    // The buffer is one byte larger than the record, so any value in it fits with its terminator.
    std::vector<char> value(f.size + 1);
    std::vector<std::string> found;
    for (int n = 0; n < count; n++) {
        const uint8_t type = Read_Def_String_NoAlias(&f, value.data(), value.size());
        found.push_back(std::to_string(type) + " [" + (type == 255 ? "" : value.data()) + "] line " +
                        std::to_string(f.line));
        // Type 255 ends the list and its buffer text is left out of the entry, so a short file
        // gives fewer than count entries.
        if (type == 255)
            break;
    }
    NoQuitError = quiet;
    return found;
}

// A comment line that takes `bytes` bytes, its line end included.
std::string Comment(size_t bytes)
{
    // bytes must be at least 2: Comment(5) is ";ccc" and a line end.
    return ";" + std::string(bytes - 2, 'c') + "\n";
}

// The text with a comment in front that puts its byte `at` at byte `to` of the file.
std::string Moved(const std::string &text, size_t at, size_t to)
{
    // to must exceed at by 2 or more. Moved(t, 27, 4095) puts a 4068-byte comment first, so byte
    // 27 of t sits at byte 4095.
    return Comment(to - at) + text;
}

TEST(BFileOpen, AHeadReadForValuesReadsThemAsTheWholeFileDoes)
{
    const std::string five = "A: 1\nB: 2\nC: 3\nD: 4\nE: five\n";
    const std::string after = "F: 6\n" + std::string(5000, 'z') + "\n";
    // five is 28 bytes long, so end is 27.
    const size_t end = five.size() - 1; // the last value's line end
    // The cases put a line end, a CR LF pair, a value, a colon or a comment at the edge of the
    // first 4096-byte head, or make the reader go past that head. Each case must yield the same
    // values as the whole file.
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"a short file", five},
        {"the last value's line end the first head's last byte", Moved(five + after, end, 4095)},
        {"its CR LF split by the first head's end", Moved("A: 1\nB: 2\nC: 3\nD: 4\nE: five\r\n" + after, end, 4095)},
        {"the last value across the first head's end", Moved(five + after, five.rfind("ve"), 4096)},
        {"a colon the first head's last byte", Moved(five + after, five.rfind(':'), 4095)},
        {"a colon the first head's first byte after", Moved(five + after, five.rfind(':'), 4096)},
        {"a comment across the first head's end", Comment(5000) + five + after},
        {"a value longer than the first head", "A: " + std::string(10000, 'a') + "\n" + five + after},
        {"fewer values than asked", "A: 1\nB: 2\n" + Comment(9000) + "C: 3 ; no more"},
        {"the values after heads of comments", Comment(3000) + Comment(7000) + Comment(20000) + five + after},
        {"an empty file", ""},
    };
    GameFolderFixture fx;
    fx.Enter();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fx.Write("entry", c.text);
        // whole loads the entire file. head is opened by full path with no folder and beneath by
        // folder and name, each asking for 5 values.
        BFile whole, head, beneath;
        ASSERT_EQ(bopen2("entry", &whole), 1);
        ASSERT_EQ(bopenValues(nullptr, (fx.game + "/entry").c_str(), &head, 5), BOpen::Loaded);
        ASSERT_EQ(bopenValues(fx.game.c_str(), "entry", &beneath, 5), BOpen::Loaded);
        // A head read may stop short of the file, but it must start at position 0.
        EXPECT_LE(head.size, whole.size);
        EXPECT_EQ(head.position, 0u);
        const std::vector<std::string> values = Values(whole, 5);
        EXPECT_EQ(Values(head, 5), values);
        EXPECT_EQ(Values(beneath, 5), values);
        // When a folder is given, the record's name is the bare name.
        EXPECT_STREQ(beneath.name, "entry");
        bclose(&whole);
        bclose(&head);
        bclose(&beneath);
    }
}

TEST(BFileOpen, HeadReadsOfLargeAndMissingFiles)
{
    GameFolderFixture fx;
    fx.Enter();
    const std::string five = "A: 1\nB: 2\nC: 3\nD: 4\nE: 5\n";
    // As large as a plain file may be, sparse: only the head that holds the values is read.
    Write_Sparse_File(fx.game + "/large", five, PACK_MAX_ENTRY_SIZE);
    BFile f;
    ASSERT_EQ(bopenValues(fx.game.c_str(), "large", &f, 5), BOpen::Loaded);
    // Only the first 4096 bytes are read, because the five values lie within them.
    EXPECT_EQ(f.size, 4096u);
    EXPECT_EQ(Values(f, 5).back().substr(0, 6), "58 [5]");
    bclose(&f);
    // bopenHead loads exactly the byte count asked for.
    ASSERT_EQ(bopenHead(nullptr, "large", &f, 768), BOpen::Loaded);
    EXPECT_EQ(f.size, 768u);
    EXPECT_EQ(std::string((char *)f.data, five.size()), five);
    bclose(&f);

    // One byte over the size limit, both head reads refuse the file and leave data null.
    Write_Sparse_File(fx.game + "/larger", five, uint64_t(PACK_MAX_ENTRY_SIZE) + 1);
    EXPECT_EQ(bopenValues(fx.game.c_str(), "larger", &f, 5), BOpen::TooLarge);
    EXPECT_EQ(bopenHead(nullptr, "larger", &f, 768), BOpen::TooLarge);
    EXPECT_EQ(f.data, nullptr);
    EXPECT_EQ(TooLargeText("larger"), "File \"larger\" is larger than 16777215 bytes");
    // Writing folder/x makes folder a directory, and a directory counts as absent, just like a
    // missing name.
    fx.Write("folder/x", "");
    for (const char *name : {"missing", "folder"}) {
        EXPECT_EQ(bopenValues(fx.game.c_str(), name, &f, 5), BOpen::Absent) << name;
        EXPECT_EQ(bopenHead(nullptr, name, &f, 768), BOpen::Absent) << name;
    }
}

} // namespace
