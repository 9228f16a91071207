// Characters: the loaded character records, copying a character's constants into a slot, and
// stand-ins for the character loaders until they are built. With no character loaded every
// slot's type names no character.
#include "brask/brask.h"

#include <cstring>

#include "files/files.h"
#include "script/script.h"


uint8_t Num_Player_Types;
CharacterType *Player_Info;

void Set_Player_Constants(uint8_t slot)
{
    if (slot >= NumPlayerStructs || NumPlayerConstants == 0)
        return;
    PlayerSlot &player = Players[slot];
    if (player.Type >= Num_Player_Types || !Player_Info || !Player_Info[player.Type].Constants || !player.Constants)
        return;
    std::memcpy(player.Constants, Player_Info[player.Type].Constants, NumPlayerConstants * sizeof(int32_t));
}

void PreRead_Chars()
{
    if (packchdir("chars")) {
        const bool listed = PackFileExists("funcs.lst") || PackFileExists("chars.lst");
        packchdir("/");
        if (listed)
            QuitNotAvailable("PreRead_Chars");
    }
    PlayerFuncsData.Game_Count = PlayerFuncsData.Zone_Count = PlayerFuncsData.Act_Count = 0;
    PlayerFuncsData.Total_Count = 0;
}

void Read_Player_Data(uint8_t) { QuitNotAvailable("Read_Player_Data"); }

void Read_Player_File(const char *, uint8_t) { QuitNotAvailable("Read_Player_File"); }

void Remove_Characters(int16_t which)
{
    if (which >= 0) {
        if (which < Num_Player_Types)
            QuitNotAvailable("Remove_Characters");
        return;
    }
    Clear_Game_Funcs(&PlayerFuncsData);
    Num_Player_Types = 0;
}
