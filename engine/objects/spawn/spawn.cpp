// Creating objects: the special codes the engine knows (players, planes, the screen clear, water,
// status objects) and the checks that keep a spawn inside the table.

#include "objects/spawn/spawn.h"

#include <cstdio>

#include "base/base.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/game.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

// Spawn strings are definition values, at most 511 characters.
constexpr size_t SPAWN_STRING_BUFFER = 512;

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


// The value a spawn string gives an object at (x, y): "R"/"r" registers, "*" a parameter, "X"/"Y"
// the position with an optional "+n"/"-n", else the number the text holds. After a prefix the
// rest is read as decimal only.
int32_t Spawn_String_Value(const char *spawn, int32_t x, int32_t y, const int32_t *params, uint32_t num_params)
{
    char text[SPAWN_STRING_BUFFER];
    std::snprintf(text, sizeof text, "%s", spawn);
    auto after = [&text](size_t prefix) {
        for (size_t c = 0; c < prefix && text[c]; c++)
            text[c] = ' ';
        return GetStringValue(text);
    };
    switch (text[0]) {
    case 'R':
    case 'r': {
        // Checked against the register file when the type was read.
        const int64_t id = int64_t(after(1)) + (spawn[0] == 'R' ? NUM_RESERVED_REGISTERS : 0);
        return id >= 0 && id < int64_t(NUM_RESERVED_REGISTERS) + Num_Registers ? Registers[id] : 0;
    }
    case '*': {
        const int32_t n = after(1);
        return n >= 0 ? Parameter(params, num_params, uint32_t(n)) : 0;
    }
    case 'X':
    case 'Y': {
        const int32_t base = text[0] == 'X' ? x : y;
        if (text[1] != '+' && text[1] != '-')
            return base;
        const bool add = text[1] == '+';
        const int64_t n = after(2);
        // Wraps at 32 bits as script arithmetic does.
        return int32_t(uint32_t(uint64_t(add ? int64_t(base) + n : int64_t(base) - n)));
    }
    default:
        return GetStringValue(text);
    }
}

// Every animation slot emptied, loop counters 0, then the type's first animation started.
void Start_First_Animation(ObjectRecord &o, const EnemyDef &type)
{
    AniFuncStruct &a = o.Ani_Scripts;
    for (uint32_t slot = 0; slot < a.SlotCount; slot++) {
        a.SlotFunctions[slot] = FREE_SLOT;
        a.SlotInstructions[slot] = 0;
        a.Frames[slot] = 0;
        a.DelayAccumulators[slot] = 0;
        a.DelaySteps[slot] = 0;
        a.DelayThresholds[slot] = 0;
        a.XOffsets[slot] = NO_OFFSET;
        a.YOffsets[slot] = NO_OFFSET;
    }
    for (uint32_t k = 0; k < a.LoopCounterCount; k++)
        a.LoopCounters[k] = 0;
    if (type.Num_Animations == 0 || type.Animations[0] >= a.FunctionCount)
        return;
    Curr_Animation = &a;
    Ani_CallFunction_Offs(type.Animations[0], NO_OFFSET, NO_OFFSET);
}

// The scheduler's slots released (the running script stops after its instruction when it is this
// scheduler's), then the type's script scheduled.
void Restart_Scripts(FuncStruct &scheduler, uint16_t function)
{
    CurrFuncStruct = &scheduler;
    Func_Stop_All_Funcs();
    Func_CallFunction(function);
}

// An ordinary type: the type's mover, values from its spawn strings, first animation, mover and
// drawer scripts, and a reset copy for rule 2. Refused with a message, changing nothing, for a
// type that is not loaded or when every reset copy is in use.
void Spawn_Ordinary(uint32_t index, int32_t code, int32_t x, int32_t y, int32_t priority, int32_t argument,
                    int32_t flags, const int32_t *params, uint32_t num_params)
{
    const EnemyDef *type = Object_Type(code);
    if (!type) {
        AddMessagef("Spawn Object %d: no such object type (%u loaded)", code, unsigned(Num_EnemyDefs));
        return;
    }
    const bool reset_copy = type->Offscreen_Rule == 2;
    if (reset_copy && uint32_t(Num_Of_Reset_Objects) >= NUM_OBJECTS) {
        AddMessagef("Spawn Object %d: all %u reset copies are in use", code, NUM_OBJECTS);
        return;
    }
    if (priority == SPAWN_DEFAULT_PRIORITY)
        priority = type->Priority;
    ObjectRecord &o = *Object[index];
    Fill_Record(o, index, code, x, y, priority, argument, flags);
    o.Mover_Callback = type->Mover_Callback;
    const uint32_t strings = type->Spawn_Strings ? type->Num_Spawn_Strings : 0;
    Resize_Object_Values(o, uint16_t(NUM_OBJECT_BASE_VALUES + strings));
    for (uint32_t s = 0; s < strings; s++)
        o.Values[NUM_OBJECT_BASE_VALUES + s] = Spawn_String_Value(type->Spawn_Strings[s], x, y, params, num_params);

    FuncStruct *const current = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    Start_First_Animation(o, *type);
    Restart_Scripts(o.Mover_Scripts, type->Mover_Script);
    Restart_Scripts(o.Drawer_Scripts, type->Drawer_Script);
    CurrFuncStruct = current;
    Curr_Animation = animation;

    if (reset_copy) {
        CopyObject(&o, ResetObject[Num_Of_Reset_Objects]);
        o.Reset_Index = uint16_t(Num_Of_Reset_Objects);
        Num_Of_Reset_Objects++;
    }
    Registers[REG_OBJECTS_IN_USE] = int32_t(index + 1);
    Num_Spawned_Objects++;
    SpawnedObject = &o;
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
    if (uint32_t(type) < uint32_t(OBJ_SPECIAL_FIRST)) {
        Spawn_Ordinary(index, type, x, y, priority, argument, flags, params, num_params);
        return;
    }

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
