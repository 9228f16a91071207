// A player's current frame, the sensor box taken from it, and the start of a mover's frame.

#include "brask/brask.h"

#include <cstdlib>

#include "CommonIO/CommonIO.h"
#include "script/script.h"

int32_t Player_Frame_Number(const PlayerSlot &slot)
{
    const AniFuncStruct &animation = slot.Ani_Scripts;
    return animation.SlotCount > 0 && animation.Frames ? animation.Frames[0] : 0;
}

const SpriteFrame *Player_Frame_At(const PlayerSlot &slot, int32_t frame)
{
    if (!slot.Frames || frame < 0 || frame >= slot.Num_Frames)
        return nullptr;
    return &slot.Frames[frame];
}

const SpriteFrame *Player_Current_Frame(const PlayerSlot &slot)
{
    return Player_Frame_At(slot, Player_Frame_Number(slot));
}

bool Player_Mirrored(const PlayerSlot &slot)
{
    return (slot.Vars[Player_InvertMirror] ^ slot.Vars[Player_X_Dir]) != 0;
}

bool Player_Flipped(const PlayerSlot &slot)
{
    return (slot.Vars[Player_InvertFlip] ^ slot.Vars[Player_Y_Dir]) != 0;
}

void Refresh_Sensor_Box(PlayerSlot &slot, bool inner_y, bool transposed)
{
    const SpriteFrame *frame = Player_Current_Frame(slot);
    if (!frame)
        return;
    const int32_t *x_pair = Player_Mirrored(slot) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    const int32_t *y_pair = Player_Flipped(slot) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    if (transposed) {
        // The frame lying on its side: its left and right bound the rows, its top and bottom the
        // columns, each still chosen by its own axis's turn.
        slot.Box_Left = x_pair[2];
        slot.Box_Right = x_pair[3];
        slot.Box_Top = y_pair[0];
        slot.Box_Bottom = y_pair[1];
    } else {
        slot.Box_Left = x_pair[0];
        slot.Box_Right = x_pair[1];
        slot.Box_Top = y_pair[2];
        slot.Box_Bottom = y_pair[3];
    }
    // Script arithmetic wraps, and so does the box of a frame with bounds at the 32-bit limits.
    slot.Box_Inner_Left = int32_t(uint32_t(slot.Box_Left) + 1);
    slot.Box_Inner_Right = int32_t(uint32_t(slot.Box_Right) - 1);
    if (inner_y) {
        slot.Box_Inner_Top = int32_t(uint32_t(slot.Box_Top) + 1);
        slot.Box_Inner_Bottom = int32_t(uint32_t(slot.Box_Bottom) - 1);
    }
    slot.Box_Mid_X = int32_t((int64_t(slot.Box_Left) + slot.Box_Right) >> 1);
    slot.Box_Mid_Y = int32_t((int64_t(slot.Box_Top) + slot.Box_Bottom) >> 1);
}

int32_t Motion_Angle(int32_t x_vel, int32_t y_vel)
{
    if (x_vel == 0 && y_vel == 0)
        return 40;
    // In 64 bits: the magnitude of INT32_MIN and b x 256 do not fit in 32.
    const int64_t a = std::llabs(int64_t(x_vel));
    const int64_t b = std::llabs(int64_t(y_vel));
    int32_t angle = a > b ? getangle_table[b * 256 / a] : 64 - getangle_table[a * 256 / b];
    if (x_vel < 0)
        angle = 128 - angle;
    if (y_vel < 0)
        angle = (256 - angle) & 255;
    return angle;
}

void Start_Player_Move(int32_t *vars)
{
    vars[Player_Motion_Angle] = Motion_Angle(vars[Player_X_Vel], vars[Player_Y_Vel]);
    vars[Player_Collision_Angle] = 256;
    vars[Player_Previous_X_Vel] = vars[Player_X_Vel];
    vars[Player_Previous_Y_Vel] = vars[Player_Y_Vel];
    vars[Player_Previous_Path_Vel] = vars[Player_Path_Vel];
    vars[Player_Leftover_X_Count] = 0;
    vars[Player_Leftover_Y_Count] = 0;
    vars[Player_Was_On_Path] = vars[Player_On_Path];
    vars[Player_Cant_Go_Up] = vars[Player_Cant_Go_Down] = 0;
    vars[Player_Cant_Go_Left] = vars[Player_Cant_Go_Right] = 0;
}
