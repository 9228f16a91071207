// A whole game run headless: its act spawns, in the air, an object of a type that moves by the
// built-in floor mover 4; it falls onto the level's ground, lands on the expected frame and rests.
#include "base/base.h"
#include "deffile_fixture.h"
#include "demoart.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t START_X = 100, START_Y = 100, FALL = 1024;   // 4 pixels a frame
constexpr uint32_t GROUND_TILE_ROW = 20;                        // the ground's top row: pixel 160

// One 9 x 17 frame, bounds -5, 5, -9, 9: the bottom bound lies 9 pixels below the position.
std::string Ball_Sprite()
{
    SpriteArt art;
    art.width = 9;
    art.height = 17;
    art.pixels.assign(size_t(art.width * art.height), 1);
    art.bound = {-5, 5, -9, 9};
    std::string bytes;
    EXPECT_EQ(Pack_Sprite_File({art}, bytes), "");
    return bytes;
}

// Tile 1 solid everywhere; plane 0's rows from GROUND_TILE_ROW down made of it.
void Ground_Level()
{
    Resize_Tile_Array(2);
    memset(LevelTiles[1].solidity, 2, 64);
    TilePlane &p = Tile_Plane[0];
    for (uint32_t r = GROUND_TILE_ROW; r < p.height; r++)
        for (uint32_t c = 0; c < p.width; c++)
            p.map[c + p.row_offsets[r]] = 1;
}

TEST(ProjectileMoverGame, AnObjectSpawnedInTheAirLandsOnTheGroundAndRests)
{
    TempDir dir;
    // Flags 16: test the floor.
    const std::string game = Write_Test_Game(dir.path, "game",
                                             "#36: Ball: " + std::to_string(START_X) + ": " +
                                                 std::to_string(START_Y) + ": 5: 0: 16: 0\n",
                                             Ground_Level);
    TempDir files;
    files.path = game;
    files.Write("objects/ball.spr", Ball_Sprite());
    files.Write("objects/sprites.lst", DefPairs({{"BallArt", "ball.spr"}}));
    // The animation slot the floor mover needs: one that keeps running.
    files.Write("objects/spin.txt", "@Top\n#79\n#847: @Top\n");
    files.Write("objects/funcani.lst", DefPairs({{"Spin", "spin.txt"}}));
    // Priority 5, twelve values (13-24: Y velocity 1024, plane 0, step height 2), always active,
    // mover 4, no scripts, one set, one animation.
    std::vector<std::string> entry = {"5", "12", "1", "none", "4", "65535", "0", "65535", "0", "65535",
                                      "0", "65535", "0", "65535", "0", "65535"};
    for (const char *value : {"0", "0", "0", "1024", "0", "0", "0", "0", "0", "0", "2", "0"})
        entry.push_back(value);
    for (const char *value : {"1", "BallArt", "1", "Spin", "0", "0", "0"})
        entry.push_back(value);
    files.Write("objects/ball.def", DefValues(entry));
    files.Write("objects/types.lst", DefPairs({{"Unused", "ball.def"}, {"Ball", "ball.def"}}));
    files.path.clear();
    ASSERT_TRUE(Use_Objects_Folder(game));

    ASSERT_TRUE(Headless_Start(game.c_str()));
    // Frame 17 runs the act's initial function; the ball falls 4 pixels a frame from frame 18 on
    // and its bottom bound reaches the ground row (160) after 13 frames.
    const int32_t rest_y = int32_t(GROUND_TILE_ROW * 8) - 9;
    const ObjectRecord *ball = nullptr;
    for (int frame = 1; frame <= 40; frame++) {
        Run_Frame();
        if (!ball)
            for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
                if (Object[i]->Values[ObjValue_Type] == 1)
                    ball = Object[i];
        if (frame < 18)
            continue;
        ASSERT_NE(ball, nullptr);
        const int32_t *v = ball->Values;
        SCOPED_TRACE(frame);
        EXPECT_EQ(v[ObjValue_X_Pos], START_X);
        EXPECT_EQ(v[ObjValue_Y_Pos], std::min(START_Y + FALL / 256 * (frame - 17), rest_y));
        EXPECT_EQ(v[ObjValue_Flags] & 0x400, frame >= 30 ? 0x400 : 0) << "landed";
        EXPECT_EQ(v[18], frame >= 30 ? 256 : 0);
    }
}

} // namespace
