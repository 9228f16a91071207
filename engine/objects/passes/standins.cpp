// Parts the move and draw passes call that this build does not have yet: boundary events, the cube
// world and the drawing of players. Each stops the program with its name; none is reached while no
// boundary events or cube-world objects exist.

#include "objects/passes/passes.h"

#include "files/files.h"
#include "game/game.h"

namespace {

[[noreturn]] void Pass_Part_Not_Available(const char *name)
{
    QuitErrorf("%s is not available in this build", name);
}

} // namespace

void Check_Boundary_Events()
{
    // An act without boundary events has nothing to check (the level start calls this for every
    // act).
    if (NumBoundaryEvents)
        Pass_Part_Not_Available("Check_Boundary_Events");
}

void CubeWorld_Init()
{
    Pass_Part_Not_Available("CubeWorld_Init");
}

void Cubeworld_Move()
{
    Pass_Part_Not_Available("Cubeworld_Move");
}

void Cubeworld_Draw()
{
    Pass_Part_Not_Available("Cubeworld_Draw");
}

void Draw_Player()
{
    Pass_Part_Not_Available("Draw_Player");
}
