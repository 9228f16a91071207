// The level map coding's wider steps: AVX2 decoders of short run groups, plain words, stretches and
// mixed windows, the AVX-512 window decoder, and the AVX2 and AVX-512 window coders. The plain form
// (levelmap.cpp) calls them where the processor has them and is what the tests compare them with.
#include "game/levelmap.h"

#if defined(LEVEL_MAP_AVX2)

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <immintrin.h>

// The AVX-512 code below writes a few intrinsics in their masked form with every lane selected
// (extracting, aligning, broadcasting, byte permutes): the same instructions, but GCC 12 builds the
// plain forms' unused operand from a self-initialised variable that its uninitialised-use warnings
// report in optimised builds.

namespace level_map {

// ---------------------------------------------------------------------------
// Decoding.
// ---------------------------------------------------------------------------

namespace {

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

// Bytes a window of Decode_Word_Windows may read from its start (its 32 words, and after its last
// header 32 words more from the word after that header's tile) and entries it may write from its
// place on (sixteen runs of 16, and a store of 32 entries past them).
constexpr size_t WORD_WINDOW_BYTES = 2 + 64 + 2 + 64;
constexpr size_t WORD_WINDOW_CELLS = 16 * 16 + 32;
// Windows of at most this many run headers go out as stretches of words between their runs;
// windows of more as one store per word.
constexpr int WORD_WINDOW_FEW_RUNS = 3;
// Windows in a row of runs alone (no plain word), after which Decode_Word_Windows leaves the map to
// Decode_Run_Groups, which stores such runs in pairs.
constexpr int WORD_WINDOW_RUNS_ONLY = 2;
// The stores of a window of many runs are made this many windows later: its places and tiles go to
// memory as vectors, and reading them back before those stores have landed waits for them.
constexpr uint32_t WORD_WINDOW_DELAY = 4, WORD_WINDOW_RING = 8;

// A window of many runs, as Decode_Word_Windows leaves it for its stores: each
// word's tile and place in the window's output (a run's header its run's tile; a tile word its own,
// at the place of what follows, which writes over it).
struct WordWindow {
    alignas(32) uint16_t tile[32];
    alignas(32) uint16_t at[32];
    uint16_t *w; // the window's first place
};

__attribute__((target("avx2"), always_inline)) inline void Make_Word_Window_Stores(const WordWindow &s)
{
#pragma GCC unroll 32
    for (int k = 0; k < 32; k++)
        _mm256_storeu_si256((__m256i *)(s.w + s.at[k]), _mm256_set1_epi16((short)s.tile[k]));
}

// Each 16-bit lane of `x` from the lane before it, lane 0 from the last lane of `before`.
__attribute__((target("avx2"), always_inline)) inline __m256i Word_Lanes_Up(__m256i x, __m256i before)
{
    return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(before, x, 0x21), 14);
}

// Inclusive sum of the 16-bit lanes of `x` up to each lane.
__attribute__((target("avx2"), always_inline)) inline __m256i Word_Sums(__m256i x)
{
    const __m256i last_of_half = _mm256_set1_epi16(0x0F0E);
    x = _mm256_add_epi16(x, _mm256_slli_si256(x, 2));
    x = _mm256_add_epi16(x, _mm256_slli_si256(x, 4));
    x = _mm256_add_epi16(x, _mm256_slli_si256(x, 8));
    const __m256i low_total = _mm256_shuffle_epi8(x, last_of_half);
    return _mm256_add_epi16(x, _mm256_permute2x128_si256(low_total, low_total, 0x08));
}

// The words of `r` as the file has them (bytes swapped), their first byte's top bit flipped by
// `flip`, as numbers (bytes swapped back by `swap`): a header's run length less two. The flipped
// word as it stands is no such measure: for a length less two of 256 h + l its high byte is l and
// its low byte h.
__attribute__((target("avx2"), always_inline)) inline __m256i Header_Number(__m256i r, __m256i flip, __m256i swap)
{
    return _mm256_shuffle_epi8(_mm256_xor_si256(r, flip), swap);
}

// Plain words and runs of up to 16 in any mix, 32 words (64 bytes) a window while WORD_WINDOW_BYTES
// bytes and WORD_WINDOW_CELLS entries are left; moves `p` and `o` on. The run headers of a window
// come as a bit mask (a word after a header is its tile; a header in the last word takes its tile
// from the next window's first word, which then counts as a tile). A window of few runs (literal
// stretches) goes out as its words, byte-swapped 16 to a store, with sixteen copies of each run's
// tile between them: a few stores a run, none per word. A window of more runs has each word's tile
// and place made at once (a prefix sum of the lengths) and stores sixteen copies of each tile at
// its place, in order, WORD_WINDOW_DELAY windows later; no branch per word or per run (a tile word
// stores too, at the place of what follows it). Entries past what a store makes are written over by what
// follows. Stops at a window of another shape (a run over 16, a tile with the top bit) and after
// WORD_WINDOW_RUNS_ONLY windows in a row of runs alone.
__attribute__((target("avx2,bmi,popcnt"))) void Decode_Word_Windows(const uint8_t *&p, const uint8_t *in_end,
                                                                    uint16_t *&o, const uint16_t *out_end)
{
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7,
                                          6, 9, 8, 11, 10, 13, 12, 15, 14);
    const __m256i two = _mm256_set1_epi16(2), one = _mm256_set1_epi16(1);
    // A run of up to 16: its length less two at most 14.
    const __m256i flip = _mm256_set1_epi16(0x80), fourteen = _mm256_set1_epi16(14);
    WordWindow ring[WORD_WINDOW_RING];
    uint32_t filled = 0, pending = 0; // windows whose places are in the ring, and those not yet stored
    const uint8_t *i = p;
    uint16_t *w = o;
    uint32_t carried = 0; // the last window ended with a header: this one starts with its tile
    int runs_only = 0;
    while ((size_t)(in_end - i) >= WORD_WINDOW_BYTES && (size_t)(out_end - w) >= WORD_WINDOW_CELLS) {
        // The words as the file has them (bytes swapped): a header's top bit is bit 7 of its lane;
        // the lane's high byte is its length less two once the window is found to hold runs of up
        // to 16 only (whose first byte is 0x80).
        const __m256i r0 = _mm256_loadu_si256((const __m256i *)i);
        const __m256i r1 = _mm256_loadu_si256((const __m256i *)(i + 32));
        const __m256i f0 = _mm256_slli_epi16(r0, 8), f1 = _mm256_slli_epi16(r1, 8);
        // Saturated to bytes, a word keeps its sign; the packing works in 128-bit halves.
        const uint32_t heads =
            (uint32_t)_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(f0, f1), 0xD8));
        const uint32_t tiles = heads << 1 | carried;
        const __m256i h0 = _mm256_srai_epi16(f0, 15), h1 = _mm256_srai_epi16(f1, 15);
        // A tile with the top bit, or a run over 16 entries.
        const __m256i over =
            _mm256_or_si256(_mm256_and_si256(_mm256_subs_epu16(Header_Number(r0, flip, swap), fourteen), h0),
                            _mm256_and_si256(_mm256_subs_epu16(Header_Number(r1, flip, swap), fourteen), h1));
        if ((heads & tiles) || !_mm256_testz_si256(over, over))
            break;
        runs_only = (runs_only + 1) & -(int)((heads | tiles) == ~0u);
        if (runs_only == WORD_WINDOW_RUNS_ONLY)
            break;
        if (std::popcount(heads) <= WORD_WINDOW_FEW_RUNS) {
            for (; pending; pending--)
                Make_Word_Window_Stores(ring[(filled - pending) % WORD_WINDOW_RING]);
            // Stretches: from the word after the last run (or the carried tile) on, 32 words out
            // at a time, each run's copies after the words before it.
            uint32_t from = carried;
            uint16_t *at = w;
            for (uint32_t left = heads;; left = _blsr_u32(left)) {
                const __m256i words0 = _mm256_loadu_si256((const __m256i *)(i + 2 * from));
                const __m256i words1 = _mm256_loadu_si256((const __m256i *)(i + 2 * from + 32));
                _mm256_storeu_si256((__m256i *)at, _mm256_shuffle_epi8(words0, swap));
                _mm256_storeu_si256((__m256i *)(at + 16), _mm256_shuffle_epi8(words1, swap));
                if (!left)
                    break;
                const uint32_t k = _tzcnt_u32(left);
                at += k - from;
                _mm256_storeu_si256((__m256i *)at, _mm256_set1_epi16((short)(i[2 * k + 2] << 8 | i[2 * k + 3])));
                at += i[2 * k + 1] + 2;
                from = k + 2;
            }
            carried = heads >> 31;
            w = at + (32 + carried - from);
            i += 64;
            continue;
        }
        // Many runs: each word's length (a header's run, 1 for a plain word, 0 for a tile) and
        // place, and its tile (a header's the word after it), swapped as the entries have them.
        const __m256i t0 = Word_Lanes_Up(h0, _mm256_set1_epi16((short)-(int)carried)), t1 = Word_Lanes_Up(h1, h0);
        const __m256i len0 =
            _mm256_andnot_si256(t0, _mm256_blendv_epi8(one, _mm256_add_epi16(_mm256_srli_epi16(r0, 8), two), h0));
        const __m256i len1 =
            _mm256_andnot_si256(t1, _mm256_blendv_epi8(one, _mm256_add_epi16(_mm256_srli_epi16(r1, 8), two), h1));
        const __m256i e0 = Word_Sums(len0);
        const __m256i e1 = _mm256_add_epi16(
            Word_Sums(len1), _mm256_permute4x64_epi64(_mm256_shuffle_epi8(e0, _mm256_set1_epi16(0x0F0E)), 0xFF));
        if (pending == WORD_WINDOW_DELAY)
            Make_Word_Window_Stores(ring[(filled - pending--) % WORD_WINDOW_RING]);
        WordWindow *const now = &ring[filled++ % WORD_WINDOW_RING];
        pending++;
        const __m256i n0 = _mm256_loadu_si256((const __m256i *)(i + 2));
        const __m256i n1 = _mm256_loadu_si256((const __m256i *)(i + 34));
        _mm256_store_si256((__m256i *)now->tile, _mm256_shuffle_epi8(_mm256_blendv_epi8(r0, n0, h0), swap));
        _mm256_store_si256((__m256i *)(now->tile + 16), _mm256_shuffle_epi8(_mm256_blendv_epi8(r1, n1, h1), swap));
        _mm256_store_si256((__m256i *)now->at, _mm256_sub_epi16(e0, len0));
        _mm256_store_si256((__m256i *)(now->at + 16), _mm256_sub_epi16(e1, len1));
        now->w = w;
        w += (uint16_t)_mm256_extract_epi16(e1, 15);
        i += 64;
        carried = heads >> 31;
    }
    for (; pending; pending--)
        Make_Word_Window_Stores(ring[(filled - pending) % WORD_WINDOW_RING]);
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

} // namespace

// The wide decoders in turn while one of them moves on.
__attribute__((target("avx2"))) void Decode_Wide(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o,
                                                 const uint16_t *out_end, bool wider)
{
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
            Decode_Word_Windows(p, in_end, o, out_end);
    }
}

// ---------------------------------------------------------------------------
// Coding.
// ---------------------------------------------------------------------------

namespace {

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

} // namespace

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

namespace {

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

} // namespace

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

} // namespace level_map

#endif
