// The menu and hot-key actions over the window state, with the video restart counted.
#include "front_fixture.h"

#include "CommonIO/CommonIO.h"
#include "base/frontend.h"
#include "game/start/start.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Holds the restart count and the four display globals in the order Now fills them; the defaulted
// == lets one EXPECT_EQ compare a whole snapshot.
struct State {
    int restarts;
    uint8_t full_screen, window_size, full_screen_size, scaling;
    bool operator==(const State &) const = default;
};

// Google Test prints a mismatched State through this; the uint8_t fields are cast to int so they
// print as numbers, not as characters.
void PrintTo(const State &s, std::ostream *os)
{
    *os << "restarts " << s.restarts << ", full screen " << int(s.full_screen) << ", sizes "
        << int(s.window_size) << "/" << int(s.full_screen_size) << ", scaling " << int(s.scaling);
}

// The brace order must match State's fields: restarts, FullScreen, windowsize, fullscreensize,
// videodouble.
State Now()
{
    return {FrontFixture::restarts, FullScreen, windowsize, fullscreensize, videodouble};
}

using FrontActions = FrontFixture;

// Each row is {restarts, full screen, window size, full-screen size, scaling}. For example, in
// "Double twice restarts once" the first Menu_Window_Double moves the window size from 0 to 1 with
// scaling 1 and one restart, and the second finds it already doubled and restarts nothing.
TEST_F(FrontActions, SizesRestartOnlyTheActiveDisplayKind)
{
    struct Case {
        const char *what;
        std::vector<void (*)()> actions;
        State after;
    };
    const Case cases[] = {
        {"start-up", {}, {0, 0, 0, 1, 0}},
        {"Double twice restarts once", {Menu_Window_Double, Menu_Window_Double}, {1, 0, 1, 1, 1}},
        {"Single at single size does nothing", {Menu_Window_Single}, {0, 0, 0, 1, 0}},
        {"Double then Single", {Menu_Window_Double, Menu_Window_Single}, {2, 0, 0, 1, 0}},
        {"scan lines", {Set_Window_Size_ScanLine}, {1, 0, 1, 1, 2}},
        {"Double in full screen only records it",
         {Toggle_FullScreen, Menu_Window_Double}, {1, 1, 1, 1, 1}},
        {"... and F4 opens the doubled window",
         {Toggle_FullScreen, Menu_Window_Double, Toggle_FullScreen}, {2, 0, 1, 1, 1}},
        {"a scan-line choice comes back doubled after a toggle",
         {Set_Window_Size_ScanLine, Toggle_FullScreen, Toggle_FullScreen}, {3, 0, 1, 1, 1}},
        {"full-screen single size while windowed", {Set_FullScreen_Size_Single}, {0, 0, 0, 0, 0}},
        {"full-screen sizes while full screen",
         {Toggle_FullScreen, Set_FullScreen_Size_Single, Set_FullScreen_Size_ScanLine},
         {3, 1, 0, 1, 2}},
        {"full-screen double when already double", {Toggle_FullScreen, Set_FullScreen_Size_Double},
         {1, 1, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        // Names the case in any failure from this pass of the loop.
        SCOPED_TRACE(c.what);
        // The three globals and the counter are set after Reset_Linux, so every case starts from
        // the start-up row whatever the previous case ran.
        Reset_Linux();
        FullScreen = 0;
        videodouble = 0;
        restarts = 0;
        for (auto action : c.actions)
            action();
        EXPECT_EQ(Now(), c.after);
    }
}

// The start-up full-screen size is 1, so full screen is 640 by 480; back in the window at size 0
// the width is 320; two toggles make two restarts.
TEST_F(FrontActions, TheFullScreenSizeTakesEffectInFullScreen)
{
    // F4 from the doubled full-screen size to a window at single size and back.
    Toggle_FullScreen();
    int w, h;
    Surface_Size(0, FullScreen, windowsize, fullscreensize, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    Toggle_FullScreen();
    Surface_Size(0, FullScreen, windowsize, fullscreensize, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(Now(), (State{2, 0, 0, 1, 0}));
}

// Each filter sets TVBlur to its own value (TV blur 1, anti-alias 2, none 0) without restarting
// the video.
TEST_F(FrontActions, FiltersChangeNoVideo)
{
    const std::pair<void (*)(), uint8_t> filters[] = {
        {Menu_Filter_TV_Blur, 1}, {Menu_Filter_Anti_Alias, 2}, {Menu_Filter_None, 0}};
    for (auto [action, blur] : filters) {
        action();
        EXPECT_EQ(TVBlur, blur);
    }
    EXPECT_EQ(restarts, 0);
}

TEST_F(FrontActions, LatchedActionsActOnceUntilTheLatchClears)
{
    // Menu_FullScreen sets this latch, so the second call is held off and FullScreen stays 1 with
    // one restart.
    WinMenuPressedKey = 0;
    Menu_FullScreen();
    Menu_FullScreen();
    EXPECT_EQ(FullScreen, 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(WinMenuPressedKey, 1);
    WinMenuPressedKey = 0;
    Menu_FullScreen();
    EXPECT_EQ(FullScreen, 0);

    // Without a shell window the menu bar's flag still follows.
    WinMenuPressedKey = 0;
    // The first hot-key call acts and latches, the second is held off, so the flag ends at 0; the
    // unlatched Toggle_Menu_Bar then sets it back to 1.
    Hotkey_Toggle_Menu_Bar();
    Hotkey_Toggle_Menu_Bar();
    EXPECT_EQ(MenuBarShown, 0);
    Toggle_Menu_Bar();
    EXPECT_EQ(MenuBarShown, 1);
    WinMenuPressedKey = 0;
}

} // namespace

namespace {

TEST_F(FrontActions, F4SeenByTheMenuAndTheHotKeysTogglesOnce)
{
    // 128 + 62 indexes the held plane at F4's scan code, 62, which lies between F1 at 59 and F10
    // at 68 in the key tests.
    std::vector<uint8_t> keys(KEY_PLANE_BYTES);
    key_table = keys.data();
    Total_Keys = KEY_PLANE_BYTES;
    // TestHotKeys reaches the toggle through this hook; ResetFrontEnd below puts it back.
    FrontEnd.ToggleFullScreen = Toggle_FullScreen;
    WinMenuPressedKey = 0;
    keys[128 + 62] = 1;   // F4 held: the accelerator acts, then the hot-key test of each frame
    Menu_FullScreen();
    for (int frame = 0; frame < 3; frame++)
        TestHotKeys();
    EXPECT_EQ(FullScreen, 1);
    EXPECT_EQ(restarts, 1);
    keys[128 + 62] = 0;
    // Releasing F4 lets the hot-key test clear the latch the menu set.
    TestHotKeys();
    EXPECT_EQ(WinMenuPressedKey, 0);
    // In full screen the keys go to SDL's window: the hot-key test alone switches back.
    keys[128 + 62] = 1;
    // With the latch clear, the first held frame toggles and latches; the second frame finds the
    // latch set, so one toggle and one more restart.
    TestHotKeys();
    TestHotKeys();
    EXPECT_EQ(FullScreen, 0);
    EXPECT_EQ(videodouble, 0);
    EXPECT_EQ(restarts, 2);
    ResetFrontEnd();
    // The table points into the local vector, so it is detached before the vector goes.
    key_table = nullptr;
    Total_Keys = 0;
}

} // namespace
