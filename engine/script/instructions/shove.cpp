// Shoving and placing players: the shove frame, the shoves along the path, along X, Y or both
// through the player's own ground mover, and the placement that slides a player onto the first
// solid pixel and centres its camera.

#include "script/instructions/shove.h"

#include <algorithm>
#include <cstdlib>

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"
#include "script/instructions/handlers.h"
#include "script/instructions/hotspots.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

// ---------------------------------------------------------------------------
// The shove frame.
// ---------------------------------------------------------------------------

ShoveFrame::ShoveFrame(const PlayerSlot &player)
    : Slot(player.Index), Kept_Player(Kept_Current_Player()), Kept_Scripts(CurrFuncStruct),
      Kept_Running(RunningFuncStruct), Kept_ID(CurrFuncID), Kept_Break(BreakFunction)
{
    Make_Player_Current(Slot);
}

ShoveFrame::~ShoveFrame()
{
    Make_Player_Current(Kept_Player);
    CurrFuncID = Kept_ID;
    RunningFuncStruct = Kept_Running;
    CurrFuncStruct = Kept_Scripts;
    BreakFunction = Kept_Break;
}

void ShoveFrame::Move() const
{
    const PlayerSlot &player = Player();
    if (!Player_Has_Values(player) || player.Type >= Num_Player_Types)
        return;
    const uint32_t mode = uint32_t(player.Vars[Player_Path_Mode]);
    if (mode >= NUM_PATH_MODES)
        return;
    if (CurrPlayer_Ptr != &player)
        Make_Player_Current(Slot);
    Move_Player[mode](2);
}

void ShoveFrame::Move_As_Airborne(const int32_t *x_count, const int32_t *y_count) const
{
    int32_t *v = Vars();
    const int32_t on_path = v[Player_On_Path];
    const int32_t kept_x = v[Player_X_Count], kept_y = v[Player_Y_Count];
    for (PlayerVarIndex cleared :
         {Player_On_Path, Player_Cant_Go_Down, Player_Cant_Go_Up, Player_Cant_Go_Right, Player_Cant_Go_Left})
        v[cleared] = 0;
    if (x_count)
        v[Player_X_Count] = *x_count;
    if (y_count)
        v[Player_Y_Count] = *y_count;
    if (x_count || y_count)
        Move();
    v = Vars();
    if (x_count)
        v[Player_X_Count] = kept_x;
    if (y_count)
        v[Player_Y_Count] = kept_y;
    if (on_path != 0)
        v[Player_On_Path] = on_path;
}

ObjectShove Object_Shove_Operands(bool both)
{
    const PlayerSlot &player = *Locked_Player<3>();
    ObjectRecord &object = Current_Object_Checked();
    Test_Current_Object_Value(ThisFunc[1]);
    int32_t second = 0;
    if (both) {
        Test_Current_Object_Value(ThisFunc[2]);
        second = object.Values[uint32_t(ThisFunc[2])];
    }
    return {player, object, object.Values[uint32_t(ThisFunc[1])], second};
}

// ---------------------------------------------------------------------------
// The shoves of the player in lock slot 3 (1120-1131, 1195-1198). Word 1 the amount (word 2 the Y
// amount of the diagonal), in 1/256 pixel, read by the class of the id: a register, a value of
// the slot-1 player or object, or the word itself.
// ---------------------------------------------------------------------------

namespace {

// Along the surface: the along-surface count of the floor and ceiling (X) or of the walls (Y);
// free flight and modes without a mover do not move.
template <class C>
void Shove_Path()
{
    const PlayerSlot &player = *Locked_Player<3>();
    const int32_t amount = *C::template Place<1>(&ThisFunc[1]);
    const ShoveFrame frame(player);
    const int32_t mode = frame.Vars()[Player_Path_Mode];
    if (mode < 0 || mode > 3)
        return;
    const PlayerVarIndex count = (mode & 1) ? Player_Y_Count : Player_X_Count;
    const int32_t kept = frame.Vars()[count];
    frame.Vars()[count] = amount;
    frame.Move();
    frame.Vars()[count] = kept;
}

template <class C, bool X, bool Y>
void Shove_Airborne()
{
    const PlayerSlot &player = *Locked_Player<3>();
    const int32_t first = *C::template Place<1>(&ThisFunc[1]);
    const int32_t second = X && Y ? *C::template Place<1>(&ThisFunc[2]) : first;
    const ShoveFrame frame(player);
    frame.Move_As_Airborne(X ? &first : nullptr, Y ? (X ? &second : &first) : nullptr);
}

} // namespace

void Func_ShovePlayer_Path_Reg() { Shove_Path<Reg>(); }
void Func_ShovePlayer_Path_Chr() { Shove_Path<Chr>(); }
void Func_ShovePlayer_Path_Obj() { Shove_Path<Obj>(); }
void Func_ShovePlayer_Path_Const() { Shove_Path<Const>(); }
void Func_ShovePlayer_X_Reg() { Shove_Airborne<Reg, true, false>(); }
void Func_ShovePlayer_X_Chr() { Shove_Airborne<Chr, true, false>(); }
void Func_ShovePlayer_X_Obj() { Shove_Airborne<Obj, true, false>(); }
void Func_ShovePlayer_X_Const() { Shove_Airborne<Const, true, false>(); }
void Func_ShovePlayer_Y_Reg() { Shove_Airborne<Reg, false, true>(); }
void Func_ShovePlayer_Y_Chr() { Shove_Airborne<Chr, false, true>(); }
void Func_ShovePlayer_Y_Obj() { Shove_Airborne<Obj, false, true>(); }
void Func_ShovePlayer_Y_Const() { Shove_Airborne<Const, false, true>(); }
void Func_ShovePlayer_Diag_Reg() { Shove_Airborne<Reg, true, true>(); }
void Func_ShovePlayer_Diag_Chr() { Shove_Airborne<Chr, true, true>(); }
void Func_ShovePlayer_Diag_Obj() { Shove_Airborne<Obj, true, true>(); }
void Func_ShovePlayer_Diag_Const() { Shove_Airborne<Const, true, true>(); }

// ---------------------------------------------------------------------------
// Placing a player (826).
// ---------------------------------------------------------------------------

namespace {

// The camera centred on the current player, then held in its window (and wrapped) as the camera
// follow does; the view registers are the follow's to write.
void Centre_Camera(int32_t *v)
{
    v[Player_VPX] = Subtract(v[Player_X_Pos], Shift_Right(Registers[REG_VIEW_WIDTH], 1));
    v[Player_VPY] = Subtract(v[Player_Y_Pos], Shift_Right(Registers[REG_VIEW_HEIGHT], 1));
    UpdateVP_Wrap_And_Window();
}

// A scan of the slide: the lines from `from` to `to` (stepping by `step`) of one axis, each line
// the points `across_from` .. `across_to` of the other axis, all inclusive.
struct Scan {
    bool rows;   // lines are rows (a vertical slide), points columns
    int64_t from, to, step;
    int64_t across_from, across_to;
};

// The coordinates of one axis that fold into the plane, and so can be solid: the fold moves a
// point by the wrap size once at most. A scan never tests outside them, which changes nothing but
// keeps a far-off position from scanning for ever.
struct Reach {
    int64_t low, high;
};
Reach Axis_Reach(int64_t size, int64_t plane_pixels)
{
    const int64_t fold = std::llabs(size);
    return Reach{-fold, plane_pixels - 1 + fold};
}

// The line of the first solid pixel, folded by the current player's tile-test frame; none when
// the scan meets nothing.
bool First_Solid_Line(const Scan &scan, const PlayerTileFrame &tiles, int64_t &line)
{
    const Reach along = scan.rows ? Axis_Reach(TileTest_YSize, tiles.plane_height)
                                  : Axis_Reach(TileTest_XSize, tiles.plane_width);
    const Reach across = scan.rows ? Axis_Reach(TileTest_XSize, tiles.plane_width)
                                   : Axis_Reach(TileTest_YSize, tiles.plane_height);
    const int64_t a0 = std::max(scan.across_from, across.low), a1 = std::min(scan.across_to, across.high);
    int64_t from = scan.from, to = scan.to;
    if (scan.step > 0)
        to = std::min(to, along.high);
    else
        from = std::min(from, along.high);
    for (int64_t l = from; scan.step > 0 ? l <= to : l >= to; l += scan.step) {
        for (int64_t a = a0; a <= a1; a++) {
            const TileSample t = scan.rows ? Player_Tile_At(tiles, a, l) : Player_Tile_At(tiles, l, a);
            if (t.solidity != 0) {
                line = l;
                return true;
            }
        }
    }
    return false;
}

// Slides the current player in the direction (1 down, 2 right, 3 up, 4 left) until the edge of
// its main bound (never the mirrored one) of frame P touches a solid pixel of its solid plane.
// True when it moved onto one.
bool Slide(PlayerSlot &player, int32_t direction)
{
    int32_t *v = player.Vars;
    const SpriteFrame *frame = Player_Current_Frame(player);
    if (!frame)
        TrapErrorf("Character %d has no Frame %d (it has %d Frames)", player.Type, Player_Frame_Number(player),
                   player.Num_Frames);
    const int64_t x = v[Player_X_Pos], y = v[Player_Y_Pos];
    const int64_t l = frame->Main_Bound[0], r = frame->Main_Bound[1];
    const int64_t t = frame->Main_Bound[2], b = frame->Main_Bound[3];
    // The tile-test frame Make_Player_Current set for the player, each axis folded once.
    PlayerTileFrame tiles{};
    tiles.plane = testplane;
    tiles.wrap_x = tiles.wrap_y = true;
    tiles.left = TileTest_WrapX1;
    tiles.right = TileTest_WrapX2;
    tiles.width = TileTest_XSize;
    tiles.top = TileTest_WrapY1;
    tiles.bottom = TileTest_WrapY2;
    tiles.height = TileTest_YSize;
    tiles.plane_width = int64_t(Tile_Plane[testplane].width) * 8;
    tiles.plane_height = int64_t(Tile_Plane[testplane].height) * 8;

    const Scan scans[4] = {
        {true, std::max<int64_t>(y + t, 0), tiles.plane_height - 1, 1, x + l + 1, x + r - 1},
        {false, std::max<int64_t>(x + l + 1, 0), tiles.plane_width - 1, 1, y + t, y + b - 1},
        {true, y + b, 1, -1, x + l + 1, x + r - 1},
        {false, x + r - 1, 1, -1, y + t, y + b - 1},
    };
    int64_t line = 0;
    if (!First_Solid_Line(scans[direction - 1], tiles, line))
        return false;
    const int64_t edge = direction == 1 ? b : direction == 2 ? r : direction == 3 ? t : l;
    v[direction & 1 ? Player_Y_Pos : Player_X_Pos] = int32_t(uint32_t(uint64_t(line - edge)));
    return true;
}

} // namespace

// Word 1 the player, words 2 and 3 X and Y (each register or constant), word 4 the slide (1 down,
// 2 right, 3 up, 4 left, else none), word 5 the camera (1 centres it). A number that names no
// player slot does nothing.
void Func_Set_Player_Position()
{
    const uint32_t p = uint32_t(Reg_Or_Const(ThisFunc[1]));
    const int32_t x = Reg_Or_Const(ThisFunc[2]);
    const int32_t y = Reg_Or_Const(ThisFunc[3]);
    const int32_t direction = ThisFunc[4];
    if (p >= NumPlayerStructs || !Player_Has_Values(Players[p]))
        return;
    PlayerSlot &player = Players[p];
    const uint32_t kept = Kept_Current_Player();
    Make_Player_Current(p);
    int32_t *v = player.Vars;
    v[Player_X_Pos] = x;
    v[Player_Y_Pos] = y;
    const bool camera = ThisFunc[5] == 1 && (v[Player_Flags] & 0x10);
    if (camera)
        Centre_Camera(v);
    const bool slides = direction >= 1 && direction <= 4 && player.Type < Num_Player_Types &&
                        uint32_t(v[Player_Solid_Plane_1]) < Num_Tile_Planes;
    if (slides && Slide(player, direction) && camera)
        Centre_Camera(v);
    Make_Player_Current(kept);
}

// ---------------------------------------------------------------------------
// The diagonal sweep schedule.
// ---------------------------------------------------------------------------

namespace {

int64_t Toward_Zero(int64_t v)
{
    return v > 0 ? v - 256 : v + 256;
}

// The push of a step: +1 for 256 or more, -1 for -256 or less, none between.
int32_t Step_Sign(int64_t v)
{
    return v >= 256 ? 1 : v <= -256 ? -1 : 0;
}

} // namespace

void Diagonal_Sweep(int64_t vx, int64_t vy, SweepSteps &steps)
{
    for (;;) {
        const int64_t ax = std::llabs(vx), ay = std::llabs(vy);
        const bool x_major = ax > ay;
        const int64_t major_length = x_major ? ax : ay, minor_length = x_major ? ay : ax;
        if (major_length < 256)
            return;
        int64_t &major = x_major ? vx : vy;
        int64_t &minor = x_major ? vy : vx;
        const auto step = [&](bool on_x, int32_t sign) {
            steps.Remaining_X = vx;
            steps.Remaining_Y = vy;
            return on_x ? steps.Step_X(sign) : steps.Step_Y(sign);
        };
        int64_t err = 0;
        for (;;) {
            if (!step(x_major, Step_Sign(major)))
                return;
            err += minor_length;
            if (err >= major_length) {
                err -= major_length;
                // Bresenham never asks for more minor steps than whole pixels of minor motion.
                const int32_t sign = Step_Sign(minor);
                if (sign != 0) {
                    if (!step(!x_major, sign))
                        return;
                    minor = Toward_Zero(minor);
                }
            }
            const bool last = std::llabs(major) < 512;
            major = Toward_Zero(major);
            if (last)
                break;
        }
    }
}
