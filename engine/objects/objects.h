// Objects, sprites and status objects: what the rest of the engine may use.
#pragma once

#include <cstdint>

#include "script/script.h"

// ---------------------------------------------------------------------------
// Object table and object records.
// ---------------------------------------------------------------------------

// Entries in the object table and in the table of reset copies.
constexpr uint32_t NUM_OBJECTS = 4096;
// Values every record has at least: type, position, priority, sprite set, argument, flags, ink,
// alpha, palette offset, angle and the two scales.
constexpr uint16_t NUM_OBJECT_BASE_VALUES = 13;

// Indices of the values every object has.
enum ObjectValueIndex : uint16_t {
    ObjValue_Type = 0,   // 0 = dead
    ObjValue_X_Pos = 1,
    ObjValue_Y_Pos = 2,
    ObjValue_Prior = 3,  // higher moves and draws first
    ObjValue_SprSet = 4,
    ObjValue_Argument = 5,
    ObjValue_Flags = 6,
    ObjValue_Ink = 7,
    ObjValue_Alpha = 8,
    ObjValue_PalOffset = 9,
    ObjValue_Angle = 10,
    ObjValue_X_Scale = 11,
    ObjValue_Y_Scale = 12,
};

struct ObjectRecord {
    int32_t *Values = nullptr;       // the object's values
    uint16_t Num_Values = 0;         // at least NUM_OBJECT_BASE_VALUES
    uint16_t List_ID = 0;            // current position in Object (or ResetObject)
    FuncStruct Mover_Scripts;
    FuncStruct Drawer_Scripts;
    AniFuncStruct Ani_Scripts;
    int32_t Spawn_Type = 0;          // the type the object was created with, kept after death
    ObjectRecord *Parent = nullptr;
    ObjectRecord **Children = nullptr; // child slots by number; an entry may be empty
    uint8_t Num_Children = 0;
    uint8_t CollisionArea = 255;     // 0-8 wrapped copy, 9 park request, 255 none
    uint8_t Offscreen_Done = 1;
    uint16_t Reset_Index = 0xFFFF;   // reset copy in ResetObject, 0xFFFF none
    // Fixed identity of the record among the records of Object, given at start-up and never
    // changed by reordering; script handles are made from it.
    uint16_t Record_Index = 0;
};

// The used part (Registers[REG_OBJECTS_IN_USE] entries) in priority order, then the free records.
extern ObjectRecord *Object[NUM_OBJECTS];
extern ObjectRecord *ResetObject[NUM_OBJECTS];
extern int32_t Num_Of_Reset_Objects;
// The empty record that is current whenever no pass is at an object.
extern ObjectRecord ObjectNone;
// The records of Object by Record_Index, whatever their position in Object.
extern ObjectRecord *ObjectRecords[NUM_OBJECTS];

extern uint16_t Num_Of_Dead_Objects;
extern uint16_t Num_Spawned_Objects;

// The current object and its values; the record the move pass is at; the last spawned record;
// the list index the running pass is at.
extern ObjectRecord *CurrObj;
extern int32_t *CurrObjValues;
extern ObjectRecord *RealCurrObj;
extern ObjectRecord *SpawnedObject;
extern uint16_t Count;

// A queued priority change, applied in order by the move pass.
struct PriorityRequest {
    ObjectRecord *Object;
    int32_t Priority;
};
extern PriorityRequest *PriorityObjects;
extern uint16_t Num_Of_PriorityObjects;
// Appends one request; the queue holds at most 65535 requests between two move passes.
void Add_Priority_Request(ObjectRecord *object, int32_t priority);

// Puts CurrObj into the empty state with a new 13-value array.
void Init_Object();
// Start-up: allocates every record of both tables and sets up ObjectNone; the current object
// becomes ObjectNone.
void Init_Object_Pointers();
// The shared schedulers of the debug drawing and placing scripts and of the collision scripts.
extern FuncStruct DBDrawObject;
extern FuncStruct DBPlaceObject;
extern FuncStruct CollideObject;
extern FuncStruct PCollideObject;
// Every scheduler of the objects takes its script list and handler table again; slots keep their
// function numbers. Growing a list may move its entries: call this after every load into the
// object lists, before any script runs.
void Freshen_Object_AniFunc_Pointers();
// Sorts the used part of Object by value 3, highest first (not stable), rewriting List_ID.
void Sort_Objects();

// True when the record is in the used part of Object and not dead.
bool Object_Is_Live(const ObjectRecord *object);

// Puts a record back for reuse: 13 values with type, position, priority, sprite set and flags 0,
// no scripts, no links, no reset copy. Its allocations other than the values are released.
void Reset_Object_Record(ObjectRecord &record);
// Empties both tables: every record of Object and ResetObject reset, no used, dead, spawned or
// reset objects. Pending priority requests stay; their objects are dead.
void Clear_Objects();
// The object-type loaders are not built yet. Each does what it does when the folder has no object
// types (no "objects" listings, no "objects.def", nothing to clear), and otherwise ends the load
// with "<name> is not available in this build". Scopes: 0 game, 1 zone, 2 act.
void PreRead_Object_Types(uint8_t scope);
// Called only for a name other than "NONE".
void Read_Object_File(const char *name, uint8_t scope);
// Every scope's object types and behaviour scripts dropped.
void Clear_Game_Objects();
// The zone's and act's, or the act's object types and behaviour scripts dropped.
void Clear_Zone_Objects();
void Clear_Act_Objects();
// The object types of every bank, and whether a type is placeable in the player's debug mode (its
// flag P). No type can be loaded yet: there are none.
uint32_t Num_Object_Types();
bool Object_Type_Debug_Placeable(uint32_t type);

// (object declarations go here)

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: every record of both tables freed
// (Init_Object_Pointers makes them again), ObjectNone empty, the priority queue freed, counters
// and current pointers cleared.
void Reset_Objects();
