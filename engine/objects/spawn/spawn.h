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
void SpawnObject(int32_t type, int32_t x, int32_t y, int32_t priority, int32_t argument, int32_t flags,
                 const int32_t *params, uint32_t num_params);

struct ObjectRecord;

// The status branch of SpawnObject for a loaded definition: 15 values for 9995 and 9003 (value 14
// the player whose view shows it), 14 for 9998 and 9002; value 13 the handle of a new live state
// built by Init_Stat_Object; its script scheduler dispatching through the status handlers over the
// definition's scripts, with script 0 scheduled (it first runs in the next status-object pass).
void Spawn_Stat_Object(ObjectRecord &record, int32_t type, int32_t definition, int32_t player);
// Builds the live state of Object[index] (value 13 names it, Definition set): the variables, the
// camera and screen windows at the view's size, the defined windows with their edges and positions
// placed against their parents, the items sized and placed in their windows with their start
// animations, every child list; the scripts are left alone. CurrObj is Object[index] meanwhile.
// An object without a state of its own, or a state already built, is left as it is.
void Init_Stat_Object(uint32_t index);
// The same for a record of any table (a reset copy, a block being loaded). A load that replaces
// every item animation's slots with the ones it reads asks for them untaken (Stat_Slots::Left_Empty):
// each scheduler then holds its function list and no slot, sparing an allocation made only to be
// freed. A load that goes on to write every field of every item and every window record but the
// last two (Stat_Slots::Record_Follows: the records were checked whole before) gets only what it
// leaves: each item's scheduler without slots, every window placed, and the child lists of the
// last two windows; the other lists are empty and the items' other fields unset.
enum class Stat_Slots { Started, Left_Empty, Record_Follows };
void Init_Stat_Object_Of(ObjectRecord &record, Stat_Slots slots = Stat_Slots::Started);
