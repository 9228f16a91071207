// The behaviours that only animate and draw: the animated drawers, the plane-switch markers, the
// level-tiled drawer, and the callbacks that show and place the selected type in debug flight.

#include "objects/behaviours/behaviours.h"
#include "objects/behaviours/boxes.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"

#include <array>
#include <string>

namespace {

// Positions add as script arithmetic does: in 64 bits, keeping the low 32.
int32_t Wrap(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

// The sprite pointers by orientation: bit 0 mirrored, bit 1 flipped. Read at each call, so that
// the draw mode's (or a test's) current entries are the ones used.
SpriteDrawFunc Oriented_Sprite(uint32_t orientation)
{
    const BlitterSet &b = Blitters;
    const std::array<SpriteDrawFunc, 4> pointers = {b.Draw_Sprite, b.Draw_Sprite_Backwards, b.Draw_Sprite_Upside_Down,
                                                    b.Draw_Sprite_Backwards_Upside_Down};
    return pointers[orientation & 3];
}

using behaviour_boxes::Offset_Term;

// The animated drawers' one body: Directional picks the pointer by the flags, Offset adds the
// slot's offset values.
template <bool Directional, bool Offset>
void Draw_Animated()
{
    ObjectRecord &o = *CurrObj;
    const int32_t *v = o.Values;
    uint32_t *const palette = LongPal;
    LongPal = Palette_At_Offset(v[ObjValue_PalOffset]);
    AniFuncStruct &a = o.Ani_Scripts;
    Curr_Animation = &a;
    const uint32_t orientation = Directional ? uint32_t(v[ObjValue_Flags]) & 3 : 0;
    const SpriteDrawFunc draw = Oriented_Sprite(orientation);
    const EnemyDef *type = Object_Type(v[ObjValue_Type]);
    const int32_t camx = Registers[REG_CAMERA_X];
    const int32_t camy = Registers[REG_CAMERA_Y];
    for (uint32_t i = 0; i < a.SlotCount; i++) {
        if (a.SlotFunctions[i] >= a.FunctionCount || !a.Frames)
            continue;
        SpriteFrame *frame = Object_Type_Frame(type, v[ObjValue_SprSet], a.Frames[i]);
        if (!frame)
            continue;
        int64_t x = v[ObjValue_X_Pos];
        int64_t y = v[ObjValue_Y_Pos];
        if (Offset) {
            const int64_t dx = a.XOffsets ? Offset_Term(o, a.XOffsets[i]) : 0;
            const int64_t dy = a.YOffsets ? Offset_Term(o, a.YOffsets[i]) : 0;
            x += (orientation & 1) ? -dx : dx;
            y += (orientation & 2) ? -dy : dy;
        }
        draw(frame, camx, camy, Wrap(x), Wrap(y));
    }
    LongPal = palette;
}

// Four copies of the frame at -24, -8, +8 and +24 pixels across or down from (x, y).
void Draw_Markers(SpriteFrame *frame, int32_t x, int32_t y, bool across)
{
    if (!frame)
        return;
    for (int64_t step : {-24, -8, 8, 24})
        Blitters.Draw_Sprite(frame, Registers[REG_CAMERA_X], Registers[REG_CAMERA_Y], across ? Wrap(x + step) : x,
                             across ? y : Wrap(y + step));
}

bool In_Debug_Flight()
{
    return CurrPlayer_ActiveData && CurrPlayer_ActiveData[Player_Path_Mode] == 8;
}

template <bool Across>
void Draw_PlaneSwitch()
{
    if (!In_Debug_Flight())
        return;
    const int32_t *v = CurrObj->Values;
    Draw_Markers(Object_Type_Frame(Object_Type(v[ObjValue_Type]), v[ObjValue_SprSet], 0), v[ObjValue_X_Pos],
                 v[ObjValue_Y_Pos], Across);
}

// Draws a W x H block of tiles centred on (x, y), row by row: tile(i) gives the i-th tile number.
// Numbers past the loaded tiles are left out.
template <typename TileAt>
void Draw_Tile_Block(uint32_t width, uint32_t height, int32_t x, int32_t y, bool honour_opaque, TileAt tile_at)
{
    if (!LevelTiles)
        return;
    const int64_t left = int64_t(x) - 4 * int64_t(width);
    const int64_t top = int64_t(y) - 4 * int64_t(height);
    for (uint32_t r = 0; r < height; r++)
        for (uint32_t c = 0; c < width; c++) {
            const uint32_t t = uint32_t(tile_at(r * width + c));
            if (t >= Max_Tiles)
                continue;
            LevelTile *tile = &LevelTiles[t];
            const TileDrawFunc draw = honour_opaque && tile->opaque ? Blitters.Draw_Tile_Opaque : Blitters.Draw_Tile;
            draw(tile, Registers[REG_CAMERA_X], Registers[REG_CAMERA_Y], Wrap(left + 8 * int64_t(c)),
                 Wrap(top + 8 * int64_t(r)));
        }
}

// The type debug flight has selected, or null (see the header).
const EnemyDef *Debug_Type()
{
    const int32_t *vars = CurrPlayer_ActiveData;
    if (!vars || !DebugListing)
        return nullptr;
    const int32_t n = vars[Player_DebugNum];
    if (n < 0 || n >= Num_Debug_Objects)
        return nullptr;
    return Object_Type(DebugListing[n]);
}

template <bool Across>
void Debug_Draw_PlaneSwitch()
{
    if (const EnemyDef *type = Debug_Type())
        Draw_Markers(Object_Type_Frame(type, 0, 0), CurrPlayer_ActiveData[Player_X_Pos], CurrPlayer_ActiveData[Player_Y_Pos],
                     Across);
}

// The value of spawn string i, read afresh (the reader blanks the base marks of the text it reads).
int32_t Spawn_String_Number(const EnemyDef &type, int64_t i)
{
    const char *text = type.Spawn_Strings[i];
    std::string copy = text ? text : "";
    return GetStringValue(copy.data());
}

} // namespace

void Obj_Just_Animate()
{
    Curr_Animation = &CurrObj->Ani_Scripts;
    CurrFuncStruct = &CurrObj->Ani_Scripts;
    Process_Animation();
}

void Obj_Draw_Standard_Animated()
{
    Draw_Animated<false, false>();
}

void Obj_Draw_Directional_Animated()
{
    Draw_Animated<true, false>();
}

void Obj_Draw_Animated_Offset()
{
    Draw_Animated<false, true>();
}

void Obj_Draw_Directional_Animated_Offset()
{
    Draw_Animated<true, true>();
}

void Obj_Draw_Horizontal_PlaneSwitch()
{
    Draw_PlaneSwitch<true>();
}

void Obj_Draw_Vertical_PlaneSwitch()
{
    Draw_PlaneSwitch<false>();
}

void Obj_Draw_LevelTiled()
{
    ObjectRecord &o = *CurrObj;
    TiledObjectBlock block;
    if (!Object_Tiled_Block(o, block))
        return;
    // The copy of the world the draw pass saw the object in, measured with view 0's wrap sizes.
    int64_t dx = 0, dy = 0;
    if (o.CollisionArea <= 8) {
        dx = (int64_t(o.CollisionArea % 3) - 1) * Registers[REG_WRAP_WIDTH_P0];
        dy = (int64_t(o.CollisionArea / 3) - 1) * Registers[REG_WRAP_HEIGHT_P0];
    }
    const int32_t x = o.Values[ObjValue_X_Pos];
    o.Values[ObjValue_X_Pos] = Wrap(x + dx);
    Draw_Tile_Block(block.Block_Width, block.Block_Height, o.Values[ObjValue_X_Pos],
                    Wrap(o.Values[ObjValue_Y_Pos] + dy), true,
                    [&block](uint32_t i) { return block.Block_Tiles[i]; });
    o.Values[ObjValue_X_Pos] = x;
}

void Debug_Place_Standard()
{
    const EnemyDef *type = Debug_Type();
    if (!type)
        return;
    const int32_t *vars = CurrPlayer_ActiveData;
    SpawnObject(DebugListing[vars[Player_DebugNum]], vars[Player_X_Pos], vars[Player_Y_Pos], type->Priority, 0, 0,
                nullptr, 0);
}

void Debug_Draw_FirstFrame()
{
    const EnemyDef *type = Debug_Type();
    SpriteFrame *frame = Object_Type_Frame(type, 0, 0);
    if (!frame)
        return;
    const int32_t *vars = CurrPlayer_ActiveData;
    const uint32_t orientation = (vars[Player_X_Dir] != 0 ? 1 : 0) | (vars[Player_Y_Dir] != 0 ? 2 : 0);
    Oriented_Sprite(orientation)(frame, Registers[REG_CAMERA_X], Registers[REG_CAMERA_Y], vars[Player_X_Pos],
                                 vars[Player_Y_Pos]);
}

void Debug_Draw_Horizontal_PlaneSwitch()
{
    Debug_Draw_PlaneSwitch<true>();
}

void Debug_Draw_Vertical_PlaneSwitch()
{
    Debug_Draw_PlaneSwitch<false>();
}

void Debug_Draw_LevelTiled()
{
    const EnemyDef *type = Debug_Type();
    if (!type || !type->Spawn_Strings || type->Num_Spawn_Strings == 0)
        return;
    // String i becomes value 13 + i: the block's width at string k, its tiles from string k + 3.
    const int64_t k = Spawn_String_Number(*type, 0);
    if (k < 1 || k + 3 > int64_t(type->Num_Spawn_Strings))
        return;
    const uint8_t width = uint8_t(Spawn_String_Number(*type, k));
    const uint8_t height = uint8_t(Spawn_String_Number(*type, k + 1));
    if (k + 3 + int64_t(width) * height > int64_t(type->Num_Spawn_Strings))
        return;
    const int32_t *vars = CurrPlayer_ActiveData;
    Draw_Tile_Block(width, height, vars[Player_X_Pos], vars[Player_Y_Pos], false,
                    [type, k](uint32_t i) { return Spawn_String_Number(*type, k + 3 + i); });
}
