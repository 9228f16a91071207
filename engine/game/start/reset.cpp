// Reset_Start: every part of the start library's state back to its start-up value.
#include "game/start/start.h"

#include "game/start/reset.h"

void Reset_Start()
{
    CMDLN_Position = 0;
    GameRunning = 1;
    WinMenuPressedKey = 0;
    Reset_Start_Null_Front_End();
}
