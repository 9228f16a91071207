// Copying records, the object list dump and clearing all but the special objects.
#include "base/base.h"
#include "files/files.h"
#include "objects/objects.h"
#include "packfixture.h"
#include "script_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each case calls this first so tables left by an earlier case start fresh; the used count is
// written after both resets, so those calls can't overwrite it.
void Start(uint32_t used)
{
    InitRam();
    Init_Object_Pointers();
    Registers[REG_OBJECTS_IN_USE] = int32_t(used);
}

// The values array is resized to exactly the given count, so 15 values give 60 bytes and
// Num_Values 15; the count is cut to 16 bits.
void Set_Values(ObjectRecord &record, std::vector<int32_t> values)
{
    record.Values = static_cast<int32_t *>(std::realloc(record.Values, values.size() * sizeof(int32_t)));
    record.Num_Values = uint16_t(values.size());
    for (size_t i = 0; i < values.size(); i++)
        record.Values[i] = values[i];
}

// Slots numbered from base: function base + slot, instruction base + 2 x slot.
void Fill_Slots(FuncStruct &scheduler, uint8_t slots, uint16_t base)
{
    // Func_ResizeFuncStruct works on CurrFuncStruct, so the scheduler is made current for the call
    // and the caller's pointer is put back afterwards; with base 30 and two slots, functions are
    // 30 and 31 and instructions 30 and 32.
    FuncStruct *saved = CurrFuncStruct;
    CurrFuncStruct = &scheduler;
    Func_ResizeFuncStruct(slots);
    for (uint16_t s = 0; s < slots; s++) {
        scheduler.SlotFunctions[s] = uint16_t(base + s);
        scheduler.SlotInstructions[s] = uint16_t(base + 2 * s);
    }
    CurrFuncStruct = saved;
}

void Expect_Same_Slots(const FuncStruct &a, const FuncStruct &b)
{
    // The counts are asserted first so the loop never reads past the shorter slot arrays.
    ASSERT_EQ(a.SlotCount, b.SlotCount);
    for (int s = 0; s < a.SlotCount; s++) {
        EXPECT_EQ(a.SlotFunctions[s], b.SlotFunctions[s]);
        EXPECT_EQ(a.SlotInstructions[s], b.SlotInstructions[s]);
    }
}

TEST(CopyObject, CopiesSlotsCallbackAndValuesButNotTheRecordsPlace)
{
    struct Case {
        uint16_t source_values, destination_values;
    };
    // The source has more, fewer and as many values as the destination, so the destination's
    // values must grow, shrink or keep their size.
    for (const Case c : {Case{13, 20}, Case{16, 13}, Case{14, 14}}) {
        Start(2);
        // With two records in use, Object[1] is the last used record, and the source is a reset
        // record rather than a used one.
        ObjectRecord &source = *ResetObject[3];
        ObjectRecord &destination = *Object[1];
        std::vector<int32_t> values(c.source_values);
        for (size_t i = 0; i < values.size(); i++)
            values[i] = int32_t(1000 + i);
        Set_Values(source, values);
        Set_Values(destination, std::vector<int32_t>(c.destination_values, -7));
        Fill_Slots(source.Mover_Scripts, 2, 30);
        Fill_Slots(source.Drawer_Scripts, 1, 40);
        Fill_Animation(source.Ani_Scripts, 3, 2, 50);
        Fill_Slots(destination.Mover_Scripts, 5, 1);
        Fill_Animation(destination.Ani_Scripts, 1, 4, 9);
        // These source fields are set so the test can show that CopyObject leaves the
        // destination's own place, links and state alone.
        source.Mover_Callback = MoverFuncs[3];
        source.CollisionArea = 2;
        source.Offscreen_Done = 0;
        source.Spawn_Type = 77;
        destination.Spawn_Type = 5;
        destination.Reset_Index = 3;
        destination.Children = static_cast<ObjectRecord **>(std::calloc(1, sizeof(ObjectRecord *)));
        destination.Num_Children = 1;
        FuncEntry list[1] = {};
        destination.Mover_Scripts.FunctionList = list;
        destination.Mover_Scripts.FunctionCount = 1;
        FuncStruct caller;
        AniFuncStruct animation;
        // The current scheduler, animation and object are set to known values so the test can see
        // CopyObject restore the first two and move CurrObjValues to the destination's reallocated
        // values.
        CurrFuncStruct = &caller;
        Curr_Animation = &animation;
        CurrObj = &destination;

        CopyObject(&source, &destination);

        EXPECT_EQ(CurrFuncStruct, &caller);
        EXPECT_EQ(Curr_Animation, &animation);
        ASSERT_EQ(destination.Num_Values, c.source_values);
        EXPECT_EQ(CurrObjValues, destination.Values);
        for (uint16_t i = 0; i < c.source_values; i++)
            EXPECT_EQ(destination.Values[i], 1000 + i);
        EXPECT_EQ(destination.Mover_Callback, MoverFuncs[3]);
        Expect_Same_Slots(destination.Mover_Scripts, source.Mover_Scripts);
        Expect_Same_Slots(destination.Drawer_Scripts, source.Drawer_Scripts);
        const AniFuncStruct &a = destination.Ani_Scripts, &b = source.Ani_Scripts;
        ASSERT_EQ(a.SlotCount, 3);
        Expect_Same_Animation_Slots(a, b);
        ASSERT_EQ(a.LoopCounterCount, 2);
        EXPECT_EQ(a.LoopCounters[0], 500);
        EXPECT_EQ(a.LoopCounters[1], 501);
        // The record's own place, links, state and lists stay.
        EXPECT_EQ(destination.List_ID, 1);
        EXPECT_EQ(destination.Spawn_Type, 5);
        EXPECT_EQ(destination.Reset_Index, 3);
        EXPECT_EQ(destination.Num_Children, 1);
        // The destination keeps the values Start gave it, not the source's area 2 and offscreen
        // flag 0.
        EXPECT_EQ(destination.CollisionArea, 255);
        EXPECT_EQ(destination.Offscreen_Done, 1);
        EXPECT_EQ(destination.Mover_Scripts.FunctionList, list);
        EXPECT_EQ(destination.Mover_Scripts.FunctionCount, 1);
        EXPECT_EQ(destination.Ani_Scripts.HandlerTable, Default_Ani_Handlers);
        destination.Mover_Scripts.FunctionList = nullptr;
    }
}

std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Empty_Line(int index)
{
    char line[80];
    // The index is padded to five places after four spaces, so index 7 gives eight spaces and then
    // 7, followed by the six zero columns.
    std::snprintf(line, sizeof line, "    %5d      0       0       0     0        0       0\n", index);
    return line;
}

TEST(DumpObjects, ListsEveryRecordIntoTheGameFolder)
{
    GameFolderFixture fx;
    fx.Enter();
    NoPack = 1;
    Start(2);
    // The dump's line for this record shows values 0, 1, 2, 4, 3 and 6 in that order, then the
    // values past the thirteenth (-1 and 99); 12345678 is wider than its column and pushes the
    // later columns to the right.
    Set_Values(*Object[0], {5, -3, 12345678, 7, 2, 9, 16384, 0, 255, 0, 0, 512, 512, -1, 99});
    Object[1]->Values[ObjValue_Type] = 9999;
    Dump_Objects();
    std::string expected = "Used Objects: 2\n\n  List_ID   Type   X_Pos   Y_Pos SprSet   Prior   Flags\n\n"
                           "        0      5      -3 12345678     2        7   16384      -1      99\n"
                           "        1   9999       0       0     0        0       0\n";
    // Every record up to 4095 gets a line, with unused ones printed as zeros.
    for (int i = 2; i < 4096; i++)
        expected += Empty_Line(i);
    EXPECT_EQ(Read(fx.game + "/objlist.txt"), expected);

    // After clearing: no used objects and zeros everywhere.
    Clear_Objects();
    Dump_Objects();
    expected = "Used Objects: 0\n\n  List_ID   Type   X_Pos   Y_Pos SprSet   Prior   Flags\n\n";
    for (int i = 0; i < 4096; i++)
        expected += Empty_Line(i);
    EXPECT_EQ(Read(fx.game + "/objlist.txt"), expected);
}

TEST(DumpObjects, WritesNothingFromAPackAndSaysSoWhenItCannot)
{
    GameFolderFixture fx;
    fx.Enter();
    Start(0);
    // When NoPack is 0 the dump writes no file at all.
    NoPack = 0;
    Dump_Objects();
    EXPECT_FALSE(std::filesystem::exists(fx.game + "/objlist.txt"));

    NoPack = 1;
    // A directory at the file's path makes the open fail, so the failure message is checked
    // instead.
    std::filesystem::create_directory(fx.game + "/objlist.txt");
    Dump_Objects();
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "Can't save objlist.txt");
}

TEST(ClearExternalObjects, KeepsTheSpecialObjectsAndShortensTheUsedPart)
{
    struct Entry {
        int32_t type, priority;
    };
    struct Case {
        std::vector<Entry> used;
        std::vector<int> order;   // original positions after the clearing
        int32_t used_after;
    };
    const Case cases[] = {
        // A kept object of priority 0 behind a cleared one falls out of the used part.
        {{{9999, 3}, {5, 7}, {9998, 0}}, {0, 1, 2}, 2},
        // One of priority above 0 moves in front of the cleared ones.
        {{{5, 7}, {9001, 3}, {1, -4}, {9996, 8}}, {3, 1, 2, 0}, 2},
        {{{4, 1}, {8999, 2}}, {0, 1}, 0},
    };
    for (const Case &c : cases) {
        Start(uint32_t(c.used.size()));
        std::vector<ObjectRecord *> records;
        for (size_t i = 0; i < c.used.size(); i++) {
            Object[i]->Values[ObjValue_Type] = c.used[i].type;
            Object[i]->Values[ObjValue_Prior] = c.used[i].priority;
            records.push_back(Object[i]);
        }
        // Records past the used part are cleared or kept by type too, but they never count towards
        // the used total.
        Object[4000]->Values[ObjValue_Type] = 9997;   // free, kept, not counted
        Object[4001]->Values[ObjValue_Type] = 12;     // free, reset, not counted
        ResetObject[0]->Values[ObjValue_Type] = 9999;
        Num_Of_Reset_Objects = 1;
        // These counters are set above zero so the test can show Clear_External_Objects resets
        // each of them.
        NumCollisionObjects[1][4] = 3;
        Num_Spawned_Objects = 2;

        Clear_External_Objects();

        for (size_t i = 0; i < c.order.size(); i++) {
            EXPECT_EQ(Object[i], records[c.order[i]]) << i;
            // Each record that moves also takes its new position as its List_ID.
            EXPECT_EQ(Object[i]->List_ID, i);
        }
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], c.used_after);
        for (size_t i = 0; i < c.used.size(); i++)
            EXPECT_EQ(records[i]->Values[ObjValue_Type], c.used[i].type >= 9000 ? c.used[i].type : 0);
        EXPECT_EQ(Object[4000]->Values[ObjValue_Type], 9997);
        EXPECT_EQ(Object[4001]->Values[ObjValue_Type], 0);
        EXPECT_EQ(ResetObject[0]->Values[ObjValue_Type], 0);
        EXPECT_EQ(Num_Of_Reset_Objects, 0);
        EXPECT_EQ(Num_Of_Dead_Objects, 0);
        EXPECT_EQ(Num_Spawned_Objects, 0);
        EXPECT_EQ(NumCollisionObjects[1][4], 0);
    }
}

} // namespace
