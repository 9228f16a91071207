#include "CommonIO/blitters/blitters.h"

#include "script/script.h"

#include "drawmode_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t CANARY_32 = 0x00FF8040; // red 255, green 128, blue 64
constexpr uint8_t CANARY_8 = 0x35;

// A draw mode with every byte of its block, spare rows included, set to a canary pattern.
struct WaterFixture : DrawModeFixture {
    size_t block = 0;

    void Mode(uint32_t mode)
    {
        Set_Draw_Mode(mode);
        block = BufferSize + 2 * (BufferSize / uint32_t(Registers[REG_BUFFER_HEIGHT]));
        if (ColorMode == 0) {
            memset(buffalloc, CANARY_8, block);
        } else {
            for (size_t i = 0; i + 4 <= block; i += 4)
                memcpy(buffalloc + i, &CANARY_32, 4);
        }
    }

    // First tinted row of the view (the view's height for none); everything else must keep the
    // canary.
    void Expect_Rows(int64_t first, int64_t width, int64_t height, uint32_t tinted) const
    {
        const size_t pixel = ColorMode == 0 ? 1 : 4;
        const size_t start = size_t(double_buffer - buffalloc);
        for (size_t i = 0; i + pixel <= block; i += pixel) {
            uint32_t value = 0;
            memcpy(&value, buffalloc + i, pixel);
            const int64_t at = (int64_t(i) - int64_t(start)) / int64_t(pixel);
            const int64_t row = at / Mode_View_Width, column = at % Mode_View_Width;
            const bool inside = int64_t(i) >= int64_t(start) && row >= first && row < height &&
                                column < width;
            const uint32_t expected = inside ? tinted : (pixel == 1 ? CANARY_8 : CANARY_32);
            ASSERT_EQ(value, expected) << "byte " << i << " (row " << row << ", column " << column
                                       << ")";
        }
    }

    // Every case of the line table in one mode; tinted is the canary after the effect.
    void Run_Lines(uint32_t mode, uint32_t tinted);
};

struct WaterLineCase {
    const char *name;
    int32_t camera_y, line;
    int32_t view_width, view_height; // registers 13 and 14; 0 keeps the mode's
    int64_t first, width, height;    // the tinted area
};

const WaterLineCase Lines[] = {
    {"line above the view", 100, 50, 0, 0, 0, 320, 240},
    {"line at the top row", 100, 100, 0, 0, 0, 320, 240},
    {"line inside the view", 100, 150, 0, 0, 50, 320, 240},
    {"line one pixel above the bottom", 100, 339, 0, 0, 239, 320, 240},
    {"line at camera y + height", 100, 340, 0, 0, 240, 320, 240},
    {"line far below", 100, INT32_MAX, 0, 0, 240, 320, 240},
    {"far-off camera, line far above", INT32_MAX - 10, INT32_MIN, 0, 0, 0, 320, 240},
    {"far-off camera, line far below", INT32_MIN + 5, INT32_MAX, 0, 0, 240, 320, 240},
    {"smaller view registers", 0, 0, 100, 50, 0, 100, 50},
    {"view registers beyond the mode's view", 100, 300, 5000, 5000, 200, 320, 240},
    {"negative view registers", 0, 0, -5, -5, 0, 0, 0},
};

void WaterFixture::Run_Lines(uint32_t mode, uint32_t tinted)
{
    for (const WaterLineCase &c : Lines) {
        SCOPED_TRACE(c.name);
        Mode(mode);
        if (c.view_width != 0) {
            Registers[REG_VIEW_WIDTH] = c.view_width;
            Registers[REG_VIEW_HEIGHT] = c.view_height;
        }
        Registers[REG_CAMERA_Y] = c.camera_y;
        Registers[REG_WATER_LINE] = c.line;
        Draw_Water();
        Expect_Rows(c.first, c.width, c.height, tinted);
    }
}

TEST_F(WaterFixture, EightBitLineTable)
{
    Run_Lines(0, 0xB5);
}

TEST_F(WaterFixture, EightBitIndicesTakeTheirWaterCopies)
{
    Mode(0);
    double_buffer[0] = 0x00;
    double_buffer[1] = 0x35;
    double_buffer[2] = 0x7F;
    double_buffer[3] = 0x80;
    double_buffer[4] = 0xB5;
    double_buffer[5] = 0xFF;
    Draw_Water();
    const uint8_t expected[] = {0x80, 0xB5, 0xFF, 0x80, 0xB5, 0xFF};
    EXPECT_EQ(0, memcmp(double_buffer, expected, sizeof expected));
}

TEST_F(WaterFixture, ThirtyTwoBitLineTable)
{
    Water_Colors[0] = 16;
    Water_Colors[1] = 32;
    Water_Colors[2] = 48;
    // (255, 128, 64) halved plus (16, 32, 48).
    Run_Lines(20, 0x008F6050);
}

struct TintCase {
    const char *name;
    uint32_t mode;
    int32_t bank;
    uint8_t bank_0_tint[3], bank_1_tint[3];
    uint32_t tinted; // of CANARY_32
};

// The view's own bank gives the tint, whichever bank the palette pointers are on; entry 511 of
// either bank is not touched.
TEST_F(WaterFixture, ThirtyTwoBitTintTable)
{
    const TintCase cases[] = {
        {"mode 20, bank 0", 20, 0, {16, 32, 48}, {200, 200, 200}, 0x008F6050},
        {"mode 26, view 1", 26, 1, {200, 200, 200}, {16, 32, 48}, 0x008F6050},
        {"mode 26, view 0", 26, 0, {0, 0, 0}, {16, 32, 48}, 0x007F4020},
        {"mode 25, bank register 3", 25, 3, {0, 0, 0}, {16, 32, 48}, 0x008F6050},
        // A plain 32-bit addition: red 127 + 200 carries past the red channel.
        {"carry", 20, 0, {200, 0, 0}, {0, 0, 0}, 0x01474020},
    };
    for (const TintCase &c : cases) {
        SCOPED_TRACE(c.name);
        Mode(c.mode);
        memcpy(Water_Colors, c.bank_0_tint, 3);
        memcpy(Water_Colors + 3, c.bank_1_tint, 3);
        // As the drawing pass may leave them: the bytes of one bank, the packed values of the
        // other.
        SetPalettePtr(0);
        LongPal = Palettes + PALETTE_REGISTERS;
        const uint8_t entry_0[3] = {1, 2, 3}, entry_1[3] = {4, 5, 6};
        memcpy(GetPalEntries + 511 * 3, entry_0, 3);
        memcpy(GetPalEntries + (PALETTE_REGISTERS + 511) * 3, entry_1, 3);
        Palettes[511] = 0x11111111;
        Palettes[PALETTE_REGISTERS + 511] = 0x22222222;
        Registers[REG_PALETTE_BANK] = c.bank;
        Registers[REG_CURRENT_PLAYER] = c.bank & 1;
        Registers[REG_WATER_LINE] = INT32_MIN;
        Draw_Water();
        Expect_Rows(0, Mode_View_Width, Mode_View_Height, c.tinted);
        EXPECT_EQ(0, memcmp(GetPalEntries + 511 * 3, entry_0, 3));
        EXPECT_EQ(0, memcmp(GetPalEntries + (PALETTE_REGISTERS + 511) * 3, entry_1, 3));
        EXPECT_EQ(Palettes[511], 0x11111111u);
        EXPECT_EQ(Palettes[PALETTE_REGISTERS + 511], 0x22222222u);
        LongPal = Palettes;
    }
}

TEST_F(WaterFixture, NoDrawModeDrawsNothing)
{
    Registers[REG_WATER_LINE] = INT32_MIN;
    Draw_Water();
    EXPECT_EQ(double_buffer, nullptr);
}

} // namespace
