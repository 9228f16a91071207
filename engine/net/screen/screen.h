// The engine's own screens over the network layer: installing a game from a repository's download
// list (game mode 129) and the art the selection screen and the downloader share.
#pragma once

#include <cstdint>
#include <string>

#include "CommonIO/CommonIO.h"

// ---------------------------------------------------------------------------
// The art: "logo.tga" in the data folder, the logo (293x162 at (0, 0)) and the download window
// (106x36 at (0, 163)).
// ---------------------------------------------------------------------------

extern SpriteFrame GameSelectSprite;
extern SpriteFrame DownloadSprite;

// Loads "logo.tga" from DataFolder (as the game folder for the load; the game folder is put back),
// cuts both sprites and copies the image's 256 colours into the current bank, live and as fade
// targets. False (message added, the sprites as they were) when the picture is missing or too
// small.
bool Load_Selection_Art();

// ---------------------------------------------------------------------------
// The selection screen (game mode 128), one frame per call. Its state is DBTabSelection
// (net/net.h): -2 start, -5 main menu, -1 update check, 0 installed games, 1 a repository's remote
// game list, 3 a game's info text (an installed game's own, or a remote game's with its download
// counts), 5 the engine update, 6 control setup, 7 waiting for a key, 8 news messages, 9 one
// message, 10 delete confirmation, 14 the level-warp screen, 17 the repositories, 253 opening a
// further remote list, 254 starting the chosen game, 255 starting a game's download.
// ---------------------------------------------------------------------------

void Game_Selection();

// The state to return to from the info text and the message screens; while the control setup
// runs, the edited game's row.
extern int16_t DBTabSelectBack;
// The first row shown of a list or text.
extern int16_t DebugListOffset;
// The list offset to return to from the info text; bit 31 marks an installed game's own text,
// which offers no download.
extern uint32_t currmsg;
// The control setup's key names, one per key code, from the data folder's "keys.def".
constexpr int INPUT_KEY_NAMES = 128;
constexpr const char *INPUT_KEY_FILE = "keys.def";
extern char *InputKeyName[INPUT_KEY_NAMES];
// The key map and the key slot being edited.
extern uint8_t keymapselect;
extern uint8_t keymapentryselect;
// The engine version every titled screen shows.
constexpr const char *SELECTION_VERSION_TEXT = "V 19.01.02";

// The selection screen's own state back to its start (the key names freed).
void Reset_Selection();

// ---------------------------------------------------------------------------
// The downloader. A download list is plain lines:
//   the first: the game's folder in MainFolder (one component, a name Game_Folder_Name takes), or
//     empty, when every local path begins with such a folder;
//   "-path": delete that file; ">path": create that folder (and the folders above it);
//   then pairs: a remote path on the list's host, and the local path to store it at.
// Local paths are relative to the game's folder and are checked by Download_Path_Check; a refused
// one counts as an error and the list goes on. The list of the engine's own update
// (Program_Build_Path("Files.txt")) lands beneath UPDATE_FOLDER instead, its first line (if any)
// one folder there: nothing downloaded replaces or becomes the running program.
// ---------------------------------------------------------------------------

// The host and the list path of the running download, and the scratch path of the version asked
// for at its end.
extern std::string hostcpy;
extern std::string urlcpy;
extern std::string DLString;
// The next line of the list to process (GameListing holds the lines).
extern int DLCnt;
// Delete and folder lines processed so far, and in the whole list.
extern uint32_t DLAccum;
extern uint32_t DLIgnore;
// Lines that failed: a refused path, a pair without its local path, a transfer that did not start,
// failed or ended short.
extern uint32_t DLErrCnt;

// The most lines of a list.
constexpr uint32_t DOWNLOAD_LIST_MOST = 65535;

// Fetches the list `listPath` (blanks sent as %20) from `host`, checks its first line, makes its
// folder and switches to game mode 129 (true). A list that cannot be fetched adds "HTTPGetFile
// Fail", one with a bad first line or too many lines "Bad download list": nothing is written, the
// game mode stays, and for an engine update the selection screen goes to its main menu (-5).
bool DownloadGame(const std::string &host, const std::string &listPath);
// One frame of the download: the logo and the progress window drawn, then one pull of the
// transfer under way, or the delete and folder lines up to the next pair and that pair's transfer
// started. At the end: "Download Complete!" with the download counter told (GameTitle and the
// version from the list's folder's "Ver"), or "There were some download errors..."; game mode 128,
// the working folder MainFolder; a game's download goes to the installed-games list (state 0,
// previous -1), an engine update to state 5 (previous 5) or, with errors, -5.
void DownloadMode();
// Draws the download window at (107, 94): "Downloading:", the file count while a download runs,
// the text centred at y 121 and a bar of colour 104 on row 125 from x 110, one pixel per percent.
void ShowDownloadWindow(const char *text, uint8_t percent);

// The sprites freed, the download's and the selection screen's state back to their start.
void Reset_Net_Screen();
