// Loading a game from its folder: the definition files of the game, its zones and acts, and the
// status objects they declare. These loaders compile scripts, read fonts and images and fill the
// object and player tables, so they sit above every library they fill.
#pragma once

#include <cstdint>

#include "files/files.h"

// ---------------------------------------------------------------------------
// Status-object definitions (the records: objects/objects.h).
// ---------------------------------------------------------------------------

// Scopes of the loaders: the game's bank, the zone's, the act's.
constexpr uint8_t SCOPE_GAME = 0;
constexpr uint8_t SCOPE_ZONE = 1;
constexpr uint8_t SCOPE_ACT = 2;

// The name of a definition file for reports ("" when it has none).
const char *File_Name(const BFile *file);

// ---------------------------------------------------------------------------
// Sprite sets and object type entries (the tables: objects/objects.h).
// ---------------------------------------------------------------------------

// Every set of the listing (name/file pairs) in the current folder: each packed sprite file (two
// unused bytes, a big-endian frame count, the body) becomes the scope's next set. No listing: the
// scope has no sets. A listed file that does not open is fatal ("<file> not found").
void Load_SPR_Obj_List(const char *name, uint8_t scope);
// An old sprite bank file: a big-endian set count, then per set a frame count and a body; each
// set becomes alias "Sprite_%03d" (kind 24) of its number. A file that does not open posts three
// messages and gives the scope one blank 1 x 1 set.
void Load_SPR_Obj(const char *name, uint8_t scope);
// The `count` inline sets of "objects.def" at the file's read position, cut from pictures (a
// picture is loaded again only when the name changes); each named "Sprite_%03d" with its number.
void Read_Object_Sprite_Sets(BFile *file, uint16_t count, uint8_t scope);
// Reads one type entry at the read position into EnemyDefs[type], which must exist. Counts must be
// numbers as written; callback indexes, set numbers and "r"/"R" registers of spawn strings are
// checked; a fault ends the load naming the file and the field.
void Read_Object_Entry(BFile *file, uint32_t type);
// Steps over one entry, registering the names behind each spawn string k as object-value
// aliases (kind 8, value k) in the scope and keeping them in EnemyDefs[type].Spawn_Names.
void PreRead_Object_Entry(BFile *file, uint32_t type, uint8_t scope);

// ---------------------------------------------------------------------------
// A scope's objects folder ("objects": "types.lst", "sprites.lst", the seven script lists) and the
// old single file "objects.def"; a listing found in the folder replaces the file's section.
// ---------------------------------------------------------------------------

struct SpawnNameList;

// The name pass, in the scope's folder (0 game, 1 zone, 2 act): the seven script lists' names
// (kinds 11-17), the sets of "sprites.lst" counted and named (kind 24, file names recorded), the
// types of "types.lst" counted, named (kind 25, every word of a name field) and pre-read; without
// "types.lst", the types and the sections the folder does not replace from "objects.def". A type
// file that does not open is left to the load pass.
void PreRead_Object_Types(uint8_t scope);
// The load pass, in the scope's folder, after the name pass: with "objects/types.lst" the folder's
// sets, the seven lists and every type file ("<file> not found" when one does not open); otherwise
// the old layout file `name` ("NONE": nothing; a drive prefix and "\" separators are read; a file
// that does not open is fatal, "File \"<name>\" not found"), each section taken from the folder
// where its listing is there. A type count in the file other than the name pass's posts a message
// and reads only the types both agree on; the others stay empty.
void Read_Object_File(const char *name, uint8_t scope);
// Registers every word of the text (split at spaces and tabs) as an alias of `kind` with value
// `index` in the scope; with `lists`, each alias's name is also appended to lists[index].
void Tokens_To_Alias_Names(const char *text, uint32_t index, uint8_t kind, uint8_t scope, SpawnNameList *lists);
// Posts the four messages about a script reference that could belong to more than one scope.
void BadScriptFunc(const char *kind, uint8_t scope, int32_t object, int32_t function);

// The index of the scope's first definition: 0, the game count, game + zone.
uint32_t First_Status_Object(uint8_t scope);

// The name pass of the folder form, from the scope's folder: "stats/types.lst" sets the scope's
// count and sizes the table; every object's names (kind 28) and the names of its variables,
// windows, texts, sprite lists, selections and items (kinds 29-34) become aliases of the scope,
// its part counts are set and its "funcs.lst" is recorded (kind 18). Without "stats/types.lst"
// nothing happens; a part list missing from an object folder without "legacy.def" is fatal.
void Read_StatObj_Aliases(uint8_t scope);
// The contents of the scope's folder-form definitions, after its name pass: windows, texts,
// sprite lists, selections, items, then the compiled scripts; a folder with "legacy.def" is read
// as a single-file script.
void Read_StatObj_File(uint8_t scope);
// Reads the single-file script at the path (current folder) into definition `index`, which the
// caller has made room for; its parts get no names and its functions are numbered from 0.
// Every definition of either form is then checked for what a live copy relies on (at most 254
// windows, each window's parent a top window or an earlier one, items in windows that exist); a
// fault ends the load naming the status object.
void Read_TitleCard_Script(const char *path, uint8_t scope, uint8_t index);

// Free every definition (and every live object), the zone's and act's, or the act's; the zone
// and act clears empty the object table only while no level runs, and otherwise free the live
// status objects built from the definitions they drop (their objects die).
void Clear_All_Status_Objects();
void Clear_Zone_Status_Objects();
void Clear_Act_Status_Objects();

// The record readers of the folder form: each reads one window, sprite list, selection or item
// from the open file into entry `part` of definition `index`, whose arrays the caller made.
void Read_Stat_Window(BFile *file, uint8_t index, uint8_t part);
void Read_Stat_Sprite(BFile *file, uint8_t index, uint8_t part);
void Read_Stat_Selection(BFile *file, uint8_t index, uint8_t part);
void Read_Stat_Object(BFile *file, uint8_t index, uint8_t part);

// The key code a key token of a trigger gives ("5", "t5", "h5", "r5", "m1h2", "ph2", ...), with
// the entries per key map and the flags per map read now; the grammar's letters in either case; a
// letter the grammar does not know gives 0. The text is used up.
int32_t Stat_Key_Code(char *text);
// Reads the next key token of the file (alias-resolving) and gives its code, checked against the
// key maps in memory: a code outside 0-65535, a player-map code (0x8000 on) whose flag is not below
// Num_KeyFlags_In_Map, or a plain code not below Total_Keys ends the load naming the file. The
// status objects' triggers and the characters' key rules read their keys through here.
uint16_t Read_Key_Token(BFile *file);

// ---------------------------------------------------------------------------
// Characters (the records: brask/brask.h).
// ---------------------------------------------------------------------------

// The name pass over "chars" from the game folder: the common functions' names (kind 10), then per
// character of "chars.lst" its names (kind 21) and, from its folder, PreRead_Player_Data; sets
// Num_Player_Types and each Folder. No "chars.lst": no characters. A folder that cannot be entered
// ends the load ("<folder> not found"). The game folder is current afterwards and the function
// counts are 0 again, so that the load pass numbers the functions as the names were numbered.
void PreRead_Chars();
// The name pass over the current folder for character `type`: Func_Base, the modes of "modes.lst"
// (kind 19) and animations of "anis.lst" (kind 20) counted and named, the names of "funcs.lst"
// (kind 10) appended.
void PreRead_Player_Data(uint8_t type);
// The load pass over the current folder for character `type`, after its name pass: "sprites.bin"
// (a blank frame without it), "consts.def", "sfx.def" (optional), every mode file of "modes.lst",
// "anis.lst", and the functions of "funcs.lst" appended to PlayerFuncsData. A required file that
// is missing ends the load ("File \"<name>\" not found").
void Read_Player_Data(uint8_t type);
// NumPlayerConstants values; an f-prefixed one is relative to the character's Func_Base.
void Read_Player_Constants(BFile *file, uint8_t type);
// A count of at most 255, then that many sound ids.
void Read_Player_SoundIDs(BFile *file, uint8_t type);
// The Num_Animations pairs of "anis.lst": names (skipped), animation function.
void Read_Player_AniList(BFile *file, uint8_t type);
// One control mode into Modes[index] (sized by the caller): Before, After, the rule count, then per
// rule its key count, its key tokens (Read_Key_Token) and its action. The single-file form takes a
// c-prefixed function as common and adds Func_Base to any other (not to a Before or After of
// 65535).
void Read_Player_Mode(BFile *file, uint8_t type, uint32_t index, bool single_file);
// The character's packed sprite file (two bytes skipped, a big-endian frame count, the frames);
// a file that does not open posts three messages and gives one blank 1 x 1 frame.
void Load_SPR_Chr(const char *name, uint8_t type);
// The common functions appended to PlayerFuncsData: from "funcs.lst" of the current folder once
// `path` opens, or in the old inline form from `path`. A path that does not open ends the load.
void Read_Player_Common_Funcs(const char *path);
void Read_Player_Common_File(const char *path);
// Reads character `type` from one definition file: the path's folder (a drive prefix dropped, "\\"
// read as "/", from the game folder, confined to it) is entered and the file opened there (else
// "File \"<path>\" not found"); Folder := the path. In order: the frames (a count of inline frames
// cut from pictures, or a packed sprite file's name), Func_Base := the function count, the
// constants, the sound ids, the modes (single-file form), the animation list and the functions of
// the old inline form, appended to PlayerFuncsData. Counts past their range end the load. The game
// folder is current afterwards.
void Read_Player_File(const char *path, uint8_t type);
// The animation list of the single-file form: the first entry, the count of further entries (at
// most 254), then those; c-prefixed entries are common functions, others count from Func_Base.
void Read_Player_AniList_Old(BFile *file, uint8_t type);
// Reads character `type` again from `path`, and every later character again from its Folder,
// after releasing them (Remove_Characters): the object types' sets that borrow their frames and
// the slots on them take the new frames (a slot keeps its constants and animation list), and both
// schedulers of every slot the new function list. A type not below Num_Player_Types reads nothing.
void Reload_Player_Files(const char *path, uint8_t type);

// ---------------------------------------------------------------------------
// Game definition file.
// ---------------------------------------------------------------------------

// The first four fields of "game.def": where the game starts and with which characters.
extern uint8_t Start_Zone;
extern uint8_t Start_Act;
extern uint8_t Start_Char_1;
extern uint8_t Start_Char_2;
// The definition-file extension: "game.def", "zone.def".
extern char Def_File_Extension[8];

// Loads the game in GameFolder: drops everything of the previous game, reads the name files, then
// "game.def" field by field (or the listing that replaces a field), compiles the game's scripts
// and places the start zone, act and characters (or the command-line warp). Faults in the game's
// data end the program through QuitError.
void Read_Game_File();
// The game-scope name pass, in the current folder: every name the game's listings give becomes an
// alias before any definition is read.
void Read_Game_Names();

// ---------------------------------------------------------------------------
// Texts.
// ---------------------------------------------------------------------------

// The names pass over "text.lst" of the current folder (scope 0 game, 1 zone, 2 act): sets the
// scope's bank size and NumTexts, and makes every name of a text an alias of kind 23 whose value
// is the text's number (the bank's first number plus its place). No "text.lst": nothing changes.
void Read_Text_Aliases(uint8_t scope);
// Reads the texts of "text.lst" of the current folder into the scope's bank, which
// Read_Text_Aliases sized.
void Read_Text_File(uint8_t scope);

// ---------------------------------------------------------------------------
// Zone list.
// ---------------------------------------------------------------------------

// The zones listed in "zones.lst" of the game root: one folder per zone.
extern uint8_t NumZones;
extern char **ZoneNames;

// The names pass over "zones.lst": NumZones, room in ZoneNames, and every name of a zone an alias
// of kind 36 with the zone's number. No "zones.lst": nothing changes.
void Read_Zones_Aliases();
// The zones' folders from "zones.lst" into ZoneNames.
void Read_Zones_List();
void Clear_Zones_List();

// ---------------------------------------------------------------------------
// Zones and acts (the zone and act being played: game/game.h).
// ---------------------------------------------------------------------------

struct BoundaryEventRecord;

// One act of a zone definition.
struct ActEntry {
    uint16_t init_func;           // the act's initial function
    char *music;                  // list paths, or "NONE"
    char *sound;
    uint16_t act_func_count;      // functions of the act's bank
    uint16_t num_func_files;
    char **func_files;            // the files that hold them
    char *fonts;                  // font list path, or "NONE"
    uint16_t num_stat_files;
    char **stat_files;            // one status-object script each
    char *objects;                // object type list path, or "NONE"
    BoundaryEventRecord *events;
    uint16_t num_events;
};

// The acts of the loaded zone's definition; none when its acts have folders of their own.
extern uint8_t NumOfActs;
extern ActEntry *ActData;

// ZoneName for REG_ZONE_TO_RUN: its folder in "zones.lst", or "zone%02d" when the game has no
// zone list; a zone past the list is fatal. ActName for REG_ACT_TO_RUN: "act%d" with the act + 1.
void Set_Zone_Name();
void Set_Act_Name();
// Loads the zone of REG_ZONE_TO_RUN from the game root, after dropping every zone- and act-scope
// item; the game root is current again afterwards.
void Read_Zone_File();
// Loads act REG_ACT_TO_RUN of the loaded zone, after dropping every act-scope item.
void Read_Act_Data();
// What the instructions that read the level's definitions at once reach (Force_Load_Definitions,
// set by Install_Engine): the zone (when `zone` is set) and the act read, the game's and the
// objects' schedulers pointed at the rebuilt lists.
void Force_Load_Level_Definitions(bool zone);
// The zone's name pass in the current folder; the act's in the act's folder inside it, when the
// act has one.
void Read_Zone_Names();
void Read_Act_Names();

// ---------------------------------------------------------------------------
// Command-line requests the game load carries out.
// ---------------------------------------------------------------------------

// The warp request: 0 none, 1 to zone CMDLN_Warp_Zone, 2 to the zone named CMDLN_Warp_ZoneName (a
// heap text, freed once used). Used once by the next Read_Game_File, and only while no pack
// archive is open.
extern uint8_t CMDLN_Warp;
extern uint8_t CMDLN_Warp_Zone;
extern char *CMDLN_Warp_ZoneName;
extern uint8_t CMDLN_Warp_Act;
extern uint8_t CMDLN_Warp_P1;
extern uint8_t CMDLN_Warp_P2;
extern uint8_t CMDLN_Warp_PlayMode;
// Set when the act to run was asked for from outside the game (a warp, a headless run's start
// act): the first level load then refuses an act the zone does not define, through CMDLN_Error,
// rather than running act 0 in its place as a game's own level change does.
extern bool Check_Start_Act;

// Register presets, applied by every Read_Game_File once the register file is sized: preset i
// stores CMDLN_RegVals[i] into register CMDLN_RegIDs[i], or, when CMDLN_RegIsGame[i] is set, into
// game register CMDLN_RegIDs[i] (register 256 + n). A preset outside the register file is left
// out with an on-screen message.
extern uint16_t CMDLN_NumRegs;
extern int32_t *CMDLN_RegIDs;
extern int32_t *CMDLN_RegVals;
extern uint8_t *CMDLN_RegIsGame;
// Appends one preset (game 1: game register `number`).
void Add_Register_Preset(uint8_t game, int32_t number, int32_t value);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Every loaded definition of this library back to its start-up value.
void Reset_GameLoad();
// The zone definition's acts freed.
void Reset_GameLoad_Zones();
