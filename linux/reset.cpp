/*
 * Puts the Linux front end back in its starting state: audio closed, default window sizes, video,
 * drawing, pacing and input reset, and a zeroed shell record made current with the GTK mouse
 * handlers.
 */
#include "linux/audio.h"
#include "linux/front.h"
#include "linux/joysticks.h"
#include "linux/keys.h"
#include "linux/mouse.h"
#include "linux/pace.h"

#include <cstring>

void Reset_Linux()
{
    Close_Audio_SDL();
    windowsize = 0;
    fullscreensize = 1;
    MenuBarShown = 1;
    Reset_Linux_Video();
    Reset_Linux_Drawing();
    Reset_Linux_Pacing();
    Reset_Linux_Keys();
    Reset_Linux_Mouse();
    Reset_Linux_Joysticks();
    memset(&Main_Shell, 0, sizeof Main_Shell);
    Shell = &Main_Shell;
    Window_Mouse_Handlers = Mouse_Handlers_GTK();
}
