// The built-in behaviour tables an object type names its hooks from, by number. Entry 0 of each is
// the do-nothing behaviour. The behaviours themselves live above the object records; Install_Engine
// installs them over the stand-ins here, and an entry nothing installed stops the program
// with its name.

#include "objects/objects.h"
#include "objects/reset.h"

#include "files/files.h"

#include <algorithm>

void Obj_DoNothing()
{
}

namespace {

[[noreturn]] void Behaviour_Not_Available(const char *name)
{
    QuitErrorf("%s is not available in this build", name);
}

#define YARV_BEHAVIOUR_STAND_INS(X) \
    X(Obj_Just_Animate) \
    X(Obj_Move_Projectile) \
    X(Obj_Move_Projectile2) \
    X(Obj_Move_Projectile_Floor_Path) \
    X(Obj_Move_Projectile_Floor_Path2) \
    X(Obj_Draw_Standard_Animated) \
    X(Obj_Draw_Horizontal_PlaneSwitch) \
    X(Obj_Draw_Vertical_PlaneSwitch) \
    X(Obj_Draw_Directional_Animated) \
    X(Obj_Draw_Animated_Offset) \
    X(Obj_Draw_Directional_Animated_Offset) \
    X(Obj_Draw_LevelTiled) \
    X(Obj_Collide_Item) \
    X(Obj_Collide_Horizontal_PlaneSwitch) \
    X(Obj_Collide_Vertical_PlaneSwitch) \
    X(Obj_Collide_LevelTiled) \
    X(Obj_PCollide_Enemy) \
    X(Debug_Place_Standard) \
    X(Debug_Draw_FirstFrame) \
    X(Debug_Draw_Horizontal_PlaneSwitch) \
    X(Debug_Draw_Vertical_PlaneSwitch) \
    X(Debug_Draw_LevelTiled)
#define YARV_DEFINE_STAND_IN(name) \
    void name() { Behaviour_Not_Available(#name); }
YARV_BEHAVIOUR_STAND_INS(YARV_DEFINE_STAND_IN)
#undef YARV_DEFINE_STAND_IN

// The entries of each table, in the order layout files and type definitions number them: no entry
// may move.
#define YARV_MOVER_ENTRIES \
    Obj_DoNothing, Obj_Just_Animate, Obj_Move_Projectile, Obj_Move_Projectile2, \
    Obj_Move_Projectile_Floor_Path, Obj_Move_Projectile_Floor_Path2
#define YARV_DRAWER_ENTRIES \
    Obj_DoNothing, Obj_Draw_Standard_Animated, Obj_Draw_Horizontal_PlaneSwitch, \
    Obj_Draw_Vertical_PlaneSwitch, Obj_Draw_Directional_Animated, Obj_Draw_Animated_Offset, \
    Obj_Draw_Directional_Animated_Offset, Obj_Draw_LevelTiled
#define YARV_COLLISION_ENTRIES \
    Obj_DoNothing, Obj_Collide_Item, Obj_Collide_Horizontal_PlaneSwitch, \
    Obj_Collide_Vertical_PlaneSwitch, Obj_Collide_LevelTiled
#define YARV_PCOLLISION_ENTRIES Obj_DoNothing, Obj_PCollide_Enemy
#define YARV_DEBUG_PLACE_ENTRIES Obj_DoNothing, Debug_Place_Standard
#define YARV_DEBUG_DRAW_ENTRIES \
    Obj_DoNothing, Debug_Draw_FirstFrame, Debug_Draw_Horizontal_PlaneSwitch, \
    Debug_Draw_Vertical_PlaneSwitch, Debug_Draw_LevelTiled
#define YARV_ITEM_ENTRIES Obj_DoNothing, Obj_DoNothing

// (table, count, entries) of the seven tables.
#define YARV_BEHAVIOUR_TABLES(X) \
    X(MoverFuncs, NUM_MOVER_FUNCS, YARV_MOVER_ENTRIES) \
    X(DrawerFuncs, NUM_DRAWER_FUNCS, YARV_DRAWER_ENTRIES) \
    X(CollisionFuncs, NUM_COLLISION_FUNCS, YARV_COLLISION_ENTRIES) \
    X(PCollisionFuncs, NUM_PCOLLISION_FUNCS, YARV_PCOLLISION_ENTRIES) \
    X(DebugPlaceFuncs, NUM_DEBUG_PLACE_FUNCS, YARV_DEBUG_PLACE_ENTRIES) \
    X(DebugDrawFuncs, NUM_DEBUG_DRAW_FUNCS, YARV_DEBUG_DRAW_ENTRIES) \
    X(ItemFuncs, NUM_ITEM_FUNCS, YARV_ITEM_ENTRIES)

// What every fill of a table copies: the stand-ins, with the installed behaviours written over them.
#define YARV_DEFINE_FILLING(table, count, ...) constinit ObjectBehaviour table##_Entries[count] = {__VA_ARGS__};
YARV_BEHAVIOUR_TABLES(YARV_DEFINE_FILLING)
#undef YARV_DEFINE_FILLING

} // namespace

// Filled from the start as well, so that records set up before the start-up fills the tables
// already find their entries.
#define YARV_DEFINE_TABLE(table, count, ...) ObjectBehaviour table[count] = {__VA_ARGS__};
YARV_BEHAVIOUR_TABLES(YARV_DEFINE_TABLE)
#undef YARV_DEFINE_TABLE

void Init_GObject_Funcs()
{
#define YARV_FILL_TABLE(table, count, ...) std::copy_n(table##_Entries, count, table);
    YARV_BEHAVIOUR_TABLES(YARV_FILL_TABLE)
#undef YARV_FILL_TABLE
}

void Install_Object_Behaviour(ObjectBehaviour *table, uint32_t index, ObjectBehaviour behaviour)
{
#define YARV_INSTALL_ENTRY(name, count, ...) \
    if (table == name && index < count) \
        name[index] = name##_Entries[index] = behaviour;
    YARV_BEHAVIOUR_TABLES(YARV_INSTALL_ENTRY)
#undef YARV_INSTALL_ENTRY
}

void Reset_Objects_Behaviours()
{
    Init_GObject_Funcs();
}
