// A whole game run headless: its act attaches an effect function to plane 0 (lined by tile rows)
// that adds 8 to the offset of scroll line 3. The picture's rows of that line are those of a run
// without the effect moved by 8 pixels; every other row is the same.
#include "CommonIO/CommonIO.h"
#include "deffile_fixture.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int COLOURS = 20; // tiles 1-20, each one colour (its number)
constexpr int LINE = 3;     // the scroll line (tile row) the effect shifts
constexpr int SHIFT = 8;

// Plane 0 lined by tile rows; column c shows tile c % 20 + 1, so that a shift shows.
void Make_Level()
{
    for (int t = 1; t <= COLOURS; t++) {
        LevelTiles[t].frame_count = 1; // saved with its one frame
        for (int i = 0; i < 64; i++)
            LevelTiles[t].pixels[i] = uint8_t(t);
    }
    TilePlane &plane = Tile_Plane[0];
    Switch_Plane_Type(&plane, 2);
    for (uint32_t r = 0; r < plane.height; r++)
        for (uint32_t c = 0; c < plane.width; c++)
            plane.map[c + plane.row_offsets[r]] = uint16_t(c % COLOURS + 1);
}

// The picture of the first level frames of the game, with or without the effect function.
std::vector<std::vector<uint8_t>> Picture(bool effect)
{
    TempDir dir;
    const std::string act = std::string("#36: 9993: 0: 0: 100: 0: 0: 0\n#36: 9999: 0: 0: 10: 0: 0: 2: 0: 1\n") +
                            (effect ? "#1262: 0: 2\n" : "");
    const std::string game = Write_Test_Game(dir.path, "game", act, Make_Level);
    // Game function 2: the effect, adding 8 to line 3 of the plane whose effect runs ($10000).
    std::string def = ReadFileText(game + "/game.def");
    const std::string count = "Functions: 2\n";
    def.replace(def.find(count), count.size(), "Functions: 3\n");
    def += "#1278: $10000: " + std::to_string(LINE) + ": " + std::to_string(SHIFT) + "\n# End\n";
    TempDir files;
    files.path = game;
    files.Write("game.def", def);
    files.path.clear();

    EXPECT_TRUE(Headless_Start(game.c_str()));
    for (int frame = 0; frame < 20; frame++)
        Run_Frame();
    std::vector<std::vector<uint8_t>> rows;
    EXPECT_EQ(ColorMode, 0);
    EXPECT_EQ(Registers[REG_LEVEL_STATE], 1);
    if (ColorMode != 0 || !double_buffer)
        return rows;
    for (int y = 0; y < Registers[REG_VIEW_HEIGHT]; y++) {
        const uint8_t *row = &double_buffer[ScreenRowOff[y]];
        rows.emplace_back(row, row + Registers[REG_VIEW_WIDTH]);
    }
    return rows;
}

TEST(PlaneEffectGame, AnEffectFunctionShiftsOneLineOfThePicture)
{
    const std::vector<std::vector<uint8_t>> plain = Picture(false);
    Reset_Engine_State();
    const std::vector<std::vector<uint8_t>> shifted = Picture(true);
    ASSERT_EQ(plain.size(), shifted.size());
    ASSERT_GT(plain.size(), size_t(8 * LINE + 8));
    for (size_t y = 0; y < plain.size(); y++) {
        SCOPED_TRACE(y);
        if (y / 8 != LINE) {
            EXPECT_EQ(shifted[y], plain[y]);
            continue;
        }
        EXPECT_NE(shifted[y], plain[y]);
        // One whole tile across: the colours of the plain row, 8 pixels along.
        const size_t width = plain[y].size();
        int matched = 0;
        for (size_t x = SHIFT; x < width; x++)
            matched += shifted[y][x - SHIFT] == plain[y][x];
        int matched_other = 0;
        for (size_t x = SHIFT; x < width; x++)
            matched_other += shifted[y][x] == plain[y][x - SHIFT];
        EXPECT_TRUE(matched == int(width - SHIFT) || matched_other == int(width - SHIFT)) << matched << " " << matched_other;
    }
}

} // namespace
