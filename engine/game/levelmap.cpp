// The level map coding, its plain form: the reference of the wider steps (levelmap_wide.cpp), which
// it hands over to where the processor has them and the choices allow.
#include "game/levelmap.h"

#include "base/sys.h"
#include "game/datafile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool Level_Map_Wide_Steps = SysCpuHasAvx2();
#if defined(LEVEL_MAP_AVX2)
bool Level_Map_Wider_Steps = SysCpuHasAvx512Words();
bool Level_Map_Wider_Coding = SysCpuHasAvx512Words();
#else
bool Level_Map_Wider_Steps = false;
bool Level_Map_Wider_Coding = false;
#endif

namespace {

// ---------------------------------------------------------------------------
// Decoding.
// ---------------------------------------------------------------------------

// `run` copies of the tile at map[at...]; `room` entries are there. Short runs, the common case,
// are written as eight entries at once (the extra ones are written over by what follows).
inline void Fill_Run(uint16_t *map, uint64_t room, uint32_t run, uint16_t tile)
{
    if (run <= 8 && room >= 8) {
        const uint64_t four = tile * 0x0001000100010001ull;
        memcpy(map, &four, 8);
        memcpy(map + 4, &four, 8);
        return;
    }
    std::fill_n(map, run, tile);
}

#if defined(__SSE2__)
// Eight 16-bit words with their two bytes swapped: the file's big-endian words to entries and back.
inline __m128i Swap_Word_Bytes(__m128i words)
{
    return _mm_or_si128(_mm_slli_epi16(words, 8), _mm_srli_epi16(words, 8));
}
#endif

// Bytes and entries one step of Decode_Fast may use at most: a run header and its tile, or
// eight plain words; sixteen entries of a short run.
constexpr size_t FAST_STEP_BYTES = 16;
constexpr size_t FAST_STEP_CELLS = 16;

// Eight plain words (top bits clear) at `in` into out[0..7]; false, and nothing written, when one
// of them is a run header.
inline bool Eight_Tiles(const uint8_t *in, uint16_t *out)
{
#if defined(__SSE2__)
    const __m128i words = _mm_loadu_si128((const __m128i *)in);
    // A word's top bit is the sign of its first byte (the even bytes).
    if (_mm_movemask_epi8(words) & 0x5555)
        return false;
    _mm_storeu_si128((__m128i *)out, Swap_Word_Bytes(words));
    return true;
#else
    uint64_t halves[2];
    memcpy(halves, in, 16);
    if ((halves[0] | halves[1]) & 0x0080008000800080ull || std::endian::native != std::endian::little)
        return false;
    for (uint64_t &h : halves)
        h = (h & 0x00FF00FF00FF00FFull) << 8 | (h >> 8 & 0x00FF00FF00FF00FFull);
    memcpy(out, halves, 16);
    return true;
#endif
}

// Sixteen copies of the tile at out[0..15].
inline void Sixteen_Copies(uint16_t *out, uint16_t tile)
{
#if defined(__SSE2__)
    const __m128i eight = _mm_set1_epi16((short)tile);
    _mm_storeu_si128((__m128i *)out, eight);
    _mm_storeu_si128((__m128i *)(out + 8), eight);
#else
    const uint64_t four = tile * 0x0001000100010001ull;
    for (int k = 0; k < 4; k++)
        memcpy(out + 4 * k, &four, 8);
#endif
}

// Steps of Decode_Fast taken after a group of another shape before groups are tried again.
constexpr size_t STEPS_BETWEEN_GROUPS = 4;

// Decodes from `*in` while at least FAST_STEP_BYTES bytes (before `in_end`) and FAST_STEP_CELLS
// entries (before `out_end`) are left. The steps that surely have that room are counted first, so
// a step tests nothing else; a run longer than a step is checked against the map's end, and the
// count is made again after it. Moves `*in` and `*out` on; false for a run that passes the end.
bool Decode_Fast(const uint8_t *&in, const uint8_t *in_end, uint16_t *&out, uint16_t *out_end)
{
    const uint8_t *p = in;
    uint16_t *o = out;
    bool ok = true;
    const bool groups = Level_Map_Wide_Steps;
    [[maybe_unused]] const bool wider = Level_Map_Wider_Steps;
    for (size_t steps; ok;) {
#if defined(LEVEL_MAP_AVX2)
        if (groups)
            level_map::Decode_Wide(p, in_end, o, out_end, wider);
#endif
        steps = std::min((size_t)(in_end - p) / FAST_STEP_BYTES, (size_t)(out_end - o) / FAST_STEP_CELLS);
        if (steps == 0)
            break;
        if (groups)
            steps = std::min(steps, STEPS_BETWEEN_GROUPS);
        do {
            const uint32_t head = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
            if (!(head & 0x80000000u)) {
                if (Eight_Tiles(p, o)) {
                    o += 8;
                    p += 16;
                } else {
                    *o++ = (uint16_t)(head >> 16);
                    p += 2;
                }
                continue;
            }
            const uint32_t run = (head >> 16 & 0x7FFFu) + 2;
            p += 4;
            if (run <= FAST_STEP_CELLS) [[likely]] {
                Sixteen_Copies(o, (uint16_t)head);
                o += run;
                continue;
            }
            if (run <= (size_t)(out_end - o))
                std::fill_n(o, run, (uint16_t)head);
            else
                ok = false;
            o += ok ? run : 0;
            break;
        } while (--steps);
    }
    in = p;
    out = o;
    return ok;
}


// ---------------------------------------------------------------------------
// Coding.
// ---------------------------------------------------------------------------

// Eight entries map[0..7] as plain words into out[0..15] when none equals the entry after it
// (map[1..8] are read) and none has the top bit: each is then a run of one that can stand as a
// plain word. False, and nothing written, otherwise.
inline bool Eight_Plain_Words(const uint16_t *map, uint8_t *out)
{
#if defined(__SSE2__)
    const __m128i here = _mm_loadu_si128((const __m128i *)map);
    const __m128i next = _mm_loadu_si128((const __m128i *)(map + 1));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(here, next), _mm_srai_epi16(here, 15))))
        return false;
    _mm_storeu_si128((__m128i *)out, Swap_Word_Bytes(here));
    return true;
#else
    for (int k = 0; k < 8; k++)
        if (map[k] == map[k + 1] || (map[k] & 0x8000))
            return false;
    for (int k = 0; k < 8; k++) {
        out[2 * k] = (uint8_t)(map[k] >> 8);
        out[2 * k + 1] = (uint8_t)map[k];
    }
    return true;
#endif
}

// One run of `run` entries of `tile` (at most the longest run, not a lone number with the top bit)
// into out[0..3] (out[2..3] are written over next for a run of one); moves `out` on. A run of one
// is its plain word, a run of two without the top bit its two plain words, any other a header and
// the tile.
inline void Put_Run(uint8_t *&out, uint32_t run, uint32_t tile)
{
    // Chosen by a mask, not a branch: in maps of mixed runs the kind of the next run is a guess.
    const uint32_t header = -(uint32_t)((run >= 3) | (tile >> 15));
    const uint32_t first = ((0x8000 | (run - 2)) & header) | (tile & ~header);
    const uint32_t words = __builtin_bswap32(tile | first << 16);
    memcpy(out, &words, 4);
    out += run == 1 ? 2 : 4;
}

} // namespace

// Decoded from the reader's block in memory; near the end of a block or of the map the words go one by one,
// and a word or run that straddles two blocks goes through Data_Word.
bool Decode_Level_Map(DataReader &r, uint16_t *map, uint64_t cells)
{
    uint64_t at = 0;
    while (at < cells && !r.failed) {
        const uint8_t *b = &r.block[r.next];
        const size_t avail = r.end - r.next;
        {
            const uint8_t *in = b;
            uint16_t *out = map + at;
            const bool ok = Decode_Fast(in, b + avail, out, map + cells);
            at = (uint64_t)(out - map);
            Data_Used(r, (size_t)(in - b));
            if (!ok)
                return false;
            b = &r.block[r.next];
        }
        const size_t left = r.end - r.next;
        size_t used = 0;
        while (at < cells && left - used >= 4) {
            const uint16_t word = (uint16_t)(b[used] << 8 | b[used + 1]);
            if (!(word & 0x8000)) {
                map[at++] = word;
                used += 2;
                continue;
            }
            const uint32_t run = (word & 0x7FFFu) + 2;
            const uint16_t tile = (uint16_t)(b[used + 2] << 8 | b[used + 3]);
            if (run > cells - at) {
                Data_Used(r, used + 4);
                return false;
            }
            Fill_Run(map + at, cells - at, run, tile);
            at += run;
            used += 4;
            // Room again for the fast steps: back to them.
            if (left - used >= FAST_STEP_BYTES && cells - at >= FAST_STEP_CELLS)
                break;
        }
        Data_Used(r, used);
        if (at == cells)
            break;
        if (r.end - r.next >= 4)
            continue;
        // Fewer than four bytes in memory: one word (or run) through the reader, which moves on to
        // the next block.
        const uint16_t word = Data_Word(r);
        if (!(word & 0x8000)) {
            map[at++] = word;
            continue;
        }
        const uint32_t run = (word & 0x7FFFu) + 2;
        const uint16_t tile = Data_Word(r);
        if (run > cells - at)
            return false;
        Fill_Run(map + at, cells - at, run, tile);
        at += run;
    }
    return !r.failed;
}

// One stream over all rows, coded straight into the writer's block (a step
// writes at most 16 bytes: eight plain words, or one run; the last step before the block's end may
// write into the room past it, and the block goes out whole). A number with the top bit would read
// back as a run header: in a run of two it gets a header too, and alone it cannot be coded at all,
// so the coding stops there and the result is false.
bool Encode_Level_Map(DataWriter &file, const uint16_t *map, uint64_t cells)
{
    static_assert(DATA_SPILL >= 16, "a step writes up to 16 bytes");
    [[maybe_unused]] const bool wide = Level_Map_Wide_Steps;
#if defined(LEVEL_MAP_AVX2)
    const bool wider = Level_Map_Wider_Coding;
#endif
    uint64_t at = 0;
    while (at < cells) {
        uint8_t *const block = file.block.get();
        uint8_t *o = block + file.used;
        const uint8_t *const end = block + DATA_WRITE_BLOCK;
        for (; at < cells && o < end;) {
#if defined(LEVEL_MAP_AVX2)
            if (wide && cells - at > 2 * level_map::WINDOW_CELLS && end - o >= level_map::WINDOW_BYTES) {
                const uint64_t was = at;
                if (wider)
                    level_map::Encode_Windows_Wider(map, cells, at, o, end);
                if (at == was)
                    level_map::Encode_Windows(map, cells, at, o, end);
                if (at != was)
                    continue;
            }
#endif
            if (cells - at > 8 && Eight_Plain_Words(map + at, o)) {
                at += 8;
                o += 16;
                continue;
            }
            const uint16_t tile = map[at];
            const uint64_t limit = std::min<uint64_t>(cells - at, LONGEST_RUN);
            uint64_t run = 1;
            while (run < limit && map[at + run] == tile)
                run++;
            if (run == 1 && (tile & 0x8000)) {
                file.used = (size_t)(o - block);
                return false;
            }
            at += run;
            Put_Run(o, (uint32_t)run, tile);
        }
        file.used = (size_t)(o - block);
        if (file.used >= DATA_WRITE_BLOCK)
            Data_Flush_Full(file);
    }
    return true;
}
