// SDL audio output on SDL's dummy driver (no sound device needed) and on a driver that does not
// exist.
#include "linux/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(Audio, TheDummyDeviceOpensInTheFixedFormatAndPlaysSilence)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(Start_Audio_SDL(), 0) << SDL_GetError();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    EXPECT_EQ(AudioSpec.freq, 44100);
    EXPECT_EQ(AudioSpec.format, AUDIO_S16LSB);
    EXPECT_EQ(AudioSpec.channels, 2);
    EXPECT_EQ(AudioSpec.samples, 2048);
    EXPECT_EQ(AudioSpec.size, 8192u) << "2048 stereo frames of 16 bits a callback";

    // The callback the device calls fills the whole buffer with silence.
    ASSERT_EQ(AudioSpec.callback, Render_Silence);
    std::vector<Uint8> stream(AudioSpec.size + 4, 0x5A);
    AudioSpec.callback(AudioSpec.userdata, stream.data(), int(AudioSpec.size));
    for (size_t i = 0; i < AudioSpec.size; i++)
        ASSERT_EQ(stream[i], 0) << "byte " << i;
    EXPECT_EQ(stream[AudioSpec.size], 0x5A) << "nothing past the buffer";

    Stop_Audio_SDL();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    SDL_Quit();
}

TEST(Audio, AnUnknownDriverFailsWithANegativeResult)
{
    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    const int result = Start_Audio_SDL();
    EXPECT_TRUE(result == -2 || result == -3) << result;
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    SDL_Quit();
}

} // namespace
