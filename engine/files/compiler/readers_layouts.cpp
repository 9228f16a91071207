// The operand readers that build records of their own layout: status-object positions and
// windows, palette ranges, spawning, texts, music and sound, function and animation control, and
// the few instructions whose operands carry marks of their own.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include "files/tags.h"
#include "script/script.h"

#include <cstdlib>
#include <cstring>

namespace {

// Counts read from the source that size a record are checked before the record is made.
constexpr int32_t MAX_PALETTE_COLOURS = 512;
constexpr int32_t MAX_RECORD_ITEMS = 65535;

int32_t *Record(uint32_t words, uint16_t id)
{
    int32_t *record = NewInstructionRecord(words);
    record[0] = id;
    return record;
}

void Put(uint16_t word, int32_t value) { (*ThisFuncPtr)[word] = value; }

int32_t ReadNumber(BFile *f)
{
    ReadOperand(f);
    return GetStringValue(tempstring);
}

// A register, with the register flag, or a constant.
void ReadFlaggedOrConstant(BFile *f, uint16_t word)
{
    ReadOperand(f);
    if (!Param_CheckIsReg(word, word, (int32_t)REGISTER_FLAG))
        Put(word, GetStringValue(tempstring));
}

// A register or a constant; a register is marked by `flag` in word `flagword`.
void ReadMarked(BFile *f, uint16_t word, uint16_t flagword, uint32_t flag)
{
    ReadOperand(f);
    if (!Param_CheckIsReg(word, flagword, (int32_t)flag))
        Put(word, GetStringValue(tempstring));
}

// The lists that scope letters count in, with their game and zone bank sizes.
enum class Bank { Texts, Music, Sounds, StatusObjects, ObjectTypes, GameFunctions, ObjectScripts };

// The number in tempstring, counted in the bank's list by its scope letter.
int32_t ScopedValue(Bank bank)
{
    uint16_t game = 0, zone = 0;
    switch (bank) {
    case Bank::Texts: game = NumGameTexts; zone = NumZoneTexts; break;
    case Bank::Music: game = NumGameMusics; zone = NumZoneMusics; break;
    case Bank::Sounds: game = NumGameSFX; zone = NumZoneSFX; break;
    case Bank::StatusObjects: game = NumGameStatusObjects; zone = NumZoneStatusObjects; break;
    case Bank::ObjectTypes: game = Num_Game_EnemyDefs; zone = Num_Zone_EnemyDefs; break;
    case Bank::GameFunctions: game = GameFuncData.Game_Count; zone = GameFuncData.Zone_Count; break;
    case Bank::ObjectScripts: game = MoverFuncsData.Game_Count; zone = MoverFuncsData.Zone_Count; break;
    }
    return ReadScopeLetter(tempstring, game, zone);
}

// A register, with the register flag, or an entry of the bank's list.
void ReadListOperand(BFile *f, uint16_t word, Bank bank)
{
    ReadOperand(f);
    if (!Param_CheckIsReg(word, word, (int32_t)REGISTER_FLAG))
        Put(word, ScopedValue(bank));
}

// A palette colour component: "d" n is n x 4, "w" n is n, else a register (flagged) or a constant.
void ReadComponent(BFile *f, uint16_t word)
{
    ReadOperand(f);
    if (tempstring[0] == 'd')
        Put(word, (int32_t)((uint32_t)ReadAfterTag(tempstring) * 4));
    else if (tempstring[0] == 'w')
        Put(word, ReadAfterTag(tempstring));
    else if (!Param_CheckIsReg(word, word, (int32_t)REGISTER_FLAG))
        Put(word, GetStringValue(tempstring));
}

// A count that sizes a record, refused outside 0 to `most` before anything is made of it.
int32_t ReadCount(BFile *f, int parameter, uint16_t id, int32_t most)
{
    const int32_t count = ReadNumber(f);
    if (count < 0 || count > most)
        QuitErrorf("Invalid parameter %d of %s\n\nThe count must be 0 to %d, not %d", parameter, InstructionNames[id] + 5,
                   most, count);
    return count;
}

int32_t Triple(int32_t count) { return (int32_t)((uint32_t)count * 3); }

// The text operand of the text and file instructions: "c" names the file loaded last.
void ReadTextOperand(BFile *f, uint16_t word)
{
    ReadOperand(f);
    if (Param_CheckIsReg(word, word, (int32_t)REGISTER_FLAG))
        return;
    Put(word, tempstring[0] == 'c' || tempstring[0] == 'C' ? 0x7FFFFFFF : ScopedValue(Bank::Texts));
}

// The size of a record that the numbering gives as a whole FuncParamSizes byte.
uint32_t WholeSizeWords(uint16_t id) { return FuncParamSizes[id] ? FuncParamSizes[id] : 1; }

} // namespace

int32_t *ResizeRecord(uint32_t words)
{
    int32_t *old = *ThisFuncPtr;
    const uint32_t keep = ThisFuncWords < words ? ThisFuncWords : words;
    int32_t *record = NewInstructionRecord(words);
    memcpy(record, old, keep * sizeof(int32_t));
    free(old);
    return record;
}

// ---------------------------------------------------------------------------
// Status-object scripts.
// ---------------------------------------------------------------------------

void StatRead_SetPos(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(6, id);
    ReadMarked(f, 1, 1, 0x8000);
    ReadMarked(f, 2, 1, 0x4000);
    // The mode as written decides the size, even when it names a register.
    const int32_t mode = record[2];
    if (mode < 0 || mode > 7) {
        ResizeRecord(3);
        return;
    }
    ReadMarked(f, 3, 1, 0x2000);
    ReadMarked(f, 4, 1, 0x1000);
    if (mode <= 3)
        ResizeRecord(5);
    else
        ReadMarked(f, 5, 1, 0x800);
}

void StatRead_Delay(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(4, id);
    record[1] = ReadNumber(f);
    record[2] = ReadNumber(f);
    if (record[2] == 0 || record[2] == 2)
        record[3] = ReadNumber(f);
    else
        ResizeRecord(3);
}

namespace {

// Window number and corners; a register among them is marked in word 1.
void ReadWindowRectangle(BFile *f)
{
    static constexpr uint32_t marks[] = {0x08000000, 0x80000000, 0x40000000, 0x20000000, 0x10000000};
    for (uint16_t word = 1; word <= 5; word++)
        ReadMarked(f, word, 1, marks[word - 1]);
}

} // namespace

void StatRead_Set_Window_Size(BFile *f, uint16_t, uint16_t id)
{
    Record(6, id);
    ReadWindowRectangle(f);
}

void StatRead_Set_Window_DestSize(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(9, id);
    ReadWindowRectangle(f);
    for (uint16_t word = 6; word <= 8; word++)
        record[word] = ReadNumber(f);
}

// ---------------------------------------------------------------------------
// Palettes.
// ---------------------------------------------------------------------------

void FuncRead_Set_Palette_Range(BFile *f, uint16_t, uint16_t id)
{
    const int32_t first = ReadNumber(f);
    const int32_t second = ReadNumber(f);
    const int32_t colours = ReadCount(f, 3, id, MAX_PALETTE_COLOURS);
    int32_t *record = Record(4 + 3 * (uint32_t)colours, id);
    record[1] = first;
    record[2] = second;
    record[3] = Triple(colours);
    for (uint16_t word = 4; word < 4 + 3 * colours; word++)
        ReadComponent(f, word);
}

namespace {

// The first and second constants and the colour count of a palette range applied to one colour.
int32_t *ReadPaletteRange(BFile *f, uint32_t words, uint16_t id)
{
    int32_t *record = Record(words, id);
    record[1] = ReadNumber(f);
    record[2] = ReadNumber(f);
    record[3] = Triple(ReadNumber(f));
    return record;
}

} // namespace

void FuncRead_Set_PaletteAlpha_Range(BFile *f, uint16_t, uint16_t id)
{
    ReadPaletteRange(f, 7, id);
    for (uint16_t word = 4; word <= 6; word++)
        ReadComponent(f, word);
}

void FuncRead_Dim_Palette_Range(BFile *f, uint16_t, uint16_t id)
{
    ReadPaletteRange(f, 5, id);
    ReadFlaggedOrConstant(f, 4);
}

// ---------------------------------------------------------------------------
// Objects.
// ---------------------------------------------------------------------------

void FuncRead_SpawnObject(BFile *f, uint16_t, uint16_t id)
{
    Record(8, id);
    ReadListOperand(f, 1, Bank::ObjectTypes);
    ReadMarked(f, 2, 1, 0x20000000);
    ReadMarked(f, 3, 1, 0x10000000);
    for (uint16_t word = 4; word <= 6; word++)
        ReadFlaggedOrConstant(f, word);
    const int32_t extras = ReadCount(f, 7, id, MAX_RECORD_ITEMS);
    int32_t *record = ResizeRecord(8 + (uint32_t)extras);
    record[7] = extras;
    // The marks of the position operands are not part of the type.
    const int32_t type = record[1] & ~0x30000000;
    const bool statusObject = type == 9998 || type == 9995;
    for (int32_t i = 0; i < extras; i++) {
        ReadOperand(f);
        record[8 + i] = i == 0 && statusObject ? ScopedValue(Bank::StatusObjects) : GetStringValue(tempstring);
    }
}

void FuncRead_Obj_Animation_Control(BFile *f, uint16_t, uint16_t id)
{
    const uint32_t words = WholeSizeWords(id);
    Record(words, id);
    for (uint16_t word = 1; word < words; word++) {
        ReadOperand(f);
        if (!Param_CheckIsReg(word, word, (int32_t)REGISTER_FLAG) && !Param_CheckIsObj(word))
            Put(word, ScopedValue(Bank::ObjectScripts));
    }
}

void FuncRead_Change_Player_Animations(BFile *f, uint16_t, uint16_t id)
{
    const int32_t count = ReadCount(f, 1, id, MAX_RECORD_ITEMS);
    int32_t *record = Record(2 + 3 * (uint32_t)count, id);
    record[1] = Triple(count);
    for (int32_t i = 0; i < count; i++) {
        int32_t *triple = record + 2 + 3 * i;
        ReadOperand(f);
        switch (tempstring[0]) {
        case 'l': triple[0] = ReadAfterTag(tempstring) + 1; break;
        case 'L': triple[0] = ReadAfterTag(tempstring); break;
        default: triple[0] = GetStringValue(tempstring); break;
        }
        ReadOperand(f);
        const uint8_t kind = AliasReturn;
        uint32_t mark = 0;
        if (tempstring[0] == 'l')
            mark = 0x40000001;
        else if (kind >= 3 && kind <= 6)
            mark = 0x20000000;
        else if (kind == 20)
            mark = 0x40000000;
        triple[1] = (int32_t)((uint32_t)(tempstring[0] == 'l' ? ReadAfterTag(tempstring) : GetStringValue(tempstring)) + mark);
        triple[2] = ReadNumber(f);
    }
}

// ---------------------------------------------------------------------------
// Texts, files, music and sound.
// ---------------------------------------------------------------------------

void FuncRead_Copy_Text(BFile *f, uint16_t, uint16_t id)
{
    Record(3, id);
    ReadListOperand(f, 1, Bank::Texts);
    ReadListOperand(f, 2, Bank::Texts);
}

void FuncRead_String_Char(BFile *f, uint16_t, uint16_t id)
{
    Record(4, id);
    for (uint16_t word = 1; word <= 3; word++)
        ReadListOperand(f, word, Bank::Texts);
}

void FuncRead_String(BFile *f, uint16_t, uint16_t id)
{
    Record(2, id);
    ReadTextOperand(f, 1);
}

void FuncRead_StringWithParam(BFile *f, uint16_t, uint16_t id)
{
    Record(3, id);
    ReadTextOperand(f, 1);
    ReadFlaggedOrConstant(f, 2);
}

void FuncRead_Play_Music(BFile *f, uint16_t, uint16_t id)
{
    Record(2, id);
    ReadListOperand(f, 1, Bank::Music);
}

void FuncRead_Play_Temp_Music(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(3, id);
    ReadListOperand(f, 1, Bank::Texts);
    record[2] = ReadNumber(f);
}

void FuncRead_Play_Sound(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(3, id);
    ReadListOperand(f, 1, Bank::Sounds);
    record[2] = ReadNumber(f);
    if (record[2] != 0 && record[2] != 1)
        QuitError("\"Overpower\" Sound Effect play type no longer supported\nPlease load the sound as Music and use "
                  "\"_PlayJingle\" instead");
}

void FuncRead_Stop_Sound(BFile *f, uint16_t, uint16_t id)
{
    Record(2, id);
    ReadListOperand(f, 1, Bank::Sounds);
}

void FuncRead_PauseGame_StatObj(BFile *f, uint16_t, uint16_t id)
{
    Record(2, id);
    ReadListOperand(f, 1, Bank::StatusObjects);
}

// ---------------------------------------------------------------------------
// Function control.
// ---------------------------------------------------------------------------

namespace {

const char *GameFunctionMessage(uint16_t id)
{
    switch (id) {
    case 1259: return "Invalid type setting for parameter of CallFunc_Game\n\nMust be one of :\n\tFunction Name\n\tGame Variable";
    case 1260: return "Invalid type setting for parameter of RunFunc_Game\n\nMust be one of :\n\tFunction Name\n\tGame Variable";
    case 1261: return "Invalid type setting for parameter of StopFunc_Game\n\nMust be one of :\n\tFunction Name\n\tGame Variable";
    default: return nullptr;
    }
}

const char *ObjectValueMessage(uint16_t id)
{
    switch (id) {
    case 30:
        return "Invalid type setting for parameter of CallFunc\n\nMust be one of :\n\tFunction Name\n\tGame "
               "Variable\n\tPlayer Variable";
    case 39:
        return "Invalid type setting for parameter of StopFunc\n\nMust be one of :\n\tFunction Name\n\tGame "
               "Variable\n\tPlayer Variable";
    case 822:
        return "Invalid type setting for parameter of RunFunc\n\nMust be one of :\n\tFunction Name\n\tGame "
               "Variable\n\tPlayer Variable";
    default:
        return GameFunctionMessage(id);
    }
}

constexpr const char *UNHANDLED_PLAYER = "Unhandled Function Control Command (Player Variable Variant)";
constexpr const char *UNHANDLED_OBJECT = "Unhandled Function Control Command (Object Variable Variant)";

} // namespace

void FuncRead_FunctionControl(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(2, id);
    ReadOperand(f);
    if (Param_CheckIsReg(1, 1, (int32_t)REGISTER_FLAG))
        return;
    if (Param_CheckIsChr(1)) {
        // Calling, stopping and running have a form that takes the function from a player variable.
        switch (id) {
        case 30: record[0] = 951; return;
        case 39: record[0] = 953; return;
        case 822: record[0] = 952; return;
        default: {
            const char *message = GameFunctionMessage(id);
            QuitError(message ? message : UNHANDLED_PLAYER);
        }
        }
    }
    if (Param_CheckIsObj(1)) {
        const char *message = ObjectValueMessage(id);
        QuitError(message ? message : UNHANDLED_OBJECT);
    }
    record[1] = ScopedValue(Bank::GameFunctions);
}

void FuncRead_FunctionControl_Obj(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(2, id);
    ReadOperand(f);
    if (Param_CheckIsReg(1, 1, (int32_t)REGISTER_FLAG))
        return;
    if (Param_CheckIsChr(1))
        QuitError(UNHANDLED_PLAYER);
    if (Param_CheckIsObj(1))
        QuitError(UNHANDLED_OBJECT);
    record[1] = ScopedValue(Bank::ObjectScripts);
}

void FuncRead_Set_Plane_Effect_Function(BFile *f, uint16_t, uint16_t id)
{
    Record(3, id);
    ReadFlaggedOrConstant(f, 1);
    ReadListOperand(f, 2, Bank::GameFunctions);
}

// ---------------------------------------------------------------------------
// Music modifiers, tables and relative animation delays.
// ---------------------------------------------------------------------------

void FuncRead_SetXMMod(BFile *f, uint16_t, uint16_t id)
{
    const uint32_t words = WholeSizeWords(id);
    Record(words, id);
    // A register operand is marked in word 0, above the id: operand i by bit 30 shifted right by i - 1.
    for (uint16_t word = 1; word < words && word <= 31; word++)
        ReadMarked(f, word, 0, REGISTER_FLAG >> (word - 1));
}

void FuncRead_GetTable(BFile *f, uint16_t, uint16_t id)
{
    int32_t *record = Record(4, id);
    for (uint16_t word = 1; word <= 3; word++) {
        ReadOperand(f);
        if (Param_CheckIsReg(word, 0, 0) || Param_CheckIsChr(word) || Param_CheckIsObj(word))
            continue;
        // Zone user tables are numbered after the game's.
        if (word == 1 && tempstring[0] == 'z')
            record[word] = (int32_t)((uint32_t)ReadAfterTag(tempstring) + Num_Game_UserTables);
        else
            record[word] = GetStringValue(tempstring);
    }
}

void FuncRead_AniSetDelayRelative(BFile *f, uint16_t, uint16_t)
{
    static constexpr uint16_t forms[] = {1178, 949, 950};
    int32_t *record = NewInstructionRecord(4);
    int32_t value;
    const int cls = ReadClassed(f, 1, &value);
    if (cls > 2)
        QuitError("Invalid parameter of Ani.Delay_Relative\n\nMust be one of type:\n\tGame Variable\n\tPlayer "
                  "Variable\n\tObject Variable");
    record[0] = forms[cls];
    record[2] = ReadNumber(f);
    record[3] = ReadNumber(f);
}
