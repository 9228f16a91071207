// The macOS program's tests and benchmarks on an X server of the process's own: the server and the
// stand-in's application, made once and kept to the process's end (as a program connects to its
// display once), and the stand-in's run loop run until a condition holds.
#pragma once

#include "CocoaGL/standin/app.h"
#include "xvfb_server.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

// True once the server runs, DISPLAY names it and the application is connected to it.
inline bool Display_Ready()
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
inline bool Run_Until(const std::function<bool()> &check)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!check()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.02);
    }
    return true;
}
