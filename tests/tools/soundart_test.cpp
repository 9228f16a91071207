/*
 * Tests the sound description parser, the wave writer read back by the engine's Parse_Wave, and
 * the Ogg Vorbis encoder decoded by the engine's stream. Parse_Sound_Description fills a format
 * and one value per channel per frame, or returns false with an error naming the line.
 * Float_Samples turns those integer values into floats for Ogg_Vorbis_Bytes.
 */
#include "oggart.h"
#include "soundart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SoundArt, DescriptionsBecomeSampleValues)
{
    // 8-bit values sit around 128, so silence is 128, while 16-bit silence is 0; "silence 2" in
    // stereo gives four values. "tone 2 1 0.5" at 8 bits: 128 + 0.5 * 128 = 192.
    struct Case {
        const char *text;
        WaveFormat format;
        std::vector<int32_t> values;
    } cases[] = {
        {"# a comment\nformat 2 16 44100\nsilence 2\n", {2, 16, 44100}, {0, 0, 0, 0}},
        {"format 1 8 8000\nsilence 1\nsamples 1 255 # raw\n", {1, 8, 8000}, {128, 1, 255}},
        // A quarter of the rate: 0, peak, 0, -peak.
        {"format 1 16 4\ntone 4 1 1\n", {1, 16, 4}, {0, 32767, 0, -32767}},
        {"format 1 8 4\ntone 2 1 0.5\n", {1, 8, 4}, {128, 192}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        WaveFormat f;
        std::vector<int32_t> values;
        std::string error;
        ASSERT_TRUE(Parse_Sound_Description(c.text, f, values, error)) << error;
        EXPECT_EQ(f.channels, c.format.channels);
        EXPECT_EQ(f.bits, c.format.bits);
        EXPECT_EQ(f.rate, c.format.rate);
        EXPECT_EQ(values, c.values);
    }

    // Noise is the same for the same seed, and within its level.
    WaveFormat f;
    std::vector<int32_t> a, b;
    std::string error;
    // "noise 100 0.25 7" gives 100 frames at level 0.25 with seed 7; a quarter of 32768 is the
    // bound 8192.
    ASSERT_TRUE(Parse_Sound_Description("format 1 16 8000\nnoise 100 0.25 7\n", f, a, error));
    ASSERT_TRUE(Parse_Sound_Description("format 1 16 8000\nnoise 100 0.25 7\n", f, b, error));
    EXPECT_EQ(a, b);
    for (int32_t v : a)
        EXPECT_LE(std::abs(v), 8192);
}

TEST(SoundArt, BadDescriptionsNameTheLine)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"silence 3\n", "line 1: the format line comes first"},
        {"format 3 16 44100\n", "line 1: format wants channels (1, 2), bits (8, 16) and a rate (1-192000)"},
        {"format 1 8 8000\nsamples 256\n", "line 2: a sample value out of the format's range"},
        {"format 2 8 8000\nsamples 1\n", "line 2: samples of a stereo sound come in pairs"},
        {"format 1 8 8000\n\nsilence 999999999\n", "line 3: a count of frames (at most a minute in all) follows the word"},
        {"format 1 8 8000\nbeep 3\n", "line 2: unknown word (format, silence, tone, noise, samples)"},
        {"", "no format line"},
    };
    // A fresh format, value list and error for each case.
    for (const Case &c : cases) {
        WaveFormat f;
        std::vector<int32_t> values;
        std::string error;
        EXPECT_FALSE(Parse_Sound_Description(c.text, f, values, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// The file the engine's own loader reads back.
TEST(SoundArt, WaveFilesParse)
{
    const std::string bytes = Wave_File_Bytes({1, 8, 11025}, {10, 20, 30});
    WaveHeader h;
    // Parse_Wave returns 1 on success; size counts data bytes, 3 for three 8-bit mono samples.
    ASSERT_EQ(Parse_Wave("t.wav", (const uint8_t *)bytes.data(), bytes.size(), h), 1);
    EXPECT_EQ(h.channels, 1);
    EXPECT_EQ(h.bits, 8);
    EXPECT_EQ(h.rate, 11025u);
    EXPECT_EQ(h.size, 3u);
    EXPECT_EQ(h.data[2], 30);
}

} // namespace

namespace {

TEST(OggArt, EncodedSamplesDecodeToTheirLength)
{
    // 8-bit values are centred on 128 and scaled by 1/128, so 255 gives 127/128; 16-bit values are
    // scaled by 1/32768, so 16384 gives 0.5.
    EXPECT_EQ(Float_Samples({0, 128, 255}, 8), (std::vector<float>{-1.0f, 0.0f, 127.0f / 128}));
    EXPECT_EQ(Float_Samples({-32768, 16384}, 16), (std::vector<float>{-1.0f, 0.5f}));
    // Three channels give an empty string rather than a file.
    EXPECT_TRUE(Ogg_Vorbis_Bytes({0, 0, 0}, 3, 44100, 0.4f).empty());

    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        std::vector<float> samples;
        // 3000 frames: the sample count is frames times channels.
        for (int i = 0; i < 3000 * channels; i++)
            samples.push_back(0.25f * float(std::sin(i * 0.05)));
        const std::string bytes = Ogg_Vorbis_Bytes(samples, channels, 22050, 0.4f);
        ASSERT_EQ(bytes.substr(0, 4), "OggS");
        // Encoding the same samples twice must give identical bytes.
        EXPECT_EQ(Ogg_Vorbis_Bytes(samples, channels, 22050, 0.4f), bytes) << "the same samples, the same file";
        int error = -1;
        std::unique_ptr<OggStream> stream(Open_Ogg_Stream((const uint8_t *)bytes.data(), uint32_t(bytes.size()), error));
        ASSERT_TRUE(stream) << error;
        int16_t frame[2];
        int frames = 0;
        // Counts decoded frames until the stream runs out; a two-slot buffer holds one stereo
        // frame.
        while (stb_vorbis_get_samples_byte_interleaved(stream.get(), frame))
            frames++;
        EXPECT_EQ(frames, 3000);
    }
}

} // namespace
