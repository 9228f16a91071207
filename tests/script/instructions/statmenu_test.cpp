#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "script/instructions/handlers.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using W = ScriptWorld;


// Definition 0: windows 0 and 1 (live 2 and 3; window n enters with script 20 + n and leaves with
// 30 + n); selections 0, 1, 3 and 4 in window 0, selection 2 in window 1; selection s enters with
// script s + 1 and leaves with script s + 10. 40 scripts. The spawned object is current, its
// scripts' scheduler CurrFuncStruct and empty.
struct StatMenu : ::testing::Test {
    W world{2};
    ActiveStatObj *state = nullptr;

    void SetUp() override
    {
        Stat_View_And_Banks();
        StatWindowDef w0 = Stat_Window(-1, 0, 0, 0, 0, 9, 9), w1 = Stat_Window(-1, 0, 0, 0, 0, 9, 9);
        w0.EnterScript = 20;
        w0.LeaveScript = 30;
        w1.EnterScript = 21;
        w1.LeaveScript = 31;
        StatusObjectDef &def = Make_Stat_Def(0, {.windows = {w0, w1}, .scripts = 40});
        std::vector<StatSelection> selections;
        for (uint8_t s = 0; s < 5; s++)
            selections.push_back(Stat_Selection(s == 2 ? 3 : 2, uint8_t(s + 1), uint8_t(s + 10)));
        def.Selections = Stat_Copy(selections);
        def.NumSelections = 5;
        state = Spawn_Current_Stat();
        CurrFuncStruct = &state->Scripts;
        Func_DestroyFuncStruct();
    }

    // The scripts scheduled since the last call, in slot order; the scheduler is emptied.
    std::vector<int> Scheduled()
    {
        std::vector<int> scripts;
        FuncStruct &fs = state->Scripts;
        for (uint32_t s = 0; s < fs.SlotCount; s++)
            if (fs.SlotFunctions[s] < fs.FunctionCount)
                scripts.push_back(fs.SlotFunctions[s]);
        CurrFuncStruct = &fs;
        Func_DestroyFuncStruct();
        return scripts;
    }

    uint8_t Selected() const { return state->Windows[state->CurrentWindow].Selection; }
};

TEST_F(StatMenu, NextAndPreviousStayInTheCurrentWindowAndWrapOnRequest)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        uint8_t from;
        int32_t wrap;
        uint8_t to;
        std::vector<int> scripts; // leave, enter
    };
    const Case cases[] = {
        {"next skips another window's selection", Stat_Next_Selection, 1, 0, 3, {11, 4}},
        {"next from the last without wrap", Stat_Next_Selection, 4, 0, 4, {}},
        {"next from the last with wrap", Stat_Next_Selection, 4, 1, 0, {14, 1}},
        {"previous", Stat_Previous_Selection, 3, 0, 1, {13, 2}},
        {"previous from 0 without wrap", Stat_Previous_Selection, 0, 0, 0, {}},
        {"previous from 0 with wrap takes the last", Stat_Previous_Selection, 0, 1, 4, {10, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state->Windows[2].Selection = c.from;
        W::Run(c.handler, {18, c.wrap});
        EXPECT_EQ(Selected(), c.to);
        EXPECT_EQ(Scheduled(), c.scripts);
    }

    // Window 1's only selection: nothing to move to, wrap or not.
    state->CurrentWindow = 3;
    state->Windows[3].Selection = 2;
    W::Run(Stat_Next_Selection, {18, 1});
    W::Run(Stat_Previous_Selection, {19, 1});
    EXPECT_EQ(Selected(), 2);
    EXPECT_TRUE(Scheduled().empty());
}

TEST_F(StatMenu, SettingTheSelectionOrTheWindowRunsLeaveThenEnter)
{
    // Any window's selection may become current; numbers outside the table are ignored.
    W::Run(Stat_Set_Current_Selection, {1424, 2});
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Scheduled(), (std::vector<int>{10, 3}));
    for (int32_t n : {5, 0xFFFF, 0x10000 + 5})
        W::Run(Stat_Set_Current_Selection, {1424, n});
    EXPECT_EQ(Selected(), 2);
    EXPECT_TRUE(Scheduled().empty());
    Registers[300] = 0x10003; // low 16 bits
    W::Run(Stat_Set_Current_Selection, {1424, 0x40000000 | 300});
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(Scheduled(), (std::vector<int>{12, 4}));

    struct Case {
        int32_t n;
        uint8_t window;
        std::vector<int> scripts;
    };
    const Case cases[] = {
        {1, 3, {30, 21}},  // window 0 leaves, window 1 enters
        {254, 0, {31}},    // the camera window has no scripts
        {255, 1, {}},
        {2, 1, {}},        // no such window: ignored
        {0xFFFE, 1, {}},    // -2 in 16 bits
        {0, 2, {20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        W::Run(Stat_Set_Current_Window, {1425, c.n});
        EXPECT_EQ(state->CurrentWindow, c.window);
        EXPECT_EQ(Scheduled(), c.scripts);
    }
}

TEST_F(StatMenu, DestroyAndKeyInputActOnlyOnALiveState)
{
    W::Run(Stat_Activate_Selections, {17, 0x101});
    EXPECT_EQ(state->SelectionsActive, 1);
    W::Run(Stat_Destroy, {0});
    EXPECT_EQ(CurrObj->Values[ObjValue_Type], 0);

    // The current object holds no live state: nothing happens, whatever the table.
    CurrObj = Object[0];
    CurrObjValues = CurrObj->Values;
    const int32_t type = CurrObj->Values[ObjValue_Type];
    for (InstructionHandler h : {Stat_Destroy, Stat_Next_Selection, Stat_Set_Current_Window, Stat_Loop})
        W::Run(h, {0, 1, 1, 1});
    EXPECT_EQ(CurrObj->Values[ObjValue_Type], type);
    EXPECT_EQ(GameFuncs[0], Stat_Destroy);
    EXPECT_EQ(MultiScriptFuncs[1424], Stat_Set_Current_Selection);
    EXPECT_EQ(AniFuncs[1425], Stat_Set_Current_Window);
    EXPECT_EQ(MultiScriptFuncs[28], Stat_Loop);
    EXPECT_EQ(MultiScriptFuncs[78], Stat_Play_Temp_Music);
}

TEST_F(StatMenu, PausingWithAFunctionOrAStatusObject)
{
    Registers[300] = 3;
    W::Run(Func_PauseGame_Func, {1397, 0x40000000 | 300});
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 1);
    EXPECT_EQ(PauseFunc, 3);
    EXPECT_EQ(PauseStat, PAUSE_NONE);

    Registers[REG_GAME_PAUSE] = 0;
    W::Run(Func_PauseGame_StatObj, {1398, 0});
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 1);
    EXPECT_EQ(PauseFunc, PAUSE_NONE);
    EXPECT_EQ(PauseStat, 0);
    ASSERT_NE(PauseObject, nullptr);
    EXPECT_EQ(PauseObject, SpawnedObject);
    EXPECT_EQ(PauseObject->Values[ObjValue_Type], OBJ_STATUS_UNDRAWN);
    EXPECT_EQ(PauseObject->Values[ObjValue_Prior], -65535);
    EXPECT_NE(Stat_Object_Of(PauseObject), nullptr);

    // A definition that does not exist: paused, nothing to show.
    W::Run(Func_PauseGame_StatObj, {1398, 9});
    EXPECT_EQ(PauseStat, 9);
    EXPECT_EQ(PauseObject, nullptr);
    EXPECT_EQ(Registers[REG_GAME_PAUSE], 1);
}

} // namespace
