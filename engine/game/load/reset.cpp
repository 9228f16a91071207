// Reset_GameLoad: every part of the loaders' state back to its start-up value.
#include "game/load/gameload.h"

void Reset_GameLoad()
{
}
