// The engine's assembly: Install_Engine (called by the test main, as by every program) sets every
// hook a lower layer calls upward, no reset takes one back, and start-up refuses to run without it.
#include "assembly/assembly.h"
#include "base/base.h"
#include "files/files.h"
#include "game/flow/flow.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"
#include "fatal_pattern.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// Each hook and what Install_Engine puts there, as plain addresses.
struct Hook {
    const char *name;
    const void *installed;
    const void *expected;
};

// Function pointers of different signatures are cast to a plain address so they fit one Hook and
// can be compared directly.
template <typename F> const void *Address(F f)
{
    return reinterpret_cast<const void *>(f);
}

std::vector<Hook> Hooks()
{
    // The handler-table hooks are compared with their tables' data pointers. The slot runner is
    // compared with the result of calling Step_Loop. Only the listed indexes of each function
    // table are checked.
    return {
        {"ReportOutOfMemory", Address(ReportOutOfMemory), Address(QuitError)},
        {"Default_Game_Handlers", Default_Game_Handlers, GameFuncs.data()},
        {"Default_Ani_Handlers", Default_Ani_Handlers, AniFuncs.data()},
        {"Default_Stat_Handlers", Default_Stat_Handlers, MultiScriptFuncs.data()},
        {"Slot_Runner", Address(slots::Slot_Runner), Address(slots::Step_Loop())},
        {"Force_Load_Definitions", Address(Force_Load_Definitions), Address(Force_Load_Level_Definitions)},
        {"Reload_Character_Files", Address(Reload_Character_Files), Address(Reload_Player_Files)},
        {"Key_Map_Code", Address(Key_Map_Code), Address(Key_Map_Code_Slot)},
        {"Save_Key_Maps", Address(Save_Key_Maps), Address(Save_Game_Key_Maps)},
        {"MoverFuncs[1]", Address(MoverFuncs[1]), Address(Obj_Just_Animate)},
        {"MoverFuncs[5]", Address(MoverFuncs[5]), Address(Obj_Move_Projectile_Floor_Path2)},
        {"DrawerFuncs[1]", Address(DrawerFuncs[1]), Address(Obj_Draw_Standard_Animated)},
        {"DrawerFuncs[7]", Address(DrawerFuncs[7]), Address(Obj_Draw_LevelTiled)},
        {"CollisionFuncs[1]", Address(CollisionFuncs[1]), Address(Obj_Collide_Item)},
        {"CollisionFuncs[4]", Address(CollisionFuncs[4]), Address(Obj_Collide_LevelTiled)},
        {"PCollisionFuncs[1]", Address(PCollisionFuncs[1]), Address(Obj_PCollide_Enemy)},
        {"DebugPlaceFuncs[1]", Address(DebugPlaceFuncs[1]), Address(Debug_Place_Standard)},
        {"DebugDrawFuncs[1]", Address(DebugDrawFuncs[1]), Address(Debug_Draw_FirstFrame)},
        {"DebugDrawFuncs[4]", Address(DebugDrawFuncs[4]), Address(Debug_Draw_LevelTiled)},
    };
}

void Expect_Every_Hook_Installed()
{
    EXPECT_TRUE(Engine_Installed);
    // EXPECT rather than ASSERT, so every wrong hook is reported by its name instead of only the
    // first.
    for (const Hook &hook : Hooks())
        EXPECT_EQ(hook.installed, hook.expected) << hook.name;
}

TEST(InstallEngine, SetsEveryHookAndNoResetTakesOneBack)
{
    Expect_Every_Hook_Installed();
    Reset_Engine_State();
    // The same hooks are checked again after a full engine reset and a rebuild of the object
    // function tables.
    Init_GObject_Funcs();
    Expect_Every_Hook_Installed();
}

TEST(InstallEngine, ASecondCallChangesNothing)
{
    // Install_Engine has already run from the test main, so this is a second call, and every hook
    // must still hold the same value.
    Install_Engine();
    Expect_Every_Hook_Installed();
}

TEST(InstallEngine, StartUpWithoutItStopsAndSaysWhy)
{
    EXPECT_EXIT(
        {
            Engine_Installed = false;
            Initialize_Everything();
        },
        testing::ExitedWithCode(1),
        Pattern_Escaped("The engine is not installed: the program must call Install_Engine before start-up"));
}

} // namespace
