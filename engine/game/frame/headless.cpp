// The engine without a window: start-up on a game folder through the null front end.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/sys.h"
#include "game/frame/frame.h"
#include "game/start/start.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The folder as a canonical path; false when it is no folder.
bool Existing_Folder(const char *path, std::filesystem::path &folder)
{
    std::error_code error;
    folder = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return !error && std::filesystem::is_directory(folder, error);
}

} // namespace

bool Headless_Start(const char *game_folder)
{
    std::filesystem::path folder;
    if (!Existing_Folder(game_folder, folder))
        return false;
    const std::string name = folder.filename().string();
    if (name.empty() || name.size() >= sizeof CMDLN_GameName)
        return false;
    if (!SysChangeFolder(folder.parent_path().string().c_str()))
        return false;
    Install_Null_Front_End();
    snprintf(CMDLN_GameName, sizeof CMDLN_GameName, "%s", name.c_str());
    Initialize_Everything();
    return true;
}

bool Headless_Start_Selection(const char *program_folder)
{
    std::filesystem::path folder;
    if (!Existing_Folder(program_folder, folder) || !SysChangeFolder(folder.string().c_str()))
        return false;
    Install_Null_Front_End();
    CMDLN_GameName[0] = 0;
    Initialize_Everything();
    return true;
}

uint64_t Render_Buffer_Hash()
{
    // Four independent lanes over 8-byte words, so that their multiplies overlap: a headless run
    // hashes every frame, and a byte at a time cost most of the frame. Each step is one-to-one in
    // the lane and in the word, and the lanes and the tail fold in one-to-one too, so two buffers
    // that differ in one word (or one tail byte) never hash alike.
    constexpr uint64_t PRIME = 1099511628211ull;
    uint64_t lane[4] = {14695981039346656037ull, 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull};
    const uint8_t *bytes = double_buffer;
    const size_t size = double_buffer ? BufferSize : 0;
    size_t at = 0;
    for (; size - at >= sizeof lane; at += sizeof lane)
        for (int k = 0; k < 4; k++) {
            uint64_t word;
            memcpy(&word, bytes + at + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * PRIME;
        }
    uint64_t hash = lane[0];
    for (int k = 1; k < 4; k++)
        hash = (hash ^ lane[k]) * PRIME;
    for (; at < size; at++)
        hash = (hash ^ bytes[at]) * PRIME;
    return hash ^ (hash >> 29);
}
