/*
 * Checks the hot keys and the start-up helpers around them. Each frame of held keys is queued on
 * the null front end, read into the key table, and then handled by TestHotKeys. The tests then
 * check the frame-skip, frame-lock, vsync and display registers, the last message line, and
 * GameRunning. Other tests cover the blitter entries restored when frame skip reaches zero, the
 * full-screen toggle, screenshot files, the two-player toggle and the game-select jump.
 */
#include "base/sys.h"
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "base/frontend.h"
#include "game/flow/flow.h"
#include "game/start/start.h"
#include "net/net.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t ESC = 1, CTRL = 29, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F10 = 68;

std::string LastMessage()
{
    return MessageStrings[MESSAGE_LINES - 1];
}

// The registers' defaults, draw mode 0, a key table and the null front end; each frame reads the
// keys held in it and then tests the hot keys, as the front ends do.
class HotKeys : public ::testing::Test {
protected:
    // InitRam resets the registers. The key table is allocated zeroed, so every plane starts with
    // no key down.
    void SetUp() override
    {
        InitRam();
        Total_Keys = KEY_PLANE_BYTES;
        key_table = (uint8_t *)CheckedZalloc(Total_Keys, 1, "keys");
        Install_Null_Front_End();
        Set_Draw_Mode(0);
    }
    // Each inner vector lists the keys held during one frame. An empty vector is a frame with
    // nothing held, which is what lets a later press count as new.
    void Frames(const std::vector<std::vector<uint8_t>> &frames)
    {
        for (const std::vector<uint8_t> &held : frames) {
            Null_Queue_Keys(held);
            FrontEnd.ReadKeys();
            TestHotKeys();
        }
    }
};

TEST_F(HotKeys, HeldKeySequences)
{
    const std::vector<uint8_t> none;
    const std::vector<std::vector<uint8_t>> ten_f6(10, {F6});
    struct Case {
        const char *name;
        std::vector<std::vector<uint8_t>> frames;
        int32_t skip, lock, vsync, display;
        const char *message;
    } cases[] = {
        {"F6 held ten frames", ten_f6, 1, 1, 3, 0, "FrameSkip = 1"},
        {"F6 released and pressed again", {{F6}, {F6}, none, {F6}, {F6}}, 2, 1, 3, 0, "FrameSkip = 2"},
        {"F5 at 0", {{F5}}, 0, 1, 3, 0, "FrameSkip = 0"},
        {"F6 then F5 while F6 is held", {{F6}, {F6, F5}, {F5}}, 1, 1, 3, 0, "FrameSkip = 1"},
        {"F6 twice then F5", {{F6}, none, {F6}, none, {F5}}, 1, 1, 3, 0, "FrameSkip = 1"},
        {"F7", {{F7}, {F7}}, 0, 0, 3, 0, "FrameLock Off"},
        {"F7 twice", {{F7}, none, {F7}}, 0, 1, 3, 0, "FrameLock On"},
        {"Ctrl+F7", {{CTRL, F7}}, 0, 1, 2, 0, "VSync Off"},
        {"Ctrl+F7 twice", {{CTRL, F7}, {CTRL}, {F7, CTRL}}, 0, 1, 3, 0, "VSync On"},
        {"F10", {{F10}, {F10}}, 0, 1, 3, 1, ""},
        {"Esc with others", {{F6, ESC, F7, F10}}, 0, 1, 3, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same registers, a cleared message list and a running game,
        // because the Esc case sets GameRunning to 0.
        memset(MessageStrings, 0, sizeof MessageStrings);
        Registers[REG_FRAME_SKIP] = 0;
        Registers[REG_FRAME_LOCK] = 1;
        Registers[REG_VSYNC] = 3;
        Registers[REG_DISPLAY_FLAGS] = 0;
        WinMenuPressedKey = 0;
        GameRunning = 1;
        Frames(c.frames);
        EXPECT_EQ(Registers[REG_FRAME_SKIP], c.skip);
        EXPECT_EQ(Registers[REG_FRAME_LOCK], c.lock);
        EXPECT_EQ(Registers[REG_VSYNC], c.vsync);
        EXPECT_EQ(Registers[REG_DISPLAY_FLAGS], c.display);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(GameRunning, std::string(c.name) == "Esc with others" ? 0 : 1);
    }
    // The quit counter is not reset between cases, so one request in total means only the Esc case
    // asked the front end to quit.
    EXPECT_EQ(Null_Quit_Requests, 1u);
}

// F5 lowers frame skip by one. From 0 or 1 the skip reaches zero, which restores each blitter
// entry and sets the phase to 0. From 2 it only drops to 1, so the skipping entries and phase 3
// stay as they were.
TEST_F(HotKeys, F5ReachingZeroRestoresEveryDrawEntry)
{
    for (int32_t skip : {0, 1, 2}) {
        SCOPED_TRACE(skip);
        Registers[REG_FRAME_SKIP] = skip;
        Registers[REG_FRAME_SKIP_PHASE] = 3;
        // This swaps in the skipping entries, so before F5 each swapped entry differs from its
        // Real_Blitters counterpart.
        Skip_Draw_Entries();
        WinMenuPressedKey = 0;
        Frames({{F5}});
        const bool restored = skip <= 1;
        EXPECT_EQ(Registers[REG_FRAME_SKIP_PHASE], restored ? 0 : 3);
// The macro expands once per entry of BLITTER_SET_SWAPPED, so every swapped entry is checked under
// its own name.
#define YARV_CHECK_ENTRY(type, name, ...) EXPECT_EQ(Blitters.name == Real_Blitters.name, restored) << #name;
        BLITTER_SET_SWAPPED(YARV_CHECK_ENTRY)
#undef YARV_CHECK_ENTRY
    }
}

// Holding F4 for three frames switches full screen once. A frame with nothing held is needed
// before the next press switches it back.
TEST_F(HotKeys, F4SwitchesFullScreenOnce)
{
    Frames({{F4}, {F4}, {F4}});
    EXPECT_EQ(FullScreen, 1);
    Frames({{}, {F4}});
    EXPECT_EQ(FullScreen, 0);
}

TEST_F(HotKeys, ScreenshotsTakeTheRenderBuffersViews)
{
    TempDir dir;
    ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
    const struct {
        uint32_t mode;
        int width, height;
    } cases[] = {{0, 320, 240}, {1, 320, 224}, {2, 320, 480}, {5, 424, 240}, {6, 424, 480}, {20, 320, 240}};
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Set_Draw_Mode(c.mode);
        WinMenuPressedKey = 0;
        Save_ScreenShot();
        char name[32];
        snprintf(name, sizeof name, "sh%06d.tga", number);
        EXPECT_EQ(LastMessage(), std::string("Saved ") + name);
        const std::string tga = ReadFileText(dir.path + "/" + name);
        ASSERT_GE(tga.size(), 18u);
        // In a TGA header the width is stored little-endian in bytes 12 and 13 and the height in
        // bytes 14 and 15. Byte 2 is the image type: 9 is run-length colour-mapped and 10 is
        // run-length true colour.
        EXPECT_EQ(uint8_t(tga[12]) | uint8_t(tga[13]) << 8, c.width);
        EXPECT_EQ(uint8_t(tga[14]) | uint8_t(tga[15]) << 8, c.height);
        EXPECT_EQ(uint8_t(tga[2]), c.mode == 20 ? 10 : 9);   // true colour in the 32-bit mode
        // Files are named sh000000.tga upward, and the register counts the screenshots taken, so
        // it equals the next file number.
        EXPECT_EQ(Registers[REG_SCREENSHOT_NUMBER], ++number);
        EXPECT_EQ(WinMenuPressedKey, 1);
    }
}

TEST_F(HotKeys, ToggleTwoPlayersTwiceComesBack)
{
    const struct {
        uint32_t mode;
        uint32_t split_mode, back_mode;
    } cases[] = {{0, 2, 0}, {1, 2, 0}, {5, 5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Set_Draw_Mode(c.mode);
        Registers[REG_PALETTE_BANK] = 1;
        Toggle_2P_Mode();
        EXPECT_EQ(Play_Type, 2);
        EXPECT_EQ(Registers[REG_DRAW_MODE], int32_t(c.split_mode));
        Toggle_2P_Mode();
        EXPECT_EQ(Play_Type, 0);
        EXPECT_EQ(Registers[REG_DRAW_MODE], int32_t(c.back_mode));
        EXPECT_EQ(Registers[REG_PALETTE_BANK], 0);
    }
}

TEST_F(HotKeys, GameSelectFromTheSelectionScreenOnlyRestartsIt)
{
    Game_Mode = 128;
    Registers[REG_LEVEL_STATE] = 1;
    Registers[REG_ACT_LOADED] = 2;
    DBTabSelection = 3;
    DBMenuSelection = 7;
    // From game mode 128 the jump only resets the tab to -2 and the menu selection to 0; the
    // loaded act and the game mode are left unchanged.
    Go_To_GameSelect();
    EXPECT_EQ(DBTabSelection, -2);
    EXPECT_EQ(DBMenuSelection, 0);
    EXPECT_EQ(Registers[REG_ACT_LOADED], 2);
    EXPECT_EQ(Game_Mode, 128);
}

} // namespace
