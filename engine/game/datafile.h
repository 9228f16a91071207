// Reading and writing the engine's own binary data files (tiles, levels). Used only inside the
// game subsystem.
#pragma once

#include "files/datareader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// Bytes the writers gather before they go to the file: a write call costs about as much as
// copying tens of kilobytes, so a large file goes out in few of them.
constexpr size_t DATA_WRITE_BLOCK = 1024 * 1024;

// Bytes a coder may write past the end of the writer's block before it calls Data_Flush_Full.
constexpr size_t DATA_SPILL = 16;

// Big-endian writers for the engine's own data files: into a block in memory that goes to the
// stream's descriptor when it is full and when the writer goes away (the stream's own buffer is
// passed by). Write errors show in the stream's error flag (SysSave::Commit).
struct DataWriter {
    FILE *file;
    std::unique_ptr<uint8_t[]> block;
    size_t used = 0;

    explicit DataWriter(FILE *f);
    ~DataWriter();
    DataWriter(const DataWriter &) = delete;
    DataWriter &operator=(const DataWriter &) = delete;
};

void Data_Flush(DataWriter &w);
// For a coder that ran past the block's end (`used` above DATA_WRITE_BLOCK, by at most DATA_SPILL):
// writes the whole block and moves what lies past it to the front. Whole blocks keep the stream's
// own buffer out of the way.
void Data_Flush_Full(DataWriter &w);

// Saves the game file `name` through `write` (false: it refused the data): "Saved <name>" on
// screen, else "Can't save <name>". The file is replaced only when the whole write and its close
// succeeded, so a refused map or a full disk leaves the old file as it was.
void Save_Data_File(const char *name, bool (*write)(FILE *file));

inline void Put_Byte(DataWriter &w, uint32_t value)
{
    if (w.used == DATA_WRITE_BLOCK)
        Data_Flush(w);
    w.block[w.used++] = (uint8_t)value;
}

inline void Put_Word(DataWriter &w, uint32_t value)
{
    Put_Byte(w, value >> 8);
    Put_Byte(w, value);
}

inline void Put_Long(DataWriter &w, uint32_t value)
{
    Put_Word(w, value >> 16);
    Put_Word(w, value);
}

void Put_Bytes(DataWriter &w, const uint8_t *bytes, size_t count);

// Tile_Plane_Init for a loader that writes every one of the width x height map entries itself
// (saving the zeroing of a large map); the entries after them are zeroed as usual. Used only where
// a load that stops early throws the planes away.
struct TilePlane;
TilePlane *Tile_Plane_Init_Filled(TilePlane *plane, uint8_t kind, uint32_t width, uint32_t height);

// Whether the level map decoder takes four short runs at a time with AVX2: set from the processor
// at start-up; tests turn it off to compare with the plain steps.
extern bool Level_Map_Wide_Steps;
// Whether that decoder (with the wide steps on) takes 32 words at a time by compressing 16-bit lanes
// with AVX-512: set from the processor at start-up; tests turn it off to compare.
extern bool Level_Map_Wider_Steps;
// Whether the level map coder (with the wide steps on) takes 64 entries at a time by compressing
// 16-bit lanes with AVX-512: set from the processor at start-up; tests turn it off to compare.
extern bool Level_Map_Wider_Coding;

// Copies a file name into one of the engine's name buffers (size bytes), unless it is that
// buffer; a longer name is cut.
void Keep_File_Name(char *buffer, size_t size, const char *name);
