#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Gives a record what a live object leaves behind: extra values, scripts in every scheduler,
// animation loop counters, children and a parent, a reset copy, a view.
void Dirty(ObjectRecord &record, uint16_t values)
{
    record.Values = static_cast<int32_t *>(std::realloc(record.Values, values * sizeof(int32_t)));
    record.Num_Values = values;
    for (uint16_t i = 0; i < values; i++)
        record.Values[i] = 100 + i;
    FuncStruct *scripts = CurrFuncStruct;
    for (FuncStruct *scheduler : {&record.Mover_Scripts, &record.Drawer_Scripts}) {
        CurrFuncStruct = scheduler;
        Func_ResizeFuncStruct(3);
    }
    CurrFuncStruct = scripts;
    AniFuncStruct *animation = Curr_Animation;
    Curr_Animation = &record.Ani_Scripts;
    Ani_ResizeFuncStruct(2);
    Curr_Animation = animation;
    record.Ani_Scripts.LoopCounterCount = 2;
    record.Ani_Scripts.LoopCounters = static_cast<uint16_t *>(std::calloc(2, sizeof(uint16_t)));
    record.Children = static_cast<ObjectRecord **>(std::calloc(2, sizeof(ObjectRecord *)));
    record.Num_Children = 2;
    record.Parent = &ObjectNone;
    record.Reset_Index = 7;
    record.CollisionArea = 4;
    record.Offscreen_Done = 0;
    record.Mover_Callback = MoverFuncs[1];
}

// The reset keeps values 7 to 12 (Dirty set them to 100 + index).
void ExpectReset(const ObjectRecord &r, bool dirtied)
{
    ASSERT_EQ(r.Num_Values, NUM_OBJECT_BASE_VALUES);
    for (int v : {0, 1, 2, 3, 4, 6})
        EXPECT_EQ(r.Values[v], 0) << "value " << v;
    // The spawn sets these again, so the reset leaves them.
    for (int v = 7; v < 13 && dirtied; v++)
        EXPECT_EQ(r.Values[v], 100 + v) << "value " << v;
    EXPECT_EQ(r.Reset_Index, 0xFFFF);
    EXPECT_EQ(r.CollisionArea, 255);
    EXPECT_EQ(r.Offscreen_Done, 1);
    EXPECT_EQ(r.Mover_Callback, Obj_DoNothing);
    EXPECT_EQ(r.Mover_Scripts.SlotCount, 0);
    EXPECT_EQ(r.Drawer_Scripts.SlotCount, 0);
    EXPECT_EQ(r.Ani_Scripts.SlotCount, 0);
    EXPECT_EQ(r.Ani_Scripts.LoopCounterCount, 0);
    EXPECT_EQ(r.Ani_Scripts.LoopCounters, nullptr);
    EXPECT_EQ(r.Parent, nullptr);
    EXPECT_EQ(r.Children, nullptr);
    EXPECT_EQ(r.Num_Children, 0);
    // The handler tables stay as the freshen set them.
    EXPECT_EQ(r.Mover_Scripts.HandlerTable, Default_Game_Handlers);
    EXPECT_EQ(r.Ani_Scripts.HandlerTable, Default_Ani_Handlers);
}

// Every record of both tables is reset, used or free, whatever its type and value count
// (ASan shows that nothing it held leaks or is freed twice).
TEST(ClearObjects, ResetsEveryRecordOfBothTablesAndTheCounts)
{
    InitRam();
    Init_Object_Pointers();
    struct Case {
        ObjectRecord **table;
        uint32_t index;
        uint16_t values;
        int32_t type;
    };
    const Case cases[] = {
        {Object, 0, 13, 9001},      // used, plain size
        {Object, 1, 40, 5},         // used, more values than the base
        {Object, 4095, 20, 9998},   // free, a status object left behind
        {ResetObject, 0, 16, 7},
        {ResetObject, 4095, 13, 9995},
    };
    for (const Case &c : cases) {
        Dirty(*c.table[c.index], c.values);
        c.table[c.index]->Values[ObjValue_Type] = c.type;
    }
    Registers[REG_OBJECTS_IN_USE] = 2;
    Num_Of_Dead_Objects = 1;
    Num_Spawned_Objects = 1;
    Num_Of_Reset_Objects = 3;
    Add_Priority_Request(Object[1], 9);
    NumCollisionObjects[0][0] = 2;
    NumCollisionObjects[1][8] = 4096;

    Clear_Objects();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        ExpectReset(*c.table[c.index], true);
    }
    ExpectReset(*Object[2], false);
    EXPECT_EQ(Object[2]->Values[ObjValue_Alpha], 255);
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 0);
    EXPECT_EQ(Num_Of_Dead_Objects, 0);
    EXPECT_EQ(Num_Spawned_Objects, 0);
    EXPECT_EQ(Num_Of_Reset_Objects, 0);
    for (uint32_t view = 0; view < 2; view++) {
        for (uint32_t area = 0; area < NUM_COLLISION_AREAS; area++)
            EXPECT_EQ(NumCollisionObjects[view][area], 0) << view << "/" << area;
    }
    // Records are reset in place, never moved; pending priority requests stay for the move pass.
    EXPECT_EQ(Object[1]->List_ID, 1);
    EXPECT_EQ(Num_Of_PriorityObjects, 1);
}

// The loop counters and child slots a reset gives up go to the next records that fit in them: a
// block is taken again for a request no larger than what its giver knew it held, or than what the
// allocator says it holds, and never for a larger one.
TEST(ClearObjects, GivenBlocksAreTakenOnlyWhereTheyFit)
{
    InitRam();
    Init_Object_Pointers();
    struct Case {
        size_t allocated, known, taken;
        bool same;
    };
    const Case cases[] = {
        {32, 32, 16, true},
        {32, 32, 32, true},
        {32, 0, 32, true}, // the giver knew nothing: the allocator is asked
        {4, 4, 64, false},
        {16, 4, 256, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.allocated << " bytes given as " << c.known << ", " << c.taken << " taken");
        void *block = std::malloc(c.allocated);
        Give_Record_Block(block, c.known);
        void *taken = Take_Record_Block(c.taken, "test");
        EXPECT_EQ(taken == block, c.same);
        std::memset(taken, 0xA5, c.taken);
        std::free(taken);
        if (!c.same) {
            void *kept = Take_Record_Block(1, "test");
            EXPECT_EQ(kept, block) << "the block stays for a request it fits";
            std::free(kept);
        }
    }
    // A clear gives up a record's blocks with their sizes: requests of those sizes take them again
    // (the last given first).
    Dirty(*Object[3], 13);
    void *const counters = Object[3]->Ani_Scripts.LoopCounters;
    void *const children = Object[3]->Children;
    Clear_Objects();
    void *taken = Take_Record_Block(2 * sizeof(ObjectRecord *), "test");
    EXPECT_EQ(taken, children);
    std::free(taken);
    taken = Take_Record_Block(2 * sizeof(uint16_t), "test");
    EXPECT_EQ(taken, counters);
    std::free(taken);
}

} // namespace
