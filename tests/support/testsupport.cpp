/*
 * Gives the tests temporary folders that delete themselves, whole-file reads and writes, sparse
 * files, the process's read count, a scaled round count, leftover save files, shell runs with
 * captured output and the recent on-screen messages. Each helper stands alone and keeps no state
 * between calls.
 */
#include "testsupport.h"

#include "base/base.h"
#include "base/messagecount.h"
#include "base/sys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "yarvtest-XXXXXX").string();
    char *made = mkdtemp(pattern.data());
    // If mkdtemp fails the path stays empty, so the destructor removes nothing and Write resolves
    // names against the working folder; canonical resolves any symbolic links in the temporary
    // path.
    path = made ? fs::canonical(made).string() : std::string();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    if (!path.empty())
        fs::remove_all(path, ignored);
}

std::string TempDir::Write(const std::string &relative, const std::string &content) const
{
    fs::path full = fs::path(path) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << content;
    return full.string();
}

std::string ReadFileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void Write_Sparse_File(const std::string &path, const std::string &content, uint64_t size)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    fs::resize_file(path, size);
}

bool Process_Bytes_Read(uint64_t *bytes)
{
    std::ifstream in("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    // Reads key/value pairs until one fails to parse.
    while (in >> key >> value)
        if (key == "rchar:") {
            *bytes = value;
            return true;
        }
    return false;
}

int Test_Rounds(int normal)
{
    long percent = 100;
    if (const char *setting = getenv("YARV_TEST_ROUNDS")) {
        char *end = nullptr;
        const long value = strtol(setting, &end, 10);
        // The whole setting must be a number from 1 to 10000, otherwise 100 is used: normal 50 at
        // 10 gives 5 rounds, and normal 5 at 10 gives 0, raised to 1.
        if (end != setting && *end == '\0' && value >= 1 && value <= 10000)
            percent = value;
    }
    const long rounds = normal * percent / 100;
    return rounds < 1 ? 1 : int(rounds);
}

std::vector<std::string> SaveLeftovers(const std::string &folder)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry &e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(SYS_SAVE_PREFIX, 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}

std::string Run_Program(const std::string &command, int &status)
{
    // If popen fails, status is left unchanged and the result is empty.
    FILE *out = popen((command + " 2>&1").c_str(), "r");
    if (!out)
        return "";
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, n);
    status = WEXITSTATUS(pclose(out));
    return text;
}

std::vector<std::string> Posted_Messages()
{
    // The newest messages fill the last slots: with 3 messages and 8 lines, slots 5 to 7 are read.
    const uint64_t count = std::min<uint64_t>(MessageCount(), MESSAGE_LINES);
    std::vector<std::string> lines;
    for (uint64_t i = MESSAGE_LINES - count; i < MESSAGE_LINES; i++)
        lines.push_back(MessageStrings[i]);
    return lines;
}
