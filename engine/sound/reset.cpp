// Reset_Sound: every part of the subsystem's state back to its start-up value.
#include "sound/sound.h"

#include <cstring>

void Reset_Sound()
{
    memset(MessageStrings, 0, sizeof MessageStrings);
    memset(MessageTimer, 0, sizeof MessageTimer);
}
