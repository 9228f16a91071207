// The game thread's side of the sound requests: the batch being filled and the posters.
#include "sound/sound.h"

#include "files/bfile.h"
#include "script/script.h"
#include "sound/xm.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

std::atomic<uint8_t> musvol{64};
std::atomic<uint8_t> mustarg{64};
std::atomic<uint8_t> sfxvol{64};
std::atomic<uint8_t> sfxtarg{64};

std::vector<MusicEntry> Music;
std::vector<SoundSample> Sound_Effects;
uint32_t NumMusics;
uint32_t NumSFX;
SoundSample SFX;
SoundSample snd;
uint16_t PlayingMusicID;

std::deque<SoundBatch *> Sound_Outgoing;
size_t Sound_Handed;
SoundSnapshot Sound_Snapshot_Back;
uint64_t Sound_Snapshot_Serial;
std::atomic<uint32_t> Channel_Playing[SOUND_CHANNELS];

namespace {

// Register 248's bit for music last started as a tracker module.
constexpr int32_t DISPLAY_TRACKER_MUSIC = 1 << 1;

SoundBatch *Filling;
uint64_t Last_Serial;
// Batches back from the audio side, for reuse.
std::vector<SoundBatch *> Pool;

SoundBatch &Touch()
{
    SoundBatch &b = Sound_Filling();
    b.touched = true;
    return b;
}

bool Queued_In(const SoundBatch &b, int32_t number, int entries)
{
    return std::find(b.Snd_Incoming, b.Snd_Incoming + entries, number) != b.Snd_Incoming + entries;
}

// Whether a stop for `number` may do something: the sound plays on an effect channel, is queued
// in a batch the audio side has not given back, or sits in one of the filling batch's 16 slots.
bool Playing_Or_Queued(int32_t number)
{
    for (int ch = 1; ch < SOUND_CHANNELS; ch++) {
        if (Channel_Playing[ch].load(std::memory_order_acquire) == (uint32_t)number + 1)
            return true;
    }
    for (const SoundBatch *b : Sound_Outgoing) {
        if (Queued_In(*b, number, b->Snd_NumIncoming))
            return true;
    }
    return Queued_In(*Filling, number, SOUND_QUEUE);
}

void Pause_Channels(int first, int last, int8_t value)
{
    SoundBatch &b = Touch();
    for (int ch = first; ch <= last; ch++)
        b.paused[ch] = value;
}

} // namespace

SoundBatch::SoundBatch()
{
    Clear();
}

void SoundBatch::Clear()
{
    serial = 0;
    touched = false;
    release = 0;
    retired.clear();
    std::fill(std::begin(paused), std::end(paused), -1);
    clear_music_frames = clear_music_id = clear_jingle_flags = 0;
    Snd_Add = 0;
    // Slots never filled hold no sound number.
    std::fill(std::begin(Snd_Incoming), std::end(Snd_Incoming), -1);
    Snd_NumIncoming = 0;
    Snd_NumStopping = 0;
    Overpower_Incoming = NO_JINGLE;
    Music_Incoming.reset();
    MusicN_Incoming.reset();
    Clear_Ogg_Requests();
    Snd_OggStop = 0;
    Snd_XMStop = XM_Set = 0;
    XM_Incoming = nullptr;
    XM_Silence = SoundSample{};
    XM_Silence_ID = 0;
    XM_Speed_Mod.reset();
    XM_Pitch_Offset.reset();
    std::fill(std::begin(XM_Mute), std::end(XM_Mute), -1);
    XM_Effect_Count = 0;
    delete Overpower_Ogg;
    Overpower_Ogg = nullptr;
    Restore.Close_Streams();
    Restore = SoundRestore{};
    Restore_Set = 0;
    Snapshot_Asked = Snapshot_Taken = 0;
}

void SoundRestore::Close_Streams()
{
    OggStream *streams[] = {vorbis, vorbis_in, vorbis_cpy, vorb_jingle};
    for (size_t i = 0; i < std::size(streams); i++) {
        // A decoder held in two places is closed once.
        if (std::find(streams, streams + i, streams[i]) == streams + i)
            delete streams[i];
    }
    vorbis = vorbis_in = vorbis_cpy = vorb_jingle = nullptr;
}

void SoundBatch::Clear_Ogg_Requests()
{
    // Decoders of a batch never applied (or of requests replaced before it was handed over).
    delete Ogg_Stream;
    delete OggN_Stream;
    Ogg_Stream = OggN_Stream = nullptr;
    Snd_OggAdd = Ogg_Incoming = Ogg_Failed = OggN_Incoming = OggN_Same = 0;
}

SoundBatch &Sound_Filling()
{
    if (!Filling)
        Filling = new SoundBatch;
    return *Filling;
}

namespace {

// Batches closed but not yet handed to the audio side, at most (beside the RING it holds): while
// the audio side takes none, the end of a frame leaves the batch being filled open, and the next
// frames' requests join it as one frame's do. A retirement closes it all the same, since it must
// come after every request that may name what it frees.
constexpr size_t MOST_WAITING_BATCHES = 64;

void Close_Filling()
{
    SoundBatch &b = Sound_Filling();
    if (!b.touched)
        return;
    b.serial = ++Last_Serial;
    Sound_Outgoing.push_back(&b);
    if (Pool.empty()) {
        Filling = new SoundBatch;
    } else {
        Filling = Pool.back();
        Pool.pop_back();
    }
}

} // namespace

void Close_Sound_Batch()
{
    if (Sound_Outgoing.size() - Sound_Handed >= MOST_WAITING_BATCHES)
        return;
    Close_Filling();
}

void Recycle_Sound_Batch(SoundBatch *b)
{
    if (b->Snapshot_Taken) {
        Sound_Snapshot_Back = b->Snapshot;
        Sound_Snapshot_Serial = b->serial;
    }
    for (void *block : b->retired)
        free(block);
    b->Clear();
    Pool.push_back(b);
}

uint64_t Ask_Sound_Snapshot()
{
    SoundBatch &b = Touch();
    b.Snapshot_Asked = 1;
    Close_Sound_Batch();
    return b.serial;
}

void Post_Sound_Restore(SoundRestore &restore)
{
    // A batch of its own even while the audio side takes none, as a retirement: applied at the
    // start of its batch, the restore must come after every request posted before it, and a second
    // restore in the same batch would drop the first's decoders.
    Close_Filling();
    SoundBatch &b = Touch();
    b.Restore = restore;
    b.Restore_Set = 1;
    restore.vorbis = restore.vorbis_in = restore.vorbis_cpy = restore.vorb_jingle = nullptr;
    Close_Filling();
}

void Play_Sound(int32_t number, uint8_t loop)
{
    Play_Sound_Pitch(number, loop, 0);
}

void Play_Sound_Pitch(int32_t number, uint8_t loop, int32_t rate)
{
    if ((uint32_t)number >= NumSFX || (size_t)number >= Sound_Effects.size())
        return;
    SoundBatch &b = Sound_Filling();
    if (b.Snd_NumIncoming >= SOUND_QUEUE)
        return;
    const SoundSample &s = Sound_Effects[number];
    const int n = b.Snd_NumIncoming++;
    b.Snd_Incoming[n] = number;
    b.Snd_IncomingR[n] = loop;
    b.Snd_IncomingF[n] = rate ? (int32_t)std::min((uint32_t)rate, MAX_SOUND_RATE) : 0;
    b.Incoming_Effect[n] = {s.data, s.loop_start, s.end, s.tail_end, std::min(s.rate, MAX_SOUND_RATE)};
    b.Snd_Add = 1;
    b.touched = true;
}

void Stop_Sound(int32_t number)
{
    SoundBatch &b = Sound_Filling();
    if (number < 0 || std::find(b.Snd_Stopping, b.Snd_Stopping + b.Snd_NumStopping, number) !=
                          b.Snd_Stopping + b.Snd_NumStopping)
        return;
    // Sounds queued in batches not yet back could make more distinct numbers than the list holds.
    if (b.Snd_NumStopping >= SOUND_STOPS || !Playing_Or_Queued(number))
        return;
    b.Snd_Stopping[b.Snd_NumStopping++] = number;
    b.Snd_Add = 1;
    b.touched = true;
}

void Play_Sound_Overpower(int32_t number)
{
    if ((uint32_t)number >= NumMusics || (size_t)number >= Music.size()) {
        AddMessagef("Invalid Music ID: %d", number);
        return;
    }
    const MusicEntry &m = Music[number];
    if (m.type != 0 && m.type != 4)
        AddMessagef("Music type %d can't be played as jingle", m.type);
    SoundBatch &b = Touch();
    delete b.Overpower_Ogg;
    b.Overpower_Ogg = nullptr;
    if (m.type == 4 && m.ogg_first) {
        // A jingle's failed open is not reported: it then plays as no jingle music at all.
        int error = 0;
        b.Overpower_Ogg = Open_Ogg_Stream(m.ogg_first->data, m.ogg_first->size, error);
    }
    b.Overpower_Incoming = number;
    b.Overpower_Type = m.type;
    b.Overpower_Sample = m.first;
    b.Overpower_Sample.rate = std::min(m.first.rate, MAX_SOUND_RATE);
    b.Overpower_MusicID = PlayingMusicID;
    b.Snd_Add = 1;
    for (int ch = 1; ch < SOUND_CHANNELS; ch++) {
        if (const uint32_t playing = Channel_Playing[ch].load(std::memory_order_acquire))
            Stop_Sound((int32_t)(playing - 1));
    }
}

void Play_Music(const SoundSample *sample)
{
    SoundBatch &b = Touch();
    SoundSample s = *sample;
    s.rate = std::min(s.rate, MAX_SOUND_RATE);
    b.Music_Incoming = s;
    b.MusicN_Incoming = s;
    b.Clear_Ogg_Requests();
    b.Clear_XM_Request();
    b.Music_ID = PlayingMusicID;
    if (Registers)
        Registers[REG_DISPLAY_FLAGS] &= ~DISPLAY_TRACKER_MUSIC;
    b.Snd_Add = 1;
}

void Play_XM(XMSong *song)
{
    if (!song)
        return;
    SoundBatch &b = Touch();
    b.Music_Incoming.reset();
    b.MusicN_Incoming.reset();
    b.Clear_Ogg_Requests();
    b.XM_Set = 1;
    b.XM_Incoming = song;
    b.XM_Silence = SFX;
    b.XM_Silence.rate = std::min(SFX.rate, MAX_SOUND_RATE);
    b.XM_Silence_ID = PlayingMusicID;
    if (Registers)
        Registers[REG_DISPLAY_FLAGS] |= DISPLAY_TRACKER_MUSIC;
    b.Snd_Add = 1;
}

void Stop_XM()
{
    SoundBatch &b = Touch();
    b.Snd_XMStop = 1;
    b.Snd_Add = 1;
}

void Set_XM_Speed_Mod(int16_t speed_mod)
{
    Touch().XM_Speed_Mod = speed_mod;
}

void Set_XM_Pitch_Offset(int16_t offset)
{
    Touch().XM_Pitch_Offset = offset;
}

void Post_XM_Effect(int32_t effect, int32_t parameter)
{
    SoundBatch &b = Sound_Filling();
    if (effect < 0 || effect >= XM_EFFECT_NUMBERS || b.XM_Effect_Count >= SOUND_QUEUE)
        return;
    b.XM_Effects[b.XM_Effect_Count++] = {uint8_t(effect), uint8_t(parameter)};
    b.touched = true;
}

void Set_XM_Channel_Mute(int32_t channel, uint8_t mute)
{
    if (channel < 1 || channel > SOUND_CHANNELS)
        return;
    Touch().XM_Mute[channel - 1] = mute;
}

void Next_Music(const SoundSample *sample)
{
    SoundBatch &b = Touch();
    b.MusicN_Incoming = *sample;
    b.Snd_Add = 1;
}

void Pause_Musics()
{
    Pause_Channels(0, 0, 1);
}

void Resume_Musics()
{
    Pause_Channels(0, 0, 0);
}

void Pause_SFX()
{
    Pause_Channels(1, SOUND_CHANNELS - 1, 1);
}

void Resume_SFX()
{
    Pause_Channels(1, SOUND_CHANNELS - 1, 0);
}

void Clear_Music_Frames()
{
    Touch().clear_music_frames = 1;
}

void Clear_Music_Id()
{
    Touch().clear_music_id = 1;
}

void Retire_Sound_Memory(uint8_t release, void *const *blocks, size_t count)
{
    Close_Filling();
    SoundBatch &b = Touch();
    // A second retirement before anything else was posted joins this release.
    b.release |= release;
    b.retired.insert(b.retired.end(), blocks, blocks + count);
}

void Request_Silence(SilenceClears clears)
{
    SoundBatch &b = Touch();
    b.clear_jingle_flags = 1;
    if (clears == SilenceClears::MusicId)
        b.clear_music_id = 1;
    else
        b.clear_music_frames = 1;
    Stop_XM();
    OggPlaying = OggPlayingN = nullptr;
    KillOgg();
    Play_Music(&SFX);
    for (uint32_t n = 0; n < NumSFX; n++)
        Stop_Sound((int32_t)n);
}

void Reset_Sound()
{
    musvol = mustarg = sfxvol = sfxtarg = 64;
    for (SoundBatch *b : Sound_Outgoing) {
        Recycle_Sound_Batch(b);
    }
    Sound_Outgoing.clear();
    Sound_Handed = 0;
    if (Filling)
        Recycle_Sound_Batch(Filling);
    Filling = nullptr;
    for (SoundBatch *b : Pool)
        delete b;
    Pool.clear();
    Close_Retired_Ogg_Streams();
    OggPlaying = OggPlayingN = nullptr;
    Last_Serial = 0;
    Sound_Snapshot_Back = SoundSnapshot{};
    Sound_Snapshot_Serial = 0;
    for (auto &c : Channel_Playing)
        c = 0;

    Free_Sound_Listings();
    Free_Sound_Sample(SFX);
    snd = SoundSample{};
    PlayingMusicID = 0;
    Default_Sound_File.clear();
    Default_Sound_File.shrink_to_fit();
    Default_Sound_Found = false;
}
