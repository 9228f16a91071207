// Reset_Brask: every part of the subsystem's state back to its start-up value.
#include "brask/brask.h"
#include "brask/reset.h"

#include <cstdlib>

void Reset_Brask()
{
    // The slots' schedulers are released through the interpreter, which acts on its current
    // schedulers; those are put back afterwards.
    FuncStruct *scripts = CurrFuncStruct;
    AniFuncStruct *animation = Curr_Animation;
    for (PlayerSlot &slot : Players) {
        std::free(slot.Constants);
        std::free(slot.Attack);
        std::free(slot.Hurt);
        std::free(slot.Ani_List);
        CurrFuncStruct = &slot.Scripts;
        Func_DestroyFuncStruct();
        Curr_Animation = &slot.Ani_Scripts;
        Ani_DestroyFuncStruct();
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
    Reset_Brask_Movers();
}
