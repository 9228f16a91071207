// Characters: the loaded character records, copying a character's constants into a slot, and
// releasing characters whole or from a type on, with the slots pointed at what is left.
#include "brask/brask.h"
#include "brask/reset.h"

#include <cstdlib>
#include <cstring>

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "script/script.h"


uint8_t Num_Player_Types;
CharacterType *Player_Info;

namespace {

// The record array the loaders made: only that one (and what its records hold) is released
// here. Tests may point Player_Info at records of their own.
CharacterType *Loaded_Player_Info;

bool Records_Owned()
{
    return Player_Info && Player_Info == Loaded_Player_Info;
}

// Everything type t holds except its folder name; its counts become 0.
void Release_Character_Parts(CharacterType &character)
{
    for (uint32_t f = 0; character.Frames && f < character.Num_Frames; f++)
        Sprite_Delete(&character.Frames[f]);
    std::free(character.Frames);
    character.Frames = nullptr;
    character.Num_Frames = 0;
    std::free(character.Constants);
    character.Constants = nullptr;
    std::free(character.Sounds);
    character.Sounds = nullptr;
    character.Num_Sounds = 0;
    for (uint32_t m = 0; character.Modes && m < character.Num_Modes; m++) {
        CharacterMode &mode = character.Modes[m];
        for (uint32_t r = 0; mode.Rules && r < mode.Num_Rules; r++) {
            std::free(mode.Rules[r].Keys);
            mode.Rules[r].Keys = nullptr;
            mode.Rules[r].Num_Keys = 0;
        }
        std::free(mode.Rules);
        mode.Rules = nullptr;
        mode.Num_Rules = 0;
    }
    std::free(character.Modes);
    character.Modes = nullptr;
    character.Num_Modes = 0;
    std::free(character.Ani_List);
    character.Ani_List = nullptr;
    character.Num_Animations = 0;
}

// Every type's parts and folder name, and the array itself.
void Release_All_Records()
{
    if (Records_Owned()) {
        for (uint32_t t = 0; t < Num_Player_Types; t++) {
            Release_Character_Parts(Player_Info[t]);
            std::free(Player_Info[t].Folder);
        }
        std::free(Player_Info);
    }
    Loaded_Player_Info = nullptr;
    Player_Info = nullptr;
    Num_Player_Types = 0;
}

} // namespace

void Set_Player_Constants(uint8_t slot)
{
    if (slot >= NumPlayerStructs || NumPlayerConstants == 0)
        return;
    PlayerSlot &player = Players[slot];
    if (player.Type >= Num_Player_Types || !Player_Info || !Player_Info[player.Type].Constants || !player.Constants)
        return;
    std::memcpy(player.Constants, Player_Info[player.Type].Constants, NumPlayerConstants * sizeof(int32_t));
}

void Resize_Player_Info(uint8_t count)
{
    Release_All_Records();
    if (count == 0)
        return;
    Player_Info = static_cast<CharacterType *>(CheckedZalloc(count, sizeof(CharacterType), "characters"));
    Loaded_Player_Info = Player_Info;
    Num_Player_Types = count;
}

void Freshen_Player_Func_Pointers()
{
    for (PlayerSlot &slot : Players) {
        // A slot no character was set on yet has no handler table.
        if (!slot.Scripts.HandlerTable)
            slot.Scripts.HandlerTable = Default_Game_Handlers;
        slot.Scripts.FunctionList = PlayerFuncsData.Entries;
        slot.Scripts.FunctionCount = PlayerFuncsData.Total_Count;
        if (!slot.Ani_Scripts.HandlerTable)
            slot.Ani_Scripts.HandlerTable = Default_Ani_Handlers;
        slot.Ani_Scripts.FunctionList = PlayerFuncsData.Entries;
        slot.Ani_Scripts.FunctionCount = PlayerFuncsData.Total_Count;
    }
}

void Remove_Characters(int16_t which)
{
    if (which >= 0 && which >= Num_Player_Types)
        return;
    const uint32_t first = which < 0 ? 0 : uint32_t(which);
    // A slot keeps its type number, but not the frames it borrowed from a released character.
    for (PlayerSlot &slot : Players) {
        if (slot.Type >= first) {
            slot.Frames = nullptr;
            slot.Num_Frames = 0;
        }
    }
    if (which < 0) {
        Release_All_Records();
        Clear_Game_Funcs(&PlayerFuncsData);
    } else if (Records_Owned()) {
        // The later types' folder names stay: a reload reads those characters again from them.
        for (uint32_t t = first; t < Num_Player_Types; t++)
            Release_Character_Parts(Player_Info[t]);
        std::free(Player_Info[first].Folder);
        Player_Info[first].Folder = nullptr;
        Clear_Funcs_From(&PlayerFuncsData, Player_Info[first].Func_Base);
    }
    Freshen_Player_Func_Pointers();
}

void Reset_Brask_Characters()
{
    Release_All_Records();
}
