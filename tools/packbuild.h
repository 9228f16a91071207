// Builds a "game.ypk" archive from a folder, scrambled as the engine's reader expects.
#pragma once

#include <cstdint>
#include <string>

// Writes the archive of every file below `folder` to `archive`. Returns an empty text on
// success, else what went wrong.
std::string BuildPack(const std::string &folder, const std::string &archive, uint32_t seed = 0x5941525Bu);
