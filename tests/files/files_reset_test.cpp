#include "files/files.h"
#include "packfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

size_t OpenDescriptors()
{
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator(); ++it)
        n++;
    return n;
}

// The whole file, read through the pack layer.
std::string FileText(const char *path)
{
    BFile f{};
    if (!bopen(path, &f))
        return "(not found)";
    std::string text((const char *)f.data, f.size);
    bclose(&f);
    return text;
}

// A game whose archive holds a folder with a file, and a plain file that is not in the archive.
class FilesReset : public ::testing::Test {
protected:
    GameFolderFixture fx;

    void SetUp() override
    {
        fx.root.Write("src/a/one.txt", "in the archive");
        fx.BuildArchiveFrom("src");
        fx.Write("plain.txt", "beside the archive");
        fx.Write("other.txt", "another");
        fx.Enter();
    }
};

TEST_F(FilesReset, ClosesTheArchiveAndEveryOpenFileAndLeavesTheLayerAsAtStartUp)
{
    const size_t before = OpenDescriptors();
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    ASSERT_EQ(packchdir("a"), 1);
    ASSERT_EQ(packopen("one.txt"), 1);
    ASSERT_EQ(packopen("/plain.txt"), 1);
    ASSERT_EQ(packopen("/other.txt"), 1);
    EXPECT_GT(OpenDescriptors(), before);

    Reset_Files();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(ExternFile, nullptr);
    EXPECT_EQ(PackFileSize, 0u);
    EXPECT_EQ(FileExtern, 1);
    EXPECT_EQ(NoPack, 1);
    EXPECT_STREQ(pcurrdir, "");

    // Plain files read as before anything was opened, and the archive opens again from its root.
    EXPECT_EQ(FileText("/plain.txt"), "beside the archive");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    EXPECT_STREQ(pcurrdir, "/");
    EXPECT_EQ(FileText("a/one.txt"), "in the archive");
}

TEST_F(FilesReset, FreesTheTablesSoThatTheSameNamesLoadAgainWithOtherValues)
{
    fx.Write("aliases.txt", ": speed\n: 5\n: top\n: 9\n");
    fx.Write("regs.lst", ": first alpha\n: second\n");
    ReadAliases("aliases.txt", 0);
    uint32_t count = 0;
    Load_Variables("regs.lst", &count, 256, 2, 0, &Names_Registers);
    ASSERT_EQ(NumAliases, 5u);
    ASSERT_EQ(Names_Registers.size, 258u);

    Reset_Files();
    EXPECT_EQ(NumAliases, 0u);
    EXPECT_EQ(AliasName, nullptr);
    EXPECT_EQ(AliasValue, nullptr);
    EXPECT_EQ(Names_Registers.entries, nullptr);
    EXPECT_EQ(Names_Registers.size, 0u);

    // In one process without the reset, "speed" with another value would be a fatal redefinition.
    fx.Write("aliases.txt", ": speed\n: 6\n");
    ReadAliases("aliases.txt", 0);
    ASSERT_EQ(NumAliases, 1u);
    EXPECT_STREQ(AliasName[0], "speed");
    EXPECT_EQ(AliasValue[0], 6);
}

} // namespace
