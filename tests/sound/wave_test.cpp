/*
 * Builds wave files, either through Wave_File_Bytes or chunk by chunk with the helpers below,
 * writes them into a game folder and checks what Load_Wave and Load_Wave_Mono make of them.
 * Load_Wave gives interleaved signed 8-bit stereo frames. Load_Wave_Mono joins up to three files
 * into one signed 8-bit buffer, which loop_start, end and tail_end split into start, loop and
 * tail. Other tests cover the default sound used when a file can't be opened, odd and rejected
 * layouts, and loading through one shared WaveBuffer. Samples kept in loaded are freed in
 * TearDown.
 */
#include "game_fixture.h"
#include "packfixture.h"
#include "soundart.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Encodes v as four little-endian bytes, lowest first: 0x00000108 gives the bytes 08 01 00 00.
std::string Le32s(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; i++)
        s += (char)(v >> (8 * i));
    return s;
}

// The length field counts the body only, and one zero pad byte follows an odd body, so a 3-byte
// body writes a length of 3 and takes 12 bytes in all.
std::string Chunk(const std::string &id, const std::string &body)
{
    return id + Le32s((uint32_t)body.size()) + body + (body.size() & 1 ? std::string(1, '\0') : "");
}

// A "fmt " body: PCM, channels, rate, bits.
std::string FmtBody(uint16_t channels, uint32_t rate, uint16_t bits)
{
    // Cuts the 16-byte format body out of a file made with no samples, since the RIFF header, the
    // WAVE tag and the fmt chunk's id and length fill the first 20 bytes. WaveFormat is
    // brace-built as {channels, bits, rate}, which is not the order of this function's parameters.
    std::string b = Wave_File_Bytes({channels, bits, rate}, {}).substr(20, 16);
    return b;
}

std::string Riff(const std::string &chunks)
{
    // The RIFF length counts the WAVE tag as well as the chunks, hence the extra 4.
    return "RIFF" + Le32s((uint32_t)chunks.size() + 4) + "WAVE" + chunks;
}

std::vector<int8_t> Bytes(const int8_t *from, const int8_t *to)
{
    return std::vector<int8_t>(from, to);
}

class WaveLoading : public ::testing::Test {
protected:
    GameFolderFixture fx;
    std::vector<SoundSample> loaded;
    void SetUp() override { fx.Enter(); }
    void TearDown() override
    {
        for (SoundSample &s : loaded)
            Free_Sound_Sample(s);
    }
    void Put(const std::string &name, const WaveFormat &f, const std::vector<int32_t> &values)
    {
        fx.Write(name, Wave_File_Bytes(f, values));
    }
    // Appends an empty sample, loads the file into it and expects a result of 1, returning the
    // element just added to loaded.
    SoundSample &Stereo(const std::string &name)
    {
        loaded.emplace_back();
        EXPECT_EQ(Load_Wave(name.c_str(), loaded.back()), 1);
        return loaded.back();
    }
    SoundSample &Mono(const char *a, const char *b = nullptr, const char *c = nullptr)
    {
        loaded.emplace_back();
        EXPECT_EQ(Load_Wave_Mono(a, b, c, loaded.back()), 1);
        return loaded.back();
    }
    // A default sound of four 16-bit stereo frames (high bytes 1..8) in a data folder.
    void Default_Sound()
    {
        fx.root.Write("data/sfx/sfx000.wav",
                      Wave_File_Bytes({2, 16, 22050}, {0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800}));
        // Load_Default_Sound looks for sfx/sfx000.wav under DataFolder, as the failing test's
        // message shows, so DataFolder is pointed at the data subfolder written above.
        snprintf(DataFolder, sizeof DataFolder, "%s", fx.root.Sub("data").c_str());
        ASSERT_TRUE(Load_Default_Sound());
    }
};

TEST_F(WaveLoading, EveryFormatBecomesStereoBytes)
{
    // 16-bit samples keep their high byte (0xFF80 gives -1, 0x80FF gives -128), 8-bit unsigned
    // samples lose 128 (129 gives 1), and each mono sample is written to both channels (200 gives
    // 72, 72). The sample still reports the file's own channels and bits.
    struct Case {
        WaveFormat format;
        std::vector<int32_t> values;
        std::vector<int8_t> frames;
    } cases[] = {
        {{2, 16, 8000}, {0x1234, (int32_t)0xFF80, 0x7F00, (int32_t)0x80FF}, {0x12, -1, 127, -128}},
        {{2, 8, 8000}, {0, 128, 255, 129}, {-128, 0, 127, 1}},
        {{1, 16, 8000}, {0x0500, (int32_t)0xFB00}, {5, 5, -5, -5}},
        {{1, 8, 8000}, {0, 200}, {-128, -128, 72, 72}},
    };
    for (const Case &c : cases) {
        Put("w.wav", c.format, c.values);
        SoundSample &s = Stereo("w.wav");
        EXPECT_EQ(s.length, c.frames.size() / 2);
        EXPECT_EQ(Bytes(s.data, s.data + 2 * s.length), c.frames);
        EXPECT_EQ(s.rate, 8000u);
        EXPECT_EQ(s.channels, c.format.channels);
        EXPECT_EQ(s.bits, c.format.bits);
    }
}

TEST_F(WaveLoading, MonoIsTheFloorAverage)
{
    // Stereo is folded to the floor of the two channels' average: high bytes 16 and 3 give 9.5,
    // stored as 9, while -3 and 0 give -1.5, stored as -2. The 8-bit values 130 and 129 first
    // become 2 and 1.
    struct Case {
        WaveFormat format;
        std::vector<int32_t> values;
        std::vector<int8_t> samples;
    } cases[] = {
        {{2, 16, 8000}, {0x1000, 0x0300, (int32_t)0xFD00, 0x00FF}, {9, -2}},
        {{2, 8, 8000}, {130, 129, 126, 127}, {1, -2}},
        {{1, 16, 8000}, {0x0700, (int32_t)0x8000}, {7, -128}},
        {{1, 8, 8000}, {0, 255}, {-128, 127}},
    };
    for (const Case &c : cases) {
        Put("m.wav", c.format, c.values);
        SoundSample &s = Mono("m.wav");
        EXPECT_EQ(Bytes(s.data, s.end), c.samples);
        EXPECT_EQ(s.loop_start, s.data);
        EXPECT_EQ(s.tail_end, nullptr);
    }
}

TEST_F(WaveLoading, StartLoopAndTailFromThreeFiles)
{
    Put("a.wav", {1, 8, 11025}, {129, 130, 131});
    Put("b.wav", {1, 8, 22050}, {140, 141});
    Put("c.wav", {1, 8, 8000}, {150, 151, 152, 153});
    // Each file's bytes, less 128, follow one another: a gives 1 to 3 as the start, b gives 12 and
    // 13 as the loop, and c gives 22 to 25 as the tail. Only the first file's rate is kept.
    SoundSample &three = Mono("a.wav", "b.wav", "c.wav");
    EXPECT_EQ(Bytes(three.data, three.tail_end), (std::vector<int8_t>{1, 2, 3, 12, 13, 22, 23, 24, 25}));
    EXPECT_EQ(three.loop_start, three.data + 3);
    EXPECT_EQ(three.end, three.data + 5);
    EXPECT_EQ(three.rate, 11025u);

    SoundSample &two = Mono("a.wav", "b.wav");
    EXPECT_EQ(two.loop_start, two.data + 3);
    EXPECT_EQ(two.end, two.data + 5);
    EXPECT_EQ(two.tail_end, nullptr);

    // A second file of another format is read in the first's: 16-bit stereo bytes as 8-bit mono.
    Put("s.wav", {2, 16, 8000}, {0x0180});
    SoundSample &mixed = Mono("a.wav", "s.wav");
    // The single 16-bit value 0x0180 is stored as the bytes 80 01, which as unsigned 8-bit samples
    // less 128 give 0 and -127.
    EXPECT_EQ(Bytes(mixed.loop_start, mixed.end), (std::vector<int8_t>{0, -127}));
}

TEST_F(WaveLoading, AMissingFilePlaysTheDefaultSound)
{
    Default_Sound();
    Put("a.wav", {1, 8, 11025}, {129});
    SoundSample &s = Mono("a.wav", "gone.wav");
    EXPECT_EQ(LastMessage(), "Can't open gone.wav");
    // The default sound's four frames folded to mono in the first file's format (8-bit mono).
    EXPECT_EQ(s.end - s.loop_start, 16);
    // Byte 1 is the high byte of the default sound's first value 0x100, read as an unsigned 8-bit
    // sample: 1 - 128.
    EXPECT_EQ(s.loop_start[1], 1 - 128);

    // A missing stereo file still loads with result 1, as the default sound's own frames at its
    // rate of 22050.
    SoundSample &music = Stereo("x.wav");
    EXPECT_EQ(LastMessage(), "Can't open x.wav");
    EXPECT_EQ(Bytes(music.data, music.data + 8), (std::vector<int8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(music.rate, 22050u);
}

TEST_F(WaveLoading, WithoutADefaultSoundAMissingFileLoadsNothing)
{
    // The nodata folder is never created, so the default sound fails to load and the message names
    // the full path it tried.
    snprintf(DataFolder, sizeof DataFolder, "%s", fx.root.Sub("nodata").c_str());
    EXPECT_FALSE(Load_Default_Sound());
    EXPECT_EQ(LastMessage(), "Can't open " + fx.root.Sub("nodata") + "/sfx/sfx000.wav");
    SoundSample s;
    EXPECT_EQ(Load_Wave("x.wav", s), 0);
    EXPECT_EQ(LastMessage(), "Can't open x.wav");
    EXPECT_EQ(s.data, nullptr);
}

TEST_F(WaveLoading, LayoutsAndBadFiles)
{
    // Four 16-bit little-endian values with high bytes 0x11 to 0x44, which stereo loading keeps as
    // two frames.
    const std::string samples = std::string("\x00\x11\x00\x22\x00\x33\x00\x44", 8);
    const std::vector<int8_t> frames = {0x11, 0x22, 0x33, 0x44};
    struct Case {
        const char *what;
        std::string file;
        int result;
        std::vector<int8_t> want;
        uint32_t rate;
    } cases[] = {
        {"canonical", Riff(Chunk("fmt ", FmtBody(2, 8000, 16)) + Chunk("data", samples)), 1, frames, 8000},
        {"rate 100 puts a d in the format", Riff(Chunk("fmt ", FmtBody(2, 100, 16)) + Chunk("data", samples)), 1,
         frames, 100},
        {"a text chunk before the data",
         Riff(Chunk("fmt ", FmtBody(2, 8000, 16)) + Chunk("LIST", "dddd odd") + Chunk("data", samples)), 1, frames,
         8000},
        {"data size past the end",
         Riff(Chunk("fmt ", FmtBody(2, 8000, 16)) + "data" + Le32s(1000) + samples), 1, frames, 8000},
        {"chunk sizes off the end: the scan",
         Riff(Chunk("fmt ", FmtBody(2, 8000, 16)) + "JUNK" + Le32s(5000) + "data" + Le32s(8) + samples), 1, frames,
         8000},
        {"rate limited", Riff(Chunk("fmt ", FmtBody(2, 10000000, 16)) + Chunk("data", samples)), 1, frames,
         MAX_SOUND_RATE},
    };
    // A rate of 100 is the byte value of 'd', and the LIST body holds 'd' bytes too, yet the data
    // chunk is still found. A data length of 1000 over 8 bytes loads the 8 that exist, a JUNK
    // length running past the file still lets the scan reach the data, and a rate of ten million
    // is cut to MAX_SOUND_RATE.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fx.Write("l.wav", c.file);
        SoundSample &s = Stereo("l.wav");
        EXPECT_EQ(Bytes(s.data, s.data + 2 * s.length), c.want);
        EXPECT_EQ(s.rate, c.rate);
    }

    std::string canonical = cases[0].file;
    std::string no_wave = canonical;
    no_wave.replace(8, 4, "WAVX");
    // The data chunk's id is replaced, so the file has a format but no data chunk.
    std::string no_d = Riff(Chunk("fmt ", FmtBody(2, 8000, 16)) + "xxxx" + Le32s(8) + "\x00\x11\x00\x22\x00\x33\x00\x44");
    std::string rate_zero = Riff(Chunk("fmt ", FmtBody(2, 0, 16)) + Chunk("data", samples));
    // Cutting to 35 bytes stops one byte short of the end of the format body.
    for (const std::string &bad : {no_wave, no_d, canonical.substr(0, 35), rate_zero}) {
        fx.Write("bad.wav", bad);
        SoundSample s;
        s.rate = 77;
        // Both loaders print one line per rejected file on standard output, so it is captured and
        // the two lines compared.
        testing::internal::CaptureStdout();
        EXPECT_EQ(Load_Wave("bad.wav", s), 0);
        EXPECT_EQ(Load_Wave_Mono("bad.wav", nullptr, nullptr, s), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad.wav isn't a wave file\nbad.wav isn't a wave file\n");
        EXPECT_EQ(s.rate, 77u);
        EXPECT_EQ(s.data, nullptr);
    }
}

// The listings read their files through one buffer that each file overwrites: every fixture above,
// loaded in turn through one buffer, gives what the plain load gives, sizes and loop points included,
// and a larger file after smaller ones (and a smaller one after it) reads right.
TEST_F(WaveLoading, ABufferReadLoadsWhatThePlainReadLoads)
{
    Put("a.wav", {1, 8, 11025}, {129, 130, 131});
    Put("b.wav", {1, 8, 22050}, {140, 141});
    Put("c.wav", {1, 8, 8000}, {150, 151, 152, 153});
    Put("s16.wav", {2, 16, 8000}, {0x1234, (int32_t)0xFF80, 0x7F00, (int32_t)0x80FF, 0x1000, 0x0300});
    Put("s8.wav", {2, 8, 8000}, {0, 128, 255, 129});
    Put("m16.wav", {1, 16, 8000}, {0x0500, (int32_t)0xFB00, 0x0700, (int32_t)0x8000});
    fx.Write("list.wav", Riff(Chunk("fmt ", FmtBody(2, 8000, 16)) + Chunk("LIST", "dddd odd") +
                              Chunk("data", std::string("\x00\x11\x00\x22\x00\x33\x00\x44", 8))));
    struct Case {
        const char *paths[3];
    } cases[] = {
        {{"s16.wav"}}, {{"a.wav"}}, {{"s8.wav"}}, {{"m16.wav", "b.wav"}}, {{"list.wav"}},
        {{"a.wav", "b.wav", "c.wav"}}, {{"a.wav", "s16.wav"}}, {{"c.wav", "list.wav", "a.wav"}},
    };
    // One WaveBuffer serves every case in turn, so each load reuses what the previous file, larger
    // or smaller, left in it.
    WaveBuffer buffer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paths[0]);
        SoundSample plain[2], read[2];
        ASSERT_EQ(Load_Wave(c.paths[0], plain[0]), 1);
        ASSERT_EQ(Load_Wave(c.paths[0], read[0], nullptr, &buffer), 1);
        ASSERT_EQ(Load_Wave_Mono(c.paths[0], c.paths[1], c.paths[2], plain[1]), 1);
        ASSERT_EQ(Load_Wave_Mono(c.paths[0], c.paths[1], c.paths[2], read[1], &buffer), 1);
        for (int k = 0; k < 2; k++) {
            const SoundSample &p = plain[k], &r = read[k];
            // The comparison runs one byte past the last sample, covering the whole stereo buffer,
            // or everything from data to tail_end or end, so the byte each loader leaves after the
            // samples must match as well.
            const size_t bytes = k == 0 ? 2 * size_t(p.length) + 1 : size_t((p.tail_end ? p.tail_end : p.end) - p.data) + 1;
            EXPECT_EQ(Bytes(r.data, r.data + bytes), Bytes(p.data, p.data + bytes));
            EXPECT_EQ(r.length, p.length);
            EXPECT_EQ(r.rate, p.rate);
            EXPECT_EQ(r.loop_start - r.data, p.loop_start - p.data);
            EXPECT_EQ(r.end - r.data, p.end - p.data);
            EXPECT_EQ(r.tail_end ? r.tail_end - r.data : -1, p.tail_end ? p.tail_end - p.data : -1);
            loaded.push_back(p);
            loaded.push_back(r);
        }
    }
}

} // namespace
