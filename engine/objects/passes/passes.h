// The per-frame passes over the object table: what the rest of the engine may use.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Move pass.
// ---------------------------------------------------------------------------

// One step of every player and object, in priority order, once per level frame: the ground movers
// of the players whose object stepped last frame; each object's mover and mover scripts (player
// objects: the player's mode functions, scripts, key rules, animation, camera and boundary
// events); then the dead removed, the new objects filed by priority and the queued priority
// changes applied. Left Ctrl + Q writes "objlist.txt".
void Move_Objects();

// Stand-ins for parts this build does not have yet; each stops the program with its name.
void Check_Boundary_Events();
void Move_Titlecard();
void CubeWorld_Init();
void Cubeworld_Move();

// What the move pass calls in other parts, through pointers that tests point at recording fakes.
// Each starts at the function of the same name.
struct Move_Pass_Calls {
    void (*Check_Player_Key_Events)();
    uint16_t (*Player_Mode_Function)(int32_t type, int32_t mode, bool after);
    void (*Check_Boundary_Events)();
    void (*Move_Titlecard)();
    void (*CubeWorld_Init)();
    void (*Cubeworld_Move)();
};
extern Move_Pass_Calls Move_Calls;

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the passes' state back to its start-up values: every call of Move_Calls at its function.
void Reset_Objects_Passes();
