// The mover and animation-step tables, and the character parts the move pass calls that this
// build does not have yet: each stand-in stops the program with its name.

#include "brask/brask.h"
#include "brask/reset.h"

#include <array>

#include "files/files.h"

uint8_t Num_Player_Types;
uint8_t *PlayerKeyTapTable;
uint8_t *PlayerKeyHoldTable;

namespace {

[[noreturn]] void Player_Part_Not_Available(const char *name)
{
    QuitErrorf("%s is not available in this build", name);
}

#define YARV_MOVER_STAND_INS(X) \
    X(Move_Player_Standing_Floor) \
    X(Move_Player_Standing_Right_Wall) \
    X(Move_Player_Standing_Ceiling) \
    X(Move_Player_Standing_Left_Wall) \
    X(Move_Player_Debug)
#define YARV_DEFINE_MOVER(name) \
    void name(uint8_t) { Player_Part_Not_Available(#name); }
YARV_MOVER_STAND_INS(YARV_DEFINE_MOVER)
#undef YARV_DEFINE_MOVER

void Update_Player_Standing()
{
    Player_Part_Not_Available("Update_Player_Standing");
}

void Update_Player_Debug()
{
    Player_Part_Not_Available("Update_Player_Debug");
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

void Check_Player_Key_Events()
{
    Player_Part_Not_Available("Check_Player_Key_Events");
}

uint16_t Player_Mode_Function(int32_t, int32_t, bool)
{
    Player_Part_Not_Available("Player_Mode_Function");
}

void Reset_Brask_Movers()
{
    Move_Player = Movers;
    Update_Player = Updaters;
    Num_Player_Types = 0;
    PlayerKeyTapTable = nullptr;
    PlayerKeyHoldTable = nullptr;
}
