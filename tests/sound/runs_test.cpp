// The mixer's runs eight frames at a time (AVX2) against the same runs frame by frame, whatever the
// renderer would pick on this processor.
#include "base/sys.h"
#include "fast_paths.h"
#include "sound/mixer/runs.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One run: its frames, rate and phase, and its volume (up to the most a wide tracker run takes) and
// gains (whole multiples of 65536, the left one below zero at the far right).
struct Mixer_Run {
    uint32_t frames, rate, phase, volume;
    int32_t left_gain, right_gain;
};

// Every run length from 1 to 1100, at rates on both sides of two steps a frame (below it the wide
// effect and wave runs pick their samples out of one load, above it they gather them or go frame
// by frame) and at the fastest a run takes, from phases across a step; then random runs up to
// the longest.
std::vector<Mixer_Run> Mixer_Runs()
{
    const uint32_t rates[] = {1, 4410, 22050, 44099, 44100, 44101, 2 * MIXER_RATE - 1, 2 * MIXER_RATE,
                              2 * MIXER_RATE + 1, 250000, RUN_RATE};
    const uint32_t phases[] = {0, 1, 22050, MIXER_RATE - 1};
    uint32_t random = 99;
    const auto below = [&](uint32_t n) {
        random = random * 1103515245u + 12345u;
        return (random >> 4) % n;
    };
    std::vector<Mixer_Run> runs;
    for (uint32_t frames = 1; frames <= 1100; frames++)
        runs.push_back({frames, rates[frames % std::size(rates)], phases[frames / 3 % std::size(phases)],
                        below(1 << 24) + 1, int32_t(below(258) - 1) * 65536, int32_t(below(258) - 1) * 65536});
    for (int round = 0, rounds = Test_Rounds(300); round < rounds; round++)
        runs.push_back({1 + below(RUN_FRAMES), below(2) ? 1 + below(2 * MIXER_RATE) : 1 + below(RUN_RATE),
                        below(MIXER_RATE), below(1 << 24) + 1, int32_t(below(258) - 1) * 65536,
                        int32_t(below(258) - 1) * 65536});
    return runs;
}

// `count` random values of T, allocated to that size.
template <typename T>
std::unique_ptr<T[]> Random_Samples(size_t count, uint32_t seed)
{
    std::unique_ptr<T[]> samples(new T[count]);
    for (size_t i = 0; i < count; i++) {
        seed = seed * 1103515245u + 12345u;
        samples[i] = T(seed >> 9);
    }
    return samples;
}

// Each kind of run gives the same sums or words and ends at the same phase. The samples hold what
// the run reads and the room the wide runs may read past it, no more, so a read past that shows.
TEST(MixerRuns, WideRunsGiveWhatFramesOneAtATimeGive)
{
    const std::vector<Mixer_Run> runs = Mixer_Runs();
    On_Each_Fast_Path(
        {{"eight frames at a time", SysCpuHasAvx2(), [] {}}},
        [&] {
            for (size_t k = 0; k < runs.size(); k++) {
                const Mixer_Run &r = runs[k];
                SCOPED_TRACE(testing::Message() << "run " << k << ": " << r.frames << " frames at " << r.rate
                                                << " from " << r.phase);
                const uint64_t steps = (r.phase + uint64_t(r.frames - 1) * r.rate) / MIXER_RATE + 1;
                {
                    const auto bytes = Random_Samples<int8_t>(steps + EFFECT_READ_ROOM, uint32_t(k));
                    std::vector<int32_t> plain(r.frames, int32_t(k)), wide = plain;
                    EXPECT_EQ(Wide_Effect_Run(bytes.get(), r.phase, r.rate, wide.data(), r.frames),
                              Effect_Run(bytes.get(), r.phase, r.rate, plain.data(), r.frames));
                    EXPECT_EQ(wide, plain) << "effect";
                }
                {
                    const auto bytes = Random_Samples<int8_t>(2 * (steps + WAVE_READ_ROOM), uint32_t(k));
                    std::vector<uint32_t> plain(r.frames), wide(r.frames);
                    EXPECT_EQ(Wide_Wave_Run(bytes.get(), r.phase, r.rate, r.volume, wide.data(), r.frames),
                              Wave_Run(bytes.get(), r.phase, r.rate, r.volume, plain.data(), r.frames));
                    EXPECT_EQ(wide, plain) << "wave music";
                }
                {
                    const auto samples = Random_Samples<int16_t>(steps + TRACKER_READ_ROOM, uint32_t(k));
                    std::vector<uint32_t> plain_left(r.frames, uint32_t(k)), plain_right = plain_left;
                    std::vector<uint32_t> wide_left = plain_left, wide_right = plain_left;
                    EXPECT_EQ(Wide_Tracker_Run(samples.get(), r.phase, r.rate, int32_t(r.volume), r.left_gain,
                                               r.right_gain, wide_left.data(), wide_right.data(), r.frames),
                              Tracker_Run<false>(samples.get(), r.phase, r.rate, r.volume, r.left_gain, r.right_gain,
                                                 plain_left.data(), plain_right.data(), r.frames));
                    EXPECT_EQ(wide_left, plain_left) << "tracker";
                    EXPECT_EQ(wide_right, plain_right) << "tracker";
                }
                if (HasFailure())
                    break;
            }
        },
        [] {});
}

} // namespace
