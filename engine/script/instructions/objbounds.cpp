// The player against the current object's bounds (a test and a shove to one side of them) and
// the wrapped copy of the level an object is seen in (read, or set as the player's collision
// area), for the scripts the collision pass runs.

#include <cstdint>

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/jumps.h"
#include "script/instructions/operands.h"
#include "script/instructions/shove.h"
#include "script/script.h"

using namespace operands;

namespace {

// ---------------------------------------------------------------------------
// The current object's bounds.
// ---------------------------------------------------------------------------

// The main bound of the frame the object shows, in world pixels: left and right from the mirrored
// bound when flags bit 0 is set, top and bottom from it when bit 1 is set. Worked out in 64 bits.
struct Bounds {
    int64_t left, right, top, bottom;
};

// False for an object without a frame (no ordinary type, sprite set or frame), which has none.
bool Current_Object_Bounds(Bounds &bounds)
{
    if (!CurrObj || !CurrObj->Values)
        return false;
    const SpriteFrame *frame = Object_Current_Frame(*CurrObj);
    if (!frame)
        return false;
    const int32_t *values = CurrObj->Values;
    const int32_t flags = values[ObjValue_Flags];
    const int32_t *across = (flags & 1) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    const int32_t *down = (flags & 2) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    const int64_t x = values[ObjValue_X_Pos], y = values[ObjValue_Y_Pos];
    bounds = Bounds{x + across[0], x + across[1], y + down[2], y + down[3]};
    return true;
}

bool Within(int64_t low, int64_t value, int64_t high)
{
    return low <= value && value <= high;
}

// Tests 0 and 1: the player's right or left edge within the object's columns, its rows overlapping
// the object's (strictly); 2 and 3: its bottom or top edge within the object's rows, its columns
// overlapping (strictly); 4 to 6: its position within the bounds. Any other test is false.
bool Bound_Test(int32_t test)
{
    const PlayerSlot *player = CurrPlayer_Ptr;
    Bounds o;
    if (!player || !Player_Has_Values(*player) || !Current_Object_Bounds(o))
        return false;
    const PlayerSlot &p = *player;
    const bool rows_overlap = o.top < p.World_Bottom && p.World_Top < o.bottom;
    const bool columns_overlap = o.left < p.World_Right && p.World_Left < o.right;
    switch (test) {
    case 0: return Within(o.left, p.World_Right, o.right) && rows_overlap;
    case 1: return Within(o.left, p.World_Left, o.right) && rows_overlap;
    case 2: return columns_overlap && Within(o.top, p.World_Bottom, o.bottom);
    case 3: return columns_overlap && Within(o.top, p.World_Top, o.bottom);
    case 4: case 5: case 6:
        return Within(o.left, p.Vars[Player_X_Pos], o.right) && Within(o.top, p.Vars[Player_Y_Pos], o.bottom);
    default: return false;
    }
}

// The count that moves an edge to a line, in 1/256 pixel, kept in the 32-bit range.
int32_t Count_To(int64_t line, int64_t edge)
{
    const int64_t count = (line - edge) * 256;
    return count > INT32_MAX ? INT32_MAX : count < INT32_MIN ? INT32_MIN : int32_t(count);
}

// ---------------------------------------------------------------------------
// Collision areas: which of the nine wrapped copies of the level shows a place.
// ---------------------------------------------------------------------------

// How far outside the view a place still counts as seen.
constexpr int64_t MARGIN = 160;

// The view of player p: its own only in split-screen play.
uint32_t View_Of(uint32_t p)
{
    return p == 1 && Play_Type == 2 ? 1 : 0;
}

// The area (3 x row + column, 4 the plain world) of the copy of the level in which view v sees
// (x, y), 255 for none. Columns 0 and 2 (rows 0 and 2) are the copies one wrap width (height) to the
// left (up) and right (down); a later rule replaces an earlier one.
uint8_t Area_Seen(int64_t x, int64_t y, uint32_t v)
{
    const auto reg = [](uint32_t n) { return int64_t(Registers[n]); };
    const int64_t vx = reg(REG_VIEW_X_P0 + v), vy = reg(REG_VIEW_Y_P0 + v);
    const int64_t sw = reg(REG_VIEW_WIDTH), sh = reg(REG_VIEW_HEIGHT);
    const int64_t w = reg(REG_WRAP_WIDTH_P0 + v), h = reg(REG_WRAP_HEIGHT_P0 + v);
    const bool wrap_x = Registers[REG_WRAP_X_ON_P0 + v] != 0, wrap_y = Registers[REG_WRAP_Y_ON_P0 + v] != 0;
    const bool column[3] = {Within(vx + w - MARGIN, x, reg(REG_TARGET_RIGHT_P0 + v) + MARGIN),
                            Within(vx - MARGIN, x, vx + sw + MARGIN),
                            Within(reg(REG_TARGET_LEFT_P0 + v) - MARGIN, x, vx - w + sw + MARGIN)};
    const bool row[3] = {Within(vy + h - MARGIN, y, reg(REG_TARGET_BOTTOM_P0 + v) + MARGIN),
                         Within(vy - MARGIN, y, vy + sh + MARGIN),
                         Within(reg(REG_TARGET_TOP_P0 + v) - MARGIN, y, vy - h + sh + MARGIN)};
    if (column[1] && row[1])
        return AREA_PLAIN;
    uint8_t area = AREA_NONE;
    if (wrap_x && row[1]) {
        if (column[0])
            area = 3;
        else if (column[2])
            area = 5;
    }
    if (wrap_y && (row[0] || row[2])) {
        const uint8_t r = row[0] ? 0 : 2;
        if (column[1])
            area = 3 * r + 1;
        else if (wrap_x && column[0])
            area = 3 * r;
        else if (wrap_x && column[2])
            area = 3 * r + 2;
    }
    return area;
}

// The area of the current object's position (values 1 and 2) seen from view v; none without one.
uint8_t Current_Object_Area(uint32_t v)
{
    if (!CurrObj || !CurrObj->Values)
        return AREA_NONE;
    return Area_Seen(CurrObj->Values[ObjValue_X_Pos], CurrObj->Values[ObjValue_Y_Pos], v);
}

// Player_Collision_Area := area, and the world fields from the position and sensor box (the box's
// middle worked out again) moved into that copy of the level with view v's wrap size; an area that
// names no shifted copy (4, 255, any other) becomes 4, unshifted.
void Set_Collision_Area(PlayerSlot &player, int32_t area, uint32_t v)
{
    player.Box_Mid_X = int32_t((int64_t(player.Box_Left) + player.Box_Right) >> 1);
    player.Box_Mid_Y = int32_t((int64_t(player.Box_Top) + player.Box_Bottom) >> 1);
    Set_Player_World_Fields(player);
    if (area < 0 || area >= int32_t(NUM_COLLISION_AREAS) || area == AREA_PLAIN) {
        player.Vars[Player_Collision_Area] = AREA_PLAIN;
        return;
    }
    player.Vars[Player_Collision_Area] = area;
    const int32_t dx = Multiply(1 - area % 3, Registers[REG_WRAP_WIDTH_P0 + v]);
    const int32_t dy = Multiply(1 - area / 3, Registers[REG_WRAP_HEIGHT_P0 + v]);
    for (int32_t *field : {&player.World_Left, &player.World_Right, &player.World_Mid_X, &player.World_X})
        *field = Add(*field, dx);
    for (int32_t *field : {&player.World_Top, &player.World_Bottom, &player.World_Mid_Y, &player.World_Y})
        *field = Add(*field, dy);
}

// The player slot a register-or-constant word names; none for any other number or a slot without
// values.
PlayerSlot *Player_Operand(int32_t word)
{
    const uint32_t p = uint32_t(Reg_Or_Const(word));
    return p < NumPlayerStructs && Player_Has_Values(Players[p]) ? &Players[p] : nullptr;
}

} // namespace

// Word 1 the test, word 2 the result expected; word 3: the Else or EndIf, taken when it differs.
void Func_If_PlayerBound_Inside_Object()
{
    const int32_t result = Bound_Test(ThisFunc[1]) ? 1 : 0;
    Go(result == ThisFunc[2] ? GO_ON : Jump_Word(ThisFunc[3]));
}

// Word 1 the side (0 top, 1 bottom, 2 left, 3 right): the player in lock slot 3 shoved as if
// airborne until its opposite edge (of its sensor box as the mover last set it) meets that side of
// the current object's bounds. Another side, or an object without bounds, moves nothing.
void Func_ShovePlayer_ObjectBounds()
{
    const PlayerSlot &locked = *Locked_Player<3>();
    Bounds o;
    const bool bounded = Current_Object_Bounds(o);
    const ShoveFrame frame(locked);
    const PlayerSlot &p = frame.Player();
    const int32_t *v = frame.Vars();
    const int64_t x = v[Player_X_Pos], y = v[Player_Y_Pos];
    int32_t count = 0;
    switch (bounded ? ThisFunc[1] : -1) {
    case 0:
        count = Count_To(o.top, y + p.Box_Bottom);
        frame.Move_As_Airborne(nullptr, &count);
        break;
    case 1:
        count = Count_To(o.bottom, y + p.Box_Top);
        frame.Move_As_Airborne(nullptr, &count);
        break;
    case 2:
        count = Count_To(o.left, x + p.Box_Right);
        frame.Move_As_Airborne(&count, nullptr);
        break;
    case 3:
        count = Count_To(o.right, x + p.Box_Left);
        frame.Move_As_Airborne(&count, nullptr);
        break;
    default:
        frame.Move_As_Airborne(nullptr, nullptr);
        break;
    }
}

// Word 1 the player, word 2 the register (with or without the register mark) that receives the
// area of the current object's position seen from that player's view. The current player stays.
void Func_Get_Object_Collision_Area()
{
    const uint32_t p = uint32_t(Reg_Or_Const(ThisFunc[1]));
    const int32_t word = ThisFunc[2];
    int32_t reg = (uint32_t(word) & 0x40000000u) ? int32_t(uint32_t(word) & 0x3FFFFFFFu) : word;
    int32_t *destination = Reg::Place<1>(&reg);
    if (p < NumPlayerStructs)
        *destination = Current_Object_Area(View_Of(p));
}

// Word 1 the player, word 2 the area: the player's collision area and world fields set; the
// current player as before.
void Func_Set_Player_Collision_Area_Reg()
{
    PlayerSlot *player = Player_Operand(ThisFunc[1]);
    const int32_t area = Reg_Or_Const(ThisFunc[2]);
    if (!player)
        return;
    const uint32_t kept = Kept_Current_Player();
    Make_Player_Current(player->Index);
    Set_Collision_Area(*player, area, View_Of(player->Index));
    Make_Player_Current(kept);
}

// Word 1 the player: its collision area is the current object's, from its view. Unlike every other
// instruction that addresses a player, this one leaves that player current.
void Func_Set_Player_Collision_Area_CurrObj()
{
    PlayerSlot *player = Player_Operand(ThisFunc[1]);
    if (!player)
        return;
    Make_Player_Current(player->Index);
    const uint32_t v = View_Of(player->Index);
    Set_Collision_Area(*player, Current_Object_Area(v), v);
}
