// The Linux program's frame tick: GTK calls it whenever it is idle; it decides from a millisecond
// clock whether an engine frame is due and runs it. The clock and the sleep are replaceable so
// that the pacing can be tested without SDL.
#pragma once

#include <glib.h>

#include <cstdint>

// Milliseconds of the clock (SDL_GetTicks) at the start of this call, when the last paced frame
// was made due, and at the start of the current one-second count. 32 bits wide on purpose: the
// unsigned differences stay right across the clock's wrap after 49 days.
extern uint32_t dwCurrTick;
extern uint32_t dwLastTick;
extern uint32_t dwSecondsTick;

struct PaceClock {
    uint32_t (*Ticks)();       // the millisecond clock
    void (*Sleep)(uint32_t ms); // a sleep of that many milliseconds
};
// SDL_GetTicks and SDL_Delay until a test installs its own.
extern PaceClock PaceTime;

// Steps 2 to 6 of a tick: reads the clock, paces (frame lock on and Backspace not held, or the
// sound wait running: a frame once 16 ms have passed since the last, else a 1 ms sleep; otherwise
// a frame on every call), keeps the frames-per-second count and takes the due frame off
// AdvanceFrame. True when a frame is to run now.
bool Pace_Tick();
// The GTK idle callback: applies a requested draw mode, then when a frame is due takes the mouse
// (Mouse_Frame_SDL), drains the joysticks and runs the frame (Run_Frame).
// Always TRUE, so that GTK keeps calling it. data (the shell window) is not read.
gboolean Lin_MainLoop(gpointer data);

// The pacing clock back to SDL's and the tick values to 0.
void Reset_Linux_Pacing();
