// Script function lists: the listing readers that register the names (aliases) and record each
// function's source path, the loaders that compile the recorded functions, and the old inline form.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include "files/aliastable.h"
#include "script/script.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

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

// Makes room for `size` entries; Entries only grows, and what it gains starts empty.
void GrowEntries(FuncMeta &list, uint32_t size)
{
    if (size <= list.Entries_Size)
        return;
    FuncEntry *entries = (FuncEntry *)CheckedRealloc(list.Entries, size * sizeof(FuncEntry), "the function list");
    for (uint32_t i = list.Entries_Size; i < size; i++)
        entries[i] = FuncEntry{};
    list.Entries = entries;
    list.Entries_Size = size;
}

// A script number is a 16-bit index: a list past that is refused.
void CheckListSize(uint32_t total)
{
    if (total > UINT16_MAX)
        QuitErrorf("%u Functions listed in all, more than a function list can hold", total);
}

// Sets the counts for n functions of the section (0 game, 1 zone, 2 act, 3 and up appended) and
// grows the list; returns the number of the section's first function.
uint16_t StartSection(FuncMeta &list, uint8_t mode, uint32_t n)
{
    uint32_t first;
    switch (mode) {
    case 0: first = 0; break;
    case 1: first = list.Game_Count; break;
    case 2: first = (uint32_t)list.Game_Count + list.Zone_Count; break;
    default: first = list.Total_Count; break;
    }
    const uint32_t total = mode == 0 ? n : list.Total_Count + n;
    CheckListSize(std::max(total, first + n));
    switch (mode) {
    case 0: list.Game_Count = (uint16_t)n; break;
    case 1: list.Zone_Count = (uint16_t)n; break;
    case 2: list.Act_Count = (uint16_t)n; break;
    default: break;
    }
    list.Total_Count = (uint16_t)total;
    GrowEntries(list, std::max(total, first + n));
    return (uint16_t)first;
}

// The function listings' names: each word an alias through AddAlias, or (the game's "funcs.lst"
// readers) the whole name one alias entered without a duplicate test, and none with NoAliases.
enum class Naming { Words, WholeName };

void ReadListing(const char *listing, FuncMeta &list, uint8_t mode, uint8_t kind, Naming naming)
{
    BFile f{};
    if (!bopen(listing, &f))
        return;
    const uint32_t n = CountParamLines(&f) / 2;
    const uint16_t first = StartSection(list, mode, n);
    const uint8_t scope = mode <= 2 ? mode : 0;
    const bool whole = naming == Naming::WholeName;
    const bool aliases = !(whole && NoAliases);
    if (whole && aliases)
        ReserveAliases(NumAliases + n);
    char text[512];
    CompileFuncID = first;
    for (uint32_t i = 0; i < n; i++) {
        FuncEntry &entry = list.Entries[first + i];
        Read_Def_String_NoAlias(&f, text);
        const bool keep = aliases && !PackBuffer;
        if (whole && aliases) {
            InsertAliasSorted(text, CompileFuncID, kind, scope);
        } else if (aliases) {
            Add_Name_Aliases(text, CompileFuncID, kind, scope);
        }
        SetText(entry.Name, keep ? CopyText(text) : nullptr);
        Read_Def_String_NoAlias(&f, text);
        SetText(entry.Path, keep ? SourcePath(text) : nullptr);
        CompileFuncID++;
    }
    bclose(&f);
}

// Compiles the next function of the open file into script number s of the list.
void CompileInto(BFile *f, FuncMeta &list, uint16_t s)
{
    FuncEntry &entry = list.Entries[s];
    Release_Func_Instructions(&entry);
    CompileFuncID = s;
    CurrFuncMeta = &list;
    ReadFuncEntry(f, &entry.Instructions, &entry);
    CurrFuncMeta = nullptr;
}

// The old form's reports name the section's count and the functions of that section.
const char *SectionName(uint8_t mode)
{
    return mode == 0 ? "Game " : mode == 1 ? "Zone " : mode == 2 ? "Act " : "";
}

[[noreturn]] void SectionCountFault(const FuncMeta &list, uint8_t mode, uint16_t first, uint32_t s, const char *owner,
                                    const char *fault)
{
    const uint32_t count = mode == 0 ? list.Game_Count : mode == 1 ? list.Zone_Count
                         : mode == 2 ? list.Act_Count : list.Total_Count - first;
    QuitErrorf("%u %sFunctions allocated by %s\n%s %u%s", count, SectionName(mode), owner, fault, s - first,
               fault[0] == 'C' ? "" : " were defined and loaded");
}

// Compiles the next function of the open file as script number s of the list, named "Func_<s>".
void CompileNumbered(BFile *f, FuncMeta &list, uint32_t &s)
{
    FuncEntry &entry = list.Entries[s];
    SetText(entry.Name, CopyText(("Func_" + std::to_string(s)).c_str()));
    SetText(entry.Path, SourcePath(f->name));
    CompileInto(f, list, (uint16_t)s);
    s++;
}

// One function file of a section that StartSection sized: its count, then its functions from
// number s on, which must stay inside the section. Read from the named file's folder; the caller's
// folder `home` is current again afterwards.
void CompileFuncFile(const char *name, FuncMeta &list, uint8_t mode, uint16_t first, uint32_t &s, const char *home,
                     const char *owner)
{
    std::string folder(name);
    const size_t cut = folder.find_last_of("/\\");
    const char *leaf = cut == std::string::npos ? name : name + cut + 1;
    folder = cut == std::string::npos ? "" : folder.substr(0, cut == 0 ? 1 : cut);
    BFile f{};
    if ((!folder.empty() && !packchdir(folder.c_str())) || !bopen(leaf, &f))
        QuitErrorf("%s not found", name);
    const int32_t count = Read_Count_Field(&f, UINT16_MAX, "Functions");
    if (s + count > list.Total_Count)
        SectionCountFault(list, mode, first, s + count, owner, "Current file attempts to load a total of");
    for (int32_t k = 0; k < count; k++)
        CompileNumbered(&f, list, s);
    bclose(&f);
    packchdir(home);
}

} // namespace

void Read_Func_Aliases(const char *listing, FuncMeta *list, uint8_t mode, uint8_t kind)
{
    ReadListing(listing, *list, mode, kind, Naming::Words);
}

void Read_Game_Func_Aliases() { ReadListing("funcs.lst", GameFuncData, 0, 9, Naming::WholeName); }
void Read_Zone_Func_Aliases() { ReadListing("funcs.lst", GameFuncData, 1, 9, Naming::WholeName); }
void Read_Act_Func_Aliases() { ReadListing("funcs.lst", GameFuncData, 2, 9, Naming::WholeName); }

void Load_FuncsList(const char *listing, FuncMeta *list, uint8_t mode)
{
    uint32_t first, n;
    switch (mode) {
    case 0: first = 0; n = list->Game_Count; break;
    case 1: first = list->Game_Count; n = list->Zone_Count; break;
    case 2: first = (uint32_t)list->Game_Count + list->Zone_Count; n = list->Act_Count; break;
    case 3: {
        BFile f{};
        if (!bopen(listing, &f))
            QuitErrorf("File \"%s\" not found", listing);
        n = CountParamLines(&f) / 2;
        bclose(&f);
        first = list->Total_Count;
        CheckListSize(first + n);
        list->Total_Count = (uint16_t)(first + n);
        break;
    }
    default: first = 0; n = list->Total_Count; break;
    }
    // Only what the name pass recorded can be compiled.
    if (first + n > list->Entries_Size)
        QuitErrorf("%u Functions to compile from \"%s\", but only %u were listed", first + n, listing,
                   list->Entries_Size);
    for (uint32_t s = first; s < first + n; s++) {
        const FuncEntry &entry = list->Entries[s];
        BFile f{};
        if (!entry.Path || !bopen(entry.Path, &f))
            QuitErrorf("%s not found", entry.Path ? entry.Path : entry.Name ? entry.Name : "A function");
        CompileInto(&f, *list, (uint16_t)s);
        bclose(&f);
    }
}

void Load_FuncsList_Old(BFile *file, FuncMeta *list, uint8_t mode, uint8_t multifile)
{
    char home[PATH_BUFFER_SIZE];
    packgetcwd(home, sizeof home);
    const int32_t announced = Read_Count_Field(file, UINT16_MAX, "Functions");
    const uint16_t first = StartSection(*list, mode, (uint32_t)announced);
    uint32_t s = first;

    if (!multifile) {
        for (int32_t i = 0; i < announced; i++)
            CompileNumbered(file, *list, s);
        return;
    }
    const int32_t files = Read_Count_Field(file, UINT16_MAX, "Function files");
    for (int32_t i = 0; i < files; i++) {
        char name[PATH_BUFFER_SIZE];
        Read_Def_String_NoAlias(file, name);
        CompileFuncFile(name, *list, mode, first, s, home, "Object Def");
    }
    if (s < list->Total_Count)
        SectionCountFault(*list, mode, first, s, "Object Def", "Only");
}

void Load_Func_Files(FuncMeta *list, uint8_t mode, uint32_t declared, char *const *files, uint32_t count,
                     const char *owner)
{
    char home[PATH_BUFFER_SIZE];
    packgetcwd(home, sizeof home);
    const uint16_t first = StartSection(*list, mode, declared);
    uint32_t s = first;
    for (uint32_t i = 0; i < count; i++)
        CompileFuncFile(files[i], *list, mode, first, s, home, owner);
    if (s < list->Total_Count)
        SectionCountFault(*list, mode, first, s, owner, "Only");
}
