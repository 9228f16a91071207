// The documentation's examples are files of the tree: every block a document quotes from a file is
// that file as it stands, and the script examples compile and do what their comments say.
#include "CommonIO/CommonIO.h"
#include "charload_fixture.h"
#include "compile_fixture.h"
#include "deffile_fixture.h"
#include "game/load/gameload.h"
#include "net/net.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path Source = YARV_SOURCE_DIR;

std::string Read(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Quote {
    std::string document, file, text;
};

// The PATH of a line "<!-- file: PATH -->" (a PATH without white space), else empty.
std::string Marked_File(const std::string &line)
{
    const std::string open = "<!-- file: ", close = " -->";
    if (line.size() <= open.size() + close.size() || line.compare(0, open.size(), open) != 0 ||
        line.compare(line.size() - close.size(), close.size(), close) != 0)
        return "";
    const std::string file = line.substr(open.size(), line.size() - open.size() - close.size());
    return std::any_of(file.begin(), file.end(), [](unsigned char c) { return std::isspace(c); }) ? "" : file;
}

// The blocks of a document written as a line "<!-- file: PATH -->" and then a fenced block.
std::vector<Quote> Quotes(const std::string &document)
{
    std::vector<Quote> quotes;
    std::istringstream lines(Read(Source / "docs" / document));
    for (std::string line; std::getline(lines, line);) {
        const std::string file = Marked_File(line);
        if (file.empty())
            continue;
        Quote quote{document, file, ""};
        std::getline(lines, line);
        EXPECT_EQ(line.rfind("```", 0), 0u) << document << ": no block after the mark of " << quote.file;
        while (std::getline(lines, line) && line.rfind("```", 0) != 0)
            quote.text += line + "\n";
        quotes.push_back(quote);
    }
    return quotes;
}

TEST(Documentation, QuotedFilesAreTheFilesAsTheyStand)
{
    for (const char *document : {"characters.md", "making-a-game.md", "object-layout-files.md", "object-types.md", "script-language.md", "tools.md"}) {
        const std::vector<Quote> quotes = Quotes(document);
        EXPECT_FALSE(quotes.empty()) << document << " quotes no example file";
        for (const Quote &quote : quotes) {
            SCOPED_TRACE(quote.document + " quoting " + quote.file);
            ASSERT_TRUE(std::filesystem::is_regular_file(Source / quote.file));
            EXPECT_EQ(quote.text, Read(Source / quote.file));
        }
    }
}

// The script examples compiled as a game compiles them, with the examples' alias list read first.
struct ScriptExamples : testing::Test, Compiler {
    static constexpr int32_t R = 256; // game register 0

    ScriptExamples()
    {
        for (const char *file : {"alias.def", "names.txt", "registers.txt"})
            Write(file, Read(Source / "docs/examples" / file));
        Read_Alias_File("alias.def");
        Num_Registers = 8;
        InitRam();
    }

    // Compiles the example and runs it frame by frame; after each frame the game register's value.
    std::vector<int32_t> Trace(const std::string &example, int frames, int game_register)
    {
        Compile(Read(Source / "docs/examples" / example));
        CompiledRun run(entries);
        std::vector<int32_t> trace;
        for (int frame = 0; frame < frames; frame++) {
            run.Pass();
            trace.push_back(Registers[R + game_register]);
        }
        return trace;
    }
};

TEST_F(ScriptExamples, CountingLoopsOncePerFrameThenDoubles)
{
    EXPECT_EQ(Trace("counting.txt", 6, 0), (std::vector<int32_t>{3, 6, 9, 12, 24, 24}));
}

TEST_F(ScriptExamples, NumericFormatSetsTheRegister)
{
    EXPECT_EQ(Trace("numeric.txt", 2, 0), (std::vector<int32_t>{7, 7}));
}

TEST_F(ScriptExamples, ReservedRegisterNamesAreTheRegisters)
{
    Compile(Read(Source / "docs/examples/shake.txt"));
    CompiledRun(entries).Pass();
    EXPECT_EQ(Registers[REG_SHAKE_X], 8);
}

TEST_F(ScriptExamples, SwitchPicksTheCaseOrTheDefault)
{
    for (auto [choice, result] : {std::pair{1, 10}, {2, 20}, {5, 99}}) {
        SCOPED_TRACE(choice);
        Registers[R + 1] = choice;
        EXPECT_EQ(Trace("switch.txt", 1, 2), std::vector<int32_t>{result});
    }
}

TEST_F(ScriptExamples, PaletteExampleSetsDimsBlackensAndWaitsForTheFade)
{
    Compile(Read(Source / "docs/examples/palette.txt"));
    CompiledRun run(entries);
    auto live = [](int i) { return std::vector<int>{GetPalette[i * 3], GetPalette[i * 3 + 1], GetPalette[i * 3 + 2]}; };
    run.Pass();
    EXPECT_EQ(live(1), (std::vector<int>{255, 128, 0}));
    EXPECT_EQ(live(2), (std::vector<int>{0, 32, 63})) << "dimmed on screen by the targets' rule";
    EXPECT_EQ(OldPalBlue[2], 200) << "the target stays";
    run.Pass();
    EXPECT_EQ(live(1), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(PalFade, 1);
    // The frame loop fades while the game stands; the script goes on once the fade is done.
    int frames = 0;
    while (PalFade && frames++ < 64)
        Target_Fade();
    run.Pass();
    EXPECT_EQ(Registers[R + 0], 1);
    EXPECT_EQ(live(1), (std::vector<int>{255, 128, 0}));
    EXPECT_EQ(live(2), (std::vector<int>{0, 64, 200}));
}

// The one-file character of the characters' note loads as it stands.
using CharacterExample = CharacterLoadTest;

TEST_F(CharacterExample, TheOneFileCharacterLoads)
{
    fx.Write("kite.def", Read(Source / "docs/examples/kite.def"));
    fx.Write("kite.pcx", CountingPcx(32, 8));
    Resize_Player_Info(1);
    Read_Player_File("kite.def", 0);
    const CharacterType &kite = Player_Info[0];
    ASSERT_EQ(kite.Num_Frames, 2);
    // Pixel (16, 0) of the 32-wide picture.
    EXPECT_EQ(kite.Frames[1].Pixels[0], 17);
    EXPECT_EQ(kite.Frames[0].Num_Hurt, 1);
    EXPECT_EQ(kite.Frames[0].Hotspots_Mirrored[0][0], -8);
    EXPECT_EQ(kite.Constants[0], 0);
    EXPECT_EQ(kite.Constants[8], 4);
    ASSERT_EQ(kite.Num_Modes, 1);
    EXPECT_EQ(kite.Modes[0].Rules[0].Action, 2);
    ASSERT_EQ(kite.Num_Animations, 1);
    EXPECT_EQ(kite.Ani_List[0], 1);
    EXPECT_EQ(PlayerFuncsData.Total_Count, 3);
}

// The kind an alias list gave a name: 255 for a file listed without a kind, -1 when no file named it.
int Kind_Of(const char *name)
{
    const int32_t at = FindAliasLocation(name, NumAliases, AliasName);
    return at < 0 ? -1 : AliasKind(AliasName[at]);
}

// The alias lists as the guides write them: a kind goes to the file named after it, a file with no
// kind before it holds plain numbers. Written file first, the same lines give each kind to the
// next file, with no message, as the guide warns.
TEST(AliasLists, EachKindBelongsToTheFileAfterIt)
{
    const std::string tutorial = Read(Source / "games/tutorial/alias.def");
    const std::string ready = Read(Source / "docs/examples/ready-alias.def");
    const std::string backwards = "Alias files: 2\nFile: aliases/registers.txt\nKind: 1\nFile: aliases/instructions.txt\n";
    struct Case {
        const char *list;
        const std::string &text;
        std::vector<std::pair<const char *, int>> kinds;
    } cases[] = {
        {"the tutorial's", tutorial, {{"Load_Tiles", 255}, {"ViewX", 1}}},
        {"the guide's five ready files", ready,
         {{"Load_Tiles", 255}, {"ViewX", 1}, {"Player_X_Pos", 5}, {"Char_Floor_Tolerance", 3}, {"Obj_Flags", 7}}},
        {"a kind written after its file", backwards, {{"ViewX", 255}, {"Load_Tiles", 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        Compiler compiler;
        compiler.Write("aliases/instructions.txt", Read(Source / "docs/examples/instructions.txt"));
        compiler.Write("aliases/registers.txt", Read(Source / "docs/examples/registers.txt"));
        for (const char *file : {"players.txt", "constants.txt", "objects.txt"})
            compiler.Write(std::string("aliases/") + file, Read(Source / "docs/examples" / file));
        compiler.Write("alias.def", c.text);
        Clear_All_Aliases();
        Read_Alias_File("alias.def");
        for (const auto &[name, kind] : c.kinds)
            EXPECT_EQ(Kind_Of(name), kind) << name;
    }
}

// The ready alias files of docs/examples, listed as the guide's alias.def lists them, name the
// instructions by their script names and the player and object values by theirs: each name
// compiles to the instruction and the value index it stands for.
TEST(ReadyAliasFiles, NameInstructionsAndPlayerAndObjectValues)
{
    Compiler c;
    for (const char *file : {"instructions.txt", "registers.txt", "players.txt", "constants.txt", "objects.txt"})
        c.Write(std::string("aliases/") + file, Read(Source / "docs/examples" / file));
    c.Write("alias.def", Read(Source / "docs/examples/ready-alias.def"));
    Read_Alias_File("alias.def");
    NumPlayerConstants = 9 + 2;   // a game with two constants of its own
    const FuncEntry &f = c.Compile("#LockPlayer: 6: 0\n"
                                   "~Eval Player_X_Pos = 5\n"
                                   "~Eval Char_Floor_Tolerance = 4\n"
                                   "#LockObject_Current: 6\n"
                                   "~Eval Obj_Flags = 2\n"
                                   "~Eval Obj_Y = Player_Y_Pos\n"
                                   "~Eval ViewX = Obj_X\n"
                                   "#LockPlayer_Reg: 6: r9\n");
    ExpectRecords(f, {{InstructionId("Func_LockPlayer"), 6, 0},
                      {InstructionId("Func_Chr_Equ_Const"), 11 + 3, 5},
                      {InstructionId("Func_Chr_Equ_Const"), 7, 4},
                      {InstructionId("Func_LockObject_Current"), 6},
                      {InstructionId("Func_Obj_Equ_Const"), 6, 2},
                      {InstructionId("Func_Obj_Equ_Chr"), 2, 11 + 4},
                      {InstructionId("Func_Reg_Equ_Obj"), 19, 1},
                      {InstructionId("Func_LockPlayer_Reg"), 6, 9},
                      {InstructionId("Func_Stop_Current_Function")}});
}

// Through the game thread's requests, before the mixer takes them.
TEST_F(ScriptExamples, SoundExampleSetsTheVolumesAndSteersTheTracker)
{
    Compile(Read(Source / "docs/examples/sound.txt"));
    CompiledRun(entries).Pass();
    EXPECT_EQ(musvol.load(), 32);
    EXPECT_EQ(mustarg.load(), 64);
    const SoundBatch &b = Sound_Filling();
    EXPECT_EQ(b.XM_Speed_Mod, std::optional<int16_t>(16)) << "twice the tempo";
    EXPECT_EQ(b.XM_Mute[0], 1);
}

// The network examples as the exchange runs them: the send function fills the packet, the receive
// function reads it back.
TEST_F(ScriptExamples, NetworkExamplesFillAndReadThePacket)
{
    Set_Packet_Size(8);
    Registers[R + 0] = 5;
    Registers[R + 1] = -2;
    Compile(Read(Source / "docs/examples/netsend.txt"), 0);
    Compile(Read(Source / "docs/examples/netreceive.txt"), 1);
    TCPWritePtr = 0;
    CompiledRun(entries).Pass();
    TCPWritePtr = NETPLAY_NO_POSITION;
    EXPECT_EQ(std::string((const char *)PacketBuff, 8), std::string("\0\0\0\5\xFF\xFF\xFF\xFE", 8));
    TCPReadPtr = 0;
    CompiledRun(entries + 1).Pass();
    TCPReadPtr = NETPLAY_NO_POSITION;
    EXPECT_EQ(Registers[R + 2], 5);
    EXPECT_EQ(Registers[R + 3], -2);
}

} // namespace
