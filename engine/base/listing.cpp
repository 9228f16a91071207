#include "base/base.h"

char **DirectoryListing;
uint16_t DirectoryListingSize;
