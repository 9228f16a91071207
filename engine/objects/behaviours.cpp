// The built-in movers: the do-nothing entry of every behaviour table, and the movers this build
// does not have yet, each stopping the program with its name.

#include "objects/objects.h"

#include "files/files.h"

void Obj_DoNothing()
{
}

namespace {

[[noreturn]] void Behaviour_Not_Available(const char *name)
{
    QuitErrorf("%s is not available in this build", name);
}

#define YARV_MOVER_STAND_INS(X) \
    X(Obj_Just_Animate) \
    X(Obj_Move_Projectile) \
    X(Obj_Move_Projectile2) \
    X(Obj_Move_Projectile_Floor_Path) \
    X(Obj_Move_Projectile_Floor_Path2)
#define YARV_DEFINE_STAND_IN(name) \
    void name() { Behaviour_Not_Available(#name); }
YARV_MOVER_STAND_INS(YARV_DEFINE_STAND_IN)
#undef YARV_DEFINE_STAND_IN

} // namespace

ObjectBehaviour MoverFuncs[NUM_MOVER_FUNCS] = {
    Obj_DoNothing,
    Obj_Just_Animate,
    Obj_Move_Projectile,
    Obj_Move_Projectile2,
    Obj_Move_Projectile_Floor_Path,
    Obj_Move_Projectile_Floor_Path2,
};
