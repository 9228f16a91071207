// Software renderer: the screen converters, their choice per draw mode and the presentation of
// a finished frame in the front end's frame buffer.
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/converter_list.h"

#include <cstdint>

// A converter turns one view of the render buffer into frame-buffer pixels: from SrcDB (Curr_DB
// for 16-bit direct colour) to DestBB (and DestBB2, the lower row of each pair, when doubling).
using ScreenConverter = void (*)();
#define YARV_DECLARE_SCREEN_CONVERTER(kind, w, h, depth) \
    void SCREEN_CONVERTER_NAME(kind, w, h, depth)();
SCREEN_CONVERTERS(YARV_DECLARE_SCREEN_CONVERTER)
#undef YARV_DECLARE_SCREEN_CONVERTER

// The members chosen for the draw mode and display depth; never empty.
extern ScreenConverter BufferNormal;
extern ScreenConverter BufferDouble;
extern ScreenConverter BufferScanLine;
extern ScreenConverter BufferWide;
extern ScreenConverter BufferBigEdit;
// Offset of the picture and of the second output row of a doubled picture in the frame buffer:
// pixels of a 1:1 frame as the draw mode stores them, bytes once SetBufferFunc has run.
extern int32_t border;
extern int32_t border2;
// Bytes of one view at 1:1 in the output format: where the second view's output starts.
extern int32_t NextBuffer;
// Converter cursors.
extern uint8_t *SrcDB;
extern uint8_t *DestBB;
extern uint8_t *DestBB2;
// Bytes from one output row to the next for the next call of a converter; 0 while the output is
// packed (rows of the converter's own output width), as it is outside Show_Buffer.
extern int32_t DestPitch;
// The render buffer as 16-bit pixels, read by the 16-bit converters in direct colour.
extern uint16_t *Curr_DB;

// Chooses the converters for draw mode Registers[0] and BitFlag and turns border and border2
// into bytes; a draw mode or BitFlag without converters keeps the previous choice.
void SetBufferFunc();
// Converts the finished render buffer into ScreenBuffer with the chosen scaling and filter,
// each view with its own palette; the second view's palette stays current after a two-view frame.
void Show_Buffer();
// The picture Show_Buffer writes at this scaling (see videodouble) with the current converters,
// draw mode and FullScreen: the width and height of the packed frame buffer it fills, a 224-row
// view counted in its 240-row frame; 0 x 0 when the converters are none of the family.
void Show_Buffer_Size(uint8_t scaling, int *width, int *height);
// Copies a tool window's pixels, already in the output format, at 8, 15, 16 and 32 bits.
void Show_Buffer2(uint32_t width, uint32_t height, uint8_t *destination, const uint8_t *source);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the converter choice back to the start-up one (draw mode 0 on a 32-bit display) and
// clears the cursors.
void Reset_CommonIO_Buffer();
