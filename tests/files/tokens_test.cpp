/*
 * Tests the definition tokenizer over memory-mode BFile records, then alias substitution, number
 * parsing, value-line counting and word splitting. The record's mode picks the grammar for each
 * call: 0 for "Name: value" lines, 1 for '#' commands, '@' labels, '.' directives and '~'
 * expressions, 2 for '(' and ',' operand lists. A read returns the delimiter character, 255 at end
 * of file or 251 to 254 for misplaced types, and sets CurrentScript to the record. NoQuitError
 * decides which cases quit: 0 and 2 quit on misplaced types, only 0 on end of file.
 */
#include "fatal_pattern.h"
#include "files/files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A memory-mode record over the given bytes.
BFile MemoryFile(const std::string &bytes, uint8_t mode = 0)
{
    BFile f;
    CreateBFile(&f, (uint32_t)bytes.size());
    memcpy(f.data, bytes.data(), bytes.size());
    f.mode = mode;
    return f;
}

// One expected token: the mode it is read in, its type or code, its text, the line counter after it.
struct Token {
    uint8_t mode;
    int type;
    std::string text;
    int line;
};

struct TokenCase {
    const char *name;
    std::string bytes;
    std::vector<Token> tokens;
};

// The mode is set before each read, as a file may switch modes between tokens; tempstring is
// preset so that text is compared only for delimiter types, below 250.
void ExpectTokens(const TokenCase &c)
{
    BFile f = MemoryFile(c.bytes);
    for (size_t i = 0; i < c.tokens.size(); i++) {
        const Token &want = c.tokens[i];
        f.mode = want.mode;
        strcpy(tempstring, "(untouched)");
        int type = Read_Def_String_NoAlias(&f, tempstring);
        EXPECT_EQ(type, want.type) << c.name << ", token " << i;
        if (want.type < 250) {
            EXPECT_EQ(std::string(tempstring), want.text) << c.name << ", token " << i;
        }
        EXPECT_EQ(f.line, want.line) << c.name << ", token " << i;
        EXPECT_EQ(CurrentScript, &f);
    }
    bclose(&f);
}

TEST(TokenReader, TypesTextsAndLineCounts)
{
    NoQuitError = 1;
    // In mode 0 trailing blanks and a later "; comment" are dropped, a ';' starting the value is
    // kept, backslashes become slashes and CR LF counts once; script characters are plain text. In
    // mode 2 an item may run past a line end, keeping the newline, but a CR ends it.
    const TokenCase cases[] = {
        {"definition file",
         "Speed: 12 ; fast\nName: ;none\nPath: C:\\dir\\file  \nLast:\tend value",
         {{0, ':', "12", 1}, {0, ':', ";none", 2}, {0, ':', "C:/dir/file", 3}, {0, ':', "end value", 4}, {0, 255, "", 4}}},
        {"CR LF counted once", "A: 1\r\nB: 2\r\n", {{0, ':', "1", 1}, {0, ':', "2", 2}, {0, 255, "", 2}}},
        // A newline that is the first byte a call reads is not counted.
        {"comments and blank lines", "; header\n\nA: 1\n\n; note\nB: 2\n",
         {{0, ':', "1", 3}, {0, ':', "2", 5}, {0, 255, "", 5}}},
        {"script characters are plain in mode 0", "#x(1): 5, (6)\n", {{0, ':', "5, (6)", 1}}},
        {"command with operand list", "#Move(_x, 3)\n#End\n",
         {{1, '#', "Move", 0}, {2, '(', "_x", 0}, {2, ',', "3", 0}, {1, '#', "End", 1}, {1, 255, "", 1}}},
        {"a list item runs over a line end", "#A(1,\n  2\n#B",
         {{1, '#', "A", 0}, {2, '(', "1", 0}, {2, ',', "2\n", 0}, {1, '#', "B", 1}, {1, 255, "", 1}}},
        {"a CR in a list item ends its text", "(1, 2\r\n#B", {{2, '(', "1", 0}, {2, ',', "2", 0}, {1, '#', "B", 1}}},
        {"a comment before a list item", "(1, ; two\n 2)", {{2, '(', "1", 0}, {2, ',', "2", 0}}},
        {"quotes keep delimiters but not comments", "('a,b)', 5)\n(';x', 1)\n",
         {{2, '(', "'a,b)'", 0}, {2, ',', "5", 0}, {2, '(', "'", 1}, {2, 255, "", 1}}},
        {"a value may begin with a delimiter", "(:x) (,y)", {{2, '(', ":x", 0}, {2, '(', ",y", 0}}},
        {"labels, directives and keywords in mode 1", "@Loop\n.Alias x r5\n~If a ; c\n",
         {{1, '@', "Loop", 1}, {1, '.', "Alias x r5", 2}, {1, '~', "If a", 3}}},
        {"a colon as the last byte is the end of the file", "A: 1\nB:", {{0, ':', "1", 1}, {0, 255, "", 1}}},
        {"blanks up to the end give an empty value", "A:  ", {{0, ':', "", 1}, {0, 255, "", 1}}},
        {"empty file", "", {{0, 255, "", 0}}},
    };
    for (const TokenCase &c : cases)
        ExpectTokens(c);
}

// With NoQuitError 1, '#', '@', '~' and '.' in mode 2 return 254 down to 251 instead of quitting.
TEST(TokenReader, MisplacedTypesInOperandMode)
{
    NoQuitError = 1;
    const std::pair<const char *, int> cases[] = {{"#X", 254}, {"@X", 253}, {"~X", 252}, {".X", 251}};
    for (const auto &[bytes, code] : cases) {
        BFile f = MemoryFile(bytes, 2);
        EXPECT_EQ(Read_Def_String_NoAlias(&f, tempstring), code) << bytes;
        bclose(&f);
    }
}

TEST(TokenReaderDeathTest, MisplacedTypesAreFatalUnlessAllowed)
{
    const std::pair<const char *, const char *> cases[] = {
        {"#X", "Command ID type '#'"}, {".X", "Directive type '.'"}, {"@X", "Label type '@'"}, {"~X", "Expression type '~'"}};
    for (uint8_t mode : {0, 2}) {
        NoQuitError = mode;
        for (const auto &[bytes, what] : cases) {
            BFile f = MemoryFile(bytes, 2);
            EXPECT_EXIT(Read_Def_String_NoAlias(&f, tempstring), testing::ExitedWithCode(1),
                        FatalMessage(std::string("Expected paramater type ':' but found ") + what));
            bclose(&f);
        }
    }
}

// The only value is read first, so the second read meets the end of the file.
TEST(TokenReaderDeathTest, EndOfFileIsFatalOnlyInMode0)
{
    BFile f = MemoryFile("A: 1\n");
    ASSERT_EQ(Read_Def_String_NoAlias(&f, tempstring), ':');
    NoQuitError = 0;
    EXPECT_EXIT(Read_Def_String_NoAlias(&f, tempstring), testing::ExitedWithCode(1),
                FatalMessage("File ended unexpectedly"));
    NoQuitError = 2;
    EXPECT_EQ(Read_Def_String_NoAlias(&f, tempstring), 255);
    bclose(&f);
}

// The limit follows the buffer: 8 bytes hold 7 characters and the terminator.
TEST(TokenReaderDeathTest, AValueLongerThanItsBufferIsFatal)
{
    char buffer[8];
    BFile fits = MemoryFile("A: 1234567\n");
    EXPECT_EQ(Read_Def_String_NoAlias(&fits, buffer), ':');
    EXPECT_STREQ(buffer, "1234567");
    bclose(&fits);

    BFile f = MemoryFile("A: 12345678\n");
    EXPECT_EXIT(Read_Def_String_NoAlias(&f, buffer), testing::ExitedWithCode(1),
                FatalMessage("Value is longer than 7 characters"));
    bclose(&f);
}

// Substitution fixtures: aliases of several kinds.
class Substitution : public ::testing::Test {
protected:
    void SetUp() override
    {
        NumPlayerConstants = 9;
        AddAlias("speed", 2, 6, 0);
        AddAlias("x", 7, 0, 0);
        AddAlias("reg", 3, 2, 0);
        AddAlias("Move", 45, 0, 0);
    }
    // Reads one token of the bytes with substitution; returns its text.
    std::string Read(const std::string &bytes, uint8_t mode = 0)
    {
        // The record lives only for this read; the text stays in the global tempstring after
        // bclose.
        BFile f = MemoryFile(bytes, mode);
        Read_Def_String(&f, tempstring);
        bclose(&f);
        return tempstring;
    }
};

// A leading '_' is optional and a sign or 'r' before it is kept; the written number can differ
// from the stored value, as speed (2) becomes 50 and reg (3) becomes 259. AliasReturn, preset to
// 77, gets the alias kind, or 255 when nothing was replaced: numbers, tags, "None", empty values
// and, in mode 1, unknown commands and labels stay as they are.
TEST_F(Substitution, ReplacesNamesByTheirNumbers)
{
    struct Case {
        const char *bytes;
        uint8_t mode;
        const char *text;
        int kind;
    };
    const Case cases[] = {
        {": _speed", 0, "50", 6},
        {": speed", 0, "50", 6},
        {": -_x", 0, "-7", 0},
        {": r_reg", 0, "r259", 2},
        {"(_x)", 2, "7", 0},
        {", _reg", 2, "259", 2},
        {": r12", 0, "r12", 255},
        {": C3", 0, "C3", 255},
        {": tz5", 0, "tz5", 255},
        {": None", 0, "None", 255},
        {": $ff", 0, "$ff", 255},
        {": -$x", 0, "-$x", 255},
        {": @lbl", 0, "@lbl", 255},
        {": -12", 0, "-12", 255},
        {": ", 0, "", 255},
        {"#Move", 1, "45", 255},
        {"#_Move", 1, "45", 255},
        {"#End", 1, "End", 255},
        {"#12", 1, "12", 255},
        {"@x", 1, "x", 255},
    };
    for (const Case &c : cases) {
        AliasReturn = 77;
        EXPECT_EQ(Read(c.bytes, c.mode), c.text) << c.bytes;
        EXPECT_EQ(AliasReturn, c.kind) << c.bytes;
    }
}

TEST_F(Substitution, NothingIsReplacedWithoutNameLists)
{
    NoAliases = 1;
    EXPECT_EQ(Read(": _speed"), "_speed");
    EXPECT_EQ(AliasReturn, 255);
}

TEST_F(Substitution, TagLikeTextsWithLettersLaterAreNames)
{
    // "r1234a" has a letter at its sixth character: it is looked up as a whole.
    EXPECT_EXIT(Read(": r1234a"), testing::ExitedWithCode(1), FatalMessage("Can't find alias:\n\"r1234a\""));
    EXPECT_EXIT(Read(": nothere"), testing::ExitedWithCode(1), FatalMessage("Can't find alias:\n\"nothere\""));
}

// INT32_MIN needs 11 characters plus a terminator: 11 bytes quit, 12 hold it.
TEST_F(Substitution, TheNumberMustFitTheBuffer)
{
    AddAlias("n", INT32_MIN, 0, 0);
    char buffer[11];
    BFile f = MemoryFile(": _n\n");
    EXPECT_EXIT(Read_Def_String(&f, buffer), testing::ExitedWithCode(1),
                FatalMessage("No room to write the value -2147483648 of an alias"));
    char room[12];
    // The failed read ran in the death test's child process; rewinding starts this record from its
    // first byte.
    brewind(&f);
    Read_Def_String(&f, room);
    EXPECT_STREQ(room, "-2147483648");
    bclose(&f);
}

// Per row: a quote gives a character code, '$' hex with an optional 0x, '%' binary; leading blanks
// are skipped and parsing stops at the first bad digit, so "%0012" is 1. Decimal saturates at the
// int32 limits and hex keeps its low eight digits, so "$FFFFFFFF" is -1.
TEST(Numbers, GetStringValue)
{
    const std::pair<const char *, int32_t> cases[] = {
        {"'A'", 65},       {"-%101", -5},       {"$ff", 255},         {"12abc", 12},
        {"abc", 0},        {"$0x1F", 31},       {"-$10", -16},        {"%11", 3},
        {"  42", 42},      {"-7", -7},          {"$FFFFFFFF", -1},    {"$123456789", 0x23456789},
        {"99999999999", INT32_MAX},             {"-99999999999", INT32_MIN},
        {"%1111111111111111111111111111111111", INT32_MAX}, // at most 31 digits count
        {"%0012", 1},      {"'", 0},            {"$", 0},
    };
    for (const auto &[text, value] : cases) {
        // GetStringValue writes into its argument, so each text is copied into a mutable string
        // first.
        std::string copy = text;
        EXPECT_EQ(GetStringValue(copy.data()), value) << text;
    }
}

// A '$' or '%' becomes a blank, as does a '-' before one; a plain decimal sign stays.
TEST(Numbers, BaseMarksAreOverwrittenWithBlanks)
{
    char hex[] = "$ff", neg[] = "-%10", dec[] = "-5";
    GetStringValue(hex);
    GetStringValue(neg);
    GetStringValue(dec);
    EXPECT_STREQ(hex, " ff");
    EXPECT_STREQ(neg, "  10");
    EXPECT_STREQ(dec, "-5");
}

// A line counts once if a colon comes before any ';', and a CR also ends a line: "a", "e", " f"
// and the final ":" make 4 from the start, and from offset 5 the count is 3. Either way the record
// is left at offset 0.
TEST(CountParamLines, CountsValueLinesFromThePositionAndRewinds)
{
    BFile f = MemoryFile("a: 1\n; b: 2\nc ; d: 3\ne: 1: 2\r f: 3\n:");
    EXPECT_EQ(CountParamLines(&f), 4u);
    EXPECT_EQ(btell(&f), 0);
    bseek(&f, 5, 0);
    EXPECT_EQ(CountParamLines(&f), 3u);
    EXPECT_EQ(btell(&f), 0);
    bclose(&f);
}

// GetToken returns 0 for a word with more after it, 2 for the last word even before trailing
// blanks, and 1 when none is left; the position ends at the text's length.
TEST(GetToken, SplitsAtBlanksAndTabs)
{
    struct Case {
        const char *text;
        std::vector<std::pair<int, std::string>> words; // result and word, ending with result 1
    };
    const Case cases[] = {
        {" ab\tcd  ", {{0, "ab"}, {2, "cd"}, {1, ""}}},
        {"x", {{2, "x"}, {1, ""}}},
        {"a b c", {{0, "a"}, {0, "b"}, {2, "c"}, {1, ""}}},
        {"", {{1, ""}}},
        {" \t ", {{1, ""}}},
    };
    for (const Case &c : cases) {
        int32_t position = 0;
        char word[16];
        for (const auto &[result, text] : c.words) {
            word[0] = 0;
            ASSERT_EQ(GetToken(word, c.text, &position), result) << c.text;
            if (result != 1) {
                EXPECT_EQ(std::string(word), text) << c.text;
            }
        }
        EXPECT_EQ(position, (int32_t)strlen(c.text)) << c.text;
    }
}

// A 4-byte buffer holds a 3-character word: "abc" fits, "abcd" quits.
TEST(GetTokenDeathTest, AWordLongerThanItsBufferIsFatal)
{
    char word[4];
    int32_t position = 0;
    EXPECT_EQ(GetToken(word, "abc de", &position), 0);
    position = 0;
    EXPECT_EXIT(GetToken(word, "abcd", &position), testing::ExitedWithCode(1),
                FatalMessage("Word is longer than 3 characters"));
}

} // namespace
