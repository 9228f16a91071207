// Audio instructions: music entries started and sound effects queued from scripts. They only post
// requests, which the mixer applies at the start of its next callback.

#include <cstdint>

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/sound.h"

void Func_Play_Music()
{
    Play_Scripted_Music(uint16_t(Reg_Or_Const(ThisFunc[1])));
}

void Func_Play_Sound()
{
    Play_Sound(Reg_Or_Const(ThisFunc[1]), uint8_t(ThisFunc[2]));
}

// The tracker's event function: the low 16 bits of the operand, checked only where it runs.
void Func_SetXMEventFunc()
{
    XMFunc.store(int16_t(uint16_t(uint32_t(Reg_Or_Const(ThisFunc[1])))), std::memory_order_release);
}
