// The screen converter family, written once: each member is this template with its kind, view
// size and output depth fixed, so that pitches, loop bounds and filter masks are constants.
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/members.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace screen_convert {

// Output formats by depth. 33 is the 32-bit display whose channels sit one byte higher
// (BitFlag 33): the 32-bit members run as it, with the filter masks moved up to match.
template <int F>
struct Format {
    static constexpr int bytes = F == 33 ? 4 : Depth_Bytes(F);
    static constexpr int up = F == 33 ? 8 : 0;
    // Masks of the half, quarter and eighth terms.
    static constexpr uint32_t half = F == 15 ? 0x3DEF : F == 16 ? 0x7BEF : 0x7F7F7Fu << up;
    static constexpr uint32_t quarter = F == 15 ? 0x3CE7 : F == 16 ? 0x39E7 : 0x3F3F3Fu << up;
    static constexpr uint32_t eighth = F == 15 ? 0x0C63 : F == 16 ? 0x18E3 : 0x1F1F1Fu << up;
};

// Per-channel scaled copies: the masks clear what a shift moves across a channel boundary.
template <int F>
inline uint32_t Half(uint32_t p) { return (p >> 1) & Format<F>::half; }
template <int F>
inline uint32_t Quarter(uint32_t p) { return (p >> 2) & Format<F>::quarter; }
template <int F>
inline uint32_t Eighth(uint32_t p) { return (p >> 3) & Format<F>::eighth; }

// Stores output pixel x of a row: 16- and 32-bit values little-endian, 24-bit ones high byte
// first.
template <int F>
inline void Put(uint8_t *row, int x, uint32_t v)
{
    uint8_t *p = row + ptrdiff_t(x) * Format<F>::bytes;
    if constexpr (F == 8) {
        p[0] = uint8_t(v);
    } else if constexpr (F == 24) {
        p[0] = uint8_t(v >> 16);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v);
    } else if constexpr (std::endian::native == std::endian::little) {
        memcpy(p, &v, Format<F>::bytes);
    } else {
        for (int b = 0; b < Format<F>::bytes; b++)
            p[b] = uint8_t(v >> (8 * b));
    }
}

// Sources: pixel i of the view (negative or past the view for the neighbour rows).
struct IndexSource {   // the palette index itself (8-bit output)
    const uint8_t *index;
    uint32_t operator[](ptrdiff_t i) const { return index[i]; }
};
struct PaletteSource {   // a palette index looked up in LongPal
    const uint8_t *index;
    const uint32_t *palette;
    uint32_t operator[](ptrdiff_t i) const { return palette[index[i]]; }
};
template <typename T>
struct DirectSource {   // output values as they are, 16 or 32 bits
    static constexpr bool direct = true;
    const uint8_t *pixels;
    uint32_t operator[](ptrdiff_t i) const
    {
        T v;
        memcpy(&v, pixels + i * ptrdiff_t(sizeof(T)), sizeof(T));
        return v;
    }
};

template <typename Src>
concept Direct = requires { Src::direct; };

template <ConverterKind K, int W, int F>
struct Layout {
    // Output row pitch in bytes, and how far the cursors move per source row.
    static constexpr ptrdiff_t pitch = ptrdiff_t(K == ConverterKind::Normal ? W : 2 * W) * Format<F>::bytes;
    static constexpr ptrdiff_t step =
        K == ConverterKind::Normal || K == ConverterKind::Wide ? pitch : 2 * pitch;
};

// Filter 0: C into every output position of the kind.
template <ConverterKind K, int W, int H, int F, typename Src>
void Copy(const Src &src, uint8_t *upper, uint8_t *lower)
{
    using L = Layout<K, W, F>;
    if constexpr (K == ConverterKind::Normal && Direct<Src>) {
        memcpy(upper, src.pixels, size_t(L::pitch) * H);   // already output values: a block copy
        return;
    }
    for (int y = 0; y < H; y++, upper += L::step, lower += L::step) {
        const ptrdiff_t row = ptrdiff_t(y) * W;
        if constexpr (K == ConverterKind::Normal) {
            for (int x = 0; x < W; x++)
                Put<F>(upper, x, src[row + x]);
        } else {
            for (int x = 0; x < W; x++) {
                const uint32_t v = src[row + x];
                Put<F>(upper, 2 * x, v);
                Put<F>(upper, 2 * x + 1, v);
            }
            if constexpr (K == ConverterKind::Double)
                memmove(lower, upper, size_t(L::pitch));
        }
    }
}

// Row r of the view into line[1..W].
template <int W, typename Src>
inline void Load_Row(const Src &src, int r, uint32_t *line)
{
    const ptrdiff_t row = ptrdiff_t(r) * W;
    for (int x = 0; x < W; x++)
        line[x + 1] = src[row + x];
}

// Filters 1 (TV blur) and 2 (anti-alias). Each source pixel is read once into one of three
// rolling rows; a row's first and last slots hold the neighbours across the row ends (the last
// pixel of the row above, the first of the row below).
template <ConverterKind K, int W, int H, int F, int Filter, typename Src>
void Smooth(const Src &src, uint8_t *upper, uint8_t *lower)
{
    using L = Layout<K, W, F>;
    uint32_t rows[3][W + 2];
    uint32_t *above = rows[0], *line = rows[1], *below = rows[2];
    Load_Row<W>(src, -1, above);
    Load_Row<W>(src, 0, line);
    for (int y = 0; y < H; y++, upper += L::step, lower += L::step) {
        Load_Row<W>(src, y + 1, below);
        line[0] = above[W];
        line[W + 1] = below[1];
        for (int x = 0; x < W; x++) {
            const uint32_t c = line[x + 1], l = line[x], r = line[x + 2];
            const uint32_t u = above[x + 1], d = below[x + 1];
            const uint32_t hc = Half<F>(c);
            if constexpr (Filter == 1) {
                const uint32_t v = hc + Quarter<F>(l) + Quarter<F>(r);
                if constexpr (K == ConverterKind::Normal) {
                    Put<F>(upper, x, v);
                } else {
                    Put<F>(upper, 2 * x, v);
                    Put<F>(upper, 2 * x + 1, v);
                    if constexpr (K == ConverterKind::Double) {
                        Put<F>(lower, 2 * x, v);
                        Put<F>(lower, 2 * x + 1, v);
                    }
                }
            } else if constexpr (K == ConverterKind::Normal) {
                Put<F>(upper, x, hc + Eighth<F>(l) + Eighth<F>(r) + Eighth<F>(u) + Eighth<F>(d));
            } else if constexpr (K == ConverterKind::Double) {
                const uint32_t ql = Quarter<F>(l), qr = Quarter<F>(r);
                const uint32_t qu = Quarter<F>(u), qd = Quarter<F>(d);
                Put<F>(upper, 2 * x, hc + ql + qu);
                Put<F>(upper, 2 * x + 1, hc + qr + qu);
                Put<F>(lower, 2 * x, hc + ql + qd);
                Put<F>(lower, 2 * x + 1, hc + qr + qd);
            } else if constexpr (K == ConverterKind::ScanLine) {
                const uint32_t middle = hc + Eighth<F>(u) + Eighth<F>(d);
                Put<F>(upper, 2 * x, middle + Quarter<F>(l));
                Put<F>(upper, 2 * x + 1, middle + Quarter<F>(r));
            } else {
                const uint32_t middle = hc + Eighth<F>(c) + Eighth<F>(u) + Eighth<F>(d);
                Put<F>(upper, 2 * x, middle + Eighth<F>(l));
                Put<F>(upper, 2 * x + 1, middle + Eighth<F>(r));
            }
        }
        uint32_t *spare = above;
        above = line;
        line = below;
        below = spare;
    }
}

template <ConverterKind K, int W, int H, int F, typename Src>
void Run(const Src &src, uint8_t filter)
{
    switch (filter) {
    case 0: Copy<K, W, H, F>(src, DestBB, DestBB2); break;
    case 1: Smooth<K, W, H, F, 1>(src, DestBB, DestBB2); break;
    case 2: Smooth<K, W, H, F, 2>(src, DestBB, DestBB2); break;
    }
}

// One call of a member: one view from SrcDB (Curr_DB for 16-bit direct colour), SrcDB moved on
// by the view it read.
template <ConverterKind K, int W, int H, int F>
void Convert()
{
    if constexpr (F == 8) {
        Copy<K, W, H, F>(IndexSource{SrcDB}, DestBB, DestBB2);   // no palette, no filter
        SrcDB += W * H;
    } else {
        const uint8_t filter = TVBlur;
        if (filter > 2)
            return;
        if constexpr (F == 16) {
            if (ColorMode != 0) {
                Run<K, W, H, F>(DirectSource<uint16_t>{reinterpret_cast<const uint8_t *>(Curr_DB)},
                                filter);
                return;
            }
        } else if constexpr (F == 32 || F == 33) {
            if (ColorMode != 0) {
                Run<K, W, H, F>(DirectSource<uint32_t>{SrcDB}, filter);
                SrcDB += W * H * 4;
                return;
            }
        }
        Run<K, W, H, F>(PaletteSource{SrcDB, LongPal}, filter);
        SrcDB += W * H;
    }
}

template <ConverterKind K, int W, int H, int Depth>
void Member()
{
    if constexpr (Depth == 32) {
        if (BitFlag == 33) {
            Convert<K, W, H, 33>();
            return;
        }
    }
    Convert<K, W, H, Depth>();
}

} // namespace screen_convert

#define YARV_DEFINE_SCREEN_CONVERTER(kind, w, h, depth) \
    void SCREEN_CONVERTER_NAME(kind, w, h, depth)() \
    { \
        screen_convert::Member<ConverterKind::kind, w, h, depth>(); \
    }
