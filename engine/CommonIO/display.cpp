/*
 * Reports the window size for each draw mode, clears the render buffer, and keeps display entry
 * points that do nothing here.
 */
#include "CommonIO/CommonIO.h"

#include "script/script.h"

#include <cstring>

void GetWindowDimensions(int *width, int *height)
{
    const bool doubled = videodouble != 0;
    // Modes 2, 3, 4, 6 and 26 give a fixed size whatever the doubling; an unlisted mode leaves
    // both outputs untouched.
    switch (Registers[REG_DRAW_MODE]) {
    case 0:
    case 1:
    case 20:
        *width = doubled ? 640 : 320;
        *height = doubled ? 480 : 240;
        break;
    case 2:
    case 3:
    case 4:
        *width = 640;
        *height = 480;
        break;
    case 5:
    case 25:
        *width = doubled ? 848 : 424;
        *height = doubled ? 480 : 240;
        break;
    case 6:
    case 26:
        *width = 848;
        *height = 480;
        break;
    default:
        break;
    }
}

void Fill_Buffer(int value)
{
    // Only the low byte of value fills each byte.
    if (double_buffer)
        memset(double_buffer, value & 255, BufferSize);
}

// The display itself belongs to the front ends; these entry points have nothing left to do.
void Wait_For_Vsync() {}
void Set_Video_Mode() {}
void Set_Video_Mode_SVGA() {}
void VESA_SetPage() {}
void Allocate_Buffer() {}
void Free_Buffer() {}
