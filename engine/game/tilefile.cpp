// The tile file: tiles, their solidity, the level palettes and the prefab lists.
#include "game/game.h"

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "game/datafile.h"
#include "game/reset.h"
#include "game/tileset.h"
#include "script/script.h"
#include "base/base.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

uint16_t Num_PrefabLists;
uint16_t *Num_Prefabs;
TilePrefab **Prefab;

namespace {

// Surface angles of the oldest files, by stored code 0-20; codes above 20 are angles already.
const uint8_t Angle_Codes_V0[21] = {0,   1,   16,  31,  47,  63,  255, 239, 223, 208, 192,
                                    128, 144, 159, 175, 191, 127, 111, 95,  80,  64};
const uint8_t Angle_Codes_V1[21] = {0,   24,  32,  44,  52,  60,  255, 239, 223, 208, 192,
                                    128, 144, 159, 175, 191, 127, 111, 95,  80,  64};

const uint8_t Black[3] = {0, 0, 0};

// Least bytes a record takes in the file, for checking counts before allocating.
constexpr uint64_t TILE_RECORD_MIN = 4;
constexpr uint64_t PALETTE_ENTRY_MIN = 3;
constexpr uint64_t PALETTE_MIN = 5;

// ---------------------------------------------------------------------------
// Level palettes.
// ---------------------------------------------------------------------------

PaletteEntry *New_Palette_Entry(uint8_t steps)
{
    PaletteEntry *entry = (PaletteEntry *)CheckedZalloc(sizeof(PaletteEntry), 1, "level data");
    entry->steps = steps;
    entry->colours = (uint8_t *)CheckedZalloc((size_t)steps * 3, 1, "level data");
    entry->step_delays = (uint8_t *)CheckedZalloc(steps, 1, "level data");
    return entry;
}

void Free_Palette(TilePalette &pal)
{
    for (int e = 0; pal.entries && e < pal.count; e++) {
        PaletteEntry *entry = pal.entries[e];
        if (!entry)
            continue;
        free(entry->colours);
        free(entry->step_delays);
        free(entry);
    }
    free(pal.entries);
    free(pal.rot_target);
    free(pal.rot_delay);
    free(pal.rot_counter);
    memset(&pal, 0, sizeof pal);
}

void Free_Level_Palettes()
{
    for (int p = 0; Tile_Palette && p < Num_Palettes; p++)
        Free_Palette(Tile_Palette[p]);
    free(Tile_Palette);
    Tile_Palette = nullptr;
    Num_Palettes = 0;
}

// Replaces the level palettes with `count` empty records to be filled.
void New_Level_Palettes(uint8_t count)
{
    Free_Level_Palettes();
    Tile_Palette = (TilePalette *)CheckedZalloc((size_t)count * sizeof(TilePalette), 1, "level data");
    Num_Palettes = count;
}

void Set_Up_Palette(TilePalette &pal, uint16_t count, uint8_t water)
{
    pal.count = count;
    pal.water = water;
    pal.entries = (PaletteEntry **)CheckedZalloc((size_t)count * sizeof(PaletteEntry *), 1, "level data");
    pal.rot_target = (uint16_t *)CheckedZalloc((size_t)count * sizeof(uint16_t), 1, "level data");
    pal.rot_delay = (uint8_t *)CheckedZalloc(count, 1, "level data");
    pal.rot_counter = (uint8_t *)CheckedZalloc(count, 1, "level data");
}

uint8_t Read_Colour(DataReader &r, bool six_bit)
{
    const uint8_t value = Data_Byte(r);
    return six_bit ? (uint8_t)(value * 4) : value;
}

// Moves past `count` bytes; the reader fails when the file ends first.
void Skip_Bytes(DataReader &r, uint64_t count)
{
    if (count <= r.end - r.next) {
        Data_Used(r, (size_t)count);
        return;
    }
    if (Data_Need(r, count))
        Data_Seek(r, r.pos + count);
}

// One palette's entries and tint; while a level runs each entry's first colour goes live. Without
// a palette (a check-only read) the same bytes are read past.
void Read_Palette(DataReader &r, TilePalette *kept, uint16_t count, uint8_t water, bool six_bit)
{
    if (!Data_Need(r, count * PALETTE_ENTRY_MIN + 3))
        return;
    if (!kept) {
        for (int e = 0; e < count && !r.failed; e++) {
            const uint8_t steps = Data_Byte(r);
            if (!Data_Need(r, steps * 4u + 2))
                return;
            Skip_Bytes(r, steps * 4u + 2);
        }
        Skip_Bytes(r, 3);
        return;
    }
    TilePalette &pal = *kept;
    Set_Up_Palette(pal, count, water);
    const bool live = Registers[REG_LEVEL_STATE] != 0;
    for (int e = 0; e < count && !r.failed; e++) {
        const uint8_t steps = Data_Byte(r);
        if (!Data_Need(r, steps * 4u + 2))
            return;
        PaletteEntry *entry = New_Palette_Entry(steps);
        pal.entries[e] = entry;
        for (int s = 0; s < steps; s++) {
            for (int c = 0; c < 3; c++)
                entry->colours[s * 3 + c] = Read_Colour(r, six_bit);
            entry->step_delays[s] = Data_Byte(r);
        }
        pal.rot_target[e] = Data_Byte(r);
        pal.rot_delay[e] = Data_Byte(r);
        if (live)
            Set_Palette_Register(Palette_Entry_Register(count, e), steps ? entry->colours : Black);
    }
    for (int c = 0; c < 3; c++)
        pal.tint[c] = Read_Colour(r, six_bit);
}

// ---------------------------------------------------------------------------
// Prefab lists.
// ---------------------------------------------------------------------------

void Free_Prefab_Lists()
{
    for (int l = 0; Prefab && l < Num_PrefabLists; l++) {
        for (int p = 0; Prefab[l] && p < Num_Prefabs[l]; p++)
            free(Prefab[l][p].tiles);
        free(Prefab[l]);
    }
    free(Prefab);
    free(Num_Prefabs);
    Prefab = nullptr;
    Num_Prefabs = nullptr;
    Num_PrefabLists = 0;
}

void New_Prefab_Lists(uint16_t count)
{
    Free_Prefab_Lists();
    Prefab = (TilePrefab **)CheckedZalloc((size_t)count * sizeof(TilePrefab *), 1, "level data");
    Num_Prefabs = (uint16_t *)CheckedZalloc((size_t)count * sizeof(uint16_t), 1, "level data");
    Num_PrefabLists = count;
}

// The prefab lists; `keep` false (a check-only read) reads them past.
void Read_Prefab_Lists(DataReader &r, bool keep)
{
    const uint16_t lists = Data_Word(r);
    if (!Data_Need(r, lists * 2ull))
        return;
    if (keep)
        New_Prefab_Lists(lists);
    for (int l = 0; l < lists && !r.failed; l++) {
        const uint16_t count = Data_Word(r);
        if (!Data_Need(r, count * 4ull))
            return;
        if (keep) {
            Prefab[l] = (TilePrefab *)CheckedZalloc((size_t)count * sizeof(TilePrefab), 1, "level data");
            Num_Prefabs[l] = count;
        }
        for (int p = 0; p < count && !r.failed; p++) {
            const uint32_t width = Data_Word(r);
            const uint32_t height = Data_Word(r);
            const uint64_t cells = (uint64_t)width * height;
            if (!Data_Need(r, cells * 2))
                return;
            if (!keep) {
                Skip_Bytes(r, cells * 2);
                continue;
            }
            TilePrefab &prefab = Prefab[l][p];
            prefab.width = width;
            prefab.height = height;
            prefab.tiles = (uint16_t *)CheckedAlloc(cells * sizeof(uint16_t), "level data");
            for (uint64_t i = 0; i < cells; i++)
                prefab.tiles[i] = Data_Word(r);
        }
    }
}

// ---------------------------------------------------------------------------
// Tiles.
// ---------------------------------------------------------------------------

// Most bytes one tile record holds: its header, delays and frames.
constexpr uint64_t TILE_RECORD_MAX = TILE_RECORD_MIN + 255 + 255 * 64;
// Bytes of tile records read from the file at a time: few reads, and still in the cache while
// their frames are tested.
constexpr size_t TILE_READ_PIECE = 256 * 1024;

// True when one of the `count` bytes (whole frames, a multiple of 64) is 0: many at a time, without
// a call per tile.
bool Has_Zero_Byte(const uint8_t *bytes, size_t count)
{
#if defined(__SSE2__)
    // The least byte of all, a frame (four times sixteen bytes) at a time.
    __m128i least = _mm_set1_epi8(-1);
    for (size_t i = 0; i < count; i += 64) {
        const __m128i *f = (const __m128i *)(bytes + i);
        const __m128i a = _mm_min_epu8(_mm_loadu_si128(f), _mm_loadu_si128(f + 1));
        const __m128i b = _mm_min_epu8(_mm_loadu_si128(f + 2), _mm_loadu_si128(f + 3));
        least = _mm_min_epu8(least, _mm_min_epu8(a, b));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0;
#else
    uint64_t found = 0;
    for (size_t i = 0; i < count; i += 8) {
        uint64_t v;
        memcpy(&v, bytes + i, 8);
        found |= (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
    }
    return found != 0;
#endif
}

// The tile records of a file, read straight from the file into one block and kept there as they
// lie in the file (each tile's header, delays, then frames): the tiles point at their delays and
// frames inside it, so a large set costs one allocation and no copy of its pixels. The block is
// shrunk to the records at the end; should that move it, the tiles are pointed at it again.
struct TileRecords {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    size_t filled = 0; // bytes [0, filled) hold the file from the first record on
    size_t used = 0;   // records read end here

    // Room for `tiles` records: never more than the file has left.
    TileRecords(DataReader &r, uint64_t tiles)
    {
        size = (size_t)std::min<uint64_t>(r.size - r.pos, tiles * TILE_RECORD_MAX);
        if (size)
            bytes = (uint8_t *)CheckedAlloc(size, "level data");
        filled = Data_Take_Held(r, bytes, size);
    }
    TileRecords(const TileRecords &) = delete;
    TileRecords &operator=(const TileRecords &) = delete;
    ~TileRecords() { free(bytes); }

    // True when the next `count` bytes of records are in memory, reading them when they are not
    // (the room always holds them: no record is longer than TILE_RECORD_MAX, and the block is as
    // large as the file's rest); false, the reader failed, when the file ends first.
    bool Have(DataReader &r, size_t count)
    {
        if (filled - used >= count)
            return true;
        filled += Data_Read_Direct(r, bytes + filled, used + count - filled,
                                   std::min(TILE_READ_PIECE, size - filled));
        return !r.failed;
    }

    // One record into `tile` (all of it but its solidity), its arrays pointing into the block;
    // `angles` remaps the angle codes of the oldest versions.
    void Read(DataReader &r, LevelTile &tile, const uint8_t *angles)
    {
        memset(&tile, 0, offsetof(LevelTile, solidity));
        if (!Have(r, TILE_RECORD_MIN))
            return;
        uint8_t *header = bytes + used;
        const size_t frame_bytes = (size_t)header[2] * 64;
        const size_t length = TILE_RECORD_MIN + header[3] + frame_bytes;
        if (!Have(r, length))
            return;
        tile.angle = angles && header[0] <= 20 ? angles[header[0]] : header[0];
        tile.tile_flags = header[1];
        tile.frame_count = header[2];
        tile.delay_count = header[3];
        if (tile.delay_count) {
            tile.delays = header + TILE_RECORD_MIN;
            users++;
        }
        if (frame_bytes) {
            tile.pixels = tile.current = header + length - frame_bytes;
            tile.opaque = Has_Zero_Byte(tile.pixels, frame_bytes) ? 0 : 1;
            users++;
        } else {
            Tile_Give_Blank_Frame(&tile);
            tile.opaque = 1;
        }
        used += length;
    }

    // Gives the bytes read past the last record back to the reader, and the block (shrunk to the
    // records) to the tile set; tiles [0, count) that were read point into it.
    void Hand_Over(DataReader &r, LevelTile *tiles, int count)
    {
        Data_Put_Back(r, bytes + used, filled - used);
        filled = used;
        if (!used) {
            free(bytes);
            bytes = nullptr;
            size = 0;
        } else if (used < size) {
            uint8_t *kept = (uint8_t *)realloc(bytes, used);
            // The tiles' pointers are only ever set again from the counts, never read, once the
            // block has moved.
            if (kept && kept != bytes)
                Point_Again(kept, tiles, count);
            if (kept) {
                bytes = kept;
                size = used;
            }
        }
        Tile_Share_Block(bytes, size, users);
        bytes = nullptr;
    }

private:
    size_t users = 0; // tile arrays pointing into the block

    // Points the tiles that were read into the block at `moved`, where it now lies.
    void Point_Again(uint8_t *moved, LevelTile *tiles, int count) const
    {
        size_t at = 0;
        for (int t = 0; t < count && at < used; t++) {
            LevelTile &tile = tiles[t];
            at += TILE_RECORD_MIN;
            if (tile.delay_count) {
                tile.delays = moved + at;
                at += tile.delay_count;
            }
            if (tile.frame_count) {
                tile.pixels = tile.current = moved + at;
                at += (size_t)tile.frame_count * 64;
            }
        }
    }
};

// Reads `count` tile records into `tiles` (each but its solidity): the first tiles that the file
// holds whole, the rest left as Tile_Init leaves them.
void Read_Tiles(DataReader &r, LevelTile *tiles, int count, const uint8_t *angles)
{
    TileRecords records(r, (uint64_t)count);
    int t = 0;
    for (; t < count && !r.failed; t++)
        records.Read(r, tiles[t], angles);
    for (; t < count; t++)
        memset(&tiles[t], 0, offsetof(LevelTile, solidity));
    records.Hand_Over(r, tiles, count);
}

// The check-only form of Read_Tiles: each record read past whole.
void Skip_Tiles(DataReader &r, int count)
{
    for (int t = 0; t < count && !r.failed; t++) {
        uint8_t header[TILE_RECORD_MIN];
        Data_Bytes(r, header, sizeof header);
        Skip_Bytes(r, header[3] + (uint64_t)header[2] * 64);
    }
}

// Tiles in the oldest files, and their one water palette.
constexpr int TILES_V1 = 2000;
constexpr uint16_t PALETTE_ENTRIES_V1 = 64;

// Version 0: 2000 tiles, one water palette, no solidity and no prefabs.
void Load_Tiles_V1(DataReader &r)
{
    Resize_Tile_Array(TILES_V1);
    for (int t = 0; t < TILES_V1; t++) {
        Tile_Delete(&LevelTiles[t]);
        Tile_Init(&LevelTiles[t]);
    }
    Read_Tiles(r, LevelTiles, TILES_V1, Angle_Codes_V0);
    if (r.failed)
        return;
    New_Level_Palettes(1);
    Read_Palette(r, &Tile_Palette[0], PALETTE_ENTRIES_V1, 1, false);
    New_Prefab_Lists(1);
}

// Versions 1-4, by variant: 1 version 1, 0 version 2, 2 version 3, 3 version 4.
void Load_Tiles_V2(DataReader &r, uint8_t variant)
{
    const bool six_bit = variant != 3;
    const bool prefabs = variant >= 2;

    Tiles_Drop_Spare_Record();
    for (int t = 0; t < Max_Tiles; t++)
        Tile_Delete(&LevelTiles[t]);
    const uint16_t count = Data_Word(r);
    if (!Data_Need(r, count * (TILE_RECORD_MIN + 64)))
        return;
    LevelTiles = (LevelTile *)CheckedRealloc(LevelTiles, ((size_t)count + 1) * sizeof(LevelTile), "level data");
    Max_Tiles = count;
    // The spare record: a copy of the bad tile given a blank frame of its own, so that freeing the
    // record never frees the bad tile's checker. Nothing draws it.
    LevelTiles[count] = BadTile;
    Tile_Give_Blank_Frame(&LevelTiles[count]);
    Tiles_Spare_Record = true;
    // Every record is set whole by the reads below (a tile's solidity read as zeros once the file
    // has failed), with no zeroing first.
    Read_Tiles(r, LevelTiles, count, variant == 1 ? Angle_Codes_V1 : nullptr);
    // The solidity maps, as many at a time as the reader holds (zeros once it has failed).
    for (int t = 0; t < count;) {
        const size_t held = std::min((r.end - r.next) / 64, (size_t)(count - t));
        if (!held) {
            Data_Bytes(r, LevelTiles[t++].solidity, 64);
            continue;
        }
        const uint8_t *maps = &r.block[r.next];
        for (size_t k = 0; k < held; k++)
            memcpy(LevelTiles[t + k].solidity, maps + k * 64, 64);
        Data_Used(r, held * 64);
        t += (int)held;
    }

    const uint8_t palettes = Data_Byte(r);
    if (!Data_Need(r, palettes * PALETTE_MIN))
        return;
    New_Level_Palettes(palettes);
    for (int p = 0; p < palettes && !r.failed; p++) {
        const uint8_t water = Data_Byte(r);
        const uint8_t entries = Data_Byte(r);
        Read_Palette(r, &Tile_Palette[p], entries == 255 ? 256 : entries, water, six_bit);
    }
    if (prefabs)
        Read_Prefab_Lists(r, true);
    else
        New_Prefab_Lists(1);
}

// The check-only form of Load_Tiles_V2: the same reads, nothing kept; the palettes' shape noted.
void Check_Tiles_V2(DataReader &r, uint8_t variant, TilePaletteShape &shape)
{
    const uint16_t count = Data_Word(r);
    if (!Data_Need(r, count * (TILE_RECORD_MIN + 64)))
        return;
    Skip_Tiles(r, count);
    Skip_Bytes(r, count * 64ull);
    const uint8_t palettes = Data_Byte(r);
    if (!Data_Need(r, palettes * PALETTE_MIN))
        return;
    shape.count = palettes;
    for (int p = 0; p < palettes && !r.failed; p++) {
        const uint8_t water = Data_Byte(r);
        const uint8_t entries = Data_Byte(r);
        shape.entries[p] = entries == 255 ? 256 : entries;
        Read_Palette(r, nullptr, shape.entries[p], water, variant != 3);
    }
    if (variant >= 2)
        Read_Prefab_Lists(r, false);
}

// The magic (unless no_magic) and the version byte: 0 for a file without the magic.
uint8_t Read_Tile_Version(DataReader &r, uint8_t no_magic)
{
    if (!no_magic) {
        for (int i = 0; i < 4; i++)
            if (Data_Byte(r) != (uint8_t)"BTIL"[i]) {
                Data_Rewind(r);
                return 0;
            }
    }
    return Data_Byte(r);
}

// Versions 1-4 as Load_Tiles_V2 takes them.
uint8_t Tile_Variant(uint8_t version)
{
    return version == 1 ? 1 : version == 2 ? 0 : version - 1;
}

// The level palette reloaded into both banks, the current bank selected again afterwards.
void Reset_Palette_Both_Banks()
{
    const int32_t saved = Registers[REG_PALETTE_BANK];
    const uint8_t bank = saved == 1 ? 1 : 0;
    Reset_Palette();
    Registers[REG_PALETTE_BANK] = bank ^ 1;
    SetPalettePtr(bank ^ 1);
    Reset_Palette();
    Registers[REG_PALETTE_BANK] = saved;
    SetPalettePtr(bank);
}

} // namespace

bool Read_Tile_File(uint8_t no_magic, uint8_t *version)
{
    DataReader r;
    Data_Start(r);
    *version = Read_Tile_Version(r, no_magic);
    if (*version == 0)
        Load_Tiles_V1(r);
    else if (*version <= 4)
        Load_Tiles_V2(r, Tile_Variant(*version));
    Data_Finish(r);

    if (r.failed) {
        Resize_Tile_Array(0);
        Blankify_Tiles();
        AddMessagef("Bad tile file %s", tilefile);
    }
    Level_Palette_Loaded = !r.failed;
    Reset_Palette_Both_Banks();
    return !r.failed;
}

uint8_t Load_Tiles_Real(uint8_t no_magic)
{
    uint8_t version;
    Read_Tile_File(no_magic, &version);
    return version;
}

bool Check_Tiles_Real(uint8_t no_magic, TilePaletteShape *shape)
{
    DataReader r;
    Data_Start(r);
    *shape = TilePaletteShape{};
    const uint8_t version = Read_Tile_Version(r, no_magic);
    if (version == 0) {
        Skip_Tiles(r, TILES_V1);
        shape->count = 1;
        shape->entries[0] = PALETTE_ENTRIES_V1;
        Read_Palette(r, nullptr, PALETTE_ENTRIES_V1, 1, false);
    } else if (version <= 4) {
        Check_Tiles_V2(r, Tile_Variant(version), *shape);
    }
    Data_Finish(r);
    return version <= 4 && !r.failed;
}

void Blankify_Tiles()
{
    Level_Palette_Loaded = false;
    Resize_Tile_Array(2000);
    New_Level_Palettes(1);
    TilePalette &pal = Tile_Palette[0];
    Set_Up_Palette(pal, 64, 1);
    for (int e = 0; e < 64; e++) {
        pal.entries[e] = New_Palette_Entry(1);
        Set_Palette_Register(e, Black);
    }
    pal.tint[2] = 12;
    New_Prefab_Lists(1);
}

void Save_Tiles_Real(uint8_t no_magic, FILE *out)
{
    DataWriter file(out);
    if (!no_magic)
        Put_Bytes(file, (const uint8_t *)"BTIL", 4);
    Put_Byte(file, 4);
    Put_Word(file, Max_Tiles);
    for (int t = 0; t < Max_Tiles; t++) {
        const LevelTile &tile = LevelTiles[t];
        Put_Byte(file, tile.angle);
        Put_Byte(file, tile.tile_flags);
        Put_Byte(file, tile.frame_count);
        Put_Byte(file, tile.delay_count);
        if (tile.delay_count)
            Put_Bytes(file, tile.delays, tile.delay_count);
        if (tile.frame_count)
            Put_Bytes(file, tile.pixels, (size_t)tile.frame_count * 64);
    }
    for (int t = 0; t < Max_Tiles; t++)
        Put_Bytes(file, LevelTiles[t].solidity, 64);

    Put_Byte(file, Num_Palettes);
    for (int p = 0; p < Num_Palettes; p++) {
        const TilePalette &pal = Tile_Palette[p];
        Put_Byte(file, pal.water);
        Put_Byte(file, pal.count >= 256 ? 255 : pal.count);
        for (int e = 0; e < pal.count; e++) {
            const PaletteEntry *entry = pal.entries[e];
            Put_Byte(file, entry->steps);
            for (int s = 0; s < entry->steps; s++) {
                Put_Bytes(file, entry->colours + s * 3, 3);
                Put_Byte(file, entry->step_delays[s]);
            }
            Put_Byte(file, pal.rot_target[e]);
            Put_Byte(file, pal.rot_delay[e]);
        }
        Put_Bytes(file, pal.tint, 3);
    }

    Put_Word(file, Num_PrefabLists);
    for (int l = 0; l < Num_PrefabLists; l++) {
        Put_Word(file, Num_Prefabs[l]);
        for (int p = 0; p < Num_Prefabs[l]; p++) {
            const TilePrefab &prefab = Prefab[l][p];
            Put_Word(file, prefab.width);
            Put_Word(file, prefab.height);
            const uint64_t cells = (uint64_t)prefab.width * prefab.height;
            for (uint64_t i = 0; i < cells; i++)
                Put_Word(file, prefab.tiles[i]);
        }
    }
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Game_TileFile()
{
    Free_Level_Palettes();
    Free_Prefab_Lists();
    Level_Palette_Loaded = false;
}
