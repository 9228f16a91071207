// The engine's assembly: every hook a lower layer calls upward, set in one place.

#include "assembly/assembly.h"

#include "base/base.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/load/gameload.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"

namespace {

// A built-in behaviour, at the number object types and layout files name it by.
struct Behaviour_Entry {
    ObjectBehaviour *table;
    uint32_t index;
    ObjectBehaviour behaviour;
};

const Behaviour_Entry Behaviours[] = {
    {MoverFuncs, 1, Obj_Just_Animate},
    {MoverFuncs, 2, Obj_Move_Projectile},
    {MoverFuncs, 3, Obj_Move_Projectile2},
    {MoverFuncs, 4, Obj_Move_Projectile_Floor_Path},
    {MoverFuncs, 5, Obj_Move_Projectile_Floor_Path2},
    {DrawerFuncs, 1, Obj_Draw_Standard_Animated},
    {DrawerFuncs, 2, Obj_Draw_Horizontal_PlaneSwitch},
    {DrawerFuncs, 3, Obj_Draw_Vertical_PlaneSwitch},
    {DrawerFuncs, 4, Obj_Draw_Directional_Animated},
    {DrawerFuncs, 5, Obj_Draw_Animated_Offset},
    {DrawerFuncs, 6, Obj_Draw_Directional_Animated_Offset},
    {DrawerFuncs, 7, Obj_Draw_LevelTiled},
    {CollisionFuncs, 1, Obj_Collide_Item},
    {CollisionFuncs, 2, Obj_Collide_Horizontal_PlaneSwitch},
    {CollisionFuncs, 3, Obj_Collide_Vertical_PlaneSwitch},
    {CollisionFuncs, 4, Obj_Collide_LevelTiled},
    {PCollisionFuncs, 1, Obj_PCollide_Enemy},
    {DebugPlaceFuncs, 1, Debug_Place_Standard},
    {DebugDrawFuncs, 1, Debug_Draw_FirstFrame},
    {DebugDrawFuncs, 2, Debug_Draw_Horizontal_PlaneSwitch},
    {DebugDrawFuncs, 3, Debug_Draw_Vertical_PlaneSwitch},
    {DebugDrawFuncs, 4, Debug_Draw_LevelTiled},
};

} // namespace

void Install_Engine()
{
    // Freed memory is reused by the next load rather than given back and faulted in again.
    SysKeepFreedMemory();

    // base <- files: a failed allocation reports through QuitError, which names the file being read.
    ReportOutOfMemory = QuitError;

    // script <- instructions: the handler tables new schedulers dispatch through, and the step
    // loop that runs every scheduler's slots.
    Default_Game_Handlers = GameFuncs.data();
    Default_Ani_Handlers = AniFuncs.data();
    Default_Stat_Handlers = MultiScriptFuncs.data();
    slots::Slot_Runner = slots::Step_Loop();

    // script <- gameload: the instructions that read the level's definitions or a character again.
    Force_Load_Definitions = Force_Load_Level_Definitions;
    Reload_Character_Files = Reload_Player_Files;

    // script <- flow: the key instructions' access to the key maps.
    Key_Map_Code = Key_Map_Code_Slot;
    Save_Key_Maps = Save_Game_Key_Maps;

    // objects <- objects_behaviours: the built-in behaviours over the tables' stand-ins.
    for (const Behaviour_Entry &entry : Behaviours)
        Install_Object_Behaviour(entry.table, entry.index, entry.behaviour);

    Engine_Installed = true;
}
