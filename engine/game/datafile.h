// Reading and writing the engine's own binary data files (tiles, levels). Used only inside the
// game subsystem.
#pragma once

#include "files/datareader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Big-endian writers for the engine's own data files.
void Put_Byte(FILE *f, uint32_t value);
void Put_Word(FILE *f, uint32_t value);
void Put_Long(FILE *f, uint32_t value);

// Copies a file name into one of the engine's name buffers (size bytes), unless it is that
// buffer; a longer name is cut.
void Keep_File_Name(char *buffer, size_t size, const char *name);
