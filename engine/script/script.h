// Script interpreter and core instructions: what the rest of the engine may use.
#pragma once

#include <cstdint>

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
// The function being registered or compiled; while scripts run, the slot executing now.
extern uint16_t CurrFuncID;

// ---------------------------------------------------------------------------
// Instruction numbering and dispatch tables.
// ---------------------------------------------------------------------------

// (numbering and dispatch declarations go here)

// ---------------------------------------------------------------------------
// Run-time script errors.
// ---------------------------------------------------------------------------

// (run-time error declarations go here)
