// The parts of Reset_Objects_Passes that sit beside the file-local code they use.
#pragma once

// Every call of Draw_Calls at its function (draw.cpp).
void Reset_Objects_Passes_Draw();
// The status-object drawing's text calls and path marks (titlecard.cpp).
void Reset_Objects_Passes_Titlecard();
