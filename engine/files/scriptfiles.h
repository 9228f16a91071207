// The one file a script reads and the one it writes, kept open across frames, levels and zones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/pack.h"

// 0 no read file open, 1 open.
extern uint8_t ReadFileAccess;
// 0 no write file open, 1 open on a new or emptied file, 2 open on an existing file for update.
extern uint8_t WriteFileAccess;
// The write file's stream (null while none is open).
extern FILE *ScriptWriteFile;

// Opens the read file as packopen finds a file (the archive first, then a plain regular file
// beneath the game folder). The read file is a source of its own, never the loaders' read stack: an
// archive entry is copied whole at the open, a plain file gets a stream of its own. False (nothing
// open) when neither is found. A read file already open is closed first.
bool Script_Read_Open(const char *path);
void Script_Read_Close();
// The next byte of the read file, or -1 at its end.
int Script_Read_Byte();
// The read position from the start of the file.
long Script_Read_Tell();
// Origin 0 start, 1 current, 2 end; an archive entry's position stays within 0..its size, a plain
// file moves as its stream's seek moves it. Another origin leaves the position.
void Script_Read_Seek(long offset, int origin);
// An archive entry is at its end once its position reaches its size; a plain file once a read
// went past its end.
bool Script_Read_At_End();

// What a game's scripts may write in one run: files, and bytes in all of them together (each file
// also stays within PACK_MAX_ENTRY_SIZE).
constexpr uint32_t MAX_SCRIPT_SAVE_FILES = 256;
constexpr uint32_t MAX_SCRIPT_SAVE_BYTES = PACK_MAX_ENTRY_SIZE;

// Opens the write file, confined to the game folder as every file game data writes: mode 1 a new
// or emptied file (put in place when it is closed), mode 2 an existing file for update or else a
// new one. Returns the new WriteFileAccess: 0 when refused or failed. A write file already open is
// closed first. A file new to the game once it has MAX_SCRIPT_SAVE_FILES is refused with the two
// lines "Script save files limit reached:" and the rule.
uint8_t Script_Write_Open(const char *path, int mode);
// Closes the write file; the bytes written are then on disk, and a new or emptied file is put in
// place. A write or close that failed posts "Can't save <path>" (a new or emptied file then leaves
// the file it would have replaced as it was).
void Script_Write_Close();
// Writes the bytes at the write position, all or nothing: a write that would take the file past
// PACK_MAX_ENTRY_SIZE writes nothing and posts "Script write file limit reached" (once per open),
// one that would take the game's files past MAX_SCRIPT_SAVE_BYTES in all posts "Script save files
// limit reached:" and the rule. A write the system cuts short posts "Can't save <path>" and every
// later write of the open is refused. False when nothing was written.
bool Script_Write_Bytes(const uint8_t *bytes, size_t count);
long Script_Write_Tell();
// Origin 0 start, 1 current, 2 end; a position past PACK_MAX_ENTRY_SIZE is refused as a write is.
void Script_Write_Seek(long offset, int origin);
bool Script_Write_At_End();

// Closes both files, the write file's bytes on disk: when a game is dropped or left and when the
// program ends. A fatal exit abandons a new or emptied write file instead (FatalExit, base.h): the
// file it would have replaced stays as it was.
void Close_Script_Files();
// The record of the files the games' scripts wrote let go (the engine's reset).
void Forget_Script_Save_Files();
