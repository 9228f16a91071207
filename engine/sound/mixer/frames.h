// The steps one output frame is made of, shared by the two forms of the renderers: the plain form
// (render.cpp), which makes each frame whole, every channel in turn, and the form RenderAudio runs
// (spans.cpp), which mixes one channel at a time over a stretch of frames and falls back on these
// steps for the frames in which something happens (an end, a loop, a jingle's end).
#pragma once

#include "sound/mixer/mixer.h"

#include <cstdint>

// The volumes as the renderers read them: once a call, and again after a jingle's end.
struct Volumes {
    uint32_t music = musvol.load(std::memory_order_relaxed);
    uint32_t effects = sfxvol.load(std::memory_order_relaxed);
    void Reload()
    {
        music = musvol.load(std::memory_order_relaxed);
        effects = sfxvol.load(std::memory_order_relaxed);
    }
};

// The end of a jingle: the music as it was when the jingle started, both volumes from 0 again,
// effects allowed, the requests held during the jingle looked at by the next call.
void End_Jingle();

// Channel 0's wave frame (the music word) and its step.
uint32_t Wave_Music_Frame(Volumes &v);
// The next frame of the Ogg music, moving on to the following part (rewound) at the end of a
// stream, or to no Ogg music when none follows.
uint32_t Ogg_Music_Frame(const Volumes &v);
// The next frame of an Ogg jingle; its end ends the jingle.
uint32_t Ogg_Jingle_Frame(Volumes &v);

// One frame of an effect channel that plays (not paused, position set): the byte it adds to the
// effect sums, then its step.
inline int32_t Effect_Frame(SoundChannel &c)
{
    const int32_t s = *c.position;
    c.phase += c.rate;
    while (c.phase >= MIXER_RATE) {
        c.phase -= MIXER_RATE;
        c.position++;
        if (c.position < c.end)
            continue;
        // An empty loop part or tail is no part at all: the effect goes on to what follows it
        // (or ends), rather than running on past its data.
        if (c.loop && c.loop_start < c.end) {
            c.position = c.loop_start;
            continue;
        }
        if (c.tail_end && c.tail_end > c.end) {
            // The tail plays from the next frame.
            c.end = c.tail_end;
            c.tail_end = nullptr;
            break;
        }
        c.position = nullptr;
        c.sound_id = 0;
        break;
    }
    return s;
}
