// The OpenGL view: its frame buffer for every draw mode and size, and, in a window on an X server of
// this process, the frame it shows and the graphics error it reports.
#include "cocoa_display.h"
#include "cocoa_fixture.h"
#include "picture_reference.h"
#include "testsupport.h"
#include "windowed_fixture.h"

#include "CommonIO/buffer/buffer.h"
#include "game/start/start.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace CocoaGL;

// ---------------------------------------------------------------------------
// The buffer, without a window.
// ---------------------------------------------------------------------------

TEST_F(CocoaEngine, TheBufferHoldsThePictureInPowersOfTwoZeroed)
{
    // A view that is not the main one: its picture is what it is given.
    BasicOpenGLView *view = (new BasicOpenGLView)->initWithFrame(NSMakeRect(0, 0, 320, 240));
    struct Case {
        uint32_t width, height, tex_width, tex_height;
    };
    const Case cases[] = {
        {320, 240, 512, 256}, {848, 480, 1024, 512}, {256, 256, 256, 256}, {0, 0, 1, 1}, {257, 1, 512, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        view->DrawWidth_DrawHeight(c.width, c.height);
        EXPECT_EQ(view->DrawWidth, c.width);
        EXPECT_EQ(view->DrawHeight, c.height);
        EXPECT_EQ(view->TexWidth, c.tex_width);
        EXPECT_EQ(view->TexHeight, c.tex_height);
        EXPECT_EQ(view->OldTexWidth, c.tex_width);
        EXPECT_EQ(view->OldTexHeight, c.tex_height);
        // Read whole: the allocation holds every texel (320 x 240: 524288 bytes), all black.
        const size_t texels = size_t(c.tex_width) * c.tex_height;
        EXPECT_EQ(std::count(view->fb, view->fb + texels, 0u), ptrdiff_t(texels));
    }

    // A new buffer takes ScreenBuffer along when it named the old one, and only then.
    view->DrawWidth_DrawHeight(320, 240);
    ScreenBuffer = reinterpret_cast<uint8_t *>(view->fb) + 40;
    view->DrawWidth_DrawHeight(848, 480);
    EXPECT_EQ(ScreenBuffer, reinterpret_cast<uint8_t *>(view->fb));
    EXPECT_EQ(ScreenBufferSize, 848u * 480 * 4);
    std::vector<uint8_t> elsewhere(16);
    ScreenBuffer = elsewhere.data();
    view->DrawWidth_DrawHeight(320, 240);
    EXPECT_EQ(ScreenBuffer, elsewhere.data());
    ScreenBuffer = nullptr;
    view->release();
}

// Every draw mode at both sizes, windowed and full screen: the converted frame lies centred in
// the main view's picture, which holds it whole; the rest of the buffer stays black.
TEST_F(CocoaEngine, EveryDrawModeFitsTheMainViewsPicture)
{
    BasicOpenGLView *view = Main_View();
    view->timer->invalidate();
    std::mt19937 rng(12);
    for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 20, 25, 26})
        for (uint8_t doubled : {0, 1})
            for (uint8_t full : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", double " << int(doubled)
                                                << ", full screen " << int(full));
                FullScreen = full;
                videodouble = doubled;
                Set_Draw_Mode(uint32_t(mode));
                // The size the window asks for: the full-screen picture, or the mode's window.
                int asked_w = doubled ? 848 : 424, asked_h = doubled ? 480 : 240;
                if (!full)
                    Mode_Window_Size(mode, doubled, &asked_w, &asked_h);
                SetMainWindowSize(asked_w, asked_h);
                view->Aim_Screen_Buffer();
                Random_Frame(rng);

                int w, h;
                Show_Buffer_Size(doubled, &w, &h);
                ASSERT_GT(w * h, 0);
                std::vector<uint32_t> packed(size_t(w) * h);
                uint8_t *const screen = ScreenBuffer;
                const uint32_t size = ScreenBufferSize;
                const int32_t pitch = ScreenPitch;
                ScreenBuffer = reinterpret_cast<uint8_t *>(packed.data());
                ScreenBufferSize = uint32_t(packed.size() * 4);
                ScreenPitch = 0;
                Show_Buffer();
                ScreenBuffer = screen;
                ScreenBufferSize = size;
                ScreenPitch = pitch;
                Show_Buffer();

                const uint32_t dw = view->DrawWidth, dh = view->DrawHeight;
                EXPECT_EQ(dw, uint32_t(std::max(asked_w, w)));
                EXPECT_EQ(dh, uint32_t(std::max(asked_h, h)));
                const uint32_t left = (dw - uint32_t(w)) / 2, top = (dh - uint32_t(h)) / 2;
                int wrong = 0;
                for (uint32_t y = 0; y < dh && wrong < 3; y++)
                    for (uint32_t x = 0; x < dw && wrong < 3; x++) {
                        const bool inside = x >= left && x < left + uint32_t(w) && y >= top &&
                                            y < top + uint32_t(h);
                        const uint32_t want =
                            inside ? packed[size_t(y - top) * w + (x - left)] : 0;
                        const uint32_t got = view->fb[size_t(y) * dw + x];
                        if (got != want) {
                            ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << got
                                          << ", expected " << want;
                            wrong++;
                        }
                    }
                const size_t texels = size_t(view->TexWidth) * view->TexHeight;
                EXPECT_EQ(std::count(view->fb + size_t(dw) * dh, view->fb + texels, 0u),
                          ptrdiff_t(texels - size_t(dw) * dh))
                    << "written past the picture";
            }
    ScreenBuffer = nullptr;
    view->release();
}

// ---------------------------------------------------------------------------
// A view in a window, on this process's X server.
// ---------------------------------------------------------------------------

// The converted frame reaches the window pixel for pixel, through the texture and the quad.
TEST_F(WindowedView, TheWindowShowsTheConvertedFrame)
{
    std::mt19937 rng(3);
    for (int mode : {0, 5})
        for (uint8_t doubled : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", double " << int(doubled));
            videodouble = doubled;
            Set_Draw_Mode(uint32_t(mode));
            int w, h;
            Mode_Window_Size(mode, doubled, &w, &h);
            SetMainWindowSize(w, h);
            Random_Frame(rng);
            view->Aim_Screen_Buffer();
            Show_Buffer();
            std::string difference;
            EXPECT_TRUE(Shows_Frame(mode, doubled, w, h, &difference)) << difference;
            EXPECT_EQ(view->Width, uint32_t(w));
            EXPECT_EQ(view->Height, uint32_t(h));
            EXPECT_EQ(mainwindow->frame().size.height, h + TITLE_HEIGHT);
        }
}

// The decorations the window asks of a window manager (Motif hints); -1 when it asks nothing.
long Decorations(Display *display, Window window)
{
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    long decorations = -1;
    if (XGetWindowProperty(display, window, hints, 0, 5, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count >= 3) {
        const long *fields = reinterpret_cast<const long *>(data);
        if (fields[0] & 2)
            decorations = fields[2];
    }
    if (data)
        XFree(data);
    return decorations;
}

// The place of a top-level window in the stacking order, bottom first; -1 when it is none.
int Stacking_Place(Display *display, Window window)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    int place = -1;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; i++)
            if (children[i] == window)
                place = int(i);
    if (children)
        XFree(children);
    return place;
}

// Whether the window shows the view's picture stretched over it: points that fall well inside a
// texel (away from its edges) read back as that texel. The first difference goes to *difference.
bool Shows_Stretched(Display *display, Window window, const BasicOpenGLView *view,
                     std::string *difference)
{
    const int w = int(view->Width), h = int(view->Height);
    WindowPicture picture;
    if (!Read_Window(display, window, w, h, &picture)) {
        *difference = "no read-back";
        return false;
    }
    auto texel = [](int pixel, uint32_t texels, int pixels, int *index) {
        const double at = (pixel + 0.5) * texels / pixels;
        *index = int(at);
        const double inside = at - *index;
        return inside > 0.2 && inside < 0.8;
    };
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 11) {
            int tx, ty;
            if (!texel(x, view->DrawWidth, w, &tx) || !texel(y, view->DrawHeight, h, &ty))
                continue;
            const uint32_t v = view->fb[size_t(ty) * view->DrawWidth + tx];
            const Rgb want{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
            if (!Same_Colour(picture.At(x, y), want, picture.bits)) {
                *difference = "at " + std::to_string(x) + ", " + std::to_string(y) +
                              " (texel " + std::to_string(tx) + ", " + std::to_string(ty) + ")";
                return false;
            }
        }
    return true;
}

// F4 (the FullScreen item's key, taken before the view sees it) puts the main window at level 25
// over the strip, borderless over the whole 1280 x 1024 screen with the picture stretched over
// it; F4 again brings back its origin, its title bar and a 424 x 240 view. A windowed size chosen
// in full screen only resizes the borderless window at the screen's origin.
TEST_F(WindowedView, F4GoesFullScreenOverTheStripAndBack)
{
    std::mt19937 rng(21);
    Random_Frame(rng);
    ScreenPlace windowed;
    ASSERT_TRUE(Run_Until([&] { return Window_Place(display, window, &windowed); }));
    const NSRect frame = mainwindow->frame();
    const uint32_t style = mainwindow->styleMask();
    const Window strip = Window(StandIn_Menu_Strip_Window());
    ASSERT_NE(strip, 0u);
    ASSERT_TRUE(Focus());
    ScreenPlace place;
    const auto placed = [&](ScreenPlace want) {
        return Run_Until([&] { return Window_Place(display, window, &place) && place == want; });
    };
    for (uint8_t size : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "full-screen size " << int(size));
        fullscreensize = size;
        Fake_Keys(display, {XK_F4}, true);
        EXPECT_TRUE(placed({0, 0, 1280, 1024}));
        EXPECT_EQ(raw_keys[62], 0) << "F4 reached the view";
        Fake_Keys(display, {XK_F4}, false);
        EXPECT_EQ(FullScreen, 1);
        EXPECT_EQ(mainwindow->level(), FULL_SCREEN_LEVEL);
        EXPECT_EQ(mainwindow->styleMask(), uint32_t(NSBorderlessWindowMask));
        EXPECT_EQ(Decorations(display, window), 0);
        EXPECT_GT(Stacking_Place(display, window), Stacking_Place(display, strip));
        EXPECT_EQ(view->DrawWidth, size ? 848u : 424u);
        EXPECT_EQ(view->DrawHeight, size ? 480u : 240u);
        EXPECT_EQ(videodouble, size);
        EXPECT_EQ(view->TitleHeight, 0);
        EXPECT_TRUE(Run_Until([&] { return view->Width == 1280 && view->Height == 1024; }));
        view->Aim_Screen_Buffer();
        Show_Buffer();
        std::string difference;
        EXPECT_TRUE(Run_Until([&] { return Shows_Stretched(display, window, view, &difference); }))
            << difference;

        if (size == 0) {
            view->f_win320_240(nullptr);
            EXPECT_TRUE(placed({0, 1024 - 240 - TITLE_HEIGHT, 320, 240 + TITLE_HEIGHT}));
            EXPECT_EQ(FullScreen, 1);
            EXPECT_EQ(windowsize, 0);
        }

        Type_Keys(display, {XK_F4});
        EXPECT_TRUE(placed({windowed.x, windowed.y, 424, 240}));
        EXPECT_EQ(FullScreen, 0);
        EXPECT_EQ(mainwindow->frame().origin.x, frame.origin.x);
        EXPECT_EQ(mainwindow->frame().origin.y, frame.origin.y);
        EXPECT_EQ(mainwindow->frame().size.width, 424);
        EXPECT_EQ(mainwindow->frame().size.height, 240 + TITLE_HEIGHT);
        EXPECT_EQ(mainwindow->level(), NSNormalWindowLevel);
        EXPECT_EQ(mainwindow->styleMask(), style);
        EXPECT_NE(Decorations(display, window), 0);
        EXPECT_TRUE(mainwindow->standardWindowButton(NSWindowZoomButton)->isHidden());
        EXPECT_EQ(view->DrawWidth, 424u);
        EXPECT_EQ(view->DrawHeight, 240u);
        EXPECT_EQ(view->TitleHeight, TITLE_HEIGHT);
        EXPECT_EQ(videodouble, 0);
        EXPECT_TRUE(Run_Until([&] { return view->Width == 424 && view->Height == 240; }));
    }
}

// A view that counts the moves it is sent.
struct CountingView : NSView {
    int moves = 0;
    void mouseMoved(NSEvent *) override { moves++; }
};

// A motion reaches the view once, however many tracking areas take the point (the main view adds
// one at each size change and keeps them all).
TEST_F(WindowedView, AMoveReachesItsViewOnceWhateverItsTrackingAreas)
{
    NSWindow *w = (new NSWindow)->initWithContentRect_styleMask_backing_defer(
        NSMakeRect(0, 0, 64, 48), NSTitledWindowMask, NSBackingStoreBuffered, false);
    auto *counter = static_cast<CountingView *>((new CountingView)->initWithFrame(
        NSMakeRect(0, 0, 64, 48)));
    w->setContentView(counter);
    counter->release();
    for (int i = 0; i < 3; i++) {
        NSTrackingArea *area = (new NSTrackingArea)->initWithRect_options_owner_userInfo(
            NSMakeRect(0, 0, 64, 48), NSTrackingMouseMoved | NSTrackingActiveAlways, counter,
            nullptr);
        counter->addTrackingArea(area);
        area->release();
    }
    const NSPoint points[] = {StandIn_Window_Location(counter, 3, 4),
                              StandIn_Window_Location(counter, 60, 40)};
    for (const NSPoint &at : points)
        w->sendEvent(StandIn_Motion_Event(0, at, 0, w));
    EXPECT_EQ(counter->moves, 2);
    w->close();
}

// Standard error of the process while `work` runs.
std::string Standard_Error_Of(const std::function<void()> &work)
{
    TempDir dir;
    const std::string path = dir.Sub("stderr.txt");
    fflush(stderr);
    const int saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
    work();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return ReadFileText(path);
}

// True when the text is "Error: invalid enumerant (at time: N.N secs).\n" for some N.
bool Is_Error_Line(const std::string &text)
{
    const std::string head = "Error: invalid enumerant (at time: ", tail = " secs).\n";
    if (text.size() < head.size() + tail.size() + 3 || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string seconds = text.substr(head.size(), text.size() - head.size() - tail.size());
    const size_t point = seconds.find('.');
    return point != std::string::npos && point > 0 && point + 2 == seconds.size() &&
           seconds.find_first_not_of("0123456789.") == std::string::npos;
}

// A graphics error in the view's context is reported once, by the next draw, with the time.
TEST_F(WindowedView, AGraphicsErrorIsLoggedOnce)
{
    // Once the view has drawn, its context is the current one.
    ASSERT_TRUE(Run_Until([&] { return NSOpenGLContext::currentContext() == view->openGLContext(); }));
    const std::string log = Standard_Error_Of([&] {
        view->openGLContext()->makeCurrentContext();
        glEnable(GLenum(0x7FFF));
        // Several displays: the error is there for the first only.
        NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.15);
    });
    EXPECT_TRUE(Is_Error_Line(log)) << log;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
