// Player collision entries 1-3 and the enemy touch, called on a hand-placed object with player 0's
// world box set as the collision pass leaves it.
#include "objects/behaviours/behaviours.h"

#include "collision_fixture.h"
#include "brask/brask.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The player value the items raise: the last built-in variable, at index 9 + 38 of the block.
constexpr int32_t RAISED = 9 + 38;
constexpr int32_t ITEM_SOUND = 7;

// Player 0 is current with the world box (90, 110, 180, 220) on the ground. The object met is
// Object[1] of type 1 at (100, 200), its slot 0 showing frame 0 of its one set: bounds (-4, 4, -4,
// 4), turned (50, 60, 50, 60). Type 1 is an item: list 0 = {RAISED, 5, 999}, list 1 = {41, 42},
// sound ITEM_SOUND, follow-up type 2, whose spawn strings take parameters 0 and 1. Effects 0-31
// are loaded.
struct ItemWorld {
    ScriptWorld world{0};
    std::array<SpriteFrame, 1> frames{};
    ObjectRecord *item = Object[1];
    PlayerSlot &player = Players[0];

    ItemWorld()
    {
        Sound_Filling().Clear();
        Sound_Effects.assign(32, SoundSample{});
        NumSFX = 32;
        Resize_Object_Types(3);
        const int32_t bound[4] = {-4, 4, -4, 4}, turned[4] = {50, 60, 50, 60};
        std::memcpy(frames[0].Main_Bound, bound, sizeof bound);
        std::memcpy(frames[0].Main_Bound_Mirrored, turned, sizeof turned);
        EnemyDef &type = EnemyDefs[1];
        Give_Sprite_Sets(type, {frames});
        Lists({{RAISED, 5, 999}, {41, 42}});
        type.Num_Sounds = 1;
        type.Sounds = Owned_Array<int16_t>({ITEM_SOUND});
        type.Num_Types = 1;
        type.Types = Owned_Array<int16_t>({2});
        EnemyDef &follow = EnemyDefs[2];
        follow.Num_Spawn_Strings = 2;
        follow.Spawn_Strings = Owned_Array<char *>({strdup("*0"), strdup("*1")});
        Registers[REG_OBJECTS_IN_USE] = 2;
        SpawnedObject = nullptr;
        item->Values[ObjValue_Type] = 1;
        item->Values[ObjValue_X_Pos] = 100;
        item->Values[ObjValue_Y_Pos] = 200;
        Curr_Animation = &item->Ani_Scripts;
        Ani_GrowFuncStruct();
        Curr_Animation = nullptr;
        Make_Player_Current(0);
        Box(90, 110, 180, 220);
        player.Vars[Player_On_Path] = 1;
        CurrObj = item;
        CurrObjValues = item->Values;
    }
    ~ItemWorld()
    {
        Resize_Object_Types(0);
        Sound_Effects.clear();
        NumSFX = 0;
    }

    void Box(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        player.World_Left = left, player.World_Right = right, player.World_Top = top, player.World_Bottom = bottom;
    }
    // Replaces the item type's value lists.
    static void Lists(std::initializer_list<std::vector<int32_t>> lists)
    {
        EnemyDef &type = EnemyDefs[1];
        for (uint32_t l = 0; type.Value_Lists && l < type.Num_Value_Lists; l++)
            std::free(type.Value_Lists[l]);
        std::free(type.Value_Lists);
        std::free(type.Value_List_Lengths);
        type.Num_Value_Lists = uint16_t(lists.size());
        type.Value_Lists = static_cast<int32_t **>(std::calloc(lists.size() + 1, sizeof(int32_t *)));
        type.Value_List_Lengths = static_cast<uint16_t *>(std::calloc(lists.size() + 1, sizeof(uint16_t)));
        uint32_t l = 0;
        for (const std::vector<int32_t> &list : lists) {
            type.Value_Lists[l] = static_cast<int32_t *>(std::calloc(list.size() + 1, sizeof(int32_t)));
            std::copy(list.begin(), list.end(), type.Value_Lists[l]);
            type.Value_List_Lengths[l++] = uint16_t(list.size());
        }
    }
    int32_t &Raised() const { return CurrPlayer_Data[RAISED]; }
    bool Alive() const { return item->Values[ObjValue_Type] != 0; }
    static std::vector<int32_t> Sounds()
    {
        const SoundBatch &b = Sound_Filling();
        return std::vector<int32_t>(b.Snd_Incoming, b.Snd_Incoming + b.Snd_NumIncoming);
    }
    // The values of the object spawned last, or none.
    static const int32_t *Spawned()
    {
        return SpawnedObject ? SpawnedObject->Values : nullptr;
    }
};

// The item's box against the player's, strictly: edges that meet do not collect; overlapping by
// a pixel collects once: the value raised, the sound, the follow-up with list 1, the item dead.
TEST(ItemCollisions, OverlapCollectsAndEdgesThatMeetDoNot)
{
    struct Case {
        const char *what;
        int32_t left, right, top, bottom;
        bool collected;
    };
    const Case cases[] = {
        {"right edge on the item's left", 80, 96, 180, 220, false},
        {"left edge on the item's right", 104, 120, 180, 220, false},
        {"bottom on the item's top", 90, 110, 180, 196, false},
        {"top on the item's bottom", 90, 110, 204, 220, false},
        {"one pixel over the left", 80, 97, 180, 220, true},
        {"one pixel over the bottom", 90, 110, 203, 220, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ItemWorld w;
        w.Box(c.left, c.right, c.top, c.bottom);
        w.Raised() = 10;
        Obj_Collide_Item();
        EXPECT_EQ(w.Alive(), !c.collected);
        EXPECT_EQ(w.Raised(), c.collected ? 15 : 10);
        EXPECT_EQ(ItemWorld::Sounds(), c.collected ? std::vector<int32_t>{ITEM_SOUND} : std::vector<int32_t>{});
        const int32_t *spawned = ItemWorld::Spawned();
        ASSERT_EQ(spawned != nullptr, c.collected);
        if (spawned) {
            EXPECT_EQ(spawned[ObjValue_Type], 2);
            EXPECT_EQ(spawned[ObjValue_X_Pos], 100);
            EXPECT_EQ(spawned[ObjValue_Y_Pos], 200);
            EXPECT_EQ(spawned[13], 41);
            EXPECT_EQ(spawned[14], 42);
        }
    }
}

// The sum clamps at the limit on the side the amount moves toward, taken in 64 bits.
TEST(ItemCollisions, TheValueClampsAtTheLimit)
{
    struct Case {
        int32_t start, amount, limit, after;
    };
    const Case cases[] = {
        {999, 1, 999, 999},  {998, 5, 999, 999},  {0, -1, 0, 0},      {3, -1, 0, 2},
        {5, 0, 9, 9},        {5, 0, 2, 5},        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, {1000, 1, 999, 999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount) + " to " + std::to_string(c.limit));
        ItemWorld w;
        ItemWorld::Lists({{RAISED, c.amount, c.limit}, {41, 42}});
        w.Raised() = c.start;
        Obj_Collide_Item();
        EXPECT_EQ(w.Raised(), c.after);
    }
}

// A constant is raised just like a variable; a short list 0 or an index past the player's block
// changes nothing of the player, and the rest happens; three lists spawn without values; a
// mirrored item is met by its plain box; no frame, no collection.
TEST(ItemCollisions, ListsIndexesAndOrientation)
{
    {
        ItemWorld w;
        ItemWorld::Lists({{2, 3, 100}});
        CurrPlayer_Data[2] = 1;
        Obj_Collide_Item();
        EXPECT_EQ(CurrPlayer_Data[2], 4) << "constant 2";
        EXPECT_EQ(ItemWorld::Spawned()[13], 0) << "one list: no spawn values";
    }
    for (const std::vector<int32_t> &list0 : {std::vector<int32_t>{RAISED, 5}, std::vector<int32_t>{48, 5, 999},
                                             std::vector<int32_t>{-1, 5, 999}}) {
        ItemWorld w;
        ItemWorld::Lists({list0, {41, 42}});
        std::vector<int32_t> before(CurrPlayer_Data, CurrPlayer_Data + 48);
        Obj_Collide_Item();
        EXPECT_EQ(std::vector<int32_t>(CurrPlayer_Data, CurrPlayer_Data + 48), before);
        EXPECT_FALSE(w.Alive());
        EXPECT_EQ(ItemWorld::Sounds().size(), 1u);
        EXPECT_EQ(ItemWorld::Spawned()[13], 41);
    }
    {
        ItemWorld w;
        ItemWorld::Lists({{RAISED, 5, 999}, {41, 42}, {43}});
        Obj_Collide_Item();
        EXPECT_EQ(ItemWorld::Spawned()[13], 0);
        EXPECT_EQ(ItemWorld::Spawned()[14], 0);
    }
    {
        ItemWorld w;
        w.item->Values[ObjValue_Flags] = 3;
        Obj_Collide_Item();
        EXPECT_FALSE(w.Alive()) << "mirrored and flipped: still the plain box";
    }
    {
        ItemWorld w;
        w.item->Values[ObjValue_SprSet] = 1;
        Obj_Collide_Item();
        EXPECT_TRUE(w.Alive()) << "no frame";
        EXPECT_TRUE(ItemWorld::Sounds().empty());
    }
}

// A full request queue drops the item's sound; a follow-up type that is not loaded is refused by
// the spawn; the item is collected either way. Without a sound or a follow-up there are none.
TEST(ItemCollisions, AFullQueueOrAnUnloadedFollowUpStillCollects)
{
    {
        ItemWorld w;
        for (int n = 0; n < 16; n++)
            Play_Sound(1, 0);
        EnemyDefs[1].Types[0] = 40;
        Obj_Collide_Item();
        EXPECT_FALSE(w.Alive());
        EXPECT_EQ(ItemWorld::Sounds(), std::vector<int32_t>(16, 1));
        EXPECT_EQ(ItemWorld::Spawned(), nullptr);
        EXPECT_EQ(w.Raised(), 5);
    }
    {
        ItemWorld w;
        EnemyDefs[1].Num_Sounds = 0;
        EnemyDefs[1].Num_Types = 0;
        Obj_Collide_Item();
        EXPECT_FALSE(w.Alive());
        EXPECT_TRUE(ItemWorld::Sounds().empty());
        EXPECT_EQ(ItemWorld::Spawned(), nullptr);
    }
}

// The plane switches: the line spanned inclusively, within 32 pixels along it strictly, on the
// ground unless L[2] allows the air, the plane chosen by the velocity's sign.
TEST(PlaneSwitches, TheLineTheReachTheAirAndTheVelocity)
{
    struct Case {
        const char *what;
        bool vertical;
        int32_t air, on_path, velocity;
        int32_t left, right, top, bottom;
        int32_t plane;   // 9 kept
    };
    // The switch at (100, 200), L = {3, 4, air}.
    const Case cases[] = {
        {"vertical, moving right", true, 0, 1, 256, 90, 110, 180, 220, 3},
        {"vertical, moving left", true, 0, 1, -256, 90, 110, 180, 220, 4},
        {"vertical, standing", true, 0, 1, 0, 90, 110, 180, 220, 9},
        {"vertical, left edge on the line", true, 0, 1, 1, 100, 116, 180, 220, 3},
        {"vertical, right edge on the line", true, 0, 1, 1, 84, 100, 180, 220, 3},
        {"vertical, past the line", true, 0, 1, 1, 101, 117, 180, 220, 9},
        {"vertical, bottom at 32 above", true, 0, 1, 1, 90, 110, 140, 168, 9},
        {"vertical, bottom at 31 above", true, 0, 1, 1, 90, 110, 140, 169, 3},
        {"vertical, top at 32 below", true, 0, 1, 1, 90, 110, 232, 260, 9},
        {"vertical, in the air", true, 0, 0, 1, 90, 110, 180, 220, 9},
        {"vertical, in the air with L[2]", true, 1, 0, 1, 90, 110, 180, 220, 3},
        {"horizontal, moving down", false, 0, 1, 256, 90, 110, 180, 220, 3},
        {"horizontal, moving up", false, 0, 1, -1, 90, 110, 180, 220, 4},
        {"horizontal, top on the line", false, 0, 1, 1, 90, 110, 200, 220, 3},
        {"horizontal, bottom on the line", false, 0, 1, 1, 90, 110, 180, 200, 3},
        {"horizontal, below the line", false, 0, 1, 1, 90, 110, 201, 220, 9},
        {"horizontal, right at 32 left", false, 0, 1, 1, 50, 68, 180, 220, 9},
        {"horizontal, left at 31 right", false, 0, 1, 1, 131, 150, 180, 220, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ItemWorld w;
        ItemWorld::Lists({{3, 4, c.air}});
        int32_t *vars = w.player.Vars;
        vars[Player_Solid_Plane_1] = 9;
        vars[Player_On_Path] = c.on_path;
        vars[c.vertical ? Player_X_Vel : Player_Y_Vel] = c.velocity;
        vars[c.vertical ? Player_Y_Vel : Player_X_Vel] = -c.velocity;
        w.Box(c.left, c.right, c.top, c.bottom);
        (c.vertical ? Obj_Collide_Vertical_PlaneSwitch : Obj_Collide_Horizontal_PlaneSwitch)();
        EXPECT_EQ(vars[Player_Solid_Plane_1], c.plane);
        EXPECT_TRUE(w.Alive());
    }
    // A list 0 of two entries switches nothing.
    ItemWorld w;
    ItemWorld::Lists({{3, 4}});
    w.player.Vars[Player_Solid_Plane_1] = 9;
    w.player.Vars[Player_X_Vel] = 1;
    Obj_Collide_Vertical_PlaneSwitch();
    EXPECT_EQ(w.player.Vars[Player_Solid_Plane_1], 9);
}

// The enemy touch: the object's attack boxes against the player's hurt boxes, strictly; a touch
// posts sound 10 and sets the flash timer to 60.
TEST(EnemyCollisions, AttackBoxesAgainstThePlayersHurtBoxes)
{
    std::vector<std::array<int32_t, 4>> attack = {{-2, 2, -2, 2}};
    for (const HitBox &hurt : {HitBox{103, 110, 190, 210}, HitBox{101, 110, 190, 210}}) {
        ItemWorld w;
        w.frames[0].Num_Attack = 1;
        w.frames[0].Attack_Boxes = w.frames[0].Attack_Boxes_Mirrored = reinterpret_cast<int32_t(*)[4]>(attack.data());
        w.item->Ani_Scripts.FunctionCount = 1;
        w.item->Ani_Scripts.SlotFunctions[0] = 0;
        HitBox list[1] = {hurt};
        w.player.Hurt = list;
        w.player.Num_Hurt = 1;
        Obj_Collide_Enemy();
        const bool touch = hurt.Left < 102;
        EXPECT_EQ(w.player.Vars[Player_Flash_Timer], touch ? 60 : 0);
        EXPECT_EQ(ItemWorld::Sounds(), touch ? std::vector<int32_t>{10} : std::vector<int32_t>{});
        w.player.Hurt = nullptr;
        w.player.Num_Hurt = 0;
    }
}

TEST(ItemCollisions, TheTablesHoldTheCallbacksAfterEveryFill)
{
    Init_GObject_Funcs();
    EXPECT_EQ(CollisionFuncs[1], Obj_Collide_Item);
    EXPECT_EQ(CollisionFuncs[2], Obj_Collide_Horizontal_PlaneSwitch);
    EXPECT_EQ(CollisionFuncs[3], Obj_Collide_Vertical_PlaneSwitch);
}

} // namespace
