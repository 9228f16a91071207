// SDL audio output on SDL's dummy driver (no sound device needed) and on a driver that does not
// exist: the mixer as the device's callback, and the device run by SDL's own audio thread.
#include "linux/audio.h"
#include "linux/main.h"

#include "files/bfile.h"
#include "game_fixture.h"
#include "oggart.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr auto SDL_Form = static_cast<void (*)(void *, Uint8 *, int)>(RenderAudio);

SoundSample Bytes(const std::vector<int8_t> &bytes, uint32_t rate)
{
    SoundSample s;
    s.data = (int8_t *)malloc(bytes.size());
    memcpy(s.data, bytes.data(), bytes.size());
    s.loop_start = s.data;
    s.end = s.data + bytes.size();
    s.length = uint32_t(bytes.size() / 2);
    s.rate = rate;
    return s;
}

TEST(Audio, TheDummyDeviceCallsTheMixer)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Sound_Effects.push_back(Bytes({10, 20, 30}, 22050));
    NumSFX = 1;
    ASSERT_EQ(Start_Audio_SDL(), 0) << SDL_GetError();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(Audio_Output_Running.load());
    EXPECT_EQ(AudioSpec.freq, 44100);
    EXPECT_EQ(AudioSpec.format, AUDIO_S16LSB);
    EXPECT_EQ(AudioSpec.channels, 2);
    EXPECT_EQ(AudioSpec.samples, 2048);
    EXPECT_EQ(AudioSpec.size, 8192u) << "2048 stereo frames of 16 bits a callback";
    ASSERT_EQ(AudioSpec.callback, SDL_Form);

    // The device paused and its lock held, the test is the audio thread: a posted effect's first
    // frames, and the two bytes of a length that is not a multiple of 4 set to 0.
    SDL_PauseAudio(1);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    Play_Sound(0, 0);
    Service_Audio();
    std::vector<Uint8> stream(4 * 4 + 2 + 4, 0x5A);
    SDL_LockAudio();
    AudioSpec.callback(AudioSpec.userdata, stream.data(), 4 * 4 + 2);
    SDL_UnlockAudio();
    int16_t frames[8];
    memcpy(frames, stream.data(), sizeof frames);
    const int16_t expected[8] = {640, 640, 1280, 1280, 1920, 1920, 1920, 1920};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(frames[i], expected[i]) << "value " << i;
    EXPECT_EQ(stream[16], 0);
    EXPECT_EQ(stream[17], 0);
    EXPECT_EQ(stream[18], 0x5A) << "nothing past the buffer";

    Lin_Shutdown();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    EXPECT_FALSE(Audio_Output_Running.load());
}

// Effects, wave music, Ogg music, jingles and retired memory posted frame by frame while SDL's
// thread mixes: no fault (ASan), every batch back, every decoder closed.
TEST(Audio, TheMixerRunsOnSDLsThreadUntilTheDeviceCloses)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<float> tone;
    for (int i = 0; i < 4410; i++)
        tone.push_back(0.5f * std::sin(float(i) * 2.0f * 3.14159265f / 100.0f));
    const std::string ogg = Ogg_Vorbis_Bytes(tone, 1, 44100, 0.3f);
    ASSERT_FALSE(ogg.empty());
    BFile image;
    image.data = (uint8_t *)ogg.data();
    image.size = uint32_t(ogg.size());

    for (int n = 0; n < 4; n++)
        Sound_Effects.push_back(Bytes(std::vector<int8_t>(200 + 50 * n, int8_t(10 * n)), 11025 * (n + 1)));
    NumSFX = 4;
    Music.resize(2);
    Music[0].type = 0;
    Music[0].first = Bytes(std::vector<int8_t>(400, 5), 22050);
    Music[1].type = 4;
    Music[1].ogg_first = &image;
    NumMusics = 2;

    ASSERT_EQ(Start_Audio_SDL(), 0) << SDL_GetError();
    SoundSample music = Bytes(std::vector<int8_t>(1000, 3), 44100);
    for (int frame = 0; frame < 300; frame++) {
        Play_Sound(frame % 4, uint8_t(frame % 3 == 0));
        if (frame % 7 == 0)
            Stop_Sound((frame / 7) % 4);
        if (frame % 40 == 5) {
            // New music; the old samples are retired, freed once the mixer has let go of them.
            void *old = music.data;
            Retire_Sound_Memory(RELEASE_MUSIC, &old, 1);
            music = Bytes(std::vector<int8_t>(1000 + 2 * frame, int8_t(frame)), 44100);
            Play_Music(&music);
        }
        if (frame % 50 == 20)
            Play_Ogg(&image);
        if (frame % 50 == 45)
            KillOgg();
        if (frame % 60 == 30)
            Play_Sound_Overpower(frame % 120 == 30 ? 0 : 1);
        Service_Audio();
        SDL_Delay(2);
    }
    EXPECT_GT(Last_Sound_Batch.load(), 0u) << "SDL's thread applied batches";
    Lin_Shutdown();
    EXPECT_FALSE(Audio_Output_Running.load());
    // The game thread applies the rest itself now.
    Service_Audio();
    EXPECT_TRUE(Sound_Outgoing.empty());
    Free_Sound_Sample(music);
    Music[1].ogg_first = nullptr;
}

// A stopped device hands the mixer back to the game thread: a callback still on its way renders
// silence, and the requests posted from then on are applied frame by frame, none left waiting.
TEST(Audio, StoppingTheDeviceHandsTheRequestsToTheGameThread)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Sound_Effects.push_back(Bytes(std::vector<int8_t>(64, 40), 22050));
    NumSFX = 1;
    ASSERT_EQ(Start_Audio_SDL(), 0) << SDL_GetError();
    Stop_Audio_SDL();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    EXPECT_FALSE(Audio_Output_Running.load());
    for (int frame = 0; frame < 500; frame++) {
        Play_Sound(0, 1);
        Service_Audio();
        ASSERT_TRUE(Sound_Outgoing.empty()) << frame;
    }
    EXPECT_NE(Channel_Playing[1].load(), 0u) << "applied on the game thread";
    std::vector<Uint8> stream(64, 0x5A);
    AudioSpec.callback(AudioSpec.userdata, stream.data(), int(stream.size()));
    EXPECT_EQ(stream, std::vector<Uint8>(64, 0)) << "a late callback mixes nothing";
    Lin_Shutdown();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

TEST(Audio, AnUnknownDriverFailsWithANegativeResult)
{
    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    const int result = Start_Audio_SDL();
    EXPECT_TRUE(result == -2 || result == -3) << result;
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    EXPECT_FALSE(Audio_Output_Running.load());
    SDL_Quit();
}

} // namespace
