// Game flow, levels and game definitions: what the rest of the engine may use.
#pragma once

#include <cstdint>
#include <cstdio>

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

// ---------------------------------------------------------------------------
// Tile set and solidity.
// ---------------------------------------------------------------------------

// One 8x8 tile: animation frames and delays, attributes, surface angle and solidity.
struct LevelTile {
    uint8_t *current;     // the current frame's 64 pixels (into pixels); never null for a tile of the set
    uint8_t *pixels;      // frame_count frames of 8 rows of 8 palette indices (0 transparent)
    uint8_t anim_counter; // frames shown of the current animation step
    uint8_t frame;
    uint8_t delay_index;
    uint8_t frame_count;
    uint8_t delay_count;  // 0: the tile does not animate
    uint8_t *delays;
    uint8_t opaque;       // 1 when no pixel of any frame is 0
    uint8_t tile_flags;
    uint8_t angle;        // 256 steps to a full turn
    uint8_t solidity[64]; // column by column: column c, row r is entry c * 8 + r; 0 empty
};

// Size of the engine's file-name buffers.
constexpr int FILE_NAME_BUFFER = 512;

extern LevelTile *LevelTiles;
extern uint16_t Max_Tiles;
// The spare record that follows the last tile after a tile file of version 1 to 4.
extern LevelTile BadTile;
// Names of the last tile and solidity files read.
extern char tilefile[FILE_NAME_BUFFER];
extern char solidfile[FILE_NAME_BUFFER];

void Load_Tiles(const char *name);
// Writes a version-4 tile file; only inside the game folder.
void Save_Tiles(const char *name);
void Load_Solidity(const char *name);
void Blankify_Tiles();
void Blankify_Solidity();
// Counts are kept to 0-65535; returns the new count.
int Resize_Tile_Array(int count);
void Reset_Tiles();
void Animate_Tiles();
LevelTile *Tile_Init(LevelTile *tile);
void Tile_Delete(LevelTile *tile);
// Draw the tile's solidity map (value v as palette entry v + 64) into the render buffer.
void Draw_Tile_Solidity(LevelTile *tile, int16_t x, int16_t y);
void Draw_Tile_Solidity_NoCheck(LevelTile *tile, int16_t x, int16_t y);
// The solidity companion of a version-0 tile file: the three characters after the first "."
// of the file name become "dat" (a name without "." gets ".dat"). `out` holds
// FILE_NAME_BUFFER bytes.
void Solidity_File_Name(const char *tile_file, char *out);

// ---------------------------------------------------------------------------
// Tile file.
// ---------------------------------------------------------------------------

// A rectangle of tile numbers that scripts stamp into planes.
struct TilePrefab {
    uint32_t width;
    uint32_t height;
    uint16_t *tiles; // width * height, row by row
};

extern uint16_t Num_PrefabLists;
extern uint16_t *Num_Prefabs; // per list
extern TilePrefab **Prefab;   // per list, Num_Prefabs[list] prefabs

// Reads the open file as a tile file; returns the version (0 without the magic, the byte itself
// above 4). A damaged file leaves a blank tile set and a message.
uint8_t Load_Tiles_Real(uint8_t no_magic);
// Writes the tile set, its palettes and prefab lists as version 4.
void Save_Tiles_Real(uint8_t no_magic, FILE *file);
