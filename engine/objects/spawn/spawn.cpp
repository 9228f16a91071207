// Creating objects: the special codes the engine knows (players, planes, the screen clear, water,
// status objects) and the checks that keep a spawn inside the table.

#include "objects/spawn/spawn.h"

#include "base/base.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

int32_t Parameter(const int32_t *params, uint32_t num_params, uint32_t n)
{
    return params && n < num_params ? params[n] : 0;
}

bool Is_Status_Object(int32_t type)
{
    return type == OBJ_STATUS || type == OBJ_PLAYER_STATUS || type == OBJ_STATUS_UNDRAWN ||
           type == OBJ_PLAYER_STATUS_UNDRAWN;
}

// What is loaded, for a spawn that names a status-object definition that is not.
void Report_Missing_Status_Object(int32_t id)
{
    AddMessagef("Stat Obj not loaded for ID %d", id);
    if (NumStatusObjects == 0) {
        AddMessage("No Stat Objs currently loaded");
        return;
    }
    const int32_t game = NumGameStatusObjects;
    const int32_t zone = NumZoneStatusObjects;
    const int32_t act = NumActStatusObjects;
    AddMessagef("Stat Objs loaded for 0 - %d", NumStatusObjects - 1);
    AddMessagef("%d Game Stat Objs: 0 - %d", game, game - 1);
    if (zone)
        AddMessagef("%d Zone Stat Objs: %d - %d", zone, game, game + zone - 1);
    else
        AddMessage("No Zone Stat Objs currently loaded");
    if (act)
        AddMessagef("%d Act Stat Objs: %d - %d", act, game + zone, NumStatusObjects - 1);
    else
        AddMessage("No Act Stat Objs currently loaded");
}

// Values 0-12 and the bookkeeping every spawned record starts with.
void Fill_Record(ObjectRecord &o, uint32_t index, int32_t type, int32_t x, int32_t y, int32_t priority,
                 int32_t argument, int32_t flags)
{
    o.List_ID = uint16_t(index);
    const int32_t start[NUM_OBJECT_BASE_VALUES] = {type, x, y, priority, 0, argument, flags, 0, 255, 0, 0, 512, 512};
    for (uint16_t v = 0; v < NUM_OBJECT_BASE_VALUES; v++)
        o.Values[v] = start[v];
    o.Reset_Index = 0xFFFF;
    // Steps in its first move pass even before it was drawn.
    o.CollisionArea = AREA_PLAIN;
    o.Offscreen_Done = 1;
    o.Spawn_Type = type;
}

} // namespace

void SpawnObject(int32_t type, int32_t x, int32_t y, int32_t priority, int32_t argument, int32_t flags,
                 const int32_t *params, uint32_t num_params)
{
    // Anything a script left in the register past the table counts as full.
    const uint32_t index = uint32_t(Registers[REG_OBJECTS_IN_USE]);
    if (index >= NUM_OBJECTS) {
        AddMessagef("Spawn Object %d: all %u objects are in use", type, NUM_OBJECTS);
        return;
    }
    if (uint32_t(type) < uint32_t(OBJ_SPECIAL_FIRST))
        QuitErrorf("Spawning object type %d is not available in this build", type);

    const int32_t first = Parameter(params, num_params, 0);
    const int32_t second = Parameter(params, num_params, 1);
    ObjectRecord &o = *Object[index];
    if ((type == OBJ_PLAYER_MOVER || type == OBJ_PLAYER_DRAWER) && uint32_t(first) >= NumPlayerStructs) {
        AddMessagef("Spawn Object %d: player %d doesn't exist", type, first);
        return;
    }
    if (type == OBJ_TILE_PLANE && uint32_t(first) >= Num_Tile_Planes) {
        AddMessage("Spawn Plane Object:");
        AddMessagef("Tile Plane %d doesn't exist", first);
        o.Values[ObjValue_Type] = 0;
        return;
    }
    if (Is_Status_Object(type)) {
        if (first < 0 || first >= int32_t(NumStatusObjects)) {
            Report_Missing_Status_Object(first);
            o.Values[ObjValue_Type] = 0;
            return;
        }
    }

    // Special codes have no type to take a default priority from.
    if (priority == SPAWN_DEFAULT_PRIORITY)
        priority = 0;
    Fill_Record(o, index, type, x, y, priority, argument, flags);
    switch (type) {
    case OBJ_PLAYER_MOVER:
    case OBJ_PLAYER_DRAWER:
        Resize_Object_Values(o, NUM_OBJECT_BASE_VALUES + 1);
        o.Values[13] = first;
        if (type == OBJ_PLAYER_MOVER)
            Players[first].Active = 1;
        break;
    case OBJ_TILE_PLANE:
        Resize_Object_Values(o, NUM_OBJECT_BASE_VALUES + 3);
        o.Values[13] = first;
        o.Values[14] = o.Values[15] = second;
        Tile_Plane[first].visible[0] = Tile_Plane[first].visible[1] = uint8_t(second);
        break;
    case OBJ_STATUS:
    case OBJ_PLAYER_STATUS:
    case OBJ_STATUS_UNDRAWN:
    case OBJ_PLAYER_STATUS_UNDRAWN:
        Spawn_Stat_Object(o, type, first, second);
        break;
    default:
        break;
    }
    Registers[REG_OBJECTS_IN_USE] = int32_t(index + 1);
    Num_Spawned_Objects++;
    SpawnedObject = &o;
}
