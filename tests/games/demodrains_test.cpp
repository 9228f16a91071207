// The demo counts its drains in its save file "drains.sav", from one run to the next.
#include "base/base.h"
#include "base/frontend.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "script/script.h"
#include "game_copy.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr uint8_t KEY_SPACE = 57;
// The level (act 1) runs from some frames after the warp; Space then drains the water.
constexpr int DRAIN_FRAME = 40;
constexpr int FRAMES = DRAIN_FRAME + 2;

// Starts the copy warped into the level, drains the water once and ends.
void Run_And_Drain(const std::string &game)
{
    Reset_Engine_State();
    CMDLN_Warp = 1;
    CMDLN_Warp_Zone = 0;
    CMDLN_Warp_Act = 1;
    CMDLN_Warp_P1 = 0;
    CMDLN_Warp_P2 = 0;
    CMDLN_Warp_PlayMode = 0;
    ASSERT_TRUE(Headless_Start(game.c_str()));
    for (int frame = 1; frame <= FRAMES; frame++)
        Null_Queue_Keys(frame == DRAIN_FRAME ? std::vector<uint8_t>{KEY_SPACE} : std::vector<uint8_t>{});
    SetFatalHook(Throw_Fatal);
    try {
        for (int frame = 1; frame <= FRAMES && GameRunning; frame++)
            Run_Frame();
    } catch (const std::runtime_error &fatal) {
        ADD_FAILURE() << fatal.what();
    }
    SetFatalHook(nullptr);
}

TEST(DemoDrains, EachRunsDrainAddsOneToTheCountInTheSaveFile)
{
    GameCopy demo(DEMO_GAME);
    const std::string save = demo.game + "/drains.sav";
    ASSERT_FALSE(std::filesystem::exists(save));
    Run_And_Drain(demo.game);
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "THE WATER DRAINS AWAY");
    EXPECT_EQ(ReadFileText(save), std::string("\0\0\0\x01", 4));
    Run_And_Drain(demo.game);
    EXPECT_EQ(ReadFileText(save), std::string("\0\0\0\x02", 4));
    EXPECT_EQ(SaveLeftovers(demo.game), std::vector<std::string>{});
}

} // namespace
