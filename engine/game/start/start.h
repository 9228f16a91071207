// Starting the engine: the command line, the start-up steps and the first screen, opening a game,
// the hot keys, and the null front end that runs the engine without a window. It sits above the
// game loaders, which it calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// ---------------------------------------------------------------------------
// Key planes.
// ---------------------------------------------------------------------------

// Folds the raw key state (raw[k] non-zero while key k is down) into the four planes of key_table
// for each of the codes: a new press sets the pressed, held and repeat planes and starts the
// countdown at register 245; a key held on counts down (8 bits, wrapping) and pulses the repeat
// plane when the count reaches 0, starting again at register 246; a key up clears the three
// planes and keeps its countdown. Every other entry stays as it is. Every front end reads its
// keys through this one rule. Does nothing without a key table.
void Fold_Key_Planes(const uint8_t raw[128], const uint8_t *codes, size_t count);

// The scan codes a front end reads: 1-53, 56, 57, 59-73, 75, 77, 79-83, and the wheel's 126, 127.
constexpr size_t FRONT_END_KEY_CODES = 79;
extern const uint8_t Front_End_Key_Codes[FRONT_END_KEY_CODES];

// ---------------------------------------------------------------------------
// The null front end.
// ---------------------------------------------------------------------------

// Installs the null front end's members in FrontEnd (base/frontend.h) and as the draw modes'
// video restart: each frame it reads the next queued list of held keys (none once the queue is
// empty), frames are converted into a memory ScreenBuffer large enough for every draw mode and
// counted, the title is kept, full screen flips FullScreen, quit is counted, the clock stands at
// FIXED_CLOCK.
void Install_Null_Front_End();
// Queues the keys held in one more frame (an empty list: a frame with no key held).
void Null_Queue_Keys(std::initializer_list<uint8_t> held);
// Frames presented, quit requests and the last window title since the install.
extern uint32_t Null_Frames_Presented;
extern uint32_t Null_Quit_Requests;
extern char Null_Window_Title[256];

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the start library's state back to its start-up values: the null front end's queue,
// counters and memory screen freed (the hooks themselves are the base layer's to reset).
void Reset_Start();
