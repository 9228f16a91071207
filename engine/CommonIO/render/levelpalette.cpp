// The palette registers as the level palettes fill them: the water copy and the colours the two views
// share. They read the level palettes, so they sit above the game data, with the renderer.
#include "CommonIO/render/render.h"

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/game.h"
#include "script/script.h"

#include <cstring>

void Set_Palette_Register_Check_Water(int index, uint8_t *colour)
{
    if (index < 0 || index >= 128) {
        // Only the lower half has a water copy; the register itself is still set.
        Set_Palette_Register(index, colour);
        AddMessage("Invalid Palette Set");
        AddMessagef("Index %d \"With Water\" invalid", index);
        return;
    }
    Set_Palette_Register(index, colour);
    const TilePalette *pal = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    if (!pal || !pal->water)
        return;
    for (int c = 0; c < 3; c++)
        colour[c] = (uint8_t)(colour[c] / 2 + pal->tint[c]);
    Set_Palette_Register(index + 128, colour);
}

// Copies registers first..last (inclusive) of bank 0 into bank 1.
static void Copy_Bank_Registers(int first, int last)
{
    const int n = last - first + 1;
    const int one = PALETTE_REGISTERS;
    memcpy(Palettes + one + first, Palettes + first, n * sizeof(Palettes[0]));
    memcpy(GetPalEntries + (one + first) * 3, GetPalEntries + first * 3, n * 3);
    memcpy(TargetRed + one + first, TargetRed + first, n);
    memcpy(TargetGreen + one + first, TargetGreen + first, n);
    memcpy(TargetBlue + one + first, TargetBlue + first, n);
}

void CopyGlobalPalette()
{
    Copy_Bank_Registers(64, 127);
    // 192-255 are global colours too unless a level palette of 192 entries fills them.
    const TilePalette *view0 = Level_Palette(Registers[REG_BANK_PALETTE_0]);
    const TilePalette *view1 = Level_Palette(Registers[REG_BANK_PALETTE_1]);
    if (view0 && view1 && view0->count == view1->count && view0->count != 192)
        Copy_Bank_Registers(192, 255);
}
