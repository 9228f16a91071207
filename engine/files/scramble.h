// The archive scramble's block reads: one entry point, whose plain form (byte by byte, and groups
// of 16 bytes with the SSE2 every x86-64 processor has) is the reference of the wider steps
// (scramble_wide.cpp: 32 bytes with AVX2, 64 with AVX-512), taken where the processor has them and
// Pack_Wide_Steps and Pack_Wider_Steps allow.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#define PACK_AVX2 1
#endif

// The offset mix multiplies the offset by this constant (Knuth's multiplicative hash).
constexpr uint32_t PACK_MIX_FACTOR = 2654435761u;

// PackUnscrambleByte over the `count` bytes of a block whose first byte lies at `offset`.
void PackUnscrambleBlock(uint8_t *bytes, size_t count, uint32_t offset, const uint8_t table[16]);

#if defined(PACK_AVX2)
// The wider steps over bytes[0..count) whose first lies at `offset` (a multiple of 16), 32 bytes
// (AVX2) or 64 (AVX-512) at a time while that many are left; each returns how many it did. Declared
// with the instructions their definitions use.
__attribute__((target("avx2"))) size_t PackUnscrambleWide(uint8_t *bytes, size_t count, uint32_t offset,
                                                         const uint8_t table[16]);
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t
PackUnscrambleWider(uint8_t *bytes, size_t count, uint32_t offset, const uint8_t table[16]);
#endif
