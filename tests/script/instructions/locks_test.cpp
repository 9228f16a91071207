/*
 * Checks how scripts name and lock records. Handles are negative values that decode back to their
 * object or player and keep doing so after the table is sorted. Selector numbers pick lock slots 1
 * to 3, and the lock instructions fill, copy and swap those slots from registers, constants,
 * values, spawns, projectiles, parents and children. Other tests cover setting the current object
 * and player, priority requests, parent and child links, destroying the current object, and the
 * range checks. A bad index, handle or empty slot in those checks stops the script with exit code
 * 1 and a report.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include <cstdlib>
#include <cstring>
#include "files/files.h"
#include "brask/brask.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "game/flow/flow.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using W = ScriptWorld;

// Report text of a run-time fault with no running function.
TEST(ScriptHandles, NameTheirRecordAndAreDisjointNegativeValues)
{
    W world;
    for (uint32_t i = 0; i < 4; i++) {
        // Each object handle is negative and decodes back to the very record it came from.
        int32_t handle = W::Handle(Object[i]);
        EXPECT_LT(handle, 0);
        EXPECT_EQ(Decode_Object_Handle(handle), Object[i]);
    }
    for (uint32_t p = 0; p < NumPlayerStructs; p++) {
        int32_t handle = W::Handle(&Players[p]);
        EXPECT_LT(handle, 0);
        EXPECT_EQ(Decode_Player_Handle(handle), &Players[p]);
        // Player handles carry a tag other than the object tag, so a player handle never reads as
        // an object handle.
        EXPECT_NE(uint32_t(handle) & HANDLE_TAG_MASK, OBJECT_HANDLE_TAG);
    }
    // The last object record in the table still gets the object tag.
    EXPECT_EQ(Object_ScriptHandle(ObjectRecords[NUM_OBJECTS - 1]) & HANDLE_TAG_MASK, OBJECT_HANDLE_TAG);
}

TEST(ScriptHandles, FollowTheirRecordWhenTheTableIsReordered)
{
    W world(3);
    Object[0]->Values[ObjValue_Prior] = 1;
    Object[2]->Values[ObjValue_Prior] = 9;
    ObjectRecord *record = Object[2];
    int32_t handle = W::Handle(record);
    // Sorting by priority moves the prior-9 object to position 0. Its handle stays the same and
    // still decodes to it, so a handle follows the record, not its position in the table.
    Sort_Objects();
    ASSERT_EQ(Object[0], record);
    EXPECT_EQ(Decode_Object_Handle(handle), record);
    EXPECT_EQ(W::Handle(record), handle);
}

TEST(ScriptHandlesDeathTest, ValuesThatNameNoLiveRecordStopTheScript)
{
    struct Case {
        const char *name;
        bool object;
        int32_t handle;
    };
    // Object 1 is made dead by zeroing its type. Each value must fail for the kind it is decoded
    // as: a plain number, the other kind's tag, an index past the table, an unused record, a dead
    // record, a third player slot, and zero.
    const Case cases[] = {
        {"plain number", true, 5},
        {"player handle as object", true, int32_t(PLAYER_HANDLE_TAG | 0)},
        {"index past the table", true, int32_t(OBJECT_HANDLE_TAG | NUM_OBJECTS)},
        {"free record", true, int32_t(OBJECT_HANDLE_TAG | 10)},
        {"dead record", true, int32_t(OBJECT_HANDLE_TAG | 1)},
        {"object handle as player", false, int32_t(OBJECT_HANDLE_TAG | 0)},
        {"third player slot", false, int32_t(PLAYER_HANDLE_TAG | 2)},
        {"zero", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                W world;
                Object[1]->Values[ObjValue_Type] = 0;
                if (c.object)
                    Decode_Object_Handle(c.handle);
                else
                    Decode_Player_Handle(c.handle);
            },
            testing::ExitedWithCode(1),
            Fault(std::to_string(c.handle) + (c.object ? " is not the handle of a live object"
                                                       : " is not the handle of a player")));
    }
}

TEST(LockSelector, NamesTheSlotsToFill)
{
    // Bit 0 of the result is slot 1, bit 1 slot 2 and bit 2 slot 3. Selectors 0 to 2 pick one
    // slot, 3 picks slots 1 and 2, 4 picks 2 and 3, 5 picks 1 and 3, and 6 picks all three. 7, 8
    // and -1 pick none.
    const uint8_t expected[] = {1, 2, 4, 3, 6, 5, 7, 0, 0};
    for (int32_t s = 0; s < 9; s++)
        EXPECT_EQ(Lock_Selector_Slots(s), expected[s]) << s;
    EXPECT_EQ(Lock_Selector_Slots(-1), 0);
}

TEST(LockInstructions, SelectorSixFillsAllSlotsAndSevenChangesNothing)
{
    W world;
    Registers[300] = W::Handle(Object[2]);
    Registers[301] = W::Handle(&Players[1]);
    // Selector 6 writes the decoded handle into all three slots, once for objects and once for
    // players.
    W::Run(Func_LockObject_Reg, {995, 6, 300});
    W::Run(Func_LockPlayer_Reg, {990, 6, 301});
    EXPECT_EQ(LockedObject, Object[2]);
    EXPECT_EQ(LockedObject2, Object[2]);
    EXPECT_EQ(LockedObject3, Object[2]);
    EXPECT_EQ(LockedPlayer, &Players[1]);
    EXPECT_EQ(LockedPlayer2, &Players[1]);
    EXPECT_EQ(LockedPlayer3, &Players[1]);

    // An invalid handle with a selector that selects nothing is not even decoded.
    Registers[302] = 12345;
    W::Run(Func_LockObject_Reg, {995, 7, 302});
    W::Run(Func_LockPlayer_Reg, {990, 7, 302});
    EXPECT_EQ(LockedObject, Object[2]);
    EXPECT_EQ(LockedPlayer3, &Players[1]);
}

TEST(LockInstructions, TheCurrentObjectGoesToTheSelectedSlots)
{
    W world;
    CurrObj = Object[1];
    // Selector 2 is slot 3 only, so slot 1 stays empty.
    W::Run(Func_LockObject_Current, {139, 2});
    EXPECT_EQ(LockedObject3, Object[1]);
    EXPECT_EQ(LockedObject, nullptr);
    CurrObj = Object[3];
    W::Run(Func_LockObject_Current, {139, 5});
    EXPECT_EQ(LockedObject, Object[3]);
    EXPECT_EQ(LockedObject2, nullptr);
    EXPECT_EQ(LockedObject3, Object[3]);
    // Selector 7 changes nothing, so slot 3 still holds object 3 after the next step.
    W::Run(Func_LockObject_Current, {139, 7});
    CurrObj = Object[0];
    W::Run(Func_LockObject_Current, {139, 1});
    EXPECT_EQ(LockedObject2, Object[0]);
    EXPECT_EQ(LockedObject3, Object[3]);
}

TEST(LockInstructions, EachSourceOfTheHandle)
{
    W world;
    int32_t target = W::Handle(Object[3]);
    Make_Player_Current(0);
    Players[0].Constants[20] = target;      // current player
    Players[1].Constants[21] = target;      // slot-1 player
    Object[0]->Values[5] = target;          // current object
    Object[1]->Values[7] = target;          // slot-1 object
    CurrObj = Object[0];
    CurrObjValues = Object[0]->Values;
    LockedPlayer = &Players[1];
    LockedObject = Object[1];
    struct Case {
        InstructionHandler handler;
        int32_t index;
    };
    // Each handler reads the handle from a different record at the given index: the current
    // player, slot-1 player, current object and slot-1 object. Under selector 1 all of them write
    // slot 2 and leave slot 1 as it was.
    const Case cases[] = {
        {Func_LockObject_Curr_Chr, 20},
        {Func_LockObject_Curr_Obj, 5},
        {Func_LockObject_Locked_Chr, 21},
        {Func_LockObject_Locked_Obj, 7},
    };
    for (const Case &c : cases) {
        LockedObject2 = nullptr;
        W::Run(c.handler, {0, 1, c.index});
        EXPECT_EQ(LockedObject2, Object[3]) << c.index;
        EXPECT_EQ(LockedObject, Object[1]);
    }
}

TEST(LockInstructions, LockedSourceIsReadBeforeSlotOneChanges)
{
    W world;
    Players[0].Constants[30] = W::Handle(&Players[1]);
    Players[1].Constants[30] = W::Handle(&Players[0]);
    LockedPlayer = &Players[0];
    // Selector 3 fills slots 1 and 2 from slot 1's constant 30. Reading it once gives player 1 to
    // both slots. Re-reading after slot 1 changed would give slot 2 player 0.
    W::Run(Func_LockPlayer_Locked_Chr, {993, 3, 30});
    EXPECT_EQ(LockedPlayer, &Players[1]);
    EXPECT_EQ(LockedPlayer2, &Players[1]);
}

TEST(LockInstructions, CopyLockAndSwapLock)
{
    W world;
    LockedObject = Object[0];
    LockedObject2 = Object[1];
    LockedObject3 = Object[2];
    // Word 1 is the source slot counted from 0, so 2 is slot 3, copied into every slot by selector
    // 6.
    W::Run(Func_CopyLock_Object, {1247, 2, 6});
    EXPECT_EQ(LockedObject, Object[2]);
    EXPECT_EQ(LockedObject2, Object[2]);
    EXPECT_EQ(LockedObject3, Object[2]);

    LockedObject = Object[0];
    // A source of 3 and a selector of 9 are both outside the valid range, and every slot keeps its
    // value.
    W::Run(Func_CopyLock_Object, {1247, 3, 6});  // no such source
    W::Run(Func_CopyLock_Object, {1247, 0, 9});  // no such selector
    EXPECT_EQ(LockedObject2, Object[2]);

    LockedPlayer = &Players[0];
    LockedPlayer2 = nullptr;
    LockedPlayer3 = &Players[1];
    // As traced here, argument 2 swaps slots 1 and 3, argument 1 swaps slots 2 and 3, and argument
    // 3 leaves slots 1 and 2 as they were.
    W::Run(Func_SwapLock_Player, {1248, 2});
    EXPECT_EQ(LockedPlayer, &Players[1]);
    EXPECT_EQ(LockedPlayer2, nullptr);
    EXPECT_EQ(LockedPlayer3, &Players[0]);
    W::Run(Func_SwapLock_Player, {1248, 1});
    EXPECT_EQ(LockedPlayer2, &Players[0]);
    EXPECT_EQ(LockedPlayer3, nullptr);
    W::Run(Func_SwapLock_Player, {1248, 3});
    EXPECT_EQ(LockedPlayer, &Players[1]);
    EXPECT_EQ(LockedPlayer2, &Players[0]);
}

TEST(CurrentRecords, SetCurrentObjectAndPlayerFromHandles)
{
    W world;
    Registers[300] = W::Handle(Object[2]);
    // Register 300's handle sets both the current object and the pointer to its value array.
    W::Run(Func_Set_CurrObj_Reg, {1199, 300});
    EXPECT_EQ(CurrObj, Object[2]);
    EXPECT_EQ(CurrObjValues, Object[2]->Values);

    Players[0].Constants[12] = W::Handle(&Players[1]);
    LockedPlayer = &Players[0];
    // The handle comes from the slot-1 player's constant 12. Register 9 receives player 1's slot
    // number, 1, and the three current-player pointers follow player 1.
    W::Run(Func_Set_CurrPlayer_Chr, {1430, 12});
    EXPECT_EQ(Registers[9], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    EXPECT_EQ(CurrPlayer_Data, Players[1].Constants);
    EXPECT_EQ(CurrPlayer_ActiveData, Players[1].Vars);

    // ByID takes a register or a constant and ignores numbers that are no player slot.
    Registers[301] = 0;
    W::Run(Func_Set_CurrPlayer_ByID, {1428, 0x40000000 | 301});
    EXPECT_EQ(Registers[9], 0);
    W::Run(Func_Set_CurrPlayer_ByID, {1428, 1});
    EXPECT_EQ(Registers[9], 1);
    // 2 and 255 name no player slot, so register 9 and the current player stay on slot 1.
    W::Run(Func_Set_CurrPlayer_ByID, {1428, 2});
    W::Run(Func_Set_CurrPlayer_ByID, {1428, 255});
    EXPECT_EQ(Registers[9], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
}

TEST(CurrentRecords, TwoPlayerScriptReadsSlotsOneAndTwo)
{
    W world;
    Players[0].Vars[Player_X_Pos] = 100;
    Players[1].Vars[Player_X_Pos] = 250;
    Registers[300] = W::Handle(&Players[0]);
    Registers[301] = W::Handle(&Players[1]);
    // Selector 0 puts player 0 in slot 1, and selector 1 puts player 1 in slot 2.
    W::Run(Func_LockPlayer_Reg, {990, 0, 300});
    W::Run(Func_LockPlayer_Reg, {990, 1, 301});
    // Player variables are indexed after the constants, so this index reads the X position. Slot 1
    // minus slot 2 gives 100 - 250 = -150, and the slot-1 read gives 100.
    int32_t x = int32_t(NumPlayerConstants + Player_X_Pos);
    W::Run(Func_Chr_Minus_Chr, {171, x, x, 302});
    EXPECT_EQ(Registers[302], -150);
    W::Run(Func_Reg_Equ_Chr, {87, 303, x});
    EXPECT_EQ(Registers[303], 100);
}

TEST(PriorityRequests, StayInOrderAndTargetTheirObject)
{
    W world;
    LockedObject3 = Object[1];
    CurrObj = Object[1];
    Registers[300] = -4;
    // 1436 requests a priority for the slot-3 object and 1437 for the current one. The register
    // operand supplies -4.
    W::Run(Func_Change_FetchedObject_Priority, {1436, 7});
    W::Run(Func_Change_CurrObject_Priority, {1437, 0x40000000 | 300});
    CurrObj = Object[2];
    W::Run(Func_Change_CurrObject_Priority, {1437, 3});
    ASSERT_EQ(Num_Of_PriorityObjects, 3);
    EXPECT_EQ(PriorityObjects[0].Object, Object[1]);
    EXPECT_EQ(PriorityObjects[0].Priority, 7);
    EXPECT_EQ(PriorityObjects[1].Object, Object[1]);
    EXPECT_EQ(PriorityObjects[1].Priority, -4);
    EXPECT_EQ(PriorityObjects[2].Object, Object[2]);
    // The requests are only queued, in order, so object 1's own priority value is still 0.
    EXPECT_EQ(Object[1]->Values[ObjValue_Prior], 0);
}

TEST(Detach, ClearsEveryChildEntryOfTheObjectAndKeepsTheListLength)
{
    W world;
    ObjectRecord *parent = Object[0];
    // Object 1 appears twice, so detaching it must clear both of its entries, not just the first.
    ObjectRecord *children[3] = {Object[1], Object[2], Object[1]};
    parent->Children = static_cast<ObjectRecord **>(malloc(sizeof children));
    memcpy(parent->Children, children, sizeof children);
    parent->Num_Children = 3;
    Object[1]->Parent = parent;
    Object[2]->Parent = parent;
    LockedObject2 = Object[1];
    // The fetched form acts on slot 2's object. The list keeps three entries, and only the other
    // child survives.
    W::Run(Func_Object_Fetched_DetatchFromParent, {1525});
    EXPECT_EQ(Object[1]->Parent, nullptr);
    EXPECT_EQ(parent->Num_Children, 3);
    EXPECT_EQ(parent->Children[0], nullptr);
    EXPECT_EQ(parent->Children[1], Object[2]);
    EXPECT_EQ(parent->Children[2], nullptr);

    CurrObj = Object[2];
    W::Run(Func_Object_Current_DetatchFromParent, {1526});
    EXPECT_EQ(parent->Children[1], nullptr);
    W::Run(Func_Object_Current_DetatchFromParent, {1526});  // no parent: unchanged
    EXPECT_EQ(Object[2]->Parent, nullptr);
}

TEST(RangeTestsDeathTest, IndexEqualToTheSizeOrNegativeIsRejected)
{
    struct Case {
        const char *name;
        void (*check)();
        const char *message;
    };
    // Each limit is exclusive: 356 registers, 48 player variables and 13 object values, so the
    // size itself faults. Reading an object value through an empty slot 1 faults as well.
    const Case cases[] = {
        {"register at size", [] { RegIDTest(356); }, "Register ID 356 is out of range"},
        {"negative register", [] { RegIDTest(-1); }, "Register ID -1 is out of range"},
        {"player value at size", [] { ChrVarIDTest(48); }, "Player Variable ID 48 is out of range"},
        {"object value at size", [] { ObjVarIDTest(13); }, "Object Variable ID 13 is out of range"},
        {"object value negative", [] { ObjsTest(-2, Object[0]); }, "Object ID -2 is out of range for this Object"},
        {"zero divisor", [] { ZeroDivTest(0); }, "Division by 0"},
        {"empty lock slot", [] { W::Run(Func_Reg_Equ_Obj, {140, 300, 0}); }, "Object lock slot 1 is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                W world;
                CurrObj = Object[0];
                c.check();
            },
            testing::ExitedWithCode(1), Fault(c.message));
    }
    // The last valid index of each range passes with result 0, and so does a divisor of -1.
    W world;
    CurrObj = Object[0];
    EXPECT_EQ(RegIDTest(355), 0);
    EXPECT_EQ(ChrVarIDTest(47), 0);
    EXPECT_EQ(ObjVarIDTest(12), 0);
    EXPECT_EQ(ZeroDivTest(-1), 0);
}

TEST(LockInstructionsDeathTest, BadHandleInARegisterStopsTheScript)
{
    // 77 is positive and so is no object handle, so locking from it must fault.
    EXPECT_EXIT(
        {
            W world;
            Registers[300] = 77;
            W::Run(Func_LockObject_Reg, {995, 0, 300});
        },
        testing::ExitedWithCode(1), Fault("77 is not the handle of a live object"));
}

} // namespace

namespace {

using W = ScriptWorld;

void Expect_Locks(ObjectRecord *o1, ObjectRecord *o2, ObjectRecord *o3)
{
    EXPECT_EQ(LockedObject, o1);
    EXPECT_EQ(LockedObject2, o2);
    EXPECT_EQ(LockedObject3, o3);
}

// Gives the object these child entries.
void Give_Children(ObjectRecord *parent, std::initializer_list<ObjectRecord *> children)
{
    // Allocates a zeroed list of exactly the given size. The count is stored as a byte.
    parent->Children = static_cast<ObjectRecord **>(CheckedZalloc(children.size(), sizeof(ObjectRecord *), "test"));
    uint32_t i = 0;
    for (ObjectRecord *child : children)
        parent->Children[i++] = child;
    parent->Num_Children = uint8_t(children.size());
}

TEST(LockSources, EverySelectorOfTheCurrentObjectLockAndTheRegisterMarkedSelector)
{
    const struct {
        int32_t selector;
        bool s1, s2, s3;
    } cases[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 1, 1, 0}, {4, 0, 1, 1},
                 {5, 1, 0, 1}, {6, 1, 1, 1}, {7, 0, 0, 0}};
    for (const auto &c : cases) {
        W world;
        LockedObject = LockedObject2 = LockedObject3 = nullptr;
        CurrObj = Object[2];
        W::Run(Func_LockObject_Current, {139, c.selector});
        Expect_Locks(c.s1 ? Object[2] : nullptr, c.s2 ? Object[2] : nullptr, c.s3 ? Object[2] : nullptr);
    }
    // Selectors written as registers carry bit 30 and select nothing, whatever the register holds.
    W world;
    LockedObject = LockedObject2 = LockedObject3 = nullptr;
    Registers[300] = 0;
    W::Run(Func_LockPlayer, {137, 0x40000000 | 300, 1});
    W::Run(Func_LockObject_By_Register, {138, 0x40000000 | 300, 1});
    EXPECT_EQ(LockedPlayer, nullptr);
    Expect_Locks(nullptr, nullptr, nullptr);
}

TEST(LockSources, PlayerSlotsTablePositionsSpawnsAndProjectiles)
{
    W world(4);
    Registers[300] = 1;
    // Player slot 1 comes from register 300 and goes into slots 1 and 2.
    W::Run(Func_LockPlayer, {137, 3, 0x40000000 | 300});
    EXPECT_EQ(LockedPlayer, &Players[1]);
    EXPECT_EQ(LockedPlayer2, &Players[1]);
    // Slot 2 names no player, so even selector 6 leaves all three player slots as they were.
    W::Run(Func_LockPlayer, {137, 6, 2}); // no slot 2: nothing changes
    EXPECT_EQ(LockedPlayer, &Players[1]);
    EXPECT_EQ(LockedPlayer3, nullptr);

    Registers[301] = 3;
    // Table position 3 comes from register 301 and goes into slot 3.
    W::Run(Func_LockObject_By_Register, {138, 2, 0x40000000 | 301});
    EXPECT_EQ(LockedObject3, Object[3]);

    // No spawn yet: empty slots.
    LockedObject = Object[0];
    // Nothing has spawned, so selector 5 empties slots 1 and 3. Slot 2 was already empty.
    W::Run(Func_LockObject_Last_Spawned, {324, 5});
    Expect_Locks(nullptr, nullptr, nullptr);
    SpawnedObject = Object[1];
    W::Run(Func_LockObject_Last_Spawned, {324, 0});
    ProjectileObject = Object[2];
    W::Run(Func_LockObject_Current_Projectile, {349, 1});
    // Selector 0 puts the spawn in slot 1, and selector 1 puts the projectile in slot 2.
    Expect_Locks(Object[1], Object[2], nullptr);
}

TEST(LockSources, ParentsAndChildrenOfTheCurrentAndTheSlotOneObject)
{
    W world(6);
    Object[1]->Parent = Object[0];
    Object[0]->Parent = Object[5];
    // Object 1's list has child 0, object 2, and child 1, an empty entry, for a count of 2. Object
    // 0 has its own parent, object 5, to tell parent from grandparent.
    Give_Children(Object[1], {Object[2], nullptr});
    CurrObj = Object[1];

    W::Run(Func_LockObject_Current_Parent, {371, 6});
    Expect_Locks(Object[0], Object[0], Object[0]);
    CurrObj = Object[3]; // no parent
    // With no parent, slots 1 and 2 are emptied, and slot 3 keeps the parent stored before.
    W::Run(Func_LockObject_Current_Parent, {371, 3});
    Expect_Locks(nullptr, nullptr, Object[0]);

    // Slot 1 is read once: all three get the parent of the object slot 1 held, not the grandparent.
    LockedObject = Object[1];
    W::Run(Func_LockObject_Locked_Parent, {373, 6});
    Expect_Locks(Object[0], Object[0], Object[0]);

    CurrObj = Object[1];
    const struct {
        int32_t index;
        ObjectRecord *expected;
    } children[] = {{0, Object[2]}, {1, nullptr}, {2, nullptr}, {9, nullptr}, {0x40000000 | 300, nullptr}};
    Registers[300] = -1;
    for (const auto &c : children) {
        SCOPED_TRACE(c.index);
        LockedObject2 = Object[4];
        W::Run(Func_LockObject_Current_Child, {372, 1, c.index});
        EXPECT_EQ(LockedObject2, c.expected);
        LockedObject = Object[1];
        LockedObject3 = Object[4];
        // Selector 5 fills slots 1 and 3 from slot 1's children. Slot 1 is restored before each
        // run because the previous run overwrote it.
        W::Run(Func_LockObject_Locked_Child, {374, 5, c.index});
        EXPECT_EQ(LockedObject, c.expected);
        EXPECT_EQ(LockedObject3, c.expected);
    }
}

TEST(ObjectLinks, SettingAChildGrowsTheListWithEmptyEntriesAndLeavesTheParentLink)
{
    W world(4);
    Give_Children(Object[3], {Object[0], Object[0]});
    LockedObject = Object[1];
    LockedObject3 = Object[3];
    // Slot 3's object gets slot 1's object as child 5. The two-entry list grows to six, with
    // entries 2 to 4 empty.
    W::Run(Func_Set_Locked_Obj_Child, {376, 5});
    ASSERT_EQ(Object[3]->Num_Children, 6);
    EXPECT_EQ(Object[3]->Children[1], Object[0]);
    for (int c = 2; c < 5; c++)
        EXPECT_EQ(Object[3]->Children[c], nullptr) << c;
    EXPECT_EQ(Object[3]->Children[5], Object[1]);
    EXPECT_EQ(Object[1]->Parent, nullptr);

    // Within the list: the count stays; the current object's form; empty slot 1 stores none.
    CurrObj = Object[3];
    LockedObject = nullptr;
    // Index 1 is within the six entries, so the count stays, and the empty slot 1 writes an empty
    // entry.
    W::Run(Func_Set_Curr_Obj_Child, {378, 1});
    EXPECT_EQ(Object[3]->Num_Children, 6);
    EXPECT_EQ(Object[3]->Children[1], nullptr);
    // Index 254 grows the list to 255 entries. Index 255 faults in the death test below.
    W::Run(Func_Set_Curr_Obj_Child, {378, 254});
    EXPECT_EQ(Object[3]->Num_Children, 255);

    LockedObject = Object[2];
    // Slot 3's object takes slot 1's object as parent. Then the current form, with slot 1 empty,
    // clears the current object's parent.
    W::Run(Func_Set_Locked_Obj_Parent, {375});
    EXPECT_EQ(Object[3]->Parent, Object[2]);
    LockedObject = nullptr;
    W::Run(Func_Set_Curr_Obj_Parent, {377});
    EXPECT_EQ(Object[3]->Parent, nullptr);
}

TEST(ObjectLinks, DestroyRecordsTheTypeOnlyForARealObject)
{
    W world(2);
    Object[1]->Values[ObjValue_Type] = 7;
    CurrObj = Object[1];
    // Destroying a real object copies its type into Spawn_Type and then zeroes the type.
    W::Run(Func_Destroy_Current_Object, {88});
    EXPECT_EQ(Object[1]->Spawn_Type, 7);
    EXPECT_EQ(Object[1]->Values[ObjValue_Type], 0);

    ObjectNone.Values[ObjValue_Type] = 5;
    ObjectNone.Spawn_Type = 3;
    // ObjectNone is not a real object, so neither field changes. Its type is zeroed afterwards so
    // later tests start clean.
    CurrObj = &ObjectNone;
    W::Run(Func_Destroy_Current_Object, {88});
    EXPECT_EQ(ObjectNone.Values[ObjValue_Type], 5);
    EXPECT_EQ(ObjectNone.Spawn_Type, 3);
    ObjectNone.Values[ObjValue_Type] = 0;

    // The animation table's form kills nothing in game mode 251.
    Object[0]->Values[ObjValue_Type] = 4;
    CurrObj = Object[0];
    Game_Mode = 251;
    W::Run(Ani_Destroy_Current_Object, {88});
    EXPECT_EQ(Object[0]->Values[ObjValue_Type], 4);
    Game_Mode = 0;
    // With game mode 0, the animation form destroys just as the game form does, moving type 4 into
    // Spawn_Type.
    W::Run(Ani_Destroy_Current_Object, {88});
    EXPECT_EQ(Object[0]->Values[ObjValue_Type], 0);
    EXPECT_EQ(Object[0]->Spawn_Type, 4);
}

TEST(LockSourcesDeathTest, PositionsOutsideTheUsedTableAndChildIndexesPastTheCount)
{
    // Position 4 equals the count of objects in use. Child 255 is past the largest list the
    // earlier test reached. Unlike the current form with no parent, the locked-parent lookup
    // faults when slot 1 is empty.
    const FaultCase cases[] = {
        {"position at the count", Func_LockObject_By_Register, 0, 4, 0, "Object table position 4 is not in use"},
        {"negative position", Func_LockObject_By_Register, 0, 0x40000000 | 300, 0, "Object table position -1 is not in use"},
        {"child 255", Func_Set_Locked_Obj_Child, 255, 0, 0, "Child index 255 is out of range"},
        {"child -1", Func_Set_Curr_Obj_Child, 0x40000000 | 300, 0, 0, "Child index -1 is out of range"},
        {"empty slot 1", Func_LockObject_Locked_Parent, 0, 0, 0, "Object lock slot 1 is empty"},
    };
    // The setup shared by every case: object 0 current, slot 1 empty, slot 3 holding object 1, and
    // register 300 holding -1 for the negative operands.
    ExpectFaults(cases, [] {
        CurrObj = Object[0];
        LockedObject = nullptr;
        LockedObject3 = Object[1];
        Registers[300] = -1;
    });
}

} // namespace
