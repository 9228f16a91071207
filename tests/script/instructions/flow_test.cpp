// Flow instructions: each conditional handler against a reference comparison over its operand
// classes, and hand-built functions stepped frame by frame through the slot scheduler.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "brask/brask.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The comparison handlers, one instruction at a time.
// ---------------------------------------------------------------------------

struct Handler {
    // The handler under test, with the class and comparison names its X-macro row gives it.
    InstructionHandler run;
    std::string left, cmp, right;
};

// A row (A, C, B) names the handler Func_If_A_C_B and keeps A, C and B as strings: (Reg, Less,
// Const) gives Func_If_Reg_Less_Const with "Reg", "Less" and "Const".
#define YARV_IF_ROW(A, C, B) {Func_If_##A##_##C##_##B, #A, #C, #B},
#define YARV_WHILE_ROW(A, C, B) {Func_While_##A##_##C##_##B, #A, #C, #B},
const std::vector<Handler> IfHandlers = {IF_HANDLERS(YARV_IF_ROW)};
const std::vector<Handler> WhileHandlers = {WHILE_HANDLERS(YARV_WHILE_ROW)};
#undef YARV_IF_ROW
#undef YARV_WHILE_ROW

// Six comparisons over nine class pairs each.
#define YARV_COUNT_ROW(A, C, B) +1
// Each row expands to +1, so the sum is the row count: 6 comparisons times 9 class pairs is 54,
// checked at compile time.
static_assert(0 IF_HANDLERS(YARV_COUNT_ROW) == 54);
static_assert(0 WHILE_HANDLERS(YARV_COUNT_ROW) == 54);
#undef YARV_COUNT_ROW

// Both spellings of equality and inequality are accepted because the If rows use Equal and NEqual
// while the While rows use Equ and NEqu; an unknown name fails the test.
bool Reference(const std::string &cmp, int32_t a, int32_t b)
{
    if (cmp == "Less") return a < b;
    if (cmp == "Great") return a > b;
    if (cmp == "LessE") return a <= b;
    if (cmp == "GreatE") return a >= b;
    if (cmp == "Equal" || cmp == "Equ") return a == b;
    if (cmp == "NEqual" || cmp == "NEqu") return a != b;
    ADD_FAILURE() << "no comparison " << cmp;
    return false;
}

// One running slot to jump in, with the players and objects locked as OneRunningSlot sets them.
struct OneSlot : testing::Test, OneRunningSlot {
    // Puts value where an operand of the class reads it and returns the operand word. The right
    // operand uses index 6 (register 301); of two player or object operands it reads slot 2.
    static int32_t Operand(const std::string &cls, bool right, bool sameClassPair, int32_t value)
    {
        // The left operand uses index 5 and the right index 6, so registers 300 and 301, and
        // values 5 and 6, never overlap between the two sides.
        int32_t index = right ? 6 : 5;
        if (cls == "Const")
            return value;
        if (cls == "Reg") {
            Registers[300 + index - 5] = value;
            return 300 + index - 5;
        }
        // Only a right operand of the same class as the left moves to player 1 or object 1; in a
        // mixed pair each side reads player 0 or object 0.
        bool second = right && sameClassPair;
        if (cls == "Chr")
            Players[second ? 1 : 0].Constants[index] = value;
        else
            Object[second ? 1 : 0]->Values[index] = value;
        return index;
    }

    // Runs the handler on a and b; true when it jumped to its target word.
    bool Jumps(const Handler &h, int32_t a, int32_t b)
    {
        bool same = h.left == h.right;
        int32_t wa = Operand(h.left, false, same, a);
        int32_t wb = Operand(h.right, true, same, b);
        // The instruction starts at 7; word 3 is 0x10041 and a jump leaves 0x41, so only its low
        // 16 bits become the target, and a comparison that does not jump leaves 7.
        slotInstructions[0] = 7;
        ScriptWorld::Run(h.run, {0, wa, wb, 0x10041});
        // A comparison must not yield: BreakFunction stays 0 whether or not it jumps.
        EXPECT_EQ(BreakFunction, 0);
        return slotInstructions[0] == 0x41;
    }
};

// INT_MIN against INT_MAX, and the reverse, are pairs where a - b overflows int32_t, so the sign
// of a difference would give the wrong order for them.
const std::pair<int32_t, int32_t> ComparedValues[] = {
    {-1, 0}, {0, 0}, {1, 0}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {-5, -5},
};

// An If goes on into its then-part when the comparison holds and jumps to its else otherwise.
TEST_F(OneSlot, IfHandlersJumpToTheirElseWhenTheComparisonFails)
{
    for (const Handler &h : IfHandlers)
        for (auto [a, b] : ComparedValues)
            EXPECT_EQ(Jumps(h, a, b), !Reference(h.cmp, a, b))
                << "If_" << h.left << "_" << h.cmp << "_" << h.right << " with " << a << ", " << b;
}

// A While ends its Do body and jumps back only while its comparison holds.
TEST_F(OneSlot, WhileHandlersJumpToTheirDoWhenTheComparisonHolds)
{
    for (const Handler &h : WhileHandlers)
        for (auto [a, b] : ComparedValues)
            EXPECT_EQ(Jumps(h, a, b), Reference(h.cmp, a, b))
                << "While_" << h.left << "_" << h.cmp << "_" << h.right << " with " << a << ", " << b;
}

TEST_F(OneSlot, TheDispatchTableHoldsTheComparisonHandlers)
{
    EXPECT_EQ(GameFuncs[72], Func_If_Reg_Less_Const);
    EXPECT_EQ(GameFuncs[136], Func_If_Obj_NEqual_Obj);
    EXPECT_EQ(GameFuncs[733], Func_While_Reg_Equ_Reg);
    EXPECT_EQ(GameFuncs[786], Func_While_Obj_LessE_Const);
    // Flow ids, most of them named in the enum below (Else, EndIf, BreakCase, Forever, BreakDo,
    // GoTo, StateSwitch, BreakTo), must each have a handler that is not pending.
    for (uint16_t id : {63, 64, 354, 732, 787, 847, 850, 852, 1527})
        EXPECT_FALSE(Handler_Is_Pending(GameFuncs[id])) << id;
}

TEST_F(OneSlot, AnEmptyLockSlotStopsTheScript)
{
    // The Chr-Chr form reads its right operand through lock slot 2; with that slot emptied, the
    // script ends with exit code 1.
    LockedPlayer2 = nullptr;
    Players[0].Constants[5] = 1;
    EXPECT_EXIT(ScriptWorld::Run(Func_If_Chr_Equal_Chr, {0, 5, 6, 3}), testing::ExitedWithCode(1),
                "Player lock slot 2 is empty");
}

TEST_F(OneSlot, SwitchTakesTheFirstEqualCaseOrTheDefault)
{
    // Cases 4 -> 20, 9 -> 30, 4 -> 40; default 50.
    Registers[300] = 4;
    // Record words: 1 is the register, 3 the default target, 4 the case count, then value and
    // target pairs; 4 matches the first case and gives 20, not the later duplicate's 40.
    ScriptWorld::Run(Func_Switch_Reg, {350, 300, 0, 50, 3, 4, 20, 9, 30, 4, 40});
    EXPECT_EQ(slotInstructions[0], 20);
    Registers[300] = 9;
    ScriptWorld::Run(Func_Switch_Reg, {350, 300, 0, 50, 3, 4, 20, 9, 30, 4, 40});
    EXPECT_EQ(slotInstructions[0], 30);
    Registers[300] = 5;
    // 5 matches no case, so the default 50 is stored.
    ScriptWorld::Run(Func_Switch_Reg, {350, 300, 0, 50, 3, 4, 20, 9, 30, 4, 40});
    EXPECT_EQ(slotInstructions[0], 50);
    // A negative case count examines nothing.
    Registers[300] = 4;
    // With count -1 the pair 4 -> 20 is never read and the default is taken.
    ScriptWorld::Run(Func_Switch_Reg, {350, 300, 0, 50, -1, 4, 20});
    EXPECT_EQ(slotInstructions[0], 50);
}

TEST_F(OneSlot, SwitchReadsPlayerAndObjectValuesThroughLockSlotOne)
{
    Players[0].Constants[7] = -3;
    Players[1].Constants[7] = 2;
    // Player 0, in lock slot 1, holds -3, which gives 30; player 1's 2 would have given 20.
    ScriptWorld::Run(Func_Switch_Chr, {351, 7, 0, 50, 2, 2, 20, -3, 30});
    EXPECT_EQ(slotInstructions[0], 30);
    Object[0]->Values[7] = 2;
    Object[1]->Values[7] = -3;
    // Object 0 holds 2, which gives 20; object 1's -3 would have given 30.
    ScriptWorld::Run(Func_Switch_Obj, {352, 7, 0, 50, 2, 2, 20, -3, 30});
    EXPECT_EQ(slotInstructions[0], 20);
}

TEST_F(OneSlot, SwitchExaminesMoreThan255Cases)
{
    // A count of 300 does not fit in 8 bits; the pairs are (1000 + c, c), so value 1290 must reach
    // case 290 and store target 290.
    std::vector<int32_t> record = {350, 300, 0, 9999, 300};
    for (int32_t c = 0; c < 300; c++) {
        record.push_back(1000 + c);
        record.push_back(c);
    }
    Registers[300] = 1000 + 290;
    // The record is handed to the handler directly through ThisFunc.
    ThisFunc = record.data();
    Func_Switch_Reg();
    EXPECT_EQ(slotInstructions[0], 290);
}

TEST_F(OneSlot, StateSwitchPicksTheTargetAtItsValue)
{
    const struct {
        InstructionHandler handler;
        int32_t value;
        uint16_t expected;
    } cases[] = {
        {Func_StateSwitch_Reg, 0, 0xFFFF},
        {Func_StateSwitch_Reg, 2, 12},
        {Func_StateSwitch_Chr, 1, 5},
        {Func_StateSwitch_Obj, 2, 12},
    };
    for (auto &t : cases) {
        // The operand is 4 for each class: register 4, player value 4, object value 4.
        Registers[4] = t.value;
        Players[0].Constants[4] = t.value;
        Object[0]->Values[4] = t.value;
        // Record: word 1 the operand, word 2 the state count 3, then one target per state; value v
        // stores its target unchanged, e.g. 2 stores 12 and 0 stores 0xFFFF.
        ScriptWorld::Run(t.handler, {0, 4, 3, 0xFFFF, 5, 12});
        EXPECT_EQ(slotInstructions[0], t.expected) << t.value;
    }
}

TEST_F(OneSlot, StateSwitchValueOutsideItsStatesIsAScriptFault)
{
    // With 3 states only 0 to 2 are valid; 3 and -1 end the script with the value and the count in
    // the message.
    for (int32_t value : {3, -1}) {
        Registers[300] = value;
        EXPECT_EXIT(ScriptWorld::Run(Func_StateSwitch_Reg, {850, 300, 3, 1, 2, 3}), testing::ExitedWithCode(1),
                    "StateSwitch value " + std::to_string(value) + " is outside its 3 states");
    }
}

TEST_F(OneSlot, ObjectAndPlayerLoopsCountInTheCurrentRecord)
{
    // count 2: back twice, then through with the counter rearmed.
    CurrObj = Object[0];
    CurrObjValues = Object[0]->Values;
    Make_Player_Current(1);
    // Object_Loop counts in the current object's values; Player_Loop counts in player 1's, the
    // player made current above.
    const struct {
        InstructionHandler handler;
        int32_t *counter;
    } cases[] = {
        {Object_Loop, &Object[0]->Values[8]},
        {Player_Loop, &Players[1].Constants[8]},
    };
    for (auto &t : cases) {
        std::vector<int32_t> seen;
        *t.counter = 0;
        for (int step = 0; step < 3; step++) {
            slotInstructions[0] = 40;
            BreakFunction = 0;
            // Record {28, 17, 8, 2}: the back-target 17, the counter at index 8 of the current
            // record, and the count 2.
            ScriptWorld::Run(t.handler, {28, 17, 8, 2});
            // Packs the instruction and the yield flag together: 171 is a jump to 17 with
            // BreakFunction 1, and 400 is staying at 40 without a yield.
            seen.push_back(slotInstructions[0] * 10 + BreakFunction);
            seen.push_back(*t.counter);
        }
        // Passes 1 and 2 jump back and yield; the third pass goes on and resets the counter to 0.
        EXPECT_EQ(seen, (std::vector<int32_t>{171, 1, 171, 2, 400, 0}));
    }
}

TEST_F(OneSlot, LoopCountersOutsideTheRecordAreScriptFaults)
{
    CurrObj = Object[0];
    CurrObjValues = Object[0]->Values;
    // Counter index 13 is out of range for an object's values, while index 8 above is in range.
    EXPECT_EXIT(ScriptWorld::Run(Object_Loop, {28, 0, 13, 2}), testing::ExitedWithCode(1),
                "Object Variable ID 13 is out of range");
    // Player_Loop needs a current player's values; with CurrPlayer_Data cleared it faults.
    CurrPlayer_Data = nullptr;
    EXPECT_EXIT(ScriptWorld::Run(Player_Loop, {28, 0, 1, 2}), testing::ExitedWithCode(1),
                "There is no current player");
}

// ---------------------------------------------------------------------------
// Hand-built functions stepped through the slot scheduler.
// ---------------------------------------------------------------------------

enum : int32_t {
    TRACE = 1000,    // word 1: marker appended to the trace
    SET = 1001,      // word 1 register := word 2
    ADD = 1002,      // word 1 register += word 2
    // Ids of the flow instructions as the dispatch table holds them; only TRACE, SET and ADD above
    // are bound to test handlers, in the Frames constructor.
    ELSE = 63, ENDIF = 64, DO = 731, FOREVER = 732, BREAKDO = 787,
    SWITCH_REG = 350, CASE = 353, BREAKCASE = 354, ENDSWITCH = 355, DEFAULTCASE = 471,
    STATESWITCH_REG = 850, GOTO = 847, BREAKTO = 1527, LOOP = 28, END_FRAME = 79,
    IF_REG_EQUAL_CONST = 76, IF_REG_LESS_CONST = 72, WHILE_REG_LESS_CONST = 754,
};

// The test handlers read their operands straight from the running record through ThisFunc.
void Set_Handler() { Registers[ThisFunc[1]] = ThisFunc[2]; }
void Add_Handler() { Registers[ThisFunc[1]] += ThisFunc[2]; }

struct Frames : testing::Test, HandBuiltRun {
    // Binds the three test ids to their handlers; Trace and Frame start empty so that each marker
    // carries the frame it was traced in.
    Frames() : HandBuiltRun({{TRACE, Trace_Handler}, {SET, Set_Handler}, {ADD, Add_Handler}})
    {
        Trace.clear();
        Frame = 0;
        Num_Registers = 100;
        InitRam();
    }

    // Runs the function for the given number of frames and returns the trace ("frame:marker").
    std::vector<std::string> Run(std::initializer_list<std::vector<int32_t>> records, int frames)
    {
        CurrFuncStruct = &fs;
        // Frees whatever the previous Run left in fs before new functions are built, so one test
        // can call Run several times.
        Func_DestroyFuncStruct();
        functions = HandBuiltFunctions();
        Trace.clear();
        functions.Add("Flow", records);
        Attach();
        Func_InitFuncStruct();
        // Starts the hand-built "Flow" as function 0; frames count from 1 in the trace.
        Func_CallFunction(0);
        for (Frame = 1; Frame <= frames; Frame++) {
            // Set again for each frame, because Process_Funcs works on the scheduler that
            // CurrFuncStruct names.
            CurrFuncStruct = &fs;
            Process_Funcs();
        }
        return Trace;
    }

    ~Frames() override
    {
        // Frees fs's slots after each test.
        CurrFuncStruct = &fs;
        Func_DestroyFuncStruct();
    }

    using T = std::vector<std::string>;
};

// A jump in the same frame stores its target, and the record run next is the one after it: the
// inner If stores 5, so TRACE 2 at 6 runs rather than the Else. Frame 2 traces nothing once the
// last record has been passed.
TEST_F(Frames, NestedIfElseTakesTheRightBranches)
{
    // The outer If holds, the inner one fails into its Else; the If without Else skips to its EndIf.
    EXPECT_EQ(Run({{SET, 300, 1},                       // 0
                   {SET, 301, 2},                       // 1
                   {IF_REG_EQUAL_CONST, 300, 1, 8},     // 2: else at 8
                   {IF_REG_EQUAL_CONST, 301, 1, 5},     // 3: else at 5
                   {TRACE, 1},                          // 4
                   {ELSE, 7},                           // 5: endif at 7
                   {TRACE, 2},                          // 6
                   {ENDIF},                             // 7
                   {ELSE, 10},                          // 8: endif at 10
                   {TRACE, 3},                          // 9
                   {ENDIF},                             // 10
                   {IF_REG_LESS_CONST, 300, 0, 13},     // 11: no else, endif at 13
                   {TRACE, 4},                          // 12
                   {ENDIF},                             // 13
                   {TRACE, 5},                          // 14
                   {END_FRAME}},
                  2),
              (T{"1:2", "1:5"}));
}

// Case targets follow the same jump rule: target 2 runs TRACE 1 at 3, and the default 7 runs TRACE
// 9 at 8. In frame 3 r300 is 3, so only the default is taken.
TEST_F(Frames, SwitchWithoutDefaultFallsThroughCasesAndLeavesOnNoMatch)
{
    // switch r300 over {1 -> case at 2, 2 -> case at 4}; default = EndSwitch at 7.
    // Each frame r300 goes 1, 2, 3.
    auto trace = Run({{ADD, 300, 1},                                  // 0
                      {SWITCH_REG, 300, 0, 7, 2, 1, 2, 2, 4},         // 1
                      {CASE},                                         // 2
                      {TRACE, 1},                                     // 3 falls into case 2
                      {CASE},                                         // 4
                      {TRACE, 2},                                     // 5
                      {BREAKCASE, 7},                                 // 6
                      {ENDSWITCH},                                    // 7
                      {TRACE, 9},                                     // 8
                      {BREAKTO, 0}},                                  // 9 resume at 0 next frame
                     3);
    // Frame 1 falls from case 1 into case 2; BREAKTO 0 resumes at record 0 itself, so ADD runs
    // first in each frame.
    EXPECT_EQ(trace, (T{"1:1", "1:2", "1:9", "2:2", "2:9", "3:9"}));
}

TEST_F(Frames, DoWithTwoBreakDosLeavesAfterItsWhile)
{
    // Do; r300 += 1; if r300 == 3 BreakDo; if r300 == 10 BreakDo; While r300 < 50; all in one frame.
    const struct {
        int32_t start;
        int rounds;
    } cases[] = {{0, 3}, {5, 5}, {60, 1}};
    for (auto &c : cases) {
        // BreakDo 10 leaves past the While to TRACE 2 at 11, and the While's target 1 restarts the
        // body at the ADD at 2. From 0 the first break fires at r300 = 3 (3 rounds), from 5 the
        // second fires at 10 (5 rounds), and from 60 the While fails after one round at 61.
        auto trace = Run({{SET, 300, c.start},                    // 0
                          {DO},                                   // 1
                          {ADD, 300, 1},                          // 2
                          {TRACE, 1},                             // 3
                          {IF_REG_EQUAL_CONST, 300, 3, 6},        // 4
                          {BREAKDO, 10},                          // 5
                          {ENDIF},                                // 6
                          {IF_REG_EQUAL_CONST, 300, 10, 9},       // 7
                          {BREAKDO, 10},                          // 8
                          {ENDIF},                                // 9
                          {WHILE_REG_LESS_CONST, 300, 50, 1},     // 10
                          {TRACE, 2},                             // 11
                          {END_FRAME}},                           // 12
                         2);
        // One "1:1" per round, then "1:2" after the loop.
        T expected(c.rounds, "1:1");
        expected.push_back("1:2");
        EXPECT_EQ(trace, expected) << "from " << c.start;
    }
}

TEST_F(Frames, WhileBodyRunsOnceBeforeTheTest)
{
    Registers[300] = 100;
    // 0xFFFF is 0 minus 1 in 16 bits, so a jump back would run the Do at 0 again; since 100 < 5
    // fails, the body has run exactly once, before the test.
    auto trace = Run({{DO},                                   // 0
                      {TRACE, 1},                             // 1
                      {WHILE_REG_LESS_CONST, 300, 5, 0xFFFF}, // 2: Do at 0 -> stored 0xFFFF
                      {TRACE, 2}},
                     1);
    EXPECT_EQ(trace, (T{"1:1", "1:2"}));
}

TEST_F(Frames, ForeverWithAYieldingLoopRunsOneRoundPerFrame)
{
    // Do; TRACE; Loop back to the TRACE twice (counter r310); r300 += 1; leave at 2; Forever.
    auto trace = Run({{DO},                                // 0
                      {TRACE, 1},                          // 1
                      {LOOP, 1, 310, 2},                   // 2
                      {ADD, 300, 1},                       // 3
                      {IF_REG_EQUAL_CONST, 300, 2, 6},     // 4
                      {BREAKDO, 7},                        // 5
                      {ENDIF},                             // 6
                      {FOREVER, 0xFFFF},                   // 7
                      {TRACE, 3},                          // 8
                      {END_FRAME}},                        // 9
                     6);
    // Each Loop jump yields, and the next frame resumes at TRACE 1 itself. In frame 3 the loop
    // runs out, r300 becomes 1, Forever restarts the Do and the Loop yields again; in frame 5 r300
    // reaches 2 and BreakDo 7 goes on to TRACE 3 at 8.
    EXPECT_EQ(trace, (T{"1:1", "2:1", "3:1", "3:1", "4:1", "5:1", "5:3"}));
    // The Loop counter is reset to 0 when the loop runs out.
    EXPECT_EQ(Registers[310], 0);
}

TEST_F(Frames, GoToZeroRestartsInTheSameFrameAndBreakToNextActsAsEndOfFrame)
{
    // Frame 1 goes round three times until r300 = 3, then BREAKTO 6 ends the frame. Frame 2
    // resumes at 6 itself, where a GoTo storing 6 would have run 7; GOTO 8 then skips ahead to
    // TRACE 4 at 9.
    auto trace = Run({{ADD, 300, 1},                        // 0
                      {TRACE, 1},                           // 1
                      {IF_REG_LESS_CONST, 300, 3, 4},       // 2
                      {GOTO, 0xFFFF},                       // 3 back to 0 this frame
                      {ENDIF},                              // 4
                      {BREAKTO, 6},                         // 5 next instruction, next frame
                      {TRACE, 2},                           // 6
                      {GOTO, 9 - 1},                        // 7 GoTo +2 from 7 stores 8
                      {TRACE, 3},                           // 8 skipped
                      {TRACE, 4}},                          // 9
                     2);
    EXPECT_EQ(trace, (T{"1:1", "1:1", "1:1", "2:2", "2:4"}));
}

TEST_F(Frames, StateSwitchJumpsToTheStateOfItsValue)
{
    // States 0, 3 and 4 (stored 0xFFFF, 2, 3); r300 = 2 selects instruction 4.
    auto trace = Run({{SET, 300, 2},                                  // 0
                      {STATESWITCH_REG, 300, 3, 0xFFFF, 2, 3},        // 1
                      {TRACE, 0},                                     // 2
                      {TRACE, 1},                                     // 3
                      {TRACE, 5},                                     // 4
                      {TRACE, 2},                                     // 5
                      {END_FRAME}},
                     1);
    // r300 = 2 picks the third stored target, 3, so TRACE 5 at 4 runs and execution goes on into
    // TRACE 2 at 5.
    EXPECT_EQ(trace, (T{"1:5", "1:2"}));
}

} // namespace
