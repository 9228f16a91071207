// The blend tables, the empty draw entries and the frame-skipping swap between them and the real ones.
#include "CommonIO/CommonIO.h"

uint8_t Blend1[256][256];
uint8_t Blend2[256][256];

void InitBlend()
{
    for (int a = 0; a < 256; a++)
        for (int v = 0; v < 256; v++) {
            Blend1[a][v] = (uint8_t)((a * v) >> 8);
            Blend2[a][v] = (uint8_t)(((255 - a) * v) >> 8);
        }
}

// Skipped frames swap these in for the real blitters: they take the same arguments and draw
// nothing.

void Dont_Draw_Tile(LevelTile *, int32_t, int32_t, int32_t, int32_t) {}

uint8_t Dont_Draw_Sprite(SpriteFrame *, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}

// 0 tells the caller that no part of the line is visible, so it draws nothing.
int Dont_Clip_Line(int32_t *, int32_t *, int32_t *, int32_t *)
{
    return 0;
}

void Dont_Hline(int32_t, int32_t, int32_t, int32_t) {}

void Dont_Vline(int32_t, int32_t, int32_t, int32_t) {}

void Dont_Bline(int32_t, int32_t, int32_t, int32_t, int32_t) {}

void Window_Dont_Draw_Tile(LevelTile *, int32_t, int32_t, int32_t, int32_t) {}

uint8_t Window_Dont_Draw_Sprite(SpriteFrame *, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t, int32_t)
{
    return 0;
}

void Dont_Draw_Layer(TilePlane *) {}

void Skip_Draw_Entries()
{
    Draw_Tile_Opaque = Draw_Tile = Dont_Draw_Tile;
    Draw_Sprite = Draw_Sprite_Backwards = Draw_Sprite_Upside_Down =
        Draw_Sprite_Backwards_Upside_Down = Dont_Draw_Sprite;
    Window_Draw_Tile_Opaque = Window_Draw_Tile = Window_Dont_Draw_Tile;
    Window_Draw_Sprite = Window_Draw_Sprite_Backwards = Window_Draw_Sprite_Upside_Down =
        Window_Draw_Sprite_Backwards_Upside_Down = Window_Dont_Draw_Sprite;
    Clip_Line = Dont_Clip_Line;
    Hline = Dont_Hline;
    Vline = Dont_Vline;
    Bline = Dont_Bline;
    Draw_Layer_Horizontal_Tiled = Draw_Layer_Vertical_Tiled = Draw_Layer_Flat =
        Draw_Layer_Relative = Draw_Layer_Vertical_Lined = Draw_Layer_Horizontal_Lined =
            Draw_Layer_Horizontal_Tiled_Opaque = Draw_Layer_Vertical_Tiled_Opaque =
                Draw_Layer_Flat_Opaque = Draw_Layer_Relative_Opaque =
                    Draw_Layer_Vertical_Lined_Opaque = Draw_Layer_Horizontal_Lined_Opaque =
                        Dont_Draw_Layer;
}

void Restore_Draw_Entries()
{
#define YARV_RESTORE_ENTRY(type, name) name = Real_##name;
    BLITTER_SET_SWAPPED(YARV_RESTORE_ENTRY)
#undef YARV_RESTORE_ENTRY
}
