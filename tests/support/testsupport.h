// Helpers shared by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh temporary folder, removed when the object goes away.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    // Writes a file below the folder (creating its parent folders) and returns its full path.
    std::string Write(const std::string &relative, const std::string &content) const;
    std::string Sub(const std::string &relative) const { return path + "/" + relative; }
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFileText(const std::string &path);

// Writes `content` at the start of the file `path` and makes the file `size` bytes long without
// writing the rest (a sparse file: cheap to make, as costly as any to read whole).
void Write_Sparse_File(const std::string &path, const std::string &content, uint64_t size);
// The bytes the process has read from files and pipes so far ("rchar" of /proc/self/io); false
// where the system does not count them.
bool Process_Bytes_Read(uint64_t *bytes);

// The temporary files of saves left in a folder (a save writes SYS_SAVE_PREFIX files beside the
// file it replaces); none once every save has ended.
std::vector<std::string> SaveLeftovers(const std::string &folder);

// Runs a shell command; returns what it printed (both streams) and sets its exit status.
std::string Run_Program(const std::string &command, int &status);

// The on-screen messages added since the engine was reset (the newest MESSAGE_LINES of them),
// oldest first.
std::vector<std::string> Posted_Messages();

// Every subsystem's state back to its start-up values. Each test program's main runs it before
// every test; a test that points an engine pointer at memory of its own puts it back to null
// before it ends, since the reset frees what those pointers hold.
void Reset_Engine_State();

// How many rounds a random test runs: `normal` scaled by the setting YARV_TEST_ROUNDS, a
// percentage (default 100; 1 to 10000), never fewer than one. The default is the size the tests are
// written for; a quick local run may take fewer rounds, a search for rare faults many more.
int Test_Rounds(int normal);
