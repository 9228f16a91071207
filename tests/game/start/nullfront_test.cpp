#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/frontend.h"
#include "game/start/start.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A key table of the four planes and the registers, with the repeat delays given.
class NullFrontEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitRam();
        Registers[REG_KEY_INITIAL_DELAY] = 3;
        Registers[REG_KEY_REPEAT_DELAY] = 2;
        key_table = planes.data();
        Install_Null_Front_End();
    }
    void TearDown() override { key_table = nullptr; }

    // Pressed, held, pulse and countdown of key k.
    std::vector<int> Key(int k) const
    {
        return {planes[k], planes[128 + k], planes[256 + k], planes[384 + k]};
    }

    std::vector<uint8_t> planes = std::vector<uint8_t>(KEY_PLANE_BYTES, 0);
};

TEST_F(NullFrontEnd, HeldKeysFoldIntoThePlanesFrameByFrame)
{
    // Frame by frame for key 30: pressed, held on (countdown 3 -> 2 -> 1 -> 0 pulses, restart at
    // 2), released (the countdown stays), then no frame queued at all.
    struct Frame {
        bool down;
        std::vector<int> key;
    };
    const Frame frames[] = {
        {true, {1, 1, 1, 3}}, {true, {0, 1, 0, 2}}, {true, {0, 1, 0, 1}}, {true, {0, 1, 1, 2}},
        {true, {0, 1, 0, 1}}, {true, {0, 1, 1, 2}}, {false, {0, 0, 0, 2}}, {true, {1, 1, 1, 3}},
    };
    for (const Frame &f : frames)
        f.down ? Null_Queue_Keys({30}) : Null_Queue_Keys({});
    for (size_t i = 0; i < std::size(frames); i++) {
        FrontEnd.ReadKeys();
        EXPECT_EQ(Key(30), frames[i].key) << "frame " << i;
    }
    FrontEnd.ReadKeys();   // the queue has run out: no key held
    EXPECT_EQ(Key(30), (std::vector<int>{0, 0, 0, 3}));
}

TEST_F(NullFrontEnd, OnlyTheFrontEndsKeyCodesAreTouched)
{
    // 54, 55, 58, 74 are not read by any front end: whatever a script left there stays.
    for (int k : {54, 55, 58, 74, 0})
        planes[128 + k] = 7;
    Null_Queue_Keys({54, 66, 29, 1, 126});
    FrontEnd.ReadKeys();
    for (int k : {54, 55, 58, 74, 0})
        EXPECT_EQ(planes[128 + k], 7) << k;
    for (int k : {66, 29, 1, 126})
        EXPECT_EQ(Key(k), (std::vector<int>{1, 1, 1, 3})) << k;
    EXPECT_EQ(planes[54], 0);
}

TEST_F(NullFrontEnd, PresentsIntoMemoryAndKeepsTheWindowRequests)
{
    ASSERT_NE(ScreenBuffer, nullptr);
    EXPECT_EQ(ScreenBufferSize, 848u * 480 * 4);
    Set_Draw_Mode(5);   // a draw mode reopens the video output: the memory screen stays usable
    ASSERT_NE(ScreenBuffer, nullptr);
    ScreenBuffer[ScreenBufferSize - 1] = 9;
    FrontEnd.Present();
    FrontEnd.Present();
    EXPECT_EQ(Null_Frames_Presented, 2u);
    FrontEnd.SetTitle("A Game");
    EXPECT_STREQ(Null_Window_Title, "A Game");
    FrontEnd.ToggleFullScreen();
    EXPECT_EQ(FullScreen, 1);
    FrontEnd.Quit();
    EXPECT_EQ(Null_Quit_Requests, 1u);
    FrontEnd.ExitProgram();
    EXPECT_EQ(Null_Exit_Requests, 1u) << "counted, and the caller goes on";
    EXPECT_EQ(FrontEnd.Clock(), FIXED_CLOCK);
    const uint8_t icon[] = {0, 0, 1, 0};
    EXPECT_TRUE(FrontEnd.SetIcon(icon, sizeof icon));
    EXPECT_EQ(Null_Icon_Size, sizeof icon);
}

TEST(FrontEndHooks, InertUntilInstalledAndAfterTheReset)
{
    Install_Null_Front_End();
    ResetFrontEnd();
    FrontEnd.ReadKeys();
    FrontEnd.Present();
    FrontEnd.SetTitle("x");
    FrontEnd.Quit();
    FrontEnd.ExitProgram();
    GameRunning = 0;
    ResetFrontEnd();
    EXPECT_EQ(GameRunning, 1);
    EXPECT_EQ(Null_Frames_Presented, 0u);
    EXPECT_EQ(Null_Quit_Requests, 0u);
    EXPECT_EQ(Null_Exit_Requests, 0u);
    EXPECT_STREQ(Null_Window_Title, "");
    EXPECT_EQ(FrontEnd.Clock(), FIXED_CLOCK);
    EXPECT_TRUE(FrontEnd.SetIcon((const uint8_t *)"no icon", 7)) << "no window refuses an icon";
    EXPECT_EQ(Null_Icon_Size, 0u);
}

} // namespace
