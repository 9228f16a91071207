// Pictures drawn as text: the sources of the engine's data files. The TGA and the PCX are read back
// by the engine's own image loaders; the icon's fields and pixels are read from its bytes.
#include "txtart.h"

#include "CommonIO/CommonIO.h"
#include "game_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three rows of four: entry 0 (the icon's transparent one), 7 and 200, and a ramp 10-12.
const char *const Source = "# a test picture\n"
                           "size 4 3\n"
                           "colour . 0 1 2 3\n"
                           "colour a 7 250 0 5\n"
                           "colour b 200 0 128 255\n"
                           "ramp 10 12 0 0 0 100 50 20\n"
                           "rows\n"
                           "a..b\n"
                           ".ab.\n"
                           "bbbb\n";

const std::vector<uint8_t> Indices = {7, 0, 0, 200, 0, 7, 200, 0, 200, 200, 200, 200};

TextArt Parsed()
{
    TextArt art;
    std::string error;
    EXPECT_TRUE(Parse_Text_Art(Source, &art, &error)) << error;
    return art;
}

uint32_t Le32(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

class TextArtTga : public GameFileTest {};

// As a TGA and as a PCX (whose runs and indices from 0xC0 up are coded).
TEST_F(TextArtTga, TheEngineLoadsThePictureAndAllItsEntries)
{
    for (const bool pcx : {false, true}) {
        SCOPED_TRACE(pcx ? "pcx" : "tga");
        const std::vector<uint8_t> bytes = pcx ? Text_Art_Pcx(Parsed()) : Text_Art_Tga(Parsed());
        fx.Write("pic.img", std::string(bytes.begin(), bytes.end()));
        ImageRecord img{};
        ASSERT_EQ(pcx ? Load_PCX("pic.img", &img, 0) : Load_TGA("pic.img", &img, 0), 1);
        EXPECT_EQ(img.img_width, 4);
        EXPECT_EQ(img.img_height, 3);
        EXPECT_EQ(std::vector<uint8_t>(img.img_pixels, img.img_pixels + 12), Indices);
        auto entry = [&](int i) {
            return std::vector<int>{img.img_palette[i][0], img.img_palette[i][1], img.img_palette[i][2]};
        };
        EXPECT_EQ(entry(0), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(entry(7), (std::vector<int>{250, 0, 5}));
        EXPECT_EQ(entry(200), (std::vector<int>{0, 128, 255}));
        EXPECT_EQ(entry(10), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(entry(11), (std::vector<int>{50, 25, 10}));
        EXPECT_EQ(entry(12), (std::vector<int>{100, 50, 20}));
        EXPECT_EQ(entry(255), (std::vector<int>{0, 0, 0})) << "an entry no line names is black";
        PCX_Delete(&img);
    }
}

TEST(TextArt, TheIconHoldsOne32BitImageWithTheEntryZeroTransparent)
{
    const std::vector<uint8_t> ico = Text_Art_Ico(Parsed());
    // Directory: reserved, icon, one image; the entry: 4 x 3, 32 bits, its size and offset.
    ASSERT_GE(ico.size(), 22u);
    EXPECT_EQ(std::vector<uint8_t>(ico.begin(), ico.begin() + 10),
              (std::vector<uint8_t>{0, 0, 1, 0, 1, 0, 4, 3, 0, 0}));
    EXPECT_EQ(ico[12] | ico[13] << 8, 32);
    const uint32_t size = Le32(ico, 14), offset = Le32(ico, 18);
    EXPECT_EQ(offset, 22u);
    // 40 header bytes, 4 x 3 pixels of 4 bytes, 3 mask rows of 4 bytes.
    EXPECT_EQ(size, 40u + 48 + 12);
    ASSERT_EQ(ico.size(), offset + size);
    EXPECT_EQ(Le32(ico, offset + 4), 4u);
    EXPECT_EQ(Le32(ico, offset + 8), 6u) << "the height counts the colour and the mask rows";
    // Rows from the bottom, blue green red alpha.
    auto pixel = [&](int x, int y) {
        const size_t at = offset + 40 + (size_t(2 - y) * 4 + x) * 4;
        return std::vector<int>{ico[at + 2], ico[at + 1], ico[at], ico[at + 3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{250, 0, 5, 255}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(pixel(3, 0), (std::vector<int>{0, 128, 255, 255}));
    EXPECT_EQ(pixel(1, 1), (std::vector<int>{250, 0, 5, 255}));
    EXPECT_EQ(pixel(0, 2), (std::vector<int>{0, 128, 255, 255}));
}

TEST(TextArt, MalformedSourcesNameTheirLine)
{
    struct Case {
        std::string source, error;
    };
    const std::string head = "size 2 1\ncolour a 1 0 0 0\n";
    const Case cases[] = {
        {"rows\n", "line 1: rows come after the size"},
        {"size 0 4\n", "line 1: size needs a width and a height from 1 to 4096"},
        {"size 2\n", "line 1: size needs a width and a height from 1 to 4096"},
        {"size 2 2 2\n", "line 1: size needs a width and a height from 1 to 4096"},
        {"colour ab 1 0 0 0\n", "line 1: colour needs a character, an entry and red, green, blue (0-255)"},
        {"colour a 256 0 0 0\n", "line 1: colour needs a character, an entry and red, green, blue (0-255)"},
        {"ramp 9 3 0 0 0 1 1 1\n", "line 1: ramp needs the first and last entries and two colours (0-255)"},
        {"paint 1\n", "line 1: unknown word \"paint\""},
        {head, "line 2: no rows"},
        {head + "rows\naa\naa\n", "line 5: text after the last row"},
        {head + "rows\n", "line 4: the picture has 1 rows"},
        {head + "rows\naaa\n", "line 4: a row has 2 characters"},
        {head + "rows\nab\n", "line 4: no colour for the character 'b'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        TextArt art;
        std::string error;
        EXPECT_FALSE(Parse_Text_Art(c.source, &art, &error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
