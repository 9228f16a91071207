// A whole game run headless: its act spawns a tiled object of the game's own type over an empty
// level and the player's object; a player falling from above lands on the block and stays there.
#include "brask/brask.h"
#include "character_fixture.h"
#include "deffile_fixture.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include "base/sys.h"
#include "files/files.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t SLAB_X = 160, SLAB_Y = 120;     // the block's centre: 4 x 2 tiles
constexpr int32_t SLAB_TOP = SLAB_Y - 8;
constexpr int32_t BOX_BOTTOM = 15;                // the character's box: -8..7 x -16..15
constexpr int32_t FALL_SPEED = 3 * 256;

// Tile 1 of the game's tile set solid all over, written as the engine writes tile sets.
void Write_Solid_Tile_Set(const std::string &game)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_TRUE(SysChangeFolder(game.c_str()));
    SetGameFolder(game.c_str());
    InitRam();
    Blankify_Tiles();
    for (uint8_t &s : LevelTiles[1].solidity)
        s = 2;
    Save_Tiles("tiles.til");
    Reset_Engine_State();
    ASSERT_TRUE(SysChangeFolder(here));
    SetGameFolder("");
}

// The game: type Slab (1) draws its block (drawer 7) and collides with it (collision 4); its spawn
// strings make value 13 = 1, a 4 x 2 block on plane 0 of tile 1. The act spawns one and the player
// object of slot 0.
std::string Write_Slab_Game(const std::string &folder)
{
    const std::string game = Write_Test_Game(folder, "game",
                                             "#36: Slab: " + std::to_string(SLAB_X) + ": " + std::to_string(SLAB_Y) +
                                                 ": 5: 0: 0: 0\n"
                                                 "#36: 9996: 0: 0: 10: 0: 0: 1: 0\n");
    TempDir files;
    files.path = game;
    std::vector<std::string> slab = {"5", "12", "1", "none", "0", "65535", "7", "65535", "4", "65535",
                                     "0", "65535", "0", "65535", "0", "65535"};
    for (const char *value : {"1", "4", "2", "0", "1", "1", "1", "1", "1", "1", "1", "1"})
        slab.push_back(value);
    for (const char *count : {"0", "0", "0", "0", "0"})
        slab.push_back(count);
    files.Write("objects/slab.def", DefValues(slab));
    files.Write("objects/types.lst", DefPairs({{"Unused", "slab.def"}, {"Slab", "slab.def"}}));
    std::string def = ReadFileText(game + "/game.def");
    const std::string field = "Object types: NONE\n";
    def.erase(def.find(field), field.size());
    files.Write("game.def", def);
    files.path.clear();
    Write_Solid_Tile_Set(game);
    return game;
}

// The slab game after its act ran, with player 0's character built by hand (the character
// loaders come later) and placed falling onto the block from above.
struct SlabGame {
    TempDir dir;
    const ObjectRecord *slab = nullptr;
    CharacterWorld characters;
    int32_t *v = nullptr;

    SlabGame()
    {
        const std::string game = Write_Slab_Game(dir.path);
        if (!Headless_Start(game.c_str()))
            return;
        // Frame 17 runs the act's initial function, which spawns the slab and the player object.
        for (int frame = 0; frame < 18; frame++)
            Run_Frame();
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            if (Object[i]->Values[ObjValue_Type] == 1)
                slab = Object[i];
        HandBuiltCharacter &chr = characters.Character();
        chr.Frame(-8, 7, -16, BOX_BOTTOM);
        chr.constants[7] = chr.constants[8] = 4;
        characters.Install();
        Set_Player(0, 0);
        v = Players[0].Vars;
        v[Player_Path_Mode] = 0;
        v[Player_X_Pos] = SLAB_X;
        v[Player_Y_Pos] = SLAB_TOP - BOX_BOTTOM - 40;
        v[Player_Y_Vel] = FALL_SPEED;
        v[Player_On_Path] = 0;
        v[Player_Solid_Plane_1] = 0;
        v[Player_Flags] = 0x40;   // lands on what its feet touch
    }
    int32_t Handle() const { return int32_t(Object_Handle(*slab)); }
};

TEST(TiledObjectGame, AFallingPlayerComesToRestOnTheBlock)
{
    SlabGame g;
    ASSERT_NE(g.slab, nullptr);
    int32_t *v = g.v;
    for (int frame = 0; frame < 40; frame++)
        Run_Frame();
    const int32_t handle = g.Handle();
    EXPECT_EQ(v[Player_On_Path], handle);
    EXPECT_EQ(v[Player_Cant_Go_Down], handle);
    EXPECT_EQ(v[Player_Y_Pos], SLAB_TOP - BOX_BOTTOM) << "the feet row on the block's top row";
    EXPECT_EQ(v[Player_X_Pos], SLAB_X);
    EXPECT_EQ(v[Player_Y_Vel], 0);
    EXPECT_EQ(v[Player_Path_Angle], 0);
    // And it stays there.
    for (int frame = 0; frame < 10; frame++)
        Run_Frame();
    EXPECT_EQ(v[Player_Y_Pos], SLAB_TOP - BOX_BOTTOM);
    EXPECT_EQ(v[Player_On_Path], handle);
}

// A rider of the block is stepped along it by the floor mover, a pixel per 256 of speed, its feet
// kept on the block's top row, until its feet line leaves the block: then it falls.
TEST(TiledObjectGame, ARiderWalksAlongTheBlockAndOffItsEnd)
{
    SlabGame g;
    ASSERT_NE(g.slab, nullptr);
    int32_t *v = g.v;
    for (int frame = 0; frame < 40; frame++)
        Run_Frame();
    ASSERT_EQ(v[Player_On_Path], g.Handle());
    v[Player_X_Vel] = 256;
    for (int frame = 0; frame < 10; frame++)
        Run_Frame();
    EXPECT_EQ(v[Player_X_Pos], SLAB_X + 10);
    EXPECT_EQ(v[Player_Y_Pos], SLAB_TOP - BOX_BOTTOM);
    EXPECT_EQ(v[Player_On_Path], g.Handle());
    // The block's right edge is SLAB_X + 15; the feet line reaches one pixel in from the box's
    // left edge (-8), so the last frame on the block stands at SLAB_X + 22.
    int frames = 0;
    while (v[Player_On_Path] != 0 && frames++ < 40)
        Run_Frame();
    EXPECT_EQ(v[Player_On_Path], 0);
    EXPECT_EQ(v[Player_X_Pos], SLAB_X + 23);
    EXPECT_EQ(v[Player_Path_Vel], 256) << "the speed it left with";
}

} // namespace
