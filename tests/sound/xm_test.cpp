/*
 * Builds XM modules from text descriptions with XM_File_Bytes, loads them through Load_XM from a
 * file in the game folder, and checks the song that comes back. The checks cover packed pattern
 * rows and their row starts, the order table, instrument envelopes, delta-coded samples widened to
 * 16 bits, and the global volume taken from VGD blocks. Damaged modules are either brought back
 * into range or end the process with exit code 1 and a fatal message, which death tests check.
 * Each loaded song lives in a deque and is torn down with Kill_XM, and the blocks it returns are
 * freed.
 */
#include "fatal_pattern.h"
#include "game_fixture.h"
#include "packfixture.h"
#include "soundart.h"
#include "sound/sound.h"
#include "sound/xm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Message(int back)
{
    // Reads the message log from its newest line backwards, where 0 is the line written last and 1
    // the one before it.
    return MessageStrings[MESSAGE_LINES - 1 - back];
}

// Where the pattern's first `rows` rows begin.
std::vector<uint16_t> Row_Starts(const XMPattern &p, uint32_t rows)
{
    std::vector<uint16_t> starts;
    for (uint32_t r = 0; r < rows; r++)
        starts.push_back(XM_Row_Start(p, r));
    return starts;
}

// Two channels, two rows, one instrument of one 8-bit sample.
XMModuleText Minimal()
{
    XMModuleText m;
    m.orders = {0, 0};
    XMPatternText p;
    p.rows = 2;
    // Entries run channel by channel within each row: row 0 has a full note on channel 0 and
    // nothing on channel 1, and row 1 has note 61 with instrument 1 on channel 1 only.
    p.notes = {{49, 1, 0x40, 0x0C, 0x20}, {}, {}, {61, 1, 0, 0, 0}};
    m.patterns = {p};
    XMInstrumentText in;
    in.note_sample[48] = 0;
    in.volume.points = {{0, 64}, {10, 32}, {20, 0}};
    in.volume.sustain = 1;
    in.volume.type = 3;
    in.fadeout = 300;
    XMSampleText s;
    s.values = {0, 20, 40, -40, -128, 127};
    s.loop = 1;
    s.loop_start = 2;
    s.loop_length = 3;
    s.volume = 48;
    s.finetune = -3;
    s.relative_note = -2;
    in.samples = {s};
    m.instruments = {in};
    return m;
}

class Modules : public GameFileTest {
protected:
    std::deque<XMSong> songs; // references stay valid as it grows
    void TearDown() override
    {
        for (XMSong &song : songs) {
            std::vector<void *> blocks;
            // Kill_XM hands back the blocks the song held, and the caller frees them.
            Kill_XM(&song, blocks);
            for (void *b : blocks)
                free(b);
        }
    }
    XMSong &Load(const XMModuleText &m)
    {
        return Load_Bytes(XM_File_Bytes(m));
    }
    XMSong &Load_Bytes(const std::string &bytes)
    {
        fx.Write("song.xm", bytes);
        songs.emplace_back();
        Load_XM("song.xm", &songs.back());
        return songs.back();
    }
    static std::vector<int16_t> Values(const XMSample &s) { return std::vector<int16_t>(s.data, s.data + s.length); }
};

TEST_F(Modules, AMinimalModuleReadsBackAsWritten)
{
    const XMModuleText m = Minimal();
    const XMSong &song = Load(m);
    EXPECT_EQ(song.song_length, 2);
    EXPECT_EQ(song.channels, 2);
    EXPECT_EQ(song.num_patterns, 1);
    EXPECT_EQ(song.num_instruments, 1);
    EXPECT_EQ(song.speed, 6);
    EXPECT_EQ(song.bpm, 125);
    EXPECT_EQ(song.global_volume, 128);
    const XMPattern &p = song.patterns[0];
    EXPECT_EQ(p.rows, 2);
    // Row 0: the five-byte form, then an empty mask; row 1: an empty mask, then note and instrument.
    const std::vector<uint8_t> packed{49, 1, 0x40, 0x0C, 0x20, 0x80, 0x80, 0x83, 61, 1};
    ASSERT_EQ(p.packed_size, packed.size());
    EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + p.packed_size), packed);
    EXPECT_EQ(p.row_starts[0], 0);
    // Row 1 starts after row 0's five bytes and channel 1's single 0x80.
    EXPECT_EQ(p.row_starts[1], 6);
    const XMInstrument &in = song.instruments[0];
    EXPECT_EQ(in.volume_points, 3);
    EXPECT_EQ(in.volume_x[1], 10);
    EXPECT_EQ(in.volume_y[1], 32);
    EXPECT_EQ(in.volume_type, 3);
    EXPECT_EQ(in.fadeout, 300);
    ASSERT_EQ(in.num_samples, 1);
    const XMSample &s = in.samples[0];
    // Each 8-bit value is widened by a factor of 256.
    EXPECT_EQ(Values(s), (std::vector<int16_t>{0, 20 * 256, 40 * 256, -40 * 256, -128 * 256, 127 * 256}));
    EXPECT_EQ(s.loop_start, 2u);
    EXPECT_EQ(s.loop_length, 3u);
    // end is the loop start plus the loop length, 2 + 3 = 5, and loop points at that start.
    EXPECT_EQ(s.end, 5u);
    EXPECT_EQ(s.loop, s.data + 2);
    EXPECT_EQ(s.volume, 48);
    EXPECT_EQ(s.finetune, -2) << "-3 / 2 rounded down";
    EXPECT_EQ(s.relative_note, -2);
    // The extra empty pattern.
    const XMPattern &extra = song.patterns[1];
    EXPECT_EQ(extra.rows, 64);
    // The loader adds one empty pattern after the file's own: 64 rows of one empty byte for each
    // of 2 channels make 128 bytes.
    EXPECT_EQ(extra.packed_size, 128);
}

TEST_F(Modules, SampleDataIsDeltaCoded)
{
    XMModuleText m = Minimal();
    XMSampleText &s = m.instruments[0].samples[0];
    s.raw = true;
    // Raw bytes are deltas, so 10, 10 and 246 (that is, -10) add up to 10, 20 and 10, which times
    // 256 give 2560, 5120 and 2560.
    s.data = std::string{10, 10, char(246)};
    EXPECT_EQ(Values(Load(m).instruments[0].samples[0]), (std::vector<int16_t>{2560, 5120, 2560}));

    s = XMSampleText{};
    s.sixteen = true;
    s.values = {1000, -1000, 32767, -32768, 5};
    s.loop = 2;
    s.loop_start = 1;
    s.loop_length = 3;
    const XMSample &wide = Load(m).instruments[0].samples[0];
    EXPECT_EQ(wide.length, 5u) << "10 bytes";
    EXPECT_EQ(wide.loop_start, 1u);
    EXPECT_EQ(wide.loop_length, 3u);
    EXPECT_EQ(wide.end, 4u);
    // 0x12 combines 0x10 for 16-bit data with loop kind 2, and end is 1 + 3 = 4.
    EXPECT_EQ(wide.type, 0x12);
    EXPECT_EQ(Values(wide), (std::vector<int16_t>{1000, -1000, 32767, -32768, 5}));
}

TEST_F(Modules, EmptyPatternsAndTheOrderTable)
{
    XMModuleText m = Minimal();
    XMPatternText empty;
    empty.rows = 10;
    empty.raw = true;
    m.patterns.push_back(empty);
    m.channels = 3;
    m.orders = {1, 0, 1};
    const XMSong &song = Load(m);
    const XMPattern &p = song.patterns[1];
    EXPECT_EQ(p.rows, 10);
    // A pattern stored with no data is filled with one 0x80 byte per channel for 64 rows, which is
    // 192 bytes for 3 channels, even though it declares only 10 rows. Each row starts 3 bytes
    // after the previous one.
    EXPECT_EQ(p.packed_size, 3 * 64);
    EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + p.packed_size), std::vector<uint8_t>(192, 0x80));
    for (int r = 0; r < 10; r++)
        EXPECT_EQ(p.row_starts[r], 3 * r);
    EXPECT_EQ(song.patterns[2].rows, 64) << "the extra pattern after the file's";
    EXPECT_EQ(song.patterns[2].row_starts[63], 3 * 63);

    struct Case {
        int64_t header_size;
        int32_t song_length;
        size_t orders_kept;
    } cases[] = {{276, 2, 256}, {30, 2, 10}, {20, 2, 0}, {10, 2, 0}, {300, 2, 256}};
    // The header size limits how many order bytes are read: a size of n keeps n - 20 entries, from
    // none up to 256. So 30 keeps 10, 20 or less keeps none, 276 or more keeps all 256, and the
    // rest stay 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header_size);
        XMModuleText o = Minimal();
        o.patterns.resize(2, o.patterns[0]);
        o.orders.assign(300, 1);
        o.song_length = c.song_length;
        o.header_size = c.header_size;
        const XMSong &song = Load(o);
        for (size_t i = 0; i < 256; i++)
            ASSERT_EQ(song.orders[i], i < c.orders_kept ? 1 : 0) << i;
        EXPECT_EQ(song.instruments[0].samples[0].length, 6u) << "the file goes on right after the header";
    }
}

TEST_F(Modules, TheLastVgdBlockSetsTheGlobalVolume)
{
    XMModuleText m = Minimal();
    m.vgd = {0x0080};
    // A VGD value is halved into the global volume, so 0x80 gives 64 and 0x20 gives 16, and only
    // the last complete block counts.
    EXPECT_EQ(Load(m).global_volume, 64);
    m.vgd = {0x0080, 0x0020};
    EXPECT_EQ(Load(m).global_volume, 16);
    m.vgd = {0x0080};
    m.trailer = "VGD\1";
    EXPECT_EQ(Load(m).global_volume, 64) << "a block cut short is ignored";
}

TEST_F(Modules, MessagesForShortInstrumentListsAndAdpcm)
{
    XMModuleText m = Minimal();
    m.instruments.push_back(XMInstrumentText{}); // no samples
    m.instruments.push_back(m.instruments[0]);
    // The header claims five instruments but only three follow, so the loader keeps three and logs
    // three lines.
    m.instruments_declared = 5;
    const XMSong &song = Load(m);
    EXPECT_EQ(song.num_instruments, 3);
    EXPECT_EQ(Message(2), "song.xm -");
    EXPECT_EQ(Message(1), "XM Header reads 0x05 instruments");
    EXPECT_EQ(Message(0), "Only 0x03 instruments were found");
    EXPECT_EQ(song.instruments[2].samples[0].length, 6u);

    m = Minimal();
    m.instruments[0].samples.push_back(m.instruments[0].samples[0]);
    // A reserved byte of 0xAD marks the sample as ADPCM, which the loader reports and then reads
    // as ordinary delta data.
    m.instruments[0].samples[1].reserved = 0xAD;
    const XMSong &adpcm = Load(m);
    EXPECT_EQ(Message(1), "Unsupported:");
    EXPECT_EQ(Message(0), "Instrument 00 Sample 01 is ADPCM-Compressed");
    EXPECT_EQ(adpcm.instruments[0].samples[1].length, 6u) << "read as delta data all the same";
}

TEST_F(Modules, DamagedModulesLoadWithinLimitsOrStop)
{
    struct Case {
        const char *name;
        std::function<void(XMModuleText &)> damage;
        std::function<void(const XMSong &)> check; // null: the load stops
        std::string message = {};
        size_t cut = 0; // bytes cut off the end of the file
    };
    const Case cases[] = {
        {"no channels", [](XMModuleText &m) { m.channels = 0; }, nullptr, "song.xm: 0 channels, 1 to 32 expected"},
        {"40 channels", [](XMModuleText &m) { m.channels = 40; }, nullptr, "song.xm: 40 channels, 1 to 32 expected"},
        {"20 channels", [](XMModuleText &m) { m.channels = 20; },
         [](const XMSong &s) {
             // Channel counts outside 1 to 32 are fatal, while 20 channels load and the added
             // empty pattern holds 20 × 64 bytes.
             EXPECT_EQ(s.channels, 20);
             EXPECT_EQ(s.patterns[1].packed_size, 20 * 64);
         }},
        {"song length 300", [](XMModuleText &m) { m.song_length = 300; },
         [](const XMSong &s) { EXPECT_EQ(s.song_length, 256); }},
        {"order entry 200 with two patterns",
         [](XMModuleText &m) {
             m.patterns.push_back(m.patterns[0]);
             m.orders = {0, 200, 1};
         },
         [](const XMSong &s) {
             // Order entry 200 lies past the two patterns, so it is sent to index 2, the added
             // empty pattern.
             EXPECT_EQ(s.orders[1], 2) << "the extra empty pattern";
             EXPECT_EQ(s.orders[2], 1);
         }},
        {"more rows of data than declared", [](XMModuleText &m) { m.patterns[0].rows = 1; },
         [](const XMSong &s) {
             EXPECT_EQ(s.patterns[0].rows, 1);
             EXPECT_EQ(s.patterns[0].row_starts[0], 0);
         }},
        {"fewer rows of data than declared",
         [](XMModuleText &m) {
             // Four empty bytes over two channels hold two rows, so rows 2 and 3 have no data and
             // both start at the end, offset 4.
             m.patterns[0].raw = true;
             m.patterns[0].packed = "\x80\x80\x80\x80";
             m.patterns[0].rows = 4;
         },
         [](const XMSong &s) { EXPECT_EQ(Row_Starts(s.patterns[0], 4), (std::vector<uint16_t>{0, 2, 4, 4})); }},
        {"an entry cut short",
         [](XMModuleText &m) {
             m.patterns[0].raw = true;
             // Mask 0x83 asks for a note and an instrument, but only the note byte follows, so row
             // 2 starts at the end, offset 4.
             m.patterns[0].packed = std::string("\x80\x80\x83\x31", 4);
             m.patterns[0].rows = 3;
         },
         [](const XMSong &s) { EXPECT_EQ(Row_Starts(s.patterns[0], 3), (std::vector<uint16_t>{0, 2, 4})); }},
        {"loop start 1000 in 10 samples",
         [](XMModuleText &m) {
             m.instruments[0].samples[0].values.assign(10, 1);
             m.instruments[0].samples[0].loop_start = 1000;
         },
         [](const XMSong &s) {
             const XMSample &x = s.instruments[0].samples[0];
             // A loop start beyond the 10 values turns the loop off: the loop bits are cleared,
             // end is the sample length and loop points at the first value.
             EXPECT_EQ(x.type & 3, 0);
             EXPECT_EQ(x.end, 10u);
             EXPECT_EQ(x.loop, x.data);
         }},
        {"loop kind 3", [](XMModuleText &m) { m.instruments[0].samples[0].loop = 3; },
         [](const XMSong &s) {
             EXPECT_EQ(s.instruments[0].samples[0].type & 3, 0);
             EXPECT_EQ(s.instruments[0].samples[0].end, 6u);
         }},
        {"a loop running past the end", [](XMModuleText &m) { m.instruments[0].samples[0].loop_length = 50; },
         [](const XMSong &s) {
             // The loop length is cut to what remains after the start, 6 - 2 = 4.
             EXPECT_EQ(s.instruments[0].samples[0].loop_length, 4u);
             EXPECT_EQ(s.instruments[0].samples[0].end, 6u);
         }},
        {"20 envelope points", [](XMModuleText &m) { m.instruments[0].volume.points_byte = 20; },
         [](const XMSong &s) {
             // A point count above 12 is limited to 12.
             EXPECT_EQ(s.instruments[0].volume_points, 12);
             EXPECT_EQ(s.instruments[0].volume_type, 3);
         }},
        {"sustain point 15", [](XMModuleText &m) { m.instruments[0].volume.sustain = 15; },
         [](const XMSong &s) { EXPECT_EQ(s.instruments[0].volume_type, 1) << "sustain off"; }},
        {"the file ending inside sample data", [](XMModuleText &) {}, nullptr,
         "song.xm: the file ends inside a sample's data", 2},
        {"60,000 samples declared", [](XMModuleText &m) { m.instruments[0].samples_declared = 60000; }, nullptr,
         "song.xm: the file ends inside an instrument's sample headers"},
        {"the file ending inside a pattern", [](XMModuleText &m) { m.instruments.clear(); }, nullptr,
         "song.xm: the file ends inside a pattern's data", 3},
        {"the file ending inside the header", [](XMModuleText &) {}, nullptr, "song.xm: the file ends inside the header",
         1000},
        {"an instrument header size past the end",
         [](XMModuleText &m) {
             XMInstrumentText none;
             // An instrument whose header size runs past the end of the file ends the instrument
             // list, and the song keeps a count of one.
             none.header_size = 100000;
             m.instruments.insert(m.instruments.begin(), none);
         },
         [](const XMSong &s) { EXPECT_EQ(s.num_instruments, 1) << "the instruments end there"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XMModuleText m = Minimal();
        c.damage(m);
        std::string bytes = XM_File_Bytes(m);
        // The cut bytes come off the end of the file, and a cut of the whole file or more leaves
        // it empty.
        bytes.resize(bytes.size() > c.cut ? bytes.size() - c.cut : 0);
        if (c.check)
            c.check(Load_Bytes(bytes));
        else
            EXPECT_EXIT(Load_Bytes(bytes), testing::ExitedWithCode(1), FatalMessage(c.message));
    }
    // A file that can't be opened is fatal as well.
    EXPECT_EXIT(Load_XM("gone.xm", &songs.emplace_back()), testing::ExitedWithCode(1), FatalMessage("Can't open gone.xm"));
}

} // namespace
