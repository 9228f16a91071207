// What the start library calls from the game-definition loader.
#pragma once

#include "game/load/gameload.h"
