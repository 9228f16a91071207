// Game control: loads named by texts, going to another zone and act, reading the level's
// definitions at once, on-screen messages, and ending the program.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/frontend.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/spawn/objfile.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

void Text_Path(uint32_t number, const char *text, char *out, size_t size)
{
    const char *zone = "";
    const char *act = "";
    // Zone and act texts name files of their own folders, unless they name a zone's folder.
    if (number >= NumGameTexts && strncmp(text, "zone", 4) != 0) {
        zone = ZoneName;
        if (number >= uint32_t(NumGameTexts) + NumZoneTexts)
            act = ActName;
    }
    const int length = snprintf(out, size, "%s%s%s%s%s", zone, *zone ? "/" : "", act, *act ? "/" : "", text);
    if (length < 0 || size_t(length) >= size)
        TrapErrorf("The path of text %u is longer than %zu characters", number, size - 1);
}

namespace {

// The text a text operand word (register or constant) names: its low 16 bits, which must name a
// text, else the script stops.
uint32_t Text_Number(int32_t word)
{
    const uint32_t number = uint32_t(Reg_Or_Const(word)) & 0xFFFF;
    if (number >= NumTexts || !Texts) [[unlikely]]
        TrapErrorf("Text ID %u is out of range", number);
    return number;
}

} // namespace

uint32_t Text_Operand(int word)
{
    return Text_Number(ThisFunc[word]);
}

namespace {

// What the compiler makes of the text operand "c" of a save: the file loaded last.
constexpr int32_t CURRENT_FILE_OPERAND = 0x7FFFFFFF;

template <void (*Load)(const char *)>
void Load_By_Text()
{
    const uint32_t number = Text_Operand();
    char path[FILE_NAME_BUFFER];
    Text_Path(number, Texts[number] ? Texts[number] : "", path, sizeof path);
    Load(path);
}

} // namespace

void Func_Load_Level()
{
    Load_By_Text<Load_Level>();
}

void Func_Load_Tiles()
{
    Load_By_Text<Load_Tiles>();
}

void Func_Load_Objects()
{
    Load_By_Text<Load_Objects>();
}

namespace {

// The current-file form is told by the whole word, before it is read as a register or a text
// (0x7FFFFFFF has the register bit set). The savers confine the path to the game folder.
template <void (*Save)(const char *), char (&Loaded)[FILE_NAME_BUFFER]>
void Save_By_Text()
{
    if (ThisFunc[1] == CURRENT_FILE_OPERAND) {
        Save(Loaded);
        return;
    }
    Load_By_Text<Save>();
}

} // namespace

void Func_Save_Objects()
{
    Save_By_Text<Save_Objects, objfile>();
}

void Func_Save_Level()
{
    Save_By_Text<Save_Level, levfile>();
}

void Func_Save_Tiles()
{
    Save_By_Text<Save_Tiles, tilefile>();
}

// ---------------------------------------------------------------------------
// Texts written by scripts: each entry is a heap string of its own length.
// ---------------------------------------------------------------------------

void Func_Copy_Text()
{
    const uint32_t source = Text_Number(ThisFunc[1]);
    const uint32_t destination = Text_Number(ThisFunc[2]);
    if (source == destination)
        return;
    char *copy = CopyText(Texts[source] ? Texts[source] : "");
    free(Texts[destination]);
    Texts[destination] = copy;
}

namespace {

// The character of the text of word 1 at the index of word 2 (register or constant), which must lie
// below the text's length, or at it when the terminator may be read (null for an empty entry).
char *Text_Character(bool terminator)
{
    const uint32_t number = Text_Number(ThisFunc[1]);
    const int32_t index = Reg_Or_Const(ThisFunc[2]);
    char *text = Texts[number];
    const size_t length = text ? strlen(text) : 0;
    if (uint32_t(index) >= length + (terminator ? 1 : 0)) [[unlikely]]
        TrapErrorf("Character %d is out of range for text %u of %zu characters", index, number, length);
    return text ? text + index : nullptr;
}

} // namespace

// Word 3 names the destination register: a constant is the register's number, a register operand
// the register that holds that number.
void Func_String_GetChar()
{
    const char *character = Text_Character(true);
    const int32_t destination = uint32_t(ThisFunc[3]) & REGISTER_FLAG ? Reg_Or_Const(ThisFunc[3]) : ThisFunc[3];
    Test_Register(destination);
    Registers[uint32_t(destination)] = character ? uint8_t(*character) : 0;
}

void Func_String_PutChar()
{
    char *character = Text_Character(false);
    *character = char(uint8_t(Reg_Or_Const(ThisFunc[3])));
}

void Func_ShowMessage()
{
    const uint32_t number = Text_Operand();
    char message[256];
    if (ParseScriptText(Texts[number] ? Texts[number] : "", message))
        AddMessage(message);
}

void Func_Set_Level()
{
    const int32_t zone = Reg_Or_Const(ThisFunc[1]);
    const int32_t act = Reg_Or_Const(ThisFunc[2]);
    Registers[REG_ZONE_TO_RUN] = zone;
    Registers[REG_ACT_TO_RUN] = act;
    Registers[REG_LEVEL_STATE] = 0;
    Registers[REG_GAME_PAUSE] = 0;
}

namespace {

// The running script goes on after this instruction in a later frame; then the definitions are
// read, which may free this very instruction, so nothing of the record is read after it.
void Yield_And_Load(bool zone)
{
    CurrFuncStruct->SlotInstructions[CurrFuncID]++;
    BreakFunction = 1;
    Force_Load_Definitions(zone);
}

} // namespace

void Func_ForceLoad_Act()
{
    Yield_And_Load(false);
}

void Func_ForceLoad_Zone()
{
    Yield_And_Load(true);
}

// The mode is applied before the next frame, so the script's turn ends here and it goes on after
// the change.
void Func_Set_Screen_Mode()
{
    NewMode = Reg_Or_Const(ThisFunc[1]);
    Func_FuncBreak();
}

// A window front end ends the process inside the hook; without one the frame goes on, and the
// caller's loop ends at GameRunning 0.
void Func_ExitProgram()
{
    GameRunning = 0;
    // The front end may end the process at once: what the script wrote goes to disk first.
    Close_Script_Files();
    FrontEnd.ExitProgram();
}
