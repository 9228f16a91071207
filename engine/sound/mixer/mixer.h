// The audio side: the sixteen channels, the requests applied to them, and the hand-over of the
// game thread's request batches.
#pragma once

#include "sound/sound.h"
#include "sound/mixer/tracker.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <optional>

struct XMSong;

// Channel 0 plays wave music (interleaved stereo bytes); channels 1-15 play effects (mono bytes).
struct SoundChannel {
    const int8_t *position = nullptr; // next sample; none = the channel is free (effects)
    const int8_t *loop_start = nullptr;
    const int8_t *end = nullptr;      // first byte not played of the current part
    const int8_t *tail_end = nullptr; // end of the tail that follows the loop; none = no tail
    uint32_t frames_left = 0;         // channel 0: stereo frames left in the current part
    uint32_t sound_id = 0;            // effect number (channel 0: the music entry); 0 after a stop
    uint8_t loop = 0;
    uint8_t paused = 0;
    uint32_t rate = 0;  // source rate in Hz
    uint32_t phase = 0; // resampling accumulator, 44100 at the start of a sound
};

// Channel 0 as a jingle found it.
struct PausedChannel {
    const int8_t *position = nullptr;
    uint32_t frames_left = 0;
    uint32_t rate = 0;
    uint32_t phase = 0;
};

// Audio thread only (and the game thread before the output starts).
extern SoundChannel SndChannels[SOUND_CHANNELS];
extern const int8_t *Music_Ptr; // the part channel 0 continues with; a zero length stops the music
extern uint32_t Music_Len;
extern PausedChannel PausedMusic;
extern const int8_t *Paused_Rep_Ptr;
extern uint32_t Paused_Rep_Len;
extern uint8_t Killed_SFX;       // a jingle plays
extern uint8_t dont_play_sounds; // new effects are refused (set and cleared with Killed_SFX)
extern uint16_t JingleMusicID;
// Requests are to be looked at: set by a batch with requests, and by a jingle's end so that the
// music requests held during it are applied.
extern uint8_t Snd_Add;
// Wave music requests held while a jingle plays, with channel 0's sound id for the first.
extern std::optional<SoundSample> Held_Music;
extern std::optional<SoundSample> Held_MusicN;
extern uint16_t Held_Music_ID;

// The Ogg decoders: the one music is read from (none = no Ogg music), the first part's and the
// following part's (the same decoder for music that loops as a whole), and a jingle's.
extern OggStream *Vorbis;
extern OggStream *VorbisIn;
extern OggStream *VorbisCpy;
extern OggStream *VorbJingle;
// Tracker requests held while a jingle plays: the stop, the module to start (none: nothing), and
// the default sound with channel 0's sound id, which the start plays as wave music.
extern uint8_t Held_XMStop;
extern XMSong *Held_XM;
extern SoundSample Held_XM_Silence;
extern uint16_t Held_XM_Silence_ID;

// The tracker's pitch table: Hz per pitch index; 7040 is 8363 Hz, 768 steps an octave.
constexpr int NOTE_PITCHES = 12288;
extern int32_t NotePitch[NOTE_PITCHES];

// Set while an audio output calls the mixer; until then Service_Audio applies the requests itself.
extern std::atomic<bool> Audio_Output_Running;
// The serial of the last batch the audio side applied.
extern std::atomic<uint64_t> Last_Sound_Batch;

// Start-up reset of the requests and channels, and the pitch table; before the output starts.
void ClearSound();

// The appliers.
void Play_Sound_(const QueuedSound &effect, int32_t number, uint8_t loop);
void Play_Sound_Pitch_(const QueuedSound &effect, int32_t number, uint8_t loop, uint32_t rate);
void Stop_Sound_(int32_t number);
// Takes the batch's Ogg jingle decoder.
void Play_Sound_Overpower_(SoundBatch &batch);
void Play_Music_(const SoundSample &sample, uint16_t id);
void Next_Music_(const SoundSample &sample);
// Ogg music: the first part's decoder (null when its open failed; `failed` when it reported an
// error code, which leaves channel 0's pause as it is), the following part (the first part's
// decoder when `same`), and the stop. Decoders no longer used are let go of (Retire_Ogg_Stream).
void Play_Ogg_(OggStream *stream, bool failed);
void Next_Ogg_(OggStream *stream, bool same);
void KillOgg_();
// Lets go of a decoder unless the audio side still holds it in one of its four places.
void Let_Go_Ogg(OggStream *stream);
// The same for several, each distinct decoder once.
void Let_Go_Ogg(std::initializer_list<OggStream *> streams);

// Audio thread, at the start of each callback: every batch handed over, in order, then the held
// requests; the channels published; the batches handed back.
void Apply_Sound_Requests();
// The channels' sound ids for the game thread (Channel_Playing).
void Publish_Sound_Channels();
// Game thread, once a frame: the filled batch handed over, the batches back recycled.
void Service_Audio();

// ---------------------------------------------------------------------------
// The mixer: 44100 Hz, signed 16-bit stereo, left then right.
// ---------------------------------------------------------------------------

constexpr uint32_t MIXER_RATE = 44100;

// Applies the requests, then renders `frames` frames into `out` (2 values a frame), in pieces of
// at most 65535 frames, each through the one renderer chosen for it. The audio thread's entry
// point (the platform's output calls it); allocates, locks and prints nothing.
void RenderAudio(int16_t *out, uint32_t frames);
// The same through the plain renderers (below): what RenderAudio's output is checked against.
void Plain_RenderAudio(int16_t *out, uint32_t frames);
// The null output of headless runs: renders on the calling thread (no audio output may be running).
void Headless_Render_Audio(int16_t *out, uint32_t frames);

// The renderers: exactly `frames` frames each. They mix one channel at a time over a stretch of
// frames (the effect channels into a buffer of sums, the tracker's channels from tick to tick),
// with the channel's state held in registers, and make the frames in which something happens
// (an end, a loop, a jingle's end) by the plain steps.
void SU_SFXOnly(int16_t *out, uint16_t frames);
void SU_WavMusic(int16_t *out, uint16_t frames);
void SU_OggMusic(int16_t *out, uint16_t frames);
void SU_OggJingle(int16_t *out, uint16_t frames);
void SU_XMMusic(int16_t *out, uint16_t frames);
// The plain form of the same renderers: each output frame made whole before the next, every
// channel in turn. The same output bit for bit, and the same channel states after it.
void Plain_SU_SFXOnly(int16_t *out, uint16_t frames);
void Plain_SU_WavMusic(int16_t *out, uint16_t frames);
void Plain_SU_OggMusic(int16_t *out, uint16_t frames);
void Plain_SU_OggJingle(int16_t *out, uint16_t frames);
void Plain_SU_XMMusic(int16_t *out, uint16_t frames);
// Where the music word comes from, by the renderer choice rule (in the order of the renderers).
enum class MusicSource { None, Wave, Ogg, OggJingle, Tracker };
MusicSource Choose_Music_Source();
// The renderer RenderAudio picks now, and its plain form.
using Renderer = void (*)(int16_t *, uint16_t);
Renderer Choose_Renderer();
Renderer Choose_Plain_Renderer();

// A left and a right sum packed in one word: right * 65536 + (left modulo 65536).
inline uint32_t Pack_Sums(int32_t left, int32_t right)
{
    return (uint32_t)right * 65536u + ((uint32_t)left & 0xFFFFu);
}
// One output frame from the music word and the packed effect sums: W = music + effects * volume,
// its low half left, its high half right (sums wrap; a negative left sum carries into the right).
inline void Output_Frame(int16_t *out, uint32_t music, uint32_t effects, uint32_t volume)
{
    const uint32_t w = music + effects * volume;
    out[0] = (int16_t)(uint16_t)(w & 0xFFFFu);
    out[1] = (int16_t)(uint16_t)(w >> 16);
}
// A float sample as the fetch gives it: round(x * 32768) (ties to even), then floor(/ 256),
// limited to -128..127.
int16_t Ogg_Sample_Byte(float x);
// The next stereo frame of a decoder (a one-channel stream gives its channel on both sides): 1
// with out[0] left and out[1] right, or 0 at the stream's end or a packet that cannot be decoded.
int stb_vorbis_get_samples_byte_interleaved(OggStream *stream, int16_t out[2]);

// Channels, hand-over queues and audio-side state back to the start (no audio thread running);
// Reset_Sound then frees the batches.
void Reset_Sound_Mixer();
