// The sound output of the Linux program: SDL's audio device, fed on SDL's audio thread.
#pragma once

#include <SDL.h>

// The format asked of the device: 44100 Hz, signed 16-bit little-endian, stereo, 2048 frames a
// callback. It is opened without an obtained format, so SDL converts to exactly this one.
extern SDL_AudioSpec AudioSpec;

// Starts SDL's audio subsystem, opens the device with the mixer as its callback and starts it
// playing; from then on the mixer runs on SDL's audio thread. 0 when sound runs; -2 when the
// subsystem cannot start; -3 when the device cannot be opened. (A device of another sample format
// cannot make it fail: SDL converts.) The first start registers an exit step that closes the
// device, so that no callback runs while the process ends, whatever ends it.
int Start_Audio_SDL();
// Pauses the device and takes the mixer back to the game thread: once it returns no callback mixes
// (one already under way has finished, one already on its way renders silence) and the game thread
// applies the sound requests itself, so that none pile up for a device that takes none.
void Stop_Audio_SDL();
// Closes the device (the callback has returned and is not called again); the game thread applies
// the sound requests itself from then on. Nothing when it is not open.
void Close_Audio_SDL();

// The SDL form of the mixer, the device's callback: renders length / 4 frames into the stream and
// sets the one to three bytes of a length that is not a multiple of 4 to 0; all silence while the
// mixer is not on the audio thread (Audio_Output_Running clear).
void RenderAudio(void *userdata, Uint8 *stream, int length);
