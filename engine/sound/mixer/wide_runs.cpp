// The runs of runs.h eight frames at a time with AVX2: the lanes hold eight successive frames, a
// frame's sample index is its phase accumulator divided by 44100 (a multiply and shift, exact for
// every 32-bit accumulator), and the samples are gathered as 32-bit words from which the lane
// keeps the sample's own bits. Frames left over past the last eight are made one at a time.
#include "sound/mixer/runs.h"

#include "base/sys.h"

#include <immintrin.h>

RunWidth Mixer_Run_Width = RunWidth::Widest;

bool Wide_Runs()
{
    return Mixer_Run_Width == RunWidth::Widest && SysCpuHasAvx2();
}

namespace {

// x / 44100 = (x x 0xBE37C63B) >> 47 for every 32-bit x, here in each 32-bit lane.
__attribute__((target("avx2"))) inline __m256i Steps(__m256i x)
{
    const __m256i magic = _mm256_set1_epi64x(0xBE37C63BLL);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, magic), 47);
    // The odd lanes' quotients land in the high halves of the 64-bit products shifted by 15.
    const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), magic), 15);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

// The accumulators of frames 0-7: phase + j x rate.
__attribute__((target("avx2"))) inline __m256i First_Lanes(uint32_t phase, uint32_t rate)
{
    return _mm256_add_epi32(_mm256_set1_epi32(int32_t(phase)),
                            _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int32_t(rate))));
}

} // namespace

__attribute__((target("avx2"))) uint32_t Wide_Effect_Run(const int8_t *p, uint32_t phase, uint32_t rate, int32_t *sums,
                                                         uint32_t frames)
{
    __m256i at = First_Lanes(phase, rate);
    const __m256i eight = _mm256_set1_epi32(int32_t(8 * rate));
    uint32_t j = 0;
    if (rate < 2 * MIXER_RATE) {
        // Eight frames step at most 14 bytes on: their bytes lie in the 16 from the first frame's,
        // which are read once and spread over the lanes by a byte shuffle (in each half of the
        // register alike, so the 16 bytes go to both halves).
        const __m256i zero_rest = _mm256_set1_epi32(int32_t(0x80808000u));
        for (; j + 8 <= frames; j += 8) {
            const __m256i steps = Steps(at);
            const int32_t first = _mm256_cvtsi256_si32(steps);
            const __m256i window = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + first)));
            const __m256i picks = _mm256_or_si256(_mm256_sub_epi32(steps, _mm256_set1_epi32(first)), zero_rest);
            const __m256i bytes = _mm256_srai_epi32(_mm256_slli_epi32(_mm256_shuffle_epi8(window, picks), 24), 24);
            __m256i *s = reinterpret_cast<__m256i *>(sums + j);
            _mm256_storeu_si256(s, _mm256_add_epi32(_mm256_loadu_si256(s), bytes));
            at = _mm256_add_epi32(at, eight);
        }
    } else {
        for (; j + 8 <= frames; j += 8) {
            const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int *>(p), Steps(at), 1);
            const __m256i bytes = _mm256_srai_epi32(_mm256_slli_epi32(words, 24), 24);
            __m256i *s = reinterpret_cast<__m256i *>(sums + j);
            _mm256_storeu_si256(s, _mm256_add_epi32(_mm256_loadu_si256(s), bytes));
            at = _mm256_add_epi32(at, eight);
        }
    }
    return Effect_Run(p, phase + j * rate, rate, sums + j, frames - j);
}

__attribute__((target("avx2"))) uint32_t Wide_Wave_Run(const int8_t *p, uint32_t phase, uint32_t rate, uint32_t volume,
                                                       uint32_t *music, uint32_t frames)
{
    __m256i at = First_Lanes(phase, rate);
    const __m256i eight = _mm256_set1_epi32(int32_t(8 * rate));
    const __m256i vol = _mm256_set1_epi32(int32_t(volume));
    uint32_t j = 0;
    if (rate < 2 * MIXER_RATE) {
        // Four frames step at most 6 frames on: the two bytes of each lie in the 16 bytes from the
        // first one's, read once for frames 0-3 (the low half of the register) and once for frames
        // 4-7 (the high half). The shuffle puts a frame's left byte in the high byte of the low
        // 16-bit half and its right byte in that of the high half; shifting the halves down by 8
        // keeps their signs, which is the packed word right x 65536 + (left modulo 65536).
        const __m256i pick = _mm256_set1_epi32(0x01800080);
        const __m256i per_step = _mm256_set1_epi32(0x02000200);
        for (; j + 8 <= frames; j += 8) {
            const __m256i steps = Steps(at);
            const int32_t low = _mm256_cvtsi256_si32(steps), high = _mm256_extract_epi32(steps, 4);
            const __m256i window = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 2 * low))),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 2 * high)), 1);
            const __m256i from = _mm256_setr_epi32(low, low, low, low, high, high, high, high);
            const __m256i picks = _mm256_add_epi32(pick, _mm256_mullo_epi32(_mm256_sub_epi32(steps, from), per_step));
            const __m256i words = _mm256_srai_epi16(_mm256_shuffle_epi8(window, picks), 8);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(music + j), _mm256_mullo_epi32(words, vol));
            at = _mm256_add_epi32(at, eight);
        }
    }
    return Wave_Run(p, phase + j * rate, rate, volume, music + j, frames - j);
}

__attribute__((target("avx2"))) uint32_t Wide_Tracker_Run(const int16_t *d, uint32_t phase, uint32_t rate, int32_t volume,
                                                          int32_t left_gain, int32_t right_gain, uint32_t *left,
                                                          uint32_t *right, uint32_t frames)
{
    // With a gain g x 65536, (gain x v) >> 23 is (g x v) >> 7, which stays in 32 bits.
    const __m256i vol = _mm256_set1_epi32(volume);
    const __m256i lg = _mm256_set1_epi32(left_gain / 65536), rg = _mm256_set1_epi32(right_gain / 65536);
    __m256i at = First_Lanes(phase, rate);
    const __m256i eight = _mm256_set1_epi32(int32_t(8 * rate));
    uint32_t j = 0;
    for (; j + 8 <= frames; j += 8) {
        const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int *>(d), Steps(at), 2);
        // The sample's high byte, signed: sample >> 8.
        const __m256i s = _mm256_srai_epi32(_mm256_slli_epi32(words, 16), 24);
        // |s x volume| stays below 2^31: 128 x 65025 x 255.
        const __m256i v = _mm256_srai_epi32(_mm256_mullo_epi32(s, vol), 19);
        __m256i *l = reinterpret_cast<__m256i *>(left + j);
        __m256i *r = reinterpret_cast<__m256i *>(right + j);
        _mm256_storeu_si256(l, _mm256_add_epi32(_mm256_loadu_si256(l), _mm256_srai_epi32(_mm256_mullo_epi32(lg, v), 7)));
        _mm256_storeu_si256(r, _mm256_add_epi32(_mm256_loadu_si256(r), _mm256_srai_epi32(_mm256_mullo_epi32(v, rg), 7)));
        at = _mm256_add_epi32(at, eight);
    }
    return Tracker_Run<false>(d, phase + j * rate, rate, volume, left_gain, right_gain, left + j, right + j,
                              frames - j);
}
