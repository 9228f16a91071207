/*
 * Tests loading status object definitions from a scope's stats folder. There, types.lst names each
 * object and its folder, and each folder holds part lists or a single legacy.def script. The
 * fixture writes these files through fx, then Load runs the name pass (Read_StatObj_Aliases) and
 * after it the contents pass (Read_StatObj_File), both from the scope's folder. The tests check
 * how game, zone and act objects are numbered, which aliases each part list yields, the fatal
 * limits, and how clearing one scope leaves the others' objects intact.
 */
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "deffile_fixture.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file content that stands for "no such file".
const std::string Missing = "\x01missing";

using Files = std::map<std::string, std::string>;

// The value and scope of the alias of `kind`, or {-1, -1} when there is none.
std::pair<int, int> KindAlias(const std::string &name, uint8_t kind)
{
    // Linear scan of the alias table; the first alias whose name and kind both match wins, so a
    // name reused under another kind is not mistaken for it.
    for (uint32_t i = 0; i < NumAliases; i++)
        if (name == AliasName[i] && AliasKind(AliasName[i]) == kind)
            return {AliasValue[i], AliasScope(AliasName[i])};
    // Tests compare .first with -1 to show that a name was never added as that kind.
    return {-1, -1};
}

// The same single-file script with each part count 0 and no functions, but the start window.
std::string EmptyCard(const std::string &start)
{
    // Values in order: variable count, start window as written, then six zero counts. The test
    // below expects the written start stored two higher, for example -2 becomes 0 and 3 becomes 5.
    return DefValues({"0", start, "0", "0", "0", "0", "0", "0"});
}

// Every test runs from the game's folder, recorded as home, and reads the status object table and
// alias table that the loaders fill.
class StatFolders : public GameFileTest {
public:
    void SetUp() override
    {
        GameFileTest::SetUp();
        // Taken after the base setup, so home is the folder the base fixture leaves current; Load
        // returns there before each scope.
        packgetcwd(home, sizeof home);
        // Four map entries and twelve key flags give Total_Keys = 512 + 2 * 12 = 536, the range
        // that key tokens in window triggers (such as "h3" in the clearing test) are checked
        // against.
        Registers[REG_KEY_MAP_ENTRIES] = 4;
        Num_KeyFlags_In_Map = 12;
        Total_Keys = 512 + 2 * 12;
    }

    // An object folder below `scope` (a folder of the game, "" for the game's own): every part
    // list present and empty unless `files` says otherwise.
    void WriteObject(const std::string &scope, const std::string &folder, const Files &files = {}) const
    {
        // All six lists exist by default because the name pass exits when one of them is missing
        // (see AMissingPartListIsFatalInTheNamePass).
        Files all = {{"counters.lst", ""}, {"windows.lst", ""}, {"text.lst", ""},
                     {"sprites.lst", ""},  {"select.lst", ""},  {"objects.lst", ""}};
        // Entries in `files` replace a default list or add extra files (frame files, images,
        // funcs.lst) next to the lists.
        for (const auto &[name, text] : files)
            all[name] = text;
        // A text equal to Missing is not written, so that file is absent from the folder.
        for (const auto &[name, text] : all)
            if (text != Missing)
                fx.Write(scope + "stats/" + folder + "/" + name, text);
    }

    // Each pair is (alias names, folder); a first half such as "Hud Display" gives both names the
    // same object index.
    void Types(const std::string &scope, const std::vector<std::pair<std::string, std::string>> &objects) const
    {
        fx.Write(scope + "stats/types.lst", DefPairs(objects));
    }

    // Both passes of a scope, from the scope's folder below the game's.
    void Load(const std::string &folder, uint8_t scope)
    {
        // Starting from home each time lets `folder` be relative to the game's folder whatever an
        // earlier call left current; an ASSERT here returns from Load only.
        ASSERT_EQ(packchdir(home), 1);
        if (!folder.empty()) {
            ASSERT_EQ(packchdir(folder.c_str()), 1);
        }
        // Comparing the folder before and after shows that the two passes, which enter object
        // folders, always come back to the scope's folder.
        char before[PATH_BUFFER_SIZE], after[PATH_BUFFER_SIZE];
        packgetcwd(before, sizeof before);
        // The name pass must run first: it creates the objects and counts their parts, and the
        // contents pass then reads into them.
        Read_StatObj_Aliases(scope);
        Read_StatObj_File(scope);
        packgetcwd(after, sizeof after);
        EXPECT_STREQ(after, before);
    }

    // Filled by SetUp; PATH_BUFFER_SIZE bounds both packgetcwd calls.
    char home[PATH_BUFFER_SIZE];
};

// Object k of a scope has k + 1 variables, so that each definition shows where it came from.
void ObjectsWithCounters(const StatFolders &t, const std::string &scope, const std::vector<std::string> &names,
                         std::vector<std::pair<std::string, std::string>> &types)
{
    // For example, names {"z0", "z1"} give z0 counter z0_v0 and z1 counters z1_v0 and z1_v1, so
    // alias z1_v1 has value 1.
    for (size_t k = 0; k < names.size(); k++) {
        std::string counters;
        for (size_t v = 0; v <= k; v++)
            counters += "V: " + names[k] + "_v" + std::to_string(v) + "\n";
        t.WriteObject(scope, names[k], {{"counters.lst", counters}});
        // Each object's folder is named like the object itself.
        types.push_back({names[k], names[k]});
    }
}

// Game objects take indices 0 to 3, the zone's follow at 4 and 5, and the act's at 6. A second
// zone reuses index 4 once the first zone is cleared.
TEST_F(StatFolders, ScopesAreNumberedGameZoneActAndAnotherZoneStartsAgain)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> scopes = {
        {"", {"g0", "g1", "g2", "g3"}}, {"zone1/", {"z0", "z1"}}, {"zone1/act1/", {"a0"}}, {"zone2/", {"y0"}}};
    // Every scope's folders and listing are written before any load, so each Load sees only its
    // own scope's types.lst.
    for (const auto &[folder, names] : scopes) {
        std::vector<std::pair<std::string, std::string>> types;
        ObjectsWithCounters(*this, folder, names, types);
        Types(folder, types);
    }
    Load("", SCOPE_GAME);
    // Each lower scope's table is cleared before it is loaded, as a level change would do.
    Clear_Zone_Status_Objects();
    Load("zone1", SCOPE_ZONE);
    Clear_Act_Status_Objects();
    Load("zone1/act1", SCOPE_ACT);
    // 4 game + 2 zone + 1 act = 7.
    EXPECT_EQ(NumStatusObjects, 7);
    const std::pair<const char *, int> first[] = {{"g0", 0}, {"g3", 3}, {"z0", 4}, {"z1", 5}, {"a0", 6}};
    for (const auto &[name, index] : first)
        EXPECT_EQ(KindAlias(name, 28).first, index) << name;
    EXPECT_EQ(KindAlias("z1", 28).second, SCOPE_ZONE);
    EXPECT_EQ(KindAlias("a0", 28).second, SCOPE_ACT);
    // Variable indices count within their object, so z1's second counter is 1, and it carries the
    // zone scope.
    EXPECT_EQ(KindAlias("z1_v1", 29), std::make_pair(1, int(SCOPE_ZONE)));

    // Clearing the zone also drops the act's object (NumActStatusObjects is 0 below), so zone2's
    // y0 comes straight after the four game objects.
    Clear_Zone_Aliases();
    Clear_Zone_Status_Objects();
    Load("zone2", SCOPE_ZONE);
    EXPECT_EQ(KindAlias("y0", 28).first, 4);
    EXPECT_EQ(NumGameStatusObjects, 4);
    EXPECT_EQ(NumZoneStatusObjects, 1);
    EXPECT_EQ(NumActStatusObjects, 0);
    ASSERT_EQ(NumStatusObjects, 5);
    // g0 to g3 have one to four counters, and y0 has one.
    const int variables[] = {1, 2, 3, 4, 1};
    for (int d = 0; d < 5; d++)
        EXPECT_EQ(Status_Objects[d].NumVariables, variables[d]) << d;
}

// The name pass alone yields every alias and part count for folders with lists. The "old" folder
// holds legacy.def, and its counters.lst is ignored, so "ghost" gets no alias.
TEST_F(StatFolders, TheNamePassNamesEveryPartAndCountsIt)
{
    // "hp health" names variable 0 twice; "lives" and "score" follow as 1 and 2.
    WriteObject("", "hud", {{"counters.lst", DefValues({"hp health", "lives", "score"})}, {"text.lst", DefPairs({{"title", "T"}, {"sub", "S"}})}});
    WriteObject("", "menu", {{"windows.lst", DefPairs({{"main", "main.txt"}})}, {"select.lst", DefPairs({{"start", "s.txt"}})}});
    fx.Write("stats/old/legacy.def", EmptyCard("0"));
    fx.Write("stats/old/counters.lst", DefValues({"ghost"}));
    Types("", {{"Hud Display", "hud"}, {"Menu", "menu"}, {"Old", "old"}});
    Read_StatObj_Aliases(SCOPE_GAME);

    // Three objects, one for each listing entry, including the legacy one.
    ASSERT_EQ(NumStatusObjects, 3);
    const StatusObjectDef &hud = Status_Objects[0], &menu = Status_Objects[1];
    EXPECT_EQ(hud.NumVariables, 3);
    EXPECT_EQ(hud.NumWindows, 0);
    EXPECT_EQ(hud.FirstWindow, 1);
    EXPECT_EQ(hud.NumStatTexts, 2);
    EXPECT_EQ(menu.NumWindows, 1);
    EXPECT_EQ(menu.FirstWindow, 2);
    EXPECT_EQ(menu.NumSelections, 1);
    // Each entry is (name, alias kind, expected value); the kinds are the ones under which these
    // tests find each list's names, and -1 means no alias of that kind.
    const std::tuple<const char *, uint8_t, int> names[] = {
        {"Hud", 28, 0}, {"Display", 28, 0}, {"Old", 28, 2}, {"hp", 29, 0}, {"health", 29, 0}, {"lives", 29, 1},
        {"score", 29, 2}, {"main", 30, 0}, {"title", 31, 0}, {"sub", 31, 1}, {"start", 33, 0}, {"ghost", 29, -1}};
    for (const auto &[name, kind, value] : names)
        EXPECT_EQ(KindAlias(name, kind).first, value) << name;
    // The legacy folder's parts have no names and no counts until its script is read.
    EXPECT_EQ(Status_Objects[2].NumVariables, 0);
}

// The missing select.lst ends the process with exit code 1 during the name pass, before any
// contents are read.
TEST_F(StatFolders, AMissingPartListIsFatalInTheNamePass)
{
    WriteObject("", "hud", {{"select.lst", Missing}});
    Types("", {{"Hud", "hud"}});
    EXPECT_EXIT(Read_StatObj_Aliases(SCOPE_GAME), testing::ExitedWithCode(1),
                FatalMessage("File \"select.lst\" not found"));
}

// With no types.lst both passes do nothing, and the table stays unallocated rather than empty.
TEST_F(StatFolders, WithoutTheListingAScopeHasNoFolderDefinitions)
{
    fx.Write("stats/hud/counters.lst", DefValues({"x"}));
    Read_StatObj_Aliases(SCOPE_GAME);
    Read_StatObj_File(SCOPE_GAME);
    EXPECT_EQ(NumStatusObjects, 0);
    EXPECT_EQ(Status_Objects, nullptr);
}

// One object read from part lists and one from a single legacy.def, including their scripts.
TEST_F(StatFolders, ContentsOfBothFormsAndTheScriptsAreRead)
{
    // Parent -1 is expected to load as 255, and the fixed rectangle ends at 99, 49; the window has
    // no triggers.
    const std::string window = DefValues({"-1", "0", "0", "0", "0", "99", "49", "1", "0", "0", "0", "0"});
    // The text list allows an empty Text value, which loads as "".
    WriteObject("", "hud",
           {{"windows.lst", DefPairs({{"main", "w.txt"}})},
            {"text.lst", "Name: greeting\nText: Hello there\nName: blank\nText:\n"},
            {"sprites.lst", DefPairs({{"icons", "icons.txt"}})},
            {"select.lst", DefPairs({{"start", "s.txt"}})},
            {"objects.lst", DefPairs({{"icon", "i0.txt"}, {"label", "i1.txt"}})},
            {"funcs.lst", DefPairs({{"begin", "begin.txt"}})},
            {"w.txt", window},
            {"icons.txt", DefValues({"2", "sheet.pcx", "0", "0", "5", "3", "sheet.pcx", "1", "1", "2", "2"})},
            {"sheet.pcx", CountingPcx(8, 4)},
            {"s.txt", DefValues({"1", "2", "0", "0"})},
            // Kind 0: sprite list "icons" of this object; kind 5 shows nothing.
            {"i0.txt", DefValues({"0", "255", "_icons", "n", "1", "_main", "4", "5"})},
            {"i1.txt", DefValues({"5", "0", "1", "0", "0", "0"})},
            {"begin.txt", "#45: r10: 5\n# End\n"}});
    // Values: 2 variables, start -2 (stored 0), no windows, 1 text, then zero sprites, selections
    // and items, and 1 function; the script follows the values.
    fx.Write("stats/card/legacy.def", DefValues({"2", "-2", "0", "1", "From the card", "0", "0", "0", "1"}) +
                                          "#45: r10: 6\n# End\n");
    Types("", {{"Hud", "hud"}, {"Card", "card"}});
    // Both passes run, so parts and scripts named in the lists are read.
    Load("", SCOPE_GAME);

    ASSERT_EQ(NumStatusObjects, 2);
    const StatusObjectDef &hud = Status_Objects[0];
    ASSERT_EQ(hud.NumWindows, 1);
    EXPECT_EQ(hud.Windows[0].Parent, 255);
    EXPECT_EQ(hud.Windows[0].Right, 99);
    ASSERT_EQ(hud.NumStatTexts, 2);
    EXPECT_STREQ(hud.StatTexts[0], "Hello there");
    EXPECT_STREQ(hud.StatTexts[1], "");
    ASSERT_EQ(hud.NumSpriteLists, 1);
    // icons.txt cuts two frames from sheet.pcx, (0,0,5,3) and (1,1,2,2); the expected pixels fit 1
    // + x + 8y, so the second frame starts with 10.
    ASSERT_EQ(hud.SpriteListSizes[0], 2);
    EXPECT_EQ(hud.SpriteLists[0][1].Pixels[0], 10);
    ASSERT_EQ(hud.NumSelections, 1);
    // Selection window 0 as written is stored as 2, the same shift of two as the start window.
    EXPECT_EQ(hud.Selections[0].Window, 2);
    ASSERT_EQ(hud.NumItems, 2);
    // Source 255 means the item's own object, here 0; "_icons" and "_main" are resolved through
    // the aliases from the name pass to list 0 and window 0.
    EXPECT_EQ(hud.Items[0].Source, 0);
    EXPECT_EQ(hud.Items[0].Width, 5);
    // HalfWidth is Width shifted right by one: 5 >> 1 = 2.
    EXPECT_EQ(hud.Items[0].HalfWidth, 2);
    EXPECT_EQ(hud.Items[0].Height, 3);
    EXPECT_EQ(hud.Items[0].Window, 0);
    EXPECT_EQ(hud.Items[1].Kind, 5);
    ASSERT_EQ(hud.Scripts.Total_Count, 1);
    EXPECT_GT(hud.Scripts.Entries[0].Count, 0);
    // Function names from funcs.lst become aliases numbered from 0 within the object.
    EXPECT_EQ(KindAlias("begin", 18).first, 0);

    const StatusObjectDef &card = Status_Objects[1];
    EXPECT_EQ(card.NumVariables, 2);
    EXPECT_EQ(card.FirstWindow, 0);
    ASSERT_EQ(card.NumStatTexts, 1);
    EXPECT_STREQ(card.StatTexts[0], "From the card");
    ASSERT_EQ(card.Scripts.Total_Count, 1);
    // The single-file form has no function names, so its script is named Func_0.
    EXPECT_STREQ(card.Scripts.Entries[0].Name, "Func_0");
}

TEST_F(StatFolders, SingleFileStartWindowsFramesAndImages)
{
    // The table is sized and claimed for the game by hand, because Read_TitleCard_Script is called
    // without the name pass.
    Resize_Status_Objects(2);
    NumGameStatusObjects = 2;
    const std::pair<const char *, uint8_t> starts[] = {{"-1", 1}, {"-2", 0}, {"0", 2}, {"3", 5}};
    for (const auto &[written, live] : starts) {
        fx.Write("card.def", EmptyCard(written));
        // The same index is read again for each case; each read replaces FirstWindow.
        Read_TitleCard_Script("card.def", SCOPE_GAME, 1);
        EXPECT_EQ(Status_Objects[1].FirstWindow, live) << written;
    }

    // Frame sizes are 16-bit and 0 becomes 1; the image is remembered across the lists of the
    // script, so two lists cut from one missing image load it once.
    fx.Write("sheet.pcx", CountingPcx(8, 4));
    // No windows or texts, two sprite lists of one frame each, (1,0,0,2) and (2,1,3,0), then zero
    // selections, items and functions.
    fx.Write("card.def", DefValues({"0", "0", "0", "0", "2", "1", "sheet.pcx", "1", "0", "0", "2", "1", "sheet.pcx", "2",
                                "1", "3", "0", "0", "0", "0"}));
    Read_TitleCard_Script("card.def", SCOPE_GAME, 0);
    const StatusObjectDef &def = Status_Objects[0];
    ASSERT_EQ(def.NumSpriteLists, 2);
    EXPECT_EQ(def.SpriteLists[0][0].Width, 1);
    EXPECT_EQ(def.SpriteLists[0][0].Height, 2);
    EXPECT_EQ(def.SpriteLists[1][0].Width, 3);
    EXPECT_EQ(def.SpriteLists[1][0].Height, 1);
    // Pixel at (2,1) of the 8-wide image: 1 + 2 + 8 = 11.
    EXPECT_EQ(def.SpriteLists[1][0].Pixels[0], 11);
    // A width of -3 held in 16 bits is 65533, far past the 8-pixel-wide image, so the cut is
    // fatal.
    fx.Write("card.def", DefValues({"0", "0", "0", "0", "1", "1", "sheet.pcx", "0", "0", "-3", "1", "0", "0", "0"}));
    EXPECT_EXIT(Read_TitleCard_Script("card.def", SCOPE_GAME, 0), testing::ExitedWithCode(1),
                FatalMessage("Sprite load attempted to read beyond the bounds of the loaded image"));

    // A missing script file is fatal, as is an index not below the table's size.
    EXPECT_EXIT(Read_TitleCard_Script("none.def", SCOPE_GAME, 0), testing::ExitedWithCode(1),
                FatalMessage("File \"none.def\" not found"));
    EXPECT_EXIT(Read_TitleCard_Script("card.def", SCOPE_GAME, 2), testing::ExitedWithCode(1),
                FatalMessage("Status object 2 read, but the table holds 2"));
}

// Clearing the act keeps zone and game objects; clearing the zone frees zone objects and resets
// the in-use count only while no level runs; clearing all frees everything even during a level.
TEST_F(StatFolders, ClearingAScopeFreesThatScopeOnly)
{
    // Every scope's object owns frames, texts, triggers and a compiled script, so that freeing
    // too much or too little shows under the address sanitizer.
    const Files full = {{"windows.lst", DefPairs({{"w", "w.txt"}})},
                        {"text.lst", "Name: t\nText: kept\n"},
                        {"sprites.lst", DefPairs({{"l", "l.txt"}})},
                        {"funcs.lst", DefPairs({{"f", "f.txt"}})},
                        {"w.txt", DefValues({"-1", "0", "0", "0", "0", "9", "9", "1", "0", "0", "0", "1", "1", "1", "h3", "0"})},
                        {"l.txt", DefValues({"1", "p.pcx", "0", "0", "2", "2"})},
                        {"p.pcx", CountingPcx(4, 4)},
                        {"f.txt", "#45: r10: 5\n# End\n"}};
    for (const std::string scope : {"", "zone1/", "zone1/act1/"}) {
        WriteObject(scope, "a", full);
        WriteObject(scope, "b", full);
        // Alias names differ per scope ("ga gb", "za", "aa" and x0, x6, x11 from the scope path
        // lengths), so no scope's names collide with another's.
        Types(scope, {{scope.empty() ? "ga gb" : scope == "zone1/" ? "za" : "aa", "a"}, {"x" + std::to_string(scope.size()), "b"}});
    }
    // Object pointers are set up so that Object[0] can be marked as a live object.
    Init_Object_Pointers();
    Load("", SCOPE_GAME);
    Load("zone1", SCOPE_ZONE);
    Load("zone1/act1", SCOPE_ACT);
    ASSERT_EQ(NumStatusObjects, 6);
    // One live object; the REG_OBJECTS_IN_USE checks below show when a clear resets the live
    // objects.
    Object[0]->Values[ObjValue_Type] = 9998;
    Registers[REG_OBJECTS_IN_USE] = 1;

    // While a level runs the live objects stay.
    Registers[REG_LEVEL_STATE] = 1;
    Clear_Act_Status_Objects();
    EXPECT_EQ(NumStatusObjects, 4);
    EXPECT_EQ(NumActStatusObjects, 0);
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 1);

    Registers[REG_LEVEL_STATE] = 0;
    Clear_Zone_Status_Objects();
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 0);
    ASSERT_EQ(NumStatusObjects, 2);
    EXPECT_EQ(NumGameStatusObjects, 2);
    EXPECT_EQ(NumZoneStatusObjects, 0);
    // The game objects' texts, key codes, frame pixels and scripts must remain readable after the
    // lower scopes were freed.
    for (int d = 0; d < 2; d++) {
        EXPECT_STREQ(Status_Objects[d].StatTexts[0], "kept");
        EXPECT_EQ(Status_Objects[d].Windows[0].Triggers[0].Combos[0].Keys[0], 131);
        EXPECT_EQ(Status_Objects[d].SpriteLists[0][0].Pixels[0], 1);
        EXPECT_EQ(Status_Objects[d].Scripts.Total_Count, 1);
    }

    Object[0]->Values[ObjValue_Type] = 9998;
    Registers[REG_OBJECTS_IN_USE] = 1;
    Registers[REG_LEVEL_STATE] = 1;
    // Clear_All frees the table even with REG_LEVEL_STATE set, and also resets the objects in use.
    Clear_All_Status_Objects();
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 0);
    EXPECT_EQ(Status_Objects, nullptr);
    EXPECT_EQ(NumStatusObjects, 0);
    EXPECT_EQ(NumGameStatusObjects, 0);
}

// The folders named "none" do not exist, yet the name pass counts their objects without a fatal
// error.
TEST_F(StatFolders, LimitsAndFoldersOutsideTheGameAreFatal)
{
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 250; i++)
        many.push_back({"o" + std::to_string(i), "none"});
    Types("", many);
    // 250 game + 6 zone = 256, one past the 255 limit; the message reports the running total, not
    // the zone's six.
    Types("zone1/", {{"z0", "none"}, {"z1", "none"}, {"z2", "none"}, {"z3", "none"}, {"z4", "none"}, {"z5", "none"}});
    Read_StatObj_Aliases(SCOPE_GAME);
    EXPECT_EQ(NumStatusObjects, 250);
    // The name pass reads types.lst from the current folder, so the zone's folder is entered by
    // hand.
    ASSERT_EQ(packchdir("zone1"), 1);
    // The death test runs in a child process, so this process still holds exactly the 250 game
    // objects afterwards.
    EXPECT_EXIT(Read_StatObj_Aliases(SCOPE_ZONE), testing::ExitedWithCode(1),
                FatalMessage("Number of Status Objects 256 out of range 0-255 in \"types.lst\""));

    // 256 window entries in one list exceed the 255 limit checked in the name pass.
    std::string windows;
    for (int i = 0; i < 256; i++)
        windows += "Name: w" + std::to_string(i) + "\nFile: w.txt\n";
    WriteObject("zone2/", "big", {{"windows.lst", windows}});
    Types("zone2/", {{"Big", "big"}});
    // Back to home first, because zone2 is a sibling of zone1, not a folder below it.
    ASSERT_EQ(packchdir(home), 1);
    ASSERT_EQ(packchdir("zone2"), 1);
    EXPECT_EXIT(Read_StatObj_Aliases(SCOPE_ZONE), testing::ExitedWithCode(1),
                FatalMessage("Number of Windows 256 out of range 0-255 in \"windows.lst\""));

    // A folder outside the game is never entered: skipped by the name pass, fatal in the contents.
    fx.Write("../outside/counters.lst", DefValues({"x"}));
    Types("zone3/", {{"Out", "../../../outside"}});
    ASSERT_EQ(packchdir(home), 1);
    ASSERT_EQ(packchdir("zone3"), 1);
    // The outside folder is skipped, so its counter "x" gets no alias, while the contents pass
    // stops on it.
    Read_StatObj_Aliases(SCOPE_ZONE);
    EXPECT_EQ(KindAlias("x", 29).first, -1);
    EXPECT_EXIT(Read_StatObj_File(SCOPE_ZONE), testing::ExitedWithCode(1),
                FatalMessage("Folder \"../../../outside\" not found"));
}

// What a live copy relies on is checked once the definition is read, in either form.
TEST_F(StatFolders, WindowsAndItemsThatALiveCopyCannotPlaceEndTheLoad)
{
    // A window with the given parent and no triggers.
    const auto window = [](const std::string &parent) {
        return DefValues({parent, "0", "0", "0", "0", "9", "9", "1", "0", "0", "0", "0"});
    };
    // 255 windows, one more than can be shown.
    std::string many;
    for (int i = 0; i < 255; i++)
        many += "Name: w" + std::to_string(i) + "\nFile: top.txt\n";
    struct Case {
        const char *name;
        Files files;
        std::string message;
    };
    // Each case makes object 1 ("Bad") fail after object 0 ("Good") loads. Good's second window
    // has window 0, an earlier one, as parent, and its item sits in window 1, which Good has.
    const Case cases[] = {
        {"255 windows", {{"windows.lst", many}, {"top.txt", window("-1")}},
         "Status object 1 has 255 windows, at most 254 can be shown"},
        {"a later parent",
         {{"windows.lst", DefPairs({{"a", "a.txt"}, {"b", "b.txt"}})}, {"a.txt", window("1")}, {"b.txt", window("-2")}},
         "Window 0 of status object 1 has parent window 1, which is neither a top window nor an earlier window"},
        {"its own parent", {{"windows.lst", DefPairs({{"a", "a.txt"}})}, {"a.txt", window("0")}},
         "Window 0 of status object 1 has parent window 0, which is neither a top window nor an earlier window"},
        {"an item in a window that is not there",
         {{"windows.lst", DefPairs({{"a", "a.txt"}})}, {"a.txt", window("-1")},
          {"objects.lst", DefPairs({{"ok", "ok.txt"}, {"lost", "lost.txt"}})},
          {"ok.txt", DefValues({"5", "0", "1", "0", "0", "0"})}, {"lost.txt", DefValues({"5", "0", "1", "1", "0", "0"})}},
         "Item 1 of status object 1 is placed in window 1, which status object 1 does not have"},
        {"the same in a single file",
         {{"legacy.def", DefValues({"0", "-1", "0", "0", "0", "0", "1", "5", "0", "1", "3", "0", "0", "0"})}},
         "Item 0 of status object 1 is placed in window 3, which status object 1 does not have"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own child process, so a fatal load leaves this process's table
        // untouched for the next case.
        EXPECT_EXIT(
            {
                WriteObject("", "good", {{"windows.lst", DefPairs({{"a", "a.txt"}, {"b", "b.txt"}})},
                                         {"a.txt", window("-2")}, {"b.txt", window("0")},
                                         {"objects.lst", DefPairs({{"i", "i.txt"}})},
                                         {"i.txt", DefValues({"5", "0", "1", "1", "0", "0"})}});
                WriteObject("", "bad", c.files);
                Types("", {{"Good", "good"}, {"Bad", "bad"}});
                Load("", SCOPE_GAME);
            },
            testing::ExitedWithCode(1), FatalMessage(c.message));
    }
    // The good one alone loads.
    WriteObject("", "good", {{"windows.lst", DefPairs({{"a", "a.txt"}, {"b", "b.txt"}})}, {"a.txt", window("-2")},
                             {"b.txt", window("0")}});
    // The listing is rewritten to name only Good, so the bad folder left on disk is never read.
    Types("", {{"Good", "good"}});
    Load("", SCOPE_GAME);
    EXPECT_EQ(NumStatusObjects, 1);
}

} // namespace
