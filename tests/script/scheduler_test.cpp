// The slot scheduler: passes over hand-built functions with a few test instructions, traced frame
// by frame.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "compile_fixture.h"
#include "handbuilt.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

namespace {

// Test instructions, installed in a private copy of the game handler table.
enum : int32_t {
    TRACE = 1000,   // word 1: marker appended to the trace
    CALL = 1001,    // word 1: Func_CallFunction
    RUN = 1002,     // word 1: Func_RunFunction
    STOP = 1003,    // word 1: Func_StopFunction
    STOP_ALL = 1004,
    JUMP = 1005,    // word 1: stored as the slot's instruction index, no yield
    FAULT = 1006,   // a run-time fault
    PROBE = 1007,   // notes where the scheduler's slot arrays are
    RESIZE = 1008,  // word 1: the game's register count, the register file made anew at that size
    MOVE_CURRENT = 1009, // word 1: made the current slot number while the slot's run goes on
    NOTE_CURRENT = 1010, // the current slot number appended to the trace
    END_FRAME = 79,
    LOOP = 28,      // word 1 target, word 2 counter register, word 3 count
};

void Call_Handler() { Func_CallFunction(static_cast<uint16_t>(ThisFunc[1])); }
void Run_Handler() { Func_RunFunction(static_cast<uint16_t>(ThisFunc[1])); }
void Stop_Handler() { Func_StopFunction(static_cast<uint16_t>(ThisFunc[1])); }
void Jump_Handler() { CurrFuncStruct->SlotInstructions[CurrFuncID] = static_cast<uint16_t>(ThisFunc[1]); }
void Fault_Handler() { TrapError("Division by 0"); }
void Move_Current_Handler() { CurrFuncID = static_cast<uint16_t>(ThisFunc[1]); }
void Note_Current_Handler() { Trace.push_back("current:" + std::to_string(CurrFuncID)); }

void Resize_Handler()
{
    Num_Registers = static_cast<uint32_t>(ThisFunc[1]);
    Resize_Registers();
}

std::vector<const void *> Probes;
void Probe_Handler()
{
    Probes.push_back(CurrFuncStruct->SlotFunctions);
    Probes.push_back(CurrFuncStruct->SlotInstructions);
}

struct Scheduler : testing::Test, HandBuiltRun {
    Scheduler()
        : HandBuiltRun({{TRACE, Trace_Handler},
                        {CALL, Call_Handler},
                        {RUN, Run_Handler},
                        {STOP, Stop_Handler},
                        {STOP_ALL, Func_Stop_All_Funcs},
                        {JUMP, Jump_Handler},
                        {FAULT, Fault_Handler},
                        {PROBE, Probe_Handler},
                        {RESIZE, Resize_Handler},
                        {MOVE_CURRENT, Move_Current_Handler},
                        {NOTE_CURRENT, Note_Current_Handler}})
    {
        Trace.clear();
        Probes.clear();
        Frame = 0;
        InitRam();
    }
    ~Scheduler() override
    {
        CurrFuncStruct = &fs;
        Func_DestroyFuncStruct();
    }

    // Call after the functions are added.
    void Start(std::initializer_list<uint16_t> calls = {})
    {
        Attach();
        Func_InitFuncStruct();
        for (uint16_t f : calls)
            Func_CallFunction(f);
    }

    void Pass()
    {
        Frame++;
        CurrFuncStruct = &fs;
        Process_Funcs();
    }

    std::vector<uint16_t> SlotFunctions() const
    {
        return std::vector<uint16_t>(fs.SlotFunctions, fs.SlotFunctions + fs.SlotCount);
    }
};

using Strings = std::vector<std::string>;
using Slots = std::vector<uint16_t>;

TEST_F(Scheduler, AFunctionThatYieldsEveryStepAdvancesOneInstructionPerFrame)
{
    functions.Add("Steps", {{TRACE, 1}, {END_FRAME}, {TRACE, 2}, {END_FRAME}, {TRACE, 3}});
    Start({0});
    Pass();
    EXPECT_EQ(fs.SlotInstructions[0], 2) << "resumes after the end of frame";
    Pass();
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1", "2:2", "3:3"}));
    EXPECT_EQ(SlotFunctions(), (Slots{FREE_SLOT})) << "the final stop frees the slot";
    EXPECT_EQ(fs.SlotInstructions[0], 0);
    Pass();
    EXPECT_EQ(Trace.size(), 3u);
}

TEST_F(Scheduler, SlotChoice)
{
    functions.Add("A", {{END_FRAME}});
    functions.Add("B", {{END_FRAME}});
    functions.Add("C", {{END_FRAME}});
    Start({0, 1});
    EXPECT_EQ(SlotFunctions(), (Slots{0, 1}));
    EXPECT_EQ(fs.SlotInstructions[1], 0);

    // A function that already has a slot (scheduled, yielded or running) gets no second one, and an
    // index equal to the function count is ignored.
    Func_CallFunction(0);
    Func_RunFunction(1);
    Func_CallFunction(3);
    Func_RunFunction(3);
    EXPECT_EQ(SlotFunctions(), (Slots{0, 1}));
    Pass();
    Func_CallFunction(1);
    EXPECT_EQ(fs.SlotInstructions[1], 1) << "the yielded slot keeps its place";

    // The lowest free slot is reused; with none free, a slot is appended.
    Func_StopFunction(1);
    EXPECT_EQ(SlotFunctions(), (Slots{0, FREE_SLOT}));
    Func_CallFunction(2);
    EXPECT_EQ(SlotFunctions(), (Slots{0, 2}));
    EXPECT_EQ(fs.SlotInstructions[1], 0);
    Func_CallFunction(1);
    EXPECT_EQ(SlotFunctions(), (Slots{0, 2, 1}));
}

TEST_F(Scheduler, AFunctionThatRunsOrCallsItselfDoesNothing)
{
    functions.Add("Self", {{RUN, 0}, {CALL, 0}, {TRACE, 1}, {END_FRAME}});
    Start({0});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1"}));
    EXPECT_EQ(SlotFunctions(), (Slots{0}));
}

TEST_F(Scheduler, ACallToALaterSlotRunsInTheSamePass)
{
    functions.Add("Caller", {{TRACE, 1}, {CALL, 1}, {TRACE, 2}, {END_FRAME}});
    functions.Add("Called", {{TRACE, 10}, {END_FRAME}});
    Start({0});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1", "1:2", "1:10"}));
}

TEST_F(Scheduler, ASelfStopFreesTheSlotAndThePassGoesOn)
{
    functions.Add("Quits", {{TRACE, 1}, {STOP, 0}, {TRACE, 99}});
    functions.Add("Next", {{TRACE, 2}, {END_FRAME}});
    functions.Add("Later", {{TRACE, 3}, {END_FRAME}});
    Start({0, 1});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1", "1:2"}));
    EXPECT_EQ(SlotFunctions(), (Slots{FREE_SLOT, 1}));
    Func_CallFunction(2);
    EXPECT_EQ(SlotFunctions(), (Slots{2, 1}));
}

TEST_F(Scheduler, ARunReturnsBeforeTheCallersNextInstruction)
{
    functions.Add("Caller", {{TRACE, 1}, {RUN, 1}, {TRACE, 2}, {END_FRAME}, {TRACE, 3}});
    functions.Add("Quick", {{TRACE, 10}, {TRACE, 11}});
    Start({0});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1", "1:10", "1:11", "1:2"}));
    EXPECT_EQ(fs.SlotCount, 1) << "the nested run's appended slot ended free and was removed";
    EXPECT_EQ(fs.SlotInstructions[0], 4) << "the caller resumes after its end of frame";
}

TEST_F(Scheduler, StopAllEndsThePass)
{
    functions.Add("Clears", {{TRACE, 1}, {STOP_ALL}, {TRACE, 99}});
    functions.Add("Never", {{TRACE, 98}});
    Start({0, 1});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1"}));
    EXPECT_EQ(fs.SlotCount, 0);
    EXPECT_EQ(fs.SlotFunctions, nullptr);
    EXPECT_EQ(fs.SlotInstructions, nullptr);
}

TEST_F(Scheduler, StopAllFromANestedRunEndsTheCallerToo)
{
    functions.Add("Caller", {{RUN, 1}, {TRACE, 99}});
    functions.Add("Clears", {{TRACE, 10}, {STOP_ALL}, {TRACE, 98}});
    Start({0});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:10"}));
    EXPECT_EQ(fs.SlotCount, 0);
}

TEST_F(Scheduler, AJumpToInstructionZeroIsStoredAsFFFF)
{
    functions.Add("Again", {{TRACE, 1}, {END_FRAME}, {JUMP, 0xFFFF}});
    Start({0});
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1", "2:1", "3:1"}));
}

TEST_F(Scheduler, AFullSchedulerRefusesA256thSlot)
{
    for (int f = 0; f < 256; f++)
        functions.Add("F" + std::to_string(f), {{END_FRAME}});
    Start();
    for (uint16_t f = 0; f < 255; f++)
        Func_CallFunction(f);
    ASSERT_EQ(fs.SlotCount, 255);
    Func_CallFunction(255);
    Func_RunFunction(255);
    Func_GrowFuncStruct();
    EXPECT_EQ(fs.SlotCount, 255);
    EXPECT_EQ(fs.SlotFunctions[254], 254);
    Func_StopFunction(7);
    Func_CallFunction(255);
    EXPECT_EQ(fs.SlotFunctions[7], 255) << "a freed slot takes it";
}

TEST_F(Scheduler, GrowShrinkResizeAndDestroy)
{
    functions.Add("A", {{END_FRAME}});
    Start();
    Func_GrowFuncStruct();
    Func_GrowFuncStruct();
    EXPECT_EQ(SlotFunctions(), (Slots{FREE_SLOT, FREE_SLOT}));
    fs.SlotInstructions[0] = 5;
    Func_ShrinkFuncStruct();
    EXPECT_EQ(fs.SlotCount, 1);
    EXPECT_EQ(fs.SlotInstructions[0], 5);
    Func_ResizeFuncStruct(0x103);
    EXPECT_EQ(fs.SlotCount, 3) << "the count is 8 bits";
    EXPECT_EQ(fs.SlotInstructions[0], 5);
    Func_DestroyFuncStruct();
    EXPECT_EQ(fs.SlotCount, 0);
    EXPECT_EQ(fs.SlotFunctions, nullptr);
    Func_ShrinkFuncStruct();
    EXPECT_EQ(fs.SlotCount, 0);
}

TEST_F(Scheduler, LoopCountsInARegister)
{
    functions.Add("Counted", {{TRACE, 1}, {LOOP, 0, 300, 3}, {TRACE, 2}, {END_FRAME}});
    Num_Registers = 100;
    Resize_Registers();
    Start({0});
    for (int i = 0; i < 5; i++)
        Pass();
    // Back to the target on three frames, through on the fourth with the counter reset.
    EXPECT_EQ(Trace, (Strings{"1:1", "2:1", "3:1", "4:1", "4:2"}));
    EXPECT_EQ(Registers[300], 0);

    // A counter already past its count falls through at once; a count of 0 or less loops forever
    // without touching the counter.
    Registers[300] = 7;
    functions.Add("Past", {{LOOP, 0, 300, 3}, {TRACE, 3}});
    functions.Add("Forever", {{TRACE, 4}, {LOOP, 0, 301, 0}});
    Registers[301] = 42;
    functions.Attach(fs, handlers.data());
    Func_CallFunction(1);
    Func_CallFunction(2);
    Trace.clear();
    Pass();
    Pass();
    EXPECT_EQ(Trace, (Strings{"6:3", "6:4", "7:4"}));
    EXPECT_EQ(Registers[300], 0);
    EXPECT_EQ(Registers[301], 42);
}

TEST_F(Scheduler, LoopCounterOutsideTheRegisterFileIsAScriptFault)
{
    functions.Add("BadLoop", {{LOOP, 0, 256, 3}});
    Start({0});
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1),
                "Function:\nBadLoop\nfuncs/test.def\n\nApproximate Line Number:\nunknown\n\n"
                "Error:\nRegister ID 256 is out of range\n");
}

TEST_F(Scheduler, AnInstructionIndexPastTheFunctionIsAScriptFault)
{
    functions.Add("Wild", {{TRACE, 1}, {JUMP, 40}});
    Start({0});
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1), "Error:\nInstruction index 41 is past the end of the function\n");
}

// Value and flow instructions run in line by the step loop; the slot's index stays where fault
// reports and the next pass read it.
TEST_F(Scheduler, InstructionsWithStepFormsRunJumpAndYieldLikeTheirHandlers)
{
    const int32_t increase = InstructionId("Func_Increase_Reg");
    const int32_t loop_back = InstructionId("Func_While_Reg_Less_Const");
    functions.Add("Count", {{increase, 200}, {loop_back, 200, 5, 0xFFFF}, {TRACE, 1}, {END_FRAME}, {increase, 201}});
    Start({0});
    Pass();
    EXPECT_EQ(Registers[200], 5);
    EXPECT_EQ(Trace, (Strings{"1:1"}));
    Pass();
    EXPECT_EQ(Registers[201], 1);
    EXPECT_EQ(SlotFunctions(), (Slots{FREE_SLOT}));
}

// The step loop remembers where each taken jump went last and goes on there when the record names
// the same target: jumps at one index of different functions run in turn, and a jump whose record
// names another target than last time (code rebuilt in the same place), each reach their own target
// (a jump back to instruction 0 among them).
TEST_F(Scheduler, EveryTakenJumpReachesTheTargetItsRecordNames)
{
    const int32_t go_to = InstructionId("Func_GoTo");
    const int32_t increase = InstructionId("Func_Increase_Reg");
    const int32_t loop_back = InstructionId("Func_While_Reg_Less_Const");
    // Jump words hold the index before the destination.
    functions.Add("Far", {{TRACE, 1}, {go_to, 3}, {TRACE, 2}, {TRACE, 3}, {TRACE, 4}});
    functions.Add("Near", {{TRACE, 11}, {go_to, 2}, {TRACE, 12}, {TRACE, 13}});
    functions.Add("Back", {{increase, 200}, {loop_back, 200, 3, 0xFFFF}, {TRACE, 21}});
    struct Round {
        int32_t farWord;                  // Far's jump word this pass
        std::vector<uint16_t> calls;      // the slots take the functions in this order
        std::vector<int32_t> markers;     // the trace
    };
    const Round rounds[] = {
        {3, {0, 1, 2}, {1, 4, 11, 13, 21}},
        {3, {1, 0, 2}, {11, 13, 1, 4, 21}},
        {2, {0, 1, 2}, {1, 3, 4, 11, 13, 21}},
        {3, {0, 1, 2}, {1, 4, 11, 13, 21}},
    };
    Start();
    for (const Round &round : rounds) {
        functions.Entries()[0].Instructions[1][1] = round.farWord;
        Registers[200] = 0;
        for (uint16_t f : round.calls)
            Func_CallFunction(f);
        Trace.clear();
        Pass();
        Strings expected;
        for (int32_t marker : round.markers)
            expected.push_back(std::to_string(Frame) + ":" + std::to_string(marker));
        EXPECT_EQ(Trace, expected) << "pass " << Frame;
        EXPECT_EQ(Registers[200], 3) << "pass " << Frame;
    }
}

// A table that holds another handler at an id runs that handler, not the game handler's step form.
TEST_F(Scheduler, AnotherHandlerAtAnIdWithAStepFormIsTheOneThatRuns)
{
    const int32_t increase = InstructionId("Func_Increase_Reg");
    handlers[increase] = Trace_Handler;
    functions.Add("Replaced", {{increase, 7}});
    Start({0});
    Registers[7] = 40;
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:7"}));
    EXPECT_EQ(Registers[7], 40);
}

// Stand-ins that write a handler table while a run goes on: word 1 the id written. They write the
// game table through its entries, or the private copy Written_Copy where one is set.
InstructionTable *Written_Copy;
InstructionHandler Built_Handler; // the handler the written id has as built
InstructionTable Whole_Table;     // what the whole-table store puts back
enum : int32_t { REPLACE = 1011, RESTORE = 1012, STORE_WHOLE = 1013 };

void Write_Entry(InstructionHandler handler)
{
    if (Written_Copy)
        (*Written_Copy)[ThisFunc[1]] = handler;
    else
        GameFuncs[ThisFunc[1]] = handler;
}
void Replace_Handler() { Write_Entry(Trace_Handler); }
void Restore_Handler() { Write_Entry(Built_Handler); }
void Store_Whole_Handler()
{
    if (Written_Copy)
        *Written_Copy = Whole_Table;
    else
        GameFuncs = Whole_Table;
}

// The game table is watched by the loop (each write of it tells the loop), a private copy is
// compared entry by entry: in both, a handler that writes the table in the middle of a run changes
// what the next record with that id runs, whether its id has a value step, a direct form or neither,
// and a store of the whole table puts every body back.
TEST_F(Scheduler, AHandlerTableWrittenInTheMiddleOfARunTakesEffectAtOnce)
{
    const int32_t increase = InstructionId("Func_Increase_Reg");
    const int32_t lock = InstructionId("Func_LockObject_By_Register");
    const int32_t set = InstructionId("Func_Reg_Equ_Const");
    const struct {
        const char *name;
        bool game; // through GameFuncs, else through the fixture's copy
        int32_t id;
        std::vector<int32_t> record; // word 1 is 7: the trace marker of the stand-in
        int32_t added;               // what the record's own handler adds to register 7
    } cases[] = {
        {"game table, a value step", true, increase, {increase, 7}, 1},
        {"game table, a direct form", true, lock, {lock, 7, 0}, 0},
        {"game table, an assignment", true, set, {set, 7, 50}, 0},
        {"private copy, a value step", false, increase, {increase, 7}, 1},
        {"private copy, a direct form", false, lock, {lock, 7, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Trace.clear();
        Frame = 0;
        HandBuiltFunctions list;
        // Its own handler, the stand-in (written mid-run), its own again (restored mid-run), the
        // stand-in again, then its own after the whole table is stored.
        const std::vector<int32_t> &r = c.record;
        list.Add("Writes", {r, {REPLACE, c.id}, r, {RESTORE, c.id}, r, {REPLACE, c.id}, r,
                            {STORE_WHOLE, c.id}, r, {END_FRAME}});
        if (c.game) {
            GameFuncs[REPLACE] = Replace_Handler;
            GameFuncs[RESTORE] = Restore_Handler;
            GameFuncs[STORE_WHOLE] = Store_Whole_Handler;
            Whole_Table = GameFuncs;
        } else {
            handlers[REPLACE] = Replace_Handler;
            handlers[RESTORE] = Restore_Handler;
            handlers[STORE_WHOLE] = Store_Whole_Handler;
            Whole_Table = handlers;
        }
        Written_Copy = c.game ? nullptr : &handlers;
        Built_Handler = c.game ? InstructionHandler(GameFuncs[c.id]) : handlers[c.id];
        list.Attach(fs, c.game ? GameFuncs.data() : handlers.data());
        CurrFuncStruct = &fs;
        Func_InitFuncStruct();
        Func_CallFunction(0);
        Registers[7] = 40;
        Pass();
        EXPECT_EQ(Trace, (Strings{"1:7", "1:7"}));
        const int32_t own = c.id == set ? 50 : 40 + 3 * c.added;
        EXPECT_EQ(Registers[7], own);
        Func_DestroyFuncStruct();
    }
    Written_Copy = nullptr;
}

TEST_F(Scheduler, AFaultInAStepFormAfterJumpsNamesItsLine)
{
    const int32_t increase = InstructionId("Func_Increase_Reg");
    const int32_t loop_back = InstructionId("Func_While_Reg_Less_Const");
    functions.Add("Count", {{increase, 200}, {loop_back, 200, 5, 0xFFFF}, {increase, 9999}}, {10, 11, 12},
                  "funcs/count.def");
    Start({0});
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1),
                "Function:\nCount\nfuncs/count.def\n\nApproximate Line Number:\n12\n\n"
                "Error:\nRegister ID 9999 is out of range\n");
}

std::string Report(const std::string &name, const std::string &path, const std::string &line)
{
    return "^Exception\n\nFunction:\n" + name + "\n" + path + "\n\nApproximate Line Number:\n" + line +
           "\n\nError:\nDivision by 0\n\n\n$";
}

// A statement read from an include file keeps that file's line; the path stays the function's own.
TEST_F(Scheduler, AFaultInAnIncludedStatementGivesTheIncludeFilesLine)
{
    functions.Add("Caller", {{END_FRAME}, {RUN, 1}}, {3, 4}, "funcs/main.def");
    functions.Add("Uses_Include", {{TRACE, 10}, {FAULT}, {TRACE, 11}}, {40, 2, 42}, "funcs/walk.def");
    Start({0});
    Pass();
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1), Report("Uses_Include", "funcs/walk.def", "2"));
}

// The tracker player's script events: queued by the audio thread, run by the main thread.
TEST_F(Scheduler, QueuedGameFunctionsRunInOrderWithTheirParameter)
{
    functions.Add("Record", {{TRACE, 1}, {END_FRAME}});
    functions.Add("Beat", {{TRACE, 2}});
    functions.Attach(GameFuncStruct, handlers.data());
    Start();
    handlers[TRACE] = [] {
        Trace.push_back(std::to_string(ThisFunc[1]) + "@" + std::to_string(Registers[10]));
    };
    std::thread audio([] {
        Queue_Game_Function(1, 7);
        Queue_Game_Function(0, 8);
        Queue_Game_Function(1, 9);
        Queue_Game_Function(0xFFFF, 10); // none: register 10 is still written
    });
    audio.join();
    EXPECT_TRUE(Trace.empty()) << "nothing runs on the audio thread";
    Run_Queued_Game_Functions();
    // Function 0 yielded and keeps its slot, so it is not run a second time.
    EXPECT_EQ(Trace, (Strings{"2@7", "1@8", "2@9"}));
    EXPECT_EQ(Registers[10], 10);
    EXPECT_EQ(CurrFuncStruct, &fs) << "the current scheduler is put back";
    EXPECT_EQ(GameFuncStruct.SlotCount, 1);
    Run_Queued_Game_Functions();
    EXPECT_EQ(Trace.size(), 3u);
    CurrFuncStruct = &GameFuncStruct;
    Func_DestroyFuncStruct();
}

TEST_F(Scheduler, AFullEventQueueDropsRequests)
{
    functions.Add("Count", {{TRACE, 1}});
    functions.Attach(GameFuncStruct, handlers.data());
    Start();
    for (int i = 0; i < 100; i++)
        Queue_Game_Function(0, i);
    Run_Queued_Game_Functions();
    ASSERT_EQ(Trace.size(), 64u);
    EXPECT_EQ(Registers[10], 63);
    Queue_Game_Function(0, 500);
    Run_Queued_Game_Functions();
    EXPECT_EQ(Trace.size(), 65u);
    EXPECT_EQ(Registers[10], 500);
    CurrFuncStruct = &GameFuncStruct;
    Func_DestroyFuncStruct();
}

// ---------------------------------------------------------------------------
// Nested runs by the game's own run instruction, which the step loop takes without entering a loop
// again (the caller waits on a stack of its own), against the stand-in RUN, whose handler does.
// Both must give the same trace, slots and reports.
// ---------------------------------------------------------------------------

constexpr int32_t GAME_RUN = 822;

struct NestedRuns : Scheduler, testing::WithParamInterface<int32_t> {
    const int32_t run = GetParam();
};

TEST_P(NestedRuns, ReturnIntoEachCallerAtTheRightIndex)
{
    functions.Add("Outer", {{TRACE, 1}, {run, 1}, {TRACE, 2}, {run, 2}, {TRACE, 3}, {END_FRAME}, {run, 0}});
    functions.Add("Middle", {{TRACE, 10}, {run, 2}, {run, 1}, {TRACE, 11}});
    functions.Add("Inner", {{TRACE, 20}});
    Start({0});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1", "1:10", "1:20", "1:11", "1:2", "1:20", "1:3"}))
        << "a run of a function that holds a slot already does nothing";
    EXPECT_EQ(SlotFunctions(), (Slots{0})) << "each nested slot was removed on return";
    EXPECT_EQ(fs.SlotInstructions[0], 6);
    EXPECT_EQ(CurrFuncID, 1) << "the pass ended after slot 0";
    EXPECT_EQ(RunningFuncStruct, &fs);
}

// A run into the lowest free slot: that slot is stepped again later in the pass when the nested run
// yields, and is not removed when it ends. The game's instruction reads the number from a register.
TEST_P(NestedRuns, TakeTheLowestFreeSlot)
{
    const int32_t yields = run == GAME_RUN ? 0x40000000 | 300 : 2;
    functions.Add("Caller", {{TRACE, 1}, {run, yields}, {TRACE, 2}, {END_FRAME}});
    functions.Add("Ends", {{TRACE, 10}});
    functions.Add("Yields", {{TRACE, 20}, {END_FRAME}, {TRACE, 21}, {END_FRAME}});
    Num_Registers = 100;
    Resize_Registers();
    Registers[300] = 2;
    Start({1, 0});
    Pass(); // slot 0 runs "Ends" and frees itself; slot 1's caller runs "Yields" in it
    EXPECT_EQ(Trace, (Strings{"1:10", "1:1", "1:20", "1:2"}));
    EXPECT_EQ(SlotFunctions(), (Slots{2, 0}));
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:10", "1:1", "1:20", "1:2", "2:21"}));
    EXPECT_EQ(SlotFunctions(), (Slots{2, FREE_SLOT}));
}

// Deeper than the step loop's own stack of waiting callers: the runs past it enter the loop again.
TEST_P(NestedRuns, AChainOfTwelveRunsUnwindsInOrder)
{
    constexpr int32_t DEPTH = 12;
    for (int32_t f = 0; f < DEPTH; f++)
        functions.Add("F" + std::to_string(f), {{TRACE, f}, {run, f + 1}, {TRACE, 100 + f}});
    functions.Add("Last", {{TRACE, 99}});
    Start({0});
    Pass();
    Strings expected;
    for (int32_t f = 0; f < DEPTH; f++)
        expected.push_back("1:" + std::to_string(f));
    expected.push_back("1:99");
    for (int32_t f = DEPTH - 1; f >= 0; f--)
        expected.push_back("1:" + std::to_string(100 + f));
    EXPECT_EQ(Trace, expected);
    EXPECT_EQ(SlotFunctions(), (Slots{FREE_SLOT})) << "every nested slot was removed on return";
}

TEST_P(NestedRuns, AYieldEndsOnlyTheNestedRun)
{
    functions.Add("Caller", {{run, 1}, {TRACE, 1}, {END_FRAME}, {TRACE, 2}, {END_FRAME}});
    functions.Add("Nested", {{TRACE, 10}, {END_FRAME}, {TRACE, 11}, {END_FRAME}, {TRACE, 12}});
    Start({0});
    Pass();
    // The nested yield ends only the nested run; its slot, appended after the caller's, is
    // stepped again later in the same pass and continues after its end of frame.
    EXPECT_EQ(Trace, (Strings{"1:10", "1:1", "1:11"}));
    EXPECT_EQ(SlotFunctions(), (Slots{0, 1}));
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:10", "1:1", "1:11", "2:2", "2:12"}));
}

// A nested run that stops the function of a slot executing further up the chain: that outer run
// ends with the instruction that started the nested run, rather than going on from a free slot.
TEST_P(NestedRuns, AStopOfTheCallerEndsItWithTheRun)
{
    functions.Add("Outer", {{TRACE, 1}, {run, 1}, {TRACE, 2}, {END_FRAME}});
    functions.Add("Nested", {{STOP, 0}, {TRACE, 10}, {END_FRAME}, {TRACE, 11}});
    functions.Add("Other", {{TRACE, 20}, {END_FRAME}});
    Start({0, 2});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:1", "1:10", "1:20", "1:11"}));
    EXPECT_EQ(SlotFunctions(), (Slots{FREE_SLOT, 2, FREE_SLOT}));
}

TEST_P(NestedRuns, StopAllEndsEveryWaitingCaller)
{
    functions.Add("Caller", {{run, 1}, {TRACE, 99}});
    functions.Add("Middle", {{run, 2}, {TRACE, 98}});
    functions.Add("Clears", {{TRACE, 10}, {STOP_ALL}, {TRACE, 97}});
    Start({0});
    Pass();
    EXPECT_EQ(Trace, (Strings{"1:10"}));
    EXPECT_EQ(fs.SlotCount, 0);
}

// A nested run puts back the current slot its caller had: the caller's own where the caller runs as
// the scheduler left it, and the one a handler made current where one did (the run then takes the
// general path, which saves and restores whatever was current).
TEST_P(NestedRuns, PutBackTheCurrentSlotTheCallerHad)
{
    functions.Add("Caller", {{run, 1}, {NOTE_CURRENT}, {MOVE_CURRENT, 7}, {run, 2}, {NOTE_CURRENT},
                             {MOVE_CURRENT, 0}, {END_FRAME}});
    functions.Add("First", {{NOTE_CURRENT}});
    functions.Add("Second", {{NOTE_CURRENT}});
    Start({0});
    Pass();
    EXPECT_EQ(Trace, (Strings{"current:1", "current:0", "current:1", "current:7"}));
    EXPECT_EQ(fs.SlotInstructions[0], 7) << "the caller yielded in its own slot";
}

// A nested run appends a slot and drops it again on return: the arrays it grew on the first round
// are kept and reused, so later rounds neither move nor grow them.
TEST_P(NestedRuns, InALoopKeepOneSlotArray)
{
    functions.Add("Loop", {{run, 1}, {LOOP, 0, 300, 4}, {END_FRAME}});
    functions.Add("Middle", {{run, 2}});
    functions.Add("Inner", {{TRACE, 20}, {PROBE}});
    Num_Registers = 100;
    Resize_Registers();
    Start({0});
    Pass();
    ASSERT_EQ(Probes.size(), 2u);
    const uint8_t capacity = fs.SlotCapacity;
    EXPECT_GE(capacity, 3) << "room for the loop and both nested runs";
    for (int i = 0; i < 4; i++)
        Pass();
    EXPECT_EQ(Trace, (Strings{"1:20", "2:20", "3:20", "4:20", "5:20"}));
    EXPECT_EQ(fs.SlotCount, 1) << "each nested slot was removed on return";
    EXPECT_EQ(fs.SlotCapacity, capacity);
    ASSERT_EQ(Probes.size(), 10u);
    for (size_t i = 2; i < Probes.size(); i++)
        EXPECT_EQ(Probes[i], Probes[i % 2]) << "round " << i / 2 + 1;
}

TEST_P(NestedRuns, AFaultNamesTheNestedFunctionAndLine)
{
    functions.Add("Caller", {{TRACE, 1}, {run, 1}}, {3, 4}, "funcs/main.def");
    functions.Add("Spring_Bounce", {{TRACE, 10}, {TRACE, 11}, {FAULT}}, {20, 21, 23}, "funcs/spring.def");
    Start({0});
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1), Report("Spring_Bounce", "funcs/spring.def", "23"));
}

// After a nested run the caller's fault names the caller again, at its own line.
TEST_P(NestedRuns, AFaultAfterTheRunNamesTheCaller)
{
    functions.Add("Caller", {{TRACE, 1}, {run, 1}, {FAULT}}, {3, 4, 5}, "funcs/main.def");
    functions.Add("Spring_Bounce", {{TRACE, 10}}, {20}, "funcs/spring.def");
    Start({0});
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1), Report("Caller", "funcs/main.def", "5"));
}

// The in-line instructions check and reach registers in the file as a handler or a nested run left
// it: a file grown (and moved) there is used right after, a file shrunk there faults.
TEST_P(NestedRuns, InstructionsAfterAHandlerOrARunUseTheRegisterFileItLeft)
{
    const int32_t increase = InstructionId("Func_Increase_Reg");
    constexpr int32_t LATE = NUM_RESERVED_REGISTERS + 900; // past the file the pass starts with
    functions.Add("Grows", {{RESIZE, 1000}, {increase, LATE}, {run, 1}, {increase, LATE + 1000}, {TRACE, 1}});
    functions.Add("GrowsMore", {{increase, LATE}, {RESIZE, 2000}});
    Start({0});
    Pass();
    EXPECT_EQ(Registers[LATE], 0) << "the nested run's resize made the file anew";
    EXPECT_EQ(Registers[LATE + 1000], 1);
    EXPECT_EQ(Trace, (Strings{"1:1"}));

    functions.Add("Shrinks", {{run, 3}, {increase, 300}}, {3, 4}, "funcs/main.def");
    functions.Add("Shrink", {{RESIZE, 10}});
    functions.Attach(fs, handlers.data());
    Func_CallFunction(2);
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1),
                "Function:\nShrinks\nfuncs/main.def\n\nApproximate Line Number:\n4\n\n"
                "Error:\nRegister ID 300 is out of range\n");
}

INSTANTIATE_TEST_SUITE_P(ByHandlerAndInLoop, NestedRuns, testing::Values(RUN, GAME_RUN),
                         [](const testing::TestParamInfo<int32_t> &info) {
                             return info.param == GAME_RUN ? std::string("GameRun") : std::string("StandInRun");
                         });

} // namespace
