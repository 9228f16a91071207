// Every instruction handler (those of the scheduler and the animation runs too), for the handler
// sources, the handler tables and their tests only: the rest of the engine runs handlers through
// the tables.
#pragma once

#include "script/script.h"

// Handlers of the loop instruction for each kind of context.
void Func_Loop();
void Object_Loop();
void Player_Loop();
void Ani_Loop();

// End of frame: the slot resumes after this instruction on the next pass.
void Func_FuncBreak();
// Stops every slot running the running slot's function (the final instruction of every function).
void Func_Stop_Current_Function();

// Handlers of animation scripts.
void Ani_Call_Function();
void Ani_Stop_Function();
void Ani_FuncBreak();
void Ani_Stop_Current_Function();
void Ani_Set_Delay_Reg();
void Ani_Set_Delay_Relative_Reg();

// Animation control of the object or player in lock slot 3 (replace, add, stop; by number, list
// entry or character-relative number), the player list rewrite, and the frame and delay
// instructions of animation scripts.
void Func_Set_Obj_Animation();
void Func_Add_Obj_Animation();
void Func_Stop_Obj_Animation();
void Func_Set_Obj_Animation_From_List();
void Func_Add_Obj_Animation_From_List();
void Func_Stop_Obj_Animation_From_List();
void Func_Set_Obj_Animation_With_Offset();
void Func_Add_Obj_Animation_With_Offset();
void Func_Set_Obj_Animation_From_List_With_Offset();
void Func_Add_Obj_Animation_From_List_With_Offset();
void Func_Set_Chr_Animation();
void Func_Add_Chr_Animation();
void Func_Stop_Chr_Animation();
void Func_Set_Chr_Animation_From_List();
void Func_Add_Chr_Animation_From_List();
void Func_Stop_Chr_Animation_From_List();
void Func_Set_Chr_Specific_Animation();
void Func_Add_Chr_Specific_Animation();
void Func_Stop_Chr_Specific_Animation();
void Func_Change_Player_Animations();
void Ani_Set_Frame();
void Ani_Set_Frame_CurrObj();
void Ani_Set_Frame_LockedObj();
void Ani_Set_Frame_CurrPlayer();
void Ani_Set_Frame_LockedPlayer();
void Ani_Set_Frame_Register();
void Ani_Get_Frame();
void Ani_Get_Frame_CurrObj();
void Ani_Get_Frame_LockedObj();
void Ani_Get_Frame_LockedPlayer();
void Ani_Get_Frame_CurrPlayer();
void Ani_Set_Delay();
void Ani_Set_Delay_Chr();
void Ani_Set_Delay_Obj();
void Ani_Set_Delay_Relative_Player_X();
void Ani_Set_Delay_Relative_Player_Y();
void Ani_Set_Delay_Relative_Player_Z();
void Ani_Set_Delay_Relative_Player_Var();
void Ani_Set_Delay_Relative_Object_Var();

// Status objects: destroying, key input, selections and the current window, the loop and the
// temporary music of status-object scripts; pausing with a game function or a status object.
void Stat_Destroy();
void Stat_Activate_Selections();
void Stat_Next_Selection();
void Stat_Previous_Selection();
void Stat_Set_Current_Selection();
void Stat_Set_Current_Window();
void Stat_Loop();
void Stat_Play_Temp_Music();
void Func_PauseGame_Func();
void Func_PauseGame_StatObj();
// Status objects' items and windows: placing and targets, speeds, visibility, what an item shows,
// window sizes and parents, variables and waiting on them; the world frozen or resumed (id 1).
void Stat_Fade_Palette_In();
void Stat_Set_Position();
// The status-object pass's run of item placings: from the stored index on, each record the table
// runs with Stat_Set_Position is run as that handler would, its index stored before it runs. Stops
// at the first other record or the function's end, with its index stored.
void Stat_Run_Item_Placings(const FuncEntry &entry, const InstructionHandler *table, uint16_t &stored);
void Stat_Set_Destination();
void Stat_Set_Speed();
void Stat_Delay();
void Stat_Set_Window_Position();
void Stat_Set_Window_Destination();
void Stat_Set_Window_Speed();
void Stat_Activate_Object();
void Stat_Activate_Window();
void Stat_Set_Object_Font();
void Stat_Set_Object_Type();
void Stat_Set_Object_Script();
void Stat_Set_Object_ID();
void Stat_Set_Object_Extra();
void Stat_Set_Object_Parent();
void Stat_Set_Variable();
void Stat_Set_Object_Frame();
void Stat_Set_Object_Animation();
void Stat_Set_Window_Size();
void Stat_Set_Window_DestSize();
void Stat_Set_Window_Parent();

// Locks and current player and object.
void Func_LockPlayer_Reg();
void Func_LockPlayer_Curr_Chr();
void Func_LockPlayer_Curr_Obj();
void Func_LockPlayer_Locked_Chr();
void Func_LockPlayer_Locked_Obj();
void Func_LockObject_Reg();
// The slots word 1 selects := the current object (its own scripts write their values through it).
void Func_LockObject_Current();
void Func_LockObject_Curr_Chr();
void Func_LockObject_Curr_Obj();
void Func_LockObject_Locked_Chr();
void Func_LockObject_Locked_Obj();
void Func_CopyLock_Player();
void Func_CopyLock_Object();
void Func_SwapLock_Player();
void Func_SwapLock_Object();
void Func_Set_CurrObj_Reg();
void Func_Set_CurrObj_Chr();
void Func_Set_CurrObj_Obj();
// ProjectileObject := the object the handle names, its frame's bounds cached (objects/behaviours).
void Func_Set_CurrProjectile_Reg();
void Func_Set_CurrProjectile_Chr();
void Func_Set_CurrProjectile_Obj();
void Func_Set_CurrPlayer_ByID();
void Func_Set_CurrPlayer_Reg();
void Func_Set_CurrPlayer_Chr();
void Func_Set_CurrPlayer_Obj();
void Func_Change_FetchedObject_Priority();
void Func_Change_CurrObject_Priority();
void Func_Object_Fetched_DetatchFromParent();
void Func_Object_Current_DetatchFromParent();
// The lock sources: a player slot, a table position, the last spawn, the projectile being tested,
// the parent or a child of the current or the slot-1 object; parent and child links; marking the
// current object dead (also the animation table's form).
void Func_LockPlayer();
void Func_LockObject_By_Register();
void Func_LockObject_Last_Spawned();
void Func_LockObject_Current_Projectile();
void Func_LockObject_Current_Parent();
void Func_LockObject_Current_Child();
void Func_LockObject_Locked_Parent();
void Func_LockObject_Locked_Child();
void Func_Set_Locked_Obj_Parent();
void Func_Set_Locked_Obj_Child();
void Func_Set_Curr_Obj_Parent();
void Func_Set_Curr_Obj_Child();
void Func_Destroy_Current_Object();
void Ani_Destroy_Current_Object();

// Spawning, and drawing for the current object: a sprite frame of its type, its palette offset on
// lines and rectangles; the locked object's animation run now.
void Func_SpawnObject();
void Func_ObjectDraw();
// Stands in entry 1408 while a debug-draw script runs: the same words, but the frame of the type the
// current player has selected for debug placement, drawn at the player.
void Func_DebugDraw();
// Places the current player's selected debug type at the player: its debug-place callback, then its
// debug-place script stepped once; a placed reset-rule object resets to where it was placed.
void Func_Player_PlaceObject();
void Func_ProcessObjectAni();
void Func_DrawLine();
void Func_DrawRect();

// Collision tests: the current or another player's collision pass, the current or the locked
// object's projectile collision pass, and the abort of the boundary event running the function.
void Func_Current_Player_Test_Collisions();
void Func_Other_Player_Test_Collisions();
void Func_Current_Projectile_Test_Collisions();
void Func_Locked_Projectile_Test_Collisions();
void Func_Abort_Boundary_Event();

// Shoving and placing players: the player in lock slot 3 shoved by an amount (register, slot-1
// player or object value, or constant) along its path, along X, Y or both through its own mover;
// a player placed, slid onto solid ground and its camera centred.
void Func_ShovePlayer_Path_Reg();
void Func_ShovePlayer_Path_Chr();
void Func_ShovePlayer_Path_Obj();
void Func_ShovePlayer_Path_Const();
void Func_ShovePlayer_X_Reg();
void Func_ShovePlayer_X_Chr();
void Func_ShovePlayer_X_Obj();
void Func_ShovePlayer_X_Const();
void Func_ShovePlayer_Y_Reg();
void Func_ShovePlayer_Y_Chr();
void Func_ShovePlayer_Y_Obj();
void Func_ShovePlayer_Y_Const();
void Func_ShovePlayer_Diag_Reg();
void Func_ShovePlayer_Diag_Chr();
void Func_ShovePlayer_Diag_Obj();
void Func_ShovePlayer_Diag_Const();
void Func_Set_Player_Position();
// The player against the current object's bounds, and the collision areas of the wrapped level.
void Func_If_PlayerBound_Inside_Object();
void Func_ShovePlayer_ObjectBounds();
void Func_Get_Object_Collision_Area();
void Func_Set_Player_Collision_Area_Reg();
void Func_Set_Player_Collision_Area_CurrObj();
// The player in lock slot 3 pushed out of the current object's tiled block by the object's velocity
// (the current object's values of words 1 and 2): along X, along Y, or both along its line.
void Func_ShovePlayer_Within_TiledObject_X();
void Func_ShovePlayer_Within_TiledObject_Y();
void Func_ShovePlayer_Within_TiledObject_Diag();
// The player in lock slot 3 carried by the current object's tiled block it rides, or pushed out of
// the current object's main box, by the object's velocity (the same words).
void Func_ShovePlayer_Riding_TiledObject_X();
void Func_ShovePlayer_Riding_TiledObject_Y();
void Func_ShovePlayer_Riding_TiledObject_Diag();
void Func_ShovePlayer_Within_SolidObject_X();
void Func_ShovePlayer_Within_SolidObject_Y();
void Func_ShovePlayer_Within_SolidObject_Diag();

// ---------------------------------------------------------------------------
// Assignment and arithmetic.
// ---------------------------------------------------------------------------

#include "script/instructions/arithmetic_list.h"

#define YARV_DECLARE_ASSIGNMENT(D, S) void Func_##D##_Equ_##S();
#define YARV_DECLARE_REGISTER_FORM(A, OP, B) void Func_##A##_##OP##_##B();
#define YARV_DECLARE_VALUE_FORM(D, A, OP, B) void Func_##D##_Equ_##A##_##OP##_##B();
ASSIGNMENT_HANDLERS(YARV_DECLARE_ASSIGNMENT)
REGISTER_DESTINATION_HANDLERS(YARV_DECLARE_REGISTER_FORM)
VALUE_DESTINATION_HANDLERS(YARV_DECLARE_VALUE_FORM)
#undef YARV_DECLARE_ASSIGNMENT
#undef YARV_DECLARE_REGISTER_FORM
#undef YARV_DECLARE_VALUE_FORM
// Id 46 does nothing.
void Func_Reg_Equ_RAM();

// ---------------------------------------------------------------------------
// Bits, shifts, modulo, compound assignment, negation, random numbers, ranges, swaps, arrays, tables.
// ---------------------------------------------------------------------------

#include "script/instructions/value_lists.h"

#define YARV_DECLARE_BIT_FORM(D, A, OP, B) void Func_##D##_Equ_##A##_##OP##_##B();
#define YARV_DECLARE_CONSTANT_LEFT_FORM(D, OP, B) void Func_##D##_Equ_Const_##OP##_##B();
#define YARV_DECLARE_COMPOUND_FORM(D, OP, S) void Func_##D##_##OP##Equ_##S();
#define YARV_DECLARE_IN_PLACE_FORM(OP, C) void Func_##OP##_##C();
#define YARV_DECLARE_FROM_SOURCE_FORM(D, OP, S) void Func_##D##_Equ_##OP##_##S();
#define YARV_DECLARE_RAND_FORM(D, K) void Func_##D##_Equ_Rand_##K##_Range();
#define YARV_DECLARE_SETRANGE_FORM(C) void Func_##C##_SetRange();
#define YARV_DECLARE_SWAP_FORM(A, B) void Func_Swap_##A##_##B();
#define YARV_DECLARE_SWAP_OTHER_FORM(A, B) void Func_SwapOther_##A##_##B();
#define YARV_DECLARE_GET_ARRAY_FORM(D, ARRAY, ELEMENT) void Func_##D##_GetArray_##ARRAY##A_##ELEMENT##I();
#define YARV_DECLARE_PUT_ARRAY_FORM(ARRAY, ELEMENT, VALUE) void Func_PutArray_##ARRAY##A_##ELEMENT##I_##VALUE##D();
#define YARV_DECLARE_GET_TABLE_FORM(D, SIZE, TABLE, ELEMENT) void Func_##D##_GetTable_##SIZE##_##TABLE##T_##ELEMENT##I();
BIT_HANDLERS(YARV_DECLARE_BIT_FORM)
CONSTANT_LEFT_HANDLERS(YARV_DECLARE_CONSTANT_LEFT_FORM)
COMPOUND_HANDLERS(YARV_DECLARE_COMPOUND_FORM)
IN_PLACE_HANDLERS(YARV_DECLARE_IN_PLACE_FORM)
FROM_SOURCE_HANDLERS(YARV_DECLARE_FROM_SOURCE_FORM)
RAND_HANDLERS(YARV_DECLARE_RAND_FORM)
SETRANGE_HANDLERS(YARV_DECLARE_SETRANGE_FORM)
SWAP_HANDLERS(YARV_DECLARE_SWAP_FORM)
SWAP_OTHER_HANDLERS(YARV_DECLARE_SWAP_OTHER_FORM)
GET_ARRAY_HANDLERS(YARV_DECLARE_GET_ARRAY_FORM)
PUT_ARRAY_HANDLERS(YARV_DECLARE_PUT_ARRAY_FORM)
GET_TABLE_HANDLERS(YARV_DECLARE_GET_TABLE_FORM)
#undef YARV_DECLARE_BIT_FORM
#undef YARV_DECLARE_CONSTANT_LEFT_FORM
#undef YARV_DECLARE_COMPOUND_FORM
#undef YARV_DECLARE_IN_PLACE_FORM
#undef YARV_DECLARE_FROM_SOURCE_FORM
#undef YARV_DECLARE_RAND_FORM
#undef YARV_DECLARE_SETRANGE_FORM
#undef YARV_DECLARE_SWAP_FORM
#undef YARV_DECLARE_SWAP_OTHER_FORM
#undef YARV_DECLARE_GET_ARRAY_FORM
#undef YARV_DECLARE_PUT_ARRAY_FORM
#undef YARV_DECLARE_GET_TABLE_FORM
void Func_SeedRand_Reg();
void Func_Reg_GetTime();
void Func_Swap_Text();

// ---------------------------------------------------------------------------
// Function control.
// ---------------------------------------------------------------------------

#include "script/instructions/control_list.h"

// In the running scheduler, the register-or-constant function number of word 1.
void Func_Call_Function();
void Func_Run_Function();
void Func_Stop_Function();
// The running slot takes the function of word 1 from its first instruction, next frame.
void Func_Switch_Current_Function();
// Stop the current object, or the object in lock slot 2: its mover, drawer and animation slots
// go, its children die with it (type flag C) or are unlinked, its type becomes word 1 and its
// mover the first built-in one.
void Func_Stop_Current_Object();
void Func_Stop_Locked_Object();

#define YARV_DECLARE_CONTEXT_CONTROL(A, T, S) void Func_##A##_Function_##T##_##S();
#define YARV_DECLARE_GAME_CONTROL(A) void Func_##A##_Game_Function();
#define YARV_DECLARE_CHARVAR_CONTROL(A) void Func_##A##_Function_CharVar();
#define YARV_DECLARE_CHARLISTING_CONTROL(A) void Func_##A##_Function_CharListing();
CONTEXT_CONTROL_HANDLERS(YARV_DECLARE_CONTEXT_CONTROL)
GAME_CONTROL_HANDLERS(YARV_DECLARE_GAME_CONTROL)
CHARVAR_CONTROL_HANDLERS(YARV_DECLARE_CHARVAR_CONTROL)
CHARLISTING_CONTROL_HANDLERS(YARV_DECLARE_CHARLISTING_CONTROL)
#undef YARV_DECLARE_CONTEXT_CONTROL
#undef YARV_DECLARE_GAME_CONTROL
#undef YARV_DECLARE_CHARVAR_CONTROL
#undef YARV_DECLARE_CHARLISTING_CONTROL

// ---------------------------------------------------------------------------
// Angles, distances, vectors, hotspots.
// ---------------------------------------------------------------------------

#include "script/instructions/vector_list.h"

#define YARV_DECLARE_POSITION_FORMS(D, A, B)        \
    void Func_##D##_GetAngle_##A##_##B##_Pos();      \
    void Func_##D##_GetDist_##A##_##B##_Pos();
#define YARV_DECLARE_VELOCITY_FORMS(D, C)           \
    void Func_##D##_GetAngle_##C##_Vel();            \
    void Func_##D##_GetDist_##C##_Vel();
#define YARV_DECLARE_SPEED_ANGLE_FORMS(D, SPEED, ANGLE)     \
    void Func_##D##_SplitVector_##SPEED##S_##ANGLE##A();     \
    void Func_##D##_GetVectorX_##SPEED##S_##ANGLE##A();      \
    void Func_##D##_GetVectorY_##SPEED##S_##ANGLE##A();
MEASURED_POSITION_HANDLERS(YARV_DECLARE_POSITION_FORMS)
MEASURED_VELOCITY_HANDLERS(YARV_DECLARE_VELOCITY_FORMS)
SPEED_ANGLE_HANDLERS(YARV_DECLARE_SPEED_ANGLE_FORMS)
#undef YARV_DECLARE_POSITION_FORMS
#undef YARV_DECLARE_VELOCITY_FORMS
#undef YARV_DECLARE_SPEED_ANGLE_FORMS

// Hotspot X and Y of the slot-1 player's or object's current frame into two places of the
// destination class.
#define YARV_DECLARE_HOTSPOT_FORM(D, S) void Func_##D##_Equ_##S##_Hotspot();
HOTSPOT_HANDLERS(YARV_DECLARE_HOTSPOT_FORM)
#undef YARV_DECLARE_HOTSPOT_FORM

// Tile and tiled-object queries, boundary offsets, and the bound, hot-spot and pointer getters.
#include "script/instructions/geometry_list.h"
#define YARV_DECLARE_TILE_QUERIES(D, S)        \
    void Func_##D##_Get_Tile_Info_From_##S();    \
    void Func_##D##_Get_TiledObj_Info_From_##S();
#define YARV_DECLARE_GETTERS(D, O)                 \
    void Func_##D##_Equ_##O##_MainBound();          \
    void Func_##D##_Equ_##O##_HotspotX();           \
    void Func_##D##_Equ_##O##_HotspotY();           \
    void Func_##D##_Equ_##O##_MainBound_Wrapped();  \
    void Func_##D##_Equ_##O##_Hotspot_Wrapped();    \
    void Func_##D##_Equ_##O##_HotspotX_Wrapped();   \
    void Func_##D##_Equ_##O##_HotspotY_Wrapped();   \
    void Func_##D##_Equ_Pointer_Curr_##O();         \
    void Func_##D##_Equ_Pointer_Locked_##O();
TILE_QUERY_HANDLERS(YARV_DECLARE_TILE_QUERIES)
GETTER_HANDLERS(YARV_DECLARE_GETTERS)
#undef YARV_DECLARE_TILE_QUERIES
#undef YARV_DECLARE_GETTERS
void Func_Player_Get_Object_Boundary_Offset();
void Func_Projectile_Get_Object_Boundary_Offset();

// ---------------------------------------------------------------------------
// Flow and flag instructions.
// ---------------------------------------------------------------------------

#include "script/instructions/flow_list.h"

// Jump words: a jump that goes on in the same frame holds the index of the instruction before its
// destination (the step adds 1), 0xFFFF for destination 0; a jump that yields holds the destination.
// Only the low 16 bits of a jump word count.

#define YARV_DECLARE_IF(A, C, B) void Func_If_##A##_##C##_##B();
#define YARV_DECLARE_WHILE(A, C, B) void Func_While_##A##_##C##_##B();
#define YARV_DECLARE_FLAGS(N, K)                                                              \
    void Func_If_##N##Flag();                                                                 \
    void Func_If_Not_##N##Flag();                                                             \
    void Func_Set_##N##Flag();                                                                \
    void Func_UnSet_##N##Flag();                                                              \
    void Func_Flip_##N##Flag();                                                               \
    void Func_If_##N##Flag_ByReg();                                                           \
    void Func_If_Not_##N##Flag_ByReg();                                                       \
    void Func_Set_##N##Flag_ByReg();                                                          \
    void Func_UnSet_##N##Flag_ByReg();                                                        \
    void Func_Flip_##N##Flag_ByReg();
IF_HANDLERS(YARV_DECLARE_IF)
WHILE_HANDLERS(YARV_DECLARE_WHILE)
FLAG_CLASSES(YARV_DECLARE_FLAGS)
#undef YARV_DECLARE_IF
#undef YARV_DECLARE_WHILE
#undef YARV_DECLARE_FLAGS

void Func_Else();
void Func_EndIf();
void Func_Forever();
void Func_BreakDo();
void Func_GoTo();
void Func_BreakTo();
void Func_Switch_Reg();
void Func_Switch_Chr();
void Func_Switch_Obj();
void Func_BreakCase();
void Func_StateSwitch_Reg();
void Func_StateSwitch_Chr();
void Func_StateSwitch_Obj();

// ---------------------------------------------------------------------------
// Keys and key maps.
// ---------------------------------------------------------------------------

// If the key byte of word 1 equals the low byte of word 2.
void Func_If_KeyState();
// A map's held flags as the bits of a register, and forced from one.
void Func_Pack_Keys();
void Func_Force_Keys();
// One key code of the key maps read, changed; every map saved to the game's key-map file.
void Func_KeyMap_GetEntry();
void Func_KeyMap_SetEntry();
void Func_KeyMap_Save();
// The lowest key pressed or repeating; the script waits on the instruction until there is one.
void Func_GetNextKeyPress();

// ---------------------------------------------------------------------------
// Game control.
// ---------------------------------------------------------------------------

// Loads named by a text through Text_Path.
void Func_Load_Level();
void Func_Load_Tiles();
void Func_Load_Objects();
// Saves the object table, the level or the tile set to the text's path, or to the file of its kind
// loaded last when the operand is the compiled "c". Only inside the game folder.
void Func_Save_Objects();
void Func_Save_Level();
void Func_Save_Tiles();
// The destination text (word 2) := its own copy of the source text (word 1).
void Func_Copy_Text();
// A character of a text (word 1) at an index (word 2): read into the register word 3 names (indices
// up to the length, which reads the terminator), or written from word 3's low byte (indices below
// the length; a 0 shortens the text). Other indices stop the script.
void Func_String_GetChar();
void Func_String_PutChar();
// The script's read file and write file (word 1 of the value forms the first variable, word 2 the
// count; selectors: 0 the read file, else the write file).
void Func_FileOpen();
void Func_FileClose();
void Func_FileGetPos();
void Func_FileSeek();
void Func_If_FileOpen();
void Func_If_FileEOF();
#include "script/instructions/file_list.h"
#define YARV_DECLARE_FILE_VALUES(D, C, S) void Func_##D##_##C##_##S##s();
FILE_VALUE_HANDLERS(YARV_DECLARE_FILE_VALUES)
#undef YARV_DECLARE_FILE_VALUES
void Func_ReadFile_String();
void Func_WriteFile_String();
// Register 4 := zone, register 3 := act; the level is loaded from the next frame, any pause ends.
void Func_Set_Level();
// The text with its insertions expanded, as an on-screen message.
void Func_ShowMessage();
// The script yields, then the act's (and the zone's) definitions are read at once.
void Func_ForceLoad_Act();
void Func_ForceLoad_Zone();
void Func_Set_Screen_Mode();
void Func_ExitProgram();
// Set_Player with the slot and the character (low 8 bits each).
void Func_Set_Player_Character();
// Constants first..last (low 16 bits each) of the player in lock slot 3 := its character's.
void Func_Restore_Chr_Constants();
// The script yields, then the character of word 2 (low 8 bits) is read again from the file the
// text names, and every later character from its own file.
void Func_Reload_Character();

// ---------------------------------------------------------------------------
// Palettes.
// ---------------------------------------------------------------------------

// Ranges of entries in the colour sets the mode (word 1: 0-11) chooses: set to given colours, set
// from registers, blended toward a grey level, dimmed.
void Func_Set_Palette_Range();
void Func_Set_Palette_Index_Reg();
void Func_Set_PaletteAlpha_Range();
void Func_Dim_Palette_Range();
// Effects 4-9 on both banks at once; otherwise a fade request (a freezing one ends the turn).
void Func_Palette_Effect();
// A level palette made current in both banks or in one; show 0 leaves the screen to a fade.
void Func_Switch_Palette();
void Func_Switch_Palette_OneScreen();
// The global palette back into bank 0, and a new global palette from a picture.
void Func_Restore_Global_Palette();
void Func_Load_New_Global_Palette();

// Audio: music entry (C/R, low 16 bits) started; sound effect (C/R) queued with its play type,
// or stopped; a music entry (C/R) played as a jingle; entry (C, low 8 bits) of the music list a
// text names played as temporary music.
void Func_Play_Music();
void Func_Play_Sound();
void Func_Stop_Sound();
void Func_PlayJingle();
void Func_Play_Temp_Music();
// The sound in a slot (C/R) of the current or locked player's character or object's type: queued
// with the play type (C; above 1 a jingle), or stopped. No character or type: nothing.
void Func_Play_Sound_CurrPlayer();
void Func_Play_Sound_CurrObject();
void Func_Play_Sound_LockedPlayer();
void Func_Play_Sound_LockedObject();
void Func_Stop_Sound_CurrPlayer();
void Func_Stop_Sound_CurrObject();
void Func_Stop_Sound_LockedPlayer();
void Func_Stop_Sound_LockedObject();
// Music (channel 0) or effects (1-15) paused and continued, with PauseMusic and PauseSFX.
void Func_PauseMusic();
void Func_PauseSFX();
void Func_ContinueMusic();
void Func_ContinueSFX();
// Volume targets (C/R, low 8 bits), or volume and target at once.
void Func_FadeMusic();
void Func_FadeSFX();
void Func_SetMusicVol();
void Func_SetSFXVol();
// The tracker's tempo modifier and pitch offset (word 1, a register when word 0 has bit 30), a
// channel's mute byte (channel from 1, mute), and one effect (number, parameter) on its current
// channel, all taken by the mixer at its next callback.
void Func_SetXMSpeedMod();
void Func_SetXMPitchMod();
void Func_SetXMChanMute();
void Func_XMDoEffect();
// The tracker's event function (C/R, low 16 bits) into XMFunc.
void Func_SetXMEventFunc();

// Contact tests of object scripts (If records: word 3 the jump): the current object's boxes against
// the current player's or the tested projectile's, touch, impact and movement tests, and whether
// the object in lock slot 1 is on a screen.
void Func_If_Object_Collide_Player();
void Func_If_Object_Collide_Projectile();
void Func_If_Object_Offset_Collide_Player();
void Func_If_Object_Offset_Collide_Projectile();
void Func_If_Player_Touch_Object();
void Func_If_Projectile_Touch_Object();
void Func_If_Player_Impact_Object();
void Func_If_Projectile_Impact_Object();
void Func_If_Player_Collision_Axis();
void Func_If_Projectile_Collision_Axis();
void Func_If_Object_Range();
// Whether the collide tests compare eight boxes at a time with AVX2: set from the processor at
// start-up; tests turn it off to compare with the plain steps.
extern bool Contact_Wide_Steps;

// Views and cameras: move or set both views, a player's target bounds, the camera follow of the
// player in lock slot 3 at once.
void Func_Move_VPX();
void Func_Move_VPY();
void Func_Set_VPX();
void Func_Set_VPY();
void Func_Set_Player_TargetBounds();
void Func_Player_Force_VPUpdate();
// Planes: shown per view, effect functions, offsets shifted while they run, map writes.
void Func_Show_Layer();
void Func_Show_Layer_OneScreen();
void Func_Set_Plane_Effect_Function();
#include "script/instructions/plane_list.h"
#define YARV_DECLARE_PLANE_ADJUST(L, P, A) void Func_Adjust_##L##_##P##_##A();
PLANE_ADJUST_HANDLERS(YARV_DECLARE_PLANE_ADJUST)
#undef YARV_DECLARE_PLANE_ADJUST
void Func_Plane_DrawTile();
void Func_Plane_DrawStamp();
void Func_Copy_Plane_Section();
void Func_Get_TiledObj_Map_From_Plane();

// Network play: server and client set-up (port; the client's address from a text), closing, the
// packet's registers and strings (through tempstring), the send and receive functions and the
// packet size.
void Func_TCP_StartServer();
void Func_TCP_StartClient();
void Func_TCP_CloseServer();
void Func_TCP_CloseClient();
void Func_TCP_PushRegister();
void Func_TCP_PullRegister();
void Func_TCP_PushString();
void Func_TCP_PullString();
void Func_TCP_SetSendFunc();
void Func_TCP_SetRecvFunc();
void Func_TCP_SetPacketSize();
