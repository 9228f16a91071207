// The tracker module player. Pitches are indices into NotePitch (64 steps a semitone); volumes are
// small integers scaled through bytemult. Rows, envelopes and effects run once a tick; a frame
// costs a countdown and the mixing of sixteen channels.
#include "sound/mixer/tracker.h"

#include "sound/mixer/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The module being played, or null after Stop_XM_ and Reset_Tracker. Start_Order, Read_Row,
// Column_Channel and Tick dereference it without a check.
XMSong *XMMusic;
uint8_t XMPlaying;
// The order position being played, and the pattern it names; -1 when no module is loaded.
int16_t patc = -1;
int16_t Pattern = -1;
uint16_t RowCtr;
const uint8_t *PattPtr;
const uint8_t *PattSize;
// A pattern jump waiting for the next row (-1 = none). Read_Row applies it first, then clears it.
int16_t NextPattern = -1;
// A row jump waiting for the next row (NO_ROW = none). Read_Row applies it after any pattern jump,
// so the row falls in the new pattern.
uint16_t NextRow = 65535;
uint16_t PatternLoopPoint = 65535;
uint8_t PatternLoopCount = 255;
uint8_t CurrSpeed;
uint16_t CurrTempo;
int16_t SpeedMod;
int16_t noff;
uint8_t GlobalVol;
// Frames per tick, despite the name. XM_Timing keeps it at least 1.
uint32_t intTicksPerFrame = 1;
// Frames left before the next tick. ProcessXM ticks when it is 0 and reloads intTicksPerFrame - 1,
// so a tick comes every intTicksPerFrame frames.
uint32_t XMTime2;
// Ticks left before the next row. Tick reads a row when it is 0 and reloads CurrSpeed - 1, so with
// speed 6 a row is read every 6 ticks.
uint32_t XMTime;
uint8_t tick0;
uint8_t note;
// The channel Channel_Work is working on, set before its XMEffects entry runs.
XMChannel *CurrChan = &XMChannels[XM_CHANNELS - 1];
XMChannel XMChannels[XM_CHANNELS];
const uint8_t XMSineTable[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
                                 255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

namespace {

constexpr uint16_t NO_ROW = 65535;
// A channel's fadeout_level at an instrument reset; it multiplies both gains.
constexpr int32_t FULL_FADEOUT = 65536;
constexpr int32_t PITCH_BASE = 3904;
// The step value a key-off note leaves on a channel. Channel_Work clears it after one tick's
// envelope steps and effect.
constexpr uint8_t KEY_OFF = 255;
constexpr int ORDER_POSITIONS = 256;

// The pattern an order position names: the extra empty pattern for an entry past the patterns.
void Start_Order(int32_t position)
{
    // Positions outside the 256 order entries restart at 0. An order entry past the patterns is
    // limited to num_patterns. PattSize becomes the end of the pattern's packed data.
    const XMSong &song = *XMMusic;
    if (position < 0 || position >= ORDER_POSITIONS)
        position = 0;
    patc = int16_t(position);
    Pattern = int16_t(std::min<uint16_t>(song.orders[position], song.num_patterns));
    RowCtr = 0;
    const XMPattern &p = song.patterns[Pattern];
    PattPtr = p.data;
    PattSize = p.data + p.packed_size;
}

// An envelope's value and level: the level byte is the value truncated toward zero and limited to
// 0-255 (the value itself runs on as the slope takes it).
void Set_Envelope(double &value, uint8_t &level, double v)
{
    value = v;
    // For example, v = -3.7 gives level 0 and v = 300.2 gives 255, while value keeps the unrounded
    // number.
    level = uint8_t(std::clamp(std::trunc(v), 0.0, 255.0));
}

// One envelope's fields in a channel, so that volume and panning step alike.
struct Envelope {
    // References into one channel: an Envelope passed by value still changes that channel's
    // fields.
    uint8_t &type, &loop_start, &loop_end, &sustain, &point, &counter, &points;
    const uint16_t *&x, *&y;
    double &value, &slope;
    uint8_t &level;
    bool signed_y; // volume takes its y values as signed bytes
    // For volume the low byte of y is read as signed, so 0xFF reads as -1.
    double Y(int k) const { return signed_y ? double(int8_t(uint8_t(y[k]))) : double(y[k]); }
};

Envelope Volume_Envelope(XMChannel &c)
{
    return {c.volume_type,  c.volume_loop_start, c.volume_loop_end, c.volume_sustain, c.volume_point,
            c.volume_counter, c.volume_points,   c.volume_x,        c.volume_y,       c.volume_value,
            c.volume_slope, c.volume_level,      true};
}

Envelope Panning_Envelope(XMChannel &c)
{
    return {c.panning_type,  c.panning_loop_start, c.panning_loop_end, c.panning_sustain, c.panning_point,
            c.panning_counter, c.panning_points,   c.panning_x,        c.panning_y,       c.panning_value,
            c.panning_slope, c.panning_level,      false};
}

// The envelope's instrument fields and its start (point 0, counter 0, `level`).
void Reset_Envelope(Envelope e, const uint16_t *x, const uint16_t *y, uint8_t points, uint8_t type,
                    uint8_t loop_start, uint8_t loop_end, uint8_t sustain, uint8_t level)
{
    e.level = level;
    e.value = level;
    e.point = e.counter = 0;
    e.points = points;
    e.x = x;
    e.y = y;
    e.type = type;
    e.loop_start = loop_start;
    e.loop_end = loop_end;
    e.sustain = sustain;
}

// One tick of an envelope. An envelope that is off (type bit 0 clear) holds its level.
void Step_Envelope(Envelope e, uint8_t step)
{
    // An envelope with no x table, or past its last point, also holds.
    if (!(e.type & 1) || !e.x || e.point >= e.points)
        return;
    // Between points the value rises by the slope each tick until the counter reaches the next
    // point's x.
    if (e.counter != e.x[e.point]) {
        Set_Envelope(e.value, e.level, e.value + e.slope);
        e.counter++;
        return;
    }
    for (;;) {
        const int p = e.point;
        // Holds at the sustain point until a key-off reaches it; type 14 never holds here.
        if ((e.type & 2) && step != KEY_OFF && e.type != 14 && p == e.sustain) {
            Set_Envelope(e.value, e.level, e.Y(p));
            return;
        }
        // At the loop end the value takes that point's y, and the point and counter go back to the
        // loop start.
        if ((e.type & 4) && p == e.loop_end) {
            Set_Envelope(e.value, e.level, e.Y(p));
            e.point = e.loop_start;
            e.counter = uint8_t(e.x[e.loop_start]);
            return;
        }
        e.point++;
        // Past the last point the value stays at the last point's y.
        if (e.point >= e.points) {
            Set_Envelope(e.value, e.level, e.Y(e.point - 1));
            e.counter++;
            return;
        }
        // Points with the same x as the counter are passed over.
        if (e.x[e.point] == e.counter)
            continue;
        Set_Envelope(e.value, e.level, e.Y(e.point - 1));
        const int rise = int(e.Y(e.point) - e.Y(e.point - 1));
        const int run = int(e.x[e.point]) - int(e.counter);
        // The division is in integers before the conversion, so a rise of 10 over a run of 4 gives
        // slope 2.0, not 2.5.
        e.slope = double(rise / run);
        e.counter++;
        return;
    }
}

// The column of a row entry: `column` counted from 0 in the module.
XMChannel *Column_Channel(uint32_t column)
{
    const uint32_t channels = XMMusic->channels;
    if (column >= XM_CHANNELS)
        return nullptr;
    // Columns map in reverse. With 4 module channels, column 0 goes to XMChannels[3] and column 3
    // to XMChannels[0]. Columns from XM_CHANNELS on give null, so their entries are read but
    // dropped.
    return &XMChannels[channels <= XM_CHANNELS ? channels - 1 - column : XM_CHANNELS - 1 - column];
}

void Instrument_Reset(XMChannel &c)
{
    const XMInstrument &in = *c.instrument;
    // Panning starts at level 32, the centre Channel_Work measures from; volume starts at 64.
    Reset_Envelope(Panning_Envelope(c), in.panning_x, in.panning_y, in.panning_points, in.panning_type,
                   in.panning_loop_start, in.panning_loop_end, in.panning_sustain, 32);
    // Without a selected sample there is nothing to take panning and volume from.
    if (c.selected) {
        c.panning = c.selected->panning;
        c.volume = int8_t(c.selected->volume);
    }
    c.volume_command = c.note_volume;
    c.fadeout_level = FULL_FADEOUT;
    Reset_Envelope(Volume_Envelope(c), in.volume_x, in.volume_y, in.volume_points, in.volume_type,
                   in.volume_loop_start, in.volume_loop_end, in.volume_sustain, 64);
    c.scaled_volume = XM_Scaled(c.volume);
}

void Read_Entry(XMChannel &c, const XMEntry &e)
{
    const XMSong &song = *XMMusic;
    uint8_t n = 0;
    if (e.has_note) {
        n = e.note;
        if (e.mask)
            c.note_volume = 0;
    }
    if (e.has_instrument) {
        // The instrument byte counts from 1: 1 selects index 0. A byte of 0 wraps to -1, and bytes
        // above 128 turn negative, so both are ignored.
        const int8_t i = int8_t(uint8_t(e.instrument - 1));
        if (i >= 0 && i < song.num_instruments)
            c.instrument = &song.instruments[i];
    }
    // A packed (mask) entry changes only the volume and parameter fields it carries; an unpacked
    // entry sets them all. A volume without a note becomes this tick's volume command. With a note
    // it waits as note_volume until Start_Note copies it.
    if (e.mask) {
        if (e.has_volume) {
            if (n == 0)
                c.volume_command = e.volume;
            else
                c.note_volume = e.volume;
        }
        c.effect = XM_Entry_Effect(e);
        if (e.has_type)
            c.parameter = 0;
        if (e.has_parameter) {
            c.parameter = e.parameter;
            if (e.parameter)
                c.memory = e.parameter;
        }
    } else {
        c.note_volume = e.volume;
        c.effect = XM_Entry_Effect(e);
        c.parameter = e.parameter;
        if (e.parameter)
            c.memory = e.parameter;
    }
    // Notes 1 to XM_NOTES choose a sample through the instrument's note map and wait in
    // pending_note. Notes 97 to 127 are key-offs: with the volume envelope on they mark the step;
    // otherwise they cut the volume at once.
    if (n >= 1 && n <= XM_NOTES) {
        if (c.instrument) {
            const uint8_t k = c.instrument->note_sample[n - 1];
            if (k < c.instrument->num_samples && c.instrument->samples) {
                c.selected = &c.instrument->samples[k];
                c.pending_note = n;
            }
        }
    } else if (n >= 97 && n <= 127) {
        if (c.volume_type & 1) {
            c.step = KEY_OFF;
        } else {
            c.volume = 0;
            c.scaled_volume = 0;
        }
    }
    // A vibrato not carried on by effect 4 or 6 ends: the rate goes back to the pitch's own.
    if (c.vibrato_depth && c.effect != 4 && c.effect != 6) {
        c.rate = XM_Rate(c.pitch);
        c.vibrato_depth = 0;
    }
    // Likewise a tremolo not carried on by effect 7 puts back the saved volume.
    if (c.tremolo_depth && c.effect != 7) {
        c.volume = int8_t(c.saved_volume);
        c.scaled_volume = XM_Scaled(int8_t(c.saved_volume));
        c.tremolo_depth = 0;
    }
    // The instrument reset comes after the sample choice, so it takes the newly selected sample's
    // panning and volume.
    if (e.has_instrument && c.instrument)
        Instrument_Reset(c);
}

void Read_Row()
{
    const XMSong &song = *XMMusic;
    if (NextPattern != -1) {
        Start_Order(NextPattern);
        NextPattern = -1;
    }
    if (NextRow != NO_ROW) {
        const XMPattern &p = song.patterns[Pattern];
        // A row the pattern lacks starts it from its first row.
        RowCtr = NextRow < p.rows ? NextRow : 0;
        PattPtr = p.data + XM_Row_Start(p, RowCtr);
        NextRow = NO_ROW;
    }
    XMEntry e;
    // Reads until every module column is done or the pattern data runs out.
    for (uint32_t column = 0; column < song.channels && Read_XM_Entry(PattPtr, PattSize, e); column++) {
        if (XMChannel *c = Column_Channel(column))
            Read_Entry(*c, e);
    }
    RowCtr++;
    // When the data is used up, the next order position starts. After the last one the song goes
    // to the restart position if it is inside the song, otherwise to 0.
    if (PattPtr >= PattSize) {
        int32_t next = patc + 1;
        if (next >= song.song_length)
            next = song.restart < song.song_length ? song.restart : 0;
        Start_Order(next);
    }
}

void Start_Note(XMChannel &c)
{
    const XMSample *s = c.selected;
    c.pending_note = 0;
    if (!s)
        return;
    XM_Restart_Sample(c);
    c.volume_command = c.note_volume;
    // Uses the global note that Channel_Work copied from pending_note.
    c.pitch = int16_t(XM_Note_Pitch(*s, note));
    c.phase = 0;
    c.rate = XM_Rate(c.pitch);
}

void Volume_Command(XMChannel &c)
{
    const uint8_t command = c.volume_command;
    // 0x10-0x50 sets the volume to 0-64 once. 0x60-0x6F and 0x70-0x7F slide it down or up every
    // tick until 0 or 64. For example 0x65 at volume 3 gives -2, limited to 0, and the command
    // ends. Other commands leave the volume as it is and skip the rescale.
    if (command >= 0x10 && command <= 0x50) {
        c.volume = int8_t(command - 0x10);
        c.volume_command = 0;
    } else if (command >= 0x60 && command <= 0x6F) {
        c.volume = int8_t(c.volume - (command & 15));
        if (c.volume <= 0) {
            c.volume = 0;
            c.volume_command = 0;
        }
    } else if (command >= 0x70 && command <= 0x7F) {
        c.volume = int8_t(c.volume + (command & 15));
        if (c.volume >= 64) {
            c.volume = 64;
            c.volume_command = 0;
        }
    } else {
        return;
    }
    c.scaled_volume = XM_Scaled(c.volume);
}

void Channel_Work(XMChannel &c)
{
    CurrChan = &c;
    note = c.pending_note;
    // With effect 3, or E with high nibble D, the note is not started here and stays pending.
    if (c.pending_note && c.effect != 3 && !(c.effect == 0x0E && (c.parameter >> 4) == 0xD))
        Start_Note(c);
    Volume_Command(c);
    if (c.sample) {
        Step_Envelope(Volume_Envelope(c), c.step);
        Step_Envelope(Panning_Envelope(c), c.step);
    }
    // Effect numbers past XM_NO_EFFECT run the no-effect entry.
    XMEffects[std::min<uint8_t>(c.effect, XM_NO_EFFECT)]();
    if (c.step == KEY_OFF)
        c.step = 0;
    // Gains are recomputed only while the channel sounds or did sound, so a silent channel keeps
    // its old gains.
    if (c.sample && (c.scaled_volume || c.mix_volume)) {
        // Example: panning 128 with envelope level 48 gives p = 128 + 16 x 4 = 192. At full
        // fadeout that makes left 63 x 65536 and right 192 x 65536, whole multiples of 65536.
        const int32_t p = c.panning + (int32_t(c.panning_level) - 32) * ((128 - std::abs(c.panning - 128)) >> 5);
        c.left_gain = (255 - p) * c.fadeout_level;
        c.right_gain = p * c.fadeout_level;
        c.mix_volume = c.scaled_volume * int32_t(c.volume_level);
    }
}

void Tick()
{
    // tick0 is 1 only on a tick that reads a row.
    if (XMTime == 0) {
        XMTime = uint32_t(CurrSpeed) - 1u;
        tick0 = 1;
        Read_Row();
    } else {
        XMTime--;
        tick0 = 0;
    }
    const int channels = std::min<int>(XMMusic->channels, XM_CHANNELS);
    for (int ch = channels - 1; ch >= 0; ch--)
        Channel_Work(XMChannels[ch]);
}

// One output sample step of a channel; a position outside the sample ends the note.
inline void Step_Channel(XMChannel &c)
{
    // Forward, past the end, sample type 1 loops to loop_start, type 2 turns back, and any other
    // type ends the note. Backward, reaching loop_start turns forward again.
    if (c.direction == 0) {
        c.index++;
        if (c.index >= c.end) {
            switch (c.sample_type & 3) {
            case 1:
                c.index = c.loop_start;
                break;
            case 2:
                c.direction = 1;
                c.index--;
                break;
            default:
                c.sample = nullptr;
                c.phase = 0;
                return;
            }
        }
    } else {
        c.index--;
        if (c.index <= c.loop_start) {
            c.direction = 0;
            c.index++;
        }
    }
    c.position = c.sample->data + c.index;
}

} // namespace

uint32_t XM_Rate(int32_t pitch)
{
    // Pitches outside the table are limited to its first or last entry.
    return uint32_t(NotePitch[std::clamp<int32_t>(pitch, 0, NOTE_PITCHES - 1)]);
}

int32_t XM_Note_Pitch(const XMSample &s, uint8_t note)
{
    // Example: finetune 0, noff 0, note 49 and relative note 0 give 3904 + 49 x 64 = 7040, which
    // the table maps to 8363 Hz.
    return s.finetune + noff + PITCH_BASE + (note + s.relative_note) * 64;
}

int32_t XM_Scaled(int8_t volume)
{
    // Scaled by the global volume through bytemult, so GlobalVol changes reach a channel only at
    // its next rescale.
    return bytemult[uint8_t(volume)][GlobalVol];
}

void XM_Restart_Sample(XMChannel &c)
{
    const XMSample *s = c.selected;
    if (!s)
        return;
    c.sample = s;
    c.sample_type = s->type;
    c.length = int32_t(s->length);
    c.loop = s->loop;
    c.end = int32_t(s->end);
    c.loop_start = int32_t(s->loop_start);
    c.index = 0;
    c.position = s->data;
    c.direction = 0;
}

void XM_Timing()
{
    // A tempo of 0 counts as one beat a minute; a tick is at least one frame.
    double base = double(CurrTempo ? CurrTempo : 1) * 25.0;
    if (SpeedMod > 0)
        base *= double(float(SpeedMod) * 0.125f);
    else if (SpeedMod < 0)
        base /= double(float(SpeedMod) * -0.125f);
    // frames = 2646000 / (tempo x 25): a tempo of 125 gives 846.72, truncated to 846. SpeedMod 16
    // doubles base, giving 423; SpeedMod -16 halves it.
    const double frames = 1.0 / (base / 2646000.0);
    intTicksPerFrame = uint32_t(std::clamp(std::trunc(frames), 1.0, 4294967295.0));
}

void Play_XM_(XMSong *song)
{
    XMMusic = song;
    Start_Order(0);
    // Channel 0 takes the default sound as wave music at the next callback (it is not mixed
    // while the module plays).
    Held_Music = Held_XM_Silence;
    Held_MusicN = Held_XM_Silence;
    Held_Music_ID = Held_XM_Silence_ID;
    Snd_Add = 1;
    CurrTempo = song->bpm;
    CurrSpeed = uint8_t(song->speed);
    XM_Timing();
    // The first tick comes after intTicksPerFrame frames. The first row is read only after
    // CurrSpeed - 1 further ticks.
    XMTime2 = intTicksPerFrame - 1;
    XMTime = uint32_t(CurrSpeed) - 1u;
    const XMInstrument *first = song->num_instruments ? &song->instruments[0] : nullptr;
    for (XMChannel &c : XMChannels) {
        // Nothing of a song played before stays (its envelopes and samples may be gone); the
        // mute bytes outlive songs.
        const uint8_t mute = c.mute;
        // Every channel is cleared except its mute byte, and then takes the first instrument and
        // that instrument's first sample.
        c = XMChannel{};
        c.mute = mute;
        c.instrument = first;
        c.selected = first && first->num_samples ? &first->samples[0] : nullptr;
    }
    CurrChan = &XMChannels[XM_CHANNELS - 1];
    GlobalVol = song->global_volume;
    PatternLoopPoint = NO_ROW;
    PatternLoopCount = 255;
    NextRow = NO_ROW;
    NextPattern = -1;
    XMPlaying = 1;
}

void Stop_XM_()
{
    XMPlaying = 0;
    // Clearing sample silences a channel: Mix_XM skips channels with no sample.
    for (XMChannel &c : XMChannels)
        c.sample = nullptr;
    Pattern = -1;
    patc = -1;
    XMMusic = nullptr;
}

void ProcessXM()
{
    // Called once a frame; Tracker_Span reproduces this countdown a stretch at a time.
    if (XMTime2 == 0) {
        XMTime2 = intTicksPerFrame - 1;
        Tick();
    } else {
        XMTime2--;
    }
}

void XM_Channel_Frame(XMChannel &c, int64_t &left, int64_t &right)
{
    // An index outside the sample ends the note before anything is read.
    if (c.index < 0 || c.index >= c.length) {
        c.sample = nullptr;
        return;
    }
    if (!c.mute) {
        // The same arithmetic as Tracker_Run. A muted channel adds nothing but still moves on
        // through its sample.
        const int64_t s = c.sample->data[c.index] >> 8;
        const int64_t v = (s * c.mix_volume) >> 19;
        left += (int64_t(c.left_gain) * v) >> 23;
        right += (v * int64_t(c.right_gain)) >> 23;
    }
    c.phase += c.rate;
    // Rates above 44100 Hz make several steps in one frame; the stepping stops as soon as the note
    // ends.
    while (c.phase >= MIXER_RATE) {
        c.phase -= MIXER_RATE;
        Step_Channel(c);
        if (!c.sample)
            break;
    }
}

void Mix_XM(int32_t &left, int32_t &right)
{
    int64_t l = 0, r = 0;
    for (int ch = XM_CHANNELS - 1; ch >= 0; ch--) {
        XMChannel &c = XMChannels[ch];
        if (c.sample)
            XM_Channel_Frame(c, l, r);
    }
    // The 64-bit sums are narrowed to 32 bits.
    left = int32_t(l);
    right = int32_t(r);
}

void Reset_Tracker()
{
    XMMusic = nullptr;
    XMPlaying = 0;
    patc = Pattern = -1;
    RowCtr = 0;
    PattPtr = PattSize = nullptr;
    NextPattern = -1;
    NextRow = PatternLoopPoint = NO_ROW;
    PatternLoopCount = 255;
    CurrSpeed = 0;
    CurrTempo = 0;
    SpeedMod = noff = 0;
    GlobalVol = 0;
    intTicksPerFrame = 1;
    XMTime2 = XMTime = 0;
    tick0 = note = 0;
    for (XMChannel &c : XMChannels)
        c = XMChannel{};
    CurrChan = &XMChannels[XM_CHANNELS - 1];
    // Channel state is reset first, then the effect state held by the effect handlers.
    Reset_XM_Effects();
}
