// Audio engine: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The on-screen message list: line 47 is the newest; each line shows for MESSAGE_FRAMES frames.
constexpr int MESSAGE_LINES = 48;
constexpr int MESSAGE_LENGTH = 54;
constexpr int MESSAGE_FRAMES = 240;
extern char MessageStrings[MESSAGE_LINES][MESSAGE_LENGTH];
extern uint8_t MessageTimer[MESSAGE_LINES];

// Adds one line of plain text (never read as a format).
void AddMessage(const char *text);
// Formats first, then adds the result as plain text.
void AddMessagef(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: the message list empty.
void Reset_Sound();
