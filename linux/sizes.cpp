// Picture and surface sizes per draw mode and window state, and the display's pixel-format code.
#include "linux/front.h"

#include "CommonIO/buffer/buffer.h"

#include <algorithm>
#include <bit>

namespace {

constexpr GdkGeometry Exact(int width, int height)
{
    GdkGeometry g{};
    g.min_width = g.max_width = width;
    g.min_height = g.max_height = height;
    return g;
}

} // namespace

const GdkGeometry WindowHints[HINT_RECORDS] = {
    Exact(320, 240), Exact(424, 240), Exact(640, 480),
    Exact(848, 480), Exact(320, 480), Exact(640, 960),
};

const GdkGeometry *Hint_Record(int width, int height)
{
    for (const GdkGeometry &g : WindowHints)
        if (g.min_width == width && g.min_height == height)
            return &g;
    return nullptr;
}

void Picture_Size(int32_t mode, uint8_t full_screen, uint8_t window_size,
                  uint8_t full_screen_size, int *width, int *height)
{
    const uint8_t scaling = (full_screen ? full_screen_size : window_size) != 0 ? 1 : 0;
    const int k = scaling ? 2 : 1;
    switch (mode) {
    case 0:
    case 1:
    case 3:   // the first view only is shown
    case 20:
        *width = 320 * k, *height = 240 * k;
        return;
    case 2:
        if (full_screen)
            *width = 640, *height = 480;   // both views wide, one above the other
        else
            *width = 320 * k, *height = 480 * k;
        return;
    case 5:
    case 6:   // the first view only
    case 25:
    case 26:
        *width = 424 * k, *height = 240 * k;
        return;
    default:
        // No picture of its own: the converters in place go on showing theirs.
        Show_Buffer_Size(scaling, width, height);
        if (*width <= 0 || *height <= 0)
            *width = 320 * k, *height = 240 * k;
        return;
    }
}

void Surface_Size(int32_t mode, uint8_t full_screen, uint8_t window_size,
                  uint8_t full_screen_size, int *width, int *height)
{
    Picture_Size(mode, full_screen, window_size, full_screen_size, width, height);
    if (!full_screen)
        return;
    int w = *width, h = *height;
    switch (mode) {
    case 2:
    case 3:
    case 4: w = 640, h = 480; break;
    case 5:
    case 6:
    case 25:
    case 26: w = 848, h = 480; break;
    default: break;
    }
    *width = std::max(*width, w);
    *height = std::max(*height, h);
}

uint8_t Display_BitFlag(int bits_per_pixel, uint32_t blue_mask)
{
    const bool swapped = blue_mask > 0xFF;
    switch (bits_per_pixel) {
    case 15:
    case 16: return uint8_t(bits_per_pixel + (swapped ? 2 : 0));
    case 24:
    case 32: return uint8_t(bits_per_pixel + (swapped ? 1 : 0));
    default: return uint8_t(bits_per_pixel);
    }
}

namespace {

struct Converter_Format {
    uint8_t bitflag;
    int bits;
    uint32_t red, green, blue;
};

// What the converters write, in SDL's terms; the first row of a BitFlag is its own form. The
// 24-bit converters store red, green, blue in that byte order, which a little-endian surface
// reads as red in the low byte.
constexpr bool Little = std::endian::native == std::endian::little;
constexpr Converter_Format Converter_Formats[] = {
    {15, 15, 0x7C00, 0x03E0, 0x001F},
    {15, 16, 0x7C00, 0x03E0, 0x001F},
    {16, 16, 0xF800, 0x07E0, 0x001F},
    {24, 24, Little ? 0x0000FFu : 0xFF0000u, 0x00FF00, Little ? 0xFF0000u : 0x0000FFu},
    {32, 32, 0xFF0000, 0x00FF00, 0x0000FF},
};

} // namespace

uint8_t Served_BitFlag(int bits_per_pixel, uint32_t red_mask, uint32_t green_mask,
                       uint32_t blue_mask)
{
    for (const Converter_Format &f : Converter_Formats)
        if (f.bits == bits_per_pixel && f.red == red_mask && f.green == green_mask &&
            f.blue == blue_mask)
            return f.bitflag;
    return 0;
}

int Converter_Masks(uint8_t bitflag, uint32_t *red, uint32_t *green, uint32_t *blue)
{
    for (const Converter_Format &f : Converter_Formats) {
        if (f.bitflag == bitflag) {
            *red = f.red, *green = f.green, *blue = f.blue;
            return f.bits;
        }
    }
    return 0;
}
