#include "files/files.h"
#include "packfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One file of 700 KB in the game folder and in its archive: large enough for the reader's blocks
// to grow to their largest and for a few of those.
class DataReading : public ::testing::TestWithParam<bool> {
protected:
    GameFolderFixture fx;
    std::string bytes = PatternBytes(700000, 5);

    void SetUp() override
    {
        fx.root.Write("src/data.bin", bytes);
        fx.BuildArchiveFrom("src");
        fx.Write("data.bin", bytes);
        fx.Enter();
        if (GetParam()) {
            ASSERT_EQ(OpenPack("game.ypk"), 1);
        }
        ASSERT_EQ(packopen("data.bin"), 1);
    }
    void TearDown() override { packclose(); }

    // What the reader gives next, `count` bytes by Data_Bytes.
    static std::string Next(DataReader &r, size_t count)
    {
        std::string out(count, '?');
        Data_Bytes(r, (uint8_t *)out.data(), count);
        return out;
    }
};

// Reads of every size across blocks of 64, 128 and 256 KB give the file's bytes in order; a copy
// made in the middle reads on alike; reading past the end fails and gives zeros.
TEST_P(DataReading, ReadsAlikeAcrossGrowingBlocks)
{
    packseek(5, SEEK_SET);
    DataReader r;
    Data_Start(r);
    size_t at = 5;
    const size_t sizes[] = {1, 2, 4, 3, 1000, 70000, 17, 64 * 1024, 200000};
    for (size_t i = 0; at + 300000 < bytes.size(); i++) {
        const size_t n = sizes[i % (sizeof sizes / sizeof *sizes)];
        SCOPED_TRACE(testing::Message() << n << " at " << at);
        const std::string want = bytes.substr(at, n);
        if (n == 1) {
            ASSERT_EQ(Data_Byte(r), (uint8_t)want[0]);
        } else if (n == 2) {
            ASSERT_EQ(Data_Word(r), (uint8_t)want[0] << 8 | (uint8_t)want[1]);
        } else if (n == 4) {
            uint32_t v = 0;
            for (char c : want)
                v = v << 8 | (uint8_t)c;
            ASSERT_EQ(Data_Long(r), v);
        } else {
            ASSERT_EQ(Next(r, n), want);
        }
        at += n;
        ASSERT_EQ(r.pos, at);
    }
    DataReader copy = r;
    EXPECT_EQ(Next(copy, 150000), bytes.substr(at, 150000));
    EXPECT_EQ(Next(r, 150000), bytes.substr(at, 150000));
    at += 150000;
    EXPECT_EQ(Next(r, bytes.size() - at), bytes.substr(at));
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(Data_Byte(r), 0);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(Next(copy, 10), bytes.substr(at, 10)) << "the copy reads on by itself";
}

// A loader takes what the reader holds, reads on straight into memory of its own, and gives back
// what it did not use: the reader reads on from there (in its block, or past it from the file),
// and leaves the file's position after what was decoded.
TEST_P(DataReading, DirectReadsAndWhatIsGivenBack)
{
    struct Case {
        size_t need, most, given_back;
    };
    const Case cases[] = {
        {1, 1, 0},           {10, 300000, 1},          {10, 300000, 65536},
        {10, 300000, 65537}, {10, 300000, 299999},     {300000, 10, 100000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.need << "/" << c.most << " back " << c.given_back);
        packseek(0, SEEK_SET);
        DataReader r;
        Data_Start(r);
        ASSERT_EQ(Next(r, 10), bytes.substr(0, 10));
        std::vector<uint8_t> mine(400000);
        const size_t held = Data_Take_Held(r, mine.data(), mine.size());
        ASSERT_EQ(std::string((char *)mine.data(), held), bytes.substr(10, held));
        const size_t got = Data_Read_Direct(r, mine.data() + held, c.need, c.most);
        ASSERT_EQ(got, std::max(c.need, c.most));
        ASSERT_EQ(std::string((char *)mine.data() + held, got), bytes.substr(10 + held, got));
        const size_t back = std::min(c.given_back, held + got);
        Data_Put_Back(r, mine.data() + held + got - back, back);
        const size_t at = 10 + held + got - back;
        EXPECT_EQ(r.pos, at);
        EXPECT_EQ(Next(r, 70000), bytes.substr(at, 70000));
        Data_Finish(r);
        EXPECT_EQ(packtell(), (long)(at + 70000));
        EXPECT_FALSE(r.failed);
    }
    // More than the file has left fails the reader and reads nothing.
    packseek(690000, SEEK_SET);
    DataReader r;
    Data_Start(r);
    std::vector<uint8_t> mine(20000);
    EXPECT_EQ(Data_Read_Direct(r, mine.data(), 10001, 10), 0u);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(Data_Byte(r), 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndArchive, DataReading, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &p) { return p.param ? "Archive" : "Plain"; });

} // namespace
