/*
 * Tests the function compiler through the Compiler fixture, whose Compile turns source text into a
 * FuncEntry of instruction records and per-record source lines. The tests cover terminators,
 * instruction aliases, the generic operand reader, labels, includes, the numeric form, local
 * aliases, tagged values, alias files, fatal errors and the loader table. Global counts such as
 * NumPlayerConstants are set before a compile because they change the values tagged operands get.
 * Each death test expects the fatal path to exit with code 1 and print the given message.
 */
#include "base/sys.h"
#include "compile_fixture.h"
#include "fatal_pattern.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Expected words for flagged registers are written as value | F, so R5 read by a flagging record
// is 261 | F.
constexpr int32_t F = 0x40000000; // register flag

// Only the first want.size() lines are compared, so a shorter want leaves the appended stop
// record's line unchecked.
void ExpectLines(const FuncEntry &entry, const std::vector<int32_t> &want)
{
    ASSERT_NE(entry.Lines, nullptr);
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(entry.Lines[i], want[i]) << "instruction " << i;
}

} // namespace

TEST(FunctionCompiler, TerminatorAloneGivesOneStop)
{
    // An empty source and a comment-only source still get the stop record, and the terminator
    // matches in any case and with a trailing comment.
    for (const char *source : {"# End\n", "#end", "# END ; done\n", "; nothing but a comment\n", ""}) {
        Compiler c;
        ExpectRecords(c.Compile(source), {{346}});
    }
}

TEST(FunctionCompiler, ALongerWordIsAnInstructionAlias)
{
    Compiler c;
    // "Endx" only begins with "End", so it resolves as the instruction alias for 45, while "# eNd"
    // still ends the function.
    AddAlias("Endx", 45, 255, 0);
    ExpectRecords(c.Compile("#Endx: r1: 2\n# eNd\n"), {{45, 1, 2}, {346}});
}

TEST(FunctionCompiler, GenericReaderRecordsAndLines)
{
    Compiler c;
    const std::string source = "; operands of every kind\n"
                               "#9: r5: R5\n"          // size 0x83: registers flagged
                               "#44: r5: R5\n"         // size 3: registers plain
                               "#9\n  :u5\n  :l3\n"    // u is never flagged
                               "#47: L3: e2: c1\n"
                               "#44(s7, ta3)\n"
                               "#44: oz2: $10\n"
                               "#22\n"                 // size 0: the id alone
                               "#45: A1: a2\n"
                               "# End\n";
    // These totals move tagged operands: A1 becomes 13 (12 player constants + 1) and a2 becomes 12
    // + 39 + 2.
    NumPlayerConstants = 12;
    NumGameTexts = 10;
    NumZoneTexts = 20;
    Num_Game_EnemyDefs = 100;
    const FuncEntry &e = c.Compile(source);
    // Record 9 flags both register words while 44 keeps them plain; in the sixth record oz2
    // becomes 102 (100 game enemy definitions + 2).
    ExpectRecords(e, {{9, 5 | F, 261 | F},
                      {44, 5, 261},
                      {9, 261, 4},
                      {47, 3, 15, 10},
                      {44, 7, 33},
                      {44, 102, 16},
                      {22},
                      {45, 13, 12 + 39 + 2},
                      {346}});
    // The line counter as it stands after the '#' token: a token that ends its line counts it, one
    // that ends at a delimiter does not (and a ')' leaves its line end uncounted).
    ExpectLines(e, {1, 2, 4, 6, 7, 7, 9, 9});
    // The source went to slot 0, so slot 1 stays without a line table.
    EXPECT_EQ(c.entries[1].Lines, nullptr);
}

TEST(FunctionCompiler, EndOfFileWithoutTerminatorAndLabels)
{
    Compiler c;
    const FuncEntry &e = c.Compile("@Start\n#45: r1: 1\n@Middle\n#45: r1: 2\n@Last\n");
    // The source has no terminator, yet the stop record is still appended after the two
    // instructions.
    ExpectRecords(e, {{45, 1, 1}, {45, 1, 2}, {346}});
    ASSERT_EQ(NumFuncLabels, 3u);
    // Sorted by name; a label after the last instruction names the appended stop.
    const std::vector<std::pair<std::string, int32_t>> want = {{"Last", 2}, {"Middle", 1}, {"Start", 0}};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(FuncLabelsNames[i], want[i].first);
        EXPECT_EQ(FuncLabels[i], want[i].second);
    }

    // A second compile replaces the first function's labels, so only BeforeEnd is left, pointing
    // at record 1, the stop.
    ExpectRecords(c.Compile("#45: r1: 1\n@BeforeEnd\n# End\n"), {{45, 1, 1}, {346}});
    ASSERT_EQ(NumFuncLabels, 1u);
    EXPECT_EQ(FuncLabels[0], 1);
}

TEST(FunctionCompiler, IncludedInstructionsCompileInPlaceWithTheirOwnLines)
{
    Compiler c;
    // The include has a blank line, a local alias with no value and a label, all of which must be
    // handled inside the included file.
    c.Write("inc/part.txt", "; included\n\n#45: r2: 2\n.Alias inner\n@InInclude\n#45: inner: 3\n");
    const FuncEntry &e = c.Compile("#45: r1: 1\n.Include inc\\part.txt\n#45: r3: 4\n# End\n");
    // The alias inner is defined in the include without a value, so it takes the first automatic
    // register, 200.
    ExpectRecords(e, {{45, 1, 1}, {45, 2, 2}, {45, 200, 3}, {45, 3, 4}, {346}});
    ExpectLines(e, {0, 2, 5, 2});
    EXPECT_EQ(IncludeDepth, 0);
    EXPECT_EQ(NoQuitError, 0);
    ASSERT_EQ(NumFuncLabels, 1u);
    // Labels inside an include number records of the whole function: InInclude names record 2.
    EXPECT_EQ(FuncLabels[0], 2);
}

TEST(FunctionCompiler, TerminatorInsideAnIncludeEndsTheFunction)
{
    Compiler c;
    c.Write("tail.txt", "#45: r2: 2\n# End\n");
    // The function's own text has no terminator; the one in the included file ends the function.
    ExpectRecords(c.Compile("#45: r1: 1\n.Include tail.txt\n"), {{45, 1, 1}, {45, 2, 2}, {346}});
    EXPECT_EQ(IncludeDepth, 0);
    EXPECT_EQ(CurrentScript, nullptr); // the function's file was closed after the compile
}

// Writes inc1 ... incN, each including the next, the last holding one instruction.
static void NestedIncludes(Compiler &c, int depth)
{
    for (int i = 1; i <= depth; i++) {
        // Each file but the last holds only the include of the next one, so the depth equals the
        // number of files opened in a chain.
        std::string next = i < depth ? ".Include inc" + std::to_string(i + 1) + ".txt\n" : "#45: r9: 9\n";
        c.Write("inc" + std::to_string(i) + ".txt", next);
    }
}

TEST(FunctionCompiler, IncludesNestFiveDeep)
{
    Compiler c;
    NestedIncludes(c, 5);
    // Five files deep compiles and yields the single instruction of the innermost file.
    ExpectRecords(c.Compile(".Include inc1.txt\n# End\n"), {{45, 9, 9}, {346}});
}

TEST(FunctionCompilerDeath, SixNestedIncludesAreFatal)
{
    Compiler c;
    // One file more than the previous test makes the sixth include fatal.
    NestedIncludes(c, 6);
    EXPECT_EXIT(c.Compile(".Include inc1.txt\n# End\n"), testing::ExitedWithCode(1),
                FatalMessage(".Include Directive only supports nesting 5 files deep"));
}

TEST(FunctionCompiler, NegativeAliasExchangesTheFirstTwoOperands)
{
    Compiler c;
    // Both aliases name instruction 47; the negative value makes the second swap its first two
    // operands, so 1: 2: 3 becomes 2, 1, 3.
    AddAlias("Sub_Reversed", -47, 255, 0);
    AddAlias("Sub", 47, 255, 0);
    ExpectRecords(c.Compile("#Sub: 1: 2: 3\n#_Sub_Reversed: 1: 2: 3\n# End\n"), {{47, 1, 2, 3}, {47, 2, 1, 3}, {346}});
}

TEST(FunctionCompiler, NumericFormatEqualsItsStatementTwin)
{
    Compiler c;
    AddAlias("Speed", 3, 0, 0);
    const FuncEntry &statement = c.Compile("#9: r5: R5\n#47: L3: e2: _Speed\n# End\n", 0);
    // The numeric form starts with the instruction count (2), then gives each id and operand
    // behind its own ':'; it needs no terminator but still gets the stop record.
    const FuncEntry &numeric = c.Compile(":2\n:9 :r5 :R5\n:47\n:L3\n:e2\n:_Speed\n", 1);
    ExpectRecords(statement, {{9, 5 | F, 261 | F}, {47, 3, 15, 3}, {346}});
    ExpectRecords(numeric, {{9, 5 | F, 261 | F}, {47, 3, 15, 3}, {346}});
}

TEST(FunctionCompiler, CompileLeavesTheRunningSlotAlone)
{
    Compiler c;
    // Compiling into slot 2 must leave CurrFuncID as it was and fill only the entries slot it
    // names.
    CurrFuncID = 7;
    const FuncEntry &e = c.Compile("#45: r1: 1\n", 2);
    EXPECT_EQ(CurrFuncID, 7);
    EXPECT_EQ(e.Lines, c.entries[2].Lines);
    EXPECT_EQ(c.entries[0].Lines, nullptr);
}

TEST(FunctionCompiler, DirectivesCountAndAliasLinesAreSkipped)
{
    Compiler c;
    // Neither .Count line yields a record, with or without a value, and x resolves to 5 without
    // the register flag in instruction 45.
    ExpectRecords(c.Compile(".Count 3\n.Alias x R 5\n#45: x: 1\n.Count\n# End\n"), {{45, 5, 1}, {346}});
}

// ---------------------------------------------------------------------------
// Local aliases
// ---------------------------------------------------------------------------

TEST(LocalAliases, KindsAndValues)
{
    Compiler c;
    NumPlayerConstants = 9;
    // A global alias of kind 6; the local alias Grav copies both its kind and its value.
    AddAlias("Gravity", 2, 6, 0);
    c.Compile(".Alias Auto1\n"
              ".Alias EngineReg R 5\n"
              ".Alias GameReg R5\n"
              ".Alias UserReg u5\n"
              ".Alias PlayerWord P c3\n"
              ".Alias Constant3 c3\n"
              ".Alias Seven 7\n"
              ".Alias Hex $1F\n"
              ".Alias Obj O 4\n"
              ".Alias Grav Gravity\n"
              ".Alias Auto2\n"
              "#9: EngineReg: GameReg\n"
              "# End\n");
    struct Want {
        const char *name;
        uint8_t kind;
        int32_t value;
    };
    // The table is sorted by name, but automatic registers are numbered in definition order: Auto1
    // gets 200 and Auto2 gets 201 though ten aliases come between them.
    const Want want[] = {{"Auto1", 1, 200}, {"Auto2", 1, 201},     {"Constant3", 4, 3}, {"EngineReg", 1, 5},
                         {"GameReg", 2, 5}, {"Grav", 6, 2},        {"Hex", 0, 31},      {"Obj", 7, 4},
                         {"PlayerWord", 3, 3}, {"Seven", 0, 7},    {"UserReg", 2, 5}};
    ASSERT_EQ(NumLocalAliases, std::size(want));
    for (uint32_t i = 0; i < NumLocalAliases; i++) {
        EXPECT_STREQ(LocalAliasName[i], want[i].name);
        EXPECT_EQ(AliasKind(LocalAliasName[i]), want[i].kind) << want[i].name;
        EXPECT_EQ(LocalAliasValue[i], want[i].value) << want[i].name;
    }
}

TEST(LocalAliases, UsedAsOperands)
{
    Compiler c;
    NumPlayerConstants = 9;
    // With 9 player constants, Constant3 becomes 12 (9 + 3) as an operand, while PlayerWord stays
    // 3.
    const FuncEntry &e = c.Compile(".Alias EngineReg R 5\n.Alias GameReg R5\n.Alias UserReg u5\n.Alias Mine\n"
                                   ".Alias PlayerWord P c3\n.Alias Constant3 c3\n"
                                   "#9: EngineReg: GameReg\n#9: UserReg: Mine\n#44: PlayerWord: Constant3\n");
    // In the flagging record 9, the u5 game register gives 261 and the automatic alias Mine gives
    // 200, both flagged.
    ExpectRecords(e, {{9, 5 | F, 261 | F}, {9, 261 | F, 200 | F}, {44, 3, 12}, {346}});
}

TEST(LocalAliases, AutomaticRegistersStartAgainInEachFunction)
{
    Compiler c;
    c.Compile(".Alias a\n.Alias b\n#45: b: 1\n");
    // The first function took registers 200 and 201; the second function's first automatic alias
    // starts again at 200.
    ExpectRecords(c.Compile(".Alias only\n#45: only: 1\n", 1), {{45, 200, 1}, {346}});
}

TEST(LocalAliasesDeath, DirectiveErrors)
{
    std::string many;
    // Thirty-three automatic aliases, one more than a function may define.
    for (int i = 0; i < 33; i++)
        many += ".Alias auto" + std::to_string(i) + "\n";
    const std::pair<std::string, const char *> cases[] = {
        {".Alias\n", "Alias Directive must be provided with a name. Only type and value parameters are optional."},
        {".Alias x C\n", "A variable type was given, but a variable ID was not. To use automatically-assigned Game "
                         "Register IDs, please list only the desired Alias name without a variable type identifier. "
                         "Other types can not be automatically assigned"},
        {".Alias x 7 C\n", "There was extra data at the end of the Alias directive. If the data was meant to be a "
                           "variable type specifier, please list it before the variable ID, and not after."},
        {many, "Attempted to define more than 32 auto-assigned Local Aliases in a single Function"},
        {".Alias x\n.Alias x 3\n", "Local Alias \"x\" is defined more than once in this Function"},
        {"@L\n#45: r1: 1\n@L\n", "Label \"L\" is defined more than once in this Function"},
    };
    for (const auto &[source, message] : cases) {
        // Each case gets its own Compiler because every fatal case ends the child process the
        // compile runs in.
        Compiler c;
        EXPECT_EXIT(c.Compile(source), testing::ExitedWithCode(1), FatalMessage(message)) << source;
    }
}

// ---------------------------------------------------------------------------
// Tagged values
// ---------------------------------------------------------------------------

TEST(TaggedValues, OffsetsScopesAndTypes)
{
    // These counts set the offsets: oz1 expects 101 (100 game enemy definitions + 1) and oa1 151
    // (100 + 50 + 1); ta3 expects 33 (10 game texts + 20 zone texts + 3).
    NumPlayerConstants = 12;
    NumGameTexts = 10;
    NumZoneTexts = 20;
    Num_Game_EnemyDefs = 100;
    Num_Zone_EnemyDefs = 50;
    Num_Game_UserTables = 4;
    struct Case {
        const char *text;
        uint8_t kind;
        int32_t value;
        uint8_t type;
    };
    // A given kind keeps a tag's plain value (U5 with kind 2 gives 5, E2 with kind 8 gives 2),
    // while kind 255 lets the tag add its offset; "0" and "$0" give 0 without a fatal error
    // because they are numbers.
    const Case cases[] = {
        {"u5", 255, 261, 2},        {"U5", 2, 5, 2},           {"R5", 255, F + 261, 2}, {"R261", 2, F + 261, 2},
        {"r5", 255, F + 5, 1},      {"C3", 255, 3, 3},         {"c0", 255, 9, 4},       {"c3", 4, 3, 4},
        {"A1", 255, 13, 5},         {"a2", 255, 12 + 39 + 2, 6}, {"e2", 255, 15, 8},    {"E2", 8, 2, 8},
        {"ta3", 255, 33, 255},      {"tz3", 255, 13, 255},     {"tg3", 255, 3, 255},    {"t3", 255, 3, 255},
        {"oa1", 255, 151, 255},     {"Oz1", 255, 101, 255},    {"z2", 255, 6, 255},     {"-7", 255, -7, 255},
        {"$10", 255, 16, 255},      {"0", 255, 0, 255},        {"$0", 255, 0, 255},     {"C0", 255, 0, 3},
    };
    for (const Case &c : cases) {
        char text[64];
        // The parser is handed a writable copy of each case's text.
        strcpy(text, c.text);
        int32_t value = -1;
        EXPECT_EQ(ParseGenericVariableTypeTag(&value, text, c.kind), c.type) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TaggedValuesDeath, ZeroFromANonNumberIsFatal)
{
    // Each text yields 0 without being a plain number; "-0" fails while "0" passes, since the sign
    // must precede a number.
    for (const char *text : {"Speed", "-0", "x1y"}) {
        char buffer[32];
        strcpy(buffer, text);
        int32_t value;
        EXPECT_EXIT(ParseGenericVariableTypeTag(&value, buffer, 255), testing::ExitedWithCode(1),
                    FatalMessage("Retrieved unexpected 0 value from a string with non-numeric characters. \nIs this "
                                 "an Alias name that's missing the '_' identifier?\nIf used, the '-' sign should appear "
                                 "before the value base identifier (Ex: -$10, not $-10)"))
            << text;
    }
}

TEST(TaggedValues, TagTypeOfTheFirstCharacter)
{
    // Only the tag type and the digits are returned here, with no offsets: "12" has no tag (255)
    // and "t3" gives 255 and value 0.
    const std::pair<const char *, std::pair<uint8_t, int32_t>> cases[] = {
        {"r1", {1, 1}}, {"R2", {2, 2}}, {"u3", {2, 3}}, {"U4", {2, 4}}, {"C5", {3, 5}}, {"c6", {4, 6}},
        {"A7", {5, 7}}, {"a8", {6, 8}}, {"e9", {8, 9}}, {"E1", {8, 1}}, {"12", {255, 12}}, {"t3", {255, 0}},
    };
    for (const auto &[text, want] : cases) {
        char buffer[16];
        strcpy(buffer, text);
        int32_t value = -1;
        EXPECT_EQ(GetGenericVariableTagType(&value, buffer), want.first) << text;
        EXPECT_EQ(value, want.second) << text;
    }
}

TEST(TaggedValues, AliasFileValuesMayCarryTags)
{
    TempDir dir;
    ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
    // alias.def lists 3 files, each as a kind followed by a file name; every listed file holds
    // name and value pairs.
    dir.Write("alias.def", ":3\n:2\n:regs.def\n:4\n:consts.def\n:0\n:plain.def\n");
    dir.Write("regs.def", ":Lives\n:u3\n");
    dir.Write("consts.def", ":Jump\n:c2\n");
    dir.Write("plain.def", ":Height\n:c2\n:Ten\n:10\n");
    Read_Alias_File("alias.def");
    // Sorted by name; Height's c2 comes from the kind-0 file and becomes 11, while Jump's c2 in
    // the kind-4 file stays 2.
    const std::pair<const char *, int32_t> want[] = {{"Height", 11}, {"Jump", 2}, {"Lives", 3}, {"Ten", 10}};
    ASSERT_EQ(NumAliases, 4u);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_STREQ(AliasName[i], want[i].first);
        EXPECT_EQ(AliasValue[i], want[i].second) << want[i].first;
    }
}

// ---------------------------------------------------------------------------
// Compile errors
// ---------------------------------------------------------------------------

TEST(FunctionCompilerDeath, CompileErrors)
{
    const std::pair<std::string, std::string> cases[] = {
        {".Bogus 1\n", "Unknown directive:\n\"Bogus\""},
        {".Include missing.txt\n", "Couldn't open include file:\n\"missing.txt\""},
        {"#45: r1: 1\n: 7\n#45: r1: 2\n", "7\n\nExpected Command ID, Keyword, or Label types '#', '~', or '@', but found paramater "
                              "type ':'"},
        {"#45: r1: 1: 7\n# End\n", "Expected Terminator '# End' but found paramater type ':'"},
        {"#45(r1, 1)\n(5)\n# End\n", "Expected Terminator '# End' but found unexpected characters.."},
        {"#45: r1: 1\n.Include end.txt\n#45: r1: 2\n# End\n",
         "Expected Terminator '# End' but found other Command ID type '#'"},
        {"#1567: 1\n", "Command ID 1567 is not an instruction (ids run from 0 to 1566)"},
        {"#-1567: 1\n", "Command ID -1567 is not an instruction (ids run from 0 to 1566)"},
        {"#-1: 1\n", "Command ID -1 asks to exchange the first two operands, but instruction 1 has fewer than two"},
        {":3\n:45 :r1 :1\n:45 :r1\n", "File ended unexpectedly"},
        {":70000\n", "A Function must have 0 to 65534 instructions, not 70000"},
        {"#45: r1: 1\n~Unless r1 = 2\n", "Unknown keyword: \"Unless\""},
    };
    for (const auto &[source, message] : cases) {
        Compiler c;
        // end.txt holds only a terminator, so including it mid-function makes the following
        // instruction an error.
        c.Write("end.txt", "# End\n");
        EXPECT_EXIT(c.Compile(source), testing::ExitedWithCode(1), FatalMessage(message)) << source;
    }
}

TEST(FunctionCompilerDeath, EndOfFileInAnIncludedOperandList)
{
    Compiler c;
    // Instruction 47 takes three operands, but the included file ends after two.
    c.Write("cut.txt", "#47: 1: 2\n");
    EXPECT_EXIT(c.Compile(".Include cut.txt\n# End\n"), testing::ExitedWithCode(1),
                FatalMessage("File ended unexpectedly"));
}

TEST(FunctionCompilerDeath, OpenBlocksAtTheEnd)
{
    // Setting a block counter by hand stands for blocks left open when the terminator is reached.
    const std::pair<uint8_t *, const char *> cases[] = {
        {&Num_Ifs, "2 Ifs without EndIfs in this Function - 1"},
        {&Num_Switches, "2 Switches without EndSwitches in this Function"},
        {&Num_Dos, "2 Dos without Whiles in this Function"},
    };
    for (const auto &[counter, message] : cases) {
        Compiler c;
        *counter = 2;
        EXPECT_EXIT(c.Compile("#45: r1: 1\n# End\n"), testing::ExitedWithCode(1), FatalMessage(message));
        *counter = 0;
    }
}

TEST(GenericReader, ServesEveryIdTheNumberingGivesIt)
{
    size_t served = 0;
    // An id is served by FuncRead_Default exactly when its loader name says so, checked in both
    // directions.
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        const bool generic = std::string(FuncLoaderNames[id]) == "FuncRead_Default";
        EXPECT_EQ(FuncLoaders[id] == FuncRead_Default, generic) << id;
        served += generic;
    }
    EXPECT_EQ(served, 882u);
}
