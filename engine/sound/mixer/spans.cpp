// The renderers RenderAudio runs. A stretch of output frames is made in three passes: the music
// words (channel 0's wave music a run at a time, the tracker's channels from tick to tick, an Ogg
// decoder frame by frame), then the fifteen effect channels one after the other, each over the
// whole stretch into a buffer of sums, then the output words. The frames in which something
// happens to a channel (an end, a loop, a tail, a jingle's end) are made by the plain steps of
// frames.h, so the output and the channels' states are those of the plain form (render.cpp) bit
// for bit. Everything lives on the audio thread's stack: nothing is allocated, locked or printed.
#include "sound/mixer/frames.h"
#include "sound/mixer/runs.h"

#include <algorithm>

namespace {

// The frames made at a time.
constexpr uint32_t STRETCH = 1024;

// An effect channel that plays, over `frames` frames: its bytes added into `sums`.
void Effect_Span(SoundChannel &c, int32_t *sums, uint32_t frames, bool wide)
{
    uint32_t i = 0;
    while (i < frames && c.position) {
        uint32_t k = 0;
        bool wide_run = false;
        if (c.position < c.end) {
            const int64_t room = c.end - c.position - 1;
            if (wide) {
                k = Run_Frames(c.phase, c.rate, room - EFFECT_READ_ROOM, frames - i);
                wide_run = k >= 8;
            }
            if (!wide_run)
                k = Run_Frames(c.phase, c.rate, room, frames - i);
        }
        if (k == 0) {
            sums[i++] += Effect_Frame(c);
            continue;
        }
        const int8_t *p = c.position;
        const uint32_t at = wide_run ? Wide_Effect_Run(p, c.phase, c.rate, sums + i, k)
                                     : Effect_Run(p, c.phase, c.rate, sums + i, k);
        c.position = p + at / MIXER_RATE;
        c.phase = at % MIXER_RATE;
        i += k;
    }
}

// The music words of `frames` frames, one at a time by `frame`, stopping after a frame in which
// the effects volume changed (a jingle's end): the frames made.
template <typename MusicFrame>
uint32_t Frame_By_Frame(uint32_t *music, uint32_t frames, Volumes &v, MusicFrame frame)
{
    for (uint32_t i = 0; i < frames; i++) {
        const uint32_t effects = v.effects;
        music[i] = frame(v);
        if (v.effects != effects)
            return i + 1;
    }
    return frames;
}

// Channel 0's wave music words, as Frame_By_Frame with Wave_Music_Frame.
uint32_t Wave_Span(uint32_t *music, uint32_t frames, Volumes &v)
{
    SoundChannel &c = SndChannels[0];
    const bool wide = Wide_Runs();
    uint32_t i = 0;
    while (i < frames) {
        if (c.paused || (int32_t)c.frames_left <= 0 || !c.position) {
            // Silent, and nothing in these frames changes that.
            std::fill(music + i, music + frames, 0u);
            return frames;
        }
        const int64_t room = int64_t(c.frames_left) - 1;
        uint32_t k = 0;
        bool wide_run = false;
        if (wide) {
            k = Run_Frames(c.phase, c.rate, room - WAVE_READ_ROOM, frames - i);
            wide_run = k >= 8;
        }
        if (!wide_run)
            k = Run_Frames(c.phase, c.rate, room, frames - i);
        if (k == 0) {
            const uint32_t effects = v.effects;
            music[i++] = Wave_Music_Frame(v);
            if (v.effects != effects)
                return i;
            continue;
        }
        const int8_t *p = c.position;
        const uint32_t at = wide_run ? Wide_Wave_Run(p, c.phase, c.rate, v.music, music + i, k)
                                     : Wave_Run(p, c.phase, c.rate, v.music, music + i, k);
        const uint32_t steps = at / MIXER_RATE;
        c.position = p + 2 * steps;
        c.frames_left -= steps;
        c.phase = at % MIXER_RATE;
        i += k;
    }
    return frames;
}

// The tracker's music words: from tick to tick, the sixteen channels one after the other.
uint32_t Tracker_Span(uint32_t *music, uint32_t frames, const Volumes &v)
{
    // Channel 0 is not mixed while a module plays.
    if (!XMPlaying || !XMMusic) {
        std::fill(music, music + frames, 0u);
        return frames;
    }
    uint32_t left[STRETCH], right[STRETCH];
    std::fill(left, left + frames, 0u);
    std::fill(right, right + frames, 0u);
    for (uint32_t i = 0; i < frames;) {
        // ProcessXM's countdown, a stretch at a time: a tick at its first frame or none.
        uint32_t n;
        if (XMTime2 == 0) {
            ProcessXM();
            n = uint32_t(std::min<uint64_t>(frames - i, uint64_t(XMTime2) + 1));
            XMTime2 -= n - 1;
        } else {
            n = std::min(frames - i, XMTime2);
            XMTime2 -= n;
        }
        Mix_XM_Span(left + i, right + i, n);
        i += n;
    }
    for (uint32_t j = 0; j < frames; j++)
        music[j] = Pack_Sums(int32_t(left[j]), int32_t(right[j])) * v.music;
    return frames;
}

template <typename MusicSpan>
void Render(int16_t *out, uint16_t frames, MusicSpan music_span)
{
    Volumes v;
    const bool wide = Wide_Runs();
    uint32_t music[STRETCH];
    int32_t sums[STRETCH];
    for (uint32_t left = frames; left;) {
        const uint32_t effects = v.effects;
        const uint32_t n = music_span(music, std::min(left, STRETCH), v);
        std::fill(sums, sums + n, 0);
        for (int ch = SOUND_CHANNELS - 1; ch >= 1; ch--) {
            SoundChannel &c = SndChannels[ch];
            if (!c.paused && c.position)
                Effect_Span(c, sums, n, wide);
        }
        // A stretch ends with the frame in which the effects volume changed, which takes the new one.
        for (uint32_t j = 0; j + 1 < n; j++)
            Output_Frame(out + 2 * j, music[j], Pack_Sums(sums[j], sums[j]), effects);
        Output_Frame(out + 2 * (n - 1), music[n - 1], Pack_Sums(sums[n - 1], sums[n - 1]), v.effects);
        out += 2 * n;
        left -= n;
    }
}

} // namespace

void SU_SFXOnly(int16_t *out, uint16_t frames)
{
    Render(out, frames, [](uint32_t *music, uint32_t n, Volumes &) {
        std::fill(music, music + n, 0u);
        return n;
    });
}

void SU_WavMusic(int16_t *out, uint16_t frames)
{
    Render(out, frames, Wave_Span);
}

void SU_OggMusic(int16_t *out, uint16_t frames)
{
    Render(out, frames, [](uint32_t *music, uint32_t n, Volumes &v) {
        return Frame_By_Frame(music, n, v, Ogg_Music_Frame);
    });
}

void SU_OggJingle(int16_t *out, uint16_t frames)
{
    Render(out, frames, [](uint32_t *music, uint32_t n, Volumes &v) {
        return Frame_By_Frame(music, n, v, Ogg_Jingle_Frame);
    });
}

void SU_XMMusic(int16_t *out, uint16_t frames)
{
    Render(out, frames, Tracker_Span);
}
