// Converters from the demo game's text sources to the engine's binary files: a tile description to a
// tile file, a level description to a level file, and a font drawn as text to a PCX image with its
// font file. The tile and level files are written by the engine's own writers (Save_Tiles,
// Save_Level). Each converter returns an empty text on success, else what went wrong ("line N: ...").
//
// Shared text rules: a line whose first non-blank character is ';' is a comment, blank lines are
// skipped, words are separated by blanks. Art lines are taken exactly as written.
//
// Tile description:
//   palette plain | palette water R G B       one 64-entry level palette (water copy tinted R G B)
//   colour I R G B [D R G B D ...]            entry I (1-63): colour steps, each shown D + 1 frames
//   rotate I TARGET DELAY                     entry I's rotation (target encoded as the engine reads it)
//   key C I                                   art character C is palette index I ('.' is 0)
//   tile N [frames F] [delays D ...]          tile N, then 8 x F art lines of 8 characters; the
//                                             set ends with the highest tile described
// Level description:
//   water Y                                   the water line in pixels
//   key C T                                   map character C is tile T (blank is tile 0)
//   plane KIND WIDTH HEIGHT [opaque] [speed S] [wrap W]
//   lines S ...                               speed index of each scroll line, repeated to fill
//   row TEXT                                  one map row; the rows repeat to fill the height and
//                                             each row's characters repeat to fill the width
// Font description:
//   type T                                    font type (0-7)
//   cell W H                                  every glyph's cell; offset O: each glyph's vertical offset
//   key C I                                   pixel character C is palette index I ('.' is 0)
//   glyph C | glyph space                     the glyph of character C, then H art lines of W characters
// Characters the description does not draw get a blank glyph of the cell's size.
// Sprite description (docs/sprite-files.md):
//   key C I                                   art character C is palette index I ('.' is 0)
//   frame W H                                 a frame, then H art lines of W characters
//   draw X Y [XM YF]                          its drawing offsets (mirrored ones: about the hot spot)
//   bound L R T B                             its main bound (-1 1 -1 1 when not given)
//   attack L R T B | hurt L R T B | hotspot X Y    one more box or hot spot of the frame
// A frame without "draw" is centred on its hot spot.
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
