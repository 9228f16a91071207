// Checked reading of the engine's own binary data files (tiles, levels) through the pack layer.
// Used only inside the game subsystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// Bytes the readers and writers move between the file and memory at a time.
constexpr size_t DATA_BLOCK = 64 * 1024;

// The open pack-layer file, read from the current position up to its end. Once a read would
// pass the end the reader is failed: every later read gives 0 and moves nothing, so a loader
// can read a whole record and test `failed` once.
//
// The file is read a block at a time (never past the end of an archive entry) and decoded from
// memory; Data_Finish leaves the pack layer's position where the decoding stopped, for files that
// hold more after the part read.
struct DataReader {
    uint64_t pos;  // offset from the start of the file of the next byte decoded
    uint64_t size; // offset of the end of the file
    bool failed;
    std::unique_ptr<uint8_t[]> block;
    size_t next; // block[next, end) are the bytes at pos and after; empty once failed
    size_t end;
};

// Starts reading the open file at its current position.
void Data_Start(DataReader &r);
// Back to the start of the file (packrewind), with nothing failed.
void Data_Rewind(DataReader &r);
// Positions the open file at the next byte not decoded.
void Data_Finish(DataReader &r);
// True when at least `bytes` bytes are left; otherwise the reader becomes failed. Loaders test
// the least room a count needs before allocating for it.
bool Data_Need(DataReader &r, uint64_t bytes);
// The next block of the file into memory; false (and the reader failed) at the end of the file.
bool Data_Refill(DataReader &r);
// Bytes decoded from memory: `count` bytes at block + next are used up.
inline void Data_Used(DataReader &r, size_t count)
{
    r.next += count;
    r.pos += count;
}

inline uint8_t Data_Byte(DataReader &r)
{
    if (r.next == r.end && (!Data_Need(r, 1) || !Data_Refill(r)))
        return 0;
    const uint8_t b = r.block[r.next];
    Data_Used(r, 1);
    return b;
}

// Big-endian numbers.
inline uint16_t Data_Word(DataReader &r)
{
    if (r.end - r.next >= 2) {
        const uint8_t *b = &r.block[r.next];
        Data_Used(r, 2);
        return (uint16_t)(b[0] << 8 | b[1]);
    }
    const uint16_t hi = Data_Byte(r);
    return (uint16_t)(hi << 8 | Data_Byte(r));
}

inline uint32_t Data_Long(DataReader &r)
{
    const uint32_t hi = Data_Word(r);
    return hi << 16 | Data_Word(r);
}

// Fills `out` with the next `count` bytes (zeros once failed).
void Data_Bytes(DataReader &r, uint8_t *out, size_t count);
// Fills `out` with the next `count` big-endian words (zeros once failed).
void Data_Words(DataReader &r, uint16_t *out, size_t count);

// Big-endian writers for the engine's own data files: into a block in memory that goes to the
// file when it is full and when the writer goes away. Write errors are not reported.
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

inline void Put_Byte(DataWriter &w, uint32_t value)
{
    if (w.used == DATA_BLOCK)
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

// Copies a file name into one of the engine's name buffers (size bytes), unless it is that
// buffer; a longer name is cut.
void Keep_File_Name(char *buffer, size_t size, const char *name);
