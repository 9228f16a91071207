// The run-length coding of the level maps (level files of versions 2-4): one entry point each way,
// the plain coder and decoder its reference, and the wider steps of processors with AVX2 and
// AVX-512 (levelmap_wide.cpp) taken where the processor has them and the choices below allow.
#pragma once

#include "game/datafile.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define LEVEL_MAP_AVX2 1
#endif

// Decodes the coded map of `cells` entries from the reader into `map`; false for a run that passes
// the end (or a reader that fails).
bool Decode_Level_Map(DataReader &r, uint16_t *map, uint64_t cells);
// Codes the map of `cells` entries into the writer; false at a lone entry with the top bit, which
// the coding cannot hold (nothing after it is written).
bool Encode_Level_Map(DataWriter &file, const uint16_t *map, uint64_t cells);

// Longest run of the map coding: 15 bits hold the length less two.
constexpr uint32_t LONGEST_RUN = 0x7FFF + 2;

#if defined(LEVEL_MAP_AVX2)
namespace level_map {

// The wide decoders in turn (short run groups, plain words and stretches, then mixed windows, or
// with `wider` the AVX-512 windows) while one of them moves on; moves `p` and `o` on.
__attribute__((target("avx2"))) void Decode_Wide(const uint8_t *&p, const uint8_t *in_end, uint16_t *&o,
                                                 const uint16_t *out_end, bool wider);

// Entries a window of the wide coders looks at, and the room a window needs: every entry gives at
// most one word of the file, and a 16-byte store may start at the window's last word.
constexpr uint64_t WINDOW_CELLS = 64;
constexpr ptrdiff_t WINDOW_BYTES = 2 * WINDOW_CELLS + 16;

// The window coders (AVX2, and the one that compresses 16-bit lanes with AVX-512): code the map
// from map[at] (a run's start) window by window while they can, moving `at` and `o` on; `at`
// unchanged where they code nothing.
// Each is declared with the instructions its definition uses.
__attribute__((target("avx2"))) void Encode_Windows(const uint16_t *map, uint64_t cells, uint64_t &at, uint8_t *&o,
                                                    const uint8_t *room);
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,lzcnt,popcnt"))) void
Encode_Windows_Wider(const uint16_t *map, uint64_t cells, uint64_t &at, uint8_t *&o, const uint8_t *room);

} // namespace level_map
#endif
