#include "net/net.h"

char **DirectoryListing;
uint16_t DirectoryListingSize;
