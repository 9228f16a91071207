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
// Instruction numbering and dispatch tables.
// ---------------------------------------------------------------------------

// (numbering and dispatch declarations go here)

// ---------------------------------------------------------------------------
// Run-time script errors.
// ---------------------------------------------------------------------------

// (run-time error declarations go here)
