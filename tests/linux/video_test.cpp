// The engine's pixel format taken from an SDL surface, and frames presented into surfaces of
// every kind of format, read back pixel by pixel (memory surfaces: no display needed).
#include "front_fixture.h"
#include "picture_reference.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "base/base.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Format {
    const char *name;
    int bits;
    uint32_t r, g, b;
    uint8_t bitflag;   // the engine's after taking the surface
    bool served;       // the converters write it straight
};

const Format Formats[] = {
    {"RGB 8-8-8", 32, 0xFF0000, 0x00FF00, 0x0000FF, 32, true},
    {"RGB 5-6-5", 16, 0xF800, 0x07E0, 0x001F, 16, true},
    {"RGB 5-5-5", 15, 0x7C00, 0x03E0, 0x001F, 15, true},
    {"BGR 5-6-5", 16, 0x001F, 0x07E0, 0xF800, 32, false},
    {"BGR 8-8-8", 32, 0x0000FF, 0x00FF00, 0xFF0000, 32, false},
    {"RGB 8-8-8 a byte up", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 32, false},
    {"RGB 24-bit", 24, 0xFF0000, 0x00FF00, 0x0000FF, 32, false},
};

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface *)>;

// A memory surface of the format; with `extra` bytes past each row when given, over pixels of
// its own.
struct Memory_Surface {
    std::vector<uint8_t> pixels;
    SurfacePtr surface{nullptr, SDL_FreeSurface};

    Memory_Surface(const Format &f, int w, int h, int extra = 0)
    {
        const int bytes = (f.bits + 7) / 8;
        const int pitch = w * bytes + extra;
        pixels.assign(size_t(pitch) * h, 0);
        surface.reset(SDL_CreateRGBSurfaceFrom(pixels.data(), w, h, f.bits, pitch, f.r, f.g, f.b, 0));
        // A canary colour no random palette colour has: blue below 0x80.
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x08));
    }
    SDL_Surface *operator->() const { return surface.get(); }
    SDL_Surface *get() const { return surface.get(); }
};

Uint32 Pixel_At(SDL_Surface *s, int x, int y)
{
    const uint8_t *p = static_cast<const uint8_t *>(s->pixels) + y * s->pitch +
                       x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 2: return Uint32(p[0] | p[1] << 8);
    case 3: return Uint32(p[0] | p[1] << 8 | p[2] << 16);
    default: return Uint32(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
    }
}

Rgb Colour_At(SDL_Surface *s, int x, int y)
{
    Rgb c;
    SDL_GetRGB(Pixel_At(s, x, y), s->format, &c.r, &c.g, &c.b);
    return c;
}

int Precision(SDL_Surface *s)
{
    const SDL_PixelFormat *f = s->format;
    return 8 - std::max({int(f->Rloss), int(f->Gloss), int(f->Bloss)});
}

// Every pixel of the surface: the picture's pixels (at its place in the surface) as the
// reference says, the rows the picture leaves alone as they were (black when they come from the
// shadow), everything else the canary. Reports the first mismatch only.
void Expect_Picture(SDL_Surface *s, int mode, int scaling, int left, int top, int w, int h,
                    bool shadow)
{
    const Uint32 canary = SDL_MapRGB(s->format, 0x12, 0x34, 0x08);
    const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    const int bits = Precision(s);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            const bool inside = x >= left && x < left + w && y >= top && y < top + h;
            const std::optional<Rgb> want =
                inside ? Expected_Pixel(mode, scaling, x - left, y - top) : std::nullopt;
            if (!want) {
                ASSERT_EQ(Pixel_At(s, x, y), inside && shadow ? black : canary)
                    << "left alone at " << x << ", " << y;
                continue;
            }
            const Rgb got = Colour_At(s, x, y);
            ASSERT_TRUE(Same_Colour(got, *want, bits))
                << "at " << x << ", " << y << ": " << int(got.r) << " " << int(got.g) << " "
                << int(got.b) << ", expected " << int(want->r) << " " << int(want->g) << " "
                << int(want->b);
        }
    }
}

// The picture's pixels equal to those of the same frame converted packed by Show_Buffer (in the
// surface's format, or 0x00RRGGBB when it goes through the shadow), everything around it the
// canary; for the filters, which the per-pixel reference does not model.
void Expect_Filtered(SDL_Surface *s, int left, int top, int w, int h, bool served)
{
    const int bytes = served ? s->format->BytesPerPixel : 4;
    std::vector<uint8_t> frame(size_t(w) * h * bytes);
    uint8_t *const screen = ScreenBuffer;
    const uint32_t size = ScreenBufferSize;
    const int32_t pitch = ScreenPitch;
    ScreenBuffer = frame.data();
    ScreenBufferSize = uint32_t(frame.size());
    ScreenPitch = 0;
    Show_Buffer();
    ScreenBuffer = screen, ScreenBufferSize = size, ScreenPitch = pitch;

    const Uint32 canary = SDL_MapRGB(s->format, 0x12, 0x34, 0x08);
    const int bits = Precision(s);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            if (x < left || x >= left + w || y < top || y >= top + h) {
                ASSERT_EQ(Pixel_At(s, x, y), canary) << "left alone at " << x << ", " << y;
                continue;
            }
            const uint8_t *p = frame.data() + (size_t(y - top) * w + (x - left)) * bytes;
            Rgb want;
            if (served) {
                Uint32 v = 0;
                memcpy(&v, p, bytes);
                SDL_GetRGB(v, s->format, &want.r, &want.g, &want.b);
            } else {
                want = {p[2], p[1], p[0]};
            }
            const Rgb got = Colour_At(s, x, y);
            ASSERT_TRUE(Same_Colour(got, want, bits)) << "at " << x << ", " << y;
        }
    }
}

using SurfacePresentation = FrontFixture;

TEST_F(SurfacePresentation, TakingASurfaceSetsBitFlagAndRepacksBothBanks)
{
    for (const Format &f : Formats) {
        SCOPED_TRACE(f.name);
        for (int i = 0; i < PALETTE_BANKS * PALETTE_REGISTERS; i++)
            GetPalEntries[3 * i] = uint8_t(i), GetPalEntries[3 * i + 1] = uint8_t(i * 7),
                                 GetPalEntries[3 * i + 2] = uint8_t(255 - i);
        BitFlag = 8;
        std::fill(std::begin(Palettes), std::end(Palettes), 0xDEADBEEF);
        Memory_Surface s(f, 320, 240);
        Take_Surface_SDL(s.get());
        EXPECT_EQ(Video_Surface, s.get());
        EXPECT_EQ(BitFlag, f.bitflag);
        for (int i : {0, 255, 256, 511, 512, 767, 1023})
            EXPECT_EQ(Palettes[i], Pack_Colour(GetPalEntries + 3 * i)) << "register " << i;
        EXPECT_NE(Palettes[1023], 0xDEADBEEFu);
    }
}

TEST_F(SurfacePresentation, CtrlAndSpaceHeldPostTheModeMessage)
{
    std::vector<uint8_t> keys(KEY_PLANE_BYTES);
    key_table = keys.data();
    Total_Keys = KEY_PLANE_BYTES;
    keys[128 + 57] = keys[128 + 29] = 1;
    Memory_Surface s(Formats[3], 320, 240);
    Take_Surface_SDL(s.get());
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "Mode 16 18 0x1F 0x7E0 0xF800");
    // Space alone posts nothing.
    keys[128 + 29] = 0;
    MessageStrings[MESSAGE_LINES - 1][0] = 0;
    Take_Surface_SDL(s.get());
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "");
    key_table = nullptr;
    Total_Keys = 0;
}

TEST_F(SurfacePresentation, FramesLandInEveryFormatStraightOrThroughTheShadow)
{
    struct Case {
        int mode, scaling;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 0}, {20, 1}, {1, 2}, {2, 1}};
    std::mt19937 rng(36);
    for (const Format &f : Formats) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << f.name << ", draw mode " << c.mode << ", scaling "
                                            << c.scaling);
            Reset_Linux();
            windowsize = c.scaling ? 1 : 0;
            videodouble = uint8_t(c.scaling);
            int w, h;
            Picture_Size(c.mode, 0, windowsize, fullscreensize, &w, &h);
            Memory_Surface s(f, w, h);
            Registers[REG_DRAW_MODE] = c.mode;
            Take_Surface_SDL(s.get());
            Set_Draw_Mode(uint32_t(c.mode));
            Random_Frame(rng);
            Show_Buffer_SDL();
            Expect_Picture(s.get(), c.mode, c.scaling, 0, 0, w, h, !f.served);
            // Straight into the surface exactly when it is of a format the converters write.
            EXPECT_EQ(ScreenBuffer == s->pixels, f.served);
        }
    }
}

TEST_F(SurfacePresentation, PaddedRowsAndLargerSurfacesTakeThePictureInPlace)
{
    // The converters write a served format straight into the surface at the picture's centred
    // place with the surface's pitch; another format still goes through the shadow.
    std::mt19937 rng(1036);
    struct Case {
        const char *what;
        int mode;
        uint8_t full, full_size;
        uint8_t filter;
        int extra;   // bytes past each row
    };
    const Case cases[] = {
        {"rows padded", 0, 0, 1, 0, 64},
        {"rows padded, doubled with TV blur", 0, 1, 1, 1, 64},
        {"424 wide full screen at single size, centred", 5, 1, 0, 0, 0},
        {"424 wide full screen, centred in padded rows, anti-aliased", 5, 1, 0, 2, 36},
        {"mode 3's first view centred in full screen", 3, 1, 0, 0, 0},
    };
    for (const Format &f : {Formats[0], Formats[1], Formats[3]}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << c.what);
            Reset_Linux();
            FullScreen = c.full;
            fullscreensize = c.full_size;
            videodouble = c.full ? c.full_size : 0;
            int sw, sh, w, h;
            Surface_Size(c.mode, c.full, 0, c.full_size, &sw, &sh);
            Picture_Size(c.mode, c.full, 0, c.full_size, &w, &h);
            Memory_Surface s(f, sw, sh, c.extra);
            Registers[REG_DRAW_MODE] = c.mode;
            Take_Surface_SDL(s.get());
            Set_Draw_Mode(uint32_t(c.mode));
            TVBlur = c.filter;
            Random_Frame(rng);
            Show_Buffer_SDL();
            const int left = (sw - w) / 2, top = (sh - h) / 2;
            if (c.filter == 0) {
                // Mode 3 shows its first view as mode 1 does.
                Expect_Picture(s.get(), c.mode == 3 ? 1 : c.mode, videodouble, left, top, w, h,
                               !f.served);
            } else {
                Expect_Filtered(s.get(), left, top, w, h, f.served);
            }
            uint8_t *const origin = static_cast<uint8_t *>(s->pixels) + top * s->pitch +
                                    left * s->format->BytesPerPixel;
            EXPECT_EQ(ScreenBuffer == origin, f.served);
            EXPECT_EQ(ScreenPitch, f.served ? s->pitch : 0);
        }
    }
}

TEST_F(SurfacePresentation, ThePresentHookShowsWhatShowBufferConverted)
{
    // The engine's frame: Show_Buffer into ScreenBuffer, then the present hook; twice, through
    // the shadow and straight.
    std::mt19937 rng(2036);
    for (const Format &f : {Formats[3], Formats[0]}) {
        SCOPED_TRACE(f.name);
        Reset_Linux();
        Memory_Surface s(f, 320, 240);
        Registers[REG_DRAW_MODE] = 0;
        Take_Surface_SDL(s.get());
        Set_Draw_Mode(0);
        for (int frame = 0; frame < 2; frame++) {
            Random_Frame(rng);
            Show_Buffer();
            Present_SDL();
            Expect_Picture(s.get(), 0, 0, 0, 0, 320, 240, !f.served);
        }
    }
}

TEST_F(SurfacePresentation, NoSurfaceNoFrame)
{
    Set_Draw_Mode(0);
    Show_Buffer_SDL();
    Present_SDL();
    EXPECT_EQ(ScreenBuffer, nullptr);
}

} // namespace

namespace {

TEST_F(SurfacePresentation, VideoThatCannotStartEndsWithSDLsReport)
{
    // No X server at that display: SDL cannot start video, and says why.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", ":9999", 1);
            Init_Video_SDL();
        },
        testing::ExitedWithCode(1), "^No available video device\\.\n$");
}

} // namespace

namespace {

TEST_F(SurfacePresentation, TheResetLetsGoOfTheFrameBufferItServed)
{
    for (const Format &f : {Formats[0], Formats[3]}) {
        SCOPED_TRACE(f.name);
        Memory_Surface s(f, 320, 240);
        Take_Surface_SDL(s.get());
        ASSERT_NE(ScreenBuffer, nullptr);
        Reset_Linux();
        EXPECT_EQ(ScreenBuffer, nullptr);
        EXPECT_EQ(ScreenBufferSize, 0u);
        EXPECT_EQ(Video_Surface, nullptr);
    }
    // A frame buffer of someone else's stays.
    uint8_t other[4];
    ScreenBuffer = other;
    ScreenBufferSize = 4;
    Reset_Linux();
    EXPECT_EQ(ScreenBuffer, other);
    ScreenBuffer = nullptr;
    ScreenBufferSize = 0;
}

} // namespace
