#include "brask/brask.h"
#include "character_fixture.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game_fixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes allocated now (its allocator interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int32_t ANI_BREAK = 79;

// Character functions: 0 and 1 trace the init of characters 0 and 1, 2 and 3 are animations that
// wait a frame. Character 0 stands on row 20, 1 on row 15, 2 has no frames; 3 has no animations
// and no init function.
struct SlotWorld {
    GameRegisters registers;
    CharacterWorld world;

    SlotWorld()
    {
        world.functions.Add("init0", {{CHR_TRACE, 1}});
        world.functions.Add("init1", {{CHR_TRACE, 2}});
        world.functions.Add("walk", {{ANI_BREAK}});
        world.functions.Add("run", {{ANI_BREAK}});
        HandBuiltCharacter &c0 = world.Character({0, 100});
        c0.Frame(-8, 8, -20, 20);
        c0.animations = {2};
        HandBuiltCharacter &c1 = world.Character({1, 101, 102, 103, 104, 105, 106, 107, 108});
        c1.Frame(-6, 6, -15, 15);
        c1.Frame(-1, 1, -1, 1);
        c1.animations = {3, 2};
        HandBuiltCharacter &c2 = world.Character({1});
        c2.animations = {2};
        world.Character({0xFFFF});
        world.Install();
    }
};

TEST(SetPlayer, TheBottomEdgeStaysOnItsRow)
{
    struct Case {
        uint8_t from, to;
        int32_t y;
    };
    const Case cases[] = {
        {255, 1, 100 - 15},
        {0, 1, 100 + 5},
        {1, 255, 100 + 15},   // to no character: only the old feet come back
        {2, 1, 100 - 15},     // a character without frames stands on row 0
        {1, 2, 100 + 15},
    };
    for (const Case &c : cases) {
        SlotWorld w;
        Players[0].Type = c.from;
        Players[0].Vars[Player_Y_Pos] = 100;
        Set_Player(0, c.to);
        EXPECT_EQ(Players[0].Vars[Player_Y_Pos], c.y) << int(c.from) << " to " << int(c.to);
        EXPECT_EQ(Players[0].Type, c.to);
        EXPECT_EQ(Players[0].Vars[Player_Type], c.to);
    }
}

TEST(SetPlayer, CopiesTheCharacterStartsItsAnimationAndRunsItsInit)
{
    SlotWorld w;
    // Another context is current: player 1, other schedulers, the object loop.
    Make_Player_Current(1);
    FuncStruct scripts, running;
    AniFuncStruct animation;
    CurrFuncStruct = &scripts;
    RunningFuncStruct = &running;
    Curr_Animation = &animation;
    Switch_Loop_Handler(Object_Loop);
    Players[0].Vars[Player_X_Pos] = 33;

    Set_Player(0, 1);
    PlayerSlot &p = Players[0];
    for (uint32_t i = 0; i < NUM_BUILTIN_PLAYER_CONSTANTS; i++)
        EXPECT_EQ(p.Constants[i], w.world.characters[1].constants[i]) << i;
    EXPECT_EQ(p.Vars[Player_X_Pos], 33);
    EXPECT_EQ(p.Frames, w.world.characters[1].frames.data());
    EXPECT_EQ(p.Num_Frames, 2);
    ASSERT_NE(p.Ani_List, nullptr);
    EXPECT_NE(p.Ani_List, w.world.characters[1].animations.data());
    EXPECT_EQ(p.Ani_List[0], 3);
    EXPECT_EQ(p.Ani_List[1], 2);
    ASSERT_EQ(p.Ani_Scripts.SlotCount, 1);
    EXPECT_EQ(p.Ani_Scripts.SlotFunctions[0], 3);
    EXPECT_EQ(p.Ani_Scripts.HandlerTable, AniFuncs.data());
    EXPECT_EQ(p.Scripts.HandlerTable, GameFuncs.data());
    EXPECT_EQ(p.Scripts.FunctionList, w.world.functions.Entries());
    // The init function ran with slot 0 current and the player loop.
    EXPECT_EQ(Character_Log(), "20P");

    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    EXPECT_EQ(CurrFuncStruct, &scripts);
    EXPECT_EQ(RunningFuncStruct, &running);
    EXPECT_EQ(Curr_Animation, &animation);
    EXPECT_EQ(GameFuncs[28], Object_Loop);
    CurrFuncStruct = RunningFuncStruct = nullptr;
    Curr_Animation = nullptr;
}

TEST(SetPlayer, AnEmptyAnimationListStartsNothingAndNoInitRuns)
{
    SlotWorld w;
    Set_Player(1, 3);
    EXPECT_EQ(Players[1].Ani_List, nullptr);
    EXPECT_EQ(Players[1].Ani_Scripts.SlotCount, 0);
    EXPECT_EQ(Players[1].Frames, nullptr);
    EXPECT_EQ(Character_Log(), "");
}

// Scripts may write any number into register 9; the player current before is current after.
TEST(SetPlayer, KeepsTheCurrentPlayerBySlot)
{
    SlotWorld w;
    Make_Player_Current(1);
    Registers[REG_CURRENT_PLAYER] = 7;
    Set_Player(0, 1);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    EXPECT_EQ(CurrPlayer_ActiveData, Players[1].Vars);
}

TEST(SetPlayer, FromThePlayersOwnScriptStopsItAfterTheInstructionAndStillRunsTheInit)
{
    SlotWorld w;
    // Function 4: switch slot 0 to character 1, then trace 9.
    w.world.functions.Add("switch", {{94, 0, 1}, {CHR_TRACE, 9}});
    w.world.Install();
    Set_Player(0, 0);
    EXPECT_EQ(Character_Log(), "10P");
    Make_Player_Current(0);
    Switch_Loop_Handler(Player_Loop);
    CurrFuncStruct = &Players[0].Scripts;
    Func_CallFunction(4);
    Func_CallFunction(0);   // a later slot of the same scheduler
    Process_Funcs();
    EXPECT_EQ(Character_Log(), "20P");
    EXPECT_EQ(Players[0].Type, 1);
    EXPECT_EQ(CurrFuncStruct, &Players[0].Scripts);
    // The next pass runs what the init left: nothing.
    Process_Funcs();
    EXPECT_EQ(Character_Log(), "");
}

TEST(SetPlayerCharacter, OperandsAreLowBytesAndSlotsPastTheSecondAreIgnored)
{
    SlotWorld w;
    Registers[200] = 0x100;
    ScriptWorld::Run(Func_Set_Player_Character, {94, 0x40000000 | 200, 0x201});   // slot 0, character 1
    EXPECT_EQ(Players[0].Type, 1);
    EXPECT_EQ(Character_Log(), "20P");
    ScriptWorld::Run(Func_Set_Player_Character, {94, 2, 0});
    ScriptWorld::Run(Func_Set_Player_Character, {94, 0x102, 0});   // slot 2 again
    EXPECT_EQ(Players[0].Type, 1);
    EXPECT_EQ(Players[1].Type, 255);
    EXPECT_EQ(Character_Log(), "");
    // A character that is not loaded only takes the number.
    ScriptWorld::Run(Func_Set_Player_Character, {94, 1, 9});
    EXPECT_EQ(Players[1].Type, 9);
    EXPECT_EQ(Players[1].Vars[Player_Type], 9);
    EXPECT_FALSE(Handler_Is_Pending(GameFuncs[94]));
}

TEST(RestoreChrConstants, RestoresTheRangeOfTheLockedPlayersCharacter)
{
    struct Case {
        int32_t first, last;
        uint32_t restored;   // constants 0 .. restored - 1 come back
    };
    const Case cases[] = {
        {5, 4, 0},
        {0, 0, 1},
        {0, 65535, NUM_BUILTIN_PLAYER_CONSTANTS},   // past the block nothing, and the count ends
        {0x10000, 0x10000 | 3, 4},                  // low 16 bits
    };
    for (const Case &c : cases) {
        SlotWorld w;
        Set_Player(1, 1);
        for (uint32_t i = 0; i < NUM_BUILTIN_PLAYER_CONSTANTS; i++)
            Players[1].Constants[i] = -1;
        LockedPlayer3 = &Players[1];
        ScriptWorld::Run(Func_Restore_Chr_Constants, {824, c.first, c.last});
        for (uint32_t i = 0; i < NUM_BUILTIN_PLAYER_CONSTANTS; i++)
            EXPECT_EQ(Players[1].Constants[i], i < c.restored ? w.world.characters[1].constants[i] : -1)
                << c.first << ".." << c.last << " constant " << i;
    }
    // A player without a loaded character keeps its constants.
    SlotWorld w;
    Players[0].Constants[0] = -1;
    LockedPlayer3 = &Players[0];
    ScriptWorld::Run(Func_Restore_Chr_Constants, {824, 0, 8});
    EXPECT_EQ(Players[0].Constants[0], -1);
    EXPECT_FALSE(Handler_Is_Pending(GameFuncs[824]));
}

TEST(RestoreChrConstantsDeathTest, AnEmptyLockSlotStopsTheScript)
{
    const FaultCase cases[] = {
        {"824", Func_Restore_Chr_Constants, 0, 0, 0, "Player lock slot 3 is empty"},
    };
    ExpectFaults(cases, [] { LockedPlayer3 = nullptr; });
}

// Init_Players releases what a slot holds, as Reset_Brask does: nothing stays allocated.
TEST(InitPlayers, ReleasesWhatTheSlotsHeld)
{
#if defined(__SANITIZE_ADDRESS__)
    SlotWorld w;
    Init_Players();
    CharacterLog.shrink_to_fit();
    const size_t empty = __sanitizer_get_current_allocated_bytes();
    Allocate_Players();
    Set_Player(0, 0);
    Set_Player(1, 1);
    CharacterLog.clear();
    CharacterLog.shrink_to_fit();
    const size_t held = __sanitizer_get_current_allocated_bytes();
    Init_Players();
    const size_t released = __sanitizer_get_current_allocated_bytes();
    Init_Players();
    Reset_Brask();
    const size_t reset = __sanitizer_get_current_allocated_bytes();
    EXPECT_GT(held, empty);
    EXPECT_EQ(released, empty);
    EXPECT_EQ(reset, empty);
    for (const PlayerSlot &p : Players) {
        EXPECT_EQ(p.Constants, nullptr);
        EXPECT_EQ(p.Ani_List, nullptr);
        EXPECT_EQ(p.Type, 255);
    }
#else
    GTEST_SKIP() << "counts allocations through AddressSanitizer";
#endif
}

} // namespace
