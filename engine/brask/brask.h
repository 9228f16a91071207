// Player physics, characters and world collision: what the rest of the engine may use.
#pragma once

#include <array>
#include <cstdint>

#include "script/script.h"

// ---------------------------------------------------------------------------
// Player slots.
// ---------------------------------------------------------------------------

constexpr uint32_t NumPlayerStructs = 2;
// Built-in player variables and constants; the game's own follow them.
constexpr uint32_t NUM_BUILTIN_PLAYER_VARS = 39;
constexpr uint32_t NUM_BUILTIN_PLAYER_CONSTANTS = 9;

// Indices of the built-in player variables (into a slot's Vars).
enum PlayerVarIndex : uint32_t {
    Player_Type = 0,
    Player_Movement_Mode,
    Player_Path_Mode,
    Player_X_Pos,
    Player_Y_Pos,
    Player_VPX,
    Player_VPY,
    Player_X_Vel,
    Player_Y_Vel,
    Player_Path_Vel,
    Player_Previous_X_Vel,
    Player_Previous_Y_Vel,
    Player_Previous_Path_Vel,
    Player_X_Count,
    Player_Y_Count,
    Player_Leftover_X_Count,
    Player_Leftover_Y_Count,
    Player_X_Dir,
    Player_Y_Dir,
    Player_Cant_Go_Up,
    Player_Cant_Go_Down,
    Player_Cant_Go_Left,
    Player_Cant_Go_Right,
    Player_Path_Angle,
    Player_Motion_Angle,
    Player_Collision_Angle,
    Player_On_Path,
    Player_Was_On_Path,
    Player_Solid_Plane_1,
    Player_Collision_Area,
    Player_InvertMirror,
    Player_InvertFlip,
    Player_Curr_Boundary,
    Player_Flash_Timer,
    Player_Freeze,
    Player_DebugNum,
    Player_Flags,
    Player_VP_XPan,
    Player_VP_YPan,
};

// The names of the built-in player variables, in number order.
extern const char *const Names_PlayerVars_[NUM_BUILTIN_PLAYER_VARS];

struct HitBox {
    int32_t Left, Right, Top, Bottom;
};

struct SpriteFrame;

struct PlayerSlot {
    uint8_t Active = 0;
    uint8_t Type = 255;              // character type, 255 none
    int32_t *Constants = nullptr;    // NumPlayerConstants constants, then NumPlayerVars variables
    int32_t *Vars = nullptr;         // Constants + NumPlayerConstants
    int32_t Box_Left = 0, Box_Right = 0, Box_Top = 0, Box_Bottom = 0;
    int32_t Box_Inner_Left = 0, Box_Inner_Right = 0, Box_Inner_Top = 0, Box_Inner_Bottom = 0;
    int32_t Box_Mid_X = 0, Box_Mid_Y = 0;
    int32_t World_Mid_X = 0, World_Mid_Y = 0;
    int32_t World_X = 0, World_Y = 0;
    int32_t World_Left = 0, World_Right = 0, World_Top = 0, World_Bottom = 0;
    // The running collision pass's lists (owned by the pass, none outside it).
    HitBox *Attack = nullptr;
    HitBox *Hurt = nullptr;
    uint8_t Num_Attack = 0;
    uint8_t Num_Hurt = 0;
    AniFuncStruct Ani_Scripts;       // its first slot's frame is the frame drawn
    SpriteFrame *Frames = nullptr;   // the character's frames, not owned
    uint16_t Num_Frames = 0;         // entries of Frames
    FuncStruct Scripts;
    uint16_t *Ani_List = nullptr;    // owned copy of the character's animation list
    uint8_t Index = 0;               // the slot's own index in Players
};

extern PlayerSlot Players[NumPlayerStructs];

// The current player: REG_CURRENT_PLAYER holds its slot number.
extern PlayerSlot *CurrPlayer_Ptr;
extern int32_t *CurrPlayer_Data;       // its constants and variables
extern int32_t *CurrPlayer_ActiveData; // its variables
// The tile plane and the wrap frame the current player's tile tests use.
extern uint8_t testplane;
extern int32_t TileTest_WrapX1, TileTest_WrapX2, TileTest_XSize;
extern int32_t TileTest_WrapY1, TileTest_WrapY2, TileTest_YSize;

// Start-up: every slot empty, with its own index; what a slot held (block, boxes, animation list,
// both schedulers' arrays) is released first.
void Init_Players();
// Sizes every slot's block for the loaded game's NumPlayerConstants + NumPlayerVars and zeroes it.
void Allocate_Players();
// Makes slot p current (p below NumPlayerStructs): REG_CURRENT_PLAYER, the three pointers and the
// tile-test frame.
void Make_Player_Current(uint32_t p);
// The slot to make current again after addressing another player: that of CurrPlayer_Ptr (a script
// may have written any number into register 9), register 9 before any player was made current.
uint32_t Kept_Current_Player();

// True once the slot has its block of values with at least the built-in constants and variables.
bool Player_Has_Values(const PlayerSlot &slot);

// ---------------------------------------------------------------------------
// Characters and their control modes.
// ---------------------------------------------------------------------------

// A key rule of a control mode: when every key code is set, Action runs in the player's scripts.
// A code below PLAYER_KEY_FLAG indexes key_table; with the flag it indexes the player's own map.
constexpr uint32_t PLAYER_KEY_FLAG = 0x8000;
struct ModeInputRule {
    uint8_t Num_Keys;     // a rule without keys never fires
    uint16_t *Keys;
    uint16_t Action;      // character function; 16 bits, so a rule runs the function its file names
};

// No Before or After function.
constexpr uint16_t NO_MODE_FUNCTION = 0xFFFF;
struct CharacterMode {
    uint16_t Before;      // run before the player's scripts
    uint16_t After;       // run after the key rules
    uint8_t Num_Rules;
    ModeInputRule *Rules;
};

struct CharacterType {
    uint16_t Num_Frames;
    SpriteFrame *Frames;
    int32_t *Constants;       // NumPlayerConstants constants
    uint8_t Num_Sounds;
    uint16_t *Sounds;
    uint16_t Func_Base;       // the character's first own function in PlayerFuncsData
    uint8_t Num_Modes;
    CharacterMode *Modes;
    uint8_t Num_Animations;
    uint16_t *Ani_List;       // animation functions; entry 0 starts when a slot takes the character
    char *Folder;
};

// Loaded characters (byte) and their records; a slot whose Type is not below the count has none.
extern uint8_t Num_Player_Types;
extern CharacterType *Player_Info;

// Copies the constants of the slot's character into the slot (nothing without a loaded character
// or without constants).
void Set_Player_Constants(uint8_t slot);

// ---------------------------------------------------------------------------
// The current frame, the sensor box and the movers.
// ---------------------------------------------------------------------------

// The frame number the slot shows: that of the first slot of its animation scheduler, 0 when the
// scheduler has no slot.
int32_t Player_Frame_Number(const PlayerSlot &slot);
// The frame the slot shows, or null when the number is not below Num_Frames (negatives included)
// or the slot has no frames. Every user of a player's frame goes through here.
const SpriteFrame *Player_Current_Frame(const PlayerSlot &slot);
// The same lookup for any frame number, such as the one another animation slot shows.
const SpriteFrame *Player_Frame_At(const PlayerSlot &slot, int32_t frame);
// Mirrored (InvertMirror XOR X_Dir) and flipped (InvertFlip XOR Y_Dir).
bool Player_Mirrored(const PlayerSlot &slot);
bool Player_Flipped(const PlayerSlot &slot);

// Recomputes the slot's sensor box from its current frame, turned as it is drawn. `inner_y` false
// leaves Box_Inner_Top and Box_Inner_Bottom as they are (the free-flight refresh). Without a
// current frame the box stays as it was. `transposed` takes the rows from the frame's left and
// right and the columns from its top and bottom (the wall movers with flag bit 10).
void Refresh_Sensor_Box(PlayerSlot &slot, bool inner_y, bool transposed = false);

// The angle (0-255) of a velocity; 40 for no motion.
int32_t Motion_Angle(int32_t x_vel, int32_t y_vel);
// The start of a mover's frame on the current player's variables: motion angle, no collision
// angle, the previous velocities, no leftovers, Was_On_Path, no contacts.
void Start_Player_Move(int32_t *vars);

// The ground movers and the animation steps, chosen by Player_Path_Mode (0-8). A mover takes the
// argument 0 (from the move pass), 1 (a handover) or 2 (a shove).
constexpr uint32_t NUM_PATH_MODES = 9;
typedef void (*PlayerMover)(uint8_t argument);
typedef void (*PlayerUpdater)();
extern std::array<PlayerMover, NUM_PATH_MODES> Move_Player;
extern std::array<PlayerUpdater, NUM_PATH_MODES> Update_Player;

// The slope tolerances of the last ground mover call: the low bytes of constants 7 (floor) and 8
// (ceiling), and the floor one + 1 as a byte. The tiled-object collision reads them.
extern uint8_t Floor_Slope_Tolerance;
extern uint8_t Floor_Slope_Tolerance2;
extern uint8_t Ceiling_Slope_Tolerance;
// Set to 0 before each collision pass of a mover; a handler that sets it keeps the ground
// follower from running for that pixel (the follower sets it to 1 after a climb).
extern uint8_t Player_Has_Gone_Up;
// The surface angle a platform handler reports in the contact pass; NO_PLATFORM_ANGLE for none.
constexpr int32_t NO_PLATFORM_ANGLE = 999;
extern int32_t PlatAng;
// Points of the last line the contact pass scanned.
extern int16_t Player_Collision_Length;
// The point a tile test looked up last, folded (testplane holds its plane).
extern int32_t testcoordx, testcoordy;

// The angle step of walking along the ground (the movers' ground follower and the tiled-object
// collision's walking step): where the tile angle at the angle point is kept as the path angle,
// where it hands the player over (and to which mode), where it leaves the path. Per mode:
// [moving backward][falling ground]; the rising row of a direction is also the crest check's
// range. Ranges are inclusive; {1, 0} is none.
struct PathAngles {
    int32_t low, high;
    constexpr bool Has(int32_t a) const { return a >= low && a <= high; }
};
struct PathAngleStep {
    PathAngles keep, hand_over;
    uint8_t to_mode;
    PathAngles leave;
};
inline constexpr PathAngles NO_PATH_ANGLES{1, 0};
inline constexpr PathAngleStep PATH_ANGLE_STEPS[4][2][2] = {
    // floor
    {{{{192, 255}, {193, 223}, 1, NO_PATH_ANGLES}, {{1, 64}, {33, 48}, 3, {49, 63}}},
     {{{1, 64}, {33, 63}, 3, NO_PATH_ANGLES}, {{192, 255}, {208, 223}, 1, {193, 207}}}},
    // right wall
    {{{{128, 191}, {129, 159}, 2, NO_PATH_ANGLES}, {{193, 255}, {225, 240}, 0, {241, 255}}},
     {{{193, 255}, {225, 255}, 0, NO_PATH_ANGLES}, {{128, 191}, {144, 159}, 2, {129, 143}}}},
    // ceiling
    {{{{64, 127}, {65, 95}, 3, NO_PATH_ANGLES}, {{129, 192}, {161, 176}, 1, {177, 191}}},
     {{{129, 192}, {161, 191}, 1, NO_PATH_ANGLES}, {{64, 127}, {80, 95}, 3, {65, 79}}}},
    // left wall
    {{{{1, 63}, {1, 31}, 0, NO_PATH_ANGLES}, {{65, 128}, {97, 112}, 2, {113, 127}}},
     {{{65, 128}, {97, 127}, 2, NO_PATH_ANGLES}, {{1, 63}, {16, 31}, 0, {1, 15}}}},
};

// A player's tile-test frame: the solid plane, its size in pixels, and the wrap area of registers
// 23-50 + p as they stand.
struct PlayerTileFrame {
    uint32_t plane;
    bool wrap_x, wrap_y;
    int64_t left, right, width, top, bottom, height;
    int64_t plane_width, plane_height;   // 0 when the plane does not exist
};
struct TileSample {
    uint8_t solidity;
    uint8_t angle;
    uint8_t flags = 0;   // the tile's flags byte
    uint16_t tile = 0;   // the map cell's tile number, also when it lies beyond the set
};
PlayerTileFrame Player_Tile_Frame(uint32_t p, uint32_t plane);
// The solidity and angle at a world point: each axis folded once into the wrap area (when it
// wraps) or the plane; a point still outside is empty with angle 0 and tile 0, a tile number beyond
// the set empty with angle and flags 0 (its number kept). Leaves the folded point in testcoordx, testcoordy and testplane. Every tile test of
// the movers and the tile queries goes through here.
TileSample Player_Tile_At(const PlayerTileFrame &frame, int64_t x, int64_t y);

// What a line of tile tests found: any point solid, and the first and last point's solidity and
// angle. `block` counts only solidity 2 and more as solid; `stop` ends the line at its first solid
// point (the last point is then the one tested last only when the line got to its end).
struct LineHits {
    bool any = false;
    bool first_solid = false, last_solid = false;
    uint8_t first_angle = 0, last_angle = 0;
};
// The points (fixed, from) .. (fixed, to), in increasing order along the other axis (x fixed when
// `fixed_x`), each through Player_Tile_At: testcoordx, testcoordy and testplane are left at the
// point tested last.
LineHits Scan_Tile_Line_Plain(const PlayerTileFrame &frame, bool fixed_x, int64_t fixed, int64_t from, int64_t to,
                              bool block, bool stop);
// The same, straight from the map for a line that lies inside the plane and its wrap area (no
// point folds): what the movers call every frame. Any other line goes the plain way.
LineHits Scan_Tile_Line(const PlayerTileFrame &frame, bool fixed_x, int64_t fixed, int64_t from, int64_t to,
                        bool block, bool stop);

// The ground movers of modes 0-3 (feet down, right, up, left) on the current player: one mover
// turned by the mode. Running along the surface, slopes, steps, handovers to the neighbouring
// modes (through Move_Player), flight and falls through the air with landings, and the contact
// pass.
void Move_Player_Standing_Floor(uint8_t argument);
void Move_Player_Standing_Right_Wall(uint8_t argument);
void Move_Player_Standing_Ceiling(uint8_t argument);
void Move_Player_Standing_Left_Wall(uint8_t argument);

// Free flight (modes 4-8) on the current player: no tiles, wrap or collisions.
void Move_Player_Debug(uint8_t argument);
// The animation steps of the current player: one pass of its animation scheduler; the debug step
// only while the game lists no debug objects.
void Update_Player_Standing();
void Update_Player_Generic();
void Update_Player_Debug();

// The current player's key-map flags: its pressed group, and its held group REG_KEY_MAP_ENTRIES
// further on. Set by the move pass for the player it steps; none before.
extern uint8_t *PlayerKeyTapTable;
extern uint8_t *PlayerKeyHoldTable;

// The flag byte of a key code: key_table[code], or with PLAYER_KEY_FLAG entry code - flag of the
// current player's map block. Null when the code lies outside the key table, or outside the
// player's block (none when the key maps end before it).
const uint8_t *Key_Code_Flag(uint32_t code);

// Runs the key rules of the current player's control mode in its scripts.
void Check_Player_Key_Events();
// The character function that control mode `mode` of character `type` runs before the player's
// scripts (after false) or after its key rules (after true); FREE_SLOT (nothing to run) when the
// character is not loaded or has no such mode.
uint16_t Player_Mode_Function(int32_t type, int32_t mode, bool after);

// The camera follow of the current player (slot 0 or 1): wraps the position around the level,
// moves the view to keep the player inside the window of constants 1-4 by at most constants 5 and
// 6 per frame, then sets the view registers, kept inside the level where it does not wrap.
void UpdateVP();
// Its first two steps alone, the wrap and the window, on Player_VPX and Player_VPY: the view
// registers are left as they are (a placement centres the camera this way).
void UpdateVP_Wrap_And_Window();

// Makes room for `count` character records, all empty, after releasing the characters loaded
// before (the loaders own the records they make this way).
void Resize_Player_Info(uint8_t count);
// Releases characters: every type (and every character function) when `which` is negative, else
// type `which` and every later type, with the functions from type `which`'s Func_Base on; the
// later types keep their folder names. A type not below Num_Player_Types releases nothing. Slots
// on a released type lose their frames until Set_Player; both schedulers of every slot are pointed
// at PlayerFuncsData as it is afterwards.
void Remove_Characters(int16_t which);
// Points both schedulers of every slot at PlayerFuncsData as it stands; called whenever the list
// changes (a load, an append, a release), so that no slot keeps a stale entry array or count.
void Freshen_Player_Func_Pointers();

// ---------------------------------------------------------------------------
// Player-object collision.
// ---------------------------------------------------------------------------

// A pass keeps at most this many attack boxes and this many hurt boxes (the counts are bytes).
constexpr uint32_t MAX_PLAYER_BOXES = 255;

// The collision pass of the current player: its world box, attack and hurt boxes in world pixels,
// then every object the last draw of the player's view (1 only for player 1 in split screen) listed,
// area by area in the order 4, 3, 5, 2, 1, 0, 6, 7, 8, with the boxes shifted into that wrapped
// copy of the world. Each object of an ordinary type runs its type's collision callback, then, if
// it still names an ordinary type, that type's collision script in CollideObject. Afterwards the
// current object is as before, Player_Collision_Area is 4, the world fields are unshifted and the
// slot's Attack and Hurt are what they were before the pass (none outside every pass); each pass
// has its own lists, so a nested pass leaves the outer one's intact. CurrFuncStruct is left at
// CollideObject.
void Player_Collisions();
// The world fields of a slot with values from its position and its sensor box as they stand
// (wrapping at 32 bits), unshifted.
void Set_Player_World_Fields(PlayerSlot &player);

// (player declarations go here)

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: every player slot's values, boxes,
// animation list and schedulers freed, the current player and the tile-test frame cleared.
void Reset_Brask();
