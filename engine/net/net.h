// Network and game repository: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The engine-wide directory listing (DirectoryListing, DirectoryListingSize) is in base/base.h:
// the path filters of the definition-file layer work on it too.
#include "base/base.h"
