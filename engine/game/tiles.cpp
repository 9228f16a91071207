// The tile set: tiles with their animation, solidity and the file-level commands.
#include "game/game.h"

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "game/datafile.h"
#include "game/tileset.h"
#include "script/script.h"
#include "base/base.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

LevelTile *LevelTiles;
uint16_t Max_Tiles;
namespace {

// The bad tile's look: a checker of 2 x 2 squares of palette indices 255 and 0, 255 at the top
// left. Nothing writes it; it is never freed.
uint8_t Bad_Tile_Checker[64] = {
    255, 255, 0,   0,   255, 255, 0,   0,   //
    255, 255, 0,   0,   255, 255, 0,   0,   //
    0,   0,   255, 255, 0,   0,   255, 255, //
    0,   0,   255, 255, 0,   0,   255, 255, //
    255, 255, 0,   0,   255, 255, 0,   0,   //
    255, 255, 0,   0,   255, 255, 0,   0,   //
    0,   0,   255, 255, 0,   0,   255, 255, //
    0,   0,   255, 255, 0,   0,   255, 255, //
};

// The bad tile as the engine starts: the checker as its one frame, drawn whole (its opaque byte
// set, though half its pixels are index 0), with no frames of its own to free.
constexpr LevelTile Bad_Tile_Start()
{
    LevelTile tile{};
    tile.current = Bad_Tile_Checker;
    tile.opaque = 1;
    return tile;
}

} // namespace

constinit LevelTile BadTile = Bad_Tile_Start();
char tilefile[FILE_NAME_BUFFER];
char solidfile[FILE_NAME_BUFFER];

// Set while LevelTiles holds the spare record after the last tile.
bool Tiles_Spare_Record;

namespace {

// Blocks that hold the frames and delays of many tiles at once (one per tile file read), each with
// the number of tile arrays that still point into it. There are seldom more than one or two.
struct SharedBlock {
    uint8_t *bytes;
    size_t size;
    size_t users;
};
std::vector<SharedBlock> Shared_Blocks;

// Frees a tile's array: its own allocation, or its part of a shared block (the block goes with
// its last user).
void Free_Tile_Array(uint8_t *array)
{
    if (!array)
        return;
    const uintptr_t at = (uintptr_t)array;
    for (size_t i = 0; i < Shared_Blocks.size(); i++) {
        SharedBlock &b = Shared_Blocks[i];
        if (at - (uintptr_t)b.bytes >= b.size)
            continue;
        if (--b.users == 0) {
            free(b.bytes);
            Shared_Blocks.erase(Shared_Blocks.begin() + (ptrdiff_t)i);
        }
        return;
    }
    free(array);
}

} // namespace

void Tile_Share_Block(uint8_t *bytes, size_t size, size_t users)
{
    if (!users) {
        free(bytes);
        return;
    }
    Shared_Blocks.push_back({bytes, size, users});
}

size_t Tiles_Shared_Blocks_Held()
{
    return Shared_Blocks.size();
}

void Tiles_Free_Shared_Blocks()
{
    for (const SharedBlock &b : Shared_Blocks)
        free(b.bytes);
    Shared_Blocks.clear();
    Shared_Blocks.shrink_to_fit();
}

LevelTile *Tile_Init(LevelTile *tile)
{
    memset(tile, 0, sizeof *tile);
    return tile;
}

void Tile_Delete(LevelTile *tile)
{
    Free_Tile_Array(tile->pixels);
    Free_Tile_Array(tile->delays);
    tile->pixels = nullptr;
    tile->delays = nullptr;
    tile->current = nullptr;
    tile->frame_count = 0;
    tile->delay_count = 0;
    tile->tile_flags = 0;
    tile->angle = 0;
}

void Tile_Give_Blank_Frame(LevelTile *tile)
{
    tile->pixels = (uint8_t *)CheckedZalloc(64, 1, "level data");
    tile->current = tile->pixels;
}

void Tiles_Restore_Bad_Tile()
{
    BadTile = Bad_Tile_Start();
}

void Tiles_Drop_Spare_Record()
{
    if (!Tiles_Spare_Record)
        return;
    Tile_Delete(&LevelTiles[Max_Tiles]);
    Tiles_Spare_Record = false;
}

int Resize_Tile_Array(int count)
{
    if (count < 0)
        count = 0;
    if (count > UINT16_MAX)
        count = UINT16_MAX;
    Tiles_Drop_Spare_Record();
    for (int t = count; t < Max_Tiles; t++) {
        Tile_Delete(&LevelTiles[t]);
        LevelTiles[t].opaque = 0;
    }
    LevelTiles = (LevelTile *)CheckedRealloc(LevelTiles, (size_t)count * sizeof(LevelTile), "level data");
    for (int t = Max_Tiles; t < count; t++)
        Tile_Give_Blank_Frame(Tile_Init(&LevelTiles[t]));
    Max_Tiles = (uint16_t)count;
    return count;
}

void Blankify_Solidity()
{
    for (int t = 0; t < Max_Tiles; t++)
        memset(LevelTiles[t].solidity, 0, 64);
}

void Reset_Tiles()
{
    for (int t = 0; t < Max_Tiles; t++) {
        LevelTile &tile = LevelTiles[t];
        tile.anim_counter = 0;
        tile.frame = 0;
        tile.delay_index = 0;
        tile.current = tile.pixels;
    }
}

void Animate_Tiles()
{
    for (int t = 0; t < Max_Tiles; t++) {
        LevelTile &tile = LevelTiles[t];
        if (!tile.delay_count)
            continue;
        if (++tile.anim_counter < tile.delays[tile.delay_index])
            continue;
        tile.anim_counter = 0;
        if (++tile.delay_index >= tile.delay_count)
            tile.delay_index = 0;
        // A tile without frames keeps its one blank frame.
        if (++tile.frame >= tile.frame_count)
            tile.frame = 0;
        tile.current = tile.pixels + 64 * tile.frame;
    }
}

static void Put_Solidity_Pixel(int32_t offset, uint8_t value)
{
    const uint8_t index = (uint8_t)(value + 64);
    if (ColorMode == 1)
        ((uint32_t *)double_buffer)[offset] = LongPal[value + 64];
    else
        double_buffer[offset] = index;
}

void Draw_Tile_Solidity(LevelTile *tile, int16_t x, int16_t y)
{
    const int32_t width = Registers[REG_BUFFER_WIDTH];
    const int32_t height = Registers[REG_BUFFER_HEIGHT];
    if (!double_buffer)
        return;
    for (int c = 0; c < 8; c++) {
        const int32_t px = x + c;
        if (px < 0 || px >= width)
            continue;
        for (int r = 0; r < 8; r++) {
            const int32_t py = y + r;
            const uint8_t v = tile->solidity[c * 8 + r];
            if (v && py >= 0 && py < height)
                Put_Solidity_Pixel(py * width + px, v);
        }
    }
}

void Draw_Tile_Solidity_NoCheck(LevelTile *tile, int16_t x, int16_t y)
{
    const int32_t width = Registers[REG_BUFFER_WIDTH];
    for (int c = 0; c < 8; c++)
        for (int r = 0; r < 8; r++) {
            const uint8_t v = tile->solidity[c * 8 + r];
            if (v)
                Put_Solidity_Pixel((y + r) * width + x + c, v);
        }
}

void Solidity_File_Name(const char *tile_file, char *out)
{
    std::string name = tile_file;
    const size_t last_sep = name.find_last_of("/\\");
    const size_t file_start = last_sep == std::string::npos ? 0 : last_sep + 1;
    const size_t dot = name.find('.', file_start);
    if (dot == std::string::npos) {
        name += ".dat";
    } else {
        const size_t keep_from = std::min(name.size(), dot + 4);
        name = name.substr(0, dot + 1) + "dat" + name.substr(keep_from);
    }
    snprintf(out, FILE_NAME_BUFFER, "%s", name.c_str());
}

void Load_Solidity(const char *name)
{
    if (!packopen(name)) {
        Blankify_Solidity();
        return;
    }
    Keep_File_Name(solidfile, sizeof solidfile, name);
    DataReader r;
    Data_Start(r);
    // The file holds 2000 records; a smaller set takes only its own tiles' records, and what a
    // short file lacks reads as empty.
    const int tiles = Max_Tiles < 2000 ? Max_Tiles : 2000;
    for (int t = 0; t < tiles; t++) {
        Data_Word(r);
        Data_Bytes(r, LevelTiles[t].solidity, 64);
    }
    packclose();
}

void Load_Tiles(const char *name)
{
    if (!packopen(name)) {
        Blankify_Tiles();
        AddMessagef("Can't open %s", name);
        return;
    }
    Keep_File_Name(tilefile, sizeof tilefile, name);
    uint8_t version;
    const bool loaded = Read_Tile_File(0, &version);
    packclose();
    if (loaded && version == 0) {
        Solidity_File_Name(tilefile, solidfile);
        Load_Solidity(solidfile);
    }
}

void Save_Tiles(const char *name)
{
    Save_Data_File(name, [](FILE *file) {
        Save_Tiles_Real(0, file);
        return true;
    });
}
