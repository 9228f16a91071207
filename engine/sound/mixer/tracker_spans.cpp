// The tracker's channels mixed one at a time over the frames between two ticks, the channel's
// state in registers: runs of frames in which the channel meets no end, turn or sample bound are
// made in one loop (runs.h), and the frames in which something happens by XM_Channel_Frame, the
// plain form's own step, so that the sums and the channels' states are those of Mix_XM called
// frame by frame, bit for bit.
#include "sound/mixer/runs.h"
#include "sound/mixer/tracker.h"

#include <algorithm>

namespace {

// The steps a channel may make from its index without meeting its end (forward) or its loop
// start (backward), or leaving the sample.
int64_t Room(const XMChannel &c)
{
    if (c.index < 0 || c.index >= c.length)
        return 0;
    if (c.direction == 0)
        return int64_t(std::min(c.end, c.length)) - 1 - c.index;
    return std::min<int64_t>(c.index, int64_t(c.index) - c.loop_start - 1);
}

// A run of `frames` frames of a channel that is heard, its samples read from `d` on (forward) or
// back (backward): its sums added in; the phase accumulator at the run's end.
template <bool Backward>
uint32_t Heard_Run(const XMChannel &c, const int16_t *d, uint32_t *left, uint32_t *right, uint32_t frames)
{
    return Tracker_Run<Backward>(d, c.phase, c.rate, c.mix_volume, c.left_gain, c.right_gain, left, right, frames);
}

// Whether a forward run of the channel can be made eight frames at a time: it is heard, its gains
// are whole multiples of 65536 (no fade-out begun) and its volume keeps a sample's product in 32 bits.
bool Wide_Channel(const XMChannel &c)
{
    return c.direction == 0 && !c.mute && c.left_gain % 65536 == 0 && c.right_gain % 65536 == 0 &&
           c.mix_volume >= 0 && c.mix_volume <= (1 << 24);
}

void Channel_Span(XMChannel &c, uint32_t *left, uint32_t *right, uint32_t frames, bool wide)
{
    uint32_t i = 0;
    while (i < frames && c.sample) {
        const int64_t room = Room(c);
        uint32_t k = 0;
        bool wide_run = false;
        if (wide && Wide_Channel(c)) {
            k = Run_Frames(c.phase, c.rate, room - TRACKER_READ_ROOM, frames - i);
            wide_run = k >= 8;
        }
        if (!wide_run)
            k = Run_Frames(c.phase, c.rate, room, frames - i);
        if (k == 0) {
            int64_t l = 0, r = 0;
            XM_Channel_Frame(c, l, r);
            left[i] += uint32_t(l);
            right[i] += uint32_t(r);
            i++;
            continue;
        }
        const int16_t *d = c.sample->data + c.index;
        const bool backward = c.direction != 0;
        uint32_t at;
        if (wide_run)
            at = Wide_Tracker_Run(d, c.phase, c.rate, c.mix_volume, c.left_gain, c.right_gain, left + i, right + i, k);
        else if (c.mute)
            at = c.phase + k * c.rate;
        else if (backward)
            at = Heard_Run<true>(c, d, left + i, right + i, k);
        else
            at = Heard_Run<false>(c, d, left + i, right + i, k);
        const int32_t steps = int32_t(at / MIXER_RATE);
        c.index += backward ? -steps : steps;
        c.phase = at % MIXER_RATE;
        c.position = c.sample->data + c.index;
        i += k;
    }
}

} // namespace

void Mix_XM_Span(uint32_t *left, uint32_t *right, uint32_t frames)
{
    const bool wide = Wide_Runs();
    for (int ch = XM_CHANNELS - 1; ch >= 0; ch--) {
        XMChannel &c = XMChannels[ch];
        if (c.sample)
            Channel_Span(c, left, right, frames, wide);
    }
}
