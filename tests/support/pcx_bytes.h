// Hand-assembled 8-bit PCX files for the image and font loader tests.
#pragma once

#include "databytes.h"
#include "palette_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

// Palette entry i of the palette numbered `seed`.
inline RGB PalColour(int i, int seed)
{
    return {uint8_t(i + seed), uint8_t(255 - i), uint8_t(i * 7 + seed)};
}

// 256 colours as red, green, blue.
inline std::string PaletteBytes(int seed)
{
    DataBytes d;
    for (int i = 0; i < 256; i++)
        for (uint8_t c : PalColour(i, seed))
            d.b(c);
    return d.s;
}

// A PCX file of width x height with the coded pixels (bytes below 0xC0 stand for themselves), the
// marker byte and a palette. Rows are coded `bpl` bytes long (the width when 0).
inline std::string Pcx(uint32_t width, uint32_t height, const std::vector<uint8_t> &coded, int seed = 1,
                       uint16_t bpl = 0)
{
    DataBytes d;
    d.b(10).b(5).b(1).b(8).lw(0).lw(0).lw(width - 1).lw(height - 1);
    d.fill(65 - d.s.size(), 0).b(1).lw(bpl ? bpl : width);
    d.fill(128 - d.s.size(), 0).raw(std::string(coded.begin(), coded.end())).b(12).raw(PaletteBytes(seed));
    return d.s;
}
