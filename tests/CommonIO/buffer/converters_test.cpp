// Every screen converter against a plain per-pixel reference of the filter table, with random
// pictures and palettes, canary bytes around each output and the render buffer's spare rows
// allocated exactly, so that a read or write out of place shows.
#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "converter_members.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

// How the source pixels are read.
enum class Source { Index, Palette, Direct16, Direct32 };

struct Masks {
    uint32_t half, quarter, eighth;
};

Masks MasksFor(int depth, int bitflag)
{
    switch (depth) {
    case 15: return {0x3DEF, 0x3CE7, 0x0C63};
    case 16: return {0x7BEF, 0x39E7, 0x18E3};
    default: break;
    }
    if (bitflag == 33)   // channels one byte higher
        return {0x7F7F7F00, 0x3F3F3F00, 0x1F1F1F00};
    return {0x7F7F7F, 0x3F3F3F, 0x1F1F1F};
}

// The render buffer as the draw modes allocate it: a spare row, two views, a spare row, and
// nothing else, so that the sanitizer catches a read beyond them.
struct Picture {
    int w, h, pixel_bytes;
    std::vector<uint8_t> bytes;

    Picture(int w_, int h_, int pixel_bytes_, std::mt19937 &rng)
        : w(w_), h(h_), pixel_bytes(pixel_bytes_), bytes(size_t(w_) * (2 * h_ + 2) * pixel_bytes_)
    {
        for (uint8_t &b : bytes)
            b = uint8_t(rng());
    }
    uint8_t *View(int v) { return bytes.data() + size_t(w) * (1 + v * h) * pixel_bytes; }
};

// Per source pixel, the values of the output positions upper left, upper right, lower left,
// lower right, straight from the filter table.
std::array<uint32_t, 4> Outputs(Kind kind, int filter, Masks m, uint32_t c, uint32_t l, uint32_t r,
                                uint32_t u, uint32_t d)
{
    auto half = [&](uint32_t p) { return (p >> 1) & m.half; };
    auto quarter = [&](uint32_t p) { return (p >> 2) & m.quarter; };
    auto eighth = [&](uint32_t p) { return (p >> 3) & m.eighth; };
    if (filter == 0)
        return {c, c, c, c};
    if (filter == 1) {
        uint32_t v = half(c) + quarter(l) + quarter(r);
        return {v, v, v, v};
    }
    switch (kind) {
    case Kind::Normal: {
        uint32_t v = half(c) + eighth(l) + eighth(r) + eighth(u) + eighth(d);
        return {v, v, v, v};
    }
    case Kind::Double:
        return {half(c) + quarter(l) + quarter(u), half(c) + quarter(r) + quarter(u),
                half(c) + quarter(l) + quarter(d), half(c) + quarter(r) + quarter(d)};
    case Kind::ScanLine:
        return {half(c) + eighth(u) + eighth(d) + quarter(l),
                half(c) + eighth(u) + eighth(d) + quarter(r), 0, 0};
    case Kind::Wide:
        return {half(c) + eighth(c) + eighth(u) + eighth(d) + eighth(l),
                half(c) + eighth(c) + eighth(u) + eighth(d) + eighth(r), 0, 0};
    }
    return {};
}

void Pack(uint8_t *p, int depth, uint32_t v)
{
    switch (depth) {
    case 8: p[0] = uint8_t(v); break;
    case 15:
    case 16: p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); break;
    case 24: p[0] = uint8_t(v >> 16), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v); break;
    default:
        for (int b = 0; b < 4; b++)
            p[b] = uint8_t(v >> (8 * b));
    }
}

// What one call writes, with the view's first pixel at `view` and the lower rows of a doubled
// picture at `lower`.
void Reference(const Member &m, Source source, int filter, int bitflag, const uint8_t *view,
               uint8_t *upper, uint8_t *lower)
{
    auto value = [&](ptrdiff_t i) -> uint32_t {
        switch (source) {
        case Source::Index: return view[i];
        case Source::Palette: return LongPal[view[i]];
        case Source::Direct16: {
            uint16_t v;
            memcpy(&v, view + 2 * i, 2);
            return v;
        }
        case Source::Direct32: {
            uint32_t v;
            memcpy(&v, view + 4 * i, 4);
            return v;
        }
        }
        return 0;
    };
    const Masks masks = MasksFor(m.depth, bitflag);
    const size_t pitch = m.Pitch();
    const int b = m.Bytes();
    for (int y = 0; y < m.h; y++) {
        for (int x = 0; x < m.w; x++) {
            const ptrdiff_t i = ptrdiff_t(y) * m.w + x;
            const auto o = Outputs(m.kind, filter, masks, value(i), value(i - 1), value(i + 1),
                                   value(i - m.w), value(i + m.w));
            switch (m.kind) {
            case Kind::Normal: Pack(upper + y * pitch + x * b, m.depth, o[0]); break;
            case Kind::Wide:
                Pack(upper + y * pitch + 2 * x * b, m.depth, o[0]);
                Pack(upper + y * pitch + (2 * x + 1) * b, m.depth, o[1]);
                break;
            case Kind::ScanLine:
                Pack(upper + 2 * y * pitch + 2 * x * b, m.depth, o[0]);
                Pack(upper + 2 * y * pitch + (2 * x + 1) * b, m.depth, o[1]);
                break;
            case Kind::Double:
                Pack(upper + 2 * y * pitch + 2 * x * b, m.depth, o[0]);
                Pack(upper + 2 * y * pitch + (2 * x + 1) * b, m.depth, o[1]);
                Pack(lower + 2 * y * pitch + 2 * x * b, m.depth, o[2]);
                Pack(lower + 2 * y * pitch + (2 * x + 1) * b, m.depth, o[3]);
                break;
            }
        }
    }
}

constexpr size_t Margin = 64;
constexpr uint8_t Canary = 0xA5;

// An output area for one call with canary margins; every byte starts as the canary, so the
// untouched odd rows of the scan-line kind are checked as well.
struct Output {
    std::vector<uint8_t> bytes;
    explicit Output(const Member &m) : bytes(m.Pitch() * m.Rows() + 2 * Margin, Canary) {}
    uint8_t *Upper() { return bytes.data() + Margin; }
};

class ConverterFamily : public testing::TestWithParam<Member> {
protected:
    void SetUp() override
    {
        std::mt19937 rng(12345);
        for (uint32_t &p : Palettes)
            p = rng();
        LongPal = Palettes;
    }

    // Runs both views of a random picture through the member and the reference.
    void Check(Source source, uint8_t colour_mode, uint8_t blur, int bitflag)
    {
        const Member &m = GetParam();
        SCOPED_TRACE(testing::Message() << "source " << int(source) << ", ColorMode "
                                        << int(colour_mode) << ", TVBlur " << int(blur)
                                        << ", BitFlag " << bitflag);
        std::mt19937 rng(blur * 100 + bitflag);
        const int pixel_bytes = source == Source::Direct32 ? 4 : source == Source::Direct16 ? 2 : 1;
        Picture picture(m.w, m.h, pixel_bytes, rng);
        ColorMode = colour_mode;
        TVBlur = blur;
        BitFlag = uint8_t(bitflag);
        Curr_DB = reinterpret_cast<uint16_t *>(picture.View(0));
        SrcDB = picture.View(0);
        // 16-bit direct colour reads Curr_DB and leaves SrcDB; the others move it by one view.
        const bool stays = source == Source::Direct16 || (blur > 2 && m.depth != 8);
        const int filter = m.depth == 8 ? 0 : blur;
        for (int v = 0; v < 2; v++) {
            SCOPED_TRACE(testing::Message() << "view " << v);
            Output got(m), want(m);
            DestBB = got.Upper();
            DestBB2 = got.Upper() + m.Pitch();
            m.convert();
            const uint8_t *view = picture.View(stays ? 0 : v);
            if (filter <= 2)
                Reference(m, source, filter, bitflag, view, want.Upper(), want.Upper() + m.Pitch());
            EXPECT_EQ(SrcDB, picture.View(stays ? 0 : v + 1));
            ASSERT_TRUE(got.bytes == want.bytes) << "first difference at byte "
                << std::mismatch(got.bytes.begin(), got.bytes.end(), want.bytes.begin()).first -
                       got.bytes.begin() - Margin;
        }
    }
};

// Both colour modes and TVBlur 0-3: 8-bit members ignore TVBlur and the palette, 15- and 24-bit
// ones read palette indices whatever ColorMode says, 16- and 32-bit ones honour ColorMode; a
// TVBlur above 2 writes nothing and leaves the cursor.
TEST_P(ConverterFamily, MatchesTheReference)
{
    const Member &m = GetParam();
    const bool has_direct = m.depth == 16 || m.depth == 32;
    for (uint8_t colour_mode = 0; colour_mode < 2; colour_mode++) {
        for (uint8_t blur = 0; blur <= 3; blur++) {
            Source source = m.depth == 8 ? Source::Index : Source::Palette;
            if (colour_mode && has_direct)
                source = m.depth == 16 ? Source::Direct16 : Source::Direct32;
            Check(source, colour_mode, blur, m.depth);
            if (m.depth == 32 && blur != 3)
                Check(source, colour_mode, blur, 33);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllMembers, ConverterFamily, testing::ValuesIn(AllMembers),
                         [](const testing::TestParamInfo<Member> &info) {
                             return info.param.name;
                         });

// Pictures of palette indices with zeroed spare rows, as a draw mode allocates them.
struct IndexPicture {
    int w, h;
    std::vector<uint8_t> bytes;
    IndexPicture(int w_, int h_, int views, uint8_t index)
        : w(w_), h(h_), bytes(size_t(w_) * (views * h_ + 2), index)
    {
        std::fill_n(bytes.begin(), w, 0);
        std::fill_n(bytes.end() - w, w, 0);
    }
    uint8_t *View(int v) { return bytes.data() + size_t(w) * (1 + v * h); }
};

// Converts view 0 of one palette index into a zeroed output and returns it.
std::vector<uint8_t> ConvertUniform(const Member &m, uint8_t blur)
{
    IndexPicture picture(m.w, m.h, 1, 1);
    std::vector<uint8_t> out(m.Pitch() * m.Rows());
    TVBlur = blur;
    ColorMode = 0;
    SrcDB = picture.View(0);
    DestBB = out.data();
    DestBB2 = out.data() + m.Pitch();
    m.convert();
    return out;
}

TEST(ConverterFilters, WhitePicturesKeepTheirWeights)
{
    struct Case {
        const char *member;
        uint8_t blur;
        int channel;   // what the filter makes of full white
    };
    const Case cases[] = {
        {"Normal_320_240_32", 2, 251},   {"Wide_320_224_32", 2, 251},
        {"Normal_320_240_32", 1, 253},   {"Wide_320_240_32", 1, 253},
        {"Double_424_240_32", 1, 253},   {"Double_320_240_32", 2, 253},
        {"ScanLine_320_224_32", 1, 253}, {"ScanLine_320_240_32", 2, 252},
        {"Normal_320_240_15", 2, 27},    {"Normal_640_480_15", 1, 29},
        {"Normal_320_240_32", 0, 255},   {"Normal_320_224_15", 0, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << ", TVBlur " << int(c.blur));
        const Member &m = Named(c.member);
        // Every entry white, so the spare rows' index 0 is white too.
        for (uint32_t &p : Palettes)
            p = m.depth == 15 ? 0x7FFF : 0xFFFFFF;
        LongPal = Palettes;
        const std::vector<uint8_t> out = ConvertUniform(m, c.blur);
        const uint32_t want = uint32_t(c.channel) * (m.depth == 15 ? 0x421 : 0x10101);
        for (size_t row = 0; row < m.Rows(); row += m.kind == Kind::ScanLine ? 2 : 1) {
            for (size_t x = 0; x < m.Pitch() / m.Bytes(); x++) {
                const uint8_t *p = out.data() + row * m.Pitch() + x * m.Bytes();
                uint32_t got = p[0] | p[1] << 8;
                if (m.depth == 32)
                    got |= p[2] << 16 | uint32_t(p[3]) << 24;
                ASSERT_EQ(got, want) << "row " << row << ", pixel " << x;
            }
        }
    }
}

// Red, green, blue of 32-bit output pixel x of a row.
std::array<int, 3> Colour(const uint8_t *row, int x)
{
    return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
}

TEST(ConverterFilters, NeighboursAcrossTheViewEdges)
{
    const Member &m = Named("Normal_320_240_32");
    // White views; the first row of view 1 blue; the spare rows index 0, which is red.
    for (uint32_t &p : Palettes)
        p = 0xFFFFFF;
    Palettes[0] = 0xFF0000;
    Palettes[2] = 0x0000FF;
    LongPal = Palettes;
    IndexPicture picture(m.w, m.h, 2, 1);
    std::fill_n(picture.View(1), m.w, 2);
    TVBlur = 2;
    ColorMode = 0;
    SrcDB = picture.View(0);
    std::vector<uint8_t> view0(m.Pitch() * m.Rows()), view1(view0.size());
    DestBB = view0.data();
    m.convert();
    DestBB = view1.data();
    m.convert();
    const int x = 100;
    const uint8_t *last = view0.data() + (m.h - 1) * m.Pitch();
    // Above view 0 lies the spare row: palette entry 0, whatever it holds.
    EXPECT_EQ(Colour(view0.data(), x), (std::array<int, 3>{251, 220, 220}));
    // Below view 0 lies view 1.
    EXPECT_EQ(Colour(last, x), (std::array<int, 3>{220, 220, 251}));
    // Above view 1 lies view 0 (white), to each side its own blue row.
    EXPECT_EQ(Colour(view1.data(), x), (std::array<int, 3>{62, 62, 251}));
    // Below view 1 the spare row again.
    EXPECT_EQ(Colour(view1.data() + (m.h - 1) * m.Pitch(), x), (std::array<int, 3>{251, 220, 220}));
}

} // namespace
