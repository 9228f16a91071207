/*
 * Tests the palette script instructions: range writes and their water copies, dimming and
 * blending, one entry set from registers, effects and fade requests, level palette switches, and
 * the global palette. PaletteWorld builds on the LevelPalettes fixture. It zeroes every live,
 * target and global array, selects bank 0 and provides a one-slot FuncStruct, so instructions that
 * end a turn have a slot to advance. Run keeps the record alive and calls a handler. Live, Goal
 * and Global read colours back, and All_Colours snapshots everything to prove that nothing outside
 * the expected entries changed.
 */
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "game_fixture.h"
#include "palette_fixture.h"
#include "pcx_bytes.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Water copies are the colour halved plus this tint; for example {200, 100, 50} gives {110, 70,
// 55}.
constexpr RGB Tint{10, 20, 30};
// Set_Palette_Range takes the low byte of a colour word even when this flag is set; REG | 300
// gives 300 & 0xFF = 44.
constexpr int32_t REG = int32_t(REGISTER_FLAG);

// Level palettes in a running level with every colour of both banks and the global palette black,
// bank 0 current, and one running script slot for the instructions that end a turn.
struct PaletteWorld : LevelPalettes {
    // A single slot at instruction 0; an instruction that ends the turn leaves 1 here.
    uint16_t slot_functions[1] = {0};
    uint16_t slot_instructions[1] = {0};
    FuncStruct fs{};
    std::vector<int32_t> record;

    PaletteWorld()
    {
        Num_Registers = 256; // the fixture's 512 registers: the reserved ones and 256 of the game
        // The switch tests check that register 7 ends at this 1 even when they raise it first.
        registers[REG_LEVEL_STATE] = 1;
        memset(GetPalEntries, 0, sizeof GetPalEntries);
        memset(Palettes, 0, sizeof Palettes);
        memset(TargetRed, 0, sizeof TargetRed);
        memset(TargetGreen, 0, sizeof TargetGreen);
        memset(TargetBlue, 0, sizeof TargetBlue);
        memset(GlobalRed, 0, sizeof GlobalRed);
        memset(GlobalGreen, 0, sizeof GlobalGreen);
        memset(GlobalBlue, 0, sizeof GlobalBlue);
        // Points GetPalette, LongPal, the OldPal pointers and the water pointers at bank 0, as
        // Expect_Bank_1_Selected checks for bank 1.
        SetPalettePtr(0);
        fs.SlotFunctions = slot_functions;
        fs.SlotInstructions = slot_instructions;
        fs.SlotCount = 1;
        CurrFuncStruct = &fs;
        CurrFuncID = 0;
        BreakFunction = 0;
    }

    // Runs the handler on a record of these words (word 0 first).
    void Run(InstructionHandler handler, std::vector<int32_t> words)
    {
        // The world owns the record, so ThisFunc stays valid during the handler. Padding to 8 zero
        // words lets short cases leave out trailing operands.
        record = std::move(words);
        record.resize(std::max<size_t>(record.size(), 8), 0);
        ThisFunc = record.data();
        handler();
    }
};

RGB Live(int bank, int i)
{
    // Three bytes per entry; bank b's entries start at b * PALETTE_REGISTERS.
    const uint8_t *c = GetPalEntries + (bank * PALETTE_REGISTERS + i) * 3;
    return {c[0], c[1], c[2]};
}

RGB Goal(int bank, int i)
{
    const int j = bank * PALETTE_REGISTERS + i;
    return {TargetRed[j], TargetGreen[j], TargetBlue[j]};
}

RGB Global(int i) { return {GlobalRed[i], GlobalGreen[i], GlobalBlue[i]}; }

void SetGoal(int i, RGB colour)
{
    // Writes through the OldPal pointers, so it sets the target of whichever bank SetPalettePtr
    // last selected.
    OldPalRed[i] = colour[0];
    OldPalGreen[i] = colour[1];
    OldPalBlue[i] = colour[2];
}

void SetGlobal(int i, RGB colour)
{
    GlobalRed[i] = colour[0];
    GlobalGreen[i] = colour[1];
    GlobalBlue[i] = colour[2];
}

// Every colour of both banks, live and target, and the global palette, for "nothing else changed".
std::vector<uint8_t> All_Colours()
{
    // Live bytes of both banks, then the targets, then the globals; any write anywhere changes the
    // vector.
    std::vector<uint8_t> all(GetPalEntries, GetPalEntries + sizeof GetPalEntries);
    for (const uint8_t *array : {TargetRed, TargetGreen, TargetBlue})
        all.insert(all.end(), array, array + PALETTE_BANKS * PALETTE_REGISTERS);
    for (const uint8_t *array : {GlobalRed, GlobalGreen, GlobalBlue})
        all.insert(all.end(), array, array + 256);
    return all;
}

int Messages_Shown()
{
    // A nonzero timer marks a message line as shown.
    return int(std::count_if(MessageTimer, MessageTimer + MESSAGE_LINES, [](uint8_t t) { return t != 0; }));
}

// ---------------------------------------------------------------------------
// Range modes.
// ---------------------------------------------------------------------------

struct ModeCase {
    int32_t mode;
    bool target, live, target_copy, live_copy, global;
};

TEST(PaletteRanges, EachModeWritesItsColourSets)
{
    // Modes 6 to 11 repeat modes 0 to 5 and also write the global entry. Copies go to entry 5 +
    // 128 = 133, because the palette is added with water.
    const ModeCase cases[] = {
        {0, true, true, true, true, false},    {1, false, true, false, true, false},
        {2, true, false, true, false, false},  {3, true, true, false, false, false},
        {4, false, true, false, false, false}, {5, true, false, false, false, false},
        {6, true, true, true, true, true},     {7, false, true, false, true, true},
        {8, true, false, true, false, true},   {9, true, true, false, false, true},
        {10, false, true, false, false, true}, {11, true, false, false, false, true},
        {12, false, false, false, false, false}, {-1, false, false, false, false, false},
    };
    const RGB colour{200, 100, 50}, copy{110, 70, 55}, black{};
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.mode);
        PaletteWorld world;
        world.Add(64, true, Tint);
        world.Install();
        world.Run(Func_Set_Palette_Range, {21, c.mode, 5, 3, 200, 100, 50});
        EXPECT_EQ(Goal(0, 5), c.target ? colour : black);
        EXPECT_EQ(Live(0, 5), c.live ? colour : black);
        EXPECT_EQ(Goal(0, 133), c.target_copy ? copy : black);
        EXPECT_EQ(Live(0, 133), c.live_copy ? copy : black);
        EXPECT_EQ(Global(5), c.global ? colour : black);
        // Nothing else: five entries at most, bank 1 untouched.
        const std::vector<uint8_t> all = All_Colours();
        const int written = c.target + c.live + c.target_copy + c.live_copy + c.global;
        // Every written byte is nonzero, so each entry written removes exactly three zeros; any
        // stray write would make the count differ.
        EXPECT_EQ(std::count(all.begin(), all.end(), 0), ptrdiff_t(all.size()) - 3 * written);
        EXPECT_EQ(Messages_Shown(), 0);
    }
}

TEST(PaletteRanges, ColoursComeFromTheirWordsAndNoEntriesChangeNothing)
{
    PaletteWorld world;
    world.Add(64);
    world.Install();
    // A colour-word count of 0 writes no entry at all.
    world.Run(Func_Set_Palette_Range, {21, 0, 5, 0, 200, 100, 50});
    const std::vector<uint8_t> all = All_Colours();
    EXPECT_EQ(std::count(all.begin(), all.end(), 0), ptrdiff_t(all.size()));

    // The first entry is the low 16 bits; each colour the low byte of its word, a register's mark
    // included (the register form is another instruction).
    world.Run(Func_Set_Palette_Range, {21, 3, 0x10000 + 8, 6, 0x1FF, 2, REG | 300, 4, 5, 6});
    EXPECT_EQ(Live(0, 8), (RGB{255, 2, 44}));
    EXPECT_EQ(Goal(0, 8), (RGB{255, 2, 44}));
    EXPECT_EQ(Live(0, 9), (RGB{4, 5, 6}));
}

TEST(PaletteRanges, LiveCopiesWarnForUpperEntriesWhateverThePalette)
{
    PaletteWorld world;
    world.Add(64);
    world.Install();
    // Mode 3 writes no copies, so the upper entry 130 raises no warning.
    world.Run(Func_Set_Palette_Range, {21, 3, 130, 3, 1, 2, 3});
    EXPECT_EQ(Live(0, 130), (RGB{1, 2, 3}));
    EXPECT_EQ(Messages_Shown(), 0) << "a mode without copies";

    // Mode 0 would copy live entry 130 to 258. This warns but still writes entry 130; the palette
    // has no water, so no target copy is made either.
    world.Run(Func_Set_Palette_Range, {21, 0, 130, 3, 200, 100, 50});
    EXPECT_EQ(Live(0, 130), (RGB{200, 100, 50})) << "the entry is still set";
    EXPECT_EQ(Goal(0, 130), (RGB{200, 100, 50}));
    EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 2]), "Invalid Palette Set");
    EXPECT_EQ(LastMessage(), "Index 130 \"With Water\" invalid");
    EXPECT_EQ(Goal(0, 258), RGB{}) << "no target copy on a palette without water";
}

TEST(PaletteRanges, WritesOutsideTheirArraysAreLeftOut)
{
    PaletteWorld world;
    world.Add(64, true, Tint);
    world.Install();
    // Mode 3 from 510: 510 and 511 only; not bank 1's first entries, not entries 0 and 1.
    world.Run(Func_Set_Palette_Range, {21, 3, 510, 12, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    EXPECT_EQ(Live(0, 510), (RGB{1, 1, 1}));
    EXPECT_EQ(Goal(0, 511), (RGB{2, 2, 2}));
    for (int bank : {0, 1})
        for (int i : {0, 1}) {
            EXPECT_EQ(Live(bank, i), RGB{}) << bank << " " << i;
            EXPECT_EQ(Goal(bank, i), RGB{}) << bank << " " << i;
        }

    // Mode 6 from 250: globals 250-255 only (the live colours past 511 neither).
    std::vector<int32_t> words = {21, 6, 250, 30};
    for (int k = 0; k < 10; k++)
        words.insert(words.end(), {9, 9, 9});
    world.Run(Func_Set_Palette_Range, words);
    for (int i = 250; i < 256; i++)
        EXPECT_EQ(Global(i), (RGB{9, 9, 9})) << i;
    EXPECT_EQ(GlobalGreen[0], 0);
    EXPECT_EQ(GlobalBlue[0], 0);
    EXPECT_EQ(Live(0, 259), (RGB{9, 9, 9})) << "bank entries to 511 are written";

    // A target copy of entry 400 would be bank 1's entry 16.
    world.Run(Func_Set_Palette_Range, {21, 2, 400, 3, 7, 7, 7});
    EXPECT_EQ(Goal(0, 400), (RGB{7, 7, 7}));
    EXPECT_EQ(Goal(1, 16), RGB{});
}

struct DimCase {
    int32_t mode, level;
    RGB live, target;
};

TEST(PaletteRanges, DimAndBlendRules)
{
    const RGB start{200, 50, 0};
    // Live colours are scaled by level/128 and scaled again if they are still above 63; targets
    // are scaled once and clamped to 63. For example, with level 96 the live 200 becomes 150, then
    // 112, while the target becomes 63.
    const DimCase dims[] = {
        {3, 128, {200, 50, 0}, {63, 50, 0}}, // the live colour kept, the target clamped at 63
        {3, 64, {50, 25, 0}, {63, 25, 0}},
        {3, 0, {0, 0, 0}, {0, 0, 0}},
        {3, REG | 300, {50, 25, 0}, {63, 25, 0}},          // register 300 holds 0x10040: level 64
        {4, 128, {63, 50, 0}, {200, 50, 0}},               // mode 4 dims the live colour as a target
        {3, 96, {112, 37, 0}, {63, 37, 0}},                // 150 is above 63: the level applies again
    };
    for (const DimCase &c : dims) {
        SCOPED_TRACE(testing::Message() << "dim mode " << c.mode << " level " << c.level);
        PaletteWorld world;
        // Only the low byte counts: 0x10040 gives level 64.
        world.registers[300] = 0x10040;
        SetReg(6, start);
        SetGoal(6, start);
        world.Run(Func_Dim_Palette_Range, {1439, c.mode, 6, 3, c.level});
        EXPECT_EQ(Live(0, 6), c.live);
        EXPECT_EQ(Goal(0, 6), c.target);
    }

    // Globals take the targets' rule.
    PaletteWorld world;
    SetGlobal(6, start);
    // The new world's targets are zero; mode 11 dims the globals and clamps 200 to 63.
    world.Run(Func_Dim_Palette_Range, {1439, 11, 6, 3, 128});
    EXPECT_EQ(Global(6), (RGB{63, 50, 0}));

    // Blending: halfway toward the level, from each set's present colour.
    SetReg(1, {200, 51, 0});
    SetGoal(1, {0, 0, 0});
    SetReg(2, {0, 0, 0});
    world.registers[300] = 0x1FF;
    // Each component becomes (colour + level) / 2 with one level for all three: (200 + 0) / 2 =
    // 100 and 51 / 2 = 25. The 9s after the level change nothing.
    world.Run(Func_Set_PaletteAlpha_Range, {1438, 3, 1, 3, 0, 9, 9});
    EXPECT_EQ(Live(0, 1), (RGB{100, 25, 0})) << "level 0 halves";
    EXPECT_EQ(Goal(0, 1), RGB{});
    world.Run(Func_Set_PaletteAlpha_Range, {1438, 3, 2, 3, REG | 300, 0, 0});
    EXPECT_EQ(Live(0, 2), (RGB{127, 127, 127})) << "level 255 (a register's low byte) on black";
    EXPECT_EQ(Goal(0, 2), (RGB{127, 127, 127}));
}

TEST(PaletteRanges, CopiesOfDimmedEntriesAreMadeFromTheNewColours)
{
    PaletteWorld world;
    world.Add(64, true, Tint);
    world.Install();
    SetReg(3, {200, 100, 40});
    SetGoal(3, {200, 100, 40});
    // Copies are made from the dimmed colours: live {50, 50, 20} gives {25 + 10, 25 + 20, 10 + 30}
    // = {35, 45, 40}, and target {63, 50, 20} gives {41, 45, 40}.
    world.Run(Func_Dim_Palette_Range, {1439, 0, 3, 3, 64});
    EXPECT_EQ(Live(0, 3), (RGB{50, 50, 20}));
    EXPECT_EQ(Live(0, 131), (RGB{35, 45, 40}));
    EXPECT_EQ(Goal(0, 3), (RGB{63, 50, 20}));
    EXPECT_EQ(Goal(0, 131), (RGB{41, 45, 40}));
}

TEST(PaletteRanges, OneEntryFromRegisters)
{
    PaletteWorld world;
    // The index keeps its low 16 bits (0x10007 is 7), and each colour keeps its low byte (0x102 is
    // 2).
    world.registers[300] = 0x10007;
    world.registers[301] = 1;
    world.registers[302] = 0x102;
    world.registers[303] = 3;
    world.Run(Func_Set_Palette_Index_Reg, {1483, 3, 300, 301, 302, 303});
    EXPECT_EQ(Live(0, 7), (RGB{1, 2, 3}));
    EXPECT_EQ(Goal(0, 7), (RGB{1, 2, 3}));
    world.Run(Func_Set_Palette_Index_Reg, {1483, 12, 300, 303, 303, 303});
    EXPECT_EQ(Live(0, 7), (RGB{1, 2, 3})) << "mode 12 writes nothing";
}

TEST(PaletteRangesDeathTest, RegisterNumbersOutOfRangeStop)
{
    for (int word = 2; word <= 5; word++) {
        SCOPED_TRACE(word);
        const auto run = [word] {
            PaletteWorld world;
            std::vector<int32_t> words = {1483, 3, 300, 301, 302, 303};
            // Reserved registers plus Num_Registers make 512, so 512 and -1 are out of range and
            // the handler exits with code 1.
            words[word] = word == 5 ? -1 : 512;
            world.Run(Func_Set_Palette_Index_Reg, words);
        };
        EXPECT_EXIT(run(),
            testing::ExitedWithCode(1), Fault(word == 5 ? "Register ID -1 is out of range" : "Register ID 512 is out of range"));
    }
}

// ---------------------------------------------------------------------------
// Effects and fade requests.
// ---------------------------------------------------------------------------

// Both banks live (9, 9, 9), targets (50, 60, 70); bank 1 current with a script-written register 51.
struct EffectWorld : PaletteWorld {
    EffectWorld()
    {
        // The loop ends on bank 1, which stays selected.
        for (int bank : {0, 1}) {
            SetPalettePtr(uint8_t(bank));
            for (int i = 0; i < PALETTE_REGISTERS; i++) {
                SetReg(i, {9, 9, 9});
                SetGoal(i, {50, 60, 70});
            }
        }
        registers[REG_PALETTE_BANK] = 1;
        // Set to 77 so the checks show that no effect rewrites it.
        registers[REG_LEVEL_PALETTE] = 77;
    }
};

void Expect_Bank_1_Selected()
{
    EXPECT_EQ(Registers[REG_PALETTE_BANK], 1);
    EXPECT_EQ(Registers[REG_LEVEL_PALETTE], 77);
    // Each pointer addresses bank 1's part: 3 bytes per entry in GetPalette and one RGB per bank
    // in the water arrays.
    EXPECT_EQ(GetPalette, GetPalEntries + PALETTE_REGISTERS * 3);
    EXPECT_EQ(LongPal, Palettes + PALETTE_REGISTERS);
    EXPECT_EQ(OldPalRed, TargetRed + PALETTE_REGISTERS);
    EXPECT_EQ(OldPalGreen, TargetGreen + PALETTE_REGISTERS);
    EXPECT_EQ(OldPalBlue, TargetBlue + PALETTE_REGISTERS);
    EXPECT_EQ(Water_Color, Water_Colors + 3);
    EXPECT_EQ(OldPalWater, Water_Target + 3);
}

TEST(PaletteEffects, EffectsActOnBothBanksAtOnce)
{
    struct Case {
        int32_t effect;
        RGB live; // of every entry of both banks afterwards
    };
    // Effects change the live colours of both banks; 6 copies the targets into them.
    const Case cases[] = {{4, {0, 0, 0}}, {5, {255, 255, 255}}, {6, {50, 60, 70}},
                          {7, {17, 17, 17}}, {8, {1, 1, 1}}, {9, {17, 17, 17}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        EffectWorld world;
        world.Run(Func_Palette_Effect, {41, c.effect});
        for (int bank : {0, 1})
            for (int i : {0, 200, 511}) {
                ASSERT_EQ(Live(bank, i), c.live) << bank << " " << i;
                ASSERT_EQ(Goal(bank, i), (RGB{50, 60, 70})) << "targets are left";
            }
        Expect_Bank_1_Selected();
        EXPECT_EQ(BreakFunction, 0);
        EXPECT_EQ(PalFade, 0);
    }
}

TEST(PaletteEffects, FadeRequestsStoreOnlyWhatAFadeClears)
{
    struct Case {
        int32_t effect;
        int8_t fade;  // PalFade afterwards; it was -2
        bool yields;  // the turn ends with the slot on the next instruction
    };
    // The low byte, as signed 8 bits, is stored when it lies in -3..3: 257 gives 1 and 0x7FFFFFFF
    // gives -1. Only 1 to 3 end the turn. 10, 260, -4 and 127 store nothing and change no colour.
    const Case cases[] = {{1, 1, true},    {2, 2, true},     {3, 3, true},    {257, 1, true},
                          {-1, -1, false}, {-3, -3, false},  {0, 0, false},   {10, -2, false},
                          {260, -2, false}, {-4, -2, false}, {127, -2, false}, {0x7FFFFFFF, -1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        EffectWorld world;
        PalFade = -2;
        world.Run(Func_Palette_Effect, {41, c.effect});
        EXPECT_EQ(PalFade, c.fade);
        EXPECT_EQ(BreakFunction, c.yields ? 1 : 0);
        EXPECT_EQ(world.slot_instructions[0], c.yields ? 1 : 0);
        EXPECT_EQ(Live(0, 3), (RGB{9, 9, 9})) << "no colour changes";
        Expect_Bank_1_Selected();
    }
}

// ---------------------------------------------------------------------------
// Level palettes.
// ---------------------------------------------------------------------------

const RGB First{10, 20, 30}, Second{200, 150, 100};

// Two 64-entry palettes, every entry one colour, both banks showing the first; bank `current`
// selected, register 7 at 1.
struct TwoPalettes : PaletteWorld {
    explicit TwoPalettes(int current = 0, bool water = false)
    {
        for (RGB colour : {First, Second}) {
            const int p = Add(64, water, Tint);
            for (int e = 0; e < 64; e++)
                Steps(p, e, {{colour, 0}});
        }
        Install();
        // Both banks are switched to palette 0, bank 1 first so bank 0 ends selected; then
        // `current` is selected.
        for (int bank : {1, 0}) {
            registers[REG_PALETTE_BANK] = bank;
            SetPalettePtr(uint8_t(bank));
            Switch_Palette(0);
        }
        registers[REG_PALETTE_BANK] = current;
        SetPalettePtr(uint8_t(current));
    }
};

TEST(LevelPaletteSwitch, ShowZeroLeavesTheScreenToAFadeShowOneChangesBothViews)
{
    for (int current : {0, 1}) {
        for (int32_t show : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "bank " << current << " show " << show);
            TwoPalettes world(current);
            // The register's low byte selects palette 1 out of 0x101.
            world.registers[300] = 0x101;
            world.Run(Func_Switch_Palette, {91, REG | 300, show});
            for (int bank : {0, 1}) {
                // Show 0 changes only the targets of both banks; show 1 changes the live colours
                // too.
                EXPECT_EQ(Live(bank, 10), show ? Second : First) << bank;
                EXPECT_EQ(Goal(bank, 10), Second) << bank;
            }
            EXPECT_EQ(world.registers[REG_BANK_PALETTE_0], 1);
            EXPECT_EQ(world.registers[REG_BANK_PALETTE_1], 1);
            EXPECT_EQ(world.registers[REG_LEVEL_PALETTE], 1);
            EXPECT_EQ(world.registers[REG_PALETTE_BANK], current);
            EXPECT_EQ(GetPalette, GetPalEntries + current * PALETTE_REGISTERS * 3);
            EXPECT_EQ(world.registers[REG_LEVEL_STATE], 1) << "register 7 is back";
        }
    }
}

TEST(LevelPaletteSwitch, APaletteNumberNotLoadedChangesNothing)
{
    TwoPalettes world(1);
    // 0x301 in register 7 comes back as 1 even though the switch is refused.
    world.registers[REG_LEVEL_STATE] = 0x301;
    const std::vector<uint8_t> before = All_Colours();
    world.Run(Func_Switch_Palette, {91, 2, 1});
    EXPECT_EQ(All_Colours(), before);
    EXPECT_EQ(world.registers[REG_BANK_PALETTE_0], 0);
    EXPECT_EQ(world.registers[REG_BANK_PALETTE_1], 0);
    EXPECT_EQ(world.registers[REG_LEVEL_PALETTE], 0);
    EXPECT_EQ(world.registers[REG_LEVEL_STATE], 1) << "register 7 gets its low byte back";
}

TEST(LevelPaletteSwitch, ABankOutOfRangeIsPutBackAsItWas)
{
    TwoPalettes world(0);
    // 5 is not a bank, yet both banks still switch, and the bank register and the level palette
    // are put back unchanged.
    world.registers[REG_PALETTE_BANK] = 5;
    world.registers[REG_LEVEL_PALETTE] = 40;
    world.Run(Func_Switch_Palette, {91, 1, 1});
    for (int bank : {0, 1})
        EXPECT_EQ(Live(bank, 10), Second) << bank;
    EXPECT_EQ(world.registers[REG_PALETTE_BANK], 5);
    EXPECT_EQ(world.registers[REG_LEVEL_PALETTE], 40);
    EXPECT_EQ(GetPalette, GetPalEntries);
}

TEST(LevelPaletteSwitch, OneScreenSwitchesOnlyItsBank)
{
    TwoPalettes world(0);
    world.Run(Func_Switch_Palette_OneScreen, {1522, 1, 1, 1});
    EXPECT_EQ(Live(1, 10), Second);
    EXPECT_EQ(Goal(1, 10), Second);
    EXPECT_EQ(Live(0, 10), First);
    EXPECT_EQ(Goal(0, 10), First);
    EXPECT_EQ(world.registers[REG_BANK_PALETTE_1], 1);
    EXPECT_EQ(world.registers[REG_BANK_PALETTE_0], 0);
    EXPECT_EQ(world.registers[REG_LEVEL_PALETTE], 0) << "bank 0 is current again";
    EXPECT_EQ(world.registers[REG_PALETTE_BANK], 0);
    EXPECT_EQ(GetPalette, GetPalEntries);

    // The current bank's register 51 names the palette it now has.
    world.Run(Func_Switch_Palette_OneScreen, {1522, 1, 0, 0});
    EXPECT_EQ(world.registers[REG_LEVEL_PALETTE], 1);
    EXPECT_EQ(Live(0, 10), First) << "show 0";
    EXPECT_EQ(Goal(0, 10), Second);

    // A bank other than 0 or 1: nothing at all.
    world.registers[REG_LEVEL_STATE] = 0x301;
    const std::vector<uint8_t> before = All_Colours();
    // 0x101 is refused too, so the whole word must be 0 or 1. Unlike Func_Switch_Palette, register
    // 7 keeps 0x301.
    for (int32_t bank : {2, 0x101}) {
        world.Run(Func_Switch_Palette_OneScreen, {1522, 0, bank, 1});
        EXPECT_EQ(All_Colours(), before);
        EXPECT_EQ(world.registers[REG_LEVEL_STATE], 0x301);
    }
}

TEST(LevelPaletteSwitch, AWaterPaletteGetsItsCopies)
{
    TwoPalettes world(0, true);
    world.Run(Func_Switch_Palette, {91, 1, 1});
    // Entry 12's copy at 140: Second halved plus Tint.
    const RGB copy{uint8_t(100 + 10), uint8_t(75 + 20), uint8_t(50 + 30)};
    for (int bank : {0, 1}) {
        EXPECT_EQ(Live(bank, 140), copy) << bank;
        EXPECT_EQ(Goal(bank, 140), copy) << bank;
    }
}

// ---------------------------------------------------------------------------
// The global palette.
// ---------------------------------------------------------------------------

RGB Global_Colour(int i) { return {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x55)}; }

struct GlobalWorld : PaletteWorld {
    // Bank 0's level palette has `count` entries; bank 1 is current, every colour (1, 2, 3).
    explicit GlobalWorld(uint16_t count, bool water = false)
    {
        Add(count, water, Tint);
        Install();
        for (int i = 0; i < 256; i++)
            SetGlobal(i, Global_Colour(i));
        for (int bank : {0, 1}) {
            SetPalettePtr(uint8_t(bank));
            for (int i = 0; i < PALETTE_REGISTERS; i++) {
                SetReg(i, {1, 2, 3});
                SetGoal(i, {1, 2, 3});
            }
        }
        // REG_LEVEL_PALETTE ends at bank 1's palette number 9, the current bank's, after a
        // restore.
        registers[REG_BANK_PALETTE_1] = 9;
        registers[REG_PALETTE_BANK] = 1;
        SetPalettePtr(1);
    }
};

TEST(GlobalPalette, RestoreDependsOnTheLevelPaletteSize)
{
    struct Case {
        uint16_t count;
        std::vector<std::pair<int, int>> restored;
    };
    // A 192-entry palette restores only 64..127, 128 entries restore 64..127 and 192..255, and 256
    // restore everything.
    const Case cases[] = {{192, {{64, 127}}}, {128, {{64, 127}, {192, 255}}}, {256, {{0, 255}}}, {64, {{64, 127}}}};
    for (const Case &c : cases) {
        for (int32_t show : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.count << " entries, show " << show);
            GlobalWorld world(c.count);
            // Only bank 0 is restored, although bank 1 is current; show 0 writes the targets only.
            world.Run(Func_Restore_Global_Palette, {823, show});
            for (int i = 0; i < PALETTE_REGISTERS; i++) {
                bool restored = false;
                for (auto [from, to] : c.restored)
                    restored |= i >= from && i <= to;
                const RGB old{1, 2, 3};
                ASSERT_EQ(Goal(0, i), restored ? Global_Colour(i) : old) << i;
                ASSERT_EQ(Live(0, i), restored && show ? Global_Colour(i) : old) << i;
                ASSERT_EQ(Goal(1, i), old) << "bank 1 is not touched";
                ASSERT_EQ(Live(1, i), old) << "bank 1 is not touched";
            }
            EXPECT_EQ(world.registers[REG_PALETTE_BANK], 1);
            EXPECT_EQ(world.registers[REG_LEVEL_PALETTE], 9);
            EXPECT_EQ(GetPalette, GetPalEntries + PALETTE_REGISTERS * 3);
        }
    }
}

TEST(GlobalPalette, RestoreShownOnAWaterPaletteRemakesTheCopies)
{
    for (int32_t show : {1, 0}) {
        SCOPED_TRACE(show);
        GlobalWorld world(64, true);
        world.Run(Func_Restore_Global_Palette, {823, show});
        // Entry 100's copy at 228 is remade only when shown; with show 0 neither the live copy nor
        // the target copy changes.
        const RGB global = Global_Colour(100);
        const RGB copy{uint8_t((global[0] >> 1) + 10), uint8_t((global[1] >> 1) + 20),
                       uint8_t((global[2] >> 1) + 30)};
        EXPECT_EQ(Live(0, 228), (show ? copy : RGB{1, 2, 3}));
        EXPECT_EQ(Goal(0, 228), (show ? copy : RGB{1, 2, 3}));
    }
}

TEST(GlobalPalette, ANewGlobalPaletteComesFromAPictureIntoTheTargets)
{
    for (uint16_t count : {64, 128}) {
        SCOPED_TRACE(count);
        GameFolderFixture fx;
        fx.Write("art/pal.pcx", Pcx(2, 1, {1, 2}, 5));
        fx.Enter();
        GlobalWorld world(count);
        Grow_Texts(2);
        Texts[0] = CopyText("art/pal.pcx");
        Texts[1] = CopyText("art/none.pcx");
        NumTexts = NumGameTexts = 2;
        // Bank 0 selected for the load.
        SetPalettePtr(0);
        world.registers[REG_PALETTE_BANK] = 0;
        world.Run(Func_Load_New_Global_Palette, {1442, 0});
        for (int i = 0; i < 256; i++)
            ASSERT_EQ(Global(i), i < 64 ? Global_Colour(i) : PalColour(i, 5)) << i;
        for (int i = 0; i < PALETTE_REGISTERS; i++) {
            const bool taken = (i >= 64 && i < 128) || (count == 128 && i >= 192 && i < 256);
            ASSERT_EQ(Goal(0, i), (taken ? PalColour(i, 5) : RGB{1, 2, 3})) << i;
            ASSERT_EQ(Live(0, i), (RGB{1, 2, 3})) << "the live colours wait for a fade";
            ASSERT_EQ(Goal(1, i), (RGB{1, 2, 3}));
        }

        // A picture that cannot be loaded changes no colour.
        const std::vector<uint8_t> before = All_Colours();
        // 0x10001 selects text 1, a file that does not exist.
        world.registers[300] = 0x10001;
        world.Run(Func_Load_New_Global_Palette, {1442, REG | 300});
        EXPECT_EQ(LastMessage(), "Image file not found");
        EXPECT_EQ(All_Colours(), before);
    }
}

TEST(GlobalPaletteDeathTest, ATextNumberPastTheTextsStops)
{
    // With two texts loaded, text ID 2 exits with the fault message.
    const FaultCase cases[] = {
        {"picture text", Func_Load_New_Global_Palette, 2, 0, 0, "Text ID 2 is out of range"},
    };
    ExpectFaults(cases, [] {
        Grow_Texts(2);
        Texts[0] = CopyText("a.pcx");
        Texts[1] = CopyText("b.pcx");
        NumTexts = NumGameTexts = 2;
    });
}

} // namespace
