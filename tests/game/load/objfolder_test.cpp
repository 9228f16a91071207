// A scope's objects folder and "objects.def": the name pass and the load pass over both layouts
// and their mixing, scope numbering of game and zone types, the blank set of a missing bank file,
// a load pass that finds another type count, and names that leave the game folder.
#include "base/base.h"
#include "deffile_fixture.h"
#include "demoart.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Tokens = std::vector<std::string>;

// The value and scope of the alias of that kind, or {-1, -1}.
std::pair<int, int> Alias(const std::string &name, uint8_t kind)
{
    for (uint32_t i = 0; i < NumAliases; i++)
        if (name == AliasName[i] && AliasKind(AliasName[i]) == kind)
            return {AliasValue[i], AliasScope(AliasName[i])};
    return {-1, -1};
}

// The tokens of a type entry: priority, no rule or flags, mover and drawer scripts 0 when `scripts`,
// the spawn strings and sprite sets as given, no animations, sounds, types or value lists.
Tokens Type_Tokens(int priority, const Tokens &spawns = {}, const Tokens &sets = {}, bool scripts = false)
{
    Tokens t = {std::to_string(priority), std::to_string(spawns.size()), "0", "none"};
    for (int b = 0; b < 6; b++) {
        t.push_back("0");
        t.push_back(scripts && b < 2 ? "0" : "65535");
    }
    t.insert(t.end(), spawns.begin(), spawns.end());
    t.push_back(std::to_string(sets.size()));
    t.insert(t.end(), sets.begin(), sets.end());
    for (int list = 0; list < 4; list++)
        t.push_back("0");
    return t;
}

// A packed sprite file of `frames` frames of 2 x 1 pixels.
std::string Packed(int frames)
{
    std::vector<SpriteArt> arts(static_cast<size_t>(frames));
    for (SpriteArt &art : arts) {
        art.width = 2;
        art.height = 1;
        art.pixels = {1, 2};
    }
    std::string bytes;
    EXPECT_EQ(Pack_Sprite_File(arts, bytes), "");
    return bytes;
}

// A bank file of the sets: a big-endian set count, then each packed file without its two unused
// bytes.
std::string Bank(const std::vector<int> &sets)
{
    std::string bytes = {char(0), char(sets.size())};
    for (int frames : sets)
        bytes += Packed(frames).substr(2);
    return bytes;
}

class ObjectFolder : public GameFileTest {
public:
    void SetUp() override
    {
        GameFileTest::SetUp();
        Num_Registers = 256;
        Clear_Game_Objects();
    }
    void TearDown() override { Clear_Game_Objects(); }

    // Both passes of the scope in the current folder.
    static void Load(uint8_t scope, const char *name = "objects.def")
    {
        PreRead_Object_Types(scope);
        Read_Object_File(name, scope);
        Freshen_Object_AniFunc_Pointers();
    }

    // The new layout in `folder`: one type file per entry of `types`, named by `names`.
    void Listed_Types(const std::string &folder, const std::vector<Tokens> &types, const Tokens &names)
    {
        Pairs pairs;
        for (size_t k = 0; k < types.size(); k++) {
            const std::string file = "t" + std::to_string(k) + ".def";
            fx.Write(folder + "/objects/" + file, DefValues(types[k]));
            pairs.push_back({names[k], file});
        }
        fx.Write(folder + "/objects/types.lst", DefPairs(pairs));
    }

    // An old layout file: the sprite token (none when empty), the script sections, the types.
    static std::string Old_Layout(const std::string &sprites, int sections, const std::vector<Tokens> &types)
    {
        Tokens t;
        if (!sprites.empty())
            t.push_back(sprites);
        for (int s = 0; s < sections; s++) {
            t.push_back("0");
            t.push_back("0");
        }
        t.push_back(std::to_string(types.size()));
        for (const Tokens &type : types)
            t.insert(t.end(), type.begin(), type.end());
        return DefValues(t);
    }
};

TEST_F(ObjectFolder, NoFolderAndNoneLoadNothing)
{
    Load(0, "NONE");
    EXPECT_EQ(Num_EnemyDefs, 0);
    EXPECT_EQ(Num_Art_Pointers, 0);
    EXPECT_EQ(MoverFuncsData.Total_Count, 0);
    EXPECT_EQ(DrawerFuncsData.Total_Count, 0);
}

TEST_F(ObjectFolder, ListingsGiveEntriesInPairsAndEveryWordOfATypeNameIsAName)
{
    // Three parameter lines: the odd last one is no entry.
    fx.Write("objects/t0.def", DefValues(Type_Tokens(7)));
    fx.Write("objects/types.lst", "Names: Ring  Gold_Ring\tBling\nFile: t0.def\nNames: Odd\n");
    Load(0);
    ASSERT_EQ(Num_EnemyDefs, 1);
    EXPECT_EQ(Num_Game_EnemyDefs, 1);
    EXPECT_EQ(EnemyDefs[0].Priority, 7);
    for (const char *name : {"Ring", "Gold_Ring", "Bling"})
        EXPECT_EQ(Alias(name, 25), std::make_pair(0, 0)) << name;
    EXPECT_EQ(Alias("Odd", 25), std::make_pair(-1, -1));
}

TEST_F(ObjectFolder, ZoneTypesAreNumberedAfterTheGamesAndAZoneReloadKeepsThem)
{
    Listed_Types(".", {Type_Tokens(0), Type_Tokens(1), Type_Tokens(2), Type_Tokens(3), Type_Tokens(4)},
                 {"G0", "G1", "G2", "G3", "G4"});
    Listed_Types("zone", {Type_Tokens(10, {"z0"}), Type_Tokens(11)}, {"Z0", "Z1"});
    Load(0);
    for (int reload = 0; reload < 2; reload++) {
        SCOPED_TRACE(reload);
        Clear_Zone_Objects();
        ASSERT_TRUE(packchdir("zone"));
        Load(1, "NONE");
        packchdir("/");
        ASSERT_EQ(Num_EnemyDefs, 7);
        EXPECT_EQ(Num_Game_EnemyDefs, 5);
        EXPECT_EQ(Num_Zone_EnemyDefs, 2);
        EXPECT_EQ(Alias("Z0", 25), std::make_pair(5, 1));
        EXPECT_EQ(Alias("Z1", 25), std::make_pair(6, 1));
        EXPECT_EQ(Alias("G4", 25), std::make_pair(4, 0));
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(EnemyDefs[k].Priority, k);
        EXPECT_EQ(EnemyDefs[5].Priority, 10);
        EXPECT_EQ(EnemyDefs[6].Priority, 11);
    }
}

// Script lists in "objects" without "types.lst": their names come from the folder, the sprite sets,
// the other lists and the types from "objects.def".
TEST_F(ObjectFolder, AFolderWithoutTypesMixesWithTheOldFile)
{
    fx.Write("objects/move.txt", "#45: r1: 1\n");
    fx.Write("objects/funcmove.lst", DefPairs({{"Walk Stroll", "move.txt"}}));
    fx.Write("bank.spr", Bank({2}));
    fx.Write("objects.def", Old_Layout("bank.spr", 6, {Type_Tokens(3, {"X", "7"}, {"0"}, true)}));
    Load(0);
    EXPECT_EQ(Alias("Walk", 11), std::make_pair(0, 0));
    EXPECT_EQ(Alias("Stroll", 11), std::make_pair(0, 0));
    EXPECT_EQ(MoverFuncsData.Total_Count, 1);
    EXPECT_EQ(MoverFuncsData.Entries[0].Count, 2u);
    ASSERT_EQ(Num_Art_Pointers, 1);
    EXPECT_EQ(Num_Art_Frames[0], 2);
    EXPECT_EQ(Alias("Sprite_000", 24), std::make_pair(0, 0));
    ASSERT_EQ(Num_EnemyDefs, 1);
    EXPECT_EQ(EnemyDefs[0].Priority, 3);
    EXPECT_EQ(EnemyDefs[0].Mover_Script, 0);
    ASSERT_EQ(EnemyDefs[0].Num_Sprite_Sets, 1);
    EXPECT_EQ(EnemyDefs[0].Sprite_Sets[0], ObjectArt[0]);
}

// The same types, sets and scripts written in either layout load the same tables.
TEST_F(ObjectFolder, BothLayoutsLoadTheSameTypesSetsAndLists)
{
    const std::vector<Tokens> types = {Type_Tokens(4, {"X+2", "Y", "*0"}, {"1"}, true),
                                       Type_Tokens(9, {"R1"}, {"0", "1"}, false)};
    struct Loaded {
        std::vector<int> priorities, frames, set_sizes;
        std::vector<std::string> spawns;
        std::vector<int> movers, drawers;
        int move_count = 0, draw_count = 0;
    };
    auto snapshot = [] {
        Loaded l;
        for (uint32_t k = 0; k < Num_Art_Pointers; k++)
            l.frames.push_back(Num_Art_Frames[k]);
        for (uint32_t t = 0; t < Num_EnemyDefs; t++) {
            const EnemyDef &d = EnemyDefs[t];
            l.priorities.push_back(d.Priority);
            l.movers.push_back(d.Mover_Script);
            l.drawers.push_back(d.Drawer_Script);
            for (uint32_t s = 0; s < d.Num_Spawn_Strings; s++)
                l.spawns.push_back(d.Spawn_Strings[s]);
            for (uint32_t s = 0; s < d.Num_Sprite_Sets; s++)
                l.set_sizes.push_back(d.Sprite_Set_Sizes[s]);
        }
        l.move_count = MoverFuncsData.Total_Count;
        l.draw_count = DrawerFuncsData.Total_Count;
        return l;
    };
    // Scripts come from the folder in both games; the old file has the other five sections.
    for (const char *game : {"new", "old"}) {
        fx.Write(std::string(game) + "/objects/move.txt", "#45: r1: 1\n");
        fx.Write(std::string(game) + "/objects/draw.txt", "#45: r2: 2\n");
        fx.Write(std::string(game) + "/objects/funcmove.lst", DefPairs({{"Mover", "move.txt"}}));
        fx.Write(std::string(game) + "/objects/funcdraw.lst", DefPairs({{"Drawer", "draw.txt"}}));
    }
    fx.Write("new/objects/a.spr", Packed(1));
    fx.Write("new/objects/b.spr", Packed(3));
    fx.Write("new/objects/sprites.lst", DefPairs({{"SetA", "a.spr"}, {"SetB", "b.spr"}}));
    Listed_Types("new", types, {"First", "Second"});
    fx.Write("old/bank.spr", Bank({1, 3}));
    fx.Write("old/objects.def", Old_Layout("bank.spr", 5, types));

    ASSERT_TRUE(packchdir("new"));
    Load(0);
    const Loaded listed = snapshot();
    EXPECT_EQ(Alias("SetB", 24), std::make_pair(1, 0));
    EXPECT_NE(std::string(ObjectArtFileNames[1]).find("objects/b.spr"), std::string::npos);
    Clear_Game_Objects();
    ASSERT_TRUE(packchdir("/old"));
    Load(0);
    const Loaded old = snapshot();
    packchdir("/");

    EXPECT_EQ(listed.frames, (std::vector<int>{1, 3}));
    EXPECT_EQ(listed.priorities, (std::vector<int>{4, 9}));
    EXPECT_EQ(listed.spawns, (std::vector<std::string>{"X+2", "Y", "*0", "R1"}));
    EXPECT_EQ(listed.set_sizes, (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(listed.move_count, 1);
    EXPECT_EQ(listed.frames, old.frames);
    EXPECT_EQ(listed.priorities, old.priorities);
    EXPECT_EQ(listed.spawns, old.spawns);
    EXPECT_EQ(listed.set_sizes, old.set_sizes);
    EXPECT_EQ(listed.movers, old.movers);
    EXPECT_EQ(listed.drawers, old.drawers);
    EXPECT_EQ(listed.move_count, old.move_count);
    EXPECT_EQ(listed.draw_count, old.draw_count);
}

TEST_F(ObjectFolder, ASpriteTokenZeroAsksForABankFileAndGetsTheBlankSet)
{
    fx.Write("objects.def", Old_Layout("0", 7, {}));
    Load(0);
    ASSERT_EQ(Num_Art_Pointers, 1);
    EXPECT_EQ(Num_Art_Frames[0], 1);
    EXPECT_EQ(ObjectArt[0][0].Width, 1);
    EXPECT_EQ(LastMessage(), "Creating one Game set with a blank frame");
}

// The name pass counts "objects.def"; a definition naming another file with another count loads
// only the types both agree on and says so.
TEST_F(ObjectFolder, AnOldFileWithAnotherTypeCountIsReadAsFarAsBothAgree)
{
    fx.Write("objects.def", Old_Layout("0", 7, {Type_Tokens(1), Type_Tokens(2)}));
    fx.Write("sub/other.def", Old_Layout("0", 7, {Type_Tokens(5)}));
    PreRead_Object_Types(0);
    Read_Object_File("C:\\sub\\other.def", 0);
    ASSERT_EQ(Num_EnemyDefs, 2);
    EXPECT_EQ(EnemyDefs[0].Priority, 5);
    EXPECT_EQ(EnemyDefs[1].Priority, 0);
    EXPECT_EQ(EnemyDefs[1].Num_Spawn_Strings, 0u);
    EXPECT_EQ(LastMessage(), "other.def holds 1 object types, 2 were counted");
}

TEST_F(ObjectFolder, NamesOutsideTheGameFolderAreNotFound)
{
    fx.Write("objects.def", Old_Layout("0", 7, {}));
    fx.Write("../outside.def", Old_Layout("0", 7, {}));
    EXPECT_EXIT(Read_Object_File("../outside.def", 0), testing::ExitedWithCode(1),
                FatalMessage("File \"outside.def\" not found"));
    fx.Write("objects/types.lst", DefPairs({{"Far", "../../outside.def"}}));
    EXPECT_EXIT(Load(0), testing::ExitedWithCode(1), FatalMessage("../../outside.def not found"));
}

TEST_F(ObjectFolder, EveryWordOfANameFieldIsAnAliasAndJoinsTheEntrysNameList)
{
    SpawnNameList lists[2] = {};
    Tokens_To_Alias_Names("\t Speed  Pace\tRate ", 1, 8, 2, lists);
    ASSERT_EQ(lists[1].Count, 3);
    EXPECT_EQ(lists[0].Count, 0);
    const char *const words[] = {"Speed", "Pace", "Rate"};
    for (int w = 0; w < 3; w++) {
        EXPECT_STREQ(lists[1].Names[w], words[w]);
        EXPECT_EQ(Alias(words[w], 8), std::make_pair(1, 2));
    }
    std::free(lists[1].Names);
    Tokens_To_Alias_Names("   ", 0, 8, 0, lists);
    EXPECT_EQ(lists[0].Count, 0);
}

TEST_F(ObjectFolder, AmbiguousScriptReportPostsItsFourMessages)
{
    BadScriptFunc("Mover", 1, 12, 3);
    std::vector<std::string> last;
    for (int i = MESSAGE_LINES - 4; i < MESSAGE_LINES; i++)
        last.emplace_back(MessageStrings[i]);
    EXPECT_EQ(last, (std::vector<std::string>{"Ambiguous Script Mover Func", "Zone Obj 12 refernces Func \"3\"",
                                               "Defaulting to Zone Mover Func 3", "Please use G/Z/A tags here"}));
}

} // namespace
