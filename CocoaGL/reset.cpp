// The front end's state back to the program's start.
#include "CocoaGL/CocoaGL.h"

#include <cstring>

namespace CocoaGL {

void Reset_CocoaGL()
{
    // The stand-in lets the windows, the views their timers hold and the menus go.
    Reset_CocoaGL_Audio();
    Reset_Tool_Windows();
    mainview = nullptr;
    mainwindow = nullptr;
    Reset_Caps();
    StandIn_Reset();
    initted = 0;
    FPS_Hand_Over = 0;
    gStartTime = 0;
    gErrorTime = 0;
    windowsize = 0;
    fullscreensize = 0;
    mainwinX = mainwinY = 0;
    mainwinpos = NSMakePoint(0, 0);
    mainstylemask = 0;
    keyequiv = 0;
    keyequivstring.clear();
    theItem = nullptr;
    memset(raw_keys, 0, sizeof raw_keys);
    ScrollUpRaw = ScrollDownRaw = 0;
    left_mouse_button = right_mouse_button = middle_mouse_button = 0;
    Holding_Left_Mouse_Button = Holding_Right_Mouse_Button = Holding_Middle_Mouse_Button = 0;
    Clicked_Left_Mouse_Button = Clicked_Right_Mouse_Button = Clicked_Middle_Mouse_Button = 0;
    main_mouse_x = main_mouse_y = 0;
    mouse_x = mouse_y = 0;
}

} // namespace CocoaGL
