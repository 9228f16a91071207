/*
 * Checks that Reset_Flow returns the flow globals to their defaults. It frees the key maps and
 * pause buffer, resets the timer to 60 fps and clears the pause flag, the requested mode and the
 * global colours. Key maps read afterwards start from an empty table.
 */
#include "CommonIO/CommonIO.h"
#include "game/flow/flow.h"
#include "game_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FlowReset, FreesTheKeyMapsAndPauseBufferAndRestartsTheTimer)
{
    {
        GameFolderFixture fx;
        GameRegisters registers;
        fx.Enter();
        fx.Write("keys.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: m\nEntry: e\nKey: 3\n");
        Read_KeyMap_File("keys.def");
        // A name other than the default shows that the reset writes "keymap.def" back.
        strcpy(KeyMapFile, "NONE");
        BufferSize = 16;
        FillPause(1);
        Start_Timer(30);
        GameTimer();
        pause_active = 1;
        NewMode = 5;
        GlobalRed[3] = 4;
    }
    Reset_Flow();
    EXPECT_EQ(KeyMap, nullptr);
    EXPECT_EQ(KeyMapName, nullptr);
    EXPECT_STREQ(KeyMapFile, "keymap.def");
    EXPECT_EQ(pausebuffer, nullptr);
    EXPECT_EQ(target_fps, 60);
    EXPECT_EQ(TimerValue, 0);
    EXPECT_EQ(AdvanceFrame, 0);
    EXPECT_EQ(pause_active, 0);
    EXPECT_EQ(NewMode, 0);
    EXPECT_EQ(GlobalRed[3], 0);

    // The key maps are read again from nothing.
    GameFolderFixture fx;
    GameRegisters registers;
    fx.Enter();
    fx.Write("keys.def", "Maps: 0\nEntries: 0\nKeys: 0\n");
    Read_KeyMap_File("keys.def");
    Map_Keys();
    EXPECT_EQ(KeyMap, nullptr);
    // With no maps, the key table holds only its 512 bytes of key planes.
    EXPECT_EQ(Total_Keys, 512);
}

} // namespace
