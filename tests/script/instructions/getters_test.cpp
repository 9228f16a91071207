#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "brask/brask.h"
#include "files/compiler/compiler.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "compile_fixture.h"
#include "geometry_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <tuple>

namespace {

using W = ScriptWorld;
using geometry_fixture::World;

// Selectors 0-5 of a main bound: left, top, right, bottom, middle X, middle Y.
using Bounds = std::array<int32_t, 6>;

Bounds Read_Bounds(InstructionHandler handler, int32_t id)
{
    Bounds b;
    for (int32_t s = 0; s < 6; s++) {
        W::Run(handler, {id, s, 300});
        b[size_t(s)] = Registers[300];
    }
    return b;
}

void Orient(PlayerSlot &p, int32_t invertMirror, int32_t xDir, int32_t invertFlip, int32_t yDir)
{
    p.Vars[Player_InvertMirror] = invertMirror;
    p.Vars[Player_X_Dir] = xDir;
    p.Vars[Player_InvertFlip] = invertFlip;
    p.Vars[Player_Y_Dir] = yDir;
}

// At (40, 10): box 32..47 x -6..25, middle (39, 9) drawn plainly; X 34..49, middle 41 mirrored;
// Y -4..27, middle 11 flipped.
constexpr Bounds Plain = {32, -6, 47, 25, 39, 9};
constexpr Bounds Mirrored = {34, -6, 49, 25, 41, 9};
constexpr Bounds Flipped = {32, -4, 47, 27, 39, 11};

struct PlayerBoundCase {
    int32_t invertMirror, xDir, invertFlip, yDir;
    Bounds want;
};

TEST(MainBounds, EachAxisTakesTheBoxOfItsOwnTurn)
{
    const PlayerBoundCase cases[] = {
        {0, 0, 0, 0, Plain},
        {0, 1, 0, 0, Mirrored}, // facing the other way: the left edge from box 1
        {1, 1, 0, 0, Plain},    // and turned back by InvertMirror: box 0
        {1, 0, 0, 0, Mirrored},
        {0, 0, 0, 1, Flipped},
        {0, 0, 1, 1, Plain},
    };
    World w;
    World::Place(Players[0], 40, 10);
    for (const PlayerBoundCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.invertMirror << c.xDir << c.invertFlip << c.yDir);
        Orient(Players[0], c.invertMirror, c.xDir, c.invertFlip, c.yDir);
        EXPECT_EQ(Read_Bounds(Func_Reg_Equ_Chr_MainBound, 960), c.want);
    }
    for (const auto &[flags, want] : {std::pair{0, Plain}, std::pair{1, Mirrored}, std::pair{2, Flipped}}) {
        World::Place(*Object[0], 40, 10, flags);
        EXPECT_EQ(Read_Bounds(Func_Reg_Equ_Obj_MainBound, 961), want) << "flags " << flags;
    }
    // Past selector 5 nothing is written, not even through a destination out of range.
    Registers[300] = -1000;
    for (int32_t s : {6, 7, -1}) {
        W::Run(Func_Reg_Equ_Chr_MainBound, {960, s, 300});
        W::Run(Func_Reg_Equ_Obj_MainBound, {961, s, 5000});
    }
    EXPECT_EQ(Registers[300], -1000);
    // Into the slot-3 player's and object's values.
    W::Run(Func_Chr_Equ_Obj_MainBound, {963, 3, 40});
    W::Run(Func_Obj_Equ_Chr_MainBound, {964, 2, 20});
    EXPECT_EQ(Players[1].Constants[40], 27);
    EXPECT_EQ(Object[2]->Values[20], 47);
}

// The current player's world fields and the projectile globals, selectors 0-7.
void Set_Areas()
{
    PlayerSlot &p = Players[0];
    p.World_Left = 1, p.World_Top = 2, p.World_Right = 3, p.World_Bottom = 4;
    p.World_Mid_X = 5, p.World_Mid_Y = 6, p.World_X = 500, p.World_Y = 501;
    Object_MBounds[0] = 11, Object_MBounds[1] = 13, Object_MBounds[2] = 12, Object_MBounds[3] = 14;
    Object_MPoint_X = 15, Object_MPoint_Y = 16, Object_Trans_X = 600, Object_Trans_Y = 601;
}

TEST(MainBounds, WrappedFormsReadTheCurrentPlayerAndTheProjectileInTheirArea)
{
    World w;
    Set_Areas();
    // Another player is locked: the wrapped form still reads the current one.
    LockedPlayer = &Players[1];
    const int32_t player[8] = {1, 2, 3, 4, 5, 6, 500, 501};
    const int32_t projectile[8] = {11, 12, 13, 14, 15, 16, 600, 601};
    for (int32_t s = 0; s < 8; s++) {
        W::Run(Func_Reg_Equ_Chr_MainBound_Wrapped, {1222, s, 300});
        W::Run(Func_Obj_Equ_Obj_MainBound_Wrapped, {1227, s, 20});
        EXPECT_EQ(Registers[300], player[s]) << s;
        EXPECT_EQ(Object[2]->Values[20], projectile[s]) << s;
    }
    W::Run(Func_Reg_Equ_Chr_MainBound_Wrapped, {1222, 8, 300});
    EXPECT_EQ(Registers[300], 501);
}

TEST(HotspotGetters, PlainFormsReadTheLockedOwnerAndWrappedFormsTheirArea)
{
    World w;
    Set_Areas();
    World::Place(Players[0], 40, 10);
    Orient(Players[0], 0, 1, 0, 0); // mirrored: X from list 1
    World::Place(*Object[0], 100, 50, 2);
    W::Run(Func_Reg_Equ_Chr_HotspotX, {966, 0, 300});
    W::Run(Func_Reg_Equ_Chr_HotspotY, {972, 0, 301});
    W::Run(Func_Chr_Equ_Obj_HotspotX, {969, 1, 40});
    W::Run(Func_Obj_Equ_Obj_HotspotY, {977, 1, 20});
    EXPECT_EQ(Registers[300], 32);
    EXPECT_EQ(Registers[301], 6);
    EXPECT_EQ(Players[1].Constants[40], 102);
    EXPECT_EQ(Object[2]->Values[20], 47);
    // Wrapped: the current player's frame at (World_X, World_Y), the projectile's at the
    // translated position, each with its own turn.
    ProjectileObject = Object[3];
    World::Place(*Object[3], 0, 0, 1);
    LockedPlayer = &Players[1];
    W::Run(Func_Reg_Equ_Chr_Hotspot_Wrapped, {1228, 0, 302, 303});
    W::Run(Func_Reg_Equ_Obj_Hotspot_Wrapped, {1229, 1, 304, 305});
    W::Run(Func_Chr_Equ_Chr_HotspotX_Wrapped, {1236, 1, 41});
    W::Run(Func_Obj_Equ_Obj_HotspotY_Wrapped, {1245, 0, 21});
    EXPECT_EQ(Registers[302], 492);
    EXPECT_EQ(Registers[303], 497);
    EXPECT_EQ(Registers[304], 598);
    EXPECT_EQ(Registers[305], 604);
    EXPECT_EQ(Players[1].Constants[41], 498);
    EXPECT_EQ(Object[2]->Values[21], 597);
    // X and then Y into one place: Y stays.
    W::Run(Func_Reg_Equ_Obj_Hotspot_Wrapped, {1229, 1, 306, 306});
    EXPECT_EQ(Registers[306], 604);
}

TEST(PointerGetters, HandlesOfTheCurrentAndLockedRecords)
{
    World w;
    CurrObj = Object[3];
    W::Run(Func_Reg_Equ_Pointer_Curr_Chr, {978, 300});
    W::Run(Func_Chr_Equ_Pointer_Curr_Obj, {981, 40});
    W::Run(Func_Obj_Equ_Pointer_Locked_Chr, {988, 20});
    W::Run(Func_Reg_Equ_Pointer_Locked_Obj, {985, 301});
    EXPECT_EQ(Registers[300], W::Handle(&Players[0]));
    EXPECT_EQ(Players[1].Constants[40], W::Handle(Object[3]));
    EXPECT_EQ(Object[2]->Values[20], W::Handle(&Players[0]));
    EXPECT_EQ(Registers[301], W::Handle(Object[0]));
    // The current slot, even without a character in it, and whatever register 9 says.
    Make_Player_Current(1);
    Registers[REG_CURRENT_PLAYER] = 0;
    ASSERT_EQ(Players[1].Type, 255);
    W::Run(Func_Reg_Equ_Pointer_Curr_Chr, {978, 300});
    EXPECT_EQ(uint32_t(Registers[300]), 0xC0000001u);
    // Round trips: a handle taken, then given to the set-current instructions.
    Make_Player_Current(0);
    LockedPlayer = &Players[1];
    W::Run(Func_Reg_Equ_Pointer_Locked_Chr, {984, 302});
    W::Run(Func_Set_CurrPlayer_Reg, {1429, 302});
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    LockedObject = Object[2];
    W::Run(Func_Reg_Equ_Pointer_Locked_Obj, {985, 303});
    W::Run(Func_Set_CurrObj_Reg, {1199, 303});
    EXPECT_EQ(CurrObj, Object[2]);
}


void Nothing_More() {}
void Player_Shows_Frame_1()
{
    Curr_Animation = &Players[0].Ani_Scripts;
    Ani_GrowFuncStruct();
    Curr_Animation->Frames[0] = 1;
}
void No_Projectile() { ProjectileObject = nullptr; }
void No_Current_Object() { CurrObj = &ObjectNone; }
void No_Current_Player() { CurrPlayer_Ptr = nullptr; }

TEST(Getters, FramesHotSpotsRecordsAndDestinationsAreChecked)
{
    const geometry_fixture::Fault_Case faults[] = {
        {"a player frame past the character's", Func_Reg_Equ_Chr_MainBound, {960, 0, 300}, Player_Shows_Frame_1,
         "Character 255 has no Frame 1 \\(it has 1 Frames\\)"},
        {"a hot spot equal to the count", Func_Reg_Equ_Obj_HotspotX, {967, 2, 300}, Nothing_More,
         "Object Type 1 Sprite Set 0 Frame 0 contains 2 Hotspots \\(Command requested Hotspot ID 2\\)"},
        {"a wrapped hot spot without a projectile", Func_Reg_Equ_Obj_HotspotY_Wrapped, {1241, 0, 300}, No_Projectile,
         "There is no projectile object"},
        {"a wrapped bound without a current player", Func_Reg_Equ_Chr_MainBound_Wrapped, {1222, 0, 300},
         No_Current_Player, "There is no current player"},
        {"the handle of no current object", Func_Reg_Equ_Pointer_Curr_Obj, {979, 300}, No_Current_Object,
         "There is no current object"},
        {"a destination past the registers", Func_Reg_Equ_Pointer_Locked_Chr, {984, 5000}, Nothing_More,
         "Register ID 5000 is out of range"},
        {"a destination past the player's", Func_Chr_Equ_Chr_HotspotY, {974, 0, 48}, Nothing_More,
         "Player Variable ID 48 is out of range"},
    };
    geometry_fixture::Expect_Faults(faults);
}

// ---------------------------------------------------------------------------
// Every id of the families compiled from source through its table entry, then run.
// ---------------------------------------------------------------------------

// Destinations of class 0-2 as the source names them: game register 0, word 9 of the slot-3 player,
// value 13 of the slot-3 object; and a second one of each (register 4, word 13, value 17).
const char *const First[3] = {"R0", "c0", "e0"};
const char *const Second[3] = {"R4", "c4", "e4"};
int32_t &Destination(int cls, bool second = false)
{
    const uint32_t offset = second ? 4 : 0;
    return cls == 0 ? Registers[256 + offset] : cls == 1 ? Players[1].Constants[9 + offset]
                                                         : Object[2]->Values[13 + offset];
}

struct Family {
    const char *name;
    const int16_t *table;
    size_t entries;
    // The statement of table entry i, and the value its (first) destination must hold.
    std::function<std::string(size_t)> source;
    std::function<int32_t(size_t)> want;
};

std::string Join(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const std::string &p : parts)
        s += (s.empty() ? "" : ": ") + p;
    return s;
}

TEST(Geometry, EveryIdCompiledFromSourceThroughItsTableEntryRuns)
{
    Compiler compiler;
    World w;
    Set_Areas();
    // Players 0 and object 0 (slot 1) at (40, 10), unturned; the point of every query is (42, 6):
    // in registers 1-3, words 29-31 of player 0, values 14-16 of object 0 (plane 0), or hot spots 1
    // (X) and 0 (Y). It holds tile 6 in the plane and tile 7 in the block of object 3 (current).
    World::Place(Players[0], 40, 10);
    World::Place(*Object[0], 40, 10);
    Registers[257] = 42, Registers[258] = 6, Registers[259] = 0;
    Players[0].Constants[29] = 42, Players[0].Constants[30] = 6, Players[0].Constants[31] = 0;
    Object[0]->Values[14] = 42, Object[0]->Values[15] = 6, Object[0]->Values[16] = 0;
    World::Place(*Object[3], 40, 8);
    int32_t *block = Object[3]->Values;
    block[13] = 1, block[14] = 2, block[15] = 2, block[17] = 5, block[18] = 7;
    CurrObj = Object[3];
    ProjectileObject = Object[3];
    const char *const point[3] = {"R1: R2: R3", "c20: c21: c22", "e1: e2: e3"};
    const char *const owner_plane[2] = {"c22", "e3"};
    auto Dests = [](size_t cls) { return std::string(First[cls]) + ": 0: 0: 0"; };
    // Selector or hot spot 0 of: unwrapped player, object; wrapped player, projectile.
    const int32_t left[2][2] = {{32, 32}, {1, 11}};
    const int32_t spot_x[2][2] = {{48, 48}, {508, 608}};
    const int32_t spot_y[2][2] = {{6, 6}, {497, 597}};
    auto Getter = [](const char *id) {
        return [id](size_t i) { return Join({id, std::to_string(i / 6), std::to_string(i / 3 % 2 + 2), "0", First[i % 3]}); };
    };
    const int32_t handles[4] = {W::Handle(&Players[0]), W::Handle(Object[3]), W::Handle(&Players[0]),
                                W::Handle(Object[0])};
    const Family families[] = {
        {"GetTileInfo", Commands_GetTileInfo, std::size(Commands_GetTileInfo),
         [&](size_t i) { return Join({"#827", point[i / 3], Dests(i % 3)}); }, [](size_t) { return 6; }},
        {"GetTileInfo_Hotspot", Commands_GetTileInfo_Hotspot, std::size(Commands_GetTileInfo_Hotspot),
         [&](size_t i) { return Join({"#830: 1: 0", owner_plane[i / 3], Dests(i % 3)}); }, [](size_t) { return 6; }},
        {"GetTiledObjInfo", Commands_GetTiledObjInfo, std::size(Commands_GetTiledObjInfo),
         [&](size_t i) { return Join({"#1202", point[i / 3], Dests(i % 3)}); }, [](size_t) { return 7; }},
        {"GetTiledObjInfo_Hotspot", Commands_GetTiledObjInfo_Hotspot, std::size(Commands_GetTiledObjInfo_Hotspot),
         [&](size_t i) { return Join({"#1205: 1: 0", owner_plane[i / 3], Dests(i % 3)}); }, [](size_t) { return 7; }},
        {"GetMainBound", Commands_GetMainBound, std::size(Commands_GetMainBound), Getter("#960"),
         [&](size_t i) { return left[i / 6][i / 3 % 2]; }},
        {"GetHotspotX", Commands_GetHotspotX, std::size(Commands_GetHotspotX), Getter("#966"),
         [&](size_t i) { return spot_x[i / 6][i / 3 % 2]; }},
        {"GetHotspotY", Commands_GetHotspotY, std::size(Commands_GetHotspotY), Getter("#972"),
         [&](size_t i) { return spot_y[i / 6][i / 3 % 2]; }},
        {"GetHotspot", Commands_GetHotspot, std::size(Commands_GetHotspot),
         [&](size_t i) { return Getter("#326")(i) + ": " + Second[i % 3]; },
         [&](size_t i) { return spot_x[i / 6][i / 3 % 2]; }},
        {"GetPtr", Commands_GetPtr, std::size(Commands_GetPtr),
         [&](size_t i) { return Join({"#978", std::to_string(i / 3), First[i % 3]}); },
         [&](size_t i) { return handles[i / 3]; }},
    };
    for (const Family &f : families) {
        for (size_t i = 0; i < f.entries; i++) {
            const std::string source = f.source(i);
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(i) + ": " + source);
            for (int cls = 0; cls < 3; cls++)
                Destination(cls) = Destination(cls, true) = -1000;
            FuncEntry &entry = compiler.Compile(source + "\n");
            ASSERT_EQ(entry.Instructions[0][0], f.table[i]);
            CompiledRun run(&entry);
            run.Pass();
            EXPECT_EQ(Destination(int(i % 3)), f.want(i));
            if (f.table == Commands_GetHotspot) {
                EXPECT_EQ(Destination(int(i % 3), true), spot_y[i / 6][i / 3 % 2]);
            }
        }
    }
    // The boundary offsets: player 0's world left (1) against object 3's right edge (47); the
    // projectile's left (11) against the same.
    for (const auto &[source, place, want] :
         {std::tuple{"#1217: 2: 1: 40", &Players[0].Constants[40], -46},
          std::tuple{"#1218: 2: 1: 30", &Object[3]->Values[30], -36}}) {
        SCOPED_TRACE(source);
        FuncEntry &entry = compiler.Compile(std::string(source) + "\n");
        CompiledRun run(&entry);
        run.Pass();
        EXPECT_EQ(*place, want);
    }
}

} // namespace
