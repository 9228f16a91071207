/*
 * Loads images through PCX_Load, which looks at the first byte to choose the PCX or the
 * colour-mapped TGA reader. The reader fills an ImageRecord with pixels and a 256-slot palette,
 * and it copies the palette into the palette registers when asked to. A rejected file leaves the
 * previous image and palette in place and adds the file name and a report to MessageStrings. A
 * missing file is reported in the same two lines. PCX_Grab_Bitmap cuts rectangles out of a loaded
 * image into sprite frames, and PCX_Show_Buffer copies the image into double_buffer, limited by
 * the image, the screen and BufferSize.
 */
#include "CommonIO/CommonIO.h"
#include "databytes.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game_fixture.h"
#include "palette_fixture.h"
#include "pcx_bytes.h"
#include "base/base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

std::string Str(const Pixels &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A colour-mapped TGA, by default one raw top-left pixel with no colour map.
struct Tga {
    uint8_t type = 1;
    uint16_t width = 1, height = 1;
    uint8_t descriptor = 0x20;
    Pixels pixels = {0};
    std::string id;
    uint16_t first = 0, length = 0;
    uint8_t bits = 24;
    std::string map;
    std::string Bytes() const
    {
        DataBytes d;
        // These are the 18 bytes of the TGA header in order, followed by the identifier, the
        // colour map and the pixel data.
        d.b(id.size()).b(1).b(type).lw(first).lw(length).b(bits).lw(0).lw(0).lw(width).lw(height).b(8);
        d.b(descriptor).raw(id).raw(map).raw(Str(pixels));
        return d.s;
    }
};

// `count` colours of the seed's palette from `first` on as blue, green, red.
std::string MapBytes(int first, int count, int seed)
{
    DataBytes d;
    for (int i = first; i < first + count; i++) {
        RGB c = PalColour(i, seed);
        // TGA stores each map entry as blue, green, red, so the seed's colour is written in
        // reverse.
        d.b(c[2]).b(c[1]).b(c[0]);
    }
    return d.s;
}

class Images : public GameFileTest {
protected:
    ImageRecord img{};
    // TearDown frees whatever image the test left in img.
    void TearDown() override { PCX_Delete(&img); }
    int Load(const std::string &bytes, int set_palette = 0, const char *name = "pic.img")
    {
        fx.Write(name, bytes);
        // With set_palette nonzero, the loaded palette is also written to the registers.
        return PCX_Load(name, &img, set_palette);
    }
    Pixels Loaded() const { return Pixels(img.img_pixels, img.img_pixels + img.img_width * img.img_height); }
    RGB Slot(int i) const { return {img.img_palette[i][0], img.img_palette[i][1], img.img_palette[i][2]}; }
    // The two newest on-screen messages, older first.
    std::pair<std::string, std::string> LastTwo() const
    {
        // The newest message is at the last index, and a failed load writes two lines.
        return {MessageStrings[MESSAGE_LINES - 2], MessageStrings[MESSAGE_LINES - 1]};
    }
};

struct DecodeCase {
    const char *what;
    uint16_t width, height, bpl;
    Pixels coded, want;
};

TEST_F(Images, PcxRunsAndPaddedRows)
{
    // Bytes of 192 and above are runs whose count is the low six bits: 193 is a run of 1, 192 is a
    // run of 0, and 0xC5 is a run of 5, cut to the 2 pixels. With bpl 4 and width 3, each row
    // carries one padding byte that is dropped. 0xC8 is a run of 8 that covers both 4-byte rows,
    // padding included.
    const DecodeCase cases[] = {
        {"193 is a run of one", 1, 1, 0, {193, 7}, {7}},
        {"192 writes nothing", 1, 1, 0, {192, 9, 5}, {5}},
        {"a run past the last pixel is cut", 2, 1, 0, {0xC5, 3}, {3, 3}},
        {"runs and single bytes across rows", 3, 2, 0, {1, 0xC2, 4, 0xC3, 191}, {1, 4, 4, 191, 191, 191}},
        {"padding bytes are dropped", 3, 2, 4, {1, 2, 3, 99, 4, 5, 6, 99}, {1, 2, 3, 4, 5, 6}},
        {"a run through the padding", 3, 2, 4, {0xC8, 7}, {7, 7, 7, 7, 7, 7}},
        {"rows shorter than the width are read width long", 2, 2, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Load(Pcx(c.width, c.height, c.coded, 1, c.bpl)), 1);
        EXPECT_EQ(img.img_width, c.width);
        EXPECT_EQ(img.img_height, c.height);
        EXPECT_EQ(Loaded(), c.want);
    }
}

TEST_F(Images, PcxPaletteIsTheLast768BytesAndSetsEveryRegister)
{
    SetReg(300, {1, 2, 3});
    // Bytes between the pixels and the palette are not read.
    std::string file = Pcx(2, 1, {5, 6}, 9);
    // The junk sits after the two pixel bytes. The palette is still read from the file's last 768
    // bytes, so it is unaffected.
    file.insert(130, "junk");
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(Loaded(), (Pixels{5, 6}));
    for (int i : {0, 77, 255})
        EXPECT_EQ(Slot(i), PalColour(i, 9)) << i;
    // Loading with set_palette 0 fills only the image's slots and leaves the registers alone.
    EXPECT_EQ(Reg(77), (RGB{0, 0, 0}));

    ASSERT_EQ(Load(Pcx(1, 1, {1}, 4), 1), 1);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(Reg(i), PalColour(i, 4)) << i;
    // Register 300 lies past the 256 that a PCX palette sets, so it keeps its value.
    EXPECT_EQ(Reg(300), (RGB{1, 2, 3}));
}

TEST_F(Images, TgaRowOrderAndRunLengthPackets)
{
    Tga t;
    t.width = 2;
    t.height = 2;
    t.pixels = {1, 2, 3, 4};
    // Descriptor 0 stores rows from the bottom up, so the two rows come out swapped.
    t.descriptor = 0;
    ASSERT_EQ(Load(t.Bytes()), 1);
    EXPECT_EQ(Loaded(), (Pixels{3, 4, 1, 2}));
    t.descriptor = 0x20;
    ASSERT_EQ(Load(t.Bytes()), 1);
    EXPECT_EQ(Loaded(), (Pixels{1, 2, 3, 4}));

    // A run of 3, raw 2, and a run of 4 of which only one pixel fits.
    t.type = 9;
    t.width = 3;
    // 0x82 has the high bit set and is a run of 2 + 1 = 3 of 5. 0x01 is a raw packet of 2. 0x83 is
    // a run of 4, of which only 1 fits in the 6 pixels.
    t.pixels = {0x82, 5, 0x01, 1, 2, 0x83, 8};
    ASSERT_EQ(Load(t.Bytes()), 1);
    EXPECT_EQ(Loaded(), (Pixels{5, 5, 5, 1, 2, 8}));
    // A raw packet reaching past the last pixel needs only the pixels that fit.
    t.pixels = {0x02, 1, 2, 3, 0x05, 4, 5, 6};
    // 0x05 announces 6 raw pixels, but only 3 are left to fill, so 3 bytes are enough.
    ASSERT_EQ(Load(t.Bytes()), 1);
    EXPECT_EQ(Loaded(), (Pixels{1, 2, 3, 4, 5, 6}));
    t.descriptor = 0;
    ASSERT_EQ(Load(t.Bytes()), 1);
    // The bottom-up flip applies to run-length images too.
    EXPECT_EQ(Loaded(), (Pixels{4, 5, 6, 1, 2, 3}));
}

TEST_F(Images, TgaColourMapFillsSlotsFromItsFirstIndex)
{
    SetReg(15, {1, 1, 1});
    SetReg(256, {2, 2, 2});
    // The PCX fills every slot with seed 3. The TGA map's first index of 16 then replaces only
    // slots 16..255, so slot 15 keeps its PCX colour.
    ASSERT_EQ(Load(Pcx(1, 1, {1}, 3)), 1);
    Tga t;
    t.first = 16;
    t.length = 240;
    t.map = MapBytes(16, 240, 6);
    t.pixels = {42};
    ASSERT_EQ(Load(t.Bytes(), 1), 1);
    EXPECT_EQ(Loaded(), Pixels{42});
    EXPECT_EQ(Slot(15), PalColour(15, 3));
    for (int i = 16; i < 256; i++) {
        ASSERT_EQ(Slot(i), PalColour(i, 6)) << i;
        ASSERT_EQ(Reg(i), PalColour(i, 6)) << i;
    }
    // Registers outside the map's range, 15 and 256, are not written.
    EXPECT_EQ(Reg(15), (RGB{1, 1, 1}));
    EXPECT_EQ(Reg(256), (RGB{2, 2, 2}));

    // The map's length limits the registers, not the slots; slots past the file's end stay.
    t.length = 2;
    t.map = MapBytes(16, 2, 8);
    t.pixels = {9, 8, 7, 6};
    t.width = 4;
    ASSERT_EQ(Load(t.Bytes(), 1), 1);
    EXPECT_EQ(Loaded(), (Pixels{9, 8, 7, 6}));
    EXPECT_EQ(Reg(17), PalColour(17, 8));
    EXPECT_EQ(Reg(18), PalColour(18, 6));
    // Slots are read past the map's two entries. Slot 18 takes the pixel bytes 9, 8 and 7 as blue,
    // green and red, giving {7, 8, 9}. Slot 19 would need bytes past the end of the file, so it
    // keeps its seed-6 colour.
    EXPECT_EQ(Slot(18), (RGB{7, 8, 9}));
    EXPECT_EQ(Slot(19), PalColour(19, 6));
}

struct EntryCase {
    uint8_t bits;
    std::string entry;
    RGB want;
};

TEST_F(Images, TgaColourMapEntrySizes)
{
    // A 32-bit entry's fourth byte is skipped. The 16-bit and 15-bit entries are read as the
    // little-endian word 0x7C22.
    const EntryCase cases[] = {
        {24, "\x10\x20\x30", {0x30, 0x20, 0x10}},
        {32, "\x10\x20\x30\x40", {0x30, 0x20, 0x10}},
        // 5-5-5: red 31, green 1, blue 2, each times 8.
        {16, std::string("\x22\x7C", 2), {248, 8, 16}},
        {15, std::string("\x22\x7C", 2), {248, 8, 16}},
        // Other sizes change no slot.
        {8, "\x55", PalColour(255, 3)},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(int(c.bits));
        // Each case starts from a fresh PCX, so a slot that is not changed shows the seed-3
        // colour.
        ASSERT_EQ(Load(Pcx(1, 1, {1}, 3)), 1);
        Tga t;
        t.first = 255;
        t.length = 1;
        t.bits = c.bits;
        t.map = c.entry;
        t.pixels = {77};
        ASSERT_EQ(Load(t.Bytes()), 1);
        EXPECT_EQ(Loaded(), Pixels{77});
        EXPECT_EQ(Slot(255), c.want);
    }
}

TEST_F(Images, FirstByteChoosesTheReader)
{
    // A PCX starts with 10 and a TGA without an identifier starts with 0, and each goes to its own
    // reader.
    ASSERT_EQ(Load(Pcx(1, 1, {193, 7})), 1);
    EXPECT_EQ(Loaded(), Pixels{7});
    Tga t;
    t.pixels = {9};
    ASSERT_EQ(Load(t.Bytes()), 1);
    EXPECT_EQ(Loaded(), Pixels{9});

    // A TGA with an identifier starts with its length, so it is not recognised; its reader
    // would take it.
    t.id = "shot";
    t.pixels = {4};
    const std::string last = MessageStrings[MESSAGE_LINES - 1];
    // These three files start with a byte neither reader is picked for: 4, 11 and nothing at all.
    // Each returns 0, keeps the old image and posts no message.
    for (const std::string &file : {t.Bytes(), std::string("\x0B rest"), std::string()}) {
        EXPECT_EQ(Load(file), 0);
        EXPECT_EQ(Loaded(), Pixels{9});
    }
    EXPECT_EQ(MessageStrings[MESSAGE_LINES - 1], last);
    EXPECT_EQ(Load_TGA("pic.img", &img, 0), 0);
    fx.Write("id.tga", t.Bytes());
    // Load_TGA called directly accepts a header with an identifier and skips it.
    EXPECT_EQ(Load_TGA("id.tga", &img, 0), 1);
    EXPECT_EQ(Loaded(), Pixels{4});
}

TEST_F(Images, MissingFileIsReportedByName)
{
    // A missing file posts its name and then the report.
    EXPECT_EQ(PCX_Load("art/none.pcx", &img, 0), 0);
    EXPECT_EQ(LastTwo(), std::make_pair(std::string("art/none.pcx"), std::string("Image file not found")));
    // The name is shown as it is, never read as a format.
    EXPECT_EQ(PCX_Load("%s%n.pcx", &img, 0), 0);
    EXPECT_EQ(LastTwo().first, "%s%n.pcx");
}

TEST_F(Images, BadFilesLoadNothingAndKeepThePreviousImage)
{
    // A good image is loaded first, so each rejected file can be checked against its pointer,
    // size, pixels, slot 0 and register 0.
    ASSERT_EQ(Load(Pcx(2, 1, {3, 4}, 5)), 1);
    const uint8_t *pixels = img.img_pixels;

    Tga zero;
    zero.width = 0;
    Tga tall;
    tall.height = 32768;
    Tga huge;
    huge.width = huge.height = 4097;
    Tga type2;
    type2.type = 2;
    Tga raw_short;
    raw_short.width = 3;
    raw_short.pixels = {1, 2};
    Tga rle_short;
    rle_short.type = 9;
    rle_short.width = 4;
    rle_short.pixels = {0x81, 1, 0x01, 2};
    Tga map_short;
    map_short.length = 300;
    map_short.map = MapBytes(0, 256, 1);
    // A run of 7 of value 1 covers 7 of the 8 pixels. Dropping the file's last byte then leaves it
    // one byte short.
    const std::string pcx = Pcx(4, 2, {0xC7, 1});
    const std::string cases[] = {
        zero.Bytes(),
        tall.Bytes(),
        huge.Bytes(),
        type2.Bytes(),
        raw_short.Bytes(),
        rle_short.Bytes(),
        map_short.Bytes(),
        Tga().Bytes().substr(0, 17),
        Pcx(65536, 1, {1}),
        Pcx(1, 0, {1}),
        Pcx(4097, 4097, {1}),
        pcx.substr(0, pcx.size() - 1),
        // The marker byte is the only pixel byte before the palette.
        Pcx(2, 1, {}),
        Pcx(1, 1, {}).substr(0, 128 + 767),
    };
    for (const std::string &file : cases) {
        SCOPED_TRACE(testing::PrintToString(file.substr(0, 20)));
        SetReg(0, {1, 2, 3});
        // Even with set_palette 1, a rejected file changes no register.
        EXPECT_EQ(Load(file, 1, "bad.img"), 0);
        EXPECT_EQ(LastTwo(), std::make_pair(std::string("bad.img"),
                                            std::string("File is not 8bit .PCX or 8bit-RLE .TGA")));
        EXPECT_EQ(img.img_pixels, pixels);
        EXPECT_EQ(img.img_width, 2);
        EXPECT_EQ(img.img_height, 1);
        EXPECT_EQ(Loaded(), (Pixels{3, 4}));
        EXPECT_EQ(Slot(0), PalColour(0, 5));
        EXPECT_EQ(Reg(0), (RGB{1, 2, 3}));
    }
}

// Entries are packed one after another, with zz.bin's 2000 bytes last. Slot 200 matching seed 2
// shows that a.pcx's palette is taken from the end of its own entry and not from the bytes that
// follow it.
TEST_F(Images, ArchiveEntriesEndWhereTheirDataEnds)
{
    Tga t;
    t.type = 9;
    t.width = 2;
    t.pixels = {0x81, 6};
    fx.root.Write("src/art/a.pcx", Pcx(2, 1, {7, 8}, 2));
    fx.root.Write("src/art/b.tga", t.Bytes());
    fx.root.Write("src/art/zz.bin", std::string(2000, '\x7F'));
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);

    ASSERT_EQ(PCX_Load("art/a.pcx", &img, 0), 1);
    EXPECT_EQ(Loaded(), (Pixels{7, 8}));
    EXPECT_EQ(Slot(200), PalColour(200, 2));
    ASSERT_EQ(PCX_Load("art/b.tga", &img, 0), 1);
    EXPECT_EQ(Loaded(), (Pixels{6, 6}));
}

// A 320 x 16 image whose pixel at (x, y) is (x + 7 y) mod 256.
class Grab : public Images {
protected:
    SpriteFrame frame{};
    void SetUp() override
    {
        Images::SetUp();
        Tga t;
        t.width = 320;
        t.height = 16;
        t.pixels.resize(320 * 16);
        for (int i = 0; i < 320 * 16; i++)
            t.pixels[i] = uint8_t(i % 320 + 7 * (i / 320));
        ASSERT_EQ(Load(t.Bytes()), 1);
        // The frame is allocated 16 x 16 before any grab, and each grab fills the size the frame
        // already has.
        Sprite_Init(&frame, 16, 16);
    }
    void TearDown() override
    {
        Sprite_Delete(&frame);
        Images::TearDown();
    }
};

TEST_F(Grab, CutsTheRectangleAndItsRowTable)
{
    // x = 304 plus 16 columns ends exactly at the image's width of 320.
    PCX_Grab_Bitmap(&img, &frame, 304, 0);
    for (int y = 0; y < 16; y++) {
        EXPECT_EQ(frame.Row_Offsets[y], y * 16);
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(frame.Pixels[y * 16 + x], uint8_t(304 + x + 7 * y)) << x << "," << y;
    }
    Sprite_Delete(&frame);
    Sprite_Init(&frame, 3, 2);
    // A 3 x 2 grab at (10, 14) covers rows 14 and 15, which start at 10 + 98 = 108 and 10 + 105 =
    // 115.
    PCX_Grab_Bitmap(&img, &frame, 10, 14);
    EXPECT_EQ(Pixels(frame.Pixels, frame.Pixels + 6), (Pixels{108, 109, 110, 115, 116, 117}));
}

TEST_F(Grab, RectanglesOutsideTheImageAreFatal)
{
    // With a 16 x 16 frame, x = 305 reaches column 320 and y = 1 reaches row 16. Both lie past the
    // image, as do the negative places.
    const std::pair<int, int> places[] = {{305, 0}, {-1, 0}, {0, -1}, {0, 1}};
    for (auto [x, y] : places) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EXIT(PCX_Grab_Bitmap(&img, &frame, x, y), testing::ExitedWithCode(1),
                    FatalMessage("Sprite load attempted to read beyond the bounds of the loaded image"));
    }
}

struct ShowCase {
    int16_t width, height;
    uint32_t buffer;
    size_t copied;
};

TEST(ImageBuffer, ShowCopiesAtMostTheImageTheScreenAndTheBuffer)
{
    // The first case copies the 16 image bytes. The second is capped at 76800 bytes for the
    // screen, fewer than the image's 81920. The third stops at the buffer's 1000 bytes.
    const ShowCase cases[] = {
        {4, 4, 100, 16},
        {320, 256, 80000, 76800},
        {320, 256, 1000, 1000},
    };
    for (const ShowCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " into " << c.buffer);
        ImageRecord img{};
        img.img_width = c.width;
        img.img_height = c.height;
        // One extra byte past the image would show up in the buffer if more than the image were
        // copied.
        Pixels pixels(c.width * c.height + 1);
        for (size_t i = 0; i < pixels.size(); i++)
            pixels[i] = uint8_t(i * 13 + 1);
        img.img_pixels = pixels.data();
        Pixels buffer(c.buffer, 0xEE);
        double_buffer = buffer.data();
        BufferSize = c.buffer;
        PCX_Show_Buffer(&img);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + c.copied, buffer.begin()));
        EXPECT_TRUE(std::all_of(buffer.begin() + c.copied, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
    }
    // The globals are reset so that nothing is left pointing into the freed buffer.
    double_buffer = nullptr;
    BufferSize = 0;
}

} // namespace
