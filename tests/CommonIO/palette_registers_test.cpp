/*
 * Checks how palette registers are stored and switched between banks. SetReg keeps each colour
 * twice: as RGB bytes that Reg reads back, and as a value packed for the pixel format in BitFlag.
 * Both land in whichever bank SetPalettePtr made current. Switching banks also moves the working
 * target and water arrays and the palette number kept in register 51. The water variant adds a
 * darkened copy 128 registers up when the current palette is a water one, and CopyGlobalPalette
 * copies parts of bank 0 into bank 1. Each test builds a LevelPalettes fixture for the registers
 * and palettes it reads.
 */
#include "CommonIO/CommonIO.h"
#include "CommonIO/render/render.h"
#include "palette_fixture.h"
#include "script/script.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct PackCase {
    uint8_t bitflag;
    RGB colour;
    uint32_t packed;
};

TEST(PaletteRegisters, PackEveryPixelFormat)
{
    // Worked packings: in 16 bits {8,4,8} keeps the top 5, 6 and 5 bits, giving 1<<11 | 1<<5 | 1 =
    // 0x0821. 15 uses 5 bits per channel with red highest, as in 0x7C00. 17 and 18 put blue in the
    // high bits. 24 and 32 give 0xRRGGBB, 25 gives 0xBBGGRR, and 33 shifts that left by a byte.
    const PackCase cases[] = {
        {16, {255, 255, 255}, 0xFFFF},
        {16, {8, 4, 8}, 0x0821},
        {15, {255, 0, 0}, 0x7C00},
        {15, {8, 16, 255}, 0x045F},
        {17, {255, 0, 0}, 0x001F},
        {17, {0, 0, 255}, 0x7C00},
        {18, {0, 0, 255}, 0xF800},
        {18, {255, 4, 0}, 0x003F},
        {24, {1, 2, 3}, 0x010203},
        {32, {1, 2, 3}, 0x010203},
        {25, {1, 2, 3}, 0x030201},
        {33, {1, 2, 3}, 0x03020100},
    };
    for (const PackCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "BitFlag " << int(c.bitflag));
        // BitFlag is read on every SetReg call, so the same register is repacked for each format
        // in turn.
        BitFlag = c.bitflag;
        SetReg(77, c.colour);
        EXPECT_EQ(LongPal[77], c.packed);
        EXPECT_EQ(Reg(77), c.colour);
    }
}

TEST(PaletteRegisters, StartsAt32BitsAndLeavesThePackedValueAloneIn8Bits)
{
    // The first check expects BitFlag to be 32 when this test starts.
    EXPECT_EQ(BitFlag, 32);
    BitFlag = 8;
    // With BitFlag 8 the packed slot is not rewritten, so a marker value set beforehand must
    // survive while the RGB bytes still change.
    LongPal[3] = 0xDEADBEEF;
    SetReg(3, {9, 8, 7});
    EXPECT_EQ(LongPal[3], 0xDEADBEEFu);
    EXPECT_EQ(Reg(3), (RGB{9, 8, 7}));
}

// Snapshot of every bank, to show that a call changed nothing.
struct AllBanks {
    // Copies the whole byte and packed arrays, not just the current bank, so a write that strays
    // into another bank is also caught.
    std::vector<uint8_t> rgb{GetPalEntries, GetPalEntries + sizeof GetPalEntries};
    std::vector<uint32_t> packed{Palettes, Palettes + PALETTE_BANKS * PALETTE_REGISTERS};
    bool operator==(const AllBanks &) const = default;
};

TEST(PaletteRegisters, IndexOutsideTheBankChangesNothingAndReadsBlack)
{
    LevelPalettes fixture;
    AllBanks before;
    // Negative values and values at or above 512 are neither written nor read; reads give black.
    for (int index : {-1, 512, 1024, -600}) {
        SetReg(index, {1, 2, 3});
        EXPECT_EQ(Reg(index), (RGB{0, 0, 0}));
    }
    EXPECT_TRUE(before == AllBanks());
}

TEST(PaletteRegisters, BanksAreIsolated)
{
    LevelPalettes fixture;
    // Register 53 holds the palette number that switching to bank 1 puts into register 51, and
    // register 52 the one restored when switching back to bank 0. Register 1 must stay unchanged
    // through both switches.
    fixture.registers[1] = 0;
    fixture.registers[52] = 4;
    fixture.registers[53] = 9;
    SetReg(5, {10, 20, 30});
    SetPalettePtr(1);
    EXPECT_EQ(fixture.registers[51], 9);
    EXPECT_EQ(fixture.registers[1], 0);
    EXPECT_EQ(Reg(5), (RGB{0, 0, 0}));
    SetReg(5, {40, 50, 60});
    // Bank 1 starts PALETTE_REGISTERS entries into the packed array and three times that into the
    // byte array; 0x28323C is 40, 50, 60.
    EXPECT_EQ(Palettes[PALETTE_REGISTERS + 5], 0x28323Cu);
    EXPECT_EQ(GetPalEntries[(PALETTE_REGISTERS + 5) * 3], 40);
    // These working values are set while bank 1 is current. Leaving the bank must save them into
    // bank 1's slots: TargetRed at PALETTE_REGISTERS + 5, and index 3 of Water_Colors and
    // Water_Target. It must then reload bank 0's values, which are zero here.
    OldPalRed[5] = 99;
    Water_Color[0] = 7;
    OldPalWater[0] = 8;
    SetPalettePtr(0);
    EXPECT_EQ(fixture.registers[51], 4);
    EXPECT_EQ(Reg(5), (RGB{10, 20, 30}));
    EXPECT_EQ(LongPal[5], 0x0A141Eu);
    EXPECT_EQ(OldPalRed[5], 0);
    EXPECT_EQ(TargetRed[PALETTE_REGISTERS + 5], 99);
    EXPECT_EQ(Water_Colors[3], 7);
    EXPECT_EQ(Water_Target[3], 8);
    EXPECT_EQ(Water_Color[0], 0);
}

TEST(PaletteRegisters, BankBeyondTheSecondIsIgnored)
{
    LevelPalettes fixture;
    fixture.registers[51] = 3;
    // An out-of-range bank leaves both pointers on bank 0 and register 51 as it was.
    SetPalettePtr(2);
    EXPECT_EQ(GetPalette, GetPalEntries);
    EXPECT_EQ(LongPal, Palettes);
    EXPECT_EQ(fixture.registers[51], 3);
}

struct WaterCase {
    const char *name;
    bool water;
    int32_t palette; // register 51
    RGB expect_caller;
    RGB expect_copy; // register 138
};

TEST(PaletteRegisters, WaterVariantKeepsTheDarkenedCopy)
{
    // Darkened copies match (colour + 2 × water colour) / 2, so red is (100 + 20) / 2 = 60. A copy
    // is made only when register 51 names an existing water palette. Then the caller's array is
    // also overwritten with it.
    const WaterCase cases[] = {
        {"water palette", true, 0, {60, 50, 40}, {60, 50, 40}},
        {"plain palette", false, 0, {100, 60, 20}, {0, 0, 0}},
        {"no such palette", true, 1, {100, 60, 20}, {0, 0, 0}},
        {"negative palette number", true, -1, {100, 60, 20}, {0, 0, 0}},
    };
    for (const WaterCase &c : cases) {
        SCOPED_TRACE(c.name);
        LevelPalettes fixture;
        fixture.Add(64, c.water, {10, 20, 30});
        fixture.Install();
        fixture.registers[51] = c.palette;
        // Register 138 is cleared first, so a copy written by the call shows as non-black.
        SetReg(138, {0, 0, 0});
        RGB colour{100, 60, 20};
        Set_Palette_Register_Check_Water(10, colour.data());
        EXPECT_EQ(Reg(10), (RGB{100, 60, 20}));
        EXPECT_EQ(Reg(138), c.expect_copy);
        EXPECT_EQ(colour, c.expect_caller);
    }
}

TEST(PaletteRegisters, WaterCopyKeepsEightBits)
{
    LevelPalettes fixture;
    fixture.Add(64, true, {200, 128, 0});
    fixture.Install();
    RGB colour{255, 255, 255};
    Set_Palette_Register_Check_Water(0, colour.data());
    // The copy keeps only 8 bits: red (255 + 400) / 2 = 327 reads as 71, green 511 / 2 = 255, blue
    // 255 / 2 = 127.
    EXPECT_EQ(Reg(128), (RGB{71, 255, 127}));
}

TEST(PaletteRegisters, WaterVariantRefusesTheUpperHalfWithTwoMessages)
{
    LevelPalettes fixture;
    fixture.Add(64, true, {10, 20, 30});
    fixture.Install();
    RGB colour{100, 60, 20};
    // Indices 128 and up still set their own register but get no copy. Register 2 stays black, the
    // caller's colour is unchanged, and message strings 46 and 47 report the index.
    Set_Palette_Register_Check_Water(130, colour.data());
    EXPECT_EQ(Reg(130), (RGB{100, 60, 20}));
    EXPECT_EQ(Reg(2), (RGB{0, 0, 0}));
    EXPECT_EQ(colour, (RGB{100, 60, 20}));
    EXPECT_STREQ(MessageStrings[46], "Invalid Palette Set");
    EXPECT_STREQ(MessageStrings[47], "Index 130 \"With Water\" invalid");
}

TEST(PaletteRegisters, WaterVariantOutsideTheBankWritesNothing)
{
    LevelPalettes fixture;
    fixture.Add(64, true, {10, 20, 30});
    fixture.Install();
    AllBanks before;
    // Out-of-bank indices write nothing at all, yet report the same two messages with the index in
    // decimal.
    for (int index : {512, -1}) {
        RGB colour{100, 60, 20};
        Set_Palette_Register_Check_Water(index, colour.data());
        EXPECT_EQ(colour, (RGB{100, 60, 20}));
        EXPECT_STREQ(MessageStrings[46], "Invalid Palette Set");
        EXPECT_EQ(std::string(MessageStrings[47]),
                  "Index " + std::to_string(index) + " \"With Water\" invalid");
    }
    EXPECT_TRUE(before == AllBanks());
}

struct CopyCase {
    const char *name;
    uint16_t count0, count1;
    int32_t palette1; // register 53
    bool upper_copied;
};

TEST(PaletteRegisters, CopyGlobalPaletteIntoTheSecondBank)
{
    // Registers 64 to 127 are always copied. 192 to 255 are copied only when both palettes have 64
    // or 128 entries and register 53 names an existing palette.
    const CopyCase cases[] = {
        {"both 128 entries", 128, 128, 1, true},
        {"both 64 entries", 64, 64, 1, true},
        {"both 192 entries", 192, 192, 1, false},
        {"different counts", 128, 64, 1, false},
        {"second palette missing", 128, 128, 7, false},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        LevelPalettes fixture;
        fixture.Add(c.count0);
        fixture.Add(c.count1);
        fixture.Install();
        fixture.registers[52] = 0;
        fixture.registers[53] = c.palette1;
        // All banks and targets are zeroed so that any register the copy skips reads zero in bank
        // 1.
        memset(Palettes, 0, sizeof Palettes);
        memset(GetPalEntries, 0, sizeof GetPalEntries);
        memset(TargetRed, 0, sizeof TargetRed);
        memset(TargetGreen, 0, sizeof TargetGreen);
        memset(TargetBlue, 0, sizeof TargetBlue);
        SetPalettePtr(0);
        for (int r = 0; r < PALETTE_REGISTERS; r++) {
            SetReg(r, {uint8_t(r), uint8_t(r + 1), uint8_t(r + 2)});
            OldPalRed[r] = uint8_t(r + 3);
            OldPalGreen[r] = uint8_t(r + 4);
            OldPalBlue[r] = uint8_t(r + 5);
        }
        CopyGlobalPalette();
        SetPalettePtr(1);
        for (int r = 0; r < PALETTE_REGISTERS; r++) {
            SCOPED_TRACE(r);
            // Copied registers carry bank 0's colour and its working values (r + 3 to r + 5) as
            // bank 1's targets. The packed value equals bank 0's own, so no repacking differs.
            bool copied = (r >= 64 && r < 128) || (c.upper_copied && r >= 192 && r < 256);
            uint8_t base = copied ? uint8_t(r) : 0;
            RGB expect = copied ? RGB{base, uint8_t(r + 1), uint8_t(r + 2)} : RGB{0, 0, 0};
            RGB target = copied ? RGB{uint8_t(r + 3), uint8_t(r + 4), uint8_t(r + 5)} : RGB{0, 0, 0};
            ASSERT_EQ(Reg(r), expect);
            ASSERT_EQ(Target(r), target);
            ASSERT_EQ(LongPal[r], copied ? Palettes[r] : 0u);
        }
    }
}

} // namespace
