/*
 * Tests the arithmetic and assignment instruction handlers against a ScriptWorld fixture: 32-bit
 * wrapping, truncating division, edge cases of power and root, the lock slot each operand passes
 * through, and the order in which handlers report faults. Each test builds a world, sets
 * registers, player values or object values, runs a handler through RegReg or W::Run with its
 * words, and reads the result back. The death tests give ExpectFaults a table of FaultCase rows
 * and a setup lambda that fills lock slots and registers.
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
#include <string>

namespace {

using W = ScriptWorld;

// Sums, products and differences wrap modulo 2^32, so 65536 * 65536 = 2^32 gives 0. Division
// truncates toward zero, so -7 / 2 and 7 / -2 both give -3, and INT_MIN / -1 wraps back to
// INT_MIN.
TEST(Arithmetic, WrapsAndTruncates)
{
    W world;
    const struct {
        InstructionHandler handler;
        ValueCase c;
    } cases[] = {
        {Func_Reg_Plus_Reg, {INT_MAX, 1, INT_MIN}},
        {Func_Reg_Mul_Reg, {65536, 65536, 0}},
        {Func_Reg_Mul_Reg, {-3, 7, -21}},
        {Func_Reg_Minus_Reg, {0, INT_MIN, INT_MIN}},
        {Func_Reg_Minus_Reg, {INT_MIN, 1, INT_MAX}},
        {Func_Reg_Div_Reg, {7, 2, 3}},
        {Func_Reg_Div_Reg, {-7, 2, -3}},
        {Func_Reg_Div_Reg, {7, -2, -3}},
        {Func_Reg_Div_Reg, {INT_MIN, -1, INT_MIN}},
    };
    for (auto &t : cases)
        EXPECT_EQ(RegReg(t.handler, t.c.a, t.c.b), t.c.expected) << t.c.a << ", " << t.c.b;
}

TEST(Arithmetic, PowTable)
{
    W world;
    // A negative exponent gives 0 unless the base is 1 or -1, where the exponent's parity sets the
    // sign. Results past int range, and 0 to a negative power, come back as INT_MIN; -2^31 is
    // INT_MIN itself. 46340^2 = 2147395600 is the largest square that fits.
    const ValueCase cases[] = {
        {2, 10, 1024}, {2, -1, 0},  {-1, -3, -1},       {-1, -4, 1},       {1, -7, 1},
        {10, 10, INT_MIN}, {-2, 31, INT_MIN}, {2, 31, INT_MIN}, {0, 0, 1}, {0, -1, INT_MIN},
        {-2, 3, -8},   {3, 4, 81},  {46340, 2, 2147395600},
    };
    for (const ValueCase &c : cases)
        EXPECT_EQ(RegReg(Func_Reg_Pow_Reg, c.a, c.b), c.expected) << c.a << " POW " << c.b;
}

TEST(Arithmetic, RootLeavesTheDestinationAlone)
{
    W world;
    // The expected value is not 4, which shows the root of 16 is never stored.
    EXPECT_EQ(RegReg(Func_Reg_Root_Reg, 16, 2), 0x5A5A);
    // A known 9 in the destination makes any stored root visible.
    Registers[302] = 9;
    W::Run(Func_Const_Root_Reg, {62, 100, 300, 302});
    EXPECT_EQ(Registers[302], 9);
}

TEST(Arithmetic, ConstantOperandsAreTheWordsThemselves)
{
    W world;
    Registers[300] = 10;
    // The constant 3 is the number 3, not register 3: 10 - 3 = 7, then 3 - 10 = -7, then 100 / 10
    // = 10.
    W::Run(Func_Reg_Minus_Const, {54, 300, 3, 301});
    EXPECT_EQ(Registers[301], 7);
    W::Run(Func_Const_Minus_Reg, {59, 3, 300, 301});
    EXPECT_EQ(Registers[301], -7);
    W::Run(Func_Const_Div_Reg, {60, 100, 300, 301});
    EXPECT_EQ(Registers[301], 10);
}

TEST(Assignment, EveryClassPair)
{
    W world;
    LockedPlayer = &Players[0];
    LockedPlayer3 = &Players[1];
    LockedObject = Object[0];
    LockedObject3 = Object[1];
    Registers[300] = 11;
    Players[0].Constants[40] = 22;
    Object[0]->Values[12] = 33;

    // Player and object sources are read through slot 1 and destinations are written through slot
    // 3.
    W::Run(Func_Reg_Equ_Const, {45, 301, -5});
    EXPECT_EQ(Registers[301], -5);
    W::Run(Func_Reg_Equ_Reg, {44, 302, 300});
    EXPECT_EQ(Registers[302], 11);
    W::Run(Func_Reg_Equ_Chr, {87, 303, 40});
    EXPECT_EQ(Registers[303], 22);
    W::Run(Func_Reg_Equ_Obj, {140, 304, 12});
    EXPECT_EQ(Registers[304], 33);
    W::Run(Func_Chr_Equ_Chr, {327, 3, 40});
    EXPECT_EQ(Players[1].Constants[3], 22);   // a constant can be written
    // Players[0] keeping 0 shows the write went only through slot 3.
    EXPECT_EQ(Players[0].Constants[3], 0);
    W::Run(Func_Obj_Equ_Obj, {328, 5, 12});
    EXPECT_EQ(Object[1]->Values[5], 33);
    EXPECT_EQ(Object[0]->Values[5], 0);
    W::Run(Func_Obj_Equ_Chr, {142, 6, 40});
    EXPECT_EQ(Object[1]->Values[6], 22);
    W::Run(Func_Chr_Equ_Reg, {86, 41, 300});
    EXPECT_EQ(Players[1].Constants[41], 11);
    W::Run(Func_Reg_Equ_RAM, {46, 300, 301});
    EXPECT_EQ(Registers[300], 11);
}

TEST(LockSlots, SourcesUseSlotsOneAndTwoAndTheDestinationSlotThree)
{
    W world;
    const int32_t v = 20;
    Players[0].Constants[v] = 5;
    Players[1].Constants[v] = 100;
    // Index 12 is the last object value that is accepted; 13 faults in the death tests.
    Object[0]->Values[13 - 1] = 7;
    LockedPlayer = &Players[0];
    LockedPlayer2 = &Players[1];
    LockedPlayer3 = &Players[1];
    LockedObject = Object[0];
    LockedObject2 = Object[1];
    Object[1]->Values[12] = 1000;

    // 5 + 100 = 105, so the left player operand comes through slot 1 and the right through slot 2.
    W::Run(Func_Chr_Plus_Chr, {170, v, v, 300});
    EXPECT_EQ(Registers[300], 105);
    // 5 + 7 = 12: with one player source and one object source, each class reads through its own
    // slot 1, so Object[1]'s 1000 is not used.
    W::Run(Func_Chr_Plus_Obj, {162, v, 12, 300});
    EXPECT_EQ(Registers[300], 12);
    // 7 - 1000 = -993.
    W::Run(Func_Obj_Minus_Obj, {176, 12, 12, 300});
    EXPECT_EQ(Registers[300], -993);
    // The destination goes through slot 3 even though slots 1 and 2 name other records.
    LockedPlayer3 = &Players[0];
    // 5 * 100 = 500 lands in Players[0], the record now in slot 3.
    W::Run(Func_Chr_Equ_Chr_Mul_Chr, {235, v, v, 30});
    EXPECT_EQ(Players[0].Constants[30], 500);
    EXPECT_EQ(Players[1].Constants[30], 0);
    LockedObject3 = Object[2];
    // Register 300 still holds -993, so -993 + 3 = -990 is written to Object[2].
    W::Run(Func_Obj_Equ_Reg_Plus_Const, {264, 300, 3, 4});
    EXPECT_EQ(Object[2]->Values[4], -990);
}

// The seven guarded divisions check in a fixed order; every other handler checks too, with the same
// order rule: destination, then registers (right before left), then player values, then the divisor.
TEST(GuardedDivisionDeathTest, ChecksInOrder)
{
    // Each row holds a name, a handler, three operand words and the expected message. Registers 0
    // to 355, player values 0 to 47 and object values 0 to 12 pass their checks. Register 301
    // reads as zero, as the zero-divisor row shows.
    const FaultCase cases[] = {
        {"destination first, even with a zero divisor", Func_Reg_Div_Reg, 300, 301, 356, "Register ID 356 is out of range"},
        {"divisor register before dividend", Func_Reg_Div_Reg, -1, 400, 355, "Register ID 400 is out of range"},
        {"dividend register", Func_Reg_Div_Reg, -1, 301, 355, "Register ID -1 is out of range"},
        {"zero divisor", Func_Reg_Div_Reg, 300, 301, 355, "Division by 0"},
        {"reg div const", Func_Reg_Div_Const, 999, 0, 300, "Register ID 999 is out of range"},
        {"const div reg", Func_Const_Div_Reg, 5, 356, 300, "Register ID 356 is out of range"},
        {"chr div reg: register before player", Func_Chr_Div_Reg, 48, 356, 300, "Register ID 356 is out of range"},
        {"chr div reg: player", Func_Chr_Div_Reg, 48, 301, 300, "Player Variable ID 48 is out of range"},
        {"reg div chr: register before player", Func_Reg_Div_Chr, 356, 48, 300, "Register ID 356 is out of range"},
        {"chr div const: player before divisor", Func_Chr_Div_Const, -3, 0, 300, "Player Variable ID -3 is out of range"},
        {"chr div const: divisor", Func_Chr_Div_Const, 47, 0, 300, "Division by 0"},
        {"const div chr", Func_Const_Div_Chr, 1, 48, 300, "Player Variable ID 48 is out of range"},
        {"obj div reg by zero", Func_Obj_Div_Reg, 12, 301, 300, "Division by 0"},
    };
    // Register 300 gets 9 so that it can serve as a nonzero operand.
    ExpectFaults(cases, [] {
        LockedPlayer = &Players[0];
        LockedObject = Object[0];
        Registers[300] = 9;
    });
}

} // namespace

namespace {

TEST(ValueIndicesDeathTest, EveryFormChecksItsIndices)
{
    // Object value 13, player value 48 and register 356 are each one past the last valid index.
    const FaultCase cases[] = {
        {"object value at the count", Func_Reg_Equ_Obj, 300, 13, 0, "Object ID 13 is out of range for this Object"},
        {"object destination", Func_Obj_Equ_Const, 13, 1, 0, "Object ID 13 is out of range for this Object"},
        {"player destination", Func_Chr_Equ_Reg_Plus_Reg, 300, 300, 48, "Player Variable ID 48 is out of range"},
        {"register source of a sum", Func_Reg_Plus_Const, 356, 1, 300, "Register ID 356 is out of range"},
        {"empty second source slot", Func_Obj_Plus_Obj, 1, 1, 300, "Object lock slot 2 is empty"},
        {"chr div chr by zero", Func_Chr_Equ_Chr_Div_Chr, 1, 2, 3, "Division by 0"},
    };
    ExpectFaults(cases, [] {
        // Object slot 2 is left empty for the Obj_Plus_Obj row, and player value 2 is zero, so the
        // division row fails on its divisor.
        LockedPlayer = LockedPlayer2 = LockedPlayer3 = &Players[0];
        LockedObject = LockedObject3 = Object[0];
    });
}

} // namespace
