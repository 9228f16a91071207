/*
 * Tests the module description parser and the XM writer by loading the written file with the
 * engine's Load_XM, then the parser's line-numbered errors. A description starts with "module
 * CHANNELS SPEED BPM", patterns hold rows of five fields per channel, and an instrument's sample
 * is a sound description closed by "end".
 */
#include "game_fixture.h"
#include "packfixture.h"
#include "soundart.h"
#include "sound/xm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The order list 0 1 0 gives a song length of 3, and "vgd 100" reads back as a global volume of
// 50.
const char *const Song = R"(# two channels, speed 3, 140 BPM
module 2 3 140
restart 1
order 0 1 0
vgd 100
instrument
volume 3 1 0 1 0 64 8 32 16 0
fadeout 256
map 1 96 0
sample 8 1 1 2 64 -8 12 128
samples 128 160 96 128
end
pattern 2
row C-4 1 40 0C 20 | . . . . .
row . . . . . | off . . . .
pattern 1
row 49 1 . 0F 06
)";

// A module written from a description reads back as described through the engine's loader.
TEST(TrackArt, DescriptionsBecomeModulesTheLoaderReads)
{
    XMModuleText m;
    std::string error;
    ASSERT_TRUE(Parse_Module_Description(Song, m, error)) << error;
    GameFolderFixture fx;
    fx.Enter();
    fx.Write("song.xm", XM_File_Bytes(m));
    XMSong song;
    ASSERT_EQ(Load_XM("song.xm", &song), 1);
    EXPECT_EQ(song.channels, 2);
    EXPECT_EQ(song.speed, 3);
    EXPECT_EQ(song.bpm, 140);
    EXPECT_EQ(song.restart, 1);
    EXPECT_EQ(song.song_length, 3);
    EXPECT_EQ(song.orders[1], 1);
    EXPECT_EQ(song.global_volume, 50);
    ASSERT_EQ(song.num_patterns, 2);
    const XMPattern &p = song.patterns[0];
    const std::vector<uint8_t> packed{49, 1, 0x40, 0x0C, 0x20, 0x80, 0x80, 0x81, 97};
    EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + p.packed_size), packed);
    EXPECT_EQ(p.row_starts[1], 6);
    EXPECT_EQ(song.patterns[1].rows, 1);
    // Both columns of the one-row pattern: the first given, the second empty.
    EXPECT_EQ(song.patterns[1].packed_size, 6);
    const XMInstrument &in = song.instruments[0];
    EXPECT_EQ(in.volume_points, 3);
    EXPECT_EQ(in.volume_y[1], 32);
    EXPECT_EQ(in.volume_type, 3);
    EXPECT_EQ(in.fadeout, 256);
    const XMSample &s = in.samples[0];
    // "samples 128 160 96 128" are 8-bit values around 128, read back as 16-bit: 160 - 128 = 32,
    // times 256.
    EXPECT_EQ(std::vector<int16_t>(s.data, s.data + s.length), (std::vector<int16_t>{0, 32 * 256, -32 * 256, 0}));
    EXPECT_EQ(s.end, 3u);
    EXPECT_EQ(s.finetune, -4);
    EXPECT_EQ(s.relative_note, 12);
    // Kill_XM collects blocks into the vector, and the caller frees each one with free.
    std::vector<void *> blocks;
    Kill_XM(&song, blocks);
    for (void *b : blocks)
        free(b);
}

TEST(TrackArt, BadDescriptionsNameTheLine)
{
    struct Case {
        const char *text, *error;
    } cases[] = {
        {"order 0\n", "line 1: the first line must be: module CHANNELS SPEED BPM"},
        {"module 40 6 125\n", "line 1: module wants channels (1-32), speed (1-31) and BPM (32-255), once"},
        {"module 2 6 125\nrow . . . . .\n", "line 2: row before any pattern"},
        {"module 1 6 125\npattern 1\nrow X-9 . . . .\n",
         "line 3: a field out of range (note 1-97, instrument 1-128, hexadecimal volume, effect, parameter)"},
        {"module 1 6 125\npattern 1\nrow . . . . . | . . . . .\n",
         "line 3: a column wants note, instrument, volume, effect and parameter ('.' for none)"},
        {"module 1 6 125\ninstrument\nsample 8 0 0 0 64 0 0 128\ntone 10 440 0.5\n", "line 3: a sample without \"end\""},
        {"module 1 6 125\ninstrument\nsample 8 0 0 0 64 0 0 128\nformat 1 8 8000\nend\n",
         "line 3: sample: line 2: a second format"},
        {"module 1 6 125\nfadeout 3\n", "line 2: unknown word (module, restart, order, instrument, pattern, row, vgd)"},
    };
    // An error inside a sample carries the instrument's sample line, 3, then the sound parser's
    // own line within the sample.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        XMModuleText m;
        std::string error;
        EXPECT_FALSE(Parse_Module_Description(c.text, m, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
