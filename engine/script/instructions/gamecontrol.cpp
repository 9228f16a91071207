// Game control: loads named by texts, going to another zone and act, reading the level's
// definitions at once, on-screen messages, and ending the program.

#include <cstdio>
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

uint32_t Text_Operand()
{
    const uint32_t number = uint32_t(Reg_Or_Const(ThisFunc[1])) & 0xFFFF;
    if (number >= NumTexts || !Texts) [[unlikely]]
        TrapErrorf("Text ID %u is out of range", number);
    return number;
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

void Func_Save_Objects()
{
    if (ThisFunc[1] == CURRENT_FILE_OPERAND) {
        Save_Objects(objfile);
        return;
    }
    Load_By_Text<Save_Objects>();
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
    FrontEnd.ExitProgram();
}
