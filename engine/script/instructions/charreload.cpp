// Reading characters again while the game runs, from a definition file a script names.

#include <cstdint>
#include <string>

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

// The text is the path as it stands (no zone or act folder put before it). The reload frees the
// character functions, among them perhaps the one running this: the operands are read first, the
// script's turn ends after this instruction, and nothing of the record is read after the call.
void Func_Reload_Character()
{
    const uint32_t number = Text_Operand();
    const uint8_t type = uint8_t(Reg_Or_Const(ThisFunc[2]));
    const std::string path = Texts[number] ? Texts[number] : "";
    Func_FuncBreak();
    Reload_Character_Files(path.c_str(), type);
}
