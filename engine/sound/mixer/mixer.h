// The audio side: the sixteen channels, the requests applied to them, and the hand-over of the
// game thread's request batches.
#pragma once

#include "sound/sound.h"

#include <atomic>
#include <cstdint>
#include <optional>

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
void Play_Sound_Overpower_(const SoundBatch &batch);
void Play_Music_(const SoundSample &sample, uint16_t id);
void Next_Music_(const SoundSample &sample);

// Audio thread, at the start of each callback: every batch handed over, in order, then the held
// requests; the channels published; the batches handed back.
void Apply_Sound_Requests();
// The channels' sound ids for the game thread (Channel_Playing).
void Publish_Sound_Channels();
// Game thread, once a frame: the filled batch handed over, the batches back recycled.
void Service_Audio();

// Channels, hand-over queues and audio-side state back to the start (no audio thread running);
// Reset_Sound then frees the batches.
void Reset_Sound_Mixer();
