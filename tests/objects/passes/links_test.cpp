#include "objects/passes/passes.h"

#include "brask/brask.h"
#include "files/files.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Seen;

// The trace instruction of the scripts below: logs "<word 1>".
constexpr int32_t TRACE = 1000;
void Trace_Link_Script()
{
    Seen.push_back(std::to_string(ThisFunc[1]));
}

void Die()
{
    CurrObjValues[ObjValue_Type] = 0;
}

// A level whose objects are linked and killed by the lock and link instructions, seen through the
// object pass.
struct LinkWorld {
    ScriptWorld world{0};
    HandBuiltRun scripts{{{TRACE, Trace_Link_Script}}};

    LinkWorld()
    {
        Seen.clear();
        Registers[REG_PAUSE_BITS] = 0;
        Registers[REG_LEVEL_STATE] = 1;
        Resize_Object_Types(2);
        LockedObject = LockedObject2 = LockedObject3 = nullptr;
    }

    static ObjectRecord *Add(int32_t priority, ObjectBehaviour mover = Obj_DoNothing)
    {
        ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
        o->Values[ObjValue_Type] = 1;
        o->Spawn_Type = 1;
        o->Values[ObjValue_Prior] = priority;
        o->CollisionArea = AREA_PLAIN;
        o->Mover_Callback = mover;
        return o;
    }
};

TEST(ObjectLinksThroughThePass, TheCurrentObjectMarkedDeadFinishesItsTurnAndLeavesTheTable)
{
    LinkWorld world;
    const uint16_t script = world.scripts.functions.Add("dies", {{88}, {TRACE, 5}});
    LinkWorld::Add(9);
    ObjectRecord *dying = LinkWorld::Add(8);
    LinkWorld::Add(7);
    world.scripts.functions.Attach(dying->Mover_Scripts, world.scripts.handlers.data());
    CurrFuncStruct = &dying->Mover_Scripts;
    Func_CallFunction(script);
    Move_Objects();
    EXPECT_EQ(Seen, std::vector<std::string>{"5"});
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
    EXPECT_FALSE(Object_Is_Live(dying));
    EXPECT_EQ(dying->Spawn_Type, 1);
}

// A parent linked both ways dies: the pass clears its child's link. Linked by the child's parent
// link alone, the pass never reaches the child, which keeps naming the dead record.
TEST(ObjectLinksThroughThePass, AParentsDeathClearsOnlyTheLinksItsChildListReaches)
{
    for (bool both : {true, false}) {
        SCOPED_TRACE(both ? "parent and child links" : "parent link alone");
        LinkWorld world;
        ObjectRecord *parent = LinkWorld::Add(9, Die);
        ObjectRecord *child = LinkWorld::Add(8);
        LockedObject = parent;
        LockedObject3 = child;
        ScriptWorld::Run(Func_Set_Locked_Obj_Parent, {375});
        if (both) {
            LockedObject = child;
            LockedObject3 = parent;
            ScriptWorld::Run(Func_Set_Locked_Obj_Child, {376, 0});
        }
        Move_Objects();
        ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
        LockedObject = child;
        LockedObject2 = child;
        ScriptWorld::Run(Func_LockObject_Locked_Parent, {373, 3});
        EXPECT_EQ(LockedObject, both ? nullptr : parent);
        EXPECT_EQ(LockedObject2, both ? nullptr : parent);
    }
}

} // namespace
