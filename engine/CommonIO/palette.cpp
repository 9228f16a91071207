/*
 * Holds the palette in banks, one bank per view. Each register has its colour bytes, a colour
 * packed for the display's pixel format, and target red, green and blue; each bank also has water
 * colours. The pointers such as GetPalette and LongPal all point at the current bank.
 * SetPalettePtr moves every one of them together, and Set_Palette_Register and
 * Get_Palette_Register go through them.
 */
#include "CommonIO/CommonIO.h"

#include "script/script.h"

#include <cstring>

uint8_t GetPalEntries[PALETTE_BANKS * PALETTE_REGISTERS * 3];
uint32_t Palettes[PALETTE_BANKS * PALETTE_REGISTERS];
uint8_t TargetRed[PALETTE_BANKS * PALETTE_REGISTERS];
uint8_t TargetGreen[PALETTE_BANKS * PALETTE_REGISTERS];
uint8_t TargetBlue[PALETTE_BANKS * PALETTE_REGISTERS];
uint8_t Water_Colors[PALETTE_BANKS * 3];
uint8_t Water_Target[PALETTE_BANKS * 3];

uint8_t *GetPalette = GetPalEntries;
uint32_t *LongPal = Palettes;
uint8_t *OldPalRed = TargetRed;
uint8_t *OldPalGreen = TargetGreen;
uint8_t *OldPalBlue = TargetBlue;
uint8_t *Water_Color = Water_Colors;
uint8_t *OldPalWater = Water_Target;

uint8_t color[3];
// Selects the packed pixel format that Pack produces; 32 is its start-up value.
uint8_t BitFlag = 32;

static bool Valid_Register(int index)
{
    return index >= 0 && index < PALETTE_REGISTERS;
}

// false on an 8-bit display, which has no packed form (the converters read the palette bytes
// themselves), leaving packed alone.
static bool Pack(const uint8_t *colour, uint32_t &packed)
{
    // Formats 15/16 are 5-5-5 and 5-6-5 with red highest, and 17/18 are the same with red and blue
    // swapped. Format 16 packs 255, 128, 64 as 31 << 11 | 32 << 5 | 8 = 0xFC08.
    const uint32_t r = colour[0], g = colour[1], b = colour[2];
    switch (BitFlag) {
    case 15: packed = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); break;
    case 16: packed = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3); break;
    case 17: packed = (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3); break;
    case 18: packed = (b >> 3) << 11 | (g >> 2) << 5 | (r >> 3); break;
    case 24:
    case 32: packed = r << 16 | g << 8 | b; break;
    case 25: packed = b << 16 | g << 8 | r; break;
    case 33: packed = b << 24 | g << 16 | r << 8; break;
    default: return false;
    }
    return true;
}

uint32_t Pack_Colour(const uint8_t *colour)
{
    // Formats with no packed form return 0.
    uint32_t packed = 0;
    Pack(colour, packed);
    return packed;
}

void Set_Palette_Register(int index, const uint8_t *colour)
{
    // Indices outside the bank are ignored; on an 8-bit display only the colour bytes change.
    if (!Valid_Register(index))
        return;
    uint8_t *rgb = GetPalette + index * 3;
    rgb[0] = colour[0];
    rgb[1] = colour[1];
    rgb[2] = colour[2];
    Pack(colour, LongPal[index]);
}

void Get_Palette_Register(int index, uint8_t *colour)
{
    // An index outside the bank reads as black.
    if (!Valid_Register(index)) {
        colour[0] = colour[1] = colour[2] = 0;
        return;
    }
    memcpy(colour, GetPalette + index * 3, 3);
}

void SetPalettePtr(uint8_t bank)
{
    if (bank >= PALETTE_BANKS)
        return;
    GetPalette = GetPalEntries + bank * PALETTE_REGISTERS * 3;
    LongPal = Palettes + bank * PALETTE_REGISTERS;
    OldPalRed = TargetRed + bank * PALETTE_REGISTERS;
    OldPalGreen = TargetGreen + bank * PALETTE_REGISTERS;
    OldPalBlue = TargetBlue + bank * PALETTE_REGISTERS;
    Water_Color = Water_Colors + bank * 3;
    OldPalWater = Water_Target + bank * 3;
    // Also makes the bank's level palette register the current one.
    Registers[REG_LEVEL_PALETTE] = Registers[REG_BANK_PALETTE_0 + bank];
}

uint32_t *Palette_At_Offset(int32_t offset)
{
    constexpr int64_t ENTRIES_READ = 256;
    constexpr int64_t TOTAL = PALETTE_BANKS * PALETTE_REGISTERS;
    // A LongPal that does not point into Palettes is returned unchanged.
    if (!LongPal || LongPal < Palettes || LongPal >= Palettes + TOTAL)
        return LongPal;
    const int64_t start = (LongPal - Palettes) + int64_t(offset);
    // The offset is used only if all 256 entries read from there lie inside Palettes. Offset -1
    // from the start of bank 0 gives start -1, so LongPal itself is returned.
    return start >= 0 && start + ENTRIES_READ <= TOTAL ? LongPal + offset : LongPal;
}
