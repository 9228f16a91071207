/*
 * Tests for the level tile set: the bad tile as it is at start-up, frame animation driven by
 * per-tile delay lists, resizing and blanking the tile array, deriving the solidity file name,
 * loading solidity and tile files, saving tile files, and drawing a tile's solidity map into the
 * render buffer. The tests share the global tile array, so each one builds its own GameRegisters
 * and sizes the array before it touches LevelTiles. Animated() gives a tile heap frames and
 * delays, and Frames() records the frame shown while it steps Animate_Tiles. SolidityBuffer points
 * the global double_buffer into a vector with canary margins, so a write outside the drawing area
 * shows up.
 */
#include "CommonIO/CommonIO.h"
#include "databytes.h"
#include "game/game.h"
#include "game_fixture.h"
#include "packfixture.h"
#include "script/script.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using Engine = GameRegisters;

// The bad tile as the program starts, before any test's reset.
const LevelTile Bad_Tile_At_Start_Up = BadTile;

TEST(TileSet, BadTileStartsAsItsOpaqueChecker)
{
    // The copy taken at static initialisation is checked, not BadTile itself, so the test sees the
    // value before any test has run.
    EXPECT_TRUE(Is_Bad_Tile_Start(Bad_Tile_At_Start_Up));
}

// Gives tile t frames (frame f filled with f + 1) and a delay list, owned by the tile set.
void Animated(LevelTile &tile, int frames, const std::vector<uint8_t> &delays)
{
    // Releases the tile's earlier frames first, because the new buffers replace them; the resize
    // test calls this once per tile again on every round.
    Tile_Delete(&tile);
    // Frames are 8 x 8 one-byte pixels stored back to back, so frame 1 of a two-frame tile starts
    // at pixels + 64.
    tile.pixels = (uint8_t *)malloc(64 * frames);
    for (int f = 0; f < frames; f++)
        memset(tile.pixels + 64 * f, f + 1, 64);
    // The animation keeps current at pixels + 64 * frame, and a new tile starts on frame 0.
    tile.current = tile.pixels;
    tile.frame_count = (uint8_t)frames;
    tile.delay_count = (uint8_t)delays.size();
    // The extra byte keeps the allocation from being zero-sized when the delay list is empty.
    tile.delays = (uint8_t *)malloc(delays.size() + 1);
    if (!delays.empty())
        memcpy(tile.delays, delays.data(), delays.size());
}

// The frame shown before each of `calls` animation steps.
std::vector<int> Frames(const LevelTile &tile, int calls)
{
    std::vector<int> shown;
    for (int i = 0; i < calls; i++) {
        // Checks before each step that current still follows frame.
        EXPECT_EQ(tile.current, tile.pixels + 64 * tile.frame);
        shown.push_back(tile.frame);
        Animate_Tiles();
    }
    return shown;
}

TEST(TileSet, AnimationAdvancesDelaysAndFramesTogetherWrappingApart)
{
    Engine engine;
    // The four tiles cover a two-entry delay list, an empty list, a single zero delay and a tile
    // with no frames.
    Resize_Tile_Array(4);
    Animated(LevelTiles[0], 3, {2, 5});
    Animated(LevelTiles[1], 3, {});
    Animated(LevelTiles[2], 2, {0});
    Animated(LevelTiles[3], 1, {3}); // a tile read with no frames has only its blank one
    // Setting frame_count to 0 after giving the tile one frame models such a tile, and it must
    // stay on frame 0.
    LevelTiles[3].frame_count = 0;

    // Tile 0 shows each frame for the current delay, in calls: frame 0 for 2, frame 1 for 5, frame
    // 2 for 2 (the two-entry list has wrapped), frame 0 for 5, then frame 1. The delay list and
    // the three frames wrap independently of each other.
    std::vector<int> expected = {0, 0, 1, 1, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 1, 1};
    // A tile with no delays, and the tile with no frames, never leave frame 0.
    std::vector<int> rest(16, 0);
    // A zero delay changes the frame on every call, just as a delay of 1 would.
    std::vector<int> alternate = {0, 1, 0, 1, 0, 1};

    std::vector<std::vector<int>> seen(4);
    for (int i = 0; i < 16; i++) {
        for (int t = 0; t < 4; t++) {
            EXPECT_EQ(LevelTiles[t].current, LevelTiles[t].pixels + 64 * LevelTiles[t].frame);
            seen[t].push_back(LevelTiles[t].frame);
        }
        Animate_Tiles();
    }
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(seen[1], rest);
    EXPECT_EQ(std::vector<int>(seen[2].begin(), seen[2].begin() + 6), alternate);
    EXPECT_EQ(seen[3], rest);

    // Reset_Tiles rewinds the frame, the counter, the delay index and current, so tile 0 shows 0,
    // 0, 1 again.
    Reset_Tiles();
    for (int t = 0; t < 4; t++) {
        EXPECT_EQ(LevelTiles[t].frame, 0);
        EXPECT_EQ(LevelTiles[t].anim_counter, 0);
        EXPECT_EQ(LevelTiles[t].delay_index, 0);
        EXPECT_EQ(LevelTiles[t].current, LevelTiles[t].pixels);
    }
    EXPECT_EQ(Frames(LevelTiles[0], 3), (std::vector<int>{0, 0, 1}));
}

// A blank tile still owns a zeroed first frame with current pointing at it, but it has no
// animation frames, no delays, and zero solidity, opacity, angle and flags.
void ExpectBlank(const LevelTile &tile)
{
    ASSERT_NE(tile.pixels, nullptr);
    EXPECT_EQ(tile.current, tile.pixels);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(tile.pixels[i], 0);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(tile.solidity[i], 0);
    EXPECT_EQ(tile.frame_count, 0);
    EXPECT_EQ(tile.delay_count, 0);
    EXPECT_EQ(tile.delays, nullptr);
    EXPECT_EQ(tile.opaque, 0);
    EXPECT_EQ(tile.angle, 0);
    EXPECT_EQ(tile.tile_flags, 0);
}

TEST(TileSet, ResizeKeepsLowTilesAddsBlanksAndFreesTheRest)
{
    Engine engine;
    // Growing from 1500 and shrinking from 2500 to 2000 must both keep the first min(from, 2000)
    // tiles unchanged and leave the rest blank.
    for (int from : {1500, 2500}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(Resize_Tile_Array(from), from);
        for (int t = 0; t < from; t++) {
            // Each tile gets two frames, its index in angle and a solidity mark, so that a kept
            // tile can be recognised afterwards.
            Animated(LevelTiles[t], 2, {1});
            LevelTiles[t].angle = (uint8_t)t;
            LevelTiles[t].solidity[9] = 7;
        }
        EXPECT_EQ(Resize_Tile_Array(2000), 2000);
        EXPECT_EQ(Max_Tiles, 2000);
        const int kept = from < 2000 ? from : 2000;
        for (int t = 0; t < kept; t++) {
            ASSERT_EQ(LevelTiles[t].frame_count, 2);
            ASSERT_EQ(LevelTiles[t].angle, (uint8_t)t);
            ASSERT_EQ(LevelTiles[t].solidity[9], 7);
            // Byte 64 is the first byte of frame 1, which Animated filled with 2.
            ASSERT_EQ(LevelTiles[t].pixels[64], 2);
        }
        for (int t = kept; t < 2000; t++)
            ExpectBlank(LevelTiles[t]);
        // Emptying the array makes the next round grow from zero tiles.
        Resize_Tile_Array(0);
    }
    // Counts beyond the 16-bit tile count are kept to it.
    EXPECT_EQ(Resize_Tile_Array(-5), 0);
    EXPECT_EQ(Resize_Tile_Array(70000), 65535);
    EXPECT_EQ(Max_Tiles, 65535);
}

TEST(TileSet, BlankifyGivesTilesOneWaterPaletteAndOneEmptyPrefabList)
{
    Engine engine;
    // The first 64 palette registers are set to 9, so the test can see Blankify write zero over
    // them.
    for (int r = 0; r < 64; r++)
        Set_Palette_Register(r, (const uint8_t[]){9, 9, 9});
    // Blankify yields 2000 blank tiles, one water palette of 64 single-step black entries tinted
    // only in blue, and one prefab list that holds no prefabs.
    Blankify_Tiles();
    EXPECT_EQ(Max_Tiles, 2000);
    ExpectBlank(LevelTiles[1999]);
    ASSERT_EQ(Num_Palettes, 1);
    const TilePalette &pal = Tile_Palette[0];
    EXPECT_EQ(pal.count, 64);
    EXPECT_EQ(pal.water, 1);
    EXPECT_EQ(pal.tint[0], 0);
    EXPECT_EQ(pal.tint[1], 0);
    EXPECT_EQ(pal.tint[2], 12);
    for (int e = 0; e < 64; e++) {
        ASSERT_EQ(pal.entries[e]->steps, 1);
        EXPECT_EQ(pal.entries[e]->colours[0] | pal.entries[e]->colours[1] | pal.entries[e]->colours[2], 0);
        EXPECT_EQ(pal.entries[e]->step_delays[0], 0);
        EXPECT_EQ(pal.rot_target[e], 0);
        uint8_t rgb[3];
        Get_Palette_Register(e, rgb);
        EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0) << "register " << e;
    }
    uint8_t rgb[3];
    Get_Palette_Register(64, rgb);
    EXPECT_EQ(rgb[0], 0) << "register 64 is not the palette's";
    EXPECT_EQ(Num_PrefabLists, 1);
    EXPECT_EQ(Num_Prefabs[0], 0);
}

struct NameCase {
    const char *tile;
    const char *solidity;
};

TEST(TileSet, SolidityFileNameReplacesTheFileNamesExtension)
{
    // The cases fix the rule: take the first '.' after the last slash or backslash and write "dat"
    // over the three characters after it, so a longer extension keeps its tail and a shorter one
    // ends there. A name with no such '.' gets ".dat" appended. For example, in "a.b.til" the
    // characters "b.t" become "dat", giving "a.datil".
    const NameCase cases[] = {
        {"tiles.til", "tiles.dat"},
        {"level1.old", "level1.dat"},
        {"tiles.tiles", "tiles.dates"}, // only three characters are replaced
        {"a.b.til", "a.datil"},          // after the first "."
        {"tiles", "tiles.dat"},
        {"tiles.t", "tiles.dat"},
        {"tiles.", "tiles.dat"},
        {"../lev.v2/tiles.til", "../lev.v2/tiles.dat"},
        {"../lev.v2/tiles", "../lev.v2/tiles.dat"},
        {"a\\b.c\\t.x", "a\\b.c\\t.dat"},
    };
    for (const NameCase &c : cases) {
        char out[FILE_NAME_BUFFER];
        Solidity_File_Name(c.tile, out);
        EXPECT_STREQ(out, c.solidity) << c.tile;
    }
}

// A render buffer of 16 x 12 pixels inside canary margins.
struct SolidityBuffer {
    // MARGIN words of 0xCC bytes sit before the pixel area; after it come MARGIN words in colour
    // mode, and the larger unused tail of the vector in 8-bit mode.
    static constexpr int W = 16, H = 12, MARGIN = 64;
    Engine engine;
    std::vector<uint32_t> words = std::vector<uint32_t>(W * H + 2 * MARGIN, 0xCCCCCCCC);
    LevelTile tile{};

    explicit SolidityBuffer(uint8_t mode)
    {
        // Registers 15 and 16 carry the buffer's width and height, and the clipping test expects
        // drawing to stop at W and H.
        engine.registers[15] = W;
        engine.registers[16] = H;
        // ColorMode 0 draws one byte per pixel; colour mode draws four-byte LongPal colours.
        ColorMode = mode;
        uint8_t *base = (uint8_t *)words.data();
        memset(base, 0xCC, words.size() * 4);
        const size_t pixel = mode ? 4 : 1;
        // The global render target starts just past the front margin, so writes that stray before
        // or after the W x H area hit the canaries.
        double_buffer = base + MARGIN * 4;
        memset(double_buffer, 0, W * H * pixel);
        // Solidity is column-major, [c * 8 + r] for column c and row r, and holds 1 to 64 so that
        // every cell differs and none is empty.
        for (int c = 0; c < 8; c++)
            for (int r = 0; r < 8; r++)
                tile.solidity[c * 8 + r] = (uint8_t)(c * 8 + r + 1);
    }
    // Solidity value drawn at (x, y), 0 for none.
    int At(int x, int y) const
    {
        const int i = y * W + x;
        // In colour mode the solidity value is recovered as the matching LongPal index minus 64,
        // or -1 if a nonzero colour matches no entry from 64 up.
        if (ColorMode) {
            uint32_t v = ((uint32_t *)double_buffer)[i];
            for (int k = 64; k < 512; k++)
                if (v && LongPal[k] == v)
                    return k - 64;
            return v ? -1 : 0;
        }
        // In 8-bit mode a drawn byte is the value plus 64, so 0 still means nothing was drawn.
        return double_buffer[i] ? double_buffer[i] - 64 : 0;
    }
    bool MarginsIntact() const
    {
        const uint8_t *base = (const uint8_t *)words.data();
        const size_t pixel = ColorMode ? 4 : 1;
        const size_t inside = W * H * pixel;
        const size_t before = MARGIN * 4;
        // Every byte outside the pixel area must still be 0xCC.
        for (size_t i = 0; i < words.size() * 4; i++)
            if ((i < before || i >= before + inside) && base[i] != 0xCC)
                return false;
        return true;
    }
};

TEST(TileSet, SolidityDrawingClipsToTheBuffer)
{
    struct Case {
        int x, y;
    };
    // The origins are fully inside, partly off each edge, at the far corner (15, 11) with one
    // pixel visible, and exactly one tile width off either side (-8 and 16), where nothing may be
    // drawn.
    const Case cases[] = {{0, 0}, {-3, 0}, {0, -5}, {12, 8}, {-7, -7}, {15, 11}, {-8, 0}, {16, 0}};
    for (uint8_t mode : {0, 1}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " at " << c.x << "," << c.y);
            SolidityBuffer buf(mode);
            // Distinct colours let At recover each index, and the 0x01000000 base keeps every
            // colour nonzero.
            if (mode)
                for (int k = 0; k < 512; k++)
                    LongPal[k] = 0x01000000u + k * 3;
            Draw_Tile_Solidity(&buf.tile, (int16_t)c.x, (int16_t)c.y);
            for (int y = 0; y < SolidityBuffer::H; y++)
                for (int x = 0; x < SolidityBuffer::W; x++) {
                    const int col = x - c.x, row = y - c.y;
                    const bool in = col >= 0 && col < 8 && row >= 0 && row < 8;
                    ASSERT_EQ(buf.At(x, y), in ? buf.tile.solidity[col * 8 + row] : 0) << x << "," << y;
                }
            EXPECT_TRUE(buf.MarginsIntact());
        }
    }
}

TEST(TileSet, SolidityDrawingWritesValuePlus64OverWhatIsThere)
{
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checked" : "no check");
        SolidityBuffer buf(0);
        memset(buf.tile.solidity, 0, 64);
        buf.tile.solidity[2 * 8 + 7] = 5;
        buf.tile.solidity[7 * 8 + 0] = 200; // 264 kept to a byte
        // A background of 3 tells untouched bytes apart from written ones.
        memset(double_buffer, 3, SolidityBuffer::W * SolidityBuffer::H);
        if (checked)
            Draw_Tile_Solidity(&buf.tile, 4, 2);
        else
            Draw_Tile_Solidity_NoCheck(&buf.tile, 4, 2);
        for (int y = 0; y < SolidityBuffer::H; y++)
            for (int x = 0; x < SolidityBuffer::W; x++) {
                const int i = y * SolidityBuffer::W + x;
                // Column 2, row 7 lands at (6, 9) as 5 + 64 = 69, and column 7, row 0 lands at
                // (11, 2) as 200 + 64 = 264, which wraps to 8; every zero cell keeps the 3.
                const int want = x == 6 && y == 9 ? 69 : x == 11 && y == 2 ? 8 : 3;
                ASSERT_EQ(double_buffer[i], want) << x << "," << y;
            }
        EXPECT_TRUE(buf.MarginsIntact());
    }
}

// Each file test runs inside the game folder the fixture enters, starting from the blank 2000-tile
// set.
class TileFiles : public ::testing::Test {
protected:
    Engine engine;
    GameFolderFixture fx;
    void SetUp() override
    {
        fx.Enter();
        Blankify_Tiles();
    }
};

// 2000 solidity records: record t holds t + 1 in its 64 values.
std::string SolidityFile(int records)
{
    DataBytes d;
    for (int t = 0; t < records; t++)
        d.w(0xFFFF).fill(64, (uint8_t)(t + 1));
    return d.s;
}

TEST_F(TileFiles, MissingTileFileBlanksTheSetAndSaysSoLiterally)
{
    // Starting from 2500 tiles shows that the failed load still brings the set back to 2000.
    Resize_Tile_Array(2500);
    LevelTiles[3].angle = 9;
    strcpy(tilefile, "before.til");
    Load_Tiles("missing%s%n.til");
    // The % sequences in the name must appear as written in the message, not be expanded.
    EXPECT_EQ(LastMessage(), "Can't open missing%s%n.til");
    EXPECT_EQ(Max_Tiles, 2000);
    EXPECT_STREQ(tilefile, "before.til");
}

TEST_F(TileFiles, SolidityFileFillsTheFirst2000Tiles)
{
    fx.Write("solid.dat", SolidityFile(2000));
    Load_Solidity("solid.dat");
    EXPECT_STREQ(solidfile, "solid.dat");
    for (int t : {0, 1, 1000, 1999}) {
        EXPECT_EQ(LevelTiles[t].solidity[0], (uint8_t)(t + 1));
        EXPECT_EQ(LevelTiles[t].solidity[63], (uint8_t)(t + 1));
    }

    // A smaller set takes only its own records; a short file leaves the rest empty.
    Resize_Tile_Array(10);
    fx.Write("short.dat", SolidityFile(4));
    Load_Solidity("short.dat");
    // Tile 3 takes the fourth record, which holds 4; tiles 4 to 9 have no record in this file and
    // stay 0.
    EXPECT_EQ(LevelTiles[3].solidity[5], 4);
    EXPECT_EQ(LevelTiles[4].solidity[5], 0);
    EXPECT_EQ(LevelTiles[9].solidity[5], 0);

    // A missing file empties every map and says nothing.
    LevelTiles[2].solidity[7] = 1;
    const std::string before = LastMessage();
    Load_Solidity("none.dat");
    EXPECT_EQ(LevelTiles[2].solidity[7], 0);
    EXPECT_EQ(LastMessage(), before);
    // solidfile keeps the last name that loaded successfully.
    EXPECT_STREQ(solidfile, "short.dat");
}

// Names resolve inside the game folder: .. segments are folded, and a leading '/' means the
// folder's root. A name that leaves the folder, or names a subfolder that does not exist, is
// refused with a message.
TEST_F(TileFiles, SaveWritesOnlyInsideTheGameFolder)
{
    std::filesystem::create_directories(fx.game + "/sub");
    struct Case {
        const char *name;
        std::string written; // where the file lands, empty when refused
    };
    const Case cases[] = {
        {"saved.til", fx.game + "/saved.til"},
        {"sub/../sub/s.til", fx.game + "/sub/s.til"},
        {"/sub/abs.til", fx.game + "/sub/abs.til"},
        {"../escape.til", ""},
        {"sub/../../escape2.til", ""},
        {"nofolder/x.til", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Save_Tiles(c.name);
        if (c.written.empty()) {
            EXPECT_EQ(LastMessage(), std::string("Can't save ") + c.name);
        } else {
            EXPECT_EQ(LastMessage(), std::string("Saved ") + c.name);
            EXPECT_EQ(ReadFileText(c.written).substr(0, 5), std::string("BTIL\x04", 5));
        }
    }
    // Refused names must not have created files beside the game folder either.
    EXPECT_FALSE(std::filesystem::exists(fx.root.path + "/escape.til"));
    EXPECT_FALSE(std::filesystem::exists(fx.root.path + "/escape2.til"));
}

} // namespace
