// The tracker player's test fixture: modules written by the test, loaded from the game folder
// and played through the null output.
#pragma once

#include "audio_frames.h"
#include "game_fixture.h"
#include "soundart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "sound/xm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <vector>

// At 125 beats a minute a tick is 846 frames; at speed 6 the first row is read in the frame that
// ends the sixth tick.
constexpr uint32_t TICK = 846;
constexpr uint32_t FIRST_ROW = 6 * TICK - 1;
constexpr uint32_t ROW = 6 * TICK;

inline bool Silent(const Frames &frames)
{
    for (auto [l, r] : frames)
        if (l || r)
            return false;
    return true;
}

// One instrument of one 16-bit sample of `values`, looped forward over all of it, every note
// mapped to it, no envelopes.
inline XMInstrumentText Instrument(const std::vector<int32_t> &values, uint8_t loop = 1)
{
    XMInstrumentText in;
    XMSampleText s;
    s.sixteen = true;
    s.values = values;
    s.loop = loop;
    s.loop_length = loop ? uint32_t(values.size()) : 0;
    in.samples = {s};
    return in;
}

// A module of `channels` columns and one pattern of `rows` (given rows first, the rest empty).
inline XMModuleText Module(uint16_t channels, const std::vector<std::vector<XMNoteText>> &rows, uint16_t pattern_rows = 8)
{
    XMModuleText m;
    m.channels = channels;
    m.orders = {0};
    XMPatternText p;
    p.rows = pattern_rows;
    p.notes.assign(size_t(pattern_rows) * channels, XMNoteText{});
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t c = 0; c < rows[r].size(); c++)
            p.notes[r * channels + c] = rows[r][c];
    m.patterns = {p};
    m.instruments = {Instrument(std::vector<int32_t>(16, 0x4000))};
    return m;
}

constexpr XMNoteText NOTE{49, 1, 0, 0, 0}; // C-4 of instrument 1
constexpr XMNoteText KEY_OFF_NOTE{97, 0, 0, 0, 0};

class Tracker : public GameFileTest {
protected:
    std::deque<XMSong> songs; // references stay valid as it grows
    void SetUp() override
    {
        GameFileTest::SetUp();
        // The start-up tables: the volume products and the pitch table.
        Init_Bytemult();
        ClearSound();
    }
    void TearDown() override
    {
        Stop_XM();
        Service_Audio();
        for (XMSong &song : songs) {
            std::vector<void *> blocks;
            Kill_XM(&song, blocks);
            for (void *b : blocks)
                free(b);
        }
    }
    XMSong &Load(const XMModuleText &m)
    {
        fx.Write("song.xm", XM_File_Bytes(m));
        songs.emplace_back();
        Load_XM("song.xm", &songs.back());
        return songs.back();
    }
    XMSong &Start(const XMModuleText &m)
    {
        XMSong &song = Load(m);
        Play_XM(&song);
        Service_Audio();
        return song;
    }
    // Renders up to and including the frame of the first row.
    static Frames To_First_Row() { return Render(FIRST_ROW + 1); }
    // One tick on: the frames of a tick, the last of which processes the tick.
    static Frames Next_Tick() { return Render(TICK); }
};
