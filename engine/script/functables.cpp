/*
 * Holds the function list of each script kind, each split into game, zone and act parts in that
 * order, and releases their entries. Release_From frees every entry from an index on and lowers
 * Total_Count to that index. It also clears the shared XMFunc tracker when its number falls in the
 * released range, whichever list is being cleared. For the game list it also drops the queued game
 * functions. The zone and act clears find their start from the counts of the parts before them.
 */
#include "script/script.h"

#include "script/reset.h"

#include <cstdlib>

FuncMeta GameFuncData;
FuncMeta MoverFuncsData;
FuncMeta DrawerFuncsData;
FuncMeta CollisionFuncsData;
FuncMeta ProjectileCollisionFuncsData;
FuncMeta AnimationFuncsData;
FuncMeta DBPlaceFuncsData;
FuncMeta DBDrawFuncsData;
FuncMeta PlayerFuncsData;
// -1 means no tracked function; every release that reaches it stores -1.
std::atomic<int16_t> XMFunc{-1};
uint16_t CurrFuncID;
// Counts each call of Release_Func_Instructions, including calls on entries with nothing to free.
uint64_t Func_Records_Released = 0;

namespace {

void Release_Entry(FuncEntry &entry)
{
    Release_Func_Instructions(&entry);
    free(entry.Name);
    free(entry.Path);
    entry = FuncEntry{};
}

// Releases the entries from `first` on and lowers the total to it. The tracker's function is
// dropped when it is one of them, by its number alone: the rule holds for every list.
void Release_From(FuncMeta *list, uint16_t first)
{
    // Clamped so a start past the end releases nothing and never raises the total.
    if (first > list->Total_Count)
        first = list->Total_Count;
    for (uint32_t s = first; s < list->Total_Count; s++)
        Release_Entry(list->Entries[s]);
    list->Total_Count = first;
    // -1 read as 16 bits is 65535, which is at least any start, so an empty tracker stays -1.
    if ((uint16_t)XMFunc.load() >= first)
        XMFunc.store(-1);
    if (list == &GameFuncData)
        Drop_Queued_Game_Functions();
}

} // namespace

void Release_Func_Instructions(FuncEntry *entry)
{
    Func_Records_Released++;
    if (entry->Instructions)
        for (uint32_t i = 0; i < entry->Count; i++)
            free(entry->Instructions[i]);
    free(entry->Instructions);
    free(entry->Lines);
    entry->Instructions = nullptr;
    entry->Lines = nullptr;
    entry->Count = 0;
}

void Clear_Game_Funcs(FuncMeta *list)
{
    Release_From(list, 0);
    list->Game_Count = list->Zone_Count = list->Act_Count = 0;
}

void Clear_Funcs_From(FuncMeta *list, uint16_t first)
{
    Release_From(list, first);
}

void Clear_Zone_Funcs(FuncMeta *list)
{
    Release_From(list, list->Game_Count);
    list->Zone_Count = list->Act_Count = 0;
}

void Clear_Act_Funcs(FuncMeta *list)
{
    // With Game_Count 10 and Zone_Count 4, release starts at entry 14.
    Release_From(list, (uint16_t)(list->Game_Count + list->Zone_Count));
    list->Act_Count = 0;
}

void Free_Func_List(FuncMeta *list)
{
    // Entries past the total may hold what a name pass recorded.
    for (uint32_t s = 0; list->Entries && s < list->Entries_Size; s++)
        Release_Entry(list->Entries[s]);
    free(list->Entries);
    *list = FuncMeta{};
}

void Reset_Script_FuncLists()
{
    for (FuncMeta *list : {&GameFuncData, &MoverFuncsData, &DrawerFuncsData, &CollisionFuncsData,
                           &ProjectileCollisionFuncsData, &AnimationFuncsData, &DBPlaceFuncsData,
                           &DBDrawFuncsData, &PlayerFuncsData})
        Free_Func_List(list);
    XMFunc.store(-1);
}
