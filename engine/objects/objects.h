// Objects, sprites and status objects: what the rest of the engine may use.
#pragma once

#include <cstdint>

#include "CommonIO/CommonIO.h"
#include "script/script.h"

#include <cstdlib>
#include <vector>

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

// The special type codes (SpecialObjectType) that the passes know; ordinary types are below 9000.
enum SpecialObjectType : int32_t {
    OBJ_SPECIAL_FIRST = 9000,
    OBJ_CUBE_WORLD = 9001,
    OBJ_STATUS_UNDRAWN = 9002,        // becomes OBJ_STATUS when first drawn
    OBJ_PLAYER_STATUS_UNDRAWN = 9003, // becomes OBJ_PLAYER_STATUS in its player's view
    OBJ_CLEAR_SCREEN = 9993,
    OBJ_WATER = 9994,
    OBJ_PLAYER_STATUS = 9995,         // value 13 its live state, 14 the player whose view shows it
    OBJ_PLAYER_MOVER = 9996,          // value 13 the player slot it moves
    OBJ_PLAYER_DRAWER = 9997,         // value 13 the player slot it draws
    OBJ_STATUS = 9998,                // value 13 its live state
    OBJ_TILE_PLANE = 9999,            // value 13 the plane, 14 and 15 visible in view 0 and 1
};
// Value 6: set by the sprite drawers when they draw a sprite of the object, cleared by the move
// pass after the object's step; the freeze groups matched against register REG_PAUSE_BITS.
constexpr int32_t OBJ_FLAG_DRAWN = 0x4000;
constexpr int32_t OBJ_FREEZE_GROUPS = int32_t(0xF0000000u);
// CollisionArea: the plain world; a request to park the object; none.
constexpr uint8_t AREA_PLAIN = 4;
constexpr uint8_t AREA_PARK = 9;
constexpr uint8_t AREA_NONE = 255;

// A built-in behaviour: no arguments, it works on the current object (and the current player and
// scheduler its caller sets).
typedef void (*ObjectBehaviour)();
// Entry 0 of every behaviour table.
void Obj_DoNothing();
// The built-in behaviours an object type names by number, one table per hook: movers (each object
// keeps its own in Mover_Callback), drawers, player collisions, projectile collisions, debug
// placing and debug drawing; the item table is filled but read by nothing. Entry 0 of each is
// Obj_DoNothing.
constexpr uint32_t NUM_MOVER_FUNCS = 6;
constexpr uint32_t NUM_DRAWER_FUNCS = 8;
constexpr uint32_t NUM_COLLISION_FUNCS = 5;
constexpr uint32_t NUM_PCOLLISION_FUNCS = 2;
constexpr uint32_t NUM_DEBUG_PLACE_FUNCS = 2;
constexpr uint32_t NUM_DEBUG_DRAW_FUNCS = 5;
constexpr uint32_t NUM_ITEM_FUNCS = 2;
extern ObjectBehaviour MoverFuncs[NUM_MOVER_FUNCS];
extern ObjectBehaviour DrawerFuncs[NUM_DRAWER_FUNCS];
extern ObjectBehaviour CollisionFuncs[NUM_COLLISION_FUNCS];
extern ObjectBehaviour PCollisionFuncs[NUM_PCOLLISION_FUNCS];
extern ObjectBehaviour DebugPlaceFuncs[NUM_DEBUG_PLACE_FUNCS];
extern ObjectBehaviour DebugDrawFuncs[NUM_DEBUG_DRAW_FUNCS];
extern ObjectBehaviour ItemFuncs[NUM_ITEM_FUNCS];
// Start-up: fills the seven tables. An entry whose behaviour is not installed stops the program
// with its name.
void Init_GObject_Funcs();
// Makes `behaviour` entry `index` of `table` (one of the seven) for good: the table now, and every
// later fill by Init_GObject_Funcs or the reset. The behaviours sit above the object records, so
// Install_Engine installs them this way; an unknown table or an index past it changes
// nothing.
void Install_Object_Behaviour(ObjectBehaviour *table, uint32_t index, ObjectBehaviour behaviour);

struct ObjectRecord {
    int32_t *Values = nullptr;       // the object's values
    uint16_t Num_Values = 0;         // at least NUM_OBJECT_BASE_VALUES
    uint16_t List_ID = 0;            // current position in Object (or ResetObject)
    FuncStruct Mover_Scripts;
    FuncStruct Drawer_Scripts;
    AniFuncStruct Ani_Scripts;
    ObjectBehaviour Mover_Callback = Obj_DoNothing; // the object's built-in mover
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
    // The live status-object state the record owns (an entry of the status-object pool), 0xFFFF
    // none. Ownership lives here, not in the script-writable values 0 and 13.
    uint16_t Live_Status = 0xFFFF;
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

// Every scope's sprite sets, behaviour scripts and object types dropped; all their counts 0.
void Clear_Game_Objects();
// The zone's and act's, or the act's sprite sets, behaviour scripts and object types dropped; the
// totals become those of the scopes kept.
void Clear_Zone_Objects();
void Clear_Act_Objects();
// The loaded object types of every bank, and whether a type is placeable in the player's debug
// mode (its flag P).
uint32_t Num_Object_Types();
bool Object_Type_Debug_Placeable(uint32_t type);

// Script handles of object records. A script value never holds an address: an object is named by
// OBJECT_HANDLE_TAG | Record_Index, so its handle has bit 31 set, is never 0 nor a plane number
// compared unsigned, and stays the same while the record moves through the table. The top two bits
// are the tag (HANDLE_TAG_MASK); other record kinds use other tags. The script instructions and
// the behaviours that store an object in a player's contact variables all make it here.
constexpr uint32_t HANDLE_TAG_MASK = 0xC0000000u;
constexpr uint32_t OBJECT_HANDLE_TAG = 0x80000000u;
inline uint32_t Object_Handle(const ObjectRecord &record)
{
    return OBJECT_HANDLE_TAG | record.Record_Index;
}
// The record an object handle names, live or not; null for a value that is no object handle.
inline ObjectRecord *Object_Handle_Record(uint32_t handle)
{
    const uint32_t index = handle & ~HANDLE_TAG_MASK;
    return (handle & HANDLE_TAG_MASK) == OBJECT_HANDLE_TAG && index < NUM_OBJECTS ? ObjectRecords[index] : nullptr;
}

// Makes the record's value array `count` entries long (at least 13); entries it gains are 0, or
// with Values_Left::Unset whatever the block held (for a caller that writes every one of them
// before anything reads the record). A value array the record's current object pointer refers to
// must be taken again afterwards.
enum class Values_Left : uint8_t { Zero, Unset };
void Resize_Object_Values(ObjectRecord &record, uint16_t count, Values_Left added = Values_Left::Zero);

// The map of level tiles a tiled object carries in its values: k = value 13; width, height and
// collision plane at values 13 + k, 14 + k and 15 + k (width and height by their low byte); then
// width x height tile numbers row by row from 16 + k.
struct TiledObjectBlock {
    uint32_t Start;        // 13 + k: the value index of Block_Width
    uint8_t Block_Width;   // in tiles
    uint8_t Block_Height;
    int32_t *Block_Plane;  // the object's value 15 + k
    int32_t *Block_Tiles;  // the object's values from 16 + k
};
// The object's block, or false when it has none: k below 1, or 16 + k + width x height past the
// object's values. Every reader of a tiled object goes through here.
bool Object_Tiled_Block(const ObjectRecord &record, TiledObjectBlock &block);

// The children in the record's child slots lose it as their parent (those whose parent it is), and
// die (type 0) when kill; the slots stay as they are.
void Unlink_Children(ObjectRecord *object, bool kill);

// Puts a record back for reuse: 13 values with type, position, priority, sprite set and flags 0,
// no scripts, no links, no reset copy. The loop counters and child slots are released; the value
// array and the scheduler slot arrays keep their room for the record's next object. The live
// status state it owns is freed whatever its values say.
void Reset_Object_Record(ObjectRecord &record);
// Small blocks a record's reset gives up (its animation loop counters and child slots) are kept
// for the next objects: Take_Record_Block gives a kept block of at least `bytes` bytes when there
// is one, else a new one from the checked allocator; Give_Record_Block keeps a block (or frees
// it once enough are kept; null is nothing), `bytes` being what its giver knows it holds (less is
// safe: the allocator is then asked). A load after a clear then allocates nothing for them.
// Reset_Objects frees what is kept.
void *Take_Record_Block(size_t bytes, const char *what);
void Give_Record_Block(void *block, size_t bytes);
// Empties both tables: every record of Object and ResetObject reset (the live status state of each
// status object freed first), no used, dead, spawned or reset objects, empty collision lists.
// Pending priority requests stay; their objects are dead.
void Clear_Objects();
// Resets every record of Object whose code is below 9000 (the special objects stay), sorts the
// used part by priority and shortens it by the records reset in it; a kept object of priority 0 or
// less can end up past the used part, and then loses its live status state. Every reset copy is
// reset too.
void Clear_External_Objects();

// Per view (player) and per wrapped copy of the world (CollisionArea 0-8), the objects the last
// draw pass of that view found there, with their counts.
constexpr uint32_t NUM_COLLISION_AREAS = 9;
extern ObjectRecord *CollisionObject[2][NUM_COLLISION_AREAS][NUM_OBJECTS];
extern uint16_t NumCollisionObjects[2][NUM_COLLISION_AREAS];

// Copies the source's scheduler slots (animation slots with their delays, frames, offsets and loop
// counters; mover and drawer slots), mover callback and values into the destination, whose value
// count becomes the source's. Lists, handler tables, links and list position stay the
// destination's own. CurrFuncStruct and Curr_Animation are kept.
void CopyObject(const ObjectRecord *source, ObjectRecord *destination);
// Writes "objlist.txt" into the game folder, only while the game runs from loose files: the used
// count, then every record of Object (position, type, X, Y, sprite set, priority, flags and its
// values from 13 on). A file that cannot be written posts a message.
void Dump_Objects();
// Does nothing.
void Dump_Functions();

// ---------------------------------------------------------------------------
// Object types.
// ---------------------------------------------------------------------------

// Off-screen rule bits: always active; run the mover script of the low 16 bits. Rule 3 deletes.
constexpr int32_t OFFSCREEN_ALWAYS_ACTIVE = int32_t(0x80000000u);
constexpr int32_t OFFSCREEN_FUNCTION = 0x40000000;
constexpr int32_t OFFSCREEN_DELETE = 3;
// Type flags: saved in layout files; children die with their parent; offered in debug placement.
constexpr uint8_t TYPE_FLAG_SAVED = 1;
constexpr uint8_t TYPE_FLAG_CHILDREN_DIE = 2;
constexpr uint8_t TYPE_FLAG_DEBUG_PLACE = 4;

struct SpriteFrame;

// The alias names registered for one spawn string (the names belong to the alias table).
struct SpawnNameList {
    uint16_t Count;
    const char **Names;
};

// One object type. Every array is owned by the entry (allocated with the checked allocator).
struct EnemyDef {
    int32_t Offscreen_Rule;
    uint8_t Type_Flags;
    int32_t Priority;                 // given to spawned objects
    uint32_t Num_Spawn_Strings;       // = type-specific values of its objects
    ObjectBehaviour Mover_Callback;   // entries of the behaviour tables
    ObjectBehaviour Drawer_Callback;
    ObjectBehaviour Collision_Callback;
    ObjectBehaviour PCollision_Callback;
    ObjectBehaviour DebugPlace_Callback;
    ObjectBehaviour DebugDraw_Callback;
    uint16_t Mover_Script;            // numbers in the behaviour script lists
    uint16_t Drawer_Script;
    uint16_t Collision_Script;
    uint16_t PCollision_Script;
    uint16_t DebugPlace_Script;
    uint16_t DebugDraw_Script;
    char **Spawn_Strings;             // initialise values 13 on
    SpawnNameList *Spawn_Names;
    uint16_t Num_Sprite_Sets;
    SpriteFrame **Sprite_Sets;        // each the frame array of a sprite set or a character, not owned
    uint16_t *Sprite_Set_Sizes;       // the frames in each entry of Sprite_Sets
    int16_t *Sprite_Set_Characters;   // the character type whose frames an entry borrows, -1 none
    uint16_t Num_Animations;
    uint16_t *Animations;             // animation script numbers; entry 0 starts at spawn
    uint16_t Num_Sounds;
    int16_t *Sounds;
    uint16_t Num_Types;
    int16_t *Types;
    uint16_t Num_Value_Lists;
    uint16_t *Value_List_Lengths;
    int32_t **Value_Lists;
};

// The loaded types: the game's, then the zone's, then the act's.
extern EnemyDef *EnemyDefs;
extern uint16_t Num_EnemyDefs;
// The act's types (the game's and zone's counts: files/tags.h).
extern uint16_t Num_Act_EnemyDefs;
// The type of an object's code, or none for a special, negative or unloaded code. In line, as the
// collision passes ask it for every object they meet.
inline const EnemyDef *Object_Type(int32_t code)
{
    if (code < 0 || code >= int32_t(Num_EnemyDefs) || !EnemyDefs)
        return nullptr;
    return &EnemyDefs[code];
}
// Frame `frame` of sprite set `set` of the type, or none when the type (none included) has no such
// set or frame.
inline SpriteFrame *Object_Type_Frame(const EnemyDef *type, int64_t set, int64_t frame)
{
    if (!type || !type->Sprite_Sets || !type->Sprite_Set_Sizes || set < 0 || set >= type->Num_Sprite_Sets)
        return nullptr;
    SpriteFrame *frames = type->Sprite_Sets[set];
    if (!frames || frame < 0 || frame >= type->Sprite_Set_Sizes[set])
        return nullptr;
    return &frames[frame];
}
// The frame an object shows: the frame of its animation slot 0 in sprite set value 4 of the type
// of value 0; none when the object has no animation slot, no ordinary type, no such set or frame.
// Every user of an object's current frame goes through here.
SpriteFrame *Object_Current_Frame(const ObjectRecord &object);
// Makes EnemyDefs `count` entries long: entries from `count` on are released with every array
// they own, new ones are empty (all zero). Num_EnemyDefs becomes `count`.
void Resize_Object_Types(uint32_t count);
// Releases every array the entry owns and leaves it empty.
void Free_Object_Type(EnemyDef &type);

// ---------------------------------------------------------------------------
// Sprite sets of the object types: the game's, then the zone's, then the act's.
// ---------------------------------------------------------------------------

// The four tables stay Num_Art_Pointers long. Entry i of ObjectArt is set i's owned frame array of
// Num_Art_Frames[i] frames; its name (owned by the alias table) and its owned file name are null
// for a set that records none (a bank file's sets and the blank set).
extern std::vector<SpriteFrame *> ObjectArt;
extern std::vector<uint16_t> Num_Art_Frames;
extern std::vector<const char *> ObjectArtNames;
// Texts a table owns, freed with it (the program's end included, where a program leaves the game
// loaded).
struct OwnedTexts : std::vector<char *> {
    OwnedTexts() = default;
    OwnedTexts(const OwnedTexts &) = delete;
    OwnedTexts &operator=(const OwnedTexts &) = delete;
    ~OwnedTexts()
    {
        for (char *text : *this)
            std::free(text);
    }
};
extern OwnedTexts ObjectArtFileNames;
// Sets per scope, which scope letters of sprite-set references add, and in all.
extern uint16_t Num_Game_Art_Pointers;
extern uint16_t Num_Zone_Art_Pointers;
extern uint16_t Num_Act_Art_Pointers;
extern uint16_t Num_Art_Pointers;
// Scope 0 makes the game count and the total n; scope 1 and 2 set their own count to n and the
// total to their first set + n, so that setting it twice gives the same tables. The tables follow the total (sets past it released, new entries empty); a total
// past 65535 is fatal. Returns the scope's first set: 0, the game count, game + zone.
uint32_t Set_Art_Count(uint8_t scope, uint32_t n);
// Releases the sets from `first` on (each frame, the frame array, the file name) and shortens the
// tables and Num_Art_Pointers to `first`.
void Release_Art_Sets(uint32_t first);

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


// ---------------------------------------------------------------------------
// Live status objects: the state an object of code 9995, 9998, 9002 or 9003 owns.
// ---------------------------------------------------------------------------

// A defined window's live index is n + 2 in 8 bits, and the bytes 254 and 255 name the top
// windows: a definition holds at most this many windows.
constexpr uint32_t MAX_STAT_WINDOWS = 254;
// Live windows 0 (contents scroll with the view camera) and 1 (fixed to the screen).
constexpr uint8_t STAT_LIVE_CAMERA_WINDOW = 0;
constexpr uint8_t STAT_LIVE_SCREEN_WINDOW = 1;
constexpr uint8_t STAT_FIRST_DEFINED_WINDOW = 2;
// The live window a window byte of a definition names: -2 (254) the camera window 0, -1 (255) the
// screen window 1, n the defined window n + 2 (in 8 bits).
inline uint8_t Live_Window(int32_t written)
{
    const uint8_t stored = uint8_t(written);
    if (stored == STAT_CAMERA_WINDOW)
        return STAT_LIVE_CAMERA_WINDOW;
    if (stored == STAT_SCREEN_WINDOW)
        return STAT_LIVE_SCREEN_WINDOW;
    return uint8_t(stored + STAT_FIRST_DEFINED_WINDOW);
}

// Anchor codes of positions and window edges.
constexpr int32_t STAT_ANCHOR_BEYOND_FAR = -5;  // just outside the far edge
constexpr int32_t STAT_ANCHOR_FAR = -4;         // against the far edge, inside
constexpr int32_t STAT_ANCHOR_CENTRE = -3;
constexpr int32_t STAT_ANCHOR_NEAR = -2;        // against the near edge, inside
constexpr int32_t STAT_ANCHOR_BEFORE_NEAR = -1; // just outside the near edge
// Text and number items are this tall.
constexpr uint16_t STAT_TEXT_HEIGHT = 16;

struct ActiveStatWindow {
    uint8_t Parent;            // live index of the parent; a top window is its own parent
    uint8_t Active;            // drawn when non-zero (top windows always)
    int32_t X, Y;              // origin in the parent's scrolled coordinates
    int32_t OriginX, OriginY;  // screen position of the origin, set when drawn
    int16_t Left, Top, Right, Bottom;               // in the window's own coordinates, inclusive
    int16_t DestLeft, DestRight, DestTop, DestBottom; // the rectangle it resizes toward
    int32_t SizeSpeedX, SizeSpeedY;
    int32_t Reserved1[2];
    int16_t ClipLeft, ClipTop, ClipRight, ClipBottom; // screen clip, set when drawn
    int32_t ScrollX, ScrollY;
    int32_t DrawScrollX, DrawScrollY;
    uint8_t NumChildItems, NumChildWindows;
    uint8_t *ChildItems;       // items placed in the window, in creation order
    uint8_t *ChildWindows;     // windows whose parent this is, in creation order
    int32_t DestX, DestY;      // the position it moves toward
    int32_t Reserved2[2];
    int32_t SpeedX, SpeedY;
    uint8_t Counter;           // variable counted up when a move or resize arrives
    uint8_t Selection;         // the window's current selection
};

struct ActiveStatItem {
    uint8_t Window;            // live window
    uint8_t Active;            // drawn only when exactly 1
    int32_t X, Y;              // relative to the window's origin
    uint8_t Kind;
    uint16_t Source, Number;
    int32_t Font_Anim;
    uint16_t Width, HalfWidth, Height, HalfHeight;
    uint16_t Frame;
    int32_t Value;
    int32_t DestX, DestY;
    int32_t Reserved[2];
    int32_t SpeedX, SpeedY;
    uint8_t Counter;
    uint8_t Index;             // the item's own index, also its definition item's
    AniFuncStruct Animation;   // kinds 0-9; the others keep it empty
};

struct ActiveStatObj {
    ActiveStatItem *Items;     // one per definition item
    ActiveStatWindow *Windows; // NumWindows + 2: camera, screen, then the defined windows
    int32_t *Variables;
    uint8_t CurrentWindow;     // live index of the focused window
    uint8_t Definition;        // index into Status_Objects
    uint8_t SelectionsActive;  // key triggers are tested only while non-zero
    FuncStruct Scripts;        // the status object's own scripts
    // The array lengths, kept with the arrays so that freeing never reads a definition.
    uint8_t NumItems;
    uint16_t NumWindows;
    uint16_t NumVariables;
};

// Value 13 of a status object holds a handle of its live state, never an address: this tag with
// the pool entry's index in the low bits (in the style of the object and player handles).
constexpr uint32_t STAT_HANDLE_TAG = 0x40000000u;

// Takes a pool entry for the record, which owns it from now on (a state it owned before is freed
// first), sets Definition and returns the handle to store in value 13. The entry's arrays are
// empty until Init_Stat_Object builds them.
int32_t New_Stat_Object(ObjectRecord &owner, uint8_t definition);
// The arrays of a state being built in its pool entry. The entry owns every array of its state
// and keeps them past the free, so that a load refilling the entries allocates nothing once they
// have grown: nothing else frees or replaces them. Items and windows come fresh
// (value-initialized), save that an item keeps its emptied animation slot arrays; variables come
// zeroed; none for a count of 0.
// A load that writes every field of the items next but their schedulers asks for them `unset`:
// each keeps the last state's fields, its scheduler without slots or loop counters but with the
// last state's handler table and function list (the caller sets them).
ActiveStatItem *Stat_Items_For(const ActiveStatObj &state, uint32_t count, bool unset = false);
ActiveStatWindow *Stat_Windows_For(const ActiveStatObj &state, uint32_t count);
// Makes the child list of live window `window` (`windows`: its child windows, else its child
// items) `count` entries long, keeping the entries it has up to that count, and sets the window's
// list (none for 0) and count. The only way a child list changes length.
uint8_t *Resize_Stat_Child_List(ActiveStatObj &state, uint32_t window, bool windows, uint8_t count);
int32_t *Stat_Variables_For(const ActiveStatObj &state, uint32_t count);
// The pool of live states and each entry's owner (statlive.cpp keeps them; read here only), so
// that the lookup below is made in line: the status-object pass and its instructions make it for
// every instruction.
namespace stat_pool {
constexpr uint16_t NO_LIVE_STATUS = 0xFFFF;
extern ActiveStatObj Pool[NUM_OBJECTS];
extern ObjectRecord *Pool_Owner[NUM_OBJECTS];

// The pool entry value 13 of the record names, when the record owns it; else NUM_OBJECTS.
inline uint32_t Named_Entry(const ObjectRecord *record)
{
    if (!record || record->Live_Status == NO_LIVE_STATUS || record->Num_Values <= 13 || !record->Values)
        return NUM_OBJECTS;
    const uint32_t slot = record->Live_Status;
    if (uint32_t(record->Values[13]) != (STAT_HANDLE_TAG | slot))
        return NUM_OBJECTS;
    return slot < NUM_OBJECTS && Pool_Owner[slot] == record ? slot : NUM_OBJECTS;
}
} // namespace stat_pool

// The live state value 13 of the record names, when the record has that value and owns that
// state; otherwise none, and every status-object path does nothing for the object.
inline ActiveStatObj *Stat_Object_Of(const ObjectRecord *record)
{
    const uint32_t slot = stat_pool::Named_Entry(record);
    return slot < NUM_OBJECTS ? &stat_pool::Pool[slot] : nullptr;
}
// Frees the live state of the current object (CurrObj, value 13), when it owns it.
void Destroy_Stat_Object();
// Frees whatever live state the record owns, whatever its values say.
void Release_Stat_Object(ObjectRecord &record);
// Every live status object built from definition `first` or a later one is freed and its object
// dies (value 0 = 0); for definitions about to be cleared while objects stay.
void Kill_Stat_Objects_From(uint32_t first);
// Live states held now (for checks that nothing is left behind).
uint32_t Num_Live_Stat_Objects();

// The pause: the status object shown (a definition number) and the game function run in every
// paused frame, each PAUSE_NONE for none, and the record spawned for the pause status object (none
// when its spawn was refused). The pause branch moves and draws that record only while it owns a
// live state: the menu may have destroyed itself, or the table been cleared and the record reused.
constexpr uint16_t PAUSE_NONE = 0xFFFF;
extern uint16_t PauseStat;
extern uint16_t PauseFunc;
extern ObjectRecord *PauseObject;

// Context of the status-object passes and instructions: the definition being run or drawn, the
// item being moved, drawn or addressed and its definition item, the window being drawn or
// addressed and its parent, and a second item of a relative positioning instruction.
extern StatusObjectDef *SourceObject;
extern ActiveStatItem *ActiveObj;
extern StatItemDef *FixedObjO;
extern ActiveStatWindow *ThisWindow;
extern ActiveStatWindow *ParentWindow;
extern ActiveStatItem *SecondObj;

// The anchor rule on one axis: a thing whose extent runs from low to high (exclusive) of its own
// origin, placed in a window with the inclusive edges near-far. Codes -5..-1 anchor it (see the
// constants), any other value stands. Computed in 64 bits; the caller stores it at its width.
int64_t Stat_Anchor(int32_t code, int64_t near, int64_t far, int64_t low, int64_t high);
// The simpler rule of a defined window's edges against its parent's edges near-far.
int64_t Stat_Edge(int32_t code, int64_t near, int64_t far);
// The anchor rule against window `window` of the current object's live state, horizontally and
// vertically; a code that is no anchor, or a window or state that does not exist, gives the code.
int32_t Stat_GetX(int32_t code, uint8_t window, int32_t low, int32_t high);
int32_t Stat_GetY(int32_t code, uint8_t window, int32_t low, int32_t high);

// Sizes a live item at creation: kinds 0 and 10 copy the definition's size, 11 measures script
// text Number in font Font_Anim, 12-15 take glyph 0 of font Font_Anim (texts and numbers 16 tall);
// every other kind is 0 x 0. What the item shows that does not exist gives 0 x 0.
void Set_Active_Object_Size(const StatItemDef *definition, ActiveStatItem *item);
// Sizes a live item again after a change: kind 0 from frame Frame of its sprite list, 10 and 11
// measured again, 12-15 glyph 0; other kinds keep their size. Missing parts give 0 x 0.
void ReSet_Active_Object_Size(ActiveStatItem *item);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: every record of both tables freed
// (Init_Object_Pointers makes them again), ObjectNone empty, the priority queue freed, counters
// and current pointers cleared, the live status objects and the status-object definitions freed.
void Reset_Objects();
void Reset_Objects_StatusDefs();
void Reset_Objects_StatusLive();
