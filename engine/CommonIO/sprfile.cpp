// Packed sprite bodies: the bit-packed pixels and the boxes with their mirrored copies.
#include "CommonIO/CommonIO.h"

#include "base/base.h"
#include "files/datareader.h"
#include "files/pack.h"
#include "files/quit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

uint8_t inbits;
uint8_t inbitscount;

uint8_t SPR_ReadBit()
{
    if (inbitscount == 0)
        inbits = (uint8_t)packgetc();
    const uint8_t bit = inbits & 1;
    inbits >>= 1;
    inbitscount = (uint8_t)((inbitscount + 1) & 7);
    return bit;
}

uint8_t SPR_ReadBits(int n)
{
    const int bits = n & 0xFF;
    uint8_t value = 0;
    for (int i = 0; i < bits; i++) {
        const uint8_t bit = SPR_ReadBit();
        if (i < 8)
            value |= (uint8_t)(bit << i);
    }
    return value;
}

void SPR_CleanBits()
{
    inbits = 0;
    inbitscount = 0;
}

void SE_SpriteInit(SpriteFrame *frame)
{
    const int w = frame->Width, h = frame->Height;
    frame->Draw_X = (int16_t) - (w / 2);
    frame->Draw_Y = (int16_t) - (h / 2);
    frame->Draw_X_Mirrored = (int16_t)(w / 2 - w);
    frame->Draw_Y_Flipped = (int16_t)(h / 2 - h);
    for (int32_t *box : {frame->Main_Bound, frame->Main_Bound_Mirrored}) {
        box[0] = -1;
        box[1] = 1;
        box[2] = -1;
        box[3] = 1;
    }
}

namespace
{

// m - v in 64 bits, kept as its low 32: extreme values in a file wrap instead of overflowing.
int32_t Mirrored(int64_t m, int32_t v)
{
    return (int32_t)(uint32_t)(uint64_t)(m - v);
}

void Mirror_Box(int64_t mx, int64_t my, const int32_t *box, int32_t *out)
{
    out[0] = Mirrored(mx, box[1]);
    out[1] = Mirrored(mx, box[0]);
    out[2] = Mirrored(my, box[3]);
    out[3] = Mirrored(my, box[2]);
}

} // namespace

void Sprite_Mirror_Boxes(SpriteFrame *frame)
{
    const int64_t mx = (int64_t)frame->Width - 1 + frame->Draw_X + frame->Draw_X_Mirrored;
    const int64_t my = (int64_t)frame->Height - 1 + frame->Draw_Y + frame->Draw_Y_Flipped;
    Mirror_Box(mx, my, frame->Main_Bound, frame->Main_Bound_Mirrored);
    for (int i = 0; i < frame->Num_Attack; i++)
        Mirror_Box(mx, my, frame->Attack_Boxes[i], frame->Attack_Boxes_Mirrored[i]);
    for (int i = 0; i < frame->Num_Hurt; i++)
        Mirror_Box(mx, my, frame->Hurt_Boxes[i], frame->Hurt_Boxes_Mirrored[i]);
    for (int i = 0; i < frame->Num_Hotspots; i++) {
        frame->Hotspots_Mirrored[i][0] = Mirrored(mx, frame->Hotspots[i][0]);
        frame->Hotspots_Mirrored[i][1] = Mirrored(my, frame->Hotspots[i][1]);
    }
}

namespace
{

// After the pixel bits a frame holds at least its four drawing offsets, its main bound and the
// three counts.
constexpr uint64_t FRAME_TAIL_BYTES = 4 * 2 + 4 * 4 + 3;

// The bit length of the colour count: the position of its highest set bit (0 for 0).
unsigned Colour_Bits(unsigned colours)
{
    unsigned bits = 0;
    while (colours >> bits)
        bits++;
    return bits;
}

// `count` colour numbers of `bits` bits from the reader, least significant bit first, through the
// table into `out`; the bytes are all there (the caller made sure), and the unused high bits of
// the last one are dropped.
void Decode_Pixels(DataReader &r, uint8_t *out, uint64_t count, unsigned bits, const uint8_t *table)
{
    if (bits == 0) {
        memset(out, table[0], (size_t)count);
        return;
    }
    const uint64_t mask = (1u << bits) - 1;
    uint64_t bytes = (count * bits + 7) / 8;
    uint64_t acc = 0; // bits not yet used, the next one lowest
    unsigned have = 0;
    while (bytes && (r.next != r.end || Data_Refill(r))) {
        const size_t chunk = (size_t)std::min<uint64_t>(bytes, r.end - r.next);
        const uint8_t *in = &r.block[r.next];
        const uint8_t *const stop = in + chunk;
        Data_Used(r, chunk);
        bytes -= chunk;
        // Whole 32-bit groups of the input while a group and more fit in the pending bits.
        while (stop - in >= 4 && count * bits >= 32 + have) {
            acc |= (uint64_t)((uint32_t)in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16 | (uint32_t)in[3] << 24)
                   << have;
            in += 4;
            have += 32;
            while (have >= bits) {
                *out++ = table[acc & mask];
                acc >>= bits;
                have -= bits;
                count--;
            }
        }
        for (; in != stop; in++) {
            acc |= (uint64_t)*in << have;
            have += 8;
            while (have >= bits && count) {
                *out++ = table[acc & mask];
                acc >>= bits;
                have -= bits;
                count--;
            }
        }
    }
}

// A list of boxes (N = 4) or points (N = 2): its count, then its entries, with room for their
// mirrored copies.
template <int N> void Read_List(DataReader &r, uint8_t &count, int32_t (*&plain)[N], int32_t (*&mirrored)[N])
{
    count = Data_Byte(r);
    if (count == 0 || !Data_Need(r, (uint64_t)count * N * 4))
        return;
    plain = (int32_t(*)[N])CheckedAlloc((size_t)count * sizeof *plain, "sprite");
    mirrored = (int32_t(*)[N])CheckedAlloc((size_t)count * sizeof *mirrored, "sprite");
    for (int i = 0; i < count; i++)
        for (int32_t &v : plain[i])
            v = (int32_t)Data_Long(r);
}

// The rows of frames whose pixels take no bits (a colour count of 0) a body may hold in all: their
// offsets take as many bytes as the largest frame's pixels do.
constexpr uint64_t MOST_COLOURLESS_ROWS = IMAGE_MAX_PIXELS / sizeof(int32_t);

// Why a frame was refused.
enum class Refusal { None, Truncated, Too_Large, Colourless_Rows };

// Reads a frame into `f` (cleared first, so that whatever it holds belongs to it); false, with the
// reason, when the body ends early, when the frame is larger than a frame may be, or when the
// frames with pixels of no bits hold more rows than they may. Those frames take no bytes for their
// pixels, which are all colour 0: they share one block of them (Sprite_Zero_Pixels).
bool Read_Frame(DataReader &r, SpriteFrame *f, unsigned bits, const uint8_t *table, uint64_t &colourless_rows,
                Refusal *refusal)
{
    *f = SpriteFrame{};
    *refusal = Refusal::Truncated;
    if (!Data_Need(r, 4))
        return false;
    f->Width = Data_Word(r);
    f->Pack_Marker = -1;
    f->Height = Data_Word(r);
    const uint64_t pixels = (uint64_t)f->Width * f->Height;
    if (pixels > (uint64_t)IMAGE_MAX_PIXELS) {
        *refusal = Refusal::Too_Large;
        return false;
    }
    const bool colourless = pixels && bits == 0;
    if (colourless && (colourless_rows += f->Height) > MOST_COLOURLESS_ROWS) {
        *refusal = Refusal::Colourless_Rows;
        return false;
    }
    if (!Data_Need(r, (pixels * bits + 7) / 8 + FRAME_TAIL_BYTES))
        return false;
    if (colourless) {
        // The table's entry 0 is 0: a count of 0 sets none.
        f->Pixels = Sprite_Zero_Pixels();
    } else {
        f->Pixels = (uint8_t *)CheckedAlloc((size_t)pixels, "sprite");
        Decode_Pixels(r, f->Pixels, pixels, bits, table);
    }

    f->Draw_X = (int16_t)Data_Word(r);
    f->Draw_Y = (int16_t)Data_Word(r);
    f->Draw_X_Mirrored = (int16_t)Data_Word(r);
    f->Draw_Y_Flipped = (int16_t)Data_Word(r);
    for (int32_t &v : f->Main_Bound)
        v = (int32_t)Data_Long(r);

    Read_List(r, f->Num_Attack, f->Attack_Boxes, f->Attack_Boxes_Mirrored);
    Read_List(r, f->Num_Hurt, f->Hurt_Boxes, f->Hurt_Boxes_Mirrored);
    Read_List(r, f->Num_Hotspots, f->Hotspots, f->Hotspots_Mirrored);
    if (r.failed)
        return false;
    Sprite_Mirror_Boxes(f);

    // A frame 0 pixels wide has rows of offset 0, as many as its height: they take no bytes of
    // the file, so they are the shared ones.
    if (f->Width == 0) {
        f->Row_Offsets = Sprite_Zero_Rows();
    } else {
        f->Row_Offsets = (int32_t *)CheckedZalloc(f->Height, sizeof(int32_t), "sprite");
        for (uint32_t y = 0; y < f->Height; y++)
            f->Row_Offsets[y] = (int32_t)(y * f->Width);
    }
    *refusal = Refusal::None;
    return true;
}

} // namespace

void Load_Spr_Data(SpriteFrame *frames, uint16_t count, const char *name)
{
    SPR_CleanBits();
    DataReader r;
    Data_Start(r);
    // Colour numbers past the file's table show nothing.
    uint8_t table[256] = {};
    const unsigned colours = Data_Byte(r);
    Data_Bytes(r, table, colours);
    const unsigned bits = Colour_Bits(colours);

    Refusal refusal = Refusal::None;
    unsigned read = 0;
    uint64_t colourless_rows = 0;
    while (read < count && !r.failed) {
        // A frame counts as read from its first field on: what it holds is freed with the rest.
        read++;
        if (!Read_Frame(r, &frames[read - 1], bits, table, colourless_rows, &refusal))
            break;
    }
    Data_Finish(r);
    SPR_CleanBits();
    if (!r.failed && refusal == Refusal::None)
        return;

    const uint16_t width = read ? frames[read - 1].Width : 0, height = read ? frames[read - 1].Height : 0;
    for (unsigned i = 0; i < read; i++)
        Sprite_Delete(&frames[i]);
    if (refusal == Refusal::Too_Large)
        QuitErrorf("Sprite file \"%s\": frame %u is %u x %u pixels, more than %d", name ? name : "", read - 1, width,
                   height, IMAGE_MAX_PIXELS);
    if (refusal == Refusal::Colourless_Rows)
        QuitErrorf("Sprite file \"%s\": frame %u is %u x %u pixels of no colours, more than %llu rows of such frames",
                   name ? name : "", read - 1, width, height, (unsigned long long)MOST_COLOURLESS_ROWS);
    QuitErrorf("Sprite file \"%s\" is truncated", name ? name : "");
}
