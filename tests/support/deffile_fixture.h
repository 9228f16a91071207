// Small definition files and images written by the loader tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "databytes.h"

// ":" values, one a line.
inline std::string DefValues(const std::vector<std::string> &values)
{
    std::string text;
    for (const std::string &v : values)
        text += "V: " + v + "\n";
    return text;
}

// The ":" lines of name/file pairs.
inline std::string DefPairs(const std::vector<std::pair<std::string, std::string>> &pairs)
{
    std::string text;
    for (const auto &[name, value] : pairs)
        text += "Name: " + name + "\nFile: " + value + "\n";
    return text;
}

// An 8-bit PCX of width x height whose pixel (x, y) is base + x + width * y (kept below 0xC0, so
// each pixel is stored as itself), with a black palette.
inline std::string CountingPcx(int width, int height, int base = 1)
{
    DataBytes d;
    d.b(10).b(5).b(1).b(8).lw(0).lw(0).lw(width - 1).lw(height - 1);
    d.fill(65 - d.s.size(), 0).b(1).lw(width);
    d.fill(128 - d.s.size(), 0);
    for (int i = 0; i < width * height; i++)
        d.b((base + i) % 0xC0);
    return d.b(12).fill(768, 0).s;
}
