// Helpers the game, zone and act loaders share. Internal to the loaders.
#pragma once

#include <cstdint>

#include "files/files.h"

// The number of name/value pairs of a listing (half its values; an odd last value is not read),
// which must not pass `most`: more ends the load.
uint32_t Count_Pairs(BFile *f, uint32_t most, const char *what);
// The next value of the file, read without alias resolution, into `value` (512 bytes); true
// unless it is "NONE", which names no file.
bool Read_File_Field(BFile *f, char *value);

// The texts of a scope (0 game, 1 zone, 2 act) given in the definition itself: their count, then
// one value per text.
void Read_Positional_Texts(BFile *def, uint8_t scope = 0);

// Enters the folder of a path field from the game root: everything up to its last "/" (a drive
// prefix dropped; no "/": the game root itself). The file name goes to `name` (PATH_BUFFER_SIZE
// bytes). A folder that cannot be entered makes the file not found, which ends the load.
void Enter_Path_Folder(const char *path, char *name);
// Reads the file a path field names with `read` (given the file name), from the field's folder,
// and returns to the game root.
template <class Read>
void Read_Path_Field(const char *path, Read read)
{
    char name[PATH_BUFFER_SIZE];
    Enter_Path_Folder(path, name);
    read(name);
    packchdir("/");
}
