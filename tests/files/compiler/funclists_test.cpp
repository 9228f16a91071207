#include "fatal_pattern.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "packfixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A listing of `count` functions named prefix0, prefix1, ... with sources "src/<name>.txt".
std::string Listing(const std::string &prefix, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "Name: " + prefix + std::to_string(i) + "\nFile: src/" + prefix + std::to_string(i) + ".txt\n";
    return text;
}

// The value and scope of an alias, or {-1, -1} when there is none.
std::pair<int, int> AliasOf(const std::string &name)
{
    int32_t at = FindAliasLocation(name.c_str(), NumAliases, AliasName);
    if (at < 0)
        return {-1, -1};
    EXPECT_EQ(AliasKind(AliasName[at]), 9) << name;
    return {AliasValue[at], AliasScope(AliasName[at])};
}

std::string Text(const char *text) { return text ? text : "(none)"; }

class FuncListings : public ::testing::Test {
protected:
    GameFolderFixture fx;
    void SetUp() override
    {
        fx.Write("funcs.lst", Listing("g", 10));
        fx.Write("zone1/funcs.lst", "; zone functions\n" + Listing("z", 2) + "Name: Sub Func\nFile: sub\\f.txt\n");
        fx.Write("zone1/act1/funcs.lst", Listing("a", 2));
        fx.Enter();
    }
    void Counts(int game, int zone, int act, int total)
    {
        EXPECT_EQ(GameFuncData.Game_Count, game);
        EXPECT_EQ(GameFuncData.Zone_Count, zone);
        EXPECT_EQ(GameFuncData.Act_Count, act);
        EXPECT_EQ(GameFuncData.Total_Count, total);
    }
    void ReadAllThree()
    {
        Read_Game_Func_Aliases();
        ASSERT_EQ(packchdir("zone1"), 1);
        Read_Zone_Func_Aliases();
        ASSERT_EQ(packchdir("act1"), 1);
        Read_Act_Func_Aliases();
    }
};

TEST_F(FuncListings, ZoneAndActFunctionsAreNumberedAfterTheGames)
{
    ReadAllThree();
    Counts(10, 3, 2, 15);
    EXPECT_EQ(CompileFuncID, 15);
    EXPECT_EQ(AliasOf("g0"), std::make_pair(0, 0));
    EXPECT_EQ(AliasOf("g9"), std::make_pair(9, 0));
    EXPECT_EQ(AliasOf("z0"), std::make_pair(10, 1));
    EXPECT_EQ(AliasOf("Sub Func"), std::make_pair(12, 1)) << "the whole name value is one name";
    EXPECT_EQ(AliasOf("a1"), std::make_pair(14, 2));
    for (uint32_t i = 1; i < NumAliases; i++)
        EXPECT_LT(strcmp(AliasName[i - 1], AliasName[i]), 0) << "the table stays sorted";

    const FuncEntry *e = GameFuncData.Entries;
    EXPECT_EQ(Text(e[0].Name), "g0");
    EXPECT_EQ(Text(e[0].Path), "/src/g0.txt");
    EXPECT_EQ(Text(e[11].Path), "/zone1/src/z1.txt");
    EXPECT_EQ(Text(e[12].Name), "Sub Func");
    EXPECT_EQ(Text(e[12].Path), "/zone1/sub/f.txt");
    EXPECT_EQ(Text(e[13].Path), "/zone1/act1/src/a0.txt");
    EXPECT_EQ(e[13].Count, 0);
    EXPECT_EQ(e[13].Instructions, nullptr);
}

TEST_F(FuncListings, PathsInTheArchiveUseItsFolders)
{
    fx.root.Write("src/zone1/funcs.lst", "Name: f\nFile: sub/f.txt\nName: d\nFile: C:..\\common\\d.txt\n");
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    ASSERT_EQ(packchdir("zone1"), 1);
    Read_Zone_Func_Aliases();
    Counts(0, 2, 0, 2);
    EXPECT_EQ(Text(GameFuncData.Entries[0].Path), "/zone1/sub/f.txt");
    EXPECT_EQ(Text(GameFuncData.Entries[1].Path), "//common/d.txt");
}

TEST_F(FuncListings, ANewZoneAfterTheOldOneWasDropped)
{
    ReadAllThree();
    // What the zone loader does first: drop the zone's and act's aliases and functions.
    Clear_Zone_Aliases();
    GameFuncData.Total_Count = GameFuncData.Game_Count;
    GameFuncData.Zone_Count = GameFuncData.Act_Count = 0;
    fx.Write("zone2/funcs.lst", Listing("y", 1) + Listing("z", 1));
    ASSERT_EQ(chdir(fx.game.c_str()), 0);
    ASSERT_EQ(packchdir("zone2"), 1);
    Read_Zone_Func_Aliases();
    Counts(10, 2, 0, 12);
    EXPECT_EQ(AliasOf("y0"), std::make_pair(10, 1));
    EXPECT_EQ(AliasOf("z0"), std::make_pair(11, 1));
    EXPECT_EQ(AliasOf("a0"), std::make_pair(-1, -1));
    EXPECT_EQ(Text(GameFuncData.Entries[10].Path), "/zone2/src/y0.txt");
}

TEST_F(FuncListings, WithoutNameListsOnlyTheCountsAreSet)
{
    NoAliases = 1;
    ReadAllThree();
    Counts(10, 3, 2, 15);
    EXPECT_EQ(NumAliases, 0u);
    for (int i = 0; i < 15; i++) {
        EXPECT_EQ(GameFuncData.Entries[i].Name, nullptr);
        EXPECT_EQ(GameFuncData.Entries[i].Path, nullptr);
    }
}

TEST_F(FuncListings, WhileAPackImageIsHeldNamesArePlainAliases)
{
    uint8_t held = 0;
    PackBuffer = &held;
    Read_Game_Func_Aliases();
    Counts(10, 0, 0, 10);
    EXPECT_EQ(AliasOf("g3"), std::make_pair(3, 0));
    EXPECT_EQ(GameFuncData.Entries[3].Name, nullptr);
    EXPECT_EQ(GameFuncData.Entries[3].Path, nullptr);
}

TEST_F(FuncListings, AMissingListingChangesNothing)
{
    Read_Game_Func_Aliases();
    fx.Write("bare/readme.txt", "");
    ASSERT_EQ(packchdir("bare"), 1);
    Read_Zone_Func_Aliases();
    Read_Act_Func_Aliases();
    Counts(10, 0, 0, 10);
    EXPECT_EQ(CompileFuncID, 10);
    EXPECT_EQ(NumAliases, 10u);
}

TEST_F(FuncListings, ANameMayRepeatAnAliasOfAnotherKind)
{
    AddAlias("z1", 500, 0, 0);
    Read_Game_Func_Aliases();
    ASSERT_EQ(packchdir("zone1"), 1);
    Read_Zone_Func_Aliases();
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < NumAliases; i++)
        if (strcmp(AliasName[i], "z1") == 0)
            values.push_back(AliasValue[i]);
    EXPECT_EQ(values, (std::vector<int32_t>{11, 500})) << "the listed name goes before the older one";
}

TEST_F(FuncListings, MoreFunctionsThanTheCountsHoldAreFatal)
{
    GameFuncData.Game_Count = GameFuncData.Total_Count = 65534;
    ASSERT_EQ(packchdir("zone1"), 1);
    EXPECT_EXIT(Read_Zone_Func_Aliases(), testing::ExitedWithCode(1),
                FatalMessage("65537 Functions listed in all, more than a function list can hold"));
}

} // namespace
