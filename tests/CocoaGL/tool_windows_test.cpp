// Tool windows: the table of entries and the resize rule without a window, then real windows on
// an X server of this process, drawn by their callbacks, focused, resized and closed.
#include "cocoa_display.h"
#include "cocoa_fixture.h"
#include "testsupport.h"
#include "x_keys.h"
#include "x_readback.h"
#include "x_windows.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace CocoaGL;

// ---------------------------------------------------------------------------
// Without a window.
// ---------------------------------------------------------------------------

ScreenEntry *Hand_Made_Entry(int min_w, int min_h, int max_w, int max_h)
{
    ScreenEntry *e = new ScreenEntry;
    e->MinWidth = min_w, e->MinHeight = min_h, e->MaxWidth = max_w, e->MaxHeight = max_h;
    return e;
}

TEST_F(CocoaEngine, ScreenPropertiesAreTheEntrysLimits)
{
    Screens = {Hand_Made_Entry(16, 16, 65535, 65535)};
    NumScreens = 1;
    const int expected[] = {16, 16, 65535, 65535, 0};
    for (int type = 0; type < 5; type++)
        EXPECT_EQ(GetScreenProperty(0, type), expected[type]) << "type " << type;
    EXPECT_EQ(GetScreenProperty(0, 256 + 2), 65535) << "the type's low 8 bits";
    // No entry: 0, and nothing else does anything.
    for (int index : {-1, 1, 70000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetScreenProperty(index, 0), 0);
        DoWindow(index);
        DrawWindow(index);
        ResizeWindow(index, 10, 10);
        ActivateWindow(index, 1);
        DoCloseWindow(index);
        CloseWindow(index);
    }
}

// A table of 65535 entries (indices up to 0xFFFE, below the main window's identifier) takes no
// more, and a picture without pixels is no window: -1, and nothing opens.
TEST_F(CocoaEngine, AFullTableOrAnEmptyPictureOpensNothing)
{
    ScreenEntry held;
    Screens.assign(MAX_SCREENS, &held);
    NumScreens = uint16_t(MAX_SCREENS);
    EXPECT_EQ(AddScreen("Too many", 32, 32, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Screens.size(), size_t(MAX_SCREENS));
    Screens.clear();
    NumScreens = 0;
    for (const auto &[width, height] : {std::pair{0, 10}, {10, 0}, {-5, 10}}) {
        EXPECT_EQ(AddScreen("Empty", width, height, nullptr, nullptr, nullptr, nullptr), -1);
        EXPECT_TRUE(Screens.empty());
    }
}

// While the user drags, a tool window keeps within its entry's limits, the heights with the
// title bar; the main window takes what it is offered.
TEST_F(CocoaEngine, AToolWindowsResizeKeepsWithinItsEntrysLimits)
{
    Screens = {Hand_Made_Entry(16, 16, 400, 300)};
    NumScreens = 1;
    BasicOpenGLView *view = (new BasicOpenGLView)->initWithFrame(NSMakeRect(0, 0, 100, 100));
    view->MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(32, 32, 65535, 65535, 22, 0);
    struct Case {
        const char *name;
        NSSize proposed, answer;
    };
    const Case cases[] = {
        {"below", {10, 20}, {16, 38}},
        {"inside", {100, 100}, {100, 100}},
        {"above", {500, 400}, {400, 322}},
        {"narrow and tall", {8, 1000}, {16, 322}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const NSSize answer = view->windowWillResize_toSize(nullptr, c.proposed);
        EXPECT_EQ(std::make_pair(answer.width, answer.height),
                  std::make_pair(c.answer.width, c.answer.height));
    }
    view->ID = MAIN_WINDOW;
    const NSSize main = view->windowWillResize_toSize(nullptr, NSMakeSize(10, 20));
    EXPECT_EQ(std::make_pair(main.width, main.height), std::make_pair(10.0, 20.0));
    view->release();
}

// ---------------------------------------------------------------------------
// In windows.
// ---------------------------------------------------------------------------

// What the callbacks saw.
struct Seen {
    int draws = 0, active_draws = 0, closes = 0;
    int mouse_x = -1, mouse_y = -1;
    bool own_palette = true;
    // A callback that closes its window, then opens one with this title (none: "").
    bool close_in_callback = false;
    std::string reopen;
    int reopened = -2;
};
Seen seen;

constexpr uint32_t RED = 0x00FF0000, GREEN = 0x0000FF00;

// The left half in colour 1 of the palette, the right half in colour 2.
void Paint(ScreenEntry *e)
{
    seen.own_palette = seen.own_palette && LongPal == EditorPal && GetPalette == EditorGetPal &&
                       e->Pal == EditorPal;
    seen.mouse_x = mouse_x;
    seen.mouse_y = mouse_y;
    for (uint32_t y = 0; y < e->ScreenHeight; y++)
        for (uint32_t x = 0; x < e->ScreenWidth; x++)
            e->Pixels[y * e->ScreenWidth + x] = LongPal[x < e->ScreenWidth / 2 ? 1 : 2];
    if (seen.close_in_callback) {
        CloseWindow(e->Index);
        if (!seen.reopen.empty())
            seen.reopened = AddScreen(seen.reopen.c_str(), 64, 64, nullptr, Paint, Paint, nullptr);
    }
}
void On_Draw(ScreenEntry *e)
{
    seen.draws++;
    Paint(e);
}
void On_Draw_Active(ScreenEntry *e)
{
    seen.active_draws++;
    Paint(e);
}
void On_Close(ScreenEntry *)
{
    seen.closes++;
}

struct ToolWindows : CocoaEngine {
    Display *display = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(Display_Ready()) << "no X server";
        CocoaEngine::SetUp();
        display = XOpenDisplay(getenv("DISPLAY"));
        ASSERT_NE(display, nullptr);
        seen = Seen{};
        EditorPal[1] = RED;
        EditorPal[2] = GREEN;
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    int Open(const char *title, int width, int height)
    {
        return AddScreen(title, width, height, On_Close, On_Draw, On_Draw_Active, nullptr);
    }
    Window X_Window(const char *title)
    {
        Window w = 0;
        Run_Until([&] { return (w = Find_Titled(display, title)) != 0; });
        return w;
    }
    // Whether the window comes to show red on its left half and green on its right.
    bool Shows_Halves(Window w, int width, int height)
    {
        return Run_Until([&] {
            WindowPicture p;
            if (!Read_Window(display, w, width, height, &p))
                return false;
            for (int y : {0, height / 2, height - 1})
                for (int x : {0, width / 2 - 1, width / 2, width - 1}) {
                    const Rgb c = p.At(x, y);
                    const bool left = x < width / 2;
                    if (c.r != (left ? 255 : 0) || c.g != (left ? 0 : 255) || c.b != 0)
                        return false;
                }
            return true;
        });
    }
};

// The first window takes slot 0 of an empty table and shows its callback's picture in the
// tool palette's colours; its limits are 16 x 16 to 65535 x 65535.
TEST_F(ToolWindows, TheFirstWindowShowsItsCallbacksPicture)
{
    uint8_t *const game_get = GetPalette;
    uint32_t *const game_pal = LongPal;
    EXPECT_EQ(Open("Tool one", 200, 100), 0);
    EXPECT_EQ(NumScreens, 1);
    EXPECT_EQ(Screens[0]->Index, 0);
    EXPECT_EQ(GetScreenProperty(0, 0), 16);
    EXPECT_EQ(GetScreenProperty(0, 3), 65535);
    const Window w = X_Window("Tool one");
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(Shows_Halves(w, 200, 100));
    EXPECT_GT(seen.draws + seen.active_draws, 0);
    EXPECT_TRUE(seen.own_palette);
    EXPECT_EQ(LongPal, game_pal) << "the game's palette back after each frame";
    EXPECT_EQ(GetPalette, game_get);
    EXPECT_EQ(window[0]->styleMask(), 15u);
}

// The window manager's close: OnClose once, the slot empty, no frame after; the next window
// takes slot 0 again, and with 256 open the next is number 256.
TEST_F(ToolWindows, ClosingEmptiesTheSlotAndEndsTheFrames)
{
    ASSERT_EQ(Open("Closing", 200, 100), 0);
    const Window w = X_Window("Closing");
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(Run_Until([] { return seen.draws + seen.active_draws > 2; }));
    Close_Window(display, w);
    ASSERT_TRUE(Run_Until([] { return Screens[0] == nullptr; }));
    EXPECT_EQ(seen.closes, 1);
    const int frames = seen.draws + seen.active_draws;
    NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.3);
    EXPECT_EQ(seen.draws + seen.active_draws, frames) << "a frame after the close";
    EXPECT_EQ(seen.closes, 1);

    for (int i = 0; i < 256; i++)
        ASSERT_EQ(Open(("Many " + std::to_string(i)).c_str(), 32, 32), i);
    EXPECT_EQ(Open("The 257th", 32, 32), 256) << "the whole index, not its low 8 bits";
    EXPECT_EQ(NumScreens, 257);
}

// A focused window draws with OnDrawActive, an unfocused one with OnDraw; a key typed into it
// reaches the game's keys, and the pointer its entry.
TEST_F(ToolWindows, FocusChoosesTheCallbackAndKeysReachTheGame)
{
    ASSERT_EQ(Open("Focus A", 200, 100), 0);
    ASSERT_EQ(Open("Focus B", 200, 100), 1);
    const Window a = X_Window("Focus A"), b = X_Window("Focus B");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(Run_Until([&] { return Take_Focus(display, a) && Screens[0]->Active; }));
    EXPECT_EQ(Screens[1]->Active, 0);
    seen.draws = seen.active_draws = 0;
    ASSERT_TRUE(Run_Until([] { return seen.active_draws > 0 && seen.draws > 0; }))
        << "A draws active, B not";

    Fake_Keys(display, {XK_a}, true);
    EXPECT_TRUE(Run_Until([] { return raw_keys[30] == 1; }));
    Fake_Keys(display, {XK_a}, false);
    EXPECT_TRUE(Run_Until([] { return raw_keys[30] == 0; }));

    ASSERT_TRUE(Run_Until([&] { return Take_Focus(display, b) && Screens[1]->Active; }));
    EXPECT_EQ(Screens[0]->Active, 0);

    ScreenPlace place;
    ASSERT_TRUE(Window_Place(display, b, &place));
    XTestFakeMotionEvent(display, -1, place.x + 20, place.y + 30, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(Run_Until([] { return Screens[1]->MouseX == 20 && Screens[1]->MouseY == 30; }))
        << Screens[1]->MouseX << ", " << Screens[1]->MouseY;
}

// The pointer's position reaches the callback kept inside the picture.
TEST_F(ToolWindows, ThePointerReachesTheCallbackInsideThePicture)
{
    ASSERT_EQ(Open("Pointer", 200, 100), 0);
    std::vector<uint8_t> frame(200 * 100 * 4);
    ScreenBuffer = frame.data();
    ScreenBufferSize = uint32_t(frame.size());
    struct Case {
        int x, y, seen_x, seen_y;
    };
    for (const Case &c : {Case{-3, 500, 0, 99}, Case{250, -1, 199, 0}, Case{17, 42, 17, 42}}) {
        SetMouseLocation(0, c.x, c.y);
        DoWindow(0);
        EXPECT_EQ(std::make_pair(seen.mouse_x, seen.mouse_y), std::make_pair(c.seen_x, c.seen_y))
            << c.x << ", " << c.y;
    }
    EXPECT_EQ(reinterpret_cast<uint32_t *>(frame.data())[0], RED) << "converted into the frame";
    ScreenBuffer = nullptr;
    ScreenBufferSize = 0;
}

// A callback that closes its own window: no conversion, the palettes back, the entry freed after
// the callback (the sanitizer watches), even when the callback opened another window in its slot.
TEST_F(ToolWindows, ACallbackThatClosesItsWindowIsSafe)
{
    for (const char *reopen : {"", "Reopened"}) {
        SCOPED_TRACE(*reopen ? "reopening" : "closing only");
        seen = Seen{};
        ASSERT_EQ(Open("Closes itself", 200, 100), 0);
        std::vector<uint8_t> frame(200 * 100 * 4, 0x5A);
        ScreenBuffer = frame.data();
        ScreenBufferSize = uint32_t(frame.size());
        uint32_t *const pal = LongPal;
        uint8_t *const get = GetPalette;
        seen.close_in_callback = true;
        seen.reopen = reopen;
        DoWindow(0);
        EXPECT_EQ(seen.closes, 1);
        EXPECT_EQ(LongPal, pal);
        EXPECT_EQ(GetPalette, get);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 0x5A), ptrdiff_t(frame.size()))
            << "converted after the close";
        if (*reopen) {
            EXPECT_EQ(seen.reopened, 0) << "the slot is free at once";
            ASSERT_NE(Screens[0], nullptr);
            EXPECT_EQ(Screens[0]->ScreenWidth, 64u);
            seen.close_in_callback = false;
            CloseWindow(0);
        }
        EXPECT_EQ(Screens[0], nullptr);
        ScreenBuffer = nullptr;
        ScreenBufferSize = 0;
        NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.05);
    }
}

// Dragged to 300 x 200 the picture takes the size and is drawn with OnDraw though the window is
// active; dragged to 8 x 8 the view is held at 32 x 32.
TEST_F(ToolWindows, AResizedWindowDrawsItsNewPicture)
{
    ASSERT_EQ(Open("Resized", 200, 100), 0);
    const Window w = X_Window("Resized");
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(Run_Until([&] { return Take_Focus(display, w) && Screens[0]->Active; }));
    ASSERT_TRUE(Shows_Halves(w, 200, 100));
    seen.draws = 0;
    // Clear of the screen's bottom edge, which would cut the picture read back.
    XMoveResizeWindow(display, w, 100, 100, 300, 200);
    XSync(display, False);
    ASSERT_TRUE(Run_Until([] { return Screens[0]->ScreenWidth == 300; }));
    EXPECT_EQ(Screens[0]->ScreenHeight, 200u);
    EXPECT_EQ(newview[0]->DrawWidth, 300u);
    EXPECT_GE(seen.draws, 1) << "the resize draws with OnDraw, active or not";
    EXPECT_EQ(Screens[0]->Active, 1);
    EXPECT_TRUE(Shows_Halves(w, 300, 200));

    XResizeWindow(display, w, 8, 8);
    XSync(display, False);
    EXPECT_TRUE(Run_Until([&] {
        XWindowAttributes a;
        return XGetWindowAttributes(display, w, &a) && a.width == 32 && a.height == 32 &&
               newview[0]->Width == 32 && newview[0]->Height == 32;
    })) << newview[0]->Width << "x" << newview[0]->Height;
    EXPECT_EQ(Screens[0]->ScreenWidth, 32u);
    EXPECT_TRUE(Shows_Halves(w, 32, 32));
}

} // namespace
