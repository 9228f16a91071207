// Flag instructions: tests and changes of one bit, over every class of value, in the constant and
// the by-register forms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

namespace {

// Where each class keeps the value under test (index 5 of its kind). Tests read lock slot 1,
// changes write lock slot 3; the other slots hold a different record so that a wrong slot shows.
struct FlagWorld : testing::Test, OneRunningSlot {
    FlagWorld() : OneRunningSlot(2) {}

    // Each record passes 5 as word 1, so each class reads or writes index 5: register 5, or value
    // 5 of a player or an object.
    static constexpr int32_t VALUE = 5;   // operand word 1 of every record here
    static constexpr int32_t FLAG_REG = 300;

    // A test form reads player 0's or object 0's value, the records the setup puts in lock slot 1;
    // registers are one file, so 'R' names register 5 in both helpers.
    static int32_t &Tested(char cls)
    {
        return cls == 'R' ? Registers[VALUE] : cls == 'C' ? Players[0].Constants[VALUE] : Object[0]->Values[VALUE];
    }
    // A change form writes player 1's or object 1's value, the records in lock slot 3.
    static int32_t &Changed(char cls)
    {
        return cls == 'R' ? Registers[VALUE] : cls == 'C' ? Players[1].Constants[VALUE] : Object[1]->Values[VALUE];
    }

    // True when the test continued into its then-branch (did not jump to word 3).
    bool Takes(InstructionHandler h, int32_t word2)
    {
        // 7 is where the instruction stays when the form goes on; a jump to the else stores word 3
        // (0x30), and the check below fails on any other result.
        slotInstructions[0] = 7;
        ScriptWorld::Run(h, {0, VALUE, word2, 0x30});
        EXPECT_TRUE(slotInstructions[0] == 7 || slotInstructions[0] == 0x30);
        return slotInstructions[0] == 7;
    }
};

struct TestForm {
    InstructionHandler handler;
    char cls;
    bool whenSet;
    bool byReg;
};

const TestForm Tests[] = {
    {Func_If_Flag, 'R', true, false},           {Func_If_Not_Flag, 'R', false, false},
    {Func_If_Chr_Flag, 'C', true, false},       {Func_If_Not_Chr_Flag, 'C', false, false},
    {Func_If_Obj_Flag, 'O', true, false},       {Func_If_Not_Obj_Flag, 'O', false, false},
    {Func_If_Flag_ByReg, 'R', true, true},      {Func_If_Not_Flag_ByReg, 'R', false, true},
    {Func_If_Chr_Flag_ByReg, 'C', true, true},  {Func_If_Not_Chr_Flag_ByReg, 'C', false, true},
    {Func_If_Obj_Flag_ByReg, 'O', true, true},  {Func_If_Not_Obj_Flag_ByReg, 'O', false, true},
};

TEST_F(FlagWorld, TestsTakeTheThenBranchByTheBitAndTheirSense)
{
    const struct {
        int32_t value;
        int bit;
    } values[] = {{1 << 4, 4}, {~(1 << 4), 4}, {INT32_MIN, 31}, {0x7FFFFFFF, 31}, {-1, 0}, {0, 0}};
    for (const TestForm &f : Tests)
        for (auto v : values) {
            Tested(f.cls) = v.value;
            // For players and objects the slot-3 record holds the complement, so a test that reads
            // the wrong slot sees the opposite bit and fails; for registers both helpers name one
            // register.
            Changed(f.cls) = f.cls == 'R' ? v.value : ~v.value; // the wrong slot says the opposite
            // For {~(1 << 4), 4} this is 0, so a set-sense form must jump and a not-set form must
            // go on.
            bool set = (uint32_t(v.value) >> v.bit) & 1;
            // The constant form takes a mask in word 2, e.g. bit 31 gives 0x80000000.
            int32_t word2 = int32_t(1u << v.bit);
            if (f.byReg) {
                // The by-register form takes a register number in word 2 and reads a bit number
                // from it: bit 4 stores 100, whose low 5 bits are 4.
                Registers[FLAG_REG] = v.bit + 32 * 3; // only the low 5 bits count
                word2 = FLAG_REG;
            }
            EXPECT_EQ(Takes(f.handler, word2), set == f.whenSet)
                << "form " << (&f - Tests) << " value " << v.value << " bit " << v.bit;
        }
}

struct ChangeForm {
    InstructionHandler handler;
    char cls;
    char op; // '|' set, '&' clear, '^' flip
    bool byReg;
};

const ChangeForm Changes[] = {
    {Func_Set_Flag, 'R', '|', false},          {Func_UnSet_Flag, 'R', '&', false},
    {Func_Flip_Flag, 'R', '^', false},         {Func_Set_Chr_Flag, 'C', '|', false},
    {Func_UnSet_Chr_Flag, 'C', '&', false},    {Func_Flip_Chr_Flag, 'C', '^', false},
    {Func_Set_Obj_Flag, 'O', '|', false},      {Func_UnSet_Obj_Flag, 'O', '&', false},
    {Func_Flip_Obj_Flag, 'O', '^', false},     {Func_Set_Flag_ByReg, 'R', '|', true},
    {Func_UnSet_Flag_ByReg, 'R', '&', true},   {Func_Flip_Flag_ByReg, 'R', '^', true},
    {Func_Set_Chr_Flag_ByReg, 'C', '|', true}, {Func_UnSet_Chr_Flag_ByReg, 'C', '&', true},
    {Func_Flip_Chr_Flag_ByReg, 'C', '^', true}, {Func_Set_Obj_Flag_ByReg, 'O', '|', true},
    {Func_UnSet_Obj_Flag_ByReg, 'O', '&', true}, {Func_Flip_Obj_Flag_ByReg, 'O', '^', true},
};

TEST_F(FlagWorld, ChangesAlterExactlyOneBitThroughLockSlotThree)
{
    const struct {
        int32_t value;
        int bit;
    } values[] = {{0, 1}, {-1, 1}, {0x12345678, 3}, {0x12345678, 4}, {0, 31}, {INT32_MIN, 31}};
    for (const ChangeForm &f : Changes)
        for (auto v : values) {
            uint32_t bit = 1u << v.bit;
            Changed(f.cls) = v.value;
            // A sentinel in the slot-1 record, checked after the run to show that no change form
            // writes there; skipped for registers, where both helpers are the same register.
            if (f.cls != 'R')
                Tested(f.cls) = 0x5A5A5A5A;
            // Clear forms take the mask already inverted, e.g. ~2 to clear bit 1; set and flip
            // forms take the bit itself.
            int32_t word2 = f.op == '&' ? int32_t(~bit) : int32_t(bit);
            if (f.byReg) {
                // By-register forms take a bit number, not a mask, so the clear form gets no
                // inversion here.
                Registers[FLAG_REG] = v.bit + 32; // 33 names bit 1
                word2 = FLAG_REG;
            }
            ScriptWorld::Run(f.handler, {0, VALUE, word2});
            uint32_t before = uint32_t(v.value);
            // For {0x12345678, 3}: bit 3 is set, so set leaves the value as it is, while clear and
            // flip both give 0x12345670.
            uint32_t expected = f.op == '|' ? before | bit : f.op == '&' ? before & ~bit : before ^ bit;
            EXPECT_EQ(uint32_t(Changed(f.cls)), expected)
                << "form " << (&f - Changes) << " value " << v.value << " bit " << v.bit;
            if (f.cls != 'R') {
                EXPECT_EQ(Tested(f.cls), 0x5A5A5A5A) << "lock slot 1 changed by form " << (&f - Changes);
            }
        }
}

TEST_F(FlagWorld, FlippingTwiceRestoresTheValue)
{
    // Register 9 names bit 9, which is set in 0x0F0F0F0F; the first flip clears it and the second
    // sets it back, both through object 1 in lock slot 3.
    Object[1]->Values[VALUE] = 0x0F0F0F0F;
    Registers[FLAG_REG] = 9;
    for (int i = 0; i < 2; i++)
        ScriptWorld::Run(Func_Flip_Obj_Flag_ByReg, {0, VALUE, FLAG_REG});
    EXPECT_EQ(Object[1]->Values[VALUE], 0x0F0F0F0F);
}

TEST_F(FlagWorld, TheDispatchTableHoldsTheFlagHandlers)
{
    EXPECT_EQ(GameFuncs[356], Func_If_Flag);
    EXPECT_EQ(GameFuncs[363], Func_UnSet_Flag);
    EXPECT_EQ(GameFuncs[370], Func_Flip_Obj_Flag);
    EXPECT_EQ(GameFuncs[1409], Func_If_Flag_ByReg);
    EXPECT_EQ(GameFuncs[1423], Func_Flip_Obj_Flag_ByReg);
}

TEST_F(FlagWorld, AFlagRegisterOutsideTheFileIsAScriptFault)
{
    // A register number of 100000 in word 2 ends the process with exit code 1 and names the
    // register in the message.
    EXPECT_EXIT(ScriptWorld::Run(Func_Set_Flag_ByReg, {0, VALUE, 100000}), testing::ExitedWithCode(1),
                "Register ID 100000 is out of range");
}

} // namespace
