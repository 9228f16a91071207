// Reset_Files: every part of the subsystem's state back to its start-up value.
#include "files/files.h"

#include "files/reset.h"
#include "script/script.h"

void Reset_Files()
{
    // The compiler first: closing its include files reaches through the pack layer, and it frees
    // the local tables that the alias lookup reads.
    Reset_Files_Compiler();
    Reset_Files_Blocks();
    Reset_Files_Aliases();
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
    LocalRegisterReserve = FIRST_LOCAL_REGISTER;

    rns = 0;
}
