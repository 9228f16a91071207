// Spawning objects of loaded types: values from spawn strings, the default priority, the first
// animation and the scripts, reset copies, and the refused spawns.
#include "objects/spawn/spawn.h"

#include "base/base.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Type 1 with the spawn strings, priority 33, mover script 1, drawer script 0 and animation 2;
// two objects are used. The records' schedulers see three functions in each list.
struct OrdinaryWorld {
    // Built before the constructor body runs, so the object tables it sets up exist when the loop
    // at the end writes into Object and ResetObject.
    ScriptWorld world{2};
    explicit OrdinaryWorld(const std::vector<std::string> &spawns, int32_t rule = 0)
    {
        // Zeroing both counts lets each test compare them against its own spawns alone.
        Num_Spawned_Objects = 0;
        Num_Of_Reset_Objects = 0;
        // Two types, 0 and 1, so type 2 is past the table and the refusal reports 2 loaded.
        Resize_Object_Types(2);
        EnemyDef &type = EnemyDefs[1];
        type.Priority = 33;
        type.Offscreen_Rule = rule;
        type.Mover_Callback = MoverFuncs[0];
        type.Mover_Script = 1;
        type.Drawer_Script = 0;
        type.Num_Spawn_Strings = uint32_t(spawns.size());
        // One pointer more than there are strings, zeroed, so the list ends in a null and the
        // allocation is not empty when there are no spawn strings.
        type.Spawn_Strings = static_cast<char **>(CheckedZalloc(spawns.size() + 1, sizeof(char *), "test"));
        for (size_t s = 0; s < spawns.size(); s++)
            type.Spawn_Strings[s] = CopyText(spawns[s].c_str());
        type.Num_Animations = 1;
        type.Animations = static_cast<uint16_t *>(CheckedZalloc(1, sizeof(uint16_t), "test"));
        type.Animations[0] = 2;
        // Only the first eight records of each table get the count; the tests go no further than
        // Object[3] and ResetObject[1], and mover 1, drawer 0 and animation 2 are all below 3.
        for (ObjectRecord **table : {Object, ResetObject})
            for (uint32_t i = 0; i < 8; i++)
                for (FuncStruct *fs : {static_cast<FuncStruct *>(&table[i]->Ani_Scripts), &table[i]->Mover_Scripts,
                                       &table[i]->Drawer_Scripts})
                    fs->FunctionCount = 3;
    }
    ~OrdinaryWorld() { Resize_Object_Types(0); }

    // Every spawn lands at (100, 200) with 5 and 6 as its further arguments, which come back as
    // base values 5 and 6.
    static void Spawn(int32_t type, std::vector<int32_t> params, int32_t priority = SPAWN_DEFAULT_PRIORITY)
    {
        SpawnObject(type, 100, 200, priority, 5, 6, params.data(), uint32_t(params.size()));
    }
};

TEST(SpawnOrdinary, SpawnStringsGiveTheValuesFrom13On)
{
    // Traced with X 100, Y 200 and parameters {7, 9}: X+16 gives 116, *1 gives parameter 1 (9), R3
    // reads register 259 (44), X5 is expected to leave X at 100, X-4 gives 96, $10 reads as hex
    // 16, r9 reads register 9 (1), *5 is past the two parameters and gives 0, and -7 stands.
    OrdinaryWorld world({"X+16", "Y", "*1", "R3", "X5", "X-4", "Y+1", "$10", "r9", "*5", "-7", "X+2147483647"});
    Registers[256 + 3] = 44;
    Registers[9] = 1;
    OrdinaryWorld::Spawn(1, {7, 9});
    // Records 0 and 1 are in use, so the spawn takes record 2.
    ObjectRecord *o = Object[2];
    ASSERT_EQ(SpawnedObject, o);
    // 13 base values plus one value for each of the 12 spawn strings.
    ASSERT_EQ(o->Num_Values, 25);
    const std::vector<int32_t> values(o->Values + 13, o->Values + 25);
    // X + 2147483647 keeps the low 32 bits of the 64-bit sum.
    EXPECT_EQ(values, (std::vector<int32_t>{116, 200, 9, 44, 100, 96, 201, 16, 1, 0, -7, int32_t(0x80000063u)}));
    const std::vector<int32_t> base(o->Values, o->Values + NUM_OBJECT_BASE_VALUES);
    // Priority 33 is the type's, taken because the spawn passed the default.
    EXPECT_EQ(base, (std::vector<int32_t>{1, 100, 200, 33, 0, 5, 6, 0, 255, 0, 0, 512, 512}));
    EXPECT_EQ(o->Spawn_Type, 1);
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    EXPECT_EQ(Num_Spawned_Objects, 1);
}

TEST(SpawnOrdinary, DefaultPriorityIsTheTypesAndAnyOtherStands)
{
    const std::pair<int32_t, int32_t> cases[] = {{SPAWN_DEFAULT_PRIORITY, 33}, {0, 0}, {-4, -4}};
    for (const auto &[given, kept] : cases) {
        // A fresh world per case, so each spawn goes to record 2.
        OrdinaryWorld world({});
        OrdinaryWorld::Spawn(1, {}, given);
        EXPECT_EQ(SpawnedObject->Values[ObjValue_Prior], kept) << given;
    }
}

// The record's old slots go: a running mover script of it stops after its instruction; the first
// animation and the type's scripts start afresh; the caller's scheduler stays current.
TEST(SpawnOrdinary, AnimationAndScriptsStartAfreshAndARunningMoverStops)
{
    OrdinaryWorld world({});
    ObjectRecord *o = Object[2];
    // Two animation slots with a frame of 5, then two mover slots, so the spawn has old slots to
    // replace.
    CurrFuncStruct = &o->Ani_Scripts;
    Curr_Animation = &o->Ani_Scripts;
    Ani_CallFunction_Offs(1, 3, 4);
    Ani_CallFunction(0);
    o->Ani_Scripts.Frames[0] = 5;
    CurrFuncStruct = &o->Mover_Scripts;
    Func_CallFunction(2);
    Func_CallFunction(0);

    // Schedulers of the caller, which the spawn must leave current.
    FuncStruct caller{};
    AniFuncStruct animation{};
    CurrFuncStruct = &caller;
    Curr_Animation = &animation;
    // Marks the record's own mover as the scheduler running now, the case that sets BreakFunction.
    RunningFuncStruct = &o->Mover_Scripts;
    BreakFunction = 0;
    OrdinaryWorld::Spawn(1, {});

    EXPECT_EQ(BreakFunction, 1);
    EXPECT_EQ(CurrFuncStruct, &caller);
    EXPECT_EQ(Curr_Animation, &animation);
    const AniFuncStruct &a = o->Ani_Scripts;
    // The animation scheduler keeps both slots, the first restarted with animation 2 and the
    // second freed, while mover and drawer shrink to one slot each.
    ASSERT_EQ(a.SlotCount, 2);
    EXPECT_EQ(a.SlotFunctions[0], 2);
    EXPECT_EQ(a.Frames[0], 0);
    EXPECT_EQ(a.XOffsets[0], NO_OFFSET);
    EXPECT_EQ(a.SlotFunctions[1], FREE_SLOT);
    ASSERT_EQ(o->Mover_Scripts.SlotCount, 1);
    EXPECT_EQ(o->Mover_Scripts.SlotFunctions[0], 1);
    ASSERT_EQ(o->Drawer_Scripts.SlotCount, 1);
    EXPECT_EQ(o->Drawer_Scripts.SlotFunctions[0], 0);
    // Cleared so the running scheduler no longer points into the record.
    RunningFuncStruct = nullptr;

    // Another record's spawn leaves the yield flag alone.
    BreakFunction = 0;
    // This spawn takes record 3, which is not running.
    OrdinaryWorld::Spawn(1, {});
    EXPECT_EQ(BreakFunction, 0);
}

TEST(SpawnOrdinary, OnlyResetRuleTypesMakeAResetCopyEach)
{
    for (int32_t rule : {0, 2, 3}) {
        SCOPED_TRACE(rule);
        OrdinaryWorld world({"X"}, rule);
        OrdinaryWorld::Spawn(1, {});
        OrdinaryWorld::Spawn(1, {});
        // Two spawns of a rule-2 type give two copies; rules 0 and 3 give none.
        const int32_t copies = rule == 2 ? 2 : 0;
        EXPECT_EQ(Num_Of_Reset_Objects, copies);
        // The second spawn's record points at the second copy, index 1; without a copy it holds
        // 0xFFFF.
        EXPECT_EQ(Object[3]->Reset_Index, rule == 2 ? 1 : 0xFFFF);
        if (rule == 2) {
            EXPECT_EQ(ResetObject[1]->Values[ObjValue_Type], 1);
            // The copy's value 13 is 100, the spawn string X read at the spawn's X.
            EXPECT_EQ(ResetObject[1]->Values[13], 100);
            EXPECT_EQ(ResetObject[1]->Mover_Scripts.SlotFunctions[0], 1);
        }
    }
}

TEST(SpawnOrdinary, TypesNotLoadedAndAFullResetTableAreRefused)
{
    struct Case {
        int32_t type, rule, reset_copies;
        const char *message;
    };
    const Case cases[] = {
        {2, 0, 0, "Spawn Object 2: no such object type (2 loaded)"},
        {8999, 0, 0, "Spawn Object 8999: no such object type (2 loaded)"},
        {1, 2, 4096, "Spawn Object 1: all 4096 reset copies are in use"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        OrdinaryWorld world({"X"}, c.rule);
        // With rule 2 and all 4096 copies taken the spawn is refused; the other cases keep the
        // count at 0.
        Num_Of_Reset_Objects = c.reset_copies;
        // Nulled so the check below shows the refused spawn named no record.
        SpawnedObject = nullptr;
        OrdinaryWorld::Spawn(c.type, {});
        // The newest message line holds the refusal.
        EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], c.message);
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
        EXPECT_EQ(Num_Spawned_Objects, 0);
        EXPECT_EQ(Num_Of_Reset_Objects, c.reset_copies);
        EXPECT_EQ(SpawnedObject, nullptr);
        EXPECT_EQ(Object[2]->Values[ObjValue_Type], 0);
        Num_Of_Reset_Objects = 0;
    }
}

} // namespace
