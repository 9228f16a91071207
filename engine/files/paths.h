// Paths and directory listings.
#pragma once

#include <cstddef>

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
// Filters DirectoryListing (base/base.h) in place, keeping the order of what stays.
void Filter_Directory_List(const char *pattern);
void Filter_Directory_List_KeepFolders(const char *pattern);
void Filter_Directory_List_Reverse(const char *pattern);
