// The tutorial game of docs/making-a-game.md as built (TUTORIAL_GAME, the run folder's "tutorial"),
// run headless: its messages, the panning view, and a frame written by yarvheadless --shot.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "base/messagecount.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/sound.h"
#include "game_copy.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint8_t KEY_SPACE = 57;

// The tutorial copied into a program folder of its own (the runner writes its shots into it).
struct TutorialRun : GameCopy {
    TutorialRun() : GameCopy(TUTORIAL_GAME) {}
};

struct Message {
    int frame;
    std::string text;
    bool operator==(const Message &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Message &m)
{
    return out << "frame " << m.frame << ": " << m.text;
}

// The lines posted since `seen`, stamped with the frame.
void Collect_Messages(int frame, uint64_t &seen, std::vector<Message> &into)
{
    const uint64_t now = MessageCount();
    for (uint64_t i = MESSAGE_LINES - std::min<uint64_t>(now - seen, MESSAGE_LINES); i < MESSAGE_LINES; i++)
        into.push_back({frame, MessageStrings[i]});
    seen = now;
}

// The runner's header and frame lines, split into their columns (message lines left out).
std::vector<std::vector<std::string>> Runner_Rows(const std::string &output)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> columns{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (!columns.empty() && columns[0] != "message")
            rows.push_back(std::move(columns));
    }
    return rows;
}

TEST(TutorialGame, PansTheViewToTheEndAndAgainOnSpace)
{
    constexpr int SPACE_AT = 250, FRAMES = 450;
    TutorialRun tutorial;
    ASSERT_TRUE(Headless_Start(tutorial.game.c_str()));
    SetFatalHook(Throw_Fatal);
    for (int frame = 1; frame <= FRAMES; frame++)
        Null_Queue_Keys(frame == SPACE_AT ? std::vector<uint8_t>{KEY_SPACE} : std::vector<uint8_t>{});

    // Every instruction the tutorial compiles has a handler: it shows only what the engine runs.
    ASSERT_EQ(GameFuncData.Total_Count, 2);
    for (uint32_t f = 0; f < GameFuncData.Total_Count; f++)
        for (uint32_t i = 0; i < GameFuncData.Entries[f].Count; i++)
            EXPECT_FALSE(Handler_Is_Pending(GameFuncs[GameFuncData.Entries[f].Instructions[i][0]]))
                << GameFuncData.Entries[f].Name << " instruction " << i;

    uint64_t seen = 0;
    std::vector<Message> messages;
    std::map<int, int32_t> view_x;
    int level_from = 0;
    try {
        for (int frame = 1; frame <= FRAMES; frame++) {
            Run_Frame();
            Collect_Messages(frame, seen, messages);
            if (!level_from && Registers[REG_LEVEL_STATE] == 1)
                level_from = frame;
            view_x[frame] = Registers[REG_VIEW_X_P0];
        }
    } catch (const std::runtime_error &fatal) {
        FAIL() << fatal.what();
    }
    SetFatalHook(nullptr);

    ASSERT_GT(level_from, 0) << "the act's initial function ran";
    // The greeting comes with the level, and the panning starts in the same frame: the view moves 2
    // pixels a frame up to 320, where "THE END" shows; Space starts it again from 0.
    const int end_at = level_from + 159;
    const std::vector<Message> want = {
        {level_from, "HELLO WORLD"}, {end_at, "THE END"}, {SPACE_AT + 160, "THE END"}};
    EXPECT_EQ(messages, want);
    for (int frame = level_from; frame <= FRAMES; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame <= end_at)
            ASSERT_EQ(view_x[frame], 2 * (frame - level_from + 1));
        else if (frame < SPACE_AT)
            ASSERT_EQ(view_x[frame], 320);
        else
            ASSERT_EQ(view_x[frame], std::min(320, 2 * (frame - SPACE_AT)));
    }
}

TEST(TutorialGame, HeadlessRunnerPrintsMessagesAndShotsTheRenderBuffer)
{
    constexpr int SHOT = 40, FRAMES = 45;
    TutorialRun printed;
    int status = -1;
    const std::string output =
        Run_Program(std::string(YARVHEADLESS) + " --shot " + std::to_string(SHOT) + " --shot 1 --out " + printed.game +
                        " " + printed.game + " " + std::to_string(FRAMES),
                    status);
    ASSERT_EQ(status, 0) << output;
    std::map<int, std::string> hashes;
    std::vector<std::string> messages, shots;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "message")
            messages.push_back(line);
        else if (first == "shot")
            shots.push_back(line);
        else if (first != "frame") {
            std::string mode, act, zone, act_loaded, zone_loaded, level, hash;
            words >> mode >> act >> zone >> act_loaded >> zone_loaded >> level >> hash;
            hashes[std::stoi(first)] = hash;
        }
    }
    ASSERT_EQ(hashes.size(), size_t(FRAMES));
    ASSERT_EQ(messages.size(), 1u) << output;
    EXPECT_EQ(messages[0].substr(messages[0].size() - 12), " HELLO WORLD");
    EXPECT_EQ(shots, (std::vector<std::string>{"shot 1 " + printed.game + "/sh000001.tga",
                                               "shot 40 " + printed.game + "/sh000040.tga"}));

    // The same game run here to the shot's frame: the shot is that frame's render buffer.
    TutorialRun here;
    std::filesystem::copy_file(printed.game + "/sh000040.tga", here.game + "/sh000040.tga");
    ASSERT_TRUE(Headless_Start(here.game.c_str()));
    for (int frame = 1; frame <= SHOT; frame++)
        Run_Frame();
    char hash[17];
    snprintf(hash, sizeof hash, "%016llx", (unsigned long long)Render_Buffer_Hash());
    EXPECT_EQ(hashes[SHOT], hash) << "two runs of one game draw the same frames";

    ASSERT_EQ(ColorMode, 0) << "the tutorial draws in an 8-bit mode, whose shots the loader reads back";
    ImageRecord img{};
    ASSERT_EQ(Load_TGA("sh000040.tga", &img, 0), 1);
    ASSERT_EQ(img.img_width, Registers[REG_VIEW_WIDTH]);
    ASSERT_EQ(img.img_height, Registers[REG_VIEW_HEIGHT]);
    // The shot holds the render buffer's first rows, as many as the view is high.
    const size_t pixels = size_t(img.img_width) * img.img_height;
    ASSERT_LE(pixels, size_t(BufferSize));
    EXPECT_EQ(std::vector<uint8_t>(img.img_pixels, img.img_pixels + pixels),
              std::vector<uint8_t>(double_buffer, double_buffer + pixels));
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(std::vector<uint8_t>(img.img_palette[i], img.img_palette[i] + 3),
                  std::vector<uint8_t>(GetPalette + 3 * i, GetPalette + 3 * i + 3))
            << "palette entry " << i;
    // Sky, grass, dirt, bricks and the message's letters (entry 63) are in the picture.
    const std::set<uint8_t> indices(img.img_pixels, img.img_pixels + pixels);
    EXPECT_TRUE(indices.count(63)) << "the greeting is drawn in the palette's font entries";
    EXPECT_GE(indices.size(), 5u);
    PCX_Delete(&img);
}

TEST(TutorialGame, HeadlessRunnerWritesWhatTheGameSoundsLike)
{
    constexpr int FRAMES = 40;
    TutorialRun run;
    std::string outputs[2], files[2];
    for (int i = 0; i < 2; i++) {
        const std::string wav = run.game + "/sound" + std::to_string(i) + ".wav";
        int status = -1;
        outputs[i] = Run_Program(std::string(YARVHEADLESS) + " --audio " + wav + " " + run.game + " " +
                                     std::to_string(FRAMES),
                                 status);
        ASSERT_EQ(status, 0) << outputs[i];
        std::ifstream in(wav, std::ios::binary);
        files[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(files[0], files[1]);
    // Per frame a ninth column: the hash of that frame's sound.
    int frames = 0;
    for (const std::vector<std::string> &columns : Runner_Rows(outputs[0])) {
        EXPECT_EQ(columns.size(), 9u) << columns[0];
        frames += columns[0] != "frame";
    }
    EXPECT_EQ(frames, FRAMES);

    // 735 stereo frames of sound a frame, as the engine's own wave loader reads them.
    ASSERT_TRUE(Headless_Start(run.game.c_str()));
    SoundSample sound;
    ASSERT_EQ(Load_Wave("sound0.wav", sound), 1);
    EXPECT_EQ(sound.length, 735u * FRAMES);
    EXPECT_EQ(sound.rate, 44100u);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.bits, 16);
    Free_Sound_Sample(sound);
}

TEST(TutorialGame, HeadlessRunnerPrintsTheRegistersAsked)
{
    constexpr int FRAMES = 5;
    TutorialRun run;
    int status = -1;
    // Registers 3 and 7 repeat the act and level columns; one past the game's registers prints "-".
    const std::string past = std::to_string(NUM_RESERVED_REGISTERS + 100000);
    const std::string output = Run_Program(std::string(YARVHEADLESS) + " --registers 3,7," + past + ",3 " + run.game +
                                               " " + std::to_string(FRAMES),
                                           status);
    ASSERT_EQ(status, 0) << output;
    int frames = 0;
    for (const std::vector<std::string> &columns : Runner_Rows(output)) {
        SCOPED_TRACE(columns[0]);
        ASSERT_EQ(columns.size(), 12u);
        if (columns[0] == "frame") {
            EXPECT_EQ(std::vector<std::string>(columns.begin() + 8, columns.end()),
                      (std::vector<std::string>{"r3", "r7", "r" + past, "r3"}));
            continue;
        }
        frames++;
        EXPECT_EQ(columns[8], columns[2]);
        EXPECT_EQ(columns[9], columns[6]);
        EXPECT_EQ(columns[10], "-");
        EXPECT_EQ(columns[11], columns[2]);
    }
    EXPECT_EQ(frames, FRAMES);
}

TEST(TutorialGame, HeadlessRunnerRefusesABadShotFrame)
{
    for (const char *arguments : {"--shot 0 x 5", "--shot x y 5", "--shot", "x", "--audio", "--audio out.wav 5",
                                  "--save-state 0 s.sta x 5", "--save-state 5 x 5", "--load-state x s.sta x 5",
                                  "--save-state 1 a --save-state 2 b x 5", "--load-state 3", "--save-state 4 '' x 5",
                                  "--registers", "--registers 256 x", "--registers x x 5", "--registers -1 x 5",
                                  "--registers 256,,257 x 5", "--registers 256, x 5", "--registers 4294967296 x 5"}) {
        SCOPED_TRACE(arguments);
        int status = -1;
        const std::string output = Run_Program(std::string(YARVHEADLESS) + " " + arguments, status);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(output.find("usage: "), 0u) << output;
    }
}

// The guide's way to start a game of one's own: the tutorial as the build made it, copied beside
// it under another name, runs; the headless runner plays it for 300 frames with its two messages.
TEST(TutorialGame, ACopyOfTheBuiltFolderRunsAsAGameOfItsOwn)
{
    TutorialRun run;
    const std::string mine = std::filesystem::path(run.game).parent_path().string() + "/mygame";
    std::filesystem::copy(run.game, mine, std::filesystem::copy_options::recursive);
    int status = -1;
    const std::string output = Run_Program(std::string(YARVHEADLESS) + " " + mine + " 300", status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("\nmessage 17 HELLO WORLD\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nmessage 176 THE END\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\n300 0 0 0 0 0 1 "), std::string::npos) << "the level still runs at frame 300";
}

// A game whose tile set is missing: no level palette ever loads, so the message saying so is drawn
// in the engine's own colours (entries 61-63, the font's shadow, edge and face, distinct and not
// black) rather than in the black of the blank palette, and every message also reaches standard
// error, one line each.
TEST(TutorialGame, AMessageBeforeAnyPaletteIsReadableAndOnStandardError)
{
    TutorialRun run;
    std::filesystem::remove(run.game + "/tiles.til");
    Echo_Messages(true);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Headless_Start(run.game.c_str()));
    for (int frame = 1; frame <= 30; frame++)
        Run_Frame();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Can't open tiles.til\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\nHELLO WORLD\n"), std::string::npos) << errors;

    ASSERT_EQ(ColorMode, 0);
    const size_t pixels = size_t(Registers[REG_BUFFER_WIDTH]) * size_t(Registers[REG_VIEW_HEIGHT]);
    const std::set<uint8_t> drawn(double_buffer, double_buffer + pixels);
    EXPECT_TRUE(drawn.count(63)) << "the letters' faces are drawn";
    std::set<std::vector<uint8_t>> colours;
    for (int e = 61; e <= 63; e++) {
        const std::vector<uint8_t> rgb(GetPalette + 3 * e, GetPalette + 3 * e + 3);
        EXPECT_EQ(rgb, std::vector<uint8_t>(ENGINE_MESSAGE_COLOURS[e - 61], ENGINE_MESSAGE_COLOURS[e - 61] + 3))
            << "entry " << e;
        colours.insert(rgb);
    }
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_FALSE(colours.count({0, 0, 0}));
    const std::vector<uint8_t> background(GetPalette, GetPalette + 3);
    EXPECT_EQ(background, (std::vector<uint8_t>{0, 0, 0})) << "the rest of the blank palette stays black";
}

// The same game with its tile set: its own colours stand, message entries included.
TEST(TutorialGame, AGamesOwnPaletteKeepsItsMessageColours)
{
    TutorialRun run;
    ASSERT_TRUE(Headless_Start(run.game.c_str()));
    for (int frame = 1; frame <= 30; frame++)
        Run_Frame();
    EXPECT_TRUE(Level_Palette_Loaded);
    const TilePalette *palette = Level_Palette(0);
    ASSERT_NE(palette, nullptr);
    for (int e = 61; e <= 63; e++) {
        const PaletteEntry *entry = palette->entries[e];
        ASSERT_GT(entry->steps, 0);
        EXPECT_EQ(std::vector<uint8_t>(GetPalette + 3 * e, GetPalette + 3 * e + 3),
                  std::vector<uint8_t>(entry->colours, entry->colours + 3))
            << "entry " << e;
    }
}

// The runner's options stand in any order; --help lists them and ends well; an unknown option, a
// bad operand or a missing key script is refused with the usage and what is wrong.
TEST(TutorialGame, HeadlessRunnerHelpsAndRefusesWhatItDoesNotKnow)
{
    int status = -1;
    const std::string help = Run_Program(std::string(YARVHEADLESS) + " --help", status);
    EXPECT_EQ(status, 0);
    for (const char *option :
         {"--shot FRAME", "--out FOLDER", "--audio FILE", "--keys FILE", "--act ACT", "--zone ZONE", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " in\n" << help;
    struct Case {
        const char *arguments, *says;
    };
    const Case cases[] = {{"--bogus game 5", "unknown option \"--bogus\""},
                          {"-x game 5", "unknown option \"-x\""},
                          {"--act game 5", "--act takes an act number 0-255"},
                          {"--keys /nonexistent/keys.txt game 5", "cannot read the key script"},
                          {"game 5 --shot", "--shot takes FRAME"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string output = Run_Program(std::string(YARVHEADLESS) + " " + c.arguments, status);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(output.find("usage: "), 0u) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

// Options after the words, a key script and a start act: Space from the key script at frame 250
// starts the pan again (as the program's own test queues it), the shot lands in --out and not in
// the game folder, and an act the zone does not define is reported.
TEST(TutorialGame, HeadlessRunnerTakesOptionsAnywhereAndPlaysAKeyScript)
{
    TutorialRun run;
    const std::string keys = run.dir.path + "/keys.txt";
    std::ofstream(keys) << "; Space for one frame, by name, then by code\n250 space down\n251 space up\n\n"
                        << "# unused\n300 57 down\n";
    const std::string out = run.dir.path + "/pictures";
    int status = -1;
    const std::string output = Run_Program(
        std::string(YARVHEADLESS) + " " + run.game + " --keys " + keys + " 260 --shot 255 --out " + out, status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/sh000255.tga"));
    EXPECT_FALSE(std::filesystem::exists(run.game + "/sh000255.tga"));
    EXPECT_NE(output.find("shot 255 " + out + "/sh000255.tga\n"), std::string::npos) << output;
    // The same run in here: the view starts again from the left after the key.
    TutorialRun here;
    ASSERT_TRUE(Headless_Start(here.game.c_str()));
    std::map<int, std::string> lines;
    std::istringstream printed(output);
    for (std::string line; std::getline(printed, line);)
        if (!line.empty() && isdigit((unsigned char)line[0]))
            lines[std::stoi(line)] = line;
    for (int frame = 1; frame <= 260; frame++) {
        Null_Queue_Keys(frame == 250 ? std::vector<uint8_t>{KEY_SPACE} : std::vector<uint8_t>{});
        Run_Frame();
        char hash[17];
        snprintf(hash, sizeof hash, "%016llx", (unsigned long long)Render_Buffer_Hash());
        ASSERT_NE(lines[frame].find(hash), std::string::npos) << "frame " << frame;
    }

    const std::string missing = Run_Program(std::string(YARVHEADLESS) + " --act 5 " + run.game + " 30", status);
    EXPECT_EQ(status, 1) << missing;
    EXPECT_NE(missing.find("Act 5 is not defined in zone 0, which defines 1"), std::string::npos) << missing;
}

} // namespace
