// The sound records of a state file: what the audio side's snapshot holds written as played
// offsets into the sound tables, and read back into one restore for the audio side.
#include "game/savestate/savestate.h"

#include "files/bfile.h"
#include "game/datafile.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstdint>

DataWriter *SoundDataFile;
uint8_t SoundSaveStep;
uint8_t SFXData[SFX_RECORD_BYTES];
uint8_t MusicData[MUSIC_RECORD_MOST];
uint16_t MusicDataSize;
uint8_t SS_SFXKillState;

namespace {

constexpr uint8_t SFX_RECORD = 0;
constexpr uint8_t MUSIC_RECORD = 1;
constexpr uint32_t FREE_CHANNEL = 0xFFFFFFFFu;
constexpr uint16_t TEMPORARY_MUSIC = 65535;
// The bytes of a channel's values (loop and paused bytes, rate, phase, two zero bytes), of a wave
// channel's state (its played offset first) and of a music channel's state (the part byte first).
constexpr size_t CHANNEL_VALUE_BYTES = 12;
constexpr size_t WAVE_STATE_BYTES = 4 + CHANNEL_VALUE_BYTES;
constexpr size_t MUSIC_STATE_BYTES = 1 + WAVE_STATE_BYTES;
constexpr size_t OGG_STATE_BYTES = 5;
// Music and jingle numbers, the two volumes.
constexpr size_t MUSIC_RECORD_FIXED = 6;

// What the music record gives the game thread, set when the restore is posted.
struct GameSound {
    uint16_t playing = 0;
    BFile *ogg_playing = nullptr;
    BFile *ogg_following = nullptr;
    uint8_t musvol = 64, mustarg = 64, sfxvol = 64, sfxtarg = 64;
};
GameSound Restored;

// Big-endian numbers from a record held in memory; reading past its end fails it.
struct RecordReader {
    const uint8_t *bytes;
    size_t size;
    size_t at = 0;
    bool failed = false;

    uint32_t Take(int count)
    {
        if (size - at < size_t(count)) {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < count; i++)
            value = value << 8 | bytes[at++];
        return value;
    }
    uint8_t Byte() { return uint8_t(Take(1)); }
    uint16_t Word() { return uint16_t(Take(2)); }
    uint32_t Long() { return Take(4); }
};

// A channel's loop and paused bytes, rate and phase, as a record holds them.
struct ChannelValues {
    uint8_t loop = 0, paused = 0;
    uint32_t rate = 0, phase = 0;
};

void Put_Values(DataWriter &w, const ChannelValues &v)
{
    Put_Byte(w, v.loop);
    Put_Byte(w, v.paused);
    Put_Long(w, v.rate);
    Put_Long(w, v.phase);
    Put_Word(w, 0); // a field the engine's channels do not have
}

// False for values no channel can hold (a rate the mixer never steps at).
bool Read_Values(RecordReader &r, ChannelValues &v)
{
    v.loop = r.Byte();
    v.paused = r.Byte();
    v.rate = r.Long();
    v.phase = r.Long();
    r.Word();
    return !r.failed && v.rate <= MAX_SOUND_RATE && v.phase <= MIXER_RATE;
}

bool Same(const void *a, const void *b)
{
    return a == b;
}

bool Inside(const int8_t *p, const int8_t *from, const int8_t *to)
{
    return p && from && uintptr_t(p) >= uintptr_t(from) && uintptr_t(p) < uintptr_t(to);
}

// The effect a channel plays, as the table holds it now, and where the channel stands in it;
// false when the channel plays nothing or something the table no longer holds.
bool Effect_Offset(const SoundChannel &c, uint32_t &offset)
{
    if (!c.position || c.sound_id >= NumSFX || c.sound_id >= Sound_Effects.size())
        return false;
    const SoundSample &s = Sound_Effects[c.sound_id];
    const bool tail = s.tail_end && uintptr_t(s.tail_end) > uintptr_t(s.end);
    const bool in_loop = Same(c.end, s.end) && Same(c.tail_end, s.tail_end);
    const bool in_tail = tail && Same(c.end, s.tail_end) && !c.tail_end;
    if (!Same(c.loop_start, s.loop_start) || !(in_loop || in_tail) || !Inside(c.position, s.data, c.end))
        return false;
    offset = uint32_t(c.position - s.data);
    return true;
}

// The music entry a number names: the temporary music for 65535, none for a number the table
// does not hold.
const MusicEntry *Music_Entry(uint32_t id)
{
    if (id == TEMPORARY_MUSIC)
        return &TempMusic;
    return id < NumMusics && id < Music.size() ? &Music[id] : nullptr;
}

// The part channel 0 goes on with after a part of the entry's music, by its kind.
const SoundSample &Following_Part(const MusicEntry *m)
{
    if (m && m->type == 1)
        return m->first;
    if (m && m->type == 2)
        return m->second;
    return snd;
}

// Channel 0's played frames in `part`, when it plays the part as the part's start left it.
bool Wave_Offset(const int8_t *position, uint32_t frames_left, const SoundSample &part, uint32_t &offset)
{
    if (!part.data || !position || frames_left > part.length)
        return false;
    offset = part.length - frames_left;
    return position == part.data + 2 * size_t(offset);
}

// A wave channel's state in `part`: the played offset (the part's length, nothing left, when it
// plays something else), then its values.
void Put_Wave_State(DataWriter &w, const int8_t *position, uint32_t frames_left, const SoundSample &part,
                    const ChannelValues &v)
{
    uint32_t offset;
    Put_Long(w, Wave_Offset(position, frames_left, part, offset) ? offset : part.length);
    Put_Values(w, v);
}

// The music's state on channel 0: 1 when the music has an intro and a loop and the loop plays,
// then the wave state in the part that plays.
void Put_Music_State(DataWriter &w, const MusicEntry *m, const int8_t *position, uint32_t frames_left,
                     const ChannelValues &v)
{
    uint32_t offset;
    const bool loop = m && m->type == 2 && Wave_Offset(position, frames_left, m->second, offset);
    Put_Byte(w, loop ? 1 : 0);
    static const SoundSample none;
    Put_Wave_State(w, position, frames_left, loop ? m->second : m ? m->first : none, v);
}

ChannelValues Values_Of(const SoundChannel &c)
{
    return {c.loop, c.paused, c.rate, c.phase};
}

// A wave state read back: the channel at its offset in `part`.
bool Read_Wave_State(RecordReader &r, const SoundSample &part, SoundChannel &c)
{
    const uint32_t offset = r.Long();
    ChannelValues v;
    if (!Read_Values(r, v) || offset > part.length)
        return false;
    c.position = part.data ? part.data + 2 * size_t(offset) : nullptr;
    c.frames_left = part.length - offset;
    c.loop = v.loop;
    c.paused = v.paused;
    c.rate = v.rate;
    c.phase = v.phase;
    return true;
}

// A music state read back: the channel in the part its byte names.
bool Read_Music_State(RecordReader &r, const MusicEntry *m, SoundChannel &c)
{
    const uint8_t loop = r.Byte();
    if (loop > 1 || (loop && !(m && m->type == 2)))
        return false;
    static const SoundSample none;
    return Read_Wave_State(r, loop ? m->second : m ? m->first : none, c);
}

BFile *Image(BFile *image)
{
    return image && image->data && image->size ? image : nullptr;
}

// A decoder on the image at frame `sample`; none when it cannot be opened or sought there.
OggStream *Open_At(BFile *image, uint32_t sample)
{
    int error = 0;
    OggStream *stream = image ? Open_Ogg_Stream(image->data, image->size, error) : nullptr;
    if (stream && !stream->Seek(sample)) {
        delete stream;
        stream = nullptr;
    }
    return stream;
}

// The Ogg music of entry m (kinds 4 to 6): its decoders, the current one at `sample`.
bool Open_Ogg_Music(const MusicEntry *m, uint8_t loop, uint32_t sample, SoundRestore &restore)
{
    if (!m || m->type < 4 || m->type > 6 || loop > 1)
        return false;
    BFile *first = Image(m->ogg_first);
    BFile *second = m->type == 6 ? Image(m->ogg_second) : m->type == 5 ? first : nullptr;
    if (!first || (loop && (m->type != 6 || !second)))
        return false;
    restore.vorbis_in = Open_At(first, loop ? 0 : sample);
    if (!restore.vorbis_in)
        return false;
    if (m->type == 5) {
        restore.vorbis_cpy = restore.vorbis_in;
    } else if (second) {
        restore.vorbis_cpy = Open_At(second, loop ? sample : 0);
        if (!restore.vorbis_cpy)
            return false;
    }
    restore.vorbis = loop ? restore.vorbis_cpy : restore.vorbis_in;
    Restored.ogg_playing = first;
    Restored.ogg_following = second;
    return true;
}

// The kill state, from the first record applied.
uint8_t Kill_State(SoundRestore &restore)
{
    if (SoundSaveStep == 0)
        restore.killed_sfx = SS_SFXKillState;
    return restore.killed_sfx;
}

} // namespace

void DumpSFXState()
{
    DataWriter &w = *SoundDataFile;
    const SoundSnapshot &s = Sound_Snapshot_Back;
    Put_Byte(w, SFX_RECORD);
    if (SoundSaveStep == 0)
        Put_Byte(w, s.killed_sfx);
    for (int ch = 1; ch < SOUND_CHANNELS; ch++) {
        const SoundChannel &c = s.channels[ch];
        uint32_t offset = 0;
        const bool plays = Effect_Offset(c, offset);
        Put_Long(w, plays ? c.sound_id : FREE_CHANNEL);
        Put_Long(w, plays ? offset : 0);
        Put_Values(w, Values_Of(c));
    }
    Put_Byte(w, sfxvol.load(std::memory_order_relaxed));
    Put_Byte(w, sfxtarg.load(std::memory_order_relaxed));
    SoundSaveStep |= 1;
}

void DumpMusicState()
{
    DataWriter &w = *SoundDataFile;
    const SoundSnapshot &s = Sound_Snapshot_Back;
    Put_Byte(w, MUSIC_RECORD);
    if (SoundSaveStep == 0)
        Put_Byte(w, s.killed_sfx);
    const bool jingle = s.killed_sfx != 0;
    const bool ogg_jingle = jingle && s.ogg_jingle;
    const bool wave_music = !jingle && !s.ogg_music && !s.tracker;
    // The music under a jingle is kept for both kinds of jingle: the music goes on after it.
    const size_t size = MUSIC_RECORD_FIXED + (jingle ? (ogg_jingle ? 4 : WAVE_STATE_BYTES) + MUSIC_STATE_BYTES : 0) +
                        (s.ogg_music ? OGG_STATE_BYTES : wave_music ? MUSIC_STATE_BYTES : 0);
    Put_Word(w, uint32_t(size));
    const MusicEntry *music = Music_Entry(PlayingMusicID);
    Put_Word(w, PlayingMusicID);
    Put_Word(w, s.jingle_id);
    const SoundChannel &c0 = s.channels[0];
    if (jingle) {
        if (ogg_jingle) {
            Put_Long(w, uint32_t(std::max<int64_t>(s.ogg_jingle_sample, 0)));
        } else {
            const MusicEntry *j = Music_Entry(s.jingle_id);
            static const SoundSample none;
            Put_Wave_State(w, c0.position, c0.frames_left, j ? j->first : none, Values_Of(c0));
        }
        const PausedChannel &p = s.paused_music;
        Put_Music_State(w, music, p.position, p.frames_left, {0, 0, p.rate, p.phase});
    }
    if (s.ogg_music) {
        Put_Byte(w, s.ogg_loop);
        Put_Long(w, uint32_t(std::max<int64_t>(s.ogg_sample, 0)));
    } else if (wave_music) {
        Put_Music_State(w, music, c0.position, c0.frames_left, Values_Of(c0));
    }
    Put_Byte(w, musvol.load(std::memory_order_relaxed));
    Put_Byte(w, mustarg.load(std::memory_order_relaxed));
    SoundSaveStep |= 2;
}

bool GetSFXState(SoundRestore &restore)
{
    RecordReader r{SFXData, SFX_RECORD_BYTES};
    for (int ch = 1; ch < SOUND_CHANNELS; ch++) {
        const uint32_t number = r.Long();
        const uint32_t offset = r.Long();
        ChannelValues v;
        if (!Read_Values(r, v))
            return false;
        SoundChannel c;
        c.loop = v.loop;
        c.paused = v.paused;
        c.rate = v.rate;
        c.phase = v.phase;
        if (number != FREE_CHANNEL) {
            if (number >= NumSFX || number >= Sound_Effects.size())
                return false;
            const SoundSample &s = Sound_Effects[number];
            const bool tail = s.tail_end && uintptr_t(s.tail_end) > uintptr_t(s.end);
            const bool in_tail = tail && s.data && offset >= uint64_t(s.end - s.data);
            const int8_t *end = in_tail ? s.tail_end : s.end;
            if (!s.data || offset >= uint64_t(end - s.data))
                return false;
            c.position = s.data + offset;
            c.loop_start = s.loop_start;
            c.end = end;
            c.tail_end = in_tail ? nullptr : s.tail_end;
            c.sound_id = number;
        } else if (offset != 0) {
            return false;
        }
        restore.channels[ch] = c;
    }
    Restored.sfxvol = r.Byte();
    Restored.sfxtarg = r.Byte();
    Kill_State(restore);
    SoundSaveStep |= 1;
    return !r.failed;
}

bool GetMusicState(SoundRestore &restore)
{
    RecordReader r{MusicData, MusicDataSize};
    const uint16_t playing = r.Word();
    const uint16_t jingle_id = r.Word();
    const bool jingle = Kill_State(restore) != 0;
    SoundSaveStep |= 2;
    if (r.failed || MusicDataSize < MUSIC_RECORD_FIXED)
        return false;
    // What the record holds between the numbers and the volumes tells its parts apart.
    const size_t middle = MusicDataSize - MUSIC_RECORD_FIXED;
    size_t jingle_part = 0;
    if (jingle) {
        jingle_part = middle == 4 + MUSIC_STATE_BYTES || middle == 4 + MUSIC_STATE_BYTES + OGG_STATE_BYTES
                          ? 4 + MUSIC_STATE_BYTES
                          : WAVE_STATE_BYTES + MUSIC_STATE_BYTES;
    }
    if (middle < jingle_part)
        return false;
    const size_t music_part = middle - jingle_part;
    if (music_part != 0 && music_part != OGG_STATE_BYTES && !(music_part == MUSIC_STATE_BYTES && !jingle))
        return false;

    // Music 0 is where the engine starts, with or without music entries.
    const MusicEntry *music = Music_Entry(playing);
    if (!music && playing != 0)
        return false;
    Restored.playing = playing;
    Restored.ogg_playing = Restored.ogg_following = nullptr;
    restore.jingle_id = jingle_id;
    SoundChannel &c0 = restore.channels[0];
    const SoundSample &following = Following_Part(music);
    restore.music_ptr = following.data;
    restore.music_len = following.length;
    if (jingle) {
        const MusicEntry *j = Music_Entry(jingle_id);
        if (!j || jingle_id == TEMPORARY_MUSIC)
            return false;
        const bool ogg_jingle = jingle_part == 4 + MUSIC_STATE_BYTES;
        SoundChannel jingle_channel;
        if (ogg_jingle) {
            const uint32_t sample = r.Long();
            if (j->type != 4 || !(restore.vorb_jingle = Open_At(Image(j->ogg_first), sample)))
                return false;
        } else if (!Read_Wave_State(r, j->first, jingle_channel)) {
            return false;
        }
        // The music under the jingle: channel 0 as the jingle found it, and what follows it.
        SoundChannel paused;
        if (!Read_Music_State(r, music, paused))
            return false;
        restore.paused_music = {paused.position, paused.frames_left, paused.rate, paused.phase};
        restore.paused_rep_ptr = following.data;
        restore.paused_rep_len = following.length;
        if (ogg_jingle) {
            c0 = paused;
        } else {
            // A wave jingle plays on channel 0, followed by nothing.
            c0 = jingle_channel;
            restore.music_ptr = snd.data;
            restore.music_len = snd.length;
        }
        c0.sound_id = playing;
    }
    if (music_part == OGG_STATE_BYTES) {
        const uint8_t loop = r.Byte();
        const uint32_t sample = r.Long();
        if (r.failed || !Open_Ogg_Music(music, loop, sample, restore))
            return false;
    } else if (music_part == MUSIC_STATE_BYTES) {
        if (!Read_Music_State(r, music, c0))
            return false;
        c0.sound_id = playing;
    }
    // A module starts again from its beginning: under a jingle, or where it was the music.
    if (music && music->type == 3 && music->song && (jingle || music_part == 0)) {
        restore.tracker = music->song;
        restore.tracker_silence = SFX;
        restore.tracker_silence.rate = std::min(SFX.rate, MAX_SOUND_RATE);
        restore.tracker_silence_id = playing;
    }
    Restored.musvol = r.Byte();
    Restored.mustarg = r.Byte();
    return !r.failed && r.at == r.size;
}

void Post_Sound_State(SoundRestore &restore)
{
    Post_Sound_Restore(restore);
    PlayingMusicID = Restored.playing;
    OggPlaying = Restored.ogg_playing;
    OggPlayingN = Restored.ogg_following;
    musvol = Restored.musvol;
    mustarg = Restored.mustarg;
    sfxvol = Restored.sfxvol;
    sfxtarg = Restored.sfxtarg;
}

void Reset_SaveState_Sound()
{
    SoundDataFile = nullptr;
    SoundSaveStep = 0;
    std::fill(std::begin(SFXData), std::end(SFXData), 0);
    std::fill(std::begin(MusicData), std::end(MusicData), 0);
    MusicDataSize = 0;
    SS_SFXKillState = 0;
    Restored = GameSound{};
}
