/*
 * Checks the frame timer, which publishes the frame rate once per period and counts frames the
 * game may advance, and the pause buffer, which is filled or copied according to the render
 * buffer's colour mode and size. Publishing drives GameTimer tick by tick, feeding the tick number
 * into FPSCounter.
 */
#include "CommonIO/CommonIO.h"
#include "game/flow/flow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The ticks at which the frame rate was published, over `ticks` ticks.
std::vector<int> Publishing(int ticks)
{
    std::vector<int> at;
    for (int t = 1; t <= ticks; t++) {
        // Because the counter is set to t before the tick, reading 0 afterwards means this tick
        // published and reset it.
        FPSCounter = (uint16_t)t;
        GameTimer();
        if (FPSCounter == 0)
            at.push_back(t);
    }
    return at;
}

TEST(FrameTimer, PublishesOncePerPeriod)
{
    Set_Timer(60);
    EXPECT_EQ(Publishing(180), (std::vector<int>{60, 120, 180}));
    // curfps holds the counter value from the last publish, here tick 180.
    EXPECT_EQ(curfps, 180);
    EXPECT_EQ(AdvanceFrame, 180);

    TimerValue = 0;
    // After Start_Timer, publishing falls one tick later in each period: 61, 122, 183.
    Start_Timer(60);
    EXPECT_EQ(Publishing(183), (std::vector<int>{61, 122, 183}));
}

TEST(FrameTimer, PausedTicksPublishButAllowNoFrame)
{
    Set_Timer(3);
    pause_active = 1;
    EXPECT_EQ(Publishing(6), (std::vector<int>{3, 6}));
    EXPECT_EQ(curfps, 6);
    EXPECT_EQ(AdvanceFrame, 0);
    pause_active = 0;
    GameTimer();
    EXPECT_EQ(AdvanceFrame, 1);
}

TEST(PauseBuffer, FillsInTheRenderBuffersColourMode)
{
    BufferSize = 64;
    LongPal[5] = 0x11223344u;
    ColorMode = 1;
    // In colour mode 1, the low byte of 256 + 5 selects LongPal[5], and each 32-bit word of the
    // buffer gets that colour.
    FillPause(256 + 5);
    ASSERT_NE(pausebuffer, nullptr);
    for (uint32_t i = 0; i < BufferSize / 4; i++) {
        uint32_t word;
        memcpy(&word, pausebuffer + 4 * i, 4);
        ASSERT_EQ(word, 0x11223344u) << "word " << i;
    }

    ColorMode = 0;
    FillPause(7);
    for (uint32_t i = 0; i < BufferSize; i++)
        ASSERT_EQ(pausebuffer[i], 7) << "byte " << i;

    ColorMode = 2;
    FillPause(9);
    EXPECT_EQ(pausebuffer[0], 7) << "other colour modes write nothing";
}

TEST(PauseBuffer, FollowsTheRenderBuffersSize)
{
    std::vector<uint8_t> frame(96);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = (uint8_t)(i * 3);
    double_buffer = frame.data();
    BufferSize = 32;
    ColorMode = 0;
    // The buffer is allocated at 32 bytes and must grow when CopyDoubleToPause sees BufferSize of
    // 96.
    FillPause(1);
    BufferSize = 96;
    CopyDoubleToPause();
    EXPECT_EQ(std::vector<uint8_t>(pausebuffer, pausebuffer + 96), frame);
    // Clears the global pointer before the local frame vector it points into goes away.
    double_buffer = nullptr;
}

} // namespace
