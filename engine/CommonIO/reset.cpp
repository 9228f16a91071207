// Reset_CommonIO: every part of the renderer's state back to its start-up value.
#include "CommonIO/CommonIO.h"

#include <cstdlib>
#include <cstring>

void Reset_CommonIO()
{
    memset(GetPalEntries, 0, sizeof GetPalEntries);
    memset(Palettes, 0, sizeof Palettes);
    memset(TargetRed, 0, sizeof TargetRed);
    memset(TargetGreen, 0, sizeof TargetGreen);
    memset(TargetBlue, 0, sizeof TargetBlue);
    memset(Water_Colors, 0, sizeof Water_Colors);
    memset(Water_Target, 0, sizeof Water_Target);
    GetPalette = GetPalEntries;
    LongPal = Palettes;
    OldPalRed = TargetRed;
    OldPalGreen = TargetGreen;
    OldPalBlue = TargetBlue;
    Water_Color = Water_Colors;
    OldPalWater = Water_Target;
    memset(color, 0, sizeof color);
    BitFlag = 32;
    PalFade = 0;

    memset(Blend1, 0, sizeof Blend1);
    memset(Blend2, 0, sizeof Blend2);

    // The draw mode owns the render buffer and its row table (Reset_CommonIO_Blitters frees them);
    // until a mode is set, whoever points these at a buffer owns it.
    double_buffer = nullptr;
    BufferSize = 0;
    ScreenRowOff = nullptr;
    ColorMode = 0;
    Play_Type = 0;
    CustomWidth = 0;
    CustomHeight = 0;
    Blitters = Real_Blitters = BlitterSet{};

    Clear_All_Fonts();
    free(temppic.img_pixels);
    temppic = ImageRecord{};
    sprite_width = 0;
    sprite_height = 0;
    SPR_CleanBits();
    videodouble = 0;
    TVBlur = 0;
    FullScreen = 0;
    ScreenBuffer = nullptr;
    ScreenBufferSize = 0;
    ScreenPitch = 0;
}
