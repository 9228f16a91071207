// Creating objects: what the rest of the engine may use.
#pragma once

#include <cstdint>

// The priority that stands for the type's default.
constexpr int32_t SPAWN_DEFAULT_PRIORITY = 0xFFFF;

// Creates an object at the end of the used part of Object (position = register 254) and makes it
// SpawnedObject: values 0-12 from the arguments, then per code. An ordinary type (0-8999) takes its
// mover, values from 13 on from its spawn strings, its first animation, its mover and drawer
// scripts (the previous slots released: a running script of the record stops after its
// instruction) and, for off-screen rule 2, a reset copy; a priority of SPAWN_DEFAULT_PRIORITY is
// the type's. 9996 and 9997 take the player slot of parameter 0 (9996 marks the slot active), 9999
// the plane of parameter 0 and its visibility in both views from parameter 1 (also stored in the
// plane), other codes from 9000 up and negative codes nothing more; for these codes a priority of
// SPAWN_DEFAULT_PRIORITY is 0. Parameters past `num_params` read 0.
// Refused with a message, changing nothing (SpawnedObject included): a full table, an ordinary
// type that is not loaded, a rule-2 type when every reset copy is in use, a player object or
// drawer naming no slot, a plane that does not exist (two messages), a status-object definition
// that is not loaded (the report of what is loaded).
// Not available in this build (the program stops, naming what is missing): status objects of a
// loaded definition.
void SpawnObject(int32_t type, int32_t x, int32_t y, int32_t priority, int32_t argument, int32_t flags,
                 const int32_t *params, uint32_t num_params);
