// Characters: switching a slot's character, and stand-ins for the character loaders until they
// are built. With no character loaded every slot's type names no character.
#include "brask/brask.h"

#include "files/files.h"
#include "script/script.h"


void Set_Player(uint8_t slot, uint8_t type)
{
    if (slot >= NumPlayerStructs)
        return;
    const int32_t kept_player = Registers[REG_CURRENT_PLAYER];
    FuncStruct *const kept_scripts = CurrFuncStruct;
    FuncStruct *const kept_running = RunningFuncStruct;
    AniFuncStruct *const kept_animation = Curr_Animation;

    Make_Player_Current(slot);
    PlayerSlot &player = Players[slot];
    // Keeping the feet where they were, and starting the new character's animation and scripts,
    // need the characters' frames and functions.
    if (player.Type < Num_Player_Types || type < Num_Player_Types)
        QuitNotAvailable("Set_Player with a loaded character");
    player.Type = type;
    if (player.Vars)
        player.Vars[Player_Type] = type;

    Make_Player_Current(uint32_t(kept_player));
    Curr_Animation = kept_animation;
    CurrFuncStruct = kept_scripts;
    RunningFuncStruct = kept_running;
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
