// Checked reading of binary data files (tiles, levels, images) through the pack layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Bytes a reader first moves from the file into memory at a time (the writers gather more).
constexpr size_t DATA_BLOCK = 64 * 1024;
// A reader that has read a whole block and has more than a block left reads larger blocks, up to
// this many bytes: fewer calls into the system for large files, one small block for small ones.
constexpr size_t DATA_BLOCK_MOST = 4 * DATA_BLOCK;

// The open pack-layer file, read from the current position up to its end. Once a read would
// pass the end the reader is failed: every later read gives 0 and moves nothing, so a loader
// can read a whole record and test `failed` once.
//
// The file is read a block at a time (never past the end of an archive entry) and decoded from
// memory; Data_Finish leaves the pack layer's position where the decoding stopped, for files that
// hold more after the part read.
struct DataReader {
    uint64_t pos = 0;  // offset from the start of the file of the next byte decoded
    uint64_t size = 0; // offset of the end of the file
    bool failed = false;
    std::unique_ptr<uint8_t[]> block;
    size_t capacity = 0; // bytes the block holds: DATA_BLOCK, growing to DATA_BLOCK_MOST
    size_t next = 0;     // block[next, end) are the bytes at pos and after; empty once failed
    size_t end = 0;

    DataReader() = default;
    DataReader(DataReader &&) = default;
    DataReader &operator=(DataReader &&) = default;
    // A copy reads on from the same place with a block of its own.
    DataReader(const DataReader &other);
    DataReader &operator=(const DataReader &other);
};

// Ends the file for this reader at `size` bytes from its start (a reader of one part of a file).
void Data_Limit(DataReader &r, uint64_t size);

// Starts reading the open file at its current position.
void Data_Start(DataReader &r);
// Back to the start of the file (packrewind), with nothing failed.
void Data_Rewind(DataReader &r);
// Moves to `pos` bytes from the start of the file; a place past the end fails the reader.
bool Data_Seek(DataReader &r, uint64_t pos);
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

// Data_Bytes for bytes that are not all in memory yet.
void Data_Bytes_Refilling(DataReader &r, uint8_t *out, size_t count);

// Fills `out` with the next `count` bytes (zeros once failed). Short records that lie in the block
// are copied in place, without a call.
inline void Data_Bytes(DataReader &r, uint8_t *out, size_t count)
{
    if (count && count <= r.end - r.next) {
        memcpy(out, &r.block[r.next], count);
        Data_Used(r, count);
        return;
    }
    Data_Bytes_Refilling(r, out, count);
}
// Fills `out` with the next `count` big-endian words (zeros once failed).
void Data_Words(DataReader &r, uint16_t *out, size_t count);

// For a loader that decodes a long part of the file in place in memory of its own: the bytes come
// straight from the file into it in large pieces, not through the reader's block.
//
// Moves the bytes the reader holds in memory, at most `most`, to `out`; returns how many.
size_t Data_Take_Held(DataReader &r, uint8_t *out, size_t most);
// Reads the next bytes of the file (the reader holds none) into `out`: at least `need` and at most
// `most`, never past the end of the file; returns how many. When fewer than `need` are left the
// reader becomes failed.
size_t Data_Read_Direct(DataReader &r, uint8_t *out, size_t need, size_t most);
// The last `count` of the bytes taken or read directly, at `bytes`, were not used: the reader
// (holding none) gives them again.
void Data_Put_Back(DataReader &r, const uint8_t *bytes, size_t count);
