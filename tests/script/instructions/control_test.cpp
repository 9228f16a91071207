// Function control across contexts: functions compiled from source run in the game's, a player's
// and an object's scheduler, with the current records and the loop handler each context needs.

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "compile_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t R = 256; // game register 0

// Player 0 and object 0 are current; player 1 and object 2 are locked in slot 3.
struct Control : testing::Test {
    Compiler compiler;
    ScriptWorld world;
    uint16_t count = 0;

    Control()
    {
        Make_Player_Current(0);
        CurrObj = Object[0];
        CurrObjValues = Object[0]->Values;
        LockedPlayer3 = &Players[1];
        LockedObject3 = Object[2];
    }

    // Compiles function i from sources[i]; every scheduler of the world runs this list.
    void Load(const std::vector<std::string> &sources)
    {
        count = uint16_t(sources.size());
        for (uint16_t i = 0; i < count; i++)
            compiler.Compile(sources[i], i);
        Attach(GameFuncStruct);
        for (PlayerSlot &player : Players)
            Attach(player.Scripts);
        for (int o = 0; o < 4; o++)
            Attach(Object[o]->Mover_Scripts);
    }

    void Attach(FuncStruct &fs)
    {
        fs.HandlerTable = GameFuncs.data();
        fs.FunctionList = compiler.entries;
        fs.FunctionCount = count;
    }

    static void Call(FuncStruct &fs, uint16_t function)
    {
        CurrFuncStruct = &fs;
        Func_CallFunction(function);
    }

    static void Frame(FuncStruct &fs)
    {
        CurrFuncStruct = &fs;
        Process_Funcs();
    }
};

TEST_F(Control, ALockedObjectRunMakesThatObjectCurrentThenRestoresThePrevious)
{
    // The nested function counts a loop in object value 5: in the current object's values, since
    // the object loop is installed while it runs.
    Load({"#1164: 1\n#45: R1: 7\n", "@Top\n#28: @Top: 5: 3\n"});
    Call(GameFuncStruct, 0);
    Frame(GameFuncStruct);
    EXPECT_EQ(Object[2]->Values[5], 1);
    EXPECT_EQ(Object[0]->Values[5], 0);
    EXPECT_EQ(Registers[R + 1], 7); // the caller went on after the nested run yielded
    EXPECT_EQ(CurrObj, Object[0]);
    EXPECT_EQ(CurrObjValues, Object[0]->Values);
    EXPECT_EQ(GameFuncs[28], Func_Loop);
    EXPECT_EQ(CurrFuncStruct, &GameFuncStruct);
    ASSERT_EQ(Object[2]->Mover_Scripts.SlotCount, 1);
    EXPECT_EQ(Object[2]->Mover_Scripts.SlotFunctions[0], 1); // yielded, kept for the object's pass
}

TEST_F(Control, ALockedPlayerRunSelectsThatPlayerDuringTheRun)
{
    // The function number is value 40 of the locked player.
    Load({"#1147: 40\n#44: R1: r9\n", "", "#44: R0: r9\n"});
    Players[1].Constants[40] = 2;
    Registers[R + 0] = -1;
    Call(GameFuncStruct, 0);
    Frame(GameFuncStruct);
    EXPECT_EQ(Registers[R + 0], 1);
    EXPECT_EQ(Registers[R + 1], 0);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
    EXPECT_EQ(CurrPlayer_Data, Players[0].Constants);
}

TEST_F(Control, ALoopInsideACurrentPlayerRunCountsInThePlayersValues)
{
    Load({"#1137: 3\n", "", "", "@Top\n#28: @Top: 40: 5\n"});
    Make_Player_Current(1);
    int32_t registerBefore = Registers[40];
    Call(GameFuncStruct, 0);
    Frame(GameFuncStruct);
    EXPECT_EQ(Players[1].Constants[40], 1);
    EXPECT_EQ(Players[0].Constants[40], 0);
    EXPECT_EQ(Registers[40], registerBefore);
    EXPECT_EQ(GameFuncs[28], Func_Loop);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
}

TEST_F(Control, APlayerScriptStoppingItselfThroughTheCurrentPlayerFormEndsItsRun)
{
    Load({"", "", "#1140: 2\n#45: R5: 1\n"});
    Call(Players[0].Scripts, 2);
    Frame(Players[0].Scripts);
    EXPECT_EQ(Registers[R + 5], 0);
    EXPECT_EQ(Players[0].Scripts.SlotFunctions[0], FREE_SLOT);
}

TEST_F(Control, StoppingAnotherSchedulersFunctionLetsTheCallerGoOn)
{
    Load({"#1167: 1\n#45: R6: 1\n", ""});
    Call(Object[2]->Mover_Scripts, 1);
    Call(GameFuncStruct, 0);
    Frame(GameFuncStruct);
    EXPECT_EQ(Registers[R + 6], 1);
    EXPECT_EQ(Object[2]->Mover_Scripts.SlotFunctions[0], FREE_SLOT);
}

TEST_F(Control, CallsInTheCurrentAndLockedObjectAndTheLowSixteenBitsOfTheNumber)
{
    // 65537 is function 1.
    Load({"#1152: 65537\n#1161: 2\n", "", ""});
    Call(GameFuncStruct, 0);
    Frame(GameFuncStruct);
    FuncStruct &current = Object[0]->Mover_Scripts;
    ASSERT_EQ(current.SlotCount, 1);
    EXPECT_EQ(current.SlotFunctions[0], 1);
    ASSERT_EQ(Object[2]->Mover_Scripts.SlotCount, 1);
    EXPECT_EQ(Object[2]->Mover_Scripts.SlotFunctions[0], 2);

    // The object form's word 1 as its reader writes it: a flagged register holding function 2.
    Registers[300] = 2;
    CurrFuncStruct = &GameFuncStruct;
    ScriptWorld::Run(Func_Call_Function_CurrObject_Obj, {1153, int32_t(REGISTER_FLAG | 300)});
    ASSERT_EQ(current.SlotCount, 2);
    EXPECT_EQ(current.SlotFunctions[1], 2);
    EXPECT_EQ(CurrFuncStruct, &GameFuncStruct);

    // A number not below the function count is ignored.
    ScriptWorld::Run(Func_Call_Function_CurrObject_Reg, {1152, 3});
    EXPECT_EQ(current.SlotCount, 2);
}

TEST_F(Control, CharVarFormsActInTheRunningScheduler)
{
    // Value 41 of the current player (player 0) names function 1, which the same pass reaches.
    Load({"#951: 41\n", "#45: R7: 1\n"});
    Players[0].Constants[41] = 1;
    Players[1].Constants[41] = 0;
    Call(Players[1].Scripts, 0);
    Frame(Players[1].Scripts);
    EXPECT_EQ(Registers[R + 7], 1);
    EXPECT_EQ(Players[1].Scripts.SlotCount, 2);
}

TEST_F(Control, SwitchingTheCurrentFunctionRestartsItNextFrame)
{
    Load({"#53: R2: 1: R2\n#1553: 0\n#53: R3: 1: R3\n", "#53: R4: 1: R4\n#1553: 7\n"});
    Call(GameFuncStruct, 0);
    for (int frame = 0; frame < 3; frame++)
        Frame(GameFuncStruct);
    EXPECT_EQ(Registers[R + 2], 3);
    EXPECT_EQ(Registers[R + 3], 0);

    // To another function, then to a number past the list: the slot is free.
    GameFuncStruct.SlotFunctions[0] = 1;
    GameFuncStruct.SlotInstructions[0] = 0;
    Frame(GameFuncStruct);
    EXPECT_EQ(Registers[R + 4], 1);
    EXPECT_EQ(GameFuncStruct.SlotFunctions[0], 7);
    Frame(GameFuncStruct);
    EXPECT_EQ(Registers[R + 4], 1);
}

TEST_F(Control, GameFormsUseTheGameSchedulerAndTheRegisterLoop)
{
    // An object's script (object loop installed) runs game function 1, whose loop counts in
    // register 300; function 2 is called for the next pass; function 3 is stopped.
    Load({"#1260: 1\n#1259: R10\n#1261: 3\n#45: R6: 1\n", "@Top\n#28: @Top: R44: 2\n", "", ""});
    Registers[R + 10] = 2;
    Call(GameFuncStruct, 3);
    CurrObj = Object[1];
    CurrObjValues = Object[1]->Values;
    InstructionHandler before = Switch_Loop_Handler(Object_Loop);
    Call(Object[1]->Mover_Scripts, 0);
    Frame(Object[1]->Mover_Scripts);
    EXPECT_EQ(GameFuncs[28], Object_Loop);
    Switch_Loop_Handler(before);

    EXPECT_EQ(Registers[R + 44], 1);
    EXPECT_EQ(Registers[R + 6], 1);
    ASSERT_EQ(GameFuncStruct.SlotCount, 3);
    EXPECT_EQ(GameFuncStruct.SlotFunctions[0], FREE_SLOT); // 3, stopped
    EXPECT_EQ(GameFuncStruct.SlotFunctions[1], 1);         // yielded in its loop
    EXPECT_EQ(GameFuncStruct.SlotFunctions[2], 2);         // called
    EXPECT_EQ(CurrFuncStruct, &Object[1]->Mover_Scripts);
}

// Object type 1 (the world's objects' type) with value lists {}, {5, 6, 7}.
void Type_With_Lists(uint8_t flags = 0)
{
    Resize_Object_Types(2);
    EnemyDef &type = EnemyDefs[1];
    type.Type_Flags = flags;
    type.Num_Value_Lists = 2;
    type.Value_List_Lengths = static_cast<uint16_t *>(CheckedZalloc(2, sizeof(uint16_t), "test"));
    type.Value_Lists = static_cast<int32_t **>(CheckedZalloc(2, sizeof(int32_t *), "test"));
    type.Value_List_Lengths[1] = 3;
    type.Value_Lists[1] = static_cast<int32_t *>(CheckedZalloc(3, sizeof(int32_t), "test"));
    for (int32_t e = 0; e < 3; e++)
        type.Value_Lists[1][e] = 5 + e;
}

// The object forms compiled from source: a mover script's name or a register for _Obj, "r5" (the
// register's value) or a constant for _Reg, an entry of the type's value list for OConst.
TEST_F(Control, ObjectFormsTakeTheirNumberAsCompiled)
{
    AddAlias("Stroll", 2, 11, 0);
    Registers[5] = 1;
    Registers[R + 3] = 3;
    Load({"#1153: Stroll\n#1153: R3\n#1152: r5\n#1161: 3\n", "", "", ""});
    Call(GameFuncStruct, 0);
    Frame(GameFuncStruct);
    const FuncStruct &current = Object[0]->Mover_Scripts;
    ASSERT_EQ(current.SlotCount, 3);
    EXPECT_EQ(current.SlotFunctions[0], 2);
    EXPECT_EQ(current.SlotFunctions[1], 3);
    EXPECT_EQ(current.SlotFunctions[2], 1);
    ASSERT_EQ(Object[2]->Mover_Scripts.SlotCount, 1);
    EXPECT_EQ(Object[2]->Mover_Scripts.SlotFunctions[0], 3);

    // Entry 2 of value list 1 of the objects' type names function 3, entry 1 function 2.
    Type_With_Lists();
    EnemyDefs[1].Value_Lists[1][2] = 3;
    EnemyDefs[1].Value_Lists[1][1] = 2;
    Load({"#1163: 1: 1\n#1160: 1: 2\n", "", "", ""});
    Call(GameFuncStruct, 0);
    Frame(GameFuncStruct);
    ASSERT_EQ(Object[2]->Mover_Scripts.SlotCount, 2);
    EXPECT_EQ(Object[2]->Mover_Scripts.SlotFunctions[1], 2);
    ASSERT_EQ(current.SlotCount, 3);
    EXPECT_EQ(current.SlotFunctions[1], FREE_SLOT); // function 3 stopped
    Resize_Object_Types(0);
}

// Stopping an object: its slots go, its type becomes word 1, its mover the first built-in one;
// its children die in the same instruction when its type has flag C, else they are unlinked.
TEST_F(Control, StoppingAnObjectKillsOrUnlinksItsChildren)
{
    for (uint8_t flags : {uint8_t(0), TYPE_FLAG_CHILDREN_DIE}) {
        SCOPED_TRACE(int(flags));
        Type_With_Lists(flags);
        Load({"", ""});
        ObjectRecord *parent = Object[2];
        parent->Values[ObjValue_Type] = 1;
        parent->Mover_Callback = nullptr;
        Attach(parent->Drawer_Scripts);
        Call(parent->Mover_Scripts, 1);
        Call(parent->Drawer_Scripts, 0);
        parent->Children = static_cast<ObjectRecord **>(CheckedZalloc(2, sizeof(ObjectRecord *), "test"));
        parent->Num_Children = 2;
        for (int c = 0; c < 2; c++) {
            parent->Children[c] = Object[c];
            Object[c]->Values[ObjValue_Type] = 1;
        }
        Object[0]->Parent = parent;
        Object[1]->Parent = Object[3]; // listed, but another's child

        // With C through the current object (1179), without through lock slot 2 (1180).
        CurrFuncStruct = &GameFuncStruct;
        if (flags) {
            CurrObj = parent;
            CurrObjValues = parent->Values;
            ScriptWorld::Run(Func_Stop_Current_Object, {1179, 0});
        } else {
            LockedObject2 = parent;
            ScriptWorld::Run(Func_Stop_Locked_Object, {1180, 0});
        }
        EXPECT_EQ(parent->Values[ObjValue_Type], 0);
        EXPECT_EQ(parent->Mover_Callback, MoverFuncs[0]);
        EXPECT_EQ(parent->Mover_Scripts.SlotCount, 0);
        EXPECT_EQ(parent->Drawer_Scripts.SlotCount, 0);
        EXPECT_EQ(CurrFuncStruct, &GameFuncStruct);
        EXPECT_EQ(Object[0]->Parent, nullptr);
        EXPECT_EQ(Object[1]->Parent, Object[3]);
        const int32_t child_type = flags ? 0 : 1;
        EXPECT_EQ(Object[0]->Values[ObjValue_Type], child_type);
        EXPECT_EQ(Object[1]->Values[ObjValue_Type], child_type);
        EXPECT_EQ(parent->Num_Children, flags ? 0 : 2);
        Object[1]->Parent = nullptr;
        Reset_Object_Record(*parent);
        Resize_Object_Types(0);
    }

    // The current object's own running script stops with it; word 1 becomes its type.
    Load({"#1179: 7\n#45: R9: 1\n"});
    CurrObj = Object[1];
    CurrObjValues = Object[1]->Values;
    Call(Object[1]->Mover_Scripts, 0);
    Frame(Object[1]->Mover_Scripts);
    EXPECT_EQ(Object[1]->Values[ObjValue_Type], 7);
    EXPECT_EQ(Registers[R + 9], 0);
}

void LockNothing()
{
    LockedPlayer3 = nullptr;
    LockedObject3 = nullptr;
    Make_Player_Current(0);
    CurrObj = Object[0];
    CurrObjValues = Object[0]->Values;
}

void LockBoth()
{
    LockNothing();
    LockedPlayer3 = &Players[1];
    LockedObject3 = Object[2];
}

void NoCurrentRecords()
{
    LockBoth();
    CurrPlayer_Ptr = nullptr;
    CurrPlayer_Data = nullptr;
    CurrObj = nullptr;
    CurrObjValues = nullptr;
}

TEST(ControlFaults, IndicesAndRecordsAreChecked)
{
    const FaultCase locked[] = {
        {"no locked player", Func_Run_Function_LockedPlayer_Reg, 0, 0, 0, "Player lock slot 3 is empty"},
        {"no locked object", Func_Call_Function_LockedObject_Obj, 0, 0, 0, "Object lock slot 3 is empty"},
    };
    ExpectFaults(locked, LockNothing);
    const FaultCase indices[] = {
        {"player value", Func_Call_Function_LockedPlayer_Chr, 48, 0, 0, "Player Variable ID 48 is out of range"},
        {"current player value", Func_Stop_Function_CurrPlayer_Chr, -1, 0, 0, "Player Variable ID -1 is out of range"},
        {"CharVar value", Func_Run_Function_CharVar, 100, 0, 0, "Player Variable ID 100 is out of range"},
        {"register", Func_Run_Game_Function, 0x40000000 | 356, 0, 0, "Register ID 356 is out of range"},
    };
    ExpectFaults(indices, LockBoth);
    const FaultCase current[] = {
        {"no current player", Func_Call_Function_CurrPlayer_Reg, 0, 0, 0, "There is no current player"},
        {"no current object", Func_Call_Function_CurrObject_Reg, 0, 0, 0, "There is no current object"},
    };
    ExpectFaults(current, NoCurrentRecords);
    const FaultCase unloaded[] = {
        {"no type", Func_Call_Function_CurrObject_OConst, 1, 0, 0, "Object type 1 is not loaded: value list 1, entry 0"},
    };
    ExpectFaults(unloaded, LockBoth);
    const FaultCase lists[] = {
        {"past the lists", Func_Run_Function_LockedObject_OConst, 2, 0, 0, "Object type 1 has no entry 0 in value list 2"},
        {"past the list", Func_Stop_Function_CurrObject_OConst, 1, 3, 0, "Object type 1 has no entry 3 in value list 1"},
        {"an empty list", Func_Call_Function_CurrObject_OConst, 0, 0, 0, "Object type 1 has no entry 0 in value list 0"},
    };
    ExpectFaults(lists, [] {
        LockBoth();
        Type_With_Lists();
    });
}

TEST(ControlWiring, TheBuiltFormsAreWiredAndTheRestNameWhatIsMissing)
{
    for (size_t id : {30, 39, 822, 951, 952, 953, 1134, 1135, 1137, 1138, 1140, 1141, 1143, 1144, 1146, 1147,
                      1149, 1150, 1152, 1153, 1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1164,
                      1165, 1166, 1167, 1168, 1169, 1179, 1180, 1259, 1260, 1261, 1553})
        EXPECT_FALSE(Handler_Is_Pending(GameFuncs[id])) << id;
    for (size_t id : {954, 955, 956, 1136, 1139, 1142, 1145, 1148, 1151})
        EXPECT_FALSE(Handler_Is_Pending(GameFuncs[id])) << id;
}

// The character list forms: word 1 counts from the first own function of the player's character
// (1 here); a player whose type names no character calls, runs and stops nothing.
TEST_F(Control, CharacterListFormsCountFromTheCharactersBase)
{
    std::vector<CharacterType> characters(1);
    characters[0].Func_Base = 1;
    struct Case {
        const char *name;
        const char *caller;
        uint8_t locked_type;
        int32_t ran;                   // register R + 5 afterwards
        std::vector<uint16_t> waiting; // player 0's functions afterwards; function 2 waited before
    };
    const Case cases[] = {
        {"run, current player", "#1139: 2\n", 255, 3, {2}},
        {"run, locked player", "#1148: 2\n", 0, 3, {2}},
        {"run, locked player without a character", "#1148: 2\n", 255, -1, {2}},
        {"run in the own scheduler", "#955: 2\n", 255, 3, {2}},
        {"call, current player", "#1136: 2\n", 255, -1, {2, 3}},
        {"stop, current player", "#1142: 1\n", 255, -1, {}},
        {"stop, locked player without a character", "#1151: 1\n", 255, -1, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load({c.caller, "#45: R5: 1\n", "#45: R5: 2\n", "#45: R5: 3\n"});
        Player_Info = characters.data();
        Num_Player_Types = 1;
        Players[0].Type = 0;
        Players[1].Type = c.locked_type;
        LockedPlayer3 = &Players[1];
        Registers[R + 5] = -1;
        CurrFuncStruct = &Players[0].Scripts;
        Func_DestroyFuncStruct();
        Call(Players[0].Scripts, 2);
        Call(GameFuncStruct, 0);
        Frame(GameFuncStruct);
        EXPECT_EQ(Registers[R + 5], c.ran);
        std::vector<uint16_t> waiting;
        for (uint32_t slot = 0; slot < Players[0].Scripts.SlotCount; slot++)
            if (Players[0].Scripts.SlotFunctions[slot] < count)
                waiting.push_back(Players[0].Scripts.SlotFunctions[slot]);
        EXPECT_EQ(waiting, c.waiting);
        CurrFuncStruct = &GameFuncStruct;
        Func_DestroyFuncStruct();
    }
    Player_Info = nullptr;
    Num_Player_Types = 0;
}

} // namespace
