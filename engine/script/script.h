// Script interpreter and core instructions: what the rest of the engine may use.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

struct BFile;

// The register file: 256 reserved engine registers, then the game's own.
extern int32_t *Registers;
extern uint32_t Num_Registers;

// ---------------------------------------------------------------------------
// Register file.
// ---------------------------------------------------------------------------

// The first NUM_RESERVED_REGISTERS registers belong to the engine; game register n is register
// NUM_RESERVED_REGISTERS + n.
constexpr uint32_t NUM_RESERVED_REGISTERS = 256;
// Registers 200 to 231 are the local variables of script functions.
constexpr uint32_t FIRST_LOCAL_REGISTER = 200;
constexpr uint32_t NUM_LOCAL_REGISTERS = 32;
// Start values of the key-repeat registers, in frames.
constexpr int32_t Default_Key_InitialDelay = 30;
constexpr int32_t Default_Key_RepeatDelay = 7;

// The reserved registers the engine itself reads or writes; scripts use the same numbers, so
// none of them may move. Per-player pairs hold player 0 (view 1) then player 1 (view 2): index
// them as REG_..._P0 + player.
constexpr uint32_t REG_DRAW_MODE = 0;           // 0-26, kept by Set_Draw_Mode
constexpr uint32_t REG_PALETTE_BANK = 1;        // bank being processed: 0 for view 1, 1 for view 2
constexpr uint32_t REG_PAUSE_BITS = 2;          // what the game freezes: cycling, tile animation, objects
constexpr uint32_t REG_ACT_TO_RUN = 3;          // counted from 0
constexpr uint32_t REG_ZONE_TO_RUN = 4;
constexpr uint32_t REG_ACT_LOADED = 5;          // 255: none
constexpr uint32_t REG_ZONE_LOADED = 6;         // 255: none
constexpr uint32_t REG_LEVEL_STATE = 7;         // 1 while a level runs
constexpr uint32_t REG_RESERVED_8 = 8;          // no engine meaning; it only starts at 3
constexpr uint32_t REG_CURRENT_PLAYER = 9;      // also the view being drawn while drawing
constexpr uint32_t REG_TRACKER_EVENT = 10;      // parameter of the tracker module's script event
constexpr uint32_t REG_DRAW_SIZE_X = 11;        // draw-mode size values; 11 is read by the lined planes
constexpr uint32_t REG_DRAW_SIZE_Y = 12;
constexpr uint32_t REG_VIEW_WIDTH = 13;         // one view, in pixels
constexpr uint32_t REG_VIEW_HEIGHT = 14;
constexpr uint32_t REG_BUFFER_WIDTH = 15;       // the render buffer, in pixels
constexpr uint32_t REG_BUFFER_HEIGHT = 16;
constexpr uint32_t REG_CAMERA_X = 17;           // the view being drawn: its position plus the shake
constexpr uint32_t REG_CAMERA_Y = 18;
constexpr uint32_t REG_VIEW_X_P0 = 19;
constexpr uint32_t REG_VIEW_X_P1 = 20;
constexpr uint32_t REG_VIEW_Y_P0 = 21;
constexpr uint32_t REG_VIEW_Y_P1 = 22;
constexpr uint32_t REG_LEFT_BOUND_P0 = 23;      // the bounds are also the wrap bounds
constexpr uint32_t REG_LEFT_BOUND_P1 = 24;
constexpr uint32_t REG_TOP_BOUND_P0 = 25;
constexpr uint32_t REG_TOP_BOUND_P1 = 26;
constexpr uint32_t REG_RIGHT_BOUND_P0 = 27;
constexpr uint32_t REG_RIGHT_BOUND_P1 = 28;
constexpr uint32_t REG_BOTTOM_BOUND_P0 = 29;
constexpr uint32_t REG_BOTTOM_BOUND_P1 = 30;
constexpr uint32_t REG_TARGET_LEFT_P0 = 31;     // bounds the level file and the boundary events ask for
constexpr uint32_t REG_TARGET_LEFT_P1 = 32;
constexpr uint32_t REG_TARGET_TOP_P0 = 33;
constexpr uint32_t REG_TARGET_TOP_P1 = 34;
constexpr uint32_t REG_TARGET_RIGHT_P0 = 35;
constexpr uint32_t REG_TARGET_RIGHT_P1 = 36;
constexpr uint32_t REG_TARGET_BOTTOM_P0 = 37;
constexpr uint32_t REG_TARGET_BOTTOM_P1 = 38;
constexpr uint32_t REG_WRAP_X_ON_P0 = 39;
constexpr uint32_t REG_WRAP_X_ON_P1 = 40;
constexpr uint32_t REG_WRAP_Y_ON_P0 = 41;
constexpr uint32_t REG_WRAP_Y_ON_P1 = 42;
constexpr uint32_t REG_PLANE_OFFSET_X_P0 = 43;  // added to the camera for the tile planes' scroll
constexpr uint32_t REG_PLANE_OFFSET_X_P1 = 44;
constexpr uint32_t REG_PLANE_OFFSET_Y_P0 = 45;
constexpr uint32_t REG_PLANE_OFFSET_Y_P1 = 46;
constexpr uint32_t REG_WRAP_WIDTH_P0 = 47;      // in pixels
constexpr uint32_t REG_WRAP_WIDTH_P1 = 48;
constexpr uint32_t REG_WRAP_HEIGHT_P0 = 49;
constexpr uint32_t REG_WRAP_HEIGHT_P1 = 50;
constexpr uint32_t REG_LEVEL_PALETTE = 51;      // of the bank being processed
constexpr uint32_t REG_BANK_PALETTE_0 = 52;     // level palette of bank 0, then of bank 1
constexpr uint32_t REG_BANK_PALETTE_1 = 53;
constexpr uint32_t REG_WATER_LINE = 54;         // in pixels; kept in the level file
constexpr uint32_t REG_FRAME_COUNTER = 55;
constexpr uint32_t REG_SHAKE_X = 56;            // added to the camera of every view
constexpr uint32_t REG_SHAKE_Y = 58;
constexpr uint32_t REG_FIRST_SHAKE = 56;        // 56 to 59 each move toward 0 every level frame
constexpr uint32_t REG_LAST_SHAKE = 59;
constexpr uint32_t REG_CUBE_CAMERA_X = 197;     // camera of the cube-world object
constexpr uint32_t REG_CUBE_CAMERA_Y = 198;
constexpr uint32_t REG_CUBE_CAMERA_Z = 199;
constexpr uint32_t REG_KEY_MAPS = 238;          // number of key maps
constexpr uint32_t REG_KEY_MAP_ENTRIES = 239;   // entries per key map
constexpr uint32_t REG_KEY_ENTRY_KEYS = 240;    // keys per entry
constexpr uint32_t REG_KEY_INITIAL_DELAY = 245; // frames a key is held before it repeats
constexpr uint32_t REG_KEY_REPEAT_DELAY = 246;  // frames between repeats
constexpr uint32_t REG_VSYNC = 247;             // bit 0 flipped by Ctrl+F7
constexpr uint32_t REG_DISPLAY_FLAGS = 248;     // frame rate shown, tracker music, warp start
constexpr uint32_t REG_FRAME_SKIP_PHASE = 249;
constexpr uint32_t REG_FRAME_SKIP = 250;        // frames skipped between drawn frames
constexpr uint32_t REG_FRAME_LOCK = 251;        // 1: 60 frames per second, 0: as fast as possible
constexpr uint32_t REG_SCREENSHOT_NUMBER = 252; // of the next screenshot
constexpr uint32_t REG_GAME_PAUSE = 253;        // non-zero paused; above 1 steps one frame per tick
constexpr uint32_t REG_OBJECTS_IN_USE = 254;
constexpr uint32_t REG_VIDEO_MODE = 255;        // read by the sprite loaders and the screenshot key

// ---------------------------------------------------------------------------
// Key table.
// ---------------------------------------------------------------------------

// The key state the front end fills and key tests read: four planes of 128 key codes (pressed this
// frame, held, pressed or repeating, repeat countdown), then per key map a block of
// Num_KeyFlags_In_Map mapped flags (pressed, held and repeat groups of REG_KEY_MAP_ENTRIES each).
constexpr uint32_t KEY_PLANE_BYTES = 512;
extern uint8_t *key_table;
// Bytes of key_table; the key-map reader sets both sizes.
extern uint16_t Total_Keys;
extern uint8_t Num_KeyFlags_In_Map;
// The key maps belong to the game flow, above the interpreter; Install_Engine sets these to its
// access, and until then both stop the script with the not-available report. The code of key slot `slot` of entry
// `entry` of map `map`, or null where the maps as read have no such slot (scripts may write the
// count registers, so the registers are no bound); and the save of every map to the game's
// key-map file.
extern uint16_t *(*Key_Map_Code)(uint32_t map, uint32_t entry, uint32_t slot);
extern void (*Save_Key_Maps)();

// Gives every register its start value (allocating the file when there is none yet).
void InitRam();
// Sizes the file for a loaded game: 256 + Num_Registers registers, the reserved ones kept and the
// game's own cleared. A count the file cannot hold is fatal.
void Resize_Registers();
// Writes "reglist.txt" into the game folder; does nothing while a pack archive is open.
void Dump_Registers();
// Stores 0 in the value and returns the same pointer.
int32_t *Clear_Variables(int32_t *value);

// ---------------------------------------------------------------------------
// Function tables.
// ---------------------------------------------------------------------------

// One compiled script function.
struct FuncEntry {
    uint16_t Count;            // instructions, the final stop included
    int32_t **Instructions;    // one separately allocated record per instruction
    char *Name;                // owned
    char *Path;                // the source file, owned
    int32_t *Lines;            // source line of each instruction, when compiled into a list
};

// One function list: the game's functions first, then the zone's, then the act's.
struct FuncMeta {
    uint16_t Game_Count;
    uint16_t Zone_Count;
    uint16_t Act_Count;
    uint16_t Total_Count;
    FuncEntry *Entries;        // grown to the total, never shrunk by clearing
    uint32_t Entries_Size;     // entries Entries holds
};

// The game's own functions.
extern FuncMeta GameFuncData;
// The objects' behaviour script lists, by purpose: movers, drawers, collisions, projectile
// collisions, animations, debug placing and debug drawing.
extern FuncMeta MoverFuncsData;
extern FuncMeta DrawerFuncsData;
extern FuncMeta CollisionFuncsData;
extern FuncMeta ProjectileCollisionFuncsData;
extern FuncMeta AnimationFuncsData;
extern FuncMeta DBPlaceFuncsData;
extern FuncMeta DBDrawFuncsData;
// The characters' common functions.
extern FuncMeta PlayerFuncsData;
// The game function the tracker module's script event runs; -1 none. The audio thread reads it.
extern std::atomic<int16_t> XMFunc;

// Releases the entry's compiled instructions and their source lines; its name and path stay.
void Release_Func_Instructions(FuncEntry *entry);
// Raised by every release above. Compiled records are written only while being compiled, into
// records just allocated, and go only through that release: a form derived from records and kept
// across frames holds while the count is unchanged (freed records and their addresses reused in
// between would raise it). It only ever grows, across resets too, so nothing kept before a reset
// can match after one.
extern uint64_t Func_Records_Released;
// Release the list's entries of all scopes, of the zone and act scopes, or of the act scope (their
// instructions, names and paths), lowering the counts; Entries keeps its size. XMFunc becomes -1
// when, read as unsigned, it is at or past the first entry released, whichever list is cleared.
void Clear_Game_Funcs(FuncMeta *list);
void Clear_Zone_Funcs(FuncMeta *list);
void Clear_Act_Funcs(FuncMeta *list);
// Releases the entries from `first` on (as the clears do) and cuts the total back to it; the
// section counts are left alone (lists appended after their total keep them 0).
void Clear_Funcs_From(FuncMeta *list, uint16_t first);
// Releases every entry the list holds, compiled or only recorded by a name pass, and the entry
// array itself; the list becomes empty. XMFunc is left alone.
void Free_Func_List(FuncMeta *list);
// The slot executing now. (The function being registered or compiled is CompileFuncID, files/compiler/compiler.h.)
extern uint16_t CurrFuncID;

// ---------------------------------------------------------------------------
// Instruction numbering and dispatch tables.
// ---------------------------------------------------------------------------

// Instruction ids run from 0 to NUM_INSTRUCTIONS - 1; every table below has one entry per id.
constexpr size_t NUM_INSTRUCTIONS = 1567;

// An instruction handler reads its operands through ThisFunc and acts on the interpreter state.
typedef void (*InstructionHandler)();
// An operand reader builds the record of one instruction: (file, instruction index, instruction id).
typedef void (*FuncReader)(BFile *file, uint16_t index, uint16_t id);

typedef std::array<InstructionHandler, NUM_INSTRUCTIONS> InstructionTable;
typedef std::array<const char *, NUM_INSTRUCTIONS> InstructionNameTable;

// Record size for the generic reader: low 7 bits the words including word 0; bit 7 set when
// every operand may name a register.
extern const std::array<uint8_t, NUM_INSTRUCTIONS> FuncParamSizes;

// The name of every id: its handler in GameFuncs. Alias files, keyword tables and messages name
// instructions this way.
extern const InstructionNameTable InstructionNames;
// The names of the handlers the animation and status-object tables hold (mostly the same).
extern const InstructionNameTable AniFuncNames;
extern const InstructionNameTable MultiScriptFuncNames;
// The name of each id's operand reader.
extern const InstructionNameTable FuncLoaderNames;

// The handler tables new schedulers dispatch through (object records, animation runs): GameFuncs and
// AniFuncs of the instruction handlers' library, which Install_Engine sets. Until then every entry
// stops the script with the not-available report.
extern const InstructionHandler *Default_Game_Handlers;
extern const InstructionHandler *Default_Ani_Handlers;
// The same for the status objects' script schedulers: MultiScriptFuncs once installed.
extern const InstructionHandler *Default_Stat_Handlers;

// The empty handler: ids without behaviour, structure markers, and ids a table does not serve.
void Func_DoNothing();

// Reads the zone definitions of REG_ZONE_TO_RUN (when `zone` is set) and the act definitions of
// REG_ACT_TO_RUN now, then points the game's, the screen effects' and every object's schedulers
// at the rebuilt function lists. The loaders sit above the interpreter: Install_Engine sets this to
// theirs, and until then it stops the script with the not-available report. It may free the
// running function's instructions: a handler calls it last and yields.
extern void (*Force_Load_Definitions)(bool zone);
// Reads character `type` again from the definition file at `path`, and every later character
// from the file it was read from, pointing the slots and object types at their new frames. Set by
// Install_Engine to the loaders', as Force_Load_Definitions is; until then it stops the script
// with the not-available report. It frees character functions: a handler calls it last and yields.
extern void (*Reload_Character_Files)(const char *path, uint8_t type);


// The shared stand-ins for handlers and readers that this build does not have yet: a handler stops
// the script with TrapError, a reader stops the load with QuitError, each naming what is missing.
void Func_NotAvailable();
void Ani_NotAvailable();
void Stat_NotAvailable();
// True for a handler or reader that only reports that it is not available.
bool Handler_Is_Pending(InstructionHandler handler);

// ---------------------------------------------------------------------------
// Run-time script errors.
// ---------------------------------------------------------------------------

// Reports a run-time script fault with the running function, its source file and the approximate
// line, and ends the program (status 1).
[[noreturn, gnu::cold]] void TrapError(const char *message);
// The same with a printf-style message, cut at 511 characters.
[[noreturn, gnu::cold]] void TrapErrorf(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ErrorTrap(const char *message);

// ---------------------------------------------------------------------------
// Interpreter state.
// ---------------------------------------------------------------------------

// A slot scheduler: each live slot runs one function of the function list from an instruction index.
struct FuncStruct {
    const InstructionHandler *HandlerTable = nullptr; // GameFuncs, AniFuncs or MultiScriptFuncs
    uint16_t *SlotFunctions = nullptr;    // per slot: function index; not below FunctionCount = free
    uint16_t *SlotInstructions = nullptr; // per slot: index of the instruction executed next (or now)
    FuncEntry *FunctionList = nullptr;
    uint16_t FunctionCount = 0;
    uint8_t SlotCount = 0;
    // Entries the slot arrays hold: they grow geometrically and are kept when slots are removed, so
    // a nested run that appends a slot and drops it again allocates nothing once they have grown.
    uint8_t SlotCapacity = 0;
};

// The scheduler that call, run, stop and the slot-relative instructions act on.
extern FuncStruct *CurrFuncStruct;
// The scheduler executing now; CurrFuncID (with the function tables above) is its slot.
extern FuncStruct *RunningFuncStruct;
// Yield flag: set by an instruction to end its slot's run for this frame.
extern uint8_t BreakFunction;
// The instruction record being executed; word 0 is the instruction id.
extern int32_t *ThisFunc;
// The draw mode asked for next (by the screen-mode instruction); the front end's tick applies it
// when it differs from REG_DRAW_MODE (Do_Set_Screen_Mode), and Reset_Flow clears it.
extern int32_t NewMode;

// ---------------------------------------------------------------------------
// Slot scheduler.
// ---------------------------------------------------------------------------

// A scheduler holds at most this many slots; a call or run that would need one more does nothing.
constexpr uint8_t MAX_FUNC_SLOTS = 255;
// The function index a stop writes into a slot: free.
constexpr uint16_t FREE_SLOT = 0xFFFF;

// The game functions' scheduler, stepped once per level frame after the objects have moved.
extern FuncStruct GameFuncStruct;
// The scheduler of the tile planes' effect functions (game functions).
extern FuncStruct Screen_Effect_FuncStruct;

// These act on the scheduler CurrFuncStruct points at.
void Func_InitFuncStruct();
void Func_DestroyFuncStruct();
// Sets the slot count to the low 8 bits of count; new entries are left for the caller to fill.
void Func_ResizeFuncStruct(uint32_t count);
// Appends one free slot; removes the last slot.
void Func_GrowFuncStruct();
void Func_ShrinkFuncStruct();
// Schedules a function to start at its first instruction on the next pass. A function occupies at
// most one slot: an index out of range, or one that already has a slot, changes nothing.
void Func_CallFunction(uint16_t function);
// The same slot choice, then runs the function at once, nested in the running instruction, until it
// yields or stops.
void Func_RunFunction(uint16_t function);
// Frees every slot running the function; a running function that stops itself ends its run.
void Func_StopFunction(uint16_t function);
// Removes every slot; when that empties the running scheduler its pass ends.
void Func_Stop_All_Funcs();
// One pass over the scheduler: every live slot runs until it yields or stops.
void Process_Funcs();


// The tracker player's script event runs a game function; scripts run only on the main thread, so
// the audio thread queues the request (lock-free, one producer) and the main thread runs it. A
// request that finds the queue full is dropped.
void Queue_Game_Function(uint16_t function, int32_t parameter);
// The tracker's event effect: XMFunc, unless it is -1, queued with `parameter`.
void Queue_XM_Event(int32_t parameter);
// Main thread, after a clear of the game function lists: the requests queued so far are dropped
// (their numbers may name other functions by then).
void Drop_Queued_Game_Functions();
// Main thread, at the start of each level frame before any script runs: for each queued request in
// order, REG_TRACKER_EVENT := parameter and the function runs at once in GameFuncStruct (Func_RunFunction).
void Run_Queued_Game_Functions();

// ---------------------------------------------------------------------------
// Animation scheduler.
// ---------------------------------------------------------------------------

// Offset selector of a slot without an offset.
constexpr uint8_t NO_OFFSET = 255;

// The slot scheduler of animation scripts: per slot a one-shot delay, the frame shown and two offset
// selectors; loop counters shared by all slots. It always dispatches through AniFuncs.
struct AniFuncStruct : FuncStruct {
    uint8_t LoopCounterCount = 0;
    uint16_t *LoopCounters = nullptr;
    uint16_t *DelayAccumulators = nullptr; // per slot
    int16_t *DelaySteps = nullptr;         // per slot; 0 = no delay running
    uint16_t *DelayThresholds = nullptr;   // per slot
    int16_t *Frames = nullptr;             // per slot: the sprite frame the slot shows
    uint8_t *XOffsets = nullptr;           // per slot: value added to X when drawn; NO_OFFSET = none
    uint8_t *YOffsets = nullptr;
};

// The animation scheduler every operation and animation handler acts on.
extern AniFuncStruct *Curr_Animation;

// Whether the scheduler is the current animation scheduler, whose slots call and run take its own way.
inline bool Is_Current_Animation(const FuncStruct *fs)
{
    return Curr_Animation != nullptr && fs == static_cast<const FuncStruct *>(Curr_Animation);
}
// The animation scheduler Process_Animation steps.
extern AniFuncStruct *RunningAnimation;

void Ani_InitFuncStruct();
void Ani_DestroyFuncStruct();
void Ani_Stop_All_Funcs();
void Ani_ResizeFuncStruct(uint32_t count);
void Ani_GrowFuncStruct();
void Ani_ShrinkFuncStruct();
void Ani_CallFunction(uint16_t function);
void Ani_CallFunction_Offs(uint16_t function, uint8_t xOffset, uint8_t yOffset);
void Ani_RunFunction(uint16_t function);
void Ani_RunFunction_Offs(uint16_t function, uint8_t xOffset, uint8_t yOffset);
void Ani_StopFunction(uint16_t function);
// One pass over Curr_Animation, each slot paced by its delay.
void Process_Animation();
// The animation scheduler whose slot CurrFuncID is executing; an animation instruction executed
// anywhere else (a game script, say) has no slot fields to act on and stops the script.
AniFuncStruct *Running_Animation(const char *handler);
// Ends a delay instruction: the slot resumes after it once the delay is over, or is freed when the
// instruction was its function's last.
void Advance_And_Yield(AniFuncStruct *a);
// The delays of the running slot, each ending with Advance_And_Yield: a fixed number of frames
// (accumulator 0, step 1); or a step of |value| + added (16 bits) against the threshold, the
// accumulator keeping what the last delay carried over.
void Ani_Set_Fixed_Delay(AniFuncStruct *a, uint16_t frames);
void Ani_Set_Relative_Delay(AniFuncStruct *a, int32_t value, int32_t added, int32_t threshold);

// ---------------------------------------------------------------------------
// Angle tables.
// ---------------------------------------------------------------------------

// A full turn is 256 angle steps: 0 along +X, 64 along +Y (down the screen). Sine and cosine hold
// 256 x the function; entries 256-319 repeat 0-63, so any angle up to 319 indexes them directly.
constexpr size_t ANGLE_TABLE_SIZE = 320;
extern const int16_t Sin_Table[ANGLE_TABLE_SIZE];
extern const int16_t Cos_Table[ANGLE_TABLE_SIZE];
// Entry i: the angle of the slope i / 256, 0 to 32 (an eighth of a turn).
constexpr size_t GETANGLE_TABLE_SIZE = 257;
extern const uint8_t getangle_table[GETANGLE_TABLE_SIZE];

// ---------------------------------------------------------------------------
// Texts.
// ---------------------------------------------------------------------------

// The game's texts in three consecutive banks: NumGameTexts game texts (files/tags.h), then
// NumZoneTexts zone texts, then NumActTexts act texts; NumTexts is the total. Each entry is a heap
// text of its own length, never longer than a definition value (511 characters).
extern char **Texts;
extern uint16_t NumTexts;
extern uint16_t NumActTexts;
// The largest number of texts in one bank and in all.
constexpr uint32_t MAX_TEXTS = 65535;
// Frees the texts from number `first` on and makes NumTexts = first; Texts keeps its room.
void Free_Texts_From(uint32_t first);
// Makes room for `total` texts (new entries empty); a total above MAX_TEXTS is fatal.
void Grow_Texts(uint32_t total);

// ---------------------------------------------------------------------------
// User tables.
// ---------------------------------------------------------------------------

// Read-only tables of bytes that a game, zone or act ships, numbered game first (Num_Game_UserTables,
// files/tags.h), then zone, then act; Num_UserTables is their sum. Elements are little-endian. One
// entry per table holds what a read needs, so that a read finds it in one place: its bytes (null
// for none), its length in bytes (0 for none), and its TableSign byte: nonzero reads 8- and 16-bit
// elements zero-extended, zero reads them sign-extended. A listing or list file that names one file
// again (in the same way: binary with the same reordering, or text) loads it once: the later tables
// share the first one's bytes (Shared set; they are freed with the first).
// The rest follows from Length and TableSign (the loaders set it with them), so that a read checks
// its element with one compare and picks its extension without a branch, the count and the mask of
// its size side by side: the whole 8-, 16- and 32-bit elements the table holds, and what a
// sign-extended 8- or 16-bit element is masked with (all ones keeps the sign, 0xFF or 0xFFFF makes it
// zero-extended). 32 bytes, so that an entry is one shift away from its number.
struct UserTableEntry {
    uint8_t *Bytes;
    uint32_t Length;
    int32_t Byte_Mask;
    uint32_t Words;
    int32_t Word_Mask;
    uint32_t DWords;
    uint8_t TableSign;
    uint8_t Shared;
};
// The most tables of the three banks together.
constexpr uint32_t MAX_USER_TABLES = 65535;
// Room for every table number a bank count allows, and one more, so that any 16-bit table number
// has an entry: those from Num_UserTables on are empty (no element to read), so a read checks a
// table number against the count only when its element check fails. Pages never written cost nothing.
extern UserTableEntry UserTable[MAX_USER_TABLES + 1];
extern uint16_t Num_Zone_UserTables;
extern uint16_t Num_Act_UserTables;
extern uint16_t Num_UserTables;

// Banks: 0 game, 1 zone, 2 act. The names pass over the current folder's "tables.lst" (sets the
// bank's count and registers each table's names as aliases of kind 35), then the load of the tables
// it lists; or, for a folder without a listing, the count, paths and types of a list file. A table
// file that does not open is fatal ("File \"%s\" not found").
void PreRead_UserTable_Listing(uint8_t bank);
void Read_UserTable_Listing(uint8_t bank);
void Read_UserTable_File(const char *path, uint8_t bank);
// One table file into table `table`: bytes as stored, pairs swapped, groups of four reversed; a
// text definition (kind, count, values), which also sets the table's TableSign.
void Read_Table_Binary(const char *path, uint16_t table);
void Read_Table_Binary_WordSwap(const char *path, uint16_t table);
void Read_Table_Binary_DWordSwap(const char *path, uint16_t table);
void Read_Table_Def(const char *path, uint16_t table);
// The banks dropped: every table / the zone's and act's / the act's.
void Clear_Game_UserTables();
void Clear_Zone_UserTables();
void Clear_Act_UserTables();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of the interpreter back to its start-up values: the register file, the key table
// and every script list freed, the game and screen-effect schedulers and the queued requests
// emptied, and every current pointer and the yield flag cleared. The default handler tables stay as installed at start-up.
void Reset_Script();
