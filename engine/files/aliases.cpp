// The engine-wide alias table (names of numbers, sorted by name, with kind and scope), its readers
// and the name lists.
#include "files/files.h"

#include "files/aliastable.h"
#include "files/reset.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

// Parallel arrays kept sorted by name. Each name is a record holding the text and its terminator,
// followed by a kind byte and a scope byte.
char **AliasName;
int32_t *AliasValue;
uint32_t NumAliases;

char **LocalAliasName;
int32_t *LocalAliasValue;
uint32_t NumLocalAliases;
// Nonzero while FindAlias searches the local table, so that search does not start again from
// inside itself.
uint8_t LoadingLocalAliases;
int32_t *FuncLabels;
char **FuncLabelsNames;
uint32_t NumFuncLabels;

// While this is set, Load_Variables and AddName keep no name lists.
uint8_t *PackBuffer;
uint32_t NumPlayerConstants;
uint32_t NumPlayerVars;

// One entry per number, each with the names or values listed for it.
NameLists Names_Registers;
NameLists Names_PlayerConstants;
NameLists Names_PlayerVars;

namespace {

// The arrays are grown with spare room; the room is only trusted while the arrays are the ones
// allocated here (another loader may free and reset the table).
uint32_t Capacity;
// The arrays Capacity was measured for. If AliasName or AliasValue no longer match them, the spare
// room is not counted.
char **CapacityNames;
int32_t *CapacityValues;

void SetArrays(char **names, int32_t *values, uint32_t capacity)
{
    AliasName = CapacityNames = names;
    AliasValue = CapacityValues = values;
    Capacity = capacity;
}

// A capacity of 0 frees both arrays instead of reallocating them to nothing.
void ResizeArrays(uint32_t capacity)
{
    if (capacity == 0) {
        free(AliasName);
        free(AliasValue);
        SetArrays(nullptr, nullptr, 0);
        return;
    }
    char **names = (char **)CheckedRealloc(AliasName, capacity * sizeof(char *), "the alias table");
    int32_t *values = (int32_t *)CheckedRealloc(AliasValue, capacity * sizeof(int32_t), "the alias table");
    SetArrays(names, values, capacity);
}

// "Foo" becomes 6 bytes: F, o, o, the terminator, kind, scope. Because the two extra bytes sit
// after the terminator, strcmp on the record still compares only the name.
char *NewRecord(const char *name, uint8_t kind, uint8_t scope)
{
    size_t n = strlen(name);
    char *record = (char *)CheckedAlloc(n + 3, "the alias table");
    memcpy(record, name, n + 1);
    record[n + 1] = (char)kind;
    record[n + 2] = (char)scope;
    return record;
}

// Space is reserved before the tail moves. For example, with 5 entries and place 2, entries 2 to 4
// shift up one. The caller picks a place that keeps the order, or sorts later.
char *InsertAt(uint32_t place, const char *name, int32_t value, uint8_t kind, uint8_t scope)
{
    ReserveAliases(NumAliases + 1);
    uint32_t tail = NumAliases - place;
    memmove(AliasName + place + 1, AliasName + place, tail * sizeof(char *));
    memmove(AliasValue + place + 1, AliasValue + place, tail * sizeof(int32_t));
    char *record = NewRecord(name, kind, scope);
    AliasName[place] = record;
    AliasValue[place] = value;
    NumAliases++;
    return record;
}

// Added to a value when Lookup runs in mode 1; any other kind adds 0. Kind 6 starts 39 past the
// player constants.
int32_t KindOffset(uint8_t kind)
{
    switch (kind) {
    case 2: return 256;
    case 4: return 9;
    case 5: return (int32_t)NumPlayerConstants;
    case 6: return (int32_t)NumPlayerConstants + 39;
    case 8: return 13;
    default: return 0;
    }
}

// Halving search; true with the index when found.
bool Search(const char *key, uint32_t count, char **names, uint32_t *index)
{
    int32_t at = FindAliasLocation(key, count, names);
    if (at < 0)
        return false;
    *index = (uint32_t)at;
    return true;
}

// The lookup proper; false when the name is not in the table.
bool Lookup(char *text, uint32_t count, int32_t *values, char **names, uint8_t mode, size_t textsize,
            bool plainNames, uint8_t *result)
{
    // A leading '_', space or tab is skipped before the search. On a hit the name in text is
    // overwritten with the value in decimal, and textsize - 1 leaves room for the terminator.
    if (count == 0 || !names || !values)
        return false;
    const char *key = (text[0] == '_' || text[0] == ' ' || text[0] == '\t') ? text + 1 : text;
    uint32_t i;
    if (!Search(key, count, names, &i))
        return false;
    uint8_t kind = plainNames ? 255 : AliasKind(names[i]);
    int32_t value = values[i];
    if (mode == 1)
        value = (int32_t)((uint32_t)value + (uint32_t)KindOffset(kind));
    // The value in decimal, as "%d" writes it.
    const std::to_chars_result written = std::to_chars(text, text + textsize - 1, value);
    if (written.ec != std::errc())
        QuitErrorf("No room to write the value %d of an alias", value);
    *written.ptr = 0;
    *result = mode == 0 ? 255 : kind;
    return true;
}

// Sorts the whole table ascending by name.
void SortTable() { SortAliases(NumAliases, AliasValue, AliasName); }

// Compacts the table in place, keeps the order of the entries that stay and frees the removed
// records. The arrays are then cut to the exact count, and a count of 0 frees them.
template <typename Remove> void RemoveEntries(Remove remove)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < NumAliases; i++) {
        if (remove(AliasScope(AliasName[i]))) {
            free(AliasName[i]);
        } else {
            AliasName[kept] = AliasName[i];
            AliasValue[kept] = AliasValue[i];
            kept++;
        }
    }
    NumAliases = kept;
    ResizeArrays(kept);
}

// The number of an alias file's value: a plain number or a tagged one (r12, u3, ...), stored without
// the offset that the file's kind adds at lookup.
int32_t AliasFileValue(char *text, uint8_t kind)
{
    int32_t value;
    ParseGenericVariableTypeTag(&value, text, kind);
    return value;
}

// Frees the items of entries beyond the new size, and starts added entries empty. Entries that are
// kept keep their items.
void ResizeNameLists(NameLists *lists, uint32_t size)
{
    for (uint32_t i = size; i < lists->size; i++)
        free(lists->entries[i].items);
    if (size == 0) {
        free(lists->entries);
        lists->entries = nullptr;
        lists->size = 0;
        return;
    }
    NameList *entries = (NameList *)CheckedRealloc(lists->entries, size * sizeof(NameList), "a name list");
    for (uint32_t i = lists->size; i < size; i++)
        entries[i] = NameList{0, nullptr};
    lists->entries = entries;
    lists->size = size;
}

void AppendItem(NameList *entry, NameListItem item)
{
    // The count is 16 bits wide. The array grows by one item per call.
    if (entry->count == UINT16_MAX)
        QuitError("Too many names for one number");
    NameListItem *items =
        (NameListItem *)CheckedRealloc(entry->items, (entry->count + 1u) * sizeof(NameListItem), "a name list");
    items[entry->count++] = item;
    entry->items = items;
}

} // namespace

int32_t AliasKindOffset(uint8_t kind) { return KindOffset(kind); }

void FreeFunctionTables()
{
    for (uint32_t i = 0; i < NumLocalAliases; i++)
        free(LocalAliasName[i]);
    for (uint32_t i = 0; i < NumFuncLabels; i++)
        free(FuncLabelsNames[i]);
    free(LocalAliasName);
    free(LocalAliasValue);
    free(FuncLabelsNames);
    free(FuncLabels);
    LocalAliasName = nullptr;
    LocalAliasValue = nullptr;
    FuncLabelsNames = nullptr;
    FuncLabels = nullptr;
    NumLocalAliases = 0;
    NumFuncLabels = 0;
}

// If another loader replaced the arrays, the spare room is taken as none. Growth goes to 16 from a
// capacity under 8, and otherwise doubles: a capacity of 20 asked for 21 grows to 40, while a
// request larger than that is taken whole.
void ReserveAliases(uint32_t total)
{
    if (AliasName != CapacityNames || AliasValue != CapacityValues)
        Capacity = NumAliases;
    if (total <= Capacity)
        return;
    uint32_t grown = Capacity < 8 ? 16 : Capacity * 2;
    ResizeArrays(std::max(total, grown));
}

// Allows duplicate names. For a table of A, B, B, C, adding B may find index 2, then walks back to
// 1 and inserts there.
char *InsertAliasSorted(const char *name, int32_t value, uint8_t kind, uint8_t scope)
{
    int32_t at = FindAliasLocation(name, NumAliases, AliasName);
    if (at < 0)
        at = -at - 1;
    else // before the first entry of the same name
        while (at > 0 && strcmp(AliasName[at - 1], name) == 0)
            at--;
    return InsertAt((uint32_t)at, name, value, kind, scope);
}

// Returns the index, or minus the insertion point minus 1: absent at point 3 gives -4, and callers
// recover 3 as -at - 1. The first bytes are compared as unsigned, matching strcmp's order. With
// duplicates, any one of the equal entries may be returned.
int32_t FindAliasLocation(const char *name, uint32_t count, char **names)
{
    uint32_t low = 0, high = count;
    while (low < high) {
        uint32_t mid = low + (high - low) / 2;
        // Most probes differ in the first byte: decided here without the call.
        int c = (uint8_t)names[mid][0] - (uint8_t)name[0];
        if (c == 0)
            c = strcmp(names[mid], name);
        if (c == 0)
            return (int32_t)mid;
        if (c < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return -(int32_t)low - 1;
}

// The same name with the same value returns the existing record without adding one. The same name
// with another value quits.
char *AddAlias(const char *name, int32_t value, uint8_t kind, uint8_t scope)
{
    if (name[0] == 0)
        QuitError("Zero-length string detected as Alias Name");
    int32_t at = FindAliasLocation(name, NumAliases, AliasName);
    if (at >= 0) {
        if (AliasValue[at] == value)
            return AliasName[at];
        QuitErrorf("Attempted to define Alias \"%s\" as \"%d\",\nbut it was already defined previously as \"%d\"",
                   name, value, AliasValue[at]);
    }
    return InsertAt((uint32_t)(-at - 1), name, value, kind, scope);
}

void Add_Name_Aliases(const char *names, int32_t value, uint8_t kind, uint8_t scope)
{
    char word[512];
    int32_t position = 0;
    // Every token of names gets the same value, until GetToken returns 1.
    while (GetToken(word, names, &position) != 1)
        AddAlias(word, value, kind, scope);
}

// In quiet mode a missed alias is counted instead of quitting. A missed label still quits.
bool AliasMissesQuiet;
uint32_t AliasesMissed;

uint8_t FindAlias(char *text, uint32_t count, int32_t *values, char **names, uint8_t mode, size_t textsize)
{
    // Which table is meant is told by pointer identity. Global lookups search the local aliases
    // first, so a local name hides a global one.
    const bool local = names && names == LocalAliasName;
    const bool labels = values && values == FuncLabels;
    const bool global = !local && !labels && names == AliasName;
    uint8_t result = 255;
    if (global && !LoadingLocalAliases) {
        LoadingLocalAliases = 1;
        bool hit = Lookup(text, NumLocalAliases, LocalAliasValue, LocalAliasName, mode, textsize, false, &result);
        LoadingLocalAliases = 0;
        if (hit)
            return result;
    }
    if (count == 0)
        return 255;
    if (Lookup(text, count, values, names, mode, textsize, labels, &result))
        return result;
    // A miss in the local table returns 255 without an error.
    if (local)
        return 255;
    if (AliasMissesQuiet && !labels) {
        AliasesMissed++;
        return 255;
    }
    if (labels)
        QuitErrorf("Can't find label:\n\"%s\"", text[0] ? text + 1 : text);
    QuitErrorf("Can't find alias:\n\"%s\"", text);
}

void ReadAliases(const char *path, uint8_t kind)
{
    BFile f{};
    if (!bopen(path, &f))
        QuitErrorf("Can't find alias file:\n%s", path);
    // Two lines per pair: the name, then the value. The pairs go on the end unsorted with scope 0,
    // and their order is left to a later sort such as Read_Alias_File's.
    uint32_t pairs = CountParamLines(&f) / 2;
    ReserveAliases(NumAliases + pairs);
    char name[512], value[512];
    for (uint32_t i = 0; i < pairs; i++) {
        Read_Def_String_NoAlias(&f, name);
        Read_Def_String_NoAlias(&f, value);
        int32_t number = AliasFileValue(value, kind);
        InsertAt(NumAliases, name, number, kind, 0);
    }
    bclose(&f);
}

void Read_Alias_File(const char *path)
{
    BFile list{};
    // A missing list file is skipped, while a missing alias file it names quits.
    if (!bopen(path, &list))
        return;
    char text[512], number[512];
    Read_Def_String_NoAlias(&list, text);
    int32_t files = GetStringValue(text);
    for (int32_t n = 0; n < files; n++) {
        Read_Def_String_NoAlias(&list, text);
        memcpy(number, text, sizeof number);
        int32_t value = GetStringValue(number);
        uint8_t kind = 255;
        // A value whose low byte is nonzero, or a line starting with '0', is a kind, and the path
        // follows on the next line. Otherwise the line itself is the path, with kind 255. The
        // value is parsed from a copy so that text still holds the line.
        if ((value & 0xFF) != 0 || text[0] == '0') {
            kind = (uint8_t)(value & 0xFF);
            Read_Def_String_NoAlias(&list, text);
        }
        ReadAliases(text, kind);
    }
    bclose(&list);
    SortTable();
}

void Clear_All_Aliases()
{
    // Every record is freed, so the name lists, which point at them, are emptied too.
    RemoveEntries([](uint8_t) { return true; });
    // The name lists point at the records just freed.
    ResizeNameLists(&Names_Registers, 0);
    ResizeNameLists(&Names_PlayerConstants, 0);
    ResizeNameLists(&Names_PlayerVars, 0);
}

void Clear_Zone_Aliases()
{
    // Keeps only scope 0, while Clear_Act_Aliases also keeps scope 1.
    RemoveEntries([](uint8_t scope) { return scope != 0; });
}

void Clear_Act_Aliases()
{
    RemoveEntries([](uint8_t scope) { return scope > 1; });
}

// Each line i gives its names the value i, counted from 0, and its list entry sits at base + i.
// The count becomes base + lines even when NoAliases skips reading the names.
void Load_Variables(const char *path, uint32_t *count, uint32_t base, uint8_t kind, uint8_t scope, NameLists *lists,
                    uint32_t most)
{
    BFile own{};
    BFile *f = &own;
    uint32_t lines;
    if (path) {
        if (!bopen(path, &own))
            return;
        lines = CountParamLines(f);
    } else {
        // Read on from the file being read: count from here and come back here.
        f = CurrentScript;
        if (!f)
            return;
        long at = btell(f);
        lines = CountParamLines(f);
        bseek(f, at, SEEK_SET);
    }
    // More lines than most quits before anything is changed.
    if (lines > most)
        QuitErrorf("%u names listed in \"%s\", more than %u", lines, path ? path : f->name ? f->name : "", most);
    *count = base + lines;
    const bool keepNames = !PackBuffer && lists;
    if (keepNames)
        ResizeNameLists(lists, base + lines);
    if (!NoAliases) {
        char value[512], word[512];
        for (uint32_t i = 0; i < lines; i++) {
            NameList *entry = keepNames ? &lists->entries[base + i] : nullptr;
            if (entry) {
                free(entry->items);
                *entry = NameList{0, nullptr};
            }
            Read_Def_String_NoAlias(f, value);
            int32_t position = 0;
            while (GetToken(word, value, &position) != 1) {
                char *record = AddAlias(word, (int32_t)i, kind, scope);
                if (entry)
                    AppendItem(entry, NameListItem{.name = record});
            }
        }
    }
    if (path)
        bclose(f);
}

void AddName(NameList *entry, int32_t value)
{
    // Ignored while PackBuffer is set, as Load_Variables is.
    if (PackBuffer)
        return;
    NameListItem item;
    item.value = value;
    AppendItem(entry, item);
}

namespace {

// A name with its first 16 bytes as two big-endian numbers, zeros past its end: comparing the
// numbers compares those bytes as strcmp does, so most comparisons of a sort never reach the
// names themselves (scattered over the heap).
struct SortItem {
    uint64_t head[2];
    char *name;
    int32_t value;
};

// The first 16 bytes are packed most significant first, with zeros past the end, so "AB" gives
// head[0] = 0x4142000000000000 and head[1] = 0.
SortItem MakeSortItem(char *name, int32_t value)
{
    uint8_t bytes[16] = {};
    memcpy(bytes, name, strnlen(name, sizeof bytes));
    SortItem item{{0, 0}, name, value};
    for (int i = 0; i < 16; i++)
        item.head[i / 8] = (item.head[i / 8] << 8) | bytes[i];
    return item;
}

// As strcmp of the two names.
int CompareItems(const SortItem &a, const SortItem &b)
{
    for (int i = 0; i < 2; i++)
        if (a.head[i] != b.head[i])
            return a.head[i] < b.head[i] ? -1 : 1;
    // The same first 16 bytes: a name that ended within them is the other one.
    if ((a.head[1] & 0xFF) == 0)
        return 0;
    return strcmp(a.name + 16, b.name + 16);
}

} // namespace

void SortAliases(uint32_t count, int32_t *values, char **names)
{
    // Fewer than two names need no sort.
    if (count < 2)
        return;
    std::vector<SortItem> items(count);
    for (uint32_t i = 0; i < count; i++)
        items[i] = MakeSortItem(names[i], values[i]);
    std::sort(items.begin(), items.end(),
              [](const SortItem &a, const SortItem &b) { return CompareItems(a, b) < 0; });
    bool shared = false;
    for (uint32_t i = 1; i < count && !shared; i++)
        shared = CompareItems(items[i - 1], items[i]) == 0;
    // If any name repeats, the std::sort result is thrown away. The original arrays then get the
    // quadratic exchange sort instead, whose order among equal names is fixed in a way std::sort's
    // is not.
    if (shared) {
        // Equal names: keep the order the exchange sort gives (each place takes every later name
        // that sorts before it or equals it).
        for (uint32_t i = 0; i + 1 < count; i++)
            for (uint32_t j = i + 1; j < count; j++)
                if (strcmp(names[j], names[i]) <= 0) {
                    std::swap(names[i], names[j]);
                    std::swap(values[i], values[j]);
                }
        return;
    }
    for (uint32_t i = 0; i < count; i++) {
        names[i] = items[i].name;
        values[i] = items[i].value;
    }
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Files_Aliases()
{
    // Frees the records, the arrays and the name lists, and resets the flags and counts to their
    // start.
    FreeFunctionTables();
    LoadingLocalAliases = 0;
    AliasMissesQuiet = false;
    AliasesMissed = 0;
    for (uint32_t i = 0; i < NumAliases; i++)
        free(AliasName[i]);
    NumAliases = 0;
    ResizeArrays(0);
    ResizeNameLists(&Names_Registers, 0);
    ResizeNameLists(&Names_PlayerConstants, 0);
    ResizeNameLists(&Names_PlayerVars, 0);
    // The game deletion owns the pack image; the table only stops pointing at it.
    PackBuffer = nullptr;
    NumPlayerConstants = 0;
    NumPlayerVars = 0;
}
