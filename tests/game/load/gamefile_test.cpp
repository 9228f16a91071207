#include "CommonIO/CommonIO.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "brask/brask.h"
#include "fatal_pattern.h"
#include "gameload_fixture.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "packfixture.h"
#include "pcx_bytes.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

std::string SetsRegister(int reg, const std::string &value)
{
    return "#45: r" + std::to_string(reg) + ": " + value + "\n# End\n";
}

// The two functions of the test games; the second names a game register.
const std::string StartSource = SetsRegister(10, "7");
const std::string TickSource = "#44: r11: u_score\n# End\n";

// What every test game has: its key maps, its zone list and the font art.
Files CommonFiles()
{
    return {
        {"keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Jump\nKey: 30\n"},
        {"zones.lst", "Names: Forest Woods\nFolder: forest\nNames: Cave\nFolder: caves/cave\n"},
        {"fonts/art/glyphs.pcx", Pcx(22, 1, std::vector<uint8_t>(22, 1))},
        {"fonts/digits.fnt", DigitsFont("art/glyphs.pcx")},
        // A status object in the single-file form: two variables, the camera window, a text, one
        // function.
        {"stats/card/legacy.def", "V: 2\nV: -2\nV: 0\nV: 1\nV: From the card\nV: 0\nV: 0\nV: 0\nV: 1\n" +
                                      SetsRegister(10, "6")},
    };
}

// Game A: every resource from its listing file; "game.def" holds the start fields and the
// fields of what this build cannot load (music, sound effects, characters, object types).
Files ListedGame()
{
    Files files = CommonFiles();
    files["game.def"] = "Zone: Cave\nAct: 1\nP1: 0\nP2: 1\nMusic: NONE\nEffects: NONE\n"
                        "Character functions: NONE\nCharacters: 0\nObject types: NONE\n";
    files["stats/types.lst"] = "Name: Card\nFolder: card\n";
    files["vars.lst"] = "Reg: score\nReg: lives hp\n";
    files["fonts.lst"] = "Names: Digits Numbers\nFile: fonts/digits.fnt\n";
    files["text.lst"] = "Names: hello hi\nText: Hello there\nNames: blank\nText:\n";
    files["chars/consts.lst"] = "Const: speed\n";
    files["chars/vars.lst"] = "Var: rings\nVar: shield\n";
    files["funcs.lst"] = "Name: Start\nFile: src/start.txt\nName: Tick\nFile: src/tick.txt\n";
    files["src/start.txt"] = StartSource;
    files["src/tick.txt"] = TickSource;
    return files;
}

// Game B: the same game with every resource in "game.def" and its names in alias files. With
// "vars.lst" a game has 256 + names registers, so B asks for 258.
Files PositionalGame()
{
    Files files = CommonFiles();
    files["game.def"] = "Zone: Cave\nAct: 1\nP1: 0\nP2: 1\nRegisters: 258\nFonts: fonts/old.lst\n"
                        "Texts: 2\nText: Hello there\nText:\nMusic: NONE\nEffects: NONE\nConstants: 1\n"
                        "Variables: 2\nCharacter functions: NONE\nCharacters: 0\nObject types: NONE\n"
                        "Status objects: 1\nPath: stats/card/legacy.def\nFunctions: 2\n" +
                        StartSource + TickSource;
    files["fonts/old.lst"] = "Count: 1\nFont: digits.fnt\n";
    files["alias.def"] = "Files: 7\nKind: 28\nFile: names/stats.txt\nKind: 2\nFile: names/regs.txt\nKind: 23\nFile: names/texts.txt\n"
                         "Kind: 22\nFile: names/fonts.txt\nKind: 4\nFile: names/consts.txt\n"
                         "Kind: 6\nFile: names/vars.txt\nKind: 9\nFile: names/funcs.txt\n";
    files["names/stats.txt"] = "Name: Card\nValue: 0\n";
    files["names/regs.txt"] = "Name: score\nValue: 0\nName: lives\nValue: 1\nName: hp\nValue: 1\n";
    files["names/texts.txt"] = "Name: hello\nValue: 0\nName: hi\nValue: 0\nName: blank\nValue: 1\n";
    files["names/fonts.txt"] = "Name: Digits\nValue: 0\nName: Numbers\nValue: 0\n";
    files["names/consts.txt"] = "Name: speed\nValue: 0\n";
    files["names/vars.txt"] = "Name: rings\nValue: 0\nName: shield\nValue: 1\n";
    files["names/funcs.txt"] = "Name: Start\nValue: 0\nName: Tick\nValue: 1\n";
    return files;
}

// The least game: start fields and empty positional fields, key maps, nothing else.
Files BareGame(const std::string &start = "Zone: 2\nAct: 0\nP1: 0\nP2: 0\n")
{
    return {
        {"keymap.def", "Maps: 1\nEntries: 1\nKeys: 1\nMap: Pad\nEntry: Fire\nKey: 31\n"},
        {"game.def", start + "Registers: 3\nFonts: NONE\nTexts: 0\nMusic: NONE\nEffects: NONE\nConstants: 0\n"
                             "Variables: 0\nCharacter functions: NONE\nCharacters: 0\nObject types: NONE\n"
                             "Status objects: 0\nFunctions: 0\n"},
    };
}

// Replaces the text `from` in file `name` by `to`.
Files Edit(Files files, const std::string &name, const std::string &from, const std::string &to)
{
    std::string &text = files[name];
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return files;
}

// Everything a loaded game is made of that both forms give.
struct Loaded {
    std::vector<std::tuple<std::string, int32_t, int, int>> aliases;
    uint32_t registers, constants, vars;
    std::vector<std::string> texts;
    uint16_t gameTexts;
    uint16_t fonts, gameFonts;
    std::vector<std::string> keyMap;
    std::vector<std::string> zones;
    std::vector<std::vector<int32_t>> functions;
    std::vector<std::string> statusObjects;
    std::vector<int32_t> start;
    bool operator==(const Loaded &) const = default;
};

Loaded Snapshot()
{
    Loaded l;
    for (uint32_t i = 0; i < NumAliases; i++)
        l.aliases.emplace_back(AliasName[i], AliasValue[i], AliasKind(AliasName[i]), AliasScope(AliasName[i]));
    std::sort(l.aliases.begin(), l.aliases.end());
    l.registers = Num_Registers;
    l.constants = NumPlayerConstants;
    l.vars = NumPlayerVars;
    for (uint32_t i = 0; i < NumTexts; i++)
        l.texts.push_back(Texts[i] ? Texts[i] : "(none)");
    l.gameTexts = NumGameTexts;
    l.fonts = NumFonts;
    l.gameFonts = NumGameFonts;
    if (KeyMap)
        l.keyMap = {KeyMapName[0], KeyName[0][0], std::to_string(KeyMap[0][0][0]),
                    std::to_string(Registers[REG_KEY_MAPS])};
    for (uint32_t z = 0; z < NumZones; z++)
        l.zones.push_back(ZoneNames[z]);
    for (uint32_t f = 0; f < GameFuncData.Total_Count; f++) {
        const FuncEntry &e = GameFuncData.Entries[f];
        std::vector<int32_t> words{e.Count};
        // Both functions hold one three-word instruction before the one-word final stop.
        for (uint32_t i = 0; i < e.Count; i++)
            words.insert(words.end(), e.Instructions[i], e.Instructions[i] + (i + 1 < e.Count ? 3 : 1));
        l.functions.push_back(words);
    }
    l.statusObjects = {std::to_string(NumStatusObjects), std::to_string(NumGameStatusObjects)};
    for (uint32_t d = 0; d < NumStatusObjects; d++) {
        const StatusObjectDef &def = Status_Objects[d];
        l.statusObjects.push_back(std::to_string(def.NumVariables) + " " + std::to_string(def.FirstWindow) + " " +
                                  std::to_string(def.Scripts.Total_Count));
        for (uint32_t t = 0; t < def.NumStatTexts; t++)
            l.statusObjects.push_back(def.StatTexts[t]);
    }
    l.start = {Start_Zone, Start_Act, Start_Char_1, Start_Char_2};
    for (uint32_t r : {REG_ACT_TO_RUN, REG_ZONE_TO_RUN, REG_ACT_LOADED, REG_ZONE_LOADED, REG_LEVEL_STATE})
        l.start.push_back(Registers[r]);
    for (const PlayerSlot &p : Players)
        l.start.push_back(p.Type);
    return l;
}

class GameLoad : public GameFolderTest {
protected:
    void Load(const Files &files)
    {
        Write(fx, files);
        Read_Game_File();
    }
};

TEST_F(GameLoad, ListingsAndPositionalFieldsLoadTheSameGame)
{
    Load(ListedGame());
    const Loaded listed = Snapshot();

    // The listed game's own values, so that the comparison compares something.
    EXPECT_EQ(listed.registers, 258u);
    EXPECT_EQ(listed.constants, 10u);
    EXPECT_EQ(listed.vars, 41u);
    EXPECT_EQ(listed.texts, (std::vector<std::string>{"Hello there", ""}));
    EXPECT_EQ(listed.gameTexts, 2);
    EXPECT_EQ(listed.fonts, 1);
    EXPECT_EQ(listed.keyMap, (std::vector<std::string>{"Pad", "Jump", "30", "1"}));
    EXPECT_EQ(listed.zones, (std::vector<std::string>{"forest", "caves/cave"}));
    EXPECT_EQ(listed.statusObjects, (std::vector<std::string>{"1", "1", "2 0 1", "From the card"}));
    ASSERT_EQ(listed.functions.size(), 2u);
    EXPECT_EQ(listed.functions[0][0], 2) << "one instruction and the final stop";
    EXPECT_EQ(std::vector<int32_t>(listed.functions[0].begin() + 1, listed.functions[0].begin() + 4),
              (std::vector<int32_t>{45, 10, 7}));
    EXPECT_EQ(listed.start, (std::vector<int32_t>{1, 1, 0, 1, 1, 1, 255, 255, 0, 0, 1}))
        << "the start zone named Cave; registers 5 and 6 still name no loaded zone";
    EXPECT_EQ(Players[0].Vars[Player_Type], 0);
    EXPECT_EQ(Players[1].Vars[Player_Type], 1);
    EXPECT_EQ(GameFuncStruct.FunctionList, GameFuncData.Entries);
    EXPECT_EQ(GameFuncStruct.FunctionCount, 2);
    char cwd[PATH_BUFFER_SIZE];
    ASSERT_TRUE(SysGetWorkingFolder(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), std::string(GameFolder)) << "the load ends in the game root";

    GameFolderFixture other;
    Begin(other);
    Write(other, PositionalGame());
    Read_Game_File();
    EXPECT_EQ(Snapshot(), listed);
}

TEST_F(GameLoad, ASecondGameKeepsNothingOfTheFirst)
{
    Load(ListedGame());
    GameFolderFixture other;
    Write(other, BareGame());
    other.Enter();
    Read_Game_File();

    EXPECT_EQ(NumAliases, 0u);
    EXPECT_EQ(Names_Registers.size, 0u) << "the name lists pointed at the first game's aliases";
    EXPECT_EQ(NumTexts, 0);
    EXPECT_EQ(NumGameTexts, 0);
    EXPECT_EQ(NumFonts, 0);
    EXPECT_EQ(NumStatusObjects, 0);
    EXPECT_EQ(NumGameStatusObjects, 0);
    EXPECT_EQ(NumZones, 0);
    EXPECT_EQ(ZoneNames, nullptr);
    EXPECT_EQ(GameFuncData.Total_Count, 0);
    EXPECT_EQ(Num_Registers, 3u);
    EXPECT_EQ(NumPlayerConstants, 9u);
    EXPECT_EQ(NumPlayerVars, 39u);
    EXPECT_STREQ(KeyName[0][0], "Fire");
    EXPECT_EQ(Registers[REG_ZONE_TO_RUN], 2);
    EXPECT_EQ(GameFuncStruct.FunctionCount, 0);
}

// Value, kind and scope of an alias; -1s when there is none.
std::tuple<int, int, int> AliasOf(const char *name)
{
    const int32_t at = FindAliasLocation(name, NumAliases, AliasName);
    if (at < 0)
        return {-1, -1, -1};
    return {AliasValue[at], AliasKind(AliasName[at]), AliasScope(AliasName[at])};
}

TEST_F(GameLoad, TextListsNumberTheirTextsAfterTheBanksBefore)
{
    // Five values: two texts, the odd last value left unread.
    fx.Write("text.lst", "Names: title  heading\nText: The Title\nNames:\tscore\nText: Score: !r12!\nNames: odd\n");
    fx.Write("zone1/text.lst", "Names: sign\nText: Keep out\n");
    Read_Text_Aliases(0);
    EXPECT_EQ(NumGameTexts, 2);
    EXPECT_EQ(NumTexts, 2);
    EXPECT_EQ(AliasOf("heading"), std::make_tuple(0, 23, 0));
    EXPECT_EQ(AliasOf("score"), std::make_tuple(1, 23, 0));
    EXPECT_EQ(AliasOf("odd"), std::make_tuple(-1, -1, -1));
    Read_Text_File(0);
    ASSERT_NE(Texts, nullptr);
    EXPECT_STREQ(Texts[0], "The Title");
    EXPECT_STREQ(Texts[1], "Score: !r12!");

    ASSERT_EQ(packchdir("zone1"), 1);
    Read_Text_Aliases(1);
    Read_Text_File(1);
    EXPECT_EQ(NumZoneTexts, 1);
    EXPECT_EQ(NumTexts, 3);
    EXPECT_EQ(AliasOf("sign"), std::make_tuple(2, 23, 1)) << "a zone text's number follows the game's";
    EXPECT_STREQ(Texts[2], "Keep out");

    fx.Write("zone1/act1/readme.txt", "");
    ASSERT_EQ(packchdir("act1"), 1);
    Read_Text_Aliases(2); // no "text.lst" here: nothing changes
    EXPECT_EQ(NumTexts, 3);
    EXPECT_EQ(NumActTexts, 0);
}

TEST_F(GameLoad, PathFieldsReadFromTheirFolder)
{
    struct Case {
        const char *field;
        const char *list; // where the font list lies
        const char *entry; // the font as the list names it
    };
    const Case cases[] = {
        {"fonts/old.lst", "fonts/old.lst", "digits.fnt"},
        {"old.lst", "old.lst", "fonts/digits.fnt"},
        {"C:fonts\\old.lst", "fonts/old.lst", "digits.fnt"},
        {"fonts/more/old.lst", "fonts/more/old.lst", "../digits.fnt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        GameFolderFixture game;
        Write(game, Edit(BareGame(), "game.def", "Fonts: NONE", std::string("Fonts: ") + c.field));
        Write(game, CommonFiles());
        game.Write(c.list, std::string("Count: 1\nFont: ") + c.entry + "\n");
        game.Enter();
        Read_Game_File();
        EXPECT_EQ(NumGameFonts, 1);
        EXPECT_EQ(NumFonts, 1);
    }
}

TEST_F(GameLoad, NoneNamesNoFile)
{
    // A list named "NONE" beside the definition would be read if "NONE" were a path.
    Files files = BareGame();
    files["NONE"] = "Count: 1\nFont: missing.fnt\n";
    Load(files);
    EXPECT_EQ(NumFonts, 0);
    EXPECT_EQ(Registers[REG_ZONE_TO_RUN], 2);
}

TEST_F(GameLoad, StartFieldsAndWarps)
{
    struct Case {
        const char *name;
        uint8_t warp;
        const char *zoneName;
        uint8_t playMode;
        bool packed;
        std::vector<int32_t> expected; // registers 4, 3, 0, 248 >> 30, player types, Play_Type
    };
    const Case cases[] = {
        {"no warp", 0, nullptr, 1, false, {1, 1, 0, 0, 0, 1, 0}},
        {"by number", 1, nullptr, 1, false, {6, 3, 1, 1, 4, 5, 1}},
        {"by zone name", 2, "Forest", 1, false, {0, 3, 1, 1, 4, 5, 1}},
        {"a name that is no alias reads as a number", 2, "12", 1, false, {12, 3, 1, 1, 4, 5, 1}},
        {"split screen", 1, nullptr, 2, false, {6, 3, 2, 1, 4, 5, 2}},
        {"ignored with an archive open", 1, nullptr, 1, true, {1, 1, 0, 0, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameFolderFixture game;
        Begin(game);
        Files files = ListedGame();
        if (c.packed) {
            for (const auto &[name, text] : files)
                game.root.Write("src/" + name, text);
            game.BuildArchiveFrom("src");
            ASSERT_EQ(OpenPack("game.ypk"), 1);
        } else {
            Write(game, files);
        }
        Play_Type = 0;
        CMDLN_Warp = c.warp;
        CMDLN_Warp_Zone = 6;
        CMDLN_Warp_ZoneName = c.zoneName ? CopyText(c.zoneName) : nullptr;
        CMDLN_Warp_Act = 3;
        CMDLN_Warp_P1 = 4;
        CMDLN_Warp_P2 = 5;
        CMDLN_Warp_PlayMode = c.playMode;
        Read_Game_File();
        EXPECT_EQ((std::vector<int32_t>{Registers[REG_ZONE_TO_RUN], Registers[REG_ACT_TO_RUN],
                                        Registers[REG_DRAW_MODE], (Registers[REG_DISPLAY_FLAGS] >> 30) & 1,
                                        Players[0].Type, Players[1].Type, Play_Type}),
                  c.expected);
        EXPECT_EQ(Registers[REG_LEVEL_STATE], 0);
        EXPECT_EQ(Registers[REG_ZONE_LOADED], 255);
        EXPECT_EQ(CMDLN_Warp, 0) << "the warp is used once";
        EXPECT_EQ(CMDLN_Warp_ZoneName, nullptr);
        ClosePack();
    }
}

TEST_F(GameLoad, RegisterPresetsAfterSizing)
{
    Add_Register_Preset(0, 5, 55);
    Add_Register_Preset(1, 5, 77);     // game register 5
    Add_Register_Preset(0, 300, 1);    // outside: 256 + 258 registers is 514
    Add_Register_Preset(0, 514, 1);
    Add_Register_Preset(1, 258, 2);
    Add_Register_Preset(0, -1, 3);
    Add_Register_Preset(1, 257, 99);
    Load(ListedGame());
    EXPECT_EQ(Registers[5], 55);
    EXPECT_EQ(Registers[261], 77);
    EXPECT_EQ(Registers[300], 1);
    EXPECT_EQ(Registers[513], 99);
    EXPECT_EQ(Registers[REG_ZONE_TO_RUN], 1) << "the start position is placed after the presets";
    const std::vector<std::string> messages(MessageStrings + MESSAGE_LINES - 3, MessageStrings + MESSAGE_LINES);
    EXPECT_EQ(messages, (std::vector<std::string>{"Register preset 514 is outside the registers",
                                                  "Register preset U258 is outside the registers",
                                                  "Register preset -1 is outside the registers"}));
}

// The game's icon when it is a regular file of the game folder, else the engine's own: the front
// end gets the bytes the engine read through its confined open.
TEST_F(GameLoad, WindowIcon)
{
    enum GameIcon { NONE, FILE_ICON, TOO_LARGE, LINK_OUT, FOLDER };
    struct Case {
        const char *name;
        GameIcon gameIcon;
        bool loads;
        std::vector<std::string> taken;
        const char *message;
    };
    static std::vector<std::string> taken;
    static bool loads;
    const std::string game = "game icon", engine = "engine icon";
    const char *const bad = "icon/icon.ico is not a valid icon file";
    const Case cases[] = {
        {"the game's icon", FILE_ICON, true, {game}, ""},
        {"the game's icon cannot be loaded", FILE_ICON, false, {game, engine}, bad},
        {"no game icon", NONE, true, {engine}, ""},
        {"a game icon too large to read", TOO_LARGE, true, {engine}, bad},
        {"a link out of the game folder", LINK_OUT, true, {engine}, ""},
        {"a folder in its place", FOLDER, true, {engine}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameFolderFixture folder;
        Write(folder, BareGame());
        const std::string outside = folder.root.Write("outside.ico", game);
        switch (c.gameIcon) {
        case NONE:
            break;
        case FILE_ICON:
            folder.Write("icon/icon.ico", game);
            break;
        case TOO_LARGE:
            folder.Write("icon/icon.ico", std::string(MAX_ICON_BYTES + 1, 'i'));
            break;
        case LINK_OUT:
            folder.Write("icon/.keep", "");
            ASSERT_EQ(symlink(outside.c_str(), (folder.game + "/icon/icon.ico").c_str()), 0);
            break;
        case FOLDER:
            folder.Write("icon/icon.ico/.keep", "");
            break;
        }
        const std::string data = folder.root.Write("data/icon/icon.ico", engine);
        snprintf(DataFolder, sizeof DataFolder, "%s", folder.root.Sub("data").c_str());
        folder.Enter();
        memset(MessageStrings, 0, sizeof MessageStrings);
        taken.clear();
        loads = c.loads;
        FrontEnd.SetIcon = [](const uint8_t *bytes, size_t size) {
            taken.emplace_back((const char *)bytes, size);
            return loads || taken.back() != "game icon";
        };
        Read_Game_File();
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(LastMessage(), c.message);
    }
}

// A bare game with one field changed (none when `field` is empty) and files added or replaced
// (an empty text: the file is absent), and the report its load must stop with.
struct StopCase {
    const char *name;
    const char *field, *value;
    Files files;
    std::string message;
};

// Peak memory of this process so far, in kilobytes.
long PeakKilobytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak memory a load began with, in the child that runs it; its fatal report checks it.
long PeakAtStart;
long MostGrowthKilobytes;

// Each case's load must stop with its report; with `most_megabytes`, its peak memory may grow
// by no more than that until the report (a growth beyond ends the child with status 2).
void ExpectLoadsStop(const std::vector<StopCase> &cases, long most_megabytes = 0)
{
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.name);
        Files files = c.field[0] ? Edit(BareGame(), "game.def", c.field, c.value) : BareGame();
        for (const auto &[name, text] : c.files)
            files[name] = text;
        GameFolderFixture game;
        for (const auto &[name, text] : files)
            if (!text.empty())
                game.Write(name, text);
        game.Enter();
        MostGrowthKilobytes = most_megabytes * 1024;
        EXPECT_EXIT(
            {
                PeakAtStart = PeakKilobytes();
                if (MostGrowthKilobytes)
                    SetFatalHook([](int) {
                        if (PeakKilobytes() - PeakAtStart > MostGrowthKilobytes)
                            _exit(2);
                    });
                Read_Game_File();
            },
            testing::ExitedWithCode(1), FatalMessage(c.message));
    }
}

TEST_F(GameLoad, WhatThisBuildCannotLoadStopsTheLoadNamingIt)
{
    ExpectLoadsStop({
        {"missing old sound list", "Effects: NONE", "Effects: sound/none.def", {},
         "File \"sound/none.def\" not found"},
        {"a missing character file", "Characters: 0", "Characters: 1\nPath: hero.def", {},
         "File \"hero.def\" not found"},
    });
}

TEST_F(GameLoad, FaultsInTheGameStopTheLoad)
{
    std::string zones;
    for (int z = 0; z < 256; z++)
        zones += "Names: z" + std::to_string(z) + "\nFolder: f\n";
    ExpectLoadsStop({
        {"no game definition", "", "", {{"game.def", ""}}, "File \"game.def\" not found"},
        {"a missing table file", "", "", {{"tables.lst", "Names: Heights\nFile: h.bin\nType: 0\n"}},
         "File \"h.bin\" not found"},
        {"a missing table file of a list file", "", "", {{"tables.def", "Count: 1\nPath: t.txt\nType: 8\n"}},
         "File \"t.txt\" not found"},
        {"65536 tables", "", "", {{"tables.def", "Count: 65536\n"}},
         "65536 User Tables: a count of 0 to 65535 was expected"},
        {"256 zones", "", "", {{"zones.lst", zones}}, "256 Zones listed, more than 255"},
        {"256 characters", "Characters: 0", "Characters: 256", {}, "256 Characters: a count of 0 to 255 was expected"},
        {"a negative register count", "Registers: 3", "Registers: -1", {},
         "-1 Game Registers: a count of 0 to 1048576 was expected"},
        {"65536 texts", "Texts: 0", "Texts: 65536", {}, "65536 Texts: a count of 0 to 65535 was expected"},
        {"a path field whose folder is missing", "Fonts: NONE", "Fonts: nowhere/fonts.def", {},
         "File \"nowhere/fonts.def\" not found"},
        {"a start zone that is no name", "Zone: 2", "Zone: Nowhere", {{"zones.lst", "Names: Cave\nFolder: cave\n"}},
         "Can't find alias:\n\"Nowhere\""},
        {"no key maps", "", "", {{"keymap.def", ""}}, "File \"keymap.def\" not found"},
        {"a listed type file that is missing", "", "", {{"objects/types.lst", "Names: Ring\nFile: ring.def\n"}},
         "ring.def not found"},
        {"a missing old object file", "Object types: NONE", "Object types: objects.def", {},
         "File \"objects.def\" not found"},
        {"a listed character folder that is missing", "", "", {{"chars/chars.lst", "Names: Hero\nFolder: hero\n"}},
         "hero not found"},
        {"a missing old character function list", "Character functions: NONE", "Character functions: cf.def", {},
         "File \"cf.def\" not found"},
        {"a character folder without its modes", "Characters: 0", "Characters: 1\nPath: chars/hero",
         {{"chars/hero/consts.def", "C: 0\n"}}, "File \"modes.lst\" not found"},
    });
    strcpy(GameFolder, (fx.game + "/gone").c_str());
    EXPECT_EXIT(Read_Game_File(), testing::ExitedWithCode(1), FatalMessage("Can't open game folder:\n" + fx.game + "/gone"));
}

// Counts that size memory stop the load before anything of that size is asked for: the process's
// peak memory when the report comes stays near where it began.
TEST_F(GameLoad, HugeCountsStopTheLoadWithoutAHugeAllocation)
{
    // Name lists one name longer than their limits (a line counts by its ':').
    std::string registers, constants;
    for (uint32_t i = 0; i <= MAX_GAME_REGISTERS - 256; i++)
        registers += ":\n";
    for (uint32_t i = 0; i <= MAX_PLAYER_CONSTANTS; i++)
        constants += ":\n";
    ExpectLoadsStop({
        {"600000000 registers", "Registers: 3", "Registers: 600000000", {},
         "600000000 Game Registers: a count of 0 to 1048576 was expected"},
        {"500000000 player constants", "Constants: 0", "Constants: 500000000", {},
         "500000000 Player Constants: a count of 0 to 65536 was expected"},
        {"500000000 player variables", "Variables: 0", "Variables: 500000000", {},
         "500000000 Player Variables: a count of 0 to 65536 was expected"},
        {"a register list too long", "", "", {{"vars.lst", registers}},
         "1048321 names listed in \"vars.lst\", more than 1048320"},
        {"a player constant list too long", "", "", {{"chars/consts.lst", constants}},
         "65537 names listed in \"chars/consts.lst\", more than 65536"},
    }, 64);
}

} // namespace
