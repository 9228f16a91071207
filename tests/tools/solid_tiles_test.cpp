// The tile converter's solidity lines: read back by the engine's tile loader, and their errors.
#include "demoart.h"

#include "game/game.h"
#include "packfixture.h"
#include "script/script.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TileConverterSolidity, SolidLinesFillEveryPixelOfTheirTile)
{
    GameFolderFixture fx;
    // Tile 1 drawn and solid; tile 4 a platform without art, which ends the set.
    std::string art = "palette plain\nkey # 6\ntile 1\n";
    for (int r = 0; r < 8; r++)
        art += "########\n";
    // "solid N VALUE" fills a whole tile: tile 1 gets 2, and tile 4 gets 1 though it has no art.
    art += "solid 1 2\nsolid 4 1\n";
    ASSERT_EQ(Convert_Tiles(art, fx.game + "/t.til"), "");
    Reset_Engine_State();
    fx.Enter();
    InitRam();
    Load_Tiles("t.til");
    // Tile 4 is the highest named, so the set runs 0 to 4 and counts 5.
    ASSERT_EQ(Max_Tiles, 5) << "a solid tile counts toward the set's end";
    const auto solidity = [](int t) {
        return std::vector<uint8_t>(LevelTiles[t].solidity, LevelTiles[t].solidity + 64);
    };
    EXPECT_EQ(solidity(1), std::vector<uint8_t>(64, 2));
    EXPECT_EQ(solidity(4), std::vector<uint8_t>(64, 1));
    // Tile 2, neither drawn nor named in a solid line, stays 0 throughout.
    EXPECT_EQ(solidity(2), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(LevelTiles[1].pixels[0], 6);
}

TEST(TileConverterSolidity, MalformedSolidLinesSayWhere)
{
    struct Case {
        const char *source, *error;
    };
    // Two numbers are required; the tile number must lie in 0 to 1999 and the value in 0 to 255.
    const Case cases[] = {
        {"palette plain\nsolid 1\n", "line 2: \"solid N VALUE\" expected"},
        {"solid 1 2 3\n", "line 1: \"solid N VALUE\" expected"},
        {"solid 1 256\n", "line 1: \"256\" is not a number from 0 to 255"},
        {"solid -1 2\n", "line 1: \"-1\" is not a number from 0 to 1999"},
    };
    for (const Case &c : cases) {
        // A fresh game folder for each case.
        GameFolderFixture fx;
        EXPECT_EQ(Convert_Tiles(c.source, fx.game + "/t.til"), c.error) << c.source;
    }
}

} // namespace
