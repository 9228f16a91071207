// The per-frame passes over the object table: what the rest of the engine may use.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Move pass.
// ---------------------------------------------------------------------------

// One step of every player and object, in priority order, once per level frame: the ground movers
// of the players whose object stepped last frame; each object's mover and mover scripts (player
// objects: the player's mode functions, scripts, key rules, animation, camera and boundary
// events); then the dead removed (with the live status state each owned), the new objects filed
// by priority and the queued priority changes applied. Left Ctrl + Q writes "objlist.txt".
void Move_Objects();

// The current player's boundary events (the move pass calls it per player after the camera, the
// level start once per player; the caller has put Func_Loop in the loop entry). First the
// player's world box from its current frame (kept when it shows none), turned on a wall when
// Player_Flags has 0x400; then every event but the one that fired last before the call is tested
// by its kind (0 the view, 1 the position, right and bottom edges excluded; 2 the box, edges
// included; any other kind fires) and, when it fires, runs its game functions in order at once in
// GameFuncStruct. A function marked run for this player stops the list; a run-once function is
// marked after it ran (for this player, or with bit 1 clear for all), and the event becomes the
// player's last, unless a function aborted the event. A function that replaces the act's events
// ends the check.
void Check_Boundary_Events();

// The per-frame logic of the live status object of the current object (CurrObj, value 13; nothing
// without one): the player context (value 14 of a 9995 object, else slot 0; a 9995 object naming
// no slot does nothing), the key triggers of the current window and of its current selection while
// selections are active (the first firing trigger of each list schedules its script), one pass of
// the object's scripts (a script that sets the type to 0 destroys the state and ends the pass at
// once), then the items' glides and animations and the windows' glides and resizes, each arrival
// counted in the mover's Counter variable.
void Move_Titlecard();

// Stand-ins for parts this build does not have yet; each stops the program with its name.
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
// Draw pass.
// ---------------------------------------------------------------------------

// Draws the view of register 9 (0 or 1; any other value draws nothing) in table order, objects
// spawned since the last move pass left out: every object seen in one of the nine wrapped copies
// of the world is listed in that copy's collision list of the view and drawn (its type's drawer,
// then its drawer scripts); the special codes draw tile planes, players, status objects, water
// and the screen clear. The caller has set registers 1, 17 and 18, LongPal and double_buffer for
// the view. Afterwards ObjectNone is the current object.
void Draw_Objects();

// Draws the live status object of the current object (nothing without one): the camera window
// scrolled by registers 17 and 18 and the screen window, each with its items unclipped, then every
// child window depth first (Draw_StatObj_Window).
void Draw_Titlecard();
struct ActiveStatWindow;
// Draws entry k of parent's child windows of the current object's live state: nothing when it is
// hidden or its rectangle empty, else its items clipped to its rectangle and every ancestor's, then
// its own child windows. A window already on the path being drawn (a cycle) is not drawn again.
void Draw_StatObj_Window(uint8_t k, ActiveStatWindow *parent);
// Text hooks of status objects that nothing calls; they do nothing.
void Stat_String_PutChar();
void Stat_String_GetChar();

// What the status-object drawing draws texts and numbers with; tests point these at recording
// fakes (sprites go through the draw entry points). Each starts at the function of the same name.
struct FontEntry;
struct Stat_Text_Calls {
    void (*Blit_String)(const char *text, int32_t x, int32_t y, FontEntry *font);
    void (*Blit_String_Window)(const char *text, int32_t x, int32_t y, FontEntry *font, int32_t x1,
                               int32_t x2, int32_t y1, int32_t y2);
};
extern Stat_Text_Calls Stat_Text;

// Draws the current player into the view: in debug placement (Player_Path_Mode 8 with types
// listed) the selected type at the player, by its debug-draw callback and its debug-draw script
// stepped once with entry 1408 drawing that type, and not the player; else, unless bit 2 of
// Player_Flash_Timer is set, the frame of every running animation slot in slot order, mirrored
// when Player_X_Dir differs from Player_InvertMirror and flipped when Player_Y_Dir differs from
// Player_InvertFlip, at the player's place with the camera of registers 17 and 18. A slot showing
// no frame of the character is skipped.
void Draw_Player();

// Stand-ins for parts this build does not have yet; each stops the program with its name.
void Cubeworld_Draw();

// What the draw pass calls in other parts, through pointers that tests point at recording fakes.
// Each starts at the function of the same name.
struct Draw_Pass_Calls {
    void (*Cubeworld_Draw)();
    void (*Draw_Titlecard)();
    void (*Draw_Player)();
    void (*Draw_Water)();
};
extern Draw_Pass_Calls Draw_Calls;

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the passes' state back to its start-up values: every call of Move_Calls and Draw_Calls at
// its function, and the text calls of the status-object drawing at theirs.
void Reset_Objects_Passes();
