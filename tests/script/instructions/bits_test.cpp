/*
 * Checks the integer instructions: shifts, bitwise operators, modulo, compound assignments and
 * unary steps, each run on registers, player constants or object values and compared with fixed
 * results. The tables pin down the edge rules: shift counts act modulo 32, right shifts keep the
 * sign, modulo takes the dividend's sign and overflow wraps, while a zero divisor ends the process
 * with "Division by 0". Player and object operands come through lock slots 1, 2 and 3, and the
 * last test checks that game, animation and multi-script tables share one handler for each of
 * these IDs.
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

TEST(BitInstructions, ShiftBitAndModuloTables)
{
    W world;
    const struct {
        InstructionHandler handler;
        const char *op;
        ValueCase c;
    } cases[] = {
        {Func_Reg_Equ_Reg_LShift_Reg, "<<", {1, 31, INT_MIN}},
        {Func_Reg_Equ_Reg_LShift_Reg, "<<", {1, 32, 1}},
        {Func_Reg_Equ_Reg_LShift_Reg, "<<", {1, 33, 2}},
        {Func_Reg_Equ_Reg_LShift_Reg, "<<", {3, -1, INT_MIN}},
        {Func_Reg_Equ_Reg_LShift_Reg, "<<", {-1, 4, -16}},
        {Func_Reg_Equ_Reg_RShift_Reg, ">>", {-16, 2, -4}},
        {Func_Reg_Equ_Reg_RShift_Reg, ">>", {-1, 31, -1}},
        {Func_Reg_Equ_Reg_RShift_Reg, ">>", {5, 40, 0}},
        {Func_Reg_Equ_Reg_RShift_Reg, ">>", {INT_MAX, 31, 0}},
        {Func_Reg_Equ_Reg_RShift_Reg, ">>", {INT_MIN, 32, INT_MIN}},
        {Func_Reg_Equ_Reg_AND_Reg, "&", {0x0F0, 0x0FF, 0x0F0}},
        {Func_Reg_Equ_Reg_OR_Reg, "|", {0x0F0, 0x00F, 0x0FF}},
        {Func_Reg_Equ_Reg_XOR_Reg, "^", {-1, 5, -6}},
        {Func_Reg_Equ_Reg_Mod_Reg, "%", {-7, 3, -1}},
        {Func_Reg_Equ_Reg_Mod_Reg, "%", {7, -3, 1}},
        {Func_Reg_Equ_Reg_Mod_Reg, "%", {0, 5, 0}},
        {Func_Reg_Equ_Reg_Mod_Reg, "%", {INT_MIN, -1, 0}},
    };
    // Worked edges: 3 << -1 shifts by 31, leaving bit 0 as the sign bit, INT_MIN; 5 >> 40 shifts
    // by 8, giving 0; INT_MIN % -1 gives 0.
    for (auto &t : cases)
        EXPECT_EQ(RegReg(t.handler, t.c.a, t.c.b), t.c.expected) << t.c.a << " " << t.op << " " << t.c.b;
}

TEST(BitInstructions, ConstantLeftFormsReadAPlayerValueThroughSlotTwo)
{
    W world;
    // Lock slots 1 and 3 hold player 0 and slot 2 player 1, so the constant 20 an instruction
    // reads (1 or 4) shows its slot.
    LockedPlayer = &Players[0];
    LockedPlayer2 = &Players[1];
    LockedPlayer3 = &Players[0];
    LockedObject = Object[0];
    LockedObject2 = Object[1];
    Players[0].Constants[20] = 1;
    Players[1].Constants[20] = 4;
    Object[0]->Values[12] = 2;
    Object[1]->Values[12] = 3;
    Registers[300] = 1;

    // The words are the ID, left operand, right operand and destination register; constant 3
    // shifts by player 1's constant 4 through slot 2.
    W::Run(Func_Reg_Equ_Const_LShift_Chr, {1486, 3, 20, 301});
    EXPECT_EQ(Registers[301], 3 << 4);
    // With a register on the left, the player operand comes through slot 1: 1 << 1.
    W::Run(Func_Reg_Equ_Reg_LShift_Chr, {556, 300, 20, 301});
    EXPECT_EQ(Registers[301], 1 << 1);
    // The source comes through slot 2 (constant 4) and the destination through slot 3, player 0:
    // constant 30 becomes 11 % 4 = 3.
    W::Run(Func_Chr_Equ_Const_Mod_Chr, {1514, 11, 20, 30});
    EXPECT_EQ(Players[0].Constants[30], 11 % 4);
    // With an object on the right the constant-left forms keep slot 1.
    W::Run(Func_Reg_Equ_Const_RShift_Obj, {1499, 64, 12, 301});
    EXPECT_EQ(Registers[301], 64 >> 2);
    W::Run(Func_Reg_Equ_Const_LShift_Const, {1485, 3, 2, 301});
    EXPECT_EQ(Registers[301], 12);
    // Two object sources: the right one through slot 2.
    W::Run(Func_Reg_Equ_Obj_AND_Obj, {481, 12, 12, 301});
    EXPECT_EQ(Registers[301], 2 & 3);
}

TEST(BitInstructionsDeathTest, ModuloByZeroStops)
{
    EXPECT_EXIT(
        {
            W world;
            RegReg(Func_Reg_Equ_Reg_Mod_Reg, 5, 0);
        },
        testing::ExitedWithCode(1), Fault("Division by 0"));
}

TEST(CompoundAssignment, ChangesTheDestinationFromItsOwnValue)
{
    W world;
    struct Case {
        InstructionHandler handler;
        int32_t start, source, expected;
    };
    const Case cases[] = {
        {Func_Reg_MinusEqu_Const, 10, 3, 7},
        {Func_Reg_ModEqu_Const, 10, -4, 2},
        {Func_Reg_ModEqu_Const, -10, -4, -2},
        {Func_Reg_LSHEqu_Const, 5, 32, 5},
        {Func_Reg_RSHEqu_Const, -64, 3, -8},
        {Func_Reg_PowEqu_Const, 3, 4, 81},
        {Func_Reg_PowEqu_Const, 3, -1, 0},
        {Func_Reg_PowEqu_Const, 0, -1, INT_MIN},
        {Func_Reg_DivEqu_Const, INT_MIN, -1, INT_MIN},
        {Func_Reg_MulEqu_Const, 65536, 65536, 0},
        {Func_Reg_XOREqu_Const, 6, 3, 5},
    };
    // The words are the ID, the source and the destination register. Worked edges: 10 % -4 is 2
    // and -10 % -4 is -2; a shift by 32 acts as 0; 3 to the power -1 gives 0 while 0 to the power
    // -1 gives INT_MIN; INT_MIN / -1 and 65536 x 65536 wrap.
    for (const Case &c : cases) {
        Registers[300] = c.start;
        W::Run(c.handler, {0, c.source, 300});
        EXPECT_EQ(Registers[300], c.expected) << c.start << " with " << c.source;
    }
    Registers[300] = 21;
    // With the same register as source and destination the value doubles: 21 + 21.
    W::Run(Func_Reg_PlusEqu_Reg, {1000, 300, 300});
    EXPECT_EQ(Registers[300], 42);
}

TEST(CompoundAssignment, SourceThroughSlotOneDestinationThroughSlotThree)
{
    W world;
    // Slot 1 supplies source 5 and slot 3 the destination 100, so only player 1 changes.
    LockedPlayer = &Players[0];
    LockedPlayer3 = &Players[1];
    Players[0].Constants[20] = 5;
    Players[1].Constants[20] = 100;
    W::Run(Func_Chr_PlusEqu_Chr, {1050, 20, 20});
    EXPECT_EQ(Players[1].Constants[20], 105);
    EXPECT_EQ(Players[0].Constants[20], 5);

    LockedObject3 = Object[2];
    Object[2]->Values[5] = 7;
    Registers[300] = 2;
    // Register 300 holds exponent 2, applied to object 2 through slot 3: 7 squared.
    W::Run(Func_Obj_PowEqu_Reg, {1532, 300, 5});
    EXPECT_EQ(Object[2]->Values[5], 49);
}

TEST(CompoundAssignmentDeathTest, DivisionByZeroStops)
{
    EXPECT_EXIT(
        {
            W world;
            LockedObject3 = Object[0];
            Registers[300] = 0;
            W::Run(Func_Obj_DivEqu_Reg, {0, 300, 5});
        },
        testing::ExitedWithCode(1), Fault("Division by 0"));
}

TEST(UnaryInstructions, IncreaseDecreaseNegateAbsolute)
{
    W world;
    struct Case {
        InstructionHandler handler;
        int32_t start, expected;
    };
    const Case inPlace[] = {
        {Func_Increase_Reg, INT_MAX, INT_MIN}, {Func_Decrease_Reg, INT_MIN, INT_MAX},
        {Func_Neg_Reg, 5, -5},                 {Func_Neg_Reg, INT_MIN, INT_MIN},
        {Func_Abs_Reg, -5, 5},                 {Func_Abs_Reg, INT_MIN, INT_MIN},
        {Func_Abs_Reg, 0, 0},
    };
    // INT_MAX + 1 and INT_MIN - 1 wrap; negating INT_MIN or taking its absolute value leaves it
    // unchanged.
    for (const Case &c : inPlace) {
        Registers[300] = c.start;
        W::Run(c.handler, {0, 300});
        EXPECT_EQ(Registers[300], c.expected) << c.start;
    }
    Registers[300] = INT_MIN;
    W::Run(Func_Reg_Equ_Abs_Reg, {803, 300, 301});
    EXPECT_EQ(Registers[301], INT_MIN);

    // The source comes through slot 1 and the destination through slot 3; the single-operand
    // Increase_Chr also goes through slot 3.
    LockedPlayer = &Players[0];
    LockedPlayer3 = &Players[1];
    Players[0].Constants[20] = 9;
    W::Run(Func_Chr_Equ_Neg_Chr, {795, 20, 21});
    EXPECT_EQ(Players[1].Constants[21], -9);
    Players[1].Constants[22] = 4;
    W::Run(Func_Increase_Chr, {663, 22});
    EXPECT_EQ(Players[1].Constants[22], 5);
}

TEST(ValueTables, TheSameHandlerServesEveryKindOfScript)
{
    const std::pair<int, int> ranges[] = {{44, 62},    {85, 87},     {140, 152},   {154, 321},
                                          {327, 328},  {473, 730},   {788, 811},   {1000, 1119},
                                          {1170, 1177}, {1281, 1283}, {1473, 1480}, {1484, 1519},
                                          {1528, 1539}};
    // Each ID in these inclusive ranges must have a working handler shared by all three tables.
    for (auto [first, last] : ranges) {
        for (int id = first; id <= last; id++) {
            EXPECT_FALSE(Handler_Is_Pending(GameFuncs[id])) << id;
            EXPECT_EQ(AniFuncs[id], GameFuncs[id]) << id;
            EXPECT_EQ(MultiScriptFuncs[id], GameFuncs[id]) << id;
        }
    }
    // Spot checks tie a few IDs to their handlers.
    EXPECT_EQ(GameFuncs[1000], &Func_Reg_PlusEqu_Reg);
    EXPECT_EQ(GameFuncs[1013], &Func_Reg_DivEqu_Chr);
    EXPECT_EQ(GameFuncs[1039], &Func_Reg_RSHEqu_Const);
    EXPECT_EQ(GameFuncs[1055], &Func_Chr_ANDEqu_Chr);
    EXPECT_EQ(GameFuncs[1119], &Func_Obj_RSHEqu_Const);
    EXPECT_EQ(GameFuncs[1532], &Func_Obj_PowEqu_Reg);
    EXPECT_EQ(GameFuncs[481], &Func_Reg_Equ_Obj_AND_Obj);
    EXPECT_EQ(GameFuncs[1484], &Func_Reg_Equ_Const_LShift_Reg);
    EXPECT_EQ(GameFuncs[668], &Func_Reg_GetArray_RegA_RegI);
    EXPECT_EQ(GameFuncs[730], &Func_PutArray_ObjA_ObjI_ConstD);
}

} // namespace
