// The game definition "game.def": read field by field, each resource from its listing file when
// the game has one, after a name pass that makes every name of the game known.
#include "game/load/gameload.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "brask/brask.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "game/load/loadtext.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

uint8_t Start_Zone;
uint8_t Start_Act;
uint8_t Start_Char_1;
uint8_t Start_Char_2;
char Def_File_Extension[8] = "def";

uint8_t CMDLN_Warp;
uint8_t CMDLN_Warp_Zone;
char *CMDLN_Warp_ZoneName;
uint8_t CMDLN_Warp_Act;
uint8_t CMDLN_Warp_P1;
uint8_t CMDLN_Warp_P2;
uint8_t CMDLN_Warp_PlayMode;
bool Check_Start_Act;

uint16_t CMDLN_NumRegs;
int32_t *CMDLN_RegIDs;
int32_t *CMDLN_RegVals;
uint8_t *CMDLN_RegIsGame;

namespace {

// Counts kept in 8 bits.
constexpr int32_t MAX_BYTE_COUNT = 255;

// Fields 1 to 4: a number or a name (a zone's, a character's), kept in 8 bits.
uint8_t Read_Start_Field(BFile *def)
{
    char value[512];
    Read_Def_String(def, value);
    return uint8_t(GetStringValue(value));
}

// Everything the previous game loaded at game scope.
void Drop_Game()
{
    // The next game's data never goes into the previous game's files.
    Close_Script_Files();
    Clear_Debug_List();
    Clear_All_Aliases();
    Clear_Game_UserTables();
    Clear_KeyMap();
    Clear_All_Fonts();
    Free_Texts_From(0);
    NumGameTexts = NumZoneTexts = NumActTexts = 0;
    Clear_Game_Music();
    Clear_Game_SFX();
    Remove_Characters(-1);
    Clear_Game_Objects();
    Clear_All_Status_Objects();
    Clear_Game_Funcs(&GameFuncData);
    Num_Registers = 0;
    NumPlayerConstants = 0;
    NumPlayerVars = 0;
    Clear_Zones_List();
}

// The definition "game." with the definition extension, else "game.def".
void Open_Game_Definition(BFile *def)
{
    const std::string name = std::string("game.") + Def_File_Extension;
    if (!bopen(name.c_str(), def) && !bopen("game.def", def))
        QuitError("File \"game.def\" not found");
}

// Register presets: register n, or game register n (256 + n). One outside the file is left out.
void Apply_Register_Presets()
{
    const uint64_t size = uint64_t(NUM_RESERVED_REGISTERS) + Num_Registers;
    for (uint32_t i = 0; i < CMDLN_NumRegs; i++) {
        const bool game = CMDLN_RegIsGame[i] != 0;
        const int64_t index = (game ? int64_t(NUM_RESERVED_REGISTERS) : 0) + CMDLN_RegIDs[i];
        if (index < 0 || uint64_t(index) >= size) {
            AddMessagef("Register preset %s%d is outside the registers", game ? "U" : "", CMDLN_RegIDs[i]);
            continue;
        }
        Registers[index] = CMDLN_RegVals[i];
    }
}

// The game's icon "icon/icon.ico" when it is a file of the game folder, else the engine's own.
// The engine reads both files itself and hands the front end their bytes.
void Set_Game_Icon()
{
    std::string bytes;
    const SysLoad game = SysLoadFileBeneath(GameFolder, "icon/icon.ico", bytes, MAX_ICON_BYTES);
    if (game != SysLoad::Absent) {
        if (game == SysLoad::Loaded && FrontEnd.SetIcon((const uint8_t *)bytes.data(), bytes.size()))
            return;
        AddMessage("icon/icon.ico is not a valid icon file");
    }
    if (SysLoadFileBeneath(DataFolder, "icon/icon.ico", bytes, MAX_ICON_BYTES) == SysLoad::Loaded)
        FrontEnd.SetIcon((const uint8_t *)bytes.data(), bytes.size());
}

void Read_User_Tables()
{
    if (PackFileExists("tables.lst"))
        Read_UserTable_Listing(0);
    else
        Read_UserTable_File("tables.def", 0);
}

void Read_Game_Fonts(BFile *def)
{
    char path[512];
    if (PackFileExists("fonts.lst"))
        Read_Font_File_New(0);
    else if (Read_File_Field(def, path))
        Read_Path_Field(path, [](const char *name) { Read_Font_File(name, 0); });
}

void Read_Game_Status_Objects(BFile *def)
{
    if (PackFileExists("stats/types.lst")) {
        Read_StatObj_File(SCOPE_GAME);
        return;
    }
    const int32_t count = Read_Count_Field(def, MAX_BYTE_COUNT, "Status Objects");
    Resize_Status_Objects(uint32_t(count));
    NumGameStatusObjects = uint16_t(count);
    char path[512];
    for (int32_t index = 0; index < count; index++) {
        Read_Def_String_NoAlias(def, path);
        Read_Path_Field(path, [index](const char *name) { Read_TitleCard_Script(name, SCOPE_GAME, uint8_t(index)); });
    }
}

void Read_Game_Texts(BFile *def)
{
    if (PackFileExists("text.lst"))
        Read_Text_File(0);
    else
        Read_Positional_Texts(def);
}

void Read_Game_Sounds(BFile *def)
{
    char path[512];
    if (PackFileExists("music.lst"))
        Read_Music_File_New(0);
    else if (Read_File_Field(def, path))
        Read_Path_Field(path, [](const char *name) { Read_Music_File(name, 0); });
    if (PackFileExists("sfx.lst"))
        Read_SFX_File_New(0);
    else if (Read_File_Field(def, path))
        Read_Path_Field(path, [](const char *name) { Read_SFX_File(name, 0); });
}

// Player constants and variables: the listings counted them, else the definition gives the game's
// own counts, to which the built-in ones are added.
void Size_Players(BFile *def)
{
    if (NumPlayerConstants == 0)
        NumPlayerConstants = NUM_BUILTIN_PLAYER_CONSTANTS +
                             uint32_t(Read_Count_Field(def, int32_t(MAX_PLAYER_CONSTANTS), "Player Constants"));
    if (NumPlayerVars == 0)
        NumPlayerVars =
            NUM_BUILTIN_PLAYER_VARS + uint32_t(Read_Count_Field(def, int32_t(MAX_PLAYER_VARS), "Player Variables"));
    Allocate_Players();
}

// The characters' common functions: "chars/funcs.lst", else an old inline list the definition
// names.
void Read_Character_Functions(BFile *def)
{
    char path[512];
    if (PackFileExists("chars/funcs.lst")) {
        if (!packchdir("chars"))
            QuitError("Can't open \"chars\" folder");
        Read_Player_Common_Funcs("funcs.lst");
        packchdir("/");
    } else if (Read_File_Field(def, path)) {
        Read_Path_Field(path, [](const char *name) { Read_Player_Common_File(name); });
    }
}

// A character folder named by the definition: its text after a leading "chars/" is its folder
// name. Its name pass runs here, just before it is read, so that its modes, animations and
// functions are counted and named and its Func_Base is where its functions go.
void Read_Listed_Character_Folder(const char *path, uint8_t type)
{
    const char *folder = std::strncmp(path, "chars/", 6) == 0 ? path + 6 : path;
    std::free(Player_Info[type].Folder);
    Player_Info[type].Folder = CopyText(folder);
    PreRead_Player_Data(type);
    PlayerFuncsData.Total_Count = Player_Info[type].Func_Base;
    Read_Player_Data(type);
}

void Read_Characters(BFile *def)
{
    char value[512];
    if (PackFileExists("chars/chars.lst")) {
        BFile list{};
        if (!packchdir("chars") || !bopen("chars.lst", &list))
            QuitError("Can't open chars/chars.lst");
        for (uint32_t type = 0; type < Num_Player_Types; type++) {
            Read_Def_String_NoAlias(&list, value);
            Read_Def_String_NoAlias(&list, value);
            if (packchdir(value)) {
                Read_Player_Data(uint8_t(type));
                packchdir("/chars");
            }
        }
        bclose(&list);
        packchdir("/");
        return;
    }
    const int32_t count = Read_Count_Field(def, MAX_BYTE_COUNT, "Characters");
    Resize_Player_Info(uint8_t(count));
    for (int32_t type = 0; type < count; type++) {
        Read_Def_String_NoAlias(def, value);
        if (packchdir("/") && packchdir(value))
            Read_Listed_Character_Folder(value, uint8_t(type));
        else
            Read_Player_File(value, uint8_t(type));
        packchdir("/");
    }
}

void Read_Game_Object_Types(BFile *def)
{
    char path[512];
    if (PackFileExists("objects/types.lst"))
        Read_Object_File("objects/types.lst", 0);
    else if (Read_File_Field(def, path))
        Read_Object_File(path, 0);
}

void Read_Game_Functions(BFile *def)
{
    if (PackFileExists("funcs.lst"))
        Load_FuncsList("funcs.lst", &GameFuncData, 0);
    else
        Load_FuncsList_Old(def, &GameFuncData, 0, 0);
}

// The zone a warp names: a zone name (or any alias), else the name read as a number.
int32_t Warp_Zone()
{
    if (CMDLN_Warp != 2 || !CMDLN_Warp_ZoneName)
        return CMDLN_Warp_Zone;
    const int32_t at = FindAliasLocation(CMDLN_Warp_ZoneName, NumAliases, AliasName);
    if (at >= 0)
        return AliasValue[at];
    char number[512];
    snprintf(number, sizeof number, "%s", CMDLN_Warp_ZoneName);
    return GetStringValue(number);
}

void Place_Start()
{
    if (CMDLN_Warp && NoPack) {
        Registers[REG_ZONE_TO_RUN] = Warp_Zone();
        Registers[REG_ACT_TO_RUN] = CMDLN_Warp_Act;
        Set_Player(0, CMDLN_Warp_P1);
        Set_Player(1, CMDLN_Warp_P2);
        Registers[REG_DRAW_MODE] = CMDLN_Warp_PlayMode;
        Play_Type = CMDLN_Warp_PlayMode;
        if (CMDLN_Warp_PlayMode == 2)
            Set_Draw_Mode(2);
        Registers[REG_DISPLAY_FLAGS] |= int32_t(1u << 30);
        Check_Start_Act = true;
    } else {
        Registers[REG_ZONE_TO_RUN] = Start_Zone;
        Registers[REG_ACT_TO_RUN] = Start_Act;
        Set_Player(0, Start_Char_1);
        Set_Player(1, Start_Char_2);
    }
    CMDLN_Warp = 0;
    free(CMDLN_Warp_ZoneName);
    CMDLN_Warp_ZoneName = nullptr;
    Registers[REG_LEVEL_STATE] = 0;
}

} // namespace

void Read_Game_Names()
{
    Read_Text_Aliases(0);
    Read_Font_Aliases(0);
    PreRead_Music_File(0);
    PreRead_SFX_File(0);
    Load_Variables("vars.lst", &Num_Registers, NUM_RESERVED_REGISTERS, 2, 0, &Names_Registers,
                   MAX_GAME_REGISTERS - NUM_RESERVED_REGISTERS);
    Load_Variables("chars/consts.lst", &NumPlayerConstants, NUM_BUILTIN_PLAYER_CONSTANTS, 4, 0,
                   &Names_PlayerConstants, MAX_PLAYER_CONSTANTS);
    Load_Variables("chars/vars.lst", &NumPlayerVars, NUM_BUILTIN_PLAYER_VARS, 6, 0, &Names_PlayerVars,
                   MAX_PLAYER_VARS);
    Read_Game_Func_Aliases();
    PreRead_Object_Types(0);
    PreRead_Chars();
    Read_StatObj_Aliases(SCOPE_GAME);
    Read_Zones_Aliases();
    PreRead_UserTable_Listing(0);
}

void Read_Game_File()
{
    if (!SysChangeFolder(GameFolder))
        QuitErrorf("Can't open game folder:\n%s", GameFolder);
    Drop_Game();

    packchdir("/");
    BFile def{};
    Open_Game_Definition(&def);
    Read_Alias_File("alias.def");
    packchdir("/");
    Read_Game_Names();
    packchdir("/");
    Read_Zones_List();

    Start_Zone = Read_Start_Field(&def);
    Start_Act = Read_Start_Field(&def);
    Start_Char_1 = Read_Start_Field(&def);
    Start_Char_2 = Read_Start_Field(&def);
    if (Num_Registers == 0)
        Num_Registers = uint32_t(Read_Count_Field(&def, int32_t(MAX_GAME_REGISTERS), "Game Registers"));
    Resize_Registers();
    Apply_Register_Presets();

    Set_Game_Icon();
    Read_User_Tables();
    snprintf(KeyMapFile, sizeof KeyMapFile, "keymap.def");
    Read_Path_Field(KeyMapFile, Read_KeyMap_File);
    Read_Game_Fonts(&def);
    Read_Game_Texts(&def);
    Read_Game_Sounds(&def);
    Size_Players(&def);
    Read_Character_Functions(&def);
    Read_Characters(&def);
    Read_Game_Object_Types(&def);
    Read_Game_Status_Objects(&def);
    Read_Game_Functions(&def);

    bclose(&def);
    packchdir("/");
    Freshen_Game_Func_Pointers();
    Freshen_Object_AniFunc_Pointers();
    Place_Start();
}

void Add_Register_Preset(uint8_t game, int32_t number, int32_t value)
{
    if (CMDLN_NumRegs == UINT16_MAX)
        return;
    const size_t count = size_t(CMDLN_NumRegs) + 1;
    CMDLN_RegIDs = static_cast<int32_t *>(CheckedRealloc(CMDLN_RegIDs, count * sizeof(int32_t), "register presets"));
    CMDLN_RegVals = static_cast<int32_t *>(CheckedRealloc(CMDLN_RegVals, count * sizeof(int32_t), "register presets"));
    CMDLN_RegIsGame = static_cast<uint8_t *>(CheckedRealloc(CMDLN_RegIsGame, count, "register presets"));
    CMDLN_RegIDs[CMDLN_NumRegs] = number;
    CMDLN_RegVals[CMDLN_NumRegs] = value;
    CMDLN_RegIsGame[CMDLN_NumRegs] = game;
    CMDLN_NumRegs++;
}
