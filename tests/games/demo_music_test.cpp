// The demo's level music heard through the mixer while the water is drained and flooded again: the
// level script fades the music down to a quarter when Space drains the water and back when it
// floods, so the rendered sound is quieter in between.
#include "base/base.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "game_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint8_t MUSIC_KEY_ENTER = 28, MUSIC_KEY_SPACE = 57;
// Enter ends the title; Space drains the water, and floods it again well after the fade's end.
constexpr int MUSIC_TITLE_ENDED = 170, MUSIC_DRAIN = 300, MUSIC_FLOOD = 460, MUSIC_FRAMES = 620;
// The sound of one frame at 60 frames a second.
constexpr uint32_t FRAME_SOUND = 735;

struct FrameSound {
    int volume;        // musvol after the frame
    uint64_t loudness; // sum of |left| + |right| over the frame's sound
};

// Mean loudness of frames [first, last).
double Loudness(const std::map<int, FrameSound> &heard, int first, int last)
{
    uint64_t sum = 0;
    for (int frame = first; frame < last; frame++)
        sum += heard.at(frame).loudness;
    return double(sum) / (last - first);
}

TEST(DemoMusic, DrainingTheWaterFadesTheMusicDownAndFloodingBringsItBack)
{
    GameCopy demo(DEMO_GAME);
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    for (int frame = 1; frame <= MUSIC_FRAMES; frame++) {
        std::vector<uint8_t> keys;
        if (frame == MUSIC_TITLE_ENDED || frame == MUSIC_TITLE_ENDED + 1)
            keys = {MUSIC_KEY_ENTER};
        if (frame == MUSIC_DRAIN || frame == MUSIC_DRAIN + 1 || frame == MUSIC_FLOOD || frame == MUSIC_FLOOD + 1)
            keys = {MUSIC_KEY_SPACE};
        Null_Queue_Keys(keys);
    }
    std::map<int, FrameSound> heard;
    std::vector<int16_t> sound(2 * FRAME_SOUND);
    try {
        for (int frame = 1; frame <= MUSIC_FRAMES && GameRunning; frame++) {
            Run_Frame();
            Headless_Render_Audio(sound.data(), FRAME_SOUND);
            uint64_t loudness = 0;
            for (int16_t s : sound)
                loudness += uint64_t(std::abs(int32_t(s)));
            heard[frame] = {musvol.load(), loudness};
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);
    ASSERT_EQ(heard.size(), size_t(MUSIC_FRAMES));

    // The volume: full until the drain, down one unit every second frame to 16, held there until
    // the flood, and up to 64 again the same way.
    EXPECT_EQ(heard[MUSIC_DRAIN - 1].volume, 64);
    for (int frame = MUSIC_DRAIN + 2; frame < MUSIC_DRAIN + 96; frame++)
        ASSERT_LE(heard[frame].volume - heard[frame + 2].volume, 1) << "frame " << frame;
    for (int frame = MUSIC_DRAIN + 100; frame < MUSIC_FLOOD; frame++)
        ASSERT_EQ(heard[frame].volume, 16) << "frame " << frame;
    EXPECT_GT(heard[MUSIC_FLOOD + 40].volume, 16);
    for (int frame = MUSIC_FLOOD + 100; frame <= MUSIC_FRAMES; frame++)
        ASSERT_EQ(heard[frame].volume, 64) << "frame " << frame;

    // What the mixer renders: the music is heard, much quieter while the water is drained.
    const double before = Loudness(heard, MUSIC_DRAIN - 60, MUSIC_DRAIN);
    const double drained = Loudness(heard, MUSIC_FLOOD - 60, MUSIC_FLOOD);
    const double after = Loudness(heard, MUSIC_FRAMES - 60, MUSIC_FRAMES);
    EXPECT_GT(before, 0.0);
    EXPECT_LT(drained * 2, before);
    EXPECT_LT(drained * 2, after);
}

// The sum of squares of one frame's sound, and whether any sample is not 0.
struct FramePower {
    double squares = 0;
    bool heard = false;
};
FramePower Render_Frame_Sound()
{
    std::vector<int16_t> sound(2 * FRAME_SOUND);
    Headless_Render_Audio(sound.data(), FRAME_SOUND);
    FramePower power;
    for (int16_t s : sound) {
        power.squares += double(s) * s;
        power.heard = power.heard || s != 0;
    }
    return power;
}

// The level's tracker module plays until the game is left from the menu: from the next frame on
// the mixer renders nothing but silence, with no wait as a level change has.
TEST(DemoMusic, LeavingTheLevelForTheSelectionScreenSilencesItAtOnce)
{
    constexpr int LEAVE = 150, AFTER = 60;
    GameCopy demo(DEMO_GAME);
    ASSERT_TRUE(Headless_Start(demo.game.c_str()));
    SetFatalHook(Throw_Fatal);
    for (int frame = 1; frame <= LEAVE + AFTER; frame++)
        Null_Queue_Keys(frame == 30 || frame == 31 ? std::vector<uint8_t>{MUSIC_KEY_SPACE} : std::vector<uint8_t>{});
    double before = 0;
    std::vector<int> heard_after;
    try {
        for (int frame = 1; frame <= LEAVE; frame++) {
            Run_Frame();
            const FramePower power = Render_Frame_Sound();
            if (frame > LEAVE - AFTER)
                before += power.squares;
        }
        ASSERT_EQ(Game_Mode, 0);
        ASSERT_EQ(Registers[REG_LEVEL_STATE], 1) << "the level runs";
        Go_To_GameSelect();
        ASSERT_EQ(Game_Mode, 128);
        for (int frame = LEAVE + 1; frame <= LEAVE + AFTER; frame++) {
            Run_Frame();
            if (Render_Frame_Sound().heard)
                heard_after.push_back(frame);
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);
    EXPECT_GT(std::sqrt(before / (AFTER * 2.0 * FRAME_SOUND)), 100.0) << "the level's music is heard";
    EXPECT_EQ(heard_after, std::vector<int>{}) << "frames with sound after leaving";
}

} // namespace
