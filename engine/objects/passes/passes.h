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

// The cube world (objects of type 9001, which all share one world): builds it (the texture
// "image1.pcx" with its palette, the grid, the two cube types, the first cubes) and sets register
// 7 to 1.
void CubeWorld_Init();
// The cube world's keys for one frame (camera, rotation, cursor, stamping, settings); builds the
// world first when it does not exist yet.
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

// Draws the cube world: the visible faces of the cells within BlockDepth of the camera and of the
// cursor cube as textured quads from the back to the front, with the first player among them.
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
// The cube world and its texture filler.
// ---------------------------------------------------------------------------

constexpr uint16_t CUBE_EMPTY = 0xFFFF;

// One corner of a cube: the model position, then what the last transform made of it.
struct CubeVertex {
    int16_t x, y, z;
    int16_t rx, ry;
    int16_t sx, sy;
    int16_t depth;
};
struct CubeCorner {
    uint16_t vertex, u, v;
};
// Every face is drawn as a quad.
struct CubeFace {
    uint16_t num_corners;
    CubeCorner corners[4];
};
struct CubeDef {
    uint16_t num_vertices;
    CubeVertex vertices[8];
    uint16_t num_faces;
    CubeFace faces[6];
    uint8_t see_through; // non-zero: the faces of the neighbours that touch it stay visible
};

// The texture's side: 256 texels a row.
constexpr uint32_t TEXTURE_SIDE = 256;
// The rows of the span table, and the mark of an x field without a crossing.
constexpr int32_t TEXTURE_ROWS = 240;
constexpr int32_t TEXTURE_NO_CROSSING = -16000;

// The one cube world every object of type 9001 shares, as one record; its members keep the names
// the world's parts go by. The reset puts it back to these start values (grid and texture freed).
struct Cube_World_State {
    // The grid of cube ids, [z][y][x], CUBE_EMPTY where no cube is; null until the first build.
    uint16_t *World3D = nullptr;
    int32_t World3DWidth = 0, World3DHeight = 0, World3DDepth = 0;
    CubeDef *Cubes = nullptr;
    uint16_t NumCubes = 0;
    uint8_t RotX = 0, RotY = 0, RotZ = 0;
    uint16_t BlockDepth = 20;
    uint8_t ScrollSpeed = 1;
    int32_t CubeCursorX = 0, CubeCursorY = 0, CubeCursorZ = 0, CubeCursorID = 0;
    uint8_t UseReflex = 0;
    uint8_t zoffdir = 1;
    // The texture: the world's own 256 x 256 copy of "image1.pcx"; null until the first build.
    uint8_t *textureimage = nullptr;
    // The span table of texturedpoly: per row 0-239 the first and second crossing's x, then the
    // first crossing's u and v, then the second's; TEXTURE_NO_CROSSING in an x field marks none.
    int32_t texturepoint[TEXTURE_ROWS][6] = {};
};
extern Cube_World_State Cube_World;

// Fills a convex polygon of n corners (each screen x, screen y, texture u, texture v) with the
// affine-mapped texture. Spans are filled only in a draw mode of 320-byte rows (8-bit, 320 wide),
// on rows 0 to 239 that the view has, never past the end of the picture.
void texturedpoly(const int32_t *corners, int32_t n);
// Fills one span of a row between two ends (x, u, v each), clipped to columns 0-319 with u and v
// advanced past the clipped part; the same bounds as texturedpoly.
void tmaplineASM(int32_t x1, int32_t u1, int32_t v1, int32_t x2, int32_t u2, int32_t v2, int32_t row);
// The older span filler: u and v packed in one value, so the texture column wraps at 256; clipped
// like tmaplineASM. Nothing calls it.
void tmapline(int16_t x1, int16_t u1, int16_t v1, int16_t x2, int16_t u2, int16_t v2, int16_t row);
// Walks one edge into texturepoint (rows after the top row to the bottom row, 0-239 only).
void tpolyline(int32_t x1, int32_t y1, int32_t u1, int32_t v1, int32_t x2, int32_t y2, int32_t u2, int32_t v2);
// A stand-alone harness of the cube world that nothing calls: the level and tiles "zone00/1.lev"
// and "zone00/1.til" and the world (testload); one frame of keys, polygons, plane 0 and the
// camera figures (testmain).
void testload();
void testmain();
// Nothing calls it, and it does nothing.
void Cube_Editor();

// What the cube world draws its faces with; tests point it at a recording fake.
struct Cube_World_Calls {
    void (*texturedpoly)(const int32_t *corners, int32_t n);
};
extern Cube_World_Calls Cube_Calls;

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the passes' state back to its start-up values: every call of Move_Calls and Draw_Calls at
// its function, and the text calls of the status-object drawing at theirs; the cube world gone
// (grid and texture freed) and its settings at their start values.
void Reset_Objects_Passes();
