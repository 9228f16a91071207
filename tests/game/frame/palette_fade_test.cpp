// Palette instructions in a running game: a level-palette switch left to a fade, and the fade
// requests that freeze the game or let it run.
#include "CommonIO/CommonIO.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "palette_fixture.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t G = NUM_RESERVED_REGISTERS;

RGB First_Colour(int e) { return {uint8_t(10 + 2 * e), 100, uint8_t(200 - e)}; }
RGB Second_Colour(int e) { return {uint8_t(250 - 3 * e), uint8_t(30 + e), 128}; }

// The test game with two 64-entry level palettes and the act's functions: 0 loads the tile set and
// the level and starts 1 and 2; 1 counts level frames in register 2; 2 shows palette 0 at once in
// both views, waits a frame, sets register 1 and runs the scenario, then sets register 3.
std::string Write_Palette_Game(const std::string &folder, const std::string &scenario)
{
    const std::string game = Write_Test_Game(folder);
    char here[4096];
    EXPECT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_TRUE(SysChangeFolder(game.c_str()));
    SetGameFolder(game.c_str());
    InitRam();
    Blankify_Tiles();
    {
        // Saved from palettes built here; the tile set's own go back before anything frees them.
        TilePalette *const kept = Tile_Palette;
        const uint8_t kept_count = Num_Palettes;
        int32_t *const kept_registers = Registers;
        const uint32_t kept_register_count = Num_Registers;
        LevelPalettes palettes;
        for (RGB (*colour)(int) : {First_Colour, Second_Colour}) {
            const int p = palettes.Add(64);
            for (int e = 0; e < 64; e++)
                palettes.Steps(p, e, {{colour(e), 0}});
        }
        palettes.Install();
        Save_Tiles("tiles.til");
        Tile_Palette = kept;
        Num_Palettes = kept_count;
        Registers = kept_registers;
        Num_Registers = kept_register_count;
    }
    Reset_Engine_State();
    EXPECT_TRUE(SysChangeFolder(here));

    std::string definition = ReadFileText(game + "/game.def");
    definition.erase(definition.find("Functions: "));
    definition += "Functions: 3\n"
                  "#34: 0\n#33: 1\n#30: 1\n#30: 2\n# End\n"
                  "@Top\n#53: R2: 1: R2\n#79\n#847: @Top\n# End\n"
                  "#91: 0: 1\n#79\n#45: R1: 1\n" +
                  scenario + "#45: R3: 1\n# End\n";
    TempDir files;
    files.path = game;
    files.Write("game.def", definition);
    files.path.clear();
    return game;
}

struct Frame {
    int32_t started, counted, done;
    int8_t fade;
    std::vector<RGB> live;       // bank 0, entries 0-63
    std::vector<uint32_t> shown; // their packed values, as the renderer reads them
};

std::vector<Frame> Run_Frames(const std::string &game, int frames)
{
    std::vector<Frame> run;
    EXPECT_TRUE(Headless_Start(game.c_str()));
    for (int f = 0; f < frames; f++) {
        Run_Frame();
        Frame frame{Registers[G + 1], Registers[G + 2], Registers[G + 3], PalFade, {}, {}};
        for (int e = 0; e < 64; e++) {
            const uint8_t *c = GetPalEntries + e * 3;
            frame.live.push_back({c[0], c[1], c[2]});
            frame.shown.push_back(Palettes[e]);
        }
        run.push_back(frame);
    }
    return run;
}

std::vector<RGB> Colours(RGB (*colour)(int))
{
    std::vector<RGB> colours;
    for (int e = 0; e < 64; e++)
        colours.push_back(colour(e));
    return colours;
}

std::vector<uint32_t> Packed(const std::vector<RGB> &colours)
{
    std::vector<uint32_t> packed;
    for (const RGB &c : colours)
        packed.push_back(Pack_Colour(c.data()));
    return packed;
}

int First_Frame(const std::vector<Frame> &run, int32_t Frame::*field)
{
    for (size_t f = 0; f < run.size(); f++)
        if (run[f].*field)
            return int(f);
    return -1;
}

struct FreezingCase {
    const char *scenario;
    RGB (*at_request)(int); // the colours shown on the frame of the request (null: black)
    RGB (*after)(int);      // the colours the fade ends on
};

TEST(PaletteFades, AFreezingFadeHoldsTheGameAndTheScriptUntilItEnds)
{
    const FreezingCase cases[] = {
        {"#91: 1: 0\n#41: 1\n", First_Colour, Second_Colour}, // switched, left to the fade
        {"#41: 4\n#41: 1\n", nullptr, First_Colour},          // black at once, then back
    };
    for (const FreezingCase &c : cases) {
        SCOPED_TRACE(c.scenario);
        TempDir dir;
        const std::vector<Frame> run = Run_Frames(Write_Palette_Game(dir.path, c.scenario), 90);
        Reset_Engine_State();
        const int request = First_Frame(run, &Frame::started);
        const int done = First_Frame(run, &Frame::done);
        ASSERT_GT(request, 0);
        ASSERT_GT(done, request + 5) << "the fade takes frames";
        EXPECT_EQ(run[request].live, c.at_request ? Colours(c.at_request) : std::vector<RGB>(64, RGB{}));
        EXPECT_EQ(run[request].fade, 1);
        for (int f = request + 1; f < done; f++) {
            SCOPED_TRACE(f);
            ASSERT_EQ(run[f].counted, run[request].counted) << "the game stands while the fade runs";
            // The frame whose step finds nothing left to change ends the fade.
            if (f < done - 1) {
                ASSERT_NE(run[f].live, run[f - 1].live) << "every frame takes a fade step";
            }
        }
        EXPECT_EQ(run[done - 1].fade, 0);
        EXPECT_EQ(run[done].live, Colours(c.after));
        EXPECT_EQ(run[done].shown, Packed(Colours(c.after)));
        EXPECT_EQ(run[done].counted, run[request].counted + 1) << "the game runs again with the script";
    }
}

TEST(PaletteFades, RunningFadesAndValuesThatAreNoFadeLetTheGameGoOn)
{
    struct Case {
        const char *scenario;
        bool fades;
    } cases[] = {{"#41: 4\n#41: -1\n", true}, {"#41: 10\n#41: 260\n", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scenario);
        TempDir dir;
        const std::vector<Frame> run = Run_Frames(Write_Palette_Game(dir.path, c.scenario), 60);
        Reset_Engine_State();
        const int request = First_Frame(run, &Frame::started);
        ASSERT_GT(request, 0);
        EXPECT_EQ(run[request].done, 1) << "the script goes on in the same frame";
        for (int f = request + 1; f < int(run.size()); f++)
            ASSERT_EQ(run[f].counted, run[f - 1].counted + 1) << "frame " << f;
        if (c.fades) {
            EXPECT_EQ(run[request].fade, -1);
            EXPECT_NE(run[request + 1].live, Colours(First_Colour));
            EXPECT_EQ(run.back().fade, 0);
        } else {
            for (const Frame &frame : run)
                ASSERT_EQ(frame.fade, 0);
        }
        EXPECT_EQ(run.back().live, Colours(First_Colour));
    }
}

} // namespace
