// Operand tags of the script language and the local alias directive.
#include "files/files.h"

#include "files/aliastable.h"
#include "files/tags.h"
#include "script/script.h"

#include <cstdlib>

// Turns operand texts into numbers for the script compiler and reads the local alias directive. A
// tagged operand is read by blanking its tag and any scope letter in place, reading the number
// left, then shifting it by the bank counters below or by the alias kind's offset. ReadLocalAlias
// splits a directive with GetToken into name, optional type letter and ID, and fills the
// LocalAliasName and LocalAliasValue slot it is given.
uint16_t NumGameTexts;
uint16_t NumZoneTexts;
uint16_t Num_Game_EnemyDefs;
uint16_t Num_Zone_EnemyDefs;
uint16_t Num_Game_UserTables;

// The next register a name-only alias takes. Only ReadLocalAlias raises it, and needing one at
// FIRST_LOCAL_REGISTER + NUM_LOCAL_REGISTERS or beyond is fatal.
uint16_t LocalRegisterReserve = FIRST_LOCAL_REGISTER;

int32_t ReadAfterTag(char *text)
{
    text[0] = ' ';
    return GetStringValue(text);
}

int32_t ReadScopeLetter(char *text, uint16_t game, uint16_t zone)
{
    int32_t offset = 0;
    // Example: with game 10 and zone 4, "a5" gives 19, "z5" gives 15 and "g5" gives 5.
    switch (text[0]) {
    case 'a': offset = (int32_t)game + zone; break;
    case 'z': offset = game; break;
    case 'g': break;
    default: return GetStringValue(text);
    }
    text[0] = ' ';
    return (int32_t)((uint32_t)GetStringValue(text + 1) + (uint32_t)offset);
}

int32_t ReadScoped(char *text, uint16_t game, uint16_t zone)
{
    text[0] = ' ';
    return ReadScopeLetter(text + 1, game, zone);
}

int32_t ReadTagged(char *text, uint8_t tagKind, uint8_t kind)
{
    const int32_t offset = kind == tagKind ? 0 : AliasKindOffset(tagKind);
    return (int32_t)((uint32_t)ReadAfterTag(text) + (uint32_t)offset);
}

uint8_t TagKind(char tag)
{
    switch (tag) {
    case 'r': return 1;
    case 'R': case 'u': case 'U': return 2;
    case 'C': return 3;
    case 'c': return 4;
    case 'A': return 5;
    case 'a': return 6;
    case 'e': case 'E': return 8;
    default: return 255;
    }
}

uint8_t GetGenericVariableTagType(int32_t *value, char *text)
{
    uint8_t kind = TagKind(text[0]);
    *value = kind == 255 ? GetStringValue(text) : ReadAfterTag(text);
    return kind;
}

uint8_t ParseGenericVariableTypeTag(int32_t *value, char *text, uint8_t kind)
{
    const char tag = text[0];
    uint8_t type = TagKind(tag);
    int32_t v;
    switch (tag) {
    case 'r': case 'R': case 'u': case 'U': case 'A': case 'C': case 'a': case 'c': case 'e': case 'E':
        v = ReadTagged(text, type, kind);
        if (tag == 'r' || tag == 'R')
            v = (int32_t)((uint32_t)v + REGISTER_FLAG);
        break;
    case 'o': case 'O':
        v = ReadScoped(text, Num_Game_EnemyDefs, Num_Zone_EnemyDefs);
        break;
    case 't': case 'T':
        v = ReadScoped(text, NumGameTexts, NumZoneTexts);
        break;
    case 'z': case 'Z':
        // User tables take only the game offset and no scope letter: "z3" with 20 game tables
        // gives 23.
        v = (int32_t)((uint32_t)ReadAfterTag(text) + Num_Game_UserTables);
        break;
    default:
        v = GetStringValue(text);
        break;
    }
    // The check reads the text as the readers left it, so "r0" is seen as " 0" and passes. An
    // unresolved name such as "speed" reads 0 and is fatal. A raw 0 that has a nonzero offset
    // added is never checked.
    if (v == 0) {
        const char *p = text;
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '$' || *p == '%')
            p++;
        if (*p != '0')
            QuitError("Retrieved unexpected 0 value from a string with non-numeric characters. \nIs this an Alias "
                      "name that's missing the '_' identifier?\nIf used, the '-' sign should appear before the value "
                      "base identifier (Ex: -$10, not $-10)");
    }
    *value = v;
    return type;
}

void ReadLocalAlias(uint16_t index, char *word, size_t wordsize, const char *text, int32_t *position)
{
    // GetToken returns 1 when no word is left, 2 when the word read is the last, and 0 when more
    // follows.
    int more = GetToken(word, text, position, wordsize);
    if (more == 1)
        QuitError("Alias Directive must be provided with a name. Only type and value parameters are optional.");

    size_t n = strlen(word);
    // The record is the name, its terminator and one kind byte. The slot holds kind 255 and value
    // -1 until the directive is read through.
    char *record = (char *)malloc(n + 2);
    if (!record)
        QuitError("Out of memory for a local alias");
    memcpy(record, word, n + 1);
    uint8_t kind = 255;
    record[n + 1] = (char)kind;
    LocalAliasName[index] = record;
    LocalAliasValue[index] = -1;

    if (more == 2) {
        // A name alone: a local register of its own.
        if (LocalRegisterReserve >= FIRST_LOCAL_REGISTER + NUM_LOCAL_REGISTERS)
            QuitError("Attempted to define more than 32 auto-assigned Local Aliases in a single Function");
        record[n + 1] = 1;
        LocalAliasValue[index] = LocalRegisterReserve++;
        return;
    }

    more = GetToken(word, text, position, wordsize);
    // Only a one-character word from this set is a type letter, so "r12" is read as the ID. An
    // explicit type wins over any kind found later.
    if (word[1] == 0 && strchr("CcOoPpRr", word[0]) != nullptr) {
        switch (word[0]) {
        case 'C': case 'c': kind = 0; break;
        case 'O': case 'o': kind = 7; break;
        case 'P': case 'p': kind = 3; break;
        default: kind = 1; break;
        }
        if (more == 2)
            QuitError("A variable type was given, but a variable ID was not. To use automatically-assigned Game "
                      "Register IDs, please list only the desired Alias name without a variable type identifier. "
                      "Other types can not be automatically assigned");
        more = GetToken(word, text, position, wordsize);
    }

    // A "$" number is never looked up. Mode 2 leaves the kind's offset out, as the tag reader
    // below does.
    if (word[0] != '$') {
        uint8_t aliasKind = SubstituteOperandAlias(word, wordsize, 2);
        if (aliasKind != 255 && kind == 255)
            kind = aliasKind;
    }
    int32_t value;
    // Example: "r12" with no type letter gives kind 1 and value 12, without REGISTER_FLAG. A plain
    // "7" leaves kind 255, which is stored as 0.
    uint8_t tagKind = GetGenericVariableTagType(&value, word);
    if (tagKind != 255 && kind == 255)
        kind = tagKind;
    if (kind == 255)
        kind = 0;
    record[n + 1] = (char)kind;
    LocalAliasValue[index] = value;

    // Extra words are fatal even though the record is already filled.
    if (more != 2)
        QuitError("There was extra data at the end of the Alias directive. If the data was meant to be a variable type "
                  "specifier, please list it before the variable ID, and not after.");
}
