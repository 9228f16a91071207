// Camera and plane instructions: moving and setting the views, target camera bounds, bringing the
// camera to a player at once, showing planes per view, effect functions and the plane-adjust
// family that shifts a plane's offsets while one runs, and writes into plane maps.
//
// Every plane number is checked; map writes clip cell by cell, so a rectangle reaching past a map
// writes only its cells inside.

#include <algorithm>
#include <type_traits>

#include "Scrollers/Scrollers.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/plane_list.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// ---------------------------------------------------------------------------
// Views and cameras.
// ---------------------------------------------------------------------------

// The view being drawn and both players' views of one axis (X: 17, 19, 20; Y: 18, 21, 22).
template <bool Set>
void View_Registers(uint32_t camera, uint32_t p0, int32_t amount)
{
    for (uint32_t r : {camera, p0, p0 + 1})
        Registers[r] = Set ? amount : Add(Registers[r], amount);
}

// ---------------------------------------------------------------------------
// Planes.
// ---------------------------------------------------------------------------

// The plane a script names; one the level does not have stops the script.
TilePlane &Named_Plane(int32_t number)
{
    TilePlane *plane = Scroller_Plane(number);
    if (!plane)
        TrapErrorf("Plane %d does not exist (the level has %d planes)", number, int32_t(Num_Tile_Planes));
    return *plane;
}

// Cell (x, y) of a plane's map, or none outside it.
uint16_t *Cell(TilePlane &plane, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= int64_t(plane.width) || y >= int64_t(plane.height) || !plane.map)
        return nullptr;
    return &plane.map[uint64_t(x) + uint64_t(y) * plane.width];
}

// Words 1 and 3 the plane and its visibility (as compiled); every layer object of that plane below
// the object count gets values first .. last := visible, and the plane (when it exists) the low
// byte in the same views.
// A layer object's plane number, and its visibility in view 0 (view 1 follows).
constexpr uint32_t LAYER_PLANE = 13, LAYER_VISIBLE = 14;

void Show_Planes(int32_t number, uint32_t first, uint32_t last, int32_t visible)
{
    const uint32_t count = std::min<uint32_t>(uint32_t(std::max(Registers[REG_OBJECTS_IN_USE], 0)), NUM_OBJECTS);
    for (uint32_t k = 0; k < count; k++) {
        ObjectRecord *o = Object[k];
        if (!o || !o->Values || o->Num_Values <= LAYER_VISIBLE + 1 ||
            o->Values[ObjValue_Type] != OBJ_TILE_PLANE || o->Values[LAYER_PLANE] != number)
            continue;
        for (uint32_t v = first; v <= last; v++)
            o->Values[LAYER_VISIBLE + v] = visible;
        if (TilePlane *plane = Scroller_Plane(number))
            for (uint32_t v = first; v <= last; v++)
                plane->visible[v] = uint8_t(visible);
    }
}

// The plane-adjust family: where the plane comes from, which offset, where the amount comes from.
// Reg reads the register a word names; Const takes the word as compiled.
struct LayerR { using Source = Reg; };
struct LayerC { using Source = Const; };
struct LayerT {}; // the plane whose effect function runs
struct ParalaxR { using Source = Reg; };
struct ParalaxC { using Source = Const; };
struct Single {}; // the plane's cross offset
struct OffsetR { using Source = Reg; };
struct OffsetC { using Source = Const; };

template <class L, class P, class A>
void Adjust_Plane()
{
    int32_t *word = &ThisFunc[1];
    TilePlane *plane;
    if constexpr (std::is_same_v<L, LayerT>) {
        plane = Scroller_Plane(PlanePtr);
    } else {
        plane = &Named_Plane(*L::Source::template Place<1>(word));
        word++;
    }
    int32_t entry = 0;
    if constexpr (!std::is_same_v<P, Single>) {
        entry = *P::Source::template Place<1>(word);
        word++;
    }
    const int32_t amount = *A::Source::template Place<1>(word);
    if (!plane) // a LayerT form outside an effect function
        return;
    if constexpr (std::is_same_v<P, Single>) {
        plane->plane_offset = Add(plane->plane_offset, amount);
    } else {
        const uint32_t lines = Plane_Scroll_Lines(plane->kind, plane->width, plane->height);
        if (uint32_t(entry) >= lines || !plane->line_offsets)
            TrapErrorf("Parallax entry %d is out of range (the plane has %u)", entry, lines);
        plane->line_offsets[entry] = Add(plane->line_offsets[entry], amount);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Handlers.
// ---------------------------------------------------------------------------

void Func_Move_VPX() { View_Registers<false>(REG_CAMERA_X, REG_VIEW_X_P0, ThisFunc[1]); }
void Func_Move_VPY() { View_Registers<false>(REG_CAMERA_Y, REG_VIEW_Y_P0, ThisFunc[1]); }
void Func_Set_VPX() { View_Registers<true>(REG_CAMERA_X, REG_VIEW_X_P0, ThisFunc[1]); }
void Func_Set_VPY() { View_Registers<true>(REG_CAMERA_Y, REG_VIEW_Y_P0, ThisFunc[1]); }

// Word 1 the player (0 or 1, else nothing), words 2-5 x1, y1, x2, y2: the target bounds, and the
// wrap sizes at once.
void Func_Set_Player_TargetBounds()
{
    const int32_t p = Reg_Or_Const(ThisFunc[1]);
    const int32_t x1 = Reg_Or_Const(ThisFunc[2]), y1 = Reg_Or_Const(ThisFunc[3]);
    const int32_t x2 = Reg_Or_Const(ThisFunc[4]), y2 = Reg_Or_Const(ThisFunc[5]);
    if (p != 0 && p != 1)
        return;
    int32_t *r = Registers;
    r[REG_TARGET_LEFT_P0 + p] = x1;
    r[REG_TARGET_TOP_P0 + p] = y1;
    r[REG_TARGET_RIGHT_P0 + p] = x2;
    r[REG_TARGET_BOTTOM_P0 + p] = y2;
    r[REG_WRAP_WIDTH_P0 + p] = Subtract(x2, x1);
    r[REG_WRAP_HEIGHT_P0 + p] = Subtract(y2, y1);
}

// The camera follow of the player in lock slot 3, now; the current player as before.
void Func_Player_Force_VPUpdate()
{
    const PlayerSlot &player = *Locked_Player<3>();
    const uint32_t kept = Kept_Current_Player();
    Make_Player_Current(player.Index);
    UpdateVP();
    Make_Player_Current(kept);
}

// Word 1 the plane, word 2 visible (as compiled): both views.
void Func_Show_Layer() { Show_Planes(ThisFunc[1], 0, 1, ThisFunc[2]); }

// Word 1 the plane (as compiled), word 2 the view (0 or 1), word 3 visible (as compiled).
void Func_Show_Layer_OneScreen()
{
    const int32_t view = Reg_Or_Const(ThisFunc[2]);
    if (view != 0 && view != 1)
        TrapErrorf("View %d does not exist (views are 0 and 1)", view);
    Show_Planes(ThisFunc[1], uint32_t(view), uint32_t(view), ThisFunc[3]);
}

// Word 1 the plane, word 2 the game function (low 16 bits; 0xFFFF none).
void Func_Set_Plane_Effect_Function()
{
    TilePlane &plane = Named_Plane(Reg_Or_Const(ThisFunc[1]));
    plane.effect = int16_t(uint16_t(Reg_Or_Const(ThisFunc[2])));
}

#define YARV_DEFINE_PLANE_ADJUST(L, P, A) \
    void Func_Adjust_##L##_##P##_##A() { Adjust_Plane<L, P, A>(); }
PLANE_ADJUST_HANDLERS(YARV_DEFINE_PLANE_ADJUST)

// Words 1-3 plane, X, Y; word 4 the tile (low 16 bits). Outside the map nothing is written.
void Func_Plane_DrawTile()
{
    TilePlane &plane = Named_Plane(Reg_Or_Const(ThisFunc[1]));
    const int32_t x = Reg_Or_Const(ThisFunc[2]), y = Reg_Or_Const(ThisFunc[3]);
    const uint16_t tile = uint16_t(Reg_Or_Const(ThisFunc[4]));
    if (uint16_t *cell = Cell(plane, x, y))
        *cell = tile;
}

// Words 1-3 plane, X, Y; words 4 and 5 the prefab list and block: its cells inside the map.
void Func_Plane_DrawStamp()
{
    TilePlane &plane = Named_Plane(Reg_Or_Const(ThisFunc[1]));
    const int64_t x = Reg_Or_Const(ThisFunc[2]), y = Reg_Or_Const(ThisFunc[3]);
    const int32_t list = Reg_Or_Const(ThisFunc[4]), block = Reg_Or_Const(ThisFunc[5]);
    if (list < 0 || list >= Num_PrefabLists || !Prefab || !Num_Prefabs)
        TrapErrorf("Prefab list %d does not exist (there are %d)", list, int32_t(Num_PrefabLists));
    if (block < 0 || block >= Num_Prefabs[list] || !Prefab[list])
        TrapErrorf("Prefab list %d has no block %d (it has %d)", list, block, int32_t(Num_Prefabs[list]));
    const TilePrefab &p = Prefab[list][block];
    for (uint32_t r = 0; r < p.height && p.tiles; r++)
        for (uint32_t c = 0; c < p.width; c++)
            if (uint16_t *cell = Cell(plane, x + c, y + r))
                *cell = p.tiles[uint64_t(r) * p.width + c];
}

// Words 1-3 source plane (low 8 bits), X, Y; words 4-6 the destination likewise; words 7 and 8
// width and height. Rows in increasing order, each left to right, so that a copy within one plane
// smears as it overlaps; a cell is copied only when both ends lie inside their maps.
void Func_Copy_Plane_Section()
{
    TilePlane &from = Named_Plane(Reg_Or_Const(ThisFunc[1]) & 0xFF);
    const int64_t sx = Reg_Or_Const(ThisFunc[2]), sy = Reg_Or_Const(ThisFunc[3]);
    TilePlane &to = Named_Plane(Reg_Or_Const(ThisFunc[4]) & 0xFF);
    const int64_t dx = Reg_Or_Const(ThisFunc[5]), dy = Reg_Or_Const(ThisFunc[6]);
    const int64_t w = Reg_Or_Const(ThisFunc[7]), h = Reg_Or_Const(ThisFunc[8]);
    // Only the columns and rows inside both maps are visited: a huge rectangle costs its overlap.
    const int64_t c0 = std::max<int64_t>({0, -sx, -dx});
    const int64_t c1 = std::min<int64_t>({w, int64_t(from.width) - sx, int64_t(to.width) - dx});
    const int64_t r0 = std::max<int64_t>({0, -sy, -dy});
    const int64_t r1 = std::min<int64_t>({h, int64_t(from.height) - sy, int64_t(to.height) - dy});
    for (int64_t r = r0; r < r1; r++)
        for (int64_t c = c0; c < c1; c++) {
            uint16_t *source = Cell(from, sx + c, sy + r);
            uint16_t *destination = Cell(to, dx + c, dy + r);
            if (source && destination)
                *destination = *source;
        }
}

// Word 1 the plane (low 8 bits), words 2 and 3 X and Y: the tiled object in lock slot 3 takes the
// plane's cells from there, widened; a cell outside the map reads as tile 0.
void Func_Get_TiledObj_Map_From_Plane()
{
    TilePlane &plane = Named_Plane(Reg_Or_Const(ThisFunc[1]) & 0xFF);
    const int64_t x = Reg_Or_Const(ThisFunc[2]), y = Reg_Or_Const(ThisFunc[3]);
    TiledObjectBlock block;
    if (!Object_Tiled_Block(*Locked_Object<3>(), block))
        return;
    for (uint32_t r = 0; r < block.Block_Height; r++)
        for (uint32_t c = 0; c < block.Block_Width; c++) {
            const uint16_t *cell = Cell(plane, x + c, y + r);
            block.Block_Tiles[r * block.Block_Width + c] = cell ? *cell : 0;
        }
}
