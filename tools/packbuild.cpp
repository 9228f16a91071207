#include "packbuild.h"

std::string BuildPack(const std::string &, const std::string &, uint32_t)
{
    return "not available in this build";
}
