// The demo game's converters: each description converted and read back by the engine's own loaders,
// the errors they report, and the programs' usage lines.
#include "demoart.h"

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/game.h"
#include "packfixture.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Converts into the game folder (written through the engine, which confines writers to the game
// folder it is given) and makes the folder the engine's game folder again for the loaders.
struct Converted {
    GameFolderFixture fx;
    std::string Path(const std::string &name) const { return fx.game + "/" + name; }
    void Enter() const { fx.Enter(); }
};

// n art lines of eight `c`.
std::string Rows(char c, int n)
{
    std::string rows;
    for (int i = 0; i < n; i++)
        rows += std::string(8, c) + "\n";
    return rows;
}

std::vector<uint8_t> Frame(const LevelTile &tile, int frame)
{
    return std::vector<uint8_t>(tile.pixels + frame * 64, tile.pixels + frame * 64 + 64);
}

TEST(TileConverter, TilesPaletteAndCyclingReadBack)
{
    Converted c;
    // Tile 3: two frames (one pixel of entry 5 on transparent, then all entry 6); tile 1: opaque.
    const std::string source = "; two tiles\n"
                               "palette water 1 2 3\n"
                               "colour 5 10 20 30\n"
                               "colour 6 255 0 0 2 0 0 255 0\n"
                               "rotate 8 80 3\n"
                               "key a 5\n"
                               "key # 6\n"
                               "\n"
                               "tile 3 frames 2 delays 4 9\n"
                               "a.......\n" +
                               Rows('.', 7) + Rows('#', 8) + "tile 1\n" + Rows('#', 7) + "#######a\n";
    ASSERT_EQ(Convert_Tiles(source, c.Path("t.til")), "");
    Reset_Engine_State();
    c.Enter();
    InitRam();
    Load_Tiles("t.til");
    ASSERT_EQ(Max_Tiles, 4) << "the set ends with its highest tile";

    const LevelTile &three = LevelTiles[3];
    ASSERT_EQ(three.frame_count, 2);
    ASSERT_EQ(three.delay_count, 2);
    EXPECT_EQ(three.delays[0], 4);
    EXPECT_EQ(three.delays[1], 9);
    std::vector<uint8_t> first(64, 0);
    first[0] = 5;
    EXPECT_EQ(Frame(three, 0), first);
    EXPECT_EQ(Frame(three, 1), std::vector<uint8_t>(64, 6));
    EXPECT_EQ(three.opaque, 0);
    const LevelTile &one = LevelTiles[1];
    ASSERT_EQ(one.frame_count, 1);
    EXPECT_EQ(one.pixels[63], 5);
    EXPECT_EQ(one.pixels[0], 6);
    EXPECT_EQ(one.opaque, 1);
    EXPECT_EQ(LevelTiles[2].pixels[0], 0) << "a tile not described stays blank";

    ASSERT_EQ(Num_Palettes, 1);
    const TilePalette &pal = Tile_Palette[0];
    EXPECT_EQ(pal.count, 64);
    EXPECT_EQ(pal.water, 1);
    EXPECT_EQ(std::vector<uint8_t>(pal.tint, pal.tint + 3), (std::vector<uint8_t>{1, 2, 3}));
    const PaletteEntry *plain = pal.entries[5];
    ASSERT_EQ(plain->steps, 1);
    EXPECT_EQ(std::vector<uint8_t>(plain->colours, plain->colours + 3), (std::vector<uint8_t>{10, 20, 30}));
    const PaletteEntry *cycling = pal.entries[6];
    ASSERT_EQ(cycling->steps, 2);
    EXPECT_EQ(std::vector<uint8_t>(cycling->colours, cycling->colours + 6), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(cycling->step_delays[0], 2);
    EXPECT_EQ(cycling->step_delays[1], 0);
    EXPECT_EQ(pal.rot_target[8], 80);
    EXPECT_EQ(pal.rot_delay[8], 3);
    EXPECT_EQ(pal.rot_target[7], 0);
}

TEST(LevelConverter, PlanesRowsAndSpeedsReadBack)
{
    Converted c;
    const std::string source = "water 123\n"
                               "key . 0\n"
                               "key a 7\n"
                               "key b 300\n"
                               "; a flat plane: the rows and their characters repeat\n"
                               "plane 0 5 3\n"
                               "row ab\n"
                               "row b\n"
                               "; rows of a tiled plane, each with its speed\n"
                               "plane 2 4 3 opaque speed 9 wrap 2\n"
                               "lines 130 16\n"
                               "row .a..\n";
    ASSERT_EQ(Convert_Level(source, c.Path("l.lev")), "");
    Reset_Engine_State();
    c.Enter();
    InitRam();
    Load_Level("l.lev");
    ASSERT_EQ(Num_Tile_Planes, 2);
    EXPECT_EQ(Registers[REG_WATER_LINE], 123);
    EXPECT_EQ(Registers[REG_RIGHT_BOUND_P0], 40) << "the flat plane's width in pixels";

    const TilePlane &flat = Tile_Plane[0];
    EXPECT_EQ(flat.kind, 0);
    EXPECT_EQ(flat.flags, 0);
    const std::vector<uint16_t> want = {7, 300, 7, 300, 7, 300, 300, 300, 300, 300, 7, 300, 7, 300, 7};
    EXPECT_EQ(std::vector<uint16_t>(flat.map, flat.map + 15), want);

    const TilePlane &tiled = Tile_Plane[1];
    EXPECT_EQ(tiled.kind, 2);
    EXPECT_EQ(tiled.width, 4u);
    EXPECT_EQ(tiled.height, 3u);
    EXPECT_EQ(tiled.flags, 1);
    EXPECT_EQ(tiled.plane_speed, 9);
    EXPECT_EQ(tiled.wrap_count, 2);
    EXPECT_EQ(std::vector<uint8_t>(tiled.line_speeds, tiled.line_speeds + 3), (std::vector<uint8_t>{130, 16, 130}));
    EXPECT_EQ(tiled.map[1], 7);
    EXPECT_EQ(tiled.map[1 + 4 * 2], 7);
    EXPECT_EQ(tiled.map[0], 0);
}

TEST(FontConverter, GlyphsCutByTheEngineFromTheImage)
{
    Converted c;
    // Type 4: glyph 0 for every character but the digits, 1-10 for '0'-'9'.
    const std::string source = "type 4\n"
                               "cell 3 2\n"
                               "offset -2\n"
                               "key # 9\n"
                               "glyph 1\n"
                               ".#.\n"
                               "##.\n"
                               "glyph space\n"
                               "...\n"
                               "..#\n";
    c.fx.Write("art/readme", "");
    ASSERT_EQ(Convert_Font(source, c.Path("art/f.pcx"), c.Path("f.fnt")), "");
    EXPECT_NE(ReadFileText(c.Path("f.fnt")).find("Image: art/f.pcx\n"), std::string::npos)
        << "the image named from the font file's folder";
    c.Enter();
    // A font of the engine's own list, so that the engine frees it.
    Fonts = (FontEntry *)CheckedZalloc(1, sizeof(FontEntry), "test");
    NumFonts = NumGameFonts = 1;
    FontEntry &font = Fonts[0];
    Load_Font("f.fnt", &font);
    ASSERT_EQ(font.Type, 4);
    ASSERT_NE(font.Glyphs, nullptr);
    for (int g = 0; g < 11; g++) {
        SCOPED_TRACE(g);
        const SpriteFrame &glyph = font.Glyphs[g];
        EXPECT_EQ(glyph.Width, 3);
        EXPECT_EQ(glyph.Height, 2);
        EXPECT_EQ(glyph.Draw_Y, -2);
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                pixels.push_back(glyph.Pixels[glyph.Row_Offsets[y] + x]);
        const std::vector<uint8_t> want = g == 0 ? std::vector<uint8_t>{0, 0, 0, 0, 0, 9}
                                          : g == 2 ? std::vector<uint8_t>{0, 9, 0, 9, 9, 0}
                                                   : std::vector<uint8_t>(6, 0);
        EXPECT_EQ(pixels, want);
    }
    Clear_All_Fonts();
}

// The font converter writing its image beside the font file.
std::string Font_Beside(const std::string &source, const std::string &font)
{
    return Convert_Font(source, font + ".pcx", font);
}

TEST(Converters, ReportTheLineAndNothingIsWritten)
{
    struct Case {
        const char *what;
        std::string (*convert)(const std::string &, const std::string &);
        std::string source;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"unknown word", Convert_Tiles, "palette plain\nflavour 3\n", "line 2: unknown word \"flavour\""},
        {"entry out of range", Convert_Tiles, "colour 64 1 2 3\n", "line 1: \"64\" is not a number from 1 to 63"},
        {"steps not in fours", Convert_Tiles, "colour 3 1 2 3 4 5\n",
         "line 1: \"colour I R G B\" or groups of \"R G B DELAY\" expected"},
        {"short tile", Convert_Tiles, "tile 0\n........\n", "line 1: the tile has fewer than 8 art lines"},
        {"art line too long", Convert_Tiles, "tile 0\n.........\n", "line 2: an art line of a tile has 8 characters"},
        {"character without a key", Convert_Tiles, "tile 0\n..z.....\n", "line 2: character 'z' has no key"},
        {"row before a plane", Convert_Level, "row abc\n", "line 1: \"row\" before the first \"plane\""},
        {"kind out of range", Convert_Level, "plane 6 4 4\n", "line 1: \"6\" is not a number from 0 to 5"},
        {"plane without rows", Convert_Level, "plane 0 4 4\n", "line 1: the plane has no rows"},
        {"scrolling plane without speeds", Convert_Level, "key a 1\nplane 2 4 4\nrow a\n",
         "line 2: a scrolling plane needs its \"lines\""},
        {"no plane", Convert_Level, "water 3\n", "the description has no plane"},
        {"glyph before the cell", Font_Beside, "type 4\nglyph 1\n", "line 2: \"type\" and \"cell\" come before the glyphs"},
        {"no glyph of its own", Font_Beside, "type 4\ncell 1 1\nglyph A\n#\n",
         "line 3: the font type has no glyph of its own for 'A'"},
        {"short glyph", Font_Beside, "type 4\ncell 2 2\nglyph 1\n..\n", "line 3: a glyph has 2 art lines of 2 characters"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Reset_Engine_State();
        Converted c;
        const std::string out = c.Path("out");
        EXPECT_EQ(k.convert(k.source, out), k.error);
        EXPECT_EQ(ReadFileText(out), "");
    }
}

TEST(Converters, ProgramsPrintTheirUsageOnAWrongCount)
{
    for (const char *tool : {YARVTILES, YARVLEVEL, YARVFONT}) {
        SCOPED_TRACE(tool);
        const std::string command = std::string(tool) + " 2>&1";
        FILE *out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char line[256] = {};
        const bool read = fgets(line, sizeof line, out) != nullptr;
        const int status = pclose(out);
        ASSERT_TRUE(read);
        EXPECT_EQ(std::string(line).rfind("usage: ", 0), 0u) << line;
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

} // namespace
