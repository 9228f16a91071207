// A scope's object types with their sprite sets and behaviour scripts: the name pass that counts
// and names them before any definition is read, and the load pass that reads them. Both take the
// "objects" folder's listings where they exist and the inline sections of the old "objects.def"
// otherwise, so a scope may mix the two.

#include "game/load/gameload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

constexpr uint8_t ALIAS_SPRITE_SET = 24;
constexpr uint8_t ALIAS_OBJECT_TYPE = 25;
constexpr size_t FIELD_BUFFER = 4096;

// The seven behaviour script lists in the order of the folder and of "objects.def".
struct ScriptListing {
    const char *file;  // in "objects"
    FuncMeta *list;
    uint8_t kind;      // of the names' aliases
};
const ScriptListing Script_Listings[] = {
    {"funcmove.lst", &MoverFuncsData, 11},
    {"funcdraw.lst", &DrawerFuncsData, 12},
    {"funccol.lst", &CollisionFuncsData, 13},
    {"funcpcol.lst", &ProjectileCollisionFuncsData, 14},
    {"funcani.lst", &AnimationFuncsData, 15},
    {"funcdbp.lst", &DBPlaceFuncsData, 16},
    {"funcdbd.lst", &DBDrawFuncsData, 17},
};

const char *const Scope_Words[] = {"Game", "Zone", "Act"};

const char *Scope_Word(uint8_t scope)
{
    return Scope_Words[scope < 3 ? scope : 2];
}

// The scope's first type: 0, the game's count, game + zone.
uint32_t First_Type(uint8_t scope)
{
    switch (scope) {
    case 0: return 0;
    case 1: return Num_Game_EnemyDefs;
    default: return uint32_t(Num_Game_EnemyDefs) + Num_Zone_EnemyDefs;
    }
}

// The scope's type count n: the game's count and the total n, or the zone's (act's) count n
// added to the kept scopes. Returns the scope's first type.
uint32_t Set_Type_Count(uint8_t scope, uint32_t n)
{
    const uint32_t first = First_Type(scope);
    if (first + n > UINT16_MAX)
        QuitErrorf("Too many object types: %u more after %u", n, first);
    switch (scope) {
    case 0:
        Num_Game_EnemyDefs = uint16_t(n);
        Num_Zone_EnemyDefs = 0;
        Num_Act_EnemyDefs = 0;
        break;
    case 1:
        Num_Zone_EnemyDefs = uint16_t(n);
        Num_Act_EnemyDefs = 0;
        break;
    default: Num_Act_EnemyDefs = uint16_t(n); break;
    }
    Resize_Object_Types(first + n);
    return first;
}

// The working folder of the pack layer, to come back to.
struct Folder_Return {
    char home[PATH_BUFFER_SIZE];
    Folder_Return() { packgetcwd(home, sizeof home); }
    ~Folder_Return() { packchdir(home); }
    Folder_Return(const Folder_Return &) = delete;
    Folder_Return &operator=(const Folder_Return &) = delete;
};

// True when the file of the old layout's section has a listing of its own in "objects".
bool Listed_In_Folder(const char *file)
{
    char path[PATH_BUFFER_SIZE];
    std::snprintf(path, sizeof path, "objects/%s", file);
    return PackFileExists(path);
}

// Runs `load` in the "objects" folder and comes back.
template <typename Load> void In_Objects_Folder(Load load)
{
    Folder_Return back;
    if (!packchdir("objects"))
        QuitError("Can't open the \"objects\" folder");
    load();
}

// ---------------------------------------------------------------------------
// Name pass.
// ---------------------------------------------------------------------------

// "sprites.lst" of the current folder: its names and file names, the sets counted for the scope.
void PreRead_Sprite_List(uint8_t scope)
{
    BFile list{};
    if (!bopen("sprites.lst", &list))
        return;
    const uint32_t count = CountParamLines(&list) / 2;
    const uint32_t first = Set_Art_Count(scope, count);
    char folder[PATH_BUFFER_SIZE];
    packgetcwd(folder, sizeof folder);
    char text[FIELD_BUFFER];
    for (uint32_t i = first; i < first + count; i++) {
        Read_Def_String_NoAlias(&list, text);
        ObjectArtNames[i] = AddAlias(text, int32_t(i), ALIAS_SPRITE_SET, scope);
        Read_Def_String_NoAlias(&list, text);
        std::string path = std::string(folder) + "/" + text;
        std::free(ObjectArtFileNames[i]);
        ObjectArtFileNames[i] = CopyText(path.c_str());
    }
    bclose(&list);
}

// "types.lst" of the current folder: the scope's types counted and named, each type file pre-read.
void PreRead_Type_List(uint8_t scope)
{
    BFile list{};
    if (!bopen("types.lst", &list))
        return;
    const uint32_t count = CountParamLines(&list) / 2;
    const uint32_t first = Set_Type_Count(scope, count);
    char text[FIELD_BUFFER];
    for (uint32_t i = first; i < first + count; i++) {
        Read_Def_String_NoAlias(&list, text);
        Tokens_To_Alias_Names(text, i, ALIAS_OBJECT_TYPE, scope, nullptr);
        Read_Def_String_NoAlias(&list, text);
        BFile type{};
        // One that does not open is reported by the load pass.
        if (!bopen(text, &type))
            continue;
        PreRead_Object_Entry(&type, i, scope);
        bclose(&type);
    }
    bclose(&list);
}

void Skip_Tokens(BFile *file, uint32_t count)
{
    char text[FIELD_BUFFER];
    for (uint32_t k = 0; k < count; k++)
        Read_Def_String_NoAlias(file, text);
}

uint32_t Read_Plain_Count(BFile *file)
{
    char text[FIELD_BUFFER];
    Read_Def_String(file, text);
    return uint32_t(GetStringValue(text));
}

// The inline sprite sets of "objects.def", stepped over: per set its frames, per frame 13 fixed
// tokens and the three counted box and hot-spot lists.
void Skip_Inline_Sets(BFile *file, uint32_t sets)
{
    for (uint32_t s = 0; s < sets; s++) {
        const uint32_t frames = uint16_t(Read_Plain_Count(file));
        for (uint32_t f = 0; f < frames; f++) {
            Skip_Tokens(file, 13);
            Skip_Tokens(file, 4 * uint8_t(Read_Plain_Count(file)));
            Skip_Tokens(file, 4 * uint8_t(Read_Plain_Count(file)));
            Skip_Tokens(file, 2 * uint8_t(Read_Plain_Count(file)));
        }
    }
}

// "objects.def" of the current folder: the sections the folder does not replace are stepped over,
// then the inline types are counted and pre-read.
void PreRead_Old_Layout(uint8_t scope, bool listed_sets)
{
    BFile def{};
    if (!bopen("objects.def", &def))
        return;
    char text[FIELD_BUFFER];
    if (!listed_sets) {
        Read_Def_String_NoAlias(&def, text);
        Skip_Inline_Sets(&def, uint32_t(GetStringValue(text)));
    }
    for (const ScriptListing &s : Script_Listings) {
        if (Listed_In_Folder(s.file))
            continue;
        Read_Plain_Count(&def);
        Skip_Tokens(&def, Read_Plain_Count(&def));
    }
    const uint32_t count = Read_Plain_Count(&def);
    const uint32_t first = Set_Type_Count(scope, count);
    for (uint32_t i = first; i < first + count; i++)
        PreRead_Object_Entry(&def, i, scope);
    bclose(&def);
}

// ---------------------------------------------------------------------------
// Load pass.
// ---------------------------------------------------------------------------

// The new layout, from the "objects" folder: sets, the seven lists, then every type file.
void Read_Object_Folder(uint8_t scope)
{
    In_Objects_Folder([scope] {
        Load_SPR_Obj_List("sprites.lst", scope);
        for (const ScriptListing &s : Script_Listings)
            Load_FuncsList(s.file, s.list, scope);
        BFile list{};
        if (!bopen("types.lst", &list))
            QuitError("Error loading \"types.lst\". Path navigation problem?");
        char text[FIELD_BUFFER];
        for (uint32_t i = First_Type(scope); i < Num_EnemyDefs; i++) {
            Read_Def_String_NoAlias(&list, text);
            Read_Def_String_NoAlias(&list, text);
            BFile type{};
            if (!bopen(text, &type))
                QuitErrorf("%s not found", text);
            Read_Object_Entry(&type, i);
            bclose(&type);
        }
        bclose(&list);
    });
}

// The old layout file `name` ("X:" prefixes and "\" separators read as well), with the sections
// that the "objects" folder replaces taken from there.
void Read_Old_Layout(const char *name, uint8_t scope)
{
    Folder_Return back;
    char folder[PATH_BUFFER_SIZE];
    char file_name[PATH_BUFFER_SIZE];
    if (std::strlen(name) >= PATH_BUFFER_SIZE)
        QuitErrorf("File \"%s\" not found", name);
    Get_Path_From_String(name, nullptr, folder, file_name);
    // A separator first roots the path in the game folder.
    if (!folder[0])
        std::strcpy(folder, "/");
    for (char *c = folder; *c; c++)
        if (*c == '\\')
            *c = '/';
    BFile def{};
    if ((std::strcmp(folder, ".") != 0 && !packchdir(folder)) || !bopen(file_name, &def))
        QuitErrorf("File \"%s\" not found", file_name);

    if (Listed_In_Folder("sprites.lst")) {
        In_Objects_Folder([scope] { Load_SPR_Obj_List("sprites.lst", scope); });
    } else {
        char token[FIELD_BUFFER];
        Read_Def_String_NoAlias(&def, token);
        char value[FIELD_BUFFER];
        std::memcpy(value, token, sizeof value);
        const int32_t sets = GetStringValue(value);
        if (sets == 0)
            Load_SPR_Obj(token, scope);
        else
            Read_Object_Sprite_Sets(&def, uint16_t(sets), scope);
    }
    for (const ScriptListing &s : Script_Listings) {
        if (Listed_In_Folder(s.file))
            In_Objects_Folder([&s, scope] { Load_FuncsList(s.file, s.list, scope); });
        else
            Load_FuncsList_Old(&def, s.list, scope, 1);
    }
    // The name pass counted the types from "objects.def" of the scope's folder; a file that holds
    // another count gives only the types both agree on, the rest stay empty.
    const uint32_t first = First_Type(scope);
    const uint32_t counted = Num_EnemyDefs - first;
    const uint32_t written = Read_Plain_Count(&def);
    uint32_t read = counted;
    if (written != counted) {
        AddMessagef("%s holds %u object types, %u were counted", file_name, written, counted);
        read = written < counted ? written : counted;
    }
    for (uint32_t i = first; i < first + read; i++)
        Read_Object_Entry(&def, i);
    for (uint32_t i = first + read; i < Num_EnemyDefs; i++)
        Free_Object_Type(EnemyDefs[i]);
    bclose(&def);
}

} // namespace

void PreRead_Object_Types(uint8_t scope)
{
    bool listed_sets = false;
    {
        Folder_Return back;
        if (packchdir("objects")) {
            for (const ScriptListing &s : Script_Listings)
                Read_Func_Aliases(s.file, s.list, scope, s.kind);
            listed_sets = PackFileExists("sprites.lst");
            PreRead_Sprite_List(scope);
            if (PackFileExists("types.lst")) {
                PreRead_Type_List(scope);
                return;
            }
        }
    }
    PreRead_Old_Layout(scope, listed_sets);
}

void Read_Object_File(const char *name, uint8_t scope)
{
    if (Listed_In_Folder("types.lst")) {
        Read_Object_Folder(scope);
        return;
    }
    if (std::strcmp(name, "NONE") == 0)
        return;
    Read_Old_Layout(name, scope);
}

void Tokens_To_Alias_Names(const char *text, uint32_t index, uint8_t kind, uint8_t scope, SpawnNameList *lists)
{
    const char *at = text;
    for (;;) {
        while (*at == ' ' || *at == '\t')
            at++;
        size_t length = 0;
        while (at[length] && at[length] != ' ' && at[length] != '\t')
            length++;
        if (length == 0)
            return;
        const std::string word(at, length);
        at += length;
        const char *name = AddAlias(word.c_str(), int32_t(index), kind, scope);
        if (!lists)
            continue;
        SpawnNameList &list = lists[index];
        if (list.Count == UINT16_MAX)
            QuitErrorf("More than 65535 names for entry %u", index);
        list.Names = static_cast<const char **>(
            CheckedRealloc(list.Names, (list.Count + 1u) * sizeof(const char *), "alias names"));
        list.Names[list.Count++] = name;
    }
}

void BadScriptFunc(const char *kind, uint8_t scope, int32_t object, int32_t function)
{
    AddMessagef("Ambiguous Script %s Func", kind);
    AddMessagef("%s Obj %d refernces Func \"%d\"", Scope_Word(scope), object, function);
    AddMessagef("Defaulting to %s %s Func %d", Scope_Word(scope), kind, function);
    AddMessage("Please use G/Z/A tags here");
}
