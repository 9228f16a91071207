// The mixer rendered into memory with the null output: effect stepping, the packed output words,
// the renderer choice, wave music and jingles, and the Ogg renderers on a fake decoder.
#include "audio_frames.h"
#include "game_fixture.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

std::vector<int> Lefts(const Frames &frames)
{
    std::vector<int> left;
    for (auto [l, r] : frames)
        left.push_back(l);
    return left;
}

// An effect of exactly these bytes (malloc'ed to its size, so ASan sees a read past it), with a
// loop part [loop, end) and a tail up to tail (none when tail == 0).
SoundSample Effect(const std::vector<int8_t> &bytes, uint32_t rate, size_t loop, size_t end, size_t tail = 0)
{
    SoundSample s;
    s.data = (int8_t *)malloc(bytes.size());
    memcpy(s.data, bytes.data(), bytes.size());
    s.loop_start = s.data + loop;
    s.end = s.data + end;
    s.tail_end = tail ? s.data + tail : nullptr;
    s.rate = rate;
    return s;
}

SoundSample Whole_Effect(const std::vector<int8_t> &bytes, uint32_t rate)
{
    return Effect(bytes, rate, 0, bytes.size());
}

// Stereo music frames (left, right pairs of bytes) at 44100 Hz.
SoundSample Music_Frames(const std::vector<std::pair<int8_t, int8_t>> &frames)
{
    SoundSample s;
    s.data = (int8_t *)malloc(2 * frames.size());
    for (size_t i = 0; i < frames.size(); i++) {
        s.data[2 * i] = frames[i].first;
        s.data[2 * i + 1] = frames[i].second;
    }
    s.length = (uint32_t)frames.size();
    s.rate = 44100;
    return s;
}

// The effect and music tables own their samples; Reset_Sound frees them.
class Mixer : public ::testing::Test {
protected:
    int Add_Effect(SoundSample s)
    {
        Sound_Effects.push_back(s);
        NumSFX = (uint32_t)Sound_Effects.size();
        return (int)NumSFX - 1;
    }
    void Play(int number, uint8_t loop = 0)
    {
        Play_Sound(number, loop);
        Service_Audio();
    }
    static int Busy_Effects()
    {
        int busy = 0;
        for (int ch = 1; ch < SOUND_CHANNELS; ch++)
            busy += SndChannels[ch].position != nullptr;
        return busy;
    }
    std::deque<SoundSample> owned; // references stay valid as it grows
    SoundSample &Own(SoundSample s)
    {
        owned.push_back(s);
        return owned.back();
    }
    void TearDown() override
    {
        // Channel 0 may still point into them: nothing renders after this.
        for (SoundSample &s : owned)
            Free_Sound_Sample(s);
    }
};

TEST_F(Mixer, EffectsStepByTheirRate)
{
    struct Case {
        uint32_t rate;
        std::vector<int8_t> bytes;
        std::vector<int> left;
    } cases[] = {
        {22050, {10, 20, 30, 40}, {640, 1280, 1920, 1920, 2560, 2560, 0}},
        // The phase starts at 44100: three bytes in the first frame, then two a frame.
        {88200, {10, 20, 30, 40, 50, 60, 70, 80}, {640, 2560, 3840, 5120, 0}},
        // At the output rate too the first frame steps twice.
        {44100, {-3, 5, 7}, {-192, 448, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        const int n = Add_Effect(Whole_Effect(c.bytes, c.rate));
        Play(n);
        const Frames out = Render((uint32_t)c.left.size());
        EXPECT_EQ(Lefts(out), c.left);
        for (size_t i = 0; i < out.size(); i++) {
            if (out[i].first >= 0) {
                EXPECT_EQ(out[i].second, out[i].first) << "frame " << i;
            }
        }
        EXPECT_EQ(SndChannels[1].position, nullptr) << "the channel is free again";
        EXPECT_EQ(SndChannels[1].sound_id, 0u);
    }
}

TEST_F(Mixer, LoopsAndTails)
{
    // Start 1 2, loop 3 4, tail 5, at 44100 Hz (the first frame steps over byte 2): looping plays
    // the loop part for ever; without the loop byte the tail follows from the next frame.
    const std::vector<int8_t> bytes{1, 2, 3, 4, 5};
    const int n = Add_Effect(Effect(bytes, 44100, 2, 4, 5));
    Play(n, 1);
    EXPECT_EQ(Lefts(Render(8)), (std::vector<int>{64, 192, 256, 192, 256, 192, 256, 192}));
    Play_Sound(n, 0);
    Service_Audio();
    EXPECT_EQ(Lefts(Render(6)), (std::vector<int>{64, 192, 256, 320, 0, 0}));
}

TEST_F(Mixer, EmptyLoopPartsAndTailsEndTheEffect)
{
    // Each effect sits in an allocation of its exact size: nothing may be read past it.
    struct Case {
        const char *what;
        size_t loop, end, tail;
        uint8_t loop_byte;
        std::vector<int> left;
    } cases[] = {
        {"empty loop part", 3, 3, 0, 1, {64, 192, 0, 0, 0}},
        {"empty tail", 0, 3, 3, 0, {64, 192, 0, 0, 0}},
        {"empty loop part and tail", 3, 3, 3, 1, {64, 192, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int n = Add_Effect(Effect({1, 2, 3}, 44100, c.loop, c.end, c.tail));
        Play(n, c.loop_byte);
        EXPECT_EQ(Lefts(Render(5)), c.left);
        EXPECT_EQ(SndChannels[1].position, nullptr);
    }
    // At a high rate a step runs past the end in one frame: it still stops there.
    const int fast = Add_Effect(Effect({7, 8}, 64 * 44100, 2, 2, 2));
    Play(fast, 1);
    EXPECT_EQ(Lefts(Render(2)), (std::vector<int>{448, 0}));
}

TEST_F(Mixer, PackedOutputWords)
{
    struct Case {
        int32_t music_left, music_right;
        uint32_t music_volume;
        int32_t left, right;
        uint32_t volume;
        int expected_left, expected_right;
    } cases[] = {
        {0, 0, 64, -1, 0, 64, -64, 63}, // a negative left sum carries into the right
        {0, 0, 64, -1, -1, 64, -64, -1},
        {0, 0, 64, 15 * 127, 15 * 127, 64, -9152, -9151}, // wraps instead of clipping
        {1, 2, 10, 3, 0, 64, 202, 20},
        {127, 127, 0, 0, 0, 64, 0, 0},
    };
    for (const Case &c : cases) {
        int16_t out[2];
        Output_Frame(out, Pack_Sums(c.music_left, c.music_right) * c.music_volume, Pack_Sums(c.left, c.right),
                     c.volume);
        EXPECT_EQ(out[0], c.expected_left) << c.left << "," << c.right;
        EXPECT_EQ(out[1], c.expected_right) << c.left << "," << c.right;
    }

    // The same through the renderers: fifteen full-scale effects, then wave music under one effect.
    const int loud = Add_Effect(Whole_Effect(std::vector<int8_t>(4, 127), 44100));
    for (int i = 0; i < 15; i++)
        SndChannels[1 + i] = SoundChannel{Sound_Effects[loud].data, Sound_Effects[loud].data,
                                          Sound_Effects[loud].end, nullptr, 0, (uint32_t)loud, 0, 0, 44100, 44100};
    EXPECT_EQ(Render(1)[0], std::make_pair(-9152, -9151));
    for (int i = 1; i < SOUND_CHANNELS; i++)
        SndChannels[i] = SoundChannel{};

    SoundSample &music = Own(Music_Frames({{1, 2}, {1, 2}}));
    const int three = Add_Effect(Whole_Effect({3, 3}, 44100));
    Play_Music(&music);
    Play_Sound(three, 0);
    Service_Audio();
    musvol = 10;
    // Effects are mono: the effect's 3 is on both sides.
    EXPECT_EQ(Render(1)[0], std::make_pair(202, 20 + 192));
}

TEST_F(Mixer, RendererChoice)
{
    struct Case {
        const char *what;
        uint8_t pause_music, jingle, ogg_jingle, ogg_music, tracker;
        Renderer renderer;
    } cases[] = {
        {"music paused", 1, 1, 1, 1, 1, SU_SFXOnly},
        {"Ogg jingle", 0, 1, 1, 1, 1, SU_OggJingle},
        {"wave jingle", 0, 1, 0, 1, 1, SU_WavMusic},
        {"Ogg music", 0, 0, 0, 1, 1, SU_OggMusic},
        {"tracker", 0, 0, 0, 0, 1, SU_XMMusic},
        {"wave music", 0, 0, 0, 0, 0, SU_WavMusic},
    };
    // Any non-null decoder will do: nothing is rendered.
    OggStream *const token = reinterpret_cast<OggStream *>(alignof(OggStream));
    for (const Case &c : cases) {
        PauseMusic = c.pause_music;
        Killed_SFX = c.jingle;
        VorbJingle = c.ogg_jingle ? token : nullptr;
        Vorbis = c.ogg_music ? token : nullptr;
        XMPlaying = c.tracker;
        EXPECT_EQ(Choose_Renderer(), c.renderer) << c.what;
    }
    VorbJingle = Vorbis = nullptr;
}

TEST_F(Mixer, WaveMusicPlaysItsPartsInTurn)
{
    // At 44100 Hz, from a phase of 44100: the first frame steps over the second.
    SoundSample &intro = Own(Music_Frames({{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    SoundSample &loop = Own(Music_Frames({{9, 10}, {11, 12}}));
    Play_Music(&intro);
    Next_Music(&loop);
    Service_Audio();
    const Frames expected{{64, 128}, {320, 384}, {448, 512}, {576, 640}, {704, 768},
                          {576, 640}, {704, 768}, {576, 640}};
    EXPECT_EQ(Render(8), expected);

    // Played once: the empty sample follows.
    Play_Music(&intro);
    Next_Music(&snd);
    Service_Audio();
    const Frames once{{64, 128}, {320, 384}, {448, 512}, {0, 0}, {0, 0}};
    EXPECT_EQ(Render(5), once);
    EXPECT_EQ(SndChannels[0].frames_left, 0u);
}

TEST_F(Mixer, AWaveJingleGivesTheMusicBackWhereItStopped)
{
    SoundSample &music = Own(Music_Frames({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}));
    SoundSample &later = Own(Music_Frames({{9, 9}}));
    Music.resize(1);
    Music[0].type = 0;
    Music[0].first = Music_Frames({{-1, -1}, {-2, -2}, {-3, -3}, {-4, -4}});
    NumMusics = 1;
    const int effect = Add_Effect(Whole_Effect(std::vector<int8_t>(64, 1), 44100));
    Play_Music(&music);
    Service_Audio();
    EXPECT_EQ(Lefts(Render(2)), (std::vector<int>{64, 192}));

    Play_Sound_Overpower(0);
    Service_Audio();
    // Effects are held off during the jingle (and those playing were stopped).
    Play_Music(&later);
    Play_Sound(effect, 1);
    Service_Audio();
    EXPECT_EQ(Lefts(Render(2)), (std::vector<int>{-64, -192}));
    EXPECT_EQ(Killed_SFX, 1);
    // The jingle's last frame; then the music where it stopped, at volume 0.
    EXPECT_EQ(Lefts(Render(2)), (std::vector<int>{-256, 0}));
    EXPECT_EQ(musvol, 0);
    EXPECT_EQ(sfxvol, 0);
    EXPECT_EQ(Killed_SFX, 0);
    EXPECT_EQ(dont_play_sounds, 0);
    EXPECT_EQ(SndChannels[0].position, music.data + 8) << "frame 3 played silently";
    EXPECT_EQ(Music_Ptr, music.data);
    EXPECT_EQ(Busy_Effects(), 0);

    // The music request posted during the jingle starts at the next callback.
    musvol = 64;
    EXPECT_EQ(Lefts(Render(2)), (std::vector<int>{576, 576}));
    EXPECT_EQ(Music_Ptr, later.data);
}

TEST_F(Mixer, LongBuffersRenderInPiecesAndPausedMusicKeepsItsPlace)
{
    const int effect = Add_Effect(Whole_Effect({1, 2}, 44100));
    SoundSample &music = Own(Music_Frames({{1, 1}, {2, 2}}));
    Play_Music(&music);
    Play_Sound(effect, 1);
    Service_Audio();
    // 70000 frames: a piece of 65535, then one of 4465, each wholly written. Both play byte 1 in
    // the first frame and step over byte 2, then 1 and 2 in turn.
    const Frames out = Render(70000);
    for (size_t i = 0; i < out.size(); i++) {
        const int expected = (i % 2 || i == 0 ? 1 : 2) * 64 * 2;
        if (out[i].first != expected || out[i].second != expected) {
            ADD_FAILURE() << "frame " << i << ": " << out[i].first << "," << out[i].second;
            break;
        }
    }

    PauseMusic = 1;
    const int8_t *position = SndChannels[0].position;
    EXPECT_EQ(Lefts(Render(3)), (std::vector<int>{128, 64, 128}));
    EXPECT_EQ(SndChannels[0].position, position);
    PauseMusic = 0;
    EXPECT_EQ(Lefts(Render(1)), (std::vector<int>{128 + 64}));
}

TEST(OggFetch, FloatSamplesToBytes)
{
    const std::pair<float, int> cases[] = {
        {0.0f, 0},   {1.0f, 127},          {2.0f, 127},          {-1.0f, -128},        {0.5f, 64},
        {-4.0f, -128}, {-1.0f / 32768, -1}, {255.5f / 32768, 1}, {254.5f / 32768, 0}, {0.99f, 126},
    };
    for (auto [x, expected] : cases)
        EXPECT_EQ(Ogg_Sample_Byte(x), expected) << x;
}

// A decoder of fixed blocks of frames (one value a channel), counting its rewinds; a block of no
// frames stands for a packet that cannot be decoded.
class FakeOgg final : public OggStream {
public:
    FakeOgg(std::vector<std::vector<float>> blocks, int channels, int *closed = nullptr)
        : blocks_(std::move(blocks)), channels_(channels), closed_(closed)
    {
    }
    ~FakeOgg() override
    {
        if (closed_)
            ++*closed_;
    }
    int Next_Block(int &channels, float **&samples) override
    {
        if (next_ >= blocks_.size() || blocks_[next_].empty())
            return 0;
        // Channel c of frame i is the block's value i, negated on the second channel.
        const std::vector<float> &b = blocks_[next_++];
        left_ = b;
        right_.clear();
        for (float v : b)
            right_.push_back(-v);
        pointers_[0] = left_.data();
        pointers_[1] = right_.data();
        channels = channels_;
        samples = pointers_;
        return (int)b.size();
    }
    void Seek_Start() override
    {
        next_ = 0;
        rewinds++;
    }
    int rewinds = 0;

private:
    std::vector<std::vector<float>> blocks_;
    size_t next_ = 0;
    int channels_;
    int *closed_;
    std::vector<float> left_, right_;
    float *pointers_[2] = {};
};

// A byte value's float: k / 128 gives byte k exactly.
float B(int k)
{
    return float(k) / 128.0f;
}

class OggRenderers : public Mixer {};

TEST_F(OggRenderers, MusicLoopingAsAWholeRestartsWithoutAGap)
{
    auto *ogg = new FakeOgg({{B(1), B(2)}, {B(3)}}, 2);
    Vorbis = VorbisIn = VorbisCpy = ogg;
    const Frames out = Render(7);
    EXPECT_EQ(Lefts(out), (std::vector<int>{64, 128, 192, 64, 128, 192, 64}));
    EXPECT_EQ(out[1].second, -128);
    EXPECT_EQ(ogg->rewinds, 2);
    EXPECT_EQ(Vorbis, ogg);
}

TEST_F(OggRenderers, AnIntroductionThenALoopSwitchesOnce)
{
    int closed = 0;
    auto *intro = new FakeOgg({{B(1), B(2)}}, 2, &closed);
    auto *loop = new FakeOgg({{B(5), B(6), B(7)}}, 2, &closed);
    Vorbis = VorbisIn = intro;
    VorbisCpy = loop;
    EXPECT_EQ(Lefts(Render(8)), (std::vector<int>{64, 128, 320, 384, 448, 320, 384, 448}));
    EXPECT_EQ(loop->rewinds, 2) << "rewound at the switch and at the loop's end";
    EXPECT_EQ(intro->rewinds, 0);
    EXPECT_EQ(Vorbis, loop);

    // A stop lets go of both; the game thread closes them.
    KillOgg();
    Service_Audio();
    Render(1);
    Service_Audio();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Vorbis, nullptr);
    EXPECT_EQ(VorbisIn, nullptr);
}

TEST_F(OggRenderers, OnceEndsInSilenceAndAFailedPacketEndsTheStream)
{
    int closed = 0;
    Vorbis = VorbisIn = new FakeOgg({{B(1)}, {B(2)}}, 2, &closed);
    EXPECT_EQ(Lefts(Render(4)), (std::vector<int>{64, 128, 0, 0}));
    EXPECT_EQ(Vorbis, nullptr);
    Service_Audio();
    EXPECT_EQ(closed, 1);

    // The second packet cannot be decoded: the third is never reached.
    Vorbis = VorbisIn = new FakeOgg({{B(1)}, {}, {B(3)}}, 2, &closed);
    EXPECT_EQ(Lefts(Render(3)), (std::vector<int>{64, 0, 0}));
    EXPECT_EQ(Vorbis, nullptr);
    // Closed here, while the count it adds to still exists.
    Service_Audio();
    EXPECT_EQ(closed, 2);
}

TEST_F(OggRenderers, PausedMusicLeavesTheDecoderWhereItWas)
{
    const int effect = Add_Effect(Whole_Effect({1, 1, 1, 1}, 22050));
    Play(effect, 1);
    Vorbis = VorbisIn = VorbisCpy = new FakeOgg({{B(2), B(3)}}, 2);
    PauseMusic = 1;
    EXPECT_EQ(Lefts(Render(3)), (std::vector<int>{64, 64, 64})) << "the effect plays on";
    PauseMusic = 0;
    EXPECT_EQ(Lefts(Render(2)), (std::vector<int>{192, 256}));
}

TEST_F(OggRenderers, OneChannelPlaysOnBothSides)
{
    Vorbis = VorbisIn = new FakeOgg({{B(3), B(-2)}}, 1);
    // The negative left sum carries into the right as the packing does.
    const Frames expected{{192, 192}, {-128, -128 + 63}};
    EXPECT_EQ(Render(2), expected);
}

TEST_F(OggRenderers, AnOggJingleEndRestoresTheMusic)
{
    SoundSample &music = Own(Music_Frames({{1, 1}, {2, 2}, {3, 3}}));
    Play_Music(&music);
    Service_Audio();
    Render(1);
    // What a jingle of type 4 leaves: the music saved, the jingle's decoder open.
    int closed = 0;
    PausedMusic = {SndChannels[0].position, SndChannels[0].frames_left, SndChannels[0].rate, SndChannels[0].phase};
    Paused_Rep_Ptr = Music_Ptr;
    Paused_Rep_Len = Music_Len;
    Killed_SFX = dont_play_sounds = 1;
    VorbJingle = new FakeOgg({{B(-5), B(-6)}}, 2, &closed);
    EXPECT_EQ(Lefts(Render(3)), (std::vector<int>{-320, -384, 0}));
    EXPECT_EQ(VorbJingle, nullptr);
    EXPECT_EQ(Killed_SFX, 0);
    EXPECT_EQ(musvol, 0);
    musvol = 64;
    EXPECT_EQ(Lefts(Render(2)), (std::vector<int>{192, 64}));
    Service_Audio();
    EXPECT_EQ(closed, 1);
}

} // namespace
