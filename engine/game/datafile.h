// Checked reading of the engine's own binary data files (tiles, levels) through the pack layer.
// Used only inside the game subsystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The open pack-layer file, read from the current position up to its end. Once a read would
// pass the end the reader is failed: every later read gives 0 and moves nothing, so a loader
// can read a whole record and test `failed` once.
struct DataReader {
    uint64_t pos;  // offset from the start of the file
    uint64_t size; // offset of the end of the file
    bool failed;
};

// Starts reading the open file at its current position.
void Data_Start(DataReader &r);
// Back to the start of the file (packrewind), with nothing failed.
void Data_Rewind(DataReader &r);
// True when at least `bytes` bytes are left; otherwise the reader becomes failed. Loaders test
// the least room a count needs before allocating for it.
bool Data_Need(DataReader &r, uint64_t bytes);
uint8_t Data_Byte(DataReader &r);
// Big-endian numbers.
uint16_t Data_Word(DataReader &r);
uint32_t Data_Long(DataReader &r);
// Fills `out` with the next `count` bytes (zeros once failed).
void Data_Bytes(DataReader &r, uint8_t *out, size_t count);

// Big-endian writers for the engine's own data files.
void Put_Byte(FILE *f, uint32_t value);
void Put_Word(FILE *f, uint32_t value);
void Put_Long(FILE *f, uint32_t value);

// Opens `name` (named by game data or a script) for writing, inside the game folder only;
// null when it is refused or cannot be created.
FILE *Open_Game_File_For_Writing(const char *name);
// Copies a file name into one of the engine's name buffers (size bytes), unless it is that
// buffer; a longer name is cut.
void Keep_File_Name(char *buffer, size_t size, const char *name);
