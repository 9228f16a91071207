/*
 * Loads 8-bit PCX and colour-mapped TGA images into an ImageRecord, cuts sprite frames out of a
 * loaded image, and copies an image into the render buffer. PCX_Load opens the file only to read
 * its first byte, closes it, and hands the name to Load_TGA or Load_PCX, which open it again. Each
 * loader decodes into a NewImage, which starts from a copy of the record's palette. Only on
 * success does MoveInto replace the record's pixels, size and palette. Palette registers are set
 * after the file is closed, since OpenImage closes it when its block ends.
 */
#include "CommonIO/CommonIO.h"

#include "base/base.h"
#include "files/datareader.h"
#include "files/pack.h"
#include "files/quit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ImageRecord temppic;

namespace {

constexpr char NotAnImage[] = "File is not 8bit .PCX or 8bit-RLE .TGA";
constexpr uint32_t PCX_HEADER = 128;
constexpr uint32_t PCX_PALETTE = 768;
constexpr uint32_t TGA_HEADER = 18;
// Bit 5 of the TGA descriptor byte (header byte 17); when it is clear the rows are stored bottom
// row first and are reversed after decoding.
constexpr uint8_t TGA_TOP_LEFT = 0x20;
// What PCX_Show_Buffer copies at most: one 320 x 240 screen.
constexpr size_t SHOW_BYTES = 320 * 240;

// Little-endian 16-bit value: bytes 0x3F, 0x01 give 319.
uint16_t Le16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

// The image file open through the pack layer for as long as this lives, read from its start.
struct OpenImage {
    // Whether packopen succeeded; the reader is started and the file closed only in that case.
    bool ok;
    DataReader r;
    explicit OpenImage(const char *name) : ok(packopen(name) != 0)
    {
        if (ok)
            Data_Start(r);
    }
    ~OpenImage()
    {
        if (ok)
            packclose();
    }
};

// An image decoded apart from the record, so that a refused file leaves the record as it was.
struct NewImage {
    uint32_t w, h;
    uint8_t *pixels;
    uint8_t palette[256][3];
    // The palette starts as the record's own, so a TGA map that fills only some slots keeps the
    // other colours.
    NewImage(const ImageRecord *image, uint32_t width, uint32_t height)
        : w(width), h(height), pixels((uint8_t *)CheckedAlloc((size_t)width * height + 1, "image"))
    {
        memcpy(palette, image->img_palette, sizeof palette);
    }
    ~NewImage() { free(pixels); }
    NewImage(const NewImage &) = delete;
    NewImage &operator=(const NewImage &) = delete;

    // Hands the pixel block to the record and nulls its own pointer, so the destructor's free then
    // does nothing; the record's old block is freed first.
    void MoveInto(ImageRecord *image)
    {
        free(image->img_pixels);
        image->img_pixels = pixels;
        pixels = nullptr;
        image->img_width = (int16_t)w;
        image->img_height = (int16_t)h;
        memcpy(image->img_palette, palette, sizeof palette);
    }
};

// Each side must be 1 to IMAGE_MAX_SIDE; the product is taken in 64 bits, so it cannot wrap before
// it is compared with IMAGE_MAX_PIXELS.
bool Valid_Size(uint32_t w, uint32_t h)
{
    return w >= 1 && h >= 1 && w <= IMAGE_MAX_SIDE && h <= IMAGE_MAX_SIDE &&
           (uint64_t)w * h <= IMAGE_MAX_PIXELS;
}

// Posts the file name and the fixed message, then returns 0 so the loader can return it directly.
int Refuse(const char *name)
{
    AddMessage(name);
    AddMessage(NotAnImage);
    return 0;
}

// PCX run-length pixels: a byte below 192 is one pixel, c of 192 and up repeats the next byte
// c - 192 times. Rows are coded `stride` bytes long; the bytes past the width are padding.
bool Decode_PCX(DataReader &r, NewImage &img, uint32_t stride)
{
    uint8_t *row = img.pixels;
    uint32_t x = 0, rows_left = img.h;
    while (rows_left) {
        uint8_t c = Data_Byte(r);
        uint32_t count = 1;
        if (c >= 192) {
            // A count byte of exactly 192 gives a count of 0: its value byte is still read, but no
            // pixel is written.
            count = c - 192u;
            c = Data_Byte(r);
        }
        // The reader fails at its limit (the start of the palette for Load_PCX), so a body that
        // runs out before the last row is refused.
        if (r.failed)
            return false;
        // A run that passes the end of the last row is cut off there.
        for (; count && rows_left; count--) {
            // Columns from the width up to the stride are read but not stored: with a width of 320
            // and a stride of 322, x = 320 and 321 are dropped.
            if (x < img.w)
                row[x] = c;
            if (++x == stride) {
                x = 0;
                // The image is stored without padding, so the output row moves by the width, not
                // the stride.
                row += img.w;
                rows_left--;
            }
        }
    }
    return true;
}

// TGA run-length packets: header h, n = (h & 127) + 1; bit 7 repeats one value n times,
// otherwise n literal bytes follow. Nothing past the last pixel is read.
bool Decode_TGA_RLE(DataReader &r, NewImage &img)
{
    const size_t total = (size_t)img.w * img.h;
    size_t p = 0;
    while (p < total) {
        uint8_t h = Data_Byte(r);
        // Packets are clipped to the pixels left, so a last packet longer than the image cannot
        // write past the block. A raw packet then reads only the clipped count of bytes. Header
        // 0x85 repeats its value (0x85 & 127) + 1 = 6 times.
        size_t n = std::min<size_t>((h & 127) + 1, total - p);
        if (h & 128) {
            uint8_t v = Data_Byte(r);
            memset(img.pixels + p, v, n);
        } else {
            Data_Bytes(r, img.pixels + p, n);
        }
        if (r.failed)
            return false;
        p += n;
    }
    return true;
}

void Reverse_Rows(NewImage &img)
{
    // Swaps rows from both ends inward. Valid_Size guarantees h >= 1, so h - 1 cannot wrap; a
    // one-row image is left alone.
    for (uint32_t top = 0, bottom = img.h - 1; top < bottom; top++, bottom--)
        std::swap_ranges(img.pixels + (size_t)top * img.w, img.pixels + (size_t)(top + 1) * img.w,
                         img.pixels + (size_t)bottom * img.w);
}

// Colour-map entries into slots first..255 while the file lasts: 3- and 4-byte entries are
// blue, green, red (alpha skipped), 2-byte ones 5-5-5 colours; other sizes change nothing.
void Read_TGA_Map(DataReader &r, NewImage &img, uint32_t first, uint32_t entry)
{
    // Entry sizes come from (bits + 7) / 8. Anything other than 2, 3 or 4 bytes leaves the palette
    // as copied from the record.
    if (entry < 2 || entry > 4)
        return;
    for (uint32_t slot = first; slot < 256; slot++) {
        uint8_t e[4];
        Data_Bytes(r, e, entry);
        // A short file stops filling at the first failed entry; later slots keep their copied
        // colours, and a first slot of 256 or more fills none.
        if (r.failed)
            return;
        uint8_t *rgb = img.palette[slot];
        if (entry == 2) {
            uint16_t word = Le16(e);
            // Each 5-bit field times 8 gives 0 to 248: the word 0x7FFF gives 248, 248, 248.
            rgb[0] = (uint8_t)((word >> 10 & 31) * 8);
            rgb[1] = (uint8_t)((word >> 5 & 31) * 8);
            rgb[2] = (uint8_t)((word & 31) * 8);
        } else {
            rgb[0] = e[2];
            rgb[1] = e[1];
            rgb[2] = e[0];
        }
    }
}

void Set_Image_Registers(const ImageRecord *image, uint32_t first, uint32_t last)
{
    // Inclusive of last, and never past register 255; nothing is set when first exceeds last.
    for (uint32_t i = first; i <= last && i < 256; i++)
        Set_Palette_Register((int)i, image->img_palette[i]);
}

} // namespace

int PCX_Load(const char *name, ImageRecord *image, int set_palette)
{
    int first;
    {
        // The file is closed when this block ends, before the chosen loader opens it again.
        OpenImage file(name);
        if (!file.ok) {
            AddMessage(name ? name : "");
            AddMessage("Image file not found");
            return 0;
        }
        first = Data_Byte(file.r);
        // An unreadable first byte returns 0 without a message.
        if (file.r.failed)
            return 0;
    }
    // A TGA's first byte is its ID length, so only TGA files with no ID field are recognised here.
    // A PCX file starts with 10. Any other first byte returns 0 with no message.
    if (first == 0)
        return Load_TGA(name, image, set_palette);
    if (first == 10)
        return Load_PCX(name, image, set_palette);
    return 0;
}

int Load_PCX(const char *name, ImageRecord *image, int set_palette)
{
    {
        OpenImage file(name);
        if (!file.ok)
            return 0;
        DataReader &r = file.r;
        uint8_t header[PCX_HEADER];
        // The file must hold at least the 128-byte header and the 768-byte palette before anything
        // is read.
        if (!Data_Need(r, PCX_HEADER + PCX_PALETTE))
            return Refuse(name);
        Data_Bytes(r, header, sizeof header);
        // The 16-bit values at header bytes 8 and 10, plus one, give the size: 319 and 199 make
        // 320 x 200.
        const uint32_t w = Le16(header + 8) + 1u, h = Le16(header + 10) + 1u;
        if (!Valid_Size(w, h))
            return Refuse(name);
        NewImage img(image, w, h);
        // The pixels end where the palette, the file's last 768 bytes, begins.
        DataReader pixels = r;
        // A copy of the reader is limited to stop where the palette starts, so decoding cannot
        // consume palette bytes.
        Data_Limit(pixels, r.size - PCX_PALETTE);
        // The stride is the header's bytes-per-line at byte 66, raised to the width when it states
        // less.
        if (!Decode_PCX(pixels, img, std::max<uint32_t>(w, Le16(header + 66))))
            return Refuse(name);
        // The palette is read through the original reader, which has no such limit.
        Data_Seek(r, r.size - PCX_PALETTE);
        Data_Bytes(r, &img.palette[0][0], PCX_PALETTE);
        img.MoveInto(image);
    }
    if (set_palette)
        Set_Image_Registers(image, 0, 255);
    return 1;
}

int Load_TGA(const char *name, ImageRecord *image, int set_palette)
{
    uint32_t first, length;
    {
        OpenImage file(name);
        if (!file.ok)
            return 0;
        DataReader &r = file.r;
        uint8_t header[TGA_HEADER];
        Data_Bytes(r, header, sizeof header);
        const uint8_t type = header[2];
        // Only colour-mapped types are taken: 1 is uncompressed and 9 is run-length coded.
        if (r.failed || (type != 1 && type != 9))
            return Refuse(name);
        const uint32_t id_length = header[0];
        first = Le16(header + 3);
        length = Le16(header + 5);
        // 15-bit entries take two bytes like 16-bit ones.
        const uint32_t entry = (header[7] + 7u) / 8;
        const uint32_t w = Le16(header + 12), h = Le16(header + 14);
        if (!Valid_Size(w, h))
            return Refuse(name);
        NewImage img(image, w, h);
        // Pixels start after the header, the ID field and the colour map (entry bytes times map
        // length).
        Data_Seek(r, TGA_HEADER + id_length + (uint64_t)entry * length);
        if (type == 1)
            Data_Bytes(r, img.pixels, (size_t)w * h);
        else
            Decode_TGA_RLE(r, img);
        if (r.failed)
            return Refuse(name);
        if (!(header[17] & TGA_TOP_LEFT))
            Reverse_Rows(img);
        // The map's stated length does not limit this read: slots first..255 are filled.
        Data_Seek(r, TGA_HEADER + id_length);
        Read_TGA_Map(r, img, first, entry);
        img.MoveInto(image);
    }
    // Registers are set only for the map's stated range, first to first + length - 1, capped at
    // 255; a map of length 0 sets none.
    if (set_palette && length)
        Set_Image_Registers(image, first, first + length - 1);
    return 1;
}

void PCX_Grab_Bitmap(ImageRecord *image, SpriteFrame *frame, int x, int y)
{
    const int64_t w = frame->Width, h = frame->Height;
    // Bounds are checked in 64 bits, so x + w cannot overflow; a rectangle outside the image
    // quits.
    if (x < 0 || y < 0 || x + w > image->img_width || y + h > image->img_height)
        QuitError("Sprite load attempted to read beyond the bounds of the loaded image");
    // Copies the frame's own width x height rectangle from (x, y), one image row at a time; each
    // row offset is row times the width.
    frame->Pixels = (uint8_t *)CheckedAlloc((size_t)(w * h), "sprite frame");
    if (w > 0)
        for (int64_t row = 0; row < h; row++)
            memcpy(frame->Pixels + row * w, image->img_pixels + (y + row) * image->img_width + x, (size_t)w);
    frame->Row_Offsets = (int32_t *)CheckedAlloc((size_t)h * sizeof(int32_t), "sprite frame");
    for (int64_t row = 0; row < h; row++)
        frame->Row_Offsets[row] = (int32_t)(row * w);
}

void PCX_Init(ImageRecord *image)
{
    // The block is zeroed; its width and height are not set here, and a failed allocation only
    // prints a message.
    image->img_pixels = (uint8_t *)calloc(64001, 1);
    if (!image->img_pixels)
        printf("\ncouldn't allocate screen buffer");
}

void PCX_Delete(ImageRecord *image)
{
    free(image->img_pixels);
    // The pointer is nulled, so freeing twice, or Show_Buffer after Delete, does nothing.
    image->img_pixels = nullptr;
}

void PCX_Show_Buffer(ImageRecord *image)
{
    if (!image->img_pixels || !double_buffer || image->img_width <= 0 || image->img_height <= 0)
        return;
    size_t bytes = (size_t)image->img_width * (size_t)image->img_height;
    // A flat copy from the start of both buffers, capped by the image's size, one 320 x 240 screen
    // and BufferSize.
    memcpy(double_buffer, image->img_pixels, std::min({bytes, SHOW_BYTES, (size_t)BufferSize}));
}
