// The level file: the plane stack and the water line, every version, and the default level.
#include "game/game.h"

#include "files/files.h"
#include "game/datafile.h"
#include "game/levelmap.h"
#include "script/script.h"
#include "base/base.h"

#include <cstdlib>
#include <cstring>

char levfile[FILE_NAME_BUFFER];

namespace {

// Most map entries one level file may make, over all its planes.
constexpr uint64_t MAX_LEVEL_CELLS = MAX_PLANE_CELLS;

// What a level file read so far has made.
struct LevelRead {
    DataReader r;
    uint64_t cells; // map entries made so far
    bool quiet;     // no message for a tile number beyond the set (a check-only read)
};

// Sets up plane `index` (already counted, zeroed) when its size fits what the file may make. With
// `filled` the reader writes every map entry itself.
bool Make_Plane(LevelRead &lr, int index, uint8_t kind, uint64_t width, uint64_t height, bool filled = false)
{
    if (lr.r.failed || !Plane_Size_Fits(width, height) ||
        lr.cells + width * (height + 1) + 1 > MAX_LEVEL_CELLS) {
        lr.r.failed = true;
        return false;
    }
    lr.cells += width * (height + 1) + 1;
    if (filled)
        Tile_Plane_Init_Filled(&Tile_Plane[index], kind, (uint32_t)width, (uint32_t)height);
    else
        Tile_Plane_Init(&Tile_Plane[index], kind, (uint32_t)width, (uint32_t)height);
    return true;
}

// Room for `count` zeroed plane records (the buffers come with each plane's set-up).
void New_Planes(uint8_t count)
{
    Free_Tile_Planes();
    Tile_Plane = (TilePlane *)CheckedZalloc((size_t)count * sizeof(TilePlane), 1, "level data");
    Num_Tile_Planes = count;
}

// Appends a zeroed record: the same growth step as inserting at the end.
int Append_Plane()
{
    Num_Tile_Planes++;
    Tile_Plane = (TilePlane *)CheckedRealloc(Tile_Plane, Num_Tile_Planes * sizeof(TilePlane), "level data");
    memset(&Tile_Plane[Num_Tile_Planes - 1], 0, sizeof(TilePlane));
    return Num_Tile_Planes - 1;
}

// ---------------------------------------------------------------------------
// Versions 2-4.
// ---------------------------------------------------------------------------

// Version 2 (variant 0), 3 (1) and 4 (2).
void Load_Level_V3(LevelRead &lr, uint8_t variant)
{
    DataReader &r = lr.r;
    const uint8_t planes = Data_Byte(r);
    for (int n = 0; n < planes && !r.failed; n++) {
        const uint8_t kind = Data_Byte(r);
        const uint32_t width = Data_Long(r);
        const uint32_t height = Data_Long(r);
        if (kind > 5 || !Plane_Size_Fits(width, height)) {
            r.failed = true;
            return;
        }
        const uint64_t cells = (uint64_t)width * height;
        const uint32_t lines = kind ? Plane_Scroll_Lines(kind, width, height) : 0;
        // Least room the rest of the plane takes: line table, flags, the map (one word per entry,
        // or per longest run when coded).
        const uint64_t map_bytes = variant == 0 ? cells * 2 : (cells + LONGEST_RUN - 1) / LONGEST_RUN * 4;
        if (!Data_Need(r, (kind ? lines * 3ull + 3 : 0) + 2 + map_bytes))
            return;
        const int index = Append_Plane();
        // The map is read or decoded whole below, or the load fails and the planes go.
        if (!Make_Plane(lr, index, kind, width, height, true))
            return;
        TilePlane &p = Tile_Plane[index];
        if (kind) {
            for (uint32_t i = 0; i < lines; i++) {
                p.line_wrap[i] = Data_Word(r);
                p.line_speeds[i] = Data_Byte(r);
            }
            p.wrap_count = Data_Word(r);
            p.plane_speed = Data_Byte(r);
            p.plane_offset = 0;
            const bool rows = kind == 1 || kind == 2 || kind == 4;
            p.wrap_size = (int32_t)(rows ? width * (uint32_t)p.wrap_count : width * height);
        }
        p.flags = Data_Word(r);
        if (variant == 0) {
            Data_Words(r, p.map, cells);
            for (uint64_t i = 0; i < cells && !r.failed && !lr.quiet; i++)
                if (p.map[i] >= Max_Tiles)
                    AddMessage("BAD TILE FOUND WHILE LOADING LAYOUT");
        } else if (!Decode_Level_Map(r, p.map, cells)) {
            r.failed = true;
            return;
        }
        p.pal_offset = variant == 2 ? Data_Word(r) : 0;
    }
    Registers[REG_WATER_LINE] = Data_Word(r);
}

// ---------------------------------------------------------------------------
// Versions 0, 1 and 255.
// ---------------------------------------------------------------------------

// 16-bit numbers of the oldest files: hi * 254 + lo.
uint32_t Legacy_Number(DataReader &r)
{
    const uint32_t hi = Data_Byte(r);
    return hi * 254 + Data_Byte(r);
}

uint8_t Legacy_Row_Speed(uint8_t s)
{
    if (s == 0)
        return 0;
    if (s <= 24)
        return (uint8_t)(int)((float)s / 24.0f * 64.0f);
    return (uint8_t)(int)((float)(s - 24) / 24.0f * 64.0f + 128.0f);
}

uint8_t Legacy_Vertical_Speed(uint8_t v)
{
    return v ? (uint8_t)(int)(1.0f / (float)v * 64.0f) : 0;
}

// A map stored column by column for width x height numbers, kept where it lies inside the plane.
void Read_Legacy_Map(DataReader &r, TilePlane &p, uint32_t width, uint32_t height)
{
    if (!Data_Need(r, (uint64_t)width * height * 2))
        return;
    for (uint32_t c = 0; c < width; c++)
        for (uint32_t row = 0; row < height; row++) {
            const uint16_t tile = (uint16_t)Legacy_Number(r);
            if (c < p.width && row < p.height)
                p.map[c + p.row_offsets[row]] = tile;
        }
}

// A background plane (kind 2): at least 41 x 26 tiles, its stored cells in place; `stored`
// gets the number of rows the file holds speeds for.
bool Read_Legacy_Background(LevelRead &lr, int index, uint32_t &stored)
{
    const uint32_t width = Legacy_Number(lr.r);
    const uint32_t height = Legacy_Number(lr.r);
    if (!Make_Plane(lr, index, 2, width < 41 ? 41 : width, height < 26 ? 26 : height))
        return false;
    Read_Legacy_Map(lr.r, Tile_Plane[index], width, height);
    stored = height;
    return !lr.r.failed;
}

// The per-row speeds and repeats of a background plane, then its vertical speed and wrap count
// (0 meaning height - `zero_less`).
bool Read_Legacy_Rows(DataReader &r, TilePlane &p, uint32_t stored, uint32_t zero_less)
{
    for (uint32_t row = 0; row < p.height && !r.failed; row++) {
        if (row < stored) {
            p.line_speeds[row] = Legacy_Row_Speed(Data_Byte(r));
            p.line_wrap[row] = (int32_t)Legacy_Number(r);
        } else {
            p.line_speeds[row] = 6;
            p.line_wrap[row] = (int32_t)p.width;
        }
    }
    p.plane_speed = Legacy_Vertical_Speed(Data_Byte(r));
    const uint32_t wrap = Legacy_Number(r);
    p.wrap_count = (int32_t)(wrap ? wrap : p.height - zero_less);
    p.wrap_size = (int32_t)(p.width * (uint32_t)p.wrap_count);
    return !r.failed;
}

// The level plane (kind 0) with its extra bottom row.
bool Read_Legacy_Level(LevelRead &lr, int index)
{
    const uint32_t width = Legacy_Number(lr.r);
    const uint32_t height = Legacy_Number(lr.r);
    if (!Make_Plane(lr, index, 0, width, height + 1))
        return false;
    TilePlane &p = Tile_Plane[index];
    Read_Legacy_Map(lr.r, p, width, height);
    p.wrap_size = (int32_t)(p.width * (p.height - 1));
    return !lr.r.failed;
}

// The foreground plane (kind 0): the level plane's size, its stored cells clipped to it.
bool Read_Legacy_Foreground(LevelRead &lr, int index, int level)
{
    const uint32_t width = Legacy_Number(lr.r);
    const uint32_t height = Legacy_Number(lr.r);
    if (!Make_Plane(lr, index, 0, Tile_Plane[level].width, Tile_Plane[level].height))
        return false;
    TilePlane &p = Tile_Plane[index];
    Read_Legacy_Map(lr.r, p, width, height);
    p.wrap_size = (int32_t)(p.width * (p.height - 1));
    return !lr.r.failed;
}

// Version 1: two backgrounds (planes 0, 1), the level plane (2), the foreground (3), the water line.
void Load_Level_V2(LevelRead &lr)
{
    New_Planes(4);
    for (int b = 0; b < 2; b++) {
        uint32_t stored;
        if (!Read_Legacy_Background(lr, b, stored) || !Read_Legacy_Rows(lr.r, Tile_Plane[b], stored, 2))
            return;
    }
    if (!Read_Legacy_Level(lr, 2) || !Read_Legacy_Foreground(lr, 3, 2))
        return;
    Registers[REG_WATER_LINE] = (int32_t)Legacy_Number(lr.r);
}

// Version 255 has version 1's layout.
void Load_Level_V2_Plus(LevelRead &lr)
{
    Load_Level_V2(lr);
}

// Version 0: the level plane (plane 1), the background (0), the foreground (2), the water line,
// then the background's rows.
void Load_Level_V1(LevelRead &lr)
{
    New_Planes(3);
    uint32_t stored;
    if (!Read_Legacy_Level(lr, 1) || !Read_Legacy_Background(lr, 0, stored) ||
        !Read_Legacy_Foreground(lr, 2, 1))
        return;
    Registers[REG_WATER_LINE] = (int32_t)Legacy_Number(lr.r);
    Read_Legacy_Rows(lr.r, Tile_Plane[0], stored, 0);
}

// The bounds and target bounds of both players from the widest and the tallest plane of kind 0.
void Set_Level_Bounds()
{
    for (uint32_t reg = REG_LEFT_BOUND_P0; reg <= REG_TARGET_BOTTOM_P1; reg++)
        Registers[reg] = 0;
    uint32_t widest = 0, tallest = 0;
    for (int i = 0; i < Num_Tile_Planes; i++) {
        const TilePlane &p = Tile_Plane[i];
        if (p.kind != 0)
            continue;
        if (p.width > widest) {
            widest = p.width;
            Registers[REG_RIGHT_BOUND_P0] = Registers[REG_RIGHT_BOUND_P1] = Registers[REG_TARGET_RIGHT_P0] =
                Registers[REG_TARGET_RIGHT_P1] = (int32_t)(8 * widest);
        }
        if (p.height > tallest) {
            tallest = p.height;
            Registers[REG_BOTTOM_BOUND_P0] = Registers[REG_BOTTOM_BOUND_P1] = Registers[REG_TARGET_BOTTOM_P0] =
                Registers[REG_TARGET_BOTTOM_P1] = (int32_t)(8 * tallest);
        }
    }
}

// The file from its magic (or, with no_magic, from its version byte) into Tile_Plane and the
// water line; false for a version no reader knows, which reads nothing more.
bool Read_Level_File(LevelRead &lr, uint8_t no_magic)
{
    Data_Start(lr.r);
    bool has_version = true;
    if (!no_magic) {
        for (int i = 0; i < 4; i++)
            if (Data_Byte(lr.r) != (uint8_t)"BLEV"[i]) {
                Data_Rewind(lr.r);
                has_version = false;
                break;
            }
    }
    const uint8_t version = has_version ? Data_Byte(lr.r) : 0;
    switch (version) {
    case 0:
        Load_Level_V1(lr);
        break;
    case 1:
        Load_Level_V2(lr);
        break;
    case 2:
    case 3:
    case 4:
        Load_Level_V3(lr, (uint8_t)(version - 2));
        break;
    case 255:
        Load_Level_V2_Plus(lr);
        break;
    default:
        Data_Finish(lr.r);
        return false;
    }
    Data_Finish(lr.r);
    return true;
}

} // namespace

void Load_Level_Real(uint8_t no_magic)
{
    Registers[REG_CAMERA_X] = Registers[REG_CAMERA_Y] = 0;
    Free_Tile_Planes();
    LevelRead lr{};
    Read_Level_File(lr, no_magic);
    if (lr.r.failed) {
        Blankify_Level();
        AddMessagef("Bad level file %s", levfile);
        return;
    }
    Set_Level_Bounds();
}

bool Check_Level_Real(uint8_t no_magic, uint8_t *planes)
{
    // The same reading into planes of its own, freed again: the level in use and its water line
    // stay as they are.
    TilePlane *const level = Tile_Plane;
    const uint8_t count = Num_Tile_Planes;
    const int32_t water = Registers[REG_WATER_LINE];
    Tile_Plane = nullptr;
    Num_Tile_Planes = 0;
    LevelRead lr{};
    lr.quiet = true;
    const bool known = Read_Level_File(lr, no_magic);
    *planes = Num_Tile_Planes;
    const bool good = known && !lr.r.failed;
    Free_Tile_Planes();
    Tile_Plane = level;
    Num_Tile_Planes = count;
    Registers[REG_WATER_LINE] = water;
    return good;
}

void Load_Level(const char *name)
{
    if (!packopen(name)) {
        Blankify_Level();
        AddMessagef("Can't open %s", name);
        return;
    }
    Keep_File_Name(levfile, sizeof levfile, name);
    Load_Level_Real(0);
    packclose();
}

bool Save_Level_Real(uint8_t no_magic, FILE *out)
{
    DataWriter file(out);
    if (!no_magic)
        Put_Bytes(file, (const uint8_t *)"BLEV", 4);
    Put_Byte(file, 4);
    Put_Byte(file, Num_Tile_Planes);
    for (int i = 0; i < Num_Tile_Planes; i++) {
        const TilePlane &p = Tile_Plane[i];
        Put_Byte(file, p.kind);
        Put_Long(file, p.width);
        Put_Long(file, p.height);
        if (p.kind >= 1 && p.kind <= 5) {
            const uint32_t lines = Plane_Scroll_Lines(p.kind, p.width, p.height);
            for (uint32_t l = 0; l < lines; l++) {
                Put_Word(file, (uint32_t)p.line_wrap[l]);
                Put_Byte(file, p.line_speeds[l]);
            }
            Put_Word(file, (uint32_t)p.wrap_count);
            Put_Byte(file, p.plane_speed);
        }
        Put_Word(file, p.flags);
        if (!Encode_Level_Map(file, p.map, (uint64_t)p.width * p.height))
            return false;
        Put_Word(file, p.pal_offset);
    }
    Put_Byte(file, (uint32_t)(Registers[REG_WATER_LINE] / 256));
    Put_Byte(file, (uint32_t)(Registers[REG_WATER_LINE] % 256));
    return true;
}

void Save_Level(const char *name)
{
    // A map the coding cannot hold stops the coder: the file written beside the real one is then
    // dropped and the real one stays as it was, with no pass over the maps before.
    Save_Data_File(name, [](FILE *file) { return Save_Level_Real(0, file); });
}

void Blankify_Level()
{
    New_Planes(3);
    for (int i = 0; i < 3; i++) {
        Tile_Plane_Init(&Tile_Plane[i], i == 0 ? 1 : 0, 80, 60);
        Tile_Plane[i].flags = i == 0 ? 1 : 0;
    }
    struct RegisterValue {
        uint32_t first, last;
        int32_t value;
    };
    const RegisterValue defaults[] = {
        {REG_WATER_LINE, REG_WATER_LINE, 340},
        {REG_CAMERA_X, REG_CAMERA_Y, 0},
        {REG_LEFT_BOUND_P0, REG_TOP_BOUND_P1, 0},
        {REG_RIGHT_BOUND_P0, REG_RIGHT_BOUND_P1, 320},
        {REG_BOTTOM_BOUND_P0, REG_BOTTOM_BOUND_P1, 200},
        {REG_TARGET_LEFT_P0, REG_TARGET_TOP_P1, 0},
        {REG_TARGET_RIGHT_P0, REG_TARGET_RIGHT_P1, 320},
        {REG_TARGET_BOTTOM_P0, REG_TARGET_BOTTOM_P1, 200},
        {REG_WRAP_X_ON_P0, REG_PLANE_OFFSET_Y_P1, 0},
        {REG_WRAP_WIDTH_P0, REG_WRAP_WIDTH_P1, 320},
        {REG_WRAP_HEIGHT_P0, REG_WRAP_HEIGHT_P1, 200},
    };
    for (const RegisterValue &d : defaults)
        for (uint32_t reg = d.first; reg <= d.last; reg++)
            Registers[reg] = d.value;
}
