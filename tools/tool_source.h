// The text source a converter tool reads whole.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Reads `path` into `text`; false with the tool's message on standard error when it cannot.
inline bool Read_Tool_Source(const char *tool, const char *path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "%s: cannot read \"%s\"\n", tool, path);
        return false;
    }
    std::stringstream source;
    source << in.rdbuf();
    text = source.str();
    return true;
}
