/*
 * Tests the alias table that turns names in scripts and definition files into numbers. AddAlias
 * keeps the global table sorted by unsigned bytes. FindAliasLocation returns a name's index, or
 * minus one more than where the name would go. FindAlias rewrites a name in place to its value
 * plus an offset chosen by the record's kind, consulting a local table before the global one.
 * Read_Alias_File reads a list of alias files, each tagged with a kind, and Load_Variables numbers
 * names from a base and also records them in name lists. Clearing by scope drops act and zone
 * entries while keeping the order of the rest.
 */
#include "fatal_pattern.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "packfixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TableNames()
{
    return std::vector<std::string>(AliasName, AliasName + NumAliases);
}

std::vector<int32_t> TableValues()
{
    return std::vector<int32_t>(AliasValue, AliasValue + NumAliases);
}

// Looks a name up in the global table; returns the rewritten text and the result.
std::pair<std::string, int> Find(const std::string &name, uint8_t mode)
{
    // FindAlias writes the value's digits over the buffer, so the name is first copied into a
    // writable array.
    char text[64];
    snprintf(text, sizeof text, "%s", name.c_str());
    int result = FindAlias(text, NumAliases, AliasValue, AliasName, mode);
    return {text, result};
}

// A record in the alias layout: name, zero, kind, scope.
char *Record(const char *name, uint8_t kind)
{
    size_t n = strlen(name);
    // n + 3 leaves room for the terminator, the kind and the scope.
    char *r = (char *)malloc(n + 3);
    memcpy(r, name, n + 1);
    r[n + 1] = (char)kind;
    r[n + 2] = 0;
    return r;
}

TEST(AddAlias, SameValueReturnsTheRecordUnchanged)
{
    char *first = AddAlias("speed", 2, 6, 1);
    // A second definition with the same value returns the first record, which keeps its kind 6 and
    // scope 1 rather than the 0, 0 passed now.
    EXPECT_EQ(AddAlias("speed", 2, 0, 0), first);
    EXPECT_EQ(NumAliases, 1u);
    EXPECT_EQ(AliasKind(first), 6);
    EXPECT_EQ(AliasScope(first), 1);
}

TEST(AddAliasDeathTest, AnotherValueOrAnEmptyNameIsFatal)
{
    AddAlias("speed", 2, 6, 0);
    EXPECT_EXIT(AddAlias("speed", 3, 6, 0), testing::ExitedWithCode(1),
                FatalMessage("Attempted to define Alias \"speed\" as \"3\",\nbut it was already defined previously as \"2\""));
    EXPECT_EXIT(AddAlias("", 1, 0, 0), testing::ExitedWithCode(1),
                FatalMessage("Zero-length string detected as Alias Name"));
}

TEST(AddAlias, SortsByUnsignedBytesWithPrefixesFirst)
{
    for (const char *name : {"ab", "\xC3x", "a", "b", "B", "~", "a b"})
        AddAlias(name, 1, 0, 0);
    // Unsigned order puts "B" (0x42) before the lowercase names, the space of "a b" before "ab",
    // and 0xC3 after "~" (0x7E).
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"B", "a", "a b", "ab", "b", "~", "\xC3x"}));
    EXPECT_EQ(FindAliasLocation("ab", NumAliases, AliasName), 3);
    EXPECT_EQ(FindAliasLocation("A", NumAliases, AliasName), -1);
    // An absent name gives minus one more than its insertion point. "A" would go at 0 and gives
    // -1, "aa" would go at 3 and gives -4, and "\xFF" would go at the end, 7, and gives -8.
    EXPECT_EQ(FindAliasLocation("aa", NumAliases, AliasName), -4);
    EXPECT_EQ(FindAliasLocation("\xFF", NumAliases, AliasName), -8);
    EXPECT_EQ(FindAliasLocation("x", 0, nullptr), -1);
}

TEST(FindAlias, KindOffsetsAndModes)
{
    NumPlayerConstants = 9;
    struct Case {
        uint8_t kind;
        int32_t value;
        const char *withOffset;
    };
    // Mode 1 adds a kind's offset. Kind 2 adds 256 and kinds 4 and 5 add NumPlayerConstants, 9
    // here, so 5 becomes 261 or 14. Kinds 6 and 8 turn 2 into 50 and 5 into 18, and the others
    // keep the value.
    const Case cases[] = {
        {0, 5, "5"}, {1, 5, "5"}, {2, 5, "261"}, {3, 5, "5"}, {4, 5, "14"}, {5, 5, "14"},
        {6, 2, "50"}, {7, 5, "5"}, {8, 5, "18"}, {9, 5, "5"}, {36, 5, "5"}, {255, -5, "-5"},
    };
    for (const Case &c : cases) {
        std::string name = "name" + std::to_string(c.kind);
        AddAlias(name.c_str(), c.value, c.kind, 0);
        // Mode 1 is given the name behind an underscore and mode 2 the name behind a space, with
        // mode 2 adding no offset. Mode 0 takes the bare name, gives the raw value and reports
        // kind 255.
        EXPECT_EQ(Find("_" + name, 1), std::make_pair(std::string(c.withOffset), (int)c.kind)) << name;
        EXPECT_EQ(Find(" " + name, 2), std::make_pair(std::to_string(c.value), (int)c.kind)) << name;
        EXPECT_EQ(Find(name, 0), std::make_pair(std::to_string(c.value), 255)) << name;
    }
}

TEST(FindAlias, AnEmptyTableLeavesTheText)
{
    EXPECT_EQ(Find("anything", 1), std::make_pair(std::string("anything"), 255));
}

class LocalAliases : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddAlias("speed", 2, 6, 0);
        AddAlias("top", 100, 0, 0);
        NumPlayerConstants = 9;
        // The arrays are static so they outlive SetUp while the engine's globals point at them.
        static char *names[2];
        static int32_t values[2];
        // Local "speed" has kind 1 and value 201; local "x" has kind 2, so it resolves to 4 + 256
        // = 260.
        names[0] = Record("speed", 1);
        values[0] = 201;
        names[1] = Record("x", 2);
        values[1] = 4;
        LocalAliasName = names;
        LocalAliasValue = values;
        NumLocalAliases = 2;
    }
    // The tables are the test's own: the engine must not free them.
    void TearDown() override
    {
        LocalAliasName = nullptr;
        LocalAliasValue = nullptr;
        NumLocalAliases = 0;
        FuncLabelsNames = nullptr;
        FuncLabels = nullptr;
        NumFuncLabels = 0;
    }
};

TEST_F(LocalAliases, ALocalAliasShadowsAGlobalOne)
{
    EXPECT_EQ(Find("_speed", 1), std::make_pair(std::string("201"), 1));
    EXPECT_EQ(Find("_x", 1), std::make_pair(std::string("260"), 2));
    // A name missing from the local table falls through to the global one.
    EXPECT_EQ(Find("_top", 1), std::make_pair(std::string("100"), 0));
    EXPECT_EQ(LoadingLocalAliases, 0);
    LoadingLocalAliases = 1; // while the compiler's first passes run only the global table counts
    EXPECT_EQ(Find("_speed", 1), std::make_pair(std::string("50"), 6));
}

TEST_F(LocalAliases, ANameMissingFromTheLocalTableIsNoError)
{
    char text[16] = "_top";
    // When only the local table is searched, a miss is not fatal: it returns 255 and leaves the
    // text.
    EXPECT_EQ(FindAlias(text, NumLocalAliases, LocalAliasValue, LocalAliasName, 1), 255);
    EXPECT_STREQ(text, "_top");
}

TEST_F(LocalAliases, NotFoundReports)
{
    static char *labels[1] = {strdup("loop")};
    static int32_t at[1] = {3};
    FuncLabelsNames = labels;
    FuncLabels = at;
    NumFuncLabels = 1;
    char label[16] = "@loop";
    // The search starts after the '@', and the size is the room left there; the rewrite turns
    // "@loop" into "@3".
    EXPECT_EQ(FindAlias(label + 1, NumFuncLabels, FuncLabels, FuncLabelsNames, 0, sizeof label - 1), 255);
    EXPECT_STREQ(label, "@3");
    char missing[16] = "@exit";
    EXPECT_EXIT(FindAlias(missing, NumFuncLabels, FuncLabels, FuncLabelsNames, 0), testing::ExitedWithCode(1),
                FatalMessage("Can't find label:\n\"exit\""));
    // Through the global table, a missing underscore name is fatal.
    EXPECT_EXIT(Find("_nothing", 1), testing::ExitedWithCode(1), FatalMessage("Can't find alias:\n\"_nothing\""));
}

TEST(ClearAliases, ScopesAreDroppedAndTheOrderKept)
{
    const std::pair<const char *, uint8_t> entries[] = {{"g1", 0}, {"z1", 1}, {"a1", 2}, {"g2", 0},
                                                        {"a2", 2}, {"z2", 1}, {"g3", 0}};
    // Each entry's value equals its scope, so the lookups below show which record survived.
    for (const auto &[name, scope] : entries)
        AddAlias(name, scope, 0, scope);
    // Act clearing removes scope 2 only; zone clearing then removes scope 1, and a repeat changes
    // nothing.
    Clear_Act_Aliases();
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"g1", "g2", "g3", "z1", "z2"}));
    EXPECT_EQ(Find("z2", 0).first, "1");
    Clear_Zone_Aliases();
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"g1", "g2", "g3"}));
    Clear_Zone_Aliases();
    EXPECT_EQ(NumAliases, 3u);
    AddAlias("z3", 7, 0, 1); // the table grows again after shrinking
    EXPECT_EQ(Find("z3", 0).first, "7");
}

class AliasFiles : public ::testing::Test {
protected:
    GameFolderFixture fx;
    void SetUp() override { fx.Enter(); }
};

TEST_F(AliasFiles, TheListNamesFilesWithAndWithoutKinds)
{
    // Each "Kind:" line applies to the next file only, so plain.txt gets kind 0, nokind.txt gets
    // 255 and five.txt gets 5.
    fx.Write("alias.def", "Files: 3\nKind: 0\nFile: lists/plain.txt\nFile: lists/nokind.txt\n"
                          "Kind: 5\nFile: five.txt\n");
    fx.Write("lists/plain.txt", "Name: zero\nValue: 0\nName: hex\nValue: $10\n");
    // "-%11" is binary for -3, while "$10" in plain.txt is hex for 16 and 'A' in five.txt is its
    // character code, 65.
    fx.Write("lists/nokind.txt", "; names\nName: Alpha\nValue: -%11\n");
    fx.Write("five.txt", "Name: Player_X\nValue: 3\nName: ch\nValue: 'A'\n");
    Read_Alias_File("alias.def");
    // The names of all three files merge into one table, sorted across files.
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"Alpha", "Player_X", "ch", "hex", "zero"}));
    EXPECT_EQ(TableValues(), (std::vector<int32_t>{-3, 3, 65, 16, 0}));
    std::vector<int> kinds, scopes;
    for (uint32_t i = 0; i < NumAliases; i++) {
        kinds.push_back(AliasKind(AliasName[i]));
        scopes.push_back(AliasScope(AliasName[i]));
    }
    EXPECT_EQ(kinds, (std::vector<int>{255, 5, 5, 0, 0}));
    EXPECT_EQ(scopes, (std::vector<int>{0, 0, 0, 0, 0}));
    // Reading the list leaves no current script open.
    EXPECT_EQ(CurrentScript, nullptr);
}

TEST_F(AliasFiles, NamesSharedAcrossFilesAreKeptInExchangeSortOrder)
{
    // Only the text after each colon counts, so the labels may be empty.
    fx.Write("alias.def", ": 2\n: one.txt\n: two.txt\n");
    fx.Write("one.txt", ": b\n: 1\n: a\n: 2\n");
    fx.Write("two.txt", ": b\n: 3\n");
    Read_Alias_File("alias.def");
    // Both "b" records are kept, and the one from two.txt, with value 3, comes before the one from
    // one.txt.
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(TableValues(), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(AliasFiles, AMissingListIsNoError)
{
    Read_Alias_File("alias.def");
    EXPECT_EQ(NumAliases, 0u);
}

TEST_F(AliasFiles, BadEntriesAreFatal)
{
    // The listed file does not exist.
    fx.Write("missing.def", ": 1\n: nofile.txt\n");
    EXPECT_EXIT(Read_Alias_File("missing.def"), testing::ExitedWithCode(1),
                FatalMessage("Can't find alias file:\nnofile.txt"));
    // A value of letters without an underscore is fatal.
    fx.Write("name.txt", ": speed\n: fast\n");
    EXPECT_EXIT(ReadAliases("name.txt", 0), testing::ExitedWithCode(1),
                FatalMessage("Retrieved unexpected 0 value from a string with non-numeric characters. \nIs this an "
                             "Alias name that's missing the '_' identifier?\nIf used, the '-' sign should appear "
                             "before the value base identifier (Ex: -$10, not $-10)"));
    fx.Write("ok.txt", ": n\n: 1\n");
    // The header promises two files but lists only one.
    fx.Write("short.def", ": 2\n: ok.txt\n");
    EXPECT_EXIT(Read_Alias_File("short.def"), testing::ExitedWithCode(1), FatalMessage("File ended unexpectedly"));
}

TEST_F(AliasFiles, NameListFilesNameNumbersFromTheirBase)
{
    // Three numbers, 256 to 258, are handed out, so the count becomes 259 in place of 5. Number
    // 256 gets two names and 258 gets none.
    fx.Write("vars.lst", "Reg: one uno\nReg: two\n;Reg: none\nReg:\n");
    Num_Registers = 5;
    Load_Variables("vars.lst", &Num_Registers, 256, 2, 0, &Names_Registers);
    EXPECT_EQ(Num_Registers, 259u);
    EXPECT_EQ(Find("_uno", 1).first, "256");
    EXPECT_EQ(Find("_two", 1).first, "257");
    ASSERT_EQ(Names_Registers.size, 259u);
    const NameList &first = Names_Registers.entries[256];
    ASSERT_EQ(first.count, 2);
    EXPECT_STREQ(first.items[0].name, "one");
    // The second name is the alias record's own string, compared by pointer.
    EXPECT_EQ(first.items[1].name, AliasName[FindAliasLocation("uno", NumAliases, AliasName)]);
    EXPECT_EQ(Names_Registers.entries[257].count, 1);
    EXPECT_EQ(Names_Registers.entries[258].count, 0);
    EXPECT_EQ(Names_Registers.entries[0].count, 0);

    Load_Variables("none.lst", &Num_Registers, 256, 2, 0, &Names_Registers);
    EXPECT_EQ(Num_Registers, 259u) << "a missing file changes nothing";

    // A second, shorter list replaces the names of the numbers it covers.
    fx.Write("consts.lst", ": hp\n");
    uint32_t count = 0;
    // Base 9 plus one line gives a count of 10, and the constants' list is sized to match.
    Load_Variables("consts.lst", &count, 9, 4, 0, &Names_PlayerConstants);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(Find("_hp", 1).first, "9");
    EXPECT_EQ(Names_PlayerConstants.size, 10u);
    // AddName appends a value item after the name item.
    AddName(&Names_PlayerConstants.entries[9], 77);
    ASSERT_EQ(Names_PlayerConstants.entries[9].count, 2);
    EXPECT_EQ(Names_PlayerConstants.entries[9].items[1].value, 77);
}

TEST_F(AliasFiles, NameListsWithoutNamesOrWithoutLists)
{
    fx.Write("vars.lst", ": a\n: b\n");
    uint8_t held = 0;
    // While a pack image is held, names still enter the alias table but no name list is built.
    PackBuffer = &held;
    uint32_t count = 0;
    Load_Variables("vars.lst", &count, 39, 6, 0, &Names_PlayerVars);
    EXPECT_EQ(count, 41u);
    EXPECT_EQ(NumAliases, 2u) << "aliases are still entered";
    EXPECT_EQ(Names_PlayerVars.size, 0u);
    NameList entry{};
    AddName(&entry, 1);
    EXPECT_EQ(entry.count, 0) << "nothing is stored while the pack image is held";
    PackBuffer = nullptr;

    // NoAliases turns this round: the list is sized to 258 and the alias count stays at 2.
    NoAliases = 1;
    Load_Variables("vars.lst", &count, 256, 2, 0, &Names_Registers);
    EXPECT_EQ(count, 258u);
    EXPECT_EQ(NumAliases, 2u);
    EXPECT_EQ(Names_Registers.size, 258u);
}

TEST_F(AliasFiles, WithoutAPathTheCurrentFileIsReadOn)
{
    fx.Write("game.def", "Title: x\nVars: first\nVars: second\n");
    BFile f;
    ASSERT_EQ(bopen("game.def", &f), 1);
    // The title line is consumed here, so Load_Variables goes on with the two "Vars:" lines.
    ASSERT_EQ(Read_Def_String_NoAlias(&f, tempstring), ':');
    uint32_t count = 0;
    Load_Variables(nullptr, &count, 256, 2, 0, &Names_Registers);
    EXPECT_EQ(count, 258u);
    // "second" is the second line, so mode 0 gives its raw value 1.
    EXPECT_EQ(Find("second", 0).first, "1");
    EXPECT_EQ(CurrentScript, &f) << "the file stays open";
    bclose(&f);
}

} // namespace
