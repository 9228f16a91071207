// The frame tick of the Linux program.
#include "linux/pace.h"

#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "linux/joysticks.h"
#include "linux/mouse.h"
#include "script/script.h"

#include <SDL.h>

uint32_t dwCurrTick;
uint32_t dwLastTick;
uint32_t dwSecondsTick;

namespace {

// The held plane of the key table starts here; Backspace is scan code 14.
constexpr uint32_t HELD_PLANE = 128;
constexpr uint32_t KEY_BACKSPACE = 14;
// A paced frame is due once more than this many milliseconds have passed (at most 62.5 per s).
constexpr uint32_t FRAME_WAIT_MS = 15;
constexpr uint32_t SECOND_MS = 1000;

uint32_t Sdl_Ticks() { return SDL_GetTicks(); }
void Sdl_Sleep(uint32_t ms) { SDL_Delay(ms); }

constexpr PaceClock SDL_CLOCK = {Sdl_Ticks, Sdl_Sleep};

} // namespace

PaceClock PaceTime = SDL_CLOCK;

bool Pace_Tick()
{
    dwCurrTick = PaceTime.Ticks();
    const bool backspace_held = key_table && key_table[HELD_PLANE + KEY_BACKSPACE];
    const bool paced = (Registers[REG_FRAME_LOCK] != 0 && !backspace_held) || soundwaitcount != 0;
    if (!paced) {
        AdvanceFrame++;
    } else if (uint32_t(dwCurrTick - dwLastTick) <= FRAME_WAIT_MS) {
        PaceTime.Sleep(1);
    } else {
        AdvanceFrame++;
        dwLastTick = dwCurrTick;
    }
    if (uint32_t(dwCurrTick - dwSecondsTick) >= SECOND_MS) {
        curfps = FPSCounter;
        FPSCounter = 0;
        TimerValue = 0;
        dwSecondsTick = dwCurrTick;
    }
    if (AdvanceFrame == 0)
        return false;
    AdvanceFrame--;
    FPSCounter++;
    return true;
}

gboolean Lin_MainLoop(gpointer)
{
    Do_Set_Screen_Mode();
    if (Pace_Tick()) {
        // Only GTK's handlers move the pointer and SDL's events carry none, so taking the mouse
        // before the frame reads its keys gives the frame what it would see after them.
        Mouse_Frame_SDL();
        Joystick_Drain();
        Run_Frame();
    }
    return TRUE;
}

void Reset_Linux_Pacing()
{
    PaceTime = SDL_CLOCK;
    dwCurrTick = 0;
    dwLastTick = 0;
    dwSecondsTick = 0;
}
