// Reading back the window SDL draws into.
#pragma once

#include "x_readback.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

// The X window SDL draws into.
inline Window SDL_X_Window()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0)
        return 0;
    return info.info.x11.window;
}

// Waits until the window is viewable; false when it is not within 30 s (a loaded machine maps
// late, and the wait ends as soon as it shows).
inline bool Wait_Viewable(Display *display, Window window)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable)
            return true;
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}
