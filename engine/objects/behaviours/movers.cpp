// The projectile movers (movers entries 2-5): objects moved by the velocities, fractions and
// accelerations in their own values; movers 4 and 5 along the floors, walls, ceilings and slopes of
// one tile plane; movers 3 and 5 with the projectile collision test before their pixel steps.

#include "objects/behaviours/behaviours.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/script.h"

#include <iterator>

namespace {

// The values the movers read, from 15 on.
enum MoverValue : uint16_t {
    X_VEL = 15,
    Y_VEL = 16,
    X_FRAC = 17,
    Y_FRAC = 18,
    X_ACC = 19,
    Y_ACC = 20,
    SOLID_PLANE = 21,
    PATH_LOST = 22,
    STEP_HEIGHT = 23,
    PATH_DEPTH = 24,
    WALL_MARGIN = 25,
};

// Flags bits of value 6 that movers 4 and 5 read, and the report bits they set.
constexpr int32_t TEST_WALL_LEFT = 0x4;
constexpr int32_t TEST_WALL_RIGHT = 0x8;
constexpr int32_t TEST_FLOOR = 0x10;
constexpr int32_t TEST_CEILING = 0x20;
constexpr int32_t KEEP_TO_PATH = 0x40;
constexpr int32_t HIT_LEFT = 0x100;
constexpr int32_t HIT_RIGHT = 0x200;
constexpr int32_t LANDED = 0x400;
constexpr int32_t HIT_CEILING = 0x800;
constexpr int32_t ONCE_A_FRAME_TEST = 0x1000;
constexpr int32_t FRAME_REPORTS = HIT_LEFT | HIT_RIGHT | LANDED | HIT_CEILING;

// Positions, fractions and velocities add in 64 bits and keep the low 32, as script arithmetic.
int32_t Low32(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

// The current object as a mover sees it: its values (taken afresh at every use, since collision
// handlers run in between) and the collision test.
struct Moving {
    ObjectRecord &o;
    uint16_t need;   // values the mover reads

    int32_t &V(uint16_t index) const { return o.Values[index]; }
    void Add(uint16_t index, int64_t amount) const { V(index) = Low32(int64_t(V(index)) + amount); }
    bool Has(int32_t bits) const { return (V(ObjValue_Flags) & bits) != 0; }

    // The projectile collision test at the position as it stands; false when the object died (or
    // a handler took away values the mover reads), and the mover then ends at once.
    bool Collide() const
    {
        Mover_Calls.Projectile_Collisions();
        return o.Values[ObjValue_Type] != 0 && o.Num_Values >= need;
    }
};

Moving Start_Moving(uint16_t need, int mover)
{
    ObjectRecord &o = *CurrObj;
    if (o.Num_Values < need)
        QuitErrorf("An object of type %d has %d values, and mover %d reads %d", o.Values[ObjValue_Type],
                   int(o.Num_Values), mover, int(need));
    return Moving{o, need};
}

// Steps the animation, then caches the frame bounds; false when the mover stops here (the object
// died, or it has no animation slot and the mover needs one).
bool Common_Start(const Moving &m, bool needs_slot, bool cache_without_sets)
{
    Obj_Just_Animate();
    if (needs_slot && m.o.Ani_Scripts.SlotCount == 0)
        return false;
    if (m.V(ObjValue_Type) == 0)
        return false;
    if (!cache_without_sets) {
        const EnemyDef *type = Object_Type(m.V(ObjValue_Type));
        if (!type || type->Num_Sprite_Sets == 0)
            return true;
    }
    Cache_Object_Bounds(m.o);
    return true;
}

// Whether position p lies in [low, low + size), as it is or one wrap away when the axis wraps;
// the shift that brings it there.
bool In_View(int64_t p, int64_t low, int64_t size, bool wraps, int64_t wrap, int32_t &shift)
{
    const auto inside = [low, size](int64_t q) { return low <= q && q < low + size; };
    if (inside(p)) {
        shift = 0;
        return true;
    }
    if (!wraps)
        return false;
    if (inside(p - wrap)) {
        shift = Low32(-wrap);
        return true;
    }
    if (inside(p + wrap)) {
        shift = Low32(wrap);
        return true;
    }
    return false;
}

// The view test: which view holds the object, and the shift into it.
void View_Test(const Moving &m)
{
    ProjectileOnScreen = 255;
    const uint32_t views = Play_Type >= 2 ? 2 : 1;
    for (uint32_t v = 0; v < views; v++) {
        int32_t shift;
        if (!In_View(m.V(ObjValue_X_Pos), Registers[REG_VIEW_X_P0 + v], Registers[REG_VIEW_WIDTH],
                     Registers[REG_WRAP_X_ON_P0 + v] != 0, Registers[REG_WRAP_WIDTH_P0 + v], shift))
            continue;
        ProjectileCollisionOffsetX = shift;
        if (!In_View(m.V(ObjValue_Y_Pos), Registers[REG_VIEW_Y_P0 + v], Registers[REG_VIEW_HEIGHT],
                     Registers[REG_WRAP_Y_ON_P0 + v] != 0, Registers[REG_WRAP_HEIGHT_P0 + v], shift))
            continue;
        ProjectileCollisionOffsetY = shift;
        ProjectileOnScreen = uint8_t(v);
        return;
    }
}

// One axis of movers 2 and 3: the fraction takes the velocity; mover 2 moves by the whole pixels
// at once (floored), mover 3 pixel by pixel with the collision test before each pixel, stopping
// when the velocity no longer points the way it steps. False when the object died.
template <bool PixelSteps>
bool Fraction_Step(const Moving &m, uint16_t position, uint16_t velocity, uint16_t fraction)
{
    if (!PixelSteps) {
        const int64_t t = int64_t(m.V(fraction)) + m.V(velocity);
        m.Add(position, t >> 8);
        m.V(fraction) = int32_t(t & 255);
        return true;
    }
    m.Add(fraction, m.V(velocity));
    const int32_t sign = m.V(fraction) >= 256 ? 1 : m.V(fraction) <= -256 ? -1 : 0;
    if (sign == 0)
        return true;
    do {
        if (!m.Collide())
            return false;
        if (int64_t(m.V(velocity)) * sign <= 0)
            break;
        m.Add(position, sign);
        m.Add(fraction, -256 * sign);
    } while (int64_t(m.V(fraction)) * sign >= 256);
    return true;
}

void Accelerate(const Moving &m, uint16_t velocity, uint16_t acceleration, int32_t gate_low, int32_t gate_high)
{
    const int32_t a = m.V(acceleration);
    if ((a < 0 && m.Has(gate_low)) || (a > 0 && m.Has(gate_high)))
        return;
    m.Add(velocity, a);
}

template <bool PixelSteps>
void Move_Free()
{
    const Moving m = Start_Moving(Y_ACC + 1, PixelSteps ? 3 : 2);
    if (PixelSteps)
        View_Test(m);
    if (!Common_Start(m, false, PixelSteps))
        return;
    if (!Fraction_Step<PixelSteps>(m, ObjValue_X_Pos, X_VEL, X_FRAC) ||
        !Fraction_Step<PixelSteps>(m, ObjValue_Y_Pos, Y_VEL, Y_FRAC))
        return;
    m.Add(X_VEL, m.V(X_ACC));
    m.Add(Y_VEL, m.V(Y_ACC));
    if (PixelSteps) {
        m.V(ObjValue_Flags) |= ONCE_A_FRAME_TEST;
        if (m.Collide())
            m.V(ObjValue_Flags) &= ~ONCE_A_FRAME_TEST;
    }
}

// The solid tiles of the tested plane, wrapped once as the wrap setup of the frame says.
struct SolidTiles {
    PlayerTileFrame frame;

    uint8_t S(int64_t x, int64_t y) const { return Player_Tile_At(frame, x, y).solidity; }
    // Whether a column strictly between left and right holds at least `least` in row y.
    bool Row(int64_t left, int64_t right, int64_t y, uint8_t least) const
    {
        for (int64_t x = left + 1; x < right; x++)
            if (S(x, y) >= least)
                return true;
        return false;
    }
};

// The wrap setup of a frame: the plane of value 21 and the wrap frame of the player register 9
// names (the plane's own size when it names no slot), kept in the tile-test globals too.
SolidTiles Wrap_Setup(uint8_t plane)
{
    testplane = plane;
    const PlayerTileFrame f = Player_Tile_Frame(uint32_t(Registers[REG_CURRENT_PLAYER]), plane);
    TileTest_WrapX1 = f.wrap_x ? Low32(f.left) : 0;
    TileTest_WrapX2 = Low32(f.wrap_x ? f.right : f.plane_width);
    TileTest_XSize = Low32(f.wrap_x ? f.width : f.plane_width);
    TileTest_WrapY1 = f.wrap_y ? Low32(f.top) : 0;
    TileTest_WrapY2 = Low32(f.wrap_y ? f.bottom : f.plane_height);
    TileTest_YSize = Low32(f.wrap_y ? f.height : f.plane_height);
    return SolidTiles{f};
}

// The frame's bounds as the common start cached them.
struct Bounds {
    int64_t x1, x2, y1, y2;
};

// The vertical step of movers 4 and 5 (Tests: mover 5, with the collision test before every pixel
// step). False when the object died.
template <bool Tests>
bool Step_Vertically(const Moving &m, const SolidTiles &tiles, const Bounds &b)
{
    int32_t w = Low32(int64_t(m.V(Y_FRAC)) + m.V(Y_VEL));
    m.V(Y_FRAC) = w;
    const auto row_hits = [&](int64_t row_offset, uint8_t least) {
        const int64_t x = m.V(ObjValue_X_Pos);
        return tiles.Row(x + b.x1, x + b.x2, m.V(ObjValue_Y_Pos) + row_offset, least);
    };
    if (w <= -256) {
        for (;;) {
            if (m.Has(TEST_CEILING) && row_hits(b.y1, 2)) {
                m.V(ObjValue_Flags) |= HIT_CEILING;
                m.V(Y_FRAC) = -256;
                w = -256;
            }
            if (Tests && !m.Collide())
                return false;
            if (!m.Has(HIT_CEILING)) {
                if (Tests && m.V(Y_VEL) >= 0)
                    break;
                m.Add(ObjValue_Y_Pos, -1);
            }
            m.V(Y_FRAC) = w + 256;
            if (w > -512)
                break;
            w += 256;
        }
    } else if (Tests ? w > 0 : w >= 0) {
        if (w >= 256) {
            for (;;) {
                if (m.Has(TEST_FLOOR) && row_hits(b.y2, 1)) {
                    m.V(ObjValue_Flags) |= LANDED;
                    m.V(Y_FRAC) = 256;
                    w = 256;
                }
                if (Tests && !m.Collide())
                    return false;
                if (!m.Has(LANDED)) {
                    if (Tests && m.V(Y_VEL) <= 0)
                        break;
                    m.Add(ObjValue_Y_Pos, 1);
                }
                m.V(Y_FRAC) = w - 256;
                if (w <= 511)
                    break;
                w -= 256;
            }
        }
        // At the final position: an object on a floor keeps its fraction at 256, so that it tests
        // the floor again next frame.
        if (m.Has(TEST_FLOOR)) {
            if (row_hits(b.y2, 1)) {
                m.V(ObjValue_Flags) |= LANDED;
                m.V(Y_FRAC) = 256;
            }
            if (Tests) {
                m.Add(Y_FRAC, 256);
                if (!m.Collide())
                    return false;
                m.Add(Y_FRAC, -256);
            }
        }
    }
    return true;
}

// The horizontal pixel steps of movers 4 and 5 in direction `sign`. False when the object died.
template <bool Tests>
bool Step_Across(const Moving &m, const SolidTiles &tiles, const Bounds &b, int32_t sign)
{
    const int32_t wall_test = sign < 0 ? TEST_WALL_LEFT : TEST_WALL_RIGHT;
    const int32_t wall_hit = sign < 0 ? HIT_LEFT : HIT_RIGHT;
    for (;;) {
        const int64_t step = m.V(STEP_HEIGHT);
        const int64_t edge = int64_t(m.V(ObjValue_X_Pos)) + (sign < 0 ? b.x1 : b.x2);
        if (m.Has(wall_test)) {
            // The bottom rows are left out, so that slopes up to the margin are climbed.
            const int64_t margin = Tests ? m.V(WALL_MARGIN) : step;
            const int64_t y = m.V(ObjValue_Y_Pos);
            const int64_t top = y + b.y1 + (m.Has(TEST_CEILING) && !m.Has(LANDED) ? margin : 0);
            for (int64_t row = y + b.y2 - margin; row > top; row--)
                if (tiles.S(edge, row) >= 2) {
                    m.V(ObjValue_Flags) |= wall_hit;
                    m.V(X_FRAC) = 256 * sign;
                    break;
                }
        }
        if (m.Has(KEEP_TO_PATH)) {
            const int64_t from = int64_t(m.V(ObjValue_Y_Pos)) + b.y2;
            const int64_t depth = m.V(PATH_DEPTH);
            bool floor = false;
            for (int64_t row = from; !floor && row < from + depth; row++)
                floor = tiles.S(edge, row) != 0;
            if (!floor) {
                m.V(PATH_LOST) = 1;
                return true;
            }
        }
        if (Tests) {
            if (!m.Collide())
                return false;
            if (int64_t(m.V(X_VEL)) * sign <= 0)
                return true;
        }
        const int32_t before = m.V(ObjValue_X_Pos);
        if (!m.Has(wall_hit))
            m.Add(ObjValue_X_Pos, sign);
        const int64_t nx = m.V(ObjValue_X_Pos);
        // Slope following: the first floor in the 2b+1 rows around the bottom bound, at the new X.
        bool floor = false;
        int64_t found = 0;
        if (m.V(Y_VEL) >= 0 && m.Has(TEST_FLOOR) && step >= 0) {
            const int64_t first = int64_t(m.V(ObjValue_Y_Pos)) + b.y2 - step;
            while (found <= 2 * step && tiles.S(nx, first + found) == 0)
                found++;
            if (found <= 2 * step && (m.Has(LANDED) || found <= step)) {
                floor = true;
                m.V(ObjValue_Flags) |= LANDED;
            }
        }
        // A ceiling low over the new column: undo a step along a floor, else duck under it.
        if (m.Has(TEST_CEILING) && step != 0) {
            const int64_t low = int64_t(m.V(ObjValue_Y_Pos)) + b.y1 + step;
            for (int64_t j = 0; j < step; j++)
                if (tiles.S(nx, low - j) >= 2) {
                    if (floor) {
                        m.V(ObjValue_X_Pos) = before;
                        m.V(ObjValue_Flags) |= HIT_RIGHT;
                    } else {
                        m.Add(ObjValue_Y_Pos, step - 1 - j);
                    }
                    m.V(ObjValue_Flags) |= HIT_CEILING;
                    break;
                }
        }
        if (floor && !m.Has(HIT_CEILING))
            m.Add(ObjValue_Y_Pos, found - step);
        const int32_t old = m.V(X_FRAC);
        m.Add(X_FRAC, -256 * sign);
        if (int64_t(old) * sign < 512)
            return true;
    }
}

// Movers 4 and 5: one body, the collision tests woven in for mover 5.
template <bool Tests>
void Move_Floor_Path()
{
    const Moving m = Start_Moving(Tests ? WALL_MARGIN + 1 : PATH_DEPTH + 1, Tests ? 5 : 4);
    if (Tests)
        View_Test(m);
    if (!Common_Start(m, true, true))
        return;
    const Bounds b{Object_MainBounds[0], Object_MainBounds[1], Object_MainBounds[2], Object_MainBounds[3]};
    if (Tests) {
        m.V(ObjValue_Flags) = (m.V(ObjValue_Flags) & ~(FRAME_REPORTS | ONCE_A_FRAME_TEST)) | ONCE_A_FRAME_TEST;
        if (!m.Collide())
            return;
        m.V(ObjValue_Flags) &= ~ONCE_A_FRAME_TEST;
    }
    const SolidTiles tiles = Wrap_Setup(uint8_t(m.V(SOLID_PLANE)));
    if (!Tests)
        m.V(ObjValue_Flags) &= ~FRAME_REPORTS;
    if (!Step_Vertically<Tests>(m, tiles, b))
        return;
    if (m.V(PATH_LOST) == 0) {
        const int32_t e = Low32(int64_t(m.V(X_FRAC)) + m.V(X_VEL));
        m.V(X_FRAC) = e;
        const int32_t sign = e >= 256 ? 1 : e <= -256 ? -1 : 0;
        if (sign != 0 && !Step_Across<Tests>(m, tiles, b, sign))
            return;
        Accelerate(m, X_VEL, X_ACC, HIT_LEFT, HIT_RIGHT);
    }
    Accelerate(m, Y_VEL, Y_ACC, HIT_CEILING, LANDED);
}

} // namespace

void Obj_Move_Projectile()
{
    Move_Free<false>();
}

void Obj_Move_Projectile2()
{
    Move_Free<true>();
}

void Obj_Move_Projectile_Floor_Path()
{
    Move_Floor_Path<false>();
}

void Obj_Move_Projectile_Floor_Path2()
{
    Move_Floor_Path<true>();
}
