// The base layer: what every subsystem may use. It includes no other subsystem.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Folders and start-up settings.
// ---------------------------------------------------------------------------

// Absolute folders, with "\\" turned into "/" and no trailing "/".
extern char MainFolder[256];
extern char DataFolder[256];
extern char GameFolder[256];
// Sets GameFolder to the folder's real path (links resolved, once, here), so that the working
// folder the system reports inside the game always begins with it, even for a game reached
// through a linked path. A folder that cannot be resolved is kept as given.
void SetGameFolder(const char *path);

// The engine's own version (YYMMDD): games that need a later one, or are as old as
// OLDEST_GAME_VERSION or older, are refused on the selection screen's list, and a server that
// offers a later one has an update.
constexpr int32_t ENGINE_VERSION = 190102;
constexpr int32_t OLDEST_GAME_VERSION = 150409;

// Video mode given on the command line; the start value of the video-mode register.
extern uint8_t CMDLN_vmode;

// The running game's folder as named ("data" at start-up), its title (cut at 40 characters), and
// the program folder's drive (0: the supported systems have none).
extern char GameName[512];
extern char GameFullName[64];
extern uint8_t MainDrive;
// The game named by "-game" (one path component, emptied once used) and "-nomusic": the mixer
// then plays sound effects only.
extern char CMDLN_GameName[50];
extern std::atomic<uint8_t> PauseMusic;
// Sound effects paused by a script (new effects are then accepted even during a jingle).
extern std::atomic<uint8_t> PauseSFX;

// ---------------------------------------------------------------------------
// On-screen messages.
// ---------------------------------------------------------------------------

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
// The programs also write every line added, whole and on a line of its own, to standard error,
// so that a message drawn where nobody sees it (a black screen, no window) still reaches the
// terminal. Off at start-up and after a reset.
void Echo_Messages(bool on);

// ---------------------------------------------------------------------------
// Fatal exits.
// ---------------------------------------------------------------------------

// QuitError and TrapError print their reports and then end the process here. Every save still
// being written is abandoned first (its temporary file removed, the file it would replace left as it
// was: SysSave in base/sys.h), so that nothing the program ends in the middle of is put in place.
// The hook runs next; the default hook is none, so the process exits with the status. A hook
// installed by a test or a tool may unwind (throw) instead; a hook that returns still ends in the
// exit.
using FatalHook = void (*)(int status);
// Writes a fatal report's text to a terminal stream: its text comes from game data, so a control
// byte other than a newline or a tab (an escape sequence's start, a bell) goes out as "\xNN" and
// cannot act on the terminal.
void PutReportText(const char *text, FILE *out);
// The same for text printed as one line of its own (an on-screen message echoed, a runner's
// "message" line), from game data, a server or a peer: a newline is escaped too ("\x0A"), so the
// text can neither act on the terminal nor add lines that read as the program's own.
void PutLineText(const char *text, FILE *out);
// Installs a hook (null for none) and returns the one it replaces.
FatalHook SetFatalHook(FatalHook hook);
[[noreturn]] void FatalExit(int status);

// Set by Install_Engine (the one call that installs every hook lower layers call upward) once it
// has run; no reset clears it. Start-up refuses to run without it.
extern bool Engine_Installed;

// ---------------------------------------------------------------------------
// Checked allocation.
// ---------------------------------------------------------------------------

// malloc, zeroed calloc and realloc that end the program when memory runs out, with the report
// "Out of memory for <what>". A size of 0 asks for 1 byte, so a valid block always comes back.
void *CheckedAlloc(size_t bytes, const char *what);
void *CheckedZalloc(size_t count, size_t size, const char *what);
void *CheckedRealloc(void *block, size_t bytes, const char *what);
// A checked copy of the text in a new allocation (free it with free); `length` characters of
// `text` (all of it when omitted) and a zero byte.
char *CopyText(const char *text);
char *CopyText(const char *text, size_t length);

// The bytes asked of the checked allocator (CheckedAlloc, CheckedZalloc, CheckedRealloc, CopyText)
// since the count was last reset, on every thread: each request counts its size (a realloc its new
// size), so the sum is never less than the most the allocator held at once. Loaders allocate what
// game data sizes through it, which lets a test bound what loading a file costs. Reset_Base leaves
// it alone.
uint64_t Checked_Alloc_Bytes();
void Reset_Checked_Alloc_Bytes();

// The report of a failed allocation. Install_Engine sets QuitError of the definition-file layer
// here, so the report names the file being read; until then the report goes out without it.
using OutOfMemoryReporter = void (*)(const char *message);
extern OutOfMemoryReporter ReportOutOfMemory;

// ---------------------------------------------------------------------------
// The engine's plain random numbers.
// ---------------------------------------------------------------------------

extern uint32_t rns;
int rnd();

// ---------------------------------------------------------------------------
// Directory listings.
// ---------------------------------------------------------------------------

// The engine-wide directory listing: allocated texts (a folder's name ends with "/") and their count.
extern char **DirectoryListing;
extern uint16_t DirectoryListingSize;
// Frees every entry and the array, and leaves the listing empty.
void FreeDirectoryListing();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of the base layer back to its start-up values: the folders emptied, the video
// mode back to 2, the game's names and the command-line game emptied, music on, no fatal-exit
// hook, the message list empty, the random seed 0, the directory listing freed, the front-end
// hooks inert (base/frontend.h), the kept root descriptor and working folder let go (base/sys.h). The out-of-memory report stays as the layers installed it at
// start-up.
void Reset_Base();
