// The mover and animation-step tables, the free-flight mover and the animation steps.

#include "brask/brask.h"
#include "brask/reset.h"

#include <array>

#include "files/files.h"
#include "game/game.h"

uint8_t *PlayerKeyTapTable;
uint8_t *PlayerKeyHoldTable;

namespace {

// Adds a velocity to a count in 1/256 pixel and moves the position by the whole pixels: the count
// keeps the remainder, with the sign of the sum, as peeling off one pixel at a time would leave.
void Fly_Axis(int32_t &position, int32_t &count, int32_t velocity)
{
    const int64_t sum = int64_t(count) + velocity;
    position = int32_t(uint32_t(position) + uint32_t(sum / 256));
    count = int32_t(sum % 256);
}

void Animate_Current_Player()
{
    Curr_Animation = &CurrPlayer_Ptr->Ani_Scripts;
    CurrFuncStruct = &CurrPlayer_Ptr->Ani_Scripts;
    Process_Animation();
}

constexpr std::array<PlayerMover, NUM_PATH_MODES> Movers = {
    Move_Player_Standing_Floor, Move_Player_Standing_Right_Wall, Move_Player_Standing_Ceiling,
    Move_Player_Standing_Left_Wall, Move_Player_Debug, Move_Player_Debug, Move_Player_Debug,
    Move_Player_Debug, Move_Player_Debug,
};
constexpr std::array<PlayerUpdater, NUM_PATH_MODES> Updaters = {
    Update_Player_Standing, Update_Player_Standing, Update_Player_Standing,
    Update_Player_Standing, Update_Player_Standing, Update_Player_Standing,
    Update_Player_Standing, Update_Player_Standing, Update_Player_Debug,
};

} // namespace

std::array<PlayerMover, NUM_PATH_MODES> Move_Player = Movers;
std::array<PlayerUpdater, NUM_PATH_MODES> Update_Player = Updaters;

void Move_Player_Debug(uint8_t argument)
{
    PlayerSlot &slot = *CurrPlayer_Ptr;
    int32_t *vars = slot.Vars;
    Refresh_Sensor_Box(slot, false);
    if (argument == 0) {
        vars[Player_On_Path] = 0;
        Start_Player_Move(vars);
    }
    Fly_Axis(vars[Player_X_Pos], vars[Player_X_Count], vars[Player_X_Vel]);
    Fly_Axis(vars[Player_Y_Pos], vars[Player_Y_Count], vars[Player_Y_Vel]);
}

void Update_Player_Standing()
{
    Animate_Current_Player();
}

void Update_Player_Generic()
{
    Animate_Current_Player();
}

void Update_Player_Debug()
{
    Curr_Animation = &CurrPlayer_Ptr->Ani_Scripts;
    CurrFuncStruct = &CurrPlayer_Ptr->Ani_Scripts;
    // With debug objects listed the player shows the object being placed, not its animation.
    if (Num_Debug_Objects == 0)
        Process_Animation();
}

void Reset_Brask_Movers()
{
    Move_Player = Movers;
    Update_Player = Updaters;
    Num_Player_Types = 0;
    Player_Info = nullptr;
    PlayerKeyTapTable = nullptr;
    PlayerKeyHoldTable = nullptr;
}
