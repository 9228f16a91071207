// The main window's frame: what one tick of its view's timer runs.
#include "CocoaGL/CocoaGL.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/frontend.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "script/script.h"

#include <cstdlib>

namespace CocoaGL {

// 0.01666, not 1/60: the tick comes that long after the previous frame's work ended.
const double Frame_Intervals[2] = {0.01666, 0.00001};
double FPS_Hand_Over;

void Mode_Window_Size(int32_t mode, uint8_t doubled, int *width, int *height)
{
    switch (mode) {
    case 0:
    case 1:
    case 20:
        *width = doubled ? 640 : 320, *height = doubled ? 480 : 240;
        return;
    case 5:
    case 25:
        *width = doubled ? 848 : 424, *height = doubled ? 480 : 240;
        return;
    case 6:
    case 26:
        *width = 848, *height = 480;
        return;
    default:
        *width = 640, *height = 480;
        return;
    }
}

void SetMainWindowSize(int width, int height)
{
    if (!mainview)
        return;
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    // Identifier 0 for a moment: Width_Height then sizes the picture and buffer as well.
    mainview->MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(w, h, w, h, TITLE_HEIGHT, 0);
    mainview->Width_Height(w, h);
    mainview->MinWidth_MinHeight_MaxWidth_MaxHeight_TitleHeight_SID(w, h, w, h, TITLE_HEIGHT,
                                                                    MAIN_WINDOW);
    mainview->DrawWidth_DrawHeight(w, h);
}

void E02MainLoop()
{
    if (Registers[REG_DRAW_MODE] != NewMode) {
        // A mode it drops leaves the current one, whose size the window takes all the same.
        Do_Set_Screen_Mode();
        int width, height;
        Mode_Window_Size(Registers[REG_DRAW_MODE], videodouble, &width, &height);
        SetMainWindowSize(width, height);
    }
    const double now = CFAbsoluteTimeGetCurrent() * 1000;
    if (now - FPS_Hand_Over >= 1000) {
        curfps = FPSCounter;
        FPSCounter = 0;
        FPS_Hand_Over = now;
    }
    FPSCounter++;
    Mouse_Check();
    // A tool window's frame draws elsewhere.
    Curr_DB = reinterpret_cast<uint16_t *>(double_buffer);
    // The keys (Check_Keys as FrontEnd.ReadKeys), the pause branch or the frame, the hot keys.
    Run_Frame();
    if (!GameRunning)
        exit(0);
}

} // namespace CocoaGL
