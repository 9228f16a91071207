// Audio engine: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The on-screen message list (MessageStrings, MessageTimer, AddMessage, AddMessagef) is in
// base/base.h, where both the game thread and the audio thread reach it.
#include "base/base.h"

// The mixer's volume products: bytemult[a][b] = a * b, built once at start-up.
extern uint16_t bytemult[256][256];
void Init_Bytemult();
