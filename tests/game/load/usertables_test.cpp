/*
 * Checks how user tables load by scope: Read_Game_File reads the game's tables listing,
 * Read_Zone_File reads each zone's listing or list file, and Read_Act_Data reads each act's
 * listing. Tables are numbered game first, then zone, then act. Helpers capture the table bytes,
 * the per-scope counts and each name's alias. One test can then walk through the game, two acts of
 * zone 3 and then zone 4, checking that each load replaces only its own scope's tables and
 * aliases.
 */
#include "files/files.h"
#include "game/game.h"
#include "game/load/gameload.h"
#include "gameload_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// A game starting in zone 3 with one game function, whose acts start with it.
Files Game()
{
    // Paths are relative to the game folder; zone03 and zone04 hold the zone files and each actN
    // folder holds an act's files, with act 0 reading act1.
    return {
        {"keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Jump\nKey: 30\n"},
        {"game.def", "Zone: 3\nAct: 0\nP1: 0\nP2: 0\nRegisters: 0\nFonts: NONE\nTexts: 0\nMusic: NONE\n"
                     "Effects: NONE\nConstants: 0\nVariables: 0\nCharacter functions: NONE\nCharacters: 0\n"
                     "Object types: NONE\nStatus objects: 0\n"},
        {"funcs.lst", "Name: Start\nFile: start.txt\n"},
        {"start.txt", "#45: r10: 1\n# End\n"},
        // Seven parameter lines: two tables, the seventh line ignored.
        {"tables.lst", "Names: Heights\tDepths\nFile: tables/h.bin\nType: 0\n"
                       "Names: Speeds\nFile: s.txt\nType: 8\nNames: Extra\n"},
        {"tables/h.bin", "GAME"},
        {"s.txt", "Kind: 0\nCount: 2\nData: 7, 9\n"},
        // Zone 3: a listing; its acts a listing each, act 2 with two tables.
        {"zone03/tables.lst", "Names: Zone3\nFile: z.bin\nType: 1\n"},
        {"zone03/z.bin", "Z3"},
        {"zone03/act1/act.def", "Init: g0\n"},
        {"zone03/act1/tables.lst", "Names: Act1\nFile: a.bin\nType: 0\n"},
        {"zone03/act1/a.bin", "A1"},
        {"zone03/act2/act.def", "Init: g0\n"},
        {"zone03/act2/tables.lst", "Names: Act2 Second\nFile: a.bin\nType: 0\nNames: Act2b\nFile: b.bin\nType: 0\n"},
        {"zone03/act2/a.bin", "A2"},
        {"zone03/act2/b.bin", "B2"},
        // Zone 4: a list file with two tables and no names; its act none.
        {"zone04/tables.def", "Count: 2\nPath: x.bin\nType: 5\nPath: y.bin\nType: 3\n"},
        {"zone04/x.bin", "X4"},
        {"zone04/y.bin", "Y4"},
        {"zone04/act1/act.def", "Init: g0\n"},
    };
}

// Every table's bytes, in number order.
std::vector<std::string> Tables()
{
    std::vector<std::string> tables;
    // Length is passed so the bytes are copied as stored, zeros included, which the padded type 3
    // table needs.
    for (uint32_t t = 0; t < Num_UserTables; t++)
        tables.emplace_back(reinterpret_cast<const char *>(UserTable[t].Bytes), UserTable[t].Length);
    return tables;
}

std::vector<int> Counts()
{
    // Order is game, zone, act, total; in every expected value the total is the sum of the first
    // three.
    return {Num_Game_UserTables, Num_Zone_UserTables, Num_Act_UserTables, Num_UserTables};
}

// The value, kind and scope of an alias; value -1 for none.
std::tuple<int32_t, int, int> Alias(const std::string &name)
{
    // A linear search by exact name; the tuple (-1, 0, 0) means the name has no alias, which is
    // how the test checks that a reload removed it.
    for (uint32_t i = 0; i < NumAliases; i++)
        if (name == AliasName[i])
            return {AliasValue[i], AliasKind(AliasName[i]), AliasScope(AliasName[i])};
    return {-1, 0, 0};
}

class UserTableLoad : public GameFolderTest {
protected:
    // Reads the zone only when it differs from loadedzone, so Go(3, 1) after Go(3, 0) rereads just
    // the act and keeps zone 3's tables.
    static void Go(int32_t zone, int32_t act)
    {
        Registers[REG_ZONE_TO_RUN] = zone;
        Registers[REG_ACT_TO_RUN] = act;
        if (zone != loadedzone)
            Read_Zone_File();
        Read_Act_Data();
    }
};

TEST_F(UserTableLoad, BanksComeAndGoWithTheirScopes)
{
    Write(fx, Game());
    Read_Game_File();
    EXPECT_EQ(Counts(), (std::vector<int>{2, 0, 0, 2}));
    // The type 8 text file s.txt becomes the two bytes 7 and 9 from its Data line; the type 0 file
    // h.bin comes back as stored.
    EXPECT_EQ(Tables(), (std::vector<std::string>{"GAME", std::string("\7\x9", 2)}));
    // Every table alias here has kind 35; the scope is 0 for game names, 1 for zone names and 2
    // for act names.
    EXPECT_EQ(Alias("Heights"), std::make_tuple(0, 35, 0));
    EXPECT_EQ(Alias("Depths"), std::make_tuple(0, 35, 0)) << "a second word of the names line";
    EXPECT_EQ(Alias("Speeds"), std::make_tuple(1, 35, 0));
    // Extra, the seventh parameter line, has no File or Type line after it, so it yields neither a
    // table nor an alias.
    EXPECT_EQ(Alias("Extra"), std::make_tuple(-1, 0, 0));

    Go(3, 0);
    EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 1, 4}));
    // Zone 3's type 1 table z.bin holds Z3 and comes back with its two bytes swapped, as 3Z.
    EXPECT_EQ(Tables(), (std::vector<std::string>{"GAME", std::string("\7\x9", 2), "3Z", "A1"}));
    EXPECT_EQ(Alias("Zone3"), std::make_tuple(2, 35, 1)) << "zone tables numbered after the game's";
    EXPECT_EQ(Alias("Act1"), std::make_tuple(3, 35, 2));

    Go(3, 1);
    EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 2, 5}));
    // Zone 3's table keeps number 2, and act 2's two tables take numbers 3 and 4, so the total
    // grows from 4 to 5.
    EXPECT_EQ(Tables(), (std::vector<std::string>{"GAME", std::string("\7\x9", 2), "3Z", "A2", "B2"}))
        << "a second act replaces only the act's tables";
    EXPECT_EQ(Alias("Act1"), std::make_tuple(-1, 0, 0));
    // The names line Act2 Second gives both words alias 3, just as the tab-separated Heights and
    // Depths share alias 0.
    EXPECT_EQ(Alias("Second"), std::make_tuple(3, 35, 2));
    EXPECT_EQ(Alias("Act2b"), std::make_tuple(4, 35, 2));

    Go(4, 0);
    EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 0, 4}));
    EXPECT_EQ(Tables(), (std::vector<std::string>{"GAME", std::string("\7\x9", 2), "X4", std::string("\0\0" "4Y", 4)}))
        << "the next zone's list file replaces the zone table at the same numbers; type 3 padded to 4 bytes";
    // Table 2 is x.bin; type 5 sets TableSign to 1 and leaves its bytes as stored.
    EXPECT_EQ(UserTable[2].TableSign, 1) << "type 5";
    EXPECT_EQ(Alias("Zone3"), std::make_tuple(-1, 0, 0));

    // A game without tables drops them all.
    GameFolderFixture other;
    // Begin moves the test to a second fixture folder; the game read there must clear all three
    // scopes by itself, since no zone or act load follows.
    Begin(other);
    Files bare = Game();
    bare.erase("tables.lst");
    Write(other, bare);
    Read_Game_File();
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0}));
}

} // namespace
