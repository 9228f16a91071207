// One frame of a level as the level loop runs it: planes spawned by a compiled game script, moved
// into priority order, and drawn by the draw pass, against the plane drawers called directly.
#include "objects/passes/passes.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "Scrollers/Scrollers.h"
#include "base/base.h"
#include "compile_fixture.h"
#include "game/game.h"
#include "objects/objects.h"
#include "packfixture.h"
#include "script_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The opaque plane's scroll kind: horizontally tiled.
constexpr uint8_t OPAQUE_KIND = 2;
constexpr uint16_t PALETTE_OFFSET = 40;

// A level saved and loaded again: plane 0 flat with holes, plane 1 opaque with a palette offset,
// both over eight tiles of patterned pixels (tile 3 with transparent ones).
struct SavedLevel {
    GameFolderFixture fx;

    SavedLevel()
    {
        fx.Enter();
        Resize_Tile_Array(8);
        for (int t = 0; t < 8; t++) {
            LevelTiles[t].frame_count = 1;
            LevelTiles[t].opaque = t != 3;
            for (int i = 0; i < 64; i++)
                LevelTiles[t].current[i] = t == 3 && i % 5 == 0 ? 0 : uint8_t(t * 29 + i * 3 + 1);
        }
        LE_InsertLayer(0, 64, 32, 0);
        LE_InsertLayer(1, 48, 40, OPAQUE_KIND);
        for (uint32_t k = 0; k < 2; k++) {
            TilePlane &p = Tile_Plane[k];
            for (uint32_t i = 0; i < p.width * p.height; i++)
                p.map[i] = uint16_t(k == 0 ? (i % 3 ? 3 : 0) : 1 + i % 7);
        }
        Tile_Plane[1].flags = 1;
        Tile_Plane[1].pal_offset = PALETTE_OFFSET;
        Save_Tiles("level.til");
        Save_Level("level.lev");
        Free_Tile_Planes();
        Resize_Tile_Array(0);
        Load_Tiles("level.til");
        Load_Level("level.lev");
        EXPECT_EQ(Num_Tile_Planes, 2);
        EXPECT_EQ(Tile_Plane[1].pal_offset, PALETTE_OFFSET);
    }
    ~SavedLevel() { Free_Tile_Planes(); }
};

std::vector<uint8_t> Picture()
{
    return std::vector<uint8_t>(double_buffer, double_buffer + BufferSize);
}

// The level loop's view set-up for view 0, then its plane offsets.
void Set_Up_View()
{
    Registers[REG_CURRENT_PLAYER] = 0;
    Registers[REG_PALETTE_BANK] = 0;
    SetPalettePtr(0);
    Registers[REG_CAMERA_X] = 37;
    Registers[REG_CAMERA_Y] = 11;
    Get_Plane_Offsets();
}

class DrawLevelFrame : public ::testing::TestWithParam<uint32_t> {};

TEST_P(DrawLevelFrame, SpawnedPlanesDrawAsTheirDrawersInPriorityOrder)
{
    Compiler compiler;
    // Plane 0 at the lower priority first, then plane 1, visible in both views.
    compiler.Compile("#36: 9999: 0: 0: 10: 0: 0: 2: 0: 1\n"
                     "#36: 9999: 0: 0: 20: 0: 0: 2: 1: 3\n");
    ScriptWorld world(0);
    SavedLevel level;
    Set_Draw_Mode(GetParam());
    for (uint32_t i = 0; i < PALETTE_BANKS * PALETTE_REGISTERS; i++)
        Palettes[i] = i * 0x010203u + 0x40000;

    CompiledRun(compiler.entries).Pass();
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
    EXPECT_EQ(Tile_Plane[1].visible[0], 3);
    Move_Objects();
    EXPECT_EQ(Object[0]->Values[13], 1);
    Set_Up_View();
    Draw_Objects();
    const std::vector<uint8_t> drawn = Picture();

    std::memset(double_buffer, 0, BufferSize);
    Set_Up_View();
    LongPal = Palettes + PALETTE_OFFSET;
    Blitters.Draw_Layer_Horizontal_Tiled_Opaque(&Tile_Plane[1]);
    LongPal = Palettes;
    Blitters.Draw_Layer_Flat(&Tile_Plane[0]);
    const std::vector<uint8_t> direct = Picture();
    EXPECT_TRUE(drawn == direct);
    // Both planes show: the holes of plane 0 let plane 1 through.
    EXPECT_NE(std::count(direct.begin(), direct.end(), 0), long(direct.size()));
    LongPal = Palettes + PALETTE_OFFSET;
    std::memset(double_buffer, 0, BufferSize);
    Blitters.Draw_Layer_Flat(&Tile_Plane[0]);
    EXPECT_FALSE(Picture() == direct);
}

TEST_P(DrawLevelFrame, AMissingPlaneIsReportedAndNotCreated)
{
    Compiler compiler;
    compiler.Compile("#36: 9999: 0: 0: 10: 0: 0: 2: 2: 1\n");
    ScriptWorld world(0);
    SavedLevel level;
    Set_Draw_Mode(GetParam());
    CompiledRun(compiler.entries).Pass();
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 0);
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 2], "Spawn Plane Object:");
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "Tile Plane 2 doesn't exist");
}

// Draw modes 0 (8 bits) and 20 (32 bits), both 320 x 240.
INSTANTIATE_TEST_SUITE_P(Depths, DrawLevelFrame, ::testing::Values(0u, 20u));

} // namespace
