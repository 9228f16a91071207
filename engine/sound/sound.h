// Audio engine: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The on-screen message list (MessageStrings, MessageTimer, AddMessage, AddMessagef) is in
// base/base.h, where both the game thread and the audio thread reach it.
#include "base/base.h"
