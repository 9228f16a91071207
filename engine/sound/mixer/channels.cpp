// The sixteen channels and the appliers of the requests.
#include "sound/mixer/mixer.h"

#include <algorithm>
#include <cmath>

SoundChannel SndChannels[SOUND_CHANNELS];
const int8_t *Music_Ptr;
uint32_t Music_Len;
// Channel 0's place, rate and phase, and the part that follows it, are saved here when a jingle
// cuts in; Killed_SFX being 0 means no jingle has saved them yet.
PausedChannel PausedMusic;
const int8_t *Paused_Rep_Ptr;
uint32_t Paused_Rep_Len;
uint8_t Killed_SFX;
uint8_t dont_play_sounds;
uint16_t JingleMusicID;
uint8_t Snd_Add;
std::optional<SoundSample> Held_Music;
std::optional<SoundSample> Held_MusicN;
uint16_t Held_Music_ID;
int32_t NotePitch[NOTE_PITCHES];
OggStream *Vorbis;
OggStream *VorbisIn;
OggStream *VorbisCpy;
OggStream *VorbJingle;
uint8_t Held_XMStop;
XMSong *Held_XM;
SoundSample Held_XM_Silence;
uint16_t Held_XM_Silence_ID;

namespace {

constexpr uint32_t PHASE_START = 44100;

// Effects from nothing, or of no length, start nothing.
bool Has_Samples(const QueuedSound &e)
{
    return e.data && (e.tail_end ? e.tail_end : e.end) > e.data;
}

void Start_Effect(const QueuedSound &e, int32_t number, uint8_t loop, uint32_t rate)
{
    if ((dont_play_sounds && !PauseSFX.load(std::memory_order_relaxed)) || !Has_Samples(e))
        return;
    SoundChannel *c = nullptr;
    // An effect already sounding on an unpaused channel restarts there. Otherwise it takes the
    // first channel whose position is null. Channel 0 is left to the music. With all channels
    // busy, the effect is dropped.
    for (int ch = 1; ch < SOUND_CHANNELS && !c; ch++) {
        if (SndChannels[ch].sound_id == (uint32_t)number && !SndChannels[ch].paused)
            c = &SndChannels[ch];
    }
    for (int ch = 1; ch < SOUND_CHANNELS && !c; ch++) {
        if (!SndChannels[ch].position) {
            c = &SndChannels[ch];
            c->paused = 0;
        }
    }
    if (!c)
        return;
    c->position = e.data;
    c->loop_start = e.loop_start;
    c->end = e.end;
    c->tail_end = e.tail_end;
    c->sound_id = (uint32_t)number;
    c->loop = loop;
    // Every start, effect or music, sets the phase back to the same value.
    c->phase = PHASE_START;
    c->rate = rate;
}

} // namespace

void ClearSound()
{
    SoundBatch &b = Sound_Filling();
    b.Snd_Add = 0;
    b.Snd_NumIncoming = 0;
    b.Snd_NumStopping = 0;
    b.Music_Incoming.reset();
    b.MusicN_Incoming.reset();
    b.Overpower_Incoming = NO_JINGLE;
    Snd_Add = 0;
    Held_Music.reset();
    Held_MusicN.reset();
    snd = SoundSample{};
    for (SoundChannel &c : SndChannels) {
        c.sound_id = 0;
        c.frames_left = 0;
    }
    for (int k = 0; k < NOTE_PITCHES; k++) {
        // t works out to (k - 7040) / 768, so NotePitch[k] = 8363 * 2^t truncated: k = 7040 gives
        // 8363, and k = 7808 gives 16726.
        const float t = (float)(4608 - (7680 - (k - 3968))) / 768.0f;
        NotePitch[k] = (int32_t)(8363.0f * (float)std::pow(2.0, (double)t));
    }
}

void Play_Sound_(const QueuedSound &effect, int32_t number, uint8_t loop)
{
    Start_Effect(effect, number, loop, effect.rate);
}

void Play_Sound_Pitch_(const QueuedSound &effect, int32_t number, uint8_t loop, uint32_t rate)
{
    Start_Effect(effect, number, loop, rate);
}

void Stop_Sound_(int32_t number)
{
    // The sound id is what matters (a stop does not look at the paused byte).
    for (int ch = 1; ch < SOUND_CHANNELS; ch++) {
        SoundChannel &c = SndChannels[ch];
        // Only the first channel with this id stops.
        if (c.sound_id == (uint32_t)number) {
            c.position = nullptr;
            c.frames_left = 0;
            c.sound_id = 0;
            c.loop = 0;
            return;
        }
    }
}

void Play_Music_(const SoundSample &s, uint16_t id)
{
    SoundChannel &c = SndChannels[0];
    c.position = s.data;
    c.frames_left = s.length;
    c.rate = s.rate;
    c.phase = PHASE_START;
    c.sound_id = id;
    c.paused = 0;
    // The part that follows is the sample itself until Next_Music_ replaces it.
    Music_Ptr = s.data;
    Music_Len = s.length;
}

void Next_Music_(const SoundSample &s)
{
    Music_Ptr = s.data;
    Music_Len = s.length;
}

void Play_Sound_Overpower_(SoundBatch &b)
{
    XMPlaying = 0;
    JingleMusicID = (uint16_t)b.Overpower_Incoming;
    if (!Killed_SFX) {
        // A jingle during a jingle keeps the music from before the first.
        const SoundChannel &c = SndChannels[0];
        // The saved state is only taken when no jingle has saved one yet; a second jingle leaves
        // it alone.
        PausedMusic = {c.position, c.frames_left, c.rate, c.phase};
        Paused_Rep_Ptr = Music_Ptr;
        Paused_Rep_Len = Music_Len;
    }
    // Types other than 0 and 4 were reported when posted; channel 0 is left as it is.
    if (b.Overpower_Type == 0) {
        // The jingle is followed by snd, which ClearSound resets to an empty sample.
        Play_Music_(b.Overpower_Sample, b.Overpower_MusicID);
        Next_Music_(snd);
    } else if (b.Overpower_Type == 4) {
        OggStream *old = VorbJingle;
        // The batch's decoder moves here and the batch forgets it, so it is held in one place
        // only. The old jingle decoder is let go only after it is replaced, so it no longer counts
        // as held by VorbJingle.
        VorbJingle = b.Overpower_Ogg;
        b.Overpower_Ogg = nullptr;
        Let_Go_Ogg(old);
        SndChannels[0].paused = 0;
    }
    // Both flags stay set after the jingle starts. Effects then start only while PauseSFX is set.
    Killed_SFX = 1;
    dont_play_sounds = 1;
}

void Let_Go_Ogg(OggStream *s)
{
    // A decoder still held by any of the four slots is kept. Callers reassign the slots first,
    // then let go of the old values.
    if (s && s != Vorbis && s != VorbisIn && s != VorbisCpy && s != VorbJingle)
        Retire_Ogg_Stream(s);
}

void Let_Go_Ogg(std::initializer_list<OggStream *> streams)
{
    // A decoder held in two places is let go of once.
    for (auto s = streams.begin(); s != streams.end(); ++s) {
        if (std::find(streams.begin(), s, *s) == s)
            Let_Go_Ogg(*s);
    }
}

void Play_Ogg_(OggStream *stream, bool failed)
{
    OggStream *in = VorbisIn, *cpy = VorbisCpy, *playing = Vorbis;
    // What followed the music before belongs to it; a following part comes with the request.
    VorbisIn = Vorbis = stream;
    VorbisCpy = nullptr;
    Let_Go_Ogg({in, cpy, playing});
    if (!failed)
        SndChannels[0].paused = 0;
}

void Next_Ogg_(OggStream *stream, bool same)
{
    OggStream *old = VorbisCpy;
    // With `same`, the part that follows is the decoder the music started with.
    VorbisCpy = same ? VorbisIn : stream;
    Let_Go_Ogg(old);
}

void KillOgg_()
{
    OggStream *in = VorbisIn, *cpy = VorbisCpy, *playing = Vorbis;
    VorbisCpy = VorbisIn = Vorbis = nullptr;
    Let_Go_Ogg({in, cpy, playing});
}
