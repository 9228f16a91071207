// Software renderer, its upper half: what reads the level palettes and the players.
#pragma once

#include <cstdint>

// Also keeps the water copy (index + 128) of a water level palette, leaving that darkened
// colour in the caller's bytes; indices 128 and up are refused for the copy with a message.
void Set_Palette_Register_Check_Water(int index, uint8_t *colour);
// Copies the global colours of bank 0 into bank 1 for the two-view modes.
void CopyGlobalPalette();
