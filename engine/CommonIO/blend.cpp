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
    Blitters = Skipped_Blitters(Blitters.Draw_Rect);
}

void Restore_Draw_Entries()
{
    Blitters = Real_Blitters;
}
