// Choosing the screen converters for the draw mode and presenting each finished frame.
#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "CommonIO/buffer/members.h"
#include "script/script.h"

#include <cstring>

ScreenConverter BufferNormal;
ScreenConverter BufferDouble;
ScreenConverter BufferScanLine;
ScreenConverter BufferWide;
ScreenConverter BufferBigEdit;
int32_t border;
int32_t border2;
int32_t NextBuffer;

uint8_t *SrcDB;
uint8_t *DestBB;
uint8_t *DestBB2;
int32_t DestPitch;
uint16_t *Curr_DB;

// Until the first draw mode is set: what draw mode 0 chooses on the start-up display (32 bits),
// so that no slot is ever empty; in place before main runs.
void Reset_CommonIO_Buffer()
{
    BufferNormal = BufferNormal_320_240_32;
    BufferDouble = BufferDouble_320_240_32;
    BufferScanLine = BufferScanLine_320_240_32;
    BufferWide = BufferWide_320_240_32;
    BufferBigEdit = BufferNormal_640_480_32;
    border = 0;
    border2 = 320 * 4;
    NextBuffer = 76800 * 4;
    SrcDB = DestBB = DestBB2 = nullptr;
    DestPitch = 0;
    Curr_DB = nullptr;
}

namespace {

[[maybe_unused]] const bool StartUpChoice = (Reset_CommonIO_Buffer(), true);

// The converter depth for a display format: the swapped-channel formats use the members of
// their size, as LongPal already holds their packing; 0 when no member fits.
int Converter_Depth(uint8_t bitflag)
{
    switch (bitflag) {
    case 8: return 8;
    case 15:
    case 17: return 15;
    case 16:
    case 18: return 16;
    case 24:
    case 25: return 24;
    case 32:
    case 33: return 32;
    default: return 0;
    }
}

ScreenConverter Converter_Of(ConverterKind kind, int width, int height, int depth)
{
    return Find_Converter(kind, width, height, depth)->convert;
}

void Select_View_Palette(uint8_t view)
{
    Registers[REG_PALETTE_BANK] = view;
    SetPalettePtr(view);
}

// Source bytes one call of the member reads from the render buffer.
int64_t View_Bytes(const ConverterMember &m)
{
    const int64_t pixels = int64_t(m.width) * m.height;
    if (m.depth == 8 || m.depth == 15 || m.depth == 24 || ColorMode == 0)
        return pixels;
    return pixels * (m.depth == 16 ? 2 : 4);
}

// One call of the member with the destinations at these offsets of the packed frame (rows of
// the member's output width), skipped when its output would not lie wholly inside the frame
// buffer. A frame buffer with rows of its own pitch takes each packed row at the same row and
// column of its own, so the passes must start at row starts there. False when it was skipped.
bool Convert_Pass(const ConverterMember &m, int64_t upper, int64_t lower)
{
    if (!ScreenBuffer || m.Start(upper, lower) < 0)
        return false;
    const int64_t packed = m.Pitch();
    // The rows of a doubled pair are written side by side and must not overlap.
    const bool pair = m.kind == ConverterKind::Double;
    if (pair && (lower - upper < packed && upper - lower < packed))
        return false;
    const int64_t pitch = ScreenPitch != 0 ? ScreenPitch : packed;
    if (pitch < packed)
        return false;
    if (pitch != packed && (upper % packed != 0 || (pair && lower % packed != 0)))
        return false;
    const auto at = [packed, pitch](int64_t offset) {
        return offset / packed * pitch + offset % packed;
    };
    // The last row written ends the pass.
    if (at(m.End(upper, lower) - packed) + packed > ScreenBufferSize)
        return false;
    DestBB = ScreenBuffer + at(upper);
    DestBB2 = ScreenBuffer + at(lower);
    DestPitch = int32_t(pitch);
    m.convert();
    DestPitch = 0;
    return true;
}

} // namespace

void SetBufferFunc()
{
    const int depth = Converter_Depth(BitFlag);
    if (depth == 0)
        return;
    const int32_t b = Depth_Bytes(depth);
    int width, height;
    ConverterKind twice = ConverterKind::Double, scan = ConverterKind::ScanLine;
    ConverterKind wide = ConverterKind::Wide;
    switch (Registers[REG_DRAW_MODE]) {
    case 0:
    case 2:
    case 20:
        width = 320, height = 240;
        NextBuffer = 76800 * b;
        break;
    case 1:
    case 3:
        width = 320, height = 224;
        NextBuffer = 76800 * b;   // the picture sits in a 240-row frame
        break;
    case 5:
    case 6:
    case 25:
    case 26:
        // The two-view 424 modes too: the previous mode's members would read rows of another
        // width.
        width = 424, height = 240;
        scan = ConverterKind::Double, wide = ConverterKind::Normal;
        NextBuffer = 101760 * b;
        break;
    case 4:
        width = 640, height = 480;
        twice = scan = wide = ConverterKind::Normal;
        NextBuffer = 307200 * (b < 2 ? 2 : b);
        break;
    default: return;
    }
    BufferNormal = Converter_Of(ConverterKind::Normal, width, height, depth);
    BufferDouble = Converter_Of(twice, width, height, depth);
    BufferScanLine = Converter_Of(scan, width, height, depth);
    BufferWide = Converter_Of(wide, width, height, depth);
    BufferBigEdit = Converter_Of(ConverterKind::Normal, 640, 480, depth);
    border *= b;
    border2 *= b;
}

namespace {

// Which member Show_Buffer runs and where its passes start in the frame buffer (bytes).
struct Show_Plan {
    ScreenConverter slot;
    int64_t upper, lower, second;
    bool two_views;
};

Show_Plan Plan_Show(uint8_t scaling)
{
    const bool two_views = Registers[REG_DRAW_MODE] == 2;
    if (FullScreen != 0 && two_views)
        return {BufferWide, 2 * int64_t(border), 2 * int64_t(border), 2 * int64_t(NextBuffer), true};
    if (scaling == 1)
        return {BufferDouble, 2 * int64_t(border), 2 * int64_t(border2), 4 * int64_t(NextBuffer),
                two_views};
    if (scaling == 2)
        return {BufferScanLine, 4 * int64_t(border), 2 * int64_t(border2), 4 * int64_t(NextBuffer),
                two_views};
    return {BufferNormal, border, border, NextBuffer, two_views};
}

} // namespace

void Show_Buffer_Size(uint8_t scaling, int *width, int *height)
{
    const Show_Plan plan = Plan_Show(scaling);
    const ConverterMember *m = Find_Converter(plan.slot);
    if (!m) {
        *width = *height = 0;
        return;
    }
    // A 224-row view sits in a frame of 240 rows.
    const int frame = m->height == 224 ? 240 : m->height;
    const bool wide = m->kind != ConverterKind::Normal;
    const bool tall = m->kind == ConverterKind::Double || m->kind == ConverterKind::ScanLine;
    *width = m->width * (wide ? 2 : 1);
    *height = frame * (tall ? 2 : 1) * (plan.two_views ? 2 : 1);
}

void Show_Buffer()
{
    Curr_DB = reinterpret_cast<uint16_t *>(double_buffer);   // never a buffer from an old mode
    SrcDB = double_buffer;
    Select_View_Palette(0);
    const Show_Plan plan = Plan_Show(videodouble);
    const int64_t upper = plan.upper, lower = plan.lower, second = plan.second;
    const bool two_views = plan.two_views;

    // Nothing is converted when the views would read past the render buffer (a draw mode
    // without a picture, or converters of another mode).
    const ConverterMember *m = Find_Converter(plan.slot);
    const int views = two_views ? 2 : 1;
    // 16-bit direct colour reads Curr_DB again on every pass and leaves SrcDB alone.
    const bool rereads = m && m->depth == 16 && ColorMode != 0;
    const int64_t advance = m && !rereads ? View_Bytes(*m) : 0;
    const bool readable = m && double_buffer &&
                          (rereads ? View_Bytes(*m) : advance * views) <= int64_t(BufferSize);

    const bool first = readable && Convert_Pass(*m, upper, lower);
    if (!two_views)
        return;
    Select_View_Palette(1);
    if (readable) {
        // The second pass reads on where the first left the source cursor; a first pass that
        // was skipped for its output moved nothing, so view 1 is found by its place.
        if (!first)
            SrcDB = double_buffer + advance;
        Convert_Pass(*m, upper + second, lower + second);
    }
}

void Show_Buffer2(uint32_t width, uint32_t height, uint8_t *destination, const uint8_t *source)
{
    size_t bytes;
    switch (BitFlag) {
    case 8: bytes = 1; break;
    case 15:
    case 16: bytes = 2; break;
    case 32: bytes = 4; break;
    default: return;
    }
    memcpy(destination, source, size_t(width) * height * bytes);
}
