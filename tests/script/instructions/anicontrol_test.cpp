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

using W = ScriptWorld;

constexpr int32_t SET_FRAME = 80, DELAY = 81, BREAK = 79;
constexpr int32_t REG = 0x40000000;
constexpr int32_t PLAYER_OBJECT = 9996;

// Thirteen live objects of type 1 and both players, every animation scheduler on one list of
// hand-built scripts. Scripts 0-4 set frame 10 + k, then wait; type 1's list is {3, 1}; player 0
// has character 0 (function base 2, list {4, 1}) and its player object at table position 0.
struct AniWorld {
    W world{13};
    HandBuiltFunctions scripts;
    CharacterType character{};

    AniWorld()
    {
        for (int32_t k = 0; k < 5; k++)
            scripts.Add("a" + std::to_string(k), {{SET_FRAME, 10 + k}, {DELAY, 1000}});
        Resize_Object_Types(2);
        EnemyDefs[1].Num_Animations = 2;
        EnemyDefs[1].Animations = static_cast<uint16_t *>(CheckedZalloc(2, sizeof(uint16_t), "test"));
        EnemyDefs[1].Animations[0] = 3;
        EnemyDefs[1].Animations[1] = 1;
        character.Func_Base = 2;
        character.Num_Animations = 2;
        Player_Info = &character;
        Num_Player_Types = 1;
        Players[0].Type = 0;
        Players[0].Vars[Player_Type] = 0;
        Players[0].Ani_List = static_cast<uint16_t *>(CheckedZalloc(2, sizeof(uint16_t), "test"));
        Players[0].Ani_List[0] = 4;
        Players[0].Ani_List[1] = 1;
        Resize_Object_Values(*Object[0], 14);
        Object[0]->Values[ObjValue_Type] = PLAYER_OBJECT;
        Object[0]->Values[13] = 0;
    }

    // Call after the last script is added: adding moves the list.
    void Attach()
    {
        for (uint32_t i = 0; i < 13; i++)
            scripts.Attach(Object[i]->Ani_Scripts, nullptr);
        for (PlayerSlot &p : Players)
            scripts.Attach(p.Ani_Scripts, nullptr);
    }

    // The caller: a script of object `position`'s mover scheduler (or the scheduler given).
    static void Caller(uint32_t position, FuncStruct *scheduler = nullptr)
    {
        RealCurrObj = CurrObj = Object[position];
        CurrObjValues = CurrObj->Values;
        CurrFuncStruct = RunningFuncStruct = scheduler ? scheduler : &Object[position]->Mover_Scripts;
        CurrFuncID = 0;
    }

    static void Step(AniFuncStruct &a)
    {
        Curr_Animation = &a;
        Process_Animation();
    }
};

// Whether the started script's first instruction (its frame) ran within the instruction.
TEST(AnimationRunRules, ScriptsRunAtOnceOrWaitForTheTargetsTurn)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        int32_t operand;
        uint32_t caller, target;
        FuncStruct *scheduler;
        bool ran;
    };
    const Case cases[] = {
        {"334 on a later object", Func_Set_Obj_Animation, 1, 10, 12, nullptr, false},
        {"334 on an earlier object", Func_Set_Obj_Animation, 1, 10, 8, nullptr, true},
        {"334 on itself", Func_Set_Obj_Animation, 1, 10, 10, nullptr, true},
        {"335 on a later object", Func_Add_Obj_Animation, 1, 10, 12, nullptr, false},
        {"338 on an earlier object", Func_Add_Obj_Animation_From_List, 1, 10, 8, nullptr, true},
        {"813 from a mover on a later object", Func_Add_Obj_Animation_With_Offset, 1, 10, 12, nullptr, true},
        {"813 from the collision scripts", Func_Add_Obj_Animation_With_Offset, 1, 10, 8, &CollideObject, false},
        {"813 from the projectile collision scripts", Func_Add_Obj_Animation_With_Offset, 1, 10, 8, &PCollideObject,
         false},
        {"815 from a mover on a later object", Func_Add_Obj_Animation_From_List_With_Offset, 1, 10, 12, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AniWorld world;
        world.Attach();
        AniWorld::Caller(c.caller, c.scheduler);
        LockedObject3 = Object[c.target];
        W::Run(c.handler, {0, c.operand, 7, 8});
        const AniFuncStruct &a = Object[c.target]->Ani_Scripts;
        ASSERT_EQ(a.SlotCount, 1);
        EXPECT_EQ(a.SlotFunctions[0], 1);
        EXPECT_EQ(a.Frames[0], c.ran ? 11 : 0);
        // The caller's state is back.
        EXPECT_EQ(CurrObj, Object[c.caller]);
        EXPECT_EQ(CurrFuncStruct, c.scheduler ? c.scheduler : &Object[c.caller]->Mover_Scripts);
        // A scheduled script runs in its object's turn.
        if (!c.ran) {
            AniWorld::Step(Object[c.target]->Ani_Scripts);
            EXPECT_EQ(a.Frames[0], 11);
        }
    }
}

TEST(AnimationRunRules, PlayersFollowTheirObjectsPositionAndAddAlwaysWaits)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        int32_t operand;
        uint32_t player;
        int script;
        bool ran;
    };
    const Case cases[] = {
        {"340 after the pass", Func_Set_Chr_Animation, 2, 0, 2, true},
        {"341 after the pass", Func_Add_Chr_Animation, 2, 0, 2, false},
        {"343 after the pass", Func_Set_Chr_Animation_From_List, 1, 0, 1, true},
        {"344 after the pass", Func_Add_Chr_Animation_From_List, 0, 0, 4, false},
        {"957 relative to the character", Func_Set_Chr_Specific_Animation, 1, 0, 3, true},
        {"340 on a player without an object", Func_Set_Chr_Animation, 2, 1, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AniWorld world;
        world.Attach();
        AniWorld::Caller(12, &GameFuncStruct);
        LockedPlayer3 = &Players[c.player];
        W::Run(c.handler, {0, c.operand});
        const AniFuncStruct &a = Players[c.player].Ani_Scripts;
        ASSERT_EQ(a.SlotCount, 1);
        EXPECT_EQ(a.SlotFunctions[0], c.script);
        EXPECT_EQ(a.Frames[0], c.ran ? 10 + c.script : 0);
        EXPECT_EQ(CurrFuncStruct, &GameFuncStruct);
    }
}

TEST(AnimationRunRules, ReplacingFromThePlayersOwnAnimationRunsTheNewScriptAndEndsTheCallersTurn)
{
    AniWorld world;
    const uint16_t caller = world.scripts.Add("caller", {{340, 2}, {SET_FRAME, 99}, {DELAY, 1000}});
    world.Attach();
    AniWorld::Caller(12, &GameFuncStruct);
    LockedPlayer3 = &Players[0];
    Curr_Animation = &Players[0].Ani_Scripts;
    Ani_CallFunction(caller);
    AniWorld::Step(Players[0].Ani_Scripts);
    const AniFuncStruct &a = Players[0].Ani_Scripts;
    ASSERT_EQ(a.SlotCount, 1);
    EXPECT_EQ(a.SlotFunctions[0], 2);
    EXPECT_EQ(a.Frames[0], 12);
}

TEST(AnimationReplace, SameScriptInSlotZeroIsKeptOtherwiseEverySlotStops)
{
    AniWorld world;
    world.Attach();
    AniWorld::Caller(10);
    LockedObject3 = Object[12];
    AniFuncStruct &a = Object[12]->Ani_Scripts;
    Curr_Animation = &a;
    Ani_CallFunction(1);
    Ani_CallFunction(2);
    a.SlotInstructions[0] = 1;
    W::Run(Func_Set_Obj_Animation, {334, 1});
    ASSERT_EQ(a.SlotCount, 2);
    EXPECT_EQ(a.SlotFunctions[1], 2);
    EXPECT_EQ(a.SlotInstructions[0], 1);

    // The offset words are compared whole: 300 is stored as 44 and never matches.
    for (int round = 0; round < 2; round++) {
        W::Run(Func_Set_Obj_Animation_With_Offset, {812, 1, 300, 5});
        ASSERT_EQ(a.SlotCount, 1);
        EXPECT_EQ(a.XOffsets[0], 44);
        EXPECT_EQ(a.YOffsets[0], 5);
        EXPECT_EQ(a.SlotInstructions[0], 0) << round;
        a.SlotInstructions[0] = 1;
    }
    W::Run(Func_Set_Obj_Animation_With_Offset, {812, 1, 44, 5});
    EXPECT_EQ(a.SlotInstructions[0], 1);
    W::Run(Func_Set_Obj_Animation_From_List_With_Offset, {814, 1, 44, 5});
    EXPECT_EQ(a.SlotInstructions[0], 1);

    // A script past the bank: everything stops and nothing starts.
    W::Run(Func_Set_Obj_Animation, {334, 50});
    EXPECT_EQ(a.SlotCount, 0);
}

TEST(AnimationStop, FreesEverySlotOfTheScriptAndEndsTheTurnOfAStoppedCaller)
{
    AniWorld world;
    const uint16_t self = world.scripts.Add("self", {{336, 5}, {SET_FRAME, 55}, {DELAY, 1000}});
    ASSERT_EQ(self, 5);
    world.Attach();
    AniWorld::Caller(10);
    LockedObject3 = Object[10];
    AniFuncStruct &a = Object[10]->Ani_Scripts;
    Curr_Animation = &a;
    Ani_CallFunction(1);
    Ani_CallFunction(self);
    AniWorld::Step(a);
    ASSERT_EQ(a.SlotCount, 2);
    EXPECT_EQ(a.SlotFunctions[1], FREE_SLOT);
    EXPECT_EQ(a.Frames[1], 0);
    EXPECT_EQ(a.Frames[0], 11);

    // From another scheduler, by list entry: the slot count stays.
    AniWorld::Caller(3);
    W::Run(Func_Stop_Obj_Animation_From_List, {339, 1});
    EXPECT_EQ(a.SlotCount, 2);
    EXPECT_EQ(a.SlotFunctions[0], FREE_SLOT);

    // Player forms stop nothing on a slot without a character.
    LockedPlayer3 = &Players[1];
    Players[1].Type = 255;
    Curr_Animation = &Players[1].Ani_Scripts;
    Ani_CallFunction(4);
    W::Run(Func_Stop_Chr_Animation_From_List, {345, 0});
    W::Run(Func_Stop_Chr_Specific_Animation, {959, 2});
    EXPECT_EQ(Players[1].Ani_Scripts.SlotFunctions[0], 4);
    LockedPlayer3 = &Players[0];
    Curr_Animation = &Players[0].Ani_Scripts;
    Ani_CallFunction(4);
    W::Run(Func_Stop_Chr_Specific_Animation, {959, 2});
    EXPECT_EQ(Players[0].Ani_Scripts.SlotFunctions[0], FREE_SLOT);
}

// The step loop takes the lock by position, the add and the stop straight, and hands the add or
// stop to its handler where a script would start at once or the target is the running scheduler.
// Each case runs as object 10's animation script: two records, then frame 77 (the caller's turn
// went on) and a wait; lock slot 3 holds the target (object 12 for the lock cases), object 12
// already runs script 2, object 8 nothing.
TEST(AnimationControlInTheStepLoop, StraightAndHandedOverFormsLeaveWhatTheHandlerLeaves)
{
    constexpr int32_t LOCK_BY_POSITION = 138, ADD = 335, STOP = 336, CALLER = 5;
    // A lock of no slot (selector 9): changes nothing.
    const std::vector<int32_t> NOTHING = {LOCK_BY_POSITION, 9, 0};
    struct Case {
        const char *name;
        std::vector<int32_t> first, second;
        uint32_t target;
        std::vector<int> slots; // the target's slot functions and frames after it
        std::vector<int> frames;
        bool callerWentOn;
        uint32_t running = 10; // the object whose turn it is
    };
    const Case cases[] = {
        {"add on a later object waits", {ADD, 1}, NOTHING, 12, {2, 1}, {0, 0}, true},
        {"add by register", {ADD, REG | 300}, NOTHING, 12, {2, 3}, {0, 0}, true},
        {"add of a script it runs changes nothing", {ADD, 2}, NOTHING, 12, {2}, {0}, true},
        {"add past the list changes nothing", {ADD, 40}, NOTHING, 12, {2}, {0}, true},
        // An add that takes no slot changes nothing where the handler would have started it.
        {"add past the list on an earlier object changes nothing", {ADD, 40}, NOTHING, 8, {}, {}, true},
        {"add of the caller's own script on its scheduler changes nothing", {ADD, CALLER}, NOTHING, 10, {CALLER},
         {77}, true},
        {"add on an earlier object runs at once", {ADD, 1}, NOTHING, 8, {1}, {11}, true},
        {"add on the caller's own scheduler", {ADD, 1}, NOTHING, 10, {CALLER, 1}, {77, 11}, true},
        // Scheduled, it runs later in the same pass.
        {"add on the caller's own scheduler in an earlier object's turn", {ADD, 1}, NOTHING, 10, {CALLER, 1},
         {77, 11}, true, 3},
        {"stop on another object", {STOP, 2}, NOTHING, 12, {FREE_SLOT}, {0}, true},
        {"stop of a script not running", {STOP, 1}, NOTHING, 12, {2}, {0}, true},
        {"stop of the caller itself ends its turn", {STOP, CALLER}, NOTHING, 10, {FREE_SLOT}, {0}, false},
        {"lock by position, then add", {LOCK_BY_POSITION, 2, REG | 301}, {ADD, 1}, 8, {1}, {11}, true},
        {"lock of no slot, then add", NOTHING, {ADD, 1}, 12, {2, 1}, {0, 0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AniWorld world;
        ASSERT_EQ(world.scripts.Add("caller", {c.first, c.second, {SET_FRAME, 77}, {DELAY, 1000}}), CALLER);
        world.Attach();
        AniWorld::Caller(10);
        RealCurrObj = Object[c.running];
        LockedObject3 = Object[c.first[0] == LOCK_BY_POSITION ? 12 : c.target];
        Registers[300] = 3;
        Registers[301] = 8;
        Curr_Animation = &Object[12]->Ani_Scripts;
        Ani_CallFunction(2);
        AniFuncStruct &caller = Object[10]->Ani_Scripts;
        Curr_Animation = &caller;
        Ani_CallFunction(CALLER);
        AniWorld::Step(caller);

        const AniFuncStruct &a = Object[c.target]->Ani_Scripts;
        ASSERT_EQ(a.SlotCount, c.slots.size());
        for (size_t s = 0; s < c.slots.size(); s++) {
            EXPECT_EQ(a.SlotFunctions[s], c.slots[s]) << s;
            EXPECT_EQ(a.Frames[s], c.frames[s]) << s;
        }
        EXPECT_EQ(caller.SlotCount > 0 && caller.Frames[0] == 77, c.callerWentOn);
        // The caller's state is back.
        EXPECT_EQ(Curr_Animation, &caller);
        EXPECT_EQ(CurrObj, Object[10]);
        EXPECT_EQ(CurrFuncStruct, &caller);
    }
}

// The add and stop the loop takes straight change the target's slots as the scheduler's own calls
// do, every per-slot value included: run on object 12 by a script of object 10, beside the same call
// on object 11 in the same state. Free slots keep stale values (as a function that ended leaves
// them), and four slots fill the first block the arrays get.
TEST(AnimationControlInTheStepLoop, StraightAddAndStopChangeEverySlotValueAsTheSchedulerCalls)
{
    constexpr int32_t ADD = 335, STOP = 336;
    constexpr uint16_t FREE = FREE_SLOT;
    struct Case {
        const char *name;
        std::vector<uint16_t> functions; // the target's slots before
        int32_t op, script;
    };
    const Case cases[] = {
        {"add takes the lowest free slot afresh", {2, FREE, FREE, 3}, ADD, 1},
        {"add past a full block grows the arrays", {0, 2, 3, 4}, ADD, 1},
        {"add on no slots", {}, ADD, 1},
        {"add of a script a later slot runs", {FREE, 2}, ADD, 2},
        {"stop frees every slot of the script", {2, 1, 2, FREE}, STOP, 2},
        {"stop on no slots", {}, STOP, 2},
    };
    // Stale values in every slot (Fill_Animation), then the case's functions.
    const auto prepare = [](AniFuncStruct &a, const std::vector<uint16_t> &functions) {
        Fill_Animation(a, uint8_t(functions.size()), 0, 20);
        for (size_t s = 0; s < functions.size(); s++)
            a.SlotFunctions[s] = functions[s];
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AniWorld world;
        ASSERT_EQ(world.scripts.Add("caller", {{c.op, c.script}, {SET_FRAME, 77}, {DELAY, 1000}}), 5);
        world.Attach();
        AniWorld::Caller(10);
        AniFuncStruct &target = Object[12]->Ani_Scripts, &twin = Object[11]->Ani_Scripts;
        prepare(target, c.functions);
        prepare(twin, c.functions);
        Curr_Animation = &twin;
        if (c.op == ADD)
            Ani_CallFunction(uint16_t(c.script));
        else
            Ani_StopFunction(uint16_t(c.script));
        LockedObject3 = Object[12];
        AniFuncStruct &caller = Object[10]->Ani_Scripts;
        Curr_Animation = &caller;
        Ani_CallFunction(5);
        AniWorld::Step(caller);
        EXPECT_EQ(caller.Frames[0], 77); // the caller went on: the form was taken straight

        EXPECT_EQ(target.SlotCapacity, twin.SlotCapacity);
        Expect_Same_Animation_Slots(target, twin);
    }
}

// A fault in a form the loop takes straight names the script and the line of its instruction.
TEST(AnimationControlInTheStepLoopDeathTest, AFaultNamesTheLineOfTheStraightForm)
{
    AniWorld world;
    const uint16_t caller =
        world.scripts.Add("caller", {{335, 1}, {138, 2, 4000}, {DELAY, 1000}}, {20, 21, 22}, "funcs/menu.def");
    world.Attach();
    AniWorld::Caller(10);
    LockedObject3 = Object[12];
    AniFuncStruct &a = Object[10]->Ani_Scripts;
    Curr_Animation = &a;
    Ani_CallFunction(caller);
    EXPECT_EXIT(AniWorld::Step(a), testing::ExitedWithCode(1),
                "Function:\ncaller\nfuncs/menu.def\n\nApproximate Line Number:\n21\n\n"
                "Error:\nObject table position 4000 is not in use\n");
}

// The lock by position fills the slots its selector names, through its handler and in the step
// loop alike: every selector (the ones past 6 name none, and read no position), by constant and by
// register, at the edges of the used table (register 254).
TEST(AnimationControlInTheStepLoop, LockByPositionFillsTheSelectedSlotsInTheLoopAsItsHandlerDoes)
{
    constexpr int32_t LOCK_BY_POSITION = 138;
    struct Case {
        int32_t selector, position;
        bool s1, s2, s3;
        int32_t inUse = 13;
    };
    const Case cases[] = {
        {0, 12, true, false, false},  {1, 12, false, true, false}, {2, 12, false, false, true},
        {3, 12, true, true, false},   {4, 12, false, true, true},  {5, 12, true, false, true},
        {6, 12, true, true, true},    {7, 4000, false, false, false}, {-1, 4000, false, false, false},
        {REG | 300, 4000, false, false, false}, // a selector written as a register names none
        {6, REG | 301, true, true, true},       // the position in a register (8)
        {2, 0, false, false, true, 1},          // the only object in use
        {2, 4095, false, false, true, 4096},    // the last place of the table
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << ", position " << c.position);
        const int32_t position = c.position == (REG | 301) ? 8 : c.position;
        const auto expect = [&] {
            EXPECT_EQ(LockedObject, c.s1 ? Object[position] : Object[1]);
            EXPECT_EQ(LockedObject2, c.s2 ? Object[position] : Object[1]);
            EXPECT_EQ(LockedObject3, c.s3 ? Object[position] : Object[1]);
        };
        AniWorld world;
        ASSERT_EQ(world.scripts.Add("lock", {{LOCK_BY_POSITION, c.selector, c.position}, {SET_FRAME, 77}, {DELAY, 1000}}), 5);
        world.Attach();
        AniWorld::Caller(10);
        Registers[REG_OBJECTS_IN_USE] = c.inUse;
        Registers[300] = 0;
        Registers[301] = 8;
        LockedObject = LockedObject2 = LockedObject3 = Object[1];
        W::Run(Func_LockObject_By_Register, {LOCK_BY_POSITION, c.selector, c.position});
        expect();
        LockedObject = LockedObject2 = LockedObject3 = Object[1];
        AniFuncStruct &a = Object[10]->Ani_Scripts;
        Curr_Animation = &a;
        Ani_CallFunction(5);
        AniWorld::Step(a);
        EXPECT_EQ(a.Frames[0], 77); // the script went on after the lock
        expect();
    }
}

// A position outside the used table stops the script in the loop as in the handler, wherever
// register 254 stands (negative, 0, past the table).
TEST(AnimationControlInTheStepLoopDeathTest, LockByPositionOutsideTheUsedTable)
{
    struct Case {
        int32_t position, inUse;
        const char *report;
    };
    const Case cases[] = {
        {0, -1, "Object table position 0 is not in use"},
        {0, 0, "Object table position 0 is not in use"},
        {13, 13, "Object table position 13 is not in use"},
        {4096, 5000, "Object table position 4096 is not in use"},
        {REG | 301, 13, "Object table position -2 is not in use"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        AniWorld world;
        const uint16_t lock = world.scripts.Add("lock", {{138, 1, c.position}, {DELAY, 1000}}, {7, 8}, "funcs/lock.def");
        world.Attach();
        AniWorld::Caller(10);
        Registers[REG_OBJECTS_IN_USE] = c.inUse;
        Registers[301] = -2;
        AniFuncStruct &a = Object[10]->Ani_Scripts;
        Curr_Animation = &a;
        Ani_CallFunction(lock);
        EXPECT_EXIT(AniWorld::Step(a), testing::ExitedWithCode(1),
                    std::string("Function:\nlock\nfuncs/lock.def\n\nApproximate Line Number:\n7\n\nError:\n") +
                        c.report + "\n");
    }
}

// Script 5 is the old one; script 6 sets frame 4 at instruction 3 and frame 6 at instruction 7.
struct ListWorld : AniWorld {
    ListWorld()
    {
        scripts.Add("old", {{BREAK}, {BREAK}, {BREAK}, {BREAK}, {BREAK}, {BREAK}, {BREAK}, {BREAK}, {BREAK}});
        scripts.Add("new", {{BREAK}, {BREAK}, {BREAK}, {SET_FRAME, 4}, {BREAK}, {BREAK}, {BREAK}, {SET_FRAME, 6},
                            {BREAK}});
        Attach();
        LockedPlayer3 = &Players[0];
        Players[0].Ani_List[0] = 5;
    }
};

TEST(ChangePlayerAnimations, SwitchedSlotsKeepTheirPlaceAndShowTheFrameOfTheNewScript)
{
    ListWorld world;
    AniFuncStruct &a = Players[0].Ani_Scripts;
    Curr_Animation = &a;
    Ani_GrowFuncStruct();
    Ani_GrowFuncStruct();
    Ani_GrowFuncStruct();
    const uint16_t at[3] = {5, 0, 1};
    const uint16_t running[3] = {5, 1, 5};
    for (int s = 0; s < 3; s++) {
        a.SlotFunctions[s] = running[s];
        a.SlotInstructions[s] = at[s];
        a.Frames[s] = 77;
    }
    W::Run(Func_Change_Player_Animations, {322, 3, 0, 6, 1});
    EXPECT_EQ(Players[0].Ani_List[0], 6);
    EXPECT_EQ(a.SlotFunctions[0], 6);
    EXPECT_EQ(a.SlotInstructions[0], 5);
    EXPECT_EQ(a.Frames[0], 4);
    EXPECT_EQ(a.SlotFunctions[1], 1);
    EXPECT_EQ(a.Frames[1], 77);
    // Nothing before instruction 1: the last frame setting of the script.
    EXPECT_EQ(a.SlotFunctions[2], 6);
    EXPECT_EQ(a.Frames[2], 6);

    // Without the flag only the list changes.
    W::Run(Func_Change_Player_Animations, {322, 3, 0, 2, 0});
    EXPECT_EQ(Players[0].Ani_List[0], 2);
    EXPECT_EQ(a.SlotFunctions[0], 6);
}

TEST(ChangePlayerAnimations, SourcesAndTheStopAtTheFirstUnchangedEntry)
{
    struct Case {
        const char *name;
        int32_t source;
        uint16_t expected;
    };
    const Case cases[] = {
        {"constant", 3, 3},
        {"relative to the character", -1, 1},
        {"another list entry", REG | 1, 1},
        {"a player value", 0x20000000 | 7, 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListWorld world;
        Players[0].Constants[7] = 42;
        W::Run(Func_Change_Player_Animations, {322, 3, 0, c.source, 0});
        EXPECT_EQ(Players[0].Ani_List[0], c.expected);
    }
    ListWorld world;
    Players[0].Ani_List[0] = 12;
    W::Run(Func_Change_Player_Animations, {322, 6, 0, 12, 0, 1, 13, 0});
    EXPECT_EQ(Players[0].Ani_List[1], 1);
    // Earlier triples are seen by later ones.
    W::Run(Func_Change_Player_Animations, {322, 6, 0, 3, 0, 1, REG | 0, 0});
    EXPECT_EQ(Players[0].Ani_List[1], 3);
    // A character-relative source without a loaded character changes nothing at all.
    Players[0].Vars[Player_Type] = 5;
    W::Run(Func_Change_Player_Animations, {322, 6, 0, 2, 0, 1, -1, 0});
    EXPECT_EQ(Players[0].Ani_List[0], 3);
}

// Runs a one-instruction animation script (then a long wait) on object 10's scheduler.
AniFuncStruct &Run_One(AniWorld &world, std::initializer_list<int32_t> record)
{
    world.scripts.Add("one", {std::vector<int32_t>(record), {DELAY, 1000}});
    world.Attach();
    AniWorld::Caller(10);
    AniFuncStruct &a = Object[10]->Ani_Scripts;
    Curr_Animation = &a;
    Ani_CallFunction(world.scripts.Count() - 1);
    AniWorld::Step(a);
    return a;
}

TEST(AnimationFrames, EverySourceOfTheFrame)
{
    struct Case {
        const char *name;
        std::initializer_list<int32_t> record;
        int16_t frame;
    };
    const Case cases[] = {
        {"constant", {80, 9}, 9},
        {"current object", {379, 5}, 31},
        {"locked object", {380, 5}, 32},
        {"current player", {381, 12}, 33},
        {"locked player", {382, 12}, 34},
        {"register", {472, 300}, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AniWorld world;
        Object[10]->Values[5] = 31;
        Object[2]->Values[5] = 32;
        LockedObject = Object[2];
        Make_Player_Current(0);
        Players[0].Constants[12] = 33;
        Players[1].Constants[12] = 34;
        LockedPlayer = &Players[1];
        Registers[300] = -2;
        AniFuncStruct &a = Run_One(world, c.record);
        EXPECT_EQ(a.Frames[0], c.frame);
    }
}

TEST(AnimationFrames, ReadingFramesOfAnySchedulerAsUnsigned)
{
    AniWorld world;
    Make_Player_Current(1);
    LockedObject = Object[3];
    LockedPlayer = &Players[0];
    const struct {
        InstructionHandler handler;
        AniFuncStruct *a;
    } cases[] = {{Ani_Get_Frame_CurrObj, &Object[10]->Ani_Scripts},
                 {Ani_Get_Frame_LockedObj, &Object[3]->Ani_Scripts},
                 {Ani_Get_Frame_LockedPlayer, &Players[0].Ani_Scripts},
                 {Ani_Get_Frame_CurrPlayer, &Players[1].Ani_Scripts}};
    world.Attach();
    AniWorld::Caller(10);
    for (const auto &c : cases) {
        Curr_Animation = c.a;
        Ani_GrowFuncStruct();
        Ani_GrowFuncStruct();
        c.a->Frames[1] = -1;
        Registers[300] = 0;
        W::Run(c.handler, {0, 1, 300});
        EXPECT_EQ(Registers[300], 65535);
    }
    Registers[301] = 5;
    Run_One(world, {1560, 301});
    EXPECT_EQ(Registers[301], 0);
}

TEST(AnimationDelays, FixedDelaysHoldTheSlotUntilTheirFrame)
{
    AniWorld world;
    world.scripts.Add("paced", {{SET_FRAME, 1}, {DELAY, 3}, {SET_FRAME, 2}, {DELAY, 1000}});
    world.Attach();
    AniFuncStruct &a = Object[10]->Ani_Scripts;
    Curr_Animation = &a;
    Ani_CallFunction(5);
    std::string frames;
    for (int f = 0; f < 5; f++) {
        AniWorld::Step(a);
        frames += std::to_string(a.Frames[0]);
    }
    EXPECT_EQ(frames, "11122");
}

// A pause as the script's last instruction frees the slot in the same turn (script 0xFFFF,
// instruction 0), for the fixed and the relative forms alike.
TEST(AnimationDelays, APauseAsTheLastInstructionFreesTheSlot)
{
    const std::vector<int32_t> pauses[] = {{DELAY, 3}, {82, 0, 256}, {950, 1, 0, 256}};
    for (const std::vector<int32_t> &pause : pauses) {
        SCOPED_TRACE(pause[0]);
        AniWorld world;
        world.scripts.Add("last", {{SET_FRAME, 7}, pause});
        world.Attach();
        Make_Player_Current(0);
        AniWorld::Caller(10);
        AniFuncStruct &a = Object[10]->Ani_Scripts;
        // Without the stop the hand-built list appends: the pause is the last instruction.
        a.FunctionList[5].Count = 2;
        Curr_Animation = &a;
        Ani_CallFunction(5);
        AniWorld::Step(a);
        ASSERT_EQ(a.SlotCount, 1);
        EXPECT_EQ(a.Frames[0], 7);
        EXPECT_EQ(a.SlotFunctions[0], FREE_SLOT);
        EXPECT_EQ(a.SlotInstructions[0], 0);
    }
}

TEST(AnimationDelays, RelativeDelaysPaceBySpeedAndCarryTheRemainder)
{
    struct Case {
        int32_t speed;
        const char *advances; // per frame after the first, over eight frames
    };
    const Case cases[] = {{192, "01110111"}, {384, "11111111"}, {0, "11111111"}, {-192, "01110111"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        AniWorld world;
        std::initializer_list<std::vector<int32_t>> body = {{82, 0, 256}, {82, 0, 256}, {82, 0, 256}, {82, 0, 256},
                                                            {82, 0, 256}, {82, 0, 256}, {82, 0, 256}, {82, 0, 256},
                                                            {82, 0, 256}, {82, 0, 256}};
        world.scripts.Add("paced", body);
        world.Attach();
        Make_Player_Current(0);
        Players[0].Vars[Player_X_Vel] = c.speed;
        AniFuncStruct &a = Object[10]->Ani_Scripts;
        Curr_Animation = &a;
        Ani_CallFunction(5);
        AniWorld::Step(a);
        std::string advances;
        for (int f = 0; f < 8; f++) {
            const uint16_t before = a.SlotInstructions[0];
            AniWorld::Step(a);
            advances += a.SlotInstructions[0] != before ? "1" : "0";
        }
        EXPECT_EQ(advances, c.advances);
    }
}

TEST(AnimationDelays, StepsAndThresholdsOfEveryForm)
{
    struct Case {
        const char *name;
        std::initializer_list<int32_t> record;
        int16_t step;
        uint16_t threshold;
    };
    const Case cases[] = {
        {"register, size plus amount", {1178, 300, 20, 50}, 120, 50},
        {"player Y", {83, 5, 60}, 15, 60},
        {"player path", {84, 0, 70}, 3, 70},
        {"player value", {949, 12, 1, 80}, 8, 80},
        {"object value", {950, 5, 2, 90}, 11, 90},
        {"player value frames", {1392, 12}, 1, 7},
        {"object value frames", {1393, 5}, 1, 0xFFF7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AniWorld world;
        Registers[300] = -100;
        Make_Player_Current(0);
        Players[0].Vars[Player_Y_Vel] = -10;
        Players[0].Vars[Player_Path_Vel] = 3;
        Players[0].Constants[12] = 7;
        Object[10]->Values[5] = -9;
        AniFuncStruct &a = Run_One(world, c.record);
        EXPECT_EQ(a.DelaySteps[0], c.step);
        EXPECT_EQ(a.DelayThresholds[0], c.threshold);
        EXPECT_EQ(a.SlotInstructions[0], 1);
    }
}

TEST(AnimationControlDeathTest, BadListsSlotsAndPlacesStopTheScript)
{
    const FaultCase cases[] = {
        {"type list index", Func_Set_Obj_Animation_From_List, 2, 0, 0, "Object type 1 has no animation 2"},
        {"negative list index", Func_Stop_Obj_Animation_From_List, REG | 300, 0, 0, "Object type 1 has no animation -1"},
        {"player list index", Func_Add_Chr_Animation_From_List, 2, 0, 0, "Character 0 has no animation 2"},
        {"frame slot", Ani_Get_Frame_LockedObj, 0, 300, 0, "Animation slot 0 is out of range"},
        {"outside an animation", Ani_Set_Frame, 1, 0, 0, "Ani_Set_Frame can only run in an animation script"},
        {"delay outside", Ani_Set_Delay_Relative_Player_X, 1, 0, 0,
         "Ani_Set_Delay_Relative_Player_X can only run in an animation script"},
    };
    ExpectFaults(cases, [] {
        AniWorld *world = new AniWorld; // kept: the character it holds stays loaded
        world->Attach();
        AniWorld::Caller(1);
        Make_Player_Current(0);
        LockedObject = Object[1];
        LockedObject3 = Object[1];
        LockedPlayer3 = &Players[0];
        Registers[300] = -1;
    });
}

} // namespace
