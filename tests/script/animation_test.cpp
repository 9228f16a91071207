// The animation scheduler: delay pacing, loop counters, slot values and the animation handlers,
// observed through each slot's instruction index, frame and delay fields.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "handbuilt.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

namespace {

// These tests run the animation scheduler on hand-built scripts and read the results from its
// per-slot arrays (instruction index, frame, delay accumulator, step, threshold, offsets) and its
// loop counters. The fixture attaches a HandBuiltFunctions list to one AniFuncStruct, initializes
// it and calls functions into slots. Each Pass then runs Process_Animation once. The Ani_ calls
// take no scheduler argument, so Curr_Animation is set to the fixture's scheduler before each of
// them. The codes below are the first words of the hand-built instruction records.
enum : int32_t {
    NOP = 22,             // does nothing in every table
    LOOP = 28,            // word 1 target, word 2 counter index, word 3 count
    CALL = 30,            // word 1 function (register or constant)
    RUN = 822,            // the game's run instruction, word 1 function (register or constant)
    STOP = 39,            // word 1 function (register or constant)
    END_FRAME = 79,
    SET_DELAY_REG = 1394, // word 1 register holding the delay
    SET_DELAY_REL = 1178, // word 1 register, word 2 addend, word 3 threshold
};
// ORed into an operand word so the handler reads the register named by the low part: CALL with REG
// | 300 and Registers[300] = 0x10002 calls function 2.
constexpr int32_t REG = 0x40000000;

struct Animation : testing::Test {
    HandBuiltFunctions functions;
    AniFuncStruct ani;

    // Registers must exist before any test writes Registers[...] or the scheduler reads them.
    Animation()
    {
        Num_Registers = 64;
        InitRam();
        Resize_Registers();
    }
    ~Animation() override
    {
        // Destruction acts on the current scheduler, and a test may have left Curr_Animation
        // pointing elsewhere.
        Curr_Animation = &ani;
        Ani_DestroyFuncStruct();
    }

    // The order matters: attach the function list, make this scheduler current, initialize it,
    // then call each listed function into the next slot, so {0} puts function 0 in slot 0.
    void Start(std::initializer_list<uint16_t> calls = {})
    {
        functions.Attach(ani, AniFuncs.data());
        Curr_Animation = &ani;
        Ani_InitFuncStruct();
        for (uint16_t f : calls)
            Ani_CallFunction(f);
    }

    void Pass()
    {
        Curr_Animation = &ani;
        Process_Animation();
    }

    // Copies the index of every slot, free ones included, so free slots show up as their reset
    // index.
    std::vector<uint16_t> SlotIndices() const
    {
        return std::vector<uint16_t>(ani.SlotInstructions, ani.SlotInstructions + ani.SlotCount);
    }
};

using Indices = std::vector<uint16_t>;

// A delay of n frames set on frame 0 holds the slot on frames 1 to n - 1; it continues on frame n
// (thresholds 0 and 1 both on frame 1).
TEST_F(Animation, ADelayHoldsTheSlotForItsThreshold)
{
    functions.Add("Wait", {{SET_DELAY_REG, 300}, {END_FRAME}, {END_FRAME}});
    // Each threshold gets a fresh scheduler: the Start below rebuilds it and the
    // Ani_DestroyFuncStruct at the loop's end tears it down.
    for (int threshold : {0, 1, 2, 3, 5}) {
        Registers[300] = threshold;
        Start({0});
        Pass();
        ASSERT_EQ(SlotIndices(), (Indices{1})) << "the delay instruction advances and yields";
        EXPECT_EQ(ani.DelayThresholds[0], threshold);
        int frame = 0;
        // The cap of 10 frames makes a delay that never releases fail the expectation instead of
        // hanging the test.
        while (ani.SlotInstructions[0] == 1 && frame < 10) {
            frame++;
            Pass();
        }
        // Threshold 3 is held on frames 1 and 2 and continues on frame 3. Thresholds 0 and 1 both
        // continue on frame 1.
        EXPECT_EQ(frame, std::max(threshold, 1)) << "threshold " << threshold;
        // With threshold 0 the one accumulated frame is left over, giving 1. Every other threshold
        // is met exactly, leaving 0.
        EXPECT_EQ(ani.DelayAccumulators[0], threshold == 0 ? 1 : 0) << "the surplus over the threshold";
        EXPECT_EQ(ani.DelaySteps[0], 0);
        Ani_DestroyFuncStruct();
    }
}

TEST_F(Animation, ARelativeDelayCarriesItsSurplus)
{
    functions.Add("Run", {{SET_DELAY_REL, 300, 2, 8}, {END_FRAME}, {END_FRAME}});
    Registers[300] = 3;
    Start({0});
    // Zeroed after Start so the trace begins from an empty accumulator.
    ani.DelayAccumulators[0] = 0;
    // Register 3 plus addend 2 gives step 5. After two passes the accumulator holds 5, below 8, so
    // the slot waits. On the third pass it reaches 10, the slot continues, and 10 - 8 = 2 is
    // carried.
    Pass();
    EXPECT_EQ(ani.DelaySteps[0], 5);
    EXPECT_EQ(ani.DelayThresholds[0], 8);
    Pass();
    EXPECT_EQ(SlotIndices(), (Indices{1})) << "waits one frame";
    EXPECT_EQ(ani.DelayAccumulators[0], 5);
    Pass();
    EXPECT_EQ(SlotIndices(), (Indices{2}));
    EXPECT_EQ(ani.DelayAccumulators[0], 2);
    EXPECT_EQ(ani.DelaySteps[0], 0);
}

// The step is the size of register + addend, low 16 bits.
TEST_F(Animation, TheRelativeStepIsTheSizeOfTheValuePlusTheAmount)
{
    struct Case {
        int32_t reg, add;
        int16_t step;
    };
    // Worked cases: {-7, 2} gives size 7 plus 2, that is 9. {INT_MIN + 3, 0} has size 0x7FFFFFFD,
    // whose low 16 bits 0xFFFD read as int16 give -3. {INT_MIN, INT_MAX} gives 0xFFFFFFFF, read as
    // -1.
    const Case cases[] = {{3, 2, 5},         {-7, 2, 9},           {-100, 20, 120},      {5, -12, -7},
                          {INT_MIN, 0, 0},   {INT_MIN + 3, 0, -3}, {0x12345, 0, 0x2345}, {1, INT_MAX, 0},
                          {INT_MIN, INT_MAX, -1}};
    functions.Add("Run", {{SET_DELAY_REL, 300, 0, 8}, {END_FRAME}});
    for (const Case &c : cases) {
        Registers[300] = c.reg;
        // Patches the addend word of the first record in place, so one function serves every case.
        functions.Entries()[0].Instructions[0][2] = c.add;
        Start({0});
        // A nonzero accumulator shows that setting a relative delay leaves it alone.
        ani.DelayAccumulators[0] = 1;
        Pass();
        EXPECT_EQ(ani.DelaySteps[0], c.step) << c.reg << " + " << c.add;
        EXPECT_EQ(ani.DelayAccumulators[0], 1) << "the accumulator is kept";
        Ani_DestroyFuncStruct();
    }
}

TEST_F(Animation, LoopCountersBelongToTheScheduler)
{
    // Blink loops back to instruction 0 on counter 3 until the counter reaches 2, then falls
    // through to the END_FRAME.
    functions.Add("Blink", {{NOP}, {LOOP, 0, 3, 2}, {END_FRAME}, {END_FRAME}});
    functions.Add("Same_Counter", {{LOOP, 0, 3, 5}, {END_FRAME}});
    Start({0});
    Pass();
    // The counter array is sized to the highest counter index plus one, so counter 3 gives four
    // entries.
    ASSERT_EQ(ani.LoopCounterCount, 4);
    EXPECT_EQ((std::vector<uint16_t>(ani.LoopCounters, ani.LoopCounters + 4)), (std::vector<uint16_t>{0, 0, 0, 1}));
    EXPECT_EQ(SlotIndices(), (Indices{0}));
    Pass();
    EXPECT_EQ(ani.LoopCounters[3], 2);
    Pass();
    // The third pass finds the count reached, clears the counter and yields past the END_FRAME at
    // index 2.
    EXPECT_EQ(ani.LoopCounters[3], 0) << "through, counter reset";
    EXPECT_EQ(SlotIndices(), (Indices{3}));

    // Two functions counting on counter 3 share it.
    Ani_CallFunction(1);
    Ani_StopFunction(0);
    Ani_CallFunction(0);
    Pass();
    EXPECT_EQ(ani.LoopCounters[3], 2);
}

TEST_F(Animation, ALoopWithoutACountYieldsForeverAndMakesNoCounter)
{
    // A count of 0 loops back on every pass and never allocates a counter.
    functions.Add("Spin", {{NOP}, {LOOP, 0, 9, 0}});
    Start({0});
    for (int i = 0; i < 3; i++)
        Pass();
    EXPECT_EQ(SlotIndices(), (Indices{0}));
    EXPECT_EQ(ani.LoopCounterCount, 0);
}

TEST_F(Animation, ALoopCounterBeyondTheEightBitCountIsAScriptFault)
{
    functions.Add("Counted", {{LOOP, 0, 255, 2}});
    Start({0});
    // Counter index 255 makes the pass exit with code 1 and exactly this message.
    EXPECT_EXIT(Pass(), testing::ExitedWithCode(1), "Error:\nLoop counter 255 is out of range\n");
}

TEST_F(Animation, CallingAFunctionWithASlotKeepsItsFrameAndDelay)
{
    functions.Add("Walk", {{SET_DELAY_REG, 300}, {END_FRAME}});
    Registers[300] = 4;
    Start({0});
    Pass();
    ani.Frames[0] = 6;
    // Each call form finds function 0 already in a slot and leaves that slot's frame, delay,
    // offsets and index as they were.
    Ani_CallFunction(0);
    Ani_CallFunction_Offs(0, 1, 2);
    Ani_RunFunction(0);
    EXPECT_EQ(ani.SlotCount, 1);
    EXPECT_EQ(ani.Frames[0], 6);
    EXPECT_EQ(ani.DelaySteps[0], 1);
    EXPECT_EQ(ani.DelayThresholds[0], 4);
    EXPECT_EQ(ani.XOffsets[0], NO_OFFSET);
    EXPECT_EQ(SlotIndices(), (Indices{1}));
}

TEST_F(Animation, ATakenSlotStartsFreshWithItsOffsets)
{
    functions.Add("A", {{END_FRAME}});
    functions.Add("B", {{END_FRAME}});
    functions.Add("C", {{END_FRAME}});
    Start({0});
    // NO_OFFSET passed as an offset is stored as it is.
    Ani_CallFunction_Offs(1, NO_OFFSET, NO_OFFSET);
    Ani_CallFunction_Offs(2, 12, 13);
    EXPECT_EQ(ani.XOffsets[1], NO_OFFSET);
    EXPECT_EQ(ani.YOffsets[1], NO_OFFSET);
    EXPECT_EQ(ani.XOffsets[2], 12);
    EXPECT_EQ(ani.YOffsets[2], 13);

    // Every field of slot 0 is dirtied before the stop, so the stop and the reuse below must each
    // reset what they touch.
    ani.Frames[0] = 9;
    ani.DelayAccumulators[0] = 3;
    ani.DelaySteps[0] = 2;
    ani.DelayThresholds[0] = 7;
    ani.SlotInstructions[0] = 1;
    ani.XOffsets[0] = 4;
    Ani_StopFunction(0);
    EXPECT_EQ(ani.SlotFunctions[0], FREE_SLOT);
    EXPECT_EQ(ani.Frames[0], 0) << "a stopped slot shows no frame";
    Ani_CallFunction(0);
    EXPECT_EQ(ani.SlotCount, 3) << "the free slot is reused";
    EXPECT_EQ(ani.SlotInstructions[0], 0);
    EXPECT_EQ(ani.Frames[0], 0);
    EXPECT_EQ(ani.DelayAccumulators[0] | ani.DelaySteps[0] | ani.DelayThresholds[0], 0);
    EXPECT_EQ(ani.XOffsets[0], NO_OFFSET);

    // A grown slot starts free, with both offsets at NO_OFFSET.
    Ani_GrowFuncStruct();
    EXPECT_EQ(ani.SlotCount, 4);
    EXPECT_EQ(ani.SlotFunctions[3], FREE_SLOT);
    EXPECT_EQ(ani.YOffsets[3], NO_OFFSET);
    Ani_ShrinkFuncStruct();
    // After the shrink to 3 slots, resizing with 0x102 ends with two slots.
    Ani_ResizeFuncStruct(0x102);
    EXPECT_EQ(ani.SlotCount, 2);
    EXPECT_EQ(ani.XOffsets[1], NO_OFFSET);
}

// The per-slot arrays move together when the scheduler grows: every entry of every array survives
// each move, and no array runs into another (each slot's eight values are distinct), up to the
// largest scheduler.
TEST_F(Animation, GrowingKeepsEveryEntryOfEveryArray)
{
    // Start attaches the list once; each round then destroys the arrays and rebuilds them one grow
    // at a time, writing each slot right after it is added.
    Start();
    for (uint32_t slots : {1u, 4u, 5u, 9u, 33u, 255u}) {
        Ani_DestroyFuncStruct();
        for (uint32_t s = 0; s < slots; s++) {
            Ani_GrowFuncStruct();
            ani.SlotFunctions[s] = uint16_t(1000 + s);
            ani.SlotInstructions[s] = uint16_t(2000 + s);
            ani.DelayAccumulators[s] = uint16_t(3000 + s);
            // Negative steps check that the signed int16 values survive each move unchanged.
            ani.DelaySteps[s] = int16_t(-1 - int32_t(s));
            ani.DelayThresholds[s] = uint16_t(5000 + s);
            ani.Frames[s] = int16_t(6000 + s);
            ani.XOffsets[s] = uint8_t(s);
            ani.YOffsets[s] = uint8_t(254 - s);
        }
        ASSERT_EQ(ani.SlotCount, slots);
        for (uint32_t s = 0; s < slots; s++) {
            SCOPED_TRACE("slots " + std::to_string(slots) + ", slot " + std::to_string(s));
            EXPECT_EQ(ani.SlotFunctions[s], 1000 + s);
            EXPECT_EQ(ani.SlotInstructions[s], 2000 + s);
            EXPECT_EQ(ani.DelayAccumulators[s], 3000 + s);
            EXPECT_EQ(ani.DelaySteps[s], -1 - int32_t(s));
            EXPECT_EQ(ani.DelayThresholds[s], 5000 + s);
            EXPECT_EQ(ani.Frames[s], int32_t(6000 + s));
            EXPECT_EQ(ani.XOffsets[s], s);
            EXPECT_EQ(ani.YOffsets[s], 254 - s);
        }
    }
}

TEST_F(Animation, CallAndStopInstructions)
{
    // Caller calls function 1 and, through the register, function 2. It yields, then stops the
    // function named by Registers[301] and yields again.
    functions.Add("Caller", {{CALL, 1}, {CALL, REG | 300}, {END_FRAME}, {STOP, REG | 301}, {END_FRAME}});
    functions.Add("First", {{END_FRAME}, {END_FRAME}});
    functions.Add("Second", {{END_FRAME}, {END_FRAME}});
    Registers[300] = 0x10002; // low 16 bits: function 2
    Registers[301] = 1;
    Start({0});
    Pass();
    // The slots the caller appended are stepped in the same pass.
    EXPECT_EQ(SlotIndices(), (Indices{3, 1, 1}));
    // A nonzero frame makes the stop's reset of the frame to 0 visible.
    ani.Frames[1] = 5;
    Pass();
    EXPECT_EQ(ani.SlotFunctions[1], FREE_SLOT);
    EXPECT_EQ(ani.Frames[1], 0);
    // Slot 0 ran its STOP and yielded at 5. The freed slot 1 reads index 0, and slot 2 went on to
    // 2.
    EXPECT_EQ(SlotIndices(), (Indices{5, 0, 2}));
    Pass();
    EXPECT_EQ(ani.SlotFunctions[0], FREE_SLOT) << "the final stop frees the slot";
    EXPECT_EQ(ani.SlotFunctions[2], FREE_SLOT);
}

TEST_F(Animation, ARunHappensAtOnceAndOnlyThePlainFormDropsItsEndedSlot)
{
    functions.Add("Pose", {{NOP}});
    functions.Add("Hold", {{END_FRAME}, {NOP}});
    Start();
    // A made-up game scheduler state lets the test check that each run puts CurrFuncID,
    // BreakFunction and RunningFuncStruct back.
    FuncStruct game;
    CurrFuncStruct = RunningFuncStruct = &game;
    CurrFuncID = 7;
    BreakFunction = 1;
    // No Pass is needed: a run executes the function at once, up to its first END_FRAME.
    Ani_RunFunction(1);
    EXPECT_EQ(SlotIndices(), (Indices{1})) << "ran to its end of frame";
    // Pose ends during the run, so the plain form removes its slot and the count stays at 1.
    Ani_RunFunction(0);
    EXPECT_EQ(ani.SlotCount, 1) << "the ended run's slot was removed";
    // The offset form also ends Pose, but it keeps the slot, marked FREE_SLOT.
    Ani_RunFunction_Offs(0, 3, 4);
    EXPECT_EQ(ani.SlotCount, 2);
    EXPECT_EQ(ani.SlotFunctions[1], FREE_SLOT);
    EXPECT_EQ(CurrFuncID, 7);
    EXPECT_EQ(BreakFunction, 1);
    EXPECT_EQ(RunningFuncStruct, &game);
    // Afterwards CurrFuncStruct points at the animation scheduler, not at the game scheduler set
    // above.
    EXPECT_EQ(CurrFuncStruct, &ani) << "the callers put the current scheduler back";
}

TEST_F(Animation, StopAllInsideARunEndsItAndLeavesNoSlotsOrCounters)
{
    functions.Add("Loops", {{LOOP, 0, 2, 3}});
    Start({0});
    Pass();
    ASSERT_EQ(ani.LoopCounterCount, 3);
    // As the instruction that empties the scheduler sees it: its slot is running.
    RunningFuncStruct = &ani;
    CurrFuncID = 0;
    BreakFunction = 0;
    Ani_Stop_All_Funcs();
    EXPECT_EQ(BreakFunction, 1);
    EXPECT_EQ(ani.SlotCount, 0);
    EXPECT_EQ(ani.LoopCounterCount, 0);
    // Emptying the scheduler releases its arrays as well as its slots: the counter and frame
    // pointers become null.
    EXPECT_EQ(ani.LoopCounters, nullptr);
    EXPECT_EQ(ani.Frames, nullptr);
    // Emptying an animation scheduler that is not running leaves the running script alone.
    Ani_CallFunction(0);
    FuncStruct game;
    RunningFuncStruct = &game;
    BreakFunction = 0;
    Ani_Stop_All_Funcs();
    EXPECT_EQ(BreakFunction, 0);
    EXPECT_EQ(ani.SlotCount, 0);
}

TEST_F(Animation, ADelayAtTheEndOfAFunctionFreesTheSlot)
{
    functions.Add("Last", {{SET_DELAY_REG, 300}});
    Registers[300] = 2;
    Start({0});
    // Dropping the count to 1 removes the stop the hand-built list appends, so the delay is the
    // function's last instruction and the slot is freed in the same pass.
    functions.Entries()[0].Count = 1; // no final stop
    Pass();
    EXPECT_EQ(ani.SlotFunctions[0], FREE_SLOT);
    EXPECT_EQ(ani.SlotInstructions[0], 0);
}

TEST_F(Animation, AnAnimationInstructionOutsideAnAnimationScriptIsAScriptFault)
{
    functions.Add("Game_Function", {{SET_DELAY_REL, 300, 0, 4}});
    FuncStruct game;
    functions.Attach(game, GameFuncs.data());
    Curr_Animation = &ani;
    CurrFuncStruct = &game;
    // The animation-only delay is called from a game scheduler, so Process_Funcs exits with code
    // 1. The message names the function and its file, with an unknown line.
    Func_CallFunction(0);
    EXPECT_EXIT(Process_Funcs(), testing::ExitedWithCode(1),
                "Function:\nGame_Function\nfuncs/test.def\n\nApproximate Line Number:\nunknown\n\n"
                "Error:\nAni_Set_Delay_Relative_Reg can only run in an animation script\n");
}

// The run instruction animation scripts share with game scripts takes its slots as the animation's
// own run does: every per-slot array grows with the slot count (more slots than the first growth
// holds), and each slot starts fresh and keeps the delay its function set.
TEST_F(Animation, TheGamesRunInstructionTakesFreshAnimationSlots)
{
    // Main starts six functions through RUN, so seven slots are needed. Each Wait runs at once up
    // to its delay, and Main yields at 7 after its END_FRAME.
    functions.Add("Main", {{RUN, 1}, {RUN, 2}, {RUN, 3}, {RUN, 4}, {RUN, 5}, {RUN, 6}, {END_FRAME}});
    for (int k = 1; k <= 6; k++)
        functions.Add("Wait" + std::to_string(k), {{SET_DELAY_REG, 300}, {END_FRAME}});
    Registers[300] = 5;
    Start({0});
    Pass();
    ASSERT_EQ(ani.SlotCount, 7);
    EXPECT_EQ(SlotIndices(), (Indices{7, 1, 1, 1, 1, 1, 1})) << "each run went as far as its delay";
    for (int slot = 1; slot < 7; slot++) {
        EXPECT_EQ(ani.SlotFunctions[slot], slot);
        EXPECT_EQ(ani.DelayThresholds[slot], 5) << slot;
        EXPECT_EQ(ani.Frames[slot], 0) << slot;
        EXPECT_EQ(ani.XOffsets[slot], NO_OFFSET) << slot;
    }
    // On the second pass Main reaches its end and is freed, while each Wait's threshold of 5 keeps
    // it at index 1.
    Pass();
    EXPECT_EQ(ani.SlotFunctions[0], FREE_SLOT) << "the caller ended";
    EXPECT_EQ(SlotIndices(), (Indices{0, 1, 1, 1, 1, 1, 1})) << "the delays hold their slots";
}

} // namespace
