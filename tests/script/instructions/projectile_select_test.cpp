// Projectile selection (1219-1221): the projectile the handle names, and the bounds of the frame it
// shows cached as its mover caches them.
#include "objects/behaviours/behaviours.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Object 2 of type 1, its slot 0 showing frame 1 of set 0: bounds -6, 2, -10, 4 (mirrored -3, 5;
// flipped -5, 9). Objects 0 and 1 are in lock slots 1 and 3, player 0 in slot 1.
struct SelectWorld {
    OneRunningSlot slot;
    // Frame 0 stays all zero and only frame 1 gets bounds, so frame number 2 lies past the set.
    std::array<SpriteFrame, 2> frames{};
    ObjectRecord *projectile = Object[2];

    SelectWorld()
    {
        const int32_t bound[4] = {-6, 2, -10, 4}, mirrored[4] = {-3, 5, -5, 9};
        for (int i = 0; i < 4; i++) {
            frames[1].Main_Bound[i] = bound[i];
            frames[1].Main_Bound_Mirrored[i] = mirrored[i];
        }
        Resize_Object_Types(2);
        Give_Sprite_Sets(EnemyDefs[1], {frames});
        // Curr_Animation names the projectile's scripts only while they are resized and slot 0 is
        // set up.
        Curr_Animation = &projectile->Ani_Scripts;
        Ani_ResizeFuncStruct(1);
        projectile->Ani_Scripts.SlotFunctions[0] = FREE_SLOT;
        projectile->Ani_Scripts.Frames[0] = 1;
        Curr_Animation = nullptr;
        // Object 3 is made current so the test can check that selecting a projectile leaves the
        // current object alone.
        CurrObj = Object[3];
        CurrObjValues = Object[3]->Values;
    }
};

// Gathers the eight cached values in the order the cases list them.
std::array<int32_t, 8> Cache()
{
    return {Object_MainBounds[0], Object_MainBounds[1], Object_MainBounds[2], Object_MainBounds[3],
            Object_TileBounds[0], Object_TileBounds[1], Object_Midpoint_X, Object_Midpoint_Y};
}

TEST(ProjectileSelection, EachSourceSelectsTheObjectAndCachesItsFrameBounds)
{
    struct Form {
        const char *name;
        InstructionHandler handler;
        int32_t word;
        void (*place)(int32_t handle);
    };
    // Each form puts the handle where its handler reads it, at the index given by the record's
    // word.
    const Form forms[] = {
        {"register", Func_Set_CurrProjectile_Reg, 300, [](int32_t h) { Registers[300] = h; }},
        {"slot-1 player", Func_Set_CurrProjectile_Chr, 40, [](int32_t h) { Players[0].Constants[40] = h; }},
        {"slot-1 object", Func_Set_CurrProjectile_Obj, 5, [](int32_t h) { Object[0]->Values[5] = h; }},
    };
    struct Case {
        int32_t flags;
        int16_t frame;
        std::array<int32_t, 8> cache;
    };
    // Flag 1 takes the mirrored X pair and flag 2 the flipped Y pair. Tile bounds are the X bounds
    // pulled in by one (-6, 2 gives -5, 1), and the midpoint is the halved sums ((-6+2)/2 = -2,
    // (-10+4)/2 = -3). Frame 2 is not in the set, so every cached value is 0.
    const Case cases[] = {
        {0, 1, {-6, 2, -10, 4, -5, 1, -2, -3}},
        {1, 1, {-3, 5, -10, 4, -2, 4, 1, -3}},
        {2, 1, {-6, 2, -5, 9, -5, 1, -2, 2}},
        {3, 1, {-3, 5, -5, 9, -2, 4, 1, 2}},
        {0, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Form &f : forms)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(f.name) + " flags " + std::to_string(c.flags) + " frame " +
                         std::to_string(c.frame));
            SelectWorld w;
            w.projectile->Values[ObjValue_Flags] = c.flags;
            w.projectile->Ani_Scripts.Frames[0] = c.frame;
            f.place(ScriptWorld::Handle(w.projectile));
            // A stale value, so the all-zero case shows the cache is rewritten rather than left as
            // it was.
            Object_MainBounds[0] = 77;
            ScriptWorld::Run(f.handler, {1219, f.word});
            EXPECT_EQ(ProjectileObject, w.projectile);
            EXPECT_EQ(Cache(), c.cache);
            EXPECT_EQ(CurrObj, Object[3]) << "the current object stays";
            EXPECT_EQ(CurrObjValues, Object[3]->Values);
        }
}

TEST(ProjectileSelectionDeathTest, AHandleOfNoLiveObjectStopsTheScript)
{
    EXPECT_EXIT(
        {
            SelectWorld w;
            w.projectile->Values[ObjValue_Type] = 0;
            Registers[300] = ScriptWorld::Handle(w.projectile);
            ScriptWorld::Run(Func_Set_CurrProjectile_Reg, {1219, 300});
        },
        testing::ExitedWithCode(1),
        Fault(std::to_string(int32_t(OBJECT_HANDLE_TAG | 2)) + " is not the handle of a live object"));
}

} // namespace
