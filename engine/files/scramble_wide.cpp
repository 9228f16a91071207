// The archive scramble's wider steps: block reads unscrambled 32 bytes at a time with AVX2 and 64
// with AVX-512. The plain form (scramble.cpp) calls them where the processor has them and is what
// the tests compare them with.
#include "files/scramble.h"

#if defined(PACK_AVX2)

#include <cstring>
#include <immintrin.h>

// The groups of PackUnscrambleBlock two at a time: 32 bytes at bytes[0..count) whose first lies at
// `offset` (a multiple of 16) while 32 are left; returns how many were done.
__attribute__((target("avx2"))) size_t PackUnscrambleWide(uint8_t *bytes, size_t count, uint32_t offset,
                                                         const uint8_t table[16])
{
    // Each group's table entry sixteen times, group 0's once more after group 15: two groups in a
    // row are one load.
    uint8_t group_keys[17 * 16];
    for (int g = 0; g < 17; g++)
        memset(group_keys + g * 16, table[g & 15], 16);
    const __m256i keys = _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)table));
    // Lane j of `products` holds the product for byte 4j of the 32, and adding F, 2F and 3F gives
    // bytes 4j+1, 4j+2 and 4j+3. Their top bytes are gathered by word blends and shifts (no packs):
    // byte 4j+m comes from the product for 4j+m.
    constexpr uint32_t F = PACK_MIX_FACTOR;
    __m256i products = _mm256_add_epi32(_mm256_set1_epi32((int)(offset * F)),
                                        _mm256_setr_epi32(0, (int)(4 * F), (int)(8 * F), (int)(12 * F),
                                                          (int)(16 * F), (int)(20 * F), (int)(24 * F), (int)(28 * F)));
    const __m256i one = _mm256_set1_epi32((int)F);
    const __m256i two = _mm256_set1_epi32((int)(2 * F));
    const __m256i three = _mm256_set1_epi32((int)(3 * F));
    const __m256i next = _mm256_set1_epi32((int)(32 * F));
    const __m256i odd_bytes = _mm256_set1_epi32((int)0xFF00FF00u);
    size_t i = 0;
    for (; count - i >= 32; i += 32, offset += 32) {
        const __m256i p1 = _mm256_add_epi32(products, one);
        const __m256i p2 = _mm256_add_epi32(products, two);
        const __m256i p3 = _mm256_add_epi32(products, three);
        // Bytes 4j and 4j+2 in the low bytes of the words, 4j+1 and 4j+3 in the high ones.
        const __m256i even = _mm256_srli_epi16(_mm256_blend_epi16(_mm256_srli_epi32(products, 16), p2, 0xAA), 8);
        const __m256i odd = _mm256_and_si256(_mm256_blend_epi16(_mm256_srli_epi32(p1, 16), p3, 0xAA), odd_bytes);
        products = _mm256_add_epi32(products, next);
        const __m256i groups = _mm256_loadu_si256((const __m256i *)(group_keys + ((offset >> 4) & 15) * 16));
        const __m256i mix = _mm256_add_epi8(_mm256_or_si256(even, odd), groups);
        __m256i *b = (__m256i *)(bytes + i);
        _mm256_storeu_si256(b, _mm256_xor_si256(_mm256_sub_epi8(_mm256_loadu_si256(b), mix), keys));
    }
    return i;
}

// The same four groups at a time with AVX-512: 64 bytes at bytes[0..count) whose first lies at
// `offset` (a multiple of 16) while 64 are left; returns how many were done. The top bytes of the
// four product vectors are gathered by two byte permutes and one blend.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t
PackUnscrambleWider(uint8_t *bytes, size_t count, uint32_t offset, const uint8_t table[16])
{
    // Each group's table entry sixteen times, groups 0-2 once more after group 15: four groups in
    // a row are one load.
    uint8_t group_keys[19 * 16];
    for (int g = 0; g < 19; g++)
        memset(group_keys + g * 16, table[g & 15], 16);
    uint8_t table4[64];
    for (int b = 0; b < 64; b++)
        table4[b] = table[b & 15];
    const __m512i keys = _mm512_loadu_si512(table4);
    // Lane j of `products` holds the product for byte 4j of the 64; adding F, 2F and 3F gives
    // bytes 4j+1, 4j+2 and 4j+3. Byte 4j+m of the mix is the top byte of lane j of vector m: the
    // first permute takes it from vectors 0 and 1 (m even, odd), the second from 2 and 3.
    constexpr uint32_t F = PACK_MIX_FACTOR;
    __m512i products = _mm512_add_epi32(
        _mm512_set1_epi32((int)(offset * F)),
        _mm512_mullo_epi32(_mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60),
                           _mm512_set1_epi32((int)F)));
    const __m512i one = _mm512_set1_epi32((int)F);
    const __m512i two = _mm512_set1_epi32((int)(2 * F));
    const __m512i three = _mm512_set1_epi32((int)(3 * F));
    const __m512i next = _mm512_set1_epi32((int)(64 * F));
    uint8_t tops[64];
    for (int b = 0; b < 64; b++)
        tops[b] = (uint8_t)((b & 1) * 64 + (b & ~3) + 3);
    const __m512i top_of = _mm512_loadu_si512(tops);
    const __mmask64 from_second = 0xCCCCCCCCCCCCCCCCull;
    size_t i = 0;
    for (; count - i >= 64; i += 64, offset += 64) {
        const __m512i p1 = _mm512_add_epi32(products, one);
        const __m512i p2 = _mm512_add_epi32(products, two);
        const __m512i p3 = _mm512_add_epi32(products, three);
        const __m512i first = _mm512_permutex2var_epi8(products, top_of, p1);
        const __m512i second = _mm512_permutex2var_epi8(p2, top_of, p3);
        products = _mm512_add_epi32(products, next);
        const __m512i groups = _mm512_loadu_si512(group_keys + ((offset >> 4) & 15) * 16);
        const __m512i mix = _mm512_add_epi8(_mm512_mask_blend_epi8(from_second, first, second), groups);
        uint8_t *b = bytes + i;
        _mm512_storeu_si512(b, _mm512_xor_si512(_mm512_sub_epi8(_mm512_loadu_si512(b), mix), keys));
    }
    return i;
}

#endif
