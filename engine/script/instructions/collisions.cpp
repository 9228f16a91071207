// The collision-test instructions: a player's collision pass, an object's projectile collision
// pass, and the abort of a boundary event.

#include "brask/brask.h"
#include "game/game.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/script.h"

Collision_Test_Calls Collision_Calls = {Projectile_Collisions};

namespace {

// Runs a pass from inside a running script. Collision scripts are object scripts, so the pass runs
// with the object loop; afterwards the script that ran the instruction goes on with its next
// instruction, whatever the callbacks and scripts of the pass did.
template <class Pass> void Run_Collision_Pass(Pass pass)
{
    const uint16_t id = CurrFuncID;
    FuncStruct *const scripts = CurrFuncStruct;
    FuncStruct *const running = RunningFuncStruct;
    const InstructionHandler loop = Switch_Loop_Handler(Object_Loop);
    pass();
    Switch_Loop_Handler(loop);
    CurrFuncID = id;
    CurrFuncStruct = scripts;
    RunningFuncStruct = running;
    BreakFunction = 0;
}

} // namespace

void Func_Current_Player_Test_Collisions()
{
    Run_Collision_Pass(Player_Collisions);
}

// A number other than a player slot's is ignored.
void Func_Other_Player_Test_Collisions()
{
    const uint32_t slot = uint32_t(Reg_Or_Const(ThisFunc[1]));
    if (slot >= NumPlayerStructs)
        return;
    Run_Collision_Pass([slot] {
        const uint32_t kept = Kept_Current_Player();
        Make_Player_Current(slot);
        Player_Collisions();
        Make_Player_Current(kept);
    });
}

void Func_Current_Projectile_Test_Collisions()
{
    Run_Collision_Pass(Collision_Calls.Projectile_Collisions);
}

void Func_Locked_Projectile_Test_Collisions()
{
    ObjectRecord *const projectile = operands::Locked_Object<3>();
    Run_Collision_Pass([projectile] {
        const uint16_t count = Count;
        ObjectRecord *const object = CurrObj;
        int32_t *const values = CurrObjValues;
        Count = projectile->List_ID;
        CurrObj = projectile;
        CurrObjValues = projectile->Values;
        Collision_Calls.Projectile_Collisions();
        Count = count;
        CurrObj = object;
        CurrObjValues = values;
    });
}

// Every slot of the current scheduler that holds the current slot's function is freed; the
// function ends after this instruction when it is the one running.
void Func_Abort_Boundary_Event()
{
    FuncStruct *const fs = CurrFuncStruct;
    if (fs && fs->SlotFunctions && CurrFuncID < fs->SlotCount)
        Func_StopFunction(fs->SlotFunctions[CurrFuncID]);
    BoundaryIgnoreFlag = 1;
}
