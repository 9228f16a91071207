// Definition files, data access and the script compiler: what the rest of the engine may use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------
// Pack archive: the byte-level read layer under every loader.
// ---------------------------------------------------------------------------

// Size of the archive trailer at the end of "game.ypk".
constexpr uint32_t PACK_TRAILER_SIZE = 4108;
// Nesting limits of open files.
// Room for a streamed function file with its five levels of includes, and then some.
constexpr int PACK_MAX_NESTED_ENTRIES = 8;
constexpr int PACK_MAX_NESTED_PLAIN = 32;

// One saved read window of an outer archive entry.
struct PackWindow {
    uint32_t start;
    uint32_t curr;
    uint32_t end;
    uint32_t size;
};

extern FILE *Pack;
extern FILE *Pack_FAT;
extern uint8_t FSE[16];
extern uint32_t DirTablePos;
extern uint32_t FileNamePos;
extern uint32_t CurrDirTable;
extern uint32_t CurrDirFileTable;
extern uint8_t CurrDirFileTableCnt;
extern char pcurrdir[512];
extern uint32_t ddi;
extern uint32_t fdi;
extern uint32_t PackFileStart;
extern uint32_t PackFileCurr;
extern uint32_t PackFileEnd;
extern uint32_t PackFileSize;
extern PackWindow FileStack[PACK_MAX_NESTED_ENTRIES];
extern int FileStackOff;
extern FILE *ExternFile;
extern FILE *OldExternFiles[PACK_MAX_NESTED_PLAIN];
extern uint8_t NumOldExternFiles;
extern uint8_t FileExtern;
extern uint8_t NoPack;

// The archive scramble, shared by the reader and the archive builder.
void PackDeriveTable(uint32_t seed, uint8_t table[16]);
uint8_t PackScrambleByte(uint8_t plain, uint32_t offset, const uint8_t table[16]);
uint8_t PackUnscrambleByte(uint8_t stored, uint32_t offset, const uint8_t table[16]);

int OpenPack(const char *path);
void ClosePack();
int packopen(const char *path);
void packclose();
int packgetc();
size_t packread(void *buffer, size_t size, size_t count);
int packseek(long offset, int whence);
long packtell();
int packeof();
void packrewind();
void packgetcwd(char *buffer, size_t bufsize = 512);
int packchdir(const char *path);
void MakeGameRelativePath(char *path);

int packchdirectory(const char *name);
int packopenfile(const char *name);
uint8_t fdec();
uint8_t fdec2();
uint8_t ddec();
uint8_t ddec2();

// Lexical path helpers behind the game-folder confinement.
// Normalises a path ("\\" read as "/", "." and ".." resolved); returns false when ".." climbs above the root.
bool NormalisePath(const char *path, char *out, size_t outsize);
// True when the absolute, normalised path lies inside the game folder (or no game folder is set).
bool PathInGameFolder(const char *abspath);
// Resolves a path named by game data or a script (relative to the working folder, or "/" first
// for the game folder) to an absolute, normalised path; false when it leaves the game folder.
// Readers and writers of plain files both go through it.
bool ResolveDataPath(const char *path, char *out, size_t outsize);

// ---------------------------------------------------------------------------
// Definition files in memory.
// ---------------------------------------------------------------------------

struct BFile {
    uint8_t *data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
    int32_t line = 0;
    char *name = nullptr;
    char *folder = nullptr;
    uint8_t mode = 0;
    uint8_t streamed = 0;
};

// Set for a game loaded without name lists: archive files are then streamed instead of loaded whole.
extern uint8_t NoAliases;
// The file that the token reader read last; the fatal report names and dumps it.
extern BFile *CurrentScript;

int bopen(const char *path, BFile *f);
int bopen2(const char *path, BFile *f);
int bopen3(const char *path, BFile *f);
int bopenE(const char *path, BFile *f);
uint8_t *CreateBFile(BFile *f, uint32_t size);
uint8_t *ResizeBFile(BFile *f, uint32_t size);
void bclose(BFile *f);
int bgetc(BFile *f);
char *bgets(char *buffer, int length, BFile *f);
int beof(BFile *f);
void brewind(BFile *f);
long bseek(BFile *f, long offset, int whence);
long btell(BFile *f);

// ---------------------------------------------------------------------------
// Definition tokens and numbers.
// ---------------------------------------------------------------------------

// Result codes of the token reader at or above 250: the end of the file, or a type character that
// is not a value where a value was expected ("#" 254, "@" 253, "~" 252, "." 251, any other 250).
// The type characters themselves are returned as they are (":" "#" "(" "," "." "@" "~").

// 0: end of file and a misplaced type are fatal; 1: both return their codes; 2: end of file returns
// its code, a misplaced type is fatal.
extern uint8_t NoQuitError;
// The kind of the alias that Read_Def_String substituted last, 255 when none.
extern uint8_t AliasReturn;
// The engine-wide text buffer for the current token and for messages.
extern char tempstring[512];

// Reads the next typed value of the file into the buffer; returns its type character or a code.
// A value that does not fit the buffer is a fatal error.
uint8_t Read_Def_String_NoAlias(BFile *f, char *buffer, size_t bufsize);
// The same, then replaces an alias name in the value by its number.
uint8_t Read_Def_String(BFile *f, char *buffer, size_t bufsize);
template <size_t N> inline uint8_t Read_Def_String_NoAlias(BFile *f, char (&buffer)[N]) {
    return Read_Def_String_NoAlias(f, buffer, N);
}
template <size_t N> inline uint8_t Read_Def_String(BFile *f, char (&buffer)[N]) {
    return Read_Def_String(f, buffer, N);
}

// Decimal, "$" hexadecimal, "%" base 2 or "'" character code; overwrites the base marks with blanks.
int32_t GetStringValue(char *text);
int32_t String_To_Hex(const char *text);
int32_t String_To_Binary(const char *text);
// Number of lines from the read position on that hold a ":" outside a comment; rewinds the file.
uint32_t CountParamLines(BFile *f);
// Copies the next blank-separated word of the text from the position into the word buffer.
// Returns 0 when more words follow, 2 when this was the last, 1 when no word was left.
// A word that does not fit the buffer is a fatal error.
int GetToken(char *word, const char *text, int32_t *position, size_t wordsize);
template <size_t N> inline int GetToken(char (&word)[N], const char *text, int32_t *position) {
    return GetToken(word, text, position, N);
}

// ---------------------------------------------------------------------------
// Alias table and name lists.
// ---------------------------------------------------------------------------

// The alias table, sorted ascending by name (byte-wise, unsigned). Each name points at a record of
// its own allocation: the name, a zero byte, the kind byte, the scope byte (0 game, 1 zone, 2 act).
extern char **AliasName;
extern int32_t *AliasValue;
extern uint32_t NumAliases;

// The compiler's tables for the function being compiled, searched by the alias lookup: the local
// aliases (same record layout) first unless LoadingLocalAliases is set, and the labels (plain names).
extern char **LocalAliasName;
extern int32_t *LocalAliasValue;
extern uint32_t NumLocalAliases;
extern uint8_t LoadingLocalAliases;
extern int32_t *FuncLabels;
extern char **FuncLabelsNames;
extern uint32_t NumFuncLabels;

// Set while the game deletion holds a pack image: name lists, function names and paths are not kept.
extern uint8_t *PackBuffer;
// Player constant and variable counts (9 and 39 built in, then the game's own); the alias lookup
// offsets player names by them.
extern uint32_t NumPlayerConstants;
extern uint32_t NumPlayerVars;

inline uint8_t AliasKind(const char *record) { return (uint8_t)record[std::strlen(record) + 1]; }
inline uint8_t AliasScope(const char *record) { return (uint8_t)record[std::strlen(record) + 2]; }

// Enters a name; the same name with the same value returns the existing record, another value is fatal.
char *AddAlias(const char *name, int32_t value, uint8_t kind, uint8_t scope);
// Looks the text up (a leading "_" or blank skipped) and writes the number over it. Mode 0 plain
// (returns 255), 1 with the kind's offset added (returns the kind), 2 without offset (returns the kind).
// A name not found is fatal, except in the local table (255).
uint8_t FindAlias(char *text, uint32_t count, int32_t *values, char **names, uint8_t mode, size_t textsize);
template <size_t N>
inline uint8_t FindAlias(char (&text)[N], uint32_t count, int32_t *values, char **names, uint8_t mode) {
    return FindAlias(text, count, values, names, mode, N);
}
// Index of the name, or minus one minus the place where it would be inserted.
int32_t FindAliasLocation(const char *name, uint32_t count, char **names);
// One alias file of name/value pairs appended to the table (unsorted, scope game).
void ReadAliases(const char *path, uint8_t kind);
// The alias list and every alias file it names; then sorts the table.
void Read_Alias_File(const char *path);
void Clear_Zone_Aliases();
void Clear_Act_Aliases();

// A name list: per number, the names a name-list file gave it (or values added by AddName).
union NameListItem {
    char *name;
    int32_t value;
};
struct NameList {
    uint16_t count;
    NameListItem *items;
};
struct NameLists {
    NameList *entries;
    uint32_t size;
};
extern NameLists Names_Registers;
extern NameLists Names_PlayerConstants;
extern NameLists Names_PlayerVars;

// Reads a name-list file (or, with no path, the rest of CurrentScript): every word on line i names
// number i; the count becomes base + the number of lines.
void Load_Variables(const char *path, uint32_t *count, uint32_t base, uint8_t kind, uint8_t scope, NameLists *lists);
void AddName(NameList *entry, int32_t value);

// ---------------------------------------------------------------------------
// Function listings and function-name aliases.
// ---------------------------------------------------------------------------

// Read "funcs.lst" of the current folder as the game's, the current zone's or the current act's
// functions: names become aliases of kind 9 numbered after the functions already listed, and the
// names and source paths are recorded in GameFuncData.
void Read_Game_Func_Aliases();
void Read_Zone_Func_Aliases();
void Read_Act_Func_Aliases();

// ---------------------------------------------------------------------------
// Paths and directory lists.
// ---------------------------------------------------------------------------

// Paths name at most PATH_MAX_TEXT characters; path buffers hold PATH_BUFFER_SIZE bytes.
constexpr size_t PATH_BUFFER_SIZE = 512;
constexpr size_t PATH_MAX_TEXT = PATH_BUFFER_SIZE - 1;

// Writes the folder that the path's folder part denotes, resolved against the current folder
// (the archive folder while the archive is the read source, else the game-relative working
// folder). `output` holds PATH_BUFFER_SIZE bytes; a longer result is fatal.
void ExpandPath(const char *path, char *output);
// ExpandPath, then "/" and the path's file name.
void ExpandPathWithFile(const char *path, char *output);
// Splits a path into its drive letter (0 when none), folder part and file name. Any output may
// be null; the folder and name outputs need as much room as the path.
void Get_Path_From_String(const char *path, char *drive, char *folder, char *name);
// 0 -> 'A', 1 -> 'B', ...; a value above 64 is returned unchanged.
int DriveID_To_DriveLetter(int id);
// 'a'-'z' and 'A'-'Z' -> 1-26; any other value unchanged.
int DriveLetter_To_DriveID(int letter);
// Replaces or adds the path's suffix, in place; `path` holds PATH_BUFFER_SIZE bytes.
void Put_Suffix(char *path, const char *suffix);
// Replaces the path's file name, in place; `path` holds PATH_BUFFER_SIZE bytes.
void Put_FileName(char *path, const char *name);
// Case-insensitive wildcard test ("*" any run, "?" any one character), 1 on a match.
int Check_Name(const char *name, const char *pattern);
// Filters DirectoryListing (net/net.h) in place, keeping the order of what stays.
void Filter_Directory_List(const char *pattern);
void Filter_Directory_List_KeepFolders(const char *pattern);
void Filter_Directory_List_Reverse(const char *pattern);

// ---------------------------------------------------------------------------
// Fatal error reports and the engine's random numbers.
// ---------------------------------------------------------------------------

[[noreturn]] void QuitError(const char *message);
// Formats first, then reports through QuitError.
[[noreturn]] void QuitErrorf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void DumpScript();
void ErrorMessage(const char *message);
[[noreturn]] void FileError();
void FreezeMessage();

extern uint32_t rns;
int rnd();

// ---------------------------------------------------------------------------
// Script source format and the function compiler.
// ---------------------------------------------------------------------------

struct FuncEntry;
struct FuncMeta;

// Replaces an alias name in an operand text by its number, as the token reader does for operands
// (tags before a name kept, "$" numbers and "None" left alone). Mode 1 adds the kind's offset,
// mode 2 does not. Returns the alias kind, 255 when nothing was substituted.
uint8_t SubstituteOperandAlias(char *buffer, size_t bufsize, uint8_t mode);

// Bank sizes that scope letters and tags add: texts, object types and user tables of the game
// and zone banks. Their loaders set them.
extern uint16_t NumGameTexts;
extern uint16_t NumZoneTexts;
extern uint16_t Num_Game_EnemyDefs;
extern uint16_t Num_Zone_EnemyDefs;
extern uint16_t Num_Game_UserTables;
// Music, sound-effect and status-object banks; 0 until their loaders are built.
extern uint16_t NumGameMusics;
extern uint16_t NumZoneMusics;
extern uint16_t NumGameSFX;
extern uint16_t NumZoneSFX;
extern uint16_t NumGameStatusObjects;
extern uint16_t NumZoneStatusObjects;

// Kind of the operand tag that starts the text (r 1; R, u, U 2; C 3; c 4; A 5; a 6; e, E 8), 255
// when it is no tag; the number after the tag (or the whole text) goes to value, without offset.
uint8_t GetGenericVariableTagType(int32_t *value, char *text);
// The value of a tagged operand with the tag's offset applied (none where `kind`, the alias kind
// the text was substituted from, already carries it), registers flagged with 0x40000000. Returns
// the operand type (the tag's kind, 255 for list numbers and plain numbers). A 0 read from a text
// that is not a zero is fatal.
uint8_t ParseGenericVariableTypeTag(int32_t *value, char *text, uint8_t kind);
// Fills local alias `index` from an Alias directive's text, read from `position` on (just after
// the word "Alias"). `word` is scratch room of `wordsize` bytes.
void ReadLocalAlias(uint16_t index, char *word, size_t wordsize, const char *text, int32_t *position);

// Sorts names ascending (byte-wise, unsigned) and moves the parallel values with them. Equal names
// end up in the order the engine's exchange sort leaves them.
void SortAliases(uint32_t count, int32_t *values, char **names);

// The compiler's state. One function is compiled at a time.
// The slot the next instruction record goes to.
extern int32_t **ThisFuncPtr;
// Word count of the record allocated last through NewInstructionRecord.
extern uint32_t ThisFuncWords;
// The function list being compiled into; when set, each instruction's source line is kept.
extern FuncMeta *CurrFuncMeta;
// The number of the function being registered or compiled in its list. Kept apart from the
// interpreter's running slot (CurrFuncID), because a load may start while a script runs.
extern uint16_t CompileFuncID;
// Next register for a local alias given without type and value: 200 at the start of each function.
extern uint16_t LocalRegisterReserve;
// Include files open while a function is compiled (at most MAX_INCLUDE_DEPTH).
constexpr int MAX_INCLUDE_DEPTH = 5;
extern BFile *IncludeStack[MAX_INCLUDE_DEPTH];
extern uint8_t IncludeDepth;

// Allocates a record of `words` zeroed words, stores it through ThisFuncPtr and notes its size.
// Operand readers allocate their records here.
int32_t *NewInstructionRecord(uint32_t words);
// The first two passes over a function: returns its instruction count (without the final stop),
// sets the file's parse mode (1 statement format, 0 numeric format) and fills the label and local
// alias tables.
uint16_t PreReadFunction(BFile *f);
// Compiles the function at the file's read position: the instruction array goes to *instructions,
// the count (final stop included) to entry->Count.
void ReadFuncEntry(BFile *f, int32_t ***instructions, FuncEntry *entry);

// The generic operand reader and its operand conversions. Each conversion reads the token in
// tempstring (with AliasReturn), writes the record's word and returns 1 when the token is of its
// class, else returns 0 and writes nothing.
void FuncRead_Default(BFile *f, uint16_t index, uint16_t id);
int Param_CheckIsReg(uint16_t word, uint16_t flagword, int32_t flag);
int Param_CheckIsChr(uint16_t word);
int Param_CheckIsObj(uint16_t word);

// The special operand readers (FuncLoaders names the ids each serves).
// Class-selecting readers: the kinds and classes of the operands pick word 0 from the reader's
// table, whose index each table's definition gives. A negative entry is the instruction for
// words 1 and 2 exchanged; 0 is no instruction.
void FuncRead_GetAngle_Pos(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetDist_Pos(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetAngle_Vel(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetDist_Vel(BFile *f, uint16_t index, uint16_t id);
void FuncRead_SplitVector(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetVectorX(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetVectorY(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetHotspot(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetHotspotX(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetHotspotY(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetMainBound(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetTileInfo(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetTiledObjInfo(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetTileInfo_Hotspot(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetTiledObjInfo_Hotspot(BFile *f, uint16_t index, uint16_t id);
void FuncRead_ShovePlayer(BFile *f, uint16_t index, uint16_t id);
void FuncRead_PlaneAdjust(BFile *f, uint16_t index, uint16_t id);
void FuncRead_FileRead(BFile *f, uint16_t index, uint16_t id);
void FuncRead_FileWrite(BFile *f, uint16_t index, uint16_t id);
void FuncRead_SetRange(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Rand(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetPtr(BFile *f, uint16_t index, uint16_t id);
void FuncRead_SetPtr(BFile *f, uint16_t index, uint16_t id);
void FuncRead_AniSetDelay(BFile *f, uint16_t index, uint16_t id);

extern const int16_t Commands_GetAngle_Pos[12];
extern const int16_t Commands_GetAngle_Vel[6];
extern const int16_t Commands_GetDist_Pos[12];
extern const int16_t Commands_GetDist_Vel[6];
extern const int16_t Commands_SplitVector[48];
extern const int16_t Commands_GetVectorX[48];
extern const int16_t Commands_GetVectorY[48];
extern const int16_t Commands_GetHotspot[12];
extern const int16_t Commands_GetHotspotX[12];
extern const int16_t Commands_GetHotspotY[12];
extern const int16_t Commands_GetMainBound[12];
extern const int16_t Commands_GetTileInfo[9];
extern const int16_t Commands_GetTileInfo_Hotspot[6];
extern const int16_t Commands_GetTiledObjInfo[9];
extern const int16_t Commands_GetTiledObjInfo_Hotspot[6];
extern const int16_t Commands_ShovePlayer[80];
extern const int16_t Commands_PlaneAdjust[18];
extern const int16_t Commands_FileRead[9];
extern const int16_t Commands_FileWrite[9];
extern const int16_t Commands_SetRange[3];
extern const int16_t Commands_Rand[6];
extern const int16_t Commands_GetPtr[12];
extern const int16_t Commands_SetPtr[12];
extern const int16_t Commands_AniSetDelay[4];

// Readers of records of their own layout.
void StatRead_SetPos(BFile *f, uint16_t index, uint16_t id);
void StatRead_Delay(BFile *f, uint16_t index, uint16_t id);
void StatRead_Set_Window_Size(BFile *f, uint16_t index, uint16_t id);
void StatRead_Set_Window_DestSize(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Set_Palette_Range(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Set_PaletteAlpha_Range(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Dim_Palette_Range(BFile *f, uint16_t index, uint16_t id);
void FuncRead_SpawnObject(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Obj_Animation_Control(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Change_Player_Animations(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Copy_Text(BFile *f, uint16_t index, uint16_t id);
void FuncRead_String_Char(BFile *f, uint16_t index, uint16_t id);
void FuncRead_String(BFile *f, uint16_t index, uint16_t id);
void FuncRead_StringWithParam(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Play_Music(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Play_Temp_Music(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Play_Sound(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Stop_Sound(BFile *f, uint16_t index, uint16_t id);
void FuncRead_PauseGame_StatObj(BFile *f, uint16_t index, uint16_t id);
void FuncRead_FunctionControl(BFile *f, uint16_t index, uint16_t id);
void FuncRead_FunctionControl_Obj(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Set_Plane_Effect_Function(BFile *f, uint16_t index, uint16_t id);
void FuncRead_SetXMMod(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GetTable(BFile *f, uint16_t index, uint16_t id);
void FuncRead_AniSetDelayRelative(BFile *f, uint16_t index, uint16_t id);

// ---------------------------------------------------------------------------
// Expressions and keyword tables.
// ---------------------------------------------------------------------------

// Compiles the '~' statement whose text is in tempstring into instruction `index`; a negative
// result asks the compiler to exchange words 1 and 2.
void ParseKeyword(uint16_t index, int32_t *result);

// The statement parsers. Each reads its expression from tempstring (the text after the keyword),
// stores its record through ThisFuncPtr and returns the keyword table's entry in *result.
void ParseMath(int32_t *result);
void ParseIf(int32_t *result);
void ParseWhile(uint16_t index, int32_t *result);
void ParseIfFlag(int32_t *result);
void ParseFlag(int32_t *result);
void ParseArray(int32_t *result);
// Element size 0 byte, 1 word, 2 double word.
void ParseTable(int32_t *result, uint8_t size);

// Operand classes of expressions: 0 register, 1 player variable, 2 object value, 3 constant.
uint8_t GetVarTypeID(uint8_t kind);
// The first character of the expression at or after `position` in tempstring; the `count`
// classes start as not yet known (255).
int32_t ParseTypeString(int32_t position, uint8_t *classes, int count);
// The value of the operand text (`length` characters) and, unless already known, its class.
// `position` is the operand's place, `mode` 0 for expressions, 1 for Flag, 2 for IfFlag: there the
// operand at place 1 is a flag number (class 0 constant, masked in mode 2; class 1 register), and
// the one at place 2 a plain number.
void Keyword_TokenToValue(const char *text, int32_t length, uint8_t *cls, int32_t *value, int32_t position,
                          uint8_t mode);

// The keyword tables of instruction ids (negative: the operands the other way round; 52: none).
extern const int16_t MathCommands1[12];
extern const int16_t MathCommands2[168];
extern const int16_t MathCommands3[528];
extern const int16_t IfCommands[96];
extern const int16_t WhileCommands[96];
extern const int16_t IfFlagCommands[12];
extern const int16_t FlagCommands[18];
extern const int16_t ArrayCommands[72];
extern const int16_t TableCommands[108];

// ---------------------------------------------------------------------------
// Block structure and jumps.
// ---------------------------------------------------------------------------

// Open If, Switch and Do blocks of the function being compiled.
extern uint8_t Num_Ifs;
extern uint8_t Num_Switches;
extern uint8_t Num_Dos;

// Block records, written through ThisFuncPtr for the statement at `index`. The instruction that
// closes a block writes its own index into the records that opened it. Used by the '#' readers
// below and by the keyword statements.
// InitIf makes the 4-word record {id, a, b, target} and opens the block; the caller reads a and b.
void InitIf(uint16_t id);
void InitElse(uint16_t index);
void InitEndIf(uint16_t index);
void InitDo(uint16_t index, uint16_t id);
void InitBreakDo(uint16_t id);
void InitForever(uint16_t index, uint16_t id);
// Makes the 4-word record {id, a, b, index of the Do}; the caller reads a and b.
void InitWhile(uint16_t index, uint16_t id);

// The block, jump and conditional operand readers.
void FuncRead_Else(BFile *f, uint16_t index, uint16_t id);
void FuncRead_EndIf(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Do(BFile *f, uint16_t index, uint16_t id);
void FuncRead_BreakDo(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Forever(BFile *f, uint16_t index, uint16_t id);
void FuncRead_While(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Switch(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Case(BFile *f, uint16_t index, uint16_t id);
void FuncRead_BreakCase(BFile *f, uint16_t index, uint16_t id);
void FuncRead_DefaultCase(BFile *f, uint16_t index, uint16_t id);
void FuncRead_EndSwitch(BFile *f, uint16_t index, uint16_t id);
void FuncRead_GoTo(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Loop(BFile *f, uint16_t index, uint16_t id);
void FuncRead_StateSwitch(BFile *f, uint16_t index, uint16_t id);
void FuncRead_If(BFile *f, uint16_t index, uint16_t id);
void FuncRead_If_Flag(BFile *f, uint16_t index, uint16_t id);
void FuncRead_Set_Flag(BFile *f, uint16_t index, uint16_t id);
void FuncRead_UnSet_Flag(BFile *f, uint16_t index, uint16_t id);

// Called once the function's instructions are compiled (count of them, without the final stop):
// every jump target read must name an instruction of the function, the final stop included.
void CheckJumpTargets(uint16_t count);

// The size of one key map's block of key flags (3 x the entries per map). The key-map reader sets it.
extern uint8_t Num_KeyFlags_In_Map;
// The key code written as a key operand ("h5", "m1h2", "ph2", ...), as the key-state test and the
// status objects' key triggers read it; register 239 (entries per map) is read now.
int32_t KeyOperandValue(char *text);
