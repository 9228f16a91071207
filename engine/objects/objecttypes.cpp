// Object types: stand-ins for the scope passes over the type files until they are built. A game
// that declares object types stops with a clear report; one without them loads.
#include "objects/objects.h"

#include "files/files.h"

namespace {

// The listings of the "objects" folder: the type and sprite-set lists and the seven behaviour
// script lists.
const char *const Object_Listings[] = {
    "types.lst",   "sprites.lst", "funcmove.lst", "funcdraw.lst", "funccol.lst",
    "funcpcol.lst", "funcani.lst", "funcdbp.lst", "funcdbd.lst",
};

bool Folder_Lists_Objects()
{
    char home[PATH_BUFFER_SIZE];
    packgetcwd(home, sizeof home);
    if (!packchdir("objects"))
        return false;
    bool listed = false;
    for (const char *listing : Object_Listings)
        listed = listed || PackFileExists(listing);
    packchdir(home);
    return listed;
}

} // namespace

void PreRead_Object_Types(uint8_t)
{
    if (Folder_Lists_Objects() || PackFileExists("objects.def"))
        QuitNotAvailable("PreRead_Object_Types");
}

void Read_Object_File(const char *, uint8_t) { QuitNotAvailable("Read_Object_File"); }
