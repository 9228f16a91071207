/*
 * Tests zone and act loading: Read_Game_File loads the game scope, Read_Zone_File the zone named
 * by REG_ZONE_TO_RUN, and Read_Act_Data the act named by REG_ACT_TO_RUN. Each scope's functions,
 * texts, fonts, status objects and aliases come after those of the scopes above it. A zone comes
 * either as one zone.def holding every act, or as a folder of listings with one actN folder per
 * act. Snapshot captures an act's state so that both forms, and a game packed into an archive, can
 * be compared. Further tests cover folder naming, reloads, bank-relative function references,
 * debug lists, loads started from running functions and fatal exits.
 */
#include "CommonIO/CommonIO.h"
#include "base/sys.h"
#include "brask/brask.h"
#include "fatal_pattern.h"
#include "gameload_fixture.h"
#include "files/files.h"
#include "game/game.h"
#include "game/flow/flow.h"
#include "game/load/gameload.h"
#include "objects/objects.h"
#include "packfixture.h"
#include "pcx_bytes.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Each function is one instruction storing value in register 10 plus the end, so Snapshot shows it
// as {2, 45, 10, value}; the value tells which source file it came from.
std::string SetsRegister10(int value)
{
    return "#45: r10: " + std::to_string(value) + "\n# End\n";
}

// The game: one text, one font and two functions (Start 0, Tick 1), starting in zone 3.
Files Game()
{
    // Start and Tick are game functions 0 and 1, so zone functions start at 2 and, when the zone
    // has one, act functions start at 3.
    return {
        {"keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Fire\nKey: 31\n"},
        {"game.def", "Zone: 3\nAct: 0\nP1: 0\nP2: 0\nRegisters: 3\nMusic: NONE\nEffects: NONE\nConstants: 0\n"
                     "Variables: 0\nCharacter functions: NONE\nCharacters: 0\nObject types: NONE\n"
                     "Status objects: 0\n"},
        {"text.lst", "Names: title\nText: Game title\n"},
        {"fonts.lst", "Names: Digits\nFile: fonts/digits.fnt\n"},
        {"fonts/glyphs.pcx", Pcx(22, 1, std::vector<uint8_t>(22, 1))},
        {"fonts/digits.fnt", DigitsFont("glyphs.pcx")},
        {"funcs.lst", "Name: Start\nFile: src/start.txt\nName: Tick\nFile: src/tick.txt\n"},
        {"src/start.txt", SetsRegister10(1)},
        {"src/tick.txt", SetsRegister10(2)},
    };
}

// An event of a definition file: the edges as written (right and bottom exclusive), the trigger
// and its functions with their repeat flags.
std::string Event(int left, int top, int right, int bottom, int trigger,
                  const std::vector<std::pair<std::string, int>> &funcs)
{
    // The count written is funcs.size(), so the Function and Repeat pairs always match it.
    std::string text = "Left: " + std::to_string(left) + "\nTop: " + std::to_string(top) + "\nRight: " +
                       std::to_string(right) + "\nBottom: " + std::to_string(bottom) + "\nTrigger: " +
                       std::to_string(trigger) + "\nFunctions: " + std::to_string(funcs.size()) + "\n";
    for (const auto &[func, repeat] : funcs)
        text += "Function: " + func + "\nRepeat: " + std::to_string(repeat) + "\n";
    return text;
}

// Zone 3 with two acts: act 0 starts with its own function, has one act function and one event;
// act 1 starts with the game's Start and has neither. Written in zone.def, and with folders.
const std::string Act0Event = Event(0, 0, 100, 50, 1, {{"z0", 1}, {"Tick", 0}});

// By default the act has one act function read from code/act0.fn; the fault cases pass other
// counts and files instead. Init a0 names the first act function, number 3.
std::string Act0Entry(const std::string &functions = "Act functions: 1\nFiles: 1\nFile: code/act0.fn\n")
{
    return "Init: a0\nFonts: NONE\nMusic: NONE\nSounds: NONE\nObjects: NONE\nStatus objects: 0\n" + functions +
           "Events: 1\n" + Act0Event;
}

// Act 1 starts with g0, game function 0, and has no act functions or events.
const std::string Act1Entry = "Init: g0\nFonts: NONE\nMusic: NONE\nSounds: NONE\nObjects: NONE\n"
                              "Status objects: 0\nAct functions: 0\nFiles: 0\nEvents: 0\n";

// The zone's one inline function, which sets register 10 to 30, becomes function 2; callers
// replace the acts or the debug list to build variants.
std::string ZoneDef(const std::string &acts = "Acts: 2\n" + Act0Entry() + Act1Entry,
                    const std::string &debug = "Debug objects: 2\nType: g1\nType: z3\n")
{
    return "Fonts: NONE\nTexts: 1\nText: Zone text\nMusic: NONE\nEffects: NONE\nObjects: NONE\n"
           "Status objects: 0\nFunctions: 1\n" +
           SetsRegister10(30) + acts + debug;
}

// code/act0.fn states its function count before the functions, Count: 1 here.
Files DefinedZone()
{
    return {
        {"zone03/zone.def", ZoneDef()},
        {"zone03/code/act0.fn", "Count: 1\n" + SetsRegister10(40)},
    };
}

// The folder form of DefinedZone: act1 is act 0 and act2 is act 1, whose act.def only names g0. A
// zone text and function, act 0's events in bounds.def and the act function Boss stand in for the
// zone.def entries.
Files FolderZone()
{
    return {
        {"zone03/text.lst", "Names: ztext\nText: Zone text\n"},
        {"zone03/funcs.lst", "Name: ZoneFunc\nFile: zf.txt\n"},
        {"zone03/zf.txt", SetsRegister10(30)},
        {"zone03/act1/act.def", "Init: a0\n"},
        {"zone03/act1/bounds.def", "Events: 1\n" + Act0Event},
        {"zone03/act1/funcs.lst", "Name: Boss\nFile: boss.txt\n"},
        {"zone03/act1/boss.txt", SetsRegister10(40)},
        {"zone03/act2/act.def", "Init: g0\n"},
    };
}

// What an act is made of.
struct LoadedAct {
    // Number of the function that starts the act, taken from ActInitInitFunc.
    uint16_t init;
    // For each boundary event: left, top, right, bottom, trigger, then each function number
    // followed by its repeat flag.
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int, std::vector<int>>> events;
    // Function counts in the order game, zone, act, total.
    std::vector<int> counts;
    // For each function: its instruction count, then the first instruction's three words when the
    // count is 2.
    std::vector<std::vector<int32_t>> code;
    std::vector<std::string> texts;
    // Memberwise comparison lets whole snapshots of the two zone forms be matched at once.
    bool operator==(const LoadedAct &) const = default;
};

LoadedAct Snapshot()
{
    LoadedAct a{ActInitInitFunc, {}, {}, {}, {}};
    for (uint16_t i = 0; i < NumBoundaryEvents; i++) {
        const BoundaryEventRecord &e = BoundaryEvent[i];
        std::vector<int> funcs;
        for (uint16_t k = 0; k < e.num_funcs; k++)
            funcs.insert(funcs.end(), {e.funcs[k], e.repeat[k]});
        a.events.emplace_back(e.left, e.top, e.right, e.bottom, e.trigger, funcs);
    }
    a.counts = {GameFuncData.Game_Count, GameFuncData.Zone_Count, GameFuncData.Act_Count, GameFuncData.Total_Count};
    for (uint32_t f = 0; f < GameFuncData.Total_Count; f++) {
        const FuncEntry &e = GameFuncData.Entries[f];
        // Every function here is one three-word instruction and the final stop.
        std::vector<int32_t> words{e.Count};
        // For any other count only the count is recorded, so a function of a different size still
        // compares unequal.
        if (e.Count == 2)
            words.insert(words.end(), e.Instructions[0], e.Instructions[0] + 3);
        a.code.push_back(words);
    }
    for (uint32_t i = 0; i < NumTexts; i++)
        a.texts.push_back(Texts[i] ? Texts[i] : "(none)");
    return a;
}

std::string WorkingFolder()
{
    char cwd[PATH_BUFFER_SIZE];
    // Returns an empty string on failure, so the comparison with GameFolder fails instead of
    // reading an unset buffer.
    return SysGetWorkingFolder(cwd, sizeof cwd) ? cwd : "";
}

class ZoneLoad : public GameFolderTest {
protected:
    // Loads the game with these files added, and then zone 3 and act 0.
    void Load(const Files &zone, int32_t act = 0)
    {
        Write(fx, Game());
        Write(fx, zone);
        Read_Game_File();
        Go(3, act);
    }
    // Rereads the zone every time, even when the same zone is already loaded, and then reads the
    // act.
    static void Go(int32_t zone, int32_t act)
    {
        Registers[REG_ZONE_TO_RUN] = zone;
        Registers[REG_ACT_TO_RUN] = act;
        Read_Zone_File();
        Read_Act_Data();
    }
};

TEST_F(ZoneLoad, BothFormsOfAZoneLoadTheSameActs)
{
    Load(DefinedZone());
    const LoadedAct defined0 = Snapshot();
    // Asserted first so that the string comparison never reads a null name.
    ASSERT_NE(GameFuncData.Entries[3].Name, nullptr);
    EXPECT_STREQ(GameFuncData.Entries[3].Name, "Func_3") << "act function files name their functions by number";
    // Only the act is reread here, so the zone's functions and texts stay as loaded.
    Registers[REG_ACT_TO_RUN] = 1;
    Read_Act_Data();
    const LoadedAct defined1 = Snapshot();

    // The zone.def form's own values, so that the comparison compares something.
    EXPECT_EQ(NumOfActs, 2);
    EXPECT_EQ(defined0.init, 3) << "a0: after two game and one zone function";
    EXPECT_EQ(defined0.counts, (std::vector<int>{2, 1, 1, 4}));
    EXPECT_EQ(defined0.code[2], (std::vector<int32_t>{2, 45, 10, 30}));
    EXPECT_EQ(defined0.code[3], (std::vector<int32_t>{2, 45, 10, 40}));
    ASSERT_EQ(defined0.events.size(), 1u);
    EXPECT_EQ(defined0.events[0], std::make_tuple(0, 0, 99, 49, 1, std::vector<int>{2, 1, 1, 0}))
        << "right and bottom inclusive; z0 and Tick";
    EXPECT_EQ(defined0.texts, (std::vector<std::string>{"Game title", "Zone text"}));
    EXPECT_EQ(defined1.init, 0);
    // Act 1 has no act functions, so the total drops from 4 to 3.
    EXPECT_EQ(defined1.counts, (std::vector<int>{2, 1, 0, 3}));
    EXPECT_TRUE(defined1.events.empty());
    EXPECT_EQ(WorkingFolder(), std::string(GameFolder)) << "the load ends in the game root";
    EXPECT_STREQ(ZoneName, "zone03");
    // Act 1 reports the folder name act2 even in the zone.def form.
    EXPECT_STREQ(ActName, "act2");
    EXPECT_EQ(loadedzone, 3);
    EXPECT_EQ(loadedact, 1);

    // Begin moves the test to a second fixture folder, where the same zone is written in folder
    // form.
    GameFolderFixture other;
    Begin(other);
    Write(other, Game());
    Write(other, FolderZone());
    Read_Game_File();
    Go(3, 0);
    // The folder form has no act count, so NumOfActs stays 0 while its acts still load.
    EXPECT_EQ(NumOfActs, 0);
    EXPECT_EQ(Snapshot(), defined0);
    Registers[REG_ACT_TO_RUN] = 1;
    Read_Act_Data();
    EXPECT_EQ(Snapshot(), defined1);
    EXPECT_EQ(WorkingFolder(), std::string(GameFolder));
}

// A game shipped as its archive alone (no loose files): zone and act folders and every file in
// them are found inside the archive, and load as the folders do.
TEST_F(ZoneLoad, AnArchiveAloneLoadsTheZonesAsItsFoldersDo)
{
    // Each pass loads one form from loose files, then from an archive built from the same files,
    // and expects equal snapshots for both acts.
    for (const Files &zone : {DefinedZone(), FolderZone()}) {
        GameFolderFixture loose;
        Begin(loose);
        Write(loose, Game());
        Write(loose, zone);
        Read_Game_File();
        Go(3, 0);
        const LoadedAct loose0 = Snapshot();
        Registers[REG_ACT_TO_RUN] = 1;
        Read_Act_Data();
        const LoadedAct loose1 = Snapshot();

        GameFolderFixture packed;
        Begin(packed);
        // Files are written under src and packed from there; OpenPack must return 1 before
        // anything is read from the archive.
        for (const Files &files : {Game(), zone})
            for (const auto &[name, text] : files)
                packed.root.Write("src/" + name, text);
        packed.BuildArchiveFrom("src");
        ASSERT_EQ(OpenPack("game.ypk"), 1);
        Read_Game_File();
        Go(3, 0);
        EXPECT_EQ(Snapshot(), loose0);
        Registers[REG_ACT_TO_RUN] = 1;
        Read_Act_Data();
        EXPECT_EQ(Snapshot(), loose1);
        EXPECT_EQ(WorkingFolder(), std::string(GameFolder));
        EXPECT_STREQ(pcurrdir, "/") << "the load ends in the archive's root";
        // Closed at the end of each pass so the next pass loads its loose files without the
        // archive open.
        ClosePack();
    }
    // A zone the archive lacks is reported as a missing folder is.
    EXPECT_EXIT(
        {
            GameFolderFixture packed;
            Begin(packed);
            for (const auto &[name, text] : Game())
                packed.root.Write("src/" + name, text);
            packed.BuildArchiveFrom("src");
            OpenPack("game.ypk");
            Read_Game_File();
            Go(3, 0);
        },
        testing::ExitedWithCode(1), FatalMessage("Can't open zone folder \"zone03\""));
}

TEST_F(ZoneLoad, FoldersAreNamedByNumberOrByTheZoneList)
{
    // Zone numbers become two-digit zoneNN folders, and each act reads the folder one number
    // higher, so act 9 reads act10.
    struct {
        int32_t zone, act;
        const char *zone_folder, *act_folder;
    } cases[] = {{7, 0, "zone07", "act1"}, {12, 2, "zone12", "act3"}, {0, 9, "zone00", "act10"}};
    Write(fx, Game());
    Read_Game_File();
    for (const auto &c : cases) {
        Registers[REG_ZONE_TO_RUN] = c.zone;
        Registers[REG_ACT_TO_RUN] = c.act;
        Set_Zone_Name();
        Set_Act_Name();
        EXPECT_STREQ(ZoneName, c.zone_folder);
        EXPECT_STREQ(ActName, c.act_folder);
    }

    // With a zone list the listed folder is read, whatever its name.
    Files files = FolderZone();
    // Zone 1 is the list's second entry, so its folder under is read rather than zone01.
    Files listed{{"zones.lst", "Names: Hills\nFolder: lands/hills\nNames: Caves\nFolder: under\n"}};
    // substr(6) strips the six characters zone03, moving every folder-form file under under/.
    for (const auto &[name, text] : files)
        listed["under" + name.substr(6)] = text;
    Write(fx, listed);
    Read_Game_File();
    Go(1, 0);
    EXPECT_STREQ(ZoneName, "under");
    // The last function is act 0's Boss, which sets 40, showing the act folder was found inside
    // under.
    EXPECT_EQ(Snapshot().code.back(), (std::vector<int32_t>{2, 45, 10, 40}));
}

TEST_F(ZoneLoad, AZoneReloadKeepsTheGameScopeAndReplacesTheRest)
{
    Files zones = FolderZone();
    // The path is relative to the zone folder, so the zone's font reuses the game's digits font
    // file.
    zones["zone03/fonts.lst"] = "Names: Small\nFile: ../fonts/digits.fnt\n";
    zones["zone03/act1/text.lst"] = "Names: atext\nText: Act text\n";
    zones["zone04/text.lst"] = "Names: other\nText: Other zone\nNames: other2\nText: More\n";
    zones["zone04/act1/act.def"] = "Init: Start\n";
    Load(zones);
    // Game and zone fonts, and game, zone and act texts, as they stand before the move to zone 4.
    EXPECT_EQ(NumFonts, 2);
    EXPECT_EQ(NumTexts, 3);
    EXPECT_EQ(GameFuncData.Total_Count, 4);

    // Zone 4 has texts but no fonts or functions, and its act starts with Start.
    Go(4, 0);
    std::vector<std::pair<std::string, int>> names;
    for (uint32_t i = 0; i < NumAliases; i++)
        names.emplace_back(AliasName[i], AliasScope(AliasName[i]));
    // Sorted so the comparison ignores alias order; every zone 3 and act name is gone, and only
    // zone 4's texts carry scope 1.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::pair<std::string, int>>{
                         {"Digits", 0}, {"Start", 0}, {"Tick", 0}, {"other", 1}, {"other2", 1}, {"title", 0}}));
    EXPECT_EQ(Snapshot().texts, (std::vector<std::string>{"Game title", "Other zone", "More"}));
    EXPECT_EQ(NumFonts, 1);
    EXPECT_EQ(NumGameFonts, 1);
    EXPECT_EQ(Snapshot().counts, (std::vector<int>{2, 0, 0, 2}));
    // Tick, game function 1, is left untouched by the zone reload.
    EXPECT_EQ(Snapshot().code[1], (std::vector<int32_t>{2, 45, 10, 2}));
    // Zone 4's act has no bounds.def, so zone 3's events are cleared.
    EXPECT_EQ(NumBoundaryEvents, 0);
    EXPECT_EQ(ActInitInitFunc, 0);

    // An act reload keeps the zone.
    Go(3, 0);
    // Back in zone 3, act 1 (folder act2) has no text listing, so only the act's text is dropped.
    Registers[REG_ACT_TO_RUN] = 1;
    Read_Act_Data();
    EXPECT_EQ(Snapshot().texts, (std::vector<std::string>{"Game title", "Zone text"}));
    EXPECT_EQ(Snapshot().counts, (std::vector<int>{2, 1, 0, 3}));
    EXPECT_EQ(NumFonts, 2);
}

TEST_F(ZoneLoad, FunctionReferencesCarryTheirBank)
{
    Load(FolderZone());
    // The prefixes g, z and a count within the game, zone and act banks in either case, offset by
    // 0, 2 and 3 here; a bare number is used as it stands, and a name is found in whichever bank
    // defines it.
    const std::pair<const char *, int> cases[] = {
        {"g1", 1}, {"z0", 2}, {"a0", 3}, {"Z0", 2}, {"A0", 3}, {"G1", 1}, {"5", 5}, {"Tick", 1}, {"ZoneFunc", 2},
        {"Boss", 3},
    };
    for (const auto &[reference, number] : cases) {
        // Each pass rewrites act 0's act.def and rereads just the act.
        fx.Write("zone03/act1/act.def", std::string("Init: ") + reference + "\n");
        Read_Act_Data();
        EXPECT_EQ(ActInitInitFunc, number) << reference;
    }
}

TEST_F(ZoneLoad, WithoutObjectTypesTheZoneGivesTheDebugList)
{
    Load(DefinedZone());
    // The game and zone define no object types; g1 and z3 are listed as 1 and 3.
    ASSERT_EQ(Num_Debug_Objects, 2);
    EXPECT_EQ(DebugListing[0], 1);
    EXPECT_EQ(DebugListing[1], 3);
    // A game read on its own sets the debug count to 0 and the pointer to null.
    Read_Game_File();
    EXPECT_EQ(Num_Debug_Objects, 0) << "a game load drops the debug list";
    EXPECT_EQ(DebugListing, nullptr);
}

// The zone's own types from its objects folder (its definition then has no object field): those
// marked P make the debug list, numbered after the game's types.
TEST_F(ZoneLoad, TheZonesMarkedTypesMakeTheDebugList)
{
    // One type definition with a FLAGS placeholder to be replaced, followed by six behaviour
    // entries.
    std::string type = "Priority: 0\nValues: 0\nRule: 0\nFlags: FLAGS\n";
    for (int b = 0; b < 6; b++)
        type += "Behaviour: 0\nScript: 65535\n";
    type += "Sets: 0\nAnimations: 0\nSounds: 0\nTypes: 0\nLists: 0\n";
    auto flagged = [&type](const std::string &flags) {
        std::string text = type;
        return text.replace(text.find("FLAGS"), 5, flags);
    };
    std::string def = ZoneDef("Acts: 2\n" + Act0Entry() + Act1Entry, "Debug objects: 0\n");
    // Erases the zone's own Objects: NONE, the first one in the text, so the types come from
    // objects/types.lst; the act entries keep theirs.
    def.erase(def.find("Objects: NONE\n"), 14);
    Files zone = DefinedZone();
    zone["zone03/zone.def"] = def;
    zone["zone03/objects/types.lst"] =
        "Names: Plain\nFile: plain.def\nNames: Ring\nFile: ring.def\nNames: Spike\nFile: spike.def\n";
    zone["zone03/objects/plain.def"] = flagged("S");
    zone["zone03/objects/ring.def"] = flagged("P");
    // Lowercase sp still marks Spike like P, so flags are read without regard to case; s also
    // gives Spike the saved flag.
    zone["zone03/objects/spike.def"] = flagged("sp");
    Load(zone);
    EXPECT_EQ(Num_Game_EnemyDefs, 0);
    ASSERT_EQ(Num_EnemyDefs, 3);
    ASSERT_EQ(Num_Debug_Objects, 2);
    EXPECT_EQ(DebugListing[0], 1);
    // With no game types, Plain, Ring and Spike are numbered 0, 1 and 2, and the marked Ring and
    // Spike make the list.
    EXPECT_EQ(DebugListing[1], 2);
    EXPECT_EQ(EnemyDefs[2].Type_Flags, TYPE_FLAG_SAVED | TYPE_FLAG_DEBUG_PLACE);
}

TEST_F(ZoneLoad, AZoneDefinitionWithoutActFoldersStaysInTheZoneFolder)
{
    Files zone = DefinedZone();
    // Act 0 has a folder with listings of its own, act 1 none.
    zone["zone03/act1/text.lst"] = "Names: atext\nText: Act text\n";
    // In the zone.def form, act 0 still finds act1/text.lst and takes a text slot for it, but no
    // contents.
    Load(zone);
    EXPECT_EQ(Snapshot().texts, (std::vector<std::string>{"Game title", "Zone text", "(none)"}))
        << "an act text is named by the act's folder; its contents come with the folder form";
    Registers[REG_ACT_TO_RUN] = 1;
    Read_Act_Data();
    // Act 1 has no folder, so no act text slot is added.
    EXPECT_EQ(NumTexts, 2);
    EXPECT_EQ(WorkingFolder(), std::string(GameFolder));
}

// The text with its first `from` after `at` replaced.
std::string ReplaceFirst(std::string text, const std::string &from, const std::string &to, size_t at = 0)
{
    // Searches from at; a missing pattern fails the test and the text is returned unchanged.
    const size_t found = text.find(from, at);
    EXPECT_NE(found, std::string::npos) << from;
    if (found != std::string::npos)
        text.replace(found, from.size(), to);
    return text;
}

TEST_F(ZoneLoad, StatusObjectsOfTheZoneAndActFollowTheGames)
{
    // Single-file scripts told apart by their variable counts.
    auto card = [](int variables) { return "V: " + std::to_string(variables) + "\nV: 0\nV: 0\nV: 0\nV: 0\nV: 0\nV: 0\nV: 0\n"; };
    // The first match is the zone's own status-object field, whose path is relative to the zone
    // folder.
    std::string def = ReplaceFirst(ZoneDef(), "Status objects: 0\n", "Status objects: 1\nFile: cards/zone.def\n");
    // Searching from Acts: reaches act 0's entry; the leading slash reads the file from the game
    // root.
    def = ReplaceFirst(def, "Status objects: 0\n", "Status objects: 1\nFile: /cards/act.def\n", def.find("Acts:"));
    Files files = DefinedZone();
    files["zone03/zone.def"] = def;
    files["zone03/cards/zone.def"] = card(5);
    files["cards/act.def"] = card(7);
    files["zone04/act1/act.def"] = "Init: 0\n";
    Write(fx, Game());
    Write(fx, files);
    Read_Game_File();
    // A game status object with three variables is set up by hand, since the game files define
    // none.
    Resize_Status_Objects(1);
    NumGameStatusObjects = 1;
    Status_Objects[0].NumVariables = 3;

    Go(3, 0);
    // Game, zone and act objects appear in that order, told apart by their 3, 5 and 7 variables.
    ASSERT_EQ(NumStatusObjects, 3);
    EXPECT_EQ(NumZoneStatusObjects, 1);
    EXPECT_EQ(NumActStatusObjects, 1);
    EXPECT_EQ(Status_Objects[0].NumVariables, 3);
    EXPECT_EQ(Status_Objects[1].NumVariables, 5);
    EXPECT_EQ(Status_Objects[2].NumVariables, 7);
    EXPECT_EQ(WorkingFolder(), std::string(GameFolder));

    Registers[REG_ACT_TO_RUN] = 1;
    Read_Act_Data();
    // Act 1 has no status objects, leaving the game's and the zone's.
    EXPECT_EQ(NumStatusObjects, 2);
    Go(4, 0);
    // Zone 4 has none, so only the game's object stays, with its variables intact.
    ASSERT_EQ(NumStatusObjects, 1);
    EXPECT_EQ(Status_Objects[0].NumVariables, 3);
}

TEST_F(ZoneLoad, ALoadRunFromAnActFunctionGoesOnInTheRebuiltFunctions)
{
    Files files = FolderZone();
    // Act functions 3 and 4: the first reads the zone again and yields, the second runs it nested
    // and goes on after it; function 5 reads the act only.
    files["zone03/act1/funcs.lst"] = "Name: Reload\nFile: reload.txt\nName: Outer\nFile: outer.txt\n"
                                     "Name: ActOnly\nFile: actonly.txt\n";
    files["zone03/act1/reload.txt"] = "#1524\n#45: r256: 40\n# End\n";
    files["zone03/act1/outer.txt"] = "#822: Reload\n#45: r257: 5\n# End\n";
    files["zone03/act1/actonly.txt"] = "#1523\n#45: r258: 6\n# End\n";
    Load(files);
    // Sets up the runner these calls use: refreshed function pointers, the default handlers, and
    // GameFuncStruct as the current runner.
    Freshen_Game_Func_Pointers();
    GameFuncStruct.HandlerTable = Default_Game_Handlers;
    CurrFuncStruct = &GameFuncStruct;
    Registers[REG_LEVEL_STATE] = 1;
    // Kept so the test can show that the reload compiled the functions again instead of keeping
    // the old code.
    int32_t **const before = GameFuncData.Entries[3].Instructions;
    // Changed on disk after the load, so a zone reread shows up in Texts[1].
    fx.Write("zone03/text.lst", "Names: ztext\nText: Changed\n");

    // Reload, Outer and ActOnly are functions 3, 4 and 5, after two game functions and one zone
    // function.
    Func_CallFunction(3);
    Process_Funcs();
    EXPECT_NE(GameFuncData.Entries[3].Instructions, before) << "the functions were compiled again";
    EXPECT_STREQ(Texts[1], "Changed");
    EXPECT_EQ(Registers[256], 0) << "the loading function yielded";
    // After the rebuild: two game functions, one zone function and three act functions.
    EXPECT_EQ(GameFuncStruct.FunctionCount, 6);
    Process_Funcs();
    EXPECT_EQ(Registers[256], 40) << "the next frame goes on after the load";

    // Nested: the outer function's code is read again after the run that rebuilt it.
    Registers[256] = 0;
    Func_CallFunction(4);
    Process_Funcs();
    EXPECT_EQ(Registers[257], 5);

    fx.Write("zone03/text.lst", "Names: ztext\nText: Again\n");
    // All functions are stopped so that only ActOnly runs in the next frames.
    Func_Stop_All_Funcs();
    Func_CallFunction(5);
    Process_Funcs();
    // ActOnly yields after its act load, so register 258 is set one frame later.
    EXPECT_EQ(Registers[258], 0);
    EXPECT_STREQ(Texts[1], "Changed") << "the act alone was read";
    Process_Funcs();
    EXPECT_EQ(Registers[258], 6);
    EXPECT_EQ(WorkingFolder(), std::string(GameFolder));
}

// One fatal load: a trace name, the files written over Game(), the zone and act to load, and the
// expected message.
struct FatalCase {
    const char *name;
    Files files;
    int32_t zone, act;
    const char *message;
};

TEST_F(ZoneLoad, FaultsInZonesAndActsEndTheLoad)
{
    // Builds zone.def variants with the act files code/act0.fn, holding one function, and
    // code/two.fn, holding two.
    auto defined = [](const std::string &acts, const std::string &debug = "Debug objects: 0\n") {
        return Files{{"zone03/zone.def", ZoneDef(acts, debug)}, {"zone03/code/act0.fn", "Count: 1\n" + SetsRegister10(40)},
                     {"zone03/code/two.fn", "Count: 2\n" + SetsRegister10(41) + SetsRegister10(42)}};
    };
    // Adds a second event from second_left to 199 after act 0's event, which covers 0 to 99
    // inclusive, so a left edge of 99 overlaps it.
    auto events = [](int second_left) {
        Files files = FolderZone();
        files["zone03/act1/bounds.def"] = "Events: 2\n" + Act0Event + Event(second_left, 0, 200, 50, 0, {});
        return files;
    };
    // 256 entries, one past the 0 to 255 count range, for the debug list and for the acts.
    std::string many_types = "Debug objects: 256\n";
    for (int i = 0; i < 256; i++)
        many_types += "Type: 0\n";
    std::string many_acts = "Acts: 256\n";
    for (int i = 0; i < 256; i++)
        many_acts += Act1Entry;
    Files listed = FolderZone();
    // The only listed zone is the game root itself, so zone 0 fails to open and zone 1 is past the
    // list.
    listed["zones.lst"] = "Names: Top\nFolder: .\n";
    Files no_act_def = FolderZone();
    no_act_def.erase("zone03/act1/act.def");

    // Two act0.fn files give only 2 of the 3 act functions and two two.fn files give 4; act 5
    // would read folder act6, which the folder form lacks.
    const FatalCase cases[] = {
        {"overlap", events(99), 3, 0, "Boundary Events 1 and 0 overlap"},
        {"too few act functions", defined("Acts: 1\n" + Act0Entry("Act functions: 3\nFiles: 2\nFile: code/act0.fn\nFile: code/act0.fn\n")),
         3, 0, "3 Act Functions allocated by Zone Def\nOnly 2 were defined and loaded"},
        {"too many act functions", defined("Acts: 1\n" + Act0Entry("Act functions: 3\nFiles: 2\nFile: code/two.fn\nFile: code/two.fn\n")),
         3, 0, "3 Act Functions allocated by Zone Def\nCurrent file attempts to load a total of 4"},
        {"missing act function file", defined("Acts: 1\n" + Act0Entry("Act functions: 1\nFiles: 1\nFile: code/none.fn\n")),
         3, 0, "code/none.fn not found"},
        {"act past the definition", defined("Acts: 1\n" + Act1Entry), 3, 1, "Act 1 is not defined in the zone, which defines 1"},
        {"acts past 8 bits", defined(many_acts), 3, 0, "256 Acts: a count of 0 to 255 was expected"},
        {"debug list past 8 bits", defined("Acts: 1\n" + Act1Entry, many_types), 3, 0,
         "256 Debug Objects: a count of 0 to 255 was expected"},
        {"no act folder", FolderZone(), 3, 5, "Can't find act.def"},
        {"no act.def", no_act_def, 3, 0, "Can't find act.def"},
        {"no zone folder", FolderZone(), 9, 0, "Can't open zone folder \"zone09\""},
        {"zone past the list", listed, 1, 0, "Zone 1 is not listed in zones.lst, which lists 1"},
        {"the game root as a zone", listed, 0, 0, "Can't open zone folder \".\""},
    };
    for (const FatalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own fixture inside a death test, which must exit with code 1 and
        // print the message.
        EXPECT_EXIT(
            {
                GameFolderFixture own;
                Begin(own);
                Write(own, Game());
                Write(own, c.files);
                Read_Game_File();
                Go(c.zone, c.act);
            },
            testing::ExitedWithCode(1), FatalMessage(c.message));
    }
}

TEST_F(ZoneLoad, EventsThatOnlyTouchLoad)
{
    Files files = FolderZone();
    // The second event starts at 100, right after the first event's inclusive right edge of 99, so
    // the edges touch without overlapping.
    files["zone03/act1/bounds.def"] = "Events: 2\n" + Act0Event + Event(100, 0, 200, 50, 0, {}) ;
    Load(files);
    ASSERT_EQ(NumBoundaryEvents, 2);
    EXPECT_EQ(BoundaryEvent[0].right, 99);
    EXPECT_EQ(BoundaryEvent[1].left, 100);
}

} // namespace
