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

// Writes `bytes` to `path`; false with the tool's message on standard error when it cannot.
inline bool Write_Tool_Output(const char *tool, const char *path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        fprintf(stderr, "%s: cannot write \"%s\"\n", tool, path);
        return false;
    }
    return true;
}
