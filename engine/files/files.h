// Definition files, data access and the script compiler: what the rest of the engine may use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Pack archive: the byte-level read layer under every loader.
// ---------------------------------------------------------------------------

// Size of the archive trailer at the end of "game.ypk".
constexpr uint32_t PACK_TRAILER_SIZE = 4108;
// Nesting limits of open files.
constexpr int PACK_MAX_NESTED_ENTRIES = 5;
constexpr int PACK_MAX_NESTED_PLAIN = 32;

// One saved read window of an outer archive entry.
struct PackWindow {
    uint32_t start;
    uint32_t curr;
    uint32_t end;
    uint32_t size;
};

extern FILE *Pack;
extern FILE *Pack_FAT;
extern uint8_t FSE[16];
extern uint32_t DirTablePos;
extern uint32_t FileNamePos;
extern uint32_t CurrDirTable;
extern uint32_t CurrDirFileTable;
extern uint8_t CurrDirFileTableCnt;
extern char pcurrdir[512];
extern uint32_t ddi;
extern uint32_t fdi;
extern uint32_t PackFileStart;
extern uint32_t PackFileCurr;
extern uint32_t PackFileEnd;
extern uint32_t PackFileSize;
extern PackWindow FileStack[PACK_MAX_NESTED_ENTRIES];
extern int FileStackOff;
extern FILE *ExternFile;
extern FILE *OldExternFiles[PACK_MAX_NESTED_PLAIN];
extern uint8_t NumOldExternFiles;
extern uint8_t FileExtern;
extern uint8_t NoPack;

// The archive scramble, shared by the reader and the archive builder.
void PackDeriveTable(uint32_t seed, uint8_t table[16]);
uint8_t PackScrambleByte(uint8_t plain, uint32_t offset, const uint8_t table[16]);
uint8_t PackUnscrambleByte(uint8_t stored, uint32_t offset, const uint8_t table[16]);

int OpenPack(const char *path);
void ClosePack();
int packopen(const char *path);
void packclose();
int packgetc();
size_t packread(void *buffer, size_t size, size_t count);
int packseek(long offset, int whence);
long packtell();
int packeof();
void packrewind();
void packgetcwd(char *buffer, size_t bufsize = 512);
int packchdir(const char *path);
void MakeGameRelativePath(char *path);

int packchdirectory(const char *name);
int packopenfile(const char *name);
uint8_t fdec();
uint8_t fdec2();
uint8_t ddec();
uint8_t ddec2();

// Lexical path helpers behind the game-folder confinement.
// Normalises a path ("\\" read as "/", "." and ".." resolved); returns false when ".." climbs above the root.
bool NormalisePath(const char *path, char *out, size_t outsize);
// True when the absolute, normalised path lies inside the game folder (or no game folder is set).
bool PathInGameFolder(const char *abspath);
// Resolves a path named by game data or a script (relative to the working folder, or "/" first
// for the game folder) to an absolute, normalised path; false when it leaves the game folder.
// Readers and writers of plain files both go through it.
bool ResolveDataPath(const char *path, char *out, size_t outsize);

// ---------------------------------------------------------------------------
// Definition files in memory.
// ---------------------------------------------------------------------------

struct BFile {
    uint8_t *data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
    int32_t line = 0;
    char *name = nullptr;
    char *folder = nullptr;
    uint8_t mode = 0;
    uint8_t streamed = 0;
};

// Set for a game loaded without name lists: archive files are then streamed instead of loaded whole.
extern uint8_t NoAliases;
// The file that the token reader read last; the fatal report names and dumps it.
extern BFile *CurrentScript;

int bopen(const char *path, BFile *f);
int bopen2(const char *path, BFile *f);
int bopen3(const char *path, BFile *f);
int bopenE(const char *path, BFile *f);
uint8_t *CreateBFile(BFile *f, uint32_t size);
uint8_t *ResizeBFile(BFile *f, uint32_t size);
void bclose(BFile *f);
int bgetc(BFile *f);
char *bgets(char *buffer, int length, BFile *f);
int beof(BFile *f);
void brewind(BFile *f);
long bseek(BFile *f, long offset, int whence);
long btell(BFile *f);

// ---------------------------------------------------------------------------
// Definition tokens and numbers.
// ---------------------------------------------------------------------------

// (token reader declarations go here)

// ---------------------------------------------------------------------------
// Alias table and name lists.
// ---------------------------------------------------------------------------

// (alias table declarations go here)

// ---------------------------------------------------------------------------
// Function listings and function-name aliases.
// ---------------------------------------------------------------------------

// (function listing declarations go here)

// ---------------------------------------------------------------------------
// Paths and directory lists.
// ---------------------------------------------------------------------------

// Paths name at most PATH_MAX_TEXT characters; path buffers hold PATH_BUFFER_SIZE bytes.
constexpr size_t PATH_BUFFER_SIZE = 512;
constexpr size_t PATH_MAX_TEXT = PATH_BUFFER_SIZE - 1;

// Writes the folder that the path's folder part denotes, resolved against the current folder
// (the archive folder while the archive is the read source, else the game-relative working
// folder). `output` holds PATH_BUFFER_SIZE bytes; a longer result is fatal.
void ExpandPath(const char *path, char *output);
// ExpandPath, then "/" and the path's file name.
void ExpandPathWithFile(const char *path, char *output);
// Splits a path into its drive letter (0 when none), folder part and file name. Any output may
// be null; the folder and name outputs need as much room as the path.
void Get_Path_From_String(const char *path, char *drive, char *folder, char *name);
// 0 -> 'A', 1 -> 'B', ...; a value above 64 is returned unchanged.
int DriveID_To_DriveLetter(int id);
// 'a'-'z' and 'A'-'Z' -> 1-26; any other value unchanged.
int DriveLetter_To_DriveID(int letter);
// Replaces or adds the path's suffix, in place; `path` holds PATH_BUFFER_SIZE bytes.
void Put_Suffix(char *path, const char *suffix);
// Replaces the path's file name, in place; `path` holds PATH_BUFFER_SIZE bytes.
void Put_FileName(char *path, const char *name);
// Case-insensitive wildcard test ("*" any run, "?" any one character), 1 on a match.
int Check_Name(const char *name, const char *pattern);
// Filters DirectoryListing (net/net.h) in place, keeping the order of what stays.
void Filter_Directory_List(const char *pattern);
void Filter_Directory_List_KeepFolders(const char *pattern);
void Filter_Directory_List_Reverse(const char *pattern);

// ---------------------------------------------------------------------------
// Fatal error reports and the engine's random numbers.
// ---------------------------------------------------------------------------

[[noreturn]] void QuitError(const char *message);
// Formats first, then reports through QuitError.
[[noreturn]] void QuitErrorf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void DumpScript();
void ErrorMessage(const char *message);
[[noreturn]] void FileError();
void FreezeMessage();

extern uint32_t rns;
int rnd();

// ---------------------------------------------------------------------------
// Script source format and the function compiler.
// ---------------------------------------------------------------------------

// (compiler declarations go here)
