// Blocks, jumps and the conditional readers: the records they compile to, their errors, and
// compiled functions run frame by frame through the slot scheduler with a register trace.

#include "compile_fixture.h"
#include "fatal_pattern.h"
#include "files/compiler/compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t R = 256; // game register 0

// Instruction names for the sources below.
void AddInstructionAliases()
{
    // Each name is added with kind 255 and a last argument of 0. The ids are the opcodes that the
    // expected records start with, such as If_Equal 76 and EndIf 64.
    const std::pair<const char *, int32_t> names[] = {
        {"Set", 45},         {"Add", 53},         {"EndFrame", 79},     {"If_Less", 72},   {"If_Equal", 76},
        {"If_Chr_Equal", 105}, {"Else", 63},      {"EndIf", 64},        {"Do", 731},       {"Forever", 732},
        {"While_Less", 754}, {"BreakDo", 787},    {"Switch", 350},      {"Case", 353},     {"BreakCase", 354},
        {"DefaultCase", 471}, {"EndSwitch", 355}, {"GoTo", 847},        {"BreakTo", 1527}, {"Loop", 28},
        {"StateSwitch", 850}, {"If_Flag", 356},   {"If_Not_Flag", 357}, {"Set_Flag", 362}, {"UnSet_Flag", 363},
        {"Flip_Flag", 368},  {"If_Flag_ByReg", 1409}, {"KeyState", 323},
    };
    for (auto [name, id] : names)
        AddAlias(name, id, 255, 0);
}

struct Blocks : testing::Test, Compiler {
    Blocks()
    {
        // The register count is set before InitRam and the names are added after it. gtest builds
        // a new fixture for each test, so every test starts from this setup.
        Num_Registers = 100;
        InitRam();
        AddInstructionAliases();
    }

    // Compiles the source and runs it for the given frames; after each frame the values of the
    // listed game registers.
    std::vector<std::vector<int32_t>> Trace(const std::string &source, int frames, std::vector<int> registers)
    {
        // Compile fills entries and CompiledRun runs them, one Pass per frame. Each row is read
        // after its frame's Pass, so it shows the registers at the end of that frame.
        Compile(source);
        CompiledRun run(entries);
        std::vector<std::vector<int32_t>> trace;
        for (int frame = 0; frame < frames; frame++) {
            run.Pass();
            std::vector<int32_t> row;
            for (int r : registers)
                row.push_back(Registers[R + r]);
            trace.push_back(row);
        }
        return trace;
    }
};

using Table = std::vector<std::vector<int32_t>>;

// ---------------------------------------------------------------------------
// Records.
// ---------------------------------------------------------------------------

TEST_F(Blocks, IfBlocksResolveInnermostFirst)
{
    // Every compiled function ends with an extra 346 record. An If holds the index of its Else or
    // EndIf, and an Else holds the index of its EndIf.
    ExpectRecords(Compile("#If_Equal: R0: 1\n#EndIf\n"), {{76, R, 1, 1}, {64}, {346}});
    ExpectRecords(Compile("#If_Equal: R0: 1\n#Else\n#EndIf\n"), {{76, R, 1, 1}, {63, 2}, {64}, {346}});
    // If A, If B, EndIf, Else, EndIf: B gets the first EndIf, A the Else.
    ExpectRecords(Compile("#If_Equal: R0: 1\n#If_Less: R1: c2\n#EndIf\n#Else\n#EndIf\n"),
                  {{76, R, 1, 3}, {72, R + 1, 11, 2}, {64}, {63, 4}, {64}, {346}});
    // The If counter is back at 0 once every If is closed.
    EXPECT_EQ(Num_Ifs, 0);
}

TEST_F(Blocks, IfOperandsAndKeyOperands)
{
    // The c, e and ta operands and the key operands are encoded from these counts and
    // Registers[239]. The second compile changes two of them, so the same operand forms give other
    // values there.
    NumPlayerConstants = 9;
    NumGameTexts = 10;
    Num_KeyFlags_In_Map = 24;
    Registers[239] = 8;
    ExpectRecords(Compile("#If_Chr_Equal: c1: e2\n#EndIf\n"
                          "#If_Equal: r7: ta3\n#EndIf\n"
                          "#KeyState: m1h2: 1\n#EndIf\n"
                          "#KeyState: h5: 1\n#EndIf\n"
                          "#KeyState: m2: 1\n#EndIf\n"),
                  {{105, 10, 15, 1}, {64}, {76, 7, 13, 3}, {64}, {323, 546, 1, 5}, {64},
                   {323, 133, 1, 7}, {64}, {323, 512 + 48, 1, 9}, {64}, {346}});
    Registers[239] = 4;
    Num_KeyFlags_In_Map = 12;
    ExpectRecords(Compile("#KeyState: ph2: 0\n#EndIf\n#KeyState: m1r2: 0\n#EndIf\n#KeyState: p7: 0\n#EndIf\n"),
                  {{323, 32774, 0, 1}, {64}, {323, 512 + 12 + 8 + 2, 0, 3}, {64}, {323, 0x8000 + 7, 0, 5}, {64}, {346}});
}

TEST_F(Blocks, DoBlocksResolveTheirBreaksAndLoops)
{
    // Both BreakDos hold 3, the index of the closing While, and the While holds 0, its Do. In the
    // nested case the inner BreakDo and Forever point at 4 and 2, and the outer ones at 6 and 1.
    ExpectRecords(Compile("#Do\n#BreakDo\n#BreakDo\n#While_Less: R0: 5\n"),
                  {{731}, {787, 3}, {787, 3}, {754, R, 5, 0}, {346}});
    ExpectRecords(Compile("#Set: R0: 0\n#Do\n#Do\n#BreakDo\n#Forever\n#BreakDo\n#Forever\n"),
                  {{45, R, 0}, {731}, {731}, {787, 4}, {732, 2}, {787, 6}, {732, 1}, {346}});
    EXPECT_EQ(Num_Dos, 0);
}

TEST_F(Blocks, SwitchRecordsGrowWithTheirCases)
{
    // A Switch record grows by one value and index pair per Case. After the register and 0 it
    // holds the default or EndSwitch index (3 here), the case count 2, then the pairs (1, 1) and
    // (2, 2).
    ExpectRecords(Compile("#Switch: R0\n#Case: 1\n#Case: 2\n#EndSwitch\n"),
                  {{350, R, 0, 3, 2, 1, 1, 2, 2}, {353}, {353}, {355}, {346}});
    NumPlayerConstants = 9;
    NumGameTexts = 10;
    NumZoneTexts = 20;
    // The opcode follows the operand kind: 350 for a game register, 351 for c3 and 352 for e2. The
    // DefaultCase index 3 takes the place of the EndSwitch index, and BreakCase holds 6, the
    // EndSwitch.
    ExpectRecords(Compile("#Switch: c3\n#Case: A1\n#BreakCase\n#DefaultCase\n#Case: ta2\n#Case: e1\n#EndSwitch\n"),
                  {{351, 12, 0, 3, 3, 10, 1, 32, 4, 14, 5}, {353}, {354, 6}, {471}, {353}, {353}, {355}, {346}});
    // With no Case the count is 0, and only the EndSwitch index 1 remains.
    ExpectRecords(Compile("#Switch: e2\n#EndSwitch\n"), {{352, 15, 0, 1, 0}, {355}, {346}});
    EXPECT_EQ(Num_Switches, 0);
}

TEST_F(Blocks, JumpTargetsAreRelativeLabelledOrAbsolute)
{
    // Ten Sets fill instructions 0 to 9, so the jumps start at 10.
    std::string ten;
    for (int i = 0; i < 10; i++)
        ten += "#Set: R1: " + std::to_string(i) + "\n";
    const FuncEntry &e = Compile("@Start\n" + ten +
                                 "#GoTo: +3\n#GoTo: @Start\n#GoTo: -2\n@Here\n#BreakTo: @Here\n#GoTo: 1\n"
                                 "#Loop: @Start: R4: 3\n#BreakTo: 0\n");
    // That is 17 instructions plus the end record.
    ASSERT_EQ(e.Count, 18);
    // GoTo stores its target minus one. +3 at 10 aims at 13 and stores 12; -2 at 12 aims at 10 and
    // stores 9; @Start at 0 becomes 0xFFFF; absolute 1 becomes 0. BreakTo and Loop store the
    // target itself, so @Here is 13.
    const Table want = {{847, 12}, {847, 0xFFFF}, {847, 9}, {1527, 13}, {847, 0}, {28, 0, R + 4, 3}, {1527, 0}};
    for (size_t i = 0; i < want.size(); i++)
        for (size_t w = 0; w < want[i].size(); w++)
            EXPECT_EQ(e.Instructions[10 + i][w], want[i][w]) << "instruction " << 10 + i;
}

TEST_F(Blocks, StateSwitchRecords)
{
    NumPlayerConstants = 9;
    // State targets are stored the way GoTo stores its target: state 0 gives 0xFFFF, and both +2
    // from instruction 0 and @Last at 2 give 1.
    ExpectRecords(Compile("#StateSwitch: R2: 3: 0: +2: @Last\n#Set: R1: 1\n@Last\n#Set: R1: 2\n"),
                  {{850, R + 2, 3, 0xFFFF, 1, 1}, {45, R + 1, 1}, {45, R + 1, 2}, {346}});
    // The opcode changes with the operand kind as it does for Switch, and a state count of zero
    // leaves no targets.
    ExpectRecords(Compile("#StateSwitch: c1: 1: 0\n#StateSwitch: e0: 0\n"),
                  {{851, 10, 1, 0xFFFF}, {852, 13, 0}, {346}});
}

TEST_F(Blocks, FlagRecordsHoldTheirMasks)
{
    // Flag numbers become masks: 5 gives 32, 33 wraps to bit 1 and gives 2, and 0 gives 1.
    // UnSet_Flag stores the inverted mask, so 31 gives 0x7FFFFFFF. If_Flag_ByReg keeps the second
    // register and its EndIf index 6.
    ExpectRecords(Compile("#If_Flag: R0: 5\n#EndIf\n#Set_Flag: R0: 33\n#UnSet_Flag: e1: 31\n#Flip_Flag: r4: 0\n"
                          "#If_Flag_ByReg: R0: R1\n#EndIf\n"),
                  {{356, R, 32, 1}, {64}, {362, R, 2}, {363, 14, 0x7FFFFFFF}, {368, 4, 1}, {1409, R, R + 1, 6}, {64},
                   {346}});
}

// ---------------------------------------------------------------------------
// Errors.
// ---------------------------------------------------------------------------

TEST_F(Blocks, ClosersWithoutTheirBlockAreFatal)
{
    const std::pair<const char *, const char *> cases[] = {
        {"#Else\n", "Found Else without an If"},
        {"#EndIf\n", "Found EndIf without an If"},
        {"#BreakDo\n", "Found BreakDo without Do"},
        {"#Forever\n", "Found Forever without Do"},
        {"#While_Less: R0: 1\n", "Found While without Do"},
        {"#Case: 1\n", "Found Case without a Switch"},
        {"#BreakCase\n", "Found BreakCase without a Switch"},
        {"#DefaultCase\n", "Found DefaultCase without a Switch"},
        {"#EndSwitch\n", "Found EndSwitch without a Switch"},
        {"#If_Equal: R0: 1\n#Else\n#Else\n#EndIf\n", "Found a second Else in one If"},
    };
    // EXPECT_EXIT runs each compile in a child process and needs exit code 1 together with the
    // fatal text.
    for (auto [source, message] : cases)
        EXPECT_EXIT(Compile(source), testing::ExitedWithCode(1), FatalMessage(message)) << source;
}

TEST_F(Blocks, BadOperandsAndTargetsAreFatal)
{
    // The allowed range in the jump messages runs up to the end record's index, so a
    // one-instruction function allows 0 to 1. Case values and flag numbers must be constants, and
    // registers of any kind are refused.
    const std::pair<std::string, std::string> cases[] = {
        {"#GoTo: @Nowhere\n@Somewhere\n", "Can't find label:\n\"Nowhere\""},
        {"#GoTo: @Nowhere\n", "Can't find label:\n\"Nowhere\""},
        {"#GoTo: +2\n", "Instruction 0 jumps to 2, outside this Function (0 to 1)"},
        {"#Set: R0: 1\n#GoTo: -2\n", "Instruction 1 jumps to -1, outside this Function (0 to 2)"},
        {"#Loop: 70000: R0: 2\n", "Instruction 0 jumps to 70000, outside this Function (0 to 1)"},
        {"#StateSwitch: R0: 2: 0: 5\n", "Instruction 0 jumps to 5, outside this Function (0 to 1)"},
        {"#StateSwitch: 4: 1: 0\n",
         "Invalid parameter 1 of StateSwitch\n\nMust be one of type:\n\tGame Variable\n\tPlayer Variable\n\tObject "
         "Variable"},
        {"#StateSwitch: R0: -1\n",
         "Invalid parameter 2 of StateSwitch\n\nThe number of states must not be negative, not -1"},
        {"#Switch: R0\n#Case: R1\n#EndSwitch\n", "Invalid parameter of Case\n\nMust be a constant value"},
        {"#Switch: R0\n#Case: r1\n#EndSwitch\n", "Invalid parameter of Case\n\nMust be a constant value"},
        {"#Switch: R0\n#Case: u1\n#EndSwitch\n", "Invalid parameter of Case\n\nMust be a constant value"},
        {"#Set_Flag: R0: R1\n", "Invalid parameter 2 of Set_Flag\n\nMust be a constant flag number"},
        {"#If_Not_Flag: R0: c1\n#EndIf\n", "Invalid parameter 2 of If_Not_Flag\n\nMust be a constant flag number"},
        {"#If_Equal: R0: 1\n", "1 Ifs without EndIfs in this Function - 1"},
    };
    for (auto &[source, message] : cases)
        EXPECT_EXIT(Compile(source), testing::ExitedWithCode(1), FatalMessage(message)) << source;
}

TEST_F(Blocks, RegisterAliasAsCaseValueIsFatal)
{
    AddAlias("Speed", 5, 2, 0); // a game register alias
    // A register alias is refused as a Case value, just as R1 is.
    EXPECT_EXIT(Compile("#Switch: R0\n#Case: Speed\n#EndSwitch\n"), testing::ExitedWithCode(1),
                FatalMessage("Invalid parameter of Case\n\nMust be a constant value"));
}

TEST_F(Blocks, MoreThan255OpenBlocksOrBreaksAreFatal)
{
    std::string ifs, breaks = "#Do\n", fine;
    for (int i = 0; i < 256; i++) {
        ifs += "#If_Equal: R0: 1\n";
        breaks += "#BreakDo\n";
    }
    for (int i = 0; i < 255; i++)
        fine += "#Do\n";
    for (int i = 0; i < 255; i++)
        fine += "#Forever\n";
    // 255 nested Dos with their Forevers compile, and 510 records plus the end record give 511.
    // Going past 255 is fatal for the other kinds: 256 nested Ifs, or 256 BreakDos in one Do.
    EXPECT_EQ(Compile(fine).Count, 511);
    EXPECT_EXIT(Compile(ifs), testing::ExitedWithCode(1), FatalMessage("More than 255 nested Ifs in this Function"));
    EXPECT_EXIT(Compile(breaks), testing::ExitedWithCode(1),
                FatalMessage("More than 255 BreakDos in one Do in this Function"));
}

// ---------------------------------------------------------------------------
// Compiled and run.
// ---------------------------------------------------------------------------

TEST_F(Blocks, NestedIfElseTakesItsBranchesFrameByFrame)
{
    // R0 counts frames; R1 names the branch taken; R2 counts visits of the outer else-branch.
    const char *source = "@Top\n"
                         "#Add: R0: 1: R0\n"
                         "#If_Less: R0: 3\n"
                         "  #If_Equal: R0: 1\n"
                         "    #Set: R1: 10\n"
                         "  #Else\n"
                         "    #Set: R1: 20\n"
                         "  #EndIf\n"
                         "#Else\n"
                         "  #If_Equal: R0: 3\n"
                         "    #Set: R1: 30\n"
                         "  #EndIf\n"
                         "  #Add: R2: 1: R2\n"
                         "#EndIf\n"
                         "#EndFrame\n"
                         "#GoTo: @Top\n";
    // EndFrame yields, and GoTo @Top resumes there on the next frame. R0 at 1 takes 10 and at 2
    // takes 20. At 3 the outer If goes to its Else and takes 30 with R2 at 1, and at 4 R1 stays 30
    // while R2 reaches 2.
    EXPECT_EQ(Trace(source, 4, {0, 1, 2}), (Table{{1, 10, 0}, {2, 20, 0}, {3, 30, 1}, {4, 30, 2}}));
}

TEST_F(Blocks, SwitchWithoutDefaultFallsThroughAndLeavesOnNoMatch)
{
    // R1 collects digits: case 1 adds 1 and falls into case 2, which adds 20 and breaks.
    const char *source = "@Top\n"
                         "#Add: R0: 1: R0\n"
                         "#Set: R1: 0\n"
                         "#Switch: R0\n"
                         "#Case: 1\n"
                         "  #Add: R1: 1: R1\n"
                         "#Case: 2\n"
                         "  #Add: R1: 20: R1\n"
                         "  #BreakCase\n"
                         "#Case: 2\n"
                         "  #Add: R1: 300: R1\n"
                         "#EndSwitch\n"
                         "#Add: R1: 4000: R1\n"
                         "#BreakTo: @Top\n";
    // BreakTo ends the frame and resumes at @Top. Frame 1 gives 1 + 20 + 4000 = 4021. In frame 2
    // the first Case 2 matches, so the second one never runs, giving 4020. In frame 3 nothing
    // matches, and with no default the code skips past EndSwitch, giving 4000.
    EXPECT_EQ(Trace(source, 3, {0, 1}), (Table{{1, 4021}, {2, 4020}, {3, 4000}}));
}

TEST_F(Blocks, DoWithTwoBreakDosRunsWithinOneFrame)
{
    // R1 counts rounds; the first BreakDo leaves at 3 on the first frame, the second at 10 later.
    const char *source = "@Top\n"
                         "#Do\n"
                         "  #Add: R1: 1: R1\n"
                         "  #If_Equal: R1: 3\n"
                         "    #BreakDo\n"
                         "  #EndIf\n"
                         "  #If_Equal: R1: 10\n"
                         "    #BreakDo\n"
                         "  #EndIf\n"
                         "#While_Less: R1: 50\n"
                         "#Add: R2: 1: R2\n"
                         "#BreakTo: @Top\n";
    // Frame 1 breaks at 3, and frame 2 runs from 4 to the break at 10. In frame 3 the Add moves R1
    // to 11 before the test, so no break fires and the While ends the Do at 50.
    EXPECT_EQ(Trace(source, 3, {1, 2}), (Table{{3, 1}, {10, 2}, {50, 3}}));
}

TEST_F(Blocks, ForeverWithAYieldingLoop)
{
    // Each round: the loop yields twice (counter R3), then R0 counts the round; leave at round 2.
    const char *source = "#Do\n"
                         "  @Body\n"
                         "  #Add: R1: 1: R1\n"
                         "  #Loop: @Body: R3: 2\n"
                         "  #Add: R0: 1: R0\n"
                         "  #If_Equal: R0: 2\n"
                         "    #BreakDo\n"
                         "  #EndIf\n"
                         "#Forever\n"
                         "#Set: R2: 99\n";
    // In frame 3 the Loop finds R3 at 2, clears it and falls through, and R0 becomes 1. Forever
    // then starts a round in the same frame, whose Loop yields with R1 at 4 and R3 at 1. Frame 5
    // falls through again, R0 reaches 2, BreakDo leaves and R2 is set, and the later rows repeat.
    EXPECT_EQ(Trace(source, 7, {0, 1, 2, 3}),
              (Table{{0, 1, 0, 1}, {0, 2, 0, 2}, {1, 4, 0, 1}, {1, 5, 0, 2}, {2, 6, 99, 0}, {2, 6, 99, 0},
                     {2, 6, 99, 0}}));
}

TEST_F(Blocks, GoToLabelZeroRestartsInTheSameFrame)
{
    const char *source = "@Start\n"
                         "#Add: R0: 1: R0\n"
                         "#If_Less: R0: 3\n"
                         "  #GoTo: @Start\n"
                         "#EndIf\n"
                         "#BreakTo: +1\n"
                         "#Add: R1: 1: R1\n"
                         "#GoTo: +2\n"
                         "#Add: R1: 100: R1\n"
                         "#Add: R1: 10: R1\n";
    // The GoTo to @Start at instruction 0 stores 0xFFFF.
    EXPECT_EQ(Compile(source).Instructions[2][1], 0xFFFF);
    // GoTo does not end the frame, so frame 1 counts R0 up to 3 before BreakTo +1 ends it. Frame 2
    // resumes at the Add, where GoTo +2 skips the 100 and adds 10, and the third row repeats the
    // second.
    EXPECT_EQ(Trace(source, 3, {0, 1}), (Table{{3, 0}, {3, 11}, {3, 11}}));
}

TEST_F(Blocks, StateSwitchJumpsToTheStateOfItsValue)
{
    const char *source = "@Top\n"
                         "#StateSwitch: R0: 3: @Zero: @One: @Two\n"
                         "@Zero\n#Set: R1: 100\n#Set: R0: 2\n#BreakTo: @Top\n"
                         "@One\n#Set: R1: 111\n#BreakTo: @Top\n"
                         "@Two\n#Set: R1: 222\n#Set: R0: 1\n#BreakTo: @Top\n";
    // R0 picks the state each frame. 0 sets 100 and moves R0 to 2, 2 sets 222 and moves R0 to 1,
    // and 1 sets 111 and keeps R0 there.
    EXPECT_EQ(Trace(source, 4, {0, 1}), (Table{{2, 100}, {1, 222}, {1, 111}, {1, 111}}));
}

TEST_F(Blocks, FlagsSetClearedAndTested)
{
    // R0 holds the flags; R1 records which tests passed as digits.
    const char *source = "#Set_Flag: R0: 3\n"
                         "#Set_Flag: R0: 31\n"
                         "#If_Flag: R0: 3\n  #Add: R1: 1: R1\n#EndIf\n"
                         "#If_Not_Flag: R0: 4\n  #Add: R1: 10: R1\n#EndIf\n"
                         "#EndFrame\n"
                         "#UnSet_Flag: R0: 3\n"
                         "#Flip_Flag: R0: 4\n"
                         "#If_Flag: R0: 3\n  #Add: R1: 100: R1\n#Else\n  #Add: R1: 1000: R1\n#EndIf\n"
                         "#If_Flag: R0: 31\n  #Add: R1: 10000: R1\n#EndIf\n";
    // Frame 1 sets bits 3 and 31 (0x80000008) and passes both tests, for 1 + 10. Frame 2 clears
    // bit 3 and flips bit 4 (0x80000010). The Else then adds 1000 and bit 31 adds 10000, giving
    // 11011.
    EXPECT_EQ(Trace(source, 2, {0, 1}), (Table{{int32_t(0x80000008), 11}, {int32_t(0x80000010), 11011}}));
}

} // namespace
