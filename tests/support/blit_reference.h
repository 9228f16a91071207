// Plain per-pixel drawing of tiles and sprites, the yardstick of the blitter tests and benchmarks,
// and a view in memory whose margins hold canaries.
#pragma once

#include "CommonIO/CommonIO.h"
#include "game/game.h"
#include "script/script.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A view of width x height pixels of `bytes` each, with `margin` rows of canary bytes before and
// after it; Install makes it the render buffer and its row table.
struct CanaryView {
    static constexpr uint8_t CANARY = 0xA5;
    int width, height, bytes, margin;
    std::vector<uint8_t> block;
    std::vector<int> rows;

    CanaryView(int w, int h, int pixel_bytes, int margin_rows = 2)
        : width(w), height(h), bytes(pixel_bytes), margin(margin_rows),
          block(size_t(w) * (h + 2 * margin_rows) * pixel_bytes, CANARY), rows(h)
    {
        for (int y = 0; y < h; y++)
            rows[y] = y * w;
    }
    CanaryView(const CanaryView &) = delete;
    CanaryView &operator=(const CanaryView &) = delete;
    ~CanaryView()
    {
        if (double_buffer == View()) {
            double_buffer = nullptr;
            ScreenRowOff = nullptr;
        }
    }
    uint8_t *View() { return block.data() + size_t(margin) * width * bytes; }
    void Install()
    {
        double_buffer = View();
        ScreenRowOff = rows.data();
    }
    // Fills the view (not the margins) with a pattern of its own.
    void Paint(uint32_t seed)
    {
        uint8_t *v = View();
        for (size_t i = 0; i < size_t(width) * height * bytes; i++)
            v[i] = uint8_t((i * 37 + seed) % 251 + 1);
    }
    void Put(int x, int y, uint32_t value)
    {
        uint8_t *p = View() + (size_t(y) * width + x) * bytes;
        memcpy(p, &value, bytes); // little-endian: the low bytes
    }
};

// A tile drawn pixel by pixel at view position (sx, sy): index (1 byte per pixel) or LongPal
// entry, index 0 skipped unless opaque.
inline void Reference_Tile(CanaryView &view, const uint8_t *pixels, int64_t sx, int64_t sy,
                           bool opaque)
{
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) {
            const int64_t x = sx + c, y = sy + r;
            const uint8_t index = pixels[r * 8 + c];
            if (x < 0 || y < 0 || x >= view.width || y >= view.height || (!opaque && index == 0))
                continue;
            view.Put(int(x), int(y), view.bytes == 1 ? index : LongPal[index]);
        }
}

// A sprite's box against the view on one axis, moved by one wrap span when the level wraps;
// false when it stays out of the view.
inline bool Reference_Axis(int64_t &edge, int64_t size, int64_t limit, bool wraps, int64_t span)
{
    const auto overlaps = [&](int64_t e) { return e + size > 0 && e < limit; };
    for (int64_t candidate : {edge, edge - span, edge + span}) {
        if (overlaps(candidate)) {
            edge = candidate;
            return true;
        }
        if (!wraps)
            return false;
    }
    return false;
}

// An 8-bit sprite drawn pixel by pixel; returns the blitter's result and sets the drawn flag in
// values[6] as the blitter does.
inline uint8_t Reference_Sprite(CanaryView &view, const SpriteFrame &frame, int64_t camx,
                                int64_t camy, int64_t x, int64_t y, bool mirrored, bool flipped,
                                const int32_t *registers, int32_t *values)
{
    const uint32_t v = registers[REG_CURRENT_PLAYER] & 1;
    int64_t left = x - camx + (mirrored ? frame.Draw_X_Mirrored : frame.Draw_X);
    int64_t top = y - camy + (flipped ? frame.Draw_Y_Flipped : frame.Draw_Y);
    if (!Reference_Axis(left, frame.Width, view.width, registers[REG_WRAP_X_ON_P0 + v] != 0,
                        registers[REG_WRAP_WIDTH_P0 + v]) ||
        !Reference_Axis(top, frame.Height, view.height, registers[REG_WRAP_Y_ON_P0 + v] != 0,
                        registers[REG_WRAP_HEIGHT_P0 + v]))
        return 0;
    if (values[7] < 0 || values[7] > 3)
        return 1;
    for (int r = 0; r < frame.Height; r++)
        for (int c = 0; c < frame.Width; c++) {
            const int64_t sx = left + c, sy = top + r;
            if (sx < 0 || sy < 0 || sx >= view.width || sy >= view.height)
                continue;
            const int source_c = mirrored ? frame.Width - 1 - c : c;
            const int source_r = flipped ? frame.Height - 1 - r : r;
            const uint8_t index = frame.Pixels[source_r * frame.Width + source_c];
            if (index != 0)
                view.Put(int(sx), int(sy), index);
        }
    values[6] |= 0x4000;
    return 1;
}
