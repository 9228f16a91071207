// Choosing the converters for a draw mode and display depth, and where Show_Buffer puts each
// view in the frame buffer.
#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "converter_members.h"
#include "palette_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Snapshot of everything SetBufferFunc may set: the five converter slots, border and border2
// (bytes once chosen), and NextBuffer; the defaulted == lets one EXPECT compare a whole choice.
struct Slots {
    ScreenConverter normal, twice, scan, wide, big;
    int32_t border, border2, next;
    bool operator==(const Slots &) const = default;
};

Slots Current()
{
    return {BufferNormal, BufferDouble, BufferScanLine, BufferWide, BufferBigEdit,
            border, border2, NextBuffer};
}

// Writes a snapshot back into the globals, so each draw mode and BitFlag pair starts from the same
// known slots and a leftover choice cannot pass for a new one.
void Install(const Slots &s)
{
    BufferNormal = s.normal, BufferDouble = s.twice, BufferScanLine = s.scan, BufferWide = s.wide;
    BufferBigEdit = s.big, border = s.border, border2 = s.border2, NextBuffer = s.next;
}

// Looks a member up by its name, e.g. "Double", "320_224", 16 giving "Double_320_224_16", and
// returns its converter.
ScreenConverter Of(const std::string &kind, const std::string &size, int depth)
{
    return Named(kind + "_" + size + "_" + std::to_string(depth)).convert;
}

// The choice for a draw mode and BitFlag, or `before` when there is none.
Slots Expected(int mode, int bitflag, const Slots &before)
{
    // Several BitFlag values share one depth (17 with 15, 18 with 16, 25 with 24, 33 with 32); any
    // other value returns `before` untouched, borders included.
    int depth;
    switch (bitflag) {
    case 8: depth = 8; break;
    case 15: case 17: depth = 15; break;
    case 16: case 18: depth = 16; break;
    case 24: case 25: depth = 24; break;
    case 32: case 33: depth = 32; break;
    default: return before;
    }
    // Bytes per output pixel: 8 gives 1, 15 and 16 give 2, 24 gives 3, 32 gives 4. It scales the
    // borders and NextBuffer.
    const int b = depth == 8 ? 1 : depth == 24 ? 3 : depth == 32 ? 4 : 2;
    Slots s = before;
    // The big-edit slot is the 640x480 normal member of the depth in every mode with a known
    // depth, even those that replace the other slots.
    s.big = Of("Normal", "640_480", depth);
    s.border = before.border * b;
    s.border2 = before.border2 * b;
    std::string size;
    switch (mode) {
    // NextBuffer is one 320x240 view in bytes: 76,800 pixels times b, so 307,200 at 32-bit.
    case 0: case 2: case 20: size = "320_240"; s.next = 76800 * b; break;
    // The 224-row modes keep the 240-row view size, 76,800 pixels times b.
    case 1: case 3: size = "320_224"; s.next = 76800 * b; break;
    // The 424-wide modes have no scan-line or wide members of their own: the wide slot reuses the
    // normal member and the scan-line slot the doubled one; 424 x 240 = 101,760 pixels.
    case 5: case 6: case 25: case 26:
        s.normal = s.wide = Of("Normal", "424_240", depth);
        s.twice = s.scan = Of("Double", "424_240", depth);
        s.next = 101760 * b;
        return s;
    case 4:
        s.normal = s.twice = s.scan = s.wide = s.big;
        // NextBuffer for mode 4 is 640 x 480 = 307,200 pixels times 3 at 24-bit and 4 at 32-bit;
        // every other depth, 8-bit included, gets 614,400.
        s.next = depth == 24 ? 921600 : depth == 32 ? 1228800 : 614400;
        return s;
    // An unknown draw mode with a known depth returns `before` as well, so its borders stay
    // unscaled.
    default: return before;
    }
    // The remaining modes take one member of each kind at the size picked above.
    s.normal = Of("Normal", size, depth);
    s.twice = Of("Double", size, depth);
    s.scan = Of("ScanLine", size, depth);
    s.wide = Of("Wide", size, depth);
    return s;
}

// First sets a different choice and non-null cursors, so that the reset has something to undo.
TEST(SetBufferFunc, TheResetRestoresTheStartUpChoice)
{
    // Draw mode 0 on a 32-bit display, so that a frame before the first choice calls a member.
    const Slots start_up{BufferNormal_320_240_32, BufferDouble_320_240_32,
                         BufferScanLine_320_240_32, BufferWide_320_240_32,
                         BufferNormal_640_480_32, 0, 1280, 307200};
    LevelPalettes registers;
    Registers[REG_DRAW_MODE] = 5;
    BitFlag = 16;
    SetBufferFunc();
    uint8_t byte;
    SrcDB = DestBB = DestBB2 = &byte;
    DestPitch = 1234;
    Curr_DB = reinterpret_cast<uint16_t *>(&byte);
    Reset_CommonIO_Buffer();
    // The start-up choice: 320x240 at 32-bit, border2 one 320-pixel row of 4 bytes (1280),
    // NextBuffer 307,200.
    EXPECT_TRUE(Current() == start_up);
    EXPECT_EQ(SrcDB, nullptr);
    EXPECT_EQ(DestBB, nullptr);
    EXPECT_EQ(DestBB2, nullptr);
    EXPECT_EQ(DestPitch, 0);
    EXPECT_EQ(Curr_DB, nullptr);
}

TEST(SetBufferFunc, ChoosesByDrawModeAndDisplayDepth)
{
    LevelPalettes registers;
    const Slots before{BufferWide_320_224_8, BufferWide_320_224_15, BufferWide_320_224_16,
                       BufferWide_320_224_24, BufferWide_320_224_32, 2560, 2880, 12345};
    // Modes 0 to 30 with BitFlag values both valid and invalid, each checked against the table in
    // Expected.
    for (int mode = 0; mode <= 30; mode++) {
        for (int bitflag : {8, 15, 16, 17, 18, 24, 25, 32, 33, 0, 12, 31, 34, 255}) {
            SCOPED_TRACE(testing::Message() << "draw mode " << mode << ", BitFlag " << bitflag);
            // Reinstalls `before` for each pair, since an unknown mode or depth must leave the
            // slots exactly as they were.
            Install(before);
            Registers[REG_DRAW_MODE] = mode;
            BitFlag = uint8_t(bitflag);
            SetBufferFunc();
            EXPECT_TRUE(Current() == Expected(mode, bitflag, before));
        }
    }
}

// Differs from the converter tests' canary, but serves the same way: any frame-buffer byte still
// holding it was not written.
constexpr uint8_t Canary = 0x5A;

// A render buffer and a frame buffer as the draw mode and the front end set them up: spare
// rows around the picture, nothing beyond; a frame buffer of exactly the given size.
class Presentation : public testing::Test {
protected:
    LevelPalettes registers;
    std::vector<uint8_t> render, screen, expected;
    std::mt19937 rng{777};

    void SetUp() override
    {
        for (uint32_t &p : Palettes)
            p = rng();
        // Palette banks 3 and 4 for views 0 and 1; a two-view presentation is later expected to
        // leave the level palette at 4.
        Registers[REG_BANK_PALETTE_0] = 3;
        Registers[REG_BANK_PALETTE_1] = 4;
    }

    // Draw mode and display depth; border and border2 in pixels as the draw mode stores them.
    void Mode(int mode, int bitflag, int32_t pixels, int32_t pixels2)
    {
        Registers[REG_DRAW_MODE] = mode;
        BitFlag = uint8_t(bitflag);
        border = pixels;
        border2 = pixels2;
        // Converts border and border2 from pixels to bytes for the chosen depth, e.g. 2560 pixels
        // at 32-bit become 10,240 bytes.
        SetBufferFunc();
    }

    // A render buffer of w x h pixels of `bytes` bytes, random past the spare rows.
    void Render(int w, int h, int bytes)
    {
        // One zeroed spare row above and one below the picture; with nothing allocated beyond
        // them, a sanitizer sees any stray read.
        render.assign(size_t(w) * (h + 2) * bytes, 0);
        std::generate(render.begin() + w * bytes, render.end() - w * bytes,
                      [&] { return uint8_t(rng()); });
        // The render buffer as Show_Buffer sees it starts past the upper spare row; BufferSize
        // excludes both spare rows.
        double_buffer = render.data() + w * bytes;
        BufferSize = uint32_t(w * h * bytes);
    }

    void Screen(size_t bytes)
    {
        // `expected` begins as the same canary copy, so bytes a correct presentation leaves alone
        // compare equal.
        screen.assign(bytes, Canary);
        expected = screen;
        ScreenBuffer = screen.data();
        ScreenBufferSize = uint32_t(bytes);
    }

    // What the frame buffer should hold: the member run on view `view` of the render buffer with
    // its view's palette, its destinations at these byte offsets.
    void Expect(const char *member, int view, size_t upper, size_t lower = 0)
    {
        const Member &m = Named(member);
        const bool direct = ColorMode != 0 && (m.depth == 16 || m.depth == 32);
        // View 1 begins one view's pixels in, 4 bytes a pixel for 16- or 32-bit direct colour, 1
        // byte a palette index otherwise.
        SrcDB = double_buffer + size_t(view) * m.w * m.h * (direct ? 4 : 1);
        Curr_DB = reinterpret_cast<uint16_t *>(double_buffer);
        // Each view has its own 512-entry slice of Palettes; LongPal is restored afterwards so the
        // next Expect and the later checks start from view 0.
        LongPal = Palettes + 512 * view;
        DestBB = expected.data() + upper;
        DestBB2 = expected.data() + lower;
        m.convert();
        LongPal = Palettes;
    }

    void Present()
    {
        // Cleared first, so the check after Show_Buffer proves it pointed Curr_DB at the render
        // buffer itself.
        Curr_DB = nullptr;
        Show_Buffer();
        EXPECT_EQ(reinterpret_cast<uint8_t *>(Curr_DB), double_buffer);
    }

    // The frame buffer matches the expectation, and the expectation is not the bare canary.
    void Check()
    {
        // Guards against a test passing only because neither side wrote anything.
        EXPECT_NE(expected, std::vector<uint8_t>(expected.size(), Canary));
        ASSERT_TRUE(screen == expected) << "first difference at byte "
            << std::mismatch(screen.begin(), screen.end(), expected.begin()).first - screen.begin();
    }
};

TEST_F(Presentation, DrawMode1PutsThePictureEightRowsDown)
{
    // 2560 and 2880 pixels at 32-bit are 8 and 9 rows of 320 pixels, so the picture starts eight
    // rows down.
    Mode(1, 32, 2560, 2880);
    EXPECT_EQ(border, 10240);
    EXPECT_EQ(border2, 11520);
    const size_t row320 = 320 * 4, row640 = 640 * 4;
    struct Case {
        uint8_t scaling;
        const char *member;
        size_t upper, lower;
    };
    // Doubling doubles the offsets: 8 and 9 rows of a 640-pixel pitch; the scan-line member starts
    // 16 such rows down.
    const Case cases[] = {
        {0, "Normal_320_224_32", 8 * row320, 0},
        {1, "Double_320_224_32", 8 * row640, 9 * row640},
        {2, "ScanLine_320_224_32", 16 * row640, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        videodouble = c.scaling;
        TVBlur = 2;
        Render(320, 224, 4);
        // A doubled or scan-line frame is 640x480; a 1:1 frame is 320x240.
        Screen(c.scaling ? 480 * row640 : 240 * row320);
        Expect(c.member, 0, c.upper, c.lower);
        Present();
        Check();
        // A one-view mode ends on palette bank 0 with LongPal at view 0's entries.
        EXPECT_EQ(Registers[REG_PALETTE_BANK], 0);
        EXPECT_EQ(LongPal, Palettes);
    }
}

TEST_F(Presentation, DrawMode2ShowsTheSecondViewWithItsOwnPalette)
{
    const size_t row320 = 320 * 4, row640 = 640 * 4;
    struct Case {
        uint8_t full_screen, scaling;
        const char *member;
        size_t screen_rows, row, view1_row;   // rows of the member's pitch
    };
    const Case cases[] = {
        {1, 1, "Wide_320_240_32", 480, row640, 240},   // full screen ignores the scaling
        {0, 1, "Double_320_240_32", 960, row640, 480},
        {0, 2, "ScanLine_320_240_32", 960, row640, 480},
        {0, 0, "Normal_320_240_32", 480, row320, 240},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        // border2 of 320 pixels puts the lower destination one row below the upper one.
        Mode(2, 32, 0, 320);
        FullScreen = c.full_screen;
        videodouble = c.scaling;
        TVBlur = 1;
        Render(640, 480, 4);
        Screen(c.screen_rows * c.row);
        // View 1 starts below view 0 in the frame: at row 240 of 1:1 or full-screen output, at row
        // 480 of doubled output.
        const size_t view1 = c.view1_row * c.row;
        Expect(c.member, 0, 0, c.row);
        Expect(c.member, 1, view1, view1 + c.row);
        // Resets the palette state, so that bank 1 afterwards can only come from Show_Buffer
        // handling view 1.
        SetPalettePtr(0);
        Registers[REG_PALETTE_BANK] = 0;
        Present();
        Check();
        EXPECT_EQ(Registers[REG_PALETTE_BANK], 1);
        EXPECT_EQ(Registers[REG_LEVEL_PALETTE], 4);
        EXPECT_EQ(LongPal, Palettes + 512);
        // View 1 leaves GetPalette 1536 entries into GetPalEntries and LongPal 512 entries into
        // Palettes.
        EXPECT_EQ(GetPalette, GetPalEntries + 1536);
    }
    // View 1 of the full-screen frame begins 614,400 bytes in.
    EXPECT_EQ(2 * NextBuffer, 614400);
}

TEST_F(Presentation, OtherTwoViewModesShowTheFirstViewOnly)
{
    struct Case {
        int mode;
        uint8_t colour_mode;
        int32_t border, border2;
        int w, h, bytes;
        const char *member;
        size_t output;
    };
    // Modes 3, 6 and 26 carry a second view in the render buffer, yet only view 0 reaches the
    // frame; mode 26 reads 4-byte direct colour.
    const Case cases[] = {
        {3, 0, 2560, 2880, 640, 480, 1, "Normal_320_224_32", 8 * 320 * 4},
        {6, 0, 0, 424, 848, 480, 1, "Normal_424_240_32", 0},
        {26, 1, 0, 424, 848, 480, 4, "Normal_424_240_32", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "draw mode " << c.mode);
        Mode(c.mode, 32, c.border, c.border2);
        ColorMode = c.colour_mode;
        FullScreen = 1;
        videodouble = 0;
        TVBlur = 0;
        Render(c.w, c.h, c.bytes);
        Screen(size_t(c.w) * c.h * 4);
        Expect(c.member, 0, c.output);
        // Starting on bank 1 shows that Show_Buffer itself returns to bank 0 for these modes.
        SetPalettePtr(1);
        Present();
        Check();
        EXPECT_EQ(Registers[REG_PALETTE_BANK], 0);
        EXPECT_EQ(LongPal, Palettes);
    }
}

TEST_F(Presentation, SixteenBitDirectColourReadsTheRenderBuffer)
{
    // Mode 20 chooses the 320x240 members; BitFlag 16 with ColorMode 1 makes the member read
    // direct colour through Curr_DB.
    Mode(20, 16, 0, 320);
    ColorMode = 1;
    videodouble = 1;
    TVBlur = 0;
    Render(320, 240, 4);
    Screen(640 * 480 * 2);
    // The doubled 16-bit member writes lower rows one 640-pixel row of 2 bytes below the upper
    // ones.
    Expect("Double_320_240_16", 0, 0, 640 * 2);
    Present();
    Check();
}

TEST_F(Presentation, ConvertsNothingThatDoesNotFit)
{
    struct Case {
        const char *what;
        int mode;
        int w, h;   // of the render buffer
        int32_t border2;
        uint8_t scaling;
        size_t screen;
    };
    // Each case must leave every byte of the frame buffer as the canary: no picture, wrong-sized
    // converters, a render buffer too short for two views, a frame buffer too small, or doubled
    // rows that would overlap.
    const Case cases[] = {
        {"a draw mode without a picture", 4, 0, 0, 0, 0, 640 * 480},
        {"424 converters over a 320 picture", 5, 320, 240, 424, 0, 848 * 480},
        {"two views over a buffer of one", 2, 320, 240, 320, 0, 640 * 480},
        {"a frame buffer one byte short", 0, 320, 240, 320, 1, 640 * 480 - 1},
        {"a frame buffer of a 1:1 picture when doubling", 0, 320, 240, 320, 1, 320 * 240},
        {"the rows of a doubled pair overlapping", 0, 320, 240, 100, 1, 640 * 480},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mode(c.mode, 8, 0, c.border2);
        videodouble = c.scaling;
        FullScreen = 0;
        Render(c.w, c.h, 1);
        Screen(c.screen);
        Present();
        EXPECT_TRUE(screen == expected);
    }
    // No frame buffer at all.
    Mode(0, 8, 0, 320);
    Render(320, 240, 1);
    // A null frame buffer with a plausible size; the call has only to return.
    ScreenBuffer = nullptr;
    ScreenBufferSize = 640 * 480;
    Show_Buffer();
}

TEST_F(Presentation, ASecondViewThatDoesNotFitIsLeftOut)
{
    Mode(2, 8, 0, 320);
    videodouble = 0;
    FullScreen = 0;
    Render(640, 480, 1);
    // 320x240 one-byte pixels fill this buffer exactly, so view 1 has no room.
    Screen(320 * 240);   // room for view 0 only
    Expect("Normal_320_240_8", 0, 0);
    Present();
    Check();
    // The palette still moves to bank 1 even though view 1 is not drawn.
    EXPECT_EQ(Registers[REG_PALETTE_BANK], 1);
}

// A filter the converters do not know converts nothing, and the source cursor stays where the
// passes left it: at the render buffer, the first pass having moved nothing.
TEST_F(Presentation, AnUnknownFilterLeavesTheFrameAndTheSourceCursor)
{
    for (uint8_t scaling : {0, 1}) {
        SCOPED_TRACE(int(scaling));
        Mode(2, 32, 0, 320);
        FullScreen = 0;
        videodouble = scaling;
        // TVBlur 5 is beyond the filters 0 to 2; the converter tests expect a filter above 2 to
        // write nothing and not move the source cursor.
        TVBlur = 5;
        Render(640, 480, 1);
        Screen(scaling ? 640 * 960 * 4 : 320 * 480 * 4);   // room for both views
        Present();
        EXPECT_TRUE(screen == expected);
        // Both passes leave SrcDB at the render buffer: the first moved nothing, so the second
        // starts where the first began.
        EXPECT_EQ(SrcDB, double_buffer);
        EXPECT_EQ(Registers[REG_PALETTE_BANK], 1);
    }
}

TEST_F(Presentation, PaddedRowsTakeEachPackedRowAtTheSameRowAndColumn)
{
    // Each frame is converted packed, then into rows padded to a pitch of their own that end
    // exactly where the last row ends: every row as packed, the padding left alone.
    struct Case {
        const char *what;
        int mode, bitflag;
        uint8_t colour_mode;
        int32_t border, border2;
        int w, h, bytes;   // of the render buffer
        uint8_t full_screen, scaling, filter;
    };
    const Case cases[] = {
        {"normal, palette", 0, 32, 0, 0, 320, 320, 240, 1, 0, 0, 0},
        {"normal, direct colour copied row by row", 20, 32, 1, 0, 320, 320, 240, 4, 0, 0, 0},
        {"normal, 8-bit indices copied row by row", 0, 8, 0, 0, 320, 320, 240, 1, 0, 0, 0},
        {"doubled and anti-aliased, 8 rows down", 1, 16, 0, 2560, 2880, 320, 224, 1, 0, 1, 2},
        {"scan lines with TV blur", 0, 24, 0, 0, 320, 320, 240, 1, 0, 2, 1},
        {"two views wide in full screen", 2, 32, 0, 0, 320, 640, 480, 1, 1, 0, 0},
        {"two views doubled, stacked", 2, 15, 0, 0, 320, 640, 480, 1, 0, 1, 1},
        {"424 wide doubled", 5, 32, 0, 0, 424, 424, 240, 1, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mode(c.mode, c.bitflag, c.border, c.border2);
        ColorMode = c.colour_mode;
        FullScreen = c.full_screen;
        videodouble = c.scaling;
        TVBlur = c.filter;
        Render(c.w, c.h, c.bytes);
        int width, height;
        Show_Buffer_Size(c.scaling, &width, &height);
        // Bytes per row: 1 for 8-bit, otherwise (BitFlag + 7) / 8, so 15 and 16 give 2, 24 gives
        // 3, 32 gives 4.
        const size_t row = size_t(width) * (c.bitflag == 8 ? 1 : (c.bitflag + 7) / 8);
        Screen(row * height);
        Present();
        const std::vector<uint8_t> packed = screen;
        // The frame's lower half holds a picture too (the second view where there are two).
        const ptrdiff_t half = ptrdiff_t(packed.size() / 2);
        // Proves the packed run drew the lower half too, so the row comparison below covers it.
        ASSERT_NE(std::count(packed.end() - half, packed.end(), Canary), half);

        // 36 bytes of padding per row, kept canary so that writes into it show.
        const size_t pitch = row + 36;
        Screen(pitch * height);
        ScreenPitch = int32_t(pitch);
        // The tightest size that still holds the last row: every row but the last at full pitch,
        // then one packed row.
        ScreenBufferSize = uint32_t(pitch * (height - 1) + row);
        Present();
        // Cleared so later presentations are packed again.
        ScreenPitch = 0;
        // Show_Buffer leaves DestPitch at 0 after a padded frame.
        EXPECT_EQ(DestPitch, 0);
        for (int y = 0; y < height; y++) {
            const auto at = screen.begin() + ptrdiff_t(y * pitch);
            ASSERT_TRUE(std::equal(at, at + ptrdiff_t(row), packed.begin() + ptrdiff_t(y * row)))
                << "row " << y;
            // Every padding byte must still be the canary.
            ASSERT_EQ(std::count(at + ptrdiff_t(row), at + ptrdiff_t(pitch), Canary),
                      ptrdiff_t(pitch - row))
                << "padding of row " << y;
        }
    }
}

TEST_F(Presentation, PaddedRowsThatCannotHoldThePictureGetNothing)
{
    struct Case {
        const char *what;
        int32_t border;   // pixels
        int32_t pitch;
        uint32_t size;
    };
    // 239 x 328 + 319 is one byte short of the last row's end; a border of 1 pixel puts the
    // picture 1 byte into a row of 328 bytes.
    const Case cases[] = {
        {"a pitch shorter than a row", 0, 319, 320 * 241},
        {"a frame buffer ending one byte short of the last row", 0, 328, 239 * 328 + 319},
        {"a picture that does not start at a row", 1, 328, 241 * 328},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Mode(0, 8, c.border, c.border + 320);
        videodouble = 0;
        FullScreen = 0;
        Render(320, 240, 1);
        Screen(241 * 328);
        ScreenPitch = c.pitch;
        ScreenBufferSize = c.size;
        Present();
        EXPECT_TRUE(screen == expected);
    }
    // Restored so the fixture's other tests present packed rows.
    ScreenPitch = 0;
}

TEST_F(Presentation, ThePictureSizeIsTheFrameBufferThePassesFill)
{
    struct Case {
        int mode;
        int32_t border, border2;
        int w, h;   // of the render buffer
        uint8_t full_screen, scaling;
        int width, height;
    };
    const Case cases[] = {
        {0, 0, 320, 320, 240, 0, 0, 320, 240},
        {0, 0, 320, 320, 240, 1, 1, 640, 480},
        {0, 0, 320, 320, 240, 0, 2, 640, 480},
        {1, 2560, 2880, 320, 224, 0, 0, 320, 240},   // 224 rows in a 240-row frame
        {1, 2560, 2880, 320, 224, 0, 1, 640, 480},
        {1, 2560, 2880, 320, 224, 1, 2, 640, 480},
        {2, 0, 320, 640, 480, 0, 0, 320, 480},       // two views, one above the other
        {2, 0, 320, 640, 480, 0, 1, 640, 960},
        {2, 0, 320, 640, 480, 0, 2, 640, 960},
        {2, 0, 320, 640, 480, 1, 0, 640, 480},       // full screen: both views wide
        {2, 0, 320, 640, 480, 1, 1, 640, 480},
        {3, 2560, 2880, 640, 480, 0, 1, 640, 480},   // the first view only
        {5, 0, 424, 424, 240, 1, 0, 424, 240},
        {5, 0, 424, 424, 240, 0, 1, 848, 480},
        {5, 0, 424, 424, 240, 0, 2, 848, 480},
        {6, 0, 424, 848, 480, 0, 0, 424, 240},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "draw mode " << c.mode << ", full screen "
                                        << int(c.full_screen) << ", scaling " << int(c.scaling));
        Mode(c.mode, 32, c.border, c.border2);
        FullScreen = c.full_screen;
        int width = -1, height = -1;
        // The size needs only the mode, the borders, FullScreen and the scaling argument; no frame
        // buffer is required.
        Show_Buffer_Size(c.scaling, &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // Every view is converted into a frame buffer of exactly that size.
        videodouble = c.scaling;
        Render(c.w, c.h, 1);
        Screen(size_t(width) * height * 4);
        Present();
        // Mode 2 stacks two views in its frame, so its lower half is view 1; the other cases check
        // the whole frame.
        const size_t view = screen.size() / (c.mode == 2 ? 2 : 1);
        EXPECT_NE(std::count(screen.end() - view, screen.end(), Canary), ptrdiff_t(view));
    }
    // Converters outside the family give no picture.
    BufferNormal = nullptr;
    videodouble = 0;
    FullScreen = 0;
    int width = -1, height = -1;
    // Mode 6 with no scaling and full screen off is the last mode in place; with BufferNormal null
    // the size comes out 0 by 0.
    Show_Buffer_Size(0, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // Put back so later tests find the slot filled.
    BufferNormal = BufferNormal_320_240_32;
}

TEST(ShowBuffer2, CopiesToolWindowPixelsAsTheyAre)
{
    const uint32_t width = 7, height = 5;
    std::vector<uint8_t> source(width * height * 4);
    std::iota(source.begin(), source.end(), uint8_t(1));
    // 24 and 33 copy nothing: a byte count of 0 leaves the whole destination canary.
    for (auto [bitflag, bytes] : {std::pair{8, 1}, {15, 2}, {16, 2}, {32, 4}, {24, 0}, {33, 0}}) {
        SCOPED_TRACE(testing::Message() << "BitFlag " << bitflag);
        BitFlag = uint8_t(bitflag);
        std::vector<uint8_t> destination(source.size(), Canary);
        Show_Buffer2(width, height, destination.data(), source.data());
        // Exactly width x height pixels of BitFlag's size are copied unchanged, with no
        // conversion; the rest of the destination stays canary.
        const size_t n = size_t(width) * height * bytes;
        std::vector<uint8_t> want(source.begin(), source.begin() + n);
        want.resize(destination.size(), Canary);
        EXPECT_EQ(destination, want);
    }
}

} // namespace
