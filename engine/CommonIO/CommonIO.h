// Software renderer, its lower half: the palette registers, the blend tables and the render buffer,
// which the game data and the players fill. What reads the level palettes is in CommonIO/render/.
#pragma once

#include <cstdint>
#include <vector>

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

// A colour (red, green, blue) in the display's packed format; 0 on an 8-bit display.
uint32_t Pack_Colour(const uint8_t *colour);
// Registers outside 0-511 are left alone.
void Set_Palette_Register(int index, const uint8_t *colour);
// An index outside 0-511 reads as black.
void Get_Palette_Register(int index, uint8_t *colour);
// The palette an object's drawing reads: LongPal advanced by `offset` entries, or LongPal itself
// when the 256 entries from there would not all lie inside Palettes (offsets are script values, and
// often negative).
uint32_t *Palette_At_Offset(int32_t offset);
// Makes bank 0 or 1 current and copies REG_BANK_PALETTE_0 + bank into REG_LEVEL_PALETTE.
void SetPalettePtr(uint8_t bank);

// ---------------------------------------------------------------------------
// Palette fades.
// ---------------------------------------------------------------------------

// The fade request: 1 toward the targets, 2 to black, 3 to white (negative: the game keeps
// running meanwhile), 0 none. A fade routine clears it when its bank is complete.
extern int8_t PalFade;

// Up to eight unit steps of the current bank's 512 registers and water tint toward white, black
// or the bank's targets (OldPalRed/Green/Blue, OldPalWater). Every register is rewritten in
// every step; a step that finds nothing left to change clears PalFade and ends the call.
void White_Fade();
void Black_Fade();
void Target_Fade();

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

struct TilePlane;
// Plane drawers: one tile plane of the drawer's scroll kind.
using LayerDrawFunc = void (*)(TilePlane *plane);
// Filled rectangle x1-x2, y1-y2 in view coordinates, colour a palette index.
using RectDrawFunc = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);

// Every plane entry on skipped frames.
void Dont_Draw_Layer(TilePlane *plane);

// The draw entry points, one member each of a blitter set, every one but Draw_Rect swapped for its
// empty member on skipped frames: X(type, name, empty member, family, member stem, ...), the
// arguments after the stem passed on. A set's member for an entry is the stem with the suffix the
// set gives the family: SIZE (tiles, sprites, planes: the size and depth), LINES (the runs and
// lines), CLIP (the line clipper, which has no depth) or WINDOWS (the window members).
#define BLITTER_SET_SWAPPED(X, ...) \
    X(TileDrawFunc, Draw_Tile_Opaque, Dont_Draw_Tile, SIZE, Draw_Tile_Opaque, __VA_ARGS__) \
    X(TileDrawFunc, Draw_Tile, Dont_Draw_Tile, SIZE, Draw_Tile, __VA_ARGS__) \
    X(SpriteDrawFunc, Draw_Sprite, Dont_Draw_Sprite, SIZE, Draw_Sprite, __VA_ARGS__) \
    X(SpriteDrawFunc, Draw_Sprite_Backwards, Dont_Draw_Sprite, SIZE, Draw_Sprite_Backwards, __VA_ARGS__) \
    X(SpriteDrawFunc, Draw_Sprite_Upside_Down, Dont_Draw_Sprite, SIZE, Draw_Sprite_Upside_Down, __VA_ARGS__) \
    X(SpriteDrawFunc, Draw_Sprite_Backwards_Upside_Down, Dont_Draw_Sprite, SIZE, \
      Draw_Sprite_Backwards_Upside_Down, __VA_ARGS__) \
    X(TileDrawFunc, Window_Draw_Tile_Opaque, Window_Dont_Draw_Tile, WINDOWS, Window_Draw_Tile_Opaque, \
      __VA_ARGS__) \
    X(TileDrawFunc, Window_Draw_Tile, Window_Dont_Draw_Tile, WINDOWS, Window_Draw_Tile, __VA_ARGS__) \
    X(WindowSpriteDrawFunc, Window_Draw_Sprite, Window_Dont_Draw_Sprite, WINDOWS, Window_Draw_Sprite, \
      __VA_ARGS__) \
    X(WindowSpriteDrawFunc, Window_Draw_Sprite_Backwards, Window_Dont_Draw_Sprite, WINDOWS, \
      Window_Draw_Sprite_Backwards, __VA_ARGS__) \
    X(WindowSpriteDrawFunc, Window_Draw_Sprite_Upside_Down, Window_Dont_Draw_Sprite, WINDOWS, \
      Window_Draw_Sprite_Upside_Down, __VA_ARGS__) \
    X(WindowSpriteDrawFunc, Window_Draw_Sprite_Backwards_Upside_Down, Window_Dont_Draw_Sprite, WINDOWS, \
      Window_Draw_Sprite_Backwards_Upside_Down, __VA_ARGS__) \
    X(ClipLineFunc, Clip_Line, Dont_Clip_Line, CLIP, Clip_Line, __VA_ARGS__) \
    X(HlineFunc, Hline, Dont_Hline, LINES, HLine, __VA_ARGS__) \
    X(VlineFunc, Vline, Dont_Vline, LINES, VLine, __VA_ARGS__) \
    X(BlineFunc, Bline, Dont_Bline, LINES, BLine, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Tiled, Dont_Draw_Layer, SIZE, Draw_Layer_Horizontal_Tiled, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Tiled, Dont_Draw_Layer, SIZE, Draw_Layer_Vertical_Tiled, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Flat, Dont_Draw_Layer, SIZE, Draw_Layer_Flat, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Relative, Dont_Draw_Layer, SIZE, Draw_Layer_Relative, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Lined, Dont_Draw_Layer, SIZE, Draw_Layer_Vertical_Lined, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Lined, Dont_Draw_Layer, SIZE, Draw_Layer_Horizontal_Lined, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Tiled_Opaque, Dont_Draw_Layer, SIZE, Draw_Layer_Horizontal_Tiled_Opaque, \
      __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Tiled_Opaque, Dont_Draw_Layer, SIZE, Draw_Layer_Vertical_Tiled_Opaque, \
      __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Flat_Opaque, Dont_Draw_Layer, SIZE, Draw_Layer_Flat_Opaque, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Relative_Opaque, Dont_Draw_Layer, SIZE, Draw_Layer_Relative_Opaque, __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Vertical_Lined_Opaque, Dont_Draw_Layer, SIZE, Draw_Layer_Vertical_Lined_Opaque, \
      __VA_ARGS__) \
    X(LayerDrawFunc, Draw_Layer_Horizontal_Lined_Opaque, Dont_Draw_Layer, SIZE, Draw_Layer_Horizontal_Lined_Opaque, \
      __VA_ARGS__)

// One blitter set: the twenty-nine draw entry points as members of one record, named as the entry
// points (Blitters.Draw_Sprite, Real_Blitters.Hline), so that a set is chosen, kept and put back
// with one copy. The draw modes' sets are the rows of a table (Blitter_Sets, blitters.h).
struct BlitterSet {
#define YARV_BLITTER_SET_MEMBER(type, name, ...) type name;
    BLITTER_SET_SWAPPED(YARV_BLITTER_SET_MEMBER)
#undef YARV_BLITTER_SET_MEMBER
    // Rectangles from scripts are drawn on skipped frames too, so this one is never swapped.
    RectDrawFunc Draw_Rect;
};

// The set every drawing goes through: the current draw mode's, or on a skipped frame the empty
// one. Every member is null until the first draw mode is set.
extern BlitterSet Blitters;
// The current draw mode's set, kept by Set_Draw_Mode: its members are the Real_ copies of the entry
// points (Real_Draw_Tile_Opaque ... Real_Bline, Real_Draw_Layer_Horizontal_Lined_Opaque), from which
// frame skipping restores them.
extern BlitterSet Real_Blitters;

// The set of a skipped frame: every swapped entry at its empty member, rectangles drawn by `rect`.
constexpr BlitterSet Skipped_Blitters(RectDrawFunc rect)
{
#define YARV_EMPTY_MEMBER(type, name, empty, ...) empty,
    return {BLITTER_SET_SWAPPED(YARV_EMPTY_MEMBER) rect};
#undef YARV_EMPTY_MEMBER
}

// Frame skipping, one copy each: Blitters becomes the skipped frame's set (its rectangles kept), and
// the draw mode's set again.
void Skip_Draw_Entries();
void Restore_Draw_Entries();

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
// 0 one view, 2 two views side by side in the buffer (split screen).
extern uint8_t Play_Type;

// The custom screen size, in pixels: the view of the _Custom blitter members (see view_size.h).
// Both start at 0, where those members draw nothing.
extern int32_t CustomWidth;
extern int32_t CustomHeight;
// The largest custom width or height.
constexpr int32_t CUSTOM_SIZE_MAX = 2048;
// Sets both to a size whose width and height are positive multiples of 8 up to CUSTOM_SIZE_MAX;
// false, changing neither, for any other size.
bool Set_Custom_Size(int32_t width, int32_t height);

// ---------------------------------------------------------------------------
// Sprite frames, images, screenshots and small display routines.
// ---------------------------------------------------------------------------

// One sprite image. The owned arrays are freed by Sprite_Delete.
struct SpriteFrame {
    uint16_t Width;
    uint16_t Height;
    uint8_t *Pixels; // Width x Height palette indices, row after row; 0 is transparent
    // Offsets of the top-left pixel from the hot spot: plain, mirrored and flipped drawing.
    int16_t Draw_X;
    int16_t Draw_Y;
    int16_t Draw_X_Mirrored;
    int16_t Draw_Y_Flipped;
    int32_t Main_Bound[4];          // left, right, top, bottom
    int32_t Main_Bound_Mirrored[4]; // left, right when mirrored; top, bottom when flipped
    uint8_t Num_Attack;
    uint8_t Num_Hurt;
    uint8_t Num_Hotspots;
    int32_t (*Attack_Boxes)[4];
    int32_t (*Attack_Boxes_Mirrored)[4];
    int32_t (*Hurt_Boxes)[4];
    int32_t (*Hurt_Boxes_Mirrored)[4];
    int32_t (*Hotspots)[2];          // x, y
    int32_t (*Hotspots_Mirrored)[2]; // x when mirrored, y when flipped
    int32_t *Row_Offsets;            // entry y = y * Width
    int16_t Pack_Marker;             // -1 for frames of a packed sprite set
};

// Size of the frame set up last by Sprite_Init.
extern int sprite_width;
extern int sprite_height;

// A width or height of 0 or less becomes 1; offsets, counts and Pack_Marker 0, both boxes
// (-1, 1, -1, 1), every owned pointer null.
void Sprite_Init(SpriteFrame *frame, int width, int height);
// Frees every owned array that is present and nulls its pointer.
void Sprite_Delete(SpriteFrame *frame);
// Row offsets of 0 for every height: the rows of each frame 0 pixels wide, shared by them all and
// never freed (Sprite_Delete leaves them).
int32_t *Sprite_Zero_Rows();
// IMAGE_MAX_PIXELS pixels of colour 0: the pixels of every frame of a packed body with no colours,
// shared by them all and never freed (Sprite_Delete leaves them; nothing writes them).
uint8_t *Sprite_Zero_Pixels();

// Packed sprite bodies: a colour table of C entries (C 0-255), then per frame its size, its pixels
// as colour numbers of B bits (B the bit length of C; least significant bit first, each frame's
// bits starting on a fresh byte), its drawing offsets, main bound, attack and hurt boxes and hot
// spots, all big-endian.
//
// Reads `count` frames from the open pack-layer file at its current position into frames[0..count),
// which the caller allocated (each record read is overwritten whole) and the caller's file is left
// just after the body. A colour number the table does not give is 0: the pixels of a body with no
// colours take no bits and are the shared Sprite_Zero_Pixels, and its frames together may have at
// most IMAGE_MAX_PIXELS / 4 rows (their offsets cost what the largest frame's pixels do). A body
// that ends early, a frame of more than IMAGE_MAX_PIXELS pixels, or rows past that bound are fatal
// (QuitError naming `name`, the frame and its size) with the frames read so far freed.
void Load_Spr_Data(SpriteFrame *frames, uint16_t count, const char *name);
// The bit reader over packgetc: the bits of the current byte not yet read (shifted down as they
// are read) and how many of its bits are used (0: the next read fetches a byte).
extern uint8_t inbits;
extern uint8_t inbitscount;
// The next bit of the stream, 0 or 1.
uint8_t SPR_ReadBit();
// Reads n bits (n from the low 8 bits of the argument); the first read is bit 0 of the result, and
// bits past the eighth are read but not kept. n = 0 reads nothing and gives 0.
uint8_t SPR_ReadBits(int n);
void SPR_CleanBits();
// Centres a frame on its hot spot (halves of the size, remainder dropped) with the main bound and
// its mirrored copy -1, 1, -1, 1.
void SE_SpriteInit(SpriteFrame *frame);
// Fills the mirrored bound, boxes and hot spots from the plain ones (whose arrays are present for
// their counts): with MX = Width - 1 + Draw_X + Draw_X_Mirrored and MY likewise from the height
// and the vertical offsets, x becomes MX - x and y MY - y, left and right (top and bottom)
// trading places. Computed in 64 bits, kept as the low 32.
void Sprite_Mirror_Boxes(SpriteFrame *frame);

// A loaded 8-bit image.
struct ImageRecord {
    int16_t img_width;
    int16_t img_height;
    uint8_t img_palette[256][3]; // red, green, blue
    uint8_t *img_pixels;         // img_width x img_height indices from the top-left, one spare byte
};

// Image sizes the loaders accept: each side 1-IMAGE_MAX_SIDE, at most IMAGE_MAX_PIXELS in all.
constexpr int IMAGE_MAX_SIDE = 32767;
constexpr int IMAGE_MAX_PIXELS = 1 << 24;

// The engine-wide scratch image of the sprite, font and status-object readers.
extern ImageRecord temppic;

// Loads an 8-bit PCX or a colour-mapped TGA (raw or run-length) through the pack layer; with
// set_palette also into the current bank's palette registers. 1 when loaded; on 0 the record
// keeps its previous image.
int PCX_Load(const char *name, ImageRecord *image, int set_palette);
int Load_PCX(const char *name, ImageRecord *image, int set_palette);
int Load_TGA(const char *name, ImageRecord *image, int set_palette);
// Cuts the frame's Width x Height rectangle at (x, y) out of the image into new Pixels and
// Row_Offsets; a rectangle not wholly inside the image is fatal.
void PCX_Grab_Bitmap(ImageRecord *image, SpriteFrame *frame, int x, int y);
// Gives the record a first pixel buffer of 64001 bytes.
void PCX_Init(ImageRecord *image);
void PCX_Delete(ImageRecord *image);
// Copies the image's pixels (at most 320 x 240 of them) to the render buffer.
void PCX_Show_Buffer(ImageRecord *image);

// Writes the render buffer, taken as height rows of width pixels, as "sh<number>.tga" (six
// digits): a run-length colour-mapped TGA in the 8-bit draw modes, a run-length true-colour
// one in the 32-bit modes. Only the whole rows the buffer holds are written.
void Save_TGA_Size(int number, int width, int height);
// The bytes of that picture; empty for a width out of range.
std::vector<uint8_t> Render_Buffer_TGA(int width, int height);
void PCX_Save_Sized(int number, int width, int height);

// The output size of the current draw mode (register 0); other modes write nothing.
void GetWindowDimensions(int *width, int *height);
// Sets every byte of the render buffer to the low byte of value.
void Fill_Buffer(int value);
// Display entry points that have nothing to do on the supported platforms.
void Wait_For_Vsync();
void Set_Video_Mode();
void Set_Video_Mode_SVGA();
void VESA_SetPage();
void Allocate_Buffer();
void Free_Buffer();

// ---------------------------------------------------------------------------
// The front ends' choices for presenting a frame, and their frame buffer (the converters and
// the presentation are in CommonIO/buffer/).
// ---------------------------------------------------------------------------

// Output filter: 0 none, 1 TV blur, 2 anti-alias.
extern uint8_t TVBlur;
// Scaling: 0 normal (1:1), 1 double (2x2), 2 scan-line (2x2, every second output row left alone).
extern uint8_t videodouble;
// Non-zero while the picture is shown full screen.
extern uint8_t FullScreen;
// The window frame buffer being served, its size in bytes and the bytes from one of its rows to
// the next (0: rows of the picture's own width, packed), set together by the front end; a
// presentation pass that would not fit in it is skipped. A front end whose surface has padded
// rows or room around the picture points ScreenBuffer at the picture's first pixel in it.
extern uint8_t *ScreenBuffer;
extern uint32_t ScreenBufferSize;
extern int32_t ScreenPitch;

// ---------------------------------------------------------------------------
// Fonts and text.
// ---------------------------------------------------------------------------

// One font: a sprite frame per glyph of its type, cut out of an image.
struct FontEntry {
    SpriteFrame *Glyphs; // FontCharSet[Type].Glyphs frames, owned; null while not loaded
    uint8_t Type;
};

// Font types 0-7 have glyphs; a type above 7 has none.
constexpr int FONT_TYPES = 8;
// Per type: its number of glyphs, and the glyph each character (as an unsigned byte) shows.
// Type 1 maps codes 129-255 past its glyphs: those characters have no glyph.
struct FontType {
    uint16_t Glyphs;
    uint8_t Glyph_Of[256];
};
extern const FontType FontCharSet[FONT_TYPES];

// Alias kind of font names.
constexpr uint8_t FONT_ALIAS_KIND = 22;

// The loaded fonts, game fonts first, then the zone's, then the act's; a font's number is its index.
// Fonts always holds NumFonts entries, and NumFonts is the sum of the three scope counts.
extern FontEntry *Fonts;
extern uint16_t NumGameFonts;
extern uint16_t NumZoneFonts;
extern uint16_t NumActFonts;
extern uint16_t NumFonts;

// Scope 0 game, 1 zone, 2 act (the scope's later scopes are dropped); any other scope does nothing.
// Counts the font pairs of "fonts.lst" in the current folder, sets the scope's count and makes
// every name of a pair (words split at blanks) a font alias of the font's number. Nothing
// without a "fonts.lst".
void Read_Font_Aliases(uint8_t scope);
// Loads the scope's fonts (as many as Read_Font_Aliases counted) from "fonts.lst".
void Read_Font_File_New(uint8_t scope);
// Loads an old font list (a count, then the font files) as the scope's fonts; a missing list is fatal.
void Read_Font_File(const char *list, uint8_t scope);
// Reads one font file (image, type, five numbers per glyph) into the entry, replacing what it held.
void Load_Font(const char *path, FontEntry *entry);
// The glyph count of the entry's type; 0 above type 7.
uint16_t Font_Get_Num_Chars(const FontEntry *font);
// Draws the text's glyphs from (x, y) in view coordinates through Draw_Sprite, the pen moving right
// by each glyph's width. A character without a glyph, and a null or unloaded font, draw nothing.
void Blit_String(const char *text, int32_t x, int32_t y, FontEntry *font);
// The same through Window_Draw_Sprite, cut to the inclusive rectangle x1-x2, y1-y2.
void Blit_String_Window(const char *text, int32_t x, int32_t y, FontEntry *font, int32_t x1,
                        int32_t x2, int32_t y1, int32_t y2);
// Free every font, the zone's and the act's, or the act's.
void Clear_All_Fonts();
void Clear_Zone_Fonts();
void Clear_Act_Fonts();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of the renderer back to its start-up values: both palette banks, fade targets and
// water tints black, bank 0 current, no fade requested, the blend tables empty, no render buffer, the scratch image
// freed and empty, no fonts, no sprite size, no custom size, no frame buffer and no scaling, filter
// or full screen.
void Reset_CommonIO();
