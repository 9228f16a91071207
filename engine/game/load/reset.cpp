// Reset_GameLoad: every part of the loaders' state back to its start-up value.
#include "game/load/gameload.h"

#include <cstdlib>
#include <cstring>

// Clears the zone list and the starting selection, sets the definition extension back to "def",
// and drops every command-line warp and register override.
void Reset_GameLoad()
{
    Clear_Zones_List();
    Reset_GameLoad_Zones();
    Start_Zone = Start_Act = Start_Char_1 = Start_Char_2 = 0;
    strcpy(Def_File_Extension, "def");

    CMDLN_Warp = 0;
    Check_Start_Act = false;
    CMDLN_Warp_Zone = 0;
    free(CMDLN_Warp_ZoneName);
    CMDLN_Warp_ZoneName = nullptr;
    CMDLN_Warp_Act = CMDLN_Warp_P1 = CMDLN_Warp_P2 = CMDLN_Warp_PlayMode = 0;
    free(CMDLN_RegIDs);
    free(CMDLN_RegVals);
    free(CMDLN_RegIsGame);
    // The pointers are nulled after the free so that a later reset or reuse does not free them
    // again.
    CMDLN_RegIDs = CMDLN_RegVals = nullptr;
    CMDLN_RegIsGame = nullptr;
    CMDLN_NumRegs = 0;

}
