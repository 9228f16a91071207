// Plain per-pixel drawing of tiles and sprites, the yardstick of the blitter tests and benchmarks,
// and a view in memory whose margins hold canaries.
#pragma once

#include "CommonIO/CommonIO.h"
#include "game/game.h"
#include "script/script.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A view of width x height pixels of `bytes` each, with `margin` rows of canary bytes before and
// after it; Install makes it the render buffer, its row table and the custom size (which only the
// custom members read).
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
            CustomWidth = CustomHeight = 0;
        }
    }
    uint8_t *View() { return block.data() + size_t(margin) * width * bytes; }
    void Install()
    {
        double_buffer = View();
        ScreenRowOff = rows.data();
        CustomWidth = width;
        CustomHeight = height;
    }
    // Fills the view (not the margins) with a pattern of its own.
    void Paint(uint32_t seed)
    {
        uint8_t *v = View();
        for (size_t i = 0; i < size_t(width) * height * bytes; i++)
            v[i] = uint8_t((i * 37 + seed) % 251 + 1);
    }
    uint32_t Get(int x, int y)
    {
        uint32_t value = 0;
        memcpy(&value, View() + (size_t(y) * width + x) * bytes, bytes);
        return value;
    }
    // True when every byte, margins and view, still holds the canary.
    bool Untouched() const
    {
        return std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == CANARY; });
    }
    void Put(int x, int y, uint32_t value)
    {
        uint8_t *p = View() + (size_t(y) * width + x) * bytes;
        memcpy(p, &value, bytes); // little-endian: the low bytes
    }
};

// The views the custom members (0 x 0 in the member lists) are tested in: the smallest they
// draw, one that is no multiple of 8, and a large one. A member table lists each custom member
// once per size, all members of a size together: YARV_CUSTOM_TEST_ROWS(list, custom rows of the
// list) gives the list's rows, its custom ones at the first size, then the custom rows at the
// others, each through YARV_CUSTOM_TEST_ROW(k, row...), which the table defines; k is the size
// index of a custom row, from which Test_Size gives its width (axis 0) or height (axis 1).
inline constexpr int CUSTOM_TEST_SIZES[3][2] = {{8, 8}, {400, 300}, {640, 480}};
constexpr int Test_Size(int fixed, int k, int axis)
{
    return fixed != 0 ? fixed : CUSTOM_TEST_SIZES[k][axis];
}
#define YARV_CUSTOM_TEST_ROW_0(...) YARV_CUSTOM_TEST_ROW(0, __VA_ARGS__)
#define YARV_CUSTOM_TEST_ROW_1(...) YARV_CUSTOM_TEST_ROW(1, __VA_ARGS__)
#define YARV_CUSTOM_TEST_ROW_2(...) YARV_CUSTOM_TEST_ROW(2, __VA_ARGS__)
#define YARV_CUSTOM_TEST_ROWS(list, custom_list) \
    list(YARV_CUSTOM_TEST_ROW_0) custom_list(YARV_CUSTOM_TEST_ROW_1) \
        custom_list(YARV_CUSTOM_TEST_ROW_2)

// A sprite frame with pixels of its own (one spare byte after them); fixtures derive from it.
struct Owned_Frame {
    std::vector<uint8_t> pixels;
    SpriteFrame frame{};

    void Frame(int w, int h, int16_t hx = 0, int16_t hy = 0, int16_t mx = 0, int16_t fy = 0)
    {
        pixels.assign(size_t(w) * h + 1, 0);
        frame.Width = uint16_t(w);
        frame.Height = uint16_t(h);
        frame.Pixels = pixels.data();
        frame.Draw_X = hx;
        frame.Draw_Y = hy;
        frame.Draw_X_Mirrored = mx;
        frame.Draw_Y_Flipped = fy;
    }
    // Every pixel its own non-zero value.
    void Numbered()
    {
        for (size_t i = 0; i + 1 < pixels.size(); i++)
            pixels[i] = uint8_t(i % 255 + 1);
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


// What ink `mode` at `alpha` stores over d for source colour s, channel by channel with the
// products multiplied out; `bytes` is the pixel size (1 stores s as it is).
inline uint32_t Reference_Ink(int bytes, int32_t mode, int32_t alpha, uint32_t d, uint32_t s)
{
    if (bytes == 1 || mode == 0)
        return s;
    const uint32_t a = uint32_t(std::clamp<int32_t>(alpha, 0, 255));
    uint32_t out = 0;
    for (int c = 0; c < (bytes == 4 ? 3 : 2); c++) {
        const uint32_t dc = (d >> (8 * c)) & 255, sc = (s >> (8 * c)) & 255;
        uint32_t v;
        if (mode == 1)
            v = std::min<uint32_t>(dc + ((a * sc) >> 8), 255);
        else if (mode == 2)
            v = (((255 - a) * dc) >> 8) + ((a * sc) >> 8);
        else
            v = dc / 2 + sc / 2;
        out |= v << (8 * c);
    }
    return out;
}

// A sprite drawn pixel by pixel at any depth, plain or turned and scaled as values[6] asks:
// returns the blitter's result and sets the drawn flag in values[6] as the blitter does. The
// turned path multiplies the frame position out for every box pixel.
inline uint8_t Reference_Sprite(CanaryView &view, const SpriteFrame &frame, int64_t camx,
                                int64_t camy, int64_t x, int64_t y, bool mirrored, bool flipped,
                                const int32_t *registers, int32_t *values)
{
    const uint32_t v = registers[REG_CURRENT_PLAYER] & 1;
    const int64_t hot_x = mirrored ? frame.Draw_X_Mirrored : frame.Draw_X;
    const int64_t hot_y = flipped ? frame.Draw_Y_Flipped : frame.Draw_Y;
    const bool turned = (values[6] & 0x2000) != 0;
    int64_t min_x = hot_x, min_y = hot_y, box_w = frame.Width, box_h = frame.Height;
    int64_t ax = 0, bx = 0, ay = 0, by = 0;
    if (turned) {
        const int64_t xs = values[11], ys = values[12];
        if (xs < 1 || xs > 65535 || ys < 1 || ys > 65535)
            return 0;
        const int a = int((-int64_t(values[10])) & 255);
        const int64_t s = Sin_Table[a], c = Cos_Table[a];
        const int64_t kxs = (xs / 2 * s) >> 8, kxc = (xs / 2 * c) >> 8;
        const int64_t kys = (ys / 2 * s) >> 8, kyc = (ys / 2 * c) >> 8;
        int64_t xs_[4], ys_[4];
        int n = 0;
        for (int64_t cx : {hot_x - 2, hot_x + frame.Width + 2})
            for (int64_t cy : {hot_y - 2, hot_y + frame.Height + 2}) {
                xs_[n] = (cx * kxc + cy * kys) >> 8;
                ys_[n++] = (cy * kyc - cx * kxs) >> 8;
            }
        min_x = *std::min_element(xs_, xs_ + 4);
        min_y = *std::min_element(ys_, ys_ + 4);
        box_w = *std::max_element(xs_, xs_ + 4) - min_x;
        box_h = *std::max_element(ys_, ys_ + 4) - min_y;
        if (box_w <= 0 || box_h <= 0)
            return 1;
        const int64_t ix = 131072 / xs, iy = 131072 / ys;
        ax = ((mirrored ? -c : c) * ix) >> 8;
        bx = ((mirrored ? -s : s) * ix) >> 8;
        ay = ((flipped ? -s : s) * iy) >> 8;
        by = ((flipped ? -c : c) * iy) >> 8;
    }
    int64_t left = x - camx + min_x, top = y - camy + min_y;
    if (!Reference_Axis(left, box_w, view.width, registers[REG_WRAP_X_ON_P0 + v] != 0,
                        registers[REG_WRAP_WIDTH_P0 + v]) ||
        !Reference_Axis(top, box_h, view.height, registers[REG_WRAP_Y_ON_P0 + v] != 0,
                        registers[REG_WRAP_HEIGHT_P0 + v]))
        return 0;
    if (values[7] < 0 || values[7] > 3)
        return 1;
    for (int64_t j = 0; j < box_h; j++)
        for (int64_t i = 0; i < box_w; i++) {
            const int64_t sx = left + i, sy = top + j;
            if (sx < 0 || sy < 0 || sx >= view.width || sy >= view.height)
                continue;
            int64_t column, row;
            if (turned) {
                const int64_t X = min_x + i, Y = min_y + j;
                const int64_t U = ax * X - bx * Y - 256 * int64_t(frame.Draw_X);
                const int64_t V = ay * X + by * Y - 256 * int64_t(frame.Draw_Y);
                column = U >> 8;
                row = V >> 8;
                if (U < 0 || V < 0 || column >= frame.Width || row >= frame.Height)
                    continue;
            } else {
                column = mirrored ? frame.Width - 1 - i : i;
                row = flipped ? frame.Height - 1 - j : j;
            }
            const uint8_t index = frame.Pixels[row * frame.Width + column];
            if (index == 0)
                continue;
            const uint32_t s = view.bytes == 1 ? index
                               : view.bytes == 2 ? LongPal[index] & 0xFFFF
                                                 : LongPal[index];
            const uint32_t d = view.Get(int(sx), int(sy));
            view.Put(int(sx), int(sy), Reference_Ink(view.bytes, values[7], values[8], d, s));
        }
    values[6] |= 0x4000;
    return 1;
}
