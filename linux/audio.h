// The sound output of the Linux program: SDL's audio device, fed on SDL's audio thread.
#pragma once

#include <SDL.h>

// The format asked of the device: 44100 Hz, signed 16-bit little-endian, stereo, 2048 frames a
// callback. It is opened without an obtained format, so SDL converts to exactly this one.
extern SDL_AudioSpec AudioSpec;

// Starts SDL's audio subsystem, opens the device and starts it playing. 0 when sound runs; -2
// when the subsystem cannot start; -3 when the device cannot be opened. (A device of another
// sample format cannot make it fail: SDL converts.)
int Start_Audio_SDL();
// Pauses the device. Nothing calls it; SDL_Quit ends the output at shutdown.
void Stop_Audio_SDL();

// The device's callback until the mixer is built: nothing in this build can ask for sound, so
// it writes `length` bytes of silence.
void Render_Silence(void *userdata, Uint8 *stream, int length);
