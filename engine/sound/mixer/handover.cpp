// The hand-over of request batches between the game thread and the audio thread: two
// single-producer single-consumer queues, one each way. The game thread allocates and frees every
// batch and every retired block; the audio side only reads a batch and hands it back.
#include "sound/mixer/mixer.h"
#include "sound/mixer/runs.h"

#include <array>

std::atomic<bool> Audio_Output_Running{false};
std::atomic<uint64_t> Last_Sound_Batch{0};

namespace {

// Batches the audio side may hold at once; the game thread hands over no more, so the queue
// back can never be full.
constexpr size_t RING = 64;

class BatchRing {
public:
    bool Push(SoundBatch *b)
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == RING)
            return false;
        slots_[tail % RING] = b;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    SoundBatch *Pop()
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return nullptr;
        SoundBatch *b = slots_[head % RING];
        head_.store(head + 1, std::memory_order_release);
        return b;
    }
    void Clear()
    {
        head_ = 0;
        tail_ = 0;
    }

private:
    std::array<SoundBatch *, RING> slots_{};
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

BatchRing To_Audio;
BatchRing From_Audio;

// Music: channel 0 idle, nothing to follow, the jingle's copy and the held requests gone (the
// jingle with them). Effects: channels 1-15 free.
void Release(uint8_t what)
{
    if (what & RELEASE_MUSIC) {
        SndChannels[0] = SoundChannel{};
        Music_Ptr = nullptr;
        Music_Len = 0;
        PausedMusic = PausedChannel{};
        Paused_Rep_Ptr = nullptr;
        Paused_Rep_Len = 0;
        Held_Music.reset();
        Held_MusicN.reset();
        Killed_SFX = dont_play_sounds = 0;
        // The module may be one of the songs being freed.
        Stop_XM_();
        Held_XM = nullptr;
        Held_XMStop = 0;
        // The decoders read the images being freed.
        OggStream *jingle = VorbJingle;
        VorbJingle = nullptr;
        KillOgg_();
        Let_Go_Ogg(jingle);
    }
    if (what & RELEASE_SFX) {
        for (int ch = 1; ch < SOUND_CHANNELS; ch++)
            SndChannels[ch] = SoundChannel{};
    }
}

// The request steps: the queued sounds, the jingle, the stops, then (no jingle playing) the held
// wave music. `b` is null when only held requests are to be looked at.
void Apply_Requests(SoundBatch *b)
{
    if (!Snd_Add)
        return;
    Snd_Add = 0;
    if (b) {
        for (int i = 0; i < b->Snd_NumIncoming; i++) {
            const uint8_t loop = (uint8_t)b->Snd_IncomingR[i];
            if (b->Snd_IncomingF[i])
                Play_Sound_Pitch_(b->Incoming_Effect[i], b->Snd_Incoming[i], loop, (uint32_t)b->Snd_IncomingF[i]);
            else
                Play_Sound_(b->Incoming_Effect[i], b->Snd_Incoming[i], loop);
        }
        if (b->Overpower_Incoming <= 65534)
            Play_Sound_Overpower_(*b);
        for (int i = 0; i < b->Snd_NumStopping; i++)
            Stop_Sound_(b->Snd_Stopping[i]);
    }
    if (Killed_SFX)
        return;
    if (Held_Music) {
        Play_Music_(*Held_Music, Held_Music_ID);
        Held_Music.reset();
    }
    if (Held_MusicN) {
        Next_Music_(*Held_MusicN);
        Held_MusicN.reset();
    }
    if (Held_XMStop) {
        Held_XMStop = 0;
        Stop_XM_();
    }
    if (XMSong *song = Held_XM) {
        Held_XM = nullptr;
        Play_XM_(song);
    }
}

// The Ogg requests, which do not wait for a jingle's end: the stop, then the music and the part
// that follows (the audio side takes their decoders).
void Apply_Ogg_Requests(SoundBatch &b)
{
    if (b.Snd_OggStop)
        KillOgg_();
    if (!b.Snd_OggAdd)
        return;
    if (b.Ogg_Incoming) {
        Play_Ogg_(b.Ogg_Stream, b.Ogg_Failed);
        b.Ogg_Stream = nullptr;
    }
    if (b.OggN_Incoming) {
        Next_Ogg_(b.OggN_Stream, b.OggN_Same);
        b.OggN_Stream = nullptr;
    }
}

// The tracker fields that scripts steer: taken at once, jingle or not.
void Apply_Tracker_Settings(const SoundBatch &b)
{
    if (b.XM_Speed_Mod) {
        SpeedMod = *b.XM_Speed_Mod;
        XM_Timing();
    }
    if (b.XM_Pitch_Offset)
        noff = *b.XM_Pitch_Offset;
    for (int ch = 0; ch < XM_CHANNELS; ch++) {
        if (b.XM_Mute[ch] >= 0)
            XMChannels[ch].mute = uint8_t(b.XM_Mute[ch]);
    }
    for (int i = 0; i < b.XM_Effect_Count; i++) {
        CurrChan->parameter = b.XM_Effects[i].parameter;
        XMEffects[b.XM_Effects[i].effect]();
    }
}

void Apply_Batch(SoundBatch &b)
{
    Release(b.release);
    for (int ch = 0; ch < SOUND_CHANNELS; ch++) {
        if (b.paused[ch] >= 0)
            SndChannels[ch].paused = (uint8_t)b.paused[ch];
    }
    if (b.clear_music_frames)
        SndChannels[0].frames_left = 0;
    if (b.clear_music_id)
        SndChannels[0].sound_id = 0;
    if (b.clear_jingle_flags)
        Killed_SFX = dont_play_sounds = 0;
    if (b.Music_Incoming) {
        Held_Music = b.Music_Incoming;
        Held_Music_ID = b.Music_ID;
    }
    if (b.MusicN_Incoming)
        Held_MusicN = b.MusicN_Incoming;
    if (b.Snd_XMStop)
        Held_XMStop = 1;
    if (b.XM_Set) {
        // A module started replaces the wave music asked for before it, and the other way round.
        Held_XM = b.XM_Incoming;
        if (Held_XM) {
            Held_XM_Silence = b.XM_Silence;
            Held_XM_Silence_ID = b.XM_Silence_ID;
            Held_Music.reset();
            Held_MusicN.reset();
        }
    }
    Apply_Tracker_Settings(b);
    Apply_Ogg_Requests(b);
    if (b.Snd_Add)
        Snd_Add = 1;
    Apply_Requests(&b);
    Last_Sound_Batch.store(b.serial, std::memory_order_relaxed);
}

} // namespace

void Publish_Sound_Channels()
{
    for (int ch = 0; ch < SOUND_CHANNELS; ch++) {
        const SoundChannel &c = SndChannels[ch];
        Channel_Playing[ch].store(c.position ? c.sound_id + 1 : 0, std::memory_order_release);
    }
}

void Apply_Sound_Requests()
{
    // Handed back only once the channels they started are published, so that a stop posted after
    // a batch is back finds its sounds.
    std::array<SoundBatch *, RING> applied;
    size_t count = 0;
    while (SoundBatch *b = To_Audio.Pop()) {
        Apply_Batch(*b);
        applied[count++] = b;
    }
    if (!count)
        Apply_Requests(nullptr);
    Publish_Sound_Channels();
    for (size_t i = 0; i < count; i++)
        From_Audio.Push(applied[i]);
}

void Service_Audio()
{
    Close_Sound_Batch();
    while (Sound_Handed < Sound_Outgoing.size() && Sound_Handed < RING - 1 &&
           To_Audio.Push(Sound_Outgoing[Sound_Handed]))
        Sound_Handed++;
    if (!Audio_Output_Running.load(std::memory_order_acquire))
        Apply_Sound_Requests();
    // Batches come back in the order they went.
    while (SoundBatch *b = From_Audio.Pop()) {
        Sound_Outgoing.pop_front();
        Sound_Handed--;
        Recycle_Sound_Batch(b);
    }
    Close_Retired_Ogg_Streams();
    Deliver_XM_Reports();
}

void Reset_Sound_Mixer()
{
    Mixer_Run_Width = RunWidth::Widest;
    To_Audio.Clear();
    From_Audio.Clear();
    Audio_Output_Running = false;
    Last_Sound_Batch = 0;
    for (SoundChannel &c : SndChannels)
        c = SoundChannel{};
    Music_Ptr = nullptr;
    Music_Len = 0;
    PausedMusic = PausedChannel{};
    Paused_Rep_Ptr = nullptr;
    Paused_Rep_Len = 0;
    Killed_SFX = dont_play_sounds = 0;
    JingleMusicID = 0;
    Snd_Add = 0;
    Held_Music.reset();
    Held_MusicN.reset();
    Held_Music_ID = 0;
    OggStream *jingle = VorbJingle;
    VorbJingle = nullptr;
    KillOgg_();
    Let_Go_Ogg(jingle);
    Reset_Tracker();
    Held_XMStop = 0;
    Held_XM = nullptr;
    Held_XM_Silence = SoundSample{};
    Held_XM_Silence_ID = 0;
}
