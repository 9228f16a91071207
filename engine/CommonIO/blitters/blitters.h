// Software renderer, its drawing half: the draw modes, which point the draw entry points at the
// members of the mode's screen size and depth, and the tile, sprite, line and rectangle blitters
// behind them.
#pragma once

#include "CommonIO/CommonIO.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Draw modes.
// ---------------------------------------------------------------------------

// Stores the mode in register 0 and sets up modes 0-3, 5, 6, 20, 25 and 26: Play_Type, border,
// border2, the converters, ColorMode, the mode's blitter set as Blitters and Real_Blitters, registers
// 11-16, a zeroed render buffer with its spare rows and the row table. Mode 4 (which also sets
// Play_Type to 0) and the numbers that name no mode clear the picture and keep everything else;
// before any mode they set up mode 0's buffer, members and converters instead of none.
void Set_Draw_Mode(uint32_t mode);

// The blitter sets the draw modes choose from, one record each: X(set, size, lines, clipper,
// windows, windows drawn). Every member is its entry point's stem (BLITTER_SET_SWAPPED) with the
// suffix the row gives the entry's family: tiles, sprites, planes and Draw_Rect the size, the runs
// and lines the lines', the clipper its own, the window members the windows' (or the empty window
// members where windows drawn is false). A set of another size or depth is one more row, whose
// members the lists below declare.
#define BLITTER_SETS(X) \
    X(320x240, _320x240, _320x240, _320x240, _320x240, true) \
    X(320x224, _320x224, _320x240, _320x224, _320x224, true) \
    X(424x240, _424x240, _424x240, _424x240, _424x240, true) \
    X(320x240_32, _320x240_32, _320x240_32, _320x240, _320x240_32, false) \
    X(424x240_32, _424x240_32, _424x240_32, _424x240, _424x240_32, true)

enum BlitterSetId : uint8_t {
#define YARV_BLITTER_SET_ID(set, ...) BLITTER_SET_##set,
    BLITTER_SETS(YARV_BLITTER_SET_ID)
#undef YARV_BLITTER_SET_ID
    BLITTER_SET_COUNT
};
extern const BlitterSet Blitter_Sets[BLITTER_SET_COUNT];
// The set a draw mode chooses; BLITTER_SET_COUNT for a number that names no mode (4 among them).
BlitterSetId Draw_Mode_Blitter_Set(uint32_t mode);

// The block that holds the picture with one spare zeroed row before and after it; double_buffer
// points one row in. Resized at every draw mode change.
extern uint8_t *buffalloc;

// One past the last byte of the picture (BufferSize bytes from where the mode put double_buffer);
// null before any mode. Code that writes from a view's origin stops there.
uint8_t *Render_Buffer_End();

// Called by Set_Draw_Mode right after it stores the mode, before anything is sized: the front
// end reopens its video output for the mode there (and may change BitFlag). None by default.
extern void (*Video_Restart_Hook)();

// The view size of the current draw mode (the rows of ScreenRowOff), whatever a script wrote into
// registers 13 and 14 since; 0 before any mode.
extern int32_t Mode_View_Width;
extern int32_t Mode_View_Height;

// ---------------------------------------------------------------------------
// The water effect.
// ---------------------------------------------------------------------------

// Tints the rows of the current view at and below the water line (register 54, world pixels;
// register 18 the camera y): at 8 bits every index gets bit 7 (its water copy), at 32 bits each
// channel is halved and the view's bank's water tint (register 1) added. Registers 13 and 14
// narrow the area but never take it outside the draw mode's view.
void Draw_Water();

// ---------------------------------------------------------------------------
// Members of the draw entry points.
// ---------------------------------------------------------------------------

// The sprite, tile and window lists below give each member its view size: width and height, or
// 0 x 0 for the custom size (CustomWidth x CustomHeight, see CommonIO/view_size.h). Their rows
// come in groups compiled apart (the live sizes, 640 wide, the custom size), so that the members
// of one list build in parallel.

// Tile blitters: X(name, width, height, pixel type, opaque). 640x440 is the view of the 640-wide
// plane drawers.
#define TILE_BLITTERS_SIZE(X, size, w, h) \
    X(Draw_Tile_Opaque_##size, w, h, uint8_t, true) \
    X(Draw_Tile_##size, w, h, uint8_t, false) \
    X(Draw_Tile_Opaque_##size##_16, w, h, uint16_t, true) \
    X(Draw_Tile_##size##_16, w, h, uint16_t, false) \
    X(Draw_Tile_Opaque_##size##_32, w, h, uint32_t, true) \
    X(Draw_Tile_##size##_32, w, h, uint32_t, false)
#define TILE_BLITTERS_LIVE(X) \
    TILE_BLITTERS_SIZE(X, 320x224, 320, 224) \
    TILE_BLITTERS_SIZE(X, 320x240, 320, 240) \
    TILE_BLITTERS_SIZE(X, 424x240, 424, 240)
#define TILE_BLITTERS_640(X) \
    TILE_BLITTERS_SIZE(X, 640x480, 640, 480) \
    TILE_BLITTERS_SIZE(X, 640x440, 640, 440)
#define TILE_BLITTERS_CUSTOM(X) TILE_BLITTERS_SIZE(X, Custom, 0, 0)
#define TILE_BLITTERS(X) TILE_BLITTERS_LIVE(X) TILE_BLITTERS_640(X) TILE_BLITTERS_CUSTOM(X)

// Sprite blitters: X(name, width, height, pixel type, mirrored left to right, flipped top to
// bottom). At each size the 8-bit members come first, then the 16- and the 32-bit ones, each in
// the order as stored, mirrored, flipped, both.
#define SPRITE_BLITTERS_DEPTH(X, size, w, h, depth, pixel) \
    X(Draw_Sprite_##size##depth, w, h, pixel, false, false) \
    X(Draw_Sprite_Backwards_##size##depth, w, h, pixel, true, false) \
    X(Draw_Sprite_Upside_Down_##size##depth, w, h, pixel, false, true) \
    X(Draw_Sprite_Backwards_Upside_Down_##size##depth, w, h, pixel, true, true)
#define SPRITE_BLITTERS_SIZE(X, size, w, h) \
    SPRITE_BLITTERS_DEPTH(X, size, w, h, , uint8_t) \
    SPRITE_BLITTERS_DEPTH(X, size, w, h, _16, uint16_t) \
    SPRITE_BLITTERS_DEPTH(X, size, w, h, _32, uint32_t)
#define SPRITE_BLITTERS(X) \
    SPRITE_BLITTERS_SIZE(X, 320x224, 320, 224) \
    SPRITE_BLITTERS_SIZE(X, 320x240, 320, 240) \
    SPRITE_BLITTERS_SIZE(X, 424x240, 424, 240)

// Window blitters, sprites cut to a rectangle: X(name, width, height, pixel type, mirrored,
// flipped); and their tile entries, which draw nothing: X(name).
#define WINDOW_BLITTERS_DEPTH(X, size, w, h, pixel) \
    X(Window_Draw_Sprite_##size, w, h, pixel, false, false) \
    X(Window_Draw_Sprite_Backwards_##size, w, h, pixel, true, false) \
    X(Window_Draw_Sprite_Upside_Down_##size, w, h, pixel, false, true) \
    X(Window_Draw_Sprite_Backwards_Upside_Down_##size, w, h, pixel, true, true)
#define WINDOW_BLITTERS_SIZE(X, size, w, h) \
    WINDOW_BLITTERS_DEPTH(X, size, w, h, uint8_t) \
    WINDOW_BLITTERS_DEPTH(X, size##_16, w, h, uint16_t) \
    WINDOW_BLITTERS_DEPTH(X, size##_32, w, h, uint32_t)
#define WINDOW_BLITTERS(X) \
    WINDOW_BLITTERS_SIZE(X, 320x224, 320, 224) \
    WINDOW_BLITTERS_SIZE(X, 320x240, 320, 240) \
    WINDOW_BLITTERS_SIZE(X, 424x240, 424, 240)
#define WINDOW_TILES_SIZE(X, size) \
    X(Window_Draw_Tile_##size) X(Window_Draw_Tile_Opaque_##size) \
    X(Window_Draw_Tile_##size##_16) X(Window_Draw_Tile_Opaque_##size##_16) \
    X(Window_Draw_Tile_##size##_32) X(Window_Draw_Tile_Opaque_##size##_32)
#define WINDOW_TILES(X) \
    WINDOW_TILES_SIZE(X, 320x224) WINDOW_TILES_SIZE(X, 320x240) WINDOW_TILES_SIZE(X, 424x240)

// Line clippers (no depth): X(name, width, height).
#define LINE_CLIPPERS(X) \
    X(Clip_Line_320x224, 320, 224) \
    X(Clip_Line_320x240, 320, 240) \
    X(Clip_Line_424x240, 424, 240)

// Lines and rectangles: X(size, width, height, pixel type, late row step), the size with its
// depth suffix naming the four members HLine_, VLine_, BLine_ and Draw_Rect_. Lines running
// mainly across step a row when their error passes 0, or at the 224-row size only when it passes
// the run (those end a row short of their end point); no draw mode selects the 224-row lines.
#define LINE_BLITTERS_SIZE(X, size, w, h, late) \
    X(size, w, h, uint8_t, late) \
    X(size##_16, w, h, uint16_t, late) \
    X(size##_32, w, h, uint32_t, late)
#define LINE_BLITTERS(X) \
    LINE_BLITTERS_SIZE(X, 320x224, 320, 224, true) \
    LINE_BLITTERS_SIZE(X, 320x240, 320, 240, false) \
    LINE_BLITTERS_SIZE(X, 424x240, 424, 240, false)

#define YARV_DECLARE_TILE_BLITTER(name, w, h, pixel, opaque) \
    void name(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y);
TILE_BLITTERS(YARV_DECLARE_TILE_BLITTER)
#undef YARV_DECLARE_TILE_BLITTER
#define YARV_DECLARE_SPRITE_BLITTER(name, w, h, pixel, mirrored, flipped) \
    uint8_t name(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y);
SPRITE_BLITTERS(YARV_DECLARE_SPRITE_BLITTER)
#undef YARV_DECLARE_SPRITE_BLITTER

#define YARV_DECLARE_WINDOW_BLITTER(name, w, h, pixel, mirrored, flipped) \
    uint8_t name(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y, \
                 int32_t x1, int32_t x2, int32_t y1, int32_t y2);
WINDOW_BLITTERS(YARV_DECLARE_WINDOW_BLITTER)
#undef YARV_DECLARE_WINDOW_BLITTER
#define YARV_DECLARE_WINDOW_TILE(name) \
    void name(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y);
WINDOW_TILES(YARV_DECLARE_WINDOW_TILE)
#undef YARV_DECLARE_WINDOW_TILE
#define YARV_DECLARE_LINE_CLIPPER(name, w, h) \
    int name(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);
LINE_CLIPPERS(YARV_DECLARE_LINE_CLIPPER)
#undef YARV_DECLARE_LINE_CLIPPER

// Runs, lines and rectangles take the low 16 bits of each coordinate, signed, and the low 8 bits
// of the colour. Runs and lines draw what they are given (their callers clip); rectangles cut
// themselves to the view.
#define YARV_DECLARE_LINE_BLITTERS(size, w, h, pixel, late) \
    void HLine_##size(int32_t x1, int32_t y, int32_t x2, int32_t colour); \
    void VLine_##size(int32_t x, int32_t y1, int32_t y2, int32_t colour); \
    void BLine_##size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour); \
    void Draw_Rect_##size(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
LINE_BLITTERS(YARV_DECLARE_LINE_BLITTERS)
#undef YARV_DECLARE_LINE_BLITTERS

// Procedures kept for old callers; they do nothing.
void Fatenize_Sprite();
void Fatenize_Tile();
void Fatenize_Art();
void Smallify_Sprite();
void Smallify_Tile();
void Smallify_Art();

// The flat and relative plane drawers the draw modes select.
#include "Scrollers/Scrollers.h"
#include "CommonIO/blitters/standins.h"

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Frees the render buffer and the row table of the draw mode, forgets its view size and removes
// the video hook; the entry points and the buffer pointers themselves are Reset_CommonIO's.
void Reset_CommonIO_Blitters();
