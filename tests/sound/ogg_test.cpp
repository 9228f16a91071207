// Ogg Vorbis music through the decoder the engine links: streams encoded here with libvorbisenc and
// a silent stream written bit by bit, posted as the game thread posts them and rendered with the
// null output.
#include "files/bfile.h"
#include "game_fixture.h"
#include "oggart.h"
#include "silent_vorbis.h"
#include "testsupport.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <gmock/gmock.h>
#include <random>
#include <string>
#include <vector>

namespace {

// A file image over bytes the test keeps.
struct Image {
    std::string bytes;
    BFile file;
    explicit Image(std::string b) : bytes(std::move(b))
    {
        file.data = (uint8_t *)bytes.data();
        file.size = (uint32_t)bytes.size();
    }
};

// `frames` of a sine of `period` samples at `level` of full scale, on `channels` channels.
std::vector<float> Tone(int frames, double period, float level, int channels)
{
    std::vector<float> out;
    for (int i = 0; i < frames; i++) {
        const float v = level * (float)std::sin(2.0 * M_PI * i / period);
        for (int c = 0; c < channels; c++)
            out.push_back(v);
    }
    return out;
}

std::vector<int16_t> Render_Left(uint32_t frames)
{
    std::vector<int16_t> out(2 * size_t(frames));
    Headless_Render_Audio(out.data(), frames);
    std::vector<int16_t> left;
    for (uint32_t i = 0; i < frames; i++)
        left.push_back(out[2 * i]);
    return left;
}

// Where the signal crosses zero upwards, in [from, to).
std::vector<size_t> Rising(const std::vector<int16_t> &s, size_t from, size_t to)
{
    std::vector<size_t> at;
    for (size_t i = from + 1; i < to; i++) {
        if (s[i - 1] < 0 && s[i] >= 0)
            at.push_back(i);
    }
    return at;
}

// The signal follows a tone of `period` at a byte level of `level` (times volume 64) in [from, to):
// every period within one sample, the peaks within the decoder's error.
void Expect_Tone(const std::vector<int16_t> &s, size_t from, size_t to, int period, int level)
{
    const std::vector<size_t> rising = Rising(s, from, to);
    ASSERT_GE(rising.size(), (to - from) / period - 2);
    for (size_t i = 1; i < rising.size(); i++)
        EXPECT_NEAR(double(rising[i] - rising[i - 1]), period, 1.0) << "crossing " << i;
    int peak = 0;
    for (size_t i = from; i < to; i++)
        peak = std::max(peak, int(s[i]));
    EXPECT_NEAR(peak, level * 64, 4 * 64);
}

constexpr int RATE = 44100;

TEST(OggMusic, AToneDecodesAsATone)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        Reset_Sound_Mixer();
        Image tone(Ogg_Vorbis_Bytes(Tone(RATE / 2, 100, 0.5f, channels), channels, RATE, 0.5f));
        ASSERT_FALSE(tone.bytes.empty());
        Play_Ogg(&tone.file);
        Next_Ogg(nullptr); // once
        Service_Audio();
        ASSERT_NE(Vorbis, nullptr);
        const std::vector<int16_t> s = Render_Left(RATE / 2 + 1000);
        // Clear of the encoder's start and end.
        Expect_Tone(s, 2000, RATE / 2 - 2000, 100, 64);
        EXPECT_EQ(Vorbis, nullptr) << "played once";
        for (size_t i = RATE / 2 + 100; i < s.size(); i++)
            ASSERT_EQ(s[i], 0) << "frame " << i;
        KillOgg();
        Service_Audio();
    }
}

TEST(OggMusic, AnIntroductionThenItsLoop)
{
    constexpr int INTRO = 8820, LOOP = 4410;
    Image intro(Ogg_Vorbis_Bytes(Tone(INTRO, 100, 0.5f, 2), 2, RATE, 0.5f));
    Image loop(Ogg_Vorbis_Bytes(Tone(LOOP, 49, 0.25f, 2), 2, RATE, 0.5f));
    Play_Ogg(&intro.file);
    Next_Ogg(&loop.file);
    Service_Audio();
    ASSERT_NE(VorbisCpy, VorbisIn);
    const std::vector<int16_t> s = Render_Left(INTRO + 3 * LOOP);
    Expect_Tone(s, 1000, INTRO - 1000, 100, 64);
    Expect_Tone(s, INTRO + 1000, INTRO + LOOP - 500, 49, 32);
    EXPECT_EQ(Vorbis, VorbisCpy);
    // Each pass of the loop decodes the same frames from its start.
    for (int i = 0; i < LOOP; i++)
        ASSERT_EQ(s[INTRO + LOOP + i], s[INTRO + 2 * LOOP + i]) << "frame " << i;

    // Music that loops as a whole keeps one decoder.
    Play_Ogg(&loop.file);
    Service_Audio();
    EXPECT_EQ(VorbisCpy, VorbisIn);
    const std::vector<int16_t> again = Render_Left(2 * LOOP);
    for (int i = 0; i < LOOP; i++)
        ASSERT_EQ(again[i], again[LOOP + i]) << "frame " << i;
}

TEST(OggMusic, ASilentStreamWrittenByHandHasExactlyItsFrames)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const SilentVorbis shape{channels, 22050, 8, 11, -1};
        const int64_t frames = Silent_Vorbis_Frames(shape);
        ASSERT_EQ(frames, 1280);
        Image silent(Silent_Vorbis_Stream(shape));
        int error = -1;
        OggStream *stream = Open_Ogg_Stream(silent.file.data, silent.file.size, error);
        ASSERT_NE(stream, nullptr) << "error " << error;
        for (int pass = 0; pass < 2; pass++) {
            int16_t frame[2] = {1, 1};
            int64_t count = 0;
            while (stb_vorbis_get_samples_byte_interleaved(stream, frame)) {
                ASSERT_EQ(frame[0], 0);
                ASSERT_EQ(frame[1], 0);
                count++;
                ASSERT_LE(count, frames);
            }
            EXPECT_EQ(count, frames) << "pass " << pass;
            stream->Rewind();
        }
        delete stream;

        // Looped by the mixer: it plays on past its end.
        Play_Ogg(&silent.file);
        Service_Audio();
        Render_Left(uint32_t(3 * frames));
        EXPECT_NE(Vorbis, nullptr);
        KillOgg();
        Service_Audio();
    }
}

TEST(OggMusic, ADamagedImageIsReportedWhenPostedAndStaysSilent)
{
    std::string bytes = Ogg_Vorbis_Bytes(Tone(4410, 100, 0.5f, 2), 2, RATE, 0.5f);
    bytes[29] ^= 0x55; // inside the identification header: its page's checksum fails
    Image damaged(bytes);
    Play_Ogg(&damaged.file);
    EXPECT_THAT(MessageStrings[MESSAGE_LINES - 2], testing::MatchesRegex("vorbis_open_memory error: [1-9][0-9]*"));
    // The following part is the same image, opened again (the first was dropped as failed).
    EXPECT_THAT(LastMessage(), testing::MatchesRegex("\\(next\\) vorbis_open_memory error: [1-9][0-9]*"));
    EXPECT_EQ(OggPlaying, nullptr);
    Service_Audio();
    EXPECT_EQ(Vorbis, nullptr);
    for (int16_t v : Render_Left(2000))
        ASSERT_EQ(v, 0);

    // No image at all: "Vorbis Error" never shows for it, the decoder reports it.
    BFile empty;
    Play_Ogg(&empty);
    EXPECT_THAT(LastMessage(), testing::ContainsRegex("vorbis_open_memory error: [1-9]"));
}

// The decoder reads pages without their checksums and sizes its memory by header fields it does not
// check: such images are refused before it sees them, with its own codes.
TEST(OggMusic, ImagesTheDecoderCannotTrustAreRefused)
{
    const std::string good = Silent_Vorbis_Stream(SilentVorbis{});
    std::string flipped = good;
    flipped[good.size() - 1] ^= 1; // an audio packet's byte: the last page's checksum fails
    SilentVorbis huge_vendor, huge_codebook, many_entries;
    huge_vendor.vendor_length = 0x7FFFFFFF;
    huge_codebook.codebook_entries = 1 << 20;
    huge_codebook.codebook_dimensions = 1 << 15;
    many_entries.codebook_entries = 1 << 12; // a real (if odd) codebook: the decoder decides
    const struct Case {
        const char *what;
        std::string bytes;
        int code; // 21 invalid stream, 20 invalid setup, 10 unexpected end, 30 no capture pattern
    } cases[] = {
        {"a byte changed", flipped, 21},
        {"cut inside a page", good.substr(0, good.size() - 1), 10},
        {"bytes after the last page", good + "x", 10},
        {"not Ogg", "RIFF" + good.substr(4), 30},
        {"a vendor longer than the header", Silent_Vorbis_Stream(huge_vendor), 20},
        {"a codebook too large for the decoder", Silent_Vorbis_Stream(huge_codebook), 20},
    };
    for (const Case &c : cases) {
        int error = 0;
        OggStream *stream = Open_Ogg_Stream((const uint8_t *)c.bytes.data(), (uint32_t)c.bytes.size(), error);
        EXPECT_EQ(stream, nullptr) << c.what;
        EXPECT_EQ(error, c.code) << c.what;
        delete stream;
    }
    int error = -1;
    OggStream *stream = Open_Ogg_Stream((const uint8_t *)good.data(), (uint32_t)good.size(), error);
    EXPECT_NE(stream, nullptr) << error;
    delete stream;
    const std::string odd = Silent_Vorbis_Stream(many_entries);
    stream = Open_Ogg_Stream((const uint8_t *)odd.data(), (uint32_t)odd.size(), error);
    EXPECT_EQ(error, stream ? 0 : 20) << "refused only by the decoder";
    delete stream;

    Image hostile(Silent_Vorbis_Stream(huge_vendor));
    Play_Ogg(&hostile.file);
    EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 2]), "vorbis_open_memory error: 20");
}

// The pages of an Ogg image with their checksums made right again (after a change to their bodies),
// so that what the decoder is given passes the page checks and reaches it. A page that does not
// parse ends the walk.
void Fix_Page_Checksums(std::string &bytes)
{
    for (size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
        const size_t header = 27 + uint8_t(bytes[at + 26]);
        if (at + header > bytes.size())
            return;
        size_t body = 0;
        for (size_t i = 27; i < header; i++)
            body += uint8_t(bytes[at + i]);
        if (at + header + body > bytes.size())
            return;
        const uint32_t crc =
            Ogg_Page_Crc(reinterpret_cast<const uint8_t *>(bytes.data()) + at, uint32_t(header + body));
        for (int k = 0; k < 4; k++)
            bytes[at + 22 + k] = char(crc >> (8 * k));
        at += header + body;
    }
}

// Where the packet bytes of an image lie: every page body.
std::vector<size_t> Body_Bytes(const std::string &bytes)
{
    std::vector<size_t> at_bytes;
    for (size_t at = 0; at + 27 <= bytes.size();) {
        const size_t header = 27 + uint8_t(bytes[at + 26]);
        size_t body = 0;
        for (size_t i = 27; i < header; i++)
            body += uint8_t(bytes[at + i]);
        for (size_t i = 0; i < body; i++)
            at_bytes.push_back(at + header + i);
        at += header + body;
    }
    return at_bytes;
}

// Streams whose headers and audio packets are damaged behind right checksums: each is refused, or
// opens and decodes (twice, rewound in between) to its end without a fault (ASan) or a hang.
TEST(OggMusic, DamagedPacketsBehindRightChecksumsOpenOrAreRefusedWithoutFault)
{
    SilentVorbis mono;
    mono.channels = 1;
    const std::string streams[] = {Ogg_Vorbis_Bytes(Tone(4410, 100, 0.5f, 2), 2, RATE, 0.3f),
                                   Ogg_Vorbis_Bytes(Tone(2000, 37, 0.9f, 1), 1, 22050, -0.1f),
                                   Silent_Vorbis_Stream(SilentVorbis{}), Silent_Vorbis_Stream(mono)};
    std::mt19937 random(9797);
    const int rounds = Test_Rounds(1500);
    int opened = 0;
    for (int round = 0; round < rounds; round++) {
        std::string bytes = streams[round % 4];
        const std::vector<size_t> body = Body_Bytes(bytes);
        // Most changes in the first pages (the headers, which size the decoder's tables).
        const int changes = 1 + int(random() % 6);
        for (int k = 0; k < changes; k++) {
            const size_t pick = random() % 3 ? random() % std::min<size_t>(body.size(), 600) : random() % body.size();
            const size_t at = body[pick];
            bytes[at] = random() % 2 ? char(random()) : char(bytes[at] ^ (1 << (random() % 8)));
        }
        // Now and then a page's granule position (the decoder's count of frames), which no check
        // looks at.
        if (random() % 4 == 0) {
            std::vector<size_t> pages;
            for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
                pages.push_back(at);
            const size_t page = pages[random() % pages.size()];
            for (int k = 6; k < 14 && page + k < bytes.size(); k++)
                bytes[page + k] = char(random());
        }
        Fix_Page_Checksums(bytes);
        SCOPED_TRACE("round " + std::to_string(round));
        int error = 0;
        OggStream *stream = Open_Ogg_Stream((const uint8_t *)bytes.data(), (uint32_t)bytes.size(), error);
        if (!stream) {
            EXPECT_NE(error, 0);
            continue;
        }
        opened++;
        for (int pass = 0; pass < 2; pass++) {
            int channels = 0;
            float **samples = nullptr;
            for (int blocks = 0; blocks < 4000 && stream->Next_Block(channels, samples) > 0; blocks++)
                ASSERT_TRUE(channels >= 1 && channels <= 255);
            stream->Rewind();
        }
        delete stream;
    }
    EXPECT_GT(opened, 0) << "some damage leaves a stream the decoder takes";
}

TEST(OggMusic, AnOggJingleInterruptsTheMusicAndGivesItBack)
{
    Image jingle(Ogg_Vorbis_Bytes(Tone(2205, 49, 0.5f, 2), 2, RATE, 0.5f));
    Music.resize(1);
    Music[0].type = 4;
    Music[0].ogg_first = &jingle.file;
    NumMusics = 1;
    SoundSample music;
    music.data = (int8_t *)malloc(2 * 100);
    for (int i = 0; i < 200; i++)
        music.data[i] = 20;
    music.length = 100;
    music.rate = 44100;
    Play_Music(&music);
    Service_Audio();
    EXPECT_EQ(Render_Left(10)[9], 20 * 64);

    Play_Sound_Overpower(0);
    Service_Audio();
    ASSERT_NE(VorbJingle, nullptr);
    EXPECT_EQ(Choose_Renderer(), SU_OggJingle);
    const std::vector<int16_t> s = Render_Left(4000);
    Expect_Tone(s, 300, 1900, 49, 64);
    EXPECT_EQ(VorbJingle, nullptr);
    EXPECT_EQ(Killed_SFX, 0);
    EXPECT_EQ(musvol, 0);
    musvol = 64;
    EXPECT_EQ(Render_Left(1)[0], 20 * 64) << "the music again";
    Music[0].ogg_first = nullptr;
    Free_Sound_Sample(music);
    Reset_Sound_Mixer();
}

} // namespace
