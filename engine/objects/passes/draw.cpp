// The draw pass: one view of the level, every object in table order (the highest priority first,
// so at the back). It is also the visibility test: what it sees goes into the view's collision
// list of the wrapped copy of the world it was seen in, which the collisions and the next move
// pass read.

#include "objects/passes/passes.h"
#include "objects/passes/reset.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "brask/brask.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

Draw_Pass_Calls Draw_Calls = {Cubeworld_Draw, Draw_Titlecard, Draw_Player, Draw_Water};

namespace {

// How far outside the view an object still counts as seen.
constexpr int64_t MARGIN = 160;
constexpr int32_t OFFSCREEN_RESET = 2;

struct Range {
    int64_t low, high;
    bool Holds(int64_t v) const { return low <= v && v <= high; }
};

// The view's visibility ranges and wrap settings, worked out once per pass. Columns 0 and 2 (rows 0
// and 2) are where the copy one wrap width (height) to the left (up) or right (down) shows.
struct View {
    uint32_t p;
    bool wrap_x, wrap_y;
    int64_t left, top, right, bottom, wrap_w, wrap_h;
    Range column[3], row[3];

    explicit View(uint32_t view) : p(view)
    {
        const auto reg = [](uint32_t n) { return int64_t(Registers[n]); };
        const int64_t camx = reg(REG_CAMERA_X), camy = reg(REG_CAMERA_Y);
        const int64_t w = reg(REG_VIEW_WIDTH), h = reg(REG_VIEW_HEIGHT);
        wrap_x = Registers[REG_WRAP_X_ON_P0 + p] != 0;
        wrap_y = Registers[REG_WRAP_Y_ON_P0 + p] != 0;
        left = reg(REG_LEFT_BOUND_P0 + p);
        top = reg(REG_TOP_BOUND_P0 + p);
        right = reg(REG_RIGHT_BOUND_P0 + p);
        bottom = reg(REG_BOTTOM_BOUND_P0 + p);
        wrap_w = reg(REG_WRAP_WIDTH_P0 + p);
        wrap_h = reg(REG_WRAP_HEIGHT_P0 + p);
        column[1] = {camx - MARGIN, camx + w + MARGIN};
        row[1] = {camy - MARGIN, camy + h + MARGIN};
        column[0] = {camx + wrap_w - MARGIN, reg(REG_TARGET_RIGHT_P0 + p)};
        column[2] = {reg(REG_TARGET_LEFT_P0 + p), camx - wrap_w + w + MARGIN};
        row[0] = {camy + wrap_h - MARGIN, reg(REG_TARGET_BOTTOM_P0 + p)};
        row[2] = {reg(REG_TARGET_TOP_P0 + p), camy - wrap_h + h + MARGIN};
    }

    // An object just outside the level's bounds is seen through the wrap, one wrap size on.
    static int32_t Wrapped(int32_t v, int64_t low, int64_t high, int64_t size)
    {
        if (low - MARGIN < v && v < low)
            return int32_t(v + size);
        if (high < v && v < high + MARGIN)
            return int32_t(v - size);
        return v;
    }

    // The copy of the world (3 x row + column) in which (x, y) is seen, or `area` when in none.
    uint8_t Area(int64_t x, int64_t y, uint8_t area) const
    {
        if (column[1].Holds(x) && row[1].Holds(y))
            return AREA_PLAIN;
        if (!wrap_x && !wrap_y)
            return area;
        if (wrap_x && row[1].Holds(y)) {
            if (column[0].Holds(x))
                area = 3;
            else if (column[2].Holds(x))
                area = 5;
        }
        for (uint8_t r : {uint8_t(0), uint8_t(2)}) {
            if (!wrap_y || !row[r].Holds(y))
                continue;
            if (column[1].Holds(x))
                area = 3 * r + 1;
            else if (wrap_x && column[0].Holds(x))
                area = 3 * r;
            else if (wrap_x && column[2].Holds(x))
                area = 3 * r + 2;
            break;
        }
        return area;
    }

    // Whether a place is in view in any copy of the world, for a reset copy's starting place.
    bool Sees(int64_t x, int64_t y) const { return Area(x, y, AREA_NONE) != AREA_NONE; }
};

void List(const View &view, ObjectRecord *o, uint8_t area)
{
    uint16_t &count = NumCollisionObjects[view.p][area];
    CollisionObject[view.p][area][count++] = o;
}

// The globals the drawers and scripts work on. Set only for an object the pass acts on: most
// objects of a level are off screen, and the pass stays a walk over their positions.
void Make_Current(ObjectRecord *o)
{
    CurrObj = o;
    CurrObjValues = o->Values;
}

// The type's drawer, then the object's drawer scripts while it lives.
void Draw(ObjectRecord *o, const EnemyDef &type)
{
    Make_Current(o);
    if (type.Drawer_Callback)
        type.Drawer_Callback();
    if (o->Values[ObjValue_Type] > 0) {
        CurrFuncStruct = &o->Drawer_Scripts;
        Process_Funcs();
    }
}

const ObjectRecord *Reset_Copy(const ObjectRecord *o)
{
    const uint32_t index = o->Reset_Index;
    if (Num_Of_Reset_Objects <= 0 || index >= uint32_t(Num_Of_Reset_Objects) || index >= NUM_OBJECTS)
        return nullptr;
    return ResetObject[index];
}

void Draw_Ordinary(const View &view, ObjectRecord *o, const EnemyDef &type)
{
    int32_t *v = o->Values;
    if (view.wrap_x)
        v[ObjValue_X_Pos] = View::Wrapped(v[ObjValue_X_Pos], view.left, view.right, view.wrap_w);
    if (view.wrap_y)
        v[ObjValue_Y_Pos] = View::Wrapped(v[ObjValue_Y_Pos], view.top, view.bottom, view.wrap_h);
    const uint8_t area = view.Area(v[ObjValue_X_Pos], v[ObjValue_Y_Pos], o->CollisionArea);
    if (area != o->CollisionArea)
        o->CollisionArea = area;
    if (area < NUM_COLLISION_AREAS) {
        List(view, o, o->CollisionArea);
        Draw(o, type);
    } else if (type.Offscreen_Rule == OFFSCREEN_RESET) {
        // Keeps stepping while its starting place is in view, so it is never reset in sight. An
        // object without a reset copy (loaded from a layout file) idles.
        const ObjectRecord *copy = Reset_Copy(o);
        if (copy && view.Sees(copy->Values[ObjValue_X_Pos], copy->Values[ObjValue_Y_Pos]))
            o->CollisionArea = AREA_PLAIN;
    } else if (type.Offscreen_Rule < 0) {
        List(view, o, AREA_PLAIN);
        Draw(o, type);
    }
}

// Code 9993: the view's pixels at double_buffer take colour 0, never past the picture's end.
void Clear_View()
{
    uint8_t *const end = Render_Buffer_End();
    if (!double_buffer || !end || double_buffer >= end || ColorMode > 1)
        return;
    const int64_t pixels = int64_t(std::max(Registers[REG_VIEW_WIDTH], 0)) * std::max(Registers[REG_VIEW_HEIGHT], 0);
    const int64_t pixel_bytes = ColorMode == 0 ? 1 : 4;
    const int64_t count = std::min<int64_t>(pixels, (end - double_buffer) / pixel_bytes);
    if (ColorMode == 0) {
        std::memset(double_buffer, 0, size_t(count));
        return;
    }
    const uint32_t colour = LongPal ? LongPal[0] : 0;
    std::fill_n(reinterpret_cast<uint32_t *>(double_buffer), count, colour);
}

// Code 9999: the plane of value 13 when value 14 + register 1 says it is visible in the view's bank.
void Draw_Plane(const int32_t *v, uint16_t num_values)
{
    const uint32_t bank = uint32_t(Registers[REG_PALETTE_BANK]);
    if (bank > 1 || num_values <= 15 || v[14 + bank] == 0 || uint32_t(v[13]) >= Num_Tile_Planes)
        return;
    TilePlane *plane = &Tile_Plane[v[13]];
    if (plane->kind > 5)
        return;
    const BlitterSet &b = Blitters;
    const LayerDrawFunc plain[6] = {b.Draw_Layer_Flat, b.Draw_Layer_Relative, b.Draw_Layer_Horizontal_Tiled,
                                    b.Draw_Layer_Vertical_Tiled, b.Draw_Layer_Horizontal_Lined, b.Draw_Layer_Vertical_Lined};
    const LayerDrawFunc opaque[6] = {b.Draw_Layer_Flat_Opaque, b.Draw_Layer_Relative_Opaque,
                                     b.Draw_Layer_Horizontal_Tiled_Opaque, b.Draw_Layer_Vertical_Tiled_Opaque,
                                     b.Draw_Layer_Horizontal_Lined_Opaque, b.Draw_Layer_Vertical_Lined_Opaque};
    const LayerDrawFunc draw = (plane->flags & 1) ? opaque[plane->kind] : plain[plane->kind];
    uint32_t *const palette = LongPal;
    LongPal = Palette_At_Offset(plane->pal_offset);
    draw(plane);
    LongPal = palette;
}

// Code 9997: the player of value 13, drawn as the current player, then the view's own again.
void Draw_Player_Object(const int32_t *v, uint16_t num_values, uint32_t view)
{
    if (num_values <= 13 || uint32_t(v[13]) >= NumPlayerStructs)
        return;
    Draw_Player_Slot(uint32_t(v[13]), view);
}

void Draw_Special(ObjectRecord *o, int32_t code, uint32_t view)
{
    Make_Current(o);
    int32_t *v = o->Values;
    // A per-player status object belongs to the view of value 14.
    const bool own_view = o->Num_Values > 14 && Registers[REG_CURRENT_PLAYER] == v[14];
    const bool shown_frame = Registers[REG_FRAME_SKIP_PHASE] == 0;
    switch (code) {
    case OBJ_CUBE_WORLD:
        Draw_Calls.Cubeworld_Draw();
        break;
    case OBJ_STATUS_UNDRAWN:
        v[ObjValue_Type] = OBJ_STATUS;
        break;
    case OBJ_PLAYER_STATUS_UNDRAWN:
        if (own_view)
            v[ObjValue_Type] = OBJ_PLAYER_STATUS;
        break;
    case OBJ_CLEAR_SCREEN:
        if (shown_frame)
            Clear_View();
        break;
    case OBJ_WATER:
        if (shown_frame)
            Draw_Calls.Draw_Water();
        break;
    case OBJ_PLAYER_STATUS:
        if (own_view)
            Draw_Calls.Draw_Titlecard();
        break;
    case OBJ_PLAYER_DRAWER:
        Draw_Player_Object(v, o->Num_Values, view);
        break;
    case OBJ_STATUS:
        Draw_Calls.Draw_Titlecard();
        break;
    case OBJ_TILE_PLANE:
        Draw_Plane(v, o->Num_Values);
        break;
    default:
        break;
    }
}

} // namespace

void Draw_Objects()
{
    const uint32_t p = uint32_t(Registers[REG_CURRENT_PLAYER]);
    if (p >= NumPlayerStructs)
        return;
    // Objects spawned since the last move pass, or while this pass runs, are not drawn.
    const uint32_t used = std::min(uint32_t(std::max(Registers[REG_OBJECTS_IN_USE], 0)), NUM_OBJECTS);
    const uint32_t n = used > Num_Spawned_Objects ? used - Num_Spawned_Objects : 0;
    for (uint16_t &count : NumCollisionObjects[p])
        count = 0;
    Switch_Loop_Handler(Object_Loop);
    const View view(p);

    for (uint32_t i = 0; i < n; i++) {
        ObjectRecord *o = Object[i];
        // The records lie apart in memory: ask for the next ones early.
        if (i + 8 < n)
            __builtin_prefetch(Object[i + 8]);
        if (i + 4 < n)
            __builtin_prefetch(Object[i + 4]->Values);
        Count = uint16_t(i);
        const int32_t code = o->Values[ObjValue_Type];
        // A negative code (a script's doing) names no type and draws nothing.
        if (code < int32_t(Num_EnemyDefs)) {
            if (code >= 0)
                Draw_Ordinary(view, o, EnemyDefs[code]);
        } else {
            Draw_Special(o, code, p);
        }
    }

    Switch_Loop_Handler(Func_Loop);
    CurrObj = &ObjectNone;
    CurrObjValues = ObjectNone.Values;
}

void Draw_Player_Slot(uint32_t slot, uint32_t view)
{
    Make_Player_Current(slot);
    if (Players[slot].Type < Num_Player_Types)
        Draw_Calls.Draw_Player();
    Make_Player_Current(view);
}

void Reset_Objects_Passes_Draw()
{
    Draw_Calls = Draw_Pass_Calls{Cubeworld_Draw, Draw_Titlecard, Draw_Player, Draw_Water};
}
