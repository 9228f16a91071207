// Drawing a player: its animation slots' frames, or in debug placement the type it would place.

#include "objects/passes/passes.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

namespace {

constexpr uint32_t DEBUG_PLACEMENT_MODE = 8;
constexpr int32_t FLASH_HIDDEN_BIT = 4;
// The drawing instruction a debug-draw script draws the selected type with.
constexpr size_t OBJECT_DRAW_INSTRUCTION = 1408;

// The selected type at the player: its callback, then its debug-draw script stepped once while
// entry 1408 draws that type.
void Draw_Debug_Selection()
{
    const EnemyDef *type = Wrap_Player_DebugNum();
    if (!type)
        return;
    if (type->DebugDraw_Callback)
        type->DebugDraw_Callback();
    const InstructionHandler object_draw = GameFuncs[OBJECT_DRAW_INSTRUCTION];
    GameFuncs[OBJECT_DRAW_INSTRUCTION] = Func_DebugDraw;
    CurrFuncStruct = &DBDrawObject;
    Func_CallFunction(type->DebugDraw_Script);
    Process_Funcs();
    GameFuncs[OBJECT_DRAW_INSTRUCTION] = object_draw;
}

} // namespace

void Draw_Player()
{
    PlayerSlot *player = CurrPlayer_Ptr;
    const int32_t *vars = CurrPlayer_ActiveData;
    if (!player || !vars)
        return;
    AniFuncStruct &slots = player->Ani_Scripts;
    Curr_Animation = &slots;
    CurrFuncStruct = &slots;
    if (uint32_t(vars[Player_Path_Mode]) == DEBUG_PLACEMENT_MODE && Num_Debug_Objects != 0) {
        Draw_Debug_Selection();
        return;
    }
    if (vars[Player_Flash_Timer] & FLASH_HIDDEN_BIT)
        return;
    const bool mirrored = Player_Mirrored(*player);
    const bool flipped = Player_Flipped(*player);
    const BlitterSet &b = Blitters;
    const SpriteDrawFunc draw = mirrored ? (flipped ? b.Draw_Sprite_Backwards_Upside_Down : b.Draw_Sprite_Backwards)
                                         : (flipped ? b.Draw_Sprite_Upside_Down : b.Draw_Sprite);
    for (uint32_t i = 0; i < slots.SlotCount && slots.Frames; i++) {
        if (slots.SlotFunctions[i] >= slots.FunctionCount)
            continue;
        const SpriteFrame *frame = Player_Frame_At(*player, slots.Frames[i]);
        if (frame)
            draw(const_cast<SpriteFrame *>(frame), Registers[REG_CAMERA_X], Registers[REG_CAMERA_Y],
                 vars[Player_X_Pos], vars[Player_Y_Pos]);
    }
}
