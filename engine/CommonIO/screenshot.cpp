/*
 * Turns the render buffer into a run-length TGA image and saves it as a numbered file.
 * Render_Buffer_TGA writes the header, then the body. With ColorMode 1 the body is 24-bit true
 * colour from 4-byte pixels; otherwise it is 8 bits per pixel with the current bank's 256 colours
 * as a map. Bottom_Up puts the rows bottom first, which TGA takes by default. Put_RLE codes the
 * pixels as packets. Save_TGA_Size writes the bytes through SysSave.
 */
#include "CommonIO/CommonIO.h"
#include "base/sys.h"

#include "files/pack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t TGA_HEADER = 18;
constexpr uint32_t MAX_RUN = 127;
constexpr uint32_t MAX_RAW = 128;

void Put_Pixel(std::vector<uint8_t> &out, uint8_t index)
{
    out.push_back(index);
}

// 0x00RRGGBB as blue, green, red.
void Put_Pixel(std::vector<uint8_t> &out, uint32_t colour)
{
    out.push_back((uint8_t)colour);
    out.push_back((uint8_t)(colour >> 8));
    out.push_back((uint8_t)(colour >> 16));
}

template <typename Pixel> void Put_Raw(std::vector<uint8_t> &out, const Pixel *p, size_t from, size_t to)
{
    if (from >= to)
        return;
    // A raw packet's count byte holds n - 1 with bit 7 clear; an empty range writes nothing.
    out.push_back((uint8_t)(to - from - 1));
    for (size_t k = from; k < to; k++)
        Put_Pixel(out, p[k]);
}

// TGA run-length packets over the whole pixel stream: runs of 2-127 equal pixels, the pixels
// between them in raw packets of at most 128.
template <typename Pixel> void Put_RLE(std::vector<uint8_t> &out, const Pixel *p, size_t n)
{
    size_t i = 0, s = 0;
    while (i < n) {
        // Two equal neighbours start a run, and the raw pixels pending before it are written
        // first. Pixels A A A B C become 0x82 A, then 0x01 B C.
        if (i + 1 < n && p[i] == p[i + 1]) {
            Put_Raw(out, p, s, i);
            size_t run = 2;
            while (run < MAX_RUN && i + run < n && p[i + run] == p[i])
                run++;
            out.push_back((uint8_t)((run - 1) | 128));
            Put_Pixel(out, p[i]);
            i += run;
            s = i;
            continue;
        }
        // A pending raw stretch is written as soon as it reaches 128 pixels.
        if (i - s + 1 == MAX_RAW) {
            Put_Raw(out, p, s, i + 1);
            s = i + 1;
        }
        i++;
    }
    Put_Raw(out, p, s, n);
}

// The render buffer's first `rows` rows of `width` pixels, bottom row first.
template <typename Pixel> std::vector<Pixel> Bottom_Up(uint32_t width, uint32_t rows)
{
    // Reads the buffer as contiguous rows of width pixels; the caller caps rows so the read stays
    // within BufferSize.
    std::vector<Pixel> pixels((size_t)width * rows);
    for (uint32_t r = 0; r < rows; r++)
        memcpy(pixels.data() + (size_t)r * width, double_buffer + (size_t)(rows - 1 - r) * width * sizeof(Pixel),
               width * sizeof(Pixel));
    return pixels;
}

} // namespace

std::vector<uint8_t> Render_Buffer_TGA(int width, int height)
{
    // A width outside 1 to 65535 gives an empty vector, which Save_TGA_Size treats as nothing to
    // save.
    if (width <= 0 || width > 0xFFFF)
        return {};
    const bool colours = ColorMode == 1;
    const uint64_t row_bytes = (uint64_t)width * (colours ? 4 : 1);
    const uint64_t whole_rows = double_buffer ? BufferSize / row_bytes : 0;
    // Rows are capped by the requested height, the whole rows the buffer holds, and 65535. An
    // 8-bit width of 320 with BufferSize 64000 and height 240 gives 200 rows; with no buffer there
    // are 0.
    const uint32_t rows = (uint32_t)std::min<uint64_t>({(uint64_t)std::max(height, 0), whole_rows, 0xFFFF});

    std::vector<uint8_t> out(TGA_HEADER, 0);
    out[12] = (uint8_t)width;
    out[13] = (uint8_t)(width >> 8);
    out[14] = (uint8_t)rows;
    out[15] = (uint8_t)(rows >> 8);
    if (colours) {
        out[2] = 10; // true colour, run-length coded
        out[16] = 24;
        std::vector<uint32_t> pixels = Bottom_Up<uint32_t>(width, rows);
        for (uint32_t &p : pixels)
            p &= 0xFFFFFF;
        Put_RLE(out, pixels.data(), pixels.size());
    } else {
        out[1] = 1; // colour map of 256 24-bit entries from index 0
        out[2] = 9; // colour-mapped, run-length coded
        out[6] = 1;
        out[7] = 24;
        out[16] = 8;
        for (int i = 0; i < 256; i++) {
            const uint8_t *rgb = GetPalette + i * 3;
            // Map entries are written as blue, green, red.
            out.insert(out.end(), {rgb[2], rgb[1], rgb[0]});
        }
        std::vector<uint8_t> pixels = Bottom_Up<uint8_t>(width, rows);
        Put_RLE(out, pixels.data(), pixels.size());
    }
    return out;
}

void Save_TGA_Size(int number, int width, int height)
{
    const std::vector<uint8_t> out = Render_Buffer_TGA(width, height);
    if (out.empty())
        return;
    char name[32];
    // Number 7 becomes sh000007.tga.
    snprintf(name, sizeof name, "sh%06d.tga", number);
    SysSave save;
    FILE *f = OpenGameFileForWriting(name, save);
    // If the file cannot be opened, nothing is written and no message is given.
    if (!f)
        return;
    fwrite(out.data(), 1, out.size(), f);
    save.Commit();
}

void PCX_Save_Sized(int number, int width, int height)
{
    // Saves a TGA image despite the name.
    Save_TGA_Size(number, width, height);
}
