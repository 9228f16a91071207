#include "game_fixture.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A sample of `bytes` bytes (malloc'ed: the tables own their samples), each byte `value`.
SoundSample Filled(size_t bytes, int8_t value, uint32_t rate = 22050)
{
    SoundSample s;
    s.data = (int8_t *)malloc(bytes);
    memset(s.data, value, bytes);
    s.loop_start = s.data;
    s.end = s.data + bytes;
    s.length = (uint32_t)bytes / 2;
    s.rate = rate;
    return s;
}

// Twenty effects (number n holds bytes n), the last without data, as a list entry with N = -1.
class SoundRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 0; n < 19; n++)
            Sound_Effects.push_back(Filled(8, (int8_t)n));
        Sound_Effects.emplace_back();
        NumSFX = 20;
    }
    static int Channel_Of(uint32_t id)
    {
        for (int ch = 1; ch < SOUND_CHANNELS; ch++) {
            if (SndChannels[ch].position && SndChannels[ch].sound_id == id)
                return ch;
        }
        return 0;
    }
    static int Busy()
    {
        int busy = 0;
        for (int ch = 1; ch < SOUND_CHANNELS; ch++)
            busy += SndChannels[ch].position != nullptr;
        return busy;
    }
};

TEST_F(SoundRequests, ChannelChoice)
{
    Play_Sound(3, 0);
    Service_Audio();
    ASSERT_EQ(Channel_Of(3), 1);
    SndChannels[1].position += 4; // played on a little
    SndChannels[1].phase = 7;
    Play_Sound_Pitch(3, 1, 44100);
    Service_Audio();
    EXPECT_EQ(Busy(), 1);
    EXPECT_EQ(SndChannels[1].position, Sound_Effects[3].data);
    EXPECT_EQ(SndChannels[1].phase, 44100u);
    EXPECT_EQ(SndChannels[1].rate, 44100u);
    EXPECT_EQ(SndChannels[1].loop, 1);

    Pause_SFX();
    Play_Sound(3, 0);
    Service_Audio();
    EXPECT_EQ(SndChannels[1].paused, 1);
    EXPECT_EQ(SndChannels[2].sound_id, 3u);
    EXPECT_EQ(SndChannels[2].paused, 0);
    EXPECT_EQ(SndChannels[2].rate, 22050u);

    for (int n = 4; n < 17; n++)
        Play_Sound(n, 0);
    Service_Audio();
    ASSERT_EQ(Busy(), 15);
    Play_Sound(17, 0);
    Service_Audio();
    EXPECT_EQ(Channel_Of(17), 0);
    EXPECT_EQ(Channel_Of(16), 15);
}

TEST_F(SoundRequests, QueueLimitsAndNumbersThatStartNothing)
{
    for (int i = 0; i < 17; i++)
        Play_Sound(i % 15 + 1, 0);
    EXPECT_EQ(Sound_Filling().Snd_NumIncoming, 16);
    Service_Audio();
    Play_Sound(20, 0);  // NumSFX
    Play_Sound(-1, 0);
    EXPECT_EQ(Sound_Filling().Snd_NumIncoming, 0);
    Play_Sound(19, 0); // no data
    for (int ch = 1; ch < SOUND_CHANNELS; ch++)
        SndChannels[ch] = SoundChannel{};
    Service_Audio();
    EXPECT_EQ(Busy(), 0);
}

TEST_F(SoundRequests, Stops)
{
    Stop_Sound(5); // neither playing nor queued
    EXPECT_EQ(Sound_Filling().Snd_NumStopping, 0);
    Play_Sound(5, 1);
    Stop_Sound(5);
    Stop_Sound(5);
    EXPECT_EQ(Sound_Filling().Snd_NumStopping, 1);
    Service_Audio(); // starts are applied before stops
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(Channel_Playing[1], 0u);

    Play_Sound(6, 1);
    Service_Audio();
    ASSERT_EQ(Channel_Playing[1], 7u); // published for the game thread
    Stop_Sound(6);                     // found playing
    Service_Audio();
    EXPECT_EQ(Channel_Of(6), 0);
    EXPECT_EQ(SndChannels[1].sound_id, 0u);
    EXPECT_EQ(SndChannels[1].loop, 0);

    Stop_Sound(7); // dropped: not playing, not queued
    Play_Sound(7, 0);
    Service_Audio();
    EXPECT_EQ(Channel_Of(7), 1);
}

class Jingles : public SoundRequests {
protected:
    SoundSample music;
    void SetUp() override
    {
        SoundRequests::SetUp();
        Music.resize(3);
        Music[0].type = 0;
        Music[0].first = Filled(10, 50);
        Music[1].type = 5;
        Music[2].type = 0;
        Music[2].first = Filled(6, 60);
        NumMusics = 3;
        music = Filled(20, 40);
        PlayingMusicID = 9;
        Play_Music(&music);
        Service_Audio();
        SndChannels[0].position += 4;
        SndChannels[0].frames_left -= 2;
    }
    void TearDown() override { Free_Sound_Sample(music); }
};

TEST_F(Jingles, AJingleSavesTheMusicAndHoldsEffectsOff)
{
    ASSERT_EQ(Music_Ptr, music.data);
    Play_Sound_Overpower(0);
    Service_Audio();
    EXPECT_EQ(SndChannels[0].position, Music[0].first.data);
    EXPECT_EQ(SndChannels[0].frames_left, 5u);
    EXPECT_EQ(SndChannels[0].sound_id, 9u);
    EXPECT_EQ(Music_Ptr, nullptr);
    EXPECT_EQ(Music_Len, 0u);
    EXPECT_EQ(PausedMusic.position, music.data + 4);
    EXPECT_EQ(PausedMusic.frames_left, 8u);
    EXPECT_EQ(Paused_Rep_Ptr, music.data);
    EXPECT_EQ(Paused_Rep_Len, 10u);
    EXPECT_EQ(Killed_SFX, 1);
    EXPECT_EQ(dont_play_sounds, 1);
    EXPECT_EQ(JingleMusicID, 0);

    Play_Sound(2, 0);
    Service_Audio();
    EXPECT_EQ(Busy(), 0);
    PauseSFX = 1;
    Play_Sound(2, 0);
    Service_Audio();
    EXPECT_EQ(Busy(), 1);

    // A second jingle keeps the first copy; wave music waits for the jingle's end.
    Play_Sound_Overpower(2);
    Play_Music(&Music[0].first);
    Service_Audio();
    EXPECT_EQ(SndChannels[0].position, Music[2].first.data);
    EXPECT_EQ(PausedMusic.position, music.data + 4);
    EXPECT_EQ(JingleMusicID, 2);
    EXPECT_EQ(Busy(), 0); // the jingle stopped the effects playing
    ASSERT_TRUE(Held_Music.has_value());
}

TEST_F(Jingles, RefusedTypesAndNumbers)
{
    Play_Sound_Overpower(1);
    EXPECT_EQ(LastMessage(), "Music type 5 can't be played as jingle");
    Service_Audio();
    EXPECT_EQ(SndChannels[0].position, music.data + 4);
    EXPECT_EQ(Killed_SFX, 1);
    EXPECT_EQ(dont_play_sounds, 1);

    Play_Sound_Overpower(3);
    EXPECT_EQ(LastMessage(), "Invalid Music ID: 3");
    EXPECT_EQ(Sound_Filling().Overpower_Incoming, NO_JINGLE);
}

TEST_F(Jingles, SilenceStopsEverythingAndPlaysTheDefaultSound)
{
    SFX = Filled(8, 0);
    Play_Sound(1, 1);
    Play_Sound(2, 1);
    Play_Sound_Overpower(0);
    Service_Audio();
    PauseSFX = 1;
    Play_Sound(3, 1);
    Service_Audio();
    // The jingle stops what played when it was posted, not what was queued with it.
    ASSERT_EQ(Busy(), 3);
    Request_Silence();
    Service_Audio();
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(Killed_SFX, 0);
    EXPECT_EQ(dont_play_sounds, 0);
    EXPECT_EQ(SndChannels[0].position, SFX.data);
    EXPECT_EQ(Music_Ptr, SFX.data); // and loops
    EXPECT_EQ(Music_Len, 4u);
}

TEST(NotePitch, Octaves)
{
    ClearSound();
    EXPECT_EQ(NotePitch[7040], 8363);
    EXPECT_EQ(NotePitch[7040 + 768], 16726);
    EXPECT_EQ(NotePitch[7040 - 768], 4181);
}

// An audio side that takes no batches (running, but not called back) leaves the batches of the
// frames meanwhile waiting in a bounded queue: later requests join the last one. A retirement still
// gets a batch of its own, and nothing is freed until the audio side has let go of it.
TEST_F(SoundRequests, BatchesWaitingForAnAudioSideThatTakesNoneStayBounded)
{
    Audio_Output_Running = true;
    for (int frame = 0; frame < 1000; frame++) {
        Play_Sound(frame % 19, 0);
        if (frame % 10 == 0)
            Stop_Sound(3);
        Service_Audio();
        ASSERT_LE(Sound_Outgoing.size(), 63u + 64u) << frame;
    }
    EXPECT_EQ(Busy(), 0) << "nothing applied";
    void *old = Sound_Effects[5].data;
    Sound_Effects[5] = Filled(8, 50);
    Retire_Sound_Memory(RELEASE_SFX, &old, 1);
    Play_Sound(5, 0);
    Service_Audio();
    const size_t waiting = Sound_Outgoing.size();
    EXPECT_TRUE(Sound_Outgoing.back()->retired.empty()) << "the batch before the retirement was closed";
    EXPECT_EQ(Sound_Filling().retired, std::vector<void *>{old}) << "the retirement heads a batch of its own";
    // The audio side takes them again: every batch applied in order, the retired block last freed.
    while (!Sound_Outgoing.empty()) {
        Apply_Sound_Requests();
        Service_Audio();
    }
    EXPECT_EQ(Last_Sound_Batch.load(), uint64_t(waiting) + 1);
    const int channel = Channel_Of(5);
    ASSERT_NE(channel, 0);
    EXPECT_EQ(*SndChannels[channel].position, 50);
}

// One thread posts, retires and hands over batches while another applies them as the mixer would,
// reading the bytes under each effect channel: no retired block may be freed while a channel still
// holds it (ASan), and the batches arrive in order.
TEST_F(SoundRequests, TwoThreads)
{
    constexpr int BATCHES = 100000;
    Audio_Output_Running = true;
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    std::thread audio([&] {
        int last_value = -1;
        uint64_t last_batch = 0;
        while (true) {
            const bool ending = done.load();
            Apply_Sound_Requests();
            const uint64_t batch = Last_Sound_Batch.load();
            if (batch < last_batch)
                faults++;
            last_batch = batch;
            for (int ch = 1; ch < SOUND_CHANNELS; ch++) {
                if (const int8_t *p = SndChannels[ch].position) {
                    // Never back: at most a ring of batches ahead, so less than half the wrap.
                    const int value = (uint8_t)*p;
                    if (last_value >= 0 && (value - last_value + 256) % 256 >= 128)
                        faults++;
                    last_value = value;
                }
            }
            if (ending)
                break;
        }
    });
    void *old = nullptr;
    for (int i = 0; i < BATCHES; i++) {
        if (old)
            Retire_Sound_Memory(RELEASE_SFX, &old, 1);
        Sound_Effects[0] = Filled(4, (int8_t)(i % 256));
        old = Sound_Effects[0].data;
        Play_Sound(0, 1);
        Service_Audio();
    }
    Sound_Effects[0].data = nullptr;
    Retire_Sound_Memory(RELEASE_SFX, &old, 1);
    Service_Audio();
    while (Sound_Handed < Sound_Outgoing.size())
        Service_Audio();
    done = true;
    audio.join();
    Service_Audio();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_TRUE(Sound_Outgoing.empty());
    // One batch a frame: the release opens it, the new play follows.
    EXPECT_EQ(Last_Sound_Batch.load(), BATCHES + 1u);
}

} // namespace
