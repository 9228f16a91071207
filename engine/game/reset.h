// The parts of Reset_Game that sit beside the file-local code they use.
#pragma once

// The level palettes and the prefab lists (tilefile.cpp).
void Reset_Game_TileFile();
// The zone and act state: folders, numbers, debug list and boundary events (zones.cpp).
void Reset_Game_Zones();
