// Many palette indices at a time: the transparent copies of the 8-bit blitters blend vectors
// and words of indices rather than testing each index for 0 with a branch.
#pragma once

#include <cstdint>
#include <cstring>

// Members whose rows are long enough to gain from wider vectors are compiled twice on x86-64,
// once for AVX2, and the processor picks at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define YARV_BLITTER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define YARV_BLITTER_CLONES
#endif

namespace blit_rows {

using Bytes16 = uint8_t __attribute__((vector_size(16)));

// Unaligned loads and stores of a word or vector of indices.
template <typename T>
inline T Load(const uint8_t *p)
{
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
inline void Store(uint8_t *p, T v)
{
    memcpy(p, &v, sizeof v);
}

inline uint64_t Load8(const uint8_t *p) { return Load<uint64_t>(p); }
inline Bytes16 Load16(const uint8_t *p) { return Load<Bytes16>(p); }
inline void Store8(uint8_t *p, uint64_t v) { Store(p, v); }
inline void Store16(uint8_t *p, Bytes16 v) { Store(p, v); }

// The bytes of source where they are not 0, those of target elsewhere.
inline uint64_t Blend8(uint64_t source, uint64_t target)
{
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    // High bit of each byte set when the byte is not 0, without carries between bytes.
    const uint64_t high = (((source & low7) + low7) | source) & ~low7;
    const uint64_t mask = (high >> 7) * 0xFF;
    return (source & mask) | (target & ~mask);
}

inline Bytes16 Blend16(Bytes16 source, Bytes16 target)
{
    return source != 0 ? source : target;
}

// Copies n indices but 0 onto target. The compiler vectorises this itself, in the widest
// vectors of each clone.
inline void Blend_Row(uint8_t *target, const uint8_t *source, int n)
{
    for (int i = 0; i < n; i++)
        target[i] = source[i] != 0 ? source[i] : target[i];
}

// The same reading source from source[0] down to source[1 - n], by byte-swapped words, since a
// reversing byte shuffle is slow before SSSE3. The last vector or word overlaps the one before
// rather than falling back to bytes: blending the same source twice gives the same pixels.
inline void Blend_Row_Backwards(uint8_t *target, const uint8_t *source, int n)
{
    const auto word = [&](int i) { return __builtin_bswap64(Load8(source - i - 7)); };
    if (n >= 16) {
        const auto vector = [&](int i) {
            const uint64_t halves[2] = {word(i), word(i + 8)};
            return Load<Bytes16>(reinterpret_cast<const uint8_t *>(halves));
        };
        int i = 0;
        for (; i + 16 <= n; i += 16)
            Store16(target + i, Blend16(vector(i), Load16(target + i)));
        if (i < n)
            Store16(target + n - 16, Blend16(vector(n - 16), Load16(target + n - 16)));
    } else if (n >= 8) {
        Store8(target, Blend8(word(0), Load8(target)));
        Store8(target + n - 8, Blend8(word(n - 8), Load8(target + n - 8)));
    } else {
        for (int i = 0; i < n; i++)
            target[i] = source[-i] != 0 ? source[-i] : target[i];
    }
}

} // namespace blit_rows
