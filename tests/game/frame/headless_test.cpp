#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t G = NUM_RESERVED_REGISTERS;

// What a frame leaves behind that a run must repeat.
struct FrameState {
    int mode;
    int32_t act, zone, act_loaded, zone_loaded, level, act_runs, frames;
    uint64_t hash;
    bool operator==(const FrameState &) const = default;
};

FrameState Frame()
{
    Run_Frame();
    const int32_t *r = Registers;
    return {Game_Mode, r[REG_ACT_TO_RUN], r[REG_ZONE_TO_RUN], r[REG_ACT_LOADED], r[REG_ZONE_LOADED],
            r[REG_LEVEL_STATE], r[G + TEST_GAME_ACT_RUNS], r[G + TEST_GAME_FRAMES], Render_Buffer_Hash()};
}

std::vector<FrameState> Frames(int frames)
{
    std::vector<FrameState> states;
    for (int i = 0; i < frames; i++)
        states.push_back(Frame());
    return states;
}

TEST(Headless, TestGameWaitsLoadsAndRunsTheSameTwice)
{
    TempDir dir;
    const std::string game = Write_Test_Game(dir.path);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    const std::vector<FrameState> first = Frames(20);

    for (int frame = 1; frame <= 16; frame++) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(first[frame - 1].level, 0);
        EXPECT_EQ(first[frame - 1].act_runs, 0);
    }
    // Frame 17 runs Init_Level: the act's initial function loaded the tile set and the level,
    // counted itself, showed its message and started the frame counter in the same pass.
    EXPECT_EQ(first[16].level, 1);
    EXPECT_EQ(first[16].act_runs, 1);
    EXPECT_EQ(first[16].frames, 1);
    EXPECT_EQ(first[16].zone_loaded, 0);
    EXPECT_EQ(first[16].act_loaded, 0);
    EXPECT_STREQ(tilefile, "tiles.til");
    EXPECT_STREQ(levfile, "level.lev");
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], TEST_GAME_MESSAGE);
    // Do_Level from frame 18.
    EXPECT_EQ(first[17].frames, 2);
    EXPECT_EQ(first[19].frames, 4);
    EXPECT_EQ(first[19].act_runs, 1);

    Reset_Engine_State();
    ASSERT_TRUE(Headless_Start(game.c_str()));
    EXPECT_EQ(Frames(20), first);
}

TEST(Headless, LevelChangeReadsTheZoneOnlyWhenItChanged)
{
    TempDir dir;
    const std::string game = Write_Test_Game(dir.path);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    Frames(18);
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
    // The zone definition is gone: a second read of it could not succeed.
    std::filesystem::remove(game + "/zone00/zone.def");

    struct Step {
        int32_t act;         // asked for
        int32_t act_loaded;  // after the change
    } steps[] = {{1, 1}, {2, 0}}; // the act count runs act 0
    int32_t runs = 1;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.act);
        Registers[REG_ACT_TO_RUN] = step.act;
        Registers[REG_LEVEL_STATE] = 0;
        const std::vector<FrameState> change = Frames(18);
        for (int frame = 0; frame < 16; frame++)
            EXPECT_EQ(change[frame].act_runs, runs) << frame;
        EXPECT_EQ(change[16].act_runs, ++runs);
        EXPECT_EQ(change[16].act_loaded, step.act_loaded);
        EXPECT_EQ(change[17].act_runs, runs);
        EXPECT_EQ(change[17].level, 1);
    }
}

TEST(Headless, FolderThatCannotBeStarted)
{
    TempDir dir;
    EXPECT_FALSE(Headless_Start((dir.path + "/missing").c_str()));
    const std::string long_name = dir.path + "/" + std::string(60, 'n');
    std::filesystem::create_directories(long_name);
    EXPECT_FALSE(Headless_Start(long_name.c_str())) << "longer than a \"-game\" name";
}

// The frame hash tells apart buffers that differ in one byte wherever it lies: in each of the
// hash's word lanes, in a word's high byte, in the bytes past the last whole group.
TEST(Headless, TheFrameHashSeesAChangeInAnyByte)
{
    std::vector<uint8_t> buffer(32 * 5 + 7);
    for (size_t i = 0; i < buffer.size(); i++)
        buffer[i] = uint8_t(i * 37 + 11);
    uint8_t *const kept = double_buffer;
    const uint32_t kept_size = BufferSize;
    double_buffer = buffer.data();
    BufferSize = uint32_t(buffer.size());
    const uint64_t plain = Render_Buffer_Hash();
    EXPECT_EQ(Render_Buffer_Hash(), plain);
    for (size_t at : {size_t(0), size_t(7), size_t(8), size_t(23), size_t(31), size_t(32 * 4 + 17), size_t(32 * 5),
                      buffer.size() - 1}) {
        SCOPED_TRACE(at);
        buffer[at] ^= 0x80;
        EXPECT_NE(Render_Buffer_Hash(), plain);
        buffer[at] ^= 0x80;
    }
    // Two words trading places between lanes change it too.
    std::swap_ranges(buffer.begin(), buffer.begin() + 8, buffer.begin() + 8);
    EXPECT_NE(Render_Buffer_Hash(), plain);
    double_buffer = kept;
    BufferSize = kept_size;
}

} // namespace
