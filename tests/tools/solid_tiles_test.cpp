// The tile converter's solidity and angle words: read back by the engine's tile loader, and their
// errors.
#include "demoart.h"

#include "game/game.h"
#include "packfixture.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TileConverterSolidity, AFullyDrawnTileIsSolidEverywhere)
{
    GameFolderFixture fx;
    // Tile 1 drawn all over and solid; tile 4 a drawn platform, which ends the set.
    std::string art = "palette plain\nkey # 6\ntile 1 solid 2\n";
    for (int r = 0; r < 8; r++)
        art += "########\n";
    art += "tile 4 solid 1 angle 17\n";
    for (int r = 0; r < 8; r++)
        art += "########\n";
    ASSERT_EQ(Convert_Tiles(art, fx.game + "/t.til"), "");
    Reset_Engine_State();
    fx.Enter();
    InitRam();
    Load_Tiles("t.til");
    ASSERT_EQ(Max_Tiles, 5);
    const auto solidity = [](int t) {
        return std::vector<uint8_t>(LevelTiles[t].solidity, LevelTiles[t].solidity + 64);
    };
    EXPECT_EQ(solidity(1), std::vector<uint8_t>(64, 2));
    EXPECT_EQ(solidity(4), std::vector<uint8_t>(64, 1));
    EXPECT_EQ(LevelTiles[4].angle, 17);
    EXPECT_EQ(solidity(2), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(LevelTiles[1].pixels[0], 6);
}

TEST(TileConverterSolidity, MalformedSolidWordsSayWhere)
{
    struct Case {
        const char *source, *error;
    };
    const Case cases[] = {
        {"palette plain\ntile 1 solid\n", "line 2: a number is missing"},
        {"tile 1 solid 256\n", "line 1: \"256\" is not a number from 0 to 255"},
        {"tile 1 angle -1\n", "line 1: \"-1\" is not a number from 0 to 255"},
        {"solid 1 2\n", "line 1: unknown word \"solid\""},
    };
    for (const Case &c : cases) {
        GameFolderFixture fx;
        EXPECT_EQ(Convert_Tiles(c.source, fx.game + "/t.til"), c.error) << c.source;
    }
}

} // namespace
