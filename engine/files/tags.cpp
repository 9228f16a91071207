// Operand tags of the script language: alias files and the compiler's operand readers read them.
#include "files/files.h"

#include "files/aliastable.h"

// Reads tagged operand texts into numbers by blanking the tag and any scope letter in the caller's
// buffer, so that the decimal conversion skips them. The bank counters defined here give the scope
// offsets. ParseGenericVariableTypeTag picks a reader per tag, while GetGenericVariableTagType
// reads without offsets.
uint16_t NumGameTexts;
uint16_t NumZoneTexts;
uint16_t Num_Game_EnemyDefs;
uint16_t Num_Zone_EnemyDefs;
uint16_t Num_Game_UserTables;
uint16_t NumGameMusics;
uint16_t NumZoneMusics;
uint16_t NumGameSFX;
uint16_t NumZoneSFX;
uint16_t NumGameStatusObjects;
uint16_t NumZoneStatusObjects;

int32_t ReadAfterTag(char *text)
{
    // With a blank at the front, GetStringValue takes its decimal branch: "r12" reads 12.
    text[0] = ' ';
    return GetStringValue(text);
}

int32_t ReadScopeLetter(char *text, uint16_t game, uint16_t zone)
{
    int32_t offset = 0;
    switch (text[0]) {
    // Example: with game 3 and zone 2, "a7" reads 12 and "z7" reads 10.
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
    // kind is 255 when no alias was substituted, so AliasKindOffset is skipped only for an alias
    // of this very tag kind.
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
    // TagKind does not list o, t or z, so those operands return type 255, as plain numbers do.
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
        // Example: "tz2" with 40 game texts has t and z blanked and gives 42.
        v = ReadScoped(text, NumGameTexts, NumZoneTexts);
        break;
    case 'z': case 'Z':
        v = (int32_t)((uint32_t)ReadAfterTag(text) + Num_Game_UserTables);
        break;
    default:
        v = GetStringValue(text);
        break;
    }
    // Skipping blanks and one "$" or "%" must reach a '0', so "C0" and "$0" pass.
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
