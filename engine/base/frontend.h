// The front-end hooks: the engine's only way to reach a front end. A program installs its own
// members before start-up; the start library has a null front end for running without a window.
// They sit in the base layer so that every library may call them (the random seed takes the clock).
#pragma once

#include <cstdint>

struct FrontEndHooks {
    // Fills the four key planes of key_table from the keys held now, once per frame.
    void (*ReadKeys)();
    // Shows the frame that Show_Buffer has just converted into ScreenBuffer.
    void (*Present)();
    // Sets the window's title (plain text).
    void (*SetTitle)(const char *title);
    // Sets the window's icon from "icon/icon.ico" in the current folder and returns 1; returns 0
    // after falling back to the engine's own icon.
    int (*SetIcon)();
    // Switches between a window and full screen.
    void (*ToggleFullScreen)();
    // Ends the front end's loop; the engine has set GameRunning to 0 first.
    void (*Quit)();
    // Seconds since 1970: the one clock of every time-based seed.
    int64_t (*Clock)();
};

// The value of the clock while no front end is installed, so that runs repeat exactly.
constexpr int64_t FIXED_CLOCK = 1000000000;

// The installed members. Until a program installs its own (and after Reset_Base) they are inert:
// no key is ever read, frames go nowhere, the title, icon, full screen and quit do nothing, and
// the clock stands at FIXED_CLOCK.
extern FrontEndHooks FrontEnd;
// Puts the inert members back.
void ResetFrontEnd();
