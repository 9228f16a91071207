// A level of pixel ground, a player of known box standing on it, locked in slot 3, and a current
// object that carries a block of level tiles, for the tests of the pushes out of and the rides on
// moving objects.
#pragma once

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"
#include "ground_fixture.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/script.h"
#include "script_fixture.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace push_fixture {

inline constexpr int32_t PUSH_PLANE_W = 512, PUSH_PLANE_H = 256;
inline constexpr int32_t PUSH_FLOOR = 100;                  // top row of the level's ground
inline constexpr int32_t PUSH_STAND_Y = PUSH_FLOOR - 15;    // a box of -16..15 stands on it
inline constexpr int32_t VEL_X = 10, VEL_Y = 11;            // the object's values holding its velocity

// Level tiles: 0 empty, 1 solid (2) throughout, 2 solid only in its bottom two rows, 3 solid
// throughout but only to the feet test (1).
inline void Make_Push_Tiles()
{
    Resize_Tile_Array(4);
    for (int32_t x = 0; x < 8; x++)
        for (int32_t y = 0; y < 8; y++) {
            LevelTiles[0].solidity[x * 8 + y] = 0;
            LevelTiles[1].solidity[x * 8 + y] = 2;
            LevelTiles[2].solidity[x * 8 + y] = y >= 6 ? 2 : 0;
            LevelTiles[3].solidity[x * 8 + y] = 1;
        }
}

// Player 0 (box -8..7 x -16..15, slope tolerances 6, solid plane 1) standing at (200, 85) on the
// ground of plane 1, locked in slot 3; object 3 the current object, carrying a block (k = 1) whose
// world corner and tiles the cases set. Player 1 is current before each push.
struct PushWorld : ground_fixture::Pixel_Ground<PUSH_PLANE_W, PUSH_PLANE_H> {
    ScriptWorld world{4};
    SpriteFrame frame{};
    ObjectRecord *o = Object[3];

    PushWorld()
    {
        ground_fixture::Two_Planes_And_Player_Frame(PUSH_PLANE_W, PUSH_PLANE_H, frame);
        ground_fixture::Players_Of_Frame(frame);
        for (PlayerSlot &p : Players) {
            p.Box_Left = -8;
            p.Box_Right = 7;
        }
        Box(-16, 15);
        Registers[REG_RIGHT_BOUND_P0] = Registers[REG_WRAP_WIDTH_P0] = PUSH_PLANE_W;
        Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_WRAP_HEIGHT_P0] = PUSH_PLANE_H;
        for (auto &view : NumCollisionObjects)
            for (uint16_t &count : view)
                count = 0;
        Make_Push_Tiles();
        CurrObj = o;
        CurrObjValues = o->Values;
        LockedPlayer3 = &Players[0];
        Ground(0, PUSH_PLANE_W - 1, PUSH_FLOOR);
        V(Player_X_Pos) = 200;
        V(Player_Y_Pos) = PUSH_STAND_Y;
        V(Player_On_Path) = 1;
        V(Player_X_Pos, 1) = 40;
        V(Player_Y_Pos, 1) = PUSH_STAND_Y;
    }
    ~PushWorld()
    {
        for (PlayerSlot &p : Players) {
            p.Frames = nullptr;
            p.Num_Frames = 0;
        }
        Num_Player_Types = 0;
        Free_Tile_Planes();
        Resize_Tile_Array(0);
    }

    static int32_t &V(PlayerVarIndex i, uint32_t p = 0) { return Players[p].Vars[i]; }

    // The players' box rows (the frame's and the sensor box the pass reads), columns -8..7.
    void Box(int32_t top, int32_t bottom)
    {
        frame.Main_Bound[2] = frame.Main_Bound_Mirrored[2] = top;
        frame.Main_Bound[3] = frame.Main_Bound_Mirrored[3] = bottom;
        for (PlayerSlot &p : Players) {
            p.Box_Top = top;
            p.Box_Bottom = bottom;
        }
    }

    // The block: w x h tiles (row by row) whose top-left pixel is at world (left, top), on plane.
    void Block(int32_t left, int32_t top, int32_t w, int32_t h, int32_t plane, const std::vector<int32_t> &tiles)
    {
        Resize_Object_Values(*o, uint16_t(17 + w * h));
        CurrObjValues = o->Values;
        int32_t *v = o->Values;
        v[13] = 1;
        v[14] = w;
        v[15] = h;
        v[16] = plane;
        std::copy(tiles.begin(), tiles.end(), v + 17);
        v[ObjValue_X_Pos] = left + 4 * w;
        v[ObjValue_Y_Pos] = top + 4 * h;
    }
    // A w x h block of solid tiles.
    void Solid_Block(int32_t left, int32_t top, int32_t w, int32_t h, int32_t plane = 0)
    {
        Block(left, top, w, h, plane, std::vector<int32_t>(size_t(w * h), 1));
    }

    // The level's tiles from number 8 on: the block's stay below.
    void Build() { ground_fixture::Build_Plane(Tile_Plane[1], PUSH_PLANE_W, PUSH_PLANE_H, pixels, angles, 8); }

    // The push with the object's velocity (vx, vy), player 1 current as the collision pass would
    // leave another player; the world box as the pass sets it.
    void Push(InstructionHandler handler, int32_t vx, int32_t vy = 0)
    {
        Build();
        Set_Player_World_Fields(Players[0]);
        o->Values[VEL_X] = vx;
        o->Values[VEL_Y] = vy;
        Make_Player_Current(1);
        // The ids in X, Y, Diag order from 1186; the Y forms name the Y velocity in word 1.
        const InstructionHandler handlers[] = {
            Func_ShovePlayer_Within_TiledObject_X, Func_ShovePlayer_Within_TiledObject_Y,
            Func_ShovePlayer_Within_TiledObject_Diag, Func_ShovePlayer_Riding_TiledObject_X,
            Func_ShovePlayer_Riding_TiledObject_Y, Func_ShovePlayer_Riding_TiledObject_Diag,
            Func_ShovePlayer_Within_SolidObject_X, Func_ShovePlayer_Within_SolidObject_Y,
            Func_ShovePlayer_Within_SolidObject_Diag};
        const int32_t n = int32_t(std::find(std::begin(handlers), std::end(handlers), handler) - handlers);
        ScriptWorld::Run(handler, {1186 + n, n % 3 == 1 ? VEL_Y : VEL_X, VEL_Y});
    }
};

} // namespace push_fixture
