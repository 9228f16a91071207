#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/frontend.h"
#include "game/flow/flow.h"
#include "game/start/start.h"
#include "net/net.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a run leaves behind must not reach the next test: a quit, a latch, queued keys, a memory
// screen, the selection screen's state and the front end's members.
TEST(StartReset, PutsTheRunAndTheNullFrontEndBack)
{
    Install_Null_Front_End();
    Null_Queue_Keys({30});
    FrontEnd.Present();
    FrontEnd.SetTitle("Old");
    CMDLN_Position = 9;
    GameRunning = 0;
    WinMenuPressedKey = 1;
    Game_Mode = 128;
    DBTabSelection = 0;
    snprintf(CMDLN_GameName, sizeof CMDLN_GameName, "old");
    PauseMusic = 1;

    Reset_Engine_State();
    EXPECT_EQ(CMDLN_Position, 0);
    EXPECT_EQ(GameRunning, 1);
    EXPECT_EQ(WinMenuPressedKey, 0);
    EXPECT_EQ(Game_Mode, 0);
    EXPECT_EQ(DBTabSelection, -2);
    EXPECT_STREQ(CMDLN_GameName, "");
    EXPECT_EQ(PauseMusic, 0);
    EXPECT_EQ(Null_Frames_Presented, 0u);
    EXPECT_STREQ(Null_Window_Title, "");
    EXPECT_EQ(ScreenBuffer, nullptr);
    EXPECT_EQ(FrontEnd.Clock(), FIXED_CLOCK);

    // The key queued before the reset is gone.
    std::vector<uint8_t> planes(KEY_PLANE_BYTES, 0);
    key_table = planes.data();
    Install_Null_Front_End();
    FrontEnd.ReadKeys();
    EXPECT_EQ(planes[128 + 30], 0);
    key_table = nullptr;
}

} // namespace
