// User tables: stand-ins until their loaders are built. The store will sit here, beside the
// interpreter's other tables, where both the loaders and the table instructions reach it.
#include "script/script.h"

#include "files/files.h"

void PreRead_UserTable_Listing(uint8_t)
{
    if (PackFileExists("tables.lst"))
        QuitNotAvailable("PreRead_UserTable_Listing");
}

void Read_UserTable_Listing(uint8_t)
{
    if (PackFileExists("tables.lst"))
        QuitNotAvailable("Read_UserTable_Listing");
}

void Read_UserTable_File(const char *path, uint8_t)
{
    if (PackFileExists(path))
        QuitNotAvailable("Read_UserTable_File");
}
