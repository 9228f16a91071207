// Script interpreter and core instructions: what the rest of the engine may use.
#pragma once

#include <array>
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
// Start values of the key-repeat registers 245 and 246, in frames.
constexpr int32_t Default_Key_InitialDelay = 30;
constexpr int32_t Default_Key_RepeatDelay = 7;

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
};

// The game's own functions.
extern FuncMeta GameFuncData;
// The objects' script list (object and animation scripts); its loader is not built yet.
extern FuncMeta MoverFuncsData;
// The slot executing now. (The function being registered or compiled is CompileFuncID, files.h.)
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

// Handlers of game functions, screen effects, object, player, collision and debug scripts.
// Entry 28 (the loop) is switched at run time, see Switch_Loop_Handler.
extern InstructionTable GameFuncs;
// Handlers of animation scripts.
extern const InstructionTable AniFuncs;
// Handlers of status-object scripts.
extern const InstructionTable MultiScriptFuncs;
// The compiler's operand readers.
extern const std::array<FuncReader, NUM_INSTRUCTIONS> FuncLoaders;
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

// The empty handler: ids without behaviour, structure markers, and ids a table does not serve.
void Func_DoNothing();

// Handlers of the loop instruction for each kind of context.
void Func_Loop();
void Object_Loop();
void Player_Loop();
void Ani_Loop();
// Stores handler as the loop entry of GameFuncs and returns the entry it replaced; code that runs
// another context's scripts stores that context's loop and puts the returned entry back afterwards.
InstructionHandler Switch_Loop_Handler(InstructionHandler handler);

// The shared stand-ins for handlers and readers that this build does not have yet: a handler stops
// the script with TrapError, a reader stops the load with QuitError, each naming what is missing.
void Func_NotAvailable();
void Ani_NotAvailable();
void Stat_NotAvailable();
void FuncRead_NotAvailable(BFile *file, uint16_t index, uint16_t id);
// True for a handler or reader that only reports that it is not available.
bool Handler_Is_Pending(InstructionHandler handler);
bool Reader_Is_Pending(FuncReader reader);

// ---------------------------------------------------------------------------
// Run-time script errors.
// ---------------------------------------------------------------------------

// Reports a run-time script fault with the running function, its source file and the approximate
// line, and ends the program (status 1).
[[noreturn]] void TrapError(const char *message);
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
};

// The scheduler that call, run, stop and the slot-relative instructions act on.
extern FuncStruct *CurrFuncStruct;
// The scheduler executing now; CurrFuncID (with the function tables above) is its slot.
extern FuncStruct *RunningFuncStruct;
// Yield flag: set by an instruction to end its slot's run for this frame.
extern uint8_t BreakFunction;
// The instruction record being executed; word 0 is the instruction id.
extern int32_t *ThisFunc;

// ---------------------------------------------------------------------------
// Slot scheduler.
// ---------------------------------------------------------------------------

// A scheduler holds at most this many slots; a call or run that would need one more does nothing.
constexpr uint8_t MAX_FUNC_SLOTS = 255;
// The function index a stop writes into a slot: free.
constexpr uint16_t FREE_SLOT = 0xFFFF;

// The game functions' scheduler, stepped once per level frame after the objects have moved.
extern FuncStruct GameFuncStruct;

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

// End of frame: the slot resumes after this instruction on the next pass.
void Func_FuncBreak();
// Stops every slot running the running slot's function (the final instruction of every function).
void Func_Stop_Current_Function();

// The tracker player's script event runs a game function; scripts run only on the main thread, so
// the audio thread queues the request (lock-free, one producer) and the main thread runs it. A
// request that finds the queue full is dropped.
void Queue_Game_Function(uint16_t function, int32_t parameter);
// Main thread, at the start of each level frame before any script runs: for each queued request in
// order, register 10 := parameter and the function runs at once in GameFuncStruct (Func_RunFunction).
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

// Handlers of animation scripts.
void Ani_Call_Function();
void Ani_Stop_Function();
void Ani_FuncBreak();
void Ani_Stop_Current_Function();
void Ani_Set_Delay_Reg();
void Ani_Set_Delay_Relative_Reg();

// ---------------------------------------------------------------------------
// Locks, current player and object, script handles.
// ---------------------------------------------------------------------------

struct ObjectRecord;
struct PlayerSlot;

// A script handle names a player or object record in a 32-bit script value. It is never an
// address: objects are OBJECT_HANDLE_TAG | record index, players PLAYER_HANDLE_TAG | slot, so
// every handle has bit 31 set and the two kinds never overlap.
typedef uint32_t ScriptHandle;
constexpr uint32_t PointerSignChange = 0x80000000u;
constexpr uint32_t HANDLE_TAG_MASK = 0xC0000000u;
constexpr uint32_t OBJECT_HANDLE_TAG = 0x80000000u;
constexpr uint32_t PLAYER_HANDLE_TAG = 0xC0000000u;

ScriptHandle Object_ScriptHandle(const ObjectRecord *object);
ScriptHandle Player_ScriptHandle(const PlayerSlot *player);
// The record a handle names; a value that names no live record stops the script.
ObjectRecord *Decode_Object_Handle(int32_t handle);
PlayerSlot *Decode_Player_Handle(int32_t handle);

// Lock slots: slot 1 is the source of a player or object operand, slot 2 the second source of the
// same class, slot 3 the destination and the target of the acting instructions.
extern PlayerSlot *LockedPlayer;
extern PlayerSlot *LockedPlayer2;
extern PlayerSlot *LockedPlayer3;
extern ObjectRecord *LockedObject;
extern ObjectRecord *LockedObject2;
extern ObjectRecord *LockedObject3;

// The object whose collisions the projectile tests examine, and its current frame's box.
extern ObjectRecord *ProjectileObject;
extern int32_t Object_MainBounds[4];  // left, right, top, bottom
extern int32_t Object_TileBounds[2];  // left + 1, right - 1
extern int32_t Object_Midpoint_X;
extern int32_t Object_Midpoint_Y;

// Operand range tests: 0 when the operand is valid, otherwise the script stops with the test's
// message. An index is valid when, read unsigned, it is below the size of its array.
int RegIDTest(int32_t id);
int ChrVarIDTest(int32_t id);
int ObjVarIDTest(int32_t id);             // against the current object
int ObjsTest(int32_t id, const ObjectRecord *object);
int ZeroDivTest(int32_t divisor);
// A register-or-constant word: bit 30 names the register in the low 30 bits, otherwise the word
// is the value itself.
int32_t Reg_Or_Const(int32_t word);

// The lock slot selector 0-6 as a set of slots: bit 0 slot 1, bit 1 slot 2, bit 2 slot 3; 0 for
// any other selector.
uint8_t Lock_Selector_Slots(int32_t selector);

void Func_LockPlayer_Reg();
void Func_LockPlayer_Curr_Chr();
void Func_LockPlayer_Curr_Obj();
void Func_LockPlayer_Locked_Chr();
void Func_LockPlayer_Locked_Obj();
void Func_LockObject_Reg();
void Func_LockObject_Curr_Chr();
void Func_LockObject_Curr_Obj();
void Func_LockObject_Locked_Chr();
void Func_LockObject_Locked_Obj();
void Func_CopyLock_Player();
void Func_CopyLock_Object();
void Func_SwapLock_Player();
void Func_SwapLock_Object();
void Func_Set_CurrObj_Reg();
void Func_Set_CurrObj_Chr();
void Func_Set_CurrObj_Obj();
void Func_Set_CurrPlayer_ByID();
void Func_Set_CurrPlayer_Reg();
void Func_Set_CurrPlayer_Chr();
void Func_Set_CurrPlayer_Obj();
void Func_Change_FetchedObject_Priority();
void Func_Change_CurrObject_Priority();
void Func_Object_Fetched_DetatchFromParent();
void Func_Object_Current_DetatchFromParent();

// ---------------------------------------------------------------------------
// Assignment and arithmetic.
// ---------------------------------------------------------------------------

#include "script/arithmetic_list.h"

#define YARV_DECLARE_ASSIGNMENT(D, S) void Func_##D##_Equ_##S();
#define YARV_DECLARE_REGISTER_FORM(A, OP, B) void Func_##A##_##OP##_##B();
#define YARV_DECLARE_VALUE_FORM(D, A, OP, B) void Func_##D##_Equ_##A##_##OP##_##B();
ASSIGNMENT_HANDLERS(YARV_DECLARE_ASSIGNMENT)
REGISTER_DESTINATION_HANDLERS(YARV_DECLARE_REGISTER_FORM)
VALUE_DESTINATION_HANDLERS(YARV_DECLARE_VALUE_FORM)
#undef YARV_DECLARE_ASSIGNMENT
#undef YARV_DECLARE_REGISTER_FORM
#undef YARV_DECLARE_VALUE_FORM
// Id 46 does nothing.
void Func_Reg_Equ_RAM();

// ---------------------------------------------------------------------------
// Bits, shifts, modulo, compound assignment, negation, random numbers, ranges, swaps, arrays.
// ---------------------------------------------------------------------------

#include "script/value_lists.h"

#define YARV_DECLARE_BIT_FORM(D, A, OP, B) void Func_##D##_Equ_##A##_##OP##_##B();
#define YARV_DECLARE_CONSTANT_LEFT_FORM(D, OP, B) void Func_##D##_Equ_Const_##OP##_##B();
#define YARV_DECLARE_COMPOUND_FORM(D, OP, S) void Func_##D##_##OP##Equ_##S();
#define YARV_DECLARE_IN_PLACE_FORM(OP, C) void Func_##OP##_##C();
#define YARV_DECLARE_FROM_SOURCE_FORM(D, OP, S) void Func_##D##_Equ_##OP##_##S();
#define YARV_DECLARE_RAND_FORM(D, K) void Func_##D##_Equ_Rand_##K##_Range();
#define YARV_DECLARE_SETRANGE_FORM(C) void Func_##C##_SetRange();
#define YARV_DECLARE_SWAP_FORM(A, B) void Func_Swap_##A##_##B();
#define YARV_DECLARE_SWAP_OTHER_FORM(A, B) void Func_SwapOther_##A##_##B();
#define YARV_DECLARE_GET_ARRAY_FORM(D, ARRAY, ELEMENT) void Func_##D##_GetArray_##ARRAY##A_##ELEMENT##I();
#define YARV_DECLARE_PUT_ARRAY_FORM(ARRAY, ELEMENT, VALUE) void Func_PutArray_##ARRAY##A_##ELEMENT##I_##VALUE##D();
BIT_HANDLERS(YARV_DECLARE_BIT_FORM)
CONSTANT_LEFT_HANDLERS(YARV_DECLARE_CONSTANT_LEFT_FORM)
COMPOUND_HANDLERS(YARV_DECLARE_COMPOUND_FORM)
IN_PLACE_HANDLERS(YARV_DECLARE_IN_PLACE_FORM)
FROM_SOURCE_HANDLERS(YARV_DECLARE_FROM_SOURCE_FORM)
RAND_HANDLERS(YARV_DECLARE_RAND_FORM)
SETRANGE_HANDLERS(YARV_DECLARE_SETRANGE_FORM)
SWAP_HANDLERS(YARV_DECLARE_SWAP_FORM)
SWAP_OTHER_HANDLERS(YARV_DECLARE_SWAP_OTHER_FORM)
GET_ARRAY_HANDLERS(YARV_DECLARE_GET_ARRAY_FORM)
PUT_ARRAY_HANDLERS(YARV_DECLARE_PUT_ARRAY_FORM)
#undef YARV_DECLARE_BIT_FORM
#undef YARV_DECLARE_CONSTANT_LEFT_FORM
#undef YARV_DECLARE_COMPOUND_FORM
#undef YARV_DECLARE_IN_PLACE_FORM
#undef YARV_DECLARE_FROM_SOURCE_FORM
#undef YARV_DECLARE_RAND_FORM
#undef YARV_DECLARE_SETRANGE_FORM
#undef YARV_DECLARE_SWAP_FORM
#undef YARV_DECLARE_SWAP_OTHER_FORM
#undef YARV_DECLARE_GET_ARRAY_FORM
#undef YARV_DECLARE_PUT_ARRAY_FORM
void Func_SeedRand_Reg();
void Func_Reg_GetTime();

// ---------------------------------------------------------------------------
// Flow and flag instructions.
// ---------------------------------------------------------------------------

#include "script/flow_list.h"

// Jump words: a jump that goes on in the same frame holds the index of the instruction before its
// destination (the step adds 1), 0xFFFF for destination 0; a jump that yields holds the destination.
// Only the low 16 bits of a jump word count.

#define YARV_DECLARE_IF(A, C, B) void Func_If_##A##_##C##_##B();
#define YARV_DECLARE_WHILE(A, C, B) void Func_While_##A##_##C##_##B();
#define YARV_DECLARE_FLAGS(N, K)                                                              \
    void Func_If_##N##Flag();                                                                 \
    void Func_If_Not_##N##Flag();                                                             \
    void Func_Set_##N##Flag();                                                                \
    void Func_UnSet_##N##Flag();                                                              \
    void Func_Flip_##N##Flag();                                                               \
    void Func_If_##N##Flag_ByReg();                                                           \
    void Func_If_Not_##N##Flag_ByReg();                                                       \
    void Func_Set_##N##Flag_ByReg();                                                          \
    void Func_UnSet_##N##Flag_ByReg();                                                        \
    void Func_Flip_##N##Flag_ByReg();
IF_HANDLERS(YARV_DECLARE_IF)
WHILE_HANDLERS(YARV_DECLARE_WHILE)
FLAG_CLASSES(YARV_DECLARE_FLAGS)
#undef YARV_DECLARE_IF
#undef YARV_DECLARE_WHILE
#undef YARV_DECLARE_FLAGS

void Func_Else();
void Func_EndIf();
void Func_Forever();
void Func_BreakDo();
void Func_GoTo();
void Func_BreakTo();
void Func_Switch_Reg();
void Func_Switch_Chr();
void Func_Switch_Obj();
void Func_BreakCase();
void Func_StateSwitch_Reg();
void Func_StateSwitch_Chr();
void Func_StateSwitch_Obj();
