// Reset_Flow: every part of the game flow's state back to its start-up value.
#include "game/flow/flow.h"

#include "game/flow/reset.h"

#include <cstring>

void Reset_Flow()
{
    Reset_Flow_KeyMaps();
    Reset_Flow_Timer();
    NewMode = 0;
    Game_Mode = 0;
    memset(GlobalRed, 0, sizeof GlobalRed);
    memset(GlobalGreen, 0, sizeof GlobalGreen);
    memset(GlobalBlue, 0, sizeof GlobalBlue);
}
