/*
 * Loads fonts in three tiers, game, zone and act, and then draws text with them. A "fonts.lst"
 * listing pairs Names lines with File lines and registers each name as an alias, while an old list
 * of Count and Font lines loads fonts without names. Each font file names a PCX image and a type,
 * followed by one X, Y, Width, Height and Offset block per glyph, and the glyphs are cut out of
 * that image. The Blitters draw hooks are swapped for recorders that push each request into the
 * global Calls, so string drawing can be checked glyph by glyph and pen position by pen position.
 * Faults in the files are expected to end the process with exit code 1 and a matching report.
 */
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "pcx_bytes.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// The glyph image: 24 x 4 pixels, pixel (x, y) = 1 + x + 24 y.
constexpr int IMAGE_W = 24, IMAGE_H = 4;
// Every pixel of the glyph image has its own value, from 1 up to 1 + 23 + 72 = 96. Comparing a cut
// glyph against Cut therefore shows exactly which rectangle it came from, and no glyph pixel is 0.
uint8_t ImagePixel(int x, int y) { return uint8_t(1 + x + IMAGE_W * y); }

std::string GlyphImage()
{
    // The rows are pushed from top to bottom, which is the row-after-row order that Cut produces.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < IMAGE_H; y++)
        for (int x = 0; x < IMAGE_W; x++)
            pixels.push_back(ImagePixel(x, y));
    return Pcx(IMAGE_W, IMAGE_H, pixels);
}

// Each field is written to one line of a glyph block. The loaded glyph's Draw_Y equals offset, and
// a width or height of 0 is raised to 1 by the loader.
struct Box {
    int x, y, w, h, offset;
};

std::string FontFile(const std::string &image, const std::string &type, const std::vector<Box> &glyphs)
{
    // The text starts with the Image and Type lines, followed by five lines per glyph in this
    // fixed order.
    std::string text = "Image: " + image + "\nType: " + type + "\n";
    for (const Box &g : glyphs)
        text += "X: " + std::to_string(g.x) + "\nY: " + std::to_string(g.y) + "\nWidth: " +
                std::to_string(g.w) + "\nHeight: " + std::to_string(g.h) + "\nOffset: " +
                std::to_string(g.offset) + "\n";
    return text;
}

// The digits font (type 4): glyph g at (2g, 0), 3 high, widths 0 (raised to 1), 1, 2, 1, 2, ...,
// glyph 1 0 high (raised to 1), offset g - 1.
std::vector<Box> DigitBoxes()
{
    std::vector<Box> boxes;
    for (int g = 0; g < 11; g++)
        boxes.push_back({2 * g, 0, g == 0 ? 0 : 2 - g % 2, g == 1 ? 0 : 3, g - 1});
    return boxes;
}

// The hex font (type 7 through an alias): glyph g the single pixel (g, 3).
std::vector<Box> HexBoxes()
{
    std::vector<Box> boxes;
    // Glyphs 0..16 are the first 17 pixels of the bottom row, y = 3.
    for (int g = 0; g < 17; g++)
        boxes.push_back({g, 3, 1, 1, 0});
    return boxes;
}

// Value, kind and scope of an alias; -1s when there is none.
std::tuple<int, int, int> AliasOf(const char *name)
{
    const int32_t at = FindAliasLocation(name, NumAliases, AliasName);
    // FindAliasLocation returns a negative index for a name that has no alias.
    if (at < 0)
        return {-1, -1, -1};
    return {AliasValue[at], AliasKind(AliasName[at]), AliasScope(AliasName[at])};
}

// What the draw entry points were asked to draw.
struct DrawCall {
    const SpriteFrame *glyph;
    int32_t camx, camy, x, y, x1, x2, y1, y2;
};
// Calls is a global because the Blitters hooks are plain function pointers with no context to
// carry a list. Each fixture's TearDown clears it.
std::vector<DrawCall> Calls;

uint8_t Record_Sprite(SpriteFrame *glyph, int32_t camx, int32_t camy, int32_t x, int32_t y)
{
    // A plain sprite draw has no window, so the four window fields are recorded as 0.
    Calls.push_back({glyph, camx, camy, x, y, 0, 0, 0, 0});
    return 1;
}

uint8_t Record_Window(SpriteFrame *glyph, int32_t camx, int32_t camy, int32_t x, int32_t y, int32_t x1,
                      int32_t x2, int32_t y1, int32_t y2)
{
    Calls.push_back({glyph, camx, camy, x, y, x1, x2, y1, y2});
    return 1;
}

// A game folder with the glyph image, two font files, "fonts.lst" (five lines: two fonts), a zone
// "fonts.lst" and an old list.
class Fonts_Files : public GameFileTest {
protected:
    void SetUp() override
    {
        // The files are written before the base SetUp runs, and the alias Hex_Type, with value 7,
        // is added after it. hex.fnt gives its Type as that alias name, and its Image path uses
        // "\".
        fx.Write("fonts/art/glyphs.pcx", GlyphImage());
        fx.Write("fonts/digits.fnt", FontFile("art/glyphs.pcx", "4", DigitBoxes()));
        fx.Write("fonts/hex.fnt", FontFile("art\\glyphs.pcx", "Hex_Type", HexBoxes()));
        // The listing has five lines. "Digits  Numbers" puts two names on one line, "Names:\tHex"
        // is separated by a tab, the File path uses "\", and "Stray" has no File line after it.
        fx.Write("fonts.lst", "Names: Digits  Numbers\nFile: fonts/digits.fnt\nNames:\tHex\n"
                              "File: fonts\\hex.fnt\nNames: Stray\n");
        fx.Write("zone1/fonts.lst", "Names: ZoneDigits\nFile: ../fonts/digits.fnt\n");
        // This old list reaches the game folder twice from zone1/act1: once through a path that
        // starts with "/", and once through "../../".
        fx.Write("zone1/act1/old.def", "Count: 2\nFont: /fonts/hex.fnt\nFont: ../../fonts/digits.fnt\n");
        GameFileTest::SetUp();
        AddAlias("Hex_Type", 7, 0, 0);
    }
    void TearDown() override
    {
        Calls.clear();
        Blitters.Draw_Sprite = nullptr;
        Blitters.Window_Draw_Sprite = nullptr;
    }
    void LoadGameFonts()
    {
        // These are the two calls that load one tier, in this order. Tier 0 is the game, as
        // ExpectCounts shows.
        Read_Font_Aliases(0);
        Read_Font_File_New(0);
    }
    static std::string Cwd()
    {
        char buffer[4096];
        // If getcwd fails it returns null, and the result is then "". This is compared against the
        // folder from before loading, to show that loading leaves the working folder where it was.
        return getcwd(buffer, sizeof buffer) ? buffer : "";
    }
    static std::vector<uint8_t> Pixels(const SpriteFrame &f)
    {
        // This reads Width * Height bytes and relies on a glyph's pixels being stored in one
        // contiguous block.
        return std::vector<uint8_t>(f.Pixels, f.Pixels + f.Width * f.Height);
    }
    // The image's rectangle, row after row.
    static std::vector<uint8_t> Cut(int x, int y, int w, int h)
    {
        std::vector<uint8_t> out;
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++)
                out.push_back(ImagePixel(x + c, y + r));
        return out;
    }
    void ExpectCounts(int game, int zone, int act)
    {
        EXPECT_EQ(NumGameFonts, game);
        EXPECT_EQ(NumZoneFonts, zone);
        EXPECT_EQ(NumActFonts, act);
        // NumFonts must always be the sum of the three tier counts, because the tiers sit one
        // after another in Fonts.
        EXPECT_EQ(NumFonts, game + zone + act);
    }
};

TEST_F(Fonts_Files, ListingOfFiveLinesGivesTwoNamedFontsCutFromTheImage)
{
    const std::string home = Cwd();
    LoadGameFonts();
    ExpectCounts(2, 0, 0);
    // Both names on one Names line point at the same font index, 0. "Stray" gets no alias because
    // no File line follows it.
    EXPECT_EQ(AliasOf("Digits"), std::make_tuple(0, 22, 0));
    EXPECT_EQ(AliasOf("Numbers"), std::make_tuple(0, 22, 0));
    EXPECT_EQ(AliasOf("Hex"), std::make_tuple(1, 22, 0));
    EXPECT_EQ(AliasOf("Stray"), std::make_tuple(-1, -1, -1));
    EXPECT_EQ(Cwd(), home);

    ASSERT_EQ(Fonts[0].Type, 4);
    ASSERT_EQ(Font_Get_Num_Chars(&Fonts[0]), 11);
    const std::vector<Box> boxes = DigitBoxes();
    for (int g = 0; g < 11; g++) {
        SCOPED_TRACE(g);
        const SpriteFrame &glyph = Fonts[0].Glyphs[g];
        // Widths and heights declared as 0 are loaded as 1. Glyph 0 is therefore cut 1 x 3 from
        // (0, 0), and glyph 1 is cut 1 x 1 from (2, 0).
        const int w = std::max(boxes[g].w, 1), h = std::max(boxes[g].h, 1);
        EXPECT_EQ(glyph.Width, w);
        EXPECT_EQ(glyph.Height, h);
        EXPECT_EQ(Pixels(glyph), Cut(boxes[g].x, boxes[g].y, w, h));
        EXPECT_EQ(glyph.Draw_X, 0);
        EXPECT_EQ(glyph.Draw_Y, g - 1);
        EXPECT_EQ(glyph.Draw_X_Mirrored, 0);
        EXPECT_EQ(glyph.Main_Bound[0], -1);
        EXPECT_EQ(glyph.Main_Bound[3], 1);
        // The row table holds the start of each row, w bytes apart. For example, glyph 2 (2 x 3)
        // has its last row starting at 4.
        EXPECT_EQ(glyph.Row_Offsets[h - 1], (h - 1) * w);
    }
    // The type read through an alias, the image path written with "\".
    ASSERT_EQ(Fonts[1].Type, 7);
    // Glyph 16 of the hex font is the single pixel at (16, 3).
    EXPECT_EQ(Pixels(Fonts[1].Glyphs[16]), Cut(16, 3, 1, 1));
}

TEST_F(Fonts_Files, ZoneAndActFontsFollowTheGameFontsAndClearingKeepsTheirNumbers)
{
    LoadGameFonts();
    // packchdir returns 1 on success. The zone's fonts are numbered after the game's two, so
    // ZoneDigits is font 2 and carries scope 1.
    ASSERT_EQ(packchdir("zone1"), 1);
    Clear_Zone_Fonts();
    Read_Font_Aliases(1);
    Read_Font_File_New(1);
    ExpectCounts(2, 1, 0);
    EXPECT_EQ(AliasOf("ZoneDigits"), std::make_tuple(2, 22, 1));
    EXPECT_EQ(Fonts[2].Type, 4);

    ASSERT_EQ(packchdir("act1"), 1);
    Clear_Act_Fonts();
    Read_Font_Aliases(2); // the act folder has no "fonts.lst": nothing changes
    ExpectCounts(2, 1, 0);
    // Read_Font_File loads the old list into tier 2, so the act's two fonts become numbers 3 and
    // 4.
    Read_Font_File("old.def", 2);
    ExpectCounts(2, 1, 2);
    EXPECT_EQ(Fonts[3].Type, 7);
    EXPECT_EQ(Fonts[4].Type, 4);
    // The working folder stays in zone1/act1 even though the list reached files through "/" and
    // "../..".
    EXPECT_EQ(Cwd(), fx.game + "/zone1/act1");

    const SpriteFrame *game = Fonts[1].Glyphs, *zone = Fonts[2].Glyphs;
    Clear_Act_Fonts();
    ExpectCounts(2, 1, 0);
    // Clearing a later tier leaves the earlier fonts' glyph blocks at the same addresses.
    EXPECT_EQ(Fonts[1].Glyphs, game);
    EXPECT_EQ(Fonts[2].Glyphs, zone);
    // A new act's fonts start after the zone's again.
    Read_Font_File("old.def", 2);
    ExpectCounts(2, 1, 2);
    EXPECT_EQ(Fonts[3].Type, 7);

    // Clearing the zone drops the act fonts loaded after it too, giving counts of 2, 0 and 0.
    Clear_Zone_Fonts();
    ExpectCounts(2, 0, 0);
    EXPECT_EQ(Fonts[1].Glyphs, game);
    Clear_All_Fonts();
    ExpectCounts(0, 0, 0);
    EXPECT_EQ(Fonts, nullptr);

    // The renderer's reset lets go of the fonts too.
    ASSERT_EQ(packchdir("/"), 1);
    // Reset_CommonIO is expected to release a loaded game tier just as Clear_All_Fonts does.
    LoadGameFonts();
    Reset_CommonIO();
    ExpectCounts(0, 0, 0);
    EXPECT_EQ(Fonts, nullptr);
}

TEST_F(Fonts_Files, OldListLoadsTheGameFontsWithoutNames)
{
    // A separator first roots a path in the game folder; a drive prefix is passed over.
    fx.Write("root.fnt", FontFile("fonts/art/glyphs.pcx", "7", HexBoxes()));
    // The four Font lines show a plain relative path, a second one, a path rooted by "\" and a
    // path whose "C:" prefix is skipped. They should load types 7, 4, 7 and 4.
    fx.Write("old.def", "Count: 4\nFont: fonts/hex.fnt\nFont: fonts/digits.fnt\nFont: \\root.fnt\n"
                        "Font: C:fonts\\digits.fnt\n");
    Read_Font_File("old.def", 0);
    ExpectCounts(4, 0, 0);
    const int types[] = {7, 4, 7, 4};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Fonts[i].Type, types[i]) << i;
    // An old list registers no names, so the only alias is the one SetUp added.
    EXPECT_EQ(NumAliases, 1u); // only the test's Hex_Type
}

TEST_F(Fonts_Files, FontsLoadFromTheArchive)
{
    // The archive holds its own listing, font and image under src. After OpenPack, the plain
    // "fonts.lst" beside it names a file that does not exist, so loading only succeeds if the
    // archive's entries are read.
    fx.root.Write("src/fonts.lst", "Names: Packed\nFile: fonts/digits.fnt\n");
    fx.root.Write("src/fonts/digits.fnt", FontFile("art/glyphs.pcx", "4", DigitBoxes()));
    fx.root.Write("src/fonts/art/glyphs.pcx", GlyphImage());
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    // Plain files beside the archive that the archive's own must win over.
    fx.Write("fonts.lst", "Names: Plain\nFile: nowhere.fnt\n");

    LoadGameFonts();
    ExpectCounts(1, 0, 0);
    EXPECT_EQ(AliasOf("Packed"), std::make_tuple(0, 22, 0));
    // Glyph 3 of the digits font is 1 wide and 3 high at x = 6, the box that DigitBoxes gives g =
    // 3.
    EXPECT_EQ(Pixels(Fonts[0].Glyphs[3]), Cut(6, 0, 1, 3));
    // pcurrdir is back at the archive root after loading.
    EXPECT_STREQ(pcurrdir, "/");
}

TEST_F(Fonts_Files, FaultsInTheFilesStopWithTheirReport)
{
    // stolen.fnt lies outside the game folder, and the list tries to reach it both through ".."
    // and through "/..". In each case it is reported as not found.
    fx.root.Write("outside/stolen.fnt", FontFile("../game/fonts/art/glyphs.pcx", "4", DigitBoxes()));
    // This glyph starts at x = 23 with width 2, so it needs column 24 of a 24-wide image and fails
    // the bounds check. A missing image fails the same check for noimage.fnt.
    fx.Write("fonts/cut.fnt", FontFile("art/glyphs.pcx", "7", {{23, 3, 2, 1, 0}}));
    fx.Write("fonts/noimage.fnt", FontFile("art/none.pcx", "4", DigitBoxes()));
    const struct {
        std::string list, message;
    } cases[] = {
        {"Count: 1\nFont: fonts/none.fnt\n", "File \"none.fnt\" not found"},
        {"Count: 1\nFont: none/digits.fnt\n", "File \"none/digits.fnt\" not found"},
        {"Count: 1\nFont: ../outside/stolen.fnt\n", "File \"../outside/stolen.fnt\" not found"},
        {"Count: 1\nFont: /../outside/stolen.fnt\n", "File \"/../outside/stolen.fnt\" not found"},
        {"Count: 1\nFont: fonts/cut.fnt\n", "Sprite load attempted to read beyond the bounds of the loaded image"},
        {"Count: 1\nFont: fonts/noimage.fnt\n", "Sprite load attempted to read beyond the bounds of the loaded image"},
        {"Count: -1\n", "-1 Fonts: a count of 0 to 65535 was expected"},
        {"Count: 65536\n", "65536 Fonts: a count of 0 to 65535 was expected"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        fx.Write("list.def", c.list);
        // EXPECT_EXIT runs the load in a child process. That lets a fatal error, which ends the
        // process with code 1, be checked against its report.
        EXPECT_EXIT(Read_Font_File("list.def", 0), testing::ExitedWithCode(1), FatalMessage(c.message));
    }
    EXPECT_EXIT(Read_Font_File("gone.def", 0), testing::ExitedWithCode(1),
                FatalMessage("File \"gone.def\" not found"));
}

TEST_F(Fonts_Files, ZoneCountPastTheFontNumbersIsFatal)
{
    LoadGameFonts();
    fx.Write("zone1/list.def", "Count: 65534\n");
    ASSERT_EQ(packchdir("zone1"), 1);
    // The upper bound of a tier's count shrinks by the fonts already loaded before it. With 2 game
    // fonts, a zone may hold at most 65535 - 2 = 65533.
    EXPECT_EXIT(Read_Font_File("list.def", 1), testing::ExitedWithCode(1),
                FatalMessage("65534 Fonts: a count of 0 to 65533 was expected"));
}

TEST_F(Fonts_Files, PenMovesByEachGlyphWidthGlyphZeroIncluded)
{
    LoadGameFonts();
    Blitters.Draw_Sprite = Record_Sprite;
    Blitters.Window_Draw_Sprite = Record_Window;
    FontEntry *digits = &Fonts[0];
    const SpriteFrame *g = digits->Glyphs;

    // Type 4 maps '1' to glyph 2, ' ' to glyph 0 and '2' to glyph 3. The pen starts at 10, moves
    // on by 2 to 12, then by the drawn width 1 of glyph 0 to 13.
    Blit_String("1 2", 10, 20, digits);
    // Glyph 2 is 2 wide, glyph 0 declared 0 wide and drawn 1 wide.
    ASSERT_EQ(Calls.size(), 3u);
    const int32_t xs[] = {10, 12, 13};
    const SpriteFrame *glyphs[] = {g + 2, g + 0, g + 3};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Calls[i].glyph, glyphs[i]) << i;
        EXPECT_EQ(Calls[i].x, xs[i]) << i;
        EXPECT_EQ(Calls[i].y, 20);
        EXPECT_EQ(Calls[i].camx, 0);
        EXPECT_EQ(Calls[i].camy, 0);
    }

    Calls.clear();
    // '9' is glyph 10, which is 2 wide. 'z' has no digit glyph, so type 4 draws glyph 0 for it at
    // -3 + 2. The window rectangle is passed through to each call unchanged.
    Blit_String_Window("9z", -3, 7, digits, 1, 2, 3, 4);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].glyph, g + 10);
    EXPECT_EQ(Calls[1].glyph, g + 0);
    EXPECT_EQ(Calls[1].x, -3 + 2);
    for (const DrawCall &call : Calls)
        EXPECT_EQ(std::make_tuple(call.camx, call.camy, call.y, call.x1, call.x2, call.y1, call.y2),
                  std::make_tuple(0, 0, 7, 1, 2, 3, 4));
}

// A font built in memory: 256 glyphs whatever the type, glyph i (i + 1) wide, so that a
// character the type has no glyph for would show if it were drawn.
struct HandFont {
    // Giving every type 256 glyphs keeps any lookup inside the vector. A glyph i wide i + 1 makes
    // the pen's movement reveal which glyph was chosen.
    std::vector<SpriteFrame> glyphs = std::vector<SpriteFrame>(256);
    FontEntry font{};
    explicit HandFont(uint8_t type)
    {
        for (int i = 0; i < 256; i++)
            glyphs[i].Width = uint16_t(i + 1);
        // font.Glyphs points into this object's own vector, so a copied HandFont would still draw
        // from the original's glyphs.
        font.Glyphs = glyphs.data();
        font.Type = type;
    }
};

class Fonts_Text : public ::testing::Test {
protected:
    // Blit_String uses only the Draw_Sprite hook, so only that one is recorded here.
    void SetUp() override { Blitters.Draw_Sprite = Record_Sprite; }
    void TearDown() override
    {
        Calls.clear();
        Blitters.Draw_Sprite = nullptr;
    }
    // The glyph the font draws for c, -1 for none.
    static int GlyphDrawn(HandFont &hand, uint8_t c)
    {
        Calls.clear();
        const char text[] = {char(c), 0};
        Blit_String(text, 0, 0, &hand.font);
        // The glyph index is the recorded pointer's distance from the start of the vector.
        return Calls.empty() ? -1 : int(Calls.at(0).glyph - hand.glyphs.data());
    }
};

TEST_F(Fonts_Text, EachTypeMapsCharactersToItsGlyphs)
{
    const uint8_t codes[] = {32, 33, 48, 57, 65, 70, 90, 96, 97, 122, 123, 126, 127, 128, 255};
    // These rows read each type's character map. Type 0 maps every code to itself, and type 1 maps
    // codes up to 128. Types 2 and 3 map digits to 1..10 and letters from 11, with type 3 folding
    // lower case onto upper. Type 4 maps digits only. Type 5 maps code - 32 up to '~'. Type 6
    // folds lower case, moves '{'..'~' to 65..68 and uses glyph 0 for DEL and above. Type 7 maps
    // hex digits. Types 8 and 255 draw nothing.
    const struct {
        uint8_t type;
        int glyph_count;
        int glyphs[15];
    } rows[] = {
        {0, 256, {32, 33, 48, 57, 65, 70, 90, 96, 97, 122, 123, 126, 127, 128, 255}},
        {1, 129, {32, 33, 48, 57, 65, 70, 90, 96, 97, 122, 123, 126, 127, 128, -1}},
        {2, 63, {0, 0, 1, 10, 11, 16, 36, 0, 37, 62, 0, 0, 0, 0, 0}},
        {3, 37, {0, 0, 1, 10, 11, 16, 36, 0, 11, 36, 0, 0, 0, 0, 0}},
        {4, 11, {0, 0, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {5, 95, {0, 1, 16, 25, 33, 38, 58, 64, 65, 90, 91, 94, 0, 0, 0}},
        {6, 69, {0, 1, 16, 25, 33, 38, 58, 64, 33, 58, 65, 68, 0, 0, 0}},
        {7, 17, {0, 0, 1, 10, 11, 16, 0, 0, 11, 0, 0, 0, 0, 0, 0}},
        {8, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {255, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.type));
        HandFont hand(row.type);
        // The glyph count comes from the type alone, whatever the font actually holds.
        EXPECT_EQ(Font_Get_Num_Chars(&hand.font), row.glyph_count);
        for (int i = 0; i < 15; i++)
            EXPECT_EQ(GlyphDrawn(hand, codes[i]), row.glyphs[i]) << "code " << int(codes[i]);
    }
}

TEST_F(Fonts_Text, CharactersWithoutGlyphsAndMissingFontsDrawNothing)
{
    HandFont latin(1);
    // 'A' is glyph 65, 66 wide. 0xFF has no glyph in type 1, so it is skipped without moving the
    // pen, and 0x80 is drawn at 5 + 66.
    Blit_String("A\xff\x80", 5, 0, &latin.font);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[1].glyph, &latin.glyphs[128]);
    EXPECT_EQ(Calls[1].x, 5 + 66); // the character without a glyph moved the pen by 0

    Calls.clear();
    FontEntry unloaded{};
    // An unloaded font, a null font and null text all draw nothing and return without a call.
    Blit_String("0", 0, 0, &unloaded);
    Blit_String("0", 0, 0, nullptr);
    Blit_String(nullptr, 0, 0, &latin.font);
    EXPECT_TRUE(Calls.empty());

    // The pen stops before it would wrap round past the 32-bit coordinates ('!' is 34 wide).
    Blit_String("!!!", INT32_MAX - 50, 0, &latin.font);
    // The first '!' is drawn at INT32_MAX - 50 and the second at INT32_MAX - 16. A third would
    // need INT32_MAX + 18, so drawing stops there.
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[1].x, INT32_MAX - 16);
}

// The real window member of draw mode 0: whatever the text, nothing lands outside the rectangle.
TEST_F(Fonts_Files, WindowTextWritesNothingOutsideItsRectangle)
{
    int32_t values[64] = {};
    // CurrObjValues points at zeroed storage for the length of the test and is reset to null at
    // the end.
    CurrObjValues = values;
    Set_Draw_Mode(0);
    LoadGameFonts();
    const int32_t x1 = 10, x2 = 40, y1 = 3, y2 = 4;
    std::string text;
    // The 220 characters start at x = -5, left of x1, and run far past x2. Glyph heights of 3 with
    // offsets up to 9 also reach beyond rows 3..4.
    for (int i = 0; i < 20; i++)
        text += "0123456789 ";
    Blit_String_Window(text.c_str(), -5, 2, &Fonts[0], x1, x2, y1, y2);
    // The whole block, the spare rows before and after the picture included; the picture holds one
    // byte per pixel from double_buffer on.
    const int64_t w = Mode_View_Width, h = Mode_View_Height;
    // The buffer's spare bytes are those between buffalloc and double_buffer. The scan covers the
    // same amount after the picture as well.
    const int64_t spare = double_buffer - buffalloc;
    int inside = 0;
    for (int64_t i = 0; i < 2 * spare + int64_t(BufferSize); i++) {
        // at is the byte's place in the picture, and x and y are its column and row at the view
        // width.
        const int64_t at = i - spare, x = at % w, y = at / w;
        const uint8_t pixel = buffalloc[i];
        if (at >= 0 && at < w * h && x >= x1 && x <= x2 && y >= y1 && y <= y2)
            inside += pixel != 0;
        else
            ASSERT_EQ(pixel, 0) << i;
    }
    // At least one pixel must be drawn inside, so the checks outside are not passing only because
    // nothing was drawn.
    EXPECT_GT(inside, 0);
    CurrObjValues = nullptr;
}

} // namespace
