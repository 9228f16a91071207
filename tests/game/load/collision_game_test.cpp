// A whole game run headless with the built-in collision behaviours: a player walking on the ground
// across an item collects it once (its game variable rises, the item dies, its sound plays, its
// follow-up spawns with the item's second value list), and a shot of the built-in mover 3 that
// meets an enemy's attack box plays sound 20 and restarts on its type's third animation.
#include "base/base.h"
#include "brask/brask.h"
#include "character_fixture.h"
#include "deffile_fixture.h"
#include "demoart.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "soundart.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t GROUND_TILE_ROW = 20;               // plane 1's ground: its top row is pixel 160
constexpr int32_t BOX_BOTTOM = 15;                     // the character's box: -8..7 x -16..15
constexpr int32_t STAND_Y = int32_t(GROUND_TILE_ROW * 8) - BOX_BOTTOM;   // the feet on the top row
constexpr int32_t ITEM_X = 120, ITEM_Y = 150, ITEM_SOUND = 5, FOLLOW_VALUE = 77;
constexpr int32_t SHOT_X = 100, ENEMY_X = 200, FLIGHT_Y = 60;
enum Type : int32_t { ITEM = 1, SPARKLE, ENEMY, SHOT };

std::string Sprite(std::array<int32_t, 4> bound, std::vector<std::array<int32_t, 4>> attack,
                   std::vector<std::array<int32_t, 4>> hurt)
{
    SpriteArt art;
    art.width = art.height = 8;
    art.pixels.assign(64, 1);
    art.draw = {-4, -4, -4, -4};
    art.bound = bound;
    art.attack = std::move(attack);
    art.hurt = std::move(hurt);
    std::string bytes;
    EXPECT_EQ(Pack_Sprite_File({art}, bytes), "");
    return bytes;
}

// A type entry: priority 5, always active, the behaviour pairs given (script 65535 each), its
// spawn strings, then sets, animations, sounds, types and value lists as written.
std::vector<std::string> Entry(const std::vector<std::string> &behaviours, const std::vector<std::string> &strings,
                               const std::vector<std::string> &rest)
{
    std::vector<std::string> entry = {"5", std::to_string(strings.size()), "1", "none"};
    for (const std::string &b : behaviours) {
        entry.push_back(b);
        entry.push_back("65535");
    }
    entry.insert(entry.end(), strings.begin(), strings.end());
    entry.insert(entry.end(), rest.begin(), rest.end());
    return entry;
}

// Plane 1 (the player's solid plane) holds tile 1, solid all over, from GROUND_TILE_ROW down.
void Ground_Level()
{
    Resize_Tile_Array(2);
    memset(LevelTiles[1].solidity, 2, 64);
    const TilePlane &first = Tile_Plane[0];
    LE_InsertLayer(1, int(first.width), int(first.height), 0);
    TilePlane &p = Tile_Plane[1];
    for (uint32_t r = GROUND_TILE_ROW; r < p.height; r++)
        for (uint32_t c = 0; c < p.width; c++)
            p.map[c + p.row_offsets[r]] = 1;
}

std::string Write_Collision_Game(const std::string &folder)
{
    const auto at = [](Type type, int32_t x, int32_t y) {
        const char *names[] = {"", "Item", "Sparkle", "Enemy", "Shot"};
        return std::string("#36: ") + names[type] + ": " + std::to_string(x) + ": " + std::to_string(y) +
               ": 5: 0: 0: 0\n";
    };
    const std::string game =
        Write_Test_Game(folder, "game",
                        at(ITEM, ITEM_X, ITEM_Y) + at(ENEMY, ENEMY_X, FLIGHT_Y) + at(SHOT, SHOT_X, FLIGHT_Y) +
                            "#36: 9996: 0: 0: 10: 0: 0: 1: 0\n",
                        Ground_Level);
    TempDir files;
    files.path = game;
    files.Write("objects/item.spr", Sprite({-4, 3, -4, 3}, {}, {}));
    files.Write("objects/enemy.spr", Sprite({-6, 6, -6, 6}, {{-6, 6, -6, 6}}, {}));
    files.Write("objects/shot.spr", Sprite({-2, 2, -2, 2}, {}, {{-2, 2, -2, 2}}));
    files.Write("objects/sprites.lst",
                DefPairs({{"ItemArt", "item.spr"}, {"EnemyArt", "enemy.spr"}, {"ShotArt", "shot.spr"}}));
    // Animations that keep one slot running; Boom is a second one, to be told apart.
    files.Write("objects/spin.txt", "@Top\n#79\n#847: @Top\n");
    files.Write("objects/funcani.lst", DefPairs({{"Spin", "spin.txt"}, {"Boom", "spin.txt"}}));
    // The item: collision 1; list 0 raises the game's player variable 0 by 1 to 999, list 1 gives
    // the follow-up (Sparkle, whose value 13 takes spawn value 0) its values.
    files.Write("objects/item.def",
                DefValues(Entry({"1", "0", "1", "0", "0", "0"}, {},
                                {"1", "ItemArt", "1", "Spin", "1", std::to_string(ITEM_SOUND), "1", "Sparkle", "2",
                                 "3", "pa0", "1", "999", "1", std::to_string(FOLLOW_VALUE)})));
    files.Write("objects/sparkle.def",
                DefValues(Entry({"0", "0", "0", "0", "0", "0"}, {"*0"}, {"0", "0", "0", "0", "0"})));
    files.Write("objects/enemy.def",
                DefValues(Entry({"1", "0", "0", "1", "0", "0"}, {}, {"1", "EnemyArt", "1", "Spin", "0", "0", "0"})));
    // The shot: mover 3, values 13-20 (15: 2 pixels a frame to the right), three animations.
    files.Write("objects/shot.def",
                DefValues(Entry({"3", "1", "0", "0", "0", "0"}, {"0", "0", "512", "0", "0", "0", "0", "0"},
                                {"1", "ShotArt", "3", "Spin", "Spin", "Boom", "0", "0", "0"})));
    files.Write("objects/types.lst", DefPairs({{"Unused", "sparkle.def"},
                                               {"Item", "item.def"},
                                               {"Sparkle", "sparkle.def"},
                                               {"Enemy", "enemy.def"},
                                               {"Shot", "shot.def"}}));
    // Twenty-one effects of a second each, so that sound 20 exists.
    files.Write("sound/beep.wav", Wave_File_Bytes({1, 8, 22050}, std::vector<int32_t>(22050, 200)));
    std::string effects;
    for (int n = 0; n <= 20; n++)
        effects += "Names: Beep" + std::to_string(n) + "\nFiles: 0\nFile: sound/beep.wav\n";
    files.Write("sfx.lst", effects);
    std::string def = ReadFileText(game + "/game.def");
    def.erase(def.find("Effects: NONE\n"), std::strlen("Effects: NONE\n"));
    def.replace(def.find("Variables: 0\n"), std::strlen("Variables: 0\n"), "Variables: 1\n");
    files.Write("game.def", def);
    files.path.clear();
    EXPECT_TRUE(Use_Objects_Folder(game));
    return game;
}

const ObjectRecord *Find(int32_t type)
{
    for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
        if (Object[i]->Values[ObjValue_Type] == type)
            return Object[i];
    return nullptr;
}

bool Playing(uint32_t sound)
{
    for (int ch = 1; ch < SOUND_CHANNELS; ch++)
        if (SndChannels[ch].position && SndChannels[ch].sound_id == sound)
            return true;
    return false;
}

TEST(CollisionGame, APlayerCollectsAnItemAndAShotHitsAnEnemy)
{
    TempDir dir;
    const std::string game = Write_Collision_Game(dir.path);
    CharacterWorld characters;
    ASSERT_TRUE(Headless_Start(game.c_str()));
    // Frame 17 runs the act's initial function.
    for (int frame = 0; frame < 18; frame++)
        Run_Frame();
    ASSERT_NE(Find(ITEM), nullptr);
    ASSERT_NE(Find(ENEMY), nullptr);
    ObjectRecord *shot = const_cast<ObjectRecord *>(Find(SHOT));
    ASSERT_NE(shot, nullptr);
    const uint16_t boom = 1;   // the second animation script

    HandBuiltCharacter &chr = characters.Character();
    chr.Frame(-8, 7, -16, BOX_BOTTOM);
    chr.constants[7] = chr.constants[8] = 4;
    characters.Install();
    Set_Player(0, 0);
    int32_t *v = Players[0].Vars;
    v[Player_Path_Mode] = 0;
    v[Player_X_Pos] = 60;
    v[Player_Y_Pos] = STAND_Y;
    v[Player_On_Path] = 1;
    v[Player_Solid_Plane_1] = 1;
    v[Player_Flags] = 0x40;
    v[Player_X_Vel] = 256;

    std::vector<int32_t> counts;
    bool item_heard = false, hit_heard = false;
    int hit_frame = -1;
    for (int frame = 0; frame < 90; frame++) {
        Run_Frame();
        counts.push_back(v[NUM_BUILTIN_PLAYER_VARS]);
        item_heard |= Playing(ITEM_SOUND);
        hit_heard |= Playing(20);
        if (hit_frame < 0 && shot->Ani_Scripts.SlotCount == 1 && shot->Ani_Scripts.SlotFunctions[0] == boom)
            hit_frame = frame;
    }
    EXPECT_EQ(v[Player_Y_Pos], STAND_Y) << "it walked on the ground";
    EXPECT_GT(v[Player_X_Pos], ITEM_X + 20);
    EXPECT_EQ(Find(ITEM), nullptr) << "the item died";
    EXPECT_EQ(counts.front(), 0);
    EXPECT_EQ(counts.back(), 1) << "raised once";
    EXPECT_TRUE(item_heard);
    const ObjectRecord *sparkle = Find(SPARKLE);
    ASSERT_NE(sparkle, nullptr) << "the follow-up spawned";
    EXPECT_EQ(sparkle->Values[ObjValue_X_Pos], ITEM_X);
    EXPECT_EQ(sparkle->Values[ObjValue_Y_Pos], ITEM_Y);
    EXPECT_EQ(sparkle->Values[13], FOLLOW_VALUE);

    EXPECT_GE(hit_frame, 0) << "the shot was hit";
    EXPECT_TRUE(hit_heard);
    EXPECT_NE(Find(ENEMY), nullptr);
    EXPECT_GT(shot->Values[ObjValue_X_Pos], ENEMY_X) << "the shot flies on";
}

} // namespace
