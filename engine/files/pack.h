// The pack archive and plain files: the byte-level read layer under every loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class SysSave;

// ---------------------------------------------------------------------------
// Pack archive: the byte-level read layer under every loader.
// ---------------------------------------------------------------------------

// Size of the archive trailer at the end of "game.ypk".
constexpr uint32_t PACK_TRAILER_SIZE = 4108;
// Nesting limits of open files.
// Room for a streamed function file with its five levels of includes, and then some.
constexpr int PACK_MAX_NESTED_ENTRIES = 8;
constexpr int PACK_MAX_NESTED_PLAIN = 32;
// The largest entry an archive can hold (a 3-byte size); no plain definition file may be larger.
constexpr uint32_t PACK_MAX_ENTRY_SIZE = 0xFFFFFF;

// The archive folder that relative names are read from.
extern char pcurrdir[512];
extern uint32_t PackFileSize;
extern FILE *ExternFile;
extern uint8_t FileExtern;
extern uint8_t NoPack;

// The archive scramble, shared by the reader and the archive builder.
void PackDeriveTable(uint32_t seed, uint8_t table[16]);
uint8_t PackScrambleByte(uint8_t plain, uint32_t offset, const uint8_t table[16]);
uint8_t PackUnscrambleByte(uint8_t stored, uint32_t offset, const uint8_t table[16]);

// Whether block reads unscramble 32 bytes at a time with AVX2: set from the processor at start-up;
// tests turn it off to compare with the narrower steps.
extern bool Pack_Wide_Steps;
// Whether those wide steps take 64 bytes at a time with AVX-512 where the processor has it (set
// at start-up); tests turn it off to reach the 32-byte steps.
extern bool Pack_Wider_Steps;

int OpenPack(const char *path);
void ClosePack();
int packopen(const char *path);
void packclose();
// Opens a file as packopen does, for a reader that takes it whole at once: an archive entry
// becomes the current source as with packopen (*fd is -1); a plain file does not, its descriptor
// (a regular file's, confined as every open of game data) goes to *fd and its size to *size, and
// the caller reads and closes it (SysReadAll, SysClose). 0 when neither is found.
int PackOpenWhole(const char *path, int *fd, uint64_t *size);
// True when the file opens through the pack layer (from the archive or the game folder); it is
// closed again at once.
bool PackFileExists(const char *path);
int packgetc();
size_t packread(void *buffer, size_t size, size_t count);
// Reads up to `bytes` bytes of the current source, never past the end of the open archive entry (a
// plain file ends where it ends); returns how many were read.
size_t packreadblock(void *buffer, size_t bytes);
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
// Begins the save of a file named by game data or a script, inside the game folder only: never
// through a link, never over a special file, a file with other links, the open archive or a file
// being read. The caller writes to save.File() and ends with save.Commit(), which puts the file in
// place only when every write succeeded (else the old file stays). Null when it is refused or
// cannot be created.
FILE *OpenGameFileForWriting(const char *path, SysSave &save);
// Opens a file named by game data or a script for reading and writing in place, with the same
// confinement and refusals: an existing regular file as it is (nothing emptied), else a new one
// (*created set). Null when it is refused or can be neither opened nor created.
FILE *OpenGameFileForUpdate(const char *path, bool *created);
