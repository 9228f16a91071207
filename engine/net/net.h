// Network and game repository: what the rest of the engine may use.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Directory listings.
// ---------------------------------------------------------------------------

// The engine-wide directory listing: allocated texts (a folder's name ends with "/") and their count.
extern char **DirectoryListing;
extern uint16_t DirectoryListingSize;

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: the directory listing freed.
void Reset_Net();
