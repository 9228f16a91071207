/*
 * Tests the object table: the state Init_Object_Pointers leaves in both record tables and in
 * ObjectNone, Init_Object on the current object, the priority sort, the live test, and
 * Freshen_Object_AniFunc_Pointers. The freshen must keep each scheduler's list, count and handler
 * table in step with function data that was reloaded. Start rebuilds RAM and the tables before
 * each case and puts the in-use count in register 254, the count the live test goes by.
 */
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "objects/objects.h"
#include "packfixture.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Start(uint32_t used)
{
    InitRam();
    Init_Object_Pointers();
    // Objects 0 to used - 1 count as in use, so Start(2) leaves Object[2] free.
    Registers[254] = int32_t(used);
}

TEST(ObjectTable, StartsWithEveryRecordEmpty)
{
    Start(0);
    EXPECT_EQ(CurrObj, &ObjectNone);
    EXPECT_EQ(CurrObjValues, ObjectNone.Values);
    EXPECT_EQ(RealCurrObj, Object[0]);
    // Every base value starts at 0 except index 8, which starts at 255.
    const int32_t expected[NUM_OBJECT_BASE_VALUES] = {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0};
    for (ObjectRecord *const *table : {Object, ResetObject}) {
        // Steps of 1365 visit records 0, 1365, 2730 and 4095, so both the first record and record
        // 4095 are sampled.
        for (uint32_t i = 0; i < NUM_OBJECTS; i += 1365) {
            const ObjectRecord &r = *table[i];
            ASSERT_EQ(r.Num_Values, 13);
            for (int v = 0; v < 13; v++)
                EXPECT_EQ(r.Values[v], expected[v]) << i << "/" << v;
            // Each record's List_ID starts equal to its index, in ResetObject as in Object.
            EXPECT_EQ(r.List_ID, i);
            EXPECT_EQ(r.Reset_Index, 0xFFFF);
            EXPECT_EQ(r.CollisionArea, 255);
            EXPECT_EQ(r.Offscreen_Done, 1);
            EXPECT_EQ(r.Parent, nullptr);
            EXPECT_EQ(r.Num_Children, 0);
            EXPECT_EQ(r.Mover_Scripts.HandlerTable, GameFuncs.data());
            EXPECT_EQ(r.Drawer_Scripts.SlotCount, 0);
            EXPECT_EQ(r.Ani_Scripts.HandlerTable, AniFuncs.data());
            EXPECT_EQ(r.Ani_Scripts.SlotCount, 0);
        }
    }
    EXPECT_EQ(ObjectRecords[4095], Object[4095]);
    EXPECT_EQ(ObjectNone.Values[ObjValue_Alpha], 255);
}

TEST(ObjectTable, InitObjectEmptiesTheCurrentObject)
{
    Start(1);
    CurrObj = Object[0];
    Object[0]->Values[ObjValue_Type] = 5;
    Object[0]->Values[ObjValue_PalOffset] = 3;
    Init_Object();
    // Init_Object points CurrObjValues at the current record's values and zeroes them, Type and
    // PalOffset included.
    EXPECT_EQ(CurrObjValues, Object[0]->Values);
    EXPECT_EQ(Object[0]->Values[ObjValue_Type], 0);
    EXPECT_EQ(Object[0]->Values[ObjValue_PalOffset], 0);
}

TEST(ObjectTable, SortIsByPriorityHighestFirstAndNotStable)
{
    struct Case {
        std::vector<int32_t> priorities;
        std::vector<int> order;   // original positions, in sorted order
    };
    // In {5, 5, 7} the 7 goes first and the two 5s come out swapped, yet in {7, 5, 5} they keep
    // their order, so ties have no stable order to rely on.
    const Case cases[] = {
        {{5, 5, 7}, {2, 1, 0}},
        {{7, 5, 5}, {0, 1, 2}},
        {{-1, 3, 0, 3}, {1, 3, 2, 0}},
        {{4}, {0}},
        {{9, 9, 2, -3}, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        Start(uint32_t(c.priorities.size()));
        std::vector<ObjectRecord *> before(Object, Object + c.priorities.size());
        // Stale list positions are rewritten, a table already in order included.
        for (size_t i = 0; i < c.priorities.size(); i++) {
            Object[i]->Values[ObjValue_Prior] = c.priorities[i];
            Object[i]->List_ID = 77;
        }
        Sort_Objects();
        for (size_t i = 0; i < c.order.size(); i++) {
            EXPECT_EQ(Object[i], before[c.order[i]]) << "position " << i;
            EXPECT_EQ(Object[i]->List_ID, i);
        }
    }
}

TEST(ObjectTable, LiveMeansUsedAndNotDead)
{
    Start(2);
    // With two in use, Object[1] lies inside the count but has type 0, and Object[2] has a type
    // but lies past the count.
    Object[0]->Values[ObjValue_Type] = 1;
    Object[2]->Values[ObjValue_Type] = 1;
    EXPECT_TRUE(Object_Is_Live(Object[0]));
    EXPECT_FALSE(Object_Is_Live(Object[1]));  // dead
    EXPECT_FALSE(Object_Is_Live(Object[2]));  // free
    EXPECT_FALSE(Object_Is_Live(&ObjectNone));
}

// Runs function 0 of the scheduler once and returns register 10, which the test scripts set.
int32_t RunFirst(FuncStruct &scheduler)
{
    // Starting from -1 tells apart a run where no script set the register.
    Registers[REG_TRACKER_EVENT] = -1;
    CurrFuncStruct = &scheduler;
    Func_CallFunction(0);
    Process_Funcs();
    Func_Stop_All_Funcs();
    return Registers[REG_TRACKER_EVENT];
}

// Game-scope listing "funcdbd.lst" of `count` scripts; script 0 sets register 10 to `value`.
void LoadDebugDrawers(const GameFolderFixture &fx, int count, int value)
{
    std::string listing;
    for (int i = 0; i < count; i++)
        listing += "Name: d" + std::to_string(i) + "\nFile: d" + std::to_string(i) + ".txt\n";
    fx.Write("funcdbd.lst", listing);
    for (int i = 0; i < count; i++)
        fx.Write("d" + std::to_string(i) + ".txt", "#45: r10: " + std::to_string(i ? i : value) + "\n# End\n");
    // The old list and zone aliases are cleared first, so the listing replaces what an earlier
    // call loaded instead of adding to it.
    Clear_Game_Funcs(&DBDrawFuncsData);
    Clear_Zone_Aliases();
    Read_Func_Aliases("funcdbd.lst", &DBDrawFuncsData, 0, 17);
    Load_FuncsList("funcdbd.lst", &DBDrawFuncsData, 0);
}

TEST(ObjectScripts, FreshenedSchedulersRunTheReloadedList)
{
    GameFolderFixture fx;
    fx.Enter();
    Start(0);
    LoadDebugDrawers(fx, 1, 7);
    Freshen_Object_AniFunc_Pointers();
    EXPECT_EQ(DBDrawObject.HandlerTable, GameFuncs.data());
    EXPECT_EQ(RunFirst(DBDrawObject), 7);

    // A reload grows the list, which may move its entries; the freshen follows them.
    LoadDebugDrawers(fx, 40, 8);
    Freshen_Object_AniFunc_Pointers();
    EXPECT_EQ(DBDrawObject.FunctionList, DBDrawFuncsData.Entries);
    EXPECT_EQ(DBDrawObject.FunctionCount, 40);
    EXPECT_EQ(RunFirst(DBDrawObject), 8);

    // Both record tables take the new animation count; it is put back to 0 afterwards so that
    // later tests see no animation functions.
    AnimationFuncsData.Total_Count = 3;
    Freshen_Object_AniFunc_Pointers();
    for (ObjectRecord *const *table : {Object, ResetObject}) {
        EXPECT_EQ(table[9]->Mover_Scripts.FunctionList, MoverFuncsData.Entries);
        EXPECT_EQ(table[9]->Drawer_Scripts.HandlerTable, GameFuncs.data());
        EXPECT_EQ(table[9]->Ani_Scripts.FunctionCount, 3);
        EXPECT_EQ(table[9]->Ani_Scripts.HandlerTable, AniFuncs.data());
    }
    AnimationFuncsData.Total_Count = 0;
}

} // namespace
