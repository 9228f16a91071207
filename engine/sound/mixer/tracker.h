// The tracker module player: runs on the audio side inside the tracker renderer. It counts output
// frames down to ticks and ticks down to rows, reads the packed rows into its sixteen channels,
// starts notes through NotePitch, steps the envelopes and mixes the channels into the music sums.
#pragma once

#include "sound/sound.h"
#include "sound/xm.h"

#include <cstdint>

// One playback channel.
struct XMChannel {
    const XMSample *sample = nullptr; // being played; none = silent
    uint8_t step = 0;                 // 255 = key off seen this tick; else arpeggio step / retrigger count
    uint8_t pending_note = 0;         // 1-96 to start at the coming tick; 0 none
    uint8_t direction = 0;            // 0 forward, 1 backward (ping-pong loop)
    uint8_t sample_type = 0;          // loop kind in bits 0-1
    const int16_t *position = nullptr;
    const int16_t *loop = nullptr;
    uint8_t volume_command = 0; // volume-column command acting this tick
    uint8_t note_volume = 0;    // volume column given with the note, applied when it starts

    uint8_t volume_type = 0, volume_loop_start = 0, volume_loop_end = 0, volume_sustain = 0;
    uint8_t volume_point = 0, volume_counter = 0, volume_points = 0;
    const uint16_t *volume_x = nullptr, *volume_y = nullptr;
    double volume_value = 0, volume_slope = 0;
    uint8_t panning_type = 0, panning_loop_start = 0, panning_loop_end = 0, panning_sustain = 0;
    uint8_t panning_point = 0, panning_counter = 0, panning_points = 0;
    const uint16_t *panning_x = nullptr, *panning_y = nullptr;
    double panning_value = 0, panning_slope = 0;

    uint8_t mute = 0; // advanced but not mixed
    int32_t index = 0;
    uint32_t phase = 0;
    int32_t left_gain = 0, right_gain = 0;
    int32_t mix_volume = 0;    // scaled volume x volume envelope level
    int32_t scaled_volume = 0; // volume x global volume
    int8_t volume = 0;         // 0-64
    uint8_t volume_level = 0;  // volume envelope level, 0-64
    uint8_t panning = 0;
    uint8_t panning_level = 0; // panning envelope level, 0-64, centre 32
    int32_t fadeout_level = 0;
    uint8_t effect = 0;
    uint8_t parameter = 0;
    uint8_t memory = 0; // last nonzero parameter
    int32_t end = 0;
    int32_t loop_start = 0;
    int32_t length = 0;
    const XMInstrument *instrument = nullptr;
    const XMSample *selected = nullptr; // chosen by the last note's lookup
    uint32_t rate = 0;                  // Hz
    int16_t pitch = 0;                  // index into NotePitch (limited where it is read)
    uint16_t target = 0;
    int16_t slide = 0;
    uint8_t saved_volume = 0;
    uint16_t tremolo_speed = 0;
    uint8_t vibrato_speed = 0, vibrato_depth = 0;
    uint16_t tremolo_depth = 0;
    uint8_t vibrato_waveform = 0, tremolo_waveform = 0;
    int8_t vibrato_position = 0, tremolo_position = 0;
};

constexpr int XM_CHANNELS = 16;
constexpr int XM_EFFECTS = XM_EFFECT_NUMBERS;

// Player state (audio side; the game thread changes SpeedMod, noff and the mute bytes only through
// its request batches).
extern XMSong *XMMusic;
extern uint8_t XMPlaying;
extern int16_t patc;
extern int16_t Pattern;
extern uint16_t RowCtr;
extern const uint8_t *PattPtr;
extern const uint8_t *PattSize;
extern int16_t NextPattern;
extern uint16_t NextRow;
extern uint16_t PatternLoopPoint;
extern uint8_t PatternLoopCount;
extern uint8_t CurrSpeed;
extern uint16_t CurrTempo;
extern int16_t SpeedMod;
extern int16_t noff;
extern uint8_t GlobalVol;
extern uint32_t intTicksPerFrame;
extern uint32_t XMTime2;
extern uint32_t XMTime;
extern uint8_t tick0;
extern uint8_t note;
extern XMChannel *CurrChan;
extern XMChannel XMChannels[XM_CHANNELS];
extern const uint8_t XMSineTable[32];

// The effect handlers, one per effect number; 0x24 is none. Each works on CurrChan.
using XMEffect = void (*)();
void NoEffect();
void Effect00(), Effect01(), Effect02(), Effect03(), Effect04(), Effect05(), Effect06(), Effect07();
void Effect08(), Effect09(), Effect0A(), Effect0B(), Effect0C(), Effect0D(), Effect0E(), Effect0F();
void Effect10(), Effect11(), Effect12(), Effect13(), Effect14(), Effect15(), Effect16(), Effect17();
void Effect18(), Effect19(), Effect1A(), Effect1B(), Effect1C(), Effect1D(), Effect1E(), Effect1F();
void Effect20(), Effect21(), Effect22(), Effect23();
extern XMEffect XMEffects[XM_EFFECTS];

// NotePitch at a pitch index, the index limited to the table.
uint32_t XM_Rate(int32_t pitch);
// The pitch index a note starts at with sample `s`: finetune + noff + 3904 + (note + relative
// note) x 64.
int32_t XM_Note_Pitch(const XMSample &s, uint8_t note);
// Scaled volume: the volume (as its unsigned byte) times GlobalVol.
int32_t XM_Scaled(int8_t volume);
// The channel's selected sample from its start, forward (nothing without one).
void XM_Restart_Sample(XMChannel &c);

// Lines for the on-screen message list from the audio side (the unsupported effects): they wait
// in a queue of fixed-size lines (one producer, the audio side; one consumer, the game thread)
// and Service_Audio adds them with AddMessage. A full queue drops the line. The audio side never
// takes the message list's lock.
void XM_Report(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Game thread: the queued lines to the message list, oldest first.
void Deliver_XM_Reports();
// The random waveforms' own generator (the standard library's is shared with the game thread).
uint32_t XM_Random();

// intTicksPerFrame from CurrTempo and SpeedMod.
void XM_Timing();
// Starts `song` from its first order position / stops the module.
void Play_XM_(XMSong *song);
void Stop_XM_();
// One output frame's sequencing: the tick countdown, and at a tick the row and the channel work.
void ProcessXM();
// One output frame of the sixteen channels into the music sums (each channel stepped on).
void Mix_XM(int32_t &left, int32_t &right);
// One output frame of a channel that has a sample: its sample into the sums (unless muted), then
// its step; a position outside the sample ends the note instead.
void XM_Channel_Frame(XMChannel &c, int64_t &left, int64_t &right);
// The sixteen channels over `frames` frames with no tick among them, one channel at a time (each
// stepped as `frames` calls of Mix_XM would): the sums added into `left` and `right` (modulo 2^32).
void Mix_XM_Span(uint32_t *left, uint32_t *right, uint32_t frames);

// The player back to its start-up state (no audio thread running), the report queue emptied.
void Reset_Tracker();
// The effects' report queue emptied and their generator reseeded (from Reset_Tracker).
void Reset_XM_Effects();
