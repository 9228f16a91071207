// The player slots and the current-player context.

#include "brask/brask.h"
#include "brask/reset.h"

#include <cstdlib>
#include <new>

#include "files/files.h"
#include "game/game.h"
#include "script/script.h"

// Holds the fixed array of player slots and the globals that mark one slot as current.
// Init_Players releases each slot and starts both of its schedulers. Allocate_Players gives each
// slot one block of constants followed by vars once the counts are known, and Release_Player_Slot
// frees that block. Make_Player_Current points the current pointers at a slot and sets the
// tile-test bounds from that slot's wrap registers, or from its solid plane's size when wrapping
// is off. Each of these leaves the interpreter's current schedulers on the last slot it touched.
const char *const Names_PlayerVars_[NUM_BUILTIN_PLAYER_VARS] = {
    "Player_Type",
    "Player_Movement_Mode",
    "Player_Path_Mode",
    "Player_X_Pos",
    "Player_Y_Pos",
    "Player_VPX",
    "Player_VPY",
    "Player_X_Vel",
    "Player_Y_Vel",
    "Player_Path_Vel",
    "Player_Previous_X_Vel",
    "Player_Previous_Y_Vel",
    "Player_Previous_Path_Vel",
    "Player_X_Count",
    "Player_Y_Count",
    "Player_Leftover_X_Count",
    "Player_Leftover_Y_Count",
    "Player_X_Dir",
    "Player_Y_Dir",
    "Player_Cant_Go_Up",
    "Player_Cant_Go_Down",
    "Player_Cant_Go_Left",
    "Player_Cant_Go_Right",
    "Player_Path_Angle",
    "Player_Motion_Angle",
    "Player_Collision_Angle",
    "Player_On_Path",
    "Player_Was_On_Path",
    "Player_Solid_Plane_1",
    "Player_Collision_Area",
    "Player_InvertMirror",
    "Player_InvertFlip",
    "Player_Curr_Boundary",
    "Player_Flash_Timer",
    "Player_Freeze",
    "Player_DebugNum",
    "Player_Flags",
    "Player_VP_XPan",
    "Player_VP_YPan",
};

PlayerSlot Players[NumPlayerStructs];

// Set only by Make_Player_Current: CurrPlayer_Data is the slot's Constants block and
// CurrPlayer_ActiveData is its Vars, which lie inside that same block.
PlayerSlot *CurrPlayer_Ptr;
int32_t *CurrPlayer_Data;
int32_t *CurrPlayer_ActiveData;
// Tile-test context for the current player: the solid plane, plus the pixel range and wrap size on
// each axis.
uint8_t testplane;
int32_t TileTest_WrapX1, TileTest_WrapX2, TileTest_XSize;
int32_t TileTest_WrapY1, TileTest_WrapY2, TileTest_YSize;

namespace {

// Size of a tile plane in pixels; a plane number the level does not have measures 0.
int32_t Plane_Pixel_Width(uint8_t plane)
{
    // Tiles are 8 pixels, so a plane 40 tiles wide measures 320; a null Tile_Plane also gives 0.
    return plane < Num_Tile_Planes && Tile_Plane ? int32_t(Tile_Plane[plane].width * 8) : 0;
}

int32_t Plane_Pixel_Height(uint8_t plane)
{
    return plane < Num_Tile_Planes && Tile_Plane ? int32_t(Tile_Plane[plane].height * 8) : 0;
}

} // namespace

void Release_Player_Slot(PlayerSlot &slot)
{
    // Vars points into the Constants block, so only Constants is freed. Attack and Hurt are
    // cleared here, not freed.
    std::free(slot.Constants);
    std::free(slot.Ani_List);
    slot.Constants = slot.Vars = nullptr;
    slot.Attack = slot.Hurt = nullptr;
    slot.Num_Attack = slot.Num_Hurt = 0;
    slot.Ani_List = nullptr;
    CurrFuncStruct = &slot.Scripts;
    Func_DestroyFuncStruct();
    Curr_Animation = &slot.Ani_Scripts;
    Ani_DestroyFuncStruct();
}

void Init_Players()
{
    for (uint32_t p = 0; p < NumPlayerStructs; p++) {
        PlayerSlot &slot = Players[p];
        // Frees whatever the slot held before its schedulers are started again, so calling this
        // twice does not keep the old arrays.
        Release_Player_Slot(slot);
        slot.Type = 255;
        slot.Active = 0;
        slot.Index = uint8_t(p);
        CurrFuncStruct = &slot.Scripts;
        Func_InitFuncStruct();
        Curr_Animation = &slot.Ani_Scripts;
        Ani_InitFuncStruct();
    }
}

void Allocate_Players()
{
    // Summed in 64 bits so two large counts cannot wrap. The cap keeps the block's bytes within
    // 0x7FFFFFFF; for example, 100 constants and 200 vars make 300 words, or 1200 bytes.
    uint64_t words = uint64_t(NumPlayerConstants) + NumPlayerVars;
    if (words > 0x7FFFFFFF / sizeof(int32_t))
        QuitErrorf("Not enough memory for %llu player values", (unsigned long long)words);
    for (uint32_t p = 0; p < NumPlayerStructs; p++) {
        PlayerSlot &slot = Players[p];
        slot.Type = 255;
        slot.Active = 0;
        std::free(slot.Constants);
        // With both counts at 0 one word is still allocated, so Vars is never null after this.
        slot.Constants = static_cast<int32_t *>(CheckedZalloc(words ? words : 1, sizeof(int32_t), "player values"));
        slot.Vars = slot.Constants + NumPlayerConstants;
        slot.Attack = nullptr;
        slot.Hurt = nullptr;
        slot.Num_Attack = 0;
        slot.Num_Hurt = 0;
        Curr_Animation = &slot.Ani_Scripts;
        Ani_DestroyFuncStruct();
        // The animation scheduler is rebuilt, but the script scheduler is only destroyed.
        Ani_GrowFuncStruct();
        CurrFuncStruct = &slot.Scripts;
        Func_DestroyFuncStruct();
    }
}

void Make_Player_Current(uint32_t p)
{
    // An index out of range leaves the previous player current.
    if (p >= NumPlayerStructs)
        return;
    PlayerSlot &slot = Players[p];
    Registers[REG_CURRENT_PLAYER] = int32_t(p);
    CurrPlayer_Ptr = &slot;
    CurrPlayer_Data = slot.Constants;
    CurrPlayer_ActiveData = slot.Vars;
    // Before a game is loaded the slot has no values yet.
    testplane = slot.Vars ? uint8_t(slot.Vars[Player_Solid_Plane_1]) : 0;
    // Each wrap register is followed by one register per player, so player 2 reads
    // REG_WRAP_X_ON_P0 + 2. With wrap off, the range runs from 0 to the plane width, and the size
    // is the width too.
    if (Registers[REG_WRAP_X_ON_P0 + p]) {
        TileTest_WrapX1 = Registers[REG_LEFT_BOUND_P0 + p];
        TileTest_WrapX2 = Registers[REG_RIGHT_BOUND_P0 + p];
        TileTest_XSize = Registers[REG_WRAP_WIDTH_P0 + p];
    } else {
        TileTest_WrapX1 = 0;
        TileTest_WrapX2 = TileTest_XSize = Plane_Pixel_Width(testplane);
    }
    if (Registers[REG_WRAP_Y_ON_P0 + p]) {
        TileTest_WrapY1 = Registers[REG_TOP_BOUND_P0 + p];
        TileTest_WrapY2 = Registers[REG_BOTTOM_BOUND_P0 + p];
        TileTest_YSize = Registers[REG_WRAP_HEIGHT_P0 + p];
    } else {
        TileTest_WrapY1 = 0;
        TileTest_WrapY2 = TileTest_YSize = Plane_Pixel_Height(testplane);
    }
}

uint32_t Kept_Current_Player()
{
    // With no current slot, for example after Reset_Brask, the index comes from the register
    // instead.
    return CurrPlayer_Ptr ? uint32_t(CurrPlayer_Ptr - Players) : uint32_t(Registers[REG_CURRENT_PLAYER]);
}
