// Keeping the draw mode and the palette banks consistent when something changes them.
#include "game/flow/flow.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "files/files.h"
#include "game/game.h"
#include "script/script.h"

#include <cstdio>
#include <cstring>

uint8_t Game_Mode;
uint8_t GlobalRed[256];
uint8_t GlobalGreen[256];
uint8_t GlobalBlue[256];

namespace {

bool One_View_Mode(int32_t mode)
{
    return mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 20 || mode == 25;
}

bool Two_View_Mode(int32_t mode) { return mode == 2 || mode == 6 || mode == 26; }

void Set_Global_Colour(int index, bool live)
{
    const uint8_t colour[3] = {GlobalRed[index], GlobalGreen[index], GlobalBlue[index]};
    if (live)
        Set_Palette_Register(index, colour);
    OldPalRed[index] = colour[0];
    OldPalGreen[index] = colour[1];
    OldPalBlue[index] = colour[2];
}

// The global palette picture: the game's own (archive first), then the engine's.
const char *const GamePalettePictures[] = {"/palettes/global.tga", "/palettes/global.pcx", "/art/globpal.pcx",
                                           "/art/globpal.tga"};
const char *const EnginePalettePictures[] = {"/art/globpal.pcx", "/art/globpal.tga"};

// Reads of the engine's own data folder: names are taken beneath it, with no archive in between,
// so that a running game's folder confinement does not refuse the engine's files. The read source
// goes back with the archive: closing the last plain file made the source the plain files, as it
// is with no archive, and a game's archive left open must be read from again.
class DataFolderReads {
public:
    DataFolderReads() : nopack_(NoPack), fileextern_(FileExtern)
    {
        memcpy(game_, GameFolder, sizeof game_);
        snprintf(GameFolder, sizeof GameFolder, "%s", DataFolder);
        NoPack = 1;
    }
    ~DataFolderReads()
    {
        memcpy(GameFolder, game_, sizeof game_);
        NoPack = nopack_;
        FileExtern = fileextern_;
    }
    DataFolderReads(const DataFolderReads &) = delete;
    DataFolderReads &operator=(const DataFolderReads &) = delete;

private:
    char game_[sizeof GameFolder];
    uint8_t nopack_;
    uint8_t fileextern_;
};

// Loads the first picture of the list that exists into the scratch picture and the current bank.
template <size_t N> bool Load_First_Picture(const char *const (&names)[N])
{
    for (const char *name : names) {
        if (!packopen(name))
            continue;
        packclose();
        PCX_Load(name, &temppic, 1);
        return true;
    }
    return false;
}

} // namespace

void Initialize_Art()
{
    bool found = Load_First_Picture(GamePalettePictures);
    if (!found && DataFolder[0]) {
        DataFolderReads engine;
        found = Load_First_Picture(EnginePalettePictures);
    }
    if (!found)
        AddMessage("Can't find global palette file");
    for (int i = 0; i < 256; i++) {
        uint8_t colour[3];
        Get_Palette_Register(i, colour);
        GlobalRed[i] = OldPalRed[i] = colour[0];
        GlobalGreen[i] = OldPalGreen[i] = colour[1];
        GlobalBlue[i] = OldPalBlue[i] = colour[2];
    }
}

void Do_Set_Screen_Mode()
{
    if (NewMode == Registers[REG_DRAW_MODE])
        return;
    const bool one = One_View_Mode(NewMode);
    if (one || Two_View_Mode(NewMode)) {
        const int32_t level = Registers[REG_LEVEL_PALETTE];
        Set_Draw_Mode((uint32_t)NewMode);
        if (one) {
            // The one view shows bank 0: the level palette is reloaded there, not into whichever
            // bank the last view drawn left current.
            Registers[REG_PALETTE_BANK] = 0;
            SetPalettePtr(0);
            Registers[REG_LEVEL_PALETTE] = level;
        }
        Switch_Palette(level);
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

const uint8_t ENGINE_MESSAGE_COLOURS[3][3] = {{24, 24, 40}, {136, 136, 160}, {255, 255, 255}};

void Show_Messages_In_Engine_Colours()
{
    if (Level_Palette_Loaded)
        return;
    for (int i = 0; i < 3; i++) {
        const int e = MESSAGE_FIRST_ENTRY + i;
        Set_Palette_Register(e, ENGINE_MESSAGE_COLOURS[i]);
        OldPalRed[e] = ENGINE_MESSAGE_COLOURS[i][0];
        OldPalGreen[e] = ENGINE_MESSAGE_COLOURS[i][1];
        OldPalBlue[e] = ENGINE_MESSAGE_COLOURS[i][2];
    }
}

void Restore_Global_Colors(int32_t show)
{
    const uint8_t bank = (uint8_t)Registers[REG_PALETTE_BANK];
    Registers[REG_PALETTE_BANK] = 0;
    SetPalettePtr(0);
    // Without a loaded level palette the level owns only the first 64 registers.
    const TilePalette *palette = Level_Palette(Registers[REG_LEVEL_PALETTE]);
    const uint16_t count = palette ? palette->count : 64;
    if (count == 256) {
        for (int i = 0; i < 256; i++)
            Set_Global_Colour(i, show != 0);
    } else {
        for (int i = 64; i < 128; i++)
            Set_Global_Colour(i, show != 0);
        if (count == 128)
            for (int i = 192; i < 256; i++)
                Set_Global_Colour(i, show != 0);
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
