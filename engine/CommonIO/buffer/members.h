// What the presentation code knows of each screen converter: its kind, view size and depth.
#pragma once

#include "CommonIO/buffer/buffer.h"

#include <cstdint>

enum class ConverterKind : uint8_t { Normal, Double, ScanLine, Wide };

// Bytes per output pixel of a converter depth (8, 15, 16, 24, 32).
constexpr int Depth_Bytes(int depth)
{
    return depth == 8 ? 1 : depth <= 16 ? 2 : depth == 24 ? 3 : 4;
}

struct ConverterMember {
    ScreenConverter convert;
    ConverterKind kind;
    int width;   // of the source view, in pixels
    int height;
    int depth;   // 8, 15, 16, 24 or 32 bits per output pixel

    // Bytes per output pixel.
    int Bytes() const { return Depth_Bytes(depth); }
    // Bytes per output row.
    int64_t Pitch() const
    {
        return int64_t(kind == ConverterKind::Normal ? width : 2 * width) * Bytes();
    }
    // One past the last frame-buffer byte a call writes, with DestBB at byte `upper` and DestBB2
    // at byte `lower` of the frame buffer (the lower one counts for the double kind only).
    int64_t End(int64_t upper, int64_t lower) const;
    // The first frame-buffer byte a call writes.
    int64_t Start(int64_t upper, int64_t lower) const;
};

// The member with this entry point, or null when it is none of the family.
const ConverterMember *Find_Converter(ScreenConverter convert);
// The member of this kind, size and depth, or null when the family has none.
const ConverterMember *Find_Converter(ConverterKind kind, int width, int height, int depth);
