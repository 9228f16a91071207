// The level file: the plane stack and the water line, every version, and the default level.
#include "game/game.h"

#include "files/files.h"
#include "game/datafile.h"
#include "script/script.h"
#include "base/base.h"
#include "base/sys.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LEVEL_MAP_AVX2 1
// The AVX-512 code below writes a few intrinsics in their masked form with every lane selected
// (extracting, aligning, broadcasting, byte permutes): the same instructions, but GCC 12 builds the
// plain forms' unused operand from a self-initialised variable that its uninitialised-use warnings
// report in optimised builds.
#endif

char levfile[FILE_NAME_BUFFER];

bool Level_Map_Wide_Steps = SysCpuHasAvx2();
#if defined(LEVEL_MAP_AVX2)
bool Level_Map_Wider_Steps = SysCpuHasAvx512Bytes() && __builtin_cpu_supports("avx512vbmi2");
#else
bool Level_Map_Wider_Steps = false;
#endif

namespace {

// Most map entries one level file may make, over all its planes.
constexpr uint64_t MAX_LEVEL_CELLS = MAX_PLANE_CELLS;

// Longest run of the map coding: 15 bits hold the length less two.
constexpr uint32_t LONGEST_RUN = 0x7FFF + 2;

// What a level file read so far has made.
struct LevelRead {
    DataReader r;
    uint64_t cells; // map entries made so far
    bool quiet;     // no message for a tile number beyond the set (a check-only read)
};

// Sets up plane `index` (already counted, zeroed) when its size fits what the file may make. With
// `filled` the reader writes every map entry itself.
bool Make_Plane(LevelRead &lr, int index, uint8_t kind, uint64_t width, uint64_t height, bool filled = false)
{
    if (lr.r.failed || !Plane_Size_Fits(width, height) ||
        lr.cells + width * (height + 1) + 1 > MAX_LEVEL_CELLS) {
        lr.r.failed = true;
        return false;
    }
    lr.cells += width * (height + 1) + 1;
    if (filled)
        Tile_Plane_Init_Filled(&Tile_Plane[index], kind, (uint32_t)width, (uint32_t)height);
    else
        Tile_Plane_Init(&Tile_Plane[index], kind, (uint32_t)width, (uint32_t)height);
    return true;
}

// Room for `count` zeroed plane records (the buffers come with each plane's set-up).
void New_Planes(uint8_t count)
{
    Free_Tile_Planes();
    Tile_Plane = (TilePlane *)CheckedZalloc((size_t)count * sizeof(TilePlane), 1, "level data");
    Num_Tile_Planes = count;
}

// Appends a zeroed record: the same growth step as inserting at the end.
int Append_Plane()
{
    Num_Tile_Planes++;
    Tile_Plane = (TilePlane *)CheckedRealloc(Tile_Plane, Num_Tile_Planes * sizeof(TilePlane), "level data");
    memset(&Tile_Plane[Num_Tile_Planes - 1], 0, sizeof(TilePlane));
    return Num_Tile_Planes - 1;
}

// ---------------------------------------------------------------------------
// Versions 2-4.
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

#if defined(LEVEL_MAP_AVX2)
// Shuffle controls that spread two runs over 16 entries: row r puts the first run's tile in the
// first r + 2 entries and the second run's tile in the rest, for the pair in bytes 0-7 of a 16-byte
// half (`first`) or in bytes 8-15 (`second`). A tile's bytes go swapped (the file is big-endian).
struct RunPairControls {
    alignas(32) uint8_t first[15][32];
    alignas(32) uint8_t second[15][32];
};

constexpr RunPairControls Make_Run_Pair_Controls()
{
    RunPairControls c{};
    for (int r = 0; r < 15; r++)
        for (int j = 0; j < 16; j++) {
            const uint8_t tile = j < r + 2 ? 2 : 6; // the tile's first byte in the pair
            c.first[r][2 * j] = (uint8_t)(tile + 1);
            c.first[r][2 * j + 1] = tile;
            c.second[r][2 * j] = (uint8_t)(tile + 9);
            c.second[r][2 * j + 1] = (uint8_t)(tile + 8);
        }
    return c;
}

constexpr RunPairControls RUN_PAIRS = Make_Run_Pair_Controls();

// Short runs at `p` (run headers of 2-16 entries, the common shape of a coded map) while 16 bytes
// and 64 entries are left; moves `p` and `o` on and stops at the first header of another shape.
// 32 bytes of eight runs whose pairs each fit in 16 entries go with four 32-byte stores and no
// branch per run; else 16 bytes of four runs go with one store each. A store's entries past its
// runs are written over by what follows.
__attribute__((target("avx2"))) void Decode_Run_Groups(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o,
                                                       const uint16_t *out_end)
{
    // Bytes of a header: 0x80 (the top bit, lengths below 258), the length less two, the tile.
    const __m256i flip = _mm256_set1_epi32(0x80);
    const __m256i each = _mm256_set1_epi32((int)0xFFFF0E00u);
    // Byte 1 of each eight, two lengths less two added: at most 12 (the pair fills at most 16).
    const __m256i pair = _mm256_set1_epi64x((long long)0xFFFFFFFFFFFF0CFFull);
    const __m256i tile0 = _mm256_set1_epi16(0x0203), tile1 = _mm256_set1_epi16(0x0607);
    const __m256i tile2 = _mm256_set1_epi16(0x0A0B), tile3 = _mm256_set1_epi16(0x0E0F);
    const uint8_t *i = p;
    uint16_t *w = o;
    while (in_end - i >= 16 && out_end - w >= 64) {
        for (size_t n = std::min((size_t)(in_end - i) / 32, (size_t)(out_end - w) / 64); n; n--) {
            const __m256i v = _mm256_loadu_si256((const __m256i *)i);
            const __m256i bad = _mm256_or_si256(_mm256_subs_epu8(_mm256_xor_si256(v, flip), each),
                                                _mm256_subs_epu8(_mm256_add_epi8(v, _mm256_srli_epi64(v, 32)), pair));
            if (!_mm256_testz_si256(bad, bad))
                break;
            const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)i));
            const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)(i + 16)));
            const size_t r0 = i[1], r1 = i[5], r2 = i[9], r3 = i[13], r4 = i[17], r5 = i[21], r6 = i[25], r7 = i[29];
            uint16_t *const w1 = w + r0 + r1 + 4, *const w2 = w1 + r2 + r3 + 4, *const w3 = w2 + r4 + r5 + 4;
            _mm256_storeu_si256((__m256i *)w, _mm256_shuffle_epi8(low, *(const __m256i *)RUN_PAIRS.first[r0]));
            _mm256_storeu_si256((__m256i *)w1, _mm256_shuffle_epi8(low, *(const __m256i *)RUN_PAIRS.second[r2]));
            _mm256_storeu_si256((__m256i *)w2, _mm256_shuffle_epi8(high, *(const __m256i *)RUN_PAIRS.first[r4]));
            _mm256_storeu_si256((__m256i *)w3, _mm256_shuffle_epi8(high, *(const __m256i *)RUN_PAIRS.second[r6]));
            w = w3 + r6 + r7 + 4;
            i += 32;
        }
        if (in_end - i < 16 || out_end - w < 64)
            break;
        // Four runs of up to 16 (a pair longer than 16 entries, or fewer than 32 bytes left).
        const __m128i v = _mm_loadu_si128((const __m128i *)i);
        const __m128i bad = _mm_subs_epu8(_mm_xor_si128(v, _mm256_castsi256_si128(flip)), _mm256_castsi256_si128(each));
        if (!_mm_testz_si128(bad, bad))
            break;
        const __m256i both = _mm256_broadcastsi128_si256(v);
        const size_t r0 = i[1], r1 = i[5], r2 = i[9], r3 = i[13];
        uint16_t *const w1 = w + r0 + 2, *const w2 = w1 + r1 + 2, *const w3 = w2 + r2 + 2;
        _mm256_storeu_si256((__m256i *)w, _mm256_shuffle_epi8(both, tile0));
        _mm256_storeu_si256((__m256i *)w1, _mm256_shuffle_epi8(both, tile1));
        _mm256_storeu_si256((__m256i *)w2, _mm256_shuffle_epi8(both, tile2));
        _mm256_storeu_si256((__m256i *)w3, _mm256_shuffle_epi8(both, tile3));
        w = w3 + r3 + 2;
        i += 16;
    }
    p = i;
    o = w;
}
#endif

#if defined(LEVEL_MAP_AVX2)
// Sixteen plain words (top bits clear) at a time while 32 bytes and 16 entries are left; moves `p`
// and `o` on and stops at the first 32 bytes that hold a run header.
__attribute__((target("avx2"))) void Decode_Plain_Words(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o,
                                                        const uint16_t *out_end)
{
    const uint8_t *i = p;
    uint16_t *w = o;
    for (size_t n = std::min((size_t)(in_end - i) / 32, (size_t)(out_end - w) / 16); n; n--) {
        const __m256i words = _mm256_loadu_si256((const __m256i *)i);
        // A word's top bit is the sign of its first byte (the even bytes).
        if (_mm256_movemask_epi8(words) & 0x55555555)
            break;
        _mm256_storeu_si256((__m256i *)w, _mm256_or_si256(_mm256_slli_epi16(words, 8), _mm256_srli_epi16(words, 8)));
        i += 32;
        w += 16;
    }
    p = i;
    o = w;
}
#endif

#if defined(LEVEL_MAP_AVX2)
// Bytes a step of Decode_Stretches reads at most (64 bytes of words and a run's tile just past
// them) and entries it writes at most (32 words, or a run of up to 16 after up to 31 words).
constexpr size_t STRETCH_STEP_BYTES = 64 + 4;
constexpr size_t STRETCH_STEP_CELLS = 32 + 16;
// Steps in a row whose run header comes within the first eight words (DENSE_STEPS), or that find
// no header (PLAIN_STEPS), after which Decode_Stretches leaves the map to the decoders that take
// such stretches faster.
constexpr int DENSE_STEPS = 4;
constexpr int PLAIN_STEPS = 2;

// Stretches of plain words (top bits clear) and the runs of up to 16 entries between them, while
// STRETCH_STEP_BYTES bytes and STRETCH_STEP_CELLS entries are left; moves `p` and `o` on. A step
// stores the 32 words at `p` as entries and finds the first run header among them: with none the
// step moves on by all 32; else the words before it stand, sixteen copies of the run's tile go
// after them and the step moves on past the tile (so a tile with the top bit is never taken for a
// header). Entries past what a step makes are written over by what follows. A step has no branch
// that depends on where the header lies: one step per run, nearly nothing per word. Stops at a run
// over 16 (at its header), after DENSE_STEPS steps in a row of headers close together (the window
// decoders take those faster) and after PLAIN_STEPS steps in a row without a header (so does the
// plain-word decoder).
__attribute__((target("avx2,bmi"))) void Decode_Stretches(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o,
                                                          const uint16_t *out_end)
{
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7,
                                          6, 9, 8, 11, 10, 13, 12, 15, 14);
    const uint8_t *i = p;
    uint16_t *w = o;
    uint32_t dense = 0, plain = 0;
    while ((size_t)(in_end - i) >= STRETCH_STEP_BYTES && (size_t)(out_end - w) >= STRETCH_STEP_CELLS) {
        const __m256i low = _mm256_loadu_si256((const __m256i *)i);
        const __m256i high = _mm256_loadu_si256((const __m256i *)(i + 32));
        _mm256_storeu_si256((__m256i *)w, _mm256_shuffle_epi8(low, swap));
        _mm256_storeu_si256((__m256i *)(w + 16), _mm256_shuffle_epi8(high, swap));
        // A word's top bit is the sign of its first byte (the even bytes).
        const uint64_t heads = ((uint64_t)(uint32_t)_mm256_movemask_epi8(high) << 32 |
                                (uint32_t)_mm256_movemask_epi8(low)) & 0x5555555555555555ull;
        // The header's first byte; 64 (the word after the 32) with none, whose run counts as empty.
        const size_t at = _tzcnt_u64(heads);
        const uint32_t some = -(uint32_t)(heads != 0);
        const uint32_t run = (((uint32_t)(i[at] & 0x7F) << 8 | i[at + 1]) + 2) & some;
        w += at / 2;
        if (run > 16) {
            i += at;
            break;
        }
        _mm256_storeu_si256((__m256i *)w, _mm256_set1_epi16((short)(i[at + 2] << 8 | i[at + 3])));
        w += run;
        i += at + (4 & some);
        dense = (dense + 1) & -(uint32_t)(at < 16);
        plain = (plain + 1) & ~some;
        if (dense == DENSE_STEPS || plain == PLAIN_STEPS)
            break;
    }
    p = i;
    o = w;
}
#endif

#if defined(LEVEL_MAP_AVX2)
// Entries a window of Decode_Mixed_Words may touch: four runs of 16 and one store of 16 past them.
constexpr size_t MIXED_WINDOW_CELLS = 4 * 16 + 16;

// Plain words and runs of up to 16 in any mix, eight words (16 bytes) a window while 32 bytes and
// MIXED_WINDOW_CELLS entries are left; moves `p` and `o` on. The window is read without a branch
// per word: a word with the top bit is a header whose tile is the next word (for the last word, the
// first of the next window, which then counts as a tile word), any other word is a plain entry.
// Each word stores sixteen copies of its tile at its place in the output, in order, so a run's
// extra copies are written over by what follows (a tile word stores at the place of the entry
// after its run). Windows always move on by 16 bytes, so reading the next one never waits for this
// one. Stops at a window of another shape (a run over 16, a tile with the top bit) and at eight
// plain words.
__attribute__((target("avx2"))) void Decode_Mixed_Words(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o,
                                                         const uint16_t *out_end)
{
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const __m128i low15 = _mm_set1_epi16(0x7FFF), two = _mm_set1_epi16(2), one = _mm_set1_epi16(1);
    const __m128i sixteen = _mm_set1_epi16(16);
    const uint8_t *i = p;
    uint16_t *w = o;
    int carried = 0; // the last window ended with a header: this one starts with its tile
    while (in_end - i >= 32 && (size_t)(out_end - w) >= MIXED_WINDOW_CELLS) {
        const __m128i words = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)i), swap);
        const __m128i head = _mm_srai_epi16(words, 15);
        const int heads = _mm_movemask_epi8(head);
        // Eight plain words: a plain stretch starts, which the stretch decoders take faster.
        if ((heads | carried) == 0)
            break;
        const __m128i tile_word = _mm_or_si128(_mm_slli_si128(head, 2), _mm_cvtsi32_si128(-carried & 0xFFFF));
        if (!_mm_testz_si128(head, tile_word))
            break;
        const __m128i next = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(i + 2)), swap);
        const __m128i tiles = _mm_blendv_epi8(words, next, head);
        __m128i len = _mm_blendv_epi8(one, _mm_add_epi16(_mm_and_si128(words, low15), two), head);
        len = _mm_andnot_si128(tile_word, len);
        // Lengths are unsigned: the longest run's is 0x8001.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_min_epu16(len, sixteen), len)) != 0xFFFF)
            break;
        __m128i end = _mm_add_epi16(len, _mm_slli_si128(len, 2));
        end = _mm_add_epi16(end, _mm_slli_si128(end, 4));
        end = _mm_add_epi16(end, _mm_slli_si128(end, 8));
        alignas(16) uint16_t at[8], tile[8];
        _mm_store_si128((__m128i *)at, _mm_sub_epi16(end, len));
        _mm_store_si128((__m128i *)tile, tiles);
        for (int k = 0; k < 8; k++)
            _mm256_storeu_si256((__m256i *)(w + at[k]), _mm256_set1_epi16((short)tile[k]));
        w += (uint16_t)_mm_extract_epi16(end, 7);
        i += 16;
        carried = heads >> 15;
    }
    // A stop at a window that starts with the tile of a run already written: the tile is used.
    p = i + 2 * carried;
    o = w;
}

// Bytes a window of Decode_Windows_Wider reads (its 32 words and the next window's first, the tile
// of a header in its last word) and entries it may write from its place on: sixteen runs of 16, and
// a store of 32 entries past them.
constexpr size_t WIDER_WINDOW_BYTES = 64 + 2;
constexpr size_t WIDER_WINDOW_CELLS = 16 * 16 + 32;
// Run stores a window makes whatever its count (those it lacks go to its end, written over by the
// next window), so their count costs no branch; the rare rest go in a loop. Lone cells among runs
// of 1 to 16 give 16 to 19 a window, seldom 20 and almost never more; each store left out is one
// less where stores are what the window costs.
constexpr int WIDER_FIXED_STORES = 20;
// Windows of at most this many run headers go out as stretches of plain words instead.
constexpr int WIDER_STRETCH_HEADERS = 3;

// The run stores of a window, made WIDER_DELAY windows later: the places and tiles go to memory as
// vectors, and reading them back before those stores have landed waits for them.
constexpr uint32_t WIDER_DELAY = 5, WIDER_RING = 8;
struct WiderStores {
    alignas(64) uint16_t at[32];
    alignas(64) uint16_t tile[32];
    uint16_t *w; // the window's first place
    int count;   // its runs and plain words
};

__attribute__((target("avx2"), always_inline)) inline void Make_Wider_Stores(const WiderStores &s)
{
#pragma GCC unroll 20
    for (int k = 0; k < WIDER_FIXED_STORES; k++)
        _mm256_storeu_si256((__m256i *)(s.w + s.at[k]), _mm256_set1_epi16((short)s.tile[k]));
    for (int k = WIDER_FIXED_STORES; k < s.count; k++)
        _mm256_storeu_si256((__m256i *)(s.w + s.at[k]), _mm256_set1_epi16((short)s.tile[k]));
}

// A window of Decode_Windows_Wider with few runs: its words (a header's lane holding its tile),
// the word its first entry comes from (1 when it starts with a carried tile), and where each run
// starts in the window's output and how far it moves the words after it (its length less two),
// broadcast; a run lacking has both 0.
static_assert(WIDER_STRETCH_HEADERS == 3, "a window of few runs finds three runs' places and lengths");
struct FewRuns {
    __m512i from;
    __m512i carried;
    __m512i place[WIDER_STRETCH_HEADERS];
    __m512i moves[WIDER_STRETCH_HEADERS];
};

// The window's entries at output places `t`: entry t is word t + carried less what the runs it
// passed moved the words on. A run of R at place s moves them by min(max(t - s, 0), R - 2), so its
// entries take its header's lane and the tile word, and the words after it follow.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i Few_Run_Entries(const FewRuns &f, __m512i t)
{
    __m512i word = _mm512_add_epi16(t, f.carried);
    for (int k = 0; k < WIDER_STRETCH_HEADERS; k++)
        word = _mm512_sub_epi16(word, _mm512_min_epu16(_mm512_subs_epu16(t, f.place[k]), f.moves[k]));
    // Word 32 (the tile of a header in the last word) is its header's lane.
    return _mm512_permutexvar_epi16(_mm512_min_epu16(word, _mm512_set1_epi16(31)), f.from);
}

// Plain words and runs of up to 16 in any mix, for processors that compress 16-bit lanes (AVX-512
// VBMI2): 32 words (64 bytes) a window, without a branch per word or per run. Each word's length (a
// header's run, 1 for a plain word, 0 for a tile) and, by a prefix sum over the window, its place
// in the output come at once; the places and tiles of the words that are not tiles are compressed
// to the front, and each stores sixteen copies of its tile at its place, in order (a run's extra
// copies are written over by what follows). A window of few runs (literal stretches) goes out as
// whole vectors of its entries, each entry's word picked by how far the runs before it moved the
// words on (Few_Run_Entries). A window whose last word is a header takes its tile
// from the next window's first word, which then counts as a tile. Windows always move on by 64
// bytes, so reading the next one never waits for this one. Works while WIDER_WINDOW_BYTES bytes and
// WIDER_WINDOW_CELLS entries are left; stops with `p` at the first word not yet used at a window of
// another shape (a run over 16, a tile with the top bit), so the other decoders go on there.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,popcnt"))) void
Decode_Windows_Wider(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o, const uint16_t *out_end)
{
    const __m128i swap_lane = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    const __m512i swap = _mm512_mask_broadcast_i32x4(_mm512_setzero_si512(), 0xFFFF, swap_lane);
    // Lane i from lane i - 1 (lane 0 is zeroed by its mask).
    const __m512i up_one = _mm512_set_epi16(30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                            12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0);
    const __m512i low15 = _mm512_set1_epi16(0x7FFF), two = _mm512_set1_epi16(2), one = _mm512_set1_epi16(1);
    const __m512i fourteen = _mm512_set1_epi16(14), zero = _mm512_setzero_si512();
    const __m512i lanes = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                           12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i thirty_two = _mm512_set1_epi16(32), sixty_four = _mm512_set1_epi16(64);
    WiderStores ring[WIDER_RING];
    uint32_t filled = 0, pending = 0; // windows whose places are in the ring, and those not yet stored
    const uint8_t *i = p;
    uint16_t *w = o;
    uint32_t carried = 0; // the last window ended with a header: this one starts with its tile
    for (;;) {
        size_t n = (size_t)(in_end - i) < WIDER_WINDOW_BYTES ? 0 : (size_t)(in_end - i - 2) / 64;
        n = std::min(n, (size_t)(out_end - w) / WIDER_WINDOW_CELLS);
        if (n == 0)
            break;
        for (; n; n--) {
            const __m512i words = _mm512_shuffle_epi8(_mm512_loadu_si512(i), swap);
            const uint32_t heads = _mm512_movepi16_mask(words);
            const uint32_t tiles = heads << 1 | carried;
            const __m512i count = _mm512_and_si512(words, low15);
            // A tile with the top bit, or a run over 16 entries.
            if ((heads & tiles) | _mm512_mask_cmpgt_epu16_mask(heads, count, fourteen))
                goto stop;
            if (std::popcount(heads) <= WIDER_STRETCH_HEADERS) {
                // Few runs: the window's entries made whole in registers and stored as two
                // vectors (three for more than 64), with no branch on the count of runs.
                for (; pending; pending--)
                    Make_Wider_Stores(ring[(filled - pending) % WIDER_RING]);
                const __m512i next = _mm512_shuffle_epi8(_mm512_loadu_si512(i + 2), swap);
                const __m512i from = _mm512_mask_blend_epi16(heads, words, next);
                const __m512i in_carried = _mm512_set1_epi16((short)carried);
                const __m512i extra = _mm512_maskz_compress_epi16(heads, count);
                const __m512i before = _mm512_add_epi16(_mm512_bslli_epi128(extra, 2), _mm512_bslli_epi128(extra, 4));
                const __m512i place =
                    _mm512_add_epi16(_mm512_maskz_compress_epi16(heads, _mm512_sub_epi16(lanes, in_carried)), before);
                const FewRuns runs{from,
                                   in_carried,
                                   {_mm512_permutexvar_epi16(zero, place), _mm512_permutexvar_epi16(one, place),
                                    _mm512_permutexvar_epi16(two, place)},
                                   {_mm512_permutexvar_epi16(zero, extra), _mm512_permutexvar_epi16(one, extra),
                                    _mm512_permutexvar_epi16(two, extra)}};
                const uint32_t moved =
                    (uint16_t)_mm_extract_epi16(_mm512_mask_extracti32x4_epi32(_mm_setzero_si128(), 0xF,
                                                                               _mm512_add_epi16(extra, before), 0),
                                                2);
                const uint32_t made = 32 - carried + moved + (heads >> 31);
                _mm512_storeu_si512(w, Few_Run_Entries(runs, lanes));
                _mm512_storeu_si512(w + 32, Few_Run_Entries(runs, _mm512_add_epi16(lanes, thirty_two)));
                if (made > 64)
                    _mm512_storeu_si512(w + 64, Few_Run_Entries(runs, _mm512_add_epi16(lanes, sixty_four)));
                carried = heads >> 31;
                w += made;
                i += 64;
                continue;
            }
            const __m512i next = _mm512_shuffle_epi8(_mm512_loadu_si512(i + 2), swap);
            const __m512i len = _mm512_maskz_mov_epi16(~tiles, _mm512_mask_add_epi16(one, heads, count, two));
            // Inclusive prefix sum of the lengths: each word's place is its sum less its length.
            __m512i end = _mm512_add_epi16(len, _mm512_maskz_permutexvar_epi16(~1u, up_one, len));
            end = _mm512_add_epi16(end, _mm512_mask_alignr_epi32(zero, 0xFFFF, end, zero, 15));
            end = _mm512_add_epi16(end, _mm512_mask_alignr_epi32(zero, 0xFFFF, end, zero, 14));
            end = _mm512_add_epi16(end, _mm512_mask_alignr_epi32(zero, 0xFFFF, end, zero, 12));
            end = _mm512_add_epi16(end, _mm512_mask_alignr_epi32(zero, 0xFFFF, end, zero, 8));
            const uint32_t made =
                (uint16_t)_mm_extract_epi16(_mm512_mask_extracti32x4_epi32(_mm_setzero_si128(), 0xF, end, 3), 7);
            const uint32_t keep = ~tiles;
            if (pending == WIDER_DELAY)
                Make_Wider_Stores(ring[(filled - pending--) % WIDER_RING]);
            WiderStores *const now = &ring[filled++ % WIDER_RING];
            pending++;
            _mm512_store_si512(now->at, _mm512_mask_compress_epi16(_mm512_set1_epi16((short)made), keep,
                                                                   _mm512_sub_epi16(end, len)));
            _mm512_store_si512(now->tile, _mm512_maskz_compress_epi16(keep, _mm512_mask_blend_epi16(heads, words, next)));
            now->w = w;
            now->count = std::popcount(keep);
            w += made;
            i += 64;
            carried = heads >> 31;
        }
    }
stop:
    for (; pending; pending--)
        Make_Wider_Stores(ring[(filled - pending) % WIDER_RING]);
    // A stop at a window that starts with the tile of a run already written: the tile is used.
    p = i + 2 * carried;
    o = w;
}

// The wide decoders in turn while one of them moves on.
__attribute__((target("avx2"))) void Decode_Wide(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o,
                                                 const uint16_t *out_end)
{
    const bool wider = Level_Map_Wider_Steps;
    for (const uint8_t *before = nullptr; p != before && p < in_end;) {
        before = p;
        if (*p & 0x80)
            Decode_Run_Groups(p, in_end, o, out_end);
        else {
            Decode_Plain_Words(p, in_end, o, out_end);
            Decode_Stretches(p, in_end, o, out_end);
        }
        if (wider)
            Decode_Windows_Wider(p, in_end, o, out_end);
        else
            Decode_Mixed_Words(p, in_end, o, out_end);
    }
}
#endif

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
    for (size_t steps; ok;) {
#if defined(LEVEL_MAP_AVX2)
        if (groups)
            Decode_Wide(p, in_end, o, out_end);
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

// The run-length coded map of `cells` entries; false for a run that passes the end. Decoded from
// the reader's block in memory; near the end of a block or of the map the words go one by one,
// and a word or run that straddles two blocks goes through Data_Word.
bool Decode_Map(DataReader &r, uint16_t *map, uint64_t cells)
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

// Version 2 (variant 0), 3 (1) and 4 (2).
void Load_Level_V3(LevelRead &lr, uint8_t variant)
{
    DataReader &r = lr.r;
    const uint8_t planes = Data_Byte(r);
    for (int n = 0; n < planes && !r.failed; n++) {
        const uint8_t kind = Data_Byte(r);
        const uint32_t width = Data_Long(r);
        const uint32_t height = Data_Long(r);
        if (kind > 5 || !Plane_Size_Fits(width, height)) {
            r.failed = true;
            return;
        }
        const uint64_t cells = (uint64_t)width * height;
        const uint32_t lines = kind ? Plane_Scroll_Lines(kind, width, height) : 0;
        // Least room the rest of the plane takes: line table, flags, the map (one word per entry,
        // or per longest run when coded).
        const uint64_t map_bytes = variant == 0 ? cells * 2 : (cells + LONGEST_RUN - 1) / LONGEST_RUN * 4;
        if (!Data_Need(r, (kind ? lines * 3ull + 3 : 0) + 2 + map_bytes))
            return;
        const int index = Append_Plane();
        // The map is read or decoded whole below, or the load fails and the planes go.
        if (!Make_Plane(lr, index, kind, width, height, true))
            return;
        TilePlane &p = Tile_Plane[index];
        if (kind) {
            for (uint32_t i = 0; i < lines; i++) {
                p.line_wrap[i] = Data_Word(r);
                p.line_speeds[i] = Data_Byte(r);
            }
            p.wrap_count = Data_Word(r);
            p.plane_speed = Data_Byte(r);
            p.plane_offset = 0;
            const bool rows = kind == 1 || kind == 2 || kind == 4;
            p.wrap_size = (int32_t)(rows ? width * (uint32_t)p.wrap_count : width * height);
        }
        p.flags = Data_Word(r);
        if (variant == 0) {
            Data_Words(r, p.map, cells);
            for (uint64_t i = 0; i < cells && !r.failed && !lr.quiet; i++)
                if (p.map[i] >= Max_Tiles)
                    AddMessage("BAD TILE FOUND WHILE LOADING LAYOUT");
        } else if (!Decode_Map(r, p.map, cells)) {
            r.failed = true;
            return;
        }
        p.pal_offset = variant == 2 ? Data_Word(r) : 0;
    }
    Registers[REG_WATER_LINE] = Data_Word(r);
}

// ---------------------------------------------------------------------------
// Versions 0, 1 and 255.
// ---------------------------------------------------------------------------

// 16-bit numbers of the oldest files: hi * 254 + lo.
uint32_t Legacy_Number(DataReader &r)
{
    const uint32_t hi = Data_Byte(r);
    return hi * 254 + Data_Byte(r);
}

uint8_t Legacy_Row_Speed(uint8_t s)
{
    if (s == 0)
        return 0;
    if (s <= 24)
        return (uint8_t)(int)((float)s / 24.0f * 64.0f);
    return (uint8_t)(int)((float)(s - 24) / 24.0f * 64.0f + 128.0f);
}

uint8_t Legacy_Vertical_Speed(uint8_t v)
{
    return v ? (uint8_t)(int)(1.0f / (float)v * 64.0f) : 0;
}

// A map stored column by column for width x height numbers, kept where it lies inside the plane.
void Read_Legacy_Map(DataReader &r, TilePlane &p, uint32_t width, uint32_t height)
{
    if (!Data_Need(r, (uint64_t)width * height * 2))
        return;
    for (uint32_t c = 0; c < width; c++)
        for (uint32_t row = 0; row < height; row++) {
            const uint16_t tile = (uint16_t)Legacy_Number(r);
            if (c < p.width && row < p.height)
                p.map[c + p.row_offsets[row]] = tile;
        }
}

// A background plane (kind 2): at least 41 x 26 tiles, its stored cells in place; `stored`
// gets the number of rows the file holds speeds for.
bool Read_Legacy_Background(LevelRead &lr, int index, uint32_t &stored)
{
    const uint32_t width = Legacy_Number(lr.r);
    const uint32_t height = Legacy_Number(lr.r);
    if (!Make_Plane(lr, index, 2, width < 41 ? 41 : width, height < 26 ? 26 : height))
        return false;
    Read_Legacy_Map(lr.r, Tile_Plane[index], width, height);
    stored = height;
    return !lr.r.failed;
}

// The per-row speeds and repeats of a background plane, then its vertical speed and wrap count
// (0 meaning height - `zero_less`).
bool Read_Legacy_Rows(DataReader &r, TilePlane &p, uint32_t stored, uint32_t zero_less)
{
    for (uint32_t row = 0; row < p.height && !r.failed; row++) {
        if (row < stored) {
            p.line_speeds[row] = Legacy_Row_Speed(Data_Byte(r));
            p.line_wrap[row] = (int32_t)Legacy_Number(r);
        } else {
            p.line_speeds[row] = 6;
            p.line_wrap[row] = (int32_t)p.width;
        }
    }
    p.plane_speed = Legacy_Vertical_Speed(Data_Byte(r));
    const uint32_t wrap = Legacy_Number(r);
    p.wrap_count = (int32_t)(wrap ? wrap : p.height - zero_less);
    p.wrap_size = (int32_t)(p.width * (uint32_t)p.wrap_count);
    return !r.failed;
}

// The level plane (kind 0) with its extra bottom row.
bool Read_Legacy_Level(LevelRead &lr, int index)
{
    const uint32_t width = Legacy_Number(lr.r);
    const uint32_t height = Legacy_Number(lr.r);
    if (!Make_Plane(lr, index, 0, width, height + 1))
        return false;
    TilePlane &p = Tile_Plane[index];
    Read_Legacy_Map(lr.r, p, width, height);
    p.wrap_size = (int32_t)(p.width * (p.height - 1));
    return !lr.r.failed;
}

// The foreground plane (kind 0): the level plane's size, its stored cells clipped to it.
bool Read_Legacy_Foreground(LevelRead &lr, int index, int level)
{
    const uint32_t width = Legacy_Number(lr.r);
    const uint32_t height = Legacy_Number(lr.r);
    if (!Make_Plane(lr, index, 0, Tile_Plane[level].width, Tile_Plane[level].height))
        return false;
    TilePlane &p = Tile_Plane[index];
    Read_Legacy_Map(lr.r, p, width, height);
    p.wrap_size = (int32_t)(p.width * (p.height - 1));
    return !lr.r.failed;
}

// Version 1: two backgrounds (planes 0, 1), the level plane (2), the foreground (3), the water line.
void Load_Level_V2(LevelRead &lr)
{
    New_Planes(4);
    for (int b = 0; b < 2; b++) {
        uint32_t stored;
        if (!Read_Legacy_Background(lr, b, stored) || !Read_Legacy_Rows(lr.r, Tile_Plane[b], stored, 2))
            return;
    }
    if (!Read_Legacy_Level(lr, 2) || !Read_Legacy_Foreground(lr, 3, 2))
        return;
    Registers[REG_WATER_LINE] = (int32_t)Legacy_Number(lr.r);
}

// Version 255 has version 1's layout.
void Load_Level_V2_Plus(LevelRead &lr)
{
    Load_Level_V2(lr);
}

// Version 0: the level plane (plane 1), the background (0), the foreground (2), the water line,
// then the background's rows.
void Load_Level_V1(LevelRead &lr)
{
    New_Planes(3);
    uint32_t stored;
    if (!Read_Legacy_Level(lr, 1) || !Read_Legacy_Background(lr, 0, stored) ||
        !Read_Legacy_Foreground(lr, 2, 1))
        return;
    Registers[REG_WATER_LINE] = (int32_t)Legacy_Number(lr.r);
    Read_Legacy_Rows(lr.r, Tile_Plane[0], stored, 0);
}

// The bounds and target bounds of both players from the widest and the tallest plane of kind 0.
void Set_Level_Bounds()
{
    for (uint32_t reg = REG_LEFT_BOUND_P0; reg <= REG_TARGET_BOTTOM_P1; reg++)
        Registers[reg] = 0;
    uint32_t widest = 0, tallest = 0;
    for (int i = 0; i < Num_Tile_Planes; i++) {
        const TilePlane &p = Tile_Plane[i];
        if (p.kind != 0)
            continue;
        if (p.width > widest) {
            widest = p.width;
            Registers[REG_RIGHT_BOUND_P0] = Registers[REG_RIGHT_BOUND_P1] = Registers[REG_TARGET_RIGHT_P0] =
                Registers[REG_TARGET_RIGHT_P1] = (int32_t)(8 * widest);
        }
        if (p.height > tallest) {
            tallest = p.height;
            Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_BOTTOM_BOUND_P1] = Registers[REG_TARGET_BOTTOM_P0] =
                Registers[REG_TARGET_BOTTOM_P1] = (int32_t)(8 * tallest);
        }
    }
}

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

#if defined(LEVEL_MAP_AVX2)
// Entries a window of the wide coders looks at, and the room a window needs: every entry gives at
// most one word of the file, and a 16-byte store may start at the window's last word.
constexpr uint64_t WINDOW_CELLS = 64;
constexpr ptrdiff_t WINDOW_BYTES = 2 * WINDOW_CELLS + 16;

// Where the window coders stopped at `base` (the first window not coded, `at` the run's start
// they began at; `ended`: whether the entry before `base` ends a run): the entry the step coder
// goes on from. A run that goes on into that window went out only in part: when it ends on the
// window's first entry (`ends_first`), all but its tile did, and the tile goes out here; else none
// of it did, and the step coder takes it from its start.
inline uint64_t Window_Hand_Over(const uint16_t *map, uint64_t at, uint64_t base, bool ended, bool ends_first,
                                 uint64_t run_start, uint8_t *&out)
{
    if (base == at || ended)
        return base;
    if (!ends_first)
        return run_start;
    out[0] = (uint8_t)(map[base] >> 8);
    out[1] = (uint8_t)map[base];
    out += 2;
    return base + 1;
}

// Every entry of a window gives at most one word of the file: a run of one or two its tile words
// (a run of two with the top bit aside); a longer run its header in the entry before its end and its
// tile in the end. So the words a window keeps are those of run ends and of the entries just before
// them, and the window goes out as those words, compressed to the front, with a header put in place
// of the word before a run's end. A header's length less two is the distance of its entry from the
// kept entry before it (the end of the run before) less one; for any other kept entry that distance
// is one, which tells the headers apart.

// The AVX2 compress of eight 16-bit words by an 8-bit mask: row m's shuffle control moves the words
// whose bits are set to the front, in order, each with its bytes swapped (the file is big-endian),
// and clears the rest; `bytes` is what the kept words fill, `last` the place of the last kept word
// times 256, as the compress leaves a place (far below any place for none).
struct alignas(32) WordCompress {
    uint8_t control[16];
    int32_t last;
    uint32_t bytes;
};

constexpr std::array<WordCompress, 256> Make_Word_Compress()
{
    std::array<WordCompress, 256> rows{};
    for (int m = 0; m < 256; m++) {
        WordCompress &c = rows[m];
        int kept = 0;
        c.last = -0x1000000;
        for (int k = 0; k < 8; k++)
            if (m >> k & 1) {
                c.control[2 * kept] = (uint8_t)(2 * k + 1);
                c.control[2 * kept + 1] = (uint8_t)(2 * k);
                c.last = k << 8;
                kept++;
            }
        c.bytes = (uint32_t)(2 * kept);
        for (int j = 2 * kept; j < 16; j++)
            c.control[j] = 0x80;
    }
    return rows;
}

constexpr std::array<WordCompress, 256> WORD_COMPRESS = Make_Word_Compress();

// Of the 64 entries at w[0...] (w[64] is read too): which end a run, one bit per entry, and whether
// any has the top bit.
struct WindowBits {
    uint64_t ends;
    bool top;
};

// The sign of each word of `a` then `b` (here a compare) as one bit per entry: the packing works
// in 128-bit halves, so the quarters are put back in order.
__attribute__((target("avx2"))) inline uint32_t Word_Signs(__m256i a, __m256i b)
{
    return (uint32_t)_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8));
}

__attribute__((target("avx2"), always_inline)) inline WindowBits Window_Bits(const uint16_t *w)
{
    __m256i here[4], same[4];
    for (int q = 0; q < 4; q++) {
        here[q] = _mm256_loadu_si256((const __m256i *)(w + 16 * q));
        same[q] = _mm256_cmpeq_epi16(here[q], _mm256_loadu_si256((const __m256i *)(w + 16 * q + 1)));
    }
    const __m256i any = _mm256_or_si256(_mm256_or_si256(here[0], here[1]), _mm256_or_si256(here[2], here[3]));
    return {~((uint64_t)Word_Signs(same[2], same[3]) << 32 | Word_Signs(same[0], same[1])),
            !_mm256_testz_si256(any, _mm256_set1_epi16((short)0x8000))};
}

// Codes the map from map[at] (a run's start) in windows of 64 entries while a window and the one
// after it lie inside the map and `room` allows, eight entries a compress; stops at a window where
// no run ends (a long run) or where an entry has the top bit (the step coder takes those; a run
// whose words a window writes has an entry in it, so its top bit shows there). A run that ends in a
// window began at most in the window before, so a header's first byte is 0x80 and its second the
// distance of two places less one. Moves `at` to the first entry not coded and `o` on.
__attribute__((target("avx2"))) void Encode_Windows(const uint16_t *map, uint64_t cells, uint64_t &at, uint8_t *&o,
                                                    const uint8_t *room)
{
    // The place of each entry of a quarter (the compress moves it to the second byte of its word):
    // the window's entries stand at 64 up, so the kept entry before the window (at most 64 back)
    // stays at or above zero.
    const __m256i places = _mm256_setr_epi16(64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79);
    const __m256i one = _mm256_set1_epi16(0x100), header = _mm256_set1_epi16(0x80);
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7,
                                          6, 9, 8, 11, 10, 13, 12, 15, 14);
    uint8_t *out = o;
    uint64_t base = at;
    // Which entries of the window before end a run (as if the entry before `at` did, for none):
    // what the hand-over needs is taken from them once, at the end.
    uint64_t ends_before = 1ull << 63;
    // The place of the last kept entry before the window, times 256 as the places below: then the
    // place before each group of eight goes into the group's first word as it is.
    constexpr int32_t PLACE = 0x100;
    int32_t before = 63 * PLACE;
    WindowBits now = Window_Bits(map + base);
    for (; cells - base > 2 * WINDOW_CELLS && room - out >= WINDOW_BYTES; base += WINDOW_CELLS) {
        const WindowBits next = Window_Bits(map + base + WINDOW_CELLS);
        const uint64_t ends = now.ends;
        if (!ends || now.top)
            break;
        const __m256i *const here = (const __m256i *)(map + base);
        if (ends == ~0ull) {
            // Runs of one only: the window's words as they are.
            for (int q = 0; q < 4; q++)
                _mm256_storeu_si256((__m256i *)out + q, _mm256_shuffle_epi8(_mm256_loadu_si256(here + q), swap));
            out += 2 * WINDOW_CELLS;
            before = 63 * PLACE;
        } else {
            const uint64_t keep = ends | ends >> 1 | next.ends << 63;
            int32_t last = before; // the place of the last kept entry before the group
            for (int q = 0; q < 4; q++) {
                const WordCompress &low = WORD_COMPRESS[(uint8_t)(keep >> 16 * q)];
                const WordCompress &high = WORD_COMPRESS[(uint8_t)(keep >> (16 * q + 8))];
                const __m256i control = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_load_si128((const __m128i *)low.control)),
                    _mm_load_si128((const __m128i *)high.control), 1);
                const int32_t low_last = last;
                last = std::max(last, (64 + 16 * q) * PLACE + low.last);
                const __m256i before_groups = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_cvtsi32_si128(low_last)), _mm_cvtsi32_si128(last), 1);
                last = std::max(last, (64 + 16 * q + 8) * PLACE + high.last);
                // Each kept word's place less the place of the kept word before it.
                const __m256i kept =
                    _mm256_shuffle_epi8(_mm256_add_epi16(places, _mm256_set1_epi16((short)(16 * q))), control);
                const __m256i distance =
                    _mm256_sub_epi16(kept, _mm256_or_si256(_mm256_bslli_epi128(kept, 2), before_groups));
                const __m256i tiles = _mm256_shuffle_epi8(_mm256_loadu_si256(here + q), control);
                const __m256i words =
                    _mm256_blendv_epi8(_mm256_sub_epi16(distance, header), tiles, _mm256_cmpeq_epi16(distance, one));
                _mm_storeu_si128((__m128i *)out, _mm256_castsi256_si128(words));
                out += low.bytes;
                _mm_storeu_si128((__m128i *)out, _mm256_extracti128_si256(words, 1));
                out += high.bytes;
            }
            // From the kept bits rather than the groups' running max: the next window's groups
            // then need not wait for this one's.
            before = (63 - std::countl_zero(keep)) * PLACE;
        }
        ends_before = ends;
        now = next;
    }
    at = Window_Hand_Over(map, at, base, ends_before >> 63, now.ends & 1,
                          base - (uint64_t)std::countl_zero(ends_before), out);
    o = out;
}

// The map coder for processors that compress 16-bit lanes (AVX-512 VBMI2): the same words as
// Encode_Windows keeps, a window of them picked by one compress of their places.

// Which of the 64 entries at w[0...] (w[64] is read too) end a run, one bit per entry, and the
// entries themselves.
struct WiderWindow {
    __m512i low, high; // entries 0..31 and 32..63
    uint64_t ends;
};

__attribute__((target("avx512f,avx512bw"))) inline WiderWindow Wider_Window(const uint16_t *w)
{
    WiderWindow v;
    v.low = _mm512_loadu_si512(w);
    v.high = _mm512_loadu_si512(w + 32);
    const uint64_t low = _mm512_cmpneq_epi16_mask(v.low, _mm512_loadu_si512(w + 1));
    const uint64_t high = _mm512_cmpneq_epi16_mask(v.high, _mm512_loadu_si512(w + 33));
    v.ends = low | high << 32;
    return v;
}

// As Encode_Windows, from map[at] (a run's start): codes window after window while a window and
// the one after it lie inside the map and `room` allows, and stops at a window where no run ends
// (a long run) or where an entry, or one of the next 32, has the top bit (the other coders take
// those). A run begun in the window before is at most 127 long, so its header's first byte is
// 0x80. Moves `at` to the first entry not coded (past a run whose words but its tile went out:
// the tile goes out here) and `o` on.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,lzcnt,popcnt"))) void
Encode_Windows_Wider(const uint16_t *map, uint64_t cells, uint64_t &at, uint8_t *&o, const uint8_t *room)
{
    // Where the entries stand in a window, 64 up (so the end of a run in the window before stays
    // above zero).
    const __m512i lanes = _mm512_add_epi8(
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
                        41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20,
                        19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
        _mm512_set1_epi8(64));
    // Byte j - 1 to byte j; byte j of a vector to both bytes of word j, and byte j + 32 likewise.
    const __m512i down_one = _mm512_sub_epi8(lanes, _mm512_set1_epi8(65));
    const __m512i to_words = _mm512_srli_epi16(_mm512_sub_epi8(lanes, _mm512_set1_epi8(64)), 1);
    const __m512i to_high_words = _mm512_add_epi8(to_words, _mm512_set1_epi8(32));
    const __m512i first_bytes = _mm512_set1_epi16(1);
    constexpr uint64_t SECOND_BYTES = 0xAAAAAAAAAAAAAAAAull;
    const __m512i top = _mm512_set1_epi16((short)0x8000), header = _mm512_set1_epi16(0x80);
    // A window writes two full vectors, the second 64 bytes on, then maybe a tile.
    static_assert(WINDOW_BYTES >= 2 * WINDOW_CELLS + 2, "a window's stores stay in the room");
    uint8_t *out = o;
    uint64_t base = at;
    uint64_t run_start = at; // the start of the run the window's first entry is in
    uint64_t ended = 1;      // whether the entry before the window ends a run
    // The place of the last kept entry before the window, as the window's places count (63: the
    // entry just before it, which ends a run where the coding begins).
    uint32_t before = 63;
    WiderWindow now = Wider_Window(map + base);
    for (; cells - base > 2 * WINDOW_CELLS && room - out >= WINDOW_BYTES; base += WINDOW_CELLS) {
        const WiderWindow next = Wider_Window(map + base + WINDOW_CELLS);
        const uint64_t ends = now.ends;
        if (!ends || _mm512_test_epi16_mask(_mm512_or_si512(_mm512_or_si512(now.low, now.high), next.low), top))
            break;
        const uint64_t before_end = ends >> 1 | next.ends << 63;
        const uint64_t keep = ends | before_end;
        // The kept entries' places, in order, each less the place of the kept entry before it (the
        // one before the window for the first): one for a tile, a run's length less one for its
        // header. No byte compress and expand of the headers between: each word reads its own.
        const __m512i places = _mm512_maskz_compress_epi8(keep, lanes);
        const __m512i distance = _mm512_sub_epi8(
            places, _mm512_mask_permutexvar_epi8(_mm512_set1_epi8((char)before), ~1ull, down_one, places));
        // Those of the first 32 kept words, then of the rest, each to the second byte of its word.
        // Where a header goes (the entry before a run's end that neither ends nor starts a run, as
        // the kept words count) the distance there less 0x80 is 0x80 and the run's length less two
        // as the file has them. The bit gather is one fast instruction on every processor with
        // these compresses.
        const __m512i low_distance = _mm512_maskz_permutexvar_epi8(SECOND_BYTES, to_words, distance);
        const __m512i high_distance = _mm512_maskz_permutexvar_epi8(SECOND_BYTES, to_high_words, distance);
        // The kept words themselves, bytes swapped, picked from the window's 128 bytes by their
        // places: the first byte of kept word j from byte 2e + 1 of the window, the second from
        // byte 2e (e its entry; the places' 64 doubled falls on the index's unread top bit).
        const __m512i twice = _mm512_add_epi8(places, places);
        const __m512i low = _mm512_permutex2var_epi8(
            now.low,
            _mm512_or_si512(_mm512_mask_permutexvar_epi8(_mm512_setzero_si512(), ~0ull, to_words, twice), first_bytes),
            now.high);
        const __m512i high = _mm512_permutex2var_epi8(
            now.low,
            _mm512_or_si512(_mm512_mask_permutexvar_epi8(_mm512_setzero_si512(), ~0ull, to_high_words, twice),
                            first_bytes),
            now.high);
        const uint64_t headers = _pext_u64(before_end & ~ends & ~(ends << 1 | ended), keep);
        _mm512_storeu_si512(out, _mm512_mask_sub_epi16(low, (__mmask32)headers, low_distance, header));
        _mm512_storeu_si512(out + 2 * 32, _mm512_mask_sub_epi16(high, (__mmask32)(headers >> 32), high_distance, header));
        out += 2 * std::popcount(keep);
        before = 63 - (uint32_t)std::countl_zero(keep);
        ended = ends >> 63;
        run_start = base + 64 - (uint64_t)std::countl_zero(ends);
        now = next;
    }
    at = Window_Hand_Over(map, at, base, ended, now.ends & 1, run_start, out);
    o = out;
}
#endif

// The map as runs: one stream over all rows, coded straight into the writer's block (a step
// writes at most 16 bytes: eight plain words, or one run; the last step before the block's end may
// write into the room past it, and the block goes out whole). A number with the top bit would read
// back as a run header: in a run of two it gets a header too, and alone it cannot be coded at all,
// so the coding stops there and the result is false.
bool Encode_Map(DataWriter &file, const uint16_t *map, uint64_t cells)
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
            if (wide && cells - at > 2 * WINDOW_CELLS && end - o >= WINDOW_BYTES) {
                const uint64_t was = at;
                if (wider)
                    Encode_Windows_Wider(map, cells, at, o, end);
                if (at == was)
                    Encode_Windows(map, cells, at, o, end);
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

// The file from its magic (or, with no_magic, from its version byte) into Tile_Plane and the
// water line; false for a version no reader knows, which reads nothing more.
bool Read_Level_File(LevelRead &lr, uint8_t no_magic)
{
    Data_Start(lr.r);
    bool has_version = true;
    if (!no_magic) {
        for (int i = 0; i < 4; i++)
            if (Data_Byte(lr.r) != (uint8_t)"BLEV"[i]) {
                Data_Rewind(lr.r);
                has_version = false;
                break;
            }
    }
    const uint8_t version = has_version ? Data_Byte(lr.r) : 0;
    switch (version) {
    case 0:
        Load_Level_V1(lr);
        break;
    case 1:
        Load_Level_V2(lr);
        break;
    case 2:
    case 3:
    case 4:
        Load_Level_V3(lr, (uint8_t)(version - 2));
        break;
    case 255:
        Load_Level_V2_Plus(lr);
        break;
    default:
        Data_Finish(lr.r);
        return false;
    }
    Data_Finish(lr.r);
    return true;
}

} // namespace

void Load_Level_Real(uint8_t no_magic)
{
    Registers[REG_CAMERA_X] = Registers[REG_CAMERA_Y] = 0;
    Free_Tile_Planes();
    LevelRead lr{};
    Read_Level_File(lr, no_magic);
    if (lr.r.failed) {
        Blankify_Level();
        AddMessagef("Bad level file %s", levfile);
        return;
    }
    Set_Level_Bounds();
}

bool Check_Level_Real(uint8_t no_magic, uint8_t *planes)
{
    // The same reading into planes of its own, freed again: the level in use and its water line
    // stay as they are.
    TilePlane *const level = Tile_Plane;
    const uint8_t count = Num_Tile_Planes;
    const int32_t water = Registers[REG_WATER_LINE];
    Tile_Plane = nullptr;
    Num_Tile_Planes = 0;
    LevelRead lr{};
    lr.quiet = true;
    const bool known = Read_Level_File(lr, no_magic);
    *planes = Num_Tile_Planes;
    const bool good = known && !lr.r.failed;
    Free_Tile_Planes();
    Tile_Plane = level;
    Num_Tile_Planes = count;
    Registers[REG_WATER_LINE] = water;
    return good;
}

void Load_Level(const char *name)
{
    if (!packopen(name)) {
        Blankify_Level();
        AddMessagef("Can't open %s", name);
        return;
    }
    Keep_File_Name(levfile, sizeof levfile, name);
    Load_Level_Real(0);
    packclose();
}

#if defined(LEVEL_MAP_AVX2)
// Every processor with these compresses has the bit gather the coder uses too; asked all the same.
bool Level_Map_Wider_Coding =
    SysCpuHasAvx512Bytes() && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
#else
bool Level_Map_Wider_Coding = false;
#endif

bool Save_Level_Real(uint8_t no_magic, FILE *out)
{
    DataWriter file(out);
    if (!no_magic)
        Put_Bytes(file, (const uint8_t *)"BLEV", 4);
    Put_Byte(file, 4);
    Put_Byte(file, Num_Tile_Planes);
    for (int i = 0; i < Num_Tile_Planes; i++) {
        const TilePlane &p = Tile_Plane[i];
        Put_Byte(file, p.kind);
        Put_Long(file, p.width);
        Put_Long(file, p.height);
        if (p.kind >= 1 && p.kind <= 5) {
            const uint32_t lines = Plane_Scroll_Lines(p.kind, p.width, p.height);
            for (uint32_t l = 0; l < lines; l++) {
                Put_Word(file, (uint32_t)p.line_wrap[l]);
                Put_Byte(file, p.line_speeds[l]);
            }
            Put_Word(file, (uint32_t)p.wrap_count);
            Put_Byte(file, p.plane_speed);
        }
        Put_Word(file, p.flags);
        if (!Encode_Map(file, p.map, (uint64_t)p.width * p.height))
            return false;
        Put_Word(file, p.pal_offset);
    }
    Put_Byte(file, (uint32_t)(Registers[REG_WATER_LINE] / 256));
    Put_Byte(file, (uint32_t)(Registers[REG_WATER_LINE] % 256));
    return true;
}

void Save_Level(const char *name)
{
    // A map the coding cannot hold stops the coder: the file written beside the real one is then
    // dropped and the real one stays as it was, with no pass over the maps before.
    Save_Data_File(name, [](FILE *file) { return Save_Level_Real(0, file); });
}

void Blankify_Level()
{
    New_Planes(3);
    for (int i = 0; i < 3; i++) {
        Tile_Plane_Init(&Tile_Plane[i], i == 0 ? 1 : 0, 80, 60);
        Tile_Plane[i].flags = i == 0 ? 1 : 0;
    }
    struct RegisterValue {
        uint32_t first, last;
        int32_t value;
    };
    const RegisterValue defaults[] = {
        {REG_WATER_LINE, REG_WATER_LINE, 340},
        {REG_CAMERA_X, REG_CAMERA_Y, 0},
        {REG_LEFT_BOUND_P0, REG_TOP_BOUND_P1, 0},
        {REG_RIGHT_BOUND_P0, REG_RIGHT_BOUND_P1, 320},
        {REG_BOTTOM_BOUND_P0, REG_BOTTOM_BOUND_P1, 200},
        {REG_TARGET_LEFT_P0, REG_TARGET_TOP_P1, 0},
        {REG_TARGET_RIGHT_P0, REG_TARGET_RIGHT_P1, 320},
        {REG_TARGET_BOTTOM_P0, REG_TARGET_BOTTOM_P1, 200},
        {REG_WRAP_X_ON_P0, REG_PLANE_OFFSET_Y_P1, 0},
        {REG_WRAP_WIDTH_P0, REG_WRAP_WIDTH_P1, 320},
        {REG_WRAP_HEIGHT_P0, REG_WRAP_HEIGHT_P1, 200},
    };
    for (const RegisterValue &d : defaults)
        for (uint32_t reg = d.first; reg <= d.last; reg++)
            Registers[reg] = d.value;
}
