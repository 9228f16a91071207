// SDL audio output.
#include "linux/audio.h"

#include "sound/mixer/mixer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

SDL_AudioSpec AudioSpec;

namespace {

constexpr int AUDIO_RATE = 44100;
constexpr Uint8 AUDIO_CHANNELS = 2;
constexpr Uint16 AUDIO_FRAMES = 2048;
constexpr int FRAME_BYTES = 4;

bool Device_Open;
bool Exit_Step_Registered;

} // namespace

void RenderAudio(void *, Uint8 *stream, int length)
{
    if (length <= 0)
        return;
    if (!Audio_Output_Running.load(std::memory_order_acquire)) {
        memset(stream, 0, size_t(length));
        return;
    }
    const uint32_t frames = uint32_t(length) / FRAME_BYTES;
    // SDL's buffers are allocated, so aligned for 16-bit samples.
    RenderAudio(reinterpret_cast<int16_t *>(stream), frames);
    memset(stream + size_t(frames) * FRAME_BYTES, 0, size_t(length) % FRAME_BYTES);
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
    AudioSpec.callback = RenderAudio;
    AudioSpec.userdata = nullptr;
    if (!Exit_Step_Registered) {
        atexit(Close_Audio_SDL);
        Exit_Step_Registered = true;
    }
    // No obtained format: a device that grants another rate, channel count or sample format is
    // converted by SDL, so the callback always fills the format asked for.
    if (SDL_OpenAudio(&AudioSpec, nullptr) < 0)
        return -3;
    Device_Open = true;
    Audio_Output_Running.store(true, std::memory_order_release);
    SDL_PauseAudio(0);
    return 0;
}

void Stop_Audio_SDL()
{
    SDL_PauseAudio(1);
    // A callback under way holds the lock; one that passed the pause test before the pause waits
    // for it and then finds the mixer handed back.
    SDL_LockAudio();
    Audio_Output_Running.store(false, std::memory_order_release);
    SDL_UnlockAudio();
}

void Close_Audio_SDL()
{
    if (!Device_Open)
        return;
    SDL_CloseAudio();
    Device_Open = false;
    Audio_Output_Running.store(false, std::memory_order_release);
}
