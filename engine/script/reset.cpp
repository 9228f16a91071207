// Reset_Script: every part of the interpreter's state back to its start-up value.
#include "script/script.h"

#include "script/reset.h"

#include <cstdlib>

namespace {

// The game's function list owns its entries, their instruction records, names, paths and line
// tables.
void Free_Function_List(FuncMeta &list)
{
    for (uint32_t f = 0; list.Entries && f < list.Total_Count; f++) {
        FuncEntry &entry = list.Entries[f];
        for (uint32_t i = 0; entry.Instructions && i < entry.Count; i++)
            free(entry.Instructions[i]);
        free(entry.Instructions);
        free(entry.Name);
        free(entry.Path);
        free(entry.Lines);
    }
    free(list.Entries);
    list = FuncMeta{};
}

} // namespace

void Reset_Script()
{
    Reset_Script_Registers();
    Reset_Script_Scheduler();

    Free_Function_List(GameFuncData);
    CurrFuncID = 0;

    CurrFuncStruct = nullptr;
    RunningFuncStruct = nullptr;
    BreakFunction = 0;
    ThisFunc = nullptr;
    Curr_Animation = nullptr;
    RunningAnimation = nullptr;
}
