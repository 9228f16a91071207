// What the frame loop calls from work not merged yet, declared as it will be; pending.cpp stands
// in for it. Each stand-in does nothing where there is nothing to do (no live object, no pause
// object) and otherwise stops with "... is not available in this build".
#pragma once

#include <cstdint>

#include "game/game.h"
#include "game/load/gameload.h"
#include "objects/passes/passes.h"

// Selection screen.
void Game_Selection();
