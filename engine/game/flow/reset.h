// The parts of Reset_Flow that sit beside the file-local state they reset.
#pragma once

// The key maps and the shape they were read with (keymaps.cpp).
void Reset_Flow_KeyMaps();
// The timer and the pause buffer with its size (timer.cpp).
void Reset_Flow_Timer();
