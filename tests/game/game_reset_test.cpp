/*
 * Checks that Reset_Game returns the game to an empty state. It frees the tile set, planes,
 * palettes and prefab lists and zeroes their counts, and empties the level, zone and act names. It
 * drops the boundary events and debug listing, clears the act's initial function and puts BadTile
 * back to its starting form. Afterwards Resize_Tile_Array can grow the set from nothing again.
 */
#include "game_fixture.h"
#include "game/game.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GameReset, FreesTheTileSetAndPlanesAndEmptiesTheNames)
{
    GameRegisters registers;
    Blankify_Tiles();
    Blankify_Level();
    strcpy(levfile, "level.lev");
    ASSERT_NE(LevelTiles, nullptr);
    ASSERT_NE(Tile_Plane, nullptr);
    // BadTile becomes a copy of a live tile, so the test can see the reset clear its pixel pointer
    // as well as the set that pointer points into.
    BadTile = LevelTiles[1];

    Reset_Game();
    EXPECT_EQ(LevelTiles, nullptr);
    EXPECT_EQ(Max_Tiles, 0);
    EXPECT_EQ(Tile_Plane, nullptr);
    EXPECT_EQ(Num_Tile_Planes, 0);
    EXPECT_EQ(Tile_Palette, nullptr);
    EXPECT_EQ(Num_Palettes, 0);
    EXPECT_EQ(Prefab, nullptr);
    EXPECT_EQ(Num_PrefabLists, 0);
    EXPECT_STREQ(levfile, "");
    EXPECT_EQ(BadTile.pixels, nullptr);
    EXPECT_EQ(BadTile.opaque, 1);
    EXPECT_TRUE(Is_Bad_Tile_Start(BadTile));

    // The tile set grows from nothing again, every new tile blank.
    EXPECT_EQ(Resize_Tile_Array(3), 3);
    ASSERT_NE(LevelTiles[2].current, nullptr);
    EXPECT_EQ(LevelTiles[2].current[63], 0);
}

TEST(GameReset, ForgetsTheZoneAndActPlayed)
{
    uint16_t funcs[] = {1};
    uint8_t repeat[] = {0};
    BoundaryEventRecord event{0, 0, 9, 9, 0, 1, funcs, repeat};
    Set_Boundary_Events(&event, 1);
    DebugListing = static_cast<uint16_t *>(CheckedAlloc(2, "test"));
    Num_Debug_Objects = 1;
    strcpy(ZoneName, "zone01");
    strcpy(ActName, "act1");
    loadedzone = loadedact = 1;
    ActInitInitFunc = 4;

    Reset_Game();
    EXPECT_EQ(BoundaryEvent, nullptr);
    EXPECT_EQ(NumBoundaryEvents, 0);
    EXPECT_EQ(DebugListing, nullptr);
    EXPECT_EQ(Num_Debug_Objects, 0);
    EXPECT_STREQ(ZoneName, "");
    EXPECT_STREQ(ActName, "");
    EXPECT_EQ(loadedzone + loadedact + ActInitInitFunc, 0);
}

} // namespace
