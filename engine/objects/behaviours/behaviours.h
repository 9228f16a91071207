// The built-in object behaviours that reach the players and the interpreter: what the rest of the
// engine may use. The behaviours install themselves into the object records' behaviour tables at
// start-up; each works on the current object (CurrObj, CurrObjValues) or the current player.
#pragma once

#include <cstdint>

struct ObjectRecord;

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

// The view test of movers 3 and 5: the view (0 or 1) that holds the moving object, 255 for none,
// and what brings the object into that view (0, or minus or plus the view's wrap width, height).
extern uint8_t ProjectileOnScreen;
extern int32_t ProjectileCollisionOffsetX;
extern int32_t ProjectileCollisionOffsetY;

// The projectile collision pass of the current object. Until it is built, this stand-in does
// nothing while the tested view's nine collision lists hold no object but the projectile (a view
// of 255 counts as view 0, and the global becomes 0), and otherwise stops the program with
// "Projectile_Collisions is not available in this build".
void Projectile_Collisions();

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
// Player collisions (collision entry 4).
// ---------------------------------------------------------------------------

// The object's tiled block as solid ground for the current player, whose world box the collision
// pass has moved into the wrapped copy being visited: the head, feet and side lines of the box
// against the block's pixels in the player's orientation (path modes 0-3), contacts holding the
// object's handle, a player moving toward its feet lifted out of the block with PlatAng set. No
// block, a box not touching the block, another collision plane or another path mode does
// nothing. A walking count of a whole pixel then runs the walking step: the climb or drop onto the
// block's surface, its angle with the hand-over to the next path mode (which the calling mover
// carries out), leaving the path at a crest or steep fall, and the push out from under an edge.
void Obj_Collide_LevelTiled();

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
// the view test and Mover_Calls.
void Reset_Objects_Behaviours_State();
