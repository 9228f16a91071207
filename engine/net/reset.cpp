// Reset_Net: every part of the subsystem's state back to its start-up value.
#include "net/net.h"

#include <cstdlib>

void Reset_Net()
{
    for (uint32_t i = 0; DirectoryListing && i < DirectoryListingSize; i++)
        free(DirectoryListing[i]);
    free(DirectoryListing);
    DirectoryListing = nullptr;
    DirectoryListingSize = 0;
}
