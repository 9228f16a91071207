// The parts of Reset_Brask that sit beside the file-local code they use.
#pragma once

// The mover tables back to their entries, no characters, no player key tables (movers.cpp).
void Reset_Brask_Movers();
