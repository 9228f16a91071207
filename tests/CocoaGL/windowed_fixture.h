// The main interface in a window on an X server of this process: made by the first test that
// needs one and kept to the process's end, as a program connects to its display once.
#pragma once

#include "cocoa_display.h"
#include "cocoa_fixture.h"
#include "picture_reference.h"
#include "x_keys.h"
#include "x_readback.h"
#include "x_windows.h"
#include "xvfb_server.h"

#include "game/start/start.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

struct WindowedView : CocoaEngine {
    Display *display = nullptr;
    CocoaGL::BasicOpenGLView *view = nullptr;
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
        view = (new CocoaGL::BasicOpenGLView)->initWithFrame(NSMakeRect(0, 0, 320, 240));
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

    // The main window takes the keyboard, as a user's click would give it.
    bool Focus() { return Run_Until([&] { return Take_Focus(display, window); }); }
};
