// The projectile collision pass over hand-listed objects with recording callbacks and scripts, and
// the built-in enemy callback that decides a hit by boxes.
#include "objects/behaviours/behaviours.h"

#include "CommonIO/CommonIO.h"
#include "collision_fixture.h"
#include "fatal_pattern.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a callback saw of the projectile. The tag of an object is its value 5.
struct Sighting {
    int32_t tag;
    int32_t area;
    int32_t bounds[4];
    int32_t point_x, point_y, trans_x, trans_y;
    int32_t projectile_x, projectile_y;
    std::vector<ProjectileBox> attack, hurt;
};
std::vector<Sighting> Sightings;
// "c<tag>" for a callback, "s<tag>" for the projectile-collision script.
std::vector<std::string> Seen;
std::function<void()> Then;

int32_t Tag()
{
    return CurrObjValues[ObjValue_Argument];
}

void Record_Callback()
{
    EXPECT_EQ(CurrObjValues, CurrObj->Values);
    EXPECT_EQ(CurrFuncStruct, &PCollideObject);
    EXPECT_NE(CurrObj, ProjectileObject);
    const int32_t *p = ProjectileObject->Values;
    Sightings.push_back(Sighting{Tag(), Object_Collision_Area,
                                 {Object_MBounds[0], Object_MBounds[1], Object_MBounds[2], Object_MBounds[3]},
                                 Object_MPoint_X, Object_MPoint_Y, Object_Trans_X, Object_Trans_Y, p[1], p[2],
                                 std::vector<ProjectileBox>(Object_Attack, Object_Attack + Object_NumAttack),
                                 std::vector<ProjectileBox>(Object_Hurt, Object_Hurt + Object_NumHurt)});
    Seen.push_back("c" + std::to_string(Tag()));
    if (Then)
        Then();
}

constexpr int32_t TRACE = 1000;
void Trace_Script()
{
    EXPECT_EQ(CurrFuncStruct, &PCollideObject);
    Seen.push_back("s" + std::to_string(Tag()));
}

std::string Seen_Text()
{
    return Joined(Seen);
}

// The projectile is Object[0] of type 1 at (100, 200), bounds (-4, 4, -8, 8), midpoint (1, 2);
// its type shows frames of box sets given by Show. Types 2 and 3 record their callbacks, type 2
// also runs the tracing script; type 4 is an enemy (Obj_PCollide_Enemy) whose one frame has the
// attack box (-2, 2, -2, 2). Types 1 and 4 list animations {5, 6, 7}; the animation list has 8
// scripts. Wrap size 1000 x 500 in view 0, 2000 x 700 in view 1. Effects 0-31 are loaded.
struct ProjectileWorld {
    ScriptWorld world{0};
    HandBuiltFunctions scripts;
    std::vector<BoxFrame> box_frames;
    std::vector<SpriteFrame> frames;
    BoxFrame enemy_box{{{-2, 2, -2, 2}}, {}};
    std::array<SpriteFrame, 1> enemy_frames{};
    ObjectRecord *projectile = Object[0];
    uint32_t used = 1;

    ProjectileWorld()
    {
        Sightings.clear();
        Seen.clear();
        Then = nullptr;
        for (auto &view : NumCollisionObjects)
            for (uint16_t &count : view)
                count = 0;
        Sound_Filling().Clear();
        Sound_Effects.assign(32, SoundSample{});
        NumSFX = 32;
        Play_Type = 0;
        Resize_Object_Types(5);
        EnemyDefs[2].PCollision_Callback = Record_Callback;
        EnemyDefs[3].PCollision_Callback = Record_Callback;
        EnemyDefs[2].PCollision_Script = 0;
        EnemyDefs[3].PCollision_Script = 0xFFFF;
        EnemyDefs[4].PCollision_Callback = Obj_PCollide_Enemy;
        enemy_frames[0] = enemy_box.Frame();
        Give_Sprite_Sets(EnemyDefs[4], {enemy_frames});
        for (uint32_t t : {1u, 4u}) {
            EnemyDefs[t].Num_Animations = 3;
            EnemyDefs[t].Animations = Owned_Array<uint16_t>({5, 6, 7});
        }
        GameFuncs[TRACE] = Trace_Script;
        scripts.Add("s", {{TRACE}});
        scripts.Attach(PCollideObject, GameFuncs.data());
        Registers[REG_WRAP_WIDTH_P0] = 1000;
        Registers[REG_WRAP_HEIGHT_P0] = 500;
        Registers[REG_WRAP_WIDTH_P0 + 1] = 2000;
        Registers[REG_WRAP_HEIGHT_P0 + 1] = 700;
        projectile->Values[ObjValue_Type] = 1;
        projectile->Values[ObjValue_X_Pos] = 100;
        projectile->Values[ObjValue_Y_Pos] = 200;
        const int32_t bounds[4] = {-4, 4, -8, 8};
        std::copy(bounds, bounds + 4, Object_MainBounds);
        Object_Midpoint_X = 1;
        Object_Midpoint_Y = 2;
        ProjectileOnScreen = 0;
        ProjectileCollisionOffsetX = ProjectileCollisionOffsetY = 0;
        CurrObj = projectile;
        CurrObjValues = projectile->Values;
    }
    ~ProjectileWorld()
    {
        Then = nullptr;
        PCollideObject.FunctionList = nullptr;
        PCollideObject.FunctionCount = 0;
        Resize_Object_Types(0);
        Sound_Effects.clear();
        NumSFX = 0;
    }

    // An object of the type with the tag, listed in the view's list of the area.
    ObjectRecord *List(uint32_t view, uint32_t area, int32_t type, int32_t tag)
    {
        return List_Object(used, view, area, type, tag);
    }

    // Gives the object animation slots running script `s` and showing the frames listed (-1: a
    // free slot showing frame 0), in a scheduler of 8 scripts.
    static void Slots(ObjectRecord *o, std::initializer_list<int16_t> shown)
    {
        AniFuncStruct *const kept = Curr_Animation;
        Curr_Animation = &o->Ani_Scripts;
        o->Ani_Scripts.FunctionCount = 8;
        while (o->Ani_Scripts.SlotCount < shown.size())
            Ani_GrowFuncStruct();
        uint32_t s = 0;
        for (int16_t frame : shown) {
            o->Ani_Scripts.SlotFunctions[s] = frame < 0 ? FREE_SLOT : uint16_t(s);
            o->Ani_Scripts.Frames[s++] = frame < 0 ? 0 : frame;
        }
        Curr_Animation = kept;
    }

    // Gives the projectile's type these frames and the projectile slots showing the frames listed.
    void Show(std::vector<BoxFrame> given, std::initializer_list<int16_t> shown)
    {
        box_frames = std::move(given);
        frames.clear();
        for (BoxFrame &f : box_frames)
            frames.push_back(f.Frame());
        Give_Sprite_Sets(EnemyDefs[1], {frames});
        Slots(projectile, shown);
    }

    // Sound requests posted so far, in order.
    static std::vector<int32_t> Sounds()
    {
        const SoundBatch &b = Sound_Filling();
        return std::vector<int32_t>(b.Snd_Incoming, b.Snd_Incoming + b.Snd_NumIncoming);
    }
};

void Expect_Box(const ProjectileBox &got, int64_t left, int64_t right, int64_t top, int64_t bottom, const char *what)
{
    EXPECT_EQ(got.Left, left) << what;
    EXPECT_EQ(got.Right, right) << what;
    EXPECT_EQ(got.Top, top) << what;
    EXPECT_EQ(got.Bottom, bottom) << what;
}

// The geometry of each area as a table: an object filed in area a sees the projectile moved by
// (+W, 0, -W) by column and (+H, 0, -H) by row; areas are visited 4, 3, 5, 2, 1, 0, 6, 7, 8, and
// the projectile stands where it was afterwards, with every global as it was before.
TEST(ProjectileCollisions, EveryAreaInItsOrderWithItsDisplacement)
{
    struct Area {
        int32_t area, dx, dy;
    };
    const Area areas[] = {{0, 1000, 500}, {1, 0, 500},  {2, -1000, 500}, {3, 1000, 0},  {4, 0, 0},
                          {5, -1000, 0},  {6, 1000, -500}, {7, 0, -500}, {8, -1000, -500}};
    ProjectileWorld w;
    w.Show({BoxFrame({{-3, 3, -4, 4}}, {{-1, 1, -2, 2}})}, {0});
    for (const Area &a : areas)
        w.List(0, uint32_t(a.area), 2, a.area);
    Object_MPoint_X = 77;
    Object_Collision_Area = 6;

    Projectile_Collisions();

    EXPECT_EQ(Seen_Text(), "c4 s4 c3 s3 c5 s5 c2 s2 c1 s1 c0 s0 c6 s6 c7 s7 c8 s8");
    ASSERT_EQ(Sightings.size(), 9u);
    for (const Sighting &s : Sightings) {
        const Area &a = areas[s.tag];
        SCOPED_TRACE("area " + std::to_string(a.area));
        EXPECT_EQ(s.area, a.area);
        EXPECT_EQ(s.trans_x, 100 + a.dx);
        EXPECT_EQ(s.trans_y, 200 + a.dy);
        EXPECT_EQ(s.point_x, 101 + a.dx);
        EXPECT_EQ(s.point_y, 202 + a.dy);
        EXPECT_EQ(s.bounds[0], 96 + a.dx);
        EXPECT_EQ(s.bounds[1], 104 + a.dx);
        EXPECT_EQ(s.bounds[2], 192 + a.dy);
        EXPECT_EQ(s.bounds[3], 208 + a.dy);
        EXPECT_EQ(s.projectile_x, 100) << "the position itself is not displaced";
        ASSERT_EQ(s.attack.size(), 1u);
        ASSERT_EQ(s.hurt.size(), 1u);
        Expect_Box(s.attack[0], 97 + a.dx, 103 + a.dx, 196 + a.dy, 204 + a.dy, "attack");
        Expect_Box(s.hurt[0], 99 + a.dx, 101 + a.dx, 198 + a.dy, 202 + a.dy, "hurt");
    }
    EXPECT_EQ(w.projectile->Values[1], 100);
    EXPECT_EQ(w.projectile->Values[2], 200);
    EXPECT_EQ(ProjectileObject, nullptr);
    EXPECT_EQ(Object_Attack, nullptr);
    EXPECT_EQ(Object_NumAttack, 0);
    EXPECT_EQ(Object_NumHurt, 0);
    EXPECT_EQ(Object_MPoint_X, 77);
    EXPECT_EQ(Object_Collision_Area, 6);
    EXPECT_EQ(CurrObj, w.projectile);
    EXPECT_EQ(CurrObjValues, w.projectile->Values);
}

// The view test's view picks the lists and the wrap sizes; 255 is view 0 and becomes 0. The
// projectile is moved into the view by the offsets during the pass, and back afterwards.
TEST(ProjectileCollisions, TheViewPicksTheListsAndTheWrapSizes)
{
    struct Case {
        uint8_t on_screen;
        int32_t offset_x, offset_y;
        int32_t tag, width;
        uint8_t after;
    };
    const Case cases[] = {{1, -2000, 700, 11, 2000, 1}, {0, 1000, 0, 10, 1000, 0}, {255, 0, -500, 10, 1000, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.on_screen));
        ProjectileWorld w;
        w.List(0, 3, 2, 10);
        w.List(1, 3, 2, 11);
        ProjectileOnScreen = c.on_screen;
        ProjectileCollisionOffsetX = c.offset_x;
        ProjectileCollisionOffsetY = c.offset_y;
        Projectile_Collisions();
        ASSERT_EQ(Sightings.size(), 1u);
        EXPECT_EQ(Sightings[0].tag, c.tag);
        EXPECT_EQ(Sightings[0].projectile_x, 100 + c.offset_x);
        EXPECT_EQ(Sightings[0].projectile_y, 200 + c.offset_y);
        EXPECT_EQ(Sightings[0].trans_x, 100 + c.offset_x + c.width);
        EXPECT_EQ(ProjectileOnScreen, c.after);
        EXPECT_EQ(w.projectile->Values[1], 100);
        EXPECT_EQ(w.projectile->Values[2], 200);
    }
}

// The projectile in its own list is passed over; so are objects that name no loaded ordinary
// type. Candidates run in list order, callback then script, the count read again after each.
TEST(ProjectileCollisions, CandidatesInOrderSkippingItselfAndNonTypes)
{
    ProjectileWorld w;
    w.List(0, 4, 2, 1);
    CollisionObject[0][4][NumCollisionObjects[0][4]++] = w.projectile;
    w.List(0, 4, 3, 2);       // no script
    w.List(0, 4, 9999, 3);    // special, unloaded, negative and dead codes are skipped
    w.List(0, 4, 5, 4);
    w.List(0, 4, -1, 5);
    w.List(0, 4, 0, 6);
    w.List(0, 4, 2, 7);
    Then = [&w] {
        if (Tag() == 7)
            w.List(0, 4, 2, 8);
    };
    Projectile_Collisions();
    EXPECT_EQ(Seen_Text(), "c1 s1 c2 c7 s7 c8 s8");
}

// A callback that kills the projectile ends the pass: nothing further runs, not even its own
// script, and the projectile keeps the view shift. A candidate that kills itself skips its script.
TEST(ProjectileCollisions, AKillEndsThePassAndKeepsTheShift)
{
    ProjectileWorld w;
    w.List(0, 4, 2, 1);
    w.List(0, 4, 2, 2);
    w.List(0, 4, 2, 3);
    w.List(0, 3, 2, 4);
    ProjectileCollisionOffsetX = 1000;
    Then = [&w] {
        if (Tag() == 1)
            CurrObjValues[ObjValue_Type] = 0;
        if (Tag() == 2)
            w.projectile->Values[ObjValue_Type] = 0;
    };
    Projectile_Collisions();
    EXPECT_EQ(Seen_Text(), "c1 c2");
    EXPECT_EQ(w.projectile->Values[1], 1100);
    EXPECT_EQ(ProjectileObject, nullptr);
    EXPECT_EQ(Object_Hurt, nullptr);
    EXPECT_EQ(CurrObj, w.projectile);
}

// Boxes of every running slot in slot order, turned per axis by the projectile's flags; wrap sizes
// near the 32-bit limits move the boxes exactly in 64 bits.
TEST(ProjectileCollisions, BoxesOfEveryRunningSlotTurnedAndMovedExactly)
{
    ProjectileWorld w;
    w.Show({BoxFrame({{-10, -5, -20, -15}}, {{-1, 1, -2, 2}}), BoxFrame({{30, 31, 32, 33}}, {})}, {0, -1, 1, 9});
    w.projectile->Values[ObjValue_Flags] = 1;
    Registers[REG_WRAP_WIDTH_P0] = INT32_MAX;
    Registers[REG_WRAP_HEIGHT_P0] = INT32_MIN;
    w.List(0, 4, 2, 4);
    w.List(0, 6, 2, 6);
    Projectile_Collisions();
    ASSERT_EQ(Sightings.size(), 2u);
    const Sighting &plain = Sightings[0];
    ASSERT_EQ(plain.attack.size(), 2u);
    ASSERT_EQ(plain.hurt.size(), 1u);
    Expect_Box(plain.attack[0], 190, 195, 180, 185, "attack 0, mirrored");
    Expect_Box(plain.attack[1], 230, 231, 232, 233, "attack 1, second running slot");
    Expect_Box(plain.hurt[0], 199, 201, 198, 202, "hurt, mirrored");
    const Sighting &far = Sightings[1];
    const int64_t dx = INT32_MAX, dy = -int64_t(INT32_MIN);
    Expect_Box(far.hurt[0], 199 + dx, 201 + dx, 198 + dy, 202 + dy, "hurt in area 6");
    EXPECT_EQ(far.trans_x, int32_t(uint32_t(100 + dx)));
    EXPECT_EQ(w.projectile->Values[1], 100);
}

// A pass started from a collision script has lists of its own; the outer pass goes on with its
// geometry as it was.
TEST(ProjectileCollisions, ANestedPassKeepsTheOuterGeometry)
{
    ProjectileWorld w;
    w.Show({BoxFrame({}, {{-1, 1, -2, 2}})}, {0});
    ObjectRecord *inner = w.List(0, 4, 3, 1);
    w.List(0, 3, 3, 2);
    inner->Values[ObjValue_X_Pos] = 500;
    bool nested = false;
    Then = [&] {
        if (Tag() != 1 || nested)
            return;
        nested = true;
        ObjectRecord *const candidate = CurrObj;
        Projectile_Collisions();   // the candidate as the projectile
        EXPECT_EQ(ProjectileObject, w.projectile);
        EXPECT_EQ(Object_Trans_X, 100);
        EXPECT_EQ(Object_NumHurt, 1);
        EXPECT_EQ(CurrObj, candidate);
    };
    Projectile_Collisions();
    // Outer 1, inner sees the first projectile and 2, outer 2.
    EXPECT_EQ(Seen_Text(), "c1 c2 c2");
    ASSERT_EQ(Sightings.size(), 3u);
    EXPECT_EQ(Sightings[1].trans_x, 500 + 1000);
    EXPECT_EQ(Sightings[2].trans_x, 100 + 1000);
    ASSERT_EQ(Sightings[2].hurt.size(), 1u);
    Expect_Box(Sightings[2].hurt[0], 1099, 1101, 198, 202, "outer hurt in area 3");
    EXPECT_EQ(ProjectileObject, nullptr);
}

// The enemy callback: its attack boxes against the projectile's hurt boxes, strictly. A touch
// posts sound 20, stops every animation of the projectile and starts its type's third animation
// afresh in one slot, on every touch.
TEST(ProjectileCollisions, AnEnemyHitsByBoxesAndRestartsTheThirdAnimation)
{
    struct Case {
        const char *what;
        int32_t enemy_x, enemy_flags;
        bool hit;
    };
    // The projectile's hurt box is 99..101; the enemy's attack box -2..2 (turned 98..102).
    const Case cases[] = {
        {"overlap", 102, 0, true},
        {"edges meet", 103, 0, false},
        {"mirrored enemy reaches from far", 100 - 100, 1, true},
        {"flipped enemy misses on Y", 100, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProjectileWorld w;
        w.Show({BoxFrame({}, {{-1, 1, -2, 2}})}, {0, 0});
        w.projectile->Ani_Scripts.SlotInstructions[0] = 3;
        ObjectRecord *enemy = w.List(0, 4, 4, 1);
        ProjectileWorld::Slots(enemy, {0});
        enemy->Values[ObjValue_X_Pos] = c.enemy_x;
        enemy->Values[ObjValue_Y_Pos] = 200;
        enemy->Values[ObjValue_Flags] = c.enemy_flags;
        AniFuncStruct *const outside = &Object[50]->Ani_Scripts;
        Curr_Animation = outside;
        Projectile_Collisions();
        EXPECT_EQ(Curr_Animation, outside);
        const AniFuncStruct &a = w.projectile->Ani_Scripts;
        if (!c.hit) {
            EXPECT_TRUE(ProjectileWorld::Sounds().empty());
            EXPECT_EQ(a.SlotCount, 2);
            continue;
        }
        EXPECT_EQ(ProjectileWorld::Sounds(), std::vector<int32_t>{20});
        ASSERT_EQ(a.SlotCount, 1);
        EXPECT_EQ(a.SlotFunctions[0], 7);
        EXPECT_EQ(a.SlotInstructions[0], 0);
        EXPECT_EQ(a.Frames[0], 0);
        EXPECT_EQ(a.XOffsets[0], NO_OFFSET);
        EXPECT_EQ(a.DelaySteps[0], 0);
        // The same animation running on: the next touch starts it afresh.
        w.projectile->Ani_Scripts.SlotInstructions[0] = 4;
        w.projectile->Ani_Scripts.Frames[0] = 0;
        Projectile_Collisions();
        EXPECT_EQ(ProjectileWorld::Sounds(), (std::vector<int32_t>{20, 20}));
        EXPECT_EQ(a.SlotCount, 1);
        EXPECT_EQ(a.SlotInstructions[0], 0);
    }
}

// No hurt boxes, no hit; fewer than three animations (or the third not loaded): the sound and the
// stop, nothing started; an enemy without slots, or the projectile itself, does nothing.
TEST(ProjectileCollisions, EnemyEdgeCases)
{
    {
        ProjectileWorld w;
        w.Show({BoxFrame({{-9, 9, -9, 9}}, {})}, {0});
        ObjectRecord *enemy = w.List(0, 4, 4, 1);
        ProjectileWorld::Slots(enemy, {0});
        enemy->Values[ObjValue_X_Pos] = 100;
        enemy->Values[ObjValue_Y_Pos] = 200;
        Projectile_Collisions();
        EXPECT_TRUE(ProjectileWorld::Sounds().empty());
        EXPECT_EQ(w.projectile->Ani_Scripts.SlotCount, 1);
    }
    for (uint16_t animations : {2, 3}) {
        ProjectileWorld w;
        EnemyDefs[1].Num_Animations = animations;
        EnemyDefs[1].Animations[2] = 8;   // past the scheduler's 8 scripts when there are three
        w.Show({BoxFrame({}, {{-1, 1, -2, 2}})}, {0});
        ObjectRecord *enemy = w.List(0, 4, 4, 1);
        ProjectileWorld::Slots(enemy, {0});
        enemy->Values[ObjValue_X_Pos] = 100;
        enemy->Values[ObjValue_Y_Pos] = 200;
        Projectile_Collisions();
        EXPECT_EQ(ProjectileWorld::Sounds(), std::vector<int32_t>{20});
        EXPECT_EQ(w.projectile->Ani_Scripts.SlotCount, 0);
    }
    {
        ProjectileWorld w;
        w.Show({BoxFrame({}, {{-1, 1, -2, 2}})}, {0});
        ObjectRecord *enemy = w.List(0, 4, 4, 1);   // no slots
        enemy->Values[ObjValue_X_Pos] = 100;
        enemy->Values[ObjValue_Y_Pos] = 200;
        Projectile_Collisions();
        ProjectileObject = w.projectile;
        CurrObj = w.projectile;
        CurrObjValues = w.projectile->Values;
        Obj_PCollide_Enemy();
        EXPECT_TRUE(ProjectileWorld::Sounds().empty());
        ProjectileObject = nullptr;
    }
}

TEST(ProjectileCollisions, TheTablesHoldTheEnemyCallbackAfterEveryFill)
{
    Init_GObject_Funcs();
    EXPECT_EQ(PCollisionFuncs[1], Obj_PCollide_Enemy);
}

} // namespace
