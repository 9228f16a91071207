// The screen converter family, written once: each member is this template with its kind, view
// size and output depth fixed, so that loop bounds, row widths and filter masks are constants;
// only the row pitch of the output (DestPitch) is given at run time.
#pragma once

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "CommonIO/buffer/members.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The loops over a view are compiled twice on x86-64, once for AVX2 (twice the lanes), and the
// processor picks at load time; the row helpers are inlined into each copy so that they take
// its instructions.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define YARV_CONVERTER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define YARV_CONVERTER_CLONES
#endif
#define YARV_ROW_INLINE [[gnu::always_inline]] inline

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

// The filters work on values of the output's width: 16-bit values (8 to a vector) for the 15-
// and 16-bit formats, whose masks clear everything above bit 15 anyway, 32-bit ones otherwise.
template <int F>
using Value = std::conditional_t<Format<F>::bytes == 2, uint16_t, uint32_t>;

// Per-channel scaled copies: the masks clear what a shift moves across a channel boundary.
template <int F>
YARV_ROW_INLINE Value<F> Half(Value<F> p) { return Value<F>((p >> 1) & Format<F>::half); }
template <int F>
YARV_ROW_INLINE Value<F> Quarter(Value<F> p) { return Value<F>((p >> 2) & Format<F>::quarter); }
template <int F>
YARV_ROW_INLINE Value<F> Eighth(Value<F> p) { return Value<F>((p >> 3) & Format<F>::eighth); }

// Stores output pixel x of a row: 16- and 32-bit values little-endian, 24-bit ones high byte
// first. Rows are written through restrict pointers: the frame buffer never overlaps the render
// buffer, nor the upper row of a pair the lower one (the presentation code sees to that), and
// saying so lets the compiler keep the source in registers and vectorise.
template <int F>
YARV_ROW_INLINE void Put(uint8_t *__restrict row, ptrdiff_t x, uint32_t v)
{
    uint8_t *p = row + x * Format<F>::bytes;
    if constexpr (F == 8) {
        p[0] = uint8_t(v);
    } else if constexpr (F == 24) {
        p[0] = uint8_t(v >> 16);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v);
    } else if constexpr (Format<F>::bytes == 2 && std::endian::native == std::endian::little) {
        const uint16_t pixel = uint16_t(v);
        memcpy(p, &pixel, 2);
    } else if constexpr (std::endian::native == std::endian::little) {
        memcpy(p, &v, 4);
    } else {
        for (int b = 0; b < Format<F>::bytes; b++)
            p[b] = uint8_t(v >> (8 * b));
    }
}

// Output pixels 2x and 2x + 1 of a row, both v.
template <int F>
YARV_ROW_INLINE void Put_Twice(uint8_t *__restrict row, ptrdiff_t x, uint32_t v)
{
    Put<F>(row, 2 * x, v);
    Put<F>(row, 2 * x + 1, v);
}

// v into every output position of source pixel x: 1, 4, 2 or 2 of them by kind.
template <ConverterKind K, int F>
YARV_ROW_INLINE void Put_All(uint8_t *__restrict upper, uint8_t *__restrict lower, ptrdiff_t x,
                             uint32_t v)
{
    if constexpr (K == ConverterKind::Normal) {
        Put<F>(upper, x, v);
    } else {
        Put_Twice<F>(upper, x, v);
        if constexpr (K == ConverterKind::Double)
            Put_Twice<F>(lower, x, v);
    }
}

// Sources: pixel i of the view (negative or past the view for the neighbour rows).
struct IndexSource {   // the palette index itself (8-bit output)
    const uint8_t *pixels;
    uint32_t operator[](ptrdiff_t i) const { return pixels[i]; }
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

template <typename T>
struct RowSource {   // a row already looked up
    const T *values;
    uint32_t operator[](ptrdiff_t i) const { return values[i]; }
};

template <typename Src>
concept Direct = requires { Src::direct; };

template <ConverterKind K, int W, int F>
struct Layout {
    // Bytes of one output row, and of the row pitch when the output is packed.
    static constexpr ptrdiff_t packed =
        ptrdiff_t(K == ConverterKind::Normal ? W : 2 * W) * Format<F>::bytes;
    // The row pitch of this call's output.
    static ptrdiff_t Pitch() { return DestPitch > 0 ? DestPitch : packed; }
    // How far the cursors move per source row: two output rows where each source row makes two.
    static constexpr ptrdiff_t Step(ptrdiff_t pitch)
    {
        return K == ConverterKind::Normal || K == ConverterKind::Wide ? pitch : 2 * pitch;
    }
};

// Hands pixel x of row r of the view to take(x, value), x from 0 to W - 1.
template <int W, int F, typename Src, typename Take>
YARV_ROW_INLINE void For_Row(const Src src, int r, Take take)
{
    const ptrdiff_t row = ptrdiff_t(r) * W;
    constexpr bool little = std::endian::native == std::endian::little;
    if constexpr (std::is_same_v<Src, PaletteSource> && little && W % 8 == 0) {
        // Eight indices per load, so that the lookups alone set the pace.
        for (int x = 0; x < W; x += 8) {
            uint64_t eight;
            memcpy(&eight, src.index + row + x, 8);
            for (int k = 0; k < 8; k++)
                take(x + k, Value<F>(src.palette[(eight >> (8 * k)) & 255]));
        }
    } else {
        for (int x = 0; x < W; x++)
            take(x, Value<F>(src[row + x]));
    }
}

// Row r of the view into line[0..W - 1].
template <int W, int F, typename Src>
YARV_ROW_INLINE void Load_Row(const Src src, int r, Value<F> *__restrict line)
{
    For_Row<W, F>(src, r, [line](int x, Value<F> v) { line[x] = v; });
}

// Filter 0: C into every output position, for source row `row`.
template <ConverterKind K, int W, int F, typename Src>
YARV_ROW_INLINE void Copy_Row(const Src src, ptrdiff_t row, uint8_t *__restrict upper,
                              uint8_t *__restrict lower)
{
    for (int x = 0; x < W; x++)
        Put_All<K, F>(upper, lower, x, src[row + x]);
}

template <ConverterKind K, int W, int H, int F, typename Src>
YARV_CONVERTER_CLONES void Copy(const Src src, uint8_t *upper, uint8_t *lower, ptrdiff_t pitch)
{
    using L = Layout<K, W, F>;
    const ptrdiff_t step = L::Step(pitch);
    if constexpr (K == ConverterKind::Normal && (Direct<Src> || F == 8)) {
        // The source already holds output values, row after row: one block copy, or one per row
        // into padded rows.
        if (pitch == L::packed) {
            memcpy(upper, src.pixels, size_t(L::packed) * H);
        } else {
            for (int y = 0; y < H; y++, upper += step)
                memcpy(upper, src.pixels + y * L::packed, size_t(L::packed));
        }
    } else if constexpr (K == ConverterKind::Normal && std::is_same_v<Src, PaletteSource>) {
        for (int y = 0; y < H; y++, upper += step)
            For_Row<W, F>(src, y, [upper](int x, Value<F> v) { Put<F>(upper, x, v); });
    } else if constexpr (std::is_same_v<Src, PaletteSource>) {
        // The lookups first, then the doubled stores from the finished row, which vectorise.
        Value<F> line[W];
        for (int y = 0; y < H; y++, upper += step, lower += step) {
            Load_Row<W, F>(src, y, line);
            Copy_Row<K, W, F>(RowSource<Value<F>>{line}, 0, upper, lower);
        }
    } else {
        for (int y = 0; y < H; y++, upper += step, lower += step)
            Copy_Row<K, W, F>(src, ptrdiff_t(y) * W, upper, lower);
    }
}

// Filters 1 (TV blur) and 2 (anti-alias) on one source row: `line` holds the row with the pixel
// before it and the one after it at its ends, `above` and `below` the rows around it. The terms
// of each sum weigh one in all, so no channel overflows into the next.
template <ConverterKind K, int W, int F, int Filter>
YARV_ROW_INLINE void Smooth_Row(const Value<F> *__restrict above, const Value<F> *__restrict line,
                                const Value<F> *__restrict below, uint8_t *__restrict upper,
                                uint8_t *__restrict lower)
{
    using V = Value<F>;
    for (int x = 0; x < W; x++) {
        const V c = line[x + 1], l = line[x], r = line[x + 2];
        const V u = above[x + 1], d = below[x + 1];
        const V hc = Half<F>(c);
        if constexpr (Filter == 1) {
            Put_All<K, F>(upper, lower, x, V(hc + Quarter<F>(l) + Quarter<F>(r)));
        } else if constexpr (K == ConverterKind::Normal) {
            Put<F>(upper, x, V(hc + Eighth<F>(l) + Eighth<F>(r) + Eighth<F>(u) + Eighth<F>(d)));
        } else if constexpr (K == ConverterKind::Double) {
            const V ql = Quarter<F>(l), qr = Quarter<F>(r);
            const V qu = Quarter<F>(u), qd = Quarter<F>(d);
            Put<F>(upper, 2 * x, V(hc + ql + qu));
            Put<F>(upper, 2 * x + 1, V(hc + qr + qu));
            Put<F>(lower, 2 * x, V(hc + ql + qd));
            Put<F>(lower, 2 * x + 1, V(hc + qr + qd));
        } else if constexpr (K == ConverterKind::ScanLine) {
            const V middle = V(hc + Eighth<F>(u) + Eighth<F>(d));
            Put<F>(upper, 2 * x, V(middle + Quarter<F>(l)));
            Put<F>(upper, 2 * x + 1, V(middle + Quarter<F>(r)));
        } else {
            const V middle = V(hc + Eighth<F>(c) + Eighth<F>(u) + Eighth<F>(d));
            Put<F>(upper, 2 * x, V(middle + Eighth<F>(l)));
            Put<F>(upper, 2 * x + 1, V(middle + Eighth<F>(r)));
        }
    }
}

// Each source pixel is read once into one of three rolling rows; a row's first and last slots
// hold the neighbours across the row ends (the last pixel of the row above, the first of the
// row below).
template <ConverterKind K, int W, int H, int F, int Filter, typename Src>
YARV_CONVERTER_CLONES void Smooth(const Src src, uint8_t *upper, uint8_t *lower, ptrdiff_t pitch)
{
    const ptrdiff_t step = Layout<K, W, F>::Step(pitch);
    Value<F> rows[3][W + 2];
    Value<F> *above = rows[0], *line = rows[1], *below = rows[2];
    Load_Row<W, F>(src, -1, above + 1);
    Load_Row<W, F>(src, 0, line + 1);
    for (int y = 0; y < H; y++, upper += step, lower += step) {
        Load_Row<W, F>(src, y + 1, below + 1);
        line[0] = above[W];
        line[W + 1] = below[1];
        Smooth_Row<K, W, F, Filter>(above, line, below, upper, lower);
        Value<F> *spare = above;
        above = line;
        line = below;
        below = spare;
    }
}

template <ConverterKind K, int W, int H, int F, typename Src>
void Run(const Src &src, uint8_t filter)
{
    const ptrdiff_t pitch = Layout<K, W, F>::Pitch();
    switch (filter) {
    case 0: Copy<K, W, H, F>(src, DestBB, DestBB2, pitch); break;
    case 1: Smooth<K, W, H, F, 1>(src, DestBB, DestBB2, pitch); break;
    case 2: Smooth<K, W, H, F, 2>(src, DestBB, DestBB2, pitch); break;
    }
}

// One call of a member: one view from SrcDB (Curr_DB for 16-bit direct colour), SrcDB moved on
// by the view it read.
template <ConverterKind K, int W, int H, int F>
void Convert()
{
    if constexpr (F == 8) {
        // No palette, no filter.
        Copy<K, W, H, F>(IndexSource{SrcDB}, DestBB, DestBB2, Layout<K, W, F>::Pitch());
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
