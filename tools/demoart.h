// Converters from the demo game's text sources to the engine's binary files: a tile description to a
// tile file, a level description to a level file, and a font drawn as text to a PCX image with its
// font file. The tile and level files are written by the engine's own writers (Save_Tiles,
// Save_Level). Each converter returns an empty text on success, else what went wrong ("line N: ...").
//
// The text formats, with examples, are described for game makers in docs/tools.md (sprites in
// docs/sprite-files.md); the demo's and the tutorial's art (games/*/art/) is written in them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes the tile file `output` (its folder must exist).
std::string Convert_Tiles(const std::string &source, const std::string &output);
// Writes the level file `output`.
std::string Convert_Level(const std::string &source, const std::string &output);
// Writes the font image `image` (8-bit PCX) and the font file `font`, which names the image by its
// path relative to the font file's folder.
std::string Convert_Font(const std::string &source, const std::string &image, const std::string &font);

// Writes the object layout file `output` (version 5, by Save_Objects) of a placed-objects
// description: "object TYPE X Y PRIORITY MOVER DRAWER [VALUE ...]" lines, the type and the mover
// and drawer script numbers (65535 none) of the game's bank, the values from 13 on.
std::string Convert_Objects(const std::string &source, const std::string &output);

// One frame of a packed sprite file as the writer takes it.
struct SpriteArt {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;                // width x height palette indices, row after row
    std::array<int16_t, 4> draw{};              // Draw_X, Draw_Y, Draw_X_Mirrored, Draw_Y_Flipped
    std::array<int32_t, 4> bound{-1, 1, -1, 1}; // left, right, top, bottom
    std::vector<std::array<int32_t, 4>> attack, hurt;
    std::vector<std::array<int32_t, 2>> hotspots;
};
// The packed sprite file of the frames into `bytes`: two unused bytes (0), the frame count and the
// body, whose colour table holds the palette indices the frames use, in rising order (so the
// colour numbers take as few bits as the format allows). Empty text on success, else what the
// format cannot hold.
std::string Pack_Sprite_File(const std::vector<SpriteArt> &frames, std::string &bytes);
// Writes the packed sprite file `output` of a sprite description.
std::string Convert_Sprite(const std::string &source, const std::string &output);

// Reads a whole file into `text`; false when it cannot be read.
bool Read_Text_File(const std::string &path, std::string &text);
// The main of each converter: reads the source argv[1] and converts it to the `outputs` paths that
// follow; prints the usage line on a wrong count and the error otherwise. Returns the exit status.
using Converter = std::function<std::string(const std::string &source, char **outputs)>;
int Run_Converter(int argc, char **argv, const char *usage, int outputs, const Converter &convert);
