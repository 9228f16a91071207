// yarvsoundcheck: ends with 0 when SDL's audio output opens as the program opens it, else with
// 1. The run command asks it before starting the program, so that a machine without a sound
// device runs the game silently instead of ending with "Couldn't start mixer!".
#include "linux/audio.h"

int main()
{
    const int status = Start_Audio_SDL() == 0 ? 0 : 1;
    SDL_Quit();
    return status;
}
