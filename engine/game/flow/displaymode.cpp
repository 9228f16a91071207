// Keeping the draw mode and the palette banks consistent when something changes them.
#include "game/flow/flow.h"

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "game/game.h"
#include "script/script.h"

int32_t NewMode;
uint8_t GlobalRed[256];
uint8_t GlobalGreen[256];
uint8_t GlobalBlue[256];

namespace {

// The renderer's draw-mode switch is not in this build yet.
void Set_Draw_Mode(int32_t)
{
    QuitError("Set_Draw_Mode is not available in this build");
}

bool One_View_Mode(int32_t mode)
{
    return mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 20 || mode == 25;
}

bool Two_View_Mode(int32_t mode) { return mode == 2 || mode == 6 || mode == 26; }

void Set_Global_Colour(int index)
{
    const uint8_t colour[3] = {GlobalRed[index], GlobalGreen[index], GlobalBlue[index]};
    Set_Palette_Register(index, colour);
    OldPalRed[index] = colour[0];
    OldPalGreen[index] = colour[1];
    OldPalBlue[index] = colour[2];
}

} // namespace

void Do_Set_Screen_Mode()
{
    if (NewMode == Registers[REG_DRAW_MODE])
        return;
    const bool one = One_View_Mode(NewMode);
    if (one || Two_View_Mode(NewMode)) {
        Set_Draw_Mode(NewMode);
        if (one)
            Registers[REG_PALETTE_BANK] = 0;
        Switch_Palette(Registers[REG_LEVEL_PALETTE]);
        Restore_Global_Colors();
    }
    NewMode = Registers[REG_DRAW_MODE];
}

void Switch_Palette(int32_t number)
{
    const uint8_t p = (uint8_t)number;
    const TilePalette *palette = Level_Palette(p);
    if (!palette)
        return;
    Registers[REG_LEVEL_PALETTE] = p;
    // A bank register a script put out of range names no bank's palette register.
    const int32_t bank = Registers[REG_PALETTE_BANK];
    if (bank >= 0 && bank < PALETTE_BANKS)
        Registers[REG_BANK_PALETTE_0 + bank] = p;
    Reset_Palette();
    if (palette->water)
        Waterize_Palette();
}

void Restore_Global_Colors()
{
    const uint8_t bank = (uint8_t)Registers[REG_PALETTE_BANK];
    Registers[REG_PALETTE_BANK] = 0;
    SetPalettePtr(0);
    // Without a loaded level palette the level owns only the first 64 registers.
    const TilePalette *palette = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    const uint16_t count = palette ? palette->count : 64;
    if (count == 256) {
        for (int i = 0; i < 256; i++)
            Set_Global_Colour(i);
    } else {
        for (int i = 64; i < 128; i++)
            Set_Global_Colour(i);
        if (count == 128)
            for (int i = 192; i < 256; i++)
                Set_Global_Colour(i);
    }
    Registers[REG_PALETTE_BANK] = bank;
    SetPalettePtr(bank);
}

void Freshen_Game_Func_Pointers()
{
    for (FuncStruct *scheduler : {&GameFuncStruct, &Screen_Effect_FuncStruct}) {
        scheduler->FunctionList = GameFuncData.Entries;
        scheduler->FunctionCount = GameFuncData.Total_Count;
    }
}
