#include "linux/front.h"
#include "linux/keys.h"
#include "linux/pace.h"

#include <cstring>

void Reset_Linux()
{
    windowsize = 0;
    fullscreensize = 1;
    MenuBarShown = 1;
    Reset_Linux_Video();
    Reset_Linux_Drawing();
    Reset_Linux_Pacing();
    Reset_Linux_Keys();
    memset(&Main_Shell, 0, sizeof Main_Shell);
    Shell = &Main_Shell;
    Window_Mouse_Handlers = MouseHandlers{};
}
