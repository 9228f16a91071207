// Layer scrollers: the parallax offsets and effect functions of the tile planes, worked out per
// view, and the plane drawers that the draw entry points select.
#pragma once

#include <cstdint>

#include "game/game.h"

// ---------------------------------------------------------------------------
// Parallax offsets and plane effects.
// ---------------------------------------------------------------------------

// A speed index (0-255) to a scroll value, horizontal and vertical, of the view processed last.
constexpr int PARALLAX_SPEEDS = 256;
extern int32_t bgvpx[PARALLAX_SPEEDS];
extern int32_t bgvpy[PARALLAX_SPEEDS];

// Added to the camera for the upper half of the speed indices; the level loop counts it up once
// per level frame while tile animation runs. Never reset by a level.
extern int32_t bgautoscroll;

// The plane being processed (and, after the pass, the last plane of the list), and the plane whose
// line offsets and line speeds were filled last. Plane numbers rather than addresses, so that a
// new level never leaves them on freed tables; -1 no plane.
extern int32_t PlanePtr;
extern int32_t Paralax_Offset;
extern int32_t Paralax_Speeds;

// The plane with this number, or null when the number is not below Num_Tile_Planes.
TilePlane *Scroller_Plane(int32_t number);

// The view being drawn, register 9: the drawing routine keeps it at 0 or 1, and anything else reads
// as view 0 rather than reaching past the view's registers.
uint32_t Scroller_View();

// For the view in register 9: fills bgvpx and bgvpy from its camera, then gives every plane
// visible in the bank of register 1 its line offsets and cross offset and runs its effect
// function in Screen_Effect_FuncStruct. The plane count is read again after every effect function.
void Get_Plane_Offsets();

// ---------------------------------------------------------------------------
// Plane drawers.
// ---------------------------------------------------------------------------

// How a plain tiled or vertically lined drawer writes the tiles wholly inside the view whose
// opaque byte is 0: leaving the pixels of index 0 as they were (Index), or those whose value would
// be 0 (Colour: the low half of the LongPal entry at 16 bits, the whole entry at 32), so that an
// index-0 pixel shows LongPal[0] where that is not 0. The tiles the view's edge cuts, every tile of
// the other kinds and every tile of a drawer drawn whole keep the blitters' index rule; at 8 bits
// the two rules are one.
enum class Inner_Rule : uint8_t { Index, Colour };

// The screen sizes and depths the draw modes select plane drawers of: X(size, width, height,
// pixel type, inner rule). Modes 1 and 3 take the 224-row members, so that nothing lands below
// their view.
#define SCROLLER_SIZES(X) \
    X(320x224, 320, 224, uint8_t, Index) \
    X(320x240, 320, 240, uint8_t, Index) \
    X(424x240, 424, 240, uint8_t, Index) \
    X(320x240_32, 320, 240, uint32_t, Index) \
    X(424x240_32, 424, 240, uint32_t, Index)

// The sizes and depths that no draw mode selects, ready for a mode of their own, in the same rows.
// The size 0 x 0 is the custom one, CustomWidth x CustomHeight read at each call: its drawers draw
// only where both are multiples of 8 from 8 to CUSTOM_SIZE_MAX, except that a horizontally lined
// view may have any height and a vertically lined one any width in that range.
#define SCROLLER_VARIANT_SIZES(X) \
    X(320x224_16, 320, 224, uint16_t, Colour) \
    X(320x224_32, 320, 224, uint32_t, Colour) \
    X(320x240_16, 320, 240, uint16_t, Colour) \
    X(424x240_16, 424, 240, uint16_t, Colour) \
    X(640x480, 640, 480, uint8_t, Index) \
    X(640x480_16, 640, 480, uint16_t, Colour) \
    X(640x480_32, 640, 480, uint32_t, Colour) \
    X(640x440, 640, 440, uint8_t, Index) \
    X(640x440_16, 640, 440, uint16_t, Colour) \
    X(640x440_32, 640, 440, uint32_t, Colour) \
    X(Custom, 0, 0, uint8_t, Colour) \
    X(Custom_16, 0, 0, uint16_t, Colour) \
    X(Custom_32, 0, 0, uint32_t, Colour)

// The six scroll kinds: X(arguments..., kind, name part of its drawers).
#define SCROLLER_KINDS(X, ...) \
    X(__VA_ARGS__, 0, Flat) \
    X(__VA_ARGS__, 1, Relative) \
    X(__VA_ARGS__, 2, Horizontal_Tiled) \
    X(__VA_ARGS__, 3, Vertical_Tiled) \
    X(__VA_ARGS__, 4, Horizontal_Lined) \
    X(__VA_ARGS__, 5, Vertical_Lined)

// The plane drawers of every kind, ordinary and drawn whole (_Opaque). Every drawer draws the plane
// into the current view of double_buffer; a cell at or past Max_Tiles draws nothing (the custom
// flat drawers draw BadTile for it).
// - Flat: the camera of the view in register 9, repeating at the view's wrap bounds. The custom
//   flat drawers read only the camera (registers 17 and 18) and draw the plane once, where it lies
//   in the world, with BadTile drawn whole wherever the view reaches past the map.
// - Relative: the w x h block at the map's top-left repeated, at line offset 0 and the cross offset.
// - Tiled: every tile row (horizontally) or tile column (vertically) at its own line offset and
//   line wrap size; lined: every pixel row or pixel column likewise. A plane outside its kind's
//   limits draws nothing and a line outside them leaves its pixels as they were. The horizontally
//   lined drawers take their row length from register 11 while it fits the view (2 to
//   width / 8 + 1 tiles), else the view's width.
#define YARV_DECLARE_KIND(size, w, h, pixel, kind, name) \
    void Draw_Layer_##name##_##size(TilePlane *plane); \
    void Draw_Layer_##name##_Opaque_##size(TilePlane *plane);
#define YARV_DECLARE_SIZE(size, w, h, pixel, rule) \
    SCROLLER_KINDS(YARV_DECLARE_KIND, size, w, h, pixel)
SCROLLER_SIZES(YARV_DECLARE_SIZE)
SCROLLER_VARIANT_SIZES(YARV_DECLARE_SIZE)
#undef YARV_DECLARE_SIZE
#undef YARV_DECLARE_KIND

// Whether the vertically lined drawers of 8 and 16 bits draw their pixel columns as blocks of
// 8 x 8 (on from start-up); tests turn it off to compare with the columns drawn a pixel at a time.
extern bool Plane_Column_Blocks;

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the parallax tables, bgautoscroll and the processed-plane numbers back to their start-up
// values.
void Reset_Scrollers();
