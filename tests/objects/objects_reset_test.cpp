/*
 * Checks that Reset_Objects frees the object tables, the priority queue, the current-object
 * pointers and the status object definitions, and zeroes their counts. Each test fills that state
 * through the normal calls, resets, checks every freed pointer and zero count, then grows the
 * table or queue again from nothing.
 */
#include "base/base.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectsReset, FreesBothTablesAndThePriorityQueueSoThatStartUpRunsAgain)
{
    InitRam();
    Init_Object_Pointers();
    // Twenty requests give the queue storage of its own for the reset to free.
    for (int i = 0; i < 20; i++)
        Add_Priority_Request(Object[i], i);
    CurrObj = Object[3];

    Reset_Objects();
    EXPECT_EQ(Object[0], nullptr);
    EXPECT_EQ(ResetObject[NUM_OBJECTS - 1], nullptr);
    EXPECT_EQ(ObjectRecords[7], nullptr);
    EXPECT_EQ(ObjectNone.Values, nullptr);
    EXPECT_EQ(PriorityObjects, nullptr);
    EXPECT_EQ(Num_Of_PriorityObjects, 0);
    EXPECT_EQ(CurrObj, nullptr);
    EXPECT_EQ(CurrObjValues, nullptr);

    // The queue grows again from no room at all.
    Init_Object_Pointers();
    Add_Priority_Request(Object[1], 7);
    ASSERT_EQ(Num_Of_PriorityObjects, 1);
    EXPECT_EQ(PriorityObjects[0].Object, Object[1]);
    EXPECT_EQ(PriorityObjects[0].Priority, 7);
}

TEST(ObjectsReset, FreesTheStatusObjectDefinitions)
{
    Resize_Status_Objects(3);
    NumGameStatusObjects = 2;
    NumZoneStatusObjects = 1;
    StatusObjectDef &def = Status_Objects[2];
    def.NumStatTexts = 1;
    // A text list owned by a definition gives the reset an allocation nested inside the table to
    // release.
    def.StatTexts = static_cast<char **>(CheckedZalloc(1, sizeof(char *), "texts"));
    def.StatTexts[0] = CopyText("kept until the reset");

    Reset_Objects();
    EXPECT_EQ(Status_Objects, nullptr);
    EXPECT_EQ(NumStatusObjects, 0);
    EXPECT_EQ(NumGameStatusObjects, 0);
    EXPECT_EQ(NumZoneStatusObjects, 0);
    // The table grows again from nothing.
    Resize_Status_Objects(1);
    EXPECT_EQ(Status_Objects[0].StatTexts, nullptr);
}

} // namespace
