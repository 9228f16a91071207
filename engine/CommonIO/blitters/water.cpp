// The water effect: everything drawn so far below the water line takes the water colours.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/blitters/rows.h"

#include "script/script.h"

#include <algorithm>

namespace {

// Bit 7 selects an index's water copy in the 8-bit palettes; indices 128-255 stay.
YARV_BLITTER_CLONES void Water_Row_8(uint8_t *row, int64_t n)
{
    for (int64_t i = 0; i < n; i++)
        row[i] |= 0x80;
}

// Half of each channel plus the tint, one plain 32-bit addition (a channel whose sum passes 255
// carries into the next one, as the format has always done).
YARV_BLITTER_CLONES void Water_Row_32(uint32_t *row, int64_t n, uint32_t tint)
{
    for (int64_t i = 0; i < n; i++)
        row[i] = ((row[i] >> 1) & 0x7F7F7F7Fu) + tint;
}

} // namespace

void Draw_Water()
{
    if (!double_buffer || !ScreenRowOff)
        return;
    // Far-off camera and water line values would overflow 32 bits.
    const int64_t width = std::clamp<int64_t>(Registers[REG_VIEW_WIDTH], 0, Mode_View_Width);
    const int64_t height = std::clamp<int64_t>(Registers[REG_VIEW_HEIGHT], 0, Mode_View_Height);
    const int64_t top = Registers[REG_CAMERA_Y];
    const int64_t line = Registers[REG_WATER_LINE];
    // A line at or below the view's bottom row leaves nothing under water.
    const int64_t first = std::max<int64_t>(line - top, 0);
    if (first >= height)
        return;
    // Whole rows of the view lie end to end: one span then, rather than a call per row.
    const bool whole_rows = width == Mode_View_Width;
    const int64_t span = whole_rows ? width * (height - first) : width;
    const int64_t last = whole_rows ? first + 1 : height;
    if (ColorMode == 0) {
        for (int64_t y = first; y < last; y++)
            Water_Row_8(double_buffer + ScreenRowOff[y], span);
        return;
    }
    // The tint of the view's own bank, whichever bank the palette pointers were left on.
    const uint32_t bank = uint32_t(Registers[REG_PALETTE_BANK]) & 1;
    const uint32_t tint = Pack_Colour(Water_Colors + bank * 3);
    uint32_t *pixels = reinterpret_cast<uint32_t *>(double_buffer);
    for (int64_t y = first; y < last; y++)
        Water_Row_32(pixels + ScreenRowOff[y], span, tint);
}
