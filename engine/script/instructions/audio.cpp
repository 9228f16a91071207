// Audio instructions: music entries, temporary music, jingles and sound effects started and
// stopped from scripts, the pause flags, the volumes, and the tracker's tempo, pitch, mutes, event
// function and one-off effects. They run on the game thread and only post requests or set the
// atomics and targets the mixer reads; nothing here writes channel or tracker state.

#include <cstdint>
#include <optional>

#include "script/instructions/forms.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/sound.h"

using namespace operands;

void Func_Play_Music()
{
    Play_Scripted_Music(uint16_t(Reg_Or_Const(ThisFunc[1])));
}

void Func_Play_Sound()
{
    Play_Sound(Reg_Or_Const(ThisFunc[1]), uint8_t(ThisFunc[2]));
}

void Func_Stop_Sound()
{
    Stop_Sound(Reg_Or_Const(ThisFunc[1]));
}

void Func_PlayJingle()
{
    Play_Sound_Overpower(Reg_Or_Const(ThisFunc[1]));
}

// Word 1 the text naming the music list, word 2 the entry (a constant, low 8 bits).
void Func_Play_Temp_Music()
{
    const uint32_t text = Text_Operand();
    Play_Temp_Music_Path(Texts[text] ? Texts[text] : "", uint8_t(ThisFunc[2]));
}

// ---------------------------------------------------------------------------
// The sounds listed for a player's character or an object's type.
// ---------------------------------------------------------------------------

#define YARV_VALUE_FORM YARV_VALUE_HANDLER
YARV_AUDIO_FORMS
#undef YARV_VALUE_FORM

// ---------------------------------------------------------------------------
// Pauses and volumes.
// ---------------------------------------------------------------------------

void Func_PauseMusic()
{
    Pause_Musics();
    PauseMusic.store(1, std::memory_order_relaxed);
}

void Func_PauseSFX()
{
    Pause_SFX();
    PauseSFX.store(1, std::memory_order_relaxed);
}

void Func_ContinueMusic()
{
    Resume_Musics();
    PauseMusic.store(0, std::memory_order_relaxed);
}

void Func_ContinueSFX()
{
    Resume_SFX();
    PauseSFX.store(0, std::memory_order_relaxed);
}

// The targets are reached by the frame loop's slide, one unit every second frame.
void Func_FadeMusic() { mustarg.store(uint8_t(Reg_Or_Const(ThisFunc[1])), std::memory_order_relaxed); }
void Func_FadeSFX() { sfxtarg.store(uint8_t(Reg_Or_Const(ThisFunc[1])), std::memory_order_relaxed); }

void Func_SetMusicVol()
{
    const uint8_t volume = uint8_t(Reg_Or_Const(ThisFunc[1]));
    musvol.store(volume, std::memory_order_relaxed);
    mustarg.store(volume, std::memory_order_relaxed);
}

void Func_SetSFXVol()
{
    const uint8_t volume = uint8_t(Reg_Or_Const(ThisFunc[1]));
    sfxvol.store(volume, std::memory_order_relaxed);
    sfxtarg.store(volume, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// The tracker.
// ---------------------------------------------------------------------------

namespace {

// The operand of the tempo and pitch forms: word 1, a register when word 0 carries bit 30 (the id
// stays in word 0's low 16 bits, which is what dispatch reads).
int32_t XM_Mod_Operand()
{
    if (!(uint32_t(ThisFunc[0]) & REGISTER_FLAG))
        return ThisFunc[1];
    Test_Register(ThisFunc[1]);
    return Registers[uint32_t(ThisFunc[1])];
}

} // namespace

// v + 8 or v - 8 (0 stays 0) in 16 bits: 8 is the module's own tempo, +8 doubles it, -8 halves it.
// The audio side recomputes the tick length when it takes the modifier.
void Func_SetXMSpeedMod()
{
    const int32_t v = XM_Mod_Operand();
    const uint32_t mod = v == 0 ? 0u : v > 0 ? uint32_t(v) + 8 : uint32_t(v) - 8;
    Set_XM_Speed_Mod(int16_t(uint16_t(mod)));
}

// Notes that start afterwards are offset; those sounding keep their pitch.
void Func_SetXMPitchMod()
{
    Set_XM_Pitch_Offset(int16_t(uint16_t(uint32_t(XM_Mod_Operand()))));
}

// Channels counted from 1; one outside 1-16 changes nothing.
void Func_SetXMChanMute()
{
    Set_XM_Channel_Mute(Reg_Or_Const(ThisFunc[1]), uint8_t(Reg_Or_Const(ThisFunc[2])));
}

// The tracker's event function: the low 16 bits of the operand, checked only where it runs.
void Func_SetXMEventFunc()
{
    XMFunc.store(int16_t(uint16_t(uint32_t(Reg_Or_Const(ThisFunc[1])))), std::memory_order_release);
}

// Run by the mixer on its current channel at its next callback; an effect outside 0-36 is dropped.
void Func_XMDoEffect()
{
    Post_XM_Effect(Reg_Or_Const(ThisFunc[1]), uint8_t(Reg_Or_Const(ThisFunc[2])));
}
