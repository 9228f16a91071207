#include "CommonIO/CommonIO.h"
#include "base/sys.h"
#include "brask/brask.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "packfixture.h"
#include "pcx_bytes.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Files = std::map<std::string, std::string>;

// A font of type 4 (eleven glyphs), each glyph one pixel of a 22 x 1 image.
std::string DigitsFont(const std::string &image)
{
    std::string text = "Image: " + image + "\nType: 4\n";
    for (int g = 0; g < 11; g++)
        text += "X: " + std::to_string(2 * g) + "\nY: 0\nWidth: 1\nHeight: 1\nOffset: 0\n";
    return text;
}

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
    };
}

// Game A: every resource from its listing file; "game.def" holds the start fields and the
// fields of what this build cannot load (music, sound effects, characters, object types).
Files ListedGame()
{
    Files files = CommonFiles();
    files["game.def"] = "Zone: Cave\nAct: 1\nP1: 0\nP2: 1\nMusic: NONE\nEffects: NONE\n"
                        "Character functions: NONE\nCharacters: 0\nObject types: NONE\nStatus objects: 0\n";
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
                        "Status objects: 0\nFunctions: 2\n" +
                        StartSource + TickSource;
    files["fonts/old.lst"] = "Count: 1\nFont: digits.fnt\n";
    files["alias.def"] = "Files: 6\nKind: 2\nFile: names/regs.txt\nKind: 23\nFile: names/texts.txt\n"
                         "Kind: 22\nFile: names/fonts.txt\nKind: 4\nFile: names/consts.txt\n"
                         "Kind: 6\nFile: names/vars.txt\nKind: 9\nFile: names/funcs.txt\n";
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
    l.start = {Start_Zone, Start_Act, Start_Char_1, Start_Char_2};
    for (uint32_t r : {REG_ACT_TO_RUN, REG_ZONE_TO_RUN, REG_ACT_LOADED, REG_ZONE_LOADED, REG_LEVEL_STATE})
        l.start.push_back(Registers[r]);
    for (const PlayerSlot &p : Players)
        l.start.push_back(p.Type);
    return l;
}

class GameLoad : public ::testing::Test {
protected:
    GameFolderFixture fx;
    void SetUp() override { Begin(fx); }

    // A fresh engine: registers with their start values, no game.
    static void Begin(const GameFolderFixture &folder)
    {
        folder.Enter();
        InitRam();
        Init_Players();
    }
    static void Write(const GameFolderFixture &folder, const Files &files)
    {
        for (const auto &[name, text] : files)
            folder.Write(name, text);
    }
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

} // namespace
