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
#pragma once

#include <functional>
#include <string>

// Writes the tile file `output` (its folder must exist).
std::string Convert_Tiles(const std::string &source, const std::string &output);
// Writes the level file `output`.
std::string Convert_Level(const std::string &source, const std::string &output);
// Writes the font image `image` (8-bit PCX) and the font file `font`, which names the image by its
// path relative to the font file's folder.
std::string Convert_Font(const std::string &source, const std::string &image, const std::string &font);

// Reads a whole file into `text`; false when it cannot be read.
bool Read_Text_File(const std::string &path, std::string &text);
// The main of each converter: reads the source argv[1] and converts it to the `outputs` paths that
// follow; prints the usage line on a wrong count and the error otherwise. Returns the exit status.
using Converter = std::function<std::string(const std::string &source, char **outputs)>;
int Run_Converter(int argc, char **argv, const char *usage, int outputs, const Converter &convert);
