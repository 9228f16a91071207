/*
 * Decodes the pack layer's open file through an in-memory block. `pos` counts decoded bytes, and
 * block[next, end) holds the bytes read ahead. Failure is sticky: Data_Need or a short read sets
 * `failed` and empties the window, and every later read gives zeros. Large loaders can bypass the
 * block with Data_Take_Held, Data_Read_Direct and Data_Put_Back. Data_Finish seeks the file back
 * to `pos`, because the file's own position is ahead by the bytes still buffered.
 */
#include "files/datareader.h"

#include "files/pack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

DataReader::DataReader(const DataReader &other)
{
    *this = other;
}

// Only the unread bytes [next, end) are copied, to the start of this block, so next becomes 0. The
// block is reallocated only when it is smaller than the other's.
DataReader &DataReader::operator=(const DataReader &other)
{
    if (this == &other)
        return *this;
    pos = other.pos;
    size = other.size;
    failed = other.failed;
    next = 0;
    end = other.end - other.next;
    if (capacity < other.capacity) {
        block.reset(new uint8_t[other.capacity]);
        capacity = other.capacity;
    }
    if (end)
        memcpy(block.get(), &other.block[other.next], end);
    return *this;
}

void Data_Limit(DataReader &r, uint64_t size)
{
    // Size is never set below pos, so size - pos cannot underflow. The window is trimmed to the
    // new end: with pos 100, size 150, next 0 and end 80, end becomes 50.
    r.size = size < r.pos ? r.pos : size;
    if (r.end - r.next > r.size - r.pos)
        r.end = r.next + (size_t)(r.size - r.pos);
}

void Data_Start(DataReader &r)
{
    // The end is found by seeking to the file's end and back. If that seek fails, end stays at
    // here, and the reader has nothing to read.
    long here = packtell();
    long end = here;
    if (here >= 0 && packseek(0, SEEK_END) == 0) {
        end = packtell();
        packseek(here, SEEK_SET);
    }
    r.pos = here < 0 ? 0 : (uint64_t)here;
    r.size = end < here ? r.pos : (uint64_t)end;
    r.failed = false;
    r.block.reset(new uint8_t[DATA_BLOCK]);
    r.capacity = DATA_BLOCK;
    r.next = r.end = 0;
}

void Data_Rewind(DataReader &r)
{
    packrewind();
    r.pos = 0;
    r.failed = false;
    r.next = r.end = 0;
}

bool Data_Seek(DataReader &r, uint64_t pos)
{
    // Even a failed seek empties the window, and the call returns false.
    if (!r.failed && pos > r.size)
        r.failed = true;
    r.next = r.end = 0;
    if (r.failed)
        return false;
    packseek((long)pos, SEEK_SET);
    r.pos = pos;
    return true;
}

void Data_Finish(DataReader &r)
{
    // Buffered bytes mean the file's position is past pos. Seeking back puts it on the next byte
    // not decoded.
    if (r.next != r.end)
        packseek((long)r.pos, SEEK_SET);
    r.next = r.end = 0;
}

bool Data_Need(DataReader &r, uint64_t bytes)
{
    if (!r.failed && bytes > r.size - r.pos) {
        r.failed = true;
        r.next = r.end = 0;
    }
    return !r.failed;
}

bool Data_Refill(DataReader &r)
{
    if (r.failed)
        return false;
    const uint64_t left = r.size - r.pos;
    // The block that was read last filled it and more is left than it holds: a larger one (what
    // it held is all used).
    if (r.end == r.capacity && left > r.capacity && r.capacity < DATA_BLOCK_MOST) {
        r.capacity = std::min(2 * r.capacity, DATA_BLOCK_MOST);
        r.block.reset(new uint8_t[r.capacity]);
    }
    const size_t want = left < r.capacity ? (size_t)left : r.capacity;
    r.next = 0;
    // With nothing left, want is 0, so end stays 0 and the reader fails.
    r.end = want ? packreadblock(r.block.get(), want) : 0;
    if (r.end == 0) {
        r.failed = true;
        return false;
    }
    return true;
}

void Data_Bytes_Refilling(DataReader &r, uint8_t *out, size_t count)
{
    if (count == 0)
        return;
    if (!Data_Need(r, count)) {
        memset(out, 0, count);
        return;
    }
    // Data_Need has already passed, so a stop here means a short file read. Whatever is not filled
    // is zeroed after the loop.
    while (count && !r.failed) {
        if (r.next == r.end) {
            // A long run goes straight from the file into place.
            if (count >= DATA_BLOCK) {
                const size_t got = packreadblock(out, count);
                r.pos += got;
                out += got;
                count -= got;
                if (count)
                    r.failed = true;
                break;
            }
            if (!Data_Refill(r))
                break;
        }
        const size_t take = count < r.end - r.next ? count : r.end - r.next;
        memcpy(out, &r.block[r.next], take);
        Data_Used(r, take);
        out += take;
        count -= take;
    }
    if (count)
        memset(out, 0, count);
}

void Data_Words(DataReader &r, uint16_t *out, size_t count)
{
    if (!Data_Need(r, (uint64_t)count * 2)) {
        memset(out, 0, count * sizeof *out);
        return;
    }
    for (size_t i = 0; i < count; i++) {
        // A word split across the block's edge goes through Data_Word, which refills the block.
        // Otherwise every whole word the block holds is decoded in one pass. The `words - 1` step
        // allows for the loop's own increment.
        if (r.end - r.next < 2) {
            out[i] = Data_Word(r);
            continue;
        }
        const size_t words = std::min(count - i, (r.end - r.next) / 2);
        const uint8_t *b = &r.block[r.next];
        for (size_t k = 0; k < words; k++)
            out[i + k] = (uint16_t)(b[2 * k] << 8 | b[2 * k + 1]);
        Data_Used(r, words * 2);
        i += words - 1;
    }
}

size_t Data_Take_Held(DataReader &r, uint8_t *out, size_t most)
{
    const size_t held = std::min(most, r.end - r.next);
    if (held) {
        memcpy(out, &r.block[r.next], held);
        Data_Used(r, held);
    }
    return held;
}

size_t Data_Read_Direct(DataReader &r, uint8_t *out, size_t need, size_t most)
{
    if (!Data_Need(r, need))
        return 0;
    // most is raised to at least need and capped at the bytes left. With need 10 and most 4, up to
    // 10 bytes are read.
    most = (size_t)std::min<uint64_t>(std::max(most, need), r.size - r.pos);
    const size_t got = most ? packreadblock(out, most) : 0;
    r.pos += got;
    if (got < need) {
        r.failed = true;
        r.next = r.end = 0;
    }
    return got;
}

void Data_Put_Back(DataReader &r, const uint8_t *bytes, size_t count)
{
    if (r.failed || !count)
        return;
    // What fits goes to the block; the file is read on after it.
    const size_t kept = std::min(count, r.capacity);
    // pos moves back by the full count, but only the first `capacity` bytes go into the block.
    // With a 64K block and 100K bytes, the file is sought to pos + 64K, so the remaining 36K are
    // read from the file again.
    r.pos -= count;
    memcpy(r.block.get(), bytes, kept);
    r.next = 0;
    r.end = kept;
    if (kept < count)
        packseek((long)(r.pos + kept), SEEK_SET);
}
