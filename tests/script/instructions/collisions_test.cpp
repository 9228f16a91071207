// The collision-test instructions: running a player's pass or an object's projectile pass from a
// script, and aborting a boundary event.
#include "brask/brask.h"
#include "game/game.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Notes;

std::string Notes_Text()
{
    std::string text;
    for (const std::string &n : Notes)
        text += (text.empty() ? "" : " ") + n;
    Notes.clear();
    return text;
}

FuncStruct *Script_Scheduler;

// The interpreter state as a note: "<marker>:<slot>:<current>:<running>:<loop>:<register 9>", the
// schedulers written s (the script's), c (the collision scripts') or ?.
std::string State(const std::string &marker)
{
    const auto name = [](const FuncStruct *fs) {
        return fs == Script_Scheduler ? "s" : fs == &CollideObject ? "c" : "?";
    };
    const InstructionHandler loop = GameFuncs[28];
    const char *letter = loop == Object_Loop ? "O" : loop == Player_Loop ? "P" : loop == Func_Loop ? "F" : "?";
    return marker + ":" + std::to_string(CurrFuncID) + ":" + name(CurrFuncStruct) + ":" + name(RunningFuncStruct) +
           ":" + letter + ":" + std::to_string(Registers[REG_CURRENT_PLAYER]);
}

constexpr int32_t NOTE = 1000;
void Note()
{
    Notes.push_back(State(std::to_string(ThisFunc[1])));
}

// A collision callback that notes the player it meets, then leaves the interpreter's state in a
// mess the instruction must clear up.
void Messy_Callback()
{
    Notes.push_back("c" + std::to_string(CurrPlayer_Ptr - Players) + std::to_string(Registers[REG_CURRENT_PLAYER]));
    BreakFunction = 1;
    CurrFuncID = 77;
}

// A running script scheduler: slot 0 yields, slot 1 runs the function under test. One object of type
// 1 in view 0, area 4, whose callback is messy and whose collision script notes "3".
struct ScriptPass {
    ScriptWorld world{1};
    HandBuiltFunctions scripts;
    HandBuiltFunctions collide;
    FuncStruct fs;

    ScriptPass()
    {
        Notes.clear();
        Script_Scheduler = &fs;
        GameFuncs[NOTE] = Note;
        Resize_Object_Types(2);
        EnemyDefs[1].Collision_Callback = Messy_Callback;
        collide.Add("collide", {{NOTE, 3}});
        collide.Attach(CollideObject, GameFuncs.data());
        CollisionObject[0][4][0] = Object[0];
        NumCollisionObjects[0][4] = 1;
        Make_Player_Current(0);
    }
    ~ScriptPass()
    {
        Script_Scheduler = nullptr;
        CollideObject.FunctionList = nullptr;
        CollideObject.FunctionCount = 0;
    }

    // Runs {NOTE 1}, the instruction, {NOTE 2} in slot 1 of a player-script pass.
    void Run(std::vector<int32_t> instruction)
    {
        scripts.Add("idle", {{79}});
        scripts.Add("main", {{NOTE, 1}, instruction, {NOTE, 2}});
        scripts.Attach(fs, GameFuncs.data());
        CurrFuncStruct = &fs;
        Func_CallFunction(0);
        Func_CallFunction(1);
        Switch_Loop_Handler(Player_Loop);
        Process_Funcs();
    }
};

// The pass runs with the object loop and the collision scheduler; afterwards the script goes on at
// its next instruction with its slot, schedulers, loop and current player as they were.
TEST(CollisionTests, APlayerPassFromARunningScriptPutsTheScriptBack)
{
    struct Case {
        const char *name;
        std::vector<int32_t> instruction;
        int32_t register_300;
        const char *met;   // the callback's note: slot and register 9 of the player met
        int32_t tested;    // the player whose pass ran, -1 none
    };
    const Case cases[] = {
        {"842", {842}, 0, " c00 3:0:c:c:O:0", 0},
        {"843 player 1", {843, 1}, 0, " c11 3:0:c:c:O:1", 1},
        {"843 player 1 from a register", {843, 0x40000000 | 300}, 1, " c11 3:0:c:c:O:1", 1},
        {"843 player 0", {843, 0}, 0, " c00 3:0:c:c:O:0", 0},
        {"843 no player", {843, 2}, 0, "", -1},
        {"843 a negative number", {843, 0x40000000 | 300}, -1, "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPass w;
        Registers[300] = c.register_300;
        w.Run(c.instruction);
        EXPECT_EQ(Notes_Text(), std::string("1:1:s:s:P:0") + c.met + " 2:1:s:s:P:0");
        EXPECT_EQ(CurrPlayer_Ptr, &Players[0]);
        for (int32_t p = 0; p < 2; p++)
            EXPECT_EQ(Players[p].Vars[Player_Collision_Area], p == c.tested ? 4 : 0) << p;
    }
}

// What the callback saw of the current player's lists.
std::vector<std::pair<const HitBox *, int32_t>> Lists_Seen;
void List_Callback()
{
    const PlayerSlot &p = *CurrPlayer_Ptr;
    Lists_Seen.emplace_back(p.Attack, p.Num_Attack ? p.Attack[p.Num_Attack - 1].Right : 0);
}

// A collision script that runs the pass of the same player again leaves the outer pass's lists as
// they were (the sanitizer sees every access).
TEST(CollisionTests, ANestedPassFromACollisionScriptKeepsTheOuterLists)
{
    ScriptPass w;
    Lists_Seen.clear();
    int32_t attack[2][4] = {{-3, 3, -4, 4}, {1, 2, 3, 4}};
    SpriteFrame frame{};
    frame.Num_Attack = 2;
    frame.Attack_Boxes = frame.Attack_Boxes_Mirrored = attack;
    Players[0].Frames = &frame;
    Players[0].Num_Frames = 1;
    Players[0].Ani_Scripts.FunctionCount = 1;
    Players[0].Ani_Scripts.SlotFunctions[0] = 0;
    Players[0].Vars[Player_X_Pos] = 100;
    EnemyDefs[1].Collision_Callback = List_Callback;
    w.collide.Add("again", {{842}});
    w.collide.Attach(CollideObject, GameFuncs.data());
    EnemyDefs[1].Collision_Script = 1;
    CollisionObject[0][4][1] = Object[1];
    Object[1]->Values[ObjValue_Type] = 1;
    NumCollisionObjects[0][4] = 2;

    ScriptWorld::Run(Func_Current_Player_Test_Collisions, {842});

    // Outer 1 (its script runs an inner pass: 1, 2), outer 2 (its script runs another: 1, 2).
    ASSERT_EQ(Lists_Seen.size(), 6u);
    EXPECT_EQ(Lists_Seen[3], Lists_Seen[0]);
    EXPECT_NE(Lists_Seen[1].first, Lists_Seen[0].first);
    EXPECT_EQ(Lists_Seen[0].second, 102);
    EXPECT_EQ(Players[0].Attack, nullptr);
    Players[0].Frames = nullptr;
}

// The position in Object of a record, -1 when it is not there.
int32_t Position(const ObjectRecord *object)
{
    for (uint32_t i = 0; i < NUM_OBJECTS; i++)
        if (Object[i] == object)
            return int32_t(i);
    return -1;
}

// What the projectile pass stand-in saw.
void Fake_Projectile_Collisions()
{
    Notes.push_back(State("p") + ":" + std::to_string(Count) + ":" + std::to_string(Position(CurrObj)) +
                    (CurrObjValues == CurrObj->Values ? ":values" : ":other values"));
    BreakFunction = 1;
    Count = 99;
    CurrObj = Object[3];
}

// The locked object's pass sees it as the current object at its list position; the current object
// and the position are put back. The current object's pass sees it as it is.
TEST(CollisionTests, ProjectilePassesOfTheCurrentAndTheLockedObject)
{
    struct Case {
        const char *name;
        int32_t id;
        const char *seen;
    };
    const Case cases[] = {
        {"844", 844, " p:1:s:s:O:0:7:1:values"},
        {"845", 845, " p:1:s:s:O:0:2:2:values"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPass w;
        ScriptWorld::Obj(2)->List_ID = 2;
        LockedObject3 = ScriptWorld::Obj(2);
        Collision_Calls.Projectile_Collisions = Fake_Projectile_Collisions;
        CurrObj = Object[1];
        CurrObjValues = Object[1]->Values;
        Count = 7;
        w.Run({c.id});
        EXPECT_EQ(Notes_Text(), std::string("1:1:s:s:P:0") + c.seen + " 2:1:s:s:P:0");
        if (c.id == 845) {
            EXPECT_EQ(Count, 7);
            EXPECT_EQ(CurrObj, Object[1]);
            EXPECT_EQ(CurrObjValues, Object[1]->Values);
        }
    }
}

TEST(CollisionTests, ProjectilePassFaults)
{
    EXPECT_EXIT(
        {
            ScriptPass w;
            LockedObject3 = nullptr;
            ScriptWorld::Run(Func_Locked_Projectile_Test_Collisions, {845});
        },
        testing::ExitedWithCode(1), Fault("Object lock slot 3 is empty"));
}

// 846 frees every slot holding the function that runs it and ends that function after the
// instruction; the other slots run on, and the boundary check is told to ignore the event.
TEST(CollisionTests, AbortingABoundaryEventEndsTheFunctionEverywhere)
{
    ScriptPass w;
    w.scripts.Add("abort", {{NOTE, 1}, {846}, {NOTE, 2}});
    w.scripts.Add("other", {{NOTE, 3}});
    w.scripts.Attach(w.fs, GameFuncs.data());
    CurrFuncStruct = &w.fs;
    Func_GrowFuncStruct();
    Func_GrowFuncStruct();
    Func_GrowFuncStruct();
    const uint16_t holds[3] = {0, 1, 0};
    for (uint32_t s = 0; s < 3; s++) {
        w.fs.SlotFunctions[s] = holds[s];
        w.fs.SlotInstructions[s] = 0;
    }
    Process_Funcs();
    EXPECT_EQ(Notes_Text(), "1:0:s:s:F:0 3:1:s:s:F:0");
    EXPECT_EQ(BoundaryIgnoreFlag, 1);
    for (uint32_t s = 0; s < w.fs.SlotCount; s++)
        EXPECT_NE(w.fs.SlotFunctions[s], 0) << "slot " << s;
    // Run from another scheduler's function, it ends nothing that is running.
    BoundaryIgnoreFlag = 0;
    BreakFunction = 0;
    FuncStruct other;
    CurrFuncStruct = &other;
    ScriptWorld::Run(Func_Abort_Boundary_Event, {846});
    EXPECT_EQ(BreakFunction, 0);
    EXPECT_EQ(BoundaryIgnoreFlag, 1);
}

// Every context serves the collision tests; status-object scripts do not abort boundary events.
TEST(CollisionTests, TheHandlerTablesServeThem)
{
    const InstructionHandler passes[] = {Func_Current_Player_Test_Collisions, Func_Other_Player_Test_Collisions,
                                         Func_Current_Projectile_Test_Collisions,
                                         Func_Locked_Projectile_Test_Collisions};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(GameFuncs[842 + i], passes[i]);
        EXPECT_EQ(AniFuncs[842 + i], passes[i]);
        EXPECT_EQ(MultiScriptFuncs[842 + i], passes[i]);
    }
    EXPECT_EQ(GameFuncs[846], Func_Abort_Boundary_Event);
    EXPECT_EQ(AniFuncs[846], Func_Abort_Boundary_Event);
    EXPECT_EQ(MultiScriptFuncs[846], Func_DoNothing);
}

} // namespace
