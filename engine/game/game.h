// Game flow, levels and game definitions: what the rest of the engine may use.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/base.h"

// The folders (MainFolder, DataFolder, GameFolder) and CMDLN_vmode are in base/base.h.

// ---------------------------------------------------------------------------
// Level palettes and palette cycling.
// ---------------------------------------------------------------------------

// One entry of a level palette: its colour steps and where the cycling stands.
struct PaletteEntry {
    uint8_t *colours;     // red, green, blue of each step
    uint8_t *step_delays; // per step: frames the step lasts, less one
    uint8_t steps;        // an entry with no steps shows black and never cycles
    uint8_t tick;         // frames shown of the current step
    uint8_t step;         // current step
};

// One level palette of the tile set.
struct TilePalette {
    PaletteEntry **entries; // one per entry; rotation moves these pointers
    uint16_t *rot_target;   // per entry: 0 none, else the rotation range's far end, encoded
    uint8_t *rot_delay;     // per entry: frames between two rotation steps, less one
    uint8_t *rot_counter;   // per entry: frames since the last rotation step
    uint8_t tint[3];        // added to the halved colours of the water copy
    uint8_t water;          // 1 for a water palette
    uint16_t count;         // 64, 128, 192 or 256 entries
};

extern TilePalette *Tile_Palette;
extern uint8_t Num_Palettes;

// Whether the game has given the level's entries (0-63) colours of its own: a tile file read whole,
// or a palette instruction. Until then the on-screen messages, drawn with entries 61-63, take the
// engine's own colours (`Show_Messages_In_Engine_Colours`), so that a game whose palette is
// missing shows its messages rather than a black screen. Cleared when the tile set is blanked.
extern bool Level_Palette_Loaded;

// The level palette with this number, or null when no such palette is loaded.
TilePalette *Level_Palette(int32_t number);

// Palette register of entry e of a palette with count entries, or -1 when it has none.
int Palette_Entry_Register(uint16_t count, int e);

// All four work on the current bank and the level palette named by REG_LEVEL_PALETTE; a number there
// beyond the loaded palettes leaves the bank alone.
void Reset_Palette();
void Animate_Palette();
void Reset_Animated_Colors();
void Waterize_Palette();

// ---------------------------------------------------------------------------
// Tile set and solidity.
// ---------------------------------------------------------------------------

// One 8x8 tile: animation frames and delays, attributes, surface angle and solidity.
struct LevelTile {
    uint8_t *current;     // the current frame's 64 pixels (into pixels); never null for a tile of the set
    uint8_t *pixels;      // frame_count frames of 8 rows of 8 palette indices (0 transparent)
    uint8_t anim_counter; // frames shown of the current animation step
    uint8_t frame;
    uint8_t delay_index;
    uint8_t frame_count;
    uint8_t delay_count;  // 0: the tile does not animate
    uint8_t *delays;
    uint8_t opaque;       // 1 when no pixel of any frame is 0
    uint8_t tile_flags;
    uint8_t angle;        // 256 steps to a full turn
    uint8_t solidity[64]; // column by column: column c, row r is entry c * 8 + r; 0 empty
};

// Size of the engine's file-name buffers.
constexpr int FILE_NAME_BUFFER = 512;

extern LevelTile *LevelTiles;
extern uint16_t Max_Tiles;
// The tile shown where a custom-size flat plane drawer reaches past its map or meets a cell past
// the tile set: a fixed 8 x 8 checker of palette indices 255 and 0, drawn whole (opaque 1), with
// no frames of its own (pixels null, frame_count 0). The tile files of version 1 to 4 leave a
// copy of it, with a blank frame of its own, as the spare record after the last tile.
extern LevelTile BadTile;
// Names of the last tile and solidity files read.
extern char tilefile[FILE_NAME_BUFFER];
extern char solidfile[FILE_NAME_BUFFER];

void Load_Tiles(const char *name);
// Writes a version-4 tile file; only inside the game folder.
void Save_Tiles(const char *name);
void Load_Solidity(const char *name);
void Blankify_Tiles();
void Blankify_Solidity();
// Counts are kept to 0-65535; returns the new count.
int Resize_Tile_Array(int count);
void Reset_Tiles();
void Animate_Tiles();
LevelTile *Tile_Init(LevelTile *tile);
void Tile_Delete(LevelTile *tile);
// Draw the tile's solidity map (value v as palette entry v + 64) into the render buffer.
void Draw_Tile_Solidity(LevelTile *tile, int16_t x, int16_t y);
void Draw_Tile_Solidity_NoCheck(LevelTile *tile, int16_t x, int16_t y);
// The solidity companion of a version-0 tile file: the three characters after the first "."
// of the file name become "dat" (a name without "." gets ".dat"). `out` holds
// FILE_NAME_BUFFER bytes.
void Solidity_File_Name(const char *tile_file, char *out);

// ---------------------------------------------------------------------------
// Tile file.
// ---------------------------------------------------------------------------

// A rectangle of tile numbers that scripts stamp into planes.
struct TilePrefab {
    uint32_t width;
    uint32_t height;
    uint16_t *tiles; // width * height, row by row
};

extern uint16_t Num_PrefabLists;
extern uint16_t *Num_Prefabs; // per list
extern TilePrefab **Prefab;   // per list, Num_Prefabs[list] prefabs

// Reads the open file as a tile file; returns the version (0 without the magic, the byte itself
// above 4). A damaged file leaves a blank tile set and a message.
uint8_t Load_Tiles_Real(uint8_t no_magic);
// Writes the tile set, its palettes and prefab lists as version 4.
void Save_Tiles_Real(uint8_t no_magic, FILE *file);
// The level palettes a tile file holds: how many, and the entries of each.
struct TilePaletteShape {
    uint8_t count;
    uint16_t entries[255];
};
// Reads the open file as Load_Tiles_Real does and keeps nothing (no tile, palette, palette
// register or message changes): false where Load_Tiles_Real would find the file damaged, or for a
// version it does not read. *shape gets its palettes. The file's position ends after the tile
// file, as after Load_Tiles_Real.
bool Check_Tiles_Real(uint8_t no_magic, TilePaletteShape *shape);

// ---------------------------------------------------------------------------
// Tile planes.
// ---------------------------------------------------------------------------

// One plane of the level: a map of tile numbers and how it scrolls.
struct TilePlane {
    uint32_t width;          // in tiles
    uint32_t height;
    uint16_t *map;           // column c, row r at map[c + row_offsets[r]]; a spare zero row and entry follow
    int32_t wrap_size;       // map entries in one vertical repeat (width * wrap_count; width * height for kinds 3, 5)
    uint8_t kind;            // scroll kind 0-5
    uint8_t visible[2];      // per view
    int16_t effect;          // game function run per frame while visible, -1 none
    int32_t *row_offsets;    // height entries, r * width
    int32_t *line_wrap;      // per scroll line: tiles after which the line repeats
    int32_t wrap_count;      // rows (kinds 0, 1, 2, 4) or columns (3, 5) after which the plane repeats
    int32_t *line_offsets;   // per scroll line: parallax offset in pixels, set every frame
    int32_t plane_offset;    // whole-plane parallax offset, set every frame
    uint8_t *line_speeds;    // per scroll line: parallax speed index
    uint8_t plane_speed;     // speed index across the scroll direction
    uint16_t flags;          // bit 0: draw opaque
    uint16_t pal_offset;     // LongPal is advanced by this many entries while the plane is drawn
};

// Largest plane side, and most map entries a plane (or a whole level file) may hold.
constexpr uint32_t MAX_PLANE_SIDE = 65535;
constexpr uint64_t MAX_PLANE_CELLS = 1u << 24;

extern TilePlane *Tile_Plane;
extern uint8_t Num_Tile_Planes;

// Number of scroll lines (entries of each per-line table) of a plane of this kind and size;
// 0 for kinds above 5.
uint32_t Plane_Scroll_Lines(uint8_t kind, uint32_t width, uint32_t height);
// True when a plane of this size can be made (each side at most MAX_PLANE_SIDE, the map at most
// MAX_PLANE_CELLS entries).
bool Plane_Size_Fits(uint64_t width, uint64_t height);
// Sets up a fresh record in place (pointers it held are overwritten, not freed); the size must fit.
TilePlane *Tile_Plane_Init(TilePlane *plane, uint8_t kind, uint32_t width, uint32_t height);
void Copy_Tile_Plane(TilePlane *source, TilePlane *destination);
void Switch_Plane_Type(TilePlane *plane, uint8_t kind);
// Grows the stack by one, shifting planes index.. up; changes nothing when index is above the
// count, when 255 planes exist or when the size does not fit.
void LE_InsertLayer(uint8_t index, int width, int height, uint8_t kind);
// Frees every plane's buffers and leaves no planes.
void Free_Tile_Planes();
// Solidity of the world pixel (x, y) in the plane; 0 outside it or on a tile number beyond the set.
int Get_World_Coordinate(int x, int y, uint8_t plane);

// ---------------------------------------------------------------------------
// Level file.
// ---------------------------------------------------------------------------

// Name of the last level file read.
extern char levfile[FILE_NAME_BUFFER];

void Load_Level(const char *name);
// Writes a version-4 level file; only inside the game folder.
void Save_Level(const char *name);
// Reads the open file as a level file; a damaged file leaves the blank level and a message.
void Load_Level_Real(uint8_t no_magic);
// Reads the open file as Load_Level_Real does and keeps nothing (the level in use, its water line
// and the camera stay as they are, and no message is posted): false where Load_Level_Real would
// find the file damaged or of a version it does not know. *planes gets the planes it holds. The
// file's position ends after the level, as after Load_Level_Real.
bool Check_Level_Real(uint8_t no_magic, uint8_t *planes);
// Writes the level to the open file; false, with the file cut where it stopped, for a map holding
// a lone number of 32768 or more, which the run coding cannot hold.
bool Save_Level_Real(uint8_t no_magic, FILE *file);
// Three 80 x 60 planes and the level registers' defaults.
void Blankify_Level();

// ---------------------------------------------------------------------------
// Zones and acts.
// ---------------------------------------------------------------------------

// The loaded zone's and act's folders (the zone's from the game root, the act's inside the zone's);
// script paths of zone and act texts are built on them.
extern char ZoneName[FILE_NAME_BUFFER];
extern char ActName[FILE_NAME_BUFFER];
// The zone and act numbers last read.
extern int32_t loadedzone;
extern int32_t loadedact;
// The current act's initial function (a game function number, all banks counted).
extern uint16_t ActInitInitFunc;
// The object types placeable in the player's debug mode.
extern uint16_t *DebugListing;
extern uint8_t Num_Debug_Objects;
// Frees the debug list; Num_Debug_Objects = 0.
void Clear_Debug_List();

// A rectangle of the act that runs game functions when a player reaches it.
struct BoundaryEventRecord {
    // Right and bottom are one less than the file writes them; kinds 0 and 1 exclude these edges,
    // kind 2 includes them.
    int32_t left, top, right, bottom;
    uint8_t trigger;                  // 0 the player's view, 1 the player's position, 2 its box;
                                      // any other value always fires
    uint16_t num_funcs;
    uint16_t *funcs;                  // num_funcs game function numbers, owned
    uint8_t *repeat;                  // per function its repeat flags, owned
};

// The current act's boundary events.
extern BoundaryEventRecord *BoundaryEvent;
extern uint16_t NumBoundaryEvents;
// Counts every time the current act's list is freed or replaced, so that a walk over it can tell
// when a function it ran reloaded the act.
extern uint32_t BoundaryEventGeneration;
// Set by the script instruction that aborts a boundary event; the boundary check clears it before
// running an event's functions and, when a function set it, neither marks the functions as run
// nor records the event as the player's last.
extern uint8_t BoundaryIgnoreFlag;

// True when the two events' rectangles share a pixel.
bool Boundary_Events_Overlap(const BoundaryEventRecord &a, const BoundaryEventRecord &b);
// Frees a list of events (their function lists too) and empties it.
void Free_Boundary_Events(BoundaryEventRecord *&events, uint16_t &count);
// Replaces the current act's events by a copy of the list.
void Set_Boundary_Events(const BoundaryEventRecord *events, uint16_t count);

// One step of the current player's (REG_CURRENT_PLAYER, 0 or 1) camera bounds toward their
// targets: 2 pixels a frame while a bound is near the view, a jump otherwise. In one-view play
// player 1's bounds then follow player 0's.
void Update_Bounds();

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: the tile set, level palettes,
// prefab lists and planes freed, the names of the files read emptied.
void Reset_Game();
