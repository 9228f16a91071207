// The OpenGL view: its frame buffer for every draw mode and size, and, in a window on an X server of
// this process, the frame it shows and the graphics error it reports.
#include "cocoa_fixture.h"
#include "picture_reference.h"
#include "testsupport.h"
#include "x_readback.h"
#include "x_windows.h"
#include "xvfb_server.h"

#include "CommonIO/buffer/buffer.h"
#include "game/start/start.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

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

// The X server and the application of the process: made by the first test that needs a window
// and kept to the process's end, as a program connects to its display once.
bool Display_Ready()
{
    static std::unique_ptr<XvfbServer> server;
    static const bool ready = [] {
        server = std::make_unique<XvfbServer>(24);
        if (server->Display().empty())
            return false;
        setenv("DISPLAY", server->Display().c_str(), 1);
        NSApplication::sharedApplication();
        return true;
    }();
    return ready;
}

// Runs the stand-in's run loop until the check holds; false when it does not within 30 s.
bool Run_Until(const std::function<bool()> &check)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!check()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.02);
    }
    return true;
}

struct WindowedView : CocoaEngine {
    Display *display = nullptr;
    BasicOpenGLView *view = nullptr;
    Window window = 0;

    void SetUp() override
    {
        ASSERT_TRUE(Display_Ready()) << "no X server";
        CocoaEngine::SetUp();
        display = XOpenDisplay(getenv("DISPLAY"));
        ASSERT_NE(display, nullptr);
        // The main interface as the program makes it, its frame timer stopped: the test converts
        // the frames itself.
        NSWindow *w = (new NSWindow)->initWithContentRect_styleMask_backing_defer(
            NSMakeRect(0, 0, 320, 240), NSTitledWindowMask | NSClosableWindowMask,
            NSBackingStoreBuffered, false);
        view = (new BasicOpenGLView)->initWithFrame(NSMakeRect(0, 0, 320, 240));
        view->timer->invalidate();
        w->setContentView(view);
        view->release();
        view->awakeFromNib();
        w->makeKeyAndOrderFront(nullptr);
        ASSERT_TRUE(Run_Until([&] { return (window = Find_Titled(display, Product_Title)) != 0; }));
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    // Whether the window comes to show the frame of the mode at this size, as the converters
    // write it; the first difference goes to *difference.
    bool Shows_Frame(int mode, int scaling, int width, int height, std::string *difference)
    {
        *difference = "no " + std::to_string(width) + "x" + std::to_string(height) + " window";
        return Run_Until([&] {
            XWindowAttributes a;
            WindowPicture picture;
            if (!XGetWindowAttributes(display, window, &a) || a.width != width ||
                a.height != height || !Read_Window(display, window, width, height, &picture))
                return false;
            *difference = Compare_With_Reference(picture, mode, scaling);
            return difference->empty();
        });
    }
};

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
