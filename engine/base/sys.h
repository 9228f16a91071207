// The operating-system calls the engine makes, in one place: the platform programs sit beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The process's working folder into the buffer; false (and an empty text) when it cannot be read.
bool SysGetWorkingFolder(char *buffer, size_t size);
// Moves the process's working folder; false when that fails.
bool SysChangeFolder(const char *path);
// True when the path names a file that is not a folder.
bool SysIsPlainFile(const char *path);
// True when the open file is a regular file; its size goes to *size.
bool SysRegularFileSize(FILE *file, uint64_t *size);
// fopen.
FILE *SysOpenFile(const char *path, const char *mode);
// Ends the process with the status at once.
[[noreturn]] void SysExit(int status);
