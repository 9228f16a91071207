// The class-selecting operand readers: instruction families whose members differ only in the
// kinds and classes of their operands. Each reader reads its operands, and the kinds and classes
// it met pick word 0 from the reader's Commands_ table.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include "files/tags.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

constexpr int REGISTER = 0;
constexpr int PLAYER = 1;
constexpr int OBJECT = 2;
constexpr int CONSTANT = 3;

constexpr const char *VARIABLE = "Invalid parameter %d of %s\n\nMust be one of type:\n\tGame Variable\n\tPlayer "
                                 "Variable\n\tObject Variable";
constexpr const char *CONSTANT_VALUE = "Invalid parameter %d of %s\n\nMust be a constant value";
constexpr const char *MATCHING_PAIR = "Parameters %d and %d of %s must be of matching type\n\nBoth parameters must "
                                      "be one of type:\n\tGame Variable\n\tPlayer Variable\n\tObject Variable";
constexpr const char *OWNER = "Invalid type setting for parameter %d of %s\n\nMust be one of :\n\tPlayer\n\tObject";
constexpr const char *WRAP = "Invalid type setting for parameter %d of %s\n\nMust be one of :\n\tNoWrap\n\tWrap";
constexpr const char *GAME_OR_CONSTANT = "Invalid parameter %d of %s\n\nMust be one of type:\n\tGame "
                                         "Variable\n\tConstant Value";

[[noreturn]] void Refuse(const char *format, int parameter, const char *word)
{
    QuitErrorf(format, parameter, word);
}

// The choice operands: a constant naming one of a few settings. Per value written, the setting it
// counts as in the table index (-1 for a value the reader refuses with the message).
struct Choice {
    const char *message;
    int8_t count;
    int8_t values[5];
};

constexpr Choice Owner = {OWNER, 4, {-1, -1, 0, 1}};
constexpr Choice Wrap = {WRAP, 2, {0, 1}};
constexpr Choice ElementSize = {"Invalid type setting for parameter %d of %s\n\nMust be one of:\n\tBYTE\n\tWORD\n\tDWORD",
                                3, {0, 1, 2}};
constexpr Choice PointerKind = {"Invalid parameter %d of %s\n\nMust be one of:\n\tPtr_CurrPlayer\n\tPtr_CurrObject\n\t"
                                "Ptr_FetchedPlayer\n\tPtr_FetcjedObject",
                                4, {0, 1, 2, 3}};
// The current projectile is target 4 and takes the table's third row.
constexpr Choice PointerTarget = {"Invalid parameter %d of %s\n\nMust be one of:\n\tPtr_CurrPlayer\n\tPtr_CurrObject\n\t"
                                  "Ptr_CurrProjectile",
                                  5, {0, 1, -1, -1, 2}};
constexpr Choice ShoveType = {"Invalid type setting for parameter %d of ShovePlayer\n\nMust be one of :\n\tShove_Normal\n\t"
                              "Shove_InObj_Tiled\n\tShove_InObj_Solid\n\tShove_ObjBound",
                              5, {0, 1, 2, 3, 4}};
constexpr Choice ShoveSide = {"Invalid type setting for parameter %d of %s\n\nFor Shove_ObjBound, this must be one of "
                              ":\n\tShove_ToTop\n\tShove_ToBottom\n\tShove_ToLeft\n\tShove_ToRight",
                              4, {0, 1, 2, 3}};
constexpr Choice ShoveDirection = {"Invalid type setting for parameter %d of %s\n\nMust be one of :\n\tDir_X\n\tDir_Y\n\t"
                                   "Dir_Diagonal\n\tDir_Path",
                                   4, {0, 1, 2, 3}};

// Reads a choice operand (parameter `parameter`) into the scratch word and returns its setting.
int ReadChoice(BFile *f, const Choice &choice, int parameter, const char *word)
{
    int32_t value;
    if (ReadClassed(f, 0, &value) == CONSTANT && value >= 0 && value < choice.count) {
        const int setting = choice.values[value];
        if (setting >= 0)
            return setting;
    }
    Refuse(choice.message, parameter, word);
}

// How one operand of a table-driven reader is read.
enum class Role : uint8_t {
    Choice,     // a constant setting (see Choice), not stored
    Source,     // any class
    Variable,   // a register, player variable or object value
    Constant,   // a constant
    GameOrConst // a register or a constant, counted 0 register, 1 constant
};

struct Rule {
    Role role;
    uint8_t weight;      // weight of its setting or class in the table index
    uint8_t word;        // the record word it goes to (0: not stored)
    uint8_t sameAs = 0;  // the parameter whose class it must share, 0 for none
    const Choice *choice = nullptr;
    const char *message = nullptr; // replaces the role's message
};

struct Selector {
    const char *word; // the command as messages name it
    const int16_t *table;
    size_t entries;
    uint8_t words;
    std::initializer_list<Rule> rules;
};

// The entry of the table at `index`: a negative entry exchanges words 1 and 2; an empty entry or an
// index outside the table is refused, never compiled as instruction 0.
void SetSelected(int32_t *record, const int16_t *table, size_t entries, int index, const char *word)
{
    const int16_t entry = index >= 0 && (size_t)index < entries ? table[index] : 0;
    if (entry == 0)
        QuitErrorf("Invalid combination of parameters for %s", word);
    if (entry < 0)
        std::swap(record[1], record[2]);
    record[0] = entry < 0 ? -entry : entry;
}

void ReadSelected(BFile *f, const Selector &s)
{
    int32_t *record = NewInstructionRecord(s.words);
    int classes[8] = {};
    int index = 0;
    int parameter = 0;
    for (const Rule &rule : s.rules) {
        parameter++;
        int32_t value;
        int setting = 0;
        switch (rule.role) {
        case Role::Choice:
            setting = ReadChoice(f, *rule.choice, parameter, s.word);
            break;
        case Role::Source:
            setting = classes[parameter] = ReadClassed(f, rule.word, &value);
            break;
        case Role::Variable:
            setting = classes[parameter] = ReadClassed(f, rule.word, &value);
            if (setting == CONSTANT)
                Refuse(rule.message ? rule.message : VARIABLE, parameter, s.word);
            break;
        case Role::Constant:
            setting = ReadClassed(f, rule.word, &value);
            if (setting != CONSTANT)
                Refuse(rule.message ? rule.message : CONSTANT_VALUE, parameter, s.word);
            setting = 0;
            break;
        case Role::GameOrConst:
            classes[parameter] = ReadClassed(f, rule.word, &value);
            if (classes[parameter] != REGISTER && classes[parameter] != CONSTANT)
                Refuse(rule.message, parameter, s.word);
            setting = classes[parameter] == CONSTANT;
            break;
        }
        if (rule.sameAs && classes[rule.sameAs] != classes[parameter]) {
            if (rule.role == Role::GameOrConst)
                QuitErrorf("Parameters %d, and %d of %s must be of matching type\n\nBoth parameters must be one of "
                           "type:\n\tGame Variable\n\tConstant Value",
                           rule.sameAs, parameter, s.word);
            QuitErrorf(MATCHING_PAIR, rule.sameAs, parameter, s.word);
        }
        index += setting * rule.weight;
    }
    SetSelected(record, s.table, s.entries, index, s.word);
}

#define TABLE(t) t, std::size(t)

// The tile queries: three position sources of one class (or, for the hot-spot forms, two
// constant hot-spot numbers and a player or object variable), then four destinations that may
// each be 0 for a result not wanted.
void ReadTileQuery(BFile *f, const char *word, const int16_t *table, size_t entries, bool hotspot)
{
    int32_t *record = NewInstructionRecord(8);
    int32_t value;
    int owner;
    if (hotspot) {
        for (int p = 1; p <= 2; p++)
            if (ReadClassed(f, p, &value) != CONSTANT)
                Refuse(CONSTANT_VALUE, p, word);
        owner = ReadClassed(f, 3, &value) - PLAYER;
        if (owner != 0 && owner != 1)
            Refuse("Invalid parameter %d of %s\n\nMust be one of type:\n\tPlayer Variable\n\tObject Variable", 3, word);
    } else {
        int classes[3];
        for (int p = 1; p <= 3; p++)
            if ((classes[p - 1] = ReadClassed(f, p, &value)) == CONSTANT)
                Refuse(VARIABLE, p, word);
        if (classes[1] != classes[0] || classes[2] != classes[0])
            QuitErrorf("Parameters 1, 2, and 3 of %s must be of matching type\n\nAll parameters must be one of "
                       "type:\n\tGame Variable\n\tPlayer Variable\n\tObject Variable",
                       word);
        owner = classes[0];
    }
    // The first destination that is not the constant 0 fixes the class; a word of 0 is a result
    // not wanted whatever its class, so later ones are only checked when they are not 0.
    int destination = -1;
    for (int p = 4; p <= 7; p++) {
        const int cls = ReadClassed(f, p, &value);
        if (cls == CONSTANT) {
            if (value != 0)
                Refuse("Invalid parameter %d of %s\n\nMust be '0' or one of type:\n\tGame Variable\n\tPlayer "
                       "Variable\n\tObject Variable",
                       p, word);
            continue;
        }
        if (destination < 0)
            destination = cls;
        else if (value != 0 && cls != destination)
            QuitErrorf("Parameters 4, 5, 6, and 7 of %s must be of matching type\n\nAll parameters must be one of "
                       "type:\n\tGame Variable\n\tPlayer Variable\n\tObject Variable",
                       word);
    }
    SetSelected(record, table, entries, owner * 3 + (destination < 0 ? 0 : destination), word);
}

// The positions and velocities of players and objects.
void ReadPositionQuery(BFile *f, const char *word, const int16_t *table, size_t entries)
{
    ReadSelected(f, {word, table, entries, 2,
                     {{Role::Choice, 6, 0, 0, &Owner}, {Role::Choice, 3, 0, 0, &Owner}, {Role::Variable, 1, 1}}});
}

void ReadVelocityQuery(BFile *f, const char *word, const int16_t *table, size_t entries)
{
    ReadSelected(f, {word, table, entries, 2, {{Role::Choice, 3, 0, 0, &Owner}, {Role::Variable, 1, 1}}});
}

// Speed and angle sources, then the destination: the vector's X or Y component.
void ReadVectorComponent(BFile *f, const char *word, const int16_t *table, size_t entries)
{
    ReadSelected(f, {word, table, entries, 5,
                     {{Role::Source, 12, 1}, {Role::Source, 3, 2}, {Role::Variable, 1, 3}}});
}

// Wrap, owner and a constant number, then the destination.
void ReadHotspotComponent(BFile *f, const char *word, const int16_t *table, size_t entries)
{
    ReadSelected(f, {word, table, entries, 3,
                     {{Role::Choice, 6, 0, 0, &Wrap},
                      {Role::Choice, 3, 0, 0, &Owner},
                      {Role::Constant, 0, 1},
                      {Role::Variable, 1, 2}}});
}

void ReadFileTransfer(BFile *f, const char *word, const int16_t *table, size_t entries)
{
    int32_t *record = NewInstructionRecord(3);
    int32_t value;
    const int size = ReadChoice(f, ElementSize, 1, word);
    const int cls = ReadClassed(f, 1, &value);
    if (cls == CONSTANT)
        Refuse(VARIABLE, 2, word);
    // The count is read when the instruction runs: a register carries the register flag.
    ReadOperand(f);
    if (!Param_CheckIsReg(2, 2, (int32_t)REGISTER_FLAG)) {
        if (ReadClassed(2, &value) != CONSTANT)
            Refuse(GAME_OR_CONSTANT, 3, word);
    }
    SetSelected(record, table, entries, size * 3 + cls, word);
}

} // namespace

int ReadClassed(uint16_t word, int32_t *value)
{
    int cls = CONSTANT;
    if (Param_CheckIsReg(word, 0, 0))
        cls = REGISTER;
    else if (Param_CheckIsChr(word))
        cls = PLAYER;
    else if (Param_CheckIsObj(word))
        cls = OBJECT;
    else
        (*ThisFuncPtr)[word] = GetStringValue(tempstring);
    *value = (*ThisFuncPtr)[word];
    return cls;
}

int ReadClassed(BFile *f, uint16_t word, int32_t *value)
{
    ReadOperand(f);
    return ReadClassed(word, value);
}

void FuncRead_GetAngle_Pos(BFile *f, uint16_t, uint16_t)
{
    ReadPositionQuery(f, "GetAngle_Pos", TABLE(Commands_GetAngle_Pos));
}

void FuncRead_GetDist_Pos(BFile *f, uint16_t, uint16_t)
{
    ReadPositionQuery(f, "GetDist_Pos", TABLE(Commands_GetDist_Pos));
}

void FuncRead_GetAngle_Vel(BFile *f, uint16_t, uint16_t)
{
    ReadVelocityQuery(f, "GetAngle_Vel", TABLE(Commands_GetAngle_Vel));
}

void FuncRead_GetDist_Vel(BFile *f, uint16_t, uint16_t)
{
    ReadVelocityQuery(f, "GetDist_Vel", TABLE(Commands_GetDist_Vel));
}

void FuncRead_SplitVector(BFile *f, uint16_t, uint16_t)
{
    ReadSelected(f, {"SplitVector", TABLE(Commands_SplitVector), 5,
                     {{Role::Source, 12, 1}, {Role::Source, 3, 2}, {Role::Variable, 1, 3}, {Role::Variable, 0, 4, 3}}});
}

void FuncRead_GetVectorX(BFile *f, uint16_t, uint16_t)
{
    ReadVectorComponent(f, "GetVectorX", TABLE(Commands_GetVectorX));
}

void FuncRead_GetVectorY(BFile *f, uint16_t, uint16_t)
{
    ReadVectorComponent(f, "GetVectorY", TABLE(Commands_GetVectorY));
}

void FuncRead_GetHotspot(BFile *f, uint16_t, uint16_t)
{
    ReadSelected(f, {"GetHotspot", TABLE(Commands_GetHotspot), 4,
                     {{Role::Choice, 6, 0, 0, &Wrap},
                      {Role::Choice, 3, 0, 0, &Owner},
                      {Role::Constant, 0, 1},
                      {Role::Variable, 1, 2},
                      {Role::Variable, 0, 3, 4}}});
}

void FuncRead_GetHotspotX(BFile *f, uint16_t, uint16_t)
{
    ReadHotspotComponent(f, "GetHotspotX", TABLE(Commands_GetHotspotX));
}

void FuncRead_GetHotspotY(BFile *f, uint16_t, uint16_t)
{
    ReadHotspotComponent(f, "GetHotspotY", TABLE(Commands_GetHotspotY));
}

void FuncRead_GetMainBound(BFile *f, uint16_t, uint16_t)
{
    ReadHotspotComponent(f, "GetMainBound", TABLE(Commands_GetMainBound));
}

void FuncRead_GetTileInfo(BFile *f, uint16_t, uint16_t)
{
    ReadTileQuery(f, "GetTileInfo", TABLE(Commands_GetTileInfo), false);
}

void FuncRead_GetTiledObjInfo(BFile *f, uint16_t, uint16_t)
{
    ReadTileQuery(f, "GetTiledObjInfo", TABLE(Commands_GetTiledObjInfo), false);
}

void FuncRead_GetTileInfo_Hotspot(BFile *f, uint16_t, uint16_t)
{
    ReadTileQuery(f, "GetTileInfo_Hotspot", TABLE(Commands_GetTileInfo_Hotspot), true);
}

void FuncRead_GetTiledObjInfo_Hotspot(BFile *f, uint16_t, uint16_t)
{
    ReadTileQuery(f, "GetTiledObjInfo_Hotspot", TABLE(Commands_GetTiledObjInfo_Hotspot), true);
}

void FuncRead_ShovePlayer(BFile *f, uint16_t, uint16_t)
{
    constexpr const char *word = "Player.Shove";
    int32_t *record = NewInstructionRecord(3);
    const int type = ReadChoice(f, ShoveType, 1, word);
    if (type == 4) {
        record[1] = ReadChoice(f, ShoveSide, 2, word);
        ResizeRecord(2);
        SetSelected(*ThisFuncPtr, TABLE(Commands_ShovePlayer), 64, word);
        return;
    }
    const int direction = ReadChoice(f, ShoveDirection, 2, word);
    if (direction == 3 && type != 0)
        Refuse("Invalid parameter %d of %s\n\n\"Path\" direction is only valid for Shove_Normal", 2, word);
    int32_t value;
    const int cls = ReadClassed(f, 1, &value);
    if (direction == 2) {
        if (ReadClassed(f, 2, &value) != cls)
            QuitErrorf(MATCHING_PAIR, 3, 4, word);
    } else {
        ResizeRecord(2);
    }
    // Only the plain shoves come in one member per class.
    SetSelected(*ThisFuncPtr, TABLE(Commands_ShovePlayer), type * 16 + direction * 4 + (type == 0 ? cls : 0), word);
}

void FuncRead_PlaneAdjust(BFile *f, uint16_t, uint16_t)
{
    // 0x10000 names the plane whose effect runs, and for the parallax the single value; neither is
    // stored.
    constexpr int32_t IMPLIED = 0x10000;
    static constexpr const char *messages[] = {
        "Invalid parameter 1 of Plane.Adjust\n\nMust be \"Plane_This\" or one of type:\n\tGame Variable\n\tConstant Value",
        "Invalid parameter 2 of Plane.Adjust\n\nMust be \"Parallax_Single\" or one of type:\n\tGame Variable\n\tConstant "
        "Value",
        "Invalid parameter 3 of Plane.Adjust\n\nMust be one of type:\n\tGame Variable\n\tConstant Value",
    };
    static constexpr int weights[] = {6, 2, 1};
    NewInstructionRecord(4);
    uint16_t word = 1;
    int index = 0;
    for (int p = 0; p < 3; p++) {
        int32_t value;
        const int cls = ReadClassed(f, word, &value);
        if (cls != REGISTER && cls != CONSTANT)
            QuitError(messages[p]);
        int kind = cls == REGISTER ? 0 : 1;
        if (cls == CONSTANT && value == IMPLIED && p < 2)
            kind = 2;
        else
            word++;
        index += kind * weights[p];
    }
    ResizeRecord(word);
    SetSelected(*ThisFuncPtr, TABLE(Commands_PlaneAdjust), index, "Plane.Adjust");
}

void FuncRead_FileRead(BFile *f, uint16_t, uint16_t)
{
    ReadFileTransfer(f, "File.Read", TABLE(Commands_FileRead));
}

void FuncRead_FileWrite(BFile *f, uint16_t, uint16_t)
{
    ReadFileTransfer(f, "File.Write", TABLE(Commands_FileWrite));
}

void FuncRead_SetRange(BFile *f, uint16_t, uint16_t)
{
    ReadSelected(f, {"SetRange", TABLE(Commands_SetRange), 4,
                     {{Role::Constant, 0, 1, 0, nullptr, "Invalid parameter %d of %s\n\nMust be a Constant Value"},
                      {Role::Variable, 1, 2},
                      {Role::Variable, 0, 3, 2}}});
}

void FuncRead_Rand(BFile *f, uint16_t, uint16_t)
{
    constexpr const char *range = "Invalid parameter %d of %s\n\nMust be one of\n\tGame Variable\n\tConstant Value";
    ReadSelected(f, {"Rand", TABLE(Commands_Rand), 4,
                     {{Role::GameOrConst, 3, 1, 0, nullptr, range},
                      {Role::GameOrConst, 0, 2, 1, nullptr, range},
                      {Role::Variable, 1, 3}}});
}

void FuncRead_GetPtr(BFile *f, uint16_t, uint16_t)
{
    ReadSelected(f, {"GetPtr", TABLE(Commands_GetPtr), 2,
                     {{Role::Choice, 3, 0, 0, &PointerKind}, {Role::Variable, 1, 1}}});
}

void FuncRead_SetPtr(BFile *f, uint16_t, uint16_t)
{
    ReadSelected(f, {"SetPtr", TABLE(Commands_SetPtr), 2,
                     {{Role::Choice, 3, 0, 0, &PointerTarget}, {Role::Variable, 1, 1}}});
}

void FuncRead_AniSetDelay(BFile *f, uint16_t, uint16_t)
{
    ReadSelected(f, {"Ani.Delay", TABLE(Commands_AniSetDelay), 2, {{Role::Source, 1, 1}}});
}
