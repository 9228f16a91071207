/*
 * Checks Save_TGA_Size, which writes the render buffer in double_buffer as a run-length coded TGA
 * file named sh followed by six digits in the game folder. With ColorMode 0 the buffer holds 8-bit
 * palette indices, and the file carries an 18-byte header and a 256-entry palette before the
 * pixels at byte 786. With ColorMode 1 it holds 32-bit colours written as 3-byte pixels right
 * after the header. Rows go bottom first, runs may cross row ends, and only as many rows as
 * BufferSize holds are written. The fixture points the engine's buffer globals at a vector and
 * clears them after each test.
 */
#include "base/sys.h"
#include "CommonIO/CommonIO.h"
#include "game_fixture.h"
#include "palette_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// Decodes TGA run-length packets of `size`-byte pixels back into one pixel per entry.
std::vector<Bytes> Unpack(const Bytes &coded, size_t size)
{
    std::vector<Bytes> pixels;
    for (size_t at = 0; at < coded.size();) {
        const uint8_t h = coded[at++];
        // The low 7 bits give a count of 1 to 128. With the high bit set, one stored pixel
        // repeats; otherwise that many pixels follow raw.
        const size_t n = (h & 127) + 1;
        for (size_t k = 0; k < n; k++) {
            pixels.emplace_back(coded.begin() + at, coded.begin() + at + size);
            if (!(h & 128))
                at += size;
        }
        if (h & 128)
            at += size;
    }
    return pixels;
}

class Screenshot : public GameFileTest {
protected:
    Bytes buffer;
    void TearDown() override
    {
        // Clears the globals so no later test sees a pointer into this fixture's freed vector.
        double_buffer = nullptr;
        BufferSize = 0;
    }
    // An 8-bit render buffer of `bytes` bytes.
    void Buffer(size_t bytes, uint8_t colour_mode = 0)
    {
        buffer.assign(bytes, 0);
        double_buffer = buffer.data();
        BufferSize = (uint32_t)bytes;
        ColorMode = colour_mode;
    }
    Bytes Shot(int number, int width, int height)
    {
        Save_TGA_Size(number, width, height);
        char name[32];
        // The engine names the file from the number alone: 42 becomes sh000042.tga.
        snprintf(name, sizeof name, "/sh%06d.tga", number);
        return Of(ReadFileText(fx.game + name));
    }
};

struct CodeCase {
    const char *what;
    Bytes pixels;
    Bytes code;
    int width;
};

Bytes Repeat(size_t n, uint8_t v)
{
    return Bytes(n, v);
}

Bytes Distinct(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = uint8_t(i % 2 ? i : 200 + i % 50);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Screenshot, RunLengthPackets)
{
    const Bytes distinct = Distinct(130);
    // Worked codes: 0x82 is a run of 3, and 0x01 is 2 raw pixels. 300 equal pixels need runs of
    // 127, 127 and 46 (0x80 | 45 = 0xAD). 130 distinct pixels split into 128 raw (0x7F) and 2 raw
    // (0x01). Six equal pixels in rows of 3 form one run of 6.
    const CodeCase cases[] = {
        {"runs, raw and a final raw", {5, 5, 5, 1, 2, 3, 3, 9}, {0x82, 5, 0x01, 1, 2, 0x81, 3, 0x00, 9}, 8},
        {"300 equal", Repeat(300, 6), {0xFE, 6, 0xFE, 6, 0xAD, 6}, 300},
        {"130 distinct",
         distinct,
         Cat({{0x7F}, Bytes(distinct.begin(), distinct.begin() + 128), {0x01}, Bytes(distinct.end() - 2, distinct.end())}),
         130},
        {"a final pair", {1, 4, 4}, {0x00, 1, 0x81, 4}, 3},
        {"one stream over all rows", {4, 4, 4, 4, 4, 4}, {0x85, 4}, 3},
    };
    for (const CodeCase &c : cases) {
        SCOPED_TRACE(c.what);
        Buffer(c.pixels.size());
        memcpy(double_buffer, c.pixels.data(), c.pixels.size());
        const int height = (int)c.pixels.size() / c.width;
        Bytes file = Shot(3, c.width, height);
        ASSERT_GE(file.size(), 786u);
        EXPECT_EQ(Bytes(file.begin() + 786, file.end()), c.code);
    }
}

TEST_F(Screenshot, HeaderPaletteAndBottomRowFirst)
{
    for (int i = 0; i < 256; i++)
        SetReg(i, {uint8_t(i), uint8_t(i * 2), uint8_t(255 - i)});
    Buffer(320 * 240);
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 320; x++)
            double_buffer[y * 320 + x] = uint8_t(y + (x / 200));

    Bytes file = Shot(42, 320, 224);
    ASSERT_GE(file.size(), 786u);
    // The header gives colour-mapped RLE (type 9) and 256 map entries of 24 bits. Width is 64 +
    // 256 = 320 and height 224, with 8 bits per pixel. Descriptor 0 means rows start at the
    // bottom.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18),
              (Bytes{0, 1, 9, 0, 0, 0, 1, 24, 0, 0, 0, 0, 64, 1, 224, 0, 8, 0}));
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(Bytes(file.begin() + 18 + 3 * i, file.begin() + 21 + 3 * i),
                  (Bytes{uint8_t(255 - i), uint8_t(i * 2), uint8_t(i)}))
            << i;
    std::vector<Bytes> pixels = Unpack(Bytes(file.begin() + 786, file.end()), 1);
    ASSERT_EQ(pixels.size(), 320u * 224);
    // The first pixel is row 223, column 0 (223 + 0). Pixel 319 is row 223, column 319 (223 + 1).
    // The last is row 0, column 319 (0 + 1).
    EXPECT_EQ(pixels[0], Bytes{223});
    EXPECT_EQ(pixels[319], Bytes{224});
    EXPECT_EQ(pixels.back(), Bytes{1});

    // The engine's own reader gives the buffer back as it was.
    ImageRecord img{};
    ASSERT_EQ(PCX_Load("sh000042.tga", &img, 0), 1);
    EXPECT_EQ(img.img_width, 320);
    EXPECT_EQ(img.img_height, 224);
    EXPECT_EQ(memcmp(img.img_pixels, double_buffer, 320 * 224), 0);
    // Green of entry 7 was set to 2 × 7.
    EXPECT_EQ(img.img_palette[7][1], 14);
    PCX_Delete(&img);
}

TEST_F(Screenshot, TrueColourInThe32BitModes)
{
    const uint32_t colours[2][3] = {{0x102030, 0x102030, 0xA0B0C0}, {0x010203, 0x040506, 0x070809}};
    Buffer(sizeof colours, 1);
    memcpy(double_buffer, colours, sizeof colours);

    Bytes file = Shot(7, 3, 2);
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18),
              (Bytes{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0}));
    std::vector<Bytes> pixels = Unpack(Bytes(file.begin() + 18, file.end()), 3);
    ASSERT_EQ(pixels.size(), 6u);
    for (int i = 0; i < 6; i++) {
        const uint32_t c = colours[1 - i / 3][i % 3];
        // Each pixel is the low three bytes of its 32-bit colour, lowest first, with row 1 written
        // before row 0.
        EXPECT_EQ(pixels[i], (Bytes{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)})) << i;
    }
    // Two equal colours in a row are one run.
    EXPECT_EQ(file[18 + 1 + 9], 0x81);
}

struct RowsCase {
    uint8_t colour_mode;
    size_t buffer;
    int width, height;
    uint16_t rows;
};

TEST_F(Screenshot, WritesOnlyTheRowsTheBufferHolds)
{
    // Rows = min(height, buffer bytes / (width × bytes per pixel)). 3205 / 320 gives 10, 64 / 8
    // gives 8 but the height caps it at 3, (96 + 7) / 32 gives 3, and 10 / 20 gives 0.
    const RowsCase cases[] = {
        {0, 320 * 10 + 5, 320, 224, 10},
        {0, 64, 8, 3, 3},
        {1, 4 * 8 * 3 + 7, 8, 50, 3},
        {0, 10, 20, 5, 0},
    };
    for (const RowsCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.colour_mode) << " " << c.buffer);
        Buffer(c.buffer, c.colour_mode);
        for (size_t i = 0; i < c.buffer; i++)
            buffer[i] = uint8_t(i * 31 + 1);
        Bytes file = Shot(1, c.width, c.height);
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file[14] | file[15] << 8, c.rows);
        const size_t start = c.colour_mode ? 18 : 786;
        EXPECT_EQ(Unpack(Bytes(file.begin() + start, file.end()), c.colour_mode ? 3 : 1).size(),
                  size_t(c.width) * c.rows);
    }
}

TEST_F(Screenshot, NothingIsWrittenOutsideTheGameFolder)
{
    Buffer(16);
    // Not through a link in the game folder...
    fx.root.Write("outside.txt", "KEEP");
    // A link named like the next screenshot points outside; the save must not follow it.
    std::filesystem::create_symlink(fx.root.Sub("outside.txt"), fx.game + "/sh000006.tga");
    Save_TGA_Size(6, 4, 4);
    EXPECT_EQ(ReadFileText(fx.root.Sub("outside.txt")), "KEEP");
    // ...nor from a working folder outside it.
    ASSERT_TRUE(SysChangeFolder(fx.root.path.c_str()));
    Save_TGA_Size(5, 4, 4);
    EXPECT_FALSE(std::filesystem::exists(fx.root.Sub("sh000005.tga")));
}

} // namespace
