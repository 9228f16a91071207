// Tile and tiled-object queries: the tile number, flags, angle and solidity that a tile plane, or
// the current object's own block of level tiles, holds at one point; and the boundary offsets that
// measure the player's or the projectile's box against the current object's.

#include <array>

#include "brask/brask.h"
#include "game/game.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/instructions/geometry_list.h"
#include "script/instructions/handlers.h"
#include "script/instructions/hotspots.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

struct Point {
    int32_t x, y;
};

// Point sources, each with the class C of the variable (word 3) that holds the plane. Variables:
// X and Y in the variables of words 1 and 2. Hot spots: hot spot word 1 (for X) and word 2 (for Y)
// of the frame the owner shows, at its position. Player and object variables and owners are those
// of lock slot 1.
template <class C>
struct Variables {
    using Class = C;
    static Point Get(int32_t *record)
    {
        const int32_t *x = C::template Place<1>(&record[1]);
        const int32_t *y = C::template Place<1>(&record[2]);
        return {*x, *y};
    }
};

template <class C>
struct Hotspots {
    using Class = C;
    static Point Get(int32_t *record)
    {
        const Shown_Frame s = Locked_Shown_Frame<C>();
        return {Add(s.x, Hotspot_X(s, record[1])), Add(s.y, Hotspot_Y(s, record[2]))};
    }
};

using From_Reg = Variables<Reg>;
using From_Chr = Variables<Chr>;
using From_Obj = Variables<Obj>;
using From_Chr_Hotspot = Hotspots<Chr>;
using From_Obj_Hotspot = Hotspots<Obj>;

// The results in the order of words 4 to 7: tile number, flags byte, angle byte, solidity value.
using Tile_Results = std::array<uint32_t, 4>;

// Words 4 to 7 name the places of the results, 0 = not wanted. Every wanted one is checked (lock
// slot 3) before anything is read; they are written in order, so the later of two equal ones stays.
template <class D>
class Destinations {
public:
    explicit Destinations(int32_t *record)
    {
        for (size_t i = 0; i < places_.size(); i++)
            places_[i] = record[4 + i] ? D::template Place<3>(&record[4 + i]) : nullptr;
    }
    void Store(const Tile_Results &results) const
    {
        for (size_t i = 0; i < places_.size(); i++)
            if (places_[i])
                *places_[i] = int32_t(results[i]);
    }

private:
    std::array<int32_t *, 4> places_;
};

// The tile plane of word 3 at the point, folded once by the wrap registers of the current slot,
// whoever owns the point (Player_Tile_At sets testcoordx, testcoordy and testplane).
template <class D, class S>
void Tile_Query(int32_t *record)
{
    const Destinations<D> out(record);
    const Point p = S::Get(record);
    const uint8_t plane = uint8_t(*S::Class::template Place<1>(&record[3]));
    const TileSample t = Player_Tile_At(Player_Tile_Frame(Kept_Current_Player(), plane), p.x, p.y);
    out.Store({t.tile, t.flags, t.angle, t.solidity});
}

// The current object's block of tiles at a world point. The block (value 13 + k, k = value 13)
// must lie inside the object's values, else it is empty. Its block coordinates go to testcoordx and
// testcoordy; a point outside the block gives zeros.
Tile_Results Block_Tile_At(Point p)
{
    const ObjectRecord &object = Current_Object_Checked();
    const int32_t *v = object.Values;
    const int64_t count = object.Num_Values;
    int64_t k = 0, w = 0, h = 0;
    bool fits = false;
    if (count > 13) {
        k = v[13];
        if (k >= 1 && 16 + k <= count) {
            w = uint8_t(v[13 + k]);
            h = uint8_t(v[14 + k]);
            fits = 16 + k + w * h <= count;
        }
    }
    const int64_t bx = int64_t(p.x) - v[ObjValue_X_Pos] + 4 * w;
    const int64_t by = int64_t(p.y) - v[ObjValue_Y_Pos] + 4 * h;
    testcoordx = int32_t(bx);
    testcoordy = int32_t(by);
    if (!fits || bx < 0 || by < 0 || bx >= 8 * w || by >= 8 * h)
        return {0, 0, 0, 0};
    const uint32_t t = uint32_t(v[16 + k + w * (by >> 3) + (bx >> 3)]);
    if (t >= Max_Tiles)
        return {t, 0, 0, 0};
    const LevelTile &tile = LevelTiles[t];
    return {t, tile.tile_flags, tile.angle, tile.solidity[(bx & 7) * 8 + (by & 7)]};
}

// Word 3 is not read: the block has no plane.
template <class D, class S>
void TiledObj_Query(int32_t *record)
{
    const Destinations<D> out(record);
    out.Store(Block_Tile_At(S::Get(record)));
}

// ---------------------------------------------------------------------------
// Boundary offsets: word 1 p (0-7) selects a value of the measured box and its axis, word 2 q
// (0-3) the current object's reference on that axis, word 3 the destination of value - reference.
// ---------------------------------------------------------------------------

// The measured values in the order of p: top, bottom, left, right, mid X, mid Y, X, Y.
using Measured = std::array<int32_t, 8>;
constexpr bool On_X_Axis(uint32_t p) { return p == 2 || p == 3 || p == 4 || p == 6; }

// The current player's world fields, into the current player's constants block.
struct Player_Measure {
    static int32_t *Place(int32_t index)
    {
        PlayerSlot &player = Current_Player_Checked();
        Test_Player_Value(index);
        return &player.Constants[uint32_t(index)];
    }
    static Measured Values()
    {
        const PlayerSlot &s = Current_Player_Checked();
        return {s.World_Top, s.World_Bottom, s.World_Left, s.World_Right,
                s.World_Mid_X, s.World_Mid_Y, s.World_X, s.World_Y};
    }
};

// The projectile globals, into the projectile object's values.
struct Projectile_Measure {
    static int32_t *Place(int32_t index)
    {
        ObjectRecord &projectile = Projectile_Checked();
        Test_Object_Value(index, &projectile);
        return &projectile.Values[uint32_t(index)];
    }
    static Measured Values()
    {
        return {Object_MBounds[2], Object_MBounds[3], Object_MBounds[0], Object_MBounds[1],
                Object_MPoint_X,   Object_MPoint_Y,   Object_Trans_X,    Object_Trans_Y};
    }
};

template <class M>
void Boundary_Offset()
{
    const uint32_t p = uint32_t(ThisFunc[1]);
    const uint32_t q = uint32_t(ThisFunc[2]);
    if (p > 7 || q > 3)
        return;
    int32_t *destination = M::Place(ThisFunc[3]);
    const int32_t value = M::Values()[p];
    const Shown_Frame s = Object_Shown_Frame(Current_Object_Checked());
    const HitBox box = Shown_Box(s);
    const bool x = On_X_Axis(p);
    const int32_t position = x ? s.x : s.y;
    const int32_t low = x ? box.Left : box.Top;
    const int32_t high = x ? box.Right : box.Bottom;
    const int32_t offsets[4] = {low, high, Box_Middle(low, high), 0};
    *destination = Subtract(value, Add(position, offsets[q]));
}

} // namespace

#define YARV_DEFINE_TILE_QUERIES(D, S)                                                                   \
    void Func_##D##_Get_Tile_Info_From_##S() { Tile_Query<D, From_##S>(ThisFunc); }                      \
    void Func_##D##_Get_TiledObj_Info_From_##S() { TiledObj_Query<D, From_##S>(ThisFunc); }
TILE_QUERY_HANDLERS(YARV_DEFINE_TILE_QUERIES)

void Func_Player_Get_Object_Boundary_Offset() { Boundary_Offset<Player_Measure>(); }
void Func_Projectile_Get_Object_Boundary_Offset() { Boundary_Offset<Projectile_Measure>(); }
