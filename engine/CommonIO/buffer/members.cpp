/*
 * Expands the converter list into one table of entry points with their kind, size and depth, which
 * both lookups search linearly; End and Start bound the frame-buffer bytes one call writes.
 */
#include "CommonIO/buffer/members.h"

#include <algorithm>

namespace {

#define YARV_CONVERTER_MEMBER(kind, w, h, depth) \
    {SCREEN_CONVERTER_NAME(kind, w, h, depth), ConverterKind::kind, w, h, depth},
const ConverterMember Members[] = {SCREEN_CONVERTERS(YARV_CONVERTER_MEMBER)};
#undef YARV_CONVERTER_MEMBER

} // namespace

int64_t ConverterMember::End(int64_t upper, int64_t lower) const
{
    const int64_t rows = height;
    switch (kind) {
    case ConverterKind::Normal:
    // Example: 320x240 at 32 bits has a pitch of 1280, so the call ends at upper + 307200.
    case ConverterKind::Wide: return upper + rows * Pitch();
    // Every second output row, the last pair's lower row not included.
    case ConverterKind::ScanLine: return upper + (2 * rows - 1) * Pitch();
    case ConverterKind::Double: break;
    }
    // Double output ends after the later of its two destinations.
    return std::max(upper, lower) + (2 * rows - 1) * Pitch();
}

int64_t ConverterMember::Start(int64_t upper, int64_t lower) const
{
    return kind == ConverterKind::Double ? std::min(upper, lower) : upper;
}

const ConverterMember *Find_Converter(ScreenConverter convert)
{
    // The first match wins.
    for (const ConverterMember &m : Members)
        if (m.convert == convert)
            return &m;
    return nullptr;
}

const ConverterMember *Find_Converter(ConverterKind kind, int width, int height, int depth)
{
    for (const ConverterMember &m : Members)
        if (m.kind == kind && m.width == width && m.height == height && m.depth == depth)
            return &m;
    return nullptr;
}
