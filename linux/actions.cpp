// The menu and hot-key actions over the window state. Restarting video goes through the engine's
// hook (Init_Video_SDL in the program), so that the actions run and are tested without a display.
#include "linux/front.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"

uint8_t windowsize;
uint8_t fullscreensize = 1;
uint8_t MenuBarShown = 1;

namespace {

void Restart_Video()
{
    if (Video_Restart_Hook)
        Video_Restart_Hook();
}

// Changing the size of the display kind that is not active only records it: the next
// Toggle_FullScreen takes it.
void Set_Size(uint8_t &size, uint8_t from, uint8_t to, uint8_t full_screen, uint8_t scaling)
{
    if (size != from)
        return;
    size = to;
    if (FullScreen != full_screen)
        return;
    Restart_Video();
    videodouble = scaling;
}

} // namespace

void Menu_Window_Single() { Set_Size(windowsize, 1, 0, 0, 0); }
void Menu_Window_Double() { Set_Size(windowsize, 0, 1, 0, 1); }
void Set_Window_Size_ScanLine() { Set_Size(windowsize, 0, 1, 0, 2); }
void Set_FullScreen_Size_Single() { Set_Size(fullscreensize, 1, 0, 1, 0); }
void Set_FullScreen_Size_Double() { Set_Size(fullscreensize, 0, 1, 1, 1); }
void Set_FullScreen_Size_ScanLine() { Set_Size(fullscreensize, 0, 1, 1, 2); }

void Menu_Filter_None() { TVBlur = 0; }
void Menu_Filter_TV_Blur() { TVBlur = 1; }
void Menu_Filter_Anti_Alias() { TVBlur = 2; }

void Toggle_FullScreen()
{
    FullScreen = FullScreen ? 0 : 1;
    videodouble = FullScreen ? fullscreensize : windowsize;
    Restart_Video();
}
