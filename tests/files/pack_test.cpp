#include "base/sys.h"
#include "fast_paths.h"
#include "files/files.h"
#include "files/scramble.h"
#include "game/game.h"
#include "packfixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

std::string Cwd()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Reads the current source to its end with packgetc.
std::string ReadAllBytes(size_t size)
{
    std::string s;
    for (size_t i = 0; i < size; i++)
        s += (char)packgetc();
    return s;
}

std::string ReadBlock(size_t size)
{
    std::string s(size, 0);
    EXPECT_EQ(packread(s.data(), 1, size), size);
    return s;
}

// A game whose archive holds nested folders, a 0-byte entry and names differing only in case.
class PackArchive : public ::testing::Test {
protected:
    GameFolderFixture fx;
    std::string big = PatternBytes(3000, 7);

    void SetUp() override
    {
        fx.root.Write("src/big.bin", big);
        fx.root.Write("src/empty.def", "");
        fx.root.Write("src/Map.def", "upper");
        fx.root.Write("src/map.def", "lower");
        fx.root.Write("src/a/one.txt", "first file in a");
        fx.root.Write("src/a/b/deep.txt", "deep");
        fx.root.Write("src/z/zed.txt", "zed");
        fx.BuildArchiveFrom("src");
        fx.Enter();
        ASSERT_EQ(OpenPack("game.ypk"), 1);
    }
};

TEST_F(PackArchive, SameEntryReadsAlikeWholeByBytesAndAfterSeeks)
{
    ASSERT_EQ(packopen("big.bin"), 1);
    EXPECT_EQ(ReadBlock(big.size()), big);
    EXPECT_TRUE(packeof());
    packrewind();
    EXPECT_EQ(packtell(), 0);
    EXPECT_EQ(ReadAllBytes(big.size()), big);

    // Every byte is keyed by its absolute offset, so any order of reads gives the same bytes.
    struct Seek { long offset; int whence; long expect; };
    const Seek seeks[] = {{100, 0, 100}, {-50, 1, 56}, {-10, 2, 2990}, {1234, 0, 1234}, {7, 1, 1247}};
    for (const Seek &s : seeks) {
        ASSERT_EQ(packseek(s.offset, s.whence), 0);
        ASSERT_EQ(packtell(), s.expect);
        EXPECT_EQ(packgetc(), (uint8_t)big[s.expect]) << s.offset << "," << s.whence;
        EXPECT_EQ(ReadBlock(5), big.substr(s.expect + 1, 5));
    }
    long before = packtell();
    packseek(10, 3);
    EXPECT_EQ(packtell(), before);
    packclose();
}

// The block read unscrambles like the byte read from any offset, and stops at the entry's end.
TEST_F(PackArchive, BlockReadsStopAtTheEntrysEnd)
{
    ASSERT_EQ(packopen("big.bin"), 1);
    for (long from : {0L, 7L, 16L, 2990L}) {
        packseek(from, SEEK_SET);
        std::string got(4000, 0);
        got.resize(packreadblock(got.data(), got.size()));
        EXPECT_EQ(got, big.substr(from)) << from;
        EXPECT_TRUE(packeof());
    }
    packclose();
    ASSERT_EQ(packopen("a/one.txt"), 1);
    char five[5];
    EXPECT_EQ(packreadblock(five, 5), 5u);
    EXPECT_EQ(std::string(five, 5), "first");
    std::string rest(100, 0);
    rest.resize(packreadblock(rest.data(), rest.size()));
    EXPECT_EQ(rest, " file in a");
    EXPECT_EQ(packreadblock(five, 5), 0u);
    packclose();
}

// Blocks are unscrambled sixteen, thirty-two or sixty-four bytes at a time where they can be: every
// start and length around those groups reads as the plain bytes, with each of the steps.
TEST_F(PackArchive, BlockReadsUnscrambleFromEveryStartAndLength)
{
    const bool wide = Pack_Wide_Steps, wider = Pack_Wider_Steps;
    ASSERT_EQ(packopen("big.bin"), 1);
    const bool steps[][2] = {{wide, wider}, {wide, false}, {false, false}};
    for (const auto &s : steps) {
        Pack_Wide_Steps = s[0];
        Pack_Wider_Steps = s[1];
        for (long from = 0; from < 34; from++)
            for (size_t length : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 127, 128, 129, 1000}) {
                packseek(from, SEEK_SET);
                std::string got(length, 0);
                ASSERT_EQ(packreadblock(got.data(), length), length);
                ASSERT_EQ(got, big.substr(from, length))
                    << from << "+" << length << (s[0] ? " wide" : "") << (s[1] ? " wider" : "");
            }
    }
    Pack_Wide_Steps = wide;
    Pack_Wider_Steps = wider;
    packclose();
}

// Block unscrambling on every path (64 bytes a step with AVX-512, 32 with AVX2, 16) gives what the
// scramble byte by byte gives: every length from 1 to 1100 from starts about a group of 16 and near
// the largest entry's end, and random lengths from random starts, over random bytes and tables. The
// blocks are allocated to their size, so a step past a block's end shows too.
TEST(PackScramble, BlocksUnscrambleAsTheBytesOnEveryPath)
{
    uint32_t random = 77;
    const auto next = [&] {
        random = random * 1103515245u + 12345u;
        return random >> 8;
    };
    struct Piece {
        uint32_t offset;
        size_t length;
    };
    std::vector<Piece> pieces;
    for (uint32_t offset : {0u, 1u, 15u, 16u, 17u, 47u, PACK_MAX_ENTRY_SIZE - 1100})
        for (size_t length = 1; length <= 1100; length++)
            pieces.push_back({offset, length});
    for (int round = 0, rounds = Test_Rounds(300); round < rounds; round++)
        pieces.push_back({next() % PACK_MAX_ENTRY_SIZE, 1 + next() % 5000});
    std::vector<uint8_t> stored(5000);
    for (uint8_t &b : stored)
        b = (uint8_t)next();
    uint8_t table[16];
    const bool wide = Pack_Wide_Steps, wider = Pack_Wider_Steps;
    const auto steps = [](bool wide_steps, bool wider_steps) {
        return [=] {
            Pack_Wide_Steps = wide_steps;
            Pack_Wider_Steps = wider_steps;
        };
    };
    On_Each_Fast_Path(
        {{"64 bytes a step", SysCpuHasAvx2() && SysCpuHasAvx512Bytes(), steps(true, true)},
         {"32 bytes a step", SysCpuHasAvx2(), steps(true, false)},
         {"16 bytes a step", true, steps(false, false)}},
        [&] {
            for (size_t k = 0; k < pieces.size(); k++) {
                const Piece &piece = pieces[k];
                if (k % 1100 == 0)
                    PackDeriveTable(next(), table);
                std::unique_ptr<uint8_t[]> block(new uint8_t[piece.length]);
                memcpy(block.get(), stored.data(), piece.length);
                PackUnscrambleBlock(block.get(), piece.length, piece.offset, table);
                for (size_t i = 0; i < piece.length; i++)
                    if (block[i] != PackUnscrambleByte(stored[i], piece.offset + (uint32_t)i, table)) {
                        ADD_FAILURE() << "from " << piece.offset << ", " << piece.length << " bytes: byte " << i;
                        break;
                    }
            }
        },
        steps(wide, wider));
}

TEST_F(PackArchive, EmptyEntryIsAtItsEndAtOnceAndCaseMatters)
{
    ASSERT_EQ(packopen("empty.def"), 1);
    EXPECT_TRUE(packeof());
    packclose();
    ASSERT_EQ(packopen("Map.def"), 1);
    EXPECT_EQ(ReadBlock(5), "upper");
    packclose();
    ASSERT_EQ(packopen("map.def"), 1);
    EXPECT_EQ(ReadBlock(5), "lower");
    packclose();
    EXPECT_EQ(packopen("MAP.def"), 0);
}

TEST_F(PackArchive, NestedPathsAbsoluteAndRelative)
{
    ASSERT_EQ(packopen("a/b/deep.txt"), 1);
    EXPECT_EQ(ReadBlock(4), "deep");
    packclose();
    ASSERT_EQ(packchdir("z"), 1);
    ASSERT_EQ(packopen("/a/one.txt"), 1);
    EXPECT_EQ(ReadBlock(5), "first");
    packclose();
    ASSERT_EQ(packopen("\\a\\b\\deep.txt"), 1);
    packclose();
    // Doubled separators (as expanded paths with ".." can give) name no folder of their own.
    ASSERT_EQ(packopen("/a//b//deep.txt"), 1);
    packclose();
    EXPECT_STREQ(pcurrdir, "/z") << "an open never changes the current folder";
    ASSERT_EQ(packopen("zed.txt"), 1);
    packclose();
}

TEST_F(PackArchive, NestedOpenResumesOuterEntryWhereItStopped)
{
    ASSERT_EQ(packopen("big.bin"), 1);
    EXPECT_EQ(ReadBlock(10), big.substr(0, 10));
    ASSERT_EQ(packopen("a/one.txt"), 1);
    EXPECT_EQ(ReadBlock(5), "first");
    packclose();
    EXPECT_EQ(packtell(), 10);
    EXPECT_EQ(packgetc(), (uint8_t)big[10]);
    EXPECT_EQ(ReadBlock(20), big.substr(11, 20));
    packclose();
}

TEST_F(PackArchive, FallsBackToPlainFileWhenTheArchiveLacksIt)
{
    fx.Write("a/b/x.def", "plain x");
    fx.Write("q/only.txt", "plain q");
    ASSERT_EQ(packopen("a/b/x.def"), 1);
    EXPECT_EQ(FileExtern, 1);
    EXPECT_EQ(ReadBlock(7), "plain x");
    packclose();
    EXPECT_EQ(FileExtern, 0);
    ASSERT_EQ(packopen("q/only.txt"), 1) << "folder missing from the archive";
    packclose();
    // A trailing separator asks for an empty name: not in the archive, and a folder is no file.
    EXPECT_EQ(packopen("a/"), 0);
    EXPECT_EQ(FileExtern, 0);
}

// Plain files and archive entries opened inside one another: each close reads on from the source
// under it, wherever it came from.
TEST_F(PackArchive, MixedNestingReadsOnFromTheSourceUnderEachClose)
{
    fx.Write("outer.txt", "OUTER plain");
    fx.Write("inner.txt", "INNER plain");
    ASSERT_EQ(packopen("outer.txt"), 1);
    EXPECT_EQ(ReadBlock(6), "OUTER ");
    ASSERT_EQ(packopen("a/one.txt"), 1);
    EXPECT_EQ(FileExtern, 0);
    EXPECT_EQ(ReadBlock(6), "first ");
    ASSERT_EQ(packopen("inner.txt"), 1);
    EXPECT_EQ(ReadBlock(5), "INNER");
    packclose();
    EXPECT_EQ(FileExtern, 0);
    EXPECT_EQ(ReadBlock(4), "file");
    packclose();
    EXPECT_EQ(FileExtern, 1);
    EXPECT_EQ(ReadBlock(5), "plain");
    packclose();
    EXPECT_EQ(FileExtern, 0) << "the archive again";
    EXPECT_EQ(ExternFile, nullptr);
    ASSERT_EQ(packopen("big.bin"), 1);
    EXPECT_EQ(ReadBlock(10), big.substr(0, 10));
    packclose();
}

TEST_F(PackArchive, ChangingFolderKeepsArchiveAndProcessInStep)
{
    std::filesystem::create_directories(fx.game + "/a/b");
    struct Step { const char *path; int result; const char *archive; std::string cwd; };
    const Step steps[] = {
        {"a", 1, "/a", fx.game + "/a"},
        {"/a", 1, "/a", fx.game + "/a"}, // equal to the current folder
        {"..", 1, "/", fx.game},
        {"a//b", 1, "/a/b", fx.game + "/a/b"},
        {"/", 1, "/", fx.game},
        // The walk stops at the failing step; the real folder does not exist, so the process stays.
        {"a/missing", 1, "/a", fx.game},
        {"/nothere", 1, "/", fx.game}, // the step to the root counts as a step
        {"..", 0, "/", fx.game}, // would leave the game folder: nothing moves
    };
    for (const Step &s : steps) {
        EXPECT_EQ(packchdir(s.path), s.result) << s.path;
        EXPECT_STREQ(pcurrdir, s.archive) << s.path;
        EXPECT_EQ(Cwd(), s.cwd) << s.path;
        char where[512];
        packgetcwd(where);
        EXPECT_STREQ(where, s.archive);
    }
}

TEST_F(PackArchive, NestingBeyondTheEntryStackIsAFatalReport)
{
    for (int i = 0; i < PACK_MAX_NESTED_ENTRIES; i++)
        ASSERT_EQ(packopen("map.def"), 1);
    EXPECT_EXIT(packopen("map.def"), testing::ExitedWithCode(1), "Too many nested files open in the archive");
    for (int i = 0; i < PACK_MAX_NESTED_ENTRIES + 3; i++)
        packclose(); // extra closes do nothing
    EXPECT_EQ(PackFileSize, 0u);
}

TEST(PackLayer, ArchiveFolderStepsDirectly)
{
    GameFolderFixture fx;
    fx.root.Write("src/a/x.txt", "x");
    fx.BuildArchiveFrom("src");
    fx.Enter();
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    EXPECT_EQ(packchdirectory(".."), 1);
    EXPECT_STREQ(pcurrdir, "/") << "'..' at the root stays at the root";
    EXPECT_EQ(packchdirectory("a"), 1);
    EXPECT_EQ(packchdirectory("."), 1);
    EXPECT_STREQ(pcurrdir, "/a");
    EXPECT_EQ(packchdirectory("nope"), 0);
    EXPECT_STREQ(pcurrdir, "/a");
    EXPECT_EQ(packopenfile("x.txt"), 1);
    packclose();
    ClosePack();
    EXPECT_EQ(NoPack, 1);
    EXPECT_EQ(FileExtern, 1);
}

TEST(PackLayer, PlainFilesWithoutArchive)
{
    GameFolderFixture fx;
    fx.Write("levels/one.lev", "level one");
    fx.Write("top.def", "top");
    fx.Enter();
    EXPECT_EQ(OpenPack("game.ypk"), 0);
    ASSERT_EQ(packchdir("levels"), 1);
    EXPECT_EQ(Cwd(), fx.game + "/levels");
    char where[512];
    packgetcwd(where);
    EXPECT_STREQ(where, "/levels");
    ASSERT_EQ(packopen("one.lev"), 1);
    ASSERT_EQ(packopen("/top.def"), 1) << "a leading separator counts from the game folder";
    EXPECT_EQ(ReadBlock(3), "top");
    packclose();
    EXPECT_EQ(ReadBlock(5), "level") << "the outer plain file is current again";
    packclose();
    packclose();
    EXPECT_EQ(FileExtern, 1);
    ASSERT_EQ(packchdir("/"), 1);
    EXPECT_EQ(Cwd(), fx.game);
}

TEST(PackLayer, PathsEscapingTheGameFolderAreNotFound)
{
    GameFolderFixture fx;
    fx.root.Write("secret.txt", "secret");
    fx.root.Write("src/in.txt", "in");
    fx.Write("sub/in.txt", "in");
    fx.Enter();
    const char *escaping[] = {"../secret.txt", "sub/../../secret.txt", "/../secret.txt", "\\..\\secret.txt"};
    for (const char *p : escaping)
        EXPECT_EQ(packopen(p), 0) << p;
    EXPECT_EQ(packopen("sub/../sub/in.txt"), 1) << "'..' inside the game folder is fine";
    packclose();
    EXPECT_EQ(packchdir(".."), 0);
    EXPECT_EQ(packchdir("sub/../.."), 0);
    EXPECT_EQ(Cwd(), fx.game);

    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    for (const char *p : escaping)
        EXPECT_EQ(packopen(p), 0) << p;
}

TEST(PackLayer, PlainNestingBeyondThirtyTwoFilesIsAFatalReport)
{
    GameFolderFixture fx;
    fx.Write("f.txt", "f");
    fx.Enter();
    for (int i = 0; i < 32; i++)
        ASSERT_EQ(packopen("f.txt"), 1);
    EXPECT_EXIT(packopen("f.txt"), testing::ExitedWithCode(1), "Too many nested files open");
}

TEST(PackLayer, MakeGameRelativePathOnlyStripsARealPrefix)
{
    snprintf(GameFolder, sizeof GameFolder, "/games/demo");
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"/games/demo/levels", "/levels"},
        {"/games/demo", "/"},
        {"/games/demolition/x", "/games/demolition/x"},
        {"/gam", "/gam"},
        {"/other/place", "/other/place"},
    };
    for (const Case &c : cases) {
        char path[512];
        strcpy(path, c.in);
        MakeGameRelativePath(path);
        EXPECT_STREQ(path, c.out) << c.in;
    }
}

TEST(PackLayer, MalformedArchivesAreNeverReadOutOfBounds)
{
    GameFolderFixture fx;
    fx.root.Write("src/a/b/file.txt", "payload");
    fx.root.Write("src/top.txt", "top");
    fx.BuildArchiveFrom("src");
    fx.Enter();
    std::string good = ReadFileText(fx.game + "/game.ypk");

    fx.Write("short.ypk", good.substr(good.size() - 100));
    EXPECT_EQ(OpenPack("short.ypk"), 0) << "shorter than its trailer";
    EXPECT_EQ(NoPack, 1);

    // Every single-byte corruption of the directory, tables and trailer either fails to open
    // or fails lookups; none may read outside the file (the sanitizers watch).
    size_t trailer = good.size() - PACK_TRAILER_SIZE;
    for (size_t pos = 10; pos < trailer + 12; pos++) {
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::string bad = good;
            bad[pos] = (char)(bad[pos] ^ flip);
            fx.Write("bad.ypk", bad);
            if (OpenPack("bad.ypk")) {
                for (const char *p : {"a/b/file.txt", "top.txt", "a/b", "/a/../top.txt"}) {
                    if (packopen(p)) {
                        char buf[16];
                        packread(buf, 1, sizeof buf);
                        packclose();
                    }
                }
                packchdir("a/b");
                packchdir("/");
            }
            ClosePack();
        }
    }
}

} // namespace
