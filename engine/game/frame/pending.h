// What the frame loop calls from work not merged yet, declared as it will be; pending.cpp stands
// in for it. Each stand-in does nothing where there is nothing to do (no live object, no pause
// object, no network play) and otherwise stops with "... is not available in this build".
#pragma once

#include <cstdint>

#include "game/game.h"
#include "game/load/gameload.h"
#include "objects/passes/passes.h"

// Status objects: the pause object (-1 none) and the game's pause function (-1 none).
extern int16_t PauseStat;
extern int16_t PauseFunc;
void Move_Pause_Object();
void Draw_Pause_Object();

// Selection screen, downloads and network play.
void Game_Selection();
void DownloadMode();
void DoNetplay();
