// Game flow, levels and game definitions: what the rest of the engine may use.
#pragma once

#include <cstdint>

// Absolute folders, with "\\" turned into "/" and no trailing "/".
extern char MainFolder[256];
extern char DataFolder[256];
extern char GameFolder[256];

// Video mode given on the command line; the start value of register 255.
extern uint8_t CMDLN_vmode;

// ---------------------------------------------------------------------------
// Level palettes and palette cycling.
// ---------------------------------------------------------------------------

// One entry of a level palette: its colour steps and where the cycling stands.
struct PaletteEntry {
    uint8_t *colours;     // red, green, blue of each step
    uint8_t *step_delays; // per step: frames the step lasts, less one
    uint8_t steps;        // an entry with no steps shows black and never cycles
    uint8_t tick;         // frames shown of the current step
    uint8_t step;         // current step
};

// One level palette of the tile set.
struct TilePalette {
    PaletteEntry **entries; // one per entry; rotation moves these pointers
    uint16_t *rot_target;   // per entry: 0 none, else the rotation range's far end, encoded
    uint8_t *rot_delay;     // per entry: frames between two rotation steps, less one
    uint8_t *rot_counter;   // per entry: frames since the last rotation step
    uint8_t tint[3];        // added to the halved colours of the water copy
    uint8_t water;          // 1 for a water palette
    uint16_t count;         // 64, 128, 192 or 256 entries
};

extern TilePalette *Tile_Palette;
extern uint8_t Num_Palettes;

// The level palette with this number, or null when no such palette is loaded.
TilePalette *Level_Palette(int32_t number);

// Palette register of entry e of a palette with count entries, or -1 when it has none.
int Palette_Entry_Register(uint16_t count, int e);

// All four work on the current bank and the level palette named by register 51; a number there
// beyond the loaded palettes leaves the bank alone.
void Reset_Palette();
void Animate_Palette();
void Reset_Animated_Colors();
void Waterize_Palette();
