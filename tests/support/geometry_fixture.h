// Players and objects that show a frame with a main box and hot spots, and a tile plane whose tiles
// tell where they were read, for the tests of the tile queries and the geometry getters.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <gtest/gtest.h>

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script_fixture.h"

namespace geometry_fixture {

// The frame every player and object shows: box -8..7 x -16..15 drawn plainly, -6..9 x -14..17 when
// mirrored (X) or flipped (Y); hot spot 0 at (8, -4) and 1 at (2, 3), turned (-8, 4) and (-2, -3).
inline int32_t Plain_Spots[2][2] = {{8, -4}, {2, 3}};
inline int32_t Turned_Spots[2][2] = {{-8, 4}, {-2, -3}};

// The plane's tiles: tile t has flags t + 100 and angle t + 50; byte i of its solidity map is i.
// Plane 0 is 40 x 4 tiles holding tile c + 1 in column c (tiles 1-40 of 41).
constexpr int PLANE_TILES_W = 40, PLANE_TILES_H = 4, TILE_COUNT = 41;

struct World {
    ScriptWorld world{4};
    SpriteFrame frame{};

    World()
    {
        const int32_t plain[4] = {-8, 7, -16, 15}, turned[4] = {-6, 9, -14, 17};
        for (int i = 0; i < 4; i++) {
            frame.Main_Bound[i] = plain[i];
            frame.Main_Bound_Mirrored[i] = turned[i];
        }
        frame.Num_Hotspots = 2;
        frame.Hotspots = Plain_Spots;
        frame.Hotspots_Mirrored = Turned_Spots;
        for (PlayerSlot &player : Players) {
            player.Frames = &frame;
            player.Num_Frames = 1;
        }
        Resize_Object_Types(2);
        Give_Sprite_Sets(EnemyDefs[1], {std::span<SpriteFrame>(&frame, 1)});
        for (uint32_t i = 0; i < 4; i++) {
            Resize_Object_Values(*Object[i], 64);
            Show(*Object[i], 0);
        }
        LockedPlayer = &Players[0];
        LockedPlayer3 = &Players[1];
        LockedObject = Object[0];
        LockedObject3 = Object[2];
        Make_Player_Current(0);

        Free_Tile_Planes();
        LE_InsertLayer(0, PLANE_TILES_W, PLANE_TILES_H, 0);
        Resize_Tile_Array(TILE_COUNT);
        for (int t = 0; t < TILE_COUNT; t++) {
            LevelTiles[t].tile_flags = uint8_t(t + 100);
            LevelTiles[t].angle = uint8_t(t + 50);
            for (int i = 0; i < 64; i++)
                LevelTiles[t].solidity[i] = uint8_t(i);
        }
        TilePlane &plane = Tile_Plane[0];
        for (int r = 0; r < PLANE_TILES_H; r++)
            for (int c = 0; c < PLANE_TILES_W; c++)
                plane.map[c + plane.row_offsets[r]] = uint16_t(c + 1);
    }
    ~World()
    {
        for (PlayerSlot &player : Players) {
            player.Frames = nullptr;
            player.Num_Frames = 0;
        }
        Free_Tile_Planes();
        Resize_Object_Types(0);
    }

    // The object shows frame `number` of its type's set 0 in its first animation slot.
    static void Show(ObjectRecord &object, int16_t number)
    {
        Curr_Animation = &object.Ani_Scripts;
        if (Curr_Animation->SlotCount == 0)
            Ani_GrowFuncStruct();
        Curr_Animation->Frames[0] = number;
    }

    static void Place(ObjectRecord &object, int32_t x, int32_t y, int32_t flags = 0)
    {
        object.Values[ObjValue_X_Pos] = x;
        object.Values[ObjValue_Y_Pos] = y;
        object.Values[ObjValue_Flags] = flags;
    }

    static void Place(PlayerSlot &player, int32_t x, int32_t y)
    {
        player.Vars[Player_X_Pos] = x;
        player.Vars[Player_Y_Pos] = y;
    }
};

// One handler on a record of up to eight words, prepared by setup on a fresh world whose current
// object is object 1 and whose projectile is object 3, and the run-time fault it must report.
struct Fault_Case {
    const char *name;
    InstructionHandler handler;
    std::array<int32_t, 8> record;
    void (*setup)();
    const char *message;
};

inline void Expect_Faults(std::span<const Fault_Case> cases)
{
    for (const Fault_Case &f : cases) {
        SCOPED_TRACE(f.name);
        const std::array<int32_t, 8> &r = f.record;
        EXPECT_EXIT(
            {
                World w;
                CurrObj = Object[1];
                ProjectileObject = Object[3];
                f.setup();
                ScriptWorld::Run(f.handler, {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
            },
            testing::ExitedWithCode(1), Fault(f.message));
    }
}

} // namespace geometry_fixture
