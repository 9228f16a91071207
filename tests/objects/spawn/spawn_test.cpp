/*
 * Checks SpawnObject on the special type codes and on the spawns it refuses: the base values and
 * the values from 13 each code gets, player slots made active, tile-plane visibility, a default
 * priority of zero, the refusal messages, and the report posted when a status object's definition
 * is not loaded. SpawnWorld gives each case a fresh table with two used objects and three tile
 * planes, so a first successful spawn takes record 2; Messages reads back the newest message lines
 * for comparison.
 */
#include "objects/spawn/spawn.h"

#include "base/base.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The newest `n` on-screen messages, oldest first.
std::vector<std::string> Messages(int n)
{
    // The newest line sits at MESSAGE_LINES - 1, so the loop starts n lines before the end; n must
    // not exceed MESSAGE_LINES.
    std::vector<std::string> lines;
    for (int i = MESSAGE_LINES - n; i < MESSAGE_LINES; i++)
        lines.emplace_back(MessageStrings[i]);
    return lines;
}

// A level with `live` used objects of type 1, two players and three tile planes.
struct SpawnWorld {
    ScriptWorld world;
    explicit SpawnWorld(int32_t live = 2) : world(live)
    {
        Num_Spawned_Objects = 0;
        // Planes 0 to 2, each 4 x 4, so plane 3 is past the end in the refusal cases.
        for (uint8_t i = 0; i < 3; i++)
            LE_InsertLayer(i, 4, 4, 0);
    }
    // Frees the planes the constructor inserted.
    ~SpawnWorld() { Free_Tile_Planes(); }

    // Priority 7 unless a case passes another, so the base values show 7.
    static void Spawn(int32_t type, std::vector<int32_t> params, int32_t priority = 7)
    {
        SpawnObject(type, 100, 200, priority, 5, 6, params.data(), uint32_t(params.size()));
    }
};

TEST(SpawnObject, SpecialCodesAreAppendedWithTheirStartValues)
{
    struct Case {
        int32_t type;
        std::vector<int32_t> params;
        std::vector<int32_t> from_13;   // values 13 on after the spawn
    };
    const Case cases[] = {
        {OBJ_PLAYER_MOVER, {1}, {1}},
        {OBJ_PLAYER_DRAWER, {0}, {0}},
        {OBJ_TILE_PLANE, {2, 9}, {2, 9, 9}},
        // Missing parameters read 0.
        {OBJ_TILE_PLANE, {1}, {1, 0, 0}},
        // Other codes keep the record's values from 13 as they were.
        {OBJ_CLEAR_SCREEN, {4}, {-3}},
        {OBJ_WATER, {}, {-3}},
        {OBJ_CUBE_WORLD, {}, {-3}},
        {9500, {}, {-3}},
        {-5, {}, {-3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SpawnWorld world;
        ObjectRecord *record = Object[2];
        // Record 2 gets a value 13 and other fields away from their start values, so the checks
        // below show what the spawn resets.
        Resize_Object_Values(*record, 14);
        record->Values[13] = -3;
        record->Values[ObjValue_Ink] = 3;
        record->CollisionArea = AREA_NONE;
        record->Offscreen_Done = 0;
        record->Reset_Index = 5;
        SpawnWorld::Spawn(c.type, c.params);

        // Two used before, three after.
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
        EXPECT_EQ(Num_Spawned_Objects, 1);
        EXPECT_EQ(SpawnedObject, record);
        EXPECT_EQ(record->List_ID, 2);
        EXPECT_EQ(record->Spawn_Type, c.type);
        EXPECT_EQ(record->CollisionArea, AREA_PLAIN);
        EXPECT_EQ(record->Offscreen_Done, 1);
        // 0xFFFF replaces the preset 5: a special code gets no reset copy.
        EXPECT_EQ(record->Reset_Index, 0xFFFF);
        const std::vector<int32_t> base(record->Values, record->Values + NUM_OBJECT_BASE_VALUES);
        EXPECT_EQ(base, (std::vector<int32_t>{c.type, 100, 200, 7, 0, 5, 6, 0, 255, 0, 0, 512, 512}));
        // Num_Values shows how many values each code left: 14 where value 13 is kept, 16 for the
        // plane.
        const std::vector<int32_t> rest(record->Values + 13, record->Values + record->Num_Values);
        EXPECT_EQ(rest, c.from_13);
    }
}

TEST(SpawnObject, PlayerObjectsActivateTheirSlotAndPlanesTakeTheirVisibility)
{
    SpawnWorld world;
    // The drawer code leaves player 1 inactive; only the mover code activates it, and player 0
    // stays inactive.
    SpawnWorld::Spawn(OBJ_PLAYER_DRAWER, {1});
    EXPECT_EQ(Players[1].Active, 0);
    SpawnWorld::Spawn(OBJ_PLAYER_MOVER, {1});
    EXPECT_EQ(Players[1].Active, 1);
    EXPECT_EQ(Players[0].Active, 0);

    // Plane 1 with 0x102 gets 2 in both visibility entries; plane 0 keeps 0.
    SpawnWorld::Spawn(OBJ_TILE_PLANE, {1, 0x102});
    EXPECT_EQ(Tile_Plane[1].visible[0], 2);
    EXPECT_EQ(Tile_Plane[1].visible[1], 2);
    EXPECT_EQ(Tile_Plane[0].visible[0], 0);
    // Three successful spawns on top of the two used records.
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 5);
    EXPECT_EQ(Num_Spawned_Objects, 3);
}

// Special codes have no type to take a default from; any other priority stands.
TEST(SpawnObject, DefaultPriorityOfASpecialCodeIsZero)
{
    // The default marker becomes 0; 0, -4 and 0x10000 stand as given.
    const std::pair<int32_t, int32_t> cases[] = {{SPAWN_DEFAULT_PRIORITY, 0}, {0, 0}, {-4, -4}, {0x10000, 0x10000}};
    for (const auto &[given, kept] : cases) {
        SpawnWorld world;
        SpawnWorld::Spawn(OBJ_WATER, {}, given);
        EXPECT_EQ(SpawnedObject->Values[ObjValue_Prior], kept) << given;
    }
}

// Refused spawns leave the table, the counts, the players, the planes and SpawnedObject alone.
TEST(SpawnObject, RefusedSpawnsPostMessagesAndChangeNothing)
{
    struct Case {
        const char *name;
        int32_t used;
        int32_t type;
        std::vector<int32_t> params;
        std::vector<std::string> messages;
    };
    // Planes count 0 to 2 and players 0 to 1; used counts of 4096, 5000 and -1 all give the same
    // full-table message.
    const Case cases[] = {
        {"plane 3 of 3", 2, OBJ_TILE_PLANE, {3, 1}, {"Spawn Plane Object:", "Tile Plane 3 doesn't exist"}},
        {"negative plane", 2, OBJ_TILE_PLANE, {-1, 1}, {"Spawn Plane Object:", "Tile Plane -1 doesn't exist"}},
        {"player 2", 2, OBJ_PLAYER_MOVER, {2}, {"Spawn Object 9996: player 2 doesn't exist"}},
        {"negative player", 2, OBJ_PLAYER_DRAWER, {-1}, {"Spawn Object 9997: player -1 doesn't exist"}},
        {"full table", 4096, OBJ_WATER, {}, {"Spawn Object 9994: all 4096 objects are in use"}},
        {"register past the table", 5000, OBJ_TILE_PLANE, {0, 1}, {"Spawn Object 9999: all 4096 objects are in use"}},
        {"negative register", -1, OBJ_PLAYER_MOVER, {0}, {"Spawn Object 9996: all 4096 objects are in use"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpawnWorld world;
        // The used count is forced per case, including values outside 0 to 4096.
        Registers[REG_OBJECTS_IN_USE] = c.used;
        // A known value, to show a refused spawn leaves SpawnedObject as it was.
        SpawnedObject = Object[0];
        SpawnWorld::Spawn(c.type, c.params);
        EXPECT_EQ(Messages(int(c.messages.size())), c.messages);
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], c.used);
        EXPECT_EQ(Num_Spawned_Objects, 0);
        EXPECT_EQ(SpawnedObject, Object[0]);
        // Record 2 was never written: its type is still 0.
        EXPECT_EQ(Object[2]->Values[ObjValue_Type], 0);
        EXPECT_EQ(Players[0].Active + Players[1].Active, 0);
        EXPECT_EQ(Tile_Plane[0].visible[0], 0);
    }
}

TEST(SpawnObject, AStatusObjectNotLoadedReportsWhatIsLoaded)
{
    struct Case {
        uint16_t game, zone, act;
        int32_t id;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {2, 0, 0, 2,
         {"Stat Obj not loaded for ID 2", "Stat Objs loaded for 0 - 1", "2 Game Stat Objs: 0 - 1",
          "No Zone Stat Objs currently loaded", "No Act Stat Objs currently loaded"}},
        {2, 3, 1, -1,
         {"Stat Obj not loaded for ID -1", "Stat Objs loaded for 0 - 5", "2 Game Stat Objs: 0 - 1",
          "3 Zone Stat Objs: 2 - 4", "1 Act Stat Objs: 5 - 5"}},
        {0, 0, 0, 0, {"Stat Obj not loaded for ID 0", "No Stat Objs currently loaded"}},
    };
    for (const Case &c : cases) {
        for (int32_t type : {OBJ_STATUS, OBJ_PLAYER_STATUS, OBJ_STATUS_UNDRAWN, OBJ_PLAYER_STATUS_UNDRAWN}) {
            SCOPED_TRACE(std::to_string(type) + " id " + std::to_string(c.id));
            SpawnWorld world;
            // Definitions count game first, then zone, then act, so 2, 3 and 1 give 0-1, 2-4 and
            // 5-5 within 0-5.
            Resize_Status_Objects(c.game + c.zone + c.act);
            NumGameStatusObjects = c.game;
            NumZoneStatusObjects = c.zone;
            NumActStatusObjects = c.act;
            // A marker line: the expected lines after it show that the report is all the spawn
            // posted.
            AddMessage("before");
            // The first parameter is the definition id, here past the loaded ones or negative.
            SpawnWorld::Spawn(type, {c.id, 0});
            // The report and nothing else.
            std::vector<std::string> expected = c.messages;
            expected.insert(expected.begin(), "before");
            EXPECT_EQ(Messages(int(expected.size())), expected);
            EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
            EXPECT_EQ(Num_Spawned_Objects, 0);
            // Frees the definitions before the next case.
            Resize_Status_Objects(0);
        }
    }
}

} // namespace
