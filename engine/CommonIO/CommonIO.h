// Software renderer, its lower half: the palette registers, the blend tables and the render buffer,
// which the game data and the players fill. What reads the level palettes is in CommonIO/render/.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Palette registers and pixel formats.
// ---------------------------------------------------------------------------

// Two banks (one per view) of 512 registers each.
constexpr int PALETTE_BANKS = 2;
constexpr int PALETTE_REGISTERS = 512;

// Red, green, blue of every register, bank after bank.
extern uint8_t GetPalEntries[PALETTE_BANKS * PALETTE_REGISTERS * 3];
// Every register packed in the display's pixel format (see BitFlag).
extern uint32_t Palettes[PALETTE_BANKS * PALETTE_REGISTERS];
// Fade targets per register.
extern uint8_t TargetRed[PALETTE_BANKS * PALETTE_REGISTERS];
extern uint8_t TargetGreen[PALETTE_BANKS * PALETTE_REGISTERS];
extern uint8_t TargetBlue[PALETTE_BANKS * PALETTE_REGISTERS];
// Live and target water tint of each bank (red, green, blue).
extern uint8_t Water_Colors[PALETTE_BANKS * 3];
extern uint8_t Water_Target[PALETTE_BANKS * 3];

// The current bank, chosen by SetPalettePtr (bank 0 until then).
extern uint8_t *GetPalette;
extern uint32_t *LongPal;
extern uint8_t *OldPalRed;
extern uint8_t *OldPalGreen;
extern uint8_t *OldPalBlue;
extern uint8_t *Water_Color;
extern uint8_t *OldPalWater;

// Scratch colour that the palette routines hand to Set_Palette_Register.
extern uint8_t color[3];

// Packed format: 15, 16, 17, 18 (16-bit forms), 24/32, 25, 33 (32-bit forms); any other value
// (8) leaves the packed values alone. The Linux front end sets it from its display surface.
extern uint8_t BitFlag;

// Registers outside 0-511 are left alone.
void Set_Palette_Register(int index, const uint8_t *colour);
// An index outside 0-511 reads as black.
void Get_Palette_Register(int index, uint8_t *colour);
// Makes bank 0 or 1 current and copies REG_BANK_PALETTE_0 + bank into REG_LEVEL_PALETTE.
void SetPalettePtr(uint8_t bank);

// ---------------------------------------------------------------------------
// Blend tables and empty draw entries.
// ---------------------------------------------------------------------------

// [alpha][value]: Blend1 = (a * v) >> 8, Blend2 = ((255 - a) * v) >> 8.
extern uint8_t Blend1[256][256];
extern uint8_t Blend2[256][256];
void InitBlend();

struct LevelTile;
struct SpriteFrame;

// Signatures of the draw entry points.
// Tiles (also the window tile entries): tile, camera x, camera y, x, y.
using TileDrawFunc = void (*)(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y);
// Sprites: frame, camera x, camera y, x, y; 0 when nothing of the sprite is in view.
using SpriteDrawFunc = uint8_t (*)(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x,
                                   int32_t y);
// Window sprites: as sprites, clipped to the inclusive rectangle x1-x2, y1-y2.
using WindowSpriteDrawFunc = uint8_t (*)(SpriteFrame *frame, int32_t camx, int32_t camy,
                                         int32_t x, int32_t y, int32_t x1, int32_t x2,
                                         int32_t y1, int32_t y2);
// Clips both end points to the view; 1 when the line can be drawn.
using ClipLineFunc = int (*)(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);
using HlineFunc = void (*)(int32_t x1, int32_t y, int32_t x2, int32_t colour);
using VlineFunc = void (*)(int32_t x, int32_t y1, int32_t y2, int32_t colour);
using BlineFunc = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);

// Entries that draw nothing, swapped in on skipped frames.
void Dont_Draw_Tile(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y);
uint8_t Dont_Draw_Sprite(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y);
int Dont_Clip_Line(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);
void Dont_Hline(int32_t x1, int32_t y, int32_t x2, int32_t colour);
void Dont_Vline(int32_t x, int32_t y1, int32_t y2, int32_t colour);
void Dont_Bline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void Window_Dont_Draw_Tile(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y);
uint8_t Window_Dont_Draw_Sprite(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x,
                                int32_t y, int32_t x1, int32_t x2, int32_t y1, int32_t y2);

// ---------------------------------------------------------------------------
// Render buffer.
// ---------------------------------------------------------------------------

// The frame being drawn: one palette index per pixel when ColorMode is 0, one 32-bit display
// value (from LongPal) per pixel when it is 1. The draw mode allocates it; rows are the view
// width long.
extern uint8_t *double_buffer;
extern uint32_t BufferSize;
// Start of each row in pixels: entry y = y * view width.
extern int *ScreenRowOff;
extern uint8_t ColorMode;

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of the renderer back to its start-up values: both palette banks, fade targets and
// water tints black, bank 0 current, the blend tables empty, no render buffer.
void Reset_CommonIO();
