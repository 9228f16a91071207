// The generic operand reader and the operand conversions shared by the readers.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include "files/tags.h"
#include "script/script.h"

namespace {

// The kind AliasReturn names when the token was substituted from an alias, else 255.
uint8_t TokenKind() { return AliasReturn; }

void Put(uint16_t word, int32_t value) { (*ThisFuncPtr)[word] = value; }

} // namespace

void ReadOperand(BFile *f)
{
    // Read_Def_String returning 255 is taken as the end of the file; otherwise the operand is left
    // in tempstring for the Param_Check functions to classify.
    if (Read_Def_String(f, tempstring) == 255)
        QuitError("File ended unexpectedly");
}

// Returns 1 when tempstring was stored as a register; with flagword 0 and flag 0, as
// FuncRead_Default passes, no flag bits change.
int Param_CheckIsReg(uint16_t word, uint16_t flagword, int32_t flag)
{
    const uint8_t kind = TokenKind();
    switch (tempstring[0]) {
    case 'r': case 'R':
        Put(word, ReadTagged(tempstring, TagKind(tempstring[0]), kind));
        break;
    case 'u': case 'U':
        Put(word, ReadTagged(tempstring, 2, kind));
        // A 'u' register returns before the flag is OR-ed in, so it is never marked.
        return 1;
    default:
        // An untagged token counts as a register only when an alias of kind 1 or 2 produced it; a
        // plain token has kind 255 and falls through.
        if (kind != 1 && kind != 2)
            return 0;
        Put(word, GetStringValue(tempstring));
        break;
    }
    (*ThisFuncPtr)[flagword] |= flag;
    return 1;
}

int Param_CheckIsChr(uint16_t word)
{
    const uint8_t kind = TokenKind();
    switch (tempstring[0]) {
    case 'A': case 'C': case 'a': case 'c':
        Put(word, ReadTagged(tempstring, TagKind(tempstring[0]), kind));
        return 1;
    default:
        if (kind < 3 || kind > 6)
            return 0;
        Put(word, GetStringValue(tempstring));
        return 1;
    }
}

int Param_CheckIsObj(uint16_t word)
{
    const uint8_t kind = TokenKind();
    if (tempstring[0] == 'e' || tempstring[0] == 'E') {
        Put(word, ReadTagged(tempstring, 8, kind));
        return 1;
    }
    if (kind != 7 && kind != 8)
        return 0;
    Put(word, GetStringValue(tempstring));
    return 1;
}

void FuncRead_Default(BFile *f, uint16_t /*index*/, uint16_t id)
{
    const uint8_t size = FuncParamSizes[id];
    // The low seven bits give the record's word count including the id; bit 0x80 asks for each
    // register operand to carry REGISTER_FLAG in its own word.
    uint32_t words = size & 0x7F;
    // A size of 0 still makes a record that holds the id.
    int32_t *record = NewInstructionRecord(words ? words : 1);
    record[0] = id;
    for (uint16_t i = 1; i < words; i++) {
        ReadOperand(f);
        if ((size & 0x80) && Param_CheckIsReg(i, i, (int32_t)REGISTER_FLAG))
            continue;
        // These later checks store registers and variables unmarked.
        if (Param_CheckIsReg(i, 0, 0) || Param_CheckIsChr(i) || Param_CheckIsObj(i))
            continue;
        int32_t value;
        switch (tempstring[0]) {
        // An 'l' operand stores the number after its tag plus one, so "l5" would give 6.
        case 'l': value = ReadAfterTag(tempstring) + 1; break;
        case 'L': case 's': case 'S': value = ReadAfterTag(tempstring); break;
        case 'o': case 'O': value = ReadScoped(tempstring, Num_Game_EnemyDefs, Num_Zone_EnemyDefs); break;
        case 't': case 'T': value = ReadScoped(tempstring, NumGameTexts, NumZoneTexts); break;
        default: value = GetStringValue(tempstring); break;
        }
        record[i] = value;
    }
}
