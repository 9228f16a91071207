#include "base/sys.h"
#include "fast_paths.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <span>
#include <vector>

namespace {

using W = ScriptWorld;

// `check()` with the set of the other side's boxes in lanes of eight (AVX2) and of four.
void On_Each_Contact_Path(const std::function<void()> &check)
{
    const bool wide = Contact_Wide_Steps;
    On_Each_Fast_Path({{"lanes of eight", SysCpuHasAvx2(), [] { Contact_Wide_Steps = true; }},
                       {"lanes of four", true, [] { Contact_Wide_Steps = false; }}},
                      check, [wide] { Contact_Wide_Steps = wide; });
}

// Frame 0: main box -8..8 x -8..8 as stored, -6..10 x -4..12 turned; one attack box 0..4 x 0..4
// (turned -4..0 x -4..0); two hurt boxes, the second -2..2 x -2..2 in both forms.
// Frame 1: main box -1..1 x -1..1; one attack box 20..24 x 0..4 in both forms; no hurt boxes.
int32_t Attack0[1][4] = {{0, 4, 0, 4}};
int32_t Attack0_Turned[1][4] = {{-4, 0, -4, 0}};
int32_t Hurt0[2][4] = {{500, 501, 500, 501}, {-2, 2, -2, 2}};
int32_t Attack1[1][4] = {{20, 24, 0, 4}};

// The current object (object 1, type 1) at (100, 100) showing frames of set 0 in up to two
// animation slots; the current player's and the projectile's (object 3) boxes set by the tests; a
// running slot to jump in (its index starts at 5, every If jumps to 9).
struct ContactWorld {
    W world;
    std::array<SpriteFrame, 2> frames{};
    uint16_t functions[1] = {0};
    uint16_t instructions[1] = {5};
    FuncStruct fs;

    ContactWorld()
    {
        SpriteFrame &f0 = frames[0], &f1 = frames[1];
        const int32_t plain[4] = {-8, 8, -8, 8}, turned[4] = {-6, 10, -4, 12}, small[4] = {-1, 1, -1, 1};
        for (int i = 0; i < 4; i++) {
            f0.Main_Bound[i] = plain[i];
            f0.Main_Bound_Mirrored[i] = turned[i];
            f1.Main_Bound[i] = f1.Main_Bound_Mirrored[i] = small[i];
        }
        f0.Num_Attack = 1;
        f0.Attack_Boxes = Attack0;
        f0.Attack_Boxes_Mirrored = Attack0_Turned;
        f0.Num_Hurt = 2;
        f0.Hurt_Boxes = f0.Hurt_Boxes_Mirrored = Hurt0;
        f1.Num_Attack = 1;
        f1.Attack_Boxes = f1.Attack_Boxes_Mirrored = Attack1;
        Resize_Object_Types(2);
        Give_Sprite_Sets(EnemyDefs[1], {std::span<SpriteFrame>(frames)});
        for (uint32_t i = 0; i < 4; i++)
            Resize_Object_Values(*Object[i], 32);
        CurrObj = Object[1];
        CurrObjValues = CurrObj->Values;
        ProjectileObject = Object[3];
        Slots(*CurrObj, {0, -1});
        Place(100, 100, 0);
        Make_Player_Current(0);
        Player_Box(0, 0, 0, 0);
        fs.SlotFunctions = functions;
        fs.SlotInstructions = instructions;
        fs.SlotCount = 1;
        CurrFuncStruct = &fs;
        CurrFuncID = 0;
    }
    ~ContactWorld()
    {
        CurrFuncStruct = nullptr;
        ProjectileObject = nullptr;
        Object_Attack = Object_Hurt = nullptr;
        Object_NumAttack = Object_NumHurt = 0;
        for (PlayerSlot &p : Players) {
            p.Attack = p.Hurt = nullptr;
            p.Num_Attack = p.Num_Hurt = 0;
        }
        Resize_Object_Types(0);
    }

    // Two animation slots showing these frames; a frame of -1 leaves its slot free (showing 0).
    static void Slots(ObjectRecord &o, std::array<int16_t, 2> shown)
    {
        Curr_Animation = &o.Ani_Scripts;
        Ani_ResizeFuncStruct(2);
        o.Ani_Scripts.FunctionCount = 1;
        for (uint32_t s = 0; s < 2; s++) {
            o.Ani_Scripts.SlotFunctions[s] = shown[s] < 0 ? 0xFFFF : 0;
            o.Ani_Scripts.Frames[s] = shown[s] < 0 ? 0 : shown[s];
            o.Ani_Scripts.XOffsets[s] = o.Ani_Scripts.YOffsets[s] = NO_OFFSET;
        }
    }

    static void Place(int32_t x, int32_t y, int32_t flags)
    {
        CurrObj->Values[ObjValue_X_Pos] = x;
        CurrObj->Values[ObjValue_Y_Pos] = y;
        CurrObj->Values[ObjValue_Flags] = flags;
    }

    static void Player_Box(int32_t l, int32_t r, int32_t t, int32_t b)
    {
        PlayerSlot &p = Players[0];
        p.World_Left = l;
        p.World_Right = r;
        p.World_Top = t;
        p.World_Bottom = b;
    }

    // Runs an If handler with words 1 and 2; true when the script went on into the block.
    bool Goes_On(InstructionHandler handler, int32_t w1, int32_t w2)
    {
        instructions[0] = 5;
        W::Run(handler, {0, w1, w2, 9});
        EXPECT_TRUE(instructions[0] == 5 || instructions[0] == 9) << instructions[0];
        return instructions[0] == 5;
    }
};

// ---------------------------------------------------------------------------
// Collide.
// ---------------------------------------------------------------------------

TEST(ObjectCollide, BoxesThatOnlyShareAnEdgeDoNotOverlap)
{
    ContactWorld w;
    w.Player_Box(80, 92, 95, 105);
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
    w.Player_Box(80, 93, 95, 105);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
    w.Player_Box(80, 93, 108, 120); // below the object's bottom edge
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
}

// Each axis takes box 1 when turned on it: the touch of a side shows which edge was taken.
TEST(ObjectCollide, MirrorAndFlipChooseTheBoxPerAxis)
{
    struct Case {
        int32_t flags, left, top;
    } cases[] = {{0, 92, 92}, {1, 94, 92}, {2, 92, 96}, {3, 94, 96}};
    ContactWorld w;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        w.Place(100, 100, c.flags);
        w.Player_Box(0, c.left, 0, 200);
        EXPECT_TRUE(w.Goes_On(Func_If_Player_Touch_Object, 0, 1));
        w.Player_Box(0, 200, 0, c.top);
        EXPECT_TRUE(w.Goes_On(Func_If_Player_Touch_Object, 2, 1));
    }
}

TEST(ObjectCollide, TheMainBoxIsSlotZerosFrameAndTheListsOnlyRunningSlots)
{
    ContactWorld w;
    ContactWorld::Slots(*CurrObj, {-1, 1}); // slot 0 free (frame 0), slot 1 runs frame 1
    w.Player_Box(80, 93, 95, 105);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
    // Slot 1's attack box lies at 120..124 x 100..104; slot 0's (100..104) does not count.
    w.Player_Box(101, 103, 101, 103);
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 1));
    w.Player_Box(121, 123, 101, 103);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Player, 0, 1));
    // Both running: slot 0's attack box counts too.
    ContactWorld::Slots(*CurrObj, {0, 1});
    w.Player_Box(101, 103, 101, 103);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Player, 0, 1));
}

TEST(ObjectCollide, EveryBoxOfBothListsIsTried)
{
    ContactWorld w;
    HitBox hurt[2] = {{0, 1, 0, 1}, {99, 101, 99, 101}};
    Players[0].Hurt = hurt;
    Players[0].Num_Hurt = 2;
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Player, 2, 2)); // the object's second hurt box
    Players[0].Num_Hurt = 1;
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 2, 2));
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 3, 0)); // an empty set
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 7));
}

TEST(ObjectCollide, TheProjectilesBoxesAreThoseOfItsPass)
{
    ContactWorld w;
    ProjectileBox hurt[1] = {{99, 101, 99, 101}};
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Projectile, 2, 2)); // no hurt boxes
    Object_Hurt = hurt;
    Object_NumHurt = 1;
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Projectile, 2, 2));
    const int32_t main[4] = {80, 93, 95, 105};
    std::copy(main, main + 4, Object_MBounds);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Projectile, 0, 0));
    Object_MBounds[1] = 92;
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Projectile, 0, 0));
}

// The player's attack list against the object's attack box (0..4 x 0..4 at the object's place): the list's other boxes meet the object on one axis only. Lists of up
// to 32 boxes are compared in lanes of four or eight (the unused lanes of the last group must
// never count), longer ones box by box; both steps give the same results.
TEST(ObjectCollide, EveryBoxOfAnyLengthOfListIsCompared)
{
    struct Case {
        const char *name;
        uint32_t count, at; // the list's length and where `box` stands in it
        std::array<int32_t, 4> box;
        int32_t object_x, object_y;
        bool met;
    } cases[] = {
        {"one box", 1, 0, {101, 103, 101, 103}, 100, 100, true},
        {"the fourth of four", 4, 3, {101, 103, 101, 103}, 100, 100, true},
        {"the fifth of five", 5, 4, {101, 103, 101, 103}, 100, 100, true},
        {"the eighth of eight", 8, 7, {101, 103, 101, 103}, 100, 100, true},
        {"the ninth of nine", 9, 8, {101, 103, 101, 103}, 100, 100, true},
        {"the 16th of 16", 16, 15, {101, 103, 101, 103}, 100, 100, true},
        {"the 17th of 17", 17, 16, {101, 103, 101, 103}, 100, 100, true},
        {"the last of 32", 32, 31, {101, 103, 101, 103}, 100, 100, true},
        {"the last of 33", 33, 32, {101, 103, 101, 103}, 100, 100, true},
        {"the first of 33", 33, 0, {101, 103, 101, 103}, 100, 100, true},
        {"an edge shared, the ninth of nine", 9, 8, {104, 110, 100, 104}, 100, 100, false},
        {"an edge shared, the last of 33", 33, 32, {90, 100, 101, 103}, 100, 100, false},
        {"none of 31", 31, 0, {101, 103, 300, 310}, 100, 100, false},
        {"a box over every number", 3, 2, {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}, 100, 100, true},
        {"around the origin, unused lanes", 3, 2, {-20, -10, -20, -10}, -2, -2, false},
        {"around the origin, the third", 3, 2, {-3, -1, -3, -1}, -2, -2, true},
        {"at the right end, unused lanes", 3, 2, {0, 10, 101, 103}, INT32_MAX - 4, 100, false},
        {"at the right end, the third", 3, 2, {INT32_MAX - 1, INT32_MAX, 101, 103}, INT32_MAX - 4, 100, true},
    };
    ContactWorld w;
    std::vector<HitBox> list;
    On_Each_Contact_Path([&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // The other boxes: X across the object's box, Y far below it, and the reverse.
            list.assign(c.count, HitBox{});
            for (uint32_t i = 0; i < c.count; i++)
                list[i] = i % 2 ? HitBox{101, 103, 300, 310} : HitBox{300, 310, 101, 103};
            list[c.at] = {c.box[0], c.box[1], c.box[2], c.box[3]};
            Players[0].Attack = list.data();
            Players[0].Num_Attack = uint8_t(c.count);
            w.Place(c.object_x, c.object_y, 0);
            EXPECT_EQ(w.Goes_On(Func_If_Object_Collide_Player, 1, 1), c.met);
        }
    });
}

// Random lists of the object's attack boxes (1 to 9) against random lists of the player's (1 to
// 40, past the lanes of four, eight and 32 boxes, now and then up to 255), their boxes small and
// close together so that a pair meets about every other time, often only one: on every path the
// test goes on exactly when some pair overlaps.
TEST(ObjectCollide, RandomListsMeetWhereSomePairOverlaps)
{
    ContactWorld w;
    uint32_t random = 5;
    const auto below = [&](uint32_t n) {
        random = random * 1103515245u + 12345u;
        return int32_t((random >> 8) % n);
    };
    // A box of 1 to 4 pixels a side within 40 pixels of the origin.
    const auto box = [&] {
        const int32_t x = below(40), y = below(40);
        return std::array<int32_t, 4>{x, x + 1 + below(4), y, y + 1 + below(4)};
    };
    struct Lists {
        std::vector<std::array<int32_t, 4>> object; // about the object's place, 100, 100
        std::vector<HitBox> player;
        bool met;
    };
    std::vector<Lists> rounds(Test_Rounds(3000));
    for (Lists &l : rounds) {
        l.object.resize(1 + below(9));
        for (auto &b : l.object)
            b = box();
        l.player.resize(below(20) ? 1 + below(40) : 1 + below(255));
        for (HitBox &h : l.player) {
            const auto b = box();
            h = {100 + b[0], 100 + b[1], 100 + b[2], 100 + b[3]};
        }
        l.met = false;
        for (const auto &o : l.object)
            for (const HitBox &h : l.player)
                l.met |= 100 + o[0] < h.Right && h.Left < 100 + o[1] && 100 + o[2] < h.Bottom && h.Top < 100 + o[3];
    }
    On_Each_Contact_Path([&] {
        for (size_t k = 0; k < rounds.size(); k++) {
            Lists &l = rounds[k];
            w.frames[0].Attack_Boxes = w.frames[0].Attack_Boxes_Mirrored = (int32_t(*)[4])l.object.data();
            w.frames[0].Num_Attack = uint8_t(l.object.size());
            Players[0].Attack = l.player.data();
            Players[0].Num_Attack = uint8_t(l.player.size());
            ASSERT_EQ(w.Goes_On(Func_If_Object_Collide_Player, 1, 1), l.met)
                << "round " << k << ": " << l.object.size() << " boxes against " << l.player.size();
        }
    });
    w.frames[0].Attack_Boxes = Attack0;
    w.frames[0].Attack_Boxes_Mirrored = Attack0_Turned;
    w.frames[0].Num_Attack = 1;
}

// A frame the set does not have, or an object type without sets, gives no box: every main-box test
// is false.
TEST(ObjectCollide, AMissingFrameGivesNoBox)
{
    ContactWorld w;
    w.Player_Box(0, 200, 0, 200);
    ContactWorld::Slots(*CurrObj, {2, 2});
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 1));
    w.Player_Box(0, 92, 0, 200);
    EXPECT_FALSE(w.Goes_On(Func_If_Player_Touch_Object, 0, 1));
    ContactWorld::Slots(*CurrObj, {0, 0});
    CurrObj->Values[ObjValue_SprSet] = 1;
    EXPECT_FALSE(w.Goes_On(Func_If_Player_Touch_Object, 0, 1));
    CurrObj->Values[ObjValue_SprSet] = 0;
    EXPECT_TRUE(w.Goes_On(Func_If_Player_Touch_Object, 0, 1));
}

// The offset forms shift a slot's boxes by the value its offset byte names, as they are drawn.
TEST(ObjectCollide, TheOffsetFormsShiftBySlotValues)
{
    ContactWorld w;
    AniFuncStruct &a = CurrObj->Ani_Scripts;
    a.XOffsets[0] = 20;
    CurrObj->Values[20] = 6; // the main box lies at 98..114
    w.Player_Box(80, 93, 95, 105);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Offset_Collide_Player, 0, 0));
    w.Player_Box(108, 120, 95, 105);
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Offset_Collide_Player, 0, 0));
    // Mirrored: 94..110 shifted by -6 to 88..104.
    w.Place(100, 100, 1);
    w.Player_Box(80, 89, 95, 105);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Offset_Collide_Player, 0, 0));
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 0));
    // Attack boxes of the running slot: 100..104 shifted by 6 on both axes.
    w.Place(100, 100, 0);
    a.YOffsets[0] = 20;
    w.Player_Box(107, 109, 107, 109); // at 106..110 x 106..110
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Offset_Collide_Player, 0, 1));
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Collide_Player, 0, 1));
    // Byte 255 and a value the object lacks shift nothing.
    a.XOffsets[0] = NO_OFFSET;
    a.YOffsets[0] = 200;
    w.Player_Box(80, 93, 95, 105);
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Offset_Collide_Player, 0, 0));
    // The projectile form reads the projectile's boxes.
    ProjectileBox attack[1] = {{80, 93, 95, 105}};
    Object_Attack = attack;
    Object_NumAttack = 1;
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Offset_Collide_Projectile, 1, 0));
}

// ---------------------------------------------------------------------------
// Touch, impact and axis.
// ---------------------------------------------------------------------------

// The object's main box is 92..108 x 92..108.
TEST(ObjectTouch, SidesCountsAndAxesDecideTheResult)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        int32_t side;
        std::array<int32_t, 4> box; // the player's or projectile's main box
        int32_t x_count, y_count;
        bool result;
    } cases[] = {
        {"left", Func_If_Player_Touch_Object, 0, {80, 92, 100, 101}, 0, 0, true},
        {"left, apart", Func_If_Player_Touch_Object, 0, {80, 91, 100, 101}, 0, 0, false},
        {"right", Func_If_Player_Touch_Object, 1, {108, 120, 100, 101}, 0, 0, true},
        {"top", Func_If_Player_Touch_Object, 2, {100, 101, 80, 92}, 0, 0, true},
        {"bottom", Func_If_Player_Touch_Object, 3, {100, 101, 108, 120}, 0, 0, true},
        {"corner, left", Func_If_Player_Touch_Object, 0, {80, 92, 80, 92}, 0, 0, false},
        {"corner, top", Func_If_Player_Touch_Object, 2, {80, 92, 80, 92}, 0, 0, false},
        {"side 7", Func_If_Player_Touch_Object, 7, {80, 92, 100, 101}, 0, 0, false},
        {"projectile left", Func_If_Projectile_Touch_Object, 0, {80, 92, 100, 101}, 0, 0, true},
        {"impact 255", Func_If_Player_Impact_Object, 0, {80, 92, 100, 101}, 255, 0, false},
        {"impact 256", Func_If_Player_Impact_Object, 0, {80, 92, 100, 101}, 256, 0, true},
        {"impact right", Func_If_Player_Impact_Object, 1, {108, 120, 100, 101}, -256, 0, true},
        {"impact right, wrong way", Func_If_Player_Impact_Object, 1, {108, 120, 100, 101}, 256, 0, false},
        {"impact top", Func_If_Player_Impact_Object, 2, {100, 101, 80, 92}, 0, 300, true},
        {"impact bottom", Func_If_Player_Impact_Object, 3, {100, 101, 108, 120}, 0, -255, false},
        {"impact, no touch", Func_If_Player_Impact_Object, 0, {80, 91, 100, 101}, 256, 0, false},
        {"projectile impact", Func_If_Projectile_Impact_Object, 3, {100, 101, 108, 120}, 0, -256, true},
        {"axis X", Func_If_Player_Collision_Axis, 0, {}, 256, 0, true},
        {"axis X, 255", Func_If_Player_Collision_Axis, 0, {}, -255, 999, false},
        {"axis 1", Func_If_Player_Collision_Axis, 1, {}, 0, -256, true},
        {"axis 5 is Y", Func_If_Player_Collision_Axis, 5, {}, 999, 0, false},
        {"projectile axis", Func_If_Projectile_Collision_Axis, 1, {}, 0, 256, true},
    };
    ContactWorld w;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.Player_Box(c.box[0], c.box[1], c.box[2], c.box[3]);
        std::copy(c.box.begin(), c.box.end(), Object_MBounds);
        Players[0].Vars[Player_X_Count] = Object[3]->Values[17] = c.x_count;
        Players[0].Vars[Player_Y_Count] = Object[3]->Values[18] = c.y_count;
        EXPECT_EQ(w.Goes_On(c.handler, c.side, 1), c.result);
        EXPECT_EQ(w.Goes_On(c.handler, c.side, 0), !c.result);
    }
}

// ---------------------------------------------------------------------------
// On a screen.
// ---------------------------------------------------------------------------

TEST(ObjectRange, TheViewsAndTheirWrappedCopiesHoldTheObject)
{
    struct Case {
        const char *name;
        int32_t x, y;
        int32_t wrap;      // wrap width (on) in both views, 0 off
        uint8_t play_type; // 2: two views, the second at x 1000
        bool on;
    } cases[] = {
        {"right edge", 320, 10, 0, 0, true},      {"past the right", 321, 10, 0, 0, false},
        {"left of the view", -1, 10, 0, 0, false}, {"wrapped", 4000, 10, 4000, 0, true},
        {"wrapped back", -3900, 10, 4000, 0, true}, {"65536 is 0", 65536, 10, 0, 0, true},
        {"below", 10, 225, 0, 0, false},           {"second view", 5100, 10, 4000, 2, true},
        {"second view, one view", 5100, 10, 4000, 0, false},
    };
    ContactWorld w;
    ObjectRecord &o = *Object[2];
    LockedObject = &o;
    int32_t *r = Registers;
    r[REG_VIEW_WIDTH] = 320;
    r[REG_VIEW_HEIGHT] = 224;
    const uint8_t kept_play_type = Play_Type;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        r[REG_VIEW_X_P0] = 0;
        r[REG_VIEW_X_P1] = 1000;
        r[REG_VIEW_Y_P0] = r[REG_VIEW_Y_P1] = 0;
        r[REG_WRAP_X_ON_P0] = r[REG_WRAP_X_ON_P1] = c.wrap != 0;
        r[REG_WRAP_WIDTH_P0] = r[REG_WRAP_WIDTH_P1] = c.wrap;
        Play_Type = c.play_type;
        o.Values[ObjValue_X_Pos] = c.x;
        o.Values[ObjValue_Y_Pos] = c.y;
        EXPECT_EQ(w.Goes_On(Func_If_Object_Range, 0, 1), c.on);
    }
    Play_Type = kept_play_type;
    o.CollisionArea = 4;
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Range, 1, 1));
    o.CollisionArea = 255;
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Range, 1, 1));
    EXPECT_FALSE(w.Goes_On(Func_If_Object_Range, 2, 1));
    EXPECT_TRUE(w.Goes_On(Func_If_Object_Range, 2, 0));
}

// ---------------------------------------------------------------------------
// Missing parties.
// ---------------------------------------------------------------------------

TEST(ObjectContactDeathTest, MissingPartiesStopTheScript)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        void (*setup)();
        const char *message;
    } cases[] = {
        {"no object", Func_If_Object_Collide_Player, [] { CurrObj = nullptr; }, "There is no current object"},
        {"no player", Func_If_Player_Touch_Object, [] { CurrPlayer_Ptr = nullptr; }, "There is no current player"},
        {"no projectile", Func_If_Projectile_Collision_Axis, [] { ProjectileObject = nullptr; },
         "There is no projectile object"},
        {"empty lock", Func_If_Object_Range, [] { LockedObject = nullptr; }, "Object lock slot 1 is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ContactWorld w;
                c.setup();
                w.Goes_On(c.handler, 0, 1);
            },
            testing::ExitedWithCode(1), Fault(c.message));
    }
}

} // namespace
