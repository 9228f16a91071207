// The built-in object behaviours that reach the players and the interpreter: what the rest of the
// engine may use. Install_Engine installs them into the object records' behaviour tables; each
// works on the current object (CurrObj, CurrObjValues) or the current player.
#pragma once

#include <cstdint>

struct ObjectRecord;
struct TiledObjectBlock;
struct TileSample;

// ---------------------------------------------------------------------------
// Projectiles: the frame-bounds cache, the view test and the collision pass.
// ---------------------------------------------------------------------------

// The object the projectile collision tests examine (none outside them; the projectile-selection
// instructions set it too), and the bounds of the frame an object showed when its mover (or such
// an instruction) cached them: left x1, right x2, top y1, bottom y2 as offsets from its position,
// the X pair mirrored by flags bit 0 and the Y pair flipped by bit 1.
extern ObjectRecord *ProjectileObject;
extern int32_t Object_MainBounds[4];  // x1, x2, y1, y2
extern int32_t Object_TileBounds[2];  // x1 + 1, x2 - 1
extern int32_t Object_Midpoint_X;     // (x1 + x2) >> 1
extern int32_t Object_Midpoint_Y;     // (y1 + y2) >> 1
// Caches the bounds of the frame the object shows (Object_Current_Frame); all 0 when it shows
// none, so that no column or row is scanned.
void Cache_Object_Bounds(const ObjectRecord &object);

// The projectile under test as the collision pass sees it, in world coordinates of the wrap area
// being visited: its frame bounds (left, right, top, bottom), frame midpoint and position, and
// that area (0 to 8). The tile and hot-spot queries of scripts read them while the pass runs.
extern int32_t Object_MBounds[4];
extern int32_t Object_MPoint_X;
extern int32_t Object_MPoint_Y;
extern int32_t Object_Trans_X;
extern int32_t Object_Trans_Y;
extern uint8_t Object_Collision_Area;
// The projectile's attack and hurt boxes while the pass runs: those of the frames of its running
// animation slots, in slot order, in world coordinates of the area being visited (none outside the
// pass). Edges are kept in 64 bits, so that positions and wrap displacements move them exactly.
struct ProjectileBox {
    int64_t Left, Right, Top, Bottom;
};
extern ProjectileBox *Object_Attack;
extern uint16_t Object_NumAttack;
extern ProjectileBox *Object_Hurt;
extern uint16_t Object_NumHurt;

// The view test of movers 3 and 5: the view (0 or 1) that holds the moving object, 255 for none,
// and what brings the object into that view (0, or minus or plus the view's wrap width, height).
extern uint8_t ProjectileOnScreen;
extern int32_t ProjectileCollisionOffsetX;
extern int32_t ProjectileCollisionOffsetY;

// The projectile collision pass of the current object (the projectile). The view to test is
// ProjectileOnScreen (255 becomes 0, in the global too); the projectile is moved into it by the
// view test's offsets while the pass runs. Then every object the last draw of that view listed,
// area by area in the order 4, 3, 5, 2, 1, 0, 6, 7, 8 with the projectile's geometry moved into
// that wrapped copy of the world (+W for areas 0, 3, 6, -W for 2, 5, 8; +H for 0-2, -H for 6-8):
// an object of an ordinary type other than the projectile runs its type's projectile-collision
// callback, then, while it and the projectile both live, the collision script of the type it names
// then, in PCollideObject. The count of a list is read again after every object. A projectile
// killed on the way ends the pass at once and keeps the view shift; otherwise its position is
// shifted back. Afterwards the current object is as before, ProjectileObject is none and the
// geometry globals are what they were before the pass (a pass started from a collision script
// leaves the outer pass's as they were); CurrFuncStruct is left at PCollideObject.
void Projectile_Collisions();

// Projectile-collision entry 1: the object's attack boxes (every running slot's frame, mirrored
// and flipped by its flags) against the projectile's hurt boxes, strictly. On a touch: sound 20,
// every animation of the projectile stopped, and its type's third animation started from the
// beginning in a fresh slot (nothing started when the type lists fewer than three animations or
// that script is not loaded). Nothing for the projectile itself or an object without slots.
void Obj_PCollide_Enemy();

// What the movers call in other parts, through a pointer that tests point at a recording fake. It
// starts at the function of the same name.
struct Mover_Test_Calls {
    void (*Projectile_Collisions)();
};
extern Mover_Test_Calls Mover_Calls;

// ---------------------------------------------------------------------------
// The projectile movers (movers entries 2-5): velocities in values 15 and 16, their fractions in
// 1/256 pixel in 17 and 18, accelerations in 19 and 20. Movers 4 and 5 also stop at the solid
// tiles of plane value 21 (low byte) as the flags bits 2-6 of value 6 ask, report contacts in bits
// 8-11, and use values 22-25 (path lost, step height, keep-to-path depth, wall margin). Movers 3 and
// 5 run the projectile collision test (Mover_Calls) before their pixel steps, in the view that
// holds the object. An object with fewer values than its mover reads (21 for movers 2 and 3, 25
// for mover 4, 26 for mover 5) stops the program with a message naming its type.
// ---------------------------------------------------------------------------

void Obj_Move_Projectile();
void Obj_Move_Projectile2();
void Obj_Move_Projectile_Floor_Path();
void Obj_Move_Projectile_Floor_Path2();

// ---------------------------------------------------------------------------
// Animation and drawers (movers entry 1, drawers entries 1-7).
// ---------------------------------------------------------------------------

// One step of the object's animation scripts; Curr_Animation and CurrFuncStruct are left at them.
void Obj_Just_Animate();

// The animated drawers: one frame per running animation slot, in slot order, at the object's
// position, with the palette advanced by value 9 for the call (Palette_At_Offset). A slot frame
// the object's type and sprite set (value 4) do not have draws nothing. The directional ones
// mirror and flip by flags bits 0 and 1; the offset ones add the values the slot's offset bytes
// name (255, or a value the object does not have, adds nothing), the directional one subtracting
// the X term when mirrored and the Y term when flipped.
void Obj_Draw_Standard_Animated();
void Obj_Draw_Directional_Animated();
void Obj_Draw_Animated_Offset();
void Obj_Draw_Directional_Animated_Offset();

// Plane-switch markers, only while the current player flies in debug mode (path mode 8): frame 0
// of the object's sprite set four times, at -24, -8, +8 and +24 pixels across (horizontal) or down
// (vertical).
void Obj_Draw_Horizontal_PlaneSwitch();
void Obj_Draw_Vertical_PlaneSwitch();

// The object's tiled block drawn with level tiles, centred on the object and moved into the
// wrapped copy of the world the draw pass found it in (CollisionArea, with view 0's wrap sizes,
// whatever view is drawn). Value 1 carries the X shift during the call and gets its value back.
// Nothing without a block; tiles past the loaded ones are left out.
void Obj_Draw_LevelTiled();

// ---------------------------------------------------------------------------
// Player collisions (collision entries 1-4), on the current object and the current player, whose
// world box and hurt boxes the collision pass has moved into the wrapped copy being visited.
// Value list 0 of the type steers entries 1-3; with fewer than three entries it changes nothing
// of the player.
// ---------------------------------------------------------------------------

// Entry 1, a collectible item: when the plain bounds of the frame animation slot 0 shows (never
// the turned pair) overlap the player's box strictly, player value L[0] (an index into the
// constants followed by the variables; one past them changes nothing) gets L[1] added, clamped
// to L[2] on the side the amount moves toward; the type's sound 0 is requested, the type's first
// listed type is spawned at the item (default priority, argument 0, flags 0, value list 1 as its
// spawn values when the type has exactly two lists), and the item dies. No frame, no collection.
void Obj_Collide_Item();
// Entries 2 and 3, plane switches: a line across (2) through the object's Y or down (3) through
// its X. A player on the ground (or anywhere when L[2] is not 0) whose box spans the line
// (inclusively) within 32 pixels of the object along it (strictly) takes plane L[0] as its solid
// plane 1 when moving toward +Y (2) or +X (3), L[1] when moving the other way; standing still
// keeps it.
void Obj_Collide_Horizontal_PlaneSwitch();
void Obj_Collide_Vertical_PlaneSwitch();
// In no table: the object's attack boxes against the player's hurt boxes, strictly; on a touch
// sound 10 and a flash timer of 60.
void Obj_Collide_Enemy();


// The object's tiled block as solid ground for the current player, whose world box the collision
// pass has moved into the wrapped copy being visited: the head, feet and side lines of the box
// against the block's pixels in the player's orientation (path modes 0-3), contacts holding the
// object's handle, a player moving toward its feet lifted out of the block with PlatAng set. No
// block, a box not touching the block, another collision plane or another path mode does
// nothing. A walking count of a whole pixel then runs the walking step: the climb or drop onto the
// block's surface, its angle with the hand-over to the next path mode (which the calling mover
// carries out), leaving the path at a crest or steep fall, and the push out from under an edge.
void Obj_Collide_LevelTiled();
// The solidity and angle of pixel (x, y) of a tiled object's block, which lies in the block. A tile
// number past the loaded tiles is empty.
TileSample Tiled_Block_Sample(const TiledObjectBlock &block, int32_t x, int32_t y);

// ---------------------------------------------------------------------------
// Debug flight: the type DebugListing[Player_DebugNum] at the current player. A number not below
// Num_Debug_Objects, or an entry naming no loaded type, does nothing.
// ---------------------------------------------------------------------------

// Spawns the selected type at the player, with the type's priority, argument 0, flags 0.
void Debug_Place_Standard();
// Frame 0 of sprite set 0, mirrored and flipped like the player.
void Debug_Draw_FirstFrame();
// Frame 0 of sprite set 0 four times, as the plane-switch markers draw it.
void Debug_Draw_Horizontal_PlaneSwitch();
void Debug_Draw_Vertical_PlaneSwitch();
// The tiled block the type's spawn strings describe (evaluated on every call), plain tiles only.
void Debug_Draw_LevelTiled();

// Puts the state of the behaviours back to its start-up values: the projectile, the bounds cache,
// the projectile's geometry and box lists (their buffers released), the view test and Mover_Calls.
void Reset_Objects_Behaviours_State();
