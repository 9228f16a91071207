// What a presented frame must look like, worked out pixel by pixel from the render buffer and the
// palette, for the front end's tests of the surfaces they read back.
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "script/script.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

struct Rgb {
    uint8_t r, g, b;
};

// Fills the render buffer of the current draw mode with random pixels and both palette banks
// with random colours that are never black (so that a pixel left black shows).
inline void Random_Frame(std::mt19937 &rng)
{
    for (int i = 0; i < PALETTE_BANKS * PALETTE_REGISTERS; i++) {
        uint8_t rgb[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng() | 0x80)};
        memcpy(GetPalEntries + 3 * i, rgb, 3);
        Palettes[i] = Pack_Colour(rgb);
    }
    for (uint32_t i = 0; i < BufferSize; i++)
        double_buffer[i] = uint8_t(rng());
    if (ColorMode != 0 && BitFlag == 32)   // 0x00RRGGBB words, never black
        for (uint32_t i = 0; i + 3 < BufferSize; i += 4)
            double_buffer[i] |= 0x80, double_buffer[i + 3] = 0;
    if (ColorMode != 0 && BitFlag == 16)   // RGB 5-6-5 words, never black
        for (uint32_t i = 0; i + 1 < BufferSize; i += 2)
            double_buffer[i] |= 0x10;
}

// The colour of output pixel (x, y) of the picture Show_Buffer writes windowed in draw mode 0, 1,
// 2, 5 or 20 at this scaling (0 normal, 1 double, 2 scan lines), or nothing where the picture
// leaves the pixel alone. The views are read as the converters read them: palette indices through
// each view's bank, or (ColorMode 1) 0x00RRGGBB words at 32 bits and 5-6-5 words at 16 bits.
inline std::optional<Rgb> Expected_Pixel(int mode, int scaling, int x, int y)
{
    const int view_w = mode == 5 ? 424 : 320;
    if (view_w == 424 && scaling == 2)
        scaling = 1;   // the 424-wide modes have no scan-line converters: doubled
    const int view_h = mode == 1 ? 224 : 240;
    const int frame_h = 240;
    const int k = scaling ? 2 : 1;
    int view = 0;
    if (mode == 2 && y >= frame_h * k)
        view = 1, y -= frame_h * k;
    // Draw mode 1's 224 rows sit 8 rows down; the doubled picture starts where 2 x border puts
    // it (8 rows of the doubled width), the scan-line one 4 x border (16 rows).
    const int top = mode == 1 ? (scaling == 2 ? 16 : 8) : 0;
    y -= top;
    if (y < 0 || y >= view_h * k || x < 0 || x >= view_w * k)
        return std::nullopt;
    if (scaling == 2 && y % 2)
        return std::nullopt;
    const int sx = x / k, sy = y / k;
    const size_t i = size_t(sy) * view_w + sx;
    if (ColorMode != 0 && BitFlag == 32) {
        const uint8_t *p = double_buffer + 4 * i;
        return Rgb{p[2], p[1], p[0]};
    }
    if (ColorMode != 0 && BitFlag == 16) {
        const uint16_t v = uint16_t(double_buffer[2 * i] | double_buffer[2 * i + 1] << 8);
        return Rgb{uint8_t((v >> 11) << 3), uint8_t(((v >> 5) & 63) << 2), uint8_t((v & 31) << 3)};
    }
    const uint8_t index = double_buffer[size_t(view) * view_w * view_h + i];
    const uint8_t *rgb = GetPalEntries + (view * PALETTE_REGISTERS + index) * 3;
    return Rgb{rgb[0], rgb[1], rgb[2]};
}

// Equal in the top `bits` bits of each channel.
inline bool Same_Colour(Rgb a, Rgb b, int bits)
{
    const int shift = 8 - bits;
    return (a.r >> shift) == (b.r >> shift) && (a.g >> shift) == (b.g >> shift) &&
           (a.b >> shift) == (b.b >> shift);
}
