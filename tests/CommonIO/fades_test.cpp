#include "CommonIO/CommonIO.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Bank 1 is faded; bank 0 stays as filled, so a fade that strays shows there.
struct FadeFixture : testing::Test {
    std::vector<int32_t> registers = std::vector<int32_t>(512);

    FadeFixture()
    {
        Registers = registers.data();
        BitFlag = 32;
        memset(GetPalEntries, 0x5A, PALETTE_REGISTERS * 3);
        SetPalettePtr(1);
    }
    ~FadeFixture() override { Registers = nullptr; }

    // Every register of bank 1 (and its packed value) and the tint to one colour.
    static void Fill(uint8_t value, uint8_t tint, uint8_t target, uint8_t tint_target)
    {
        const uint8_t rgb[3] = {value, value, value};
        for (int j = 0; j < PALETTE_REGISTERS; j++)
            Set_Palette_Register(j, rgb);
        memset(OldPalRed, target, PALETTE_REGISTERS);
        memset(OldPalGreen, target, PALETTE_REGISTERS);
        memset(OldPalBlue, target, PALETTE_REGISTERS);
        memset(Water_Color, tint, 3);
        memset(OldPalWater, tint_target, 3);
    }
};

struct FadeCase {
    const char *name;
    void (*fade)();
    uint8_t value, tint, target, tint_target;
    int calls;           // the call that clears PalFade
    uint8_t after_first; // a register's components after the first call
    uint8_t final_value, final_tint;
};

TEST_F(FadeFixture, CallsUntilComplete)
{
    const FadeCase cases[] = {
        {"white from black", White_Fade, 0, 0, 0, 0, 32, 8, 255, 255},
        {"black from white", Black_Fade, 255, 255, 0, 0, 32, 247, 0, 0},
        {"target 10 to 7", Target_Fade, 10, 0, 7, 0, 1, 7, 7, 0},
        {"target 20 to 7", Target_Fade, 20, 0, 7, 0, 2, 12, 7, 0},
        {"target up, tint down", Target_Fade, 0, 9, 3, 1, 2, 3, 3, 1},
        {"white already", White_Fade, 255, 255, 0, 0, 1, 255, 255, 255},
        {"black already", Black_Fade, 0, 0, 0, 0, 1, 0, 0, 0},
        {"targets already", Target_Fade, 40, 50, 40, 50, 1, 40, 40, 50},
        // The tint counts: a white palette is not complete while its tint is not white.
        {"white palette, black tint", White_Fade, 255, 0, 0, 0, 32, 255, 255, 255},
        {"black palette, tint 1", Black_Fade, 0, 1, 0, 0, 1, 0, 0, 0},
    };
    for (const FadeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.value, c.tint, c.target, c.tint_target);
        int calls = 0;
        PalFade = 3;
        while (PalFade != 0 && calls < 100) {
            c.fade();
            calls++;
            if (calls == 1) {
                EXPECT_EQ(GetPalette[300 * 3 + 1], c.after_first);
            }
        }
        EXPECT_EQ(calls, c.calls);
        for (int j = 0; j < PALETTE_REGISTERS * 3; j++)
            ASSERT_EQ(GetPalette[j], c.final_value) << "component " << j;
        const uint32_t v = c.final_value;
        EXPECT_EQ(LongPal[511], v << 16 | v << 8 | v);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(Water_Color[k], c.final_tint);
    }
    // Bank 0 was never selected.
    for (int j = 0; j < PALETTE_REGISTERS * 3; j++)
        ASSERT_EQ(GetPalEntries[j], 0x5A);
    EXPECT_EQ(Palettes[0], 0u);
}

// Even a bank already at its goal has every register written once before the request ends.
TEST_F(FadeFixture, SettledBankRewritesEveryRegisterOnce)
{
    Fill(0, 0, 0, 0);
    for (int j = 0; j < PALETTE_REGISTERS; j++)
        LongPal[j] = 0xDEADBEEF;
    PalFade = -2;
    Black_Fade();
    EXPECT_EQ(PalFade, 0);
    for (int j = 0; j < PALETTE_REGISTERS; j++)
        ASSERT_EQ(LongPal[j], 0u) << "register " << j;
}

// Each component moves on its own: one settled channel does not hold the others.
TEST_F(FadeFixture, ComponentsMoveSeparately)
{
    Fill(0, 0, 0, 0);
    const uint8_t start[3] = {10, 0, 200};
    Set_Palette_Register(5, start);
    OldPalRed[5] = 7;
    OldPalBlue[5] = 203;
    OldPalWater[2] = 2;
    PalFade = 1;
    Target_Fade();
    EXPECT_EQ(PalFade, 0);
    EXPECT_EQ(GetPalette[15], 7);
    EXPECT_EQ(GetPalette[16], 0);
    EXPECT_EQ(GetPalette[17], 203);
    EXPECT_EQ(LongPal[5], 0x0700CBu);
    EXPECT_EQ(Water_Color[2], 2);
}

} // namespace
