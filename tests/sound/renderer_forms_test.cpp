// The renderers RenderAudio runs (a channel at a time over a stretch of frames) beside their plain
// form (every channel in each frame): the same scenes, with their requests posted between
// callbacks and applied at the callbacks' starts, rendered through both give the same output bit
// for bit and leave the channels and the player in the same states after every callback, with the
// runs made eight frames at a time where the processor allows and one at a time.
#include "tracker_fixture.h"
#include "sound/mixer/mixer.h"
#include "sound/mixer/runs.h"
#include "sound/sound.h"
#include "sound/wave.h"
#include "sound/xm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using AudioCallback = void (*)(int16_t *, uint32_t);

// A scene: the callbacks' sizes in frames, and what the game thread does before each of them
// (before callback 0 the scene starts).
struct Scene {
    const char *what;
    std::vector<uint32_t> callbacks;
    std::function<void(size_t callback)> before;
};

// What one callback gave: its output, and the audio side's state after it in words.
struct Callback {
    std::vector<int16_t> out;
    std::string state;
    bool operator==(const Callback &) const = default;
};

std::string Audio_State()
{
    std::ostringstream s;
    for (const SoundChannel &c : SndChannels)
        s << (const void *)c.position << ' ' << (const void *)c.end << ' ' << (const void *)c.tail_end << ' '
          << c.frames_left << ' ' << c.sound_id << ' ' << c.phase << ' ' << c.rate << " | ";
    s << (const void *)Music_Ptr << ' ' << Music_Len << ' ' << int(Killed_SFX) << ' ' << int(musvol) << ' '
      << int(sfxvol) << " || ";
    for (const XMChannel &c : XMChannels)
        s << (const void *)c.sample << ' ' << c.index << ' ' << c.phase << ' ' << int(c.direction) << ' '
          << (const void *)c.position << ' ' << c.rate << ' ' << c.mix_volume << ' ' << c.left_gain << ' '
          << c.right_gain << " | ";
    s << int(XMPlaying) << ' ' << XMTime << ' ' << XMTime2 << ' ' << RowCtr << ' ' << patc;
    return s.str();
}

// Bytes that look like noise, the same every time.
std::vector<int8_t> Noise(size_t n, uint32_t seed)
{
    std::vector<int8_t> bytes(n);
    for (size_t i = 0; i < n; i++)
        bytes[i] = int8_t((uint32_t(i) * 2654435761u + seed * 40503u) >> 11);
    return bytes;
}

// An effect of `n` noise bytes (malloc'ed to its size, so ASan sees a read past it), its loop part
// [loop, end) and a tail up to `tail` (none when 0).
SoundSample Effect(size_t n, uint32_t rate, size_t loop, size_t end, size_t tail = 0)
{
    const std::vector<int8_t> bytes = Noise(n, uint32_t(n + rate));
    SoundSample s;
    s.data = (int8_t *)malloc(n);
    memcpy(s.data, bytes.data(), n);
    s.loop_start = s.data + loop;
    s.end = s.data + end;
    s.tail_end = tail ? s.data + tail : nullptr;
    s.rate = rate;
    return s;
}

// Wave music of `frames` stereo noise frames at `rate`.
SoundSample Wave(uint32_t frames, uint32_t rate, uint32_t seed)
{
    const std::vector<int8_t> bytes = Noise(2 * size_t(frames), seed);
    SoundSample s;
    s.data = (int8_t *)malloc(bytes.size());
    memcpy(s.data, bytes.data(), bytes.size());
    s.length = frames;
    s.rate = rate;
    return s;
}

class RendererForms : public Tracker {
protected:
    std::deque<SoundSample> waves; // freed at the end; references stay valid as it grows

    void TearDown() override
    {
        Tracker::TearDown();
        for (SoundSample &s : waves)
            Free_Sound_Sample(s);
    }
    int Add_Effect(SoundSample s)
    {
        Sound_Effects.push_back(s);
        NumSFX = (uint32_t)Sound_Effects.size();
        return (int)NumSFX - 1;
    }
    SoundSample *Own(SoundSample s)
    {
        waves.push_back(s);
        return &waves.back();
    }

    // The scene from a clean audio side, requests applied by the callbacks as under an output.
    static std::vector<Callback> Run(const Scene &scene, AudioCallback render, RunWidth width = RunWidth::Widest)
    {
        Reset_Sound_Mixer();
        Mixer_Run_Width = width;
        musvol = mustarg = sfxvol = sfxtarg = 64;
        PauseMusic = 0;
        PauseSFX = 0;
        Audio_Output_Running = true;
        std::vector<Callback> run;
        for (size_t k = 0; k < scene.callbacks.size(); k++) {
            scene.before(k);
            Service_Audio();
            Callback c;
            c.out.assign(2 * size_t(scene.callbacks[k]), 0x5A5A);
            render(c.out.data(), scene.callbacks[k]);
            c.state = Audio_State();
            run.push_back(std::move(c));
        }
        // Every batch back before the next run starts.
        render(nullptr, 0);
        Service_Audio();
        Audio_Output_Running = false;
        Mixer_Run_Width = RunWidth::Widest;
        return run;
    }

    static void Expect_Same(const Scene &scene)
    {
        SCOPED_TRACE(scene.what);
        const std::vector<Callback> plain = Run(scene, Plain_RenderAudio);
        bool heard = false;
        for (const Callback &c : plain)
            for (int16_t v : c.out)
                heard = heard || v != 0;
        EXPECT_TRUE(heard) << "the scene is heard";
        for (RunWidth width : {RunWidth::Widest, RunWidth::Narrow}) {
            SCOPED_TRACE(width == RunWidth::Widest ? "widest runs" : "narrow runs");
            const std::vector<Callback> spans = Run(scene, RenderAudio, width);
            ASSERT_EQ(plain.size(), spans.size());
            for (size_t k = 0; k < plain.size(); k++) {
                if (plain[k] == spans[k])
                    continue;
                size_t i = 0;
                while (i < plain[k].out.size() && plain[k].out[i] == spans[k].out[i])
                    i++;
                ADD_FAILURE() << "callback " << k << ": output first differs at value " << i << " of "
                              << plain[k].out.size() << "\nplain state: " << plain[k].state
                              << "\nspans state: " << spans[k].state;
                break;
            }
        }
    }
};

// Callback sizes: single frames, odd sizes, the stretch size and its neighbours, a device's
// buffer, and one longer than a renderer's piece.
const std::vector<uint32_t> SIZES = {1, 2, 7, 1023, 1024, 1025, 2048, 4096, 70000, 333};

TEST_F(RendererForms, EffectsAtEveryKindOfRateLoopAndEnd)
{
    struct Kind {
        size_t bytes, loop, end, tail;
        uint8_t loop_byte;
        int32_t rate; // 0: the sample's own
    } kinds[] = {
        {1, 0, 1, 0, 1, 22050},           // a one-byte loop
        {2, 0, 2, 0, 1, 88200},           // two bytes, two steps a frame
        {5, 0, 5, 0, 0, 0},               // once at its own rate
        {64, 16, 64, 0, 1, 44100},        // the output rate
        {700, 100, 600, 700, 1, 44101},   // a loop with a tail after it (never let go)
        {700, 100, 600, 700, 0, 48000},   // the tail played after one pass
        {300, 300, 300, 0, 1, 8000},      // an empty loop part: ends
        {300, 100, 200, 200, 0, 96000},   // an empty tail: ends
        {5000, 1000, 5000, 0, 1, 250000}, // more than five steps a frame
        {5000, 0, 5000, 0, 1, 1 << 20},   // the fastest rate a run takes
        {5000, 0, 5000, 0, 1, (1 << 20) + 1},
        {900, 0, 900, 0, 1, 1},           // one step in 44100 frames
        {900, 0, 900, 0, 1, int32_t(3000000000u)}, // a rate past 2^31, as a script may give
        {4000, 2500, 4000, 0, 1, 11025},
        {100, 99, 100, 0, 1, 0},
    };
    std::vector<int> numbers;
    for (const Kind &k : kinds)
        numbers.push_back(Add_Effect(Effect(k.bytes, 22050, k.loop, k.end, k.tail)));
    Expect_Same({"effects", SIZES, [&](size_t callback) {
                     if (callback != 0)
                         return;
                     for (size_t n = 0; n < std::size(kinds); n++) {
                         if (kinds[n].rate)
                             Play_Sound_Pitch(numbers[n], kinds[n].loop_byte, kinds[n].rate);
                         else
                             Play_Sound(numbers[n], kinds[n].loop_byte);
                     }
                 }});
}

TEST_F(RendererForms, PausesStopsAndRestartsBetweenCallbacks)
{
    const int a = Add_Effect(Effect(3000, 30000, 500, 3000));
    const int b = Add_Effect(Effect(2000, 50000, 0, 1500, 2000));
    const int c = Add_Effect(Effect(800, 11025, 0, 800));
    SoundSample *music = Own(Wave(30000, 22050, 1));
    Expect_Same({"pauses", {500, 1200, 900, 3000, 700, 2048, 1, 5000, 2500},
                 [&](size_t callback) {
                     switch (callback) {
                     case 0:
                         Play_Music(music);
                         Play_Sound(a, 1);
                         Play_Sound(b, 1);
                         Play_Sound(c, 0);
                         break;
                     case 1:
                         Pause_SFX();
                         break;
                     case 2:
                         Resume_SFX();
                         Pause_Musics();
                         sfxvol = 40;
                         break;
                     case 3:
                         Resume_Musics();
                         Play_Sound(c, 1); // restarts on its channel
                         Stop_Sound(a);
                         musvol = 20;
                         break;
                     case 4:
                         PauseMusic = 1; // effects only
                         Play_Sound(a, 0);
                         break;
                     case 5:
                         PauseMusic = 0;
                         Play_Sound(b, 0); // lets the loop go: the tail follows
                         break;
                     case 6:
                         sfxvol = 64;
                         musvol = 64;
                         break;
                     case 7:
                         Stop_Sound(b);
                         Play_Sound_Pitch(c, 1, 44100 * 3);
                         break;
                     default:
                         Pause_SFX();
                     }
                 }});
}

TEST_F(RendererForms, WaveMusicPartsEndsAndJinglesMidBuffer)
{
    const int effect = Add_Effect(Effect(1500, 16000, 0, 1500));
    struct Case {
        const char *what;
        uint32_t frames, rate, next_frames, next_rate;
    } cases[] = {
        {"half rate into a short loop", 3000, 22050, 7, 22050},
        {"output rate", 2500, 44100, 1, 44100},
        {"faster than the output", 4000, 96000, 900, 48000},
        {"slow", 500, 11025, 300, 8000},
        {"played once", 1800, 32000, 0, 0},
    };
    for (const Case &c : cases) {
        SoundSample *first = Own(Wave(c.frames, c.rate, c.frames));
        SoundSample *next = c.next_frames ? Own(Wave(c.next_frames, c.next_rate, 7)) : &snd;
        Expect_Same({c.what, SIZES, [&](size_t callback) {
                         if (callback == 0) {
                             Play_Music(first);
                             Next_Music(next);
                             Play_Sound(effect, 1);
                         }
                     }});
    }

    // A wave jingle that ends inside a callback: from the frame of its end both volumes are 0 (the
    // effects in that very frame too), and the main loop brings them back between callbacks.
    Music.resize(1);
    Music[0].type = 0;
    Music[0].first = Wave(1500, 30000, 3);
    NumMusics = 1;
    SoundSample *music = Own(Wave(5000, 22050, 9));
    const int looped = Add_Effect(Effect(600, 40000, 100, 600));
    Expect_Same({"a jingle", {1000, 1500, 3000, 200, 4096, 1000},
                 [&](size_t callback) {
                     switch (callback) {
                     case 0:
                         Play_Music(music);
                         Play_Sound(looped, 1);
                         break;
                     case 1:
                         Play_Sound_Overpower(0);
                         break;
                     case 2:
                         // Taken during the jingle only while effects are paused by a script,
                         // so that it sounds in the jingle's last frame.
                         PauseSFX = 1;
                         Play_Sound(effect, 1);
                         break;
                     case 3:
                         PauseSFX = 0;
                         Play_Sound(looped, 1);
                         [[fallthrough]];
                     default:
                         musvol = uint8_t(musvol + 20);
                         sfxvol = uint8_t(sfxvol + 30);
                     }
                 }});
}

// Every tracker module here plays instrument 1 (a 16-bit sample of `values`) in its first
// channels; the cases change the sample's loop and the notes' effects.
XMInstrumentText Sampled(uint8_t loop, uint32_t length, uint32_t loop_start, uint32_t loop_length, bool sixteen = true)
{
    XMInstrumentText in;
    XMSampleText s;
    s.sixteen = sixteen;
    for (uint32_t i = 0; i < length; i++)
        s.values.push_back(sixteen ? int32_t(int16_t(i * 2654435761u >> 9)) : int32_t(int8_t(i * 2654435761u >> 17)));
    s.loop = loop;
    s.loop_start = loop_start;
    s.loop_length = loop_length;
    in.samples = {s};
    return in;
}

TEST_F(RendererForms, TrackerModules)
{
    struct Case {
        const char *what;
        XMInstrumentText instrument;
        // The entry of channel c in row r.
        std::function<XMNoteText(uint32_t r, uint32_t c)> note;
        // The loaded sample changed in memory (none: as loaded).
        std::function<void(XMSample &)> damage = nullptr;
    } cases[] = {
        {"forward loops, a note in every row", Sampled(1, 4096, 1024, 3072),
         [](uint32_t r, uint32_t c) { return XMNoteText{uint8_t(25 + (r * 7 + c * 5) % 70), 1, uint8_t(0x20 + c), 0, 0}; }},
        {"ping-pong loops, high and low notes", Sampled(2, 600, 100, 400),
         [](uint32_t r, uint32_t c) { return XMNoteText{uint8_t(1 + (r * 13 + c * 29) % 96), 1, 0, 0, 0}; }},
        {"one-shot samples that end", Sampled(0, 300, 0, 0, false),
         [](uint32_t r, uint32_t c) { return XMNoteText{uint8_t(40 + (r + c) % 30), 1, 0, 0, 0}; }},
        {"volume slides, vibrato, tremolo, arpeggios", Sampled(1, 2000, 0, 2000),
         [](uint32_t r, uint32_t c) {
             static const uint8_t effects[][2] = {{0x04, 0x48}, {0x07, 0x46}, {0x0A, 0x21}, {0x00, 0x37}, {0x0A, 0x04}};
             const auto &e = effects[(r + c) % 5];
             const uint8_t volume = (r % 3 == 0) ? uint8_t(0x60 + c % 16) : (r % 3 == 1) ? uint8_t(0x72) : 0;
             return XMNoteText{uint8_t(r % 2 ? 0 : 30 + (r + c) % 40), 1, volume, e[0], e[1]};
         }},
        {"sample offsets, tempo changes, key offs with fade", Sampled(1, 3000, 500, 2500),
         [](uint32_t r, uint32_t c) {
             if (c == 0 && r % 8 == 4)
                 return XMNoteText{0, 0, 0, 0x0F, uint8_t(r % 16 == 4 ? 90 : 160)};
             if (r % 4 == 3)
                 return XMNoteText{0, 0, 0, 0x14, 0};
             return XMNoteText{uint8_t(36 + c), 1, 0, 0x09, uint8_t((r * 3 + c) % 16)};
         }},
        // Bounds no loader gives: the plain form's check of every frame ends such notes at the
        // sample's edge.
        {"a loop end past the sample", Sampled(1, 600, 100, 400),
         [](uint32_t r, uint32_t c) { return XMNoteText{uint8_t(30 + (r + 3 * c) % 50), 1, 0, 0, 0}; },
         [](XMSample &s) { s.end = s.length + 50; }},
        {"a ping-pong loop start before the sample", Sampled(2, 600, 100, 400),
         [](uint32_t r, uint32_t c) { return XMNoteText{uint8_t(50 + (r + 3 * c) % 40), 1, 0, 0, 0}; },
         [](XMSample &s) { s.loop_start = uint32_t(-20); }},
    };
    for (const Case &c : cases) {
        XMModuleText m;
        m.channels = 8;
        m.orders = {0, 1};
        for (int k = 0; k < 2; k++) {
            XMPatternText p;
            p.rows = 16;
            for (uint32_t r = 0; r < p.rows; r++)
                for (uint32_t ch = 0; ch < m.channels; ch++)
                    p.notes.push_back(c.note(r + 16 * k, ch));
            m.patterns.push_back(p);
        }
        m.instruments = {c.instrument};
        m.instruments[0].fadeout = 3000;
        XMSong &song = Load(m);
        if (c.damage)
            c.damage(song.instruments[0].samples[0]);
        Expect_Same({c.what, {4096, 846, 1, 5076, 70000, 2048, 10000, 123, 40000},
                     [&](size_t callback) {
                         if (callback == 0)
                             Play_XM(&song);
                         if (callback == 3)
                             Set_XM_Channel_Mute(2, 1);
                         if (callback == 5) {
                             Set_XM_Speed_Mod(-12);
                             Set_XM_Channel_Mute(2, 0);
                         }
                         if (callback == 7)
                             Set_XM_Speed_Mod(24);
                     }});
    }
}

TEST_F(RendererForms, AJingleFreezesAModuleAndItResumes)
{
    Music.resize(1);
    Music[0].type = 0;
    Music[0].first = Wave(3000, 44100, 5);
    NumMusics = 1;
    XMModuleText m = Module(4, {{NOTE, NOTE, NOTE, NOTE}});
    m.instruments = {Sampled(2, 900, 200, 500)};
    XMSong &song = Load(m);
    const int effect = Add_Effect(Effect(500, 20000, 0, 500));
    Expect_Same({"a jingle over a module", {6000, 2000, 2048, 3000, 8000},
                 [&](size_t callback) {
                     if (callback == 0) {
                         Play_XM(&song);
                         Play_Sound(effect, 1);
                     }
                     if (callback == 1)
                         Play_Sound_Overpower(0);
                     if (callback >= 3) {
                         musvol = 64;
                         sfxvol = 64;
                     }
                 }});
}

} // namespace
