// Packed sprite bodies: the bit-packed pixels through the colour table, the boxes with their
// mirrored copies, the bit reader, and what a cut or oversized body does.
#include "CommonIO/CommonIO.h"

#include "base/base.h"
#include "databytes.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "packfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Box = std::array<int32_t, 4>;
using Point = std::array<int32_t, 2>;

// One frame record of a body: its colour numbers are packed with the body's bit length.
struct FrameSpec {
    uint16_t w = 1, h = 1;
    std::vector<unsigned> numbers;
    std::array<int16_t, 4> draw{};
    Box bound{};
    std::vector<Box> attack, hurt;
    std::vector<Point> hotspots;
};

// Colour numbers of `bits` bits, least significant bit first, filled up to whole bytes.
std::string Pack_Bits(const std::vector<unsigned> &numbers, unsigned bits)
{
    std::string out((numbers.size() * bits + 7) / 8, '\0');
    for (size_t k = 0; k < numbers.size(); k++)
        for (unsigned b = 0; b < bits; b++)
            if (numbers[k] >> b & 1)
                out[(k * bits + b) / 8] = char(out[(k * bits + b) / 8] | 1 << ((k * bits + b) % 8));
    return out;
}

void Put_Frame(DataBytes &d, const FrameSpec &f, unsigned bits)
{
    d.w(f.w).w(f.h).raw(Pack_Bits(f.numbers, bits));
    for (int16_t v : f.draw)
        d.w(uint16_t(v));
    for (int32_t v : f.bound)
        d.l(uint32_t(v));
    for (const std::vector<Box> *boxes : {&f.attack, &f.hurt}) {
        d.b(uint32_t(boxes->size()));
        for (const Box &box : *boxes)
            for (int32_t v : box)
                d.l(uint32_t(v));
    }
    d.b(uint32_t(f.hotspots.size()));
    for (const Point &p : f.hotspots)
        d.l(uint32_t(p[0])).l(uint32_t(p[1]));
}

unsigned Bits_Of(size_t colours)
{
    unsigned bits = 0;
    while (colours >> bits)
        bits++;
    return bits;
}

std::string Body(const std::vector<uint8_t> &table, const std::vector<FrameSpec> &frames)
{
    DataBytes d;
    d.b(uint32_t(table.size()));
    for (uint8_t v : table)
        d.b(v);
    for (const FrameSpec &f : frames)
        Put_Frame(d, f, Bits_Of(table.size()));
    return d.s;
}

std::vector<uint8_t> Pixels_Of(const SpriteFrame &f)
{
    return std::vector<uint8_t>(f.Pixels, f.Pixels + size_t(f.Width) * f.Height);
}

std::vector<Box> Boxes_Of(const int32_t (*boxes)[4], int count)
{
    std::vector<Box> out;
    for (int i = 0; i < count; i++)
        out.push_back({boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]});
    return out;
}

std::vector<Point> Points_Of(const int32_t (*points)[2], int count)
{
    std::vector<Point> out;
    for (int i = 0; i < count; i++)
        out.push_back({points[i][0], points[i][1]});
    return out;
}

// Everything a frame holds, as values, to compare two loads.
struct FrameValues {
    uint16_t w, h;
    std::vector<uint8_t> pixels;
    std::array<int16_t, 4> draw;
    Box bound, bound_mirrored;
    std::vector<Box> attack, attack_mirrored, hurt, hurt_mirrored;
    std::vector<Point> hotspots, hotspots_mirrored;
    std::vector<int32_t> rows;
    int16_t marker;
    bool operator==(const FrameValues &) const = default;
};

FrameValues Values_Of(const SpriteFrame &f)
{
    return {f.Width,
            f.Height,
            Pixels_Of(f),
            {f.Draw_X, f.Draw_Y, f.Draw_X_Mirrored, f.Draw_Y_Flipped},
            {f.Main_Bound[0], f.Main_Bound[1], f.Main_Bound[2], f.Main_Bound[3]},
            {f.Main_Bound_Mirrored[0], f.Main_Bound_Mirrored[1], f.Main_Bound_Mirrored[2], f.Main_Bound_Mirrored[3]},
            Boxes_Of(f.Attack_Boxes, f.Num_Attack),
            Boxes_Of(f.Attack_Boxes_Mirrored, f.Num_Attack),
            Boxes_Of(f.Hurt_Boxes, f.Num_Hurt),
            Boxes_Of(f.Hurt_Boxes_Mirrored, f.Num_Hurt),
            Points_Of(f.Hotspots, f.Num_Hotspots),
            Points_Of(f.Hotspots_Mirrored, f.Num_Hotspots),
            std::vector<int32_t>(f.Row_Offsets, f.Row_Offsets + f.Height),
            f.Pack_Marker};
}

// A record the loader never reached keeps the caller's garbage (0xA5 in every byte here).
bool Untouched(const SpriteFrame &f)
{
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&f);
    return std::all_of(bytes, bytes + sizeof f, [](uint8_t b) { return b == 0xA5; });
}

bool Owns_Nothing(const SpriteFrame &f)
{
    return !f.Pixels && !f.Row_Offsets && !f.Attack_Boxes && !f.Attack_Boxes_Mirrored && !f.Hurt_Boxes &&
           !f.Hurt_Boxes_Mirrored && !f.Hotspots && !f.Hotspots_Mirrored;
}

[[noreturn]] void Throw_Fatal(int status)
{
    throw std::runtime_error("fatal " + std::to_string(status));
}

class PackedSprites : public testing::Test
{
protected:
    GameFolderFixture fx;
    std::vector<SpriteFrame> frames;
    long end = -1; // the file's read position after the body

    void SetUp() override { fx.Enter(); }
    void TearDown() override { Free(); }
    void Free()
    {
        for (SpriteFrame &f : frames)
            if (!Untouched(f))
                Sprite_Delete(&f);
        frames.clear();
    }
    // `count` records of garbage, as the caller's allocation may hold.
    void Fresh(uint16_t count)
    {
        Free();
        frames.resize(count);
        for (SpriteFrame &f : frames)
            memset(static_cast<void *>(&f), 0xA5, sizeof f);
    }
    // Loads `count` frames from the file `name`.
    void Load(const std::string &name, uint16_t count)
    {
        Fresh(count);
        ASSERT_EQ(packopen(name.c_str()), 1) << name;
        Load_Spr_Data(frames.data(), count, name.c_str());
        end = packtell();
        packclose();
    }
    void Load_Bytes(const std::string &bytes, uint16_t count)
    {
        fx.Write("body.spr", bytes);
        Load("body.spr", count);
    }
    // Loads through the fatal hook: the report's error text, or "" when the load went through.
    std::string Load_Failing(const std::string &bytes, uint16_t count)
    {
        fx.Write("body.spr", bytes);
        Fresh(count);
        EXPECT_EQ(packopen("body.spr"), 1);
        SetFatalHook(Throw_Fatal);
        testing::internal::CaptureStderr();
        bool failed = false;
        try {
            Load_Spr_Data(frames.data(), count, "body.spr");
        } catch (const std::runtime_error &) {
            failed = true;
        }
        const std::string report = testing::internal::GetCapturedStderr();
        SetFatalHook(nullptr);
        packclose();
        if (!failed)
            return "";
        const size_t at = report.find("\nError:\n");
        return at == std::string::npos ? report : report.substr(at + 8, report.find('\n', at + 8) - at - 8);
    }
};

TEST_F(PackedSprites, PixelBitsAsTheFormatLaysThemOut)
{
    // C = 3 (B = 2): a 2 x 2 frame of colours 0, 1, 2, 1 is the one byte 0x64; then C = 4 (B = 3):
    // colours 3, 0, 1 of a 3 x 1 frame are the bytes 0x43 0x00. Each body's second frame starts on
    // the byte after the first's pixels, though bits of that byte were left over.
    const std::string tail(24 + 3, '\0');
    const auto bytes = [](std::initializer_list<uint8_t> list) { return std::string(list.begin(), list.end()); };
    // The second frame of the first body: colour 1 in the low bits of a byte whose other bits are set.
    const std::string three = bytes({3, 10, 20, 30, 0, 2, 0, 2, 0x64}) + tail + bytes({0, 1, 0, 1, 0xFD}) + tail;
    const std::string four = bytes({4, 7, 8, 9, 11, 0, 3, 0, 1, 0x43, 0x00}) + tail + bytes({0, 1, 0, 1, 4}) + tail;
    struct Case {
        const char *what;
        std::string body;
        std::vector<uint8_t> first, second;
    } cases[] = {
        {"three colours", three, {10, 20, 30, 20}, {20}},
        {"four colours", four, {11, 7, 8}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Load_Bytes(c.body, 2);
        EXPECT_EQ(Pixels_Of(frames[0]), c.first);
        EXPECT_EQ(Pixels_Of(frames[1]), c.second);
        EXPECT_EQ(end, long(c.body.size()));
        EXPECT_EQ(frames[0].Pack_Marker, -1);
        EXPECT_EQ(std::vector<int32_t>(frames[0].Row_Offsets, frames[0].Row_Offsets + frames[0].Height),
                  (frames[0].Height == 2 ? std::vector<int32_t>{0, 2} : std::vector<int32_t>{0}));
    }
}

TEST_F(PackedSprites, BitLengthOfEachColourCountAndNumbersPastTheTable)
{
    // Eight pixels of B bits each take B bytes; a number at or above C reads 0.
    const std::pair<unsigned, unsigned> lengths[] = {{0, 0}, {1, 1}, {2, 2},   {3, 2},   {4, 3},
                                                     {7, 3}, {8, 4}, {127, 7}, {128, 8}, {255, 8}};
    for (auto [colours, bits] : lengths) {
        SCOPED_TRACE(colours);
        std::vector<uint8_t> table;
        for (unsigned i = 0; i < colours; i++)
            table.push_back(uint8_t(255 - i));
        const unsigned most = (1u << bits) - 1;
        FrameSpec f;
        f.w = 8;
        f.numbers = {0, most, colours & most, colours ? colours - 1 : 0, most / 2, 1 & most, 2 & most, 3 & most};
        Load_Bytes(Body(table, {f}), 1);
        EXPECT_EQ(end, long(1 + colours + 4 + bits + 27)) << "B = " << bits;
        std::vector<uint8_t> want;
        for (unsigned n : f.numbers)
            want.push_back(n < colours ? uint8_t(255 - n) : 0);
        EXPECT_EQ(Pixels_Of(frames[0]), want);
    }
}

TEST_F(PackedSprites, BoxesAndHotSpotsWithTheirMirroredCopies)
{
    struct Case {
        const char *what;
        FrameSpec f;
        Box mirrored_bound;
        std::vector<Box> attack_mirrored, hurt_mirrored;
        std::vector<Point> hotspots_mirrored;
    };
    Case cases[] = {
        // MX = 5 - 1 - 2 - 2 = 0.
        {"width 5, offsets -2 and -2",
         {5, 1, {0, 0, 0, 0, 0}, {-2, 0, -2, 0}, {-2, 1, 0, 0}, {}, {}, {}},
         {-1, 2, 0, 0},
         {},
         {},
         {}},
        // MX = 16 - 1 - 8 - 7 = 0, MY = 24 - 1 - 20 + 3 = 6.
        {"boxes and hot spots",
         {16,
          24,
          std::vector<unsigned>(16 * 24),
          {-8, -20, -7, 3},
          {-6, 6, -18, 0},
          {{1, 5, -10, -4}},
          {{-3, 3, -2, 2}, {0, 7, 1, 9}},
          {{4, -20}, {0, 0}}},
         {-6, 6, 6, 24},
         {{-5, -1, 10, 16}},
         {{-3, 3, 4, 8}, {-7, 0, -3, 5}},
         {{-4, 26}, {0, 6}}},
        // MX = 65535 - 1 + 32767 + 32767 = 131068; extreme values wrap at 32 bits.
        {"extreme values wrap",
         {65535,
          0,
          {},
          {32767, -32768, 32767, -32768},
          {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
          {},
          {},
          {{INT32_MIN, INT32_MAX}}},
         {int32_t(131068u - uint32_t(INT32_MAX)), int32_t(131068u - uint32_t(INT32_MIN)),
          int32_t(uint32_t(-65537) - uint32_t(INT32_MAX)), int32_t(uint32_t(-65537) - uint32_t(INT32_MIN))},
         {},
         {},
         {{int32_t(131068u - uint32_t(INT32_MIN)), int32_t(uint32_t(-65537) - uint32_t(INT32_MAX))}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Load_Bytes(Body({1}, {c.f}), 1);
        const FrameValues got = Values_Of(frames[0]);
        EXPECT_EQ(got.draw, c.f.draw);
        EXPECT_EQ(got.bound, c.f.bound);
        EXPECT_EQ(got.bound_mirrored, c.mirrored_bound);
        EXPECT_EQ(got.attack, c.f.attack);
        EXPECT_EQ(got.attack_mirrored, c.attack_mirrored);
        EXPECT_EQ(got.hurt, c.f.hurt);
        EXPECT_EQ(got.hurt_mirrored, c.hurt_mirrored);
        EXPECT_EQ(got.hotspots, c.f.hotspots);
        EXPECT_EQ(got.hotspots_mirrored, c.hotspots_mirrored);
        // A count of 0 owns no array.
        EXPECT_EQ(frames[0].Num_Attack == 0, frames[0].Attack_Boxes == nullptr);
        EXPECT_EQ(frames[0].Num_Hurt == 0, frames[0].Hurt_Boxes_Mirrored == nullptr);
    }
}

TEST_F(PackedSprites, NoFramesOrEmptyFramesReadNoPixelBits)
{
    // F = 0 reads the table only.
    Load_Bytes(std::string("\x02\x05\x06", 3) + "more", 0);
    EXPECT_EQ(end, 3);

    // Width 0 and height 0: no pixel bits, H row offsets of 0, and the next frame right after.
    FrameSpec wide, tall, after;
    wide.w = 300, wide.h = 0;
    tall.w = 0, tall.h = 3;
    after.numbers = {1};
    Load_Bytes(Body({9, 8}, {wide, tall, after}), 3);
    EXPECT_EQ(frames[0].Width, 300);
    EXPECT_EQ(frames[0].Height, 0);
    EXPECT_EQ(std::vector<int32_t>(frames[1].Row_Offsets, frames[1].Row_Offsets + 3), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(Pixels_Of(frames[2]), std::vector<uint8_t>{8});
}

// Two frames with boxes and hot spots, as a 2-bit body.
std::string Golden()
{
    FrameSpec a, b;
    a.w = 3, a.h = 2;
    a.numbers = {0, 1, 2, 2, 1, 0};
    a.draw = {-1, -2, -1, 0};
    a.bound = {-1, 1, -2, 0};
    a.attack = {{0, 1, 0, 1}};
    a.hurt = {{-1, 0, -1, 0}, {1, 1, 1, 1}};
    a.hotspots = {{2, 3}};
    b.w = 5, b.h = 1;
    b.numbers = {2, 2, 1, 1, 0};
    b.draw = {0, 0, -4, -1};
    b.hotspots = {{0, 0}, {4, 0}};
    return Body({0, 40, 41}, {a, b});
}

TEST_F(PackedSprites, ABodyCutAnywhereIsFatalWithTheFramesFreed)
{
    const std::string golden = Golden();
    ASSERT_EQ(Load_Failing(golden + "extra", 2), "");
    EXPECT_EQ(Pixels_Of(frames[0]), (std::vector<uint8_t>{0, 40, 41, 41, 40, 0}));
    EXPECT_EQ(frames[1].Hotspots_Mirrored[1][0], -4);
    for (size_t length = 0; length < golden.size(); length++) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Load_Failing(golden.substr(0, length), 2), "Sprite file \"body.spr\" is truncated");
        // What was read is freed; a record never reached is left alone.
        for (const SpriteFrame &f : frames)
            EXPECT_TRUE(Untouched(f) || Owns_Nothing(f));
    }
    // Without a hook the report ends the process.
    fx.Write("cut.spr", golden.substr(0, golden.size() - 1));
    EXPECT_EXIT(Load("cut.spr", 2), testing::ExitedWithCode(1), FatalMessage("Sprite file \"cut.spr\" is truncated"));
}

TEST_F(PackedSprites, FramesOfMoreThanTheImageLimitAreRefusedBeforeAllocating)
{
    // With no colours the pixels take no bits: 4096 x 4096 is the largest frame.
    FrameSpec largest, over, huge;
    largest.w = 4096, largest.h = 4096;
    over.w = 4097, over.h = 4096;
    huge.w = 65535, huge.h = 65535;
    ASSERT_EQ(Load_Failing(Body({}, {largest}), 1), "");
    EXPECT_EQ(frames[0].Pixels[4096 * 4096 - 1], 0);
    EXPECT_EQ(frames[0].Row_Offsets[4095], 4095 * 4096);
    // Only the frame's size is in the file: the size is refused before the missing rest.
    EXPECT_EQ(Load_Failing(Body({}, {largest, over}).substr(0, 1 + 31 + 4), 2),
              "Sprite file \"body.spr\": frame 1 is 4097 x 4096 pixels, more than 16777216");
    EXPECT_TRUE(Owns_Nothing(frames[0]));
    EXPECT_EQ(Load_Failing(Body({1, 2}, {huge}).substr(0, 3 + 4), 1),
              "Sprite file \"body.spr\": frame 0 is 65535 x 65535 pixels, more than 16777216");
}

TEST_F(PackedSprites, PlainFileAndArchiveEntryGiveTheSameFrames)
{
    // After the body the file goes on: the caller reads on from where the body ended.
    const std::string file = std::string("\x00\x00\x00\x02", 4) + Golden() + "Z";
    fx.Write("golden.spr", file);
    fx.root.Write("src/golden.spr", file);
    auto load = [&] {
        std::vector<FrameValues> values;
        SpriteFrame read[2];
        EXPECT_EQ(packopen("golden.spr"), 1);
        EXPECT_EQ(packgetc(), 0);
        EXPECT_EQ(packgetc(), 0);
        const int high = packgetc();
        const uint16_t count = uint16_t(high << 8 | packgetc());
        EXPECT_EQ(count, 2);
        if (count != 2)
            return values;
        Load_Spr_Data(read, count, "golden.spr");
        EXPECT_EQ(packgetc(), 'Z');
        packclose();
        for (SpriteFrame &f : read) {
            values.push_back(Values_Of(f));
            Sprite_Delete(&f);
        }
        return values;
    };
    const std::vector<FrameValues> plain = load();
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    fx.Write("golden.spr", "not this one");
    const std::vector<FrameValues> packed = load();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].pixels, (std::vector<uint8_t>{0, 40, 41, 41, 40, 0}));
    EXPECT_TRUE(plain == packed);
}

TEST_F(PackedSprites, BitReaderOverTheOpenFile)
{
    fx.Write("bits", std::string("\x64\x43\xF0\x81\xFF", 5));
    ASSERT_EQ(packopen("bits"), 1);
    std::vector<int> got;
    for (int i = 0; i < 4; i++)
        got.push_back(SPR_ReadBits(2)); // 0x64 from its least significant end
    got.push_back(SPR_ReadBits(0));     // reads nothing
    got.push_back(SPR_ReadBits(3));     // 0x43: 011
    got.push_back(SPR_ReadBit());
    EXPECT_EQ(inbitscount, 4);
    SPR_CleanBits();                        // the rest of 0x43 is dropped
    got.push_back(SPR_ReadBits(0x100 + 4)); // only the low 8 bits of n count: 0xF0 -> 0
    got.push_back(SPR_ReadBits(12));        // 1111 of 0xF0, then 0x81: bits past the eighth not kept
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 1, 0, 3, 0, 0, 0x1F}));
    EXPECT_EQ(inbitscount, 0);
    packclose();

    // The loader leaves the reader empty.
    inbits = 0x55, inbitscount = 3;
    Load_Bytes(Golden(), 2);
    EXPECT_EQ(inbits | inbitscount, 0);
}

TEST(SpriteFrames, CentredOnTheHotSpot)
{
    struct Case {
        uint16_t w, h;
        std::array<int16_t, 4> draw;
    } cases[] = {{5, 4, {-2, -2, -3, -2}}, {1, 1, {0, 0, -1, -1}}, {0, 7, {0, -3, 0, -4}}};
    for (const Case &c : cases) {
        SpriteFrame f{};
        f.Width = c.w, f.Height = c.h;
        f.Main_Bound[0] = 7;
        f.Main_Bound_Mirrored[3] = 7;
        SE_SpriteInit(&f);
        EXPECT_EQ((std::array<int16_t, 4>{f.Draw_X, f.Draw_Y, f.Draw_X_Mirrored, f.Draw_Y_Flipped}), c.draw) << c.w;
        for (const int32_t *box : {f.Main_Bound, f.Main_Bound_Mirrored})
            EXPECT_EQ((Box{box[0], box[1], box[2], box[3]}), (Box{-1, 1, -1, 1}));
    }
}

} // namespace
