// The player-object collision pass over hand-listed objects with recording callbacks.
#include "brask/brask.h"
#include "CommonIO/CommonIO.h"
#include "collision_fixture.h"
#include "handbuilt.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What a callback saw of the current player. The tag of an object is its value 5.
struct Sighting {
    int32_t tag;
    int32_t area;
    int32_t left, right, top, bottom, mid_x, mid_y, x, y;
    std::vector<HitBox> attack, hurt;
    const HitBox *attack_list;
};
std::vector<Sighting> Sightings;
// "c<tag>" for a callback, "s<tag>" for the collision script of type 1 and 3, "t<tag>" for type 2's.
std::vector<std::string> Seen;
// What a test adds to every callback, after it has been recorded.
std::function<void()> Then;

int32_t Tag()
{
    return CurrObjValues[ObjValue_Argument];
}

void Record_Callback()
{
    const PlayerSlot &p = *CurrPlayer_Ptr;
    EXPECT_EQ(CurrObjValues, CurrObj->Values);
    Sightings.push_back(Sighting{Tag(), p.Vars[Player_Collision_Area], p.World_Left, p.World_Right, p.World_Top,
                                 p.World_Bottom, p.World_Mid_X, p.World_Mid_Y, p.World_X, p.World_Y,
                                 std::vector<HitBox>(p.Attack, p.Attack + p.Num_Attack),
                                 std::vector<HitBox>(p.Hurt, p.Hurt + p.Num_Hurt), p.Attack});
    Seen.push_back("c" + std::to_string(Tag()));
    if (Then)
        Then();
}

constexpr int32_t TRACE = 1000;
void Trace_Script()
{
    EXPECT_EQ(CurrFuncStruct, &CollideObject);
    Seen.push_back((ThisFunc[1] ? "t" : "s") + std::to_string(Tag()));
}

std::string Seen_Text()
{
    return Joined(Seen);
}

// Player 0 at (100, 200) with the sensor box (-8, 8, -16, 16) is current; types 1-3 record their
// callbacks, types 1 and 3 run the script tracing "s", type 2 the one tracing "t". Wrap size 1000 x
// 500 in view 0, 2000 x 700 in view 1.
struct CollisionWorld {
    ScriptWorld world{0};
    HandBuiltFunctions scripts;
    std::vector<BoxFrame> box_frames;
    std::vector<SpriteFrame> frames;
    uint32_t used = 0;

    CollisionWorld()
    {
        Sightings.clear();
        Seen.clear();
        Then = nullptr;
        // Cases of one test build a world each.
        for (auto &view : NumCollisionObjects)
            for (uint16_t &count : view)
                count = 0;
        Play_Type = 0;
        Resize_Object_Types(4);
        for (uint32_t t = 1; t < 4; t++)
            EnemyDefs[t].Collision_Callback = Record_Callback;
        EnemyDefs[2].Collision_Script = 1;
        GameFuncs[TRACE] = Trace_Script;
        scripts.Add("s", {{TRACE, 0}});
        scripts.Add("t", {{TRACE, 1}});
        scripts.Attach(CollideObject, GameFuncs.data());
        Registers[REG_WRAP_WIDTH_P0] = 1000;
        Registers[REG_WRAP_HEIGHT_P0] = 500;
        Registers[REG_WRAP_WIDTH_P0 + 1] = 2000;
        Registers[REG_WRAP_HEIGHT_P0 + 1] = 700;
        for (PlayerSlot &p : Players) {
            p.Vars[Player_X_Pos] = 100;
            p.Vars[Player_Y_Pos] = 200;
            p.Box_Left = -8, p.Box_Right = 8, p.Box_Top = -16, p.Box_Bottom = 16;
            p.Box_Mid_X = 0, p.Box_Mid_Y = 0;
        }
        Make_Player_Current(0);
    }
    ~CollisionWorld()
    {
        Then = nullptr;
        CollideObject.FunctionList = nullptr;
        CollideObject.FunctionCount = 0;
        for (PlayerSlot &p : Players) {
            p.Frames = nullptr;
            p.Num_Frames = 0;
        }
    }

    // An object of the type with the tag, listed in the view's list of the area.
    ObjectRecord *List(uint32_t view, uint32_t area, int32_t type, int32_t tag)
    {
        return List_Object(used, view, area, type, tag);
    }

    // Gives player 0 these frames, then animation slots showing the frames listed (-1: a free slot
    // showing frame 0).
    void Show(std::vector<BoxFrame> given, std::initializer_list<int16_t> slots)
    {
        box_frames = std::move(given);
        frames.clear();
        for (BoxFrame &f : box_frames)
            frames.push_back(f.Frame());
        PlayerSlot &p = Players[0];
        p.Frames = frames.data();
        p.Num_Frames = uint16_t(frames.size());
        Curr_Animation = &p.Ani_Scripts;
        p.Ani_Scripts.FunctionCount = 8;
        while (p.Ani_Scripts.SlotCount < slots.size())
            Ani_GrowFuncStruct();
        uint32_t s = 0;
        for (int16_t frame : slots) {
            p.Ani_Scripts.SlotFunctions[s] = frame < 0 ? FREE_SLOT : uint16_t(s);
            p.Ani_Scripts.Frames[s++] = frame < 0 ? 0 : frame;
        }
    }
};

void Expect_Box(const HitBox &got, int32_t left, int32_t right, int32_t top, int32_t bottom, const char *what)
{
    EXPECT_EQ(got.Left, left) << what;
    EXPECT_EQ(got.Right, right) << what;
    EXPECT_EQ(got.Top, top) << what;
    EXPECT_EQ(got.Bottom, bottom) << what;
}

// The player's world fields and boxes, shifted into every area in turn: the object of area a sees
// them moved by ((1 - column) x W, (1 - row) x H); afterwards they stand where they started.
TEST(PlayerCollisions, EveryAreaInItsOrderWithItsShift)
{
    CollisionWorld w;
    w.Show({BoxFrame({{-3, 3, -4, 4}}, {{-1, 1, -2, 2}})}, {0});
    for (int32_t area = 0; area < 9; area++)
        w.List(0, uint32_t(area), 1, area);
    ObjectRecord *kept = Object[100];
    CurrObj = kept;
    CurrObjValues = kept->Values;

    Player_Collisions();

    EXPECT_EQ(Seen_Text(), "c4 s4 c3 s3 c5 s5 c2 s2 c1 s1 c0 s0 c6 s6 c7 s7 c8 s8");
    ASSERT_EQ(Sightings.size(), 9u);
    for (const Sighting &s : Sightings) {
        const int32_t dx = (1 - s.tag % 3) * 1000, dy = (1 - s.tag / 3) * 500;
        SCOPED_TRACE("area " + std::to_string(s.tag));
        EXPECT_EQ(s.area, s.tag);
        EXPECT_EQ(s.left, 92 + dx);
        EXPECT_EQ(s.right, 108 + dx);
        EXPECT_EQ(s.mid_x, 100 + dx);
        EXPECT_EQ(s.x, 100 + dx);
        EXPECT_EQ(s.top, 184 + dy);
        EXPECT_EQ(s.bottom, 216 + dy);
        EXPECT_EQ(s.mid_y, 200 + dy);
        EXPECT_EQ(s.y, 200 + dy);
        ASSERT_EQ(s.attack.size(), 1u);
        ASSERT_EQ(s.hurt.size(), 1u);
        Expect_Box(s.attack[0], 97 + dx, 103 + dx, 196 + dy, 204 + dy, "attack");
        Expect_Box(s.hurt[0], 99 + dx, 101 + dx, 198 + dy, 202 + dy, "hurt");
    }
    const PlayerSlot &p = Players[0];
    EXPECT_EQ(p.Vars[Player_Collision_Area], 4);
    EXPECT_EQ(p.World_Left, 92);
    EXPECT_EQ(p.World_Bottom, 216);
    EXPECT_EQ(p.World_Mid_X, 100);
    EXPECT_EQ(p.World_Y, 200);
    EXPECT_EQ(p.Attack, nullptr);
    EXPECT_EQ(p.Num_Attack, 0);
    EXPECT_EQ(p.Num_Hurt, 0);
    EXPECT_EQ(CurrObj, kept);
    EXPECT_EQ(CurrObjValues, kept->Values);
    EXPECT_EQ(CurrFuncStruct, &CollideObject);
}

// View 1 and its wrap size only for player 1 in split screen.
TEST(PlayerCollisions, TheViewIsOneOnlyForPlayerOneInSplitScreen)
{
    struct Case {
        uint8_t play_type;
        uint32_t player;
        int32_t tag, shift;
    };
    const Case cases[] = {{2, 1, 11, 2000}, {0, 1, 10, 1000}, {1, 1, 10, 1000}, {2, 0, 10, 1000}};
    for (const Case &c : cases) {
        CollisionWorld w;
        Play_Type = c.play_type;
        w.List(0, 3, 1, 10);
        w.List(1, 3, 1, 11);
        Make_Player_Current(c.player);
        Player_Collisions();
        SCOPED_TRACE("play type " + std::to_string(c.play_type) + ", player " + std::to_string(c.player));
        ASSERT_EQ(Sightings.size(), 1u);
        EXPECT_EQ(Sightings[0].tag, c.tag);
        EXPECT_EQ(Sightings[0].x, 100 + c.shift);
        EXPECT_EQ(Players[c.player].Vars[Player_Collision_Area], 4);
    }
}

// Wrap sizes at the 32-bit limits wrap, and the last step still gives back the fields exactly.
TEST(PlayerCollisions, WrapSizesAtTheLimitsWrapAndUndoExactly)
{
    CollisionWorld w;
    Registers[REG_WRAP_WIDTH_P0] = INT32_MAX;
    Registers[REG_WRAP_HEIGHT_P0] = INT32_MIN;
    w.Show({BoxFrame({{-3, 3, -4, 4}}, {})}, {0});
    w.List(0, 3, 1, 3);
    w.List(0, 8, 1, 8);
    Player_Collisions();
    ASSERT_EQ(Sightings.size(), 2u);
    EXPECT_EQ(Sightings[0].x, int32_t(100u + uint32_t(INT32_MAX)));
    EXPECT_EQ(Sightings[1].x, int32_t(100u - uint32_t(INT32_MAX)));
    EXPECT_EQ(Sightings[1].y, int32_t(200u + 0x80000000u));
    const PlayerSlot &p = Players[0];
    EXPECT_EQ(p.World_Left, 92);
    EXPECT_EQ(p.World_Right, 108);
    EXPECT_EQ(p.World_Top, 184);
    EXPECT_EQ(p.World_Bottom, 216);
    EXPECT_EQ(p.World_X, 100);
    EXPECT_EQ(p.World_Y, 200);
}

// Every running slot's frame adds its boxes in slot order, left and right from the turned copy
// when mirrored, top and bottom from it when flipped; a free slot and a frame out of range add none.
TEST(PlayerCollisions, BoxesOfEveryRunningSlotTurnedPerAxis)
{
    struct Case {
        int32_t x_dir, invert_mirror, y_dir, invert_flip;
        int32_t dx, dy;   // 100 where the axis comes from the turned copy
    };
    const Case cases[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 100, 0}, {1, 1, 0, 0, 0, 0},
                          {0, 0, 1, 0, 0, 100}, {0, 0, 0, 1, 0, 100}, {0, 1, 1, 0, 100, 100}};
    for (const Case &c : cases) {
        CollisionWorld w;
        w.Show({BoxFrame({{-10, -5, -20, -15}, {5, 10, 15, 20}}, {{-1, 1, -2, 2}}), BoxFrame({{30, 31, 32, 33}}, {})},
               {0, -1, 1, 7});
        int32_t *vars = Players[0].Vars;
        vars[Player_X_Dir] = c.x_dir;
        vars[Player_InvertMirror] = c.invert_mirror;
        vars[Player_Y_Dir] = c.y_dir;
        vars[Player_InvertFlip] = c.invert_flip;
        w.List(0, 4, 1, 1);
        Player_Collisions();
        SCOPED_TRACE("mirror " + std::to_string(c.dx) + ", flip " + std::to_string(c.dy));
        ASSERT_EQ(Sightings.size(), 1u);
        const Sighting &s = Sightings[0];
        ASSERT_EQ(s.attack.size(), 3u);
        ASSERT_EQ(s.hurt.size(), 1u);
        Expect_Box(s.attack[0], 90 + c.dx, 95 + c.dx, 180 + c.dy, 185 + c.dy, "attack 0");
        Expect_Box(s.attack[1], 105 + c.dx, 110 + c.dx, 215 + c.dy, 220 + c.dy, "attack 1");
        Expect_Box(s.attack[2], 130 + c.dx, 131 + c.dx, 232 + c.dy, 233 + c.dy, "attack 2 (second running slot)");
        Expect_Box(s.hurt[0], 99 + c.dx, 101 + c.dx, 198 + c.dy, 202 + c.dy, "hurt");
    }
}

// The counts are bytes: boxes past 255 are left out, the first ones kept in slot order.
TEST(PlayerCollisions, AtMost255BoxesOfEachKind)
{
    CollisionWorld w;
    std::vector<std::array<int32_t, 4>> many;
    for (int32_t k = 0; k < 200; k++)
        many.push_back({k, k, 0, 0});
    w.Show({BoxFrame(many, many), BoxFrame(many, {})}, {0, 1});
    w.List(0, 4, 1, 1);
    Player_Collisions();
    ASSERT_EQ(Sightings.size(), 1u);
    const Sighting &s = Sightings[0];
    ASSERT_EQ(s.attack.size(), 255u);
    EXPECT_EQ(s.hurt.size(), 200u);
    EXPECT_EQ(s.attack[199].Left, 100 + 199);
    EXPECT_EQ(s.attack[200].Left, 100 + 0);
    EXPECT_EQ(s.attack[254].Left, 100 + 54);
}

// Without a running slot or a frame there are no boxes; the world box still takes part. Without a
// current player, or before the players have values, the pass does nothing.
TEST(PlayerCollisions, NoBoxesWithoutFramesAndNothingWithoutAPlayer)
{
    {
        CollisionWorld w;
        w.Show({}, {0});
        w.List(0, 4, 1, 1);
        Player_Collisions();
        ASSERT_EQ(Sightings.size(), 1u);
        EXPECT_TRUE(Sightings[0].attack.empty());
        EXPECT_TRUE(Sightings[0].hurt.empty());
        EXPECT_EQ(Sightings[0].right, 108);
    }
    {
        CollisionWorld w;
        w.List(0, 4, 1, 1);
        CurrPlayer_Ptr = nullptr;
        Player_Collisions();
        EXPECT_TRUE(Sightings.empty());
    }
}

// An object is visited only while its value 0 names an ordinary loaded type; its script runs only
// while it still does after the callback, and then the script of the type it names now.
TEST(PlayerCollisions, OnlyOrdinaryTypesCollideAndTheTypeIsReadAgain)
{
    CollisionWorld w;
    w.List(0, 4, 1, 1);     // kills itself
    w.List(0, 4, 2, 2);     // becomes a tile plane
    w.List(0, 4, 3, 3);
    w.List(0, 4, 9996, 4);  // special codes, negative, unloaded and dead codes are skipped
    w.List(0, 4, -1, 5);
    w.List(0, 4, 4, 6);
    w.List(0, 4, 0, 7);
    w.List(0, 4, 1, 8);     // becomes type 2
    w.List(0, 4, 1, 9);     // becomes negative
    Then = [] {
        const int32_t after[10] = {0, 0, 9999, 0, 0, 0, 0, 0, 2, -5};
        if (after[Tag()])
            CurrObjValues[ObjValue_Type] = after[Tag()];
        if (Tag() == 1)
            CurrObjValues[ObjValue_Type] = 0;
    };
    Player_Collisions();
    EXPECT_EQ(Seen_Text(), "c1 c2 c3 s3 c8 t8 c9");
}

// The count of a list is read again after every object: one filed by a callback is met too.
TEST(PlayerCollisions, AnObjectListedDuringThePassIsMet)
{
    CollisionWorld w;
    w.List(0, 4, 1, 1);
    Then = [&w] {
        if (Tag() == 1)
            w.List(0, 4, 3, 2);
    };
    Player_Collisions();
    EXPECT_EQ(Seen_Text(), "c1 s1 c2 s2");
}

// A callback that moves a world field moves it for the later areas; the last step then puts the
// fields back by the wrap size, from where they stand.
TEST(PlayerCollisions, AFieldMovedByAHandlerStaysMoved)
{
    CollisionWorld w;
    w.List(0, 4, 1, 1);
    w.List(0, 3, 1, 2);
    Then = [] {
        if (Tag() == 1)
            CurrPlayer_Ptr->World_Left += 7;
    };
    Player_Collisions();
    ASSERT_EQ(Sightings.size(), 2u);
    EXPECT_EQ(Sightings[1].left, 92 + 7 + 1000);
    EXPECT_EQ(Sightings[1].right, 108 + 1000);
    EXPECT_EQ(Players[0].World_Left, 92 + 7);
    EXPECT_EQ(Players[0].Vars[Player_Collision_Area], 4);
}

// A pass started by a callback for the same player has lists of its own; the outer pass goes on
// with its lists as they were, and after both the slot has none.
TEST(PlayerCollisions, ANestedPassKeepsTheOuterLists)
{
    CollisionWorld w;
    w.Show({BoxFrame({{-3, 3, -4, 4}, {1, 2, 3, 4}}, {{-1, 1, -2, 2}})}, {0});
    w.List(0, 4, 1, 1);
    w.List(0, 3, 1, 2);
    bool nested = false;
    const HitBox *inner_list = nullptr;
    Then = [&] {
        if (Tag() != 1 || nested)
            return;
        nested = true;
        const PlayerSlot &p = Players[0];
        const HitBox *outer = p.Attack;
        Player_Collisions();
        inner_list = Sightings[1].attack_list;
        EXPECT_EQ(p.Attack, outer);
        EXPECT_EQ(p.Num_Attack, 2);
        EXPECT_EQ(p.Num_Hurt, 1);
    };
    Player_Collisions();
    // Outer 1, inner 1 and 2, outer 2.
    ASSERT_EQ(Sightings.size(), 4u);
    EXPECT_NE(inner_list, Sightings[0].attack_list);
    EXPECT_EQ(Sightings[3].attack_list, Sightings[0].attack_list);
    ASSERT_EQ(Sightings[3].attack.size(), 2u);
    Expect_Box(Sightings[3].attack[1], 101 + 1000, 102 + 1000, 203, 204, "outer attack 1 in area 3");
    EXPECT_EQ(Players[0].Attack, nullptr);
    EXPECT_EQ(Players[0].Num_Attack, 0);
}

} // namespace
