/*
 * Checks how a level's tile palettes reach the register bank. Palette_Entry_Register maps an entry
 * to its register. Reset_Palette loads each entry's current step as the target colour, and into
 * the live registers too while a level runs. Animate_Palette steps colour cycles and rotates
 * ranges once a frame. Waterize_Palette writes a halved, tinted copy 128 registers up, and
 * Reset_Animated_Colors copies the animated state into another bank without advancing it. Each
 * test calls Start or Install only after its Add, Steps and Rotate calls.
 */
#include "CommonIO/CommonIO.h"
#include "game/game.h"
#include "palette_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const RGB A{200, 10, 20};
const RGB B{30, 40, 250};

// Colour of entry e in the rotation fixtures.
RGB Grey(int e)
{
    // Three neighbouring values give every entry a colour of its own, so a register's colour tells
    // which entry it shows.
    return {uint8_t(e), uint8_t(e + 1), uint8_t(e + 2)};
}

// A level running in bank 0 with palette 0 current.
struct Level : LevelPalettes {
    // Register 7 set means a level is running; tests that clear it see only the target colours
    // written.
    Level() { registers[7] = 1; }
    void Start()
    {
        Install();
        // Register 51 is the current palette number, as the later tests that point it at other
        // palettes show.
        registers[51] = registers[52] = 0;
        SetPalettePtr(0);
        Reset_Palette();
    }
};

// A reg of -1 means the entry has no register.
struct MapCase {
    uint16_t count;
    int entry;
    int reg;
};

TEST(LevelPalettes, EntriesMapToRegisters)
{
    // Below 256 entries, entries 0 to 63 map to registers 0 to 63 and entries 64 to 191 sit 64
    // registers up (70 to 134). A 256-entry palette takes registers 256 to 511. An entry at or
    // past the count, at or past 192 in a shorter palette, or negative gets -1.
    const MapCase cases[] = {
        {64, 0, 0},     {64, 63, 63},    {64, 64, -1},    {128, 70, 134},  {128, 127, 191},
        {192, 128, 192}, {192, 191, 255}, {192, 192, -1}, {256, 0, 256},   {256, 255, 511},
        {256, 256, -1}, {100, 99, 163},  {200, 199, -1},  {64, -1, -1},
    };
    for (const MapCase &c : cases)
        EXPECT_EQ(Palette_Entry_Register(c.count, c.entry), c.reg)
            << "count " << c.count << " entry " << c.entry;
}

TEST(LevelPalettes, ResetLoadsCurrentStepsAndTint)
{
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "level running" : "no level");
        Level level;
        level.registers[7] = running;
        int p = level.Add(192, true, {1, 2, 3});
        level.Steps(p, 0, {{A, 0}});
        level.Steps(p, 70, {{A, 0}, {B, 0}});
        level.Steps(p, 150, {{B, 0}});
        level.Steps(p, 5, {});
        level.Install();
        // With entry 70 on its second step, the reset shows B at register 134 rather than the
        // first colour A.
        Tile_Palette[p].entries[70]->step = 1;
        level.registers[51] = p;
        for (int r = 0; r < 512; r++)
            SetReg(r, {7, 7, 7});
        // Zeroed so the live water colour shows whether the reset wrote it; only a running level
        // does.
        Water_Color[0] = Water_Color[1] = Water_Color[2] = 0;

        Reset_Palette();

        const RGB grey{7, 7, 7};
        EXPECT_EQ(Target(0), A);
        EXPECT_EQ(Target(134), B);
        EXPECT_EQ(Target(214), B);
        EXPECT_EQ(Target(5), (RGB{0, 0, 0}));
        EXPECT_EQ(Reg(0), running ? A : grey);
        EXPECT_EQ(Reg(134), running ? B : grey);
        EXPECT_EQ(Reg(5), (running ? RGB{0, 0, 0} : grey));
        EXPECT_EQ(Reg(100), grey); // the global colours are not the level palette's
        const RGB water_target{OldPalWater[0], OldPalWater[1], OldPalWater[2]};
        const RGB water_live{Water_Color[0], Water_Color[1], Water_Color[2]};
        EXPECT_EQ(water_target, (RGB{1, 2, 3}));
        EXPECT_EQ(water_live, (running ? RGB{1, 2, 3} : RGB{0, 0, 0}));
    }
}

TEST(LevelPalettes, FullPaletteUsesTheUpperHalfOfTheBank)
{
    Level level;
    int p = level.Add(256);
    level.Steps(p, 0, {{A, 0}});
    level.Steps(p, 255, {{B, 0}});
    // A 256-entry palette lives in registers 256 to 511, so register 0 must keep this colour.
    SetReg(0, {7, 7, 7});
    level.Start();
    EXPECT_EQ(Reg(256), A);
    EXPECT_EQ(Reg(511), B);
    EXPECT_EQ(Reg(0), (RGB{7, 7, 7}));
}

TEST(LevelPalettes, ColourStepsLastTheirDelayPlusOneFrame)
{
    Level level;
    int p = level.Add(64);
    level.Steps(p, 5, {{A, 2}, {B, 0}});
    level.Steps(p, 20, {{A, 0}});
    level.Start();
    SetReg(20, {9, 9, 9}); // a still entry is not rewritten
    ASSERT_EQ(Reg(5), A);
    // A with delay 2 lasts three frames (the one Start showed and two more), and B with delay 0
    // lasts one. That gives A A B, then A A A B over and over.
    const RGB shown[] = {A, A, B, A, A, A, B, A, A, A, B};
    for (const RGB &expect : shown) {
        Animate_Palette();
        EXPECT_EQ(Reg(5), expect);
    }
    EXPECT_EQ(Reg(20), (RGB{9, 9, 9}));
}

TEST(LevelPalettes, EntryZeroNeverAnimates)
{
    Level level;
    int p = level.Add(64);
    level.Steps(p, 0, {{A, 0}, {B, 0}});
    // A rotation from entry 0 is added too, yet neither it nor the two colour steps move entry 0.
    level.Rotate(p, 0, 70, 0);
    level.Start();
    for (int frame = 0; frame < 3; frame++) {
        Animate_Palette();
        EXPECT_EQ(Reg(0), A);
        EXPECT_EQ(Tile_Palette[p].entries[0]->step, 0);
    }
}

struct RotationCase {
    const char *name;
    uint16_t count;
    int entry;
    uint16_t target;
    uint8_t delay;
    // Entry shown by each register of the range after one, two ... rotation frames.
    int first, last;
    std::vector<std::vector<int>> frames;
};

TEST(LevelPalettes, RotationMovesEntriesAlongTheirRange)
{
    // Each frames row lists which entry's grey each register from first to last shows. In the
    // first case, entry 10 with target 80 moves entries 10 to 16 one place a frame (register 10
    // shows 11, register 16 shows 10) while 17 stays. Delay 1 moves only every second frame. An
    // end below the entry leaves everything in place, and an end past the palette stops at its
    // last entry.
    const RotationCase cases[] = {
        {"forward", 64, 10, 80, 0, 10, 17,
         {{11, 12, 13, 14, 15, 16, 10, 17}, {12, 13, 14, 15, 16, 10, 11, 17}}},
        {"backward", 64, 10, 16, 0, 9, 16,
         {{9, 16, 10, 11, 12, 13, 14, 15}, {9, 15, 16, 10, 11, 12, 13, 14}}},
        {"forward every second frame", 64, 10, 80, 1, 10, 16,
         {{10, 11, 12, 13, 14, 15, 16}, {11, 12, 13, 14, 15, 16, 10}, {11, 12, 13, 14, 15, 16, 10}}},
        {"second block of a 128-entry palette", 128, 66, 133, 0, 66, 69,
         {{67, 68, 69, 66}, {68, 69, 66, 67}}},
        {"backward in the second block", 128, 66, 70, 0, 66, 70, {{70, 66, 67, 68, 69}}},
        {"backward end below the entry", 64, 10, 4, 0, 3, 11, {{3, 4, 5, 6, 7, 8, 9, 10, 11}}},
        {"full palette, end below the entry", 256, 3, 258, 0, 0, 5, {{0, 1, 2, 3, 4, 5}}},
        {"full palette, forward", 256, 3, 261, 0, 3, 6, {{4, 5, 3, 6}, {5, 3, 4, 6}}},
        {"range end past the palette", 64, 60, 64 + 200, 0, 59, 63, {{59, 61, 62, 63, 60}}},
    };
    for (const RotationCase &c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        int p = level.Add(c.count);
        for (int e = 0; e < c.count; e++)
            level.Steps(p, e, {{Grey(e), 0}});
        level.Rotate(p, c.entry, c.target, c.delay);
        level.Start();
        for (size_t f = 0; f < c.frames.size(); f++) {
            SCOPED_TRACE(testing::Message() << "frame " << f + 1);
            Animate_Palette();
            for (int e = c.first; e <= c.last; e++)
                EXPECT_EQ(Reg(Palette_Entry_Register(c.count, e)), Grey(c.frames[f][e - c.first]))
                    << "entry " << e;
        }
    }
}

TEST(LevelPalettes, ForwardRotationComesBackAfterItsLength)
{
    Level level;
    int p = level.Add(64);
    for (int e = 0; e < 64; e++)
        level.Steps(p, e, {{Grey(e), 0}});
    // The range 10 to 16 holds seven entries, so seven one-place moves bring every register back
    // to its own grey.
    level.Rotate(p, 10, 80, 0);
    level.Start();
    for (int frame = 0; frame < 7; frame++)
        Animate_Palette();
    for (int e = 0; e < 64; e++)
        EXPECT_EQ(Reg(e), Grey(e)) << e;
}

TEST(LevelPalettes, CyclingEntriesTravelWithTheRotation)
{
    Level level;
    int p = level.Add(64);
    for (int e = 0; e < 64; e++)
        level.Steps(p, e, {{Grey(e), 0}});
    level.Steps(p, 11, {{A, 0}, {B, 0}});
    level.Rotate(p, 10, 80, 0);
    level.Start();
    Animate_Palette(); // entry 11 moved to 10 and stepped there
    EXPECT_EQ(Reg(10), B);
    EXPECT_EQ(Reg(16), Grey(10));
    Animate_Palette(); // now at 16, past the range start: stepped again
    EXPECT_EQ(Reg(16), A);
}

TEST(LevelPalettes, WaterPaletteCyclingKeepsTheCopy)
{
    Level level;
    int p = level.Add(128, true, {0, 0, 12});
    level.Steps(p, 5, {{{100, 50, 30}, 0}, {{201, 101, 250}, 1}});
    level.Start();
    Waterize_Palette();
    for (int frame = 0; frame < 5; frame++) {
        Animate_Palette();
        RGB now = Reg(5);
        // The water copy of register 5 lies at 133 and holds half of each channel with the tint 12
        // added to blue, so it must follow every cycled colour.
        const RGB copy{uint8_t(now[0] / 2), uint8_t(now[1] / 2), uint8_t(now[2] / 2 + 12)};
        EXPECT_EQ(Reg(133), copy);
    }
}

TEST(LevelPalettes, WaterizeHalvesTheLowerRegistersAndAddsTheTint)
{
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "level running" : "no level");
        LevelPalettes level;
        level.Add(64, true, {0, 0, 12});
        level.Install();
        level.registers[7] = running;
        SetReg(5, {100, 50, 30});
        OldPalRed[5] = 20, OldPalGreen[5] = 40, OldPalBlue[5] = 60;
        SetReg(133, {9, 9, 9});

        // With a level running, the copy of register 5 (100, 50, 30) becomes 50, 25, 27, both live
        // and as target. With none, only the target is written, from target 20, 40, 60 to 10, 20,
        // 42.
        Waterize_Palette();

        const RGB live{50, 25, 27}, from_target{10, 20, 42}, untouched{9, 9, 9};
        EXPECT_EQ(Reg(133), running ? live : untouched);
        EXPECT_EQ(Target(133), running ? live : from_target);
        EXPECT_EQ(Target(128), (RGB{0, 0, 12}));
    }
}

TEST(LevelPalettes, SecondViewGetsTheCycledColoursWithoutAdvancing)
{
    Level level;
    int p = level.Add(64);
    for (int e = 0; e < 64; e++)
        level.Steps(p, e, {{Grey(e), 0}});
    level.Steps(p, 5, {{A, 0}, {B, 0}});
    level.Rotate(p, 10, 80, 0); // steps every frame: counter stays 0
    level.Rotate(p, 30, 100, 3); // waits: counter is not 0 after a frame
    level.registers[53] = 0;
    level.Start();
    // Bank 1 gets the reset colours too, so both banks start alike before the frame.
    SetPalettePtr(1);
    Reset_Palette();
    SetPalettePtr(0);

    Animate_Palette();
    SetPalettePtr(1);
    for (int r = 0; r < 64; r++)
        SetReg(r, {9, 9, 9});
    // Writes bank 1 from the palette's present state without stepping. The cycling entry keeps
    // step 1, and the delay-0 rotation's shifted range 10 to 16 is copied. The waiting rotation's
    // range and registers outside any animation keep their 9s.
    Reset_Animated_Colors();

    const PaletteEntry *cycling = nullptr;
    for (int e = 0; e < 64; e++)
        if (Tile_Palette[p].entries[e]->steps == 2)
            cycling = Tile_Palette[p].entries[e];
    ASSERT_NE(cycling, nullptr);
    EXPECT_EQ(cycling->step, 1);
    EXPECT_EQ(Reg(5), B);
    for (int e = 10; e <= 16; e++)
        EXPECT_EQ(Reg(e), Grey(e == 16 ? 10 : e + 1)) << e;
    for (int e : {17, 30, 31, 36})
        EXPECT_EQ(Reg(e), (RGB{9, 9, 9})) << e;
    SetPalettePtr(0);
    EXPECT_EQ(Reg(5), B);
}

TEST(LevelPalettes, MalformedPalettesStayInBounds)
{
    Level level;
    int p = level.Add(100);
    level.Steps(p, 3, {});                      // no colour steps at all
    level.Steps(p, 4, {{A, 0}, {B, 0}});
    level.Rotate(p, 70, 65535, 0);              // range end far past the palette
    level.Rotate(p, 2, 63, 0);                  // backward over an entry without steps
    level.Steps(p, 99, {{A, 0}});
    level.Start();
    Tile_Palette[p].entries[4]->step = 9;       // a step the entry does not have
    for (int frame = 0; frame < 40; frame++) {
        Animate_Palette();
        Reset_Animated_Colors();
    }
    Waterize_Palette();
    // After forty frames the step set out of range is back within the entry's two steps, and the
    // stepless entry is still on step 0.
    EXPECT_LT(Tile_Palette[p].entries[4]->step, 2);
    EXPECT_EQ(Tile_Palette[p].entries[3]->step, 0);

    // Palette numbers that name no palette leave the bank alone.
    for (int32_t number : {1, 255, -1, 0x100}) {
        // Only palette 0 exists, so each of these numbers names no palette.
        level.registers[51] = number;
        SetReg(3, {9, 9, 9});
        Reset_Palette();
        Animate_Palette();
        Reset_Animated_Colors();
        Waterize_Palette();
        EXPECT_EQ(Reg(3), (RGB{9, 9, 9}));
    }
    // With no palettes at all, even number 0 names nothing, and every call must leave register 3
    // alone.
    Tile_Palette = nullptr;
    Num_Palettes = 0;
    level.registers[51] = 0;
    Reset_Palette();
    Animate_Palette();
    Reset_Animated_Colors();
    Waterize_Palette();
    EXPECT_EQ(Reg(3), (RGB{9, 9, 9}));
}

} // namespace
