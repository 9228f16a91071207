// The tracker player rendered through the null output: its timing, rows and order positions, note
// pitches, the volume column, envelopes, sample loops, the column-to-channel order and mute, the
// mixing of a channel, damaged modules, and how jingles, stops and bank clears meet it.
#include "tracker_fixture.h"
#include "fatal_pattern.h"
#include "game_fixture.h"
#include "soundart.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "sound/xm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test builds a module text with Module, starts it with Start, and advances the player by
// rendering frames through the null output (Render, Next_Tick, To_First_Row), then reads the
// player's globals such as RowCtr, patc, intTicksPerFrame and XMChannels directly. Requests made
// through calls such as Set_XM_Speed_Mod, Set_XM_Channel_Mute, Play_Sound_Overpower, Stop_XM or
// Request_Silence take hold only at the next Service_Audio, which the tests call where the mixer's
// callback would run. A note is only in place after To_First_Row or Render(FIRST_ROW), so checks
// on a note's state come after one of them. Levels, Positions and Indices record envelope levels,
// order positions and sample indices tick by tick, row by row and frame by frame.
TEST_F(Tracker, TicksAndRowsFollowTheTempoAndSpeed)
{
    Start(Module(2, {{NOTE}}));
    EXPECT_EQ(intTicksPerFrame, TICK);
    EXPECT_TRUE(Silent(Render(FIRST_ROW))) << "silent until the first row's tick";
    EXPECT_EQ(RowCtr, 0);
    const Frames first = Render(1);
    EXPECT_EQ(RowCtr, 1);
    EXPECT_NE(first[0], (std::pair<int, int>(0, 0))) << "the first note sounds from that frame";
    // One frame short of a full row leaves the counter where it was; the next frame brings the
    // second row.
    Render(ROW - 1);
    EXPECT_EQ(RowCtr, 1);
    Render(1);
    EXPECT_EQ(RowCtr, 2) << "rows 5076 frames apart";

    // The tempo modifier as the player keeps it, taken at the next callback.
    struct Case {
        int16_t speed_mod;
        uint32_t frames;
    } cases[] = {{16, 423}, {-16, 1693}, {8, 846}, {-8, 846}, {0, 846}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed_mod);
        Set_XM_Speed_Mod(c.speed_mod);
        EXPECT_EQ(intTicksPerFrame, TICK) << "not before the mixer takes it";
        Service_Audio();
        EXPECT_EQ(intTicksPerFrame, c.frames);
        // The mod is reset and serviced so that each case starts from the default tick length.
        Set_XM_Speed_Mod(0);
        Service_Audio();
    }
}

TEST_F(Tracker, TheTimingRuleNeverDividesByZero)
{
    struct Case {
        uint16_t tempo;
        int16_t speed_mod;
        uint32_t frames;
    } cases[] = {{125, 0, 846},  {125, 16, 423}, {125, -16, 1693}, {0, 0, 105840},
                 {1, 0, 105840}, {255, 32767, 1}, {1, -32768, 433520640}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tempo << " " << c.speed_mod);
        CurrTempo = c.tempo;
        SpeedMod = c.speed_mod;
        // XM_Timing works straight from CurrTempo and SpeedMod, so no Service_Audio is needed
        // here.
        XM_Timing();
        EXPECT_EQ(intTicksPerFrame, c.frames);
    }
}

// A constant sample 0x4000 at volume 64, centre panning, no envelopes, global volume 128, music
// volume 64: every frame (4032, 4096).
TEST_F(Tracker, OneChannelMixesThroughItsGains)
{
    XMModuleText m = Module(1, {{NOTE}});
    Start(m);
    To_First_Row();
    const Frames frames = Render(3000);
    EXPECT_EQ(frames, Frames(3000, {4032, 4096}));
    // The mix volume is the product of note volume 64, global volume 128 and music volume 64.
    EXPECT_EQ(XMChannels[0].mix_volume, 64 * 128 * 64);

    // Global volume 64 ("VGD" 128) and music volume 32 halve it twice.
    m.vgd = {128};
    Start(m);
    // The music volume is set after Start and before the first row, so the row's note mixes at 32.
    musvol = 32;
    To_First_Row();
    // Both sides drop by a factor of four from 4032 and 4096, with the left still one step under
    // the right: 31 and 32 times 32.
    EXPECT_EQ(Render(10), Frames(10, {31 * 32, 32 * 32}));
}

TEST_F(Tracker, NotesStartAtTheirPitch)
{
    struct Case {
        uint8_t note;
        int8_t relative, finetune;
        int16_t offset;
        int32_t pitch;
        int32_t table_index;
    } cases[] = {
        {49, 0, 0, 0, 7040, 7040},       {49, 0, 0, 64, 7104, 7104},     {49, 0, 0, -64, 6976, 6976},
        {61, -12, 0, 0, 7040, 7040},     {49, 0, 63, 0, 7103, 7103},     {1, -96, 0, 0, -2176, 0},
        {96, 95, 0, 0, 16128, 12287},    {49, 0, 0, 32767, -25729, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.note) << " " << int(c.relative) << " " << c.offset);
        XMModuleText m = Module(1, {{{c.note, 1, 0, 0, 0}}});
        m.instruments[0].samples[0].relative_note = c.relative;
        // The finetune field holds twice the pitch step, so the case's 63 is stored as 126 and
        // adds 63 to the pitch.
        m.instruments[0].samples[0].finetune = int8_t(c.finetune * 2);
        Set_XM_Pitch_Offset(c.offset);
        Start(m);
        To_First_Row();
        // The pitch is compared as int16_t, so note 49 with offset 32767 gives 7040 + 32767 =
        // 39807, which wraps to -25729; the table index clamps such pitches to 0 and large ones to
        // 12287.
        EXPECT_EQ(XMChannels[0].pitch, int16_t(c.pitch));
        EXPECT_EQ(XMChannels[0].rate, uint32_t(NotePitch[c.table_index]));
    }
    EXPECT_EQ(NotePitch[7040], 8363);
}

// The volume column: a volume with a note, a set volume and slides without one.
TEST_F(Tracker, TheVolumeColumnSetsAndSlides)
{
    // From the expectations: 0x30 with a note sets volume 0x20, 0x68 slides it down 8 a tick, 0x38
    // sets 40 and 0x7F slides it up 15 a tick.
    XMModuleText m = Module(1, {{{49, 1, 0x30, 0, 0}}, {{0, 0, 0x68, 0, 0}}, {{0, 0, 0x38, 0, 0}}, {{0, 0, 0x7F, 0, 0}}});
    Start(m);
    To_First_Row();
    EXPECT_EQ(XMChannels[0].volume, 0x20) << "the note's volume";
    // The scaled volume is the channel volume times the global volume of 128.
    EXPECT_EQ(XMChannels[0].scaled_volume, 0x20 * 128);
    std::vector<int> volumes;
    for (int tick = 0; tick < 18; tick++) {
        Next_Tick();
        volumes.push_back(XMChannels[0].volume);
    }
    // Down 8 a tick to 0 (and there it stops), then 40, then up 15 a tick.
    const std::vector<int> want{0x20, 0x20, 0x20, 0x20, 0x20, 24, 16, 8, 0, 0, 0, 40, 40, 40, 40, 40, 40, 55};
    EXPECT_EQ(volumes, want);
}

TEST_F(Tracker, ColumnsPlayOnChannelsFromTheTopAndMuteSilencesOne)
{
    // Four columns: the first on channel 3, the last on channel 0.
    XMModuleText m = Module(4, {{NOTE, {}, {}, {}}});
    Start(m);
    To_First_Row();
    EXPECT_NE(XMChannels[3].sample, nullptr);
    EXPECT_EQ(XMChannels[0].sample, nullptr);
    m = Module(4, {{{}, {}, {}, NOTE}});
    Start(m);
    To_First_Row();
    EXPECT_NE(XMChannels[0].sample, nullptr);
    EXPECT_FALSE(Silent(Render(100)));

    // Mute numbers count from 1, so number 1 mutes XMChannels[0].
    Set_XM_Channel_Mute(1, 1);
    Service_Audio();
    EXPECT_EQ(XMChannels[0].mute, 1);
    const uint16_t row = RowCtr;
    EXPECT_TRUE(Silent(Render(ROW)));
    EXPECT_EQ(RowCtr, row + 1) << "its rows run on";
    Set_XM_Channel_Mute(17, 1);
    // Numbers 17 and 0 lie outside 1 to 16 and change no channel, which the loop below confirms.
    Set_XM_Channel_Mute(0, 1);
    Set_XM_Channel_Mute(1, 0);
    Service_Audio();
    EXPECT_EQ(XMChannels[0].mute, 0);
    for (int ch = 1; ch < 16; ch++)
        EXPECT_EQ(XMChannels[ch].mute, 0) << ch;
    EXPECT_EQ(Render(10), Frames(10, {4032, 4096}));

    // Mute bytes outlive songs.
    Set_XM_Channel_Mute(16, 1);
    Service_Audio();
    Start(m);
    // The mute byte is set before Start and still set after it, so starting a song does not clear
    // it.
    EXPECT_EQ(XMChannels[15].mute, 1);
}

TEST_F(Tracker, ModulesOfMoreThanSixteenColumnsPlayTheirFirstSixteen)
{
    std::vector<XMNoteText> row(20);
    for (size_t c = 0; c < row.size(); c++)
        row[c] = {uint8_t(1 + c), 1, 0, 0, 0};
    XMModuleText m = Module(20, {row, row}, 2);
    m.orders = {0, 0};
    Start(m);
    To_First_Row();
    for (int column = 0; column < 16; column++)
        EXPECT_EQ(XMChannels[15 - column].pitch, 3904 + (1 + column) * 64) << column;
    EXPECT_EQ(RowCtr, 1) << "one row's twenty entries read, no more";
    EXPECT_EQ(patc, 0);
    Render(ROW);
    // The module holds only two rows, so the second row wraps RowCtr to 0 and moves to the second
    // order entry.
    EXPECT_EQ(RowCtr, 0) << "the two rows' data used up";
    EXPECT_EQ(patc, 1);
}

// Levels of a volume envelope, tick by tick from the note's start.
std::vector<int> Levels(int ticks)
{
    // The first level is the note's own start level; each later one follows TICK more frames.
    std::vector<int> levels{XMChannels[0].volume_level};
    for (int t = 1; t < ticks; t++) {
        Render(TICK);
        levels.push_back(XMChannels[0].volume_level);
    }
    return levels;
}

TEST_F(Tracker, VolumeEnvelopesSlopeHoldAtSustainAndLoop)
{
    XMModuleText m = Module(1, {{NOTE}}, 64);
    XMEnvelopeText e;
    e.type = 1;
    e.points = {{0, 64}, {10, 0}};
    m.instruments[0].volume = e;
    Start(m);
    To_First_Row();
    // The drop of 64 over 10 ticks truncates to 6 a tick, and the point's own level of 0 is
    // reached exactly at tick 10 and held.
    EXPECT_EQ(Levels(13), (std::vector<int>{64, 58, 52, 46, 40, 34, 28, 22, 16, 10, 0, 0, 0}));

    // A sustain point holds until the key off of the second row releases it.
    e.type = 3;
    e.points = {{0, 64}, {4, 32}, {8, 0}};
    e.sustain = 1;
    m = Module(1, {{NOTE}, {KEY_OFF_NOTE}}, 64);
    m.instruments[0].volume = e;
    Start(m);
    To_First_Row();
    // The level holds at point 1's 32 from tick 4 until the second row's key off, then falls 8 a
    // tick to 0.
    EXPECT_EQ(Levels(12), (std::vector<int>{64, 56, 48, 40, 32, 32, 32, 24, 16, 8, 0, 0}));

    // A loop from point 2 back to point 1.
    e.type = 5;
    e.points = {{0, 64}, {2, 32}, {4, 0}};
    e.loop_start = 1;
    e.loop_end = 2;
    m = Module(1, {{NOTE}}, 64);
    m.instruments[0].volume = e;
    Start(m);
    To_First_Row();
    EXPECT_EQ(Levels(12), (std::vector<int>{64, 48, 32, 16, 0, 32, 16, 0, 32, 16, 0, 32}));

    // An envelope that is off holds the instrument's start level.
    e.type = 0;
    m.instruments[0].volume = e;
    Start(m);
    To_First_Row();
    EXPECT_EQ(Levels(4), (std::vector<int>{64, 64, 64, 64}));
}

TEST_F(Tracker, PanningEnvelopesMoveTheGains)
{
    XMModuleText m = Module(1, {{NOTE}}, 64);
    XMEnvelopeText &e = m.instruments[0].panning;
    e.type = 1;
    e.points = {{0, 0}, {2, 64}};
    Start(m);
    To_First_Row();
    // Panning 128: p = 128 + (level - 32) x 4.
    EXPECT_EQ(XMChannels[0].panning_level, 0);
    // Level 0 gives p = 0, which puts the whole gain on the left.
    EXPECT_EQ(XMChannels[0].left_gain, (255 - 0) * 65536);
    EXPECT_EQ(XMChannels[0].right_gain, 0);
    EXPECT_EQ(Render(1), Frames(1, {127 * 64, 0}));
    Render(2 * TICK);
    EXPECT_EQ(XMChannels[0].panning_level, 64);
    EXPECT_EQ(XMChannels[0].right_gain, 256 * 65536);
}

TEST_F(Tracker, KeyOffWithoutAVolumeEnvelopeSilencesAtOnce)
{
    Start(Module(1, {{NOTE}, {KEY_OFF_NOTE}}));
    To_First_Row();
    // The note sounds until the row before the key off ends.
    EXPECT_FALSE(Silent(Render(ROW - 1)));
    const Frames off = Render(ROW);
    EXPECT_TRUE(Silent(off));
    EXPECT_EQ(XMChannels[0].volume, 0);
    EXPECT_NE(XMChannels[0].sample, nullptr) << "the sample runs on, silent";
}

// Order positions after `rows` rows from the first.
std::vector<int> Positions(int rows)
{
    std::vector<int> positions;
    // FIRST_ROW + 1 frames bring in the first row; each later row follows ROW frames on.
    Render(FIRST_ROW + 1);
    positions.push_back(patc);
    for (int r = 1; r < rows; r++) {
        Render(ROW);
        positions.push_back(patc);
    }
    return positions;
}

TEST_F(Tracker, PatternsEndWithTheirDataAndTheSongRestarts)
{
    // Pattern 0 declares 64 rows but holds the packed data of 2; pattern 1 has 1 row.
    XMModuleText m = Module(1, {}, 1);
    XMPatternText two;
    two.rows = 64;
    two.raw = true;
    two.packed = std::string("\x80\x80", 2);
    m.patterns = {two, m.patterns[0]};
    struct Case {
        std::vector<uint8_t> orders;
        uint16_t restart;
        std::vector<int> positions; // after each row
    } cases[] = {
        {{0, 1}, 1, {0, 1, 1, 1, 1}},
        {{0, 1, 1}, 1, {0, 1, 2, 1, 2}},
        {{1, 1, 0}, 0, {1, 2, 2, 0, 1}},
        {{1, 0}, 2, {1, 1, 0, 1, 1}},
        {{1, 1}, 7, {1, 0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        // patc is read after each of five rows; in the last case a restart of 7, past a two-entry
        // order list, still keeps the song looping.
        SCOPED_TRACE(testing::PrintToString(c.orders));
        m.orders = c.orders;
        m.restart = c.restart;
        Start(m);
        EXPECT_EQ(Positions(5), c.positions);
    }

    // A pattern of packed size 0 plays 64 silent rows.
    XMPatternText empty;
    empty.rows = 64;
    empty.raw = true;
    m = Module(1, {{NOTE}}, 1);
    m.patterns.push_back(empty);
    m.orders = {1, 0};
    Start(m);
    const std::vector<int> positions = Positions(64);
    // The empty pattern takes all 64 rows before the order moves on to pattern 0.
    EXPECT_EQ(positions[62], 0);
    EXPECT_EQ(positions[63], 1);
    EXPECT_EQ(XMChannels[0].sample, nullptr) << "no note in the empty rows";
    Render(ROW);
    EXPECT_EQ(patc, 0);
    EXPECT_NE(XMChannels[0].sample, nullptr);
}

// Sample indices read in successive frames at one sample a frame from the note's start.
std::vector<int> Indices(int frames)
{
    // At rate 44100 the index steps by one sample each frame.
    XMChannels[0].rate = 44100;
    std::vector<int> indices;
    for (int i = 0; i < frames; i++) {
        indices.push_back(XMChannels[0].sample ? XMChannels[0].index : -1);
        Render(1);
    }
    return indices;
}

TEST_F(Tracker, SamplesLoopForwardAndPingPongWithinTheirLoop)
{
    XMModuleText m = Module(1, {{NOTE}}, 64);
    XMSampleText &s = m.instruments[0].samples[0];
    s.values = {100, 200, 300, 400, 500, 600};
    s.loop = 1;
    s.loop_start = 2;
    s.loop_length = 3;
    struct Case {
        uint8_t loop;
        std::vector<int> indices;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1}},
        {1, {0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4}},
        {2, {0, 1, 2, 3, 4, 4, 3, 3, 4, 4, 3, 3, 4, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.loop));
        s.loop = c.loop;
        // With the loop off the length is zeroed, so the sample ends after index 5 and the index
        // reads -1.
        s.loop_length = c.loop ? 3 : 0;
        Start(m);
        // The note starts in the first row's frame, which steps it once already.
        Render(FIRST_ROW);
        XMChannels[0].rate = 0;
        Render(1);
        // A forward loop of start 2 and length 3 goes back to 2 after index 4; ping-pong plays
        // each end sample twice as it turns.
        EXPECT_EQ(Indices(14), c.indices);
    }

    // A ping-pong loop of one sample stays on it.
    s.values = {1, 2, 3};
    s.loop = 2;
    s.loop_start = 1;
    s.loop_length = 1;
    Start(m);
    Render(FIRST_ROW);
    XMChannels[0].rate = 0;
    Render(1);
    EXPECT_EQ(Indices(6), (std::vector<int>{0, 1, 1, 1, 1, 1}));
}

TEST_F(Tracker, DamagedModulesPlayWithoutFault)
{
    struct Case {
        const char *name;
        std::function<void(XMModuleText &)> damage;
        std::function<void()> check;
    } cases[] = {
        {"an order entry past the patterns", [](XMModuleText &m) { m.orders = {5, 0}; },
         [] { EXPECT_EQ(Pattern, 1) << "the extra empty pattern"; }},
        {"an effect number 0x30", [](XMModuleText &m) { m.patterns[0].notes[0].effect = 0x30; },
         [] { EXPECT_EQ(XMChannels[0].effect, XM_NO_EFFECT); }},
        {"relative note -100",
         [](XMModuleText &m) {
             m.patterns[0].notes[0].note = 1;
             m.instruments[0].samples[0].relative_note = -100;
         },
         [] { EXPECT_EQ(XMChannels[0].rate, uint32_t(NotePitch[0])); }},
        {"tempo 0", [](XMModuleText &m) { m.bpm = 0; }, [] { EXPECT_EQ(intTicksPerFrame, 105840u); }},
        {"speed 0", [](XMModuleText &m) { m.speed = 0; }, [] { EXPECT_EQ(RowCtr, 0) << "no row"; }},
        {"a sample of no data", [](XMModuleText &m) { m.instruments[0].samples[0].values.clear(); },
         [] { EXPECT_EQ(XMChannels[0].sample, nullptr); }},
        {"no instruments", [](XMModuleText &m) { m.instruments.clear(); },
         [] { EXPECT_EQ(XMChannels[0].sample, nullptr); }},
        {"an instrument without samples", [](XMModuleText &m) { m.instruments[0].samples.clear(); },
         [] { EXPECT_EQ(XMChannels[0].selected, nullptr); }},
        {"a row cut short",
         [](XMModuleText &m) {
             m.patterns[0].raw = true;
             m.patterns[0].packed = std::string("\x83\x31", 2);
         },
         [] { EXPECT_EQ(patc, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh two-row module, checks the state after the first row, and then
        // renders three more rows to show that playing goes on.
        XMModuleText m = Module(1, {{NOTE}, {NOTE}});
        c.damage(m);
        Start(m);
        Render(FIRST_ROW + 1);
        c.check();
        Render(3 * ROW);
    }

    // A break to a row the pattern lacks starts it from row 0.
    Start(Module(1, {{NOTE}}, 64));
    To_First_Row();
    // NextRow set by hand acts as a break target: 100 lies past the 64 rows and starts the pattern
    // over, so RowCtr reads 1 after that row, while 3 gives 4.
    NextRow = 100;
    Render(ROW);
    EXPECT_EQ(RowCtr, 1);
    EXPECT_EQ(patc, 0);
    NextRow = 3;
    Render(ROW);
    EXPECT_EQ(RowCtr, 4);
}

TEST_F(Tracker, AWaveJingleFreezesTheModuleWhichResumesAfterIt)
{
    Music.resize(1);
    Music[0].type = 0;
    // A thousand zeroed frames at 44100 make a silent jingle that ends after 1000 rendered frames.
    Music[0].first.data = static_cast<int8_t *>(calloc(2 * 1000, 1));
    Music[0].first.length = 1000;
    Music[0].first.rate = 44100;
    NumMusics = 1;
    XMModuleText m = Module(1, {{NOTE}}, 64);
    Start(m);
    Render(FIRST_ROW + ROW + 10);
    ASSERT_EQ(RowCtr, 2);
    const uint32_t time2 = XMTime2;
    Play_Sound_Overpower(0);
    Service_Audio();
    EXPECT_EQ(XMPlaying, 0);
    EXPECT_TRUE(Silent(Render(1000)));
    EXPECT_EQ(XMPlaying, 1) << "the jingle has ended";
    EXPECT_EQ(RowCtr, 2);
    // The module's countdown to its next tick is frozen during the jingle and runs on by one per
    // frame afterwards.
    EXPECT_EQ(XMTime2, time2);
    musvol = 64;
    EXPECT_EQ(Render(5), Frames(5, {4032, 4096}));
    EXPECT_EQ(XMTime2, time2 - 5);
    EXPECT_EQ(RowCtr, 2);

    // A module started during a jingle starts after it.
    Play_Sound_Overpower(0);
    Service_Audio();
    XMSong &other = Load(m);
    Play_XM(&other);
    Service_Audio();
    Render(500);
    // After 500 frames the jingle still plays and the new module waits; it takes over only once
    // the jingle has ended.
    EXPECT_NE(XMMusic, &other);
    Render(500);
    Render(1);
    EXPECT_EQ(XMMusic, &other);
    EXPECT_EQ(RowCtr, 0);
}

TEST_F(Tracker, StoppingAndClearingTheBankEndTheModule)
{
    Start(Module(2, {{NOTE, NOTE}}));
    To_First_Row();
    Stop_XM();
    Service_Audio();
    EXPECT_EQ(XMMusic, nullptr);
    EXPECT_EQ(XMPlaying, 0);
    // Stop_XM, applied at Service_Audio, sets patc to -1 and clears the sample of every channel.
    EXPECT_EQ(patc, -1);
    for (const XMChannel &c : XMChannels)
        EXPECT_EQ(c.sample, nullptr);
    EXPECT_TRUE(Silent(Render(100)));

    // A type-3 entry of the game's bank: bit 1 of register 248 set, and still set while it plays;
    // a bank clear stops it.
    fx.Write("song.xm", XM_File_Bytes(Module(2, {{NOTE, NOTE}})));
    fx.Write("music.lst", "Names: Song\nType: 3\nFile: song.xm\n");
    // The list entry is read in two steps before the scripted play can start the song.
    PreRead_Music_File(0);
    Read_Music_File_New(0);
    Registers[REG_DISPLAY_FLAGS] = 0;
    Play_Scripted_Music(0);
    Service_Audio();
    EXPECT_EQ(XMMusic, Music[0].song);
    EXPECT_FALSE(Silent(Render(FIRST_ROW + 10)));
    EXPECT_EQ(Registers[REG_DISPLAY_FLAGS], 2);
    // Clearing the bank reaches the player only at the next Service_Audio.
    Clear_Game_Music();
    Service_Audio();
    EXPECT_EQ(XMMusic, nullptr);
    EXPECT_TRUE(Silent(Render(100)));

    // Silence for a level change stops it too.
    Start(Module(2, {{NOTE, NOTE}}));
    To_First_Row();
    Request_Silence();
    Service_Audio();
    EXPECT_EQ(XMMusic, nullptr);
}

} // namespace
