// Switching a player slot's character, and the instructions that switch a character and restore
// a player's constants from its character.

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/script.h"

#include <cstdlib>
#include <cstring>

using namespace operands;

namespace {

// The bottom of frame 0's main bound: the row the character's feet stand on, relative to its
// position. A character without frames stands at 0.
int32_t Frame0_Bottom(const CharacterType &character)
{
    return character.Frames && character.Num_Frames > 0 ? character.Frames[0].Main_Bound[3] : 0;
}

// The slot takes the character's frames, a copy of its animation list and the character
// function list for both schedulers.
void Take_Character_Parts(PlayerSlot &player, const CharacterType &character)
{
    player.Frames = character.Frames;
    player.Num_Frames = character.Num_Frames;
    std::free(player.Ani_List);
    player.Ani_List = nullptr;
    if (character.Num_Animations > 0 && character.Ani_List) {
        player.Ani_List = static_cast<uint16_t *>(
            CheckedZalloc(character.Num_Animations, sizeof(uint16_t), "player animation list"));
        std::memcpy(player.Ani_List, character.Ani_List, character.Num_Animations * sizeof(uint16_t));
    }
    player.Ani_Scripts.HandlerTable = AniFuncs.data();
    player.Ani_Scripts.FunctionList = PlayerFuncsData.Entries;
    player.Ani_Scripts.FunctionCount = PlayerFuncsData.Total_Count;
    player.Scripts.HandlerTable = GameFuncs.data();
    player.Scripts.FunctionList = PlayerFuncsData.Entries;
    player.Scripts.FunctionCount = PlayerFuncsData.Total_Count;
}

} // namespace

void Set_Player(uint8_t slot, uint8_t type)
{
    if (slot >= NumPlayerStructs)
        return;
    const uint32_t kept_player = Kept_Current_Player();
    FuncStruct *const kept_scripts = CurrFuncStruct;
    FuncStruct *const kept_running = RunningFuncStruct;
    AniFuncStruct *const kept_animation = Curr_Animation;

    Make_Player_Current(slot);
    PlayerSlot &player = Players[slot];
    int32_t *vars = Player_Has_Values(player) ? player.Vars : nullptr;
    const uint8_t old_type = player.Type;
    // The bottom edge stays on its row: the old character's feet are added back, the new one's
    // taken off.
    if (vars && old_type < Num_Player_Types && Player_Info)
        vars[Player_Y_Pos] += Frame0_Bottom(Player_Info[old_type]);
    player.Type = type;
    if (vars)
        vars[Player_Type] = type;

    if (type < Num_Player_Types && Player_Info) {
        const CharacterType &character = Player_Info[type];
        if (vars)
            vars[Player_Y_Pos] -= Frame0_Bottom(character);
        Set_Player_Constants(slot);
        Take_Character_Parts(player, character);

        const InstructionHandler kept_loop = Switch_Loop_Handler(Ani_Loop);
        Curr_Animation = &player.Ani_Scripts;
        CurrFuncStruct = &player.Ani_Scripts;
        Ani_Stop_All_Funcs();
        if (player.Ani_List)
            Ani_RunFunction(player.Ani_List[0]);

        Switch_Loop_Handler(Player_Loop);
        CurrFuncStruct = &player.Scripts;
        if (RunningFuncStruct == &player.Scripts)
            BreakFunction = 1;
        Func_DestroyFuncStruct();
        if (NumPlayerConstants > 0 && character.Constants)
            Func_RunFunction(uint16_t(character.Constants[0] & 0xFFFF));
        Switch_Loop_Handler(kept_loop);
    }

    Make_Player_Current(kept_player);
    Curr_Animation = kept_animation;
    CurrFuncStruct = kept_scripts;
    RunningFuncStruct = kept_running;
}

void Func_Set_Player_Character()
{
    const uint32_t slot = uint32_t(Reg_Or_Const(ThisFunc[1])) & 0xFF;
    const uint32_t type = uint32_t(Reg_Or_Const(ThisFunc[2])) & 0xFF;
    Set_Player(uint8_t(slot), uint8_t(type));
}

void Func_Restore_Chr_Constants()
{
    const uint32_t first = uint32_t(Reg_Or_Const(ThisFunc[1])) & 0xFFFF;
    const uint32_t last = uint32_t(Reg_Or_Const(ThisFunc[2])) & 0xFFFF;
    PlayerSlot *player = Locked_Player<3>();
    if (player->Type >= Num_Player_Types || !Player_Info || !Player_Info[player->Type].Constants)
        return;
    const int32_t *constants = Player_Info[player->Type].Constants;
    // The counter is 32 bits wide, so a last of 65535 ends; constants past the block are not there.
    for (uint32_t i = first; i <= last && i < NumPlayerConstants; i++)
        player->Constants[i] = constants[i];
}
