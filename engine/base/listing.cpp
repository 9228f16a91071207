/*
 * Owns the directory listing and frees it; the null check lets a repeated free pass harmlessly.
 */
#include "base/base.h"

#include <cstdlib>

char **DirectoryListing;
uint16_t DirectoryListingSize;

void FreeDirectoryListing()
{
    for (uint32_t i = 0; DirectoryListing && i < DirectoryListingSize; i++)
        free(DirectoryListing[i]);
    free(DirectoryListing);
    DirectoryListing = nullptr;
    DirectoryListingSize = 0;
}
