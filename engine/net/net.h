// Network and game repository: what the rest of the engine may use.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Directory listings.
// ---------------------------------------------------------------------------

// The engine-wide directory listing: allocated texts (a folder's name ends with "/") and their count.
extern char **DirectoryListing;
extern uint16_t DirectoryListingSize;
