/*
 * Checks the script instructions that work on value ranges. Random draws come from a linear
 * congruential generator and go into a register or a lock-slot-3 player or object value; the
 * generator can be reseeded. Other instructions store the calendar time, fill an inclusive run of
 * a register, player or object array with one value, swap values within and across lock slots, and
 * swap whole texts. The death tests show that an index past its array ends the script with a fault
 * message and exit code 1.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

namespace {

using W = ScriptWorld;

// Draws a value from lo to hi into register 300 through the constant-range instruction and returns
// it.
int32_t Draw(int32_t lo, int32_t hi)
{
    W::Run(Func_Reg_Equ_Rand_Const_Range, {1170, lo, hi, 300});
    return Registers[300];
}

TEST(Rand, StaysInItsRangeAndStepsTheGeneratorOncePerDraw)
{
    W world;
    // A fixed seed keeps the thousand draws below the same from run to run.
    rns = 12345;
    for (int i = 0; i < 500; i++) {
        int32_t v = Draw(1, 6);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
    }
    for (int i = 0; i < 500; i++) {
        // A range wider than 32768 still gives at most 32767, as each draw carries only 15 bits.
        int32_t v = Draw(0, 100000);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
    uint32_t before = rns;
    EXPECT_EQ(Draw(5, 5), 5);
    // One draw advances the state exactly once, by x * 1103515245 + 12345 wrapping in 32 bits.
    EXPECT_EQ(rns, before * 1103515245u + 12345u);
    // The draw is bits 16-30 of the new state, reduced by the range size.
    rns = 1;
    uint32_t next = 1u * 1103515245u + 12345u;
    // With rns = 1 the next state is 1103527590; its bits 16-30 modulo the size 10 are added to
    // 10.
    EXPECT_EQ(Draw(10, 19), 10 + int32_t((next >> 16) & 0x7FFF) % 10);
}

TEST(Rand, RangeBoundsFromRegistersAndEveryDestinationClass)
{
    W world;
    // Chr and Obj destinations write into lock slot 3, so slot 3 names player 1 and object 1.
    LockedPlayer3 = &Players[1];
    LockedObject3 = Object[1];
    Registers[310] = -3;
    Registers[311] = -3;
    // Both bounds come from registers 310 and 311, and the one-value range -3..-3 can only give
    // -3.
    W::Run(Func_Reg_Equ_Rand_Reg_Range, {1173, 310, 311, 301});
    EXPECT_EQ(Registers[301], -3);
    W::Run(Func_Chr_Equ_Rand_Reg_Range, {1174, 310, 311, 40});
    EXPECT_EQ(Players[1].Constants[40], -3);
    W::Run(Func_Obj_Equ_Rand_Const_Range, {1172, 8, 8, 12});
    EXPECT_EQ(Object[1]->Values[12], 8);
}

TEST(Rand, ASizeThatWrapsToZeroTakesTheDrawAsIs)
{
    W world;
    rns = 99;
    uint32_t next = 99u * 1103515245u + 12345u;
    // The size hi - lo + 1 = INT_MAX - INT_MIN + 1 wraps to 0, so nothing is reduced and the
    // 15-bit draw is added to lo as it is.
    EXPECT_EQ(Draw(INT_MIN, INT_MAX), INT_MIN + int32_t((next >> 16) & 0x7FFF));
    rns = 99;
    // 10..9 gives a size of 0 in the same way.
    EXPECT_EQ(Draw(10, 9), 10 + int32_t((next >> 16) & 0x7FFF));
    // A negative size: the result lies from lo to lo + (lo - hi - 2).
    for (int i = 0; i < 200; i++) {
        // The size is 5 - 10 + 1 = -4; the remainder keeps the sign of the non-negative draw, so
        // only 0..3 is added to 10.
        int32_t v = Draw(10, 5);
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 13);
    }
}

TEST(Rand, ReseedingRepeatsTheSequence)
{
    W world;
    Registers[310] = 4242;
    // Seeding from register 310 resets the state, so the same ten draws follow.
    W::Run(Func_SeedRand_Reg, {1176, 310});
    std::vector<int32_t> first;
    for (int i = 0; i < 10; i++)
        first.push_back(Draw(0, 1000));
    W::Run(Func_SeedRand_Reg, {1176, 310});
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(Draw(0, 1000), first[i]);
}

TEST(GetTime, StoresTheCalendarTime)
{
    W world;
    // time() is cut to its low 32 bits on both sides so the two readings compare with the 32-bit
    // register.
    int32_t before = int32_t(uint32_t(uint64_t(time(nullptr))));
    W::Run(Func_Reg_GetTime, {1177, 300});
    int32_t after = int32_t(uint32_t(uint64_t(time(nullptr))));
    EXPECT_GE(Registers[300], before);
    EXPECT_LE(Registers[300], after);
}

TEST(SetRange, FillsInclusiveRunsInTheLockedRecord)
{
    W world;
    for (int r = 299; r <= 311; r++)
        Registers[r] = 1;
    // Record words: value 0, first 300, last 310; both ends are filled while 299 and 311 keep
    // their 1.
    W::Run(Func_Reg_SetRange, {1281, 0, 300, 310});
    EXPECT_EQ(Registers[299], 1);
    for (int r = 300; r <= 310; r++)
        EXPECT_EQ(Registers[r], 0) << r;
    EXPECT_EQ(Registers[311], 1);
    W::Run(Func_Reg_SetRange, {1281, 5, 310, 300});   // first above last: nothing
    EXPECT_EQ(Registers[300], 0);

    // Value and bounds may come from registers.
    Registers[320] = 7;
    Registers[321] = 10;
    Registers[322] = 12;
    LockedObject3 = Object[1];
    // 0x40000000 | n reads register n: value 7 from 320, the run 10..12 from 321 and 322, written
    // into slot 3's object; value 9 lies outside the run.
    W::Run(Func_Obj_SetRange, {1283, 0x40000000 | 320, 0x40000000 | 321, 0x40000000 | 322});
    EXPECT_EQ(Object[1]->Values[9], 0);
    EXPECT_EQ(Object[1]->Values[10], 7);
    EXPECT_EQ(Object[1]->Values[12], 7);
    LockedPlayer3 = &Players[1];
    Registers[323] = -2;
    // A one-element run, 47..47, in slot 3's player; player 0 stays untouched.
    W::Run(Func_Chr_SetRange, {1282, 0x40000000 | 323, 47, 47});
    EXPECT_EQ(Players[1].Constants[47], -2);
    EXPECT_EQ(Players[0].Constants[47], 0);
}

TEST(SetRangeDeathTest, ARunPastTheArrayStops)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        int32_t first, last;
        const char *message;
    };
    // Each run stops at the first index past its array: registers end before 356, player values
    // before 48, object values before 13; "last of all" takes its last from register 305, which
    // holds -1.
    const Case cases[] = {
        {"registers", Func_Reg_SetRange, 350, 356, "Register ID 356 is out of range"},
        {"last of all", Func_Reg_SetRange, 0, 0x40000000 | 305, "Register ID -1 is out of range"},
        {"player values", Func_Chr_SetRange, 40, 48, "Player Variable ID 48 is out of range"},
        {"object values", Func_Obj_SetRange, 0, 13, "Object ID 13 is out of range for this Object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                W world;
                LockedPlayer3 = &Players[0];
                LockedObject3 = Object[0];
                Registers[305] = -1;
                W::Run(c.handler, {0, 1, c.first, c.last});
            },
            testing::ExitedWithCode(1), Fault(c.message));
    }
}

TEST(Swap, SwapUsesSlotThreeAndSwapOtherSlotsOneAndThree)
{
    W world;
    // Swap works within lock slot 3; SwapOther trades the first index in slot 1 with the second
    // index in slot 3.
    LockedPlayer = &Players[0];
    LockedPlayer3 = &Players[1];
    Players[0].Constants[20] = 1;
    Players[0].Constants[21] = 2;
    Players[1].Constants[20] = 10;
    Players[1].Constants[21] = 20;
    W::Run(Func_Swap_Chr_Chr, {1478, 20, 21});
    EXPECT_EQ(Players[1].Constants[20], 20);
    EXPECT_EQ(Players[1].Constants[21], 10);
    EXPECT_EQ(Players[0].Constants[20], 1);

    // Player 0's constant 20 (1) trades with player 1's constant 21 (10, after the first swap).
    W::Run(Func_SwapOther_Chr_Chr, {1480, 20, 21});
    EXPECT_EQ(Players[0].Constants[20], 10);
    EXPECT_EQ(Players[1].Constants[21], 1);

    LockedPlayer3 = &Players[0];
    W::Run(Func_SwapOther_Chr_Chr, {1480, 21, 21});   // one place with itself
    EXPECT_EQ(Players[0].Constants[21], 2);

    LockedObject3 = Object[2];
    Object[2]->Values[5] = 55;
    Registers[300] = 3;
    // Register 300 trades with value 5 of slot 3's object.
    W::Run(Func_Swap_Reg_Obj, {1475, 300, 5});
    EXPECT_EQ(Registers[300], 55);
    EXPECT_EQ(Object[2]->Values[5], 3);
    // Object 2's value 5 (3) trades with player 0's constant 20 (10); slots 1 and 3 both name
    // player 0 here.
    W::Run(Func_Swap_Obj_Chr, {1476, 5, 20});
    EXPECT_EQ(Object[2]->Values[5], 10);
    EXPECT_EQ(Players[0].Constants[20], 3);
}

// Three texts of different lengths, the last one empty.
void GiveTexts()
{
    // Both counts are set to 3, so text 3 lies past the last text.
    Grow_Texts(3);
    Texts[0] = CopyText("short");
    Texts[1] = CopyText("a much longer text");
    Texts[2] = CopyText("");
    NumTexts = NumGameTexts = 3;
}

TEST(SwapText, TextsOfAnyLengthTradeTheirWholeContents)
{
    W world;
    GiveTexts();
    Registers[300] = 2;
    // Texts of 5 and 18 characters trade their contents whatever their lengths.
    W::Run(Func_Swap_Text, {1481, 0, 1});
    EXPECT_STREQ(Texts[0], "a much longer text");
    EXPECT_STREQ(Texts[1], "short");
    EXPECT_STREQ(tempstring, "short") << "the shared buffer keeps the old first text";

    // REGISTER_FLAG | 300 takes the text number from register 300, which holds 2, so the empty
    // text 2 trades with text 0.
    W::Run(Func_Swap_Text, {1481, int32_t(REGISTER_FLAG | 300), 0});
    EXPECT_STREQ(Texts[2], "a much longer text");
    EXPECT_STREQ(Texts[0], "");

    W::Run(Func_Swap_Text, {1481, 1, 1});
    EXPECT_STREQ(Texts[1], "short") << "a text exchanged with itself keeps its content";
    // Instruction 1481 maps to the same handler in the game table and the animation table.
    EXPECT_EQ(GameFuncs[1481], Func_Swap_Text);
    EXPECT_EQ(AniFuncs[1481], Func_Swap_Text);
}

TEST(SwapTextDeathTest, ATextNumberPastTheTextsStops)
{
    const FaultCase cases[] = {
        {"past the texts", Func_Swap_Text, 1, 3, 0, "Text ID 3 is out of range"},
        {"negative from a register", Func_Swap_Text, int32_t(REGISTER_FLAG | 300), 0, 0, "Text ID -1 is out of range"},
        {"register out of range", Func_Swap_Text, int32_t(REGISTER_FLAG | 9999), 0, 0,
         "Register ID 9999 is out of range"},
    };
    // The setup remakes the three texts and sets register 300 to -1, the value the second case
    // reads as a text number.
    ExpectFaults(cases, [] {
        GiveTexts();
        Registers[300] = -1;
    });
}

} // namespace
