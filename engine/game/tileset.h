// What the tile set and the tile file share inside the game subsystem.
#pragma once

#include "game/game.h"

// Set while LevelTiles holds the spare record after the last tile.
extern bool Tiles_Spare_Record;

// Gives the tile one frame of 64 transparent pixels, shown when it has none of its own.
void Tile_Give_Blank_Frame(LevelTile *tile);
// Releases the spare record, leaving exactly Max_Tiles records.
void Tiles_Drop_Spare_Record();
// Puts BadTile back as the engine starts with it (its checker, drawn whole).
void Tiles_Restore_Bad_Tile();
// Reads the open file as a tile file into *version; false when it was damaged (the tile set is
// then blank and a message is up).
bool Read_Tile_File(uint8_t no_magic, uint8_t *version);
// Hands `bytes` (a malloc block of `size` bytes) to the tile set: `users` tile arrays (pixels or
// delays) point into it, and Tile_Delete frees it when the last of them is freed. With no users
// it is freed at once.
void Tile_Share_Block(uint8_t *bytes, size_t size, size_t users);
// Frees every shared block, whoever still points into it (the tile set's reset).
void Tiles_Free_Shared_Blocks();
// How many shared blocks are held (for the tests: none once no tile points into one).
size_t Tiles_Shared_Blocks_Held();
