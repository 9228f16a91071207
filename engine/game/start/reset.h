// The parts of Reset_Start that sit beside the file-local state they reset.
#pragma once

// The null front end's key queue, memory screen and counters (nullfront.cpp).
void Reset_Start_Null_Front_End();
