// The parts of Reset_Objects_Passes that sit beside the file-local code they use.
#pragma once

#include <cstdint>

// Every call of Draw_Calls at its function (draw.cpp).
void Reset_Objects_Passes_Draw();
// The status-object drawing's text calls and path marks (titlecard.cpp).
void Reset_Objects_Passes_Titlecard();
// The cube world freed and its settings and calls at their start values (cubeworld.cpp).
void Reset_Objects_Passes_Cubeworld();
// Draws player slot `slot` as the current player, then makes `view` current again (draw.cpp).
void Draw_Player_Slot(uint32_t slot, uint32_t view);
