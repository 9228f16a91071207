#include "objects/passes/passes.h"

#include "brask/brask.h"
#include "files/files.h"
#include "handbuilt.h"
#include "game/game.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "packfixture.h"
#include "script_fixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What the fakes saw, in order: "<what><tag>" (the tag is value 5 of the current object).
std::vector<std::string> Log;

std::string Tag()
{
    return std::to_string(CurrObjValues[ObjValue_Argument]);
}

void Log_Mover()
{
    Log.push_back("m" + Tag());
}

void Kill_Self()
{
    Log_Mover();
    CurrObjValues[ObjValue_Type] = 0;
}

ObjectRecord *Victim;
void Kill_Victim()
{
    Log_Mover();
    Victim->Values[ObjValue_Type] = 0;
}

// The trace instruction of the hand-built scripts: logs "s<word 1>".
constexpr int32_t TRACE = 1000;
void Trace_Script()
{
    Log.push_back("s" + std::to_string(ThisFunc[1]));
}

// A level with registers, two allocated players, one character, `types` object types (rule 0,
// no flags) and an empty object table.
struct MoveWorld {
    ScriptWorld world{0};
    HandBuiltRun scripts{{{TRACE, Trace_Script}}};

    explicit MoveWorld(uint16_t types = 4)
    {
        Log.clear();
        Registers[REG_PAUSE_BITS] = 0;
        Registers[REG_LEVEL_STATE] = 1;
        EnemyDefs = static_cast<EnemyDef *>(CheckedZalloc(types, sizeof(EnemyDef), "test types"));
        Num_EnemyDefs = types;
    }

    // Appends a live object of the type at the end of the used part, seen in the plain world.
    static ObjectRecord *Add(int32_t type, int32_t priority, int32_t tag, ObjectBehaviour mover = Log_Mover)
    {
        ObjectRecord *o = Object[Registers[REG_OBJECTS_IN_USE]++];
        o->Values[ObjValue_Type] = type;
        o->Spawn_Type = type;
        o->Values[ObjValue_Prior] = priority;
        o->Values[ObjValue_Argument] = tag;
        o->CollisionArea = AREA_PLAIN;
        o->Mover_Callback = mover;
        return o;
    }

    // The used part as tags; a dead record shows as "x<tag>". Checks List_ID on the way.
    static std::string Table()
    {
        std::string text;
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++) {
            EXPECT_EQ(Object[i]->List_ID, i);
            text += (text.empty() ? "" : " ") + std::string(Object[i]->Values[ObjValue_Type] ? "" : "x") +
                    std::to_string(Object[i]->Values[ObjValue_Argument]);
        }
        return text;
    }

    // A frame in which the draw pass saw every used object in the plain world, then the move pass.
    static void Frame()
    {
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            Object[i]->CollisionArea = AREA_PLAIN;
        Move_Objects();
    }

    static std::string Seen()
    {
        std::string text;
        for (const std::string &entry : Log)
            text += (text.empty() ? "" : " ") + entry;
        Log.clear();
        return text;
    }

    // Adds a script of one trace; its number in the list.
    uint16_t Script(int32_t marker) { return scripts.functions.Add("s" + std::to_string(marker), {{TRACE, marker}}); }
    void Attach(FuncStruct &fs) { scripts.functions.Attach(fs, scripts.handlers.data()); }
};

TEST(MovePass, DeathsBeforeAnObjectsStepAreRemovedInThePassLaterOnesInTheNext)
{
    MoveWorld world;
    world.Add(1, 50, 1, Kill_Self);
    world.Add(1, 40, 2, Kill_Victim);
    world.Add(1, 30, 3);
    ObjectRecord *killed_early = world.Add(1, 20, 4);
    world.Add(1, 10, 5, Kill_Victim);
    Victim = killed_early;  // object 2 kills object 4 before it steps ...
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m1 m2 m3 m5");
    EXPECT_EQ(MoveWorld::Table(), "2 3 5");

    Victim = Object[1];  // ... and object 5 kills object 3 after it stepped: it stays dead for a pass
    Object[0]->Mover_Callback = Log_Mover;
    MoveWorld::Frame();
    EXPECT_EQ(MoveWorld::Seen(), "m2 m3 m5");
    EXPECT_EQ(MoveWorld::Table(), "2 x3 5");
    Object[2]->Mover_Callback = Log_Mover;
    MoveWorld::Frame();
    EXPECT_EQ(MoveWorld::Seen(), "m2 m5");
    EXPECT_EQ(MoveWorld::Table(), "2 5");
    EXPECT_EQ(Num_Of_Dead_Objects, 0);
}

TEST(MovePass, StepsWithTheObjectsGlobalsAndClearsTheDrawnFlag)
{
    MoveWorld world;
    ObjectRecord *first = world.Add(1, 9, 1);
    ObjectRecord *second = world.Add(1, 8, 2, [] {
        Log.push_back("count" + std::to_string(Count));
        EXPECT_EQ(CurrObj, RealCurrObj);
        EXPECT_EQ(CurrObjValues, CurrObj->Values);
        EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
        EXPECT_EQ(GameFuncs[28], Object_Loop);
        EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
    });
    first->Values[ObjValue_Flags] = 0x4001;
    second->Values[ObjValue_Flags] = 0x4000;
    first->Offscreen_Done = 1;
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m1 count1");
    EXPECT_EQ(first->Values[ObjValue_Flags], 1);
    EXPECT_EQ(second->Values[ObjValue_Flags], 0);
    // Seen objects step, are on screen, and wait for the next draw pass to be seen again.
    EXPECT_EQ(first->Offscreen_Done, 0);
    EXPECT_EQ(first->CollisionArea, AREA_NONE);
    EXPECT_EQ(GameFuncs[28], Func_Loop);
}

TEST(MovePass, MoverScriptsStepAfterTheMoverWhileTheObjectLives)
{
    MoveWorld world;
    uint16_t script = world.Script(7);
    ObjectRecord *alive = world.Add(1, 9, 1);
    ObjectRecord *dying = world.Add(1, 8, 2, Kill_Self);
    for (ObjectRecord *o : {alive, dying}) {
        world.Attach(o->Mover_Scripts);
        CurrFuncStruct = &o->Mover_Scripts;
        Func_CallFunction(script);
    }
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m1 s7 m2");
}

// Objects spawned since the last pass stand at the end; after the pass each is filed behind the
// objects of its own priority or higher.
TEST(MovePass, SpawnedObjectsAreFiledBehindEqualPriorities)
{
    struct Case {
        std::vector<int32_t> old_priorities, new_priorities;
        const char *table;   // tags: old objects 1, 2, ...; new ones 11, 12, ...
    };
    const Case cases[] = {
        {{10, 5, 5}, {5}, "1 2 3 11"},
        {{10, 5, 5}, {6}, "1 11 2 3"},
        {{10, 5, 5}, {20, 5, 6}, "11 1 13 2 3 12"},
        {{10, 5}, {-1, 10}, "1 12 2 11"},
        {{}, {3, 4}, "12 11"},
    };
    for (const Case &c : cases) {
        MoveWorld world;
        int tag = 1;
        for (int32_t p : c.old_priorities)
            world.Add(1, p, tag++);
        tag = 11;
        for (int32_t p : c.new_priorities)
            world.Add(1, p, tag++);
        Num_Spawned_Objects = uint16_t(c.new_priorities.size());
        Move_Objects();
        EXPECT_EQ(MoveWorld::Table(), c.table) << c.table;
        EXPECT_EQ(Num_Spawned_Objects, 0);
    }
}

// A spawn as the spawning code makes it: appended, counted.
ObjectRecord *Spawn(int32_t priority, int32_t tag, ObjectBehaviour mover)
{
    ObjectRecord *o = MoveWorld::Add(1, priority, tag, mover);
    Num_Spawned_Objects++;
    return o;
}

TEST(MovePass, ObjectsSpawnedInThePassStepInItAndThoseThatDieLeaveTheOthersInPlace)
{
    MoveWorld world;
    world.Add(1, 3, 1, [] {
        Log_Mover();
        for (int32_t tag : {11, 12, 13})
            Spawn(50, tag, Kill_Self);
    });
    world.Add(1, 2, 2);
    world.Add(1, 1, 3);
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m1 m2 m3 m11 m12 m13");
    // Filing starts at the three last entries, which are the old objects now: they stay in order.
    EXPECT_EQ(MoveWorld::Table(), "1 2 3");

    Object[0]->Mover_Callback = [] {
        Log_Mover();
        Spawn(2, 14, Log_Mover);
        Spawn(7, 15, Kill_Self);
    };
    MoveWorld::Frame();
    EXPECT_EQ(MoveWorld::Seen(), "m1 m2 m3 m14 m15");
    EXPECT_EQ(MoveWorld::Table(), "1 2 14 3");
}

TEST(MovePass, PriorityRequestsCompareUnsignedAndApplyInOrder)
{
    struct Request {
        int object;   // position before the pass
        int32_t priority;
    };
    struct Case {
        std::vector<int32_t> priorities;
        std::vector<Request> requests;
        const char *table;
        std::vector<int32_t> priorities_after;
    };
    const Case cases[] = {
        // Equal: behind every following object of that priority or more.
        {{10, 5, 5, 5, 3}, {{1, 5}}, "1 3 4 2 5", {10, 5, 5, 5, 3}},
        // -1 counts as the largest: to the front.
        {{10, 5, 3}, {{2, -1}}, "3 1 2", {-1, 10, 5}},
        {{10, 5, 3}, {{0, 4}}, "2 1 3", {5, 4, 3}},
        {{10, 5, 3}, {{2, 6}}, "1 3 2", {10, 6, 5}},
        {{10, 5, 3}, {{2, 11}, {0, 0}}, "3 2 1", {11, 5, 0}},
        // An object behind every lower one stays at the end.
        {{10, 5, 3}, {{0, 1}}, "2 3 1", {5, 3, 1}},
    };
    for (const Case &c : cases) {
        MoveWorld world;
        std::vector<ObjectRecord *> objects;
        for (size_t i = 0; i < c.priorities.size(); i++)
            objects.push_back(world.Add(1, c.priorities[i], int32_t(i + 1)));
        for (const Request &r : c.requests)
            Add_Priority_Request(objects[r.object], r.priority);
        Move_Objects();
        EXPECT_EQ(MoveWorld::Table(), c.table) << c.table;
        for (size_t i = 0; i < c.priorities_after.size(); i++)
            EXPECT_EQ(Object[i]->Values[ObjValue_Prior], c.priorities_after[i]) << c.table << " at " << i;
        EXPECT_EQ(Num_Of_PriorityObjects, 0);
    }
}

TEST(MovePass, PriorityRequestsOfObjectsNotLiveAreDropped)
{
    MoveWorld world;
    world.Add(1, 10, 1);
    ObjectRecord *dying = world.Add(1, 5, 2, Kill_Self);
    world.Add(1, 3, 3);
    Add_Priority_Request(dying, 20);
    Add_Priority_Request(Object[5], 20);   // a free record
    Move_Objects();
    EXPECT_EQ(MoveWorld::Table(), "1 3");
    EXPECT_EQ(dying->Values[ObjValue_Prior], 5);
    EXPECT_EQ(Object[5]->Values[ObjValue_Prior], 0);
}

ObjectRecord *Give_Values(ObjectRecord *o, uint16_t count)
{
    o->Values = static_cast<int32_t *>(std::realloc(o->Values, count * sizeof(int32_t)));
    for (uint16_t i = o->Num_Values; i < count; i++)
        o->Values[i] = 0;
    o->Num_Values = count;
    return o;
}

ObjectRecord **Child_Slots(ObjectRecord *parent, std::initializer_list<ObjectRecord *> children)
{
    parent->Num_Children = uint8_t(children.size());
    parent->Children = static_cast<ObjectRecord **>(std::calloc(children.size(), sizeof(ObjectRecord *)));
    int c = 0;
    for (ObjectRecord *child : children) {
        parent->Children[c++] = child;
        if (child)
            child->Parent = parent;
    }
    return parent->Children;
}

TEST(MovePass, FreezesStopOrdinaryObjectsOnly)
{
    MoveWorld world;
    ObjectRecord *grouped = world.Add(1, 9, 1, [] {
        Log_Mover();
        // Group bits set during the pass act from the next pass.
        Registers[REG_PAUSE_BITS] |= 0x20000000;
    });
    ObjectRecord *other_group = world.Add(1, 8, 2);
    ObjectRecord *player = world.Add(OBJ_PLAYER_MOVER, 7, 3);
    grouped->Values[ObjValue_Flags] = 0x10000000;
    other_group->Values[ObjValue_Flags] = 0x20000000;
    Num_Player_Types = 0;   // the player object only marks its slot

    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m1 m2");

    Registers[REG_PAUSE_BITS] = 0x10000000;
    grouped->CollisionArea = other_group->CollisionArea = AREA_PLAIN;
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m2");
    EXPECT_EQ(grouped->CollisionArea, AREA_NONE);

    // Bit 3 freezes every ordinary object; the player object still steps.
    Give_Values(player, 14)->Values[13] = 1;
    Registers[REG_PAUSE_BITS] = 0x8;
    grouped->CollisionArea = other_group->CollisionArea = AREA_PLAIN;
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "");
    EXPECT_EQ(other_group->CollisionArea, AREA_NONE);
    EXPECT_EQ(other_group->Offscreen_Done, 0);
    EXPECT_EQ(Players[1].Active, 1);
}

TEST(OffscreenEvent, RunsOnceUntilTheObjectIsSeenAgain)
{
    MoveWorld world;
    ObjectRecord *o = world.Add(1, 9, 1);
    o->CollisionArea = AREA_NONE;
    o->Offscreen_Done = 0;
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "");
    EXPECT_EQ(o->Offscreen_Done, 1);
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "");
    o->CollisionArea = 8;   // the draw pass saw it
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m1");
    EXPECT_EQ(o->Offscreen_Done, 0);

    // Always active: it steps off screen too, and stays done.
    EnemyDefs[2].Offscreen_Rule = OFFSCREEN_ALWAYS_ACTIVE;
    ObjectRecord *active = world.Add(2, 1, 2);
    active->CollisionArea = AREA_NONE;
    Move_Objects();
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m2 m2");
    EXPECT_EQ(active->Offscreen_Done, 1);
}

TEST(OffscreenEvent, RestoresTheResetCopyAndKillsTheChildren)
{
    MoveWorld world;
    ObjectRecord *parent = world.Add(1, 9, 1);
    ObjectRecord *o = Give_Values(world.Add(1, 8, 2), 16);
    ObjectRecord *kept = world.Add(1, 7, 3);
    ObjectRecord *gone = world.Add(1, 6, 4);
    Child_Slots(parent, {o});
    Child_Slots(o, {kept, nullptr, gone});
    o->Values[ObjValue_X_Pos] = 900;
    o->CollisionArea = AREA_NONE;
    o->Offscreen_Done = 0;
    ObjectRecord *copy = ResetObject[0];
    copy->Values[ObjValue_Type] = 3;   // rule 3 of its restored type deletes it
    copy->Values[ObjValue_X_Pos] = 120;
    copy->Values[ObjValue_Argument] = 2;
    copy->Mover_Callback = Kill_Self;
    EnemyDefs[3].Offscreen_Rule = OFFSCREEN_DELETE;
    o->Reset_Index = 0;
    Num_Of_Reset_Objects = 1;

    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "m1");
    EXPECT_EQ(o->Num_Values, 13);
    EXPECT_EQ(o->Values[ObjValue_X_Pos], 120);
    EXPECT_EQ(o->Mover_Callback, Kill_Self);
    EXPECT_EQ(o->Num_Children, 0);
    EXPECT_EQ(o->Parent, nullptr);
    // Deleted by its restored type's rule, its children killed: all three leave in this pass.
    EXPECT_EQ(MoveWorld::Table(), "1");
    // Restored, it also left its former parent's child slots.
    EXPECT_EQ(parent->Children[0], nullptr);
}

// A restored child left its parent's slots: once its record is reused by a new spawn, the parent's
// death (its type has flag C) leaves the new object alive.
TEST(OffscreenEvent, ARestoredChildsReusedRecordSurvivesItsFormerParent)
{
    MoveWorld world;
    EnemyDefs[1].Type_Flags = TYPE_FLAG_CHILDREN_DIE;
    EnemyDefs[2].Offscreen_Rule = 2;
    EnemyDefs[2].Mover_Callback = Log_Mover;
    EnemyDefs[3].Mover_Callback = Log_Mover;
    ObjectRecord *parent = world.Add(1, 9, 1);
    SpawnObject(2, 0, 0, 5, 2, 0, nullptr, 0);
    ObjectRecord *child = SpawnedObject;
    ASSERT_EQ(Num_Of_Reset_Objects, 1);
    Child_Slots(parent, {child});
    MoveWorld::Frame();

    child->CollisionArea = AREA_NONE;
    child->Offscreen_Done = 0;
    Move_Objects();
    EXPECT_EQ(child->Values[ObjValue_Type], 2);
    child->Values[ObjValue_Type] = 0;
    MoveWorld::Frame();
    ASSERT_EQ(MoveWorld::Table(), "1");

    SpawnObject(3, 0, 0, 5, 3, 0, nullptr, 0);
    ASSERT_EQ(SpawnedObject, child);
    MoveWorld::Frame();
    parent->Values[ObjValue_Type] = 0;
    MoveWorld::Frame();
    EXPECT_EQ(MoveWorld::Table(), "3");
}

TEST(OffscreenEvent, ParkingWaitsForTheNextEvent)
{
    MoveWorld world;
    ObjectRecord *o = world.Add(1, 8, 1);
    o->Values[ObjValue_X_Pos] = 900;
    o->CollisionArea = AREA_PARK;
    o->Offscreen_Done = 0;
    ResetObject[0]->Values[ObjValue_Type] = 1;
    ResetObject[0]->Values[ObjValue_X_Pos] = 120;
    ResetObject[0]->Values[ObjValue_Argument] = 1;
    o->Reset_Index = 0;
    Num_Of_Reset_Objects = 1;
    Move_Objects();
    EXPECT_EQ(o->Values[ObjValue_X_Pos], -65535);
    EXPECT_EQ(o->Offscreen_Done, 0);
    EXPECT_EQ(o->CollisionArea, AREA_NONE);
    Move_Objects();
    EXPECT_EQ(o->Values[ObjValue_X_Pos], 120);
    EXPECT_EQ(o->Offscreen_Done, 1);
    EXPECT_EQ(MoveWorld::Seen(), "");
}

TEST(OffscreenEvent, RuleThreeDeletesAndBitThirtyRunsAMoverScriptAtOnce)
{
    MoveWorld world;
    world.Script(5);
    uint16_t script = world.Script(6);
    EnemyDefs[1].Offscreen_Rule = OFFSCREEN_DELETE;
    EnemyDefs[2].Offscreen_Rule = OFFSCREEN_FUNCTION | 0x30000 | script;
    ObjectRecord *deleted = world.Add(1, 9, 1);
    ObjectRecord *function = world.Add(2, 8, 2);
    world.Add(1, 7, 3);
    world.Attach(function->Mover_Scripts);
    for (ObjectRecord *o : {deleted, function})
        o->CollisionArea = AREA_NONE, o->Offscreen_Done = 0;
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "s6 m3");
    EXPECT_EQ(MoveWorld::Table(), "2 3");
    EXPECT_EQ(function->Mover_Scripts.SlotCount, 0);   // the script ended
}

TEST(MovePass, DeadObjectsLeaveTheirParentsAndTakeTheirChildrenAlongByTheirTypesFlag)
{
    struct Case {
        int32_t spawn_type;
        uint8_t flags;
        bool children_die;
    };
    const Case cases[] = {
        {1, TYPE_FLAG_CHILDREN_DIE, true},
        {1, TYPE_FLAG_SAVED | TYPE_FLAG_DEBUG_PLACE, false},
        {OBJ_STATUS, 0, false},   // a special code has no type: the flag counts as clear
        {-1, 0, false},
        {4, 0, false},            // not below the type count
    };
    for (const Case &c : cases) {
        MoveWorld world;
        EnemyDefs[1].Type_Flags = c.flags;
        ObjectRecord *grandparent = world.Add(1, 9, 1);
        ObjectRecord *dead = world.Add(1, 8, 2, Kill_Self);
        ObjectRecord *first = world.Add(1, 7, 3);
        ObjectRecord *second = world.Add(1, 6, 4);
        ObjectRecord *adopted = world.Add(1, 5, 5);
        dead->Spawn_Type = c.spawn_type;
        Child_Slots(grandparent, {nullptr, dead, dead});
        Child_Slots(dead, {first, nullptr, second, adopted});
        adopted->Parent = grandparent;   // in the dead one's slots, but another's child
        Move_Objects();
        EXPECT_EQ(MoveWorld::Table(), c.children_die ? "1" : "1 3 4 5") << c.spawn_type;
        EXPECT_EQ(grandparent->Children[1], nullptr);
        EXPECT_EQ(grandparent->Children[2], nullptr);
        EXPECT_EQ(dead->Parent, nullptr);
        EXPECT_EQ(dead->Num_Children, 0);
        EXPECT_EQ(dead->Children, nullptr);
        EXPECT_EQ(first->Parent, nullptr);
        // Killed, it leaves its own parent in its own step.
        EXPECT_EQ(adopted->Parent, c.children_die ? nullptr : grandparent);
    }
}

TEST(MovePass, LeftCtrlQWritesTheObjectList)
{
    GameFolderFixture fx;
    fx.Enter();
    NoPack = 1;
    MoveWorld world;
    world.Add(1, 9, 1);
    Total_Keys = KEY_PLANE_BYTES;
    key_table = static_cast<uint8_t *>(CheckedZalloc(Total_Keys, 1, "keys"));
    const std::string list = fx.game + "/objlist.txt";
    const auto written = [&] { return std::ifstream(list).good(); };
    key_table[16] = 1;
    Move_Objects();
    EXPECT_FALSE(written()) << "Q alone";
    key_table[16] = 0;
    key_table[128 + 29] = 1;
    Move_Objects();
    EXPECT_FALSE(written()) << "Ctrl alone";
    key_table[16] = 1;
    Move_Objects();
    EXPECT_TRUE(written());
}

// ---------------------------------------------------------------------------
// Players.
// ---------------------------------------------------------------------------

std::string Loop_Name()
{
    InstructionHandler loop = GameFuncs[28];
    return loop == Object_Loop ? "O" : loop == Player_Loop ? "P" : loop == Func_Loop ? "F" : "?";
}

// The player parts, as recording fakes: each logs what it is, the current player and the loop
// instruction it runs under.
std::string Context()
{
    return std::to_string(Registers[REG_CURRENT_PLAYER]) + Loop_Name();
}
void Fake_Mover(uint8_t argument)
{
    EXPECT_EQ(argument, 0);
    Log.push_back("move" + Context());
}
void Fake_Update()
{
    Log.push_back("update" + Context());
}
void Fake_Keys()
{
    EXPECT_EQ(CurrFuncStruct, &CurrPlayer_Ptr->Scripts);
    Log.push_back("keys" + Context());
}
void Fake_Boundary()
{
    Log.push_back("boundary" + Context());
}
// Character functions 0 and 1 of the player's list trace 1 and 2: mode m runs m before and m + 1
// after.
uint16_t Fake_Mode_Function(int32_t type, int32_t mode, bool after)
{
    EXPECT_EQ(type, 0);
    return uint16_t(mode + after);
}

struct PlayerWorld : MoveWorld {
    PlayerWorld()
    {
        Num_Player_Types = 1;
        for (uint32_t m = 0; m < NUM_PATH_MODES; m++) {
            Move_Player[m] = Fake_Mover;
            Update_Player[m] = Fake_Update;
        }
        Move_Calls.Check_Player_Key_Events = Fake_Keys;
        Move_Calls.Check_Boundary_Events = Fake_Boundary;
        Move_Calls.Player_Mode_Function = Fake_Mode_Function;
        Script(1);
        Script(2);
        Script(3);   // the player's own script
        for (PlayerSlot &slot : Players) {
            Attach(slot.Scripts);
            CurrFuncStruct = &slot.Scripts;
            Func_CallFunction(2);
        }
    }

    // A player object of slot p.
    ObjectRecord *Player_Object(int32_t p, int32_t priority = 5)
    {
        ObjectRecord *o = Give_Values(Add(OBJ_PLAYER_MOVER, priority, 0), 14);
        o->Values[13] = p;
        return o;
    }
};

TEST(PlayerObjects, FreezeChoosesWhatRuns)
{
    struct Case {
        int32_t freeze;
        const char *first, *second;   // what ran in the first and in the second frame
    };
    const Case cases[] = {
        {0, "s1 s3 keys1P s2 update1O boundary1F", "move1O s1 keys1P s2 update1O boundary1F"},
        {1, "update1O boundary1F", "update1O boundary1F"},
        {2, "boundary1F", "boundary1F"},
        {-1, "update1O boundary1F", "update1O boundary1F"},
    };
    for (const Case &c : cases) {
        PlayerWorld world;
        world.Player_Object(1);
        Players[1].Vars[Player_Freeze] = c.freeze;
        Move_Objects();
        EXPECT_EQ(MoveWorld::Seen(), c.first) << c.freeze;
        EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
        EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
        EXPECT_EQ(Players[1].Active, 1);
        Move_Objects();
        EXPECT_EQ(MoveWorld::Seen(), c.second) << c.freeze;
        EXPECT_EQ(Loop_Name(), "F");
    }
}

TEST(PlayerObjects, PathModeChoosesTheMoverAndTheAnimationStep)
{
    PlayerWorld world;
    world.Player_Object(0);
    Players[0].Vars[Player_Freeze] = 1;
    Update_Player[8] = [] { Log.push_back("debug" + Context()); };
    Players[0].Vars[Player_Path_Mode] = 8;
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "debug0O boundary0F");

    // Past the tables the player's animation scripts step instead.
    Players[0].Vars[Player_Path_Mode] = 9;
    HandBuiltFunctions animation;
    animation.Add("a", {{45, REG_TRACKER_EVENT, 77}});
    animation.Attach(Players[0].Ani_Scripts, AniFuncs.data());
    Curr_Animation = &Players[0].Ani_Scripts;
    Ani_CallFunction(0);
    Registers[REG_TRACKER_EVENT] = 0;
    Move_Objects();
    EXPECT_EQ(Registers[REG_TRACKER_EVENT], 77);
    EXPECT_EQ(MoveWorld::Seen(), "boundary0F");
}

TEST(PlayerObjects, AMoverMaySkipSlotsThroughRegisterNine)
{
    PlayerWorld world;
    world.Player_Object(0, 6);
    world.Player_Object(1, 5);
    for (PlayerSlot &slot : Players)
        slot.Vars[Player_Freeze] = 1;
    Move_Objects();
    MoveWorld::Seen();
    Players[0].Vars[Player_Freeze] = Players[1].Vars[Player_Freeze] = 0;
    Move_Player[0] = [](uint8_t) {
        Log.push_back("move" + Context());
        Registers[REG_CURRENT_PLAYER] = 1;
    };
    Move_Objects();
    std::string seen = MoveWorld::Seen();
    EXPECT_EQ(seen.substr(0, 20), "move0O s1 s3 keys0P ");
    EXPECT_EQ(seen.find("move1"), std::string::npos) << seen;
    EXPECT_EQ(Players[1].Active, 1);   // its mover was skipped, and it is marked again
    // A register 9 of -1 after a mover ends the loop too.
    Move_Player[0] = [](uint8_t) {
        Log.push_back("move" + Context());
        Registers[REG_CURRENT_PLAYER] = -1;
    };
    Move_Objects();
    seen = MoveWorld::Seen();
    EXPECT_EQ(seen.substr(0, 17), "move0O s1 keys0P ");
    EXPECT_EQ(seen.find("move1"), std::string::npos) << seen;
}

TEST(PlayerObjects, PlayerObjectsWithoutASlotOrACharacterOnlyMarkWhatTheyCan)
{
    PlayerWorld world;
    world.Player_Object(2);
    world.Player_Object(-1);
    world.Add(OBJ_PLAYER_MOVER, 3, 0);   // only the 13 common values
    Players[0].Vars[Player_Type] = 1;    // no such character
    world.Player_Object(0);
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "");
    EXPECT_EQ(Players[0].Active, 1);
    EXPECT_EQ(Players[1].Active, 0);
    Move_Objects();
    EXPECT_EQ(MoveWorld::Seen(), "");
}

TEST(PlayerObjects, KeyTablesAndWrapSizesAreThePlayers)
{
    PlayerWorld world;
    world.Player_Object(1);
    Num_KeyFlags_In_Map = 12;
    Registers[REG_KEY_MAP_ENTRIES] = 4;
    Total_Keys = KEY_PLANE_BYTES + 2 * 12;
    key_table = static_cast<uint8_t *>(CheckedZalloc(Total_Keys, 1, "keys"));
    Registers[REG_LEFT_BOUND_P1] = 100;
    Registers[REG_RIGHT_BOUND_P1] = 1124;
    Registers[REG_TOP_BOUND_P1] = -50;
    Registers[REG_BOTTOM_BOUND_P1] = 462;
    Move_Calls.Check_Player_Key_Events = [] {
        EXPECT_EQ(PlayerKeyTapTable, key_table + KEY_PLANE_BYTES + 12);
        EXPECT_EQ(PlayerKeyHoldTable, key_table + KEY_PLANE_BYTES + 16);
        Log.push_back("keys");
    };
    Move_Objects();
    EXPECT_EQ(Registers[REG_WRAP_WIDTH_P1], 1024);
    EXPECT_EQ(Registers[REG_WRAP_HEIGHT_P1], 512);
    EXPECT_EQ(MoveWorld::Seen(), "s1 s3 keys s2 update1O boundary1F");
}

TEST(PlayerObjects, TheCameraFollowsWhenThePlayerAsksForIt)
{
    PlayerWorld world;
    world.Player_Object(1);
    Registers[REG_RIGHT_BOUND_P1] = Registers[REG_BOTTOM_BOUND_P1] = 10000;
    Players[1].Vars[Player_X_Pos] = 500;
    Players[1].Vars[Player_VP_XPan] = 3;
    Players[1].Constants[2] = 100;   // the window's right edge
    Players[1].Constants[5] = 1000;  // the largest step
    Move_Objects();
    EXPECT_EQ(Registers[REG_VIEW_X_P1], 0);
    Players[1].Vars[Player_Flags] = 0x10;
    Move_Objects();
    EXPECT_EQ(Registers[REG_VIEW_X_P1], 403);
}

// An object of type 9001 builds the cube world first whenever no level runs (register 7 is 0),
// then moves it.
TEST(MovePass, CubeWorldObjectsBuildTheWorldWhileNoLevelRunsThenMoveIt)
{
    MoveWorld world;
    Move_Calls.CubeWorld_Init = [] {
        Log.push_back("init");
        Registers[REG_LEVEL_STATE] = 1;
    };
    Move_Calls.Cubeworld_Move = [] { Log.push_back("move"); };
    world.Add(OBJ_CUBE_WORLD, 0, 0);
    world.Add(OBJ_CUBE_WORLD, 0, 0);
    Registers[REG_LEVEL_STATE] = 0;
    Move_Objects();
    EXPECT_EQ(Log, (std::vector<std::string>{"init", "move", "move"}));
}

} // namespace
