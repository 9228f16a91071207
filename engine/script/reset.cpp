// Reset_Script: every part of the interpreter's state back to its start-up value.
#include "script/script.h"

#include "script/reset.h"

#include <cstdlib>

void Reset_Script()
{
    Reset_Script_Registers();
    Reset_Script_Scheduler();

    Reset_Script_FuncLists();
    Reset_Script_Texts();
    Reset_Script_UserTables();
    CurrFuncID = 0;
    free(key_table);
    key_table = nullptr;
    Total_Keys = 0;
    Num_KeyFlags_In_Map = 0;

    CurrFuncStruct = nullptr;
    RunningFuncStruct = nullptr;
    BreakFunction = 0;
    ThisFunc = nullptr;
    Curr_Animation = nullptr;
    RunningAnimation = nullptr;
}
