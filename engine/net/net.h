// Network and game repository: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The engine-wide directory listing (DirectoryListing, DirectoryListingSize) is in base/base.h:
// the path filters of the definition-file layer work on it too.
#include "base/base.h"

// ---------------------------------------------------------------------------
// Selection screen.
// ---------------------------------------------------------------------------

// The selection screen's tab and selected row; -2 and 0 are its entry state, where the openers
// check no version (only the installed-games list, tab 0, does).
extern int16_t DBTabSelection;
extern int16_t DBMenuSelection;

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the selection screen back at its entry state.
void Reset_Net();
