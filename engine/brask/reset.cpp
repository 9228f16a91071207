// Reset_Brask: every part of the subsystem's state back to its start-up value.
#include "brask/brask.h"
#include "brask/reset.h"


void Reset_Brask()
{
    // The slots' schedulers are released through the interpreter, which acts on its current
    // schedulers; those are put back afterwards.
    FuncStruct *scripts = CurrFuncStruct;
    AniFuncStruct *animation = Curr_Animation;
    for (PlayerSlot &slot : Players) {
        Release_Player_Slot(slot);
        slot = PlayerSlot{};
    }
    CurrFuncStruct = scripts;
    Curr_Animation = animation;

    CurrPlayer_Ptr = nullptr;
    CurrPlayer_Data = nullptr;
    CurrPlayer_ActiveData = nullptr;
    testplane = 0;
    TileTest_WrapX1 = TileTest_WrapX2 = TileTest_XSize = 0;
    TileTest_WrapY1 = TileTest_WrapY2 = TileTest_YSize = 0;
    Reset_Brask_Characters();
    Reset_Brask_Movers();
    Reset_Brask_Collisions();
    Reset_Brask_Ground();
}
