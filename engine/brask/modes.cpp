// Control modes at run time: the mode functions the move pass runs around a player's scripts, and
// the key rules that run character functions while their keys are set.

#include "brask/brask.h"

#include "script/script.h"

namespace {

// Mode m of character `type`; null when the character is not loaded or has no mode m.
const CharacterMode *Character_Mode(uint32_t type, uint32_t m)
{
    if (type >= Num_Player_Types || !Player_Info)
        return nullptr;
    const CharacterType &character = Player_Info[type];
    if (m >= character.Num_Modes || !character.Modes)
        return nullptr;
    return &character.Modes[m];
}

// Every code of the rule is set; testing stops at the first that is not.
bool Rule_Keys_Set(const ModeInputRule &rule)
{
    if (rule.Num_Keys == 0 || !rule.Keys)
        return false;
    for (uint32_t k = 0; k < rule.Num_Keys; k++) {
        const uint8_t *flag = Key_Code_Flag(rule.Keys[k]);
        if (!flag || *flag == 0)
            return false;
    }
    return true;
}

} // namespace

const uint8_t *Key_Code_Flag(uint32_t code)
{
    if (!key_table)
        return nullptr;
    if (code & PLAYER_KEY_FLAG) {
        const uint32_t index = code & ~PLAYER_KEY_FLAG;
        const uintptr_t block = uintptr_t(PlayerKeyTapTable), table = uintptr_t(key_table);
        if (!PlayerKeyTapTable || block < table || block - table + Num_KeyFlags_In_Map > Total_Keys ||
            index >= Num_KeyFlags_In_Map)
            return nullptr;
        return &PlayerKeyTapTable[index];
    }
    return code < Total_Keys ? &key_table[code] : nullptr;
}

void Check_Player_Key_Events()
{
    PlayerSlot *player = CurrPlayer_Ptr;
    if (!player || !Player_Has_Values(*player))
        return;
    // The mode is the one at the call: an action that switches modes changes the next call's
    // rules. An action may also switch or release the character, so the mode is looked up again
    // after each one.
    const uint32_t m = uint32_t(player->Vars[Player_Movement_Mode]);
    for (uint32_t r = 0;; r++) {
        const CharacterMode *mode = Character_Mode(player->Type, m);
        if (!mode || r >= mode->Num_Rules || !mode->Rules)
            return;
        const ModeInputRule &rule = mode->Rules[r];
        if (Rule_Keys_Set(rule)) {
            CurrFuncStruct = &player->Scripts;
            Func_RunFunction(rule.Action);
        }
    }
}

uint16_t Player_Mode_Function(int32_t type, int32_t mode, bool after)
{
    const CharacterMode *m = Character_Mode(uint32_t(type), uint32_t(mode));
    return !m ? FREE_SLOT : after ? m->After : m->Before;
}
