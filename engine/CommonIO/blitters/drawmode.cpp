// Draw modes: the one place that picks the screen size and depth, by choosing the blitter set of
// that size and depth from the table of sets and sizing the render buffer to match.

#include "CommonIO/blitters/blitters.h"
#include "CommonIO/buffer/buffer.h"

#include "base/base.h"
#include "files/files.h"
#include "script/script.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

uint8_t *buffalloc;
void (*Video_Restart_Hook)();
int32_t Mode_View_Width;
int32_t Mode_View_Height;

void Blitter_Not_Available(const char *name)
{
    QuitNotAvailable(name);
}

// The member of an entry point in a set, by the entry's family (BLITTER_SET_SWAPPED, BLITTER_SETS).
#define YARV_SET_MEMBER_SIZE(stem, empty, size, lines, clip, windows, drawn) stem##size
#define YARV_SET_MEMBER_LINES(stem, empty, size, lines, clip, windows, drawn) stem##lines
#define YARV_SET_MEMBER_CLIP(stem, empty, size, lines, clip, windows, drawn) stem##clip
#define YARV_SET_MEMBER_WINDOWS(stem, empty, size, lines, clip, windows, drawn) (drawn ? stem##windows : empty)
#define YARV_SET_MEMBER(type, name, empty, family, stem, ...) YARV_SET_MEMBER_##family(stem, empty, __VA_ARGS__),
#define YARV_SET_RECORD(set, size, ...) {BLITTER_SET_SWAPPED(YARV_SET_MEMBER, size, __VA_ARGS__) Draw_Rect##size},
constinit const BlitterSet Blitter_Sets[BLITTER_SET_COUNT] = {BLITTER_SETS(YARV_SET_RECORD)};
#undef YARV_SET_RECORD
#undef YARV_SET_MEMBER
#undef YARV_SET_MEMBER_SIZE
#undef YARV_SET_MEMBER_LINES
#undef YARV_SET_MEMBER_CLIP
#undef YARV_SET_MEMBER_WINDOWS

namespace {

struct Draw_Mode {
    uint32_t mode;
    uint8_t play_type;
    int32_t registers[6]; // REG_DRAW_SIZE_X to REG_BUFFER_HEIGHT
    int32_t width;        // of the buffer
    int32_t height;
    uint8_t colour_mode;
    int32_t border;
    int32_t border2;
    BlitterSetId set;
};

// Modes 1 and 3 show 224 rows: every family that addresses rows takes its 224-row member there.
const Draw_Mode Modes[] = {
    {0, 0, {41, 29, 320, 240, 320, 240}, 320, 240, 0, 0, 320, BLITTER_SET_320x240},
    {1, 0, {41, 29, 320, 224, 320, 240}, 320, 224, 0, 2560, 2880, BLITTER_SET_320x224},
    {2, 2, {41, 29, 320, 240, 640, 480}, 640, 480, 0, 0, 320, BLITTER_SET_320x240},
    {3, 2, {41, 29, 320, 224, 640, 480}, 640, 480, 0, 2560, 2880, BLITTER_SET_320x224},
    {5, 0, {54, 31, 424, 240, 424, 240}, 424, 240, 0, 0, 424, BLITTER_SET_424x240},
    {6, 2, {54, 31, 424, 240, 848, 480}, 848, 480, 0, 0, 424, BLITTER_SET_424x240},
    {20, 0, {41, 29, 320, 240, 320, 240}, 320, 240, 1, 0, 320, BLITTER_SET_320x240_32},
    {25, 0, {54, 31, 424, 240, 424, 240}, 424, 240, 1, 0, 424, BLITTER_SET_424x240_32},
    {26, 2, {54, 31, 424, 240, 848, 480}, 848, 480, 1, 0, 424, BLITTER_SET_424x240_32},
};

// The whole block behind buffalloc, spare rows included.
size_t Block_Size;
// The row table that ScreenRowOff points at; kept apart so that only this block is resized.
int *Row_Table;

const Draw_Mode *Find_Mode(uint32_t mode)
{
    for (const Draw_Mode &m : Modes)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

void Apply_Mode(const Draw_Mode &m)
{
    Play_Type = m.play_type;
    border = m.border;
    border2 = m.border2;
    SetBufferFunc();
    ColorMode = m.colour_mode;
    Blitters = Blitter_Sets[m.set];
    std::copy(m.registers, m.registers + 6, Registers + REG_DRAW_SIZE_X);

    // The display's pixel size, at least one byte, and four where the members write 32-bit
    // colours whatever the display is.
    size_t bytes = std::max(BitFlag / 8, 1);
    if (m.colour_mode == 1)
        bytes = std::max<size_t>(bytes, 4);
    const size_t row = size_t(m.width) * bytes;
    BufferSize = uint32_t(row * m.height);
    Block_Size = BufferSize + 2 * row;
    buffalloc = (uint8_t *)CheckedRealloc(buffalloc, Block_Size, "the render buffer");
    memset(buffalloc, 0, Block_Size);
    double_buffer = buffalloc + row;

    Real_Blitters = Blitters;

    // The mode's own view size, whatever a script left in registers 13 and 14.
    const int32_t view_width = m.registers[2], view_height = m.registers[3];
    Mode_View_Width = view_width;
    Mode_View_Height = view_height;
    Row_Table =
        (int *)CheckedRealloc(Row_Table, size_t(view_height) * sizeof(int), "the row table");
    for (int32_t y = 0; y < view_height; y++)
        Row_Table[y] = y * view_width;
    ScreenRowOff = Row_Table;
}

} // namespace

void Reset_CommonIO_Blitters()
{
    free(buffalloc);
    buffalloc = nullptr;
    Block_Size = 0;
    free(Row_Table);
    Row_Table = nullptr;
    Video_Restart_Hook = nullptr;
    Mode_View_Width = 0;
    Mode_View_Height = 0;
}

BlitterSetId Draw_Mode_Blitter_Set(uint32_t mode)
{
    const Draw_Mode *m = Find_Mode(mode);
    return m ? m->set : BLITTER_SET_COUNT;
}

uint8_t *Render_Buffer_End()
{
    if (!buffalloc)
        return nullptr;
    const size_t spare_row = (Block_Size - BufferSize) / 2;
    return buffalloc + spare_row + BufferSize;
}

void Set_Draw_Mode(uint32_t mode)
{
    Registers[REG_DRAW_MODE] = int32_t(mode);
    if (Video_Restart_Hook)
        Video_Restart_Hook();
    if (const Draw_Mode *m = Find_Mode(mode)) {
        Apply_Mode(*m);
        return;
    }
    // No picture to size: the previous members keep drawing into the previous buffer, so that
    // nothing ever draws into a buffer of no pixels.
    if (mode == 4)
        Play_Type = 0;
    if (buffalloc) {
        memset(buffalloc, 0, Block_Size);
        return;
    }
    // Before any mode there is nothing to keep: take mode 0's, converters included.
    Registers[REG_DRAW_MODE] = 0;
    Apply_Mode(*Find_Mode(0));
    Registers[REG_DRAW_MODE] = int32_t(mode);
}
