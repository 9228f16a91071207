// Script interpreter and core instructions: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The register file: 256 reserved engine registers, then the game's own.
extern int32_t *Registers;
extern uint32_t Num_Registers;

// ---------------------------------------------------------------------------
// Register file.
// ---------------------------------------------------------------------------

// (register file declarations go here)

// ---------------------------------------------------------------------------
// Instruction numbering and dispatch tables.
// ---------------------------------------------------------------------------

// (numbering and dispatch declarations go here)

// ---------------------------------------------------------------------------
// Run-time script errors.
// ---------------------------------------------------------------------------

// (run-time error declarations go here)
