// Audio engine: what the rest of the engine may use.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// The on-screen message list (MessageStrings, MessageTimer, AddMessage, AddMessagef) is in
// base/base.h, where both the game thread and the audio thread reach it.
#include "base/base.h"
#include "sound/wave.h"

// The mixer's volume products: bytemult[a][b] = a * b, built once at start-up.
extern uint16_t bytemult[256][256];
void Init_Bytemult();

// ---------------------------------------------------------------------------
// Volumes and requests from the game thread. The mixer reads them on the audio thread, so each
// is an atomic (relaxed is enough: every value stands on its own).
// ---------------------------------------------------------------------------

// Current and target music and sound-effect volume, 0-64; the frame loop slides each current
// volume one step toward its target on alternate frames.
extern std::atomic<uint8_t> musvol;
extern std::atomic<uint8_t> mustarg;
extern std::atomic<uint8_t> sfxvol;
extern std::atomic<uint8_t> sfxtarg;
// What silencing clears of the music channel besides: its sound id (a level change), or its
// frames left (leaving the game for the selection screen).
enum class SilenceClears : uint8_t { MusicId, MusicFrames };
// Asks the mixer to stop the music, the jingle and every sound effect and to play the default
// sound as music, as a level change needs.
void Request_Silence(SilenceClears clears = SilenceClears::MusicId);
// Puts the volumes, the request batches, the tables and the default sound back to their start-up
// state (no audio thread may be running).
void Reset_Sound();

// ---------------------------------------------------------------------------
// Sound effects, music entries and the default sound.
// ---------------------------------------------------------------------------

struct XMSong; // a tracker module in memory
struct BFile;

// ---------------------------------------------------------------------------
// Ogg Vorbis streams. A decoder is opened (and closed) on the game thread; the audio thread only
// takes its blocks of decoded samples and rewinds it, which allocate nothing.
// ---------------------------------------------------------------------------

class OggStream {
public:
    virtual ~OggStream() = default;
    // Decodes the next packet: its frame count (0 at the stream's end, or for a packet that
    // cannot be decoded or yields no samples), its channel count and one sample array per channel.
    virtual int Next_Block(int &channels, float **&samples) = 0;
    // Back to the first frame, the block being played dropped.
    void Rewind()
    {
        Seek_Start();
        block_frames = block_position = 0;
    }
    // The decoder's own rewind.
    virtual void Seek_Start() = 0;
    // The number of the first frame the next block holds, as the decoder counts them (-1 when it
    // cannot tell). Read once a block by the fetch.
    virtual int64_t Next_Sample() const { return -1; }
    // Game thread, before the stream is handed over: the block holding frame `sample` decoded
    // and the stream positioned on that frame (false when the decoder cannot seek there).
    virtual bool Seek(uint32_t /*sample*/) { return false; }
    // The number of the frame that plays next (-1 when the decoder cannot tell).
    int64_t Sample() const
    {
        return block_frames > 0 && block_first >= 0 ? block_first + block_position : Next_Sample();
    }

    // The block being played (audio thread): see the fetch in the mixer.
    float **block = nullptr;
    int block_channels = 0;
    int block_frames = 0;
    int block_position = 0;
    int64_t block_first = -1; // the number of the block's first frame (-1 unknown)
    // Link of the list of streams the audio side has let go of.
    OggStream *next_retired = nullptr;
};

// A decoder on an Ogg Vorbis image in memory (which must outlive it), with a working-memory block
// of its own, grown and the open retried while the decoder reports too little memory. Null with
// the decoder's error code in `error` (0 when it reported none).
OggStream *Open_Ogg_Stream(const uint8_t *data, uint32_t size, int &error);
// The checksum of an Ogg page of `size` bytes (CRC-32, polynomial 0x04C11DB7, most significant bit
// first, from 0), its checksum field (bytes 22-25) counted as zeros.
uint32_t Ogg_Page_Crc(const uint8_t *page, uint32_t size);

struct MusicEntry {
    uint8_t type = 0; // 0-2 wave, 3 tracker, 4-6 Ogg Vorbis, above 6 silence
    SoundSample first;
    SoundSample second;
    XMSong *song = nullptr;
    BFile *ogg_first = nullptr;
    BFile *ogg_second = nullptr;
};

// Every bank's entries, game first, then zone and act; the counts say how many are in use.
extern std::vector<MusicEntry> Music;
extern std::vector<SoundSample> Sound_Effects;
extern uint32_t NumMusics;
extern uint32_t NumSFX;
// The default sound (posted as music to silence the music) and the empty sample.
extern SoundSample SFX;
extern SoundSample snd;
// Music entry number of the music playing now (65535 for temporary music).
extern uint16_t PlayingMusicID;

// ---------------------------------------------------------------------------
// Requests from the game thread. The game thread fills a batch; once a frame Service_Audio hands
// it to the audio side, which applies every batch, whole and in order, at the start of its
// callback and hands it back. A batch holds exactly the request state the mixer applies, and the
// few channel writes the game thread makes (pause bytes, channel 0's counts, the jingle flags).
// ---------------------------------------------------------------------------

constexpr int SOUND_CHANNELS = 16;
constexpr int SOUND_QUEUE = 16;
constexpr int SOUND_STOPS = 32;
constexpr int32_t NO_JINGLE = 65535;

// A queued sound: its effect as it was when the sound was posted (the audio side never reads the
// tables, so they may change at will on the game thread).
struct QueuedSound {
    const int8_t *data = nullptr;
    const int8_t *loop_start = nullptr;
    const int8_t *end = nullptr;
    const int8_t *tail_end = nullptr;
    uint32_t rate = 0;
};

// What a release at the start of a batch lets go of.
constexpr uint8_t RELEASE_MUSIC = 1; // channel 0 idle, the following part and the jingle's copy gone
constexpr uint8_t RELEASE_SFX = 2;   // channels 1-15 free

// Channel 0 plays wave music (interleaved stereo bytes); channels 1-15 play effects (mono bytes).
// The audio side owns the channels (sound/mixer/mixer.h); the game thread sees them only as a
// batch carries them (a state file's snapshot and restore, below).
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

// What a state file keeps of the audio side, copied by the audio side at the end of a batch that
// asks for it. The game thread only reads it: the pointers are compared with the tables', never
// followed.
struct SoundSnapshot {
    SoundChannel channels[SOUND_CHANNELS];
    PausedChannel paused_music;
    uint8_t killed_sfx = 0;
    uint16_t jingle_id = 0;
    uint8_t ogg_music = 0;        // an Ogg stream is the music
    uint8_t ogg_loop = 0;         // it is the following part of music with two streams
    int64_t ogg_sample = -1;      // its frame that plays next
    uint8_t ogg_jingle = 0;       // an Ogg jingle plays
    int64_t ogg_jingle_sample = -1;
    uint8_t tracker = 0;          // a tracker module plays
};

// The whole audio side's sound state as a state file restores it, replacing what plays. The
// decoders were opened and sought on the game thread; the audio side takes them. A tracker
// module starts from its beginning, as a request starts it (with its silence on channel 0).
struct SoundRestore {
    SoundChannel channels[SOUND_CHANNELS];
    const int8_t *music_ptr = nullptr; // the part channel 0 continues with
    uint32_t music_len = 0;
    PausedChannel paused_music;
    const int8_t *paused_rep_ptr = nullptr;
    uint32_t paused_rep_len = 0;
    uint8_t killed_sfx = 0;
    uint16_t jingle_id = 0;
    OggStream *vorbis = nullptr;     // the stream played now
    OggStream *vorbis_in = nullptr;  // the first part's
    OggStream *vorbis_cpy = nullptr; // the part that follows
    OggStream *vorb_jingle = nullptr;
    XMSong *tracker = nullptr;
    SoundSample tracker_silence;
    uint16_t tracker_silence_id = 0;
    // Closes the decoders not yet taken, each once.
    void Close_Streams();
};

struct SoundBatch {
    uint64_t serial = 0; // 1, 2, ... in the order the batches are handed over
    bool touched = false;
    uint8_t release = 0;
    std::vector<void *> retired; // freed when the batch comes back

    // Channel writes, applied after the release and before the requests; -1 = left as it is.
    int8_t paused[SOUND_CHANNELS];
    uint8_t clear_music_frames = 0;
    uint8_t clear_music_id = 0;
    uint8_t clear_jingle_flags = 0;

    uint8_t Snd_Add = 0;
    int32_t Snd_Incoming[SOUND_QUEUE];
    int32_t Snd_IncomingR[SOUND_QUEUE];
    int32_t Snd_IncomingF[SOUND_QUEUE];
    QueuedSound Incoming_Effect[SOUND_QUEUE];
    uint8_t Snd_NumIncoming = 0;
    int32_t Snd_Stopping[SOUND_STOPS];
    uint8_t Snd_NumStopping = 0;
    int32_t Overpower_Incoming = NO_JINGLE;
    uint8_t Overpower_Type = 0;
    SoundSample Overpower_Sample;
    uint16_t Overpower_MusicID = 0;
    std::optional<SoundSample> Music_Incoming;
    std::optional<SoundSample> MusicN_Incoming;
    uint16_t Music_ID = 0; // channel 0's sound id for Music_Incoming

    // Ogg Vorbis requests, looked at whatever Snd_Add says: the stop first, then the music and the
    // part that follows. The decoders were opened when posted; the audio side takes them (and
    // sets these to null), and a batch recycled with one still in it closes it.
    uint8_t Snd_OggStop = 0;
    uint8_t Snd_OggAdd = 0;
    uint8_t Ogg_Incoming = 0;    // Ogg music to start: Ogg_Stream (null when its open failed)
    uint8_t Ogg_Failed = 0;      // its open reported an error code
    uint8_t OggN_Incoming = 0;   // a following part: the first part's decoder, or OggN_Stream
    uint8_t OggN_Same = 0;
    OggStream *Ogg_Stream = nullptr;
    OggStream *OggN_Stream = nullptr;
    OggStream *Overpower_Ogg = nullptr; // an Ogg jingle's decoder (type 4)

    // Tracker requests, applied with the wave music (held while a jingle plays): the stop, then
    // the module to start. XM_Set says XM_Incoming was posted (a null one clears an earlier start);
    // the start plays the default sound XM_Silence as wave music on channel 0.
    uint8_t Snd_XMStop = 0;
    uint8_t XM_Set = 0;
    XMSong *XM_Incoming = nullptr;
    SoundSample XM_Silence;
    uint16_t XM_Silence_ID = 0;
    // Tracker fields that scripts steer, applied at the start of the next callback whatever else
    // holds: the tempo modifier (the timing recomputed), the pitch offset, the mute bytes (-1 =
    // left as it is).
    std::optional<int16_t> XM_Speed_Mod;
    std::optional<int16_t> XM_Pitch_Offset;
    int16_t XM_Mute[SOUND_CHANNELS];
    // One-off tracker effects run on the player's current channel, in order, after the fields.
    struct XMEffectRequest {
        uint8_t effect;
        uint8_t parameter;
    } XM_Effects[SOUND_QUEUE];
    uint8_t XM_Effect_Count = 0;

    // A state file's sound. Restore, when Restore_Set, replaces the audio side's state before the
    // batch's other requests; Snapshot_Asked has the audio side fill Snapshot after them
    // (Snapshot_Taken then).
    uint8_t Restore_Set = 0;
    SoundRestore Restore;
    uint8_t Snapshot_Asked = 0;
    uint8_t Snapshot_Taken = 0;
    SoundSnapshot Snapshot;

    SoundBatch();
    ~SoundBatch() { Clear(); }
    SoundBatch(const SoundBatch &) = delete;
    SoundBatch &operator=(const SoundBatch &) = delete;
    // Any tracker start asked for in this batch dropped.
    void Clear_XM_Request()
    {
        XM_Set = 1;
        XM_Incoming = nullptr;
    }
    // Back to an empty batch (the retired blocks must have been freed); decoders still in it are
    // closed.
    void Clear();
    // The Ogg music requests dropped (a wave music request replaces them).
    void Clear_Ogg_Requests();
};

// The batch being filled, and the closed ones not yet back from the audio side, oldest first:
// the first Sound_Handed of them have been handed over. Game thread only.
SoundBatch &Sound_Filling();
extern std::deque<SoundBatch *> Sound_Outgoing;
extern size_t Sound_Handed;
// Closes the batch being filled (when anything was posted into it) and starts a new one; while 64
// closed batches wait to be handed over (the audio side takes none) it stays open instead, and
// later requests join it, so that the batches waiting stay bounded.
void Close_Sound_Batch();
// A batch that came back: its retired blocks freed, the batch kept for reuse.
void Recycle_Sound_Batch(SoundBatch *batch);

// Asks the audio side for a snapshot of its state: the batch being filled carries the request and
// is closed at once (unless 64 closed batches wait: then when the audio side takes them). Returns its serial; Service_Audio puts the snapshot in Sound_Snapshot_Back
// (and the serial in Sound_Snapshot_Serial) when the batch comes back.
uint64_t Ask_Sound_Snapshot();
extern SoundSnapshot Sound_Snapshot_Back;
extern uint64_t Sound_Snapshot_Serial;
// Posts a restore in a batch of its own, after the requests posted before it and before those
// posted after it; the batch owns its decoders from here (the record's are set to none).
void Post_Sound_Restore(SoundRestore &restore);

// What the audio side publishes after each callback: per channel the sound id + 1 of the effect
// it plays, 0 when free. The game thread reads only these.
extern std::atomic<uint32_t> Channel_Playing[SOUND_CHANNELS];

// Queue a sound effect (loop byte 0 once, 1 loop) at its own rate or at `rate` Hz. At most 16 a
// batch; a number not below NumSFX is dropped.
void Play_Sound(int32_t number, uint8_t loop);
void Play_Sound_Pitch(int32_t number, uint8_t loop, int32_t rate);
// Stops a sound that is playing or queued.
void Stop_Sound(int32_t number);
// Plays music entry `number` as a jingle, holding effects off and stopping those playing.
void Play_Sound_Overpower(int32_t number);
// Wave music: `sample` from its start, followed by itself; Next_Music changes what follows.
void Play_Music(const SoundSample *sample);
void Next_Music(const SoundSample *sample);
// Ogg Vorbis music from a file image in memory, followed by itself; Next_Ogg changes what follows
// (null: nothing, the music plays once); KillOgg stops it. The decoders are opened here: a failed
// open shows its message at once.
void Play_Ogg(BFile *file);
void Next_Ogg(BFile *file);
void KillOgg();
// The images last posted as the first and the following Ogg part (game thread).
extern BFile *OggPlaying;
extern BFile *OggPlayingN;
// A stream the audio side lets go of, pushed (lock-free, allocation-free) onto a list that the
// game thread empties: Close_Retired_Ogg_Streams closes them (from Service_Audio).
void Retire_Ogg_Stream(OggStream *stream);
void Close_Retired_Ogg_Streams();
void Pause_Musics();
void Resume_Musics();
void Pause_SFX();
void Resume_SFX();
// Channel 0's frames left or sound id cleared, as the music starters need.
void Clear_Music_Frames();
void Clear_Music_Id();
// Hands memory the mixer may still read over to be freed once it has let go: the batch being
// filled is closed, and the next one starts with a release of `release` (RELEASE_MUSIC,
// RELEASE_SFX) and carries the blocks (malloc'ed), freed when the audio side gives it back.
void Retire_Sound_Memory(uint8_t release, void *const *blocks, size_t count);

// ---------------------------------------------------------------------------
// Music and sound-effect listings. Each table holds the game's bank, then the zone's, then the
// act's; entry k of a bank is table entry (bank base + k). The game and zone counts are in
// files/tags.h, where the script compiler reads them.
// ---------------------------------------------------------------------------

extern uint16_t NumActMusics;
extern uint16_t NumActSFX;
// Temporary music: one entry of a list file, loaded on demand by Play_Temp_Music.
extern MusicEntry TempMusic;

// Scopes: 0 game, 1 zone, 2 act. The names passes read "music.lst" / "sfx.lst" of the current
// folder (nothing when there is none): they set the bank's count, grow the table and make every
// entry's names aliases (kind 26 music, 27 effects). The load passes then load the bank's files.
void PreRead_Music_File(uint8_t scope);
void PreRead_SFX_File(uint8_t scope);
void Read_Music_File_New(uint8_t scope);
void Read_SFX_File_New(uint8_t scope);
// Older lists without names: a count, then the entries. A missing list is fatal
// ("File \"%s\" not found").
void Read_Music_File(const char *path, uint8_t scope);
void Read_SFX_File(const char *path, uint8_t scope);
// Every bank / the zone's and act's / the act's dropped. What they hold goes to
// Retire_Sound_Memory, so the mixer may still be playing it.
void Clear_Game_Music();
void Clear_Zone_Music();
void Clear_Act_Music();
void Clear_Game_SFX();
void Clear_Zone_SFX();
void Clear_Act_SFX();
// Both tables and TempMusic freed at once (no audio thread may be running).
void Free_Sound_Listings();

// Starts music entry `id` ("Invalid Music ID: %d" for one the table does not hold, the music left
// playing), and sets PlayingMusicID.
void Play_Scripted_Music(uint16_t id);
// Loads entry `entry` of the older music list at `path` into TempMusic and plays it;
// PlayingMusicID becomes 65535. An entry the list does not hold plays as silence.
void Play_Temp_Music(const char *path, uint8_t entry);

// Tracker music (the loader is in sound/xm.h, the player on the audio side). Play_XM drops the
// wave and Ogg music requests, asks for the module and sets bit 1 of register 248. Stop_XM asks
// for the module to stop.
void Play_XM(XMSong *song);
void Stop_XM();
// The tracker fields scripts steer, taken at the next callback: the tempo modifier as the player
// keeps it (8 = tempo x 1, 16 = x 2, -16 = / 2, 0 none), the pitch offset in 1/64 semitone for
// notes started afterwards, and a channel's mute byte (channels counted from 1; one outside 1-16
// changes nothing).
void Set_XM_Speed_Mod(int16_t speed_mod);
void Set_XM_Pitch_Offset(int16_t offset);
void Set_XM_Channel_Mute(int32_t channel, uint8_t mute);
// One tracker effect (0-36, parameter's low byte) run on the player's current channel at the next
// callback, on the audio side, as if the channel had met it in its pattern. Up to 16 a batch,
// kept in order; more, and an effect number outside 0-36, are dropped.
constexpr int32_t XM_EFFECT_NUMBERS = 37;
void Post_XM_Effect(int32_t effect, int32_t parameter);
