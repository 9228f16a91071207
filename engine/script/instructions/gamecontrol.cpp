// Instructions that control the game as a whole.
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

// The mode is applied before the next frame, so the script's turn ends here and it goes on after
// the change.
void Func_Set_Screen_Mode()
{
    NewMode = Reg_Or_Const(ThisFunc[1]);
    Func_FuncBreak();
}
