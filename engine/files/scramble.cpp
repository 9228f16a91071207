// The archive scramble over a block read whole (PackUnscrambleByte for every byte): the plain form,
// the reference of its wider steps (scramble_wide.cpp).
#include "files/files.h"
#include "files/scramble.h"

#include "base/sys.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool Pack_Wide_Steps = SysCpuHasAvx2();
bool Pack_Wider_Steps = SysCpuHasAvx512Bytes();

// Within 16 bytes that start at a multiple of 16 the mix takes one table entry and the xor the table
// in order, and the products of the offset mix step by a constant from byte to byte, so a group is a
// few vector operations: SSE2 here, and where the processor has them the AVX2 and AVX-512 steps.
void PackUnscrambleBlock(uint8_t *bytes, size_t count, uint32_t offset, const uint8_t table[16])
{
    size_t i = 0;
    for (; i < count && (offset & 15); i++, offset++)
        bytes[i] = PackUnscrambleByte(bytes[i], offset, table);
#if defined(PACK_AVX2)
    if (Pack_Wide_Steps && Pack_Wider_Steps && i < count) {
        const size_t done = PackUnscrambleWider(bytes + i, count - i, offset, table);
        i += done;
        offset += (uint32_t)done;
    }
    if (Pack_Wide_Steps && i < count) {
        const size_t done = PackUnscrambleWide(bytes + i, count - i, offset, table);
        i += done;
        offset += (uint32_t)done;
    }
#endif
#if defined(__SSE2__)
    const __m128i keys = _mm_loadu_si128((const __m128i *)table);
    const __m128i step = _mm_set_epi32(3 * PACK_MIX_FACTOR, 2 * PACK_MIX_FACTOR, PACK_MIX_FACTOR, 0);
    const __m128i four = _mm_set1_epi32(4 * PACK_MIX_FACTOR);
    for (; count - i >= 16; i += 16, offset += 16) {
        // The top byte of (offset + k) * factor for k = 0..15, then packed to bytes (each fits).
        const __m128i p0 = _mm_add_epi32(_mm_set1_epi32((int)(offset * PACK_MIX_FACTOR)), step);
        const __m128i p1 = _mm_add_epi32(p0, four);
        const __m128i p2 = _mm_add_epi32(p1, four);
        const __m128i p3 = _mm_add_epi32(p2, four);
        const __m128i low = _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24));
        const __m128i high = _mm_packs_epi32(_mm_srli_epi32(p2, 24), _mm_srli_epi32(p3, 24));
        const __m128i mix = _mm_add_epi8(_mm_packus_epi16(low, high), _mm_set1_epi8((char)table[(offset >> 4) & 15]));
        __m128i *b = (__m128i *)(bytes + i);
        _mm_storeu_si128(b, _mm_xor_si128(_mm_sub_epi8(_mm_loadu_si128(b), mix), keys));
    }
#endif
    for (; i < count; i++, offset++)
        bytes[i] = PackUnscrambleByte(bytes[i], offset, table);
}
