// Objects, sprites and status objects: what the rest of the engine may use.
#pragma once

#include <cstdint>

#include "CommonIO/CommonIO.h"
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

// Puts a record back for reuse: 13 values with type, position, priority, sprite set and flags 0,
// no scripts, no links, no reset copy. Its allocations other than the values are released.
void Reset_Object_Record(ObjectRecord &record);
// Empties both tables: every record of Object and ResetObject reset, no used, dead, spawned or
// reset objects. Pending priority requests stay; their objects are dead.
void Clear_Objects();

// ---------------------------------------------------------------------------
// Status-object definitions: the game's, then the current zone's, then the current act's.
// ---------------------------------------------------------------------------

// A window of a definition is written -2 (the camera window), -1 (the screen window) or n, and
// stored as its low byte; the live window of a stored byte is 0, 1 or n + 2.
constexpr uint8_t STAT_CAMERA_WINDOW = 254;
constexpr uint8_t STAT_SCREEN_WINDOW = 255;
// The counts of a definition are 8-bit: at most this many definitions, and this many windows,
// texts, sprite lists, selections, items, triggers, combinations, keys or frames in one place.
constexpr uint32_t MAX_STAT_ENTRIES = 255;
// An item's animation reference for none; an item's source written 255 names its own definition.
constexpr int32_t STAT_NO_ANIMATION = 65535;
constexpr int32_t STAT_THIS_OBJECT = 255;

// The keys that must all be set.
struct KeyCombo {
    uint16_t *Keys;   // key_table indices; bit 15 set: a flag of the current player's key map
    uint8_t NumKeys;
};

// Schedules Script when all keys of any one combination are set.
struct KeyTrigger {
    KeyCombo *Combos;
    uint8_t NumCombos;
    uint8_t Script;   // of the status object's own list
};

struct StatWindowDef {
    uint8_t Parent;   // 254, 255 or an earlier defined window
    uint8_t Active;
    int32_t X, Y;     // origin in the parent, or an anchor code -5..-1
    int32_t Left, Top, Right, Bottom; // inclusive, or anchor codes
    uint8_t EnterScript;
    uint8_t LeaveScript;
    uint8_t NumTriggers;
    KeyTrigger *Triggers;
    uint8_t FirstSelection;
};

// One entry of a menu.
struct StatSelection {
    uint8_t EnterScript;
    uint8_t LeaveScript;
    uint8_t Window;   // the live window: 0, 1 or n + 2
    uint8_t NumTriggers;
    KeyTrigger *Triggers;
};

// Item kinds: 0 a sprite list's frame of status object Source, 1 a sprite set of the object types,
// 2 a character's art, 3-9 nothing, 10 a text of status object Source, 11 a script text, 12 and 13
// a register (spaces, zeros), 14 and 15 a player value (spaces, zeros).
struct StatItemDef {
    uint8_t Window;   // 254, 255 or n
    uint8_t Active;   // drawn when exactly 1
    int32_t X, Y;     // in the window, or anchor codes
    uint8_t Kind;
    uint16_t Source;  // kinds 0 and 10: the status object; 12-15: the digit count
    uint16_t Number;  // the list, set, character or text; 12-15: non-zero for hexadecimal
    int32_t Font_Anim; // kinds 0-2: the start animation (STAT_NO_ANIMATION none); 10-15: the font
    uint16_t Width, HalfWidth, Height, HalfHeight;
    uint16_t Frame;   // kinds 0-2: the frame shown; 14 and 15: the player slot (255 the current)
    int32_t Value;    // 12 and 13: the register; 14 and 15: the player value
};

struct StatusObjectDef {
    StatItemDef *Items;
    StatWindowDef *Windows;
    StatSelection *Selections;
    uint8_t NumItems;
    uint8_t NumWindows;
    uint8_t NumSelections;
    uint8_t NumStatTexts;
    char **StatTexts;           // owned texts; an empty text is ""
    SpriteFrame **SpriteLists;  // per list its frames
    uint8_t *SpriteListSizes;   // per list its frame count
    uint8_t NumSpriteLists;
    FuncMeta Scripts;           // the object's own scripts, numbered from 0
    uint8_t FirstWindow;        // the live window current at creation
    uint16_t NumVariables;
};

// NumStatusObjects entries, which only Resize_Status_Objects changes. The bank counts
// NumGameStatusObjects and NumZoneStatusObjects are the operand readers' (files/tags.h).
extern StatusObjectDef *Status_Objects;
extern uint16_t NumStatusObjects;
extern uint16_t NumActStatusObjects;

// Sprite sets of the object types in the game and zone banks, which scope letters of sprite-set
// references add; 0 until the sprite-set loader is built.
extern uint16_t Num_Game_Art_Pointers;
extern uint16_t Num_Zone_Art_Pointers;

// Frees everything the definition owns (frames, texts, triggers, compiled and recorded scripts)
// and leaves it empty.
void Free_Status_Object_Def(StatusObjectDef &def);
// Makes the table `count` (at most MAX_STAT_ENTRIES) definitions long and NumStatusObjects
// `count`: definitions from `count` on are freed, new ones are empty.
void Resize_Status_Objects(uint32_t count);

// Width in pixels of the text in the font: letters (either case) take glyphs 11-36, digits 1-10,
// every other character glyph 0; a glyph the font lacks, or a font that does not exist, adds 0.
int32_t Get_String_Pixel_Length(const char *text, uint32_t font);
// Sizes a definition item from what it shows: kind 0 from frame 0 of sprite list Number of status
// object Source (0 x 0 for a list without frames), kind 10 from text Number of Source in font
// Font_Anim (height 16); other kinds are sized when a live item is made. The source, its list or
// text and the font must exist (Read_Stat_Object checks them).
void Set_Fixed_Object_Size(StatItemDef *item);

// (object declarations go here)

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: every record of both tables freed
// (Init_Object_Pointers makes them again), ObjectNone empty, the priority queue freed, counters
// and current pointers cleared, the status-object definitions freed.
void Reset_Objects();
void Reset_Objects_StatusDefs();
