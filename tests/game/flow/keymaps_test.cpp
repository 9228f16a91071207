#include "fatal_pattern.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game_fixture.h"
#include "keymap_text.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What the writer gives for two maps of two entries with two keys each.
const char *const Saved =
    ";;;;;;;;;;;;\n;Keymap File\n;;;;;;;;;;;;\n\n"
    "Number of Maps:              2\n"
    "Number of Entries per Map:   2\n"
    "Number of Keys per Entry:    2\n"
    "\nMap  0 -     Name:   Player One\n"
    "         Entry  0:   Jump\n"
    "           Key  0:  30\n"
    "           Key  1: 127\n"
    "         Entry  1:   Fire Left\n"
    "           Key  0:   0\n"
    "           Key  1:  57\n"
    "\nMap  1 -     Name:   P2\n"
    "         Entry  0:   Jump\n"
    "           Key  0:  17\n"
    "           Key  1:  18\n"
    "         Entry  1:   Fire\n"
    "           Key  0:  19\n"
    "           Key  1:  20\n";

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A key-map file of `maps` maps, `entries` entries and `keys` keys, every code `code`.
std::string KeyMapText(int maps, int entries, int keys, const std::string &code = "1")
{
    return KeyMapSource(maps, entries, keys, [&](int, int, int) { return code; });
}

class KeyMaps : public GameFileTest {};

TEST_F(KeyMaps, SavedTextIsExactAndReadsBack)
{
    // The first key of map 0 given by an alias name.
    AddAlias("KEY_A", 30, 0, 0);
    std::string source = Saved;
    source.replace(source.find("Key  0:  30"), 11, "Key  0: KEY_A");
    fx.Write("keymap.def", source);
    Read_KeyMap_File("keymap.def");
    Save_KeyMap_File("saved.def");
    EXPECT_EQ(ReadFile(fx.game + "/saved.def"), Saved);

    Clear_KeyMap();
    EXPECT_EQ(Registers[REG_KEY_MAPS], 0);
    EXPECT_EQ(KeyMap, nullptr);
    Read_KeyMap_File("saved.def");
    EXPECT_EQ(Registers[REG_KEY_MAPS], 2);
    EXPECT_EQ(Registers[REG_KEY_MAP_ENTRIES], 2);
    EXPECT_EQ(Registers[REG_KEY_ENTRY_KEYS], 2);
    EXPECT_STREQ(KeyMapName[0], "Player One");
    EXPECT_STREQ(KeyName[0][1], "Fire Left");
    EXPECT_STREQ(KeyName[1][1], "Fire");
    EXPECT_EQ(KeyMap[0][0][0], 30);
    EXPECT_EQ(KeyMap[0][0][1], 127);
    EXPECT_EQ(KeyMap[1][1][1], 20);
    Save_KeyMap_File("again.def");
    EXPECT_EQ(ReadFile(fx.game + "/again.def"), Saved);
}

TEST_F(KeyMaps, SavingOutsideTheGameFolderWritesNothing)
{
    fx.Write("keymap.def", Saved);
    Read_KeyMap_File("keymap.def");
    Save_KeyMap_File("../outside.def");
    EXPECT_FALSE(std::ifstream(fx.root.path + "/outside.def").good());
}

TEST_F(KeyMaps, MappedFlagsFollowTheKeysOfEachEntry)
{
    // Two maps of 8 entries; entry e of map m is bound to keys 10 m + e and 100 + e.
    std::string text = "Maps: 2\nEntries: 8\nKeys: 2\n";
    for (int m = 0; m < 2; m++) {
        text += "Map: m\n";
        for (int e = 0; e < 8; e++)
            text += "Entry: e\nKey: " + std::to_string(10 * m + e) + "\nKey: " + std::to_string(100 + e) + "\n";
    }
    fx.Write("keymap.def", text);
    Read_KeyMap_File("keymap.def");
    ASSERT_EQ(Num_KeyFlags_In_Map, 24);
    ASSERT_EQ(Total_Keys, 560);

    key_table[13] = 1;        // map 1 entry 3 pressed by its first key
    key_table[128 + 105] = 1; // entry 5 of both maps held by their second key
    key_table[128 + 15] = 1;  // and map 1's entry 5 by its first key too
    key_table[256 + 17] = 1;  // map 1 entry 7 repeats
    memset(key_table + 512, 9, 48);
    Map_Keys();
    for (int i = 512; i < 560; i++) {
        const bool set = i == 536 + 3 || i == 512 + 8 + 5 || i == 544 + 5 || i == 552 + 7;
        EXPECT_EQ(key_table[i], set ? 1 : 0) << "byte " << i;
    }
}

TEST_F(KeyMaps, WithoutMapsTheTableHoldsOnlyTheKeyPlanes)
{
    fx.Write("keymap.def", KeyMapText(0, 0, 0));
    Read_KeyMap_File("keymap.def");
    EXPECT_EQ(Total_Keys, 512);
    key_table[5] = 1;
    Map_Keys();
    EXPECT_EQ(key_table[5], 1);
}

TEST_F(KeyMaps, CountRegistersWrittenByAScriptDoNotMoveTheFlags)
{
    fx.Write("keymap.def", KeyMapText(1, 2, 1, "4"));
    Read_KeyMap_File("keymap.def");
    Registers[REG_KEY_MAP_ENTRIES] = 85;
    Registers[REG_KEY_ENTRY_KEYS] = 50;
    key_table[128 + 4] = 1;
    Map_Keys();
    EXPECT_EQ(key_table[514], 1);
    EXPECT_EQ(key_table[515], 1);
}

struct BadFile {
    std::string text;
    std::string message;
};

TEST_F(KeyMaps, CountsAndCodesOutOfRangeAreFatal)
{
    const BadFile cases[] = {
        {KeyMapText(1, 86, 1), "Number of Entries per Map 86 out of range 0-85 in \"keymap.def\""},
        {KeyMapText(1, -1, 1), "Number of Entries per Map -1 out of range 0-85 in \"keymap.def\""},
        {KeyMapText(1, 1, -2), "Number of Keys per Entry -2 out of range 0-65535 in \"keymap.def\""},
        {KeyMapText(-1, 1, 1), "Number of Maps -1 out of range 0-21674 in \"keymap.def\""},
        // 512 + 255 x 255 would pass the 16-bit table size.
        {KeyMapText(255, 85, 1), "Number of Maps 255 out of range 0-254 in \"keymap.def\""},
        {KeyMapText(1, 1, 1, "128"), "Key code 128 out of range 0-127 in \"keymap.def\""},
        {KeyMapText(1, 1, 1, "-1"), "Key code -1 out of range 0-127 in \"keymap.def\""},
    };
    for (const BadFile &c : cases) {
        fx.Write("keymap.def", c.text);
        EXPECT_EXIT(Read_KeyMap_File("keymap.def"), testing::ExitedWithCode(1), FatalMessage(c.message)) << c.text;
    }
    EXPECT_EXIT(Read_KeyMap_File("none.def"), testing::ExitedWithCode(1),
                FatalMessage("File \"none.def\" not found"));
}

// A key-map file damaged as a downloaded game's may be: what the game load reports, fatally, and
// what the checked read (the selection screen's) reports instead, with the maps left empty.
TEST_F(KeyMaps, DamagedFilesFailTheCheckedReadWithTheGameLoadsReport)
{
    const std::string cut = KeyMapText(1, 2, 2);
    const BadFile cases[] = {
        {KeyMapText(65535, 1, 1), "Number of Maps 65535 out of range 0-21674 in \"keymap.def\""},
        {KeyMapText(1, 65535, 1), "Number of Entries per Map 65535 out of range 0-85 in \"keymap.def\""},
        {"Maps: 65535\nEntries: 0\nKeys: 0\nMap: only one\n", "File ended unexpectedly"},
        {cut.substr(0, cut.rfind("Key")), "File ended unexpectedly"},
        {KeyMapText(1, 1, 1, "999"), "Key code 999 out of range 0-127 in \"keymap.def\""},
        {"Maps: 1\nEntries: 1\nKeys: 1\nMap: " + std::string(100000, 'n') + "\nEntry: e\nKey: 1\n",
         "Value is longer than 511 characters"},
        {KeyMapText(1, 1, 1, std::string(600, '7')), "Value is longer than 511 characters"},
        {KeyMapText(1, 1, 1, "NO_SUCH_KEY"), "Can't find alias:\n\"NO_SUCH_KEY\""},
    };
    // Names are looked up only where the game has aliases.
    AddAlias("KEY_A", 30, 0, 0);
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.message);
        fx.Write("keymap.def", Saved);
        Read_KeyMap_File("keymap.def");
        fx.Write("keymap.def", c.text);
        std::string fault;
        EXPECT_EQ(Read_KeyMap_File_Checked(GameFolder, "keymap.def", &fault), KeyMapRead::Damaged);
        EXPECT_EQ(fault, c.message);
        EXPECT_EQ(KeyMap, nullptr);
        EXPECT_EQ(KeyMapName, nullptr);
        EXPECT_EQ(Registers[REG_KEY_MAPS], 0);
        EXPECT_EQ(Registers[REG_KEY_MAP_ENTRIES], 0);
        EXPECT_EQ(NoQuitError, 0);
        EXPECT_EXIT(Read_KeyMap_File("keymap.def"), testing::ExitedWithCode(1), FatalMessage(c.message));
    }

    // Larger than any plain file the engine reads (sparse: nothing of it is written).
    Write_Sparse_File(fx.game + "/keymap.def", KeyMapText(1, 1, 1), uint64_t(PACK_MAX_ENTRY_SIZE) + 1);
    const std::string large = "File \"keymap.def\" is larger than 16777215 bytes";
    std::string fault;
    EXPECT_EQ(Read_KeyMap_File_Checked(GameFolder, "keymap.def", &fault), KeyMapRead::Damaged);
    EXPECT_EQ(fault, large);
    EXPECT_EXIT(Read_KeyMap_File("keymap.def"), testing::ExitedWithCode(1), FatalMessage(large));
}

TEST_F(KeyMaps, CheckedReadOfAGoodOrMissingFile)
{
    // A code given by a known alias name reads as its number.
    AddAlias("KEY_A", 30, 0, 0);
    std::string source = Saved;
    source.replace(source.find("Key  0:  30"), 11, "Key  0: KEY_A");
    fx.Write("keymap.def", source);
    std::string fault;
    ASSERT_EQ(Read_KeyMap_File_Checked(GameFolder, "keymap.def", &fault), KeyMapRead::Read);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(KeyMap[0][0][0], 30);
    EXPECT_EQ(Registers[REG_KEY_MAPS], 2);
    EXPECT_EQ(Total_Keys, 512 + 2 * 6);
    EXPECT_STREQ(KeyName[0][1], "Fire Left");
    EXPECT_EQ(KeyMap[1][1][1], 20);
    Save_KeyMap_File("saved.def");
    EXPECT_EQ(ReadFile(fx.game + "/saved.def"), Saved);

    EXPECT_EQ(Read_KeyMap_File_Checked(GameFolder, "none.def", &fault), KeyMapRead::Missing);
    EXPECT_EQ(KeyMap, nullptr);
    EXPECT_EQ(Registers[REG_KEY_MAPS], 0);
}

} // namespace
