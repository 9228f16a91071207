// The readers of "funcs.lst": function names become aliases of kind 9, and each function's name and
// source path are recorded in the game's function list.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include "files/aliastable.h"
#include "script/script.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

enum class Bank { Game, Zone, Act };

void SetText(char *&field, char *text)
{
    free(field);
    field = text;
}

// The recorded source path: the folder ExpandPath gives for the listed path, "/", and its file name
// (the text after the last separator; a drive prefix is not part of it).
char *SourcePath(const char *listed)
{
    char folder[PATH_BUFFER_SIZE];
    ExpandPath(listed, folder);
    const char *name = (listed[0] != 0 && listed[1] == ':') ? listed + 2 : listed;
    for (const char *p = name; *p; p++)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    const std::string path = std::string(folder) + "/" + name;
    return CopyText(path.c_str(), path.size());
}

// Makes room for `size` entries; entries from `initialised` on are new and start empty.
void GrowEntries(FuncMeta &list, uint32_t initialised, uint32_t size)
{
    if (size == 0)
        return;
    FuncEntry *entries = (FuncEntry *)CheckedRealloc(list.Entries, size * sizeof(FuncEntry), "the function list");
    for (uint32_t i = initialised; i < size; i++)
        entries[i] = FuncEntry{};
    list.Entries = entries;
}

void ReadListing(Bank bank)
{
    BFile f{};
    if (!bopen("funcs.lst", &f))
        return;
    FuncMeta &list = GameFuncData;
    uint32_t n = CountParamLines(&f) / 2;
    uint32_t first, total, initialised;
    switch (bank) {
    case Bank::Game: first = 0; total = n; initialised = 0; break;
    case Bank::Zone: first = list.Game_Count; total = list.Total_Count + n; initialised = list.Total_Count; break;
    default:
        first = (uint32_t)list.Game_Count + list.Zone_Count;
        total = list.Total_Count + n;
        initialised = list.Total_Count;
        break;
    }
    if (total > UINT16_MAX || first + n > UINT16_MAX)
        QuitErrorf("%u Functions listed in all, more than a function list can hold", std::max(total, first + n));
    switch (bank) {
    case Bank::Game: list.Game_Count = (uint16_t)n; break;
    case Bank::Zone: list.Zone_Count = (uint16_t)n; break;
    default: list.Act_Count = (uint16_t)n; break;
    }
    list.Total_Count = (uint16_t)total;
    GrowEntries(list, initialised, std::max(total, first + n));

    const uint8_t scope = bank == Bank::Game ? 0 : bank == Bank::Zone ? 1 : 2;
    if (!NoAliases)
        ReserveAliases(NumAliases + n);
    char text[512];
    CompileFuncID = (uint16_t)first;
    for (uint32_t i = 0; i < n; i++) {
        FuncEntry &entry = list.Entries[first + i];
        Read_Def_String_NoAlias(&f, text);
        if (NoAliases) {
            SetText(entry.Name, nullptr);
        } else {
            InsertAliasSorted(text, CompileFuncID, 9, scope);
            if (!PackBuffer)
                SetText(entry.Name, CopyText(text));
        }
        Read_Def_String_NoAlias(&f, text);
        if (NoAliases)
            SetText(entry.Path, nullptr);
        else if (!PackBuffer)
            SetText(entry.Path, SourcePath(text));
        CompileFuncID++;
    }
    bclose(&f);
}

} // namespace

void Read_Game_Func_Aliases() { ReadListing(Bank::Game); }
void Read_Zone_Func_Aliases() { ReadListing(Bank::Zone); }
void Read_Act_Func_Aliases() { ReadListing(Bank::Act); }
