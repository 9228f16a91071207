// Sprite frame helpers the sprite-set and character loaders share. Internal to the loaders.
#pragma once

#include <cstdint>

struct SpriteFrame;

// The next two bytes of the open pack-layer file as a big-endian number.
uint16_t Read_Big_Word();
// Room for `count` zeroed frames (none for 0).
SpriteFrame *New_Frames(uint32_t count);
// The frame a missing sprite file gives: 1 x 1, one pixel of colour 1 (two bytes in the video
// modes of 3 and up), centred, main bounds -1, 1, -1, 1, one row offset.
SpriteFrame *New_Blank_Frame();
