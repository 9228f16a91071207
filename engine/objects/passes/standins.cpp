// Parts the move and draw passes call that this build does not have yet: the cube world. Each
// stops the program with its name; none is reached while no cube-world objects exist.

#include "objects/passes/passes.h"

#include "files/files.h"

namespace {

[[noreturn]] void Pass_Part_Not_Available(const char *name)
{
    QuitErrorf("%s is not available in this build", name);
}

} // namespace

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
