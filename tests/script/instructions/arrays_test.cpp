/*
 * Tests the array instructions, which read or write the element at a base index plus an element
 * number taken from another operand, for registers, player values and object values. The tests
 * check which element is addressed, which lock slot serves each role, and that an element outside
 * its class's range stops with the summed index in the message.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using W = ScriptWorld;

TEST(Arrays, GetAndPutRegisterElements)
{
    W world;
    Registers[300] = 10;
    Registers[301] = 20;
    Registers[302] = 30;
    Registers[303] = 40;
    Registers[256] = 2;
    // Base 300 plus element 2 selects register 302, so 30 is copied to register 257.
    W::Run(Func_Reg_GetArray_RegA_RegI, {668, 300, 256, 257});
    EXPECT_EQ(Registers[257], 30);

    Registers[256] = 0;
    W::Run(Func_PutArray_RegA_RegI_ConstD, {698, 7, 300, 256});
    EXPECT_EQ(Registers[300], 7);

    // A negative element number is allowed as long as the sum stays in range: 301 - 1 reads
    // register 300.
    Registers[256] = -1;
    W::Run(Func_Reg_GetArray_RegA_RegI, {668, 301, 256, 257});
    EXPECT_EQ(Registers[257], 7);   // the place just before the first
}

TEST(Arrays, LockSlotsFollowTheRoles)
{
    W world;
    LockedPlayer = &Players[0];
    LockedPlayer2 = &Players[1];
    LockedPlayer3 = &Players[0];
    LockedObject = Object[0];
    LockedObject2 = Object[1];
    LockedObject3 = Object[2];
    Players[0].Constants[10] = 3;            // element number, slot 1
    Players[1].Constants[23] = 99;           // element 3 of the array at 20, slot 2
    Players[0].Constants[23] = -1;
    // Element 3 of the array at 20 is value 23 of Players[1]; the -1 in Players[0] would show a
    // wrong slot.
    W::Run(Func_Reg_GetArray_ChrA_ChrI, {672, 20, 10, 300});
    EXPECT_EQ(Registers[300], 99);

    // PutArray: value through slot 1, element number through slot 2, array through slot 3.
    Object[0]->Values[5] = 77;               // value
    Object[1]->Values[6] = 2;                // element number
    W::Run(Func_PutArray_ObjA_ObjI_ObjD, {729, 5, 10, 6});
    EXPECT_EQ(Object[2]->Values[12], 77);
    EXPECT_EQ(Object[0]->Values[12], 0);

    // Register 300 still holds 99, and base 299 plus element 1 reaches it.
    Registers[301] = 1;
    W::Run(Func_Obj_GetArray_RegA_RegI, {686, 299, 301, 7});   // register 300 into slot 3's value 7
    EXPECT_EQ(Object[2]->Values[7], 99);
}

TEST(ArraysDeathTest, AnElementOutsideItsClassStops)
{
    // Each message names base plus element: 350 + 6 = 356, 0 - 1 = -1, 47 + 6 = 53, 12 + 6 = 18.
    const FaultCase cases[] = {
        {"register array past the file", Func_Reg_GetArray_RegA_RegI, 350, 300, 301, "Register ID 356 is out of range"},
        {"register array before register 0", Func_PutArray_RegA_RegI_ConstD, 1, 0, 302, "Register ID -1 is out of range"},
        {"player array", Func_Reg_GetArray_ChrA_RegI, 47, 303, 301, "Player Variable ID 53 is out of range"},
        {"object array", Func_PutArray_ObjA_RegI_ConstD, 1, 12, 303, "Object ID 18 is out of range for this Object"},
    };
    // Only player slot 2 and object slot 3 are filled, the slots these forms use for their arrays.
    ExpectFaults(cases, [] {
        LockedPlayer2 = &Players[0];
        LockedObject3 = Object[0];
        Registers[300] = 6;
        Registers[302] = -1;
        Registers[303] = 6;
    });
}

} // namespace
