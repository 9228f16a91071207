// Audio instructions: music entries, temporary music, jingles and sound effects started and
// stopped from scripts, the pause flags, the volumes, and the tracker's tempo, pitch, mutes, event
// function and one-off effects. They run on the game thread and only post requests or set the
// atomics and targets the mixer reads; nothing here writes channel or tracker state.

#include <cstdint>
#include <optional>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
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

namespace {

// The sound list of an owner, or none (a player without a loaded character, an object whose
// value 0 names no loaded ordinary type).
struct Owner_Sounds {
    const char *owner; // for the report of a slot the list does not have
    int32_t number;
    uint32_t count = 0;
    const uint16_t *character = nullptr;
    const int16_t *type = nullptr;
};

Owner_Sounds Character_Sounds(const PlayerSlot *player)
{
    const int32_t character = player->Vars[Player_Type];
    Owner_Sounds s{"Character", character};
    if (Player_Info && uint32_t(character) < Num_Player_Types) {
        s.count = Player_Info[character].Num_Sounds;
        s.character = Player_Info[character].Sounds;
    }
    return s;
}

Owner_Sounds Type_Sounds(const ObjectRecord *object)
{
    const int32_t code = object->Values[ObjValue_Type];
    Owner_Sounds s{"Object type", code};
    if (const EnemyDef *type = Object_Type(code)) {
        s.count = type->Num_Sounds;
        s.type = type->Sounds;
    }
    return s;
}

struct Current_Player_Owner {
    static Owner_Sounds Sounds()
    {
        if (!CurrPlayer_Ptr || !CurrPlayer_Ptr->Constants) [[unlikely]]
            TrapError("There is no current player");
        return Character_Sounds(CurrPlayer_Ptr);
    }
};

struct Current_Object_Owner {
    static Owner_Sounds Sounds()
    {
        if (!CurrObj) [[unlikely]]
            TrapError("There is no current object");
        return Type_Sounds(CurrObj);
    }
};

struct Locked_Player_Owner {
    static Owner_Sounds Sounds() { return Character_Sounds(Locked_Player<1>()); }
};

struct Locked_Object_Owner {
    static Owner_Sounds Sounds() { return Type_Sounds(Locked_Object<1>()); }
};

// The sound number in the slot of word 1 (register or constant), as an unsigned 16-bit number; none
// when the owner has no list. A slot the list does not have stops the script.
template <class Owner>
std::optional<int32_t> Listed_Sound()
{
    const Owner_Sounds s = Owner::Sounds();
    const uint32_t slot = uint32_t(Reg_Or_Const(ThisFunc[1]));
    if (!s.character && !s.type)
        return std::nullopt;
    if (slot >= s.count) [[unlikely]]
        TrapErrorf("%s %d has no sound %u", s.owner, s.number, slot);
    return int32_t(s.character ? s.character[slot] : uint16_t(s.type[slot]));
}

// Play type 0 (once) or 1 (loop) queues the sound; above 1 it is played as a jingle.
template <class Owner>
void Play_Listed()
{
    const std::optional<int32_t> sound = Listed_Sound<Owner>();
    if (!sound)
        return;
    if (ThisFunc[2] > 1)
        Play_Sound_Overpower(*sound);
    else
        Play_Sound(*sound, uint8_t(ThisFunc[2]));
}

template <class Owner>
void Stop_Listed()
{
    if (const std::optional<int32_t> sound = Listed_Sound<Owner>())
        Stop_Sound(*sound);
}

} // namespace

void Func_Play_Sound_CurrPlayer() { Play_Listed<Current_Player_Owner>(); }
void Func_Play_Sound_CurrObject() { Play_Listed<Current_Object_Owner>(); }
void Func_Play_Sound_LockedPlayer() { Play_Listed<Locked_Player_Owner>(); }
void Func_Play_Sound_LockedObject() { Play_Listed<Locked_Object_Owner>(); }
void Func_Stop_Sound_CurrPlayer() { Stop_Listed<Current_Player_Owner>(); }
void Func_Stop_Sound_CurrObject() { Stop_Listed<Current_Object_Owner>(); }
void Func_Stop_Sound_LockedPlayer() { Stop_Listed<Locked_Player_Owner>(); }
void Func_Stop_Sound_LockedObject() { Stop_Listed<Locked_Object_Owner>(); }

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
