/*
 * Tests loading characters from the "chars" folder. The folder holds a names list, a common
 * function list and one folder per character with its sprites, constants, sound ids, modes,
 * animations and functions. Each test writes the files through the fixture and then runs the
 * loader's order: PreRead_Chars for the names, Read_Player_Common_Funcs for the shared functions,
 * then Read_Player_Data for each type inside its own folder. The checks read the shared state this
 * fills: Player_Info, PlayerFuncsData, the alias table, the message lines and the player slots.
 * Further tests cover fatal faults, Remove_Characters and a whole game whose key rules run.
 */
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "brask/brask.h"
#include "charload_fixture.h"
#include "demoart.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "gameload_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A function that stores `value` in register `reg`.
std::string Sets(int reg, int value)
{
    // Each function has one effect, writing a known value to its own register, so a test can tell
    // which function ran by reading that register.
    return "#45: r" + std::to_string(reg) + ": " + std::to_string(value) + "\n# End\n";
}

// A Names line may hold several space-separated names for one value: "Begin Setup" makes both
// Begin and Setup aliases of function 0.
std::string Pairs(const std::vector<std::pair<std::string, std::string>> &pairs)
{
    std::string text;
    for (const auto &[names, value] : pairs)
        text += "Names: " + names + "\nValue: " + value + "\n";
    return text;
}

// Constant, sound and mode files are read token by token in this order, so the vector's order is
// the file's field order.
std::string Values(const std::vector<std::string> &values)
{
    std::string text;
    for (const std::string &v : values)
        text += "V: " + v + "\n";
    return text;
}

// Two sprite frames of 2 x 1 and 1 x 3 pixels.
std::string TwoFrames()
{
    // The bound of frame 1 is checked later through Main_Bound[2] == -8. Pack_Sprite_File returns
    // an empty string on success; any other text fails the test, but the bytes are still returned.
    std::vector<SpriteArt> arts(2);
    arts[0].width = 2;
    arts[0].height = 1;
    arts[0].pixels = {4, 5};
    arts[1].width = 1;
    arts[1].height = 3;
    arts[1].pixels = {6, 6, 6};
    arts[1].bound = {-2, 2, -8, 3};
    std::string bytes;
    EXPECT_EQ(Pack_Sprite_File(arts, bytes), "");
    return bytes;
}

// Nine constants, the built-in ones; the first names the init function.
std::string Constants(const std::string &first)
{
    // The eight numbers after `first` stay fixed, so only the first constant changes between
    // characters.
    return Values({first, "1", "2", "3", "4", "5", "6", "7", "8"});
}

// The "chars" fixture: two common functions ("Begin Setup", "Tick"); character 0 ("Hero" and
// "Kite" on one line) in "hero" with two frames, two sound ids, modes Walk/Run (walk.mode) and Jump
// (jump.mode), animations Stand (its function Idle) and Move (3), and functions Idle and Hop;
// character 1 ("Pal") in "pal" without sprites, an empty sound list, one mode, one animation and
// one function.
Files Chars_Folder()
{
    // In hero's sfx.def the first value is the count (2), and "$10" is read as hex, giving ids 7
    // and 16. Pal has no sprites.bin, which leads to its blank frame. Pal's float.mode holds one
    // rule with one key "5" and action 300, which checks that an action above 255 survives.
    return {
        {"chars/funcs.lst", Pairs({{"Begin Setup", "src/begin.txt"}, {"Tick", "src/tick.txt"}})},
        {"chars/src/begin.txt", Sets(100, 1)},
        {"chars/src/tick.txt", Sets(101, 2)},
        {"chars/chars.lst", Pairs({{"Hero Kite", "hero"}, {"Pal", "pal"}})},
        {"chars/hero/sprites.bin", TwoFrames()},
        {"chars/hero/consts.def", Constants("f1")},
        {"chars/hero/sfx.def", Values({"2", "7", "$10"})},
        {"chars/hero/modes.lst", Pairs({{"Walk Run", "walk.mode"}, {"Jump", "jump.mode"}})},
        // Before Idle, After none; a rule on h37 and h38 runs Hop; a rule without keys runs Tick.
        {"chars/hero/walk.mode", Values({"Idle", "65535", "2", "2", "h37", "h38", "Hop", "0", "Tick"})},
        {"chars/hero/jump.mode", Values({"Tick", "Begin", "0"})},
        {"chars/hero/anis.lst", Pairs({{"Stand", "Idle"}, {"Move", "3"}})},
        {"chars/hero/funcs.lst", Pairs({{"Idle", "idle.txt"}, {"Hop", "hop.txt"}})},
        {"chars/hero/idle.txt", Sets(102, 3)},
        {"chars/hero/hop.txt", Sets(103, 4)},
        {"chars/pal/consts.def", Values({"f3", "F3", "3", "Tick", "f0", "0", "0", "0", "0"})},
        {"chars/pal/sfx.def", Values({"0"})},
        {"chars/pal/modes.lst", Pairs({{"Float", "float.mode"}})},
        {"chars/pal/float.mode", Values({"Drift", "Drift", "1", "1", "5", "300"})},
        {"chars/pal/anis.lst", Pairs({{"Hover", "Drift"}})},
        {"chars/pal/funcs.lst", Pairs({{"Drift", "drift.txt"}})},
        {"chars/pal/drift.txt", Sets(104, 5)},
    };
}

class Characters : public CharacterLoadTest {
protected:
    // Writes every path and text of the map into the fixture's game folder; nothing is loaded yet.
    void Write(const Files &files)
    {
        for (const auto &[name, text] : files)
            fx.Write(name, text);
    }

    // Both passes, as the game loader runs them: names, common functions, each character.
    static void Load()
    {
        // After this the type count and each type's Folder are known, and the per-type loop below
        // depends on them.
        PreRead_Chars();
        packchdir("chars");
        // funcs.lst is opened relative to "chars", which is why the packchdir above must come
        // first.
        Read_Player_Common_Funcs("funcs.lst");
        for (uint32_t t = 0; t < Num_Player_Types; t++) {
            // The absolute path undoes the previous character's folder; without it, the relative
            // packchdir below would look inside that folder. If the ASSERT fails, the function
            // returns and the remaining types are not read.
            packchdir("/chars");
            ASSERT_TRUE(packchdir(Player_Info[t].Folder));
            Read_Player_Data(uint8_t(t));
        }
        // Puts the current folder back at the root so later file reads in the test start from "/".
        packchdir("/");
    }

    static int32_t Alias(const char *name, uint8_t kind)
    {
        // Returns -1 both for an unknown name and for a name stored under a different kind. In
        // these tests, character names are looked up as kind 21, modes as 19, animations as 20 and
        // functions as 10.
        const int32_t at = FindAliasLocation(name, NumAliases, AliasName);
        if (at < 0 || AliasKind(AliasName[at]) != kind)
            return -1;
        return AliasValue[at];
    }
};

TEST_F(Characters, NamesCountsAndFunctionBases)
{
    Write(Chars_Folder());
    Load();
    ASSERT_EQ(Num_Player_Types, 2);
    EXPECT_EQ(Alias("Hero", 21), 0);
    EXPECT_EQ(Alias("Kite", 21), 0);
    EXPECT_EQ(Alias("Pal", 21), 1);
    EXPECT_EQ(Alias("Walk", 19), 0);
    EXPECT_EQ(Alias("Run", 19), 0);
    EXPECT_EQ(Alias("Jump", 19), 1);
    EXPECT_EQ(Alias("Move", 20), 1);
    EXPECT_EQ(Alias("Hover", 20), 0);
    EXPECT_EQ(Alias("Begin", 10), 0);
    EXPECT_EQ(Alias("Setup", 10), 0);
    EXPECT_EQ(Alias("Tick", 10), 1);
    // Own functions follow the two common ones in load order: Hop is hero's second, so 2 + 1 = 3.
    // Drift is pal's first, so 4 + 0 = 4.
    EXPECT_EQ(Alias("Hop", 10), 3);
    EXPECT_EQ(Alias("Drift", 10), 4);
    EXPECT_STREQ(Player_Info[0].Folder, "hero");
    EXPECT_STREQ(Player_Info[1].Folder, "pal");
    // The second base: the common functions and the first character's own.
    EXPECT_EQ(Player_Info[0].Func_Base, 2);
    EXPECT_EQ(Player_Info[1].Func_Base, 4);
    ASSERT_EQ(PlayerFuncsData.Total_Count, 5);
    const char *names[] = {"Begin Setup", "Tick", "Idle", "Hop", "Drift"};
    for (int f = 0; f < 5; f++) {
        EXPECT_STREQ(PlayerFuncsData.Entries[f].Name, names[f]);
        EXPECT_GT(PlayerFuncsData.Entries[f].Count, 0) << f;
    }

    const CharacterType &hero = Player_Info[0];
    ASSERT_EQ(hero.Num_Frames, 2);
    EXPECT_EQ(hero.Frames[1].Height, 3);
    EXPECT_EQ(hero.Frames[1].Main_Bound[2], -8);
    ASSERT_EQ(hero.Num_Sounds, 2);
    EXPECT_EQ(hero.Sounds[0], 7);
    EXPECT_EQ(hero.Sounds[1], 16);
    ASSERT_EQ(hero.Num_Animations, 2);
    // An animation naming a function takes that function's number (Idle is 2); a plain number such
    // as "3" is kept as written.
    EXPECT_EQ(hero.Ani_List[0], 2);
    EXPECT_EQ(hero.Ani_List[1], 3);
    EXPECT_EQ(hero.Constants[0], 3);
    ASSERT_EQ(hero.Num_Modes, 2);
    const CharacterMode &walk = hero.Modes[0];
    // Before names Idle, function 2. After is 65535 in the file and is stored as NO_MODE_FUNCTION.
    EXPECT_EQ(walk.Before, 2);
    EXPECT_EQ(walk.After, NO_MODE_FUNCTION);
    ASSERT_EQ(walk.Num_Rules, 2);
    ASSERT_EQ(walk.Rules[0].Num_Keys, 2);
    // An "h" key code is stored as 128 plus its number.
    EXPECT_EQ(walk.Rules[0].Keys[0], 128 + 37);
    EXPECT_EQ(walk.Rules[0].Keys[1], 128 + 38);
    EXPECT_EQ(walk.Rules[0].Action, 3);
    // A rule without keys still reads its action.
    EXPECT_EQ(walk.Rules[1].Num_Keys, 0);
    EXPECT_EQ(walk.Rules[1].Action, 1);
    EXPECT_EQ(hero.Modes[1].Before, 1);
    EXPECT_EQ(hero.Modes[1].After, 0);
    EXPECT_EQ(hero.Modes[1].Num_Rules, 0);

    const CharacterType &pal = Player_Info[1];
    // An action past 255 is kept whole.
    EXPECT_EQ(pal.Modes[0].Rules[0].Action, 300);
    EXPECT_EQ(pal.Ani_List[0], 4);
}

TEST_F(Characters, ConstantsSoundsAndTheBlankFrame)
{
    Registers[REG_VIDEO_MODE] = 3;
    Write(Chars_Folder());
    Load();
    const CharacterType &pal = Player_Info[1];
    // f and F count from the character's base; Tick is a common function's number.
    EXPECT_EQ(std::vector<int32_t>(pal.Constants, pal.Constants + 5), (std::vector<int32_t>{7, 7, 3, 1, 4}));
    EXPECT_EQ(pal.Num_Sounds, 0);
    // A sound count of zero leaves Sounds null instead of an empty allocation.
    EXPECT_EQ(pal.Sounds, nullptr);
    // With no sprites.bin, the load does not stop: it reports the missing file in the message
    // lines and makes a 1 x 1 blank frame.
    ASSERT_EQ(pal.Num_Frames, 1);
    const SpriteFrame &blank = pal.Frames[0];
    EXPECT_EQ(blank.Width, 1);
    EXPECT_EQ(blank.Height, 1);
    EXPECT_EQ(blank.Pixels[0], 1);
    EXPECT_EQ(blank.Pixels[1], 1);
    EXPECT_EQ(blank.Draw_X, 0);
    EXPECT_EQ(blank.Draw_Y, 0);
    EXPECT_EQ(blank.Draw_X_Mirrored, -1);
    EXPECT_EQ(blank.Draw_Y_Flipped, -1);
    for (const int32_t *bound : {blank.Main_Bound, blank.Main_Bound_Mirrored})
        EXPECT_EQ(std::vector<int32_t>(bound, bound + 4), (std::vector<int32_t>{-1, 1, -1, 1}));
    // Only message lines whose first character is not zero are kept, so the list holds just what
    // the load reported.
    std::vector<std::string> messages;
    for (int i = 0; i < MESSAGE_LINES; i++)
        if (MessageStrings[i][0])
            messages.push_back(MessageStrings[i]);
    EXPECT_EQ(messages, (std::vector<std::string>{"Can't open sprite file for read:", "sprites.bin",
                                                  "Created one blank frame for character 1"}));
}

TEST_F(Characters, KeyTokensOfAModeFile)
{
    Files files = Chars_Folder();
    // Tokens: Before and After 65535, then two rules. The first rule has five keys and action 2;
    // the second has one key H9 and action Hop.
    files["chars/hero/walk.mode"] =
        Values({"65535", "65535", "2", "5", "ph2", "pr5", "r5", "m2h5", "m1", "2", "1", "H9", "Hop"});
    Write(files);
    Load();
    const ModeInputRule *rules = Player_Info[0].Modes[0].Rules;
    EXPECT_EQ(std::vector<uint16_t>(rules[0].Keys, rules[0].Keys + 5),
              (std::vector<uint16_t>{0x800E, 0x801D, 261, 601, 548}));
    // A numeric action is kept as written, with no base added.
    EXPECT_EQ(rules[0].Action, 2);
    ASSERT_EQ(rules[1].Num_Keys, 1);
    // Upper-case H gives the same 128 + 9 as a lower-case h.
    EXPECT_EQ(rules[1].Keys[0], 137);
    EXPECT_EQ(rules[1].Action, 3);
}

// The single-file form: c marks a common function, anything else counts from the base, except
// a Before or After of 65535; an action of 65535 is no exception.
TEST_F(Characters, SingleFileModesAddTheBase)
{
    Write(Chars_Folder());
    Load();
    // Tokens: Before 65535, After c1, two rules. Rule 0 has no keys and action c3. Rule 1 has key
    // "5" and action 65535.
    fx.Write("single.mode", Values({"65535", "c1", "2", "0", "c3", "1", "5", "65535"}));
    BFile file{};
    ASSERT_TRUE(bopen("single.mode", &file));
    // The mode is read for type 1 (pal, base 4) as mode 0; the final true selects the single-file
    // rules tested here.
    Read_Player_Mode(&file, 1, 0, true);
    bclose(&file);
    const CharacterMode &mode = Player_Info[1].Modes[0];
    EXPECT_EQ(mode.Before, 65535);
    EXPECT_EQ(mode.After, 1);
    ASSERT_EQ(mode.Num_Rules, 2);
    EXPECT_EQ(mode.Rules[0].Action, 3);
    // 65535 + 4 wraps in the 16-bit action to 3.
    EXPECT_EQ(mode.Rules[1].Action, uint16_t(65535 + 4));
}

TEST_F(Characters, FaultsStopTheLoadNamingTheFile)
{
    struct Case {
        const char *name;
        // Text is written only when non-empty, so an empty entry removes that file from the
        // folder.
        std::map<std::string, std::string> changes;   // "" removes the file
        std::string message;
    };
    std::string many;
    // 256 mode entries, one more than the 255 the loader accepts.
    for (int i = 0; i < 256; i++)
        many += "Names: m" + std::to_string(i) + "\nFile: walk.mode\n";
    const Case cases[] = {
        {"no consts.def", {{"chars/hero/consts.def", ""}}, "File \"consts.def\" not found"},
        {"no modes.lst", {{"chars/pal/modes.lst", ""}}, "File \"modes.lst\" not found"},
        {"no mode file", {{"chars/hero/jump.mode", ""}}, "File \"jump.mode\" not found"},
        {"no anis.lst", {{"chars/hero/anis.lst", ""}}, "File \"anis.lst\" not found"},
        {"no folder", {{"chars/chars.lst", Pairs({{"Hero", "hero"}, {"Gone", "gone"}})}}, "gone not found"},
        {"a folder outside the game", {{"chars/chars.lst", Pairs({{"Hero", "../../outside"}})}},
         "../../outside not found"},
        {"256 modes", {{"chars/hero/modes.lst", many}}, "256 Modes listed, more than 255"},
        {"a key past the key table",
         {{"chars/hero/walk.mode", Values({"0", "0", "1", "1", "620", "0"})}},
         "Key code \"620\" (620) past the key table's 620 entries in \"walk.mode\""},
        {"a flag past the player's map",
         {{"chars/hero/walk.mode", Values({"0", "0", "1", "1", "pr12", "0"})}},
         "Key code \"pr12\" names flag 36 of the player's key map, which holds 36, in \"walk.mode\""},
        {"256 rules", {{"chars/hero/walk.mode", Values({"0", "0", "256"})}},
         "256 Rules in \"walk.mode\": a count of 0 to 255 was expected"},
        {"256 sound ids", {{"chars/hero/sfx.def", Values({"256"})}},
         "256 Sound IDs in \"sfx.def\": a count of 0 to 255 was expected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Files files = Chars_Folder();
        for (const auto &[name, text] : c.changes)
            files[name] = text;
        // Each case starts from a fresh "chars" folder, so files changed or removed by an earlier
        // case do not remain.
        std::filesystem::remove_all(fx.game + "/chars");
        for (const auto &[name, text] : files)
            if (!text.empty())
                fx.Write(name, text);
        // EXPECT_EXIT runs Load in a child process, which must exit with code 1 and print a
        // message matching the case.
        EXPECT_EXIT(Load(), testing::ExitedWithCode(1), FatalMessage(c.message));
    }
}

TEST_F(Characters, RemovingFromATypeOnKeepsTheTypesBefore)
{
    Files files = Chars_Folder();
    // A third type makes a removal from type 1 leave a later type behind as well. Twin's base is 2
    // + 2 + 1 = 5.
    files["chars/chars.lst"] = Pairs({{"Hero", "hero"}, {"Pal", "pal"}, {"Twin", "twin"}});
    for (const char *name : {"consts.def", "modes.lst", "float.mode", "drift.txt"})
        files[std::string("chars/twin/") + name] = files[std::string("chars/pal/") + name];
    files["chars/twin/anis.lst"] = Pairs({{"Hover", "Glide"}});
    files["chars/twin/funcs.lst"] = Pairs({{"Glide", "drift.txt"}});
    Write(files);
    Load();
    ASSERT_EQ(Num_Player_Types, 3);
    ASSERT_EQ(Player_Info[2].Func_Base, 5);
    ASSERT_EQ(PlayerFuncsData.Total_Count, 6);
    // Slot 0 on type 0, slot 1 on type 2.
    Players[0].Type = 0;
    Players[0].Frames = Player_Info[0].Frames;
    Players[0].Num_Frames = Player_Info[0].Num_Frames;
    Players[1].Type = 2;
    Players[1].Frames = Player_Info[2].Frames;
    Players[1].Num_Frames = 1;

    // Removes types 1 and up. The type count stays 3, and the function list is cut to type 1's
    // Func_Base of 4, so hero's Hop is now the last entry.
    Remove_Characters(1);
    EXPECT_EQ(Num_Player_Types, 3);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 4);
    EXPECT_STREQ(PlayerFuncsData.Entries[3].Name, "Hop");
    EXPECT_EQ(Player_Info[0].Num_Frames, 2);
    EXPECT_EQ(Player_Info[0].Num_Modes, 2);
    EXPECT_EQ(Player_Info[1].Folder, nullptr);
    EXPECT_STREQ(Player_Info[2].Folder, "twin");
    for (int t : {1, 2}) {
        EXPECT_EQ(Player_Info[t].Frames, nullptr);
        EXPECT_EQ(Player_Info[t].Num_Modes, 0);
        EXPECT_EQ(Player_Info[t].Constants, nullptr);
        EXPECT_EQ(Player_Info[t].Ani_List, nullptr);
    }
    // The slot on type 0 keeps its frames, while the slot on removed type 2 loses them. Every
    // slot's function lists are pointed at the shortened list.
    EXPECT_EQ(Players[0].Num_Frames, 2);
    EXPECT_EQ(Players[1].Frames, nullptr);
    EXPECT_EQ(Players[1].Num_Frames, 0);
    for (const PlayerSlot &slot : Players) {
        EXPECT_EQ(slot.Scripts.FunctionList, PlayerFuncsData.Entries);
        EXPECT_EQ(slot.Scripts.FunctionCount, 4);
        EXPECT_EQ(slot.Ani_Scripts.FunctionCount, 4);
    }

    // A type past the loaded ones releases nothing.
    Remove_Characters(3);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 4);
    // -1 removes every type and empties the whole table, including the common functions.
    Remove_Characters(-1);
    EXPECT_EQ(Num_Player_Types, 0);
    EXPECT_EQ(Player_Info, nullptr);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 0);
    EXPECT_EQ(Players[0].Frames, nullptr);
    EXPECT_EQ(Players[0].Scripts.FunctionCount, 0);
}

// A whole game: the characters load with it, the slots take the start characters (the first's init
// function runs), and held keys run the first character's rule.
using CharacterGame = GameFolderTest;

TEST_F(CharacterGame, LoadsItsCharactersAndTheRulesRun)
{
    Write(fx, Chars_Folder());
    // P1 and P2 name characters by alias: Kite gives type 0 and Pal gives type 1.
    fx.Write("game.def", "Zone: 0\nAct: 0\nP1: Kite\nP2: Pal\nRegisters: 0\nFonts: NONE\nTexts: 0\nMusic: NONE\n"
                         "Effects: NONE\nConstants: 0\nVariables: 0\nObject types: NONE\nStatus objects: 0\n"
                         "Functions: 0\n");
    // Read_Game_File also reads a key map, which this minimal one provides.
    fx.Write("keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Jump\nKey: 30\n");
    Read_Game_File();
    ASSERT_EQ(Num_Player_Types, 2);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 5);
    EXPECT_EQ(Players[0].Type, 0);
    EXPECT_EQ(Players[1].Type, 1);
    EXPECT_EQ(Players[0].Vars[Player_Type], 0);
    EXPECT_EQ(Players[1].Vars[Player_Type], 1);
    EXPECT_EQ(Players[0].Num_Frames, 2);
    EXPECT_EQ(Players[1].Num_Frames, 1);
    EXPECT_EQ(Players[1].Constants[2], 3);
    ASSERT_NE(Players[1].Ani_List, nullptr);
    EXPECT_EQ(Players[1].Ani_List[0], 4);
    for (const PlayerSlot &slot : Players) {
        EXPECT_EQ(slot.Scripts.FunctionList, PlayerFuncsData.Entries);
        EXPECT_EQ(slot.Scripts.FunctionCount, 5);
    }
    // The init function of character 0 is Hop (f1).
    EXPECT_EQ(Registers[103], 4);

    struct Frame {
        std::vector<uint16_t> held;
        int32_t hop;   // register 103 after the rules
    };
    // Hop's rule needs both 37 and 38 held, so only the frames holding both expect 4.
    const Frame frames[] = {{{37}, 0}, {{37, 38}, 4}, {{38}, 0}, {{37, 38}, 4}};
    for (const Frame &f : frames) {
        // The whole table is cleared before each frame, so keys held in an earlier frame cannot
        // satisfy this frame's rule.
        std::memset(key_table, 0, Total_Keys);
        for (uint16_t key : f.held)
            key_table[128 + key] = 1;
        // Both result registers are cleared so each frame's check sees only what that frame ran.
        Registers[103] = 0;
        Registers[101] = 0;
        // The key check runs against the current player and the function list set here.
        Make_Player_Current(0);
        CurrFuncStruct = &Players[0].Scripts;
        Check_Player_Key_Events();
        EXPECT_EQ(Registers[103], f.hop);
        // The rule without keys never runs Tick.
        EXPECT_EQ(Registers[101], 0);
    }
}

TEST_F(Characters, NoCharacterListMeansNoCharacters)
{
    fx.Write("chars/funcs.lst", Pairs({{"Only", "only.txt"}}));
    // With no chars.lst, no types are made and no function entries are loaded. The common file's
    // names are still registered, with "Only" as function 0, and the folder is left at "/".
    PreRead_Chars();
    EXPECT_EQ(Num_Player_Types, 0);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 0);
    EXPECT_EQ(Alias("Only", 10), 0);
    char folder[512];
    packgetcwd(folder);
    EXPECT_STREQ(folder, "/");
}

} // namespace
