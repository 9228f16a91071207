// The tracker's pattern effects, read tick by tick from one-channel modules played through the
// null output: volume, pitch, sequencing, note timing, vibrato and tremolo, the unsupported
// effects' lines, the script event and the one-off effects posted by the game thread.
#include "tracker_fixture.h"
#include "base/messagecount.h"
#include "compile_fixture.h"
#include "game/flow/flow.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t G = NUM_RESERVED_REGISTERS;

XMNoteText Fx(uint8_t effect, uint8_t parameter, uint8_t note = 0, uint8_t volume = 0)
{
    return {note, uint8_t(note ? 1 : 0), volume, effect, parameter};
}

// A module of one column, several patterns of `rows` rows, played in `orders`; `cells` are
// (pattern, row, entry). Every row sets the volume to pattern x 16 + row (through the volume
// column, unless the cell gives one), so that the volume tells which row was read last.
struct Cell {
    int pattern, row;
    XMNoteText entry;
};
XMModuleText Song(int patterns, uint16_t rows, const std::vector<uint8_t> &orders, const std::vector<Cell> &cells)
{
    XMModuleText m = Module(1, {}, rows);
    m.patterns.assign(size_t(patterns), m.patterns[0]);
    m.orders = orders;
    for (const Cell &c : cells)
        m.patterns[size_t(c.pattern)].notes[size_t(c.row)] = c.entry;
    for (size_t p = 0; p < m.patterns.size(); p++)
        for (size_t r = 0; r < rows; r++)
            if (!m.patterns[p].notes[r].volume)
                m.patterns[p].notes[r].volume = uint8_t(0x10 + p * 16 + r);
    return m;
}

class Effects : public Tracker {
protected:
    // Compiles the sources (in the game folder) as game functions 0, 1, ... of `entries`.
    void Compile_Game_Functions(FuncEntry (&entries)[4], const std::vector<std::string> &sources)
    {
        AddAlias("Add", 53, 255, 0);
        Num_Registers = 16; // within the fixture's register file
        FuncMeta meta{};
        meta.Total_Count = meta.Game_Count = 4;
        meta.Entries = entries;
        CurrFuncMeta = &meta;
        for (size_t i = 0; i < sources.size(); i++) {
            fx.Write("func.txt", sources[i]);
            BFile f{};
            ASSERT_TRUE(bopen("func.txt", &f));
            CompileFuncID = uint16_t(i);
            ReadFuncEntry(&f, &entries[i].Instructions, &entries[i]);
            bclose(&f);
        }
        CurrFuncMeta = nullptr;
        GameFuncData = meta;
        Freshen_Game_Func_Pointers();
        GameFuncStruct.HandlerTable = GameFuncs.data();
    }
    XMChannel &ch = XMChannels[0];
    // Starts the module and plays its first row's first tick.
    void Play(const XMModuleText &m)
    {
        Start(m);
        To_First_Row();
    }
    // The marks (pattern x 16 + row, see Song) of the rows read while `rows` rows play.
    std::vector<int> Rows_Read(int rows)
    {
        std::vector<int> read;
        for (int r = 0; r < rows; r++) {
            Render(ROW);
            read.push_back(ch.volume);
        }
        return read;
    }
    uint64_t Lines_Added(const std::function<void()> &play)
    {
        Service_Audio();
        const uint64_t before = MessageCount();
        play();
        Service_Audio();
        return MessageCount() - before;
    }
};

// ---------------------------------------------------------------------------
// Volume.
// ---------------------------------------------------------------------------

TEST_F(Effects, VolumeSlidesStopAtTheirBoundsAndTakeTheMemory)
{
    // Volume column 50, then +2 a tick after the first; the next row's 0 takes the memory (0x20).
    Play(Module(1, {{Fx(0x0A, 0x20, 49, 0x10 + 50)}, {Fx(0x0A, 0)}}));
    std::vector<int> volumes = {ch.volume};
    for (int t = 1; t < 10; t++) {
        Next_Tick();
        volumes.push_back(ch.volume);
        EXPECT_EQ(ch.scaled_volume, ch.volume * GlobalVol);
    }
    EXPECT_EQ(volumes, (std::vector<int>{50, 52, 54, 56, 58, 60, 60, 62, 64, 64}));
    EXPECT_EQ(ch.effect, XM_NO_EFFECT);

    // Down by 0x0F a tick, stopping at 0; fine volume up / down once.
    Play(Module(1, {{Fx(0x0A, 0x0F, 49, 0x10 + 40)}, {Fx(0x0E, 0xA9)}, {Fx(0x0E, 0xB4)}}));
    volumes = {ch.volume};
    for (int t = 1; t < 6; t++) {
        Next_Tick();
        volumes.push_back(ch.volume);
    }
    EXPECT_EQ(volumes, (std::vector<int>{40, 25, 10, 0, 0, 0}));
    Next_Tick();
    EXPECT_EQ(ch.volume, 9);
    Render(ROW);
    EXPECT_EQ(ch.volume, 5);
    EXPECT_EQ(ch.scaled_volume, 5 * GlobalVol);
}

TEST_F(Effects, SetVolumeIsNotLimitedAndGlobalVolumeScales)
{
    Play(Module(1, {{Fx(0x0C, 0x50, 49)}, {Fx(0x10, 0x40)}}));
    EXPECT_EQ(ch.volume, 80);
    EXPECT_EQ(ch.scaled_volume, 80 * GlobalVol);
    EXPECT_EQ(ch.effect, XM_NO_EFFECT);
    Render(ROW);
    EXPECT_EQ(GlobalVol, 64);
    EXPECT_EQ(ch.scaled_volume, 80 * 64);
}

TEST_F(Effects, KeyOffWithFadeSilencesAfterTheFadeout)
{
    XMModuleText m = Module(1, {{Fx(0x14, 0, 49)}});
    m.instruments[0].fadeout = 8192;
    m.speed = 10;
    Start(m);
    Render(10 * TICK);
    EXPECT_EQ(ch.fadeout_level, 65536 - 8192);
    for (int t = 1; t < 7; t++)
        Next_Tick();
    EXPECT_EQ(ch.fadeout_level, 8192);
    EXPECT_NE(ch.sample, nullptr);
    Next_Tick();
    EXPECT_EQ(ch.fadeout_level, 0);
    EXPECT_EQ(ch.sample, nullptr);
    EXPECT_TRUE(Silent(Render(TICK)));

    // Without an instrument the note ends at once.
    Play(Module(1, {{NOTE}}));
    ch.instrument = nullptr;
    CurrChan = &ch;
    Effect14();
    EXPECT_EQ(ch.sample, nullptr);
    EXPECT_EQ(ch.effect, XM_NO_EFFECT);
}

// ---------------------------------------------------------------------------
// Pitch.
// ---------------------------------------------------------------------------

TEST_F(Effects, PortamentosStopAtTheTableEnds)
{
    struct Case {
        uint8_t note, effect;
        int16_t bound;
    } cases[] = {{96, 0x01, 12287}, {1, 0x02, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.effect));
        Play(Module(1, {{Fx(c.effect, 0xFF, c.note)}}));
        const int16_t start = ch.pitch;
        Next_Tick();
        EXPECT_EQ(ch.pitch, start + (c.effect == 1 ? 1020 : -1020));
        for (int t = 0; t < 4; t++)
            Next_Tick();
        EXPECT_EQ(ch.pitch, c.bound);
        EXPECT_EQ(ch.rate, uint32_t(NotePitch[c.bound]));
        EXPECT_EQ(ch.effect, XM_NO_EFFECT);
    }
}

TEST_F(Effects, TonePortamentoReachesItsTargetWithoutRestartingTheNote)
{
    // C-4 (7040), then C#4 with 0x03 0x08: 32 a tick up to 7104.
    Play(Module(1, {{NOTE}, {Fx(0x03, 0x08, 50)}, {}}));
    Render(ROW);
    EXPECT_EQ(ch.target, 7104);
    EXPECT_EQ(ch.pending_note, 0);
    EXPECT_EQ(ch.pitch, 7040);
    std::vector<int> pitches;
    for (int t = 1; t < 6; t++) {
        Next_Tick();
        pitches.push_back(ch.pitch);
        EXPECT_EQ(ch.rate, uint32_t(NotePitch[ch.pitch]));
    }
    EXPECT_EQ(pitches, (std::vector<int>{7072, 7104, 7104, 7104, 7104}));
    Next_Tick();
    EXPECT_EQ(ch.pitch, 7104) << "the next row does not start the note";

    // Downward; then tone portamento with a volume slide goes on with the slide and target.
    Play(Module(1, {{Fx(0, 0, 50)}, {Fx(0x03, 0x01, 49)}, {Fx(0x05, 0x01)}}));
    Render(ROW);
    Next_Tick();
    EXPECT_EQ(ch.pitch, 7100);
    EXPECT_EQ(ch.slide, -4);
    Render(ROW);
    EXPECT_EQ(ch.pitch, 7080);
    EXPECT_EQ(ch.volume, 63);
    EXPECT_EQ(ch.effect, 0x05);
}

TEST_F(Effects, ArpeggioStepsThroughItsThreeNotes)
{
    Play(Module(1, {{Fx(0x00, 0x37, 49)}}));
    std::vector<uint32_t> rates = {ch.rate};
    for (int t = 1; t < 5; t++) {
        Next_Tick();
        rates.push_back(ch.rate);
    }
    const uint32_t base = NotePitch[7040], up3 = NotePitch[7040 + 192], up7 = NotePitch[7040 + 448];
    EXPECT_EQ(rates, (std::vector<uint32_t>{base, up3, up7, base, up3}));
    EXPECT_EQ(ch.pitch, 7040) << "the pitch itself stays";
}

TEST_F(Effects, VibratoMovesTheRateAndTheNextRowReturnsIt)
{
    struct Case {
        uint8_t waveform, parameter;
        int span; // the pitch offsets stay within +-span
    } cases[] = {{0, 0x48, 63}, {1, 0x4F, 120}, {2, 0x44, 32}, {3, 0x4F, 120}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.waveform));
        Play(Module(1, {{Fx(0x0E, uint8_t(0x40 | c.waveform), 49)}, {Fx(0x04, c.parameter)}, {Fx(0x04, 0)}, {}}));
        Render(ROW - TICK);
        std::vector<uint32_t> rates;
        for (int t = 0; t < 12; t++) {
            Next_Tick();
            rates.push_back(ch.rate);
            EXPECT_GE(ch.rate, uint32_t(NotePitch[7040 - c.span]));
            EXPECT_LE(ch.rate, uint32_t(NotePitch[7040 + c.span]));
        }
        EXPECT_NE(*std::min_element(rates.begin(), rates.end()), *std::max_element(rates.begin(), rates.end()));
        EXPECT_EQ(ch.pitch, 7040);
        Render(ROW);
        EXPECT_EQ(ch.rate, uint32_t(NotePitch[7040])) << "a row without vibrato";
    }
}

TEST_F(Effects, TremoloSwingsAroundTheSavedVolume)
{
    struct Case {
        uint8_t waveform, parameter;
        int span;
    } cases[] = {{0, 0x48, 31}, {1, 0x44, 16}, {2, 0x44, 16}, {3, 0x48, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.waveform));
        Play(Module(1, {{Fx(0x0E, uint8_t(0x70 | c.waveform), 49, 0x10 + 32)}, {Fx(0x07, c.parameter)}, {Fx(0x07, 0)}, {}}));
        Render(ROW - TICK);
        std::vector<int> volumes;
        for (int t = 0; t < 12; t++) {
            Next_Tick();
            volumes.push_back(ch.volume);
            EXPECT_GE(ch.volume, 32 - c.span);
            EXPECT_LE(ch.volume, 32 + c.span);
            EXPECT_EQ(ch.scaled_volume, ch.volume * GlobalVol);
        }
        EXPECT_NE(*std::min_element(volumes.begin(), volumes.end()), *std::max_element(volumes.begin(), volumes.end()));
        Render(ROW);
        EXPECT_EQ(ch.volume, 32) << "a row without tremolo";
    }
}

// Speed 0 for the square waveform's half period and depth 0 for the random one.
TEST_F(Effects, SquareAndRandomWaveformsWithoutSpeedOrDepthRun)
{
    Play(Module(1, {{Fx(0x0E, 0x42, 49)}, {Fx(0x04, 0)}, {Fx(0x0E, 0x73)}, {Fx(0x07, 0)}}));
    Render(4 * ROW);
    EXPECT_EQ(ch.vibrato_speed, 0);
    EXPECT_EQ(ch.tremolo_depth, 0);
    EXPECT_EQ(ch.pitch, 7040);

    // Set directly: speed 0 with a depth (square), depth 0 (random).
    CurrChan = &ch;
    tick0 = 0;
    ch.vibrato_waveform = 2;
    ch.vibrato_speed = 0;
    ch.vibrato_depth = 16;
    for (int t = 0; t < 70; t++)
        Effect04();
    ch.tremolo_waveform = ch.vibrato_waveform = 3;
    ch.tremolo_depth = ch.vibrato_depth = 0;
    ch.saved_volume = 20;
    Effect07();
    Effect04();
    EXPECT_EQ(ch.volume, 20);
    EXPECT_EQ(ch.rate, uint32_t(NotePitch[7040]));
}

// ---------------------------------------------------------------------------
// Samples and notes.
// ---------------------------------------------------------------------------

TEST_F(Effects, NoteDelayAndNoteCutCountTheTicks)
{
    // ED3: the parameter runs down to 0xD0 on ticks 1-3; the note starts at tick 4.
    Play(Module(1, {{Fx(0x0E, 0xD3, 49)}}));
    std::vector<int> parameters = {ch.parameter};
    for (int t = 1; t < 4; t++) {
        EXPECT_EQ(ch.sample, nullptr) << t;
        Next_Tick();
        parameters.push_back(ch.parameter);
    }
    EXPECT_EQ(parameters, (std::vector<int>{0xD3, 0xD2, 0xD1, 0xD0}));
    EXPECT_EQ(ch.effect, XM_NO_EFFECT);
    EXPECT_EQ(ch.sample, nullptr);
    Next_Tick();
    EXPECT_NE(ch.sample, nullptr);
    EXPECT_EQ(ch.pitch, 7040);

    // EC2 silences from tick 2; EC0 at the first later tick.
    struct Case {
        uint8_t parameter;
        int silent_tick;
    } cases[] = {{0xC2, 2}, {0xC1, 1}, {0xC0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.parameter));
        Play(Module(1, {{Fx(0x0E, c.parameter, 49)}}));
        for (int t = 1; t <= c.silent_tick; t++) {
            EXPECT_NE(ch.scaled_volume, 0) << t;
            Next_Tick();
        }
        EXPECT_EQ(ch.scaled_volume, 0);
        EXPECT_EQ(ch.volume, 0);
        EXPECT_EQ(ch.effect, XM_NO_EFFECT);
        Render(10);
        EXPECT_TRUE(Silent(Render(TICK)));
    }
}

TEST_F(Effects, RetriggerRestartsTheSampleEveryYTicks)
{
    // A long sample played once: a restart shows as an index near 0 just after the tick.
    XMModuleText m = Module(1, {{Fx(0x1B, 0x03, 49)}, {Fx(0x0E, 0x92)}});
    m.instruments[0] = Instrument(std::vector<int32_t>(8192, 0x1000), 0);
    Play(m);
    std::string restarts;
    for (int t = 1; t < 12; t++) {
        Next_Tick();
        restarts += ch.index < 2 ? 'R' : '.';
    }
    // Every third tick in row 0; row 1's first tick starts a count of two.
    EXPECT_EQ(restarts, "..R....R.R.");
}

TEST_F(Effects, SampleOffsetMovesIntoTheSampleOrEndsIt)
{
    struct Case {
        uint8_t parameter;
        bool plays;
    } cases[] = {{0x02, true}, {0x03, true}, {0x04, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.parameter));
        XMModuleText m = Module(1, {{Fx(0x09, c.parameter, 49)}});
        m.instruments[0] = Instrument(std::vector<int32_t>(1000, 0x1000), 0);
        Start(m);
        Render(FIRST_ROW);
        Render(1);
        if (c.plays) {
            ASSERT_NE(ch.sample, nullptr);
            EXPECT_GE(ch.index, c.parameter * 256);
            EXPECT_LE(ch.index, c.parameter * 256 + 1);
            EXPECT_EQ(ch.position, ch.sample->data + ch.index);
        } else {
            EXPECT_EQ(ch.sample, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Sequencing.
// ---------------------------------------------------------------------------

TEST_F(Effects, JumpsAndBreaksChooseTheNextRow)
{
    using Read = std::vector<int>;
    // 0x0D 0x12: row 12 of the next pattern.
    Play(Song(2, 16, {0, 1}, {{0, 0, Fx(0x0D, 0x12)}}));
    EXPECT_EQ(Rows_Read(2), (Read{16 + 12, 16 + 13}));
    EXPECT_EQ(patc, 1);
    // On a pattern's last row: that row of the following pattern, none skipped.
    Play(Song(3, 4, {0, 1, 2}, {{0, 3, Fx(0x0D, 0x02)}}));
    EXPECT_EQ(Rows_Read(5), (Read{1, 2, 3, 16 + 2, 16 + 3}));
    // 0x0B 0x05: order position 5, from its first row.
    Play(Song(2, 4, {0, 1, 1, 1, 1, 1}, {{0, 0, Fx(0x0B, 0x05)}}));
    EXPECT_EQ(Rows_Read(2), (Read{16, 17}));
    EXPECT_EQ(patc, 5);
}

TEST_F(Effects, SpeedAndTempo)
{
    // 0x0F 125: the tempo (846 frames a tick), the speed left alone.
    XMModuleText m = Module(1, {{Fx(0x0F, 125, 49)}});
    m.bpm = 100;
    Start(m);
    Render(6 * 1058); // 1058 frames a tick at 100 beats a minute
    EXPECT_EQ(CurrTempo, 125);
    EXPECT_EQ(CurrSpeed, 6);
    EXPECT_EQ(intTicksPerFrame, TICK);
    // 0x0F 6: the speed.
    m = Module(1, {{Fx(0x0F, 6, 49)}});
    m.speed = 3;
    Start(m);
    Render(3 * TICK);
    EXPECT_EQ(CurrSpeed, 6);
    Render(5 * TICK);
    EXPECT_EQ(RowCtr, 1) << "the next row six ticks on";
    Render(TICK);
    EXPECT_EQ(RowCtr, 2);

    // 0x0F 0: no further row, while ticks and effects go on (a volume slide in the other column).
    XMModuleText stop = Module(2, {{Fx(0x0F, 0, 49), Fx(0x0A, 0x01, 49)}});
    Play(stop);
    for (int t = 0; t < 40; t++)
        Next_Tick();
    EXPECT_EQ(RowCtr, 1);
    EXPECT_EQ(CurrSpeed, 0);
    EXPECT_EQ(XMChannels[0].volume, 64 - 40);
}

TEST_F(Effects, PatternLoopReplaysTheRowsBetween)
{
    Play(Song(1, 6, {0}, {{0, 1, Fx(0x0E, 0x60)}, {0, 3, Fx(0x0E, 0x63)}}));
    EXPECT_EQ(Rows_Read(15), (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(PatternLoopCount, 255);
}

// ---------------------------------------------------------------------------
// Unsupported effects, the script event and posted effects.
// ---------------------------------------------------------------------------

TEST_F(Effects, UnsupportedEffectsShowOneLineEach)
{
    struct Case {
        uint8_t effect, parameter;
        const char *line; // null: nothing shown
    } cases[] = {
        {0x11, 0x05, "Effect 0x11 not supported"},   {0x12, 0, "Effect 0x12 not supported"},
        {0x19, 0x20, "Effect 0x19 not supported"},   {0x22, 0, "Effect 0x22 not supported"},
        {0x21, 0x1F, "Effect 0x211F not supported"}, {0x21, 0x2A, "Effect 0x212A not supported"},
        {0x0E, 0x35, "Effect 0x0E35 not supported"}, {0x0E, 0xF1, "Effect 0x0EF1 not supported"},
        {0x21, 0x35, nullptr},                       {0x16, 0x10, nullptr},
        {0x30, 0x10, nullptr}, // past the table: none
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.effect) << " " << int(c.parameter));
        const uint64_t lines = Lines_Added([&] {
            Play(Module(1, {{Fx(c.effect, c.parameter, 49)}}));
            Render(ROW);
        });
        EXPECT_EQ(lines, c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], c.line);
        }
        EXPECT_EQ(ch.pitch, 7040);
    }
    // A full queue drops lines rather than wait.
    EXPECT_EQ(Lines_Added([] {
                  for (int i = 0; i < 100; i++)
                      XM_Report("line %d", i);
              }),
              32u);
}

TEST_F(Effects, TheEventQueuesTheScriptsFunctionForTheGameThread)
{
    // Function 1 counts its runs in G1 and keeps register 10 in G2; function 2 makes function 3
    // the event function, function 3 the one register 5 names.
    FuncEntry entries[4]{};
    Compile_Game_Functions(entries, {"", "#Add: R1: 1: R1\n#Add: r10: 0: R2\n", "#1434: 3\n", "#1434: r5\n"});
    CurrFuncStruct = &GameFuncStruct;
    Func_RunFunction(2);
    EXPECT_EQ(XMFunc.load(), 3);
    Registers[5] = 0x10001;
    Func_RunFunction(3);
    EXPECT_EQ(XMFunc.load(), 1) << "the low 16 bits";

    Play(Module(1, {{Fx(0x23, 5, 49)}, {}, {Fx(0x23, 9)}}));
    EXPECT_EQ(Registers[G + 1], 0) << "nothing runs on the audio side";
    Run_Queued_Game_Functions();
    EXPECT_EQ(Registers[G + 1], 1);
    EXPECT_EQ(Registers[G + 2], 5);
    EXPECT_EQ(Registers[REG_TRACKER_EVENT], 5);
    Render(2 * ROW);
    Run_Queued_Game_Functions();
    EXPECT_EQ(Registers[G + 1], 2) << "once per occurrence";
    EXPECT_EQ(Registers[G + 2], 9);

    // No event function: nothing queued.
    XMFunc = -1;
    Play(Module(1, {{Fx(0x23, 5, 49)}}));
    XMFunc = 1;
    Run_Queued_Game_Functions();
    EXPECT_EQ(Registers[G + 1], 2);

    // An event pending across a clear of the function lists does not run.
    Play(Module(1, {{Fx(0x23, 7, 49)}}));
    Clear_Zone_Funcs(&GameFuncData);
    Run_Queued_Game_Functions();
    EXPECT_EQ(Registers[G + 1], 2);
    EXPECT_EQ(XMFunc.load(), 1) << "a game function stays the event function";
    Play(Module(1, {{Fx(0x23, 7, 49)}}));
    Run_Queued_Game_Functions();
    EXPECT_EQ(Registers[G + 1], 3) << "events after the clear run";

    XMFunc = -1;
    CurrFuncStruct = &GameFuncStruct;
    Func_DestroyFuncStruct();
    GameFuncData = FuncMeta{};
    Freshen_Game_Func_Pointers();
}

TEST_F(Effects, PostedEffectsRunOnTheCurrentChannelAtTheNextCallback)
{
    Play(Module(1, {{NOTE}}));
    ASSERT_EQ(CurrChan, &ch);
    Post_XM_Effect(0x0C, 0x120); // the parameter's low byte
    Post_XM_Effect(40, 0x10);
    Post_XM_Effect(-1, 0x10);
    EXPECT_EQ(ch.volume, 64) << "not before the mixer takes it";
    Service_Audio();
    EXPECT_EQ(ch.volume, 32);
    EXPECT_EQ(ch.scaled_volume, 32 * GlobalVol);

    // In order, sixteen a batch.
    for (int i = 1; i <= 20; i++)
        Post_XM_Effect(0x0C, i);
    Service_Audio();
    EXPECT_EQ(ch.volume, 16);
}

} // namespace
