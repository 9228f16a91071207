// Presenting a frame through the macOS program's OpenGL view against the Linux program's SDL
// video, both on one virtual X server the benchmark starts: per frame, Show_Buffer into the view's
// buffer, drawRect (texture upload, the quad, the swap) and glFinish (Mesa's software renderer),
// beside Show_Buffer_SDL into an SDL 1.2 video surface (the conversion and the flip), timed in turn
// in the same run. Draw modes 0 and 5, single and double size, 32 bits. Counters: both times per
// frame and their ratio (GL / SDL).
#include "CocoaGL/CocoaGL.h"
#include "linux/front.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "CommonIO/buffer/buffer.h"
#include "script/script.h"
#include "present_frame.h"
#include "timing.h"
#include "xvfb_server.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    int mode;
    uint8_t scaling;
};

// The server, the application and the main window of the process, made by the first case.
struct Screen {
    std::unique_ptr<XvfbServer> server;
    CocoaGL::BasicOpenGLView *view = nullptr;
    bool ready = false;
};

Screen &The_Screen()
{
    static Screen screen = [] {
        Screen s;
        s.server = std::make_unique<XvfbServer>(24);
        if (s.server->Display().empty())
            return s;
        setenv("DISPLAY", s.server->Display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_WINDOWID");
        if (SDL_Init(SDL_INIT_VIDEO) < 0)
            return s;
        NSApplication::sharedApplication();
        NSWindow *window = (new NSWindow)->initWithContentRect_styleMask_backing_defer(
            NSMakeRect(0, 0, 320, 240), NSTitledWindowMask | NSClosableWindowMask,
            NSBackingStoreBuffered, false);
        s.view = (new CocoaGL::BasicOpenGLView)->initWithFrame(NSMakeRect(0, 0, 320, 240));
        // The benchmark converts and draws the frames itself.
        s.view->timer->invalidate();
        window->setContentView(s.view);
        s.view->release();
        s.view->awakeFromNib();
        window->makeKeyAndOrderFront(nullptr);
        s.ready = true;
        return s;
    }();
    return screen;
}

// Runs the stand-in's run loop until the view is w x h and drawn, at most 30 s.
bool Settle(CocoaGL::BasicOpenGLView *view, int w, int h)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.05);
        if (view->frame().size.width == w && view->frame().size.height == h &&
            NSOpenGLContext::currentContext() == view->openGLContext())
            return true;
    }
    return false;
}

void BM_Present_GL(benchmark::State &state, Case c)
{
    Screen &screen = The_Screen();
    if (!screen.ready) {
        state.SkipWithError("no X server with OpenGL and SDL video");
        return;
    }
    std::vector<int32_t> registers;
    Present_Frame_Setup(registers, c.mode, c.scaling);

    int w, h;
    CocoaGL::Mode_Window_Size(c.mode, c.scaling, &w, &h);
    CocoaGL::BasicOpenGLView *view = screen.view;
    CocoaGL::SetMainWindowSize(w, h);
    if (!Settle(view, w, h)) {
        state.SkipWithError("the view did not take its size");
        Present_Frame_Teardown();
        return;
    }
    int sw, sh;
    Picture_Size(c.mode, 0, windowsize, fullscreensize, &sw, &sh);
    Set_Video_Mode_SDL(uint16_t(sw), uint16_t(sh), 0);

    double gl = 0, sdl = 0;
    for (auto _ : state) {
        gl += Timed([&] {
            view->Aim_Screen_Buffer();
            Show_Buffer();
            view->openGLContext()->makeCurrentContext();
            view->drawRect(view->bounds());
            glFinish();
        });
        sdl += Timed([] { Show_Buffer_SDL(); });
    }
    state.counters["gl_ms"] = benchmark::Counter(gl * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["sdl_ms"] = benchmark::Counter(sdl * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = gl / sdl;

    Present_Frame_Teardown();
}

// BM_Present_GL/mode<m>_<single|double>.
[[maybe_unused]] const bool Registered = [] {
    for (int mode : {0, 5})
        for (uint8_t scaling : {0, 1}) {
            const std::string name =
                "BM_Present_GL/mode" + std::to_string(mode) + (scaling ? "_double" : "_single");
            benchmark::RegisterBenchmark(name.c_str(), BM_Present_GL, Case{mode, scaling})
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace
