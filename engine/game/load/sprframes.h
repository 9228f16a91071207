// Sprite frame helpers the sprite-set and character loaders share. Internal to the loaders.
#pragma once

#include <cstdint>
#include <string>

struct BFile;
struct SpriteFrame;

// The next two bytes of the open pack-layer file as a big-endian number.
uint16_t Read_Big_Word();
// Room for `count` zeroed frames (none for 0).
SpriteFrame *New_Frames(uint32_t count);
// The frame a missing sprite file gives: 1 x 1, one pixel of colour 1 (two bytes in the video
// modes of 3 and up), centred, main bounds -1, 1, -1, 1, one row offset.
SpriteFrame *New_Blank_Frame();

// Frames written inline in a definition file, cut from pictures (the object sets' old form and the
// single-file characters).
//
// Reads a box or hot-spot count of a frame; `what` names the count for a report.
typedef uint8_t (*InlineCountReader)(BFile *file, const char *what);
// What is wrong with a frame whose width or height (low 16 bits) is 0: "Invalid width 0 and
// height 0", "Invalid width 0" or "Invalid height 0", then the rule for invisible sprites.
std::string Zero_Size_Text(uint16_t width, uint16_t height);
// Loads the picture into temppic unless `last_image` names it already; it then does.
void Load_Inline_Picture(const char *image, std::string &last_image);
// The frame width x height cut out of temppic at (x, y), then read from the file: its drawing
// offsets, main bound (written left, top, right, bottom), attack boxes, hurt boxes and hot spots,
// each counted by `read_count`; the mirrored and flipped copies computed from them.
void Read_Inline_Frame_Body(BFile *file, SpriteFrame &frame, uint16_t width, uint16_t height, int32_t x, int32_t y,
                            InlineCountReader read_count);
