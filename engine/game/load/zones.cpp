// Zones and acts: a zone's folder holds either a positional zone definition with its acts inside,
// or listing files, each act then having a folder of its own. Loading a zone drops every zone- and
// act-scope item first, loading an act every act-scope item.
#include "game/load/gameload.h"

#include "CommonIO/CommonIO.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "game/load/loadtext.h"
#include "objects/objects.h"
#include "script/script.h"
#include "sound/sound.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

uint8_t NumOfActs;
ActEntry *ActData;

namespace {

// Counts the engine keeps in 8 bits and in 16 bits.
constexpr int32_t MAX_BYTE_COUNT = 255;
constexpr int32_t MAX_WORD_COUNT = 65535;

void Free_Texts_List(char **&texts, uint16_t &count)
{
    for (uint16_t i = 0; texts && i < count; i++)
        free(texts[i]);
    free(texts);
    texts = nullptr;
    count = 0;
}

void Free_Act_Entry(ActEntry &act)
{
    free(act.music);
    free(act.sound);
    free(act.fonts);
    free(act.objects);
    Free_Texts_List(act.func_files, act.num_func_files);
    Free_Texts_List(act.stat_files, act.num_stat_files);
    Free_Boundary_Events(act.events, act.num_events);
    act = ActEntry{};
}

void Free_Act_Data()
{
    for (uint8_t i = 0; ActData && i < NumOfActs; i++)
        Free_Act_Entry(ActData[i]);
    free(ActData);
    ActData = nullptr;
    NumOfActs = 0;
}

// A value of the file with aliases resolved, as a number.
int32_t Read_Value(BFile *f)
{
    char text[512];
    Read_Def_String(f, text);
    return GetStringValue(text);
}

// A reference with an optional scope letter (either case): "g" the number as written, "z" after
// the game's bank, "a" after the game's and the zone's; a name is an alias that carries its bank.
int32_t Read_Scoped_Reference(BFile *f, uint16_t game, uint16_t zone)
{
    char text[512];
    Read_Def_String(f, text);
    const char letter = char(tolower((unsigned char)text[0]));
    if (letter == 'g' || letter == 'z' || letter == 'a')
        text[0] = letter;
    return ReadScopeLetter(text, game, zone);
}

uint16_t Read_Function_Reference(BFile *f)
{
    return uint16_t(Read_Scoped_Reference(f, GameFuncData.Game_Count, GameFuncData.Zone_Count));
}

// A text value kept as a heap copy (a path, or "NONE").
char *Read_Text_Value(BFile *f)
{
    char text[512];
    Read_Def_String_NoAlias(f, text);
    return CopyText(text);
}

// A count (at most `most`) and that many paths.
uint16_t Read_Path_List(BFile *f, char **&paths, const char *what)
{
    const uint16_t count = uint16_t(Read_Count_Field(f, MAX_WORD_COUNT, what));
    paths = static_cast<char **>(CheckedZalloc(count ? count : 1, sizeof(char *), what));
    for (uint16_t i = 0; i < count; i++)
        paths[i] = Read_Text_Value(f);
    return count;
}

// The boundary events of one act: their count, then each event. Right and bottom are written
// exclusive and kept inclusive. Events of one act must not share a pixel.
uint16_t Read_Boundary_Events(BFile *f, BoundaryEventRecord *&events)
{
    const uint16_t count = uint16_t(Read_Count_Field(f, MAX_WORD_COUNT, "Boundary Events"));
    events = static_cast<BoundaryEventRecord *>(
        CheckedZalloc(count ? count : 1, sizeof(BoundaryEventRecord), "the boundary events"));
    for (uint16_t i = 0; i < count; i++) {
        BoundaryEventRecord &event = events[i];
        event.left = Read_Value(f);
        event.top = Read_Value(f);
        event.right = int32_t(uint32_t(Read_Value(f)) - 1);
        event.bottom = int32_t(uint32_t(Read_Value(f)) - 1);
        event.trigger = uint8_t(Read_Value(f));
        event.num_funcs = uint16_t(Read_Count_Field(f, MAX_WORD_COUNT, "Boundary Event Functions"));
        event.funcs = static_cast<uint16_t *>(CheckedAlloc(event.num_funcs * sizeof(uint16_t), "the boundary events"));
        event.repeat = static_cast<uint8_t *>(CheckedAlloc(event.num_funcs, "the boundary events"));
        for (uint16_t k = 0; k < event.num_funcs; k++) {
            event.funcs[k] = Read_Function_Reference(f);
            event.repeat[k] = uint8_t(Read_Value(f));
        }
        for (uint16_t earlier = 0; earlier < i; earlier++)
            if (Boundary_Events_Overlap(event, events[earlier]))
                QuitErrorf("Boundary Events %u and %u overlap", i, earlier);
    }
    return count;
}

void Read_Act_Entry(BFile *def, ActEntry &act)
{
    act.init_func = Read_Function_Reference(def);
    act.fonts = Read_Text_Value(def);
    act.music = Read_Text_Value(def);
    act.sound = Read_Text_Value(def);
    act.objects = Read_Text_Value(def);
    act.num_stat_files = Read_Path_List(def, act.stat_files, "Act Status Objects");
    act.act_func_count = uint16_t(Read_Count_Field(def, MAX_WORD_COUNT, "Act Functions"));
    act.num_func_files = Read_Path_List(def, act.func_files, "Act Function files");
    act.num_events = Read_Boundary_Events(def, act.events);
}

// The debug list from the object types marked debug-placeable, in type order. True when any is.
bool Debug_List_From_Marked_Types()
{
    Clear_Debug_List();
    uint32_t marked = 0;
    const uint32_t types = Num_Object_Types();
    for (uint32_t type = 0; type < types; type++)
        marked += Object_Type_Debug_Placeable(type);
    if (marked > uint32_t(MAX_BYTE_COUNT))
        QuitErrorf("%u Debug Objects marked, more than %d", marked, MAX_BYTE_COUNT);
    if (marked == 0)
        return false;
    DebugListing = static_cast<uint16_t *>(CheckedAlloc(marked * sizeof(uint16_t), "the debug list"));
    for (uint32_t type = 0; type < types; type++)
        if (Object_Type_Debug_Placeable(type))
            DebugListing[Num_Debug_Objects++] = uint16_t(type);
    return true;
}

void Read_Debug_List(BFile *def)
{
    const int32_t count = Read_Count_Field(def, MAX_BYTE_COUNT, "Debug Objects");
    DebugListing = static_cast<uint16_t *>(CheckedAlloc((count ? count : 1) * sizeof(uint16_t), "the debug list"));
    for (int32_t i = 0; i < count; i++)
        DebugListing[i] = uint16_t(Read_Scoped_Reference(def, Num_Game_EnemyDefs, Num_Zone_EnemyDefs));
    Num_Debug_Objects = uint8_t(count);
}

void Read_Scope_User_Tables(uint8_t scope)
{
    if (PackFileExists("tables.lst"))
        Read_UserTable_Listing(scope);
    else
        Read_UserTable_File("tables.def", scope);
}

void Read_Listed_Object_Types(uint8_t scope)
{
    if (PackFileExists("objects/types.lst"))
        Read_Object_File("objects/types.lst", scope);
}

// The scope's resources from the listing files of the current folder.
void Read_Listed_Resources(uint8_t scope)
{
    Read_Font_File_New(scope);
    Read_Text_File(scope);
    Read_Music_File_New(scope);
    Read_SFX_File_New(scope);
    Read_Listed_Object_Types(scope);
    Read_StatObj_File(scope);
}

// The names of one scope (1 zone, 2 act) from the listings of the current folder.
void Read_Scope_Names(uint8_t scope)
{
    Read_Text_Aliases(scope);
    Read_Font_Aliases(scope);
    PreRead_Music_File(scope);
    PreRead_SFX_File(scope);
    if (scope == 1)
        Read_Zone_Func_Aliases();
    else
        Read_Act_Func_Aliases();
    PreRead_Object_Types(scope);
    Read_StatObj_Aliases(scope);
    PreRead_UserTable_Listing(scope);
}

// The status objects given in a definition at the scope (1 zone, 2 act), numbered after the
// banks before it: each read from its own script, in the script's folder.
void Read_Scope_Status_Scripts(char *const *paths, uint32_t count, uint8_t scope)
{
    if (count == 0)
        return;
    const uint32_t first = First_Status_Object(scope);
    if (first + count > MAX_STAT_ENTRIES)
        QuitErrorf("%u Status Objects in all, more than %u", first + count, MAX_STAT_ENTRIES);
    if (scope == 1)
        NumZoneStatusObjects = uint16_t(count);
    NumActStatusObjects = scope == 1 ? 0 : uint16_t(count);
    Resize_Status_Objects(first + count);
    char home[PATH_BUFFER_SIZE];
    packgetcwd(home, sizeof home);
    for (uint32_t i = 0; i < count; i++) {
        char folder[PATH_BUFFER_SIZE];
        char name[PATH_BUFFER_SIZE];
        Get_Path_From_String(paths[i], nullptr, folder, name);
        // A separator first roots the path in the game folder.
        if (!folder[0])
            strcpy(folder, "/");
        if (strcmp(folder, ".") != 0 && !packchdir(folder))
            QuitErrorf("File \"%s\" not found", paths[i]);
        Read_TitleCard_Script(name, scope, uint8_t(first + i));
        packchdir(home);
    }
}

// Enters the folder below the current one; false when it cannot be entered or is the current one.
bool Enter_Folder_Below(const char *folder)
{
    char here[PATH_BUFFER_SIZE];
    char entered[PATH_BUFFER_SIZE];
    packgetcwd(here, sizeof here);
    if (!folder[0] || !packchdir(folder))
        return false;
    packgetcwd(entered, sizeof entered);
    return strcmp(here, entered) != 0;
}

// The zone's folder, from the game root; the game root itself is no zone's.
void Enter_Zone_Folder()
{
    if (!packchdir("/") || !Enter_Folder_Below(ZoneName)) {
        packchdir("/");
        QuitErrorf("Can't open zone folder \"%s\"", ZoneName);
    }
}

// The act's folder inside the zone's (the current folder); false when there is none.
bool Enter_Act_Folder()
{
    return Enter_Folder_Below(ActName);
}

void Read_Zone_Definition(BFile *def)
{
    char path[512];
    Read_Scope_User_Tables(1);
    if (PackFileExists("fonts.lst"))
        Read_Font_File_New(1);
    else if (Read_File_Field(def, path))
        Read_Font_File(path, 1);
    if (PackFileExists("text.lst"))
        Read_Text_File(1);
    else
        Read_Positional_Texts(def, 1);
    if (PackFileExists("music.lst"))
        Read_Music_File_New(1);
    else if (Read_File_Field(def, path))
        Read_Music_File(path, 1);
    if (PackFileExists("sfx.lst"))
        Read_SFX_File_New(1);
    else if (Read_File_Field(def, path))
        Read_SFX_File(path, 1);
    if (PackFileExists("objects/types.lst"))
        Read_Object_File("objects/types.lst", 1);
    else if (Read_File_Field(def, path))
        Read_Object_File(path, 1);
    if (PackFileExists("stats/types.lst")) {
        Read_StatObj_File(1);
    } else {
        char **paths = nullptr;
        uint16_t count = Read_Path_List(def, paths, "Zone Status Objects");
        Read_Scope_Status_Scripts(paths, count, 1);
        Free_Texts_List(paths, count);
    }
    if (PackFileExists("funcs.lst"))
        Load_FuncsList("funcs.lst", &GameFuncData, 1);
    else
        Load_FuncsList_Old(def, &GameFuncData, 1, 0);

    const int32_t acts = Read_Count_Field(def, MAX_BYTE_COUNT, "Acts");
    ActData = static_cast<ActEntry *>(CheckedZalloc(acts ? acts : 1, sizeof(ActEntry), "the acts"));
    NumOfActs = uint8_t(acts);
    for (int32_t i = 0; i < acts; i++)
        Read_Act_Entry(def, ActData[i]);
    if (!Debug_List_From_Marked_Types())
        Read_Debug_List(def);
}

// The act of the zone definition: the entry's resources, read from the zone's folder.
void Read_Defined_Act(const ActEntry &act)
{
    Set_Boundary_Events(act.events, act.num_events);
    ActInitInitFunc = act.init_func;
    Read_Act_Names();
    if (PackFileExists("fonts.lst"))
        Read_Font_File_New(2);
    else if (strcmp(act.fonts, "NONE") != 0)
        Read_Font_File(act.fonts, 2);
    if (strcmp(act.music, "NONE") != 0)
        Read_Music_File(act.music, 2);
    if (NumZoneSFX)
        Read_SFX_File_New(2);
    else if (strcmp(act.sound, "NONE") != 0)
        Read_SFX_File(act.sound, 2);
    if (strcmp(act.objects, "NONE") != 0)
        Read_Object_File(act.objects, 2);
    Read_Scope_Status_Scripts(act.stat_files, act.num_stat_files, 2);
    if (act.act_func_count)
        Load_Func_Files(&GameFuncData, 2, act.act_func_count, act.func_files, act.num_func_files, "Zone Def");
}

// The act of its own folder (the current folder).
void Read_Folder_Act()
{
    Read_Scope_Names(2);
    BFile def{};
    if (!bopen("act.def", &def))
        QuitError("Can't find act.def");
    ActInitInitFunc = Read_Function_Reference(&def);
    bclose(&def);
    Read_Scope_User_Tables(2);
    Read_Listed_Resources(2);
    BFile bounds{};
    if (bopen("bounds.def", &bounds)) {
        BoundaryEventRecord *events = nullptr;
        uint16_t count = Read_Boundary_Events(&bounds, events);
        bclose(&bounds);
        Set_Boundary_Events(events, count);
        Free_Boundary_Events(events, count);
    }
    Load_FuncsList("funcs.lst", &GameFuncData, 2);
    Debug_List_From_Marked_Types();
}

} // namespace

// The instructions that read the level's definitions at once reach the loaders here.
void Force_Load_Level_Definitions(bool zone)
{
    if (zone)
        Read_Zone_File();
    Read_Act_Data();
    Freshen_Game_Func_Pointers();
    Freshen_Object_AniFunc_Pointers();
}

void Set_Zone_Name()
{
    const int32_t zone = Registers[REG_ZONE_TO_RUN];
    if (!ZoneNames) {
        snprintf(ZoneName, sizeof ZoneName, "zone%02d", zone);
        return;
    }
    if (uint32_t(zone) >= NumZones)
        QuitErrorf("Zone %d is not listed in zones.lst, which lists %u", zone, NumZones);
    snprintf(ZoneName, sizeof ZoneName, "%s", ZoneNames[zone] ? ZoneNames[zone] : "");
}

void Set_Act_Name()
{
    snprintf(ActName, sizeof ActName, "act%d", int32_t(uint32_t(Registers[REG_ACT_TO_RUN]) + 1));
}

void Read_Zone_Names()
{
    Read_Scope_Names(1);
}

void Read_Act_Names()
{
    // The archive held whole in memory has no folders to enter.
    if (PackBuffer) {
        Read_Scope_Names(2);
        return;
    }
    char zone[PATH_BUFFER_SIZE];
    packgetcwd(zone, sizeof zone);
    // Without a folder of its own an act has no listings: the zone's must not be read again as
    // the act's.
    if (!Enter_Act_Folder())
        return;
    Read_Scope_Names(2);
    packchdir(zone);
}

void Read_Zone_File()
{
    Clear_Zone_Aliases();
    Clear_Zone_Fonts();
    Free_Texts_From(NumGameTexts);
    NumZoneTexts = NumActTexts = 0;
    Clear_Zone_Music();
    Clear_Zone_SFX();
    Clear_Zone_Objects();
    Clear_Zone_Status_Objects();
    Clear_Zone_Funcs(&GameFuncData);
    Clear_Zone_UserTables();
    Free_Act_Data();

    Set_Zone_Name();
    Enter_Zone_Folder();
    Read_Zone_Names();
    loadedzone = Registers[REG_ZONE_TO_RUN];

    BFile def{};
    const std::string name = std::string("zone.") + Def_File_Extension;
    if (bopen(name.c_str(), &def)) {
        Read_Zone_Definition(&def);
        bclose(&def);
    } else {
        Read_Scope_User_Tables(1);
        Read_Listed_Resources(1);
        Load_FuncsList("funcs.lst", &GameFuncData, 1);
    }
    packchdir("/");
}

void Read_Act_Data()
{
    Clear_Act_Aliases();
    Free_Texts_From(uint32_t(NumGameTexts) + NumZoneTexts);
    NumActTexts = 0;
    Clear_Act_Fonts();
    Clear_Act_Music();
    Clear_Act_SFX();
    Clear_Act_Objects();
    Clear_Act_Status_Objects();
    Clear_Act_Funcs(&GameFuncData);
    Clear_Act_UserTables();
    Free_Boundary_Events(BoundaryEvent, NumBoundaryEvents);

    Set_Act_Name();
    Enter_Zone_Folder();
    const int32_t act = Registers[REG_ACT_TO_RUN];
    loadedact = act;
    if (NumOfActs) {
        if (uint32_t(act) >= NumOfActs)
            QuitErrorf("Act %d is not defined in the zone, which defines %u", act, NumOfActs);
        Read_Defined_Act(ActData[act]);
    } else {
        if (!Enter_Act_Folder())
            QuitError("Can't find act.def");
        Read_Folder_Act();
    }
    packchdir("/");
}

void Reset_GameLoad_Zones()
{
    Free_Act_Data();
}

