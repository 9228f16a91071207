/*
 * Tests the keyword statements (Eval, Flag, Array, the Table forms, If, IfFlag, Do with While,
 * BreakDo or Forever, Else and EndIf) that compile into numbered instructions. The keyword tables
 * are checked entry by entry against handler names built from each table's index pattern: 52 where
 * no instruction fits, a negated id where the handler takes its first two operands in the other
 * order or only the exchanged order exists. Statements are compared word by word with hand-written
 * numbered twins, checked against literal record words and run through a scheduler to check
 * register values, and death tests pin each error message.
 */
#include "compile_fixture.h"
#include "fatal_pattern.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <span>
#include <string>

namespace {

// Operand classes in the order the table patterns index them and GetVarTypeID returns: 0 Reg, 1
// Chr, 2 Obj, 3 Const.
const char *const Class[] = {"Reg", "Chr", "Obj", "Const"};

// A negative result means no instruction has the name, which the table check uses to fall back to
// the exchanged name.
int32_t Id(const std::string &name) { return InstructionId(name); }

// What an entry of a keyword table must hold, by the table's naming pattern: the instruction
// `name`, or (`exchanged` given and `name` no instruction) the negative of `exchanged`; the
// negative of `name` when `negated`; 52 when `none`.
struct Expected {
    std::string name;
    std::string exchanged;
    bool negated;
    bool none;
    Expected(std::string n, std::string x = "", bool neg = false, bool no = false)
        : name(std::move(n)), exchanged(std::move(x)), negated(neg), none(no)
    {
    }
};

// A keyword table, its length and the function that gives the expected entry for an index.
struct Table {
    const char *name;
    const int16_t *entries;
    size_t count;
    Expected (*pattern)(size_t);
};

std::string MathName(int d, int a, int b, const char *op)
{
    // A Reg destination (d = 0) with Plus, Minus, Mul, Div or Pow has a short name: d 0, a 0, b 3
    // with Plus gives Func_Reg_Plus_Const, while d 1, a 0, b 3 with Minus gives
    // Func_Chr_Equ_Reg_Minus_Const.
    const bool shortForm = d == 0 && (!strcmp(op, "Plus") || !strcmp(op, "Minus") || !strcmp(op, "Mul") ||
                                      !strcmp(op, "Div") || !strcmp(op, "Pow"));
    if (shortForm)
        return std::string("Func_") + Class[a] + "_" + op + "_" + Class[b];
    return std::string("Func_") + Class[d] + "_Equ_" + Class[a] + "_" + op + "_" + Class[b];
}

Expected Comparison(const char *prefix, const char *const cmp[6], size_t i)
{
    // The index is c * 16 + a * 4 + b; mirror swaps Less with Great and LessE with GreatE and
    // keeps Equal and NEqual, so index 4 (Less, Chr, Reg) expects Func_If_Chr_Less_Reg or,
    // exchanged, Func_If_Reg_Great_Chr.
    const int c = (int)i / 16, a = (int)i / 4 % 4, b = (int)i % 4;
    const int mirror[] = {1, 0, 3, 2, 4, 5};
    const std::string p = std::string("Func_") + prefix + "_";
    return {p + Class[a] + "_" + cmp[c] + "_" + Class[b], p + Class[b] + "_" + cmp[mirror[c]] + "_" + Class[a], false,
            a == 3 && b == 3};
}

const char *const IfCmp[] = {"Less", "Great", "LessE", "GreatE", "Equal", "NEqual"};
// While handlers spell equality Equ and NEqu where If handlers use Equal and NEqual.
const char *const WhileCmp[] = {"Less", "Great", "LessE", "GreatE", "Equ", "NEqu"};
// An empty class stands for register flags, which have no class part in the handler name.
const char *const FlagClass[] = {"", "Chr_", "Obj_"};

constexpr Table Tables[] = {
    {"MathCommands1", MathCommands1, std::size(MathCommands1),
     [](size_t i) {
         const char *op[] = {"Increase", "Decrease", "Neg", "Abs"};
         // The index is op * 3 + class, with only Reg, Chr and Obj, so there are four ops times
         // three classes.
         return Expected{std::string("Func_") + op[i / 3] + "_" + Class[i % 3]};
     }},
    {"MathCommands2", MathCommands2, std::size(MathCommands2),
     [](size_t i) {
         const char *op[] = {"Plus", "Minus", "Mul", "Div", "LSH", "RSH", "AND", "OR", "XOR", "Mod", "Pow"};
         // The index is (code - 11) * 12 + d * 4 + s: code 11 is a plain assignment stored as a
         // negated id, codes 12 to 22 are compound operators, and 23 and 24 are negation and
         // absolute value, which have no Const-source entry.
         const size_t code = 11 + i / 12, d = i / 4 % 3, s = i % 4;
         const std::string dest = std::string("Func_") + Class[d];
         if (code == 11)
             return Expected{dest + "_Equ_" + Class[s], "", true};
         if (code <= 22)
             return Expected{dest + "_" + op[code - 12] + "Equ_" + Class[s]};
         return Expected{dest + (code == 23 ? "_Equ_Neg_" : "_Equ_Abs_") + Class[s], "", false, s == 3};
     }},
    {"MathCommands3", MathCommands3, std::size(MathCommands3),
     [](size_t i) {
         const char *op[] = {"Plus", "Minus", "Mul", "Div", "LShift", "RShift", "AND", "OR", "XOR", "Mod", "Pow"};
         // The index is code * 48 + d * 16 + a * 4 + b; two constant sources have no instruction,
         // and an entry may name the exchanged order instead.
         const int code = (int)i / 48, d = (int)i / 16 % 3, a = (int)i / 4 % 4, b = (int)i % 4;
         return Expected{MathName(d, a, b, op[code]), MathName(d, b, a, op[code]), false, a == 3 && b == 3};
     }},
    {"IfCommands", IfCommands, std::size(IfCommands), [](size_t i) { return Comparison("If", IfCmp, i); }},
    {"WhileCommands", WhileCommands, std::size(WhileCommands),
     [](size_t i) { return Comparison("While", WhileCmp, i); }},
    {"IfFlagCommands", IfFlagCommands, std::size(IfFlagCommands),
     [](size_t i) {
         // The first six entries are the Not forms; within each six, i / 2 % 3 picks the flag
         // class and odd entries take the flag number from a register.
         return Expected{std::string("Func_If_") + (i / 6 ? "" : "Not_") + FlagClass[i / 2 % 3] + "Flag" +
                         (i % 2 ? "_ByReg" : "")};
     }},
    {"FlagCommands", FlagCommands, std::size(FlagCommands),
     [](size_t i) {
         const char *op[] = {"UnSet", "Set", "Flip"};
         // Six entries per operation, in the order UnSet, Set, Flip, with the same class and ByReg
         // layout as the IfFlag table.
         return Expected{std::string("Func_") + op[i / 6] + "_" + FlagClass[i / 2 % 3] + "Flag" +
                         (i % 2 ? "_ByReg" : "")};
     }},
    {"ArrayCommands", ArrayCommands, std::size(ArrayCommands),
     [](size_t i) {
         // The first 36 entries store into an array (array, index, data classes); the rest read
         // from one into a destination, with no entry for a constant index.
         const size_t first = i / 12 % 3, second = i / 4 % 3, third = i % 4;
         if (i < 36)
             return Expected{std::string("Func_PutArray_") + Class[first] + "A_" + Class[second] + "I_" +
                             Class[third] + "D"};
         return Expected{std::string("Func_") + Class[first] + "_GetArray_" + Class[second] + "A_" + Class[third] + "I",
                         "", false, third == 3};
     }},
    {"TableCommands", TableCommands, std::size(TableCommands),
     [](size_t i) {
         const char *size[] = {"BYTE", "WORD", "DWORD"};
         // i / 36 picks the size, i / 12 % 3 the destination, i / 3 % 4 the table class and i % 3
         // the index class.
         return Expected{std::string("Func_") + Class[i / 12 % 3] + "_GetTable_" + size[i / 36] + "_" +
                         Class[i / 3 % 4] + "T_" + Class[i % 3] + "I"};
     }},
};

// The operand words the aliases rx, ry, gz, px, pv, ox and oe compile to, as the record
// expectations below use them.
constexpr int32_t RX = 5, RY = 6, GZ = 259, PX = 2, PV = 10, OX = 4, OE = 14;

// Compiles one keyword statement and returns its record's first `words` words.
std::vector<int32_t> Keyword(const std::string &statement, size_t words)
{
    Compiler c;
    AddOperandAliases();
    const FuncEntry &e = c.Compile("~" + statement + "\n# End\n");
    // The statement's record plus the appended stop record.
    EXPECT_EQ(e.Count, 2u) << statement;
    return std::vector<int32_t>(e.Instructions[0], e.Instructions[0] + words);
}

// Each statement, compiled alone with the operand aliases, stops compilation with its message.
void ExpectStatementFaults(std::span<const std::pair<const char *, const char *>> cases)
{
    for (const auto &[statement, message] : cases) {
        Compiler c;
        AddOperandAliases();
        EXPECT_EXIT(c.Compile(std::string("~") + statement + "\n# End\n"), testing::ExitedWithCode(1),
                    FatalMessage(message))
            << statement;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Keyword tables
// ---------------------------------------------------------------------------

// The tables above cover every keyword table entry.
static constexpr size_t TotalEntries()
{
    // Sums the table lengths at compile time.
    size_t total = 0;
    for (const Table &t : Tables)
        total += t.count;
    return total;
}
// Any table resized without its pattern being updated stops the build here.
static_assert(TotalEntries() == 1110);

TEST(KeywordTables, EveryEntryNamesTheHandlerOfItsPattern)
{
    for (const Table &t : Tables) {
        for (size_t i = 0; i < t.count; i++) {
            const Expected want = t.pattern(i);
            const int32_t entry = t.entries[i];
            SCOPED_TRACE(std::string(t.name) + "[" + std::to_string(i) + "] = " + std::to_string(entry));
            // Where the pattern expects no instruction, the entry must hold the filler id 52 and
            // nothing else is checked.
            if (want.none) {
                EXPECT_EQ(entry, 52);
                continue;
            }
            ASSERT_NE(entry, 52);
            const int32_t direct = Id(want.name);
            // A negated entry must be the negative of the direct name's id; otherwise the direct
            // id is used when it exists, and the exchanged name is required when it does not.
            if (want.negated) {
                EXPECT_EQ(entry, -direct);
            } else if (direct >= 0) {
                EXPECT_EQ(entry, direct) << want.name;
            } else {
                ASSERT_FALSE(want.exchanged.empty()) << want.name << " is no instruction";
                EXPECT_EQ(entry, -Id(want.exchanged)) << want.exchanged;
            }
            // The generic reader makes records of the size the keyword parsers make.
            if (FuncLoaders[std::abs(entry)] == FuncLoaders[44]) {
                const uint8_t words = t.entries == MathCommands1                                ? 2
                                      : t.entries == MathCommands2 || t.entries == FlagCommands ? 3
                                                                                                : 4;
                EXPECT_EQ(FuncParamSizes[std::abs(entry)], words);
            }
        }
    }
}

TEST(KeywordTables, WorkedExamples)
{
    // Code 11, destination Reg, source Const: the plain assignment, negated.
    EXPECT_EQ(MathCommands2[0 * 12 + 0 * 4 + 3], -Id("Func_Reg_Equ_Const"));
    EXPECT_EQ(MathCommands2[0 * 12 + 0 * 4 + 3], -45);
    // Plus with Reg and Chr sources for a Reg destination has no Func_Reg_Plus_Chr, so the entry
    // is the exchanged Func_Chr_Plus_Reg, negated.
    EXPECT_EQ(MathCommands3[0 * 48 + 0 * 16 + 0 * 4 + 1], -Id("Func_Chr_Plus_Reg"));
    // Index 4 is Less with a Chr left and Reg right operand; only the mirrored
    // Func_If_Reg_Great_Chr exists, so it is stored negated.
    EXPECT_EQ(IfCommands[0 * 16 + 1 * 4 + 0], -Id("Func_If_Reg_Great_Chr"));
    EXPECT_EQ(Id("Func_Reg_Root_Reg"), 52);
}

TEST(KeywordOperands, ClassOfEachAliasKind)
{
    // Alias kinds 1 and 2 map to Reg, 3 to 6 to Chr, 7 and 8 to Obj, and 0, 9 and 10, like the
    // untyped 255, to Const.
    const uint8_t want[] = {3, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3};
    for (uint8_t kind = 0; kind < std::size(want); kind++)
        EXPECT_EQ(GetVarTypeID(kind), want[kind]) << (int)kind;
    EXPECT_EQ(GetVarTypeID(255), 3);
}

// ---------------------------------------------------------------------------
// Keyword statements and their numbered twins
// ---------------------------------------------------------------------------

// A twin statement: the instruction named, with its operands in record order.
static std::string Twin(const std::string &name, const std::string &operands) { return "#" + std::to_string(Id(name)) + operands; }

TEST(KeywordStatements, EqualTheirNumberedTwins)
{
    const std::pair<std::string, std::string> cases[] = {
        // Assignments (destination first in the twin) and compound assignments (destination last).
        {"Eval rx = 5", Twin("Func_Reg_Equ_Const", ": rx: 5")},
        {"Eval px = ox", Twin("Func_Chr_Equ_Obj", ": px: ox")},
        {"Eval oe=gz", Twin("Func_Obj_Equ_Reg", ": oe: gz")},
        {"Eval rx = -5", Twin("Func_Reg_Equ_Const", ": rx: -5")},
        {"Eval rx = -$10", Twin("Func_Reg_Equ_Const", ": rx: -16")},
        {"Eval rx = %101", Twin("Func_Reg_Equ_Const", ": rx: 5")},
        {"Eval rx = -%11", Twin("Func_Reg_Equ_Const", ": rx: -3")},
        {"Eval rx = $1F", Twin("Func_Reg_Equ_Const", ": rx: 31")},
        {"Eval rx += ry", Twin("Func_Reg_PlusEqu_Reg", ": ry: rx")},
        {"Eval pv -= 3", Twin("Func_Chr_MinusEqu_Const", ": 3: pv")},
        {"Eval ox *= pv", Twin("Func_Obj_MulEqu_Chr", ": pv: ox")},
        {"Eval rx /= 2", Twin("Func_Reg_DivEqu_Const", ": 2: rx")},
        {"Eval rx \\= 2", Twin("Func_Reg_DivEqu_Const", ": 2: rx")},
        {"Eval rx <<= ry", Twin("Func_Reg_LSHEqu_Reg", ": ry: rx")},
        {"Eval rx >>= ry", Twin("Func_Reg_RSHEqu_Reg", ": ry: rx")},
        {"Eval rx &= ox", Twin("Func_Reg_ANDEqu_Obj", ": ox: rx")},
        {"Eval rx |= ox", Twin("Func_Reg_OREqu_Obj", ": ox: rx")},
        {"Eval rx ^= ox", Twin("Func_Reg_XOREqu_Obj", ": ox: rx")},
        {"Eval rx %= 7", Twin("Func_Reg_ModEqu_Const", ": 7: rx")},
        // Signs before the source or the only name.
        {"Eval rx = -ry", Twin("Func_Reg_Equ_Neg_Reg", ": ry: rx")},
        {"Eval px = +ox", Twin("Func_Chr_Equ_Abs_Obj", ": ox: px")},
        {"Eval -ox", Twin("Func_Neg_Obj", ": ox")},
        {"Eval +pv", Twin("Func_Abs_Chr", ": pv")},
        {"Eval rx++", Twin("Func_Increase_Reg", ": rx")},
        {"Eval px --", Twin("Func_Decrease_Chr", ": px")},
        // Two operations; short forms for a register result, exchanged sources where only the other
        // order has an instruction.
        {"Eval rx = ry + 3", Twin("Func_Reg_Plus_Const", ": ry: 3: rx")},
        {"Eval rx = ry + pv", Twin("Func_Chr_Plus_Reg", ": pv: ry: rx")},
        {"Eval rx = 3 * ry", Twin("Func_Reg_Mul_Const", ": ry: 3: rx")},
        {"Eval rx = 3 - ry", Twin("Func_Const_Minus_Reg", ": 3: ry: rx")},
        {"Eval ox = ry - 3", Twin("Func_Obj_Equ_Reg_Minus_Const", ": ry: 3: ox")},
        {"Eval px = ry / ox", Twin("Func_Chr_Equ_Reg_Div_Obj", ": ry: ox: px")},
        {"Eval px = ry \\ ox", Twin("Func_Chr_Equ_Reg_Div_Obj", ": ry: ox: px")},
        {"Eval rx = ry<<2", Twin("Func_Reg_Equ_Reg_LShift_Const", ": ry: 2: rx")},
        {"Eval rx = ry >> 2", Twin("Func_Reg_Equ_Reg_RShift_Const", ": ry: 2: rx")},
        {"Eval rx = pv & ry", Twin("Func_Reg_Equ_Reg_AND_Chr", ": ry: pv: rx")},
        {"Eval ox = ry | 1", Twin("Func_Obj_Equ_Reg_OR_Const", ": ry: 1: ox")},
        {"Eval ox = ry ^ 1", Twin("Func_Obj_Equ_Reg_XOR_Const", ": ry: 1: ox")},
        {"Eval ox = ry % 3", Twin("Func_Obj_Equ_Reg_Mod_Const", ": ry: 3: ox")},
        // A sign before a later operand gives way to the next operator.
        {"Eval rx = -ry + pv", Twin("Func_Chr_Plus_Reg", ": pv: ry: rx")},
        // Arrays: get and put forms, the brackets optional at the end.
        {"Array rx = ox[pv]", Twin("Func_Reg_GetArray_ObjA_ChrI", ": ox: pv: rx")},
        {"Array oe = ry [ gz ]", Twin("Func_Obj_GetArray_RegA_RegI", ": ry: gz: oe")},
        {"Array ox[pv] = 5", Twin("Func_PutArray_ObjA_ChrI_ConstD", ": 5: ox: pv")},
        {"Array ry[rx]=px", Twin("Func_PutArray_RegA_RegI_ChrD", ": px: ry: rx")},
    };
    // Each statement is compiled into slot 0 and its twin into slot 1 of one Compiler, with the
    // operand aliases added first.
    for (const auto &[keyword, twin] : cases) {
        Compiler c;
        AddOperandAliases();
        const FuncEntry &k = c.Compile("~" + keyword + "\n# End\n");
        const FuncEntry &t = c.Compile(twin + "\n# End\n", 1);
        ASSERT_EQ(k.Count, 2u) << keyword;
        ASSERT_EQ(t.Count, 2u) << twin;
        // Only the words the twin's instruction declares are compared, so padding past the
        // record's size is ignored.
        const uint8_t words = FuncParamSizes[t.Instructions[0][0]];
        ASSERT_GE(words, 2);
        for (uint8_t w = 0; w < words; w++)
            EXPECT_EQ(k.Instructions[0][w], t.Instructions[0][w]) << keyword << " / " << twin << " word " << (int)w;
    }
}

TEST(KeywordStatements, RecordWords)
{
    // Literal words: rx = 5 gives instruction 45 with RX then 5, and rx = ry + pv uses the
    // exchanged Chr-plus-Reg instruction, so PV comes before RY.
    const std::pair<std::string, std::vector<int32_t>> cases[] = {
        {"Eval rx = 5", {45, RX, 5}},
        {"Eval rx = ry + pv", {145, PV, RY, RX}},
        {"Eval rx = -5", {45, RX, -5}},
        {"Eval rx = -ry", {Id("Func_Reg_Equ_Neg_Reg"), RY, RX}},
        // No instruction for two constant sources: the record keeps 52 (an instruction that does
        // nothing), as game data may hold such lines.
        {"Eval rx = 3 + 4", {52, 3, 4, RX}},
        {"Eval rx = -5 - 2", {52, -5, 2, RX}},
        {"Array rx = ox[5]", {52, OX, 5, RX}},
        // Flags: constant flag numbers become masks (inverted to clear), register ones stay.
        {"Flag rx[3] = 1", {Id("Func_Set_Flag"), RX, 8}},
        {"Flag rx[3] = 0", {Id("Func_UnSet_Flag"), RX, ~8}},
        {"Flag pv [ 31 ] = 2", {Id("Func_Flip_Chr_Flag"), PV, INT32_MIN}},
        {"Flag ox[ry] = 1", {Id("Func_Set_Obj_Flag_ByReg"), OX, RY}},
        {"Flag oe[gz]=0", {Id("Func_UnSet_Obj_Flag_ByReg"), OE, GZ}},
        // Tables: table, index, destination.
        {"TableB rx = 7[ry]", {Id("Func_Reg_GetTable_BYTE_ConstT_RegI"), 7, RY, RX}},
        {"TableW px = ox[pv]", {Id("Func_Chr_GetTable_WORD_ObjT_ChrI"), OX, PV, PX}},
        {"TableD oe = 2 [ gz ]", {Id("Func_Obj_GetTable_DWORD_ConstT_RegI"), 2, GZ, OE}},
    };
    for (const auto &[statement, words] : cases)
        EXPECT_EQ(Keyword(statement, words.size()), words) << statement;
}

TEST(KeywordStatements, TagLettersMeanNothing)
{
    // A letter and digits is no alias: the text is read as a number (here 0), a constant.
    EXPECT_EQ(Keyword("Eval rx = r12", 3), (std::vector<int32_t>{45, RX, 0}));
}

TEST(KeywordStatementsDeath, ExpressionErrors)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Unless rx", "Unknown keyword: \"Unless\""},
        // Eval
        {"Eval", "Expected an expression"},
        {"Eval rx =", "Expected a Variable Name or Constant Value after the last operator"},
        {"Eval rx = +5", "Found an operator when a Variable Name/ID or Constant Value was expected"},
        {"Eval rx = * ry", "Found an operator when a Variable Name/ID or Constant Value was expected"},
        {"Eval rx = %x", "Found an operator when a Variable Name/ID or Constant Value was expected"},
        {"Eval rx = -", "Found an operator when a Variable Name/ID or Constant Value was expected"},
        {"Eval rx = - ry", "Found an operator when a Variable Name/ID or Constant Value was expected"},
        {"Eval rx = ry + pv - 1",
         "Math expressions may only perform up to two operations; this expression attempted to perform more"},
        {"Eval rx + ry", "The first operator must be an assignment operator ('=', '+=', '-=', etc) or an "
                         "increment/decrement ('++', '--')"},
        {"Eval rx == ry", "\"==\" is a comparison operator. Please use \"=\" for assignment."},
        {"Eval rx = ry++", "Operator \"++\" is only valid for single-variable math"},
        {"Eval rx-- ry", "Operator \"--\" is only valid for single-variable math"},
        {"Eval rx", "Math expressions need an operator: a lone Variable Name or Constant Value does nothing"},
        {"Eval 5 = rx", "The result of a Math expression must go to a Variable, not a Constant Value"},
        {"Eval 5++", "The result of a Math expression must go to a Variable, not a Constant Value"},
        // Flag
        {"Flag", "Flag Expression requires 3 operands, but the expression itself only contains 0"},
        {"Flag rx[3]", "Flag Expression requires 3 operands, but the expression itself only contains 2"},
        {"Flag rx[3] += 1",
         "Invalid Operation. \"Flag\" is for setting on/off state or flipping, not other math operations"},
        {"Flag rx[3] == 1", "\"==\" is a comparison operator. Please use \"=\" for assignment."},
        {"Flag rx[=3] = 1", "Syntax error"},
        {"Flag rx[3] = 1 2", "Flag Expression requires 3 operands, but the expresion itself lists more"},
        {"Flag rx[px] = 1", "The Flag ID operand may only be a Constant Value for a known flag, or a Register ID from "
                            "which to obtain a varying ID number"},
        {"Flag rx[3] = 3", "Flag operation 3 is not 0 (clear), 1 (set) or 2 (flip)"},
        {"Flag rx[3] = -1", "Flag operation -1 is not 0 (clear), 1 (set) or 2 (flip)"},
        {"Flag 5[3] = 1", "The Flag variable operand must be a Variable, not a Constant Value"},
        // Array
        {"Array rx = ox", "Array Expression requires three variables, but the expression itself only contains 2"},
        {"Array rx = [ox]", "Found an operator when a variable name or constant value was expected"},
        {"Array rx == ox[1]", "\"==\" is a comparison operator. Please use \"=\" for assignment."},
        {"Array rx = ox[1] 2", "Array Expression requires 3 variables, but the expresion itself lists more"},
        {"Array 5 = ox[1]", "The result of an Array expression must go to a Variable, not a Constant Value"},
        {"Array rx = 5[1]", "The array of an Array expression must be a Variable, not a Constant Value"},
        {"Array 5[rx] = 1", "The array of an Array expression must be a Variable, not a Constant Value"},
        {"Array ox[1] = 2", "Constants are not an allowed array index value type when storing into an array"},
        // Table
        {"TableW rx", "Table Expression requires variables, but the expression itself only contains 1"},
        {"TableW rx += 1[ry]",
         "Table Expressions can only be used to retrieve values from tables, not to perform other operations"},
        {"TableW rx == 1[ry]", "\"==\" is a comparison operator. Please use \"=\" for assignment."},
        {"TableW rx = 1[=ry]", "Syntax error"},
        {"TableW rx = [ry]", "Found an operator when a variable name or constant value was expected"},
        {"TableW rx = 1[ry] 3", "Table Expression requires 3 variables, but the expresion itself lists more"},
        {"TableW rx = 7[5]", "Constants are not an allowed table index value type"},
        {"TableB 5 = 7[ry]", "The result of a Table expression must go to a Variable, not a Constant Value"},
    };
    ExpectStatementFaults(cases);
}

// ---------------------------------------------------------------------------
// Running keyword statements
// ---------------------------------------------------------------------------

// Compiles the source as function 0 of a list, runs one pass of a scheduler over it and returns
// game registers 0 to 5.
static std::vector<int32_t> RunGameRegisters(const std::string &source)
{
    // Sixteen registers are set before InitRam; the aliases a to f are game registers 0 to 5,
    // which the test reads back from Registers[256] to Registers[261].
    Num_Registers = 16;
    InitRam();
    Compiler c;
    for (int32_t n = 0; n < 6; n++)
        AddAlias(std::string(1, (char)('a' + n)).c_str(), n, 2, 0);
    c.Compile(source);
    // One pass of the scheduler is enough since the source has no waiting instruction.
    CompiledRun(c.entries).Pass();
    return std::vector<int32_t>(Registers + 256, Registers + 262);
}

TEST(KeywordStatements, RunArithmeticAndFlags)
{
    const std::string source = "~Eval a = 7\n"
                               "~Eval b = a + 5\n"       // 12
                               "~Eval c = 3 - a\n"       // -4: no exchange for a subtraction
                               "~Eval a++\n"             // 8
                               "~Eval b -= a\n"          // 4
                               "~Eval d = -b\n"          // -4
                               "~Eval e = b << 3\n"      // 32
                               "~Eval e += 3 * b\n"      // 12: the last operator decides
                               "~Flag f[3] = 1\n"        // 8
                               "~Flag f[0] = 2\n"        // 9
                               "~Flag f[3] = 0\n"        // 1
                               "~Flag f[a] = 1\n"        // bit 8: 257
                               "# End\n";
    // Final values of a to f after the statements above.
    EXPECT_EQ(RunGameRegisters(source), (std::vector<int32_t>{8, 4, -4, -4, 12, 257}));
}

TEST(KeywordStatements, RunArrays)
{
    // An array is named by its first register; a[i] is the register i places after a.
    const std::string source = "~Eval f = 42\n"
                               "~Eval a = 2\n"
                               "~Array c = d[a]\n" // d + 2 is f: 42
                               "~Array d[a] = 5\n" // f := 5
                               "~Eval e = 9\n"
                               "~Array b = c[a]\n" // c + 2 is e: 9
                               "# End\n";
    // a 2, b 9, c 42, d untouched at 0, e 9, f 5.
    EXPECT_EQ(RunGameRegisters(source), (std::vector<int32_t>{2, 9, 42, 0, 9, 5}));
}

// ---------------------------------------------------------------------------
// Conditions and blocks
// ---------------------------------------------------------------------------

// Words of the record of instruction `id`: its size byte, or the block record's size.
static size_t RecordWords(int32_t id)
{
    // The size byte's low seven bits give the word count; zero marks a block record whose size is
    // fixed by its id.
    if (FuncParamSizes[id] & 0x7F)
        return FuncParamSizes[id] & 0x7F;
    switch (id) {
    // From the twins: 64 is EndIf, 731 Do and 346 the stop, one word each; 63 is Else, 787 BreakDo
    // and 732 Forever, two words each.
    case 64: case 731: case 346: return 1;
    case 63: case 787: case 732: return 2;
    default: break;
    }
    if (FuncLoaders[id] == FuncRead_Set_Flag || FuncLoaders[id] == FuncRead_UnSet_Flag)
        return 3;
    // Any other zero-size record must come from the If, IfFlag or While reader, which all make
    // four words.
    EXPECT_TRUE(FuncLoaders[id] == FuncRead_If || FuncLoaders[id] == FuncRead_If_Flag ||
                FuncLoaders[id] == FuncRead_While)
        << id;
    return 4;
}

TEST(KeywordBlocks, EqualTheirNumberedTwins)
{
    const auto I = [](const char *name) { return std::to_string(Id(name)); };
    // Block twins write Else as #63, EndIf as #64, Do as #731, BreakDo as #787 and Forever as
    // #732.
    const std::pair<std::string, std::string> cases[] = {
        {"~If rx < 5\n~Eval rx++\n~Else\n~Eval rx--\n~EndIf\n",
         "#" + I("Func_If_Reg_Less_Const") + ": rx: 5\n#" + I("Func_Increase_Reg") + ": rx\n#63\n#" +
             I("Func_Decrease_Reg") + ": rx\n#64\n"},
        {"~If rx > 5\n~If ry >= px\n~EndIf\n~Else\n~EndIf\n",
         "#" + I("Func_If_Reg_Great_Const") + ": rx: 5\n#" + I("Func_If_Reg_GreatE_Chr") + ": ry: px\n#64\n#63\n#64\n"},
        {"~If rx<=5\n~EndIf\n~If rx == ox\n~EndIf\n~If rx != -2\n~EndIf\n",
         "#" + I("Func_If_Reg_LessE_Const") + ": rx: 5\n#64\n#" + I("Func_If_Reg_Equal_Obj") + ": rx: ox\n#64\n#" +
             I("Func_If_Reg_NEqual_Const") + ": rx: -2\n#64\n"},
        // Only the other order has an instruction: the mirrored comparison, operands exchanged.
        {"~If px < rx\n~EndIf\n", "#" + I("Func_If_Reg_Great_Chr") + ": rx: px\n#64\n"},
        {"~Do\n~BreakDo\n~Eval rx++\n~BreakDo\n~While rx != 3\n",
         "#731\n#787\n#" + I("Func_Increase_Reg") + ": rx\n#787\n#" + I("Func_While_Reg_NEqu_Const") + ": rx: 3\n"},
        {"~Do\n~While oe > pv\n", "#731\n#" + I("Func_While_Chr_Less_Obj") + ": pv: oe\n"},
        {"~Do\n~Do\n~BreakDo\n~Forever\n~Forever\n", "#731\n#731\n#787\n#732\n#732\n"},
        {"~IfFlag rx[3] == 1\n~EndIf\n~IfFlag pv[ry] == 0\n~EndIf\n~IfFlag ox 4 == 1\n~EndIf\n",
         "#" + I("Func_If_Flag") + ": rx: 3\n#64\n#" + I("Func_If_Not_Chr_Flag_ByReg") + ": pv: ry\n#64\n#" +
             I("Func_If_Obj_Flag") + ": ox: 4\n#64\n"},
        {"~Flag rx[3] = 1\n~Flag rx[3] = 0\n~Flag px[31] = 2\n~Flag ox[ry] = 0\n",
         "#" + I("Func_Set_Flag") + ": rx: 3\n#" + I("Func_UnSet_Flag") + ": rx: 3\n#" + I("Func_Flip_Chr_Flag") +
             ": px: 31\n#" + I("Func_UnSet_Obj_Flag_ByReg") + ": ox: ry\n"},
    };
    for (const auto &[keyword, twin] : cases) {
        Compiler c;
        AddOperandAliases();
        const FuncEntry &k = c.Compile(keyword + "# End\n");
        const FuncEntry &t = c.Compile(twin + "# End\n", 1);
        // The block keywords must produce the same number of records as the twin before words are
        // compared, up to RecordWords of each twin record.
        ASSERT_EQ(k.Count, t.Count) << keyword;
        for (uint16_t i = 0; i < t.Count; i++) {
            const int32_t id = t.Instructions[i][0];
            for (size_t w = 0; w < RecordWords(id); w++)
                EXPECT_EQ(k.Instructions[i][w], t.Instructions[i][w]) << keyword << " record " << i << " word " << w;
        }
    }
}

TEST(KeywordBlocks, ConditionRecords)
{
    Compiler c;
    AddOperandAliases();
    // Two constants have no instruction: the If keeps 52 and never jumps (game data may hold such lines).
    ExpectRecords(c.Compile("~If 3 < 4\n~EndIf\n~IfFlag rx[3] == 1\n~EndIf\n~IfFlag gz[rx] == 7\n~EndIf\n# End\n"),
                  {{52, 3, 4, 1},
                   {64},
                   {Id("Func_If_Flag"), RX, 8, 3},
                   {64},
                   {Id("Func_If_Flag_ByReg"), GZ, RX, 5},
                   {64},
                   {346}});
}

TEST(KeywordBlocks, RunConditionsAndLoops)
{
    const std::string source = "~Eval a = 0\n"
                               "~Do\n"
                               "~Eval a++\n"
                               "~Eval b += a\n"
                               "~While a < 4\n"      // a 4, b 1 + 2 + 3 + 4
                               "~If b == 10\n"
                               "~Eval c = 1\n"
                               "~Else\n"
                               "~Eval c = 2\n"
                               "~EndIf\n"
                               "~If 20 <= b\n"       // exchanged: b >= 20, false
                               "~Eval d = 1\n"
                               "~EndIf\n"
                               "~IfFlag b[1] == 1\n" // 10 has bit 1
                               "~Eval e = 1\n"
                               "~EndIf\n"
                               "~IfFlag b[0] == 1\n"
                               "~Eval f = 1\n"
                               "~Else\n"
                               "~Eval f = 2\n"
                               "~EndIf\n"
                               "~Do\n"
                               "~Eval d += 3\n"
                               "~If d >= 9\n"
                               "~BreakDo\n"
                               "~EndIf\n"
                               "~Forever\n"
                               "# End\n";
    // The loop leaves a 4 and b 10 (1 + 2 + 3 + 4), so c is 1; d reaches 9 in three steps of 3
    // once the second If is false; bit 1 of 10 gives e 1 and bit 0 being clear gives f 2.
    EXPECT_EQ(RunGameRegisters(source), (std::vector<int32_t>{4, 10, 1, 9, 1, 2}));
}

TEST(KeywordBlocksDeath, ConditionErrors)
{
    // Each statement gets a leading "~", so "Do\n~While" compiles as a Do line and then an empty
    // While.
    const std::pair<const char *, const char *> cases[] = {
        {"If", "If Expression requires 2 variables, but the expression itself only contains 0"},
        {"If rx <", "If Expression requires 2 variables, but the expression itself only contains 1"},
        {"If rx = ry", "\"=\" is an assignment operator. Please use \"==\" for comparison."},
        {"If rx ry", "Invalid operation"},
        {"If rx =< ry", "Invalid operation"},
        {"If rx < ry 3",
         "If Expression requires 2 variable, but the expression itself attempts to perform additional operations"},
        {"Do\n~While", "While Expression requires 2 variables, but the expression itself only contains 0"},
        {"Do\n~While rx >= ry + 1",
         "While Expression requires 2 variables, but the expression itself attempts to perform additional operations"},
        {"Do\n~While rx <> ry", "Invalid operation"},
        {"While rx < 1", "Found While without Do"},
        {"Else", "Found Else without an If"},
        {"IfFlag", "IfFlag Expression requires 3 operands, but the expression itself only contains 0"},
        {"IfFlag rx[3]", "IfFlag Expression requires 3 operands, but the expression itself only contains 2"},
        {"IfFlag rx[3] = 1", "\"=\" is an assignment operator. Please use \"==\" for comparison."},
        {"IfFlag rx[3] != 1", "Invalid Operation. IfFlag is for testing on/off state, not math operations"},
        {"IfFlag rx[3] == 1 2", "IfFlag Expression Requires 3 operands, but the expression itself lists more"},
        {"IfFlag rx[ox] == 1", "The Flag ID operand may only be a Constant Value for a known flag, or a Register ID "
                               "from which to obtain a varying ID number"},
        {"IfFlag 5[3] == 1", "The Flag variable operand must be a Variable, not a Constant Value"},
    };
    // Each case runs in its own Compiler with the operand aliases added first.
    ExpectStatementFaults(cases);
}
