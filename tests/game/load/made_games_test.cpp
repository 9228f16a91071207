// Two small games made by following the game maker's guide (games/walltest and games/flagtest),
// run headless as they stand: each once showed a fault a maker met.
#include "base/base.h"
#include "base/messagecount.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A writable copy of one of the made games, so that a run leaves the tree as it was.
std::string Copy_Made_Game(const TempDir &dir, const char *name)
{
    const std::string game = dir.path + "/" + name;
    std::filesystem::copy(std::string(YARV_SOURCE_DIR) + "/tests/game/load/games/" + name, game,
                          std::filesystem::copy_options::recursive);
    return game;
}

bool Message_Posted(const char *text)
{
    for (int line = 0; line < MESSAGE_LINES; line++)
        if (strcmp(MessageStrings[line], text) == 0)
            return true;
    return false;
}

// The hero (a 16-pixel box, floor and ceiling tolerances 8, like the demo's marble) holds Right
// against a pillar and jumps there. It once went more than 40 pixels down within a frame, below the
// level, where the game's own air script posts "FELL OUT OF THE LEVEL". It never drops faster than
// the air script's largest fall speed (2048, 8 pixels a frame), stays inside the level, and the
// message never comes.
TEST(GroundMovers, AMadeGamesHeroJumpingAgainstAWallStaysInTheLevel)
{
    TempDir dir;
    const std::string game = Copy_Made_Game(dir, "walltest");
    ASSERT_TRUE(Headless_Start(game.c_str()));
    const int32_t *v = Players[0].Vars;
    int32_t highest = 1 << 30, placed_frames = 0;
    for (int frame = 1; frame <= 120; frame++) {
        const int32_t before = v[Player_Y_Pos];
        Run_Frame();
        // Nothing to check until act 0 runs; on its first frame the act sets the hero on the ground.
        if (Registers[REG_ACT_LOADED] != 0)
            continue;
        placed_frames++;
        if (placed_frames > 1) {
            ASSERT_LE(v[Player_Y_Pos] - before, 8) << "frame " << frame;
        }
        ASSERT_LE(v[Player_Y_Pos], 240) << "frame " << frame;
        highest = std::min(highest, v[Player_Y_Pos]);
    }
    EXPECT_GT(placed_frames, 100);
    EXPECT_FALSE(Message_Posted("FELL OUT OF THE LEVEL"));
    EXPECT_TRUE(Message_Posted("RUN RIGHT AND JUMP WITH SPACE")) << "the game ran its act";
    EXPECT_LT(highest, 160) << "it jumped at the pillar";
    EXPECT_GT(v[Player_X_Pos], 200) << "and went on over it";
}

// `#SpawnObject: Bird: 100: 60: 35: 0: 0: 0` gives value 6 (the flags) 0, as the guide says; from
// the frame after the bird is first drawn it reads 0x4000, the bit the sprite drawers set when they
// draw an object (and the move pass clears after its step), so the game's test "Flags != 0" holds
// and each bird drops a pixel a frame. A script asking for a flag of its own tests its bit.
TEST(SpawnedObject, AMadeGamesBirdReadsTheDrawnBitInItsFlags)
{
    TempDir dir;
    const std::string game = Copy_Made_Game(dir, "flagtest");
    ASSERT_TRUE(Headless_Start(game.c_str()));
    std::vector<const ObjectRecord *> birds;
    int frame = 0;
    while (birds.empty() && ++frame < 60) {
        Run_Frame();
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            if (Object[i]->Values[ObjValue_X_Pos] == 100 || Object[i]->Values[ObjValue_X_Pos] == 300)
                if (Object[i]->Values[ObjValue_Y_Pos] == 60 || Object[i]->Values[ObjValue_Y_Pos] == 90)
                    birds.push_back(Object[i]);
    }
    ASSERT_EQ(birds.size(), 2u) << "spawned by frame " << frame;
    for (const ObjectRecord *bird : birds)
        EXPECT_EQ(bird->Values[ObjValue_Flags], 0) << "the spawn's flags";
    std::vector<int32_t> start;
    for (const ObjectRecord *bird : birds)
        start.push_back(bird->Values[ObjValue_Y_Pos]);
    for (int step = 1; step <= 40; step++) {
        Run_Frame();
        for (const ObjectRecord *bird : birds)
            ASSERT_EQ(bird->Values[ObjValue_Flags], 0x4000) << "frame " << frame + step;
    }
    for (size_t b = 0; b < birds.size(); b++)
        EXPECT_EQ(birds[b]->Values[ObjValue_Y_Pos] - start[b], 39) << "one pixel a frame from the first drawn frame";
}

} // namespace
