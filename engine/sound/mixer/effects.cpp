// The tracker's pattern effects: one handler per effect number, each run once a tick on CurrChan
// after the channel's note start, volume command and envelopes. tick0 is 1 on a row's first tick
// and `note` the note this row gives the channel. A handler that has done its work sets the
// channel's effect to none, so nothing more happens during the row.
#include "sound/mixer/tracker.h"

#include "base/base.h"
#include "script/script.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t MAX_PITCH = 12287;
constexpr uint16_t NO_ROW = 65535;

// ---------------------------------------------------------------------------
// Reports from the audio side: fixed-size lines in a ring with one producer and one consumer.
// ---------------------------------------------------------------------------

constexpr uint32_t REPORT_LINES = 32;
char Reports[REPORT_LINES][MESSAGE_LENGTH];
std::atomic<uint32_t> ReportsWritten{0};
std::atomic<uint32_t> ReportsRead{0};

uint32_t RandomState = 0x2545F491u;

XMChannel &C()
{
    return *CurrChan;
}

void Disable()
{
    C().effect = XM_NO_EFFECT;
}

// On a row's first tick a parameter 0 takes the channel's memory.
void Take_Memory()
{
    if (tick0 && !C().parameter)
        C().parameter = C().memory;
}

void Set_Rate(int32_t pitch)
{
    C().rate = XM_Rate(pitch);
}

void Set_Volume(int32_t volume)
{
    C().volume = int8_t(volume);
    C().scaled_volume = XM_Scaled(C().volume);
}

// The volume slide's step (after a row's first tick): true when it reached 0 or 64.
bool Volume_Slide_Step()
{
    XMChannel &c = C();
    const uint8_t p = c.parameter;
    bool bound = false;
    int32_t v = c.volume;
    if (p < 16) {
        v -= p;
        if (v <= 0) {
            v = 0;
            bound = true;
        }
    } else {
        v += p >> 4;
        if (v >= 64) {
            v = 64;
            bound = true;
        }
    }
    Set_Volume(v);
    return bound;
}

// The tone portamento's step: true when the pitch reached the target.
bool Tone_Portamento_Step()
{
    XMChannel &c = C();
    int32_t pitch = c.pitch + c.slide;
    const bool reached = c.slide <= 0 ? pitch <= c.target : pitch >= c.target;
    if (reached)
        pitch = c.target;
    c.pitch = int16_t(pitch);
    Set_Rate(pitch);
    return reached;
}

// A portamento step, the pitch kept within the table (the top for `up`, else 0): true at the bound.
bool Slide_Pitch(bool up)
{
    XMChannel &c = C();
    int32_t pitch = c.pitch + c.slide;
    bool bound = false;
    if (up && pitch > MAX_PITCH - 1) {
        pitch = MAX_PITCH;
        bound = true;
    } else if (!up && pitch < 1) {
        pitch = 0;
        bound = true;
    }
    c.pitch = int16_t(pitch);
    Set_Rate(pitch);
    return bound;
}

// Random offset in 0 .. 2 x depth - 1; 0 for depth 0.
int32_t Random_Offset(int32_t depth)
{
    return depth > 0 ? int32_t(XM_Random() % uint32_t(2 * depth)) : 0;
}

// The square waveform's half period (a speed of 0 counts as 1).
int32_t Half_Period(int32_t speed)
{
    return 32 / std::max(speed, 1);
}

// The sine waveform's offset: (depth x sine) >> shift, positive when bit 5 of the position is
// set (or clear, with `clear_adds`).
int32_t Sine_Offset(int32_t depth, int8_t position, int shift, bool clear_adds)
{
    const int32_t d = (depth * XMSineTable[position & 31]) >> shift;
    const bool bit5 = (position & 32) != 0;
    return bit5 != clear_adds ? d : -d;
}

// ---------------------------------------------------------------------------
// Vibrato and tremolo.
// ---------------------------------------------------------------------------

// The vibrato's first-tick part without a new speed and depth.
void Vibrato_Start()
{
    XMChannel &c = C();
    const int32_t depth = c.vibrato_depth;
    if (!(c.vibrato_waveform & 4)) {
        if (note) {
            c.vibrato_position = 0;
            if ((c.vibrato_waveform & 3) == 2)
                Set_Rate(c.pitch - depth);
        }
        return;
    }
    switch (c.vibrato_waveform & 3) {
    case 0:
        Set_Rate(c.pitch + Sine_Offset(depth, c.vibrato_position, 5, false));
        break;
    case 1:
        Set_Rate(c.pitch + c.vibrato_position);
        break;
    case 2:
        Set_Rate(c.pitch + (c.vibrato_position < 0 ? depth : -depth));
        break;
    default:
        break;
    }
}

// The vibrato's later ticks; `ramp_steps_once` leaves out the ramp's second advance (0x06).
void Vibrato_Step(bool ramp_steps_once)
{
    XMChannel &c = C();
    const int32_t depth = c.vibrato_depth, speed = c.vibrato_speed;
    int32_t position = c.vibrato_position;
    switch (c.vibrato_waveform & 3) {
    case 0:
        position = (position + speed) & 63;
        c.vibrato_position = int8_t(position);
        Set_Rate(c.pitch + Sine_Offset(depth, c.vibrato_position, 5, false));
        break;
    case 1:
        position += speed;
        if (position > depth)
            position = -depth;
        Set_Rate(c.pitch + position);
        if (!ramp_steps_once)
            position += 4 * speed;
        c.vibrato_position = int8_t(position);
        break;
    case 2:
        if (position == 0) {
            Set_Rate(c.pitch - depth);
            position = 1;
        } else if (position == Half_Period(speed)) {
            Set_Rate(c.pitch + depth);
            position = 1 - position;
        } else {
            position++;
        }
        c.vibrato_position = int8_t(position);
        break;
    default:
        Set_Rate(c.pitch - depth + Random_Offset(depth));
        break;
    }
}

void Tremolo_Volume(int32_t volume)
{
    Set_Volume(std::clamp(volume, 0, 64));
}

} // namespace

// ---------------------------------------------------------------------------
// The handlers.
// ---------------------------------------------------------------------------

void NoEffect() {}

// Arpeggio xy: the note, x semitones up, y semitones up, in turn.
void Effect00()
{
    XMChannel &c = C();
    if (!c.parameter)
        return;
    if (tick0) {
        c.step = 1;
        return;
    }
    switch (c.step) {
    case 1:
        Set_Rate(c.pitch + (c.parameter >> 4) * 64);
        c.step = 2;
        break;
    case 2:
        Set_Rate(c.pitch + (c.parameter & 15) * 64);
        c.step = 0;
        break;
    default:
        Set_Rate(c.pitch);
        c.step = 1;
        break;
    }
    XM_Restart_Sample(c);
}

// Portamento up / down.
void Effect01()
{
    Take_Memory();
    if (tick0) {
        C().slide = int16_t(C().parameter * 4);
        return;
    }
    if (Slide_Pitch(true))
        Disable();
}

void Effect02()
{
    Take_Memory();
    if (tick0) {
        C().slide = int16_t(-(C().parameter * 4));
        return;
    }
    if (Slide_Pitch(false))
        Disable();
}

// Tone portamento: the row's note becomes the target instead of starting.
void Effect03()
{
    XMChannel &c = C();
    if (!tick0) {
        if (Tone_Portamento_Step())
            Disable();
        return;
    }
    if (c.pending_note && c.selected) {
        c.target = uint16_t(std::clamp(XM_Note_Pitch(*c.selected, c.pending_note), 0, MAX_PITCH));
        c.pending_note = 0;
    }
    Take_Memory();
    if (c.parameter)
        c.slide = int16_t(c.pitch <= c.target ? c.parameter * 4 : -(c.parameter * 4));
    if (c.pitch == c.target)
        Disable();
}

// Vibrato.
void Effect04()
{
    XMChannel &c = C();
    if (!tick0) {
        Vibrato_Step(false);
        return;
    }
    if (const uint8_t p = c.parameter) {
        const uint8_t wave = c.vibrato_waveform & 3;
        c.vibrato_speed = uint8_t(std::max(p >> 4, 1));
        c.vibrato_depth = uint8_t(wave == 0 ? (p & 15) : (p & 15) * 8);
        if (wave == 1 || wave == 3)
            c.vibrato_speed = uint8_t(c.vibrato_speed * (c.vibrato_depth / 30));
    }
    Vibrato_Start();
}

// Tone portamento with a volume slide.
void Effect05()
{
    XMChannel &c = C();
    if (tick0) {
        Take_Memory();
        return;
    }
    const bool reached = Tone_Portamento_Step();
    if (reached)
        c.effect = 0x0A;
    if (Volume_Slide_Step())
        c.effect = reached ? XM_NO_EFFECT : 0x03;
}

// Vibrato with a volume slide.
void Effect06()
{
    XMChannel &c = C();
    if (tick0) {
        Take_Memory();
        Vibrato_Start();
        return;
    }
    Vibrato_Step(true);
    if (Volume_Slide_Step())
        c.effect = 0x04;
}

// Tremolo: the volume swings around the saved volume.
void Effect07()
{
    XMChannel &c = C();
    const int32_t saved = c.saved_volume;
    if (tick0) {
        if (const uint8_t p = c.parameter) {
            if (!c.tremolo_depth)
                c.saved_volume = uint8_t(c.volume);
            c.tremolo_speed = uint16_t(std::max(p >> 4, 1));
            switch (c.tremolo_waveform & 3) {
            case 0:
                c.tremolo_depth = p & 15;
                break;
            case 1:
                c.tremolo_depth = uint16_t((p & 15) * 8);
                c.tremolo_speed = uint16_t(c.tremolo_speed * (c.tremolo_depth / 28));
                break;
            default:
                c.tremolo_depth = uint16_t((p & 15) * 4);
                break;
            }
        }
        const int32_t base = c.saved_volume, depth = c.tremolo_depth;
        int32_t volume = c.volume;
        if (!(c.tremolo_waveform & 4)) {
            if (note) {
                c.tremolo_position = 0;
                if ((c.tremolo_waveform & 3) == 2)
                    volume = base - depth;
            }
        } else {
            switch (c.tremolo_waveform & 3) {
            case 0:
                volume = base + Sine_Offset(depth, c.tremolo_position, 6, false);
                break;
            case 1:
                volume = base - c.tremolo_position;
                break;
            case 2:
                volume = c.tremolo_position >= 0 ? base + depth : base - depth;
                break;
            default:
                break;
            }
        }
        Tremolo_Volume(volume);
        return;
    }
    const int32_t depth = c.tremolo_depth, speed = c.tremolo_speed;
    int32_t position = c.tremolo_position;
    int32_t volume = c.volume;
    switch (c.tremolo_waveform & 3) {
    case 0:
        position = (position + speed) & 63;
        c.tremolo_position = int8_t(position);
        volume = saved + Sine_Offset(depth, c.tremolo_position, 6, true);
        break;
    case 1:
        position += speed;
        if (position > depth)
            position = -depth;
        c.tremolo_position = int8_t(position);
        volume = saved - (position >> 1);
        break;
    case 2:
        if (position == 0) {
            volume = saved + depth;
            position = 1;
        } else if (position == Half_Period(speed)) {
            volume = saved - depth;
            position = 1 - position;
        } else {
            position++;
        }
        c.tremolo_position = int8_t(position);
        break;
    default:
        volume = saved - depth + Random_Offset(depth);
        break;
    }
    Tremolo_Volume(volume);
}

// Panning.
void Effect08()
{
    C().panning = C().parameter;
    Disable();
}

// Sample offset: a position past the sample's end leaves the channel silent.
void Effect09()
{
    XMChannel &c = C();
    Disable();
    if (!c.sample)
        return;
    const int32_t moved = c.index + c.parameter * 256;
    if (moved < c.length) {
        c.index = moved;
        c.position = c.sample->data + moved;
    } else {
        c.sample = nullptr;
    }
}

// Volume slide.
void Effect0A()
{
    Take_Memory();
    if (!tick0 && Volume_Slide_Step())
        Disable();
}

// Position jump: the next row read is the first of that order position (unless a pattern break
// chose one).
void Effect0B()
{
    NextPattern = C().parameter;
    if (NextRow == NO_ROW)
        NextRow = 0;
    Disable();
}

// Set volume (not limited to 64).
void Effect0C()
{
    Set_Volume(C().parameter);
    Disable();
}

// Pattern break to a row given in decimal digits. A row that ended its pattern has already moved
// on to the next (RowCtr back to 0), so the break then names a row of that one.
void Effect0D()
{
    const uint8_t p = C().parameter;
    NextRow = uint16_t((p & 15) + (p >> 4) * 10);
    if (RowCtr != 0 && NextPattern == -1)
        NextPattern = int16_t(patc + 1);
    Disable();
}

// Extended commands, by the parameter's high nibble.
void Effect0E()
{
    XMChannel &c = C();
    const uint8_t x = c.parameter >> 4, y = c.parameter & 15;
    switch (x) {
    case 0:
        return;
    case 1:
    case 2:
        if (y)
            c.slide = int16_t(x == 1 ? y * 4 : -(y * 4));
        c.pitch = int16_t(std::clamp(c.pitch + c.slide, 0, MAX_PITCH));
        Set_Rate(c.pitch);
        break;
    case 4:
        c.vibrato_waveform = y;
        break;
    case 6:
        if (!tick0)
            return;
        if (y == 0) {
            PatternLoopPoint = uint16_t(RowCtr - 1);
            return;
        }
        if (PatternLoopCount == 255) {
            PatternLoopCount = uint8_t(y - 1);
            NextRow = PatternLoopPoint;
        } else if (PatternLoopCount != 0) {
            PatternLoopCount--;
            NextRow = PatternLoopPoint;
        } else {
            PatternLoopCount = 255;
            break;
        }
        return;
    case 7:
        c.tremolo_waveform = y;
        break;
    case 9:
        Effect1B();
        return;
    case 10:
        Set_Volume(std::min(c.volume + y, 64));
        break;
    case 11:
        Set_Volume(std::max(c.volume - y, 0));
        break;
    case 12:
    case 13:
        // Note cut and note delay count the low nibble down on the ticks after the first; the
        // cut silences the note, the delay lets Channel_Work start it, at the tick that reaches
        // 0. A count of 0 ends at the first later tick (counting it down would make another
        // command of it).
        if (tick0)
            return;
        if (y > 1) {
            c.parameter--;
            return;
        }
        c.parameter = uint8_t(c.parameter & 0xF0);
        if (x == 12) {
            c.volume = 0;
            c.scaled_volume = 0;
        }
        break;
    default:
        XM_Report("Effect 0x%02X%02X not supported", 0x0E, c.parameter);
        break;
    }
    Disable();
}

// Speed (up to 32) or tempo; the tick and row countdowns start again.
void Effect0F()
{
    const uint8_t p = C().parameter;
    if (p > 32)
        CurrTempo = p;
    else
        CurrSpeed = p;
    XM_Timing();
    XMTime2 = intTicksPerFrame - 1;
    XMTime = uint32_t(CurrSpeed) - 1u;
    Disable();
}

// Global volume.
void Effect10()
{
    GlobalVol = C().parameter;
    C().scaled_volume = XM_Scaled(C().volume);
    Disable();
}

namespace {

template <uint8_t Number, bool TakesMemory>
void Unsupported()
{
    XM_Report("Effect 0x%02X not supported", Number);
    if (TakesMemory)
        Take_Memory();
    Disable();
}

} // namespace

void Effect11() { Unsupported<0x11, true>(); }
void Effect12() { Unsupported<0x12, false>(); }
void Effect13() { Unsupported<0x13, false>(); }

// Key off with fade: the fadeout level falls by the instrument's fadeout every tick; without an
// instrument the note ends at once.
void Effect14()
{
    XMChannel &c = C();
    c.fadeout_level -= c.instrument ? c.instrument->fadeout : c.fadeout_level;
    if (c.fadeout_level <= 0) {
        c.fadeout_level = 0;
        c.sample = nullptr;
        Disable();
    }
}

void Effect15() { Unsupported<0x15, false>(); }
void Effect16() {}
void Effect17() { Unsupported<0x17, false>(); }
void Effect18() { Unsupported<0x18, false>(); }
void Effect19() { Unsupported<0x19, true>(); }
void Effect1A() { Unsupported<0x1A, false>(); }

// Retrigger every y ticks.
void Effect1B()
{
    XMChannel &c = C();
    const uint8_t y = c.parameter & 15;
    if (tick0) {
        c.step = uint8_t(y - 1);
        return;
    }
    if (c.step == 0) {
        XM_Restart_Sample(c);
        c.step = uint8_t(y - 1);
    } else {
        c.step--;
    }
}

void Effect1C() { Unsupported<0x1C, false>(); }
void Effect1D() { Unsupported<0x1D, false>(); }
void Effect1E() { Unsupported<0x1E, false>(); }
void Effect1F() { Unsupported<0x1F, false>(); }
void Effect20() { Unsupported<0x20, false>(); }

// Extra-fine portamentos (high nibble 1 and 2) are not played; the rest of 0x21 does nothing.
void Effect21()
{
    XMChannel &c = C();
    const uint8_t x = c.parameter >> 4;
    if (x != 1 && x != 2)
        return;
    XM_Report("Effect 0x%02X%02X not supported", 0x21, c.parameter);
    Disable();
}

void Effect22() { Unsupported<0x22, false>(); }

// The script event: the game thread runs the event function at the start of its next level frame
// (scripts never run on the audio side).
void Effect23()
{
    Disable();
    Queue_XM_Event(C().parameter);
}

XMEffect XMEffects[XM_EFFECTS] = {
    Effect00, Effect01, Effect02, Effect03, Effect04, Effect05, Effect06, Effect07, Effect08, Effect09,
    Effect0A, Effect0B, Effect0C, Effect0D, Effect0E, Effect0F, Effect10, Effect11, Effect12, Effect13,
    Effect14, Effect15, Effect16, Effect17, Effect18, Effect19, Effect1A, Effect1B, Effect1C, Effect1D,
    Effect1E, Effect1F, Effect20, Effect21, Effect22, Effect23, NoEffect};

void XM_Report(const char *format, ...)
{
    const uint32_t written = ReportsWritten.load(std::memory_order_relaxed);
    if (written - ReportsRead.load(std::memory_order_acquire) >= REPORT_LINES)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(Reports[written % REPORT_LINES], MESSAGE_LENGTH, format, args);
    va_end(args);
    ReportsWritten.store(written + 1, std::memory_order_release);
}

void Deliver_XM_Reports()
{
    uint32_t read = ReportsRead.load(std::memory_order_relaxed);
    while (read != ReportsWritten.load(std::memory_order_acquire)) {
        AddMessage(Reports[read % REPORT_LINES]);
        ReportsRead.store(++read, std::memory_order_release);
    }
}

uint32_t XM_Random()
{
    // xorshift32: no lock, no shared state with the game thread.
    uint32_t x = RandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    RandomState = x;
    return x;
}

void Reset_XM_Effects()
{
    ReportsWritten.store(0, std::memory_order_relaxed);
    ReportsRead.store(0, std::memory_order_relaxed);
    RandomState = 0x2545F491u;
}
