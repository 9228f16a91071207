#include "testsupport.h"

#include "base/sys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "yarvtest-XXXXXX").string();
    char *made = mkdtemp(pattern.data());
    path = made ? fs::canonical(made).string() : std::string();
}

TempDir::~TempDir()
{
    std::error_code ignored;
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

int Test_Rounds(int normal)
{
    long percent = 100;
    if (const char *setting = getenv("YARV_TEST_ROUNDS")) {
        char *end = nullptr;
        const long value = strtol(setting, &end, 10);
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
