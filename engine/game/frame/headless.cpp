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

bool Headless_Start(const char *game_folder)
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(game_folder, error), error);
    if (error || !std::filesystem::is_directory(folder, error))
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

uint64_t Render_Buffer_Hash()
{
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t i = 0; double_buffer && i < BufferSize; i++)
        hash = (hash ^ double_buffer[i]) * 1099511628211ull;
    return hash;
}
