// The sounds listed for a player's character or an object's type, as the owner-variant sound
// instructions take them: the bodies that the handlers (audio.cpp) and the step loop share.
// Internal to the interpreter.
#pragma once

#include <cstdint>
#include <optional>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/operands.h"
#include "sound/sound.h"

namespace operands {

// The sound list of an owner: none (count 0, no entries) for a player without a loaded character
// or an object whose value 0 names no loaded ordinary type. Exactly one of the two arrays is set
// when there is a list.
struct Owner_Sounds {
    int32_t number; // the character or type, for the report of a slot the list does not have
    uint32_t count;
    const uint16_t *character;
    const int16_t *type;
};

[[gnu::always_inline]] inline Owner_Sounds Character_Sounds(const PlayerSlot *player)
{
    const int32_t character = player->Vars[Player_Type];
    if (Player_Info && uint32_t(character) < Num_Player_Types)
        return {character, Player_Info[character].Num_Sounds, Player_Info[character].Sounds, nullptr};
    return {character, 0, nullptr, nullptr};
}

[[gnu::always_inline]] inline Owner_Sounds Type_Sounds(const ObjectRecord *object)
{
    const int32_t code = object->Values[ObjValue_Type];
    if (const EnemyDef *type = Object_Type(code))
        return {code, type->Num_Sounds, nullptr, type->Sounds};
    return {code, 0, nullptr, nullptr};
}

struct Current_Player_Owner {
    static constexpr const char *Kind = "Character";
    [[gnu::always_inline]] static Owner_Sounds Sounds()
    {
        if (!CurrPlayer_Ptr || !CurrPlayer_Ptr->Constants) [[unlikely]]
            TrapError("There is no current player");
        return Character_Sounds(CurrPlayer_Ptr);
    }
};

struct Current_Object_Owner {
    static constexpr const char *Kind = "Object type";
    [[gnu::always_inline]] static Owner_Sounds Sounds()
    {
        if (!CurrObj) [[unlikely]]
            TrapError("There is no current object");
        return Type_Sounds(CurrObj);
    }
};

struct Locked_Player_Owner {
    static constexpr const char *Kind = "Character";
    [[gnu::always_inline]] static Owner_Sounds Sounds() { return Character_Sounds(Locked_Player<1>()); }
};

struct Locked_Object_Owner {
    static constexpr const char *Kind = "Object type";
    [[gnu::always_inline]] static Owner_Sounds Sounds() { return Type_Sounds(Locked_Object<1>()); }
};

// The sound number in the slot of word 1 (register or constant), as an unsigned 16-bit number; none
// when the owner has no list. A slot the list does not have stops the script.
template <class Owner>
[[gnu::always_inline]] inline std::optional<int32_t> Listed_Sound(const int32_t *record)
{
    const Owner_Sounds s = Owner::Sounds();
    // A constant slot, the common form, is taken in line.
    const uint32_t slot = uint32_t(uint32_t(record[1]) & REGISTER_FLAG ? Reg_Or_Const(record[1]) : record[1]);
    if (!s.character && !s.type)
        return std::nullopt;
    if (slot >= s.count) [[unlikely]]
        TrapErrorf("%s %d has no sound %u", Owner::Kind, s.number, slot);
    return int32_t(s.character ? s.character[slot] : uint16_t(s.type[slot]));
}

// Play type 0 (once) or 1 (loop) queues the sound; above 1 it is played as a jingle.
template <class Owner>
[[gnu::always_inline]] inline void Play_Listed(int32_t *record)
{
    const std::optional<int32_t> sound = Listed_Sound<Owner>(record);
    if (!sound)
        return;
    if (record[2] > 1)
        Play_Sound_Overpower(*sound);
    else
        Play_Sound(*sound, uint8_t(record[2]));
}

template <class Owner>
[[gnu::always_inline]] inline void Stop_Listed(int32_t *record)
{
    if (const std::optional<int32_t> sound = Listed_Sound<Owner>(record))
        Stop_Sound(*sound);
}

} // namespace operands
