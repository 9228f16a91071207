#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "compile_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using W = ScriptWorld;

void Place_Player(int p, int32_t x, int32_t y)
{
    Players[p].Vars[Player_X_Pos] = x;
    Players[p].Vars[Player_Y_Pos] = y;
}

void Place_Object(int o, int32_t x, int32_t y)
{
    Object[o]->Values[ObjValue_X_Pos] = x;
    Object[o]->Values[ObjValue_Y_Pos] = y;
}

TEST(AngleTables, FollowTheirRuleWithTheTwoKeptEntries)
{
    for (int i = 0; i < 256; i++) {
        int expected = int(256 * std::sin(2 * M_PI * i / 256));
        if (i == 147 || i == 237)
            expected = -117;
        EXPECT_EQ(Sin_Table[i], expected) << i;
        EXPECT_EQ(Cos_Table[i], Sin_Table[i + 64]) << i;
    }
    for (int i = 256; i < 320; i++) {
        EXPECT_EQ(Sin_Table[i], Sin_Table[i - 256]) << i;
        EXPECT_EQ(Cos_Table[i], Cos_Table[i - 256]) << i;
    }
    for (int i = 0; i <= 256; i++)
        EXPECT_EQ(getangle_table[i], int(std::lround(std::atan(i / 256.0) * 128 / M_PI))) << i;

    EXPECT_EQ(Sin_Table[64], 256);
    EXPECT_EQ(Sin_Table[192], -256);
    EXPECT_EQ(Sin_Table[147], -117);
    EXPECT_EQ(Sin_Table[237], -117);
    EXPECT_EQ(Cos_Table[83], -117);
    EXPECT_EQ(Cos_Table[173], -117);
    EXPECT_EQ(getangle_table[128], 19);
    EXPECT_EQ(getangle_table[256], 32);
}

// Players 0 and 1 in slots 1 and 2, objects 0 and 1; destinations player 1 and object 2.
void Lock_Slots()
{
    LockedPlayer = &Players[0];
    LockedPlayer2 = &Players[1];
    LockedPlayer3 = &Players[1];
    LockedObject = Object[0];
    LockedObject2 = Object[1];
    LockedObject3 = Object[2];
}

struct MeasureCase {
    int32_t dx, dy, angle, distance;
};

// From the player in lock slot 1 to the object in lock slot 1, and the same vector as the player's
// velocity.
TEST(GetAngleAndDist, FromPlayerToObjectAndOfAVelocity)
{
    const MeasureCase cases[] = {
        {10, 0, 0, 10},         {0, 10, 64, 10},      {-10, 0, 128, 10},      {0, -10, 192, 10},
        {100, 100, 32, 141},    {-100, -100, 160, 141}, {0, 0, 64, 0},        {3, 4, 38, 5},
        {1, 1, 32, 1},          {1, 2, 45, 2},        {2, 2, 32, 3},          {100, -1, 0, 100},
        // Beyond the range where the 32-bit arithmetic was exact: no overflow, the true values.
        {1000000000, 1000000000, 32, 1414213504}, {100000, 0, 0, 100000},
    };
    W world;
    LockedPlayer = &Players[0];
    LockedObject = Object[0];
    for (const MeasureCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        Place_Player(0, -50, 7);
        Place_Object(0, -50 + c.dx, 7 + c.dy);
        W::Run(Func_Reg_GetAngle_Chr_Obj_Pos, {388, 300});
        W::Run(Func_Reg_GetDist_Chr_Obj_Pos, {394, 301});
        EXPECT_EQ(Registers[300], c.angle);
        EXPECT_EQ(Registers[301], c.distance);

        Players[0].Vars[Player_X_Vel] = c.dx;
        Players[0].Vars[Player_Y_Vel] = c.dy;
        W::Run(Func_Reg_GetAngle_Chr_Vel, {391, 302});
        W::Run(Func_Reg_GetDist_Chr_Vel, {397, 303});
        EXPECT_EQ(Registers[302], c.angle);
        EXPECT_EQ(Registers[303], c.distance);
    }
}

// Two operands of one class read lock slots 1 and 2; the destination is the slot-3 record; an
// object's velocity is its values 9 and 10.
TEST(GetAngleAndDist, LockSlotsAndDestinationClasses)
{
    W world;
    Lock_Slots();
    Place_Player(0, 0, 0);
    Place_Player(1, 0, 20);
    Place_Object(0, 5, 5);
    Place_Object(1, -5, 5);

    W::Run(Func_Chr_GetAngle_Chr_Chr_Pos, {415, 40});
    EXPECT_EQ(Players[1].Constants[40], 64);
    W::Run(Func_Obj_GetDist_Obj_Obj_Pos, {452, 5});
    EXPECT_EQ(Object[2]->Values[5], 10);
    W::Run(Func_Obj_GetAngle_Obj_Chr_Pos, {445, 11});
    EXPECT_EQ(Object[2]->Values[11], 160); // object 0 at (5, 5) to player 0 at (0, 0)

    Object[0]->Values[9] = 0;
    Object[0]->Values[10] = -7;
    W::Run(Func_Reg_GetAngle_Obj_Vel, {392, 300});
    W::Run(Func_Chr_GetDist_Obj_Vel, {426, 41});
    EXPECT_EQ(Registers[300], 192);
    EXPECT_EQ(Players[1].Constants[41], 7);
}

struct SplitCase {
    int32_t speed, angle, x, y;
};

TEST(SplitVector, PartsOfASpeedAtAnAngle)
{
    const SplitCase cases[] = {
        {512, 32, 362, 362}, {512, 64, 0, 512}, {512, 320, 0, 512},  {-256, 0, -256, 0},
        {3, 128, -3, 0},     {-1, 1, -1, -1},   {256, 319, 6, 255}, {256, -192, 0, 256},
        {256, 256 + 64, 0, 256}, {256, 1000, 212, -142},
        // The product wraps at 32 bits before the shift.
        {INT_MAX, 0, -1, 0},
    };
    W world;
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " at " << c.angle);
        W::Run(Func_Reg_SplitVector_ConstS_ConstA, {414, c.speed, c.angle, 300, 301});
        EXPECT_EQ(Registers[300], c.x);
        EXPECT_EQ(Registers[301], c.y);
        Registers[310] = c.speed;
        Registers[311] = c.angle;
        W::Run(Func_Reg_GetVectorX_RegS_RegA, {863, 310, 311, 302});
        W::Run(Func_Reg_GetVectorY_RegS_RegA, {911, 310, 311, 303});
        EXPECT_EQ(Registers[302], c.x);
        EXPECT_EQ(Registers[303], c.y);
    }
}

TEST(SplitVector, XIntoTheSpeedRegisterChangesY)
{
    W world;
    // Y uses speed 362 (the new X), not 512.
    Registers[300] = 512;
    W::Run(Func_Reg_SplitVector_RegS_ConstA, {410, 300, 32, 300, 303});
    EXPECT_EQ(Registers[300], 362);
    EXPECT_EQ(Registers[303], 255);
}

// The reader picks the register-register form; X lands in the angle register, so Y is computed at
// angle 0 (the new X), not at 64.
TEST(SplitVector, CompiledFromSourceWithXIntoTheAngleRegister)
{
    Compiler compiler;
    W world;
    FuncEntry &entry = compiler.Compile("#399: R0: R1: R1: R2\n");
    ASSERT_EQ(entry.Instructions[0][0], 409); // Func_Reg_SplitVector_RegS_RegA
    FuncStruct fs;
    fs.HandlerTable = GameFuncs.data();
    fs.FunctionList = &entry;
    fs.FunctionCount = 1;
    Registers[256] = 512;
    Registers[257] = 64;
    Registers[258] = -1;
    CurrFuncStruct = &fs;
    Func_CallFunction(0);
    Process_Funcs();
    EXPECT_EQ(Registers[257], 0);
    EXPECT_EQ(Registers[258], 0);
    Func_DestroyFuncStruct();
}

TEST(SplitVector, OperandClassesAndLockSlots)
{
    W world;
    Lock_Slots();
    Players[0].Constants[40] = 512; // speed, slot 1
    Players[1].Constants[40] = 64;  // angle, slot 2 when both are player values
    Object[0]->Values[5] = 64;
    Object[1]->Values[5] = 32;

    W::Run(Func_Obj_SplitVector_ChrS_ChrA, {455, 40, 40, 11, 12});
    EXPECT_EQ(Object[2]->Values[11], 0);
    EXPECT_EQ(Object[2]->Values[12], 512);
    // Speed from a player, angle from the slot-1 object.
    W::Run(Func_Chr_GetVectorY_ChrS_ObjA, {918, 40, 5, 41});
    EXPECT_EQ(Players[1].Constants[41], 512);
    // Two object operands: the angle from slot 2.
    Object[0]->Values[11] = 512;
    W::Run(Func_Reg_GetVectorX_ObjS_ObjA, {858, 11, 5, 300});
    EXPECT_EQ(Registers[300], 362);
}

TEST(Vectors, EveryIdOfTheFamiliesRunsInEveryContext)
{
    const std::pair<size_t, size_t> ranges[] = {{387, 470}, {853, 948}};
    for (auto [first, last] : ranges)
        for (size_t id = first; id <= last; id++) {
            EXPECT_FALSE(Handler_Is_Pending(GameFuncs[id])) << id;
            EXPECT_EQ(AniFuncs[id], GameFuncs[id]) << id;
            EXPECT_EQ(MultiScriptFuncs[id], GameFuncs[id]) << id;
        }
    EXPECT_EQ(GameFuncs[388], Func_Reg_GetAngle_Chr_Obj_Pos);
    EXPECT_EQ(GameFuncs[934], Func_Obj_GetVectorY_ChrS_ObjA);
}

} // namespace
