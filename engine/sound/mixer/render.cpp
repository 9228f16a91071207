// The mixer: the requests applied, then one renderer for the whole buffer. Every renderer mixes the
// fifteen effect channels the same way; they differ in where the music word comes from.
//
// This file holds the plain form of the renderers, which makes each output frame whole before the
// next (the music, then every effect channel in turn). RenderAudio runs the form in spans.cpp,
// which gives the same output bit for bit; the tests compare the two.
#include "sound/mixer/frames.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest piece one renderer call takes (the renderers count frames in 16 bits).
constexpr uint32_t PIECE = 65535;

// The effect channels of one output frame, 15 down to 1, each stepped on: the packed sums.
inline uint32_t Mix_Effects()
{
    int32_t sum = 0;
    for (int ch = SOUND_CHANNELS - 1; ch >= 1; ch--) {
        SoundChannel &c = SndChannels[ch];
        if (c.paused || !c.position)
            continue;
        sum += Effect_Frame(c);
    }
    // Effects are mono: the same sum on both sides.
    return Pack_Sums(sum, sum);
}

template <typename MusicFrame>
void Render(int16_t *out, uint16_t frames, MusicFrame music_frame)
{
    Volumes v;
    for (uint32_t i = 0; i < frames; i++, out += 2) {
        const uint32_t m = music_frame(v);
        Output_Frame(out, m, Mix_Effects(), v.effects);
    }
}

} // namespace

void End_Jingle()
{
    SoundChannel &c = SndChannels[0];
    c.position = PausedMusic.position;
    c.frames_left = PausedMusic.frames_left;
    c.rate = PausedMusic.rate;
    c.phase = PausedMusic.phase;
    Music_Ptr = Paused_Rep_Ptr;
    Music_Len = Paused_Rep_Len;
    musvol.store(0, std::memory_order_relaxed);
    sfxvol.store(0, std::memory_order_relaxed);
    Killed_SFX = 0;
    dont_play_sounds = 0;
    Snd_Add = 1;
    if (XMMusic)
        XMPlaying = 1;
}

uint32_t Wave_Music_Frame(Volumes &v)
{
    SoundChannel &c = SndChannels[0];
    if (c.paused || (int32_t)c.frames_left <= 0 || !c.position)
        return 0;
    const uint32_t m = Pack_Sums(c.position[0], c.position[1]) * v.music;
    c.phase += c.rate;
    while (c.phase >= MIXER_RATE) {
        c.phase -= MIXER_RATE;
        c.position += 2;
        if (--c.frames_left != 0)
            continue;
        if (Killed_SFX && !VorbJingle) {
            End_Jingle();
            v.Reload();
            break;
        }
        c.position = Music_Ptr;
        c.frames_left = Music_Len;
        if (!Music_Len || !c.position)
            break;
    }
    return m;
}

uint32_t Ogg_Music_Frame(const Volumes &v)
{
    if (!Vorbis)
        return 0;
    int16_t frame[2];
    if (!stb_vorbis_get_samples_byte_interleaved(Vorbis, frame)) {
        OggStream *ended = Vorbis;
        if (VorbisCpy) {
            Vorbis = VorbisCpy;
            Vorbis->Rewind();
            Let_Go_Ogg(ended);
            if (!stb_vorbis_get_samples_byte_interleaved(Vorbis, frame))
                return 0;
        } else {
            // Nothing follows: the decoders are let go of (a following part posted later finds
            // no music to follow).
            OggStream *in = VorbisIn;
            Vorbis = VorbisIn = nullptr;
            Let_Go_Ogg({ended, in});
            return 0;
        }
    }
    return Pack_Sums(frame[0], frame[1]) * v.music;
}

uint32_t Ogg_Jingle_Frame(Volumes &v)
{
    if (!VorbJingle)
        return 0;
    int16_t frame[2];
    if (stb_vorbis_get_samples_byte_interleaved(VorbJingle, frame))
        return Pack_Sums(frame[0], frame[1]) * v.music;
    OggStream *ended = VorbJingle;
    VorbJingle = nullptr;
    Let_Go_Ogg(ended);
    End_Jingle();
    v.Reload();
    return 0;
}

int16_t Ogg_Sample_Byte(float x)
{
    if (std::isnan(x))
        return 0;
    // Exact in double; nearbyint rounds ties to even in the default rounding mode.
    const double k = std::nearbyint(std::clamp((double)x, -2.0, 2.0) * 32768.0);
    return (int16_t)std::clamp((int32_t)k >> 8, -128, 127);
}

int stb_vorbis_get_samples_byte_interleaved(OggStream *s, int16_t out[2])
{
    if (s->block_position >= s->block_frames) {
        int channels = 0;
        float **samples = nullptr;
        const int frames = s->Next_Block(channels, samples);
        if (frames <= 0 || channels <= 0 || !samples) {
            s->block_frames = s->block_position = 0;
            return 0;
        }
        s->block = samples;
        s->block_channels = channels;
        s->block_frames = frames;
        s->block_position = 0;
    }
    const int i = s->block_position++;
    out[0] = Ogg_Sample_Byte(s->block[0][i]);
    // A one-channel stream plays its channel on both sides.
    out[1] = Ogg_Sample_Byte(s->block[s->block_channels > 1 ? 1 : 0][i]);
    return 1;
}

void Plain_SU_SFXOnly(int16_t *out, uint16_t frames)
{
    Render(out, frames, [](Volumes &) { return 0u; });
}

void Plain_SU_WavMusic(int16_t *out, uint16_t frames)
{
    Render(out, frames, Wave_Music_Frame);
}

void Plain_SU_OggMusic(int16_t *out, uint16_t frames)
{
    Render(out, frames, Ogg_Music_Frame);
}

void Plain_SU_OggJingle(int16_t *out, uint16_t frames)
{
    Render(out, frames, Ogg_Jingle_Frame);
}

void Plain_SU_XMMusic(int16_t *out, uint16_t frames)
{
    // Channel 0 is not mixed while a module plays.
    Render(out, frames, [](Volumes &v) {
        if (!XMPlaying || !XMMusic)
            return 0u;
        ProcessXM();
        int32_t left = 0, right = 0;
        Mix_XM(left, right);
        return Pack_Sums(left, right) * v.music;
    });
}

MusicSource Choose_Music_Source()
{
    if (PauseMusic.load(std::memory_order_relaxed) == 1)
        return MusicSource::None;
    if (Killed_SFX)
        return VorbJingle ? MusicSource::OggJingle : MusicSource::Wave;
    if (Vorbis)
        return MusicSource::Ogg;
    if (XMPlaying)
        return MusicSource::Tracker;
    return MusicSource::Wave;
}

Renderer Choose_Renderer()
{
    static constexpr Renderer renderers[] = {SU_SFXOnly, SU_WavMusic, SU_OggMusic, SU_OggJingle, SU_XMMusic};
    return renderers[int(Choose_Music_Source())];
}

Renderer Choose_Plain_Renderer()
{
    static constexpr Renderer renderers[] = {Plain_SU_SFXOnly, Plain_SU_WavMusic, Plain_SU_OggMusic,
                                             Plain_SU_OggJingle, Plain_SU_XMMusic};
    return renderers[int(Choose_Music_Source())];
}

namespace {

void Render_Pieces(int16_t *out, uint32_t frames, Renderer (*choose)())
{
    Apply_Sound_Requests();
    while (frames) {
        const uint32_t piece = std::min(frames, PIECE);
        choose()(out, (uint16_t)piece);
        out += 2 * piece;
        frames -= piece;
    }
    // Effects that ended while rendering are free for the game thread's stop rule too.
    Publish_Sound_Channels();
}

} // namespace

void RenderAudio(int16_t *out, uint32_t frames)
{
    Render_Pieces(out, frames, Choose_Renderer);
}

void Plain_RenderAudio(int16_t *out, uint32_t frames)
{
    Render_Pieces(out, frames, Choose_Plain_Renderer);
}

void Headless_Render_Audio(int16_t *out, uint32_t frames)
{
    RenderAudio(out, frames);
}
