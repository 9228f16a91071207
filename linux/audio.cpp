// SDL audio output.
#include "linux/audio.h"

#include <cstring>

SDL_AudioSpec AudioSpec;

namespace {

constexpr int AUDIO_RATE = 44100;
constexpr Uint8 AUDIO_CHANNELS = 2;
constexpr Uint16 AUDIO_FRAMES = 2048;

} // namespace

void Render_Silence(void *, Uint8 *stream, int length)
{
    // Signed samples: silence is zero.
    memset(stream, 0, size_t(length));
}

int Start_Audio_SDL()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        return -2;
    AudioSpec = SDL_AudioSpec{};
    AudioSpec.freq = AUDIO_RATE;
    AudioSpec.format = AUDIO_S16LSB;
    AudioSpec.channels = AUDIO_CHANNELS;
    AudioSpec.samples = AUDIO_FRAMES;
    AudioSpec.callback = Render_Silence;
    AudioSpec.userdata = nullptr;
    // No obtained format: a device that grants another rate, channel count or sample format is
    // converted by SDL, so the callback always fills the format asked for.
    if (SDL_OpenAudio(&AudioSpec, nullptr) < 0)
        return -3;
    SDL_PauseAudio(0);
    return 0;
}

void Stop_Audio_SDL()
{
    SDL_PauseAudio(1);
}
