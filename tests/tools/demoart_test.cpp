// The demo game's converters: each description converted and read back by the engine's own loaders,
// the errors they report, and the programs' usage lines.
#include "demoart.h"

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "files/files.h"
#include "game/game.h"
#include "packfixture.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Converts into the game folder (written through the engine, which confines writers to the game
// folder it is given) and makes the folder the engine's game folder again for the loaders.
struct Converted {
    GameFolderFixture fx;
    // Plain concatenation, so a name may carry a subfolder, as "art/f.pcx" does below.
    std::string Path(const std::string &name) const { return fx.game + "/" + name; }
    void Enter() const { fx.Enter(); }
};

// n art lines of eight `c`.
std::string Rows(char c, int n)
{
    // With n of 0 the result is empty; each line ends in a newline, one art line per text line.
    std::string rows;
    for (int i = 0; i < n; i++)
        rows += std::string(8, c) + "\n";
    return rows;
}

std::vector<uint8_t> Frame(const LevelTile &tile, int frame)
{
    // Frames lie one after another, 64 bytes each (8 by 8), so frame 1 is bytes 64 to 127.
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
                               "tile 3 frames 2 delays 4 9 solid 2 angle 240 flags 9\n"
                               "a.......\n" +
                               Rows('.', 7) + Rows('#', 8) + "tile 1\n" + Rows('#', 7) + "#######a\n";
    // An empty string from a converter means success; any other string is its error, as the case
    // table below shows.
    ASSERT_EQ(Convert_Tiles(source, c.Path("t.til")), "");
    // Reset, enter the folder, InitRam, then the loader: the order each loader test in these files
    // follows.
    Reset_Engine_State();
    c.Enter();
    InitRam();
    Load_Tiles("t.til");
    // Tiles 3 and 1 are described, so the set runs 0 to 3 and counts 4, with 0 and 2 left blank.
    ASSERT_EQ(Max_Tiles, 4) << "the set ends with its highest tile";

    const LevelTile &three = LevelTiles[3];
    ASSERT_EQ(three.frame_count, 2);
    ASSERT_EQ(three.delay_count, 2);
    EXPECT_EQ(three.delays[0], 4);
    EXPECT_EQ(three.delays[1], 9);
    // The top left 'a' maps to entry 5 through its key; the '.' characters read back as 0.
    std::vector<uint8_t> first(64, 0);
    first[0] = 5;
    EXPECT_EQ(Frame(three, 0), first);
    EXPECT_EQ(Frame(three, 1), std::vector<uint8_t>(64, 6));
    // Frame 0 has transparent pixels, so tile 3 is not opaque; tile 1 is keyed everywhere and is.
    EXPECT_EQ(three.opaque, 0);
    // Solid where the first frame draws: its top left pixel only (column by column).
    std::vector<uint8_t> solid(64, 0);
    // "solid 2" gives the value, and it lands only where frame 0 draws, so byte 0 alone holds 2.
    solid[0] = 2;
    EXPECT_EQ(std::vector<uint8_t>(three.solidity, three.solidity + 64), solid);
    EXPECT_EQ(three.angle, 240);
    EXPECT_EQ(three.tile_flags, 9);
    const LevelTile &one = LevelTiles[1];
    ASSERT_EQ(one.frame_count, 1);
    // Tile 1's last art line ends in 'a', so pixel 63 is entry 5 and the other 63 are entry 6.
    EXPECT_EQ(one.pixels[63], 5);
    EXPECT_EQ(one.pixels[0], 6);
    EXPECT_EQ(one.opaque, 1);
    EXPECT_EQ(one.solidity[63], 0) << "no solid word: not solid";
    EXPECT_EQ(one.tile_flags, 0);
    EXPECT_EQ(LevelTiles[2].pixels[0], 0) << "a tile not described stays blank";

    ASSERT_EQ(Num_Palettes, 1);
    const TilePalette &pal = Tile_Palette[0];
    // The count reads 64 although only entries 5 and 6 are described.
    EXPECT_EQ(pal.count, 64);
    EXPECT_EQ(pal.water, 1);
    EXPECT_EQ(std::vector<uint8_t>(pal.tint, pal.tint + 3), (std::vector<uint8_t>{1, 2, 3}));
    const PaletteEntry *plain = pal.entries[5];
    // "colour 5 10 20 30" is one step of R G B with no delay group.
    ASSERT_EQ(plain->steps, 1);
    EXPECT_EQ(std::vector<uint8_t>(plain->colours, plain->colours + 3), (std::vector<uint8_t>{10, 20, 30}));
    const PaletteEntry *cycling = pal.entries[6];
    // "colour 6" gives two groups of R G B DELAY, (255 0 0 2) and (0 0 255 0), so two steps with
    // delays 2 and 0.
    ASSERT_EQ(cycling->steps, 2);
    EXPECT_EQ(std::vector<uint8_t>(cycling->colours, cycling->colours + 6), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(cycling->step_delays[0], 2);
    EXPECT_EQ(cycling->step_delays[1], 0);
    // "rotate 8 80 3" sets entry 8's target 80 and delay 3; entry 7, never rotated, keeps 0.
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
    // Plane 0 is 5 tiles wide; 5 tiles of 8 pixels give 40.
    EXPECT_EQ(Registers[REG_RIGHT_BOUND_P0], 40) << "the flat plane's width in pixels";

    const TilePlane &flat = Tile_Plane[0];
    EXPECT_EQ(flat.kind, 0);
    EXPECT_EQ(flat.flags, 0);
    // A 5 by 3 plane from two rows: row 0 repeats "ab" to 7 300 7 300 7, row 1 repeats "b" to five
    // 300s, and row 2 starts the rows over. Key b shows a tile number above 255.
    const std::vector<uint16_t> want = {7, 300, 7, 300, 7, 300, 300, 300, 300, 300, 7, 300, 7, 300, 7};
    EXPECT_EQ(std::vector<uint16_t>(flat.map, flat.map + 15), want);

    const TilePlane &tiled = Tile_Plane[1];
    EXPECT_EQ(tiled.kind, 2);
    EXPECT_EQ(tiled.width, 4u);
    EXPECT_EQ(tiled.height, 3u);
    // The word opaque gives flags 1; the flat plane has none and reads 0.
    EXPECT_EQ(tiled.flags, 1);
    EXPECT_EQ(tiled.plane_speed, 9);
    EXPECT_EQ(tiled.wrap_count, 2);
    EXPECT_EQ(std::vector<uint8_t>(tiled.line_speeds, tiled.line_speeds + 3), (std::vector<uint8_t>{130, 16, 130}));
    // The one row repeats downward, so column 1 of row 2, index 1 + 4 * 2, is 7 as well; '.' is
    // keyed to 0.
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
    // An empty file first, so that the art folder exists when the converter writes the image into
    // it.
    c.fx.Write("art/readme", "");
    ASSERT_EQ(Convert_Font(source, c.Path("art/f.pcx"), c.Path("f.fnt")), "");
    // The font file names its image relative to its own folder, not by the full path it was given.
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
    // Eleven glyphs: glyph 0 plus ten for the digits.
    for (int g = 0; g < 11; g++) {
        SCOPED_TRACE(g);
        const SpriteFrame &glyph = font.Glyphs[g];
        EXPECT_EQ(glyph.Width, 3);
        EXPECT_EQ(glyph.Height, 2);
        // "offset -2" becomes every glyph's Draw_Y.
        EXPECT_EQ(glyph.Draw_Y, -2);
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                pixels.push_back(glyph.Pixels[glyph.Row_Offsets[y] + x]);
        // "glyph 1" names the character '1', glyph 2 since '0' is glyph 1; "glyph space" lands on
        // glyph 0, the one for every non-digit. Key # is 9, and undrawn glyphs stay blank.
        const std::vector<uint8_t> want = g == 0 ? std::vector<uint8_t>{0, 0, 0, 0, 0, 9}
                                          : g == 2 ? std::vector<uint8_t>{0, 9, 0, 9, 9, 0}
                                                   : std::vector<uint8_t>(6, 0);
        EXPECT_EQ(pixels, want);
    }
    Clear_All_Fonts();
}

// The frames of a packed sprite file of the game folder, as the engine reads them (the caller
// frees them with Sprite_Delete).
std::vector<SpriteFrame> Read_Sprite_File(const std::string &name)
{
    std::vector<SpriteFrame> frames;
    // An unopened file gives no frames, which the callers' size checks then catch.
    if (!packopen(name.c_str()))
        return frames;
    // The first two bytes are skipped; the next two give the frame count, high byte first.
    packgetc();
    packgetc();
    const int high = packgetc();
    // The count is cut to 16 bits, so a file holds at most 65535 frames.
    frames.resize(uint16_t(high << 8 | packgetc()));
    Load_Spr_Data(frames.data(), uint16_t(frames.size()), name.c_str());
    packclose();
    return frames;
}

void Free_Frames(std::vector<SpriteFrame> &frames)
{
    for (SpriteFrame &f : frames)
        Sprite_Delete(&f);
}

// The engine's frame holds what the writer was given.
void Expect_Frame(const SpriteFrame &got, const SpriteArt &want)
{
    // ASSERTs on size and counts stop the comparisons below before they can read past the engine's
    // arrays.
    ASSERT_EQ(got.Width, want.width);
    ASSERT_EQ(got.Height, want.height);
    // Pixels are compared straight from the start of Pixels, as many as the art gives.
    EXPECT_EQ(std::vector<uint8_t>(got.Pixels, got.Pixels + want.pixels.size()), want.pixels);
    EXPECT_EQ((std::array<int16_t, 4>{got.Draw_X, got.Draw_Y, got.Draw_X_Mirrored, got.Draw_Y_Flipped}), want.draw);
    EXPECT_EQ((std::array<int32_t, 4>{got.Main_Bound[0], got.Main_Bound[1], got.Main_Bound[2], got.Main_Bound[3]}),
              want.bound);
    ASSERT_EQ(got.Num_Attack, want.attack.size());
    ASSERT_EQ(got.Num_Hurt, want.hurt.size());
    ASSERT_EQ(got.Num_Hotspots, want.hotspots.size());
    for (size_t i = 0; i < want.attack.size(); i++)
        EXPECT_TRUE(std::equal(want.attack[i].begin(), want.attack[i].end(), got.Attack_Boxes[i])) << "attack " << i;
    for (size_t i = 0; i < want.hurt.size(); i++)
        EXPECT_TRUE(std::equal(want.hurt[i].begin(), want.hurt[i].end(), got.Hurt_Boxes[i])) << "hurt " << i;
    for (size_t i = 0; i < want.hotspots.size(); i++)
        EXPECT_TRUE(std::equal(want.hotspots[i].begin(), want.hotspots[i].end(), got.Hotspots[i])) << "hot spot " << i;
}

TEST(SpriteConverter, FramesBoxesAndOffsetsReadBack)
{
    Converted c;
    const std::string source = "; three frames of two colours and transparency\n"
                               "key # 7\n"
                               "key o 200\n"
                               "frame 3 2\n"
                               "#o.\n"
                               ".##\n"
                               "draw -1 -2 -1 0\n"
                               "bound -1 1 -2 0\n"
                               "attack 0 1 0 1\n"
                               "hurt -1 0 -1 0\n"
                               "hurt 1 1 1 1\n"
                               "hotspot 2 3\n"
                               "frame 4 3\n"
                               "o..o\n"
                               "....\n"
                               "oooo\n"
                               "; mirrored about the hot spot: 1 - 4 - 1 and 1 - 3 - 1\n"
                               "draw 1 1\n"
                               "; centred, with the default bound\n"
                               "frame 5 1\n"
                               ".....\n";
    // The 8-byte prefix check below reads the file as written, before any engine loader touches
    // it.
    ASSERT_EQ(Convert_Sprite(source, c.Path("s.spr")), "");
    // The table holds the three indices used, in rising order: two bits a pixel.
    const std::string file = ReadFileText(c.Path("s.spr"));
    EXPECT_EQ(file.substr(0, 8), std::string("\0\0\0\3\3\0\7\310", 8));
    c.Enter();
    std::vector<SpriteFrame> frames = Read_Sprite_File("s.spr");
    ASSERT_EQ(frames.size(), 3u);
    // Frame one's pixels row by row: '#' is 7, 'o' is 200, '.' is 0.
    SpriteArt first{3, 2, {7, 200, 0, 0, 7, 7}, {-1, -2, -1, 0}, {-1, 1, -2, 0},
                    {{0, 1, 0, 1}}, {{-1, 0, -1, 0}, {1, 1, 1, 1}}, {{2, 3}}};
    // With only "draw 1 1", XM and YF come out -4 and -3, and with no bound line the frame takes
    // the default -1 1 -1 1.
    SpriteArt second{4, 3, {200, 0, 0, 200, 0, 0, 0, 0, 200, 200, 200, 200}, {1, 1, -4, -3}, {-1, 1, -1, 1},
                     {}, {}, {}};
    // No draw line: centred gives -2 for a width of 5 and 0 for a height of 1.
    SpriteArt third{5, 1, std::vector<uint8_t>(5, 0), {-2, 0, -2, 0}, {-1, 1, -1, 1}, {}, {}, {}};
    Expect_Frame(frames[0], first);
    Expect_Frame(frames[1], second);
    Expect_Frame(frames[2], third);
    Free_Frames(frames);
}

TEST(SpriteWriter, RandomFramesReadBackEqual)
{
    Converted c;
    c.Enter();
    // A fixed seed draws the same frames on every run, so a failing round repeats.
    std::mt19937 rng(50);
    auto pick = [&rng](long low, long high) { return long(std::uniform_int_distribution<long>(low, high)(rng)); };
    for (int round = 0; round < 24; round++) {
        SCOPED_TRACE(round);
        // Round 0 uses 255 colours, round 1 one; the others between.
        const int colours = round == 0 ? 255 : round == 1 ? 1 : int(pick(1, 255));
        // A shuffle of all 256 indices cut to `colours` gives that many distinct indices.
        std::vector<uint8_t> indices(256);
        std::iota(indices.begin(), indices.end(), 0);
        std::shuffle(indices.begin(), indices.end(), rng);
        indices.resize(size_t(colours));
        std::vector<SpriteArt> frames(size_t(pick(1, 6)));
        for (SpriteArt &f : frames) {
            // Round 0's frames are at least 16 by 16, 256 pixels each, so its first frame alone
            // has room for all 255 colours.
            f.width = int(pick(round == 0 ? 16 : 1, 40));
            f.height = int(pick(round == 0 ? 16 : 1, 40));
            for (int i = 0; i < f.width * f.height; i++)
                f.pixels.push_back(indices[size_t(pick(0, colours - 1))]);
            for (int16_t &v : f.draw)
                v = int16_t(pick(INT16_MIN, INT16_MAX));
            for (int32_t &v : f.bound)
                v = int32_t(pick(INT32_MIN, INT32_MAX));
            for (auto *boxes : {&f.attack, &f.hurt})
                for (long n = pick(0, 3); n > 0; n--)
                    boxes->push_back({int32_t(pick(INT32_MIN, INT32_MAX)), int32_t(pick(-50, 50)),
                                      int32_t(pick(-50, 50)), int32_t(pick(INT32_MIN, INT32_MAX))});
            for (long n = pick(0, 3); n > 0; n--)
                f.hotspots.push_back({int32_t(pick(INT32_MIN, INT32_MAX)), int32_t(pick(-50, 50))});
        }
        // Every colour appears where the frames have room for it.
        size_t placed = 0;
        // Writes each chosen index once over the first pixels in order, so every index is used
        // when the frames hold at least `colours` pixels; a small frame set may leave some out.
        for (SpriteArt &f : frames)
            for (uint8_t &p : f.pixels)
                if (placed < indices.size())
                    p = indices[placed++];
        std::set<uint8_t> used;
        for (const SpriteArt &f : frames)
            used.insert(f.pixels.begin(), f.pixels.end());
        // Only round 0 is sure to have room; other rounds count what was actually placed.
        if (round == 0) {
            ASSERT_EQ(used.size(), 255u);
        }

        std::string bytes;
        ASSERT_EQ(Pack_Sprite_File(frames, bytes), "");
        // More than 5 bytes, so that bytes[4] exists.
        ASSERT_GT(bytes.size(), 5u);
        // Byte 4 is checked against the distinct indices the pixels use, not against `colours`.
        EXPECT_EQ(uint8_t(bytes[4]), used.size()) << "the smallest table";
        // Written by the fixture, not a converter, then read back through the engine as a
        // converted file would be.
        c.fx.Write("r.spr", bytes);
        std::vector<SpriteFrame> read = Read_Sprite_File("r.spr");
        ASSERT_EQ(read.size(), frames.size());
        for (size_t i = 0; i < frames.size(); i++)
            Expect_Frame(read[i], frames[i]);
        Free_Frames(read);
    }

    // All 256 indices do not fit a table of at most 255.
    SpriteArt every;
    every.width = every.height = 16;
    for (int i = 0; i < 256; i++)
        every.pixels.push_back(uint8_t(i));
    std::string bytes;
    EXPECT_EQ(Pack_Sprite_File({every}, bytes),
              "the frames use all 256 palette indices; a sprite file holds at most 255");
}

// The font converter writing its image beside the font file.
std::string Font_Beside(const std::string &source, const std::string &font)
{
    // Gives the font converter the two-path form of the others, so it can sit in the case table
    // below.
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
    // Errors tied to a line name it; faults of the whole description carry no line. "frame 4097
    // 4097" is 16785409 pixels, over the limit of 4096 by 4096.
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
        {"box before a frame", Convert_Sprite, "key a 1\nattack 1 2 3 4\n",
         "line 2: \"attack\" before the first \"frame\""},
        {"short frame", Convert_Sprite, "frame 2 2\n..\n", "line 1: a frame has 2 art lines of 2 characters"},
        {"frame too large", Convert_Sprite, "frame 4097 4097\n", "line 1: a frame holds at most 16777216 pixels"},
        {"box of three numbers", Convert_Sprite, "frame 1 1\n.\nhurt 1 2 3\n", "line 3: \"hurt\" takes 4 numbers"},
        {"three offsets", Convert_Sprite, "frame 1 1\n.\ndraw 1 2 3\n",
         "line 3: \"draw X Y\" or \"draw X Y XM YF\" expected"},
        {"offset out of range", Convert_Sprite, "frame 1 1\n.\ndraw 40000 0\n",
         "line 3: \"40000\" is not a number from -32768 to 32767"},
        {"no frame", Convert_Sprite, "key a 1\n", "the description has no frame"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from reset engine state and a fresh folder.
        Reset_Engine_State();
        Converted c;
        const std::string out = c.Path("out");
        EXPECT_EQ(k.convert(k.source, out), k.error);
        // A failing converter leaves nothing at `out`: the read comes back empty.
        EXPECT_EQ(ReadFileText(out), "");
    }
}

// The first line a command prints (its error output included) and its exit status.
std::string First_Line(const std::string &command, int &status)
{
    // 2>&1 brings error output, where a usage line may go, into the stream read here.
    FILE *out = popen((command + " 2>&1").c_str(), "r");
    if (!out)
        return "";
    char line[512] = {};
    // With no output the line stays empty; fgets keeps at most the first 511 characters.
    if (!fgets(line, sizeof line, out))
        line[0] = 0;
    // WEXITSTATUS picks the command's exit code out of pclose's status.
    status = WEXITSTATUS(pclose(out));
    return line;
}

TEST(Converters, ProgramsPrintTheirUsageOnAWrongCount)
{
    // Each tool runs with no arguments, a wrong count; the paths come from the YARV macros.
    for (const char *tool : {YARVTILES, YARVLEVEL, YARVFONT, YARVSPRITE}) {
        SCOPED_TRACE(tool);
        int status = -1;
        const std::string line = First_Line(tool, status);
        // rfind at position 0 tests that the line starts with "usage: ".
        EXPECT_EQ(line.rfind("usage: ", 0), 0u) << line;
        // Status 2 for a wrong count, against 1 for a bad description below.
        EXPECT_EQ(status, 2);
    }
}

TEST(Converters, ProgramReportsTheLineOfABadDescription)
{
    TempDir dir;
    const std::string source = dir.Write("bad.txt", "frame 1 1\n#\n");
    int status = -1;
    const std::string line = First_Line(std::string(YARVSPRITE) + " " + source + " " + dir.Sub("out.spr"), status);
    // The message carries the source path ahead of the line; '#' has no key because the
    // description gives none.
    EXPECT_NE(line.find(source + ": line 2: character '#' has no key\n"), std::string::npos) << line;
    EXPECT_EQ(status, 1);
    // On that error the program leaves the output path empty.
    EXPECT_EQ(ReadFileText(dir.Sub("out.spr")), "");
}

} // namespace
