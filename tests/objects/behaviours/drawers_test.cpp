/*
 * Checks the object drawing and debug callbacks by running them on a hand-built world and
 * comparing a text log of what they draw. DrawerWorld sets up one object of type 1 with two sprite
 * sets, a current player at (500, 600), camera registers and four level tiles. Frame_Name and
 * Palette_Suffix, installed into sprite_log, turn each sprite draw into an entry such as "S 1/1
 * 100,50 pal16". Record_Tile, put into the Blitters table, logs tile draws into the same list.
 * Each test calls drawers and compares the joined entries through Seen().
 */
#include "objects/behaviours/behaviours.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script_fixture.h"
#include "sprite_log.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Two sprite sets of type 1: set 0 of three frames, set 1 of two.
std::array<SpriteFrame, 3> Set0{};
// The frames stay zeroed; only their addresses matter, since Frame_Name tells a drawn frame by
// where its pointer falls.
std::array<SpriteFrame, 2> Set1{};

// Log aliases the shared sprite_log entries, so tile draws land in the same list as sprite draws
// and both show in Seen().
std::vector<std::string> &Log = sprite_log::Entries;
using sprite_log::Seen;

// The set and index come from range checks on the pointer; Set1.data() + 1 gives "1/1". A pointer
// in neither array gives "?", which no expected string holds, so a wrong frame fails the
// comparison.
std::string Frame_Name(const SpriteFrame *frame)
{
    if (frame >= Set0.data() && frame < Set0.data() + Set0.size())
        return "0/" + std::to_string(frame - Set0.data());
    if (frame >= Set1.data() && frame < Set1.data() + Set1.size())
        return "1/" + std::to_string(frame - Set1.data());
    return "?";
}

std::string Palette_Suffix()
{
    // The palette in use is logged as its offset from Palettes: "pal16" means LongPal was Palettes
    // + 16 at the draw, "pal0" no offset.
    return " pal" + std::to_string(LongPal - Palettes);
}

// "<pointer> t<tile> <x>,<y> X<value 1 of the current object>"
template <char const *Name>
void Record_Tile(LevelTile *tile, int32_t camx, int32_t camy, int32_t x, int32_t y)
{
    // Each tile draw must receive the camera DrawerWorld put in the registers.
    EXPECT_EQ(camx, 3000);
    EXPECT_EQ(camy, 4000);
    // In the "one wrap width right" case this reads X1100 while ObjValue_X_Pos reads 100 again
    // after the draw, so the drawer moves value 1 for the duration of the draw and puts it back.
    Log.push_back(std::string(Name) + " t" + std::to_string(tile - LevelTiles) + " " + std::to_string(x) + "," +
                  std::to_string(y) + " X" + std::to_string(CurrObjValues ? CurrObjValues[1] : 0));
}
// A const char * template argument must point to an object with static storage, hence these
// namespace-scope arrays; T marks plain tile draws and O opaque ones.
constexpr char TileName[] = "T", OpaqueName[] = "O";

char *Copy(const char *text)
{
    // strlen + 1 leaves room for the terminator that strcpy writes.
    char *copy = static_cast<char *>(CheckedAlloc(std::strlen(text) + 1, "test spawn string"));
    std::strcpy(copy, text);
    return copy;
}

// One live object of type 1 at (100, 50) with 20 values, palette offset 16, two free animation
// slots; player 0 current at (500, 600); recording draw entries; four level tiles, tile 3 opaque.
struct DrawerWorld {
    // Members initialise in declaration order, so the script world is built before o takes
    // Object[0].
    ScriptWorld world{1};
    ObjectRecord *o = Object[0];

    DrawerWorld()
    {
        sprite_log::Install(Frame_Name, Palette_Suffix);
        // Both tile blitters are replaced so tile draws are logged; tile 3, marked opaque below,
        // is expected to go through the opaque one.
        Blitters.Draw_Tile = Record_Tile<TileName>;
        Blitters.Draw_Tile_Opaque = Record_Tile<OpaqueName>;
        // LongPal starts at Palettes so tests can check a drawer puts it back after adding the
        // palette offset.
        LongPal = Palettes;
        Registers[REG_CAMERA_X] = 3000;
        Registers[REG_CAMERA_Y] = 4000;
        // Only type 1 gets sprite sets, so the cases naming type 5 or -1 name no loaded sprites.
        Resize_Object_Types(2);
        EnemyDef &type = EnemyDefs[1];
        // Debug_Place_Standard copies this priority into the spawned object's ObjValue_Prior.
        type.Priority = 42;
        type.Num_Sprite_Sets = 2;
        type.Sprite_Sets = static_cast<SpriteFrame **>(CheckedZalloc(2, sizeof(SpriteFrame *), "test sets"));
        type.Sprite_Set_Sizes = static_cast<uint16_t *>(CheckedZalloc(2, sizeof(uint16_t), "test sets"));
        type.Sprite_Sets[0] = Set0.data();
        type.Sprite_Sets[1] = Set1.data();
        type.Sprite_Set_Sizes[0] = 3;
        type.Sprite_Set_Sizes[1] = 2;
        // 20 values leave room for indexes 14 and 15, used as offsets, and make offset byte 20
        // fall past the values.
        Resize_Object_Values(*o, 20);
        // The drawers work on CurrObj and CurrObjValues, so both must name the object before any
        // drawer runs.
        CurrObj = o;
        CurrObjValues = o->Values;
        int32_t *v = o->Values;
        v[ObjValue_X_Pos] = 100;
        v[ObjValue_Y_Pos] = 50;
        v[ObjValue_SprSet] = 1;
        v[ObjValue_PalOffset] = 16;
        // Ani_ResizeFuncStruct works on Curr_Animation, so it points at the object's scripts only
        // for the resize; a drawer is expected to set it again, and a test checks it after a draw.
        Curr_Animation = &o->Ani_Scripts;
        Ani_ResizeFuncStruct(2);
        o->Ani_Scripts.FunctionCount = 4;
        for (uint32_t s = 0; s < 2; s++) {
            // Every slot starts free with no offsets, which is why each animated drawer draws
            // nothing until Run_Slot marks a slot running.
            o->Ani_Scripts.SlotFunctions[s] = FREE_SLOT;
            o->Ani_Scripts.XOffsets[s] = o->Ani_Scripts.YOffsets[s] = NO_OFFSET;
        }
        Curr_Animation = nullptr;
        Make_Player_Current(0);
        CurrPlayer_ActiveData[Player_X_Pos] = 500;
        CurrPlayer_ActiveData[Player_Y_Pos] = 600;
        Resize_Tile_Array(4);
        // Drawing tile 3 must therefore log as "O".
        LevelTiles[3].opaque = 1;
    }

    // Slot s runs and shows frame `frame`.
    void Run_Slot(uint32_t s, int16_t frame, uint8_t x_offset = NO_OFFSET, uint8_t y_offset = NO_OFFSET)
    {
        // A non-free function value marks the slot running.
        o->Ani_Scripts.SlotFunctions[s] = 1;
        o->Ani_Scripts.Frames[s] = frame;
        // Offset bytes are value indexes, not pixels: passing 14 and 15 adds o->Values[14] and
        // o->Values[15], while NO_OFFSET adds nothing.
        o->Ani_Scripts.XOffsets[s] = x_offset;
        o->Ani_Scripts.YOffsets[s] = y_offset;
    }

    // Debug entry n names `type`, and the player has selected entry `selected`.
    static void Debug_List(std::vector<uint16_t> types, int32_t selected)
    {
        // Each call allocates a fresh DebugListing, so the old list is cleared first.
        Clear_Debug_List();
        DebugListing = static_cast<uint16_t *>(CheckedZalloc(types.size(), sizeof(uint16_t), "test list"));
        std::copy(types.begin(), types.end(), DebugListing);
        Num_Debug_Objects = uint8_t(types.size());
        // selected indexes DebugListing; with {7, 1}, selection 1 names the loaded type 1, 0 names
        // the unloaded type 7, and 2 and -1 fall outside the list.
        CurrPlayer_ActiveData[Player_DebugNum] = selected;
    }

    // The debug tiled callback reads these strings in the order k, width, height, plane, then
    // tiles.
    static void Spawn_Strings(std::vector<const char *> strings)
    {
        EnemyDef &type = EnemyDefs[1];
        type.Spawn_Strings = static_cast<char **>(CheckedZalloc(strings.size(), sizeof(char *), "test strings"));
        for (size_t i = 0; i < strings.size(); i++)
            type.Spawn_Strings[i] = Copy(strings[i]);
        type.Num_Spawn_Strings = uint32_t(strings.size());
    }

    // A tiled block at k = 1 (width at value 14), with room for `tiles` tile values.
    void Block(int32_t width, int32_t height, std::vector<int32_t> tiles)
    {
        // Values are sized exactly: k, width and height at 13 to 15, value 16 left as is, then the
        // tiles from 17; a width × height beyond the tiles given is the "block past the values"
        // case.
        Resize_Object_Values(*o, uint16_t(17 + tiles.size()));
        // The resize may move the values, so CurrObjValues is read again.
        CurrObjValues = o->Values;
        o->Values[13] = 1;
        o->Values[14] = width;
        o->Values[15] = height;
        for (size_t i = 0; i < tiles.size(); i++)
            o->Values[17 + i] = tiles[i];
    }
};

// These four share the slot-driven path, so tests expecting no draw run all of them.
const ObjectBehaviour Animated_Drawers[] = {Obj_Draw_Standard_Animated, Obj_Draw_Directional_Animated,
                                            Obj_Draw_Animated_Offset, Obj_Draw_Directional_Animated_Offset};

TEST(ObjectDrawers, TheTablesHoldTheBuiltBehavioursAfterEveryFill)
{
    Init_GObject_Funcs();
    EXPECT_EQ(MoverFuncs[1], Obj_Just_Animate);
    const ObjectBehaviour drawers[] = {Obj_Draw_Standard_Animated, Obj_Draw_Horizontal_PlaneSwitch,
                                       Obj_Draw_Vertical_PlaneSwitch, Obj_Draw_Directional_Animated,
                                       Obj_Draw_Animated_Offset, Obj_Draw_Directional_Animated_Offset,
                                       Obj_Draw_LevelTiled};
    // DrawerFuncs entries 1 to 7 must hold the drawers in this order.
    for (uint32_t i = 0; i < 7; i++)
        EXPECT_EQ(DrawerFuncs[i + 1], drawers[i]) << i;
    EXPECT_EQ(DebugPlaceFuncs[1], Debug_Place_Standard);
    const ObjectBehaviour debug[] = {Debug_Draw_FirstFrame, Debug_Draw_Horizontal_PlaneSwitch,
                                     Debug_Draw_Vertical_PlaneSwitch, Debug_Draw_LevelTiled};
    for (uint32_t i = 0; i < 4; i++)
        EXPECT_EQ(DebugDrawFuncs[i + 1], debug[i]) << i;
}

TEST(ObjectDrawers, NoRunningSlotDrawsNothingAndTwoSlotsDrawInSlotOrderWithThePaletteOffset)
{
    DrawerWorld w;
    for (ObjectBehaviour drawer : Animated_Drawers) {
        drawer();
        EXPECT_EQ(Seen(), "");
    }
    // Slot 0 shows frame 1 and slot 1 frame 0, so a log of 1/1 before 1/0 proves the order is by
    // slot, not by frame.
    w.Run_Slot(0, 1);
    w.Run_Slot(1, 0);
    Obj_Draw_Standard_Animated();
    EXPECT_EQ(Seen(), "S 1/1 100,50 pal16; S 1/0 100,50 pal16");
    EXPECT_EQ(LongPal, Palettes);
    EXPECT_EQ(Curr_Animation, &w.o->Ani_Scripts);
    // A palette offset that would leave the palettes counts as none.
    w.o->Values[ObjValue_PalOffset] = -5;
    Obj_Draw_Standard_Animated();
    EXPECT_EQ(Seen(), "S 1/1 100,50 pal0; S 1/0 100,50 pal0");
}

TEST(ObjectDrawers, AFrameTheTypeDoesNotHaveDrawsNothing)
{
    struct Case {
        const char *name;
        int32_t type, set;
        int16_t frame;
    };
    const Case cases[] = {
        {"no type loaded", 5, 1, 0}, {"negative type", -1, 1, 0}, {"set past the sets", 2, 1, 0},
        {"negative set", 1, -1, 0},  {"frame past the set", 1, 1, 2}, {"negative frame", 1, 1, -1},
    };
    DrawerWorld w;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "set past the sets" uses type 1 with set 2.
        w.o->Values[ObjValue_Type] = c.type == 2 ? 1 : c.type;
        w.o->Values[ObjValue_SprSet] = c.type == 2 ? 2 : c.set;
        w.Run_Slot(0, c.frame);
        for (ObjectBehaviour drawer : Animated_Drawers)
            drawer();
        EXPECT_EQ(Seen(), "");
        EXPECT_EQ(LongPal, Palettes);
    }
}

TEST(ObjectDrawers, TheFlagsChooseThePointerAndTheSignsOfTheOffsets)
{
    struct Case {
        ObjectBehaviour drawer;
        int32_t flags;
        const char *seen;
    };
    // Values 14 and 15 hold the offsets 5 and 7.
    const Case cases[] = {
        {Obj_Draw_Standard_Animated, 3, "S 1/1 100,50 pal16"},
        {Obj_Draw_Directional_Animated, 0, "S 1/1 100,50 pal16"},
        {Obj_Draw_Directional_Animated, 1, "B 1/1 100,50 pal16"},
        {Obj_Draw_Directional_Animated, 2, "U 1/1 100,50 pal16"},
        {Obj_Draw_Directional_Animated, 3, "BU 1/1 100,50 pal16"},
        {Obj_Draw_Animated_Offset, 3, "S 1/1 105,57 pal16"},
        {Obj_Draw_Directional_Animated_Offset, 0, "S 1/1 105,57 pal16"},
        {Obj_Draw_Directional_Animated_Offset, 1, "B 1/1 95,57 pal16"},
        {Obj_Draw_Directional_Animated_Offset, 2, "U 1/1 105,43 pal16"},
        {Obj_Draw_Directional_Animated_Offset, 3, "BU 1/1 95,43 pal16"},
    };
    DrawerWorld w;
    // With flags 1 the directional offset drawer logs 95 = 100 - 5, with flags 2 it logs 43 = 50 -
    // 7: each flag bit negates one offset and adds a letter to the pointer's name.
    w.o->Values[14] = 5;
    w.o->Values[15] = 7;
    w.Run_Slot(1, 1, 14, 15);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        w.o->Values[ObjValue_Flags] = c.flags;
        c.drawer();
        EXPECT_EQ(Seen(), c.seen);
    }
    // An offset byte naming no value of the object adds nothing, as 255 does; sums wrap at 32 bits.
    w.Run_Slot(1, 1, 20, NO_OFFSET);
    // Slot 0 adds value 15 to Y: 2147483647 + 7 wraps to -2147483642; slot 1's X byte 20 is past
    // the 20 values, so its Y stays INT32_MAX.
    w.o->Values[ObjValue_Y_Pos] = INT32_MAX;
    w.o->Values[ObjValue_Flags] = 0;
    w.Run_Slot(0, 0, NO_OFFSET, 15);
    Obj_Draw_Animated_Offset();
    EXPECT_EQ(Seen(), "S 1/0 100,-2147483642 pal16; S 1/1 100,2147483647 pal16");
}

TEST(ObjectDrawers, PlaneSwitchMarkersShowOnlyInDebugFlight)
{
    DrawerWorld w;
    w.o->Values[ObjValue_SprSet] = 0;
    CurrPlayer_ActiveData[Player_Path_Mode] = 0;
    Obj_Draw_Vertical_PlaneSwitch();
    Obj_Draw_Horizontal_PlaneSwitch();
    EXPECT_EQ(Seen(), "");
    // At path mode 8 four markers are drawn 16 pixels apart from 24 before the centre: vertically
    // y = 26 to 74 around 50, horizontally x = 76 to 124 around 100.
    CurrPlayer_ActiveData[Player_Path_Mode] = 8;
    Obj_Draw_Vertical_PlaneSwitch();
    EXPECT_EQ(Seen(), "S 0/0 100,26 pal0; S 0/0 100,42 pal0; S 0/0 100,58 pal0; S 0/0 100,74 pal0");
    Obj_Draw_Horizontal_PlaneSwitch();
    EXPECT_EQ(Seen(), "S 0/0 76,50 pal0; S 0/0 92,50 pal0; S 0/0 108,50 pal0; S 0/0 124,50 pal0");
}

TEST(ObjectDrawers, TheLevelTiledDrawerDrawsItsBlockInTheWrapCopyTheDrawPassChose)
{
    struct Case {
        const char *name;
        int32_t width, height;
        std::vector<int32_t> tiles;
        uint8_t area;
        const char *seen;
    };
    // Tiles are 8 pixels and the block is centred on the object: for "plain", x starts at 100 - 2
    // × 4 = 92 and y at 50 - 1 × 4 = 46. In "one wrap up and left" the object sits at -900, 50 -
    // 2000, so x = -904 and the two rows are at -1958 and -1950.
    const Case cases[] = {
        {"plain", 2, 1, {1, 3}, AREA_PLAIN, "T t1 92,46 X100; O t3 100,46 X100"},
        {"no area", 2, 1, {1, 3}, AREA_NONE, "T t1 92,46 X100; O t3 100,46 X100"},
        {"one wrap width right", 2, 1, {1, 3}, 5, "T t1 1092,46 X1100; O t3 1100,46 X1100"},
        {"one wrap up and left", 1, 2, {2, 0}, 0, "T t2 -904,-1958 X-900; T t0 -904,-1950 X-900"},
        {"tiles past the loaded ones", 3, 1, {4, -1, 2}, AREA_PLAIN, "T t2 104,46 X100"},
        {"height 0", 2, 0, {1, 3}, AREA_PLAIN, ""},
        {"width 0", 0, 2, {1, 3}, AREA_PLAIN, ""},
        {"low bytes only", 0x101, 0x201, {1, 2}, AREA_PLAIN, "T t1 96,46 X100"},
        {"block past the values", 2, 2, {1, 3, 2}, AREA_PLAIN, ""},
    };
    DrawerWorld w;
    // Wrap width 1000 and height 2000 for player 0 give the shifts the area cases expect.
    Registers[REG_WRAP_WIDTH_P0] = 1000;
    Registers[REG_WRAP_HEIGHT_P0] = 2000;
    Registers[REG_WRAP_WIDTH_P0 + 1] = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.Block(c.width, c.height, c.tiles);
        w.o->CollisionArea = c.area;
        Obj_Draw_LevelTiled();
        EXPECT_EQ(Seen(), c.seen);
        EXPECT_EQ(w.o->Values[ObjValue_X_Pos], 100);
    }
    // k must be 1 or more, and a k past the values names no block.
    for (int32_t k : {0, -3, 30, INT32_MAX}) {
        w.Block(1, 1, {1});
        w.o->Values[13] = k;
        Obj_Draw_LevelTiled();
        EXPECT_EQ(Seen(), "") << k;
    }
}

TEST(ObjectDrawers, DebugCallbacksShowThePlayersSelectedTypeAtThePlayer)
{
    DrawerWorld w;
    // Selection 1 names type 1, the only type with sprites.
    w.Debug_List({7, 1}, 1);
    // Each debug draw shows frame 0 of set 0 at the player; X_Dir 1 turns the letter to B, Y_Dir
    // -1 adds U.
    Debug_Draw_FirstFrame();
    CurrPlayer_ActiveData[Player_X_Dir] = 1;
    Debug_Draw_FirstFrame();
    CurrPlayer_ActiveData[Player_Y_Dir] = -1;
    Debug_Draw_FirstFrame();
    CurrPlayer_ActiveData[Player_X_Dir] = 0;
    Debug_Draw_FirstFrame();
    EXPECT_EQ(Seen(), "S 0/0 500,600 pal0; B 0/0 500,600 pal0; BU 0/0 500,600 pal0; U 0/0 500,600 pal0");
    Debug_Draw_Vertical_PlaneSwitch();
    EXPECT_EQ(Seen(), "S 0/0 500,576 pal0; S 0/0 500,592 pal0; S 0/0 500,608 pal0; S 0/0 500,624 pal0");
    Debug_Draw_Horizontal_PlaneSwitch();
    EXPECT_EQ(Seen(), "S 0/0 476,600 pal0; S 0/0 492,600 pal0; S 0/0 508,600 pal0; S 0/0 524,600 pal0");

    // Strings: k = 1, width 2, height 1, the plane, then the tiles; read afresh on every call,
    // never through the opaque pointer.
    w.Spawn_Strings({"1", "2", "1", "0", "$3", "%10"});
    // With CurrObjValues null the block can come only from the spawn strings, which is why the log
    // reads X0.
    CurrObjValues = nullptr;
    Debug_Draw_LevelTiled();
    Debug_Draw_LevelTiled();
    // The two tile strings give tiles 3 and 2 at x 500 - 8 = 492 and y 600 - 4 = 596, the same on
    // both calls.
    EXPECT_EQ(Seen(), "T t3 492,596 X0; T t2 500,596 X0; T t3 492,596 X0; T t2 500,596 X0");
    Free_Object_Type(EnemyDefs[1]);
    // Width 2 and height 2 need four tile strings but only three follow the plane, so nothing is
    // drawn.
    w.Spawn_Strings({"1", "2", "2", "0", "1", "1", "1"});
    Debug_Draw_LevelTiled();
    EXPECT_EQ(Seen(), "");
}

TEST(ObjectDrawers, DebugPlacementSpawnsTheSelectedTypeAtThePlayerWithItsPriority)
{
    DrawerWorld w;
    w.Debug_List({7, 1}, 1);
    const int32_t used = Registers[REG_OBJECTS_IN_USE];
    Debug_Place_Standard();
    ASSERT_NE(SpawnedObject, nullptr);
    const int32_t *v = SpawnedObject->Values;
    EXPECT_EQ(v[ObjValue_Type], 1);
    EXPECT_EQ(v[ObjValue_X_Pos], 500);
    EXPECT_EQ(v[ObjValue_Y_Pos], 600);
    EXPECT_EQ(v[ObjValue_Prior], 42);
    // The spawn gives the new object no argument and no flags.
    EXPECT_EQ(v[ObjValue_Argument], 0);
    EXPECT_EQ(v[ObjValue_Flags], 0);
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], used + 1);
}

TEST(ObjectDrawers, ADebugSelectionNamingNoTypeDoesNothing)
{
    DrawerWorld w;
    // Valid spawn strings for type 1 leave the selection as the only reason nothing draws.
    w.Spawn_Strings({"1", "1", "1", "0", "1"});
    const ObjectBehaviour callbacks[] = {Debug_Place_Standard, Debug_Draw_FirstFrame, Debug_Draw_Horizontal_PlaneSwitch,
                                         Debug_Draw_Vertical_PlaneSwitch, Debug_Draw_LevelTiled};
    for (int32_t selected : {0, 2, -1}) {
        w.Debug_List({7, 1}, selected);
        // SpawnedObject is cleared so a spawn in this round would show.
        SpawnedObject = nullptr;
        const int32_t used = Registers[REG_OBJECTS_IN_USE];
        for (ObjectBehaviour callback : callbacks)
            callback();
        EXPECT_EQ(Seen(), "") << selected;
        EXPECT_EQ(SpawnedObject, nullptr);
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], used);
    }
}

} // namespace
