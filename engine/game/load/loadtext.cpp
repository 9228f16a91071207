// Helpers the game, zone and act loaders share: counts, names and path fields.
#include "game/load/loadtext.h"

#include <cstring>

uint32_t Count_Pairs(BFile *f, uint32_t most, const char *what)
{
    const uint32_t pairs = CountParamLines(f) / 2;
    if (pairs > most)
        QuitErrorf("%u %s listed, more than %u", pairs, what, most);
    return pairs;
}

bool Read_File_Field(BFile *f, char *value)
{
    Read_Def_String_NoAlias(f, value, 512);
    return strcmp(value, "NONE") != 0;
}

void Enter_Path_Folder(const char *path, char *name)
{
    // A path too long for the buffers names no file the game can hold.
    if (strlen(path) > PATH_MAX_TEXT)
        QuitErrorf("File \"%s\" not found", path);
    char folder[PATH_BUFFER_SIZE];
    Get_Path_From_String(path, nullptr, folder, name);
    const bool root = strcmp(folder, ".") == 0 || folder[0] == 0;
    if (!packchdir("/") || (!root && !packchdir(folder)))
        QuitErrorf("File \"%s\" not found", path);
}
