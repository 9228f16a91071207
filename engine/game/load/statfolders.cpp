// Status-object definitions of a scope: the folder form under "stats" (a name pass, then the
// contents), the single-file script, and freeing a scope's definitions.

#include "game/load/gameload.h"

#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/load/statforms.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

constexpr size_t VALUE_BUFFER = 512;

// Alias kinds of the names a status object gives: the objects themselves, their variables,
// windows, texts, sprite lists, selections and items, and their scripts.
constexpr uint8_t ALIAS_STATUS_OBJECT = 28;
constexpr uint8_t ALIAS_STAT_VARIABLE = 29;
constexpr uint8_t ALIAS_STAT_WINDOW = 30;
constexpr uint8_t ALIAS_STAT_TEXT = 31;
constexpr uint8_t ALIAS_STAT_SPRITE_LIST = 32;
constexpr uint8_t ALIAS_STAT_SELECTION = 33;
constexpr uint8_t ALIAS_STAT_ITEM = 34;
constexpr uint8_t ALIAS_STAT_SCRIPT = 18;

uint16_t &Scope_Count(uint8_t scope)
{
    switch (scope) {
    case SCOPE_GAME: return NumGameStatusObjects;
    case SCOPE_ZONE: return NumZoneStatusObjects;
    default: return NumActStatusObjects;
    }
}

bool File_Exists(const char *name)
{
    BFile f{};
    if (!bopen(name, &f))
        return false;
    bclose(&f);
    return true;
}

// Name pass of one part list: entries of `values` ":" values each, the first of which names the
// entry (its number within the object). Returns the entry count.
uint32_t Read_Part_Names(const char *name, uint32_t values, uint8_t kind, uint8_t scope, uint32_t most,
                         const char *what)
{
    BFile list{};
    if (!bopen(name, &list))
        QuitErrorf("File \"%s\" not found", name);
    const uint32_t count = CountParamLines(&list) / values;
    Check_Stat_Count(count, most, what, name);
    char text[VALUE_BUFFER];
    for (uint32_t i = 0; i < count; i++) {
        Read_Def_String_NoAlias(&list, text);
        Add_Name_Aliases(text, int32_t(i), kind, scope);
        for (uint32_t v = 1; v < values; v++)
            Read_Def_String_NoAlias(&list, text);
    }
    bclose(&list);
    return count;
}

void Read_Definition_Names(StatusObjectDef &def, uint8_t scope)
{
    def.NumVariables = uint16_t(Read_Part_Names("counters.lst", 1, ALIAS_STAT_VARIABLE, scope, 65535, "Variables"));
    def.NumWindows = uint8_t(Read_Part_Names("windows.lst", 2, ALIAS_STAT_WINDOW, scope, MAX_STAT_ENTRIES, "Windows"));
    def.FirstWindow = def.NumWindows ? 2 : 1;
    def.NumStatTexts = uint8_t(Read_Part_Names("text.lst", 2, ALIAS_STAT_TEXT, scope, MAX_STAT_ENTRIES, "Texts"));
    def.NumSpriteLists =
        uint8_t(Read_Part_Names("sprites.lst", 2, ALIAS_STAT_SPRITE_LIST, scope, MAX_STAT_ENTRIES, "Sprite Lists"));
    def.NumSelections =
        uint8_t(Read_Part_Names("select.lst", 2, ALIAS_STAT_SELECTION, scope, MAX_STAT_ENTRIES, "Selections"));
    def.NumItems = uint8_t(Read_Part_Names("objects.lst", 2, ALIAS_STAT_ITEM, scope, MAX_STAT_ENTRIES, "Items"));
    Clear_Game_Funcs(&def.Scripts);
    Read_Func_Aliases("funcs.lst", &def.Scripts, scope, ALIAS_STAT_SCRIPT);
}

template <typename Record> Record *New_Array(uint8_t count, const char *what)
{
    return count ? static_cast<Record *>(CheckedZalloc(count, sizeof(Record), what)) : nullptr;
}

// Contents of one part list of the folder form: the entries the name pass counted, each a name and
// the file that holds the part. A list that does not open leaves the object without such parts.
void Read_Part_Files(const char *name, uint8_t &count, uint8_t index, void (*allocate)(StatusObjectDef &),
                     void (*reader)(BFile *, uint8_t, uint8_t))
{
    BFile list{};
    if (!bopen(name, &list)) {
        count = 0;
        return;
    }
    allocate(Status_Objects[index]);
    char text[VALUE_BUFFER];
    for (uint8_t i = 0; i < count; i++) {
        Read_Def_String_NoAlias(&list, text);
        Read_Def_String_NoAlias(&list, text);
        BFile part{};
        if (!bopen(text, &part))
            QuitErrorf("File \"%s\" not found", text);
        reader(&part, index, i);
        bclose(&part);
    }
    bclose(&list);
}

// The texts of an open file, each one value copied as written.
void Read_Texts(BFile *file, StatusObjectDef &def, bool names)
{
    def.StatTexts = New_Array<char *>(def.NumStatTexts, "status-object texts");
    char text[VALUE_BUFFER];
    for (uint8_t i = 0; i < def.NumStatTexts; i++) {
        if (names)
            Read_Def_String_NoAlias(file, text);
        Read_Def_String_NoAlias(file, text);
        def.StatTexts[i] = CopyText(text);
    }
}

void Read_Folder_Definition(uint8_t index)
{
    StatusObjectDef &def = Status_Objects[index];
    Read_Part_Files("windows.lst", def.NumWindows, index,
                    [](StatusObjectDef &d) { d.Windows = New_Array<StatWindowDef>(d.NumWindows, "windows"); },
                    Read_Stat_Window);
    BFile texts{};
    if (bopen("text.lst", &texts)) {
        Read_Texts(&texts, def, true);
        bclose(&texts);
    } else {
        def.NumStatTexts = 0;
    }
    Read_Part_Files("sprites.lst", def.NumSpriteLists, index,
                    [](StatusObjectDef &d) {
                        d.SpriteLists = New_Array<SpriteFrame *>(d.NumSpriteLists, "sprite lists");
                        d.SpriteListSizes = New_Array<uint8_t>(d.NumSpriteLists, "sprite lists");
                    },
                    Read_Stat_Sprite);
    Read_Part_Files("select.lst", def.NumSelections, index,
                    [](StatusObjectDef &d) { d.Selections = New_Array<StatSelection>(d.NumSelections, "selections"); },
                    Read_Stat_Selection);
    Read_Part_Files("objects.lst", def.NumItems, index,
                    [](StatusObjectDef &d) { d.Items = New_Array<StatItemDef>(d.NumItems, "items"); },
                    Read_Stat_Object);
    Load_FuncsList("funcs.lst", &def.Scripts, 4);
}

// The definition a reader fills must be one the table made room for.
void Check_Definition(uint32_t index)
{
    if (index >= NumStatusObjects)
        QuitErrorf("Status object %u read, but the table holds %u", index, unsigned(NumStatusObjects));
}

// What building a live copy relies on: windows that fit the live window numbers, each window's
// parent made before it, each item's window present.
void Check_Definition_References(uint32_t index)
{
    const StatusObjectDef &def = Status_Objects[index];
    if (def.NumWindows > MAX_STAT_WINDOWS)
        QuitErrorf("Status object %u has %u windows, at most %u can be shown", index, unsigned(def.NumWindows),
                   MAX_STAT_WINDOWS);
    for (uint32_t n = 0; n < def.NumWindows; n++) {
        const uint8_t parent = def.Windows[n].Parent;
        if (parent != STAT_CAMERA_WINDOW && parent != STAT_SCREEN_WINDOW && parent >= n)
            QuitErrorf("Window %u of status object %u has parent window %u, which is neither a top window nor "
                       "an earlier window",
                       n, index, parent);
    }
    for (uint32_t j = 0; j < def.NumItems; j++) {
        const uint8_t window = def.Items[j].Window;
        if (window != STAT_CAMERA_WINDOW && window != STAT_SCREEN_WINDOW && window >= def.NumWindows)
            QuitErrorf("Item %u of status object %u is placed in window %u, which status object %u does not have", j,
                       index, window, index);
    }
}

// Runs `entry` for each entry of "stats/types.lst" from the "stats" folder with the entry's name
// and folder values; returns to the folder it started in. False when there is no listing.
template <typename Entry> bool For_Each_Listed_Object(Entry entry)
{
    char home[PATH_BUFFER_SIZE];
    packgetcwd(home, sizeof home);
    if (!packchdir("stats"))
        return false;
    BFile list{};
    if (!bopen("types.lst", &list)) {
        packchdir(home);
        return false;
    }
    char stats[PATH_BUFFER_SIZE];
    packgetcwd(stats, sizeof stats);
    entry(list, stats);
    bclose(&list);
    packchdir(home);
    return true;
}

} // namespace

uint32_t First_Status_Object(uint8_t scope)
{
    switch (scope) {
    case SCOPE_GAME: return 0;
    case SCOPE_ZONE: return NumGameStatusObjects;
    default: return uint32_t(NumGameStatusObjects) + NumZoneStatusObjects;
    }
}

void Read_StatObj_Aliases(uint8_t scope)
{
    For_Each_Listed_Object([scope](BFile &list, const char *stats) {
        const uint32_t count = CountParamLines(&list) / 2;
        const uint32_t first = First_Status_Object(scope);
        Check_Stat_Count(int64_t(first) + count, MAX_STAT_ENTRIES, "Status Objects", "types.lst");
        // The table holds the banks before this one and this one's definitions, nothing after.
        Scope_Count(scope) = uint16_t(count);
        if (scope == SCOPE_GAME)
            NumZoneStatusObjects = 0;
        if (scope != SCOPE_ACT)
            NumActStatusObjects = 0;
        Resize_Status_Objects(first + count);
        char text[VALUE_BUFFER];
        for (uint32_t k = 0; k < count; k++) {
            const uint32_t index = first + k;
            Read_Def_String_NoAlias(&list, text);
            Add_Name_Aliases(text, int32_t(index), ALIAS_STATUS_OBJECT, scope);
            Read_Def_String_NoAlias(&list, text);
            // A folder that cannot be entered is reported by the contents pass.
            if (!packchdir(text))
                continue;
            if (!File_Exists("legacy.def"))
                Read_Definition_Names(Status_Objects[index], scope);
            packchdir(stats);
        }
    });
}

void Read_StatObj_File(uint8_t scope)
{
    For_Each_Listed_Object([scope](BFile &list, const char *stats) {
        const uint32_t first = First_Status_Object(scope);
        const uint32_t count = Scope_Count(scope);
        char text[VALUE_BUFFER];
        for (uint32_t k = 0; k < count; k++) {
            const uint32_t index = first + k;
            Check_Definition(index);
            Read_Def_String_NoAlias(&list, text);
            Read_Def_String_NoAlias(&list, text);
            if (!packchdir(text))
                QuitErrorf("Folder \"%s\" not found", text);
            if (File_Exists("legacy.def")) {
                Read_TitleCard_Script("legacy.def", scope, uint8_t(index));
            } else {
                Read_Folder_Definition(uint8_t(index));
                Check_Definition_References(index);
            }
            packchdir(stats);
        }
    });
}

void Read_TitleCard_Script(const char *path, uint8_t scope, uint8_t index)
{
    Check_Definition(index);
    BFile file{};
    if (!bopen(path, &file))
        QuitErrorf("File \"%s\" not found", path);
    StatusObjectDef &def = Status_Objects[index];
    Free_Status_Object_Def(def);
    StatReadForm form;
    form.SingleFile = true;

    def.NumVariables = uint16_t(Read_Stat_Count(&file, form, "Variables", 65535));
    def.FirstWindow = Live_Window(Read_Stat_Number(&file, true));

    const uint8_t windows = uint8_t(Read_Stat_Count(&file, form, "Windows", MAX_STAT_ENTRIES));
    def.Windows = New_Array<StatWindowDef>(windows, "windows");
    def.NumWindows = windows;
    for (uint8_t i = 0; i < windows; i++)
        Read_Stat_Window_Form(&file, index, i, form);

    def.NumStatTexts = uint8_t(Read_Stat_Count(&file, form, "Texts", MAX_STAT_ENTRIES));
    Read_Texts(&file, def, false);

    const uint8_t lists = uint8_t(Read_Stat_Count(&file, form, "Sprite Lists", MAX_STAT_ENTRIES));
    def.SpriteLists = New_Array<SpriteFrame *>(lists, "sprite lists");
    def.SpriteListSizes = New_Array<uint8_t>(lists, "sprite lists");
    def.NumSpriteLists = lists;
    for (uint8_t i = 0; i < lists; i++)
        Read_Stat_Sprite_Form(&file, index, i, form);

    const uint8_t selections = uint8_t(Read_Stat_Count(&file, form, "Selections", MAX_STAT_ENTRIES));
    def.Selections = New_Array<StatSelection>(selections, "selections");
    def.NumSelections = selections;
    for (uint8_t i = 0; i < selections; i++)
        Read_Stat_Selection_Form(&file, index, i, form);

    const uint8_t items = uint8_t(Read_Stat_Count(&file, form, "Items", MAX_STAT_ENTRIES));
    def.Items = New_Array<StatItemDef>(items, "items");
    def.NumItems = items;
    for (uint8_t i = 0; i < items; i++)
        Read_Stat_Object_Form(&file, index, i);

    Load_FuncsList_Old(&file, &def.Scripts, scope, 0);
    bclose(&file);
    Check_Definition_References(index);
}

// ---------------------------------------------------------------------------
// Freeing a scope.
// ---------------------------------------------------------------------------

void Clear_All_Status_Objects()
{
    Clear_Objects();
    Resize_Status_Objects(0);
    NumGameStatusObjects = 0;
    NumZoneStatusObjects = 0;
    NumActStatusObjects = 0;
}

namespace {

// Live objects may show any definition. While a level runs the table stays and the level goes
// on, but no live status object may outlive its definition: those built from the definitions
// about to go (from `kept` on) are freed and their objects die.
void Clear_Objects_Unless_Level_Runs(uint32_t kept)
{
    if (!Registers || Registers[REG_LEVEL_STATE] == 0)
        Clear_Objects();
    else
        Kill_Stat_Objects_From(kept);
}

} // namespace

void Clear_Zone_Status_Objects()
{
    Clear_Objects_Unless_Level_Runs(NumGameStatusObjects);
    Resize_Status_Objects(NumGameStatusObjects);
    NumZoneStatusObjects = 0;
    NumActStatusObjects = 0;
}

void Clear_Act_Status_Objects()
{
    Clear_Objects_Unless_Level_Runs(uint32_t(NumGameStatusObjects) + NumZoneStatusObjects);
    Resize_Status_Objects(uint32_t(NumGameStatusObjects) + NumZoneStatusObjects);
    NumActStatusObjects = 0;
}
