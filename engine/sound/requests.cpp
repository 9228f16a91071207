// The volumes and requests that the game thread hands to the mixer.
#include "sound/sound.h"

std::atomic<uint8_t> musvol{64};
std::atomic<uint8_t> mustarg{64};
std::atomic<uint8_t> sfxvol{64};
std::atomic<uint8_t> sfxtarg{64};

void Request_Silence()
{
    // No mixer is built yet, so nothing plays: there is nothing to silence.
}

void Reset_Sound()
{
    musvol = mustarg = sfxvol = sfxtarg = 64;
    Default_Sound_File.clear();
    Default_Sound_File.shrink_to_fit();
    Default_Sound_Found = false;
}
