// The mouse handlers driven with made-up GTK events (no display), and the per-frame click edges
// and clamping.
#include "linux/mouse.h"

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "front_fixture.h"
#include "game/frame/frame.h"
#include "linux/joysticks.h"
#include "linux/keys.h"
#include "linux/pace.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct MouseFixture : FrontFixture {
    // Static, so the lambda given to Mouse_Window_Focused can read it without a capture; each test
    // sets it to decide whether a press, release or wheel event over the window counts.
    static inline bool focused;
    // 512 entries, because the wheel test reads both keys[scan] and keys[128 + scan] for the wheel
    // scan codes.
    std::array<uint8_t, 512> keys{};
    // Any record other than the shell's pointer stands for a drawing window's, which Mouse_Motion
    // never halves.
    MouseWindow other{};   // a drawing window's record

    MouseFixture()
    {
        focused = true;
        Mouse_Window_Focused = [](GtkWidget *) -> gboolean { return focused; };
        // key_table points into this fixture's array for the length of one test; the destructor
        // nulls it again so nothing writes into the array once the fixture is gone.
        key_table = keys.data();
        // A 320 x 240 view: the clamping cases below expect 319 and 239 as the largest frame
        // positions.
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
    }
    ~MouseFixture() override { key_table = nullptr; }

    // A motion event with both the window position and the root position, so a case can tell which
    // one the handler took; the handler must return FALSE, which in GTK lets other handlers see
    // the event too.
    static void Move(MouseWindow *record, double x, double y, double x_root, double y_root)
    {
        GdkEventMotion event{};
        event.type = GDK_MOTION_NOTIFY;
        event.x = x;
        event.y = y;
        event.x_root = x_root;
        event.y_root = y_root;
        EXPECT_FALSE(Mouse_Motion(nullptr, &event, record));
    }
    // Every press and release goes to the shell's record, with GTK's button numbers (1 left, 2
    // middle, 3 right, higher ones extra buttons).
    static void Button(bool press, guint button)
    {
        GdkEventButton event{};
        event.type = press ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE;
        event.button = button;
        if (press)
            EXPECT_FALSE(Mouse_Button_Press(nullptr, &event, &Shell->pointer));
        else
            EXPECT_FALSE(Mouse_Button_Release(nullptr, &event, &Shell->pointer));
    }
    // Only the direction is set: the wheel handler needs no position.
    static void Wheel(GdkScrollDirection direction)
    {
        GdkEventScroll event{};
        event.type = GDK_SCROLL;
        event.direction = direction;
        EXPECT_FALSE(Mouse_Scroll(nullptr, &event, &Shell->pointer));
    }
};

TEST_F(MouseFixture, MotionIsHalvedOnlyForTheDoubledShellOutsideMode4)
{
    struct Case {
        uint8_t full_screen;
        uint8_t doubled;
        int32_t mode;
        bool shell;
        double x, y;   // in the window; the root position is 1000 further
        int32_t want_x, want_y;
    };
    // Doubled shell: 101 / 2 gives 50 and 51 / 2 gives 25; with doubled 2, 101.9 is first cut to
    // 101 and then halved. Negative halves round down: -3 gives -2 and -1 stays -1. In full screen
    // the root position is taken, 1005 and 1006, halved to 502 and 503 when doubled.
    const Case cases[] = {
        {0, 1, 0, true, 101, 51, 50, 25},
        {0, 2, 1, true, 101.9, 51.9, 50, 25},      // scan lines double too; cut, then halved
        {0, 1, 4, true, 101, 51, 101, 51},         // mode 4 is never shown doubled
        {0, 0, 0, true, 101.9, 51.5, 101, 51},
        {0, 1, 0, false, 101, 51, 101, 51},        // a drawing window is never halved
        {0, 0, 0, true, -3.7, -0.5, -3, 0},        // cut toward zero
        {0, 1, 0, true, -3, -1, -2, -1},           // a negative half stays negative
        {1, 0, 0, true, 5, 6, 1005, 1006},         // full screen: the root position
        {1, 1, 0, true, 5, 6, 502, 503},
    };
    // FullScreen, videodouble and the draw mode carry over from case to case, so every case sets
    // all three.
    for (const Case &c : cases) {
        FullScreen = c.full_screen;
        videodouble = c.doubled;
        Registers[REG_DRAW_MODE] = c.mode;
        MouseWindow *record = c.shell ? &Shell->pointer : &other;
        // Root positions lie 1000 further, so a full-screen result can never be mistaken for a
        // window one.
        Move(record, c.x, c.y, c.x + 1000, c.y + 1000);
        EXPECT_EQ(record->mouse_x, c.want_x) << "at (" << c.x << ", " << c.y << ") mode " << c.mode;
        EXPECT_EQ(record->mouse_y, c.want_y) << "at (" << c.x << ", " << c.y << ") mode " << c.mode;
    }
}

TEST_F(MouseFixture, TheFramePositionIsTheShellsClampedToTheView)
{
    struct Case {
        int32_t x, y, want_x, want_y;
    };
    // Negative positions clamp to 0 and anything at or past the view's size to its last pixel: 320
    // gives 319, 240 gives 239 and 5000 gives 319.
    const Case cases[] = {
        {50, 25, 50, 25},   {-5, -1, 0, 0},       {320, 240, 319, 239},
        {319, 0, 319, 0},   {5000, 10, 319, 10},  {0, 239, 0, 239},
    };
    for (const Case &c : cases) {
        Shell->pointer.mouse_x = c.x;
        Shell->pointer.mouse_y = c.y;
        // Mouse_Frame_SDL copies the shell's pointer into the frame's mouse_x and mouse_y, clamped
        // to 0 through REG_VIEW_WIDTH - 1 and REG_VIEW_HEIGHT - 1.
        Mouse_Frame_SDL();
        EXPECT_EQ(mouse_x, c.want_x) << c.x;
        EXPECT_EQ(mouse_y, c.want_y) << c.y;
        // The window keeps the pointer as it came.
        EXPECT_EQ(Shell->pointer.mouse_x, c.x);
    }
}

TEST_F(MouseFixture, ClicksAreEdgesOfTheButtonSeenAtEachFrame)
{
    // Per frame: the button events since the last frame, then what the frame shows.
    enum Event { NONE, PRESS, RELEASE, PRESS_RELEASE };
    struct Frame {
        Event left, right;
        int32_t down_l, click_l, hold_l, down_r, click_r, hold_r;
    };
    // Clicked is 1 only on the first frame a button is seen down, while Holding follows the
    // button. In frame 2 the left button is still down (click 0, hold 1) and the right one is new
    // (click 1). In frame 4 both events fall between two frames, so the check sees the left button
    // up and no click at all.
    const Frame frames[] = {
        {PRESS, NONE, 1, 1, 1, 0, 0, 0},
        {NONE, PRESS, 1, 0, 1, 1, 1, 1},
        {RELEASE, NONE, 0, 0, 0, 1, 0, 1},
        {PRESS_RELEASE, RELEASE, 0, 0, 0, 0, 0, 0},   // too short for any frame to see
        {PRESS, PRESS, 1, 1, 1, 1, 1, 1},
        {NONE, NONE, 1, 0, 1, 1, 0, 1},
    };
    int number = 0;
    for (const Frame &f : frames) {
        number++;
        // For each frame the left button's events come before the right one's, always press before
        // release.
        for (auto [event, button] : {std::pair{f.left, 1u}, std::pair{f.right, 3u}}) {
            if (event == PRESS || event == PRESS_RELEASE)
                Button(true, button);
            if (event == RELEASE || event == PRESS_RELEASE)
                Button(false, button);
        }
        // Mouse_Check_SDL samples each button once: only the state at this call counts, however
        // many events came since the last frame.
        Mouse_Check_SDL();
        EXPECT_EQ(left_mouse_button, f.down_l) << "frame " << number;
        EXPECT_EQ(Clicked_Left_Mouse_Button, f.click_l) << "frame " << number;
        EXPECT_EQ(Holding_Left_Mouse_Button, f.hold_l) << "frame " << number;
        EXPECT_EQ(right_mouse_button, f.down_r) << "frame " << number;
        EXPECT_EQ(Clicked_Right_Mouse_Button, f.click_r) << "frame " << number;
        EXPECT_EQ(Holding_Right_Mouse_Button, f.hold_r) << "frame " << number;
    }
}

TEST_F(MouseFixture, TheMiddleButtonAndUnfocusedClicksDoNothingOtherButtonsAreReported)
{
    // A middle press and release, even with the focus, reach none of the button values.
    Button(true, 2);
    Button(false, 2);
    focused = false;
    Button(true, 1);
    Button(true, 3);
    Button(true, 8);
    Mouse_Check_SDL();
    EXPECT_EQ(left_mouse_button | right_mouse_button | Clicked_Left_Mouse_Button |
                  Clicked_Right_Mouse_Button,
              0);
    // The unfocused press of button 8 leaves the last message line empty, just as it leaves the
    // buttons untouched.
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "");

    focused = true;
    Button(true, 8);
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "MOUSE BUTTON 8");
    Button(true, 1);
    focused = false;
    // The release comes while the window is unfocused and is dropped, so the button the focused
    // press put down stays down.
    Button(false, 1);
    Mouse_Check_SDL();
    EXPECT_EQ(left_mouse_button, 1) << "a release elsewhere is not seen";
}

TEST_F(MouseFixture, AWheelNotchIsAOneFramePressAndNeedsTheFocus)
{
    struct Case {
        GdkScrollDirection direction;
        bool focus;
        int scan;   // -1: nothing pressed
    };
    // Only up and down notches map to a wheel key; left and right notches, and any notch without
    // the focus, press nothing.
    const Case cases[] = {
        {GDK_SCROLL_UP, true, KEY_WHEEL_UP},     {GDK_SCROLL_DOWN, true, KEY_WHEEL_DOWN},
        {GDK_SCROLL_LEFT, true, -1},             {GDK_SCROLL_RIGHT, true, -1},
        {GDK_SCROLL_UP, false, -1},
    };
    for (const Case &c : cases) {
        focused = c.focus;
        Wheel(c.direction);
        // The first fold shows the notch's scan code pressed in both halves of the table; the
        // second fold, one frame later, finds nothing left pressed.
        Fold_Raw_Keys();
        for (int scan : {KEY_WHEEL_UP, KEY_WHEEL_DOWN}) {
            EXPECT_EQ(keys[scan], scan == c.scan) << "direction " << c.direction << " scan " << scan;
            EXPECT_EQ(keys[128 + scan], scan == c.scan) << "direction " << c.direction;
        }
        Fold_Raw_Keys();
        EXPECT_EQ(keys[128 + KEY_WHEEL_UP] | keys[128 + KEY_WHEEL_DOWN], 0) << c.direction;
    }
}

TEST(MouseHandlers, TheWindowsConnectTheMouseHandlersAfterAReset)
{
    // Reset_Linux fills Window_Mouse_Handlers with the four handlers every window connects.
    Reset_Linux();
    EXPECT_EQ(Window_Mouse_Handlers.motion, G_CALLBACK(Mouse_Motion));
    EXPECT_EQ(Window_Mouse_Handlers.press, G_CALLBACK(Mouse_Button_Press));
    EXPECT_EQ(Window_Mouse_Handlers.release, G_CALLBACK(Mouse_Button_Release));
    EXPECT_EQ(Window_Mouse_Handlers.scroll, G_CALLBACK(Mouse_Scroll));
}

// The tick takes the pointer and drains the joysticks only on the calls that run a frame.
TEST(MouseTick, TheTickTakesTheMouseAndDrainsTheJoysticksOnTheFramesItRuns)
{
    Reset_Linux();
    TempDir dir;
    ASSERT_TRUE(Headless_Start(Write_Test_Game(dir.path).c_str()));
    // The pacing checks below depend on the frame lock: with it on, a frame runs only after more
    // than 15 ms.
    ASSERT_NE(Registers[REG_FRAME_LOCK], 0);
    // A static clock the capture-less lambda can read; the sleep does nothing, so each
    // Lin_MainLoop call returns at once.
    static uint32_t now;
    PaceTime = {[] { return now; }, [](uint32_t) {}};
    int pipe_ends[2];
    // A non-blocking pipe stands in for joystick 0: one axis event is written in, and after a
    // frame a read of the empty pipe returns -1 instead of blocking.
    ASSERT_EQ(pipe2(pipe_ends, O_NONBLOCK), 0);
    Joysticks[0].fd = pipe_ends[0];
    const js_event event{0, 100, JS_EVENT_AXIS, 0};
    ASSERT_EQ(write(pipe_ends[1], &event, sizeof event), ssize_t(sizeof event));

    // Out of range on purpose: the frame clamps 5000 to REG_VIEW_WIDTH - 1 and -7 to 0.
    Shell->pointer.mouse_x = 5000;
    Shell->pointer.mouse_y = -7;
    left_mouse_button = 1;
    now = 100;
    Lin_MainLoop(nullptr);
    EXPECT_EQ(mouse_x, Registers[REG_VIEW_WIDTH] - 1);
    EXPECT_EQ(mouse_y, 0);
    EXPECT_EQ(Clicked_Left_Mouse_Button, 1);
    js_event left;
    EXPECT_EQ(read(pipe_ends[0], &left, sizeof left), -1) << "drained";

    // 5 ms later no frame is due: nothing is taken.
    Shell->pointer.mouse_x = 10;
    // Only 5 ms after the frame at 100, within the 15 ms wait, so the tick runs no frame and the
    // frame's values keep what the first frame set.
    now = 105;
    Lin_MainLoop(nullptr);
    EXPECT_EQ(mouse_x, Registers[REG_VIEW_WIDTH] - 1);
    EXPECT_EQ(Clicked_Left_Mouse_Button, 1);

    // 20 ms after the last frame one is due; the shell's new x of 10 comes through, and the left
    // button, still down, now counts as held rather than clicked.
    now = 120;
    Lin_MainLoop(nullptr);
    EXPECT_EQ(mouse_x, 10);
    EXPECT_EQ(Clicked_Left_Mouse_Button, 0);
    EXPECT_EQ(Holding_Left_Mouse_Button, 1);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    // Joystick 0 gets its fd back to -1 so nothing later reads the closed pipe.
    Joysticks[0].fd = -1;
}

} // namespace
