// Game flow, the top of the game subsystem: key maps, the display mode and palette banks, the frame
// timer. It sits above the renderer and the game data, which it drives.
#pragma once

#include "script/script.h"   // NewMode

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Key maps.
// ---------------------------------------------------------------------------

// Limits of a key-map file: key codes index one key plane; the entries per map keep the flag block
// (three flags per entry) within Num_KeyFlags_In_Map; the key table within Total_Keys.
constexpr int32_t MAX_KEY_CODE = 127;
constexpr int32_t MAX_KEY_MAP_ENTRIES = 85;
constexpr int32_t MAX_KEYS_PER_ENTRY = 65535;

// Per map, per entry: REG_KEY_ENTRY_KEYS key codes.
extern uint16_t ***KeyMap;
// Per map its name; per map, per entry the entry's name (owned texts).
extern char **KeyMapName;
extern char ***KeyName;
// The key-map file of the game ("NONE": the game has none).
constexpr int KEY_MAP_FILE_BUFFER = 512;
extern char KeyMapFile[KEY_MAP_FILE_BUFFER];

// Reads the maps (after Clear_KeyMap) and sizes the key table; a missing file, or counts or codes
// out of the limits above, are fatal.
void Read_KeyMap_File(const char *path);
// What a checked read of a key-map file found.
enum class KeyMapRead { Read, Missing, Damaged };
// The same for a screen that must stay up whatever a game's file holds: reads `path` beneath the
// folder `root` (the confined open of game data) and ends on the first fault with its report's
// text in *fault (Damaged) rather than the fatal report; a file larger than any plain file the
// engine reads is one. Missing when the file does not open there. Unless Read, the maps are freed
// as Clear_KeyMap frees them.
KeyMapRead Read_KeyMap_File_Checked(const char *root, const char *path, std::string *fault);
// Writes the maps as a key-map file, inside the game folder only; nothing when it cannot.
void Save_KeyMap_File(const char *path);
// Frees every map; REG_KEY_MAPS, REG_KEY_MAP_ENTRIES and REG_KEY_ENTRY_KEYS = 0.
void Clear_KeyMap();
// Folds the key planes into the mapped flags; every frame after the keyboard was read.
void Map_Keys();
// What the key instructions reach the maps through (Key_Map_Code and Save_Key_Maps, set by
// Install_Engine): the place of a key code, none outside the maps; the maps saved to the game's
// key-map file.
uint16_t *Key_Map_Code_Slot(uint32_t map, uint32_t entry, uint32_t slot);
void Save_Game_Key_Maps();

// ---------------------------------------------------------------------------
// Display mode and palette banks.
// ---------------------------------------------------------------------------

// NewMode, the draw mode asked for next, sits with the registers (script/script.h) so that the
// screen-mode instruction can ask.
// What each frame runs: 0 the level, 1 the wait for sound to stop, 128 the selection screen, 129
// the download screen; other values run no mode.
extern uint8_t Game_Mode;
// The colours of the global palette picture.
extern uint8_t GlobalRed[256];
extern uint8_t GlobalGreen[256];
extern uint8_t GlobalBlue[256];

// Applies NewMode: one-view modes reset REG_PALETTE_BANK, two-view modes keep it, others are dropped.
void Do_Set_Screen_Mode();
// Makes level palette (low 8 bits of the number) the current bank's; a palette not loaded does nothing.
void Switch_Palette(int32_t number);
// Puts the global colours back into bank 0 around the current level palette's registers: into the
// targets, and into the live colours too unless show is 0.
void Restore_Global_Colors(int32_t show = 1);
// While the game has no level palette of its own (`Level_Palette_Loaded`), gives the entries the
// messages are drawn with, 61-63 (a font's shadow, edge and face), the engine's own colours in the
// current bank, live and as fade targets.
void Show_Messages_In_Engine_Colours();
constexpr int MESSAGE_FIRST_ENTRY = 61;
extern const uint8_t ENGINE_MESSAGE_COLOURS[3][3];
// Loads the global palette picture from the game or the engine's data folder.
void Initialize_Art();
// The game and screen-effect schedulers take the game's function list again. Growing the list may
// move its entries: call this after every load into GameFuncData, before any script runs.
void Freshen_Game_Func_Pointers();

// ---------------------------------------------------------------------------
// Frame timer and pause buffer.
// ---------------------------------------------------------------------------

// The last tick of a frame-rate period; ticks counted in it; frames run in it (raised by the front
// end); the last period's frame count; frames allowed and not yet run; set while ticks allow none.
extern uint8_t target_fps;
extern uint8_t TimerValue;
extern uint16_t FPSCounter;
extern uint16_t curfps;
extern uint8_t AdvanceFrame;
extern uint8_t pause_active;
// A second screen-sized buffer (BufferSize bytes) for a pause picture.
extern uint8_t *pausebuffer;

void Set_Timer(int32_t ticks);
void Start_Timer(int32_t ticks);
int32_t Get_Timer();
void Kill_Timer();
// One timer tick, on the main thread.
void GameTimer();
// Fills the pause buffer with the colour of palette index (low 8 bits), in the render buffer's
// colour mode. The pause buffer is (re)made at BufferSize bytes when needed.
void FillPause(int32_t index);
void CopyDoubleToPause();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the game flow's state back to its start-up values: the key maps and the pause buffer
// freed, the key-map file name "keymap.def", the timer at 60 ticks a period, no mode requested,
// game mode 0.
void Reset_Flow();
