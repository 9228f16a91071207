// Starting the engine: the command line, the start-up steps and the first screen, opening a game,
// the hot keys, and the null front end that runs the engine without a window. It sits above the
// game loaders, which it calls.
#pragma once

#include "base/frontend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Command line and start-up.
// ---------------------------------------------------------------------------

// The product name: every program's window title until a game names its own, and again on the
// selection screen.
extern const char *const Product_Title;
// What a program writes to standard error when it is started where no "data" folder is.
extern const char *const Data_Missing_Text;
// True when the current folder holds a folder (or a link to one) named "data", tested where it
// stands. The current folder stays as it is.
bool Data_Folder_Present();

// The program's icon: "icon/icon.ico" of the current folder, else the engine's own
// (DataFolder/icon/icon.ico), each read through the confined open and handed to `set_icon`; 1
// when the first one was taken, else 0.
uint8_t Load_Program_Icon(bool (*set_icon)(const uint8_t *bytes, size_t size));

// The next word of the command line to examine (the program's path is the first).
extern int CMDLN_Position;
// Records what the command line asks for: "-nomusic", "-game NAME", "-warp ZONE ACT P1 P2 MODE",
// "-regs N" and N pairs "REGISTER VALUE" (a register written n or "U"n, a game register), and
// "-pack" (ignored); other words are skipped. A malformed command line ends in CMDLN_Error.
void Parse_Command_Line(int argc, char **argv);
// Prints "\n", the text and "\n" to standard output and ends the program with status 1.
[[noreturn]] void CMDLN_Error(const char *text);
// The engine's start-up, once, after Parse_Command_Line, in the program's folder (which holds
// "data"): registers, tables, key table, folders, draw mode 0, players, the global palette,
// schedulers, objects, one read of the keys, then the first screen: the selection screen while
// F8 is held, else the "-game" game, "gdf/default.gdf", a "game" folder, or the selection screen.
void Initialize_Everything();
// Makes the game's root the file layer's current folder; non-zero on success.
int Go_GameFolder();
// Enters the selection screen: the engine's fonts, the program folder, Game_Mode 128, register 7 = 1.
void Enter_Game_Selection();

// ---------------------------------------------------------------------------
// Opening a game.
// ---------------------------------------------------------------------------

// Opens the game of the installed-game entry (a ".gdf" file in the program folder's "gdf"): sets
// GameFullName, GameName and GameFolder, opens its "game.ypk" when present, seeds the C random
// generator and, on the selection screen's list only, checks the version. True when the folder
// holds "game.def" or "game.ypk". A missing entry is fatal.
bool Read_Game_Info(const char *entry);
// The same for a game folder below the program folder from its "ver" file (or else the ".gdf"
// entry of that name); also sets CMDLN_GameName.
bool Read_Ver_File(const char *folder);

// ---------------------------------------------------------------------------
// Hot keys and menu commands.
// ---------------------------------------------------------------------------

// GameRunning, 1 while the program runs, is the front-end hooks' (base/frontend.h).

// Set by a hot key that acts, so that a held key acts once; cleared on a frame without them.
extern uint8_t WinMenuPressedKey;
// Once per frame after the frame: Esc quits; F4 full screen; F10 frame-rate display; Ctrl+F7
// vertical sync; F7 frame lock; F5 and F6 lower and raise the frame skip.
void TestHotKeys();
// Saves the render buffer as "sh<register 252>.tga": register 13 pixels wide, register 14 rows
// per view high.
void Save_ScreenShot();
// Writes the render buffer as Save_ScreenShot does, as "sh<number>.tga" in the game folder, without
// its message or a change of register 252 (the headless runner's frames).
void Save_Render_Buffer_Shot(int32_t number);
// The bytes of that picture, for a caller that writes them where it chooses.
std::vector<uint8_t> Render_Buffer_Shot();
// Leaves a running level for the selection screen, silencing its music and effects at once;
// always restarts the selection screen.
void Go_To_GameSelect();
// Switches between one view and split screen.
void Toggle_2P_Mode();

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

// One mouse button at a frame's refresh: `clicked` is 1 only when the button is down and was not
// held at the previous refresh; `holding` then follows the button.
void Fold_Mouse_Button(int32_t down, int32_t &holding, int32_t &clicked);

// The scan codes a front end reads: 1-53, 56, 57, 59-73, 75, 77, 79-83, and the wheel's 126, 127.
constexpr size_t FRONT_END_KEY_CODES = 79;
extern const uint8_t Front_End_Key_Codes[FRONT_END_KEY_CODES];

// ---------------------------------------------------------------------------
// The null front end.
// ---------------------------------------------------------------------------

// Installs the null front end's members in FrontEnd (base/frontend.h) and as the draw modes'
// video restart: each frame it reads the next queued list of held keys (none once the queue is
// empty), frames are converted into a memory ScreenBuffer large enough for every draw mode and
// counted, the title and the icon's path are kept (every icon loads), full screen flips
// FullScreen, quit and exit are counted (exit returns), the clock stands at FIXED_CLOCK, and the
// texts are YARVlin's.
void Install_Null_Front_End();
// Queues the keys held in one more frame (an empty list: a frame with no key held).
void Null_Queue_Keys(const std::vector<uint8_t> &held);
// Frames presented, quit and exit requests, the last window title and the last icon path since
// the install.
extern uint32_t Null_Frames_Presented;
extern uint32_t Null_Quit_Requests;
extern uint32_t Null_Exit_Requests;
extern char Null_Window_Title[256];
extern size_t Null_Icon_Size; // bytes of the last icon file taken

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the start library's state back to its start-up values: the command-line position 0, the
// program running, the hot-key latch clear, the null front end's queue, counters and memory
// screen freed (the hooks themselves are the base layer's to reset).
void Reset_Start();
