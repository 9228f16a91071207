// Small definition files and images written by the loader tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pcx_bytes.h"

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

// An 8-bit PCX of width x height whose pixel (x, y) is base + x + width * y, modulo 0xC0.
inline std::string CountingPcx(int width, int height, int base = 1)
{
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = uint8_t((base + i) % 0xC0);
    return Pcx(width, height, pixels);
}
