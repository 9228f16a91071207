// The frame loop: one engine frame (MainLoop) with its game modes, the two stages of a level
// (Init_Level, then Do_Level every frame), the drawing of both views and of the on-screen
// messages, and the per-frame sequence that every front end and the headless driver run around
// it. It sits above start-up and the game loaders, which it calls.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Frame state.
// ---------------------------------------------------------------------------

// Game_Mode (game/flow/flow.h) copied each frame before the mode runs.
extern uint8_t OldGameMode;
// Frames left of the wait for sound to stop; 0 while no wait runs.
extern uint8_t soundwaitcount;
// The fade request after the first bank's fade step (scratch of the two-bank step).
extern int8_t PF_FirstScreen;
// Non-zero: the message list is drawn. It starts at 1 (nothing else would ever show it).
extern uint8_t MessagesVisible;

// ---------------------------------------------------------------------------
// One frame.
// ---------------------------------------------------------------------------

// One engine frame: debug keys, frame skipping, the fade or the game mode (128 selection screen,
// 129 download screen, 1 sound wait, 0 level), messages and frame rate, presentation, volume slides.
void MainLoop();
// One step of the 16-frame wait for sound to stop; the first step asks the mixer for silence.
void SafeSoundKill();
// Loads what the zone and act in registers 4 and 3 need and runs the act's initial function;
// register 7 = 1 after it.
void Init_Level();
// One level frame: queued script events, tile animation, objects and players, the game's scripts,
// both views, screen-shake decay.
void Do_Level();
// Draws view 1, then sets up view 2 and draws it in split-screen play only.
void DrawScreens();
// Bytes from view 1 to view 2 in the render buffer: one view of register 13 x register 14 pixels
// of the buffer's own size (1 byte, 4 in the 32-bit modes).
uint64_t Second_View_Offset();
// Counts down every shown message line and draws those that lie inside the view.
void DrawMessages();
// Places the camera of the current player (register 9, 0 or 1) from its view position and pan,
// clamped to its bounds unless the level wraps that way.
void Place_Camera();

// Selects palette bank 0 or 1: register 1 and the current bank.
void Select_Palette_Bank(uint8_t bank);
// Converts the render buffer for the window (Show_Buffer) and hands it to the front end.
void Present_Frame();

// The caller's part of a frame, shared by every front end and the headless driver (they add the
// pacing, the mouse and the window): applies a requested draw mode, reads and maps the keys, runs
// the pause branch (register 253 set and no freezing fade) or network play and MainLoop, then
// tests the hot keys. GameRunning (base/frontend.h) is 0 once the program should end.
void Run_Frame();

// ---------------------------------------------------------------------------
// Running without a window.
// ---------------------------------------------------------------------------

// Starts the engine on a game folder with the null front end: the folder's parent is the program
// folder (its "data" is the engine's data folder when present) and the folder is the game asked
// for, as "-game" names it. No window, no audio thread, no pacing: each Run_Frame is one frame.
// False, with nothing started, when the folder cannot be entered or its name is too long.
bool Headless_Start(const char *game_folder);
// Starts the engine in a program folder with the null front end, asking for no game: unless the
// folder opens a game by itself ("gdf/default.gdf", a "game" folder), the first screen is the
// selection screen. False, with nothing started, when the folder cannot be entered.
bool Headless_Start_Selection(const char *program_folder);
// FNV-1a (64 bits) of the render buffer's BufferSize bytes; that of no bytes without a buffer.
uint64_t Render_Buffer_Hash();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the frame loop's state back to its start-up values: no sound wait, messages visible.
void Reset_Frame();
