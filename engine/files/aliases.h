// The alias table and the name lists.
#pragma once

#include <cstdint>
#include <cstring>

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

// The most game registers, player constants and player variables a game may ask for, each far
// above what a real game uses: the counts size memory (the register file, every player slot's
// value block), so a count read from game data is checked against them before anything is
// allocated.
constexpr uint32_t MAX_GAME_REGISTERS = 1u << 20;
constexpr uint32_t MAX_PLAYER_CONSTANTS = 1u << 16;
constexpr uint32_t MAX_PLAYER_VARS = 1u << 16;

inline uint8_t AliasKind(const char *record) { return (uint8_t)record[std::strlen(record) + 1]; }
inline uint8_t AliasScope(const char *record) { return (uint8_t)record[std::strlen(record) + 2]; }

// Enters a name; the same name with the same value returns the existing record, another value is fatal.
char *AddAlias(const char *name, int32_t value, uint8_t kind, uint8_t scope);
// Every blank-separated word of a names value becomes an alias of the kind with the value.
void Add_Name_Aliases(const char *names, int32_t value, uint8_t kind, uint8_t scope);
// Looks the text up (a leading "_" or blank skipped) and writes the number over it. Mode 0 plain
// (returns 255), 1 with the kind's offset added (returns the kind), 2 without offset (returns the kind).
// A name not found is fatal, except in the local table (255) and while AliasMissesQuiet is set.
uint8_t FindAlias(char *text, uint32_t count, int32_t *values, char **names, uint8_t mode, size_t textsize);
// While set, an alias name that is not found (labels aside) leaves its text as it is and counts
// in AliasesMissed instead of ending the program: for a screen that reads one game's file and
// must stay up whatever the file holds.
extern bool AliasMissesQuiet;
extern uint32_t AliasesMissed;
template <size_t N>
inline uint8_t FindAlias(char (&text)[N], uint32_t count, int32_t *values, char **names, uint8_t mode) {
    return FindAlias(text, count, values, names, mode, N);
}
// Sorts names ascending (byte-wise, unsigned) and moves the parallel values with them. Equal names
// end up in the order the engine's exchange sort leaves them.
void SortAliases(uint32_t count, int32_t *values, char **names);
// Index of the name, or minus one minus the place where it would be inserted.
int32_t FindAliasLocation(const char *name, uint32_t count, char **names);
// One alias file of name/value pairs appended to the table (unsorted, scope game).
void ReadAliases(const char *path, uint8_t kind);
// The alias list and every alias file it names; then sorts the table.
void Read_Alias_File(const char *path);
// Every alias of every scope dropped, with the name lists that point at them.
void Clear_All_Aliases();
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
// number i; the count becomes base + the number of lines. More than `most` lines is a fatal fault
// of the file, found before anything is sized.
void Load_Variables(const char *path, uint32_t *count, uint32_t base, uint8_t kind, uint8_t scope, NameLists *lists,
                    uint32_t most = UINT32_MAX);
void AddName(NameList *entry, int32_t value);
