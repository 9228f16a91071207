// The script compiler, a library above the interpreter: function listings, the source format, the
// passes over a function, the operand readers and their table, the keyword statements and the
// block structure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/files.h"
#include "script/script.h"

// The compiler's operand readers.
extern const std::array<FuncReader, NUM_INSTRUCTIONS> FuncLoaders;
// The stand-in reader for ids whose reader this build does not have: it stops the load with
// QuitError naming the missing reader. True for it.
void FuncRead_NotAvailable(BFile *file, uint16_t index, uint16_t id);
bool Reader_Is_Pending(FuncReader reader);

// ---------------------------------------------------------------------------
// Function listings and function-name aliases.
// ---------------------------------------------------------------------------

// Read "funcs.lst" of the current folder as the game's, the current zone's or the current act's
// functions: names become aliases of kind 9 numbered after the functions already listed, and the
// names and source paths are recorded in GameFuncData.
void Read_Game_Func_Aliases();
void Read_Zone_Func_Aliases();
void Read_Act_Func_Aliases();

// The name pass of one script list: every word of each listed name becomes an alias of `kind` for
// the function's number, and the name and source path are recorded. Modes 0, 1, 2: the game, zone
// or act section (alias scope 0, 1, 2); 3: appended after the list's total (scope 0). A missing
// listing changes nothing. A list past 65535 functions is fatal.
void Read_Func_Aliases(const char *listing, FuncMeta *list, uint8_t mode, uint8_t kind);
// Compiles the functions the name pass recorded: modes 0, 1, 2 that section; 3 the next appended
// listing (the caller set the total back to 0 after its name pass); 4 the whole list. A source file
// that cannot be opened is fatal ("%s not found").
void Load_FuncsList(const char *listing, FuncMeta *list, uint8_t mode);
// The old inline form read from the open definition file: the section's function count, then the
// functions themselves, or (multifile) a file count and files that each start with their own count.
// Files holding more or fewer functions than announced are fatal.
void Load_FuncsList_Old(BFile *file, FuncMeta *list, uint8_t mode, uint8_t multifile);
// A section of `declared` functions filled from function files of the old form (each a count,
// then its functions), in order: a file that would go past the section, or files that leave part
// of it empty, are fatal ("<n> <section> Functions allocated by <owner>\n...").
void Load_Func_Files(FuncMeta *list, uint8_t mode, uint32_t declared, char *const *files, uint32_t count,
                     const char *owner);


// ---------------------------------------------------------------------------
// Script source format and the function compiler.
// ---------------------------------------------------------------------------

struct FuncEntry;
struct FuncMeta;


// Fills local alias `index` from an Alias directive's text, read from `position` on (just after
// the word "Alias"). `word` is scratch room of `wordsize` bytes.
void ReadLocalAlias(uint16_t index, char *word, size_t wordsize, const char *text, int32_t *position);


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
// Reads the next operand token of the instruction into tempstring (with AliasReturn); the end of
// the file is fatal even where the compiler lets statement reads run into it.
void ReadOperand(BFile *f);
int Param_CheckIsReg(uint16_t word, uint16_t flagword, int32_t flag);
int Param_CheckIsChr(uint16_t word);
int Param_CheckIsObj(uint16_t word);

// The operand token in tempstring (or, with a file, the next one read into it) written into word
// `word` of the record: registers as their number without the flag. Returns its class (0 register,
// 1 player variable, 2 object value, 3 constant); the word's value goes to *value.
int ReadClassed(uint16_t word, int32_t *value);
int ReadClassed(BFile *f, uint16_t word, int32_t *value);
// Replaces the record made last by one of `words` words that keeps its first words.
int32_t *ResizeRecord(uint32_t words);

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

// The key code written as a key operand ("h5", "m1h2", "ph2", ...), as the key-state test and the
// status objects' key triggers read it; REG_KEY_MAP_ENTRIES is read now.
int32_t KeyOperandValue(char *text);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of the compiler back to its start-up values: include files of a compile closed,
// the label and local alias tables freed, the block stacks and noted jump targets emptied, and
// the current record, function list and function number cleared.
void Reset_Compiler();
