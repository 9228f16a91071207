// Moving the player with the current object (1189-1194): riding its tiled block, and pushed out of
// its main box. The passes the instructions hand to the player's ground mover are recorded (what
// counts, contacts and block plane each one saw); a ride of 60 frames runs the real mover against
// the block's real tiled collision.
#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "push_fixture.h"
#include "script/instructions/handlers.h"
#include "script/script.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace push_fixture;
using PW = PushWorld;

// What one mover pass was handed.
struct Pass {
    int32_t x_count, y_count, on_path, contacts, block_plane;
    bool operator==(const Pass &) const = default;
};
std::vector<Pass> Passes;
int32_t Pass_Sets_On_Path = 0;   // not 0: every pass leaves Player_On_Path at it

std::string Text(const std::vector<Pass> &passes)
{
    std::string text;
    for (const Pass &p : passes)
        text += "{" + std::to_string(p.x_count) + " " + std::to_string(p.y_count) + " " + std::to_string(p.on_path) +
                " " + std::to_string(p.contacts) + " " + std::to_string(p.block_plane) + "} ";
    return text;
}

// A ground mover that notes what it was handed, then moves the whole pixels of the counts and
// leaves their fractions, as the movers do.
void Record_Pass(uint8_t)
{
    int32_t *v = CurrPlayer_ActiveData;
    const int32_t *o = Object[3]->Values;
    Passes.push_back({v[Player_X_Count], v[Player_Y_Count], v[Player_On_Path],
                      v[Player_Cant_Go_Up] | v[Player_Cant_Go_Down] | v[Player_Cant_Go_Left] | v[Player_Cant_Go_Right],
                      Object[3]->Num_Values > 16 ? o[16] : -1});
    v[Player_X_Pos] += v[Player_X_Count] / 256;
    v[Player_Y_Pos] += v[Player_Y_Count] / 256;
    v[Player_X_Count] %= 256;
    v[Player_Y_Count] %= 256;
    if (Pass_Sets_On_Path != 0)
        v[Player_On_Path] = Pass_Sets_On_Path;
}

// The push world with the movers recorded, the counts 77 and 55 and a contact set before the push.
struct RecordWorld : PushWorld {
    std::array<PlayerMover, NUM_PATH_MODES> movers = Move_Player;

    RecordWorld()
    {
        Passes.clear();
        Pass_Sets_On_Path = 0;
        Move_Player.fill(Record_Pass);
        V(Player_X_Count) = 77;
        V(Player_Y_Count) = 55;
        V(Player_Cant_Go_Down) = 1;
    }
    ~RecordWorld() { Move_Player = movers; }
};

// ---------------------------------------------------------------------------
// Riding a tiled object.
// ---------------------------------------------------------------------------

// The counts of the instruction's axes are the raw velocity (384: 1.5 pixels) in the first pass,
// the block hidden (its plane complemented); the second pass gets what the first left, the block
// shown again. Counts, Player_On_Path and the block's plane are put back.
TEST(RidingPush, TwoPassesByTheRawVelocityTheFirstWithTheBlockHidden)
{
    struct Case {
        const char *name;
        InstructionHandler handler;
        int32_t vx, vy;
        Pass first, second;
        int32_t moved_x, moved_y;
    };
    const Case cases[] = {
        {"X", Func_ShovePlayer_Riding_TiledObject_X, 384, 0, {384, 55, 0, 0, 255}, {128, 55, 0, 0, 0}, 1, 0},
        {"Y", Func_ShovePlayer_Riding_TiledObject_Y, 0, -384, {77, -384, 0, 0, 255}, {77, -128, 0, 0, 0}, 0, -1},
        {"Diag", Func_ShovePlayer_Riding_TiledObject_Diag, -600, 512, {-600, 512, 0, 0, 255}, {-88, 0, 0, 0, 0}, -2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordWorld w;
        w.Solid_Block(176, 100, 4, 1);
        w.Push(c.handler, c.vx, c.vy);
        EXPECT_EQ(Text(Passes), Text({c.first, c.second}));
        EXPECT_EQ(PW::V(Player_X_Pos), 200 + c.moved_x);
        EXPECT_EQ(PW::V(Player_Y_Pos), PUSH_STAND_Y + c.moved_y);
        EXPECT_EQ(PW::V(Player_X_Count), 77);
        EXPECT_EQ(PW::V(Player_Y_Count), 55);
        EXPECT_EQ(PW::V(Player_On_Path), 1);
        EXPECT_EQ(w.o->Values[16], 0);
        EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    }
}

// A Player_On_Path of 0 stays as the last pass left it; one that was set is put back.
TEST(RidingPush, PlayerOnPathIsPutBackOnlyWhenItWasSet)
{
    for (const int32_t before : {0, 1}) {
        RecordWorld w;
        w.Solid_Block(176, 100, 4, 1);
        PW::V(Player_On_Path) = before;
        Pass_Sets_On_Path = 9;
        w.Push(Func_ShovePlayer_Riding_TiledObject_X, 256);
        EXPECT_EQ(PW::V(Player_On_Path), before == 0 ? 9 : before);
    }
}

// The gate takes the whole plane value: only a player on the block's plane, or any for plane 0. A
// block that does not fit the object's values carries nothing. Neither moves the player.
TEST(RidingPush, TheWholePlaneValueGatesTheRide)
{
    struct Case {
        int32_t block_plane, player_plane;
        size_t passes;
    };
    const Case cases[] = {{3, 3, 2}, {3, 2, 0}, {0, 2, 2}, {0x103, 3, 0}, {0x103, 0x103, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.block_plane) + " " + std::to_string(c.player_plane));
        RecordWorld w;
        w.Solid_Block(176, 100, 4, 1, c.block_plane);
        PW::V(Player_Solid_Plane_1) = c.player_plane;
        w.Push(Func_ShovePlayer_Riding_TiledObject_Y, 0, -512);
        EXPECT_EQ(Passes.size(), c.passes);
        EXPECT_EQ(w.o->Values[16], c.block_plane);
        EXPECT_EQ(PW::V(Player_Cant_Go_Down), c.passes ? 0 : 1);
        EXPECT_EQ(PW::V(Player_Y_Pos), PUSH_STAND_Y - (c.passes ? 2 : 0));
        EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    }
    RecordWorld w;
    w.Solid_Block(176, 100, 4, 1);
    w.o->Values[15] = 200;
    w.Push(Func_ShovePlayer_Riding_TiledObject_Y, 0, -512);
    EXPECT_TRUE(Passes.empty());
}

// The real mover and the block's tiled collision: a platform 32 pixels wide rising a pixel a frame
// carries the player standing on it (riding it: its handle in Player_On_Path) for 60 frames.
TEST(RidingPush, APlatformRisingAPixelAFrameCarriesItsRider)
{
    PushWorld w;
    Resize_Object_Types(2);
    EnemyDefs[1].Collision_Callback = Obj_Collide_LevelTiled;
    EnemyDefs[1].Collision_Script = FREE_SLOT;
    w.Solid_Block(184, 90, 4, 1);
    w.o->Values[ObjValue_Type] = 1;
    CollisionObject[0][4][NumCollisionObjects[0][4]++] = w.o;
    const int32_t handle = ScriptWorld::Handle(w.o);
    PW::V(Player_Y_Pos) = 90 - 15;
    PW::V(Player_On_Path) = handle;
    for (int frame = 1; frame <= 60; frame++) {
        SCOPED_TRACE(frame);
        w.o->Values[ObjValue_Y_Pos] -= 1;
        w.Push(Func_ShovePlayer_Riding_TiledObject_Y, 0, -256);
        ASSERT_EQ(PW::V(Player_Y_Pos), 90 - frame - 15);
        ASSERT_EQ(PW::V(Player_X_Pos), 200);
        ASSERT_EQ(PW::V(Player_On_Path), handle);
    }
    EXPECT_EQ(w.o->Values[16], 0);
    Resize_Object_Types(0);
}

// ---------------------------------------------------------------------------
// Within a solid object.
// ---------------------------------------------------------------------------

// The current object shows a frame whose box is -8..7 x -8..7 (mirrored or flipped: -4..11), or,
// with `sets` false, has a type without sprite sets. The player's world box is 192..207 x 69..100.
struct SolidWorld : RecordWorld {
    SpriteFrame box{};

    explicit SolidWorld(bool sets = true)
    {
        const int32_t plain[4] = {-8, 7, -8, 7}, turned[4] = {-4, 11, -4, 11};
        for (int i = 0; i < 4; i++) {
            box.Main_Bound[i] = plain[i];
            box.Main_Bound_Mirrored[i] = turned[i];
        }
        Resize_Object_Types(2);
        if (sets)
            Give_Sprite_Sets(EnemyDefs[1], {std::span<SpriteFrame>(&box, 1)});
        Resize_Object_Values(*o, 16);
        CurrObjValues = o->Values;
        o->Values[ObjValue_Type] = 1;
        o->Values[ObjValue_SprSet] = 0;
        Curr_Animation = &o->Ani_Scripts;
        if (Curr_Animation->SlotCount == 0)
            Ani_GrowFuncStruct();
        Curr_Animation->Frames[0] = 0;
    }
    ~SolidWorld() { Resize_Object_Types(0); }

    // The box's edges where the object stands: left (top) edge at x (y) when not turned.
    void Place(int32_t left, int32_t top, int32_t flags = 0)
    {
        o->Values[ObjValue_X_Pos] = left + 8;
        o->Values[ObjValue_Y_Pos] = top + 8;
        o->Values[ObjValue_Flags] = flags;
    }
};

// X: the count is the depth times 256 when the box's leading edge crossed the player's edge during
// this frame's move (n whole pixels): 3 past with n = 4 pushes, 5 past is older than the move; n =
// 0 never pushes; the boxes must overlap across. One mover pass in every case, the count put back.
TEST(SolidPush, XPushesByTheDepthEnteredDuringTheMove)
{
    struct Case {
        const char *name;
        int32_t left, top, flags, vx, count;
    };
    const Case cases[] = {
        {"right edge 3 past the player's left", 192 + 3 - 15, 80, 0, 1024, 768},
        {"4 past, all of it this move", 192 + 4 - 15, 80, 0, 1024, 1024},
        {"5 past: older", 192 + 5 - 15, 80, 0, 1024, 77},
        {"n = 0", 192 + 1 - 15, 80, 0, 255, 77},
        {"moving left, 3 past the right edge", 207 - 3, 80, 0, -1024, -768},
        {"moving left, 5 past", 207 - 5, 80, 0, -1024, 77},
        {"mirrored box (right edge 11)", 192 + 2 - 15 - 4, 80, 1, 1024, 512},
        {"the player's bottom row on the box's top row", 192 + 3 - 15, 100, 0, 1024, 77},
        {"the player's top row on the box's bottom row", 192 + 3 - 15, 69 - 15, 0, 1024, 77},
        {"the box's top row one above the player's bottom", 192 + 3 - 15, 99, 0, 1024, 768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SolidWorld w;
        w.Place(c.left, c.top, c.flags);
        w.Push(Func_ShovePlayer_Within_SolidObject_X, c.vx);
        EXPECT_EQ(Text(Passes), Text({{c.count, 55, 0, 0, -1}}));
        EXPECT_EQ(PW::V(Player_X_Count), 77);
        EXPECT_EQ(PW::V(Player_On_Path), 1);
        EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    }
}

// Y: the same across the axes, into Player_Y_Count; the boxes must overlap horizontally.
TEST(SolidPush, YPushesByTheDepthEnteredDuringTheMove)
{
    struct Case {
        const char *name;
        int32_t left, top, flags, vy, count;
    };
    const Case cases[] = {
        {"rising 2 into the feet by 1", 190, 100 - 1, 0, -512, -256},
        {"rising 2 into the feet by 3: older", 190, 100 - 3, 0, -512, 55},
        {"coming down 3 onto the head by 2", 190, 69 + 2 - 15, 0, 768, 512},
        {"flipped box (bottom 11) down onto the head by 2", 190, 69 + 2 - 15 - 4, 2, 768, 512},
        {"beside the player", 208, 100 - 1, 0, -512, 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SolidWorld w;
        w.Place(c.left, c.top, c.flags);
        w.Push(Func_ShovePlayer_Within_SolidObject_Y, 0, c.vy);
        EXPECT_EQ(Text(Passes), Text({{77, c.count, 0, 0, -1}}));
        EXPECT_EQ(PW::V(Player_Y_Count), 55);
    }
}

// Diag: the box swept back along its motion hands the player the motion left when it meets it, the
// other axis too when the player stands on the face met; boxes that neither overlap nor touch get
// no mover pass at all.
TEST(SolidPush, DiagHandsOverTheRestOfTheMotionFromTheContact)
{
    struct Case {
        const char *name;
        int32_t mode, left, top, vx, vy;
        size_t passes;
        int32_t x_count, y_count;
    };
    const Case cases[] = {
        // Its top row was on the player's bottom row before it rose 2.
        {"straight up under a floor player", 0, 190, 100 - 2, 0, -512, 1, 0, -512},
        {"left into a right-wall player", 1, 207 - 2, 80 - 1, -512, 256, 1, -512, 256},
        {"left into a floor player", 0, 207 - 2, 80 - 1, -512, 256, 1, -512, 55},
        {"right into a left-wall player", 3, 192 - 15 + 2, 80, 512, -300, 1, 512, -300},
        // Its right edge 2 short of the player before the move: met on the third step.
        {"right by 4, met halfway", 0, 192 - 2 - 15 + 4, 80, 1024, 0, 1, 512, 55},
        {"up under a ceiling player: only Y", 2, 190, 100 - 2, 300, -512, 1, 77, -512},
        {"moved past without meeting", 0, 192 + 2, 100 - 2, 0, 512, 1, 77, 55},
        {"apart", 0, 100, 80, 1024, 0, 0, 0, 0},
        {"touching at a corner", 0, 207, 100, -512, -512, 1, 77, 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SolidWorld w;
        PW::V(Player_Path_Mode) = c.mode;
        w.Place(c.left, c.top);
        w.Push(Func_ShovePlayer_Within_SolidObject_Diag, c.vx, c.vy);
        ASSERT_EQ(Passes.size(), c.passes);
        if (c.passes) {
            EXPECT_EQ(Text(Passes), Text({{c.x_count, c.y_count, 0, 0, -1}}));
        }
        EXPECT_EQ(PW::V(Player_X_Count), 77);
        EXPECT_EQ(PW::V(Player_Y_Count), 55);
        EXPECT_EQ(PW::V(Player_Cant_Go_Down), c.passes ? 0 : 1);
        EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    }
}

// An object without a frame (its type has no sprite sets) pushes nothing: X and Y run their pass
// with the count as it was, Diag none.
TEST(SolidPush, AnObjectWithoutAFramePushesNothing)
{
    {
        SolidWorld w(false);
        w.Place(192 + 3 - 15, 80);
        w.Push(Func_ShovePlayer_Within_SolidObject_X, 1024);
        EXPECT_EQ(Text(Passes), Text({{77, 55, 0, 0, -1}}));
    }
    SolidWorld w(false);
    w.Place(192 + 3 - 15, 80);
    w.Push(Func_ShovePlayer_Within_SolidObject_Diag, 1024, 0);
    EXPECT_TRUE(Passes.empty());
}

void Record_World_Without_Lock()
{
    new SolidWorld;
    LockedPlayer3 = nullptr;
}
void Record_World()
{
    new SolidWorld;
}

TEST(SolidPush, BadWordsAndAnEmptyLockStopTheScript)
{
    const FaultCase no_lock[] = {
        {"Riding X", Func_ShovePlayer_Riding_TiledObject_X, VEL_X, 0, 0, "Player lock slot 3 is empty"},
        {"Solid Diag", Func_ShovePlayer_Within_SolidObject_Diag, VEL_X, VEL_Y, 0, "Player lock slot 3 is empty"},
    };
    ExpectFaults(no_lock, Record_World_Without_Lock);
    const FaultCase bad_index[] = {
        {"Riding Diag", Func_ShovePlayer_Riding_TiledObject_Diag, VEL_X, 16, 0, "Object Variable ID 16 is out of range"},
        {"Solid Y", Func_ShovePlayer_Within_SolidObject_Y, -1, 0, 0, "Object Variable ID -1 is out of range"},
        {"Solid Diag", Func_ShovePlayer_Within_SolidObject_Diag, 99, VEL_Y, 0, "Object Variable ID 99 is out of range"},
    };
    ExpectFaults(bad_index, Record_World);
}

} // namespace
