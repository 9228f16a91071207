// The built-in object behaviours that reach the players and the interpreter: what the rest of the
// engine may use. The behaviours install themselves into the object records' behaviour tables at
// start-up; each works on the current object (CurrObj, CurrObjValues) or the current player.
#pragma once

// The projectile collision pass of the current object: not built yet. It stops the program with
// "Projectile_Collisions is not available in this build".
void Projectile_Collisions();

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
// nothing. A call whose walking count has a whole pixel stops the program: the walking step along
// the block is not available in this build.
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
