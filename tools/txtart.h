// Pictures drawn as text: the sources of the engine's own binary data files (data-src/). A source
// names its size, the palette entries and the rows of characters; the format is described in
// docs/tools.md. The picture is written as a colour-mapped TGA (8 bits per pixel, all 256 entries),
// as an 8-bit PCX, or as a Windows icon (32 bits per pixel; entry 0 is transparent).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TextArt {
    int width = 0;
    int height = 0;
    std::array<std::array<uint8_t, 3>, 256> palette{};
    std::vector<uint8_t> pixels;   // palette indices, rows from the top
};

// Reads a source; false with a message naming the line when it is malformed.
bool Parse_Text_Art(const std::string &source, TextArt *art, std::string *error);

// An uncompressed colour-mapped TGA, rows from the top.
std::vector<uint8_t> Text_Art_Tga(const TextArt &art);
// A Windows icon with one 32-bit image.
std::vector<uint8_t> Text_Art_Ico(const TextArt &art);
// An 8-bit, run-length coded PCX with its 256-colour palette.
std::vector<uint8_t> Text_Art_Pcx(const TextArt &art);

// The PCX bytes of width x height palette indices (rows from the top) with the palette (red, green,
// blue each): runs of up to 63 equal bytes coded, and every index from 0xC0 up.
std::string Pcx_Bytes(int width, int height, const std::vector<uint8_t> &pixels, const uint8_t (&palette)[768]);
