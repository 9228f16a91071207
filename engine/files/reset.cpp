// Reset_Files: every part of the subsystem's state back to its start-up value.
#include "files/files.h"

#include "files/reset.h"

void Reset_Files()
{
    Reset_Files_Aliases();
    // The script's files first: closing them puts a written file in place.
    Close_Script_Files();
    Forget_Script_Save_Files();
    Reset_Files_Pack();

    NoAliases = 0;
    CurrentScript = nullptr;

    NoQuitError = 0;
    AliasReturn = 255;
    memset(tempstring, 0, sizeof tempstring);

    NumGameTexts = 0;
    NumZoneTexts = 0;
    Num_Game_EnemyDefs = 0;
    Num_Zone_EnemyDefs = 0;
    Num_Game_UserTables = 0;
}
