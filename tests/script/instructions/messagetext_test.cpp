/*
 * Tests how ParseScriptText expands "!...!" insertions into a caller's buffer: decimal,
 * hexadecimal, binary and text formats with a leading zero-padded width, and reserved, game,
 * player, object and aliased variables. A failed expansion returns false and posts the offending
 * name, the error and the whole text as the newest message lines, which the Lines helper reads
 * back. Further tests cover the 255-character bound, a fatal exit on an unknown alias and
 * BinaryToString's minimum width.
 */
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "base/base.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "fatal_pattern.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Register 12 is a reserved register; register 300 a game register (tag "u" 44).
struct MessageWorld {
    ScriptWorld world;
    // Filled with 'X' by the constructor so a test can see whether any byte past the terminator
    // was written.
    char dest[300];

    MessageWorld()
    {
        // Player 1 is current, so "C" and "A" insertions read Players[1]; the error test sets 2 to
        // have no current player.
        Registers[REG_CURRENT_PLAYER] = 1;
        CurrObj = Object[0];
        CurrObjValues = Object[0]->Values;
        std::memset(dest, 'X', sizeof dest);
    }

    // The expansion, or "<failed>" when the text reported an error.
    std::string Expand(const char *text)
    {
        // On false dest may hold a partial expansion, so it is not returned.
        if (!ParseScriptText(text, dest))
            return "<failed>";
        return dest;
    }
};

struct ExpandCase {
    const char *text;
    int32_t value; // put in register 12 first
    const char *expected;
};

TEST(ParseScriptText, InsertionsInEveryFormat)
{
    // Width is a minimum and counts a minus sign: -3 at width 05 gives "-0003", and 255 at width
    // 03 in binary still gives all 8 digits. Binary with no width, or a width past 32, gives 32
    // digits, as "!040 %r12!" shows. "!!" is a literal "!".
    const ExpandCase cases[] = {
        {"Score: !r12!", 345, "Score: 345"},
        {"!05 r12!", 7, "00007"},
        {"!05 r12!", -3, "-0003"},
        {"!01 r12!", 42, "42"},
        {"!r12!", INT32_MIN, "-2147483648"},
        {"!04 $r12!", 255, "00FF"},
        {"!$r12!", -1, "FFFFFFFF"},
        {"!08 %r12!", 5, "00000101"},
        {"!%r12!", 5, "00000000000000000000000000000101"},
        {"!01 %r12!", 0, "0"},
        {"!03 %r12!", 255, "11111111"},
        {"!040 %r12!", 5, "00000000000000000000000000000101"},
        {"!!", 0, "!"},
        {"Hi!! !r12!!!", 9, "Hi! 9!"},
        {"no insertions", 0, "no insertions"},
        {"", 0, ""},
    };
    MessageWorld m;
    for (const ExpandCase &c : cases) {
        SCOPED_TRACE(c.text);
        Registers[12] = c.value;
        EXPECT_EQ(m.Expand(c.text), c.expected);
    }
}

TEST(ParseScriptText, VariablesOfTheCurrentPlayerAndObjectAndAliases)
{
    MessageWorld m;
    Registers[300] = 11;
    Players[1].Constants[2] = 22;                     // built-in player constant 2
    Players[1].Vars[Player_X_Pos] = 33;                // built-in player variable 3
    Players[0].Vars[Player_X_Pos] = -1;                // not the current player
    Object[0]->Values[ObjValue_Argument] = 44;
    // The expected "11" for both "!u44!" and "!_score!" shows the alias reaches the same game
    // register, register 300.
    AddAlias("score", 44, 2, 0);                       // game register 44: register 300
    AddAlias("xpos", 3, 5, 0);                         // player variable 3
    AddAlias("arg", ObjValue_Argument, 7, 0);          // object value, no offset
    EXPECT_EQ(m.Expand("!u44! !C2! !A3! !_score! !_xpos! !_arg!"), "11 22 33 11 33 44");
    // A local alias of the same name means nothing at run time.
    char local[] = "score\0\x02\0";
    char *localNames[] = {local};
    int32_t localValues[] = {0};
    LocalAliasName = localNames;
    LocalAliasValue = localValues;
    NumLocalAliases = 1;
    EXPECT_EQ(m.Expand("!_score!"), "11");
    LocalAliasName = nullptr;
    LocalAliasValue = nullptr;
    NumLocalAliases = 0;
}

// The newest message lines, oldest first.
std::string Lines(int count)
{
    std::string lines;
    // Reads the last count entries of MessageStrings, each followed by "|".
    for (int i = MESSAGE_LINES - count; i < MESSAGE_LINES; i++)
        lines += std::string(MessageStrings[i]) + "|";
    return lines;
}

struct ErrorCase {
    const char *text;
    int lines;
    const char *posted;
};

TEST(ParseScriptText, ErrorsArePostedAsPlainMessageLines)
{
    const ErrorCase cases[] = {
        {"Trailing !", 2, "Message string syntax error|Trailing !|"},
        {"Open !r12", 2, "Message string syntax error|Open !r12|"},
        {"Width !05r12!", 2, "Message string syntax error|Width !05r12!|"},
        {"100% !o3!", 3, "o3|Cannot determine variable type (255)|100% !o3!|"},
        {"!9!", 3, "9|Cannot determine variable type (255)|!9!|"},
        // Outside the arrays: game register 100 of 100, object value 13 of 13.
        {"!u100!", 3, "u100|Variable 356 is out of range|!u100!|"},
        {"!e0!", 3, "e0|Variable 13 is out of range|!e0!|"},
        {"!a9!", 3, "a9|Variable 57 is out of range|!a9!|"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh world per case, so each case's posted lines are the newest ones.
        MessageWorld m;
        EXPECT_EQ(m.Expand(c.text), "<failed>");
        EXPECT_EQ(Lines(c.lines), c.posted);
    }
    // No current player.
    MessageWorld m;
    Registers[REG_CURRENT_PLAYER] = 2;
    EXPECT_EQ(m.Expand("!C0!"), "<failed>");
    EXPECT_EQ(Lines(2), "Variable 0 is out of range|!C0!|");
}

TEST(ParseScriptText, NeverWritesPast255Characters)
{
    MessageWorld m;
    Registers[12] = 1;
    // Width 999 is cut to 255 characters in all: 254 zeros then the digit, terminated at
    // dest[255], with dest[256] untouched.
    EXPECT_EQ(m.Expand("!0999 r12!"), std::string(254, '0') + "1");
    EXPECT_EQ(m.dest[255], 0);
    EXPECT_EQ(m.dest[256], 'X');

    std::string longText(200, 'a');
    longText += "!0100 r12!tail";
    // The 200 letters leave 55 characters, all taken by padding, so the digit and "tail" are
    // dropped.
    std::string expanded = m.Expand(longText.c_str());
    EXPECT_EQ(expanded.size(), 255u);
    EXPECT_EQ(expanded, std::string(200, 'a') + std::string(55, '0'));
    EXPECT_EQ(m.dest[256], 'X');
}

TEST(ParseScriptText, FatalCases)
{
    // EXPECT_EXIT runs the block in a child process, so the fatal exit ends only that process.
    EXPECT_EXIT(
        {
            MessageWorld m;
            AddAlias("score", 44, 2, 0);
            m.Expand("!_nosuchname!");
        },
        testing::ExitedWithCode(1), FatalMessage("Can't find alias:\n\"_nosuchname\""));
}

// "*" inserts the text the variable numbers after width - 1 spaces; a number the texts do not
// have is reported as a variable out of range is.
TEST(ParseScriptText, TextInsertions)
{
    MessageWorld m;
    // Text 1 is never set, and the "[]" case shows it inserts as empty.
    Grow_Texts(4);
    NumTexts = NumGameTexts = 4;
    Texts[0] = CopyText("zero");
    Texts[2] = CopyText("two");
    // Inserted as it stands: the "<!r12!>" case shows a text's own "!" marks are not expanded
    // again.
    Texts[3] = CopyText("!r12!");
    const ExpandCase cases[] = {
        {"!03 *r12!", 2, "  two"},
        {"[!*r12!]", 0, "[zero]"},
        {"[!01 *r12!]", 2, "[two]"},
        {"[!*r12!]", 1, "[]"},
        {"<!*r12!>", 3, "<!r12!>"},
    };
    for (const ExpandCase &c : cases) {
        SCOPED_TRACE(c.text);
        Registers[12] = c.value;
        EXPECT_EQ(m.Expand(c.text), c.expected);
    }
    Registers[12] = 2;
    // Width 300 would put 299 spaces before "two"; the 255 cap leaves 254 spaces and "t".
    EXPECT_EQ(m.Expand(("!0300 *r12!" + std::string(10, 'x')).c_str()), std::string(254, ' ') + "t");
    // With four texts, 4 is one past the last and -1 is below the first; both fail.
    for (const int32_t bad : {4, -1}) {
        Registers[12] = bad;
        EXPECT_EQ(m.Expand("!*r12!"), "<failed>");
        EXPECT_EQ(Lines(3), "r12|Text " + std::to_string(bad) + " is out of range|!*r12!|");
    }
}

TEST(BinaryToString, AtLeastWidthDigits)
{
    char text[40];
    BinaryToString(text, 5, 8);
    EXPECT_STREQ(text, "00000101");
    // Width 0 gives all 32 bits, as does -1 at width 1, whose 32 bits are all set.
    BinaryToString(text, 5, 0);
    EXPECT_STREQ(text, "00000000000000000000000000000101");
    BinaryToString(text, 0, 1);
    EXPECT_STREQ(text, "0");
    BinaryToString(text, -1, 1);
    EXPECT_STREQ(text, "11111111111111111111111111111111");
    BinaryToString(text, 6, 2);
    EXPECT_STREQ(text, "110");
}

} // namespace
