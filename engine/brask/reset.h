// The parts of Reset_Brask that sit beside the file-local code they use.
#pragma once

// The mover tables back to their entries, no characters, no player key tables (movers.cpp).
void Reset_Brask_Movers();

// Frees what a player slot holds: its block, boxes, animation list and both schedulers' arrays
// (players.cpp). Leaves the interpreter's current schedulers on the slot's.
struct PlayerSlot;
void Release_Player_Slot(PlayerSlot &slot);

// No pass's attack and hurt lists kept (collisions.cpp).
void Reset_Brask_Collisions();

// The ground movers' shared values back to their start (ground.cpp).
void Reset_Brask_Ground();

// The characters the loaders made released, no characters (characters.cpp).
void Reset_Brask_Characters();
