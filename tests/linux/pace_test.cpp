// The frame tick's pacing: when a frame is due, when the tick sleeps instead, and the
// frames-per-second count, on a clock the test sets.
#include "linux/pace.h"

#include "front_fixture.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct PaceFixture : FrontFixture {
    static inline uint32_t now;
    static inline int sleeps;
    std::array<uint8_t, 512> keys{};

    PaceFixture()
    {
        now = 0;
        sleeps = 0;
        PaceTime = {[] { return now; }, [](uint32_t ms) { sleeps += int(ms); }};
        key_table = keys.data();
    }
    ~PaceFixture() override { key_table = nullptr; }

    // One tick at the given time: true when a frame runs.
    static bool Tick_At(uint32_t ms)
    {
        now = ms;
        return Pace_Tick();
    }
};

TEST_F(PaceFixture, LockBackspaceAndSoundWaitDecideWhetherTheTickPaces)
{
    struct Case {
        int32_t lock;
        uint8_t backspace;
        uint8_t soundwait;
        uint32_t elapsed;
        bool frame;
    };
    const Case cases[] = {
        // Frame lock on: a frame only after more than 15 ms.
        {1, 0, 0, 0, false}, {1, 0, 0, 10, false}, {1, 0, 0, 15, false}, {1, 0, 0, 16, true},
        {1, 0, 0, 500, true},
        // Frame lock off, or Backspace held: a frame on every call.
        {0, 0, 0, 0, true}, {0, 0, 0, 10, true}, {1, 1, 0, 0, true}, {1, 1, 0, 15, true},
        // The sound wait paces whatever the other two say.
        {0, 0, 16, 10, false}, {1, 1, 3, 15, false}, {0, 1, 1, 16, true},
    };
    for (const Case &c : cases) {
        Registers[REG_FRAME_LOCK] = c.lock;
        keys[128 + 14] = c.backspace;
        soundwaitcount = c.soundwait;
        // The seconds count is well inside its second, so only the pacing decides.
        dwSecondsTick = 5000;
        dwLastTick = 5000;
        sleeps = 0;
        const uint32_t frames_before = FPSCounter;
        const bool frame = Tick_At(5000 + c.elapsed);
        const char *what = c.frame ? "frame" : "sleep";
        EXPECT_EQ(frame, c.frame) << "lock " << c.lock << " backspace " << int(c.backspace)
                                  << " soundwait " << int(c.soundwait) << " after " << c.elapsed
                                  << " ms: expected " << what;
        EXPECT_EQ(sleeps, c.frame ? 0 : 1) << c.elapsed << " ms";
        EXPECT_EQ(FPSCounter, frames_before + (c.frame ? 1 : 0));
        EXPECT_EQ(AdvanceFrame, 0) << "no frame is left due between calls";
        // A paced frame restarts the wait from this call; an unpaced one leaves it.
        const bool paced = (c.lock && !c.backspace) || c.soundwait;
        EXPECT_EQ(dwLastTick, paced && c.frame ? 5000 + c.elapsed : 5000u) << c.elapsed << " ms";
    }
}

TEST_F(PaceFixture, PacedFramesAre16MsApartFromTheCallAndLateOnesAreNotMadeUp)
{
    Registers[REG_FRAME_LOCK] = 1;
    dwLastTick = 100;
    dwSecondsTick = 100;
    std::vector<uint32_t> frames;
    // Calls every 7 ms, then a 100 ms stall, then calls every 7 ms again.
    for (uint32_t t = 107; t <= 160; t += 7)
        if (Tick_At(t))
            frames.push_back(t);
    for (uint32_t t = 260; t <= 300; t += 7)
        if (Tick_At(t))
            frames.push_back(t);
    EXPECT_EQ(frames, (std::vector<uint32_t>{121, 142, 260, 281}));
}

TEST_F(PaceFixture, TheWaitIsMeasuredAcrossTheClocksWrap)
{
    Registers[REG_FRAME_LOCK] = 1;
    dwLastTick = 0xFFFFFFF8u;
    dwSecondsTick = 0xFFFFFFF0u;
    EXPECT_FALSE(Tick_At(7)); // 15 ms after, across the wrap
    EXPECT_TRUE(Tick_At(8));  // 16 ms after
    EXPECT_EQ(dwLastTick, 8u);
    EXPECT_EQ(dwSecondsTick, 0xFFFFFFF0u) << "24 ms are not a second";
}

TEST_F(PaceFixture, CurfpsTakesTheLastSecondsCountOncePerSecond)
{
    Registers[REG_FRAME_LOCK] = 0;
    curfps = 99;
    TimerValue = 7;
    dwSecondsTick = 0;
    // The first call is already a second past the start of the count (the clock ran before).
    ASSERT_TRUE(Tick_At(2000));
    EXPECT_EQ(curfps, 0);
    EXPECT_EQ(TimerValue, 0);
    EXPECT_EQ(dwSecondsTick, 2000u);
    // 24 more frames in that second: curfps holds until the second is over.
    for (uint32_t t = 2040; t < 3000; t += 40) {
        TimerValue = 3;
        ASSERT_TRUE(Tick_At(t));
        EXPECT_EQ(curfps, 0) << t;
        EXPECT_EQ(TimerValue, 3) << t;
    }
    ASSERT_TRUE(Tick_At(3000));
    EXPECT_EQ(curfps, 25);
    EXPECT_EQ(TimerValue, 0);
    EXPECT_EQ(FPSCounter, 1) << "the frame of this call counts in the new second";
}

} // namespace
