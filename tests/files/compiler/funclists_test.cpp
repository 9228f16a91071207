/*
 * Tests the passes that read function listings of "Name:" and "File:" pairs. A listing at game,
 * zone or act level numbers its functions after those already counted, records the counts in the
 * list's FuncMeta, adds each name as an alias with the list's kind and a scope for its level, and
 * stores the source path resolved from the game folder root. Load_FuncsList later compiles the
 * entries of one level, and RunFunction runs one compiled entry through a scheduler and reads back
 * register 10. Fatal cases cover a function total above what a list holds, a missing source and
 * the old inline definition form.
 */
#include "base/sys.h"
#include "fatal_pattern.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "packfixture.h"
#include "compile_fixture.h"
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
    // A negative location means the name is not an alias; every function name found this way must
    // be of kind 9.
    int32_t at = FindAliasLocation(name.c_str(), NumAliases, AliasName);
    if (at < 0)
        return {-1, -1};
    EXPECT_EQ(AliasKind(AliasName[at]), 9) << name;
    return {AliasValue[at], AliasScope(AliasName[at])};
}

// Maps a missing string to "(none)" so a null Name or Path shows up as a readable mismatch.
std::string Text(const char *text) { return text ? text : "(none)"; }

class FuncListings : public ::testing::Test {
protected:
    GameFolderFixture fx;
    void SetUp() override
    {
        // Ten game functions, three zone ones (one name with a space and a backslash path) and two
        // act ones, entered from the game folder.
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
    // The order matters: zone numbers follow the game count and act numbers follow both, and each
    // packchdir goes one folder deeper.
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
    // Game functions take 0 to 9, zone ones 10 to 12 and act ones 13 and 14, leaving CompileFuncID
    // at 15.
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
    // Paths are rooted at the game folder with backslashes turned into slashes.
    EXPECT_EQ(Text(e[0].Path), "/src/g0.txt");
    EXPECT_EQ(Text(e[11].Path), "/zone1/src/z1.txt");
    EXPECT_EQ(Text(e[12].Name), "Sub Func");
    EXPECT_EQ(Text(e[12].Path), "/zone1/sub/f.txt");
    EXPECT_EQ(Text(e[13].Path), "/zone1/act1/src/a0.txt");
    // The listing pass only names functions; records are compiled later, so the count and
    // instruction table are still empty.
    EXPECT_EQ(e[13].Count, 0);
    EXPECT_EQ(e[13].Instructions, nullptr);
}

TEST_F(FuncListings, PathsInTheArchiveUseItsFolders)
{
    // The listing holds a drive-prefixed path with "..", which ends up as "//common/d.txt".
    fx.root.Write("src/zone1/funcs.lst", "Name: f\nFile: sub/f.txt\nName: d\nFile: C:..\\common\\d.txt\n");
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    ASSERT_EQ(packchdir("zone1"), 1);
    Read_Zone_Func_Aliases();
    // Only the zone listing is read into a fresh list, so both functions are zone functions
    // numbered from 0.
    Counts(0, 2, 0, 2);
    EXPECT_EQ(Text(GameFuncData.Entries[0].Path), "/zone1/sub/f.txt");
    EXPECT_EQ(Text(GameFuncData.Entries[1].Path), "//common/d.txt");
}

TEST_F(FuncListings, ANewZoneAfterTheOldOneWasDropped)
{
    ReadAllThree();
    // What the zone loader does first: drop the zone's and act's aliases and functions.
    Clear_Zone_Aliases();
    // The game count stays, and the total is cut back to it so the new zone numbers start again at
    // 10.
    GameFuncData.Total_Count = GameFuncData.Game_Count;
    GameFuncData.Zone_Count = GameFuncData.Act_Count = 0;
    fx.Write("zone2/funcs.lst", Listing("y", 1) + Listing("z", 1));
    ASSERT_TRUE(SysChangeFolder(fx.game.c_str()));
    ASSERT_EQ(packchdir("zone2"), 1);
    Read_Zone_Func_Aliases();
    Counts(10, 2, 0, 12);
    EXPECT_EQ(AliasOf("y0"), std::make_pair(10, 1));
    EXPECT_EQ(AliasOf("z0"), std::make_pair(11, 1));
    // The act's aliases went with the zone's, so a0 no longer resolves.
    EXPECT_EQ(AliasOf("a0"), std::make_pair(-1, -1));
    EXPECT_EQ(Text(GameFuncData.Entries[10].Path), "/zone2/src/y0.txt");
}

TEST_F(FuncListings, WithoutNameListsOnlyTheCountsAreSet)
{
    NoAliases = 1;
    ReadAllThree();
    Counts(10, 3, 2, 15);
    // Counts are kept but no alias is made, and no name or path is stored.
    EXPECT_EQ(NumAliases, 0u);
    for (int i = 0; i < 15; i++) {
        EXPECT_EQ(GameFuncData.Entries[i].Name, nullptr);
        EXPECT_EQ(GameFuncData.Entries[i].Path, nullptr);
    }
}

TEST_F(FuncListings, WhileAPackImageIsHeldNamesArePlainAliases)
{
    // The byte behind PackBuffer is never filled by the test.
    uint8_t held = 0;
    PackBuffer = &held;
    Read_Game_Func_Aliases();
    Counts(10, 0, 0, 10);
    EXPECT_EQ(AliasOf("g3"), std::make_pair(3, 0));
    // The name is still an alias, but the entry keeps no name or path.
    EXPECT_EQ(GameFuncData.Entries[3].Name, nullptr);
    EXPECT_EQ(GameFuncData.Entries[3].Path, nullptr);
}

TEST_F(FuncListings, AMissingListingChangesNothing)
{
    Read_Game_Func_Aliases();
    // The folder exists but holds no listing, so the zone and act passes change neither counts,
    // CompileFuncID nor aliases.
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
    // An alias z1 of kind 0 already exists before the listings are read.
    AddAlias("z1", 500, 0, 0);
    Read_Game_Func_Aliases();
    ASSERT_EQ(packchdir("zone1"), 1);
    Read_Zone_Func_Aliases();
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < NumAliases; i++)
        if (strcmp(AliasName[i], "z1") == 0)
            values.push_back(AliasValue[i]);
    // Both z1 aliases stay; the listed one, value 11, sorts ahead of the older value 500.
    EXPECT_EQ(values, (std::vector<int32_t>{11, 500})) << "the listed name goes before the older one";
}

TEST_F(FuncListings, MoreFunctionsThanTheCountsHoldAreFatal)
{
    // 65534 functions already counted plus the zone's 3 gives the 65537 in the message.
    GameFuncData.Game_Count = GameFuncData.Total_Count = 65534;
    ASSERT_EQ(packchdir("zone1"), 1);
    EXPECT_EXIT(Read_Zone_Func_Aliases(), testing::ExitedWithCode(1),
                FatalMessage("65537 Functions listed in all, more than a function list can hold"));
}

// ---------------------------------------------------------------------------
// Script lists of any kind: the name pass, the load pass and the old inline form.
// ---------------------------------------------------------------------------

// A function that sets register 10 to `value`.
std::string SetsRegister(int value) { return "#45: r10: " + std::to_string(value) + "\n# End\n"; }

// The value and scope of the alias of `kind`, or {-1, -1} when there is none.
std::pair<int, int> KindAlias(const std::string &name, uint8_t kind)
{
    // Names may repeat across kinds, so the match needs both the name and the kind.
    for (uint32_t i = 0; i < NumAliases; i++)
        if (name == AliasName[i] && AliasKind(AliasName[i]) == kind)
            return {AliasValue[i], AliasScope(AliasName[i])};
    return {-1, -1};
}

// Runs function `s` of the list once in a scheduler of its own and returns register 10.
int32_t RunFunction(FuncMeta &list, uint16_t s)
{
    // Register 10 is set to -1 first so that a function that never ran cannot pass for one that
    // wrote 0.
    Registers[REG_TRACKER_EVENT] = -1;
    FuncStruct fs{};
    fs.HandlerTable = GameFuncs.data();
    fs.FunctionList = list.Entries;
    fs.FunctionCount = list.Total_Count;
    CurrFuncStruct = &fs;
    // The scheduler is set up, asked to call function s, run for one pass and destroyed, all on
    // the test's own FuncStruct.
    Func_InitFuncStruct();
    Func_CallFunction(s);
    Process_Funcs();
    Func_DestroyFuncStruct();
    return Registers[REG_TRACKER_EVENT];
}

class ScriptLists : public ::testing::Test {
protected:
    GameFolderFixture fx;
    // Three hundred zeroed registers stand behind the global Registers pointer, which TearDown
    // clears so it is not left pointing at freed storage.
    std::vector<int32_t> registers = std::vector<int32_t>(300, 0);
    void SetUp() override
    {
        Registers = registers.data();
        fx.Write("funcmove.lst", Listing("g", 3));
        for (int i = 0; i < 3; i++)
            fx.Write("src/g" + std::to_string(i) + ".txt", SetsRegister(i));
        // The zone listing has a two-word name and a source reached through "..".
        fx.Write("zone1/funcmove.lst", "Name: Walk Run\nFile: src/walk.txt\nName: Stand\nFile: ..\\src\\g1.txt\n");
        fx.Write("zone1/src/walk.txt", SetsRegister(30));
        fx.Enter();
    }
    void TearDown() override { Registers = nullptr; }
};

TEST_F(ScriptLists, ZoneScriptsAreNumberedAfterTheGamesAndEveryWordIsAName)
{
    // The listing is read first for the game level and then, inside zone1, for the zone level,
    // both with alias kind 11.
    Read_Func_Aliases("funcmove.lst", &MoverFuncsData, 0, 11);
    ASSERT_EQ(packchdir("zone1"), 1);
    Read_Func_Aliases("funcmove.lst", &MoverFuncsData, 1, 11);
    EXPECT_EQ(MoverFuncsData.Game_Count, 3);
    EXPECT_EQ(MoverFuncsData.Zone_Count, 2);
    EXPECT_EQ(MoverFuncsData.Total_Count, 5);
    EXPECT_EQ(KindAlias("g2", 11), std::make_pair(2, 0));
    EXPECT_EQ(KindAlias("Walk", 11), std::make_pair(3, 1));
    // Here every word of "Walk Run" becomes its own alias of function 3, unlike GameFuncData,
    // where "Sub Func" is a single name.
    EXPECT_EQ(KindAlias("Run", 11), std::make_pair(3, 1));
    EXPECT_EQ(KindAlias("Stand", 11), std::make_pair(4, 1));
    EXPECT_EQ(Text(MoverFuncsData.Entries[3].Name), "Walk Run");
    EXPECT_EQ(Text(MoverFuncsData.Entries[3].Path), "/zone1/src/walk.txt");
    EXPECT_EQ(Text(MoverFuncsData.Entries[4].Path), "//src/g1.txt") << "as ExpandPath resolves \"..\"";

    // Loading for the zone level compiles entries 3 and 4; entry 4 runs g1.txt and so sets
    // register 10 to 1.
    Load_FuncsList("funcmove.lst", &MoverFuncsData, 1);
    EXPECT_EQ(MoverFuncsData.Entries[0].Instructions, nullptr) << "only the zone's scripts compile";
    EXPECT_EQ(RunFunction(MoverFuncsData, 3), 30);
    EXPECT_EQ(RunFunction(MoverFuncsData, 4), 1);
    EXPECT_EQ(CurrFuncMeta, nullptr);
}

TEST_F(ScriptLists, AZoneWithoutScriptsCompilesNothing)
{
    Read_Func_Aliases("funcmove.lst", &MoverFuncsData, 0, 11);
    fx.Write("zone2/readme.txt", "");
    ASSERT_EQ(packchdir("zone2"), 1);
    // zone2 has no listing, so the zone pass adds nothing and the total stays at the 3 game
    // functions.
    Read_Func_Aliases("funcmove.lst", &MoverFuncsData, 1, 11);
    EXPECT_EQ(MoverFuncsData.Total_Count, 3);
    Load_FuncsList("funcmove.lst", &MoverFuncsData, 1);
    for (int s = 0; s < 3; s++)
        EXPECT_EQ(MoverFuncsData.Entries[s].Instructions, nullptr);
    // Loading with 4 compiles the game entries, so function 2 now runs and sets register 10 to 2.
    Load_FuncsList("funcmove.lst", &MoverFuncsData, 4);
    EXPECT_EQ(RunFunction(MoverFuncsData, 2), 2);
}

TEST_F(ScriptLists, AppendedListingsCompileInTheOrderTheyWereNamed)
{
    fx.Write("zone1/more.lst", "Name: Jump\nFile: src/walk.txt\n");
    ASSERT_EQ(packchdir("zone1"), 1);
    // Both listings are read at level 3 with kind 10; Jump comes after Walk Run (0) and Stand (1),
    // so it is numbered 2 with scope 0.
    Read_Func_Aliases("funcmove.lst", &PlayerFuncsData, 3, 10);
    Read_Func_Aliases("more.lst", &PlayerFuncsData, 3, 10);
    EXPECT_EQ(KindAlias("Jump", 10), std::make_pair(2, 0));
    // Total_Count is cleared before loading; compiling the two listings in the order they were
    // named raises it back to 3.
    PlayerFuncsData.Total_Count = 0;
    Load_FuncsList("funcmove.lst", &PlayerFuncsData, 3);
    Load_FuncsList("more.lst", &PlayerFuncsData, 3);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 3);
    // Function 2 is Jump, whose source is walk.txt, so it sets register 10 to 30.
    EXPECT_EQ(RunFunction(PlayerFuncsData, 2), 30);
}

TEST_F(ScriptLists, MissingSourcesAndListsPastTheirNumbersAreFatal)
{
    fx.Write("gone.lst", "Name: Gone\nFile: src/gone.txt\n");
    // Naming the function works without its source; only the load pass needs the file, and it
    // exits with the stored path.
    Read_Func_Aliases("gone.lst", &DrawerFuncsData, 0, 12);
    const std::string path = Text(DrawerFuncsData.Entries[0].Path);
    EXPECT_EXIT(Load_FuncsList("gone.lst", &DrawerFuncsData, 0), testing::ExitedWithCode(1),
                FatalMessage(path + " not found"));

    // One function more on top of 65535 gives the 65536 in the message.
    DrawerFuncsData.Total_Count = 65535;
    EXPECT_EXIT(Read_Func_Aliases("gone.lst", &DrawerFuncsData, 3, 12), testing::ExitedWithCode(1),
                FatalMessage("65536 Functions listed in all, more than a function list can hold"));
}

TEST_F(ScriptLists, OldSingleFormCompilesFromTheDefinitionFile)
{
    // The old form announces the function count and then holds each function's source inline, one
    // after another.
    fx.Write("objects.def", "Functions: 2\n" + SetsRegister(5) + SetsRegister(6));
    BFile f{};
    ASSERT_TRUE(bopen("objects.def", &f));
    Load_FuncsList_Old(&f, &CollisionFuncsData, 0, 0);
    bclose(&f);
    EXPECT_EQ(CollisionFuncsData.Total_Count, 2);
    // Inline functions get generated names like Func_1 and take the definition file itself as
    // their path.
    EXPECT_EQ(Text(CollisionFuncsData.Entries[1].Name), "Func_1");
    EXPECT_EQ(Text(CollisionFuncsData.Entries[1].Path), "/./objects.def");
    EXPECT_EQ(RunFunction(CollisionFuncsData, 0), 5);
    EXPECT_EQ(RunFunction(CollisionFuncsData, 1), 6);
}

// One old multi-file case: the level mode, the announced function count and the expected fatal
// message.
struct OldFormCase {
    uint8_t mode;
    std::string announced;
    std::string message;
};

TEST_F(ScriptLists, OldMultiFileFormChecksTheAnnouncedCount)
{
    // The two files announce 2 functions each, so 4 are loaded in all.
    fx.Write("old/one.txt", "Count: 2\n" + SetsRegister(1) + SetsRegister(2));
    fx.Write("two.txt", "Count: 2\n" + SetsRegister(3) + SetsRegister(4));
    // Announcing more than the 4 loaded fails after loading, announcing fewer fails during it, and
    // the mode picks the Game, Zone or Act wording.
    const OldFormCase cases[] = {
        {0, "5", "5 Game Functions allocated by Object Def\nOnly 4 were defined and loaded"},
        {0, "3", "3 Game Functions allocated by Object Def\nCurrent file attempts to load a total of 4"},
        {1, "5", "5 Zone Functions allocated by Object Def\nOnly 4 were defined and loaded"},
        {2, "3", "3 Act Functions allocated by Object Def\nCurrent file attempts to load a total of 4"},
    };
    for (const OldFormCase &c : cases) {
        fx.Write("objects.def", "Functions: " + c.announced + "\nFiles: 2\nFile: old/one.txt\nFile: two.txt\n");
        // The list is preset to one existing game function before each case.
        ProjectileCollisionFuncsData.Game_Count = ProjectileCollisionFuncsData.Total_Count = 1;
        ProjectileCollisionFuncsData.Zone_Count = 0;
        BFile f{};
        ASSERT_TRUE(bopen("objects.def", &f));
        EXPECT_EXIT(Load_FuncsList_Old(&f, &ProjectileCollisionFuncsData, c.mode, 1), testing::ExitedWithCode(1),
                    FatalMessage(c.message));
        bclose(&f);
    }

    fx.Write("objects.def", "Functions: 4\nFiles: 2\nFile: old/one.txt\nFile: two.txt\n");
    BFile f{};
    ASSERT_TRUE(bopen("objects.def", &f));
    Load_FuncsList_Old(&f, &ProjectileCollisionFuncsData, 0, 1);
    bclose(&f);
    // Records land at 0 to 3 in file order: entry 1 is the second function of one.txt (register 10
    // = 2) and entry 3 the second of two.txt (4).
    EXPECT_EQ(Text(ProjectileCollisionFuncsData.Entries[1].Path), "/old/./one.txt");
    EXPECT_EQ(RunFunction(ProjectileCollisionFuncsData, 1), 2);
    EXPECT_EQ(RunFunction(ProjectileCollisionFuncsData, 3), 4);
    char folder[512];
    packgetcwd(folder, sizeof folder);
    // Reading one.txt meant entering old/, so the current folder must be back at the root
    // afterwards.
    EXPECT_STREQ(folder, "/") << "back in the definition's folder";
}

} // namespace
