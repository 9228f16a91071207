#include "CommonIO/CommonIO.h"
#include "databytes.h"
#include "files/files.h"
#include "game_fixture.h"
#include "game/game.h"
#include "game/tileset.h"
#include "packfixture.h"
#include "script/script.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

struct TileRec {
    uint8_t angle, flags;
    std::vector<uint8_t> delays;
    std::vector<std::string> frames;
};

struct EntryRec {
    std::vector<std::array<uint8_t, 4>> steps; // red, green, blue, delay
    uint8_t target, delay;
};

void PutTile(DataBytes &d, const TileRec &t)
{
    d.b(t.angle).b(t.flags).b(t.frames.size()).b(t.delays.size());
    for (uint8_t v : t.delays)
        d.b(v);
    for (const std::string &f : t.frames)
        d.raw(f);
}

void PutEntry(DataBytes &d, const EntryRec &e)
{
    d.b(e.steps.size());
    for (auto &s : e.steps)
        d.b(s[0]).b(s[1]).b(s[2]).b(s[3]);
    d.b(e.target).b(e.delay);
}

std::string Frame(uint8_t seed, bool with_zero = false)
{
    std::string f(64, 0);
    for (int i = 0; i < 64; i++)
        f[i] = (char)(1 + (seed * 7 + i) % 250);
    if (with_zero)
        f[37] = 0;
    return f;
}

const TileRec Tiles[] = {
    {3, 0x81, {2, 5}, {Frame(1), Frame(2), Frame(3)}},
    {200, 0, {}, {Frame(4, true)}},
    {21, 7, {4}, {}},
};

// A version-4 file as the engine writes it: three tiles, a 256-entry water palette and a
// 64-entry one, two prefab lists.
std::string Version4File()
{
    DataBytes d;
    d.raw("BTIL").b(4).w(3);
    for (const TileRec &t : Tiles)
        PutTile(d, t);
    for (int i = 0; i < 3 * 64; i++)
        d.b(i * 3);
    d.b(2);
    d.b(1).b(255);
    for (int e = 0; e < 256; e++) {
        EntryRec entry{{}, uint8_t(e % 5 == 0 ? e / 2 : 0), uint8_t(e % 7)};
        for (int s = 0; s < e % 3; s++)
            entry.steps.push_back({uint8_t(e), uint8_t(s * 40), uint8_t(255 - e), uint8_t(s)});
        PutEntry(d, entry);
    }
    d.b(4).b(5).b(6);
    d.b(0).b(64);
    for (int e = 0; e < 64; e++)
        PutEntry(d, {{{1, 2, uint8_t(e), 0}}, 0, 0});
    d.b(0).b(0).b(12);
    d.w(2);
    d.w(2).w(2).w(3);
    for (int i = 0; i < 6; i++)
        d.w(100 + i);
    d.w(1).w(1).w(0x7FFF);
    d.w(0);
    return d.s;
}

class TileFile : public GameFileTest {
protected:
    void SetUp() override
    {
        GameFileTest::SetUp();
        SetPalettePtr(0);
        Blankify_Tiles();
    }
    std::string Saved() { return SavedBy(Save_Tiles_Real, "saved.bin"); }
};

TEST_F(TileFile, Version4LoadsAndSavesBackByteForByte)
{
    const std::string file = Version4File();
    fx.Write("tiles.til", file);
    Load_Tiles("tiles.til");
    EXPECT_STREQ(tilefile, "tiles.til");

    ASSERT_EQ(Max_Tiles, 3);
    for (int t = 0; t < 3; t++) {
        SCOPED_TRACE(t);
        const LevelTile &tile = LevelTiles[t];
        EXPECT_EQ(tile.angle, Tiles[t].angle);
        EXPECT_EQ(tile.tile_flags, Tiles[t].flags);
        ASSERT_EQ(tile.frame_count, Tiles[t].frames.size());
        ASSERT_EQ(tile.delay_count, Tiles[t].delays.size());
        for (size_t f = 0; f < Tiles[t].frames.size(); f++)
            EXPECT_EQ(std::string((char *)tile.pixels + 64 * f, 64), Tiles[t].frames[f]);
        ASSERT_NE(tile.current, nullptr);
        EXPECT_EQ(tile.current, tile.pixels);
        EXPECT_EQ(tile.solidity[1], (uint8_t)((t * 64 + 1) * 3));
    }
    EXPECT_EQ(LevelTiles[0].opaque, 1);
    EXPECT_EQ(LevelTiles[1].opaque, 0);
    // A tile without frames, and the spare record, show one blank frame.
    EXPECT_EQ(LevelTiles[2].opaque, 1);
    EXPECT_EQ(std::string((char *)LevelTiles[2].current, 64), std::string(64, 0));
    const LevelTile &spare = LevelTiles[3];
    EXPECT_EQ(spare.frame_count, 0);
    EXPECT_EQ(spare.opaque, 1);
    EXPECT_EQ(spare.angle, 0);
    ASSERT_NE(spare.current, nullptr);
    EXPECT_EQ(spare.current[63], 0);

    ASSERT_EQ(Num_Palettes, 2);
    const TilePalette &big = Tile_Palette[0];
    EXPECT_EQ(big.count, 256);
    EXPECT_EQ(big.water, 1);
    EXPECT_EQ(big.entries[0]->steps, 0);
    EXPECT_EQ(big.entries[254]->steps, 2);
    EXPECT_EQ(big.entries[254]->colours[3], 254);
    EXPECT_EQ(big.entries[254]->colours[4], 40);
    EXPECT_EQ(big.entries[254]->step_delays[1], 1);
    EXPECT_EQ(big.rot_target[250], 125);
    EXPECT_EQ(big.rot_delay[250], 250 % 7);
    EXPECT_EQ(big.tint[2], 6);
    EXPECT_EQ(Tile_Palette[1].count, 64);
    EXPECT_EQ(Tile_Palette[1].water, 0);

    ASSERT_EQ(Num_PrefabLists, 2);
    ASSERT_EQ(Num_Prefabs[0], 2);
    EXPECT_EQ(Num_Prefabs[1], 0);
    EXPECT_EQ(Prefab[0][0].width, 2u);
    EXPECT_EQ(Prefab[0][0].height, 3u);
    EXPECT_EQ(Prefab[0][0].tiles[5], 105);
    EXPECT_EQ(Prefab[0][1].tiles[0], 0x7FFF);

    EXPECT_EQ(Saved(), file);
    Save_Tiles("again.til");
    EXPECT_EQ(LastMessage(), "Saved again.til");
    EXPECT_EQ(ReadFileText(fx.game + "/again.til"), file);
    // And what was saved loads into the same set.
    Load_Tiles("again.til");
    EXPECT_EQ(Saved(), file);

    // Without the magic, as save states embed it, after other data.
    // Reading goes on right after the tile data.
    const std::string embedded = EmbeddedBy(Save_Tiles_Real);
    EXPECT_EQ(embedded, "xyz" + file.substr(4));
    fx.Write("state.bin", embedded + "tail");
    Blankify_Tiles();
    ASSERT_TRUE(packopen("state.bin"));
    packseek(3, SEEK_SET);
    EXPECT_EQ(Load_Tiles_Real(1), 4);
    EXPECT_EQ(packgetc(), 't');
    packclose();
    EXPECT_EQ(Saved(), file);
}

// One tile (stored angle `angle`) and one 64-entry palette whose entry 0 and tint are 63.
std::string SmallFile(int version, uint8_t angle, bool headerless = false)
{
    DataBytes d;
    if (!headerless)
        d.raw("BTIL").b(version);
    const int tiles = version == 0 ? 2000 : 1;
    if (version != 0)
        d.w(tiles);
    for (int t = 0; t < tiles; t++)
        PutTile(d, {angle, 0, {}, {Frame(9)}});
    if (version != 0) {
        d.fill(64, 1);
        d.b(1).b(0).b(64);
    }
    for (int e = 0; e < 64; e++)
        PutEntry(d, {{{63, 63, uint8_t(e), 0}}, 0, 0});
    d.b(63).b(0).b(1);
    if (version >= 3)
        d.w(1).w(0);
    return d.s;
}

TEST_F(TileFile, VersionsRemapAnglesAndScaleSixBitColours)
{
    struct Case {
        int version;
        bool headerless;
        uint8_t angle3, colour63;
        uint8_t water;
    };
    const Case cases[] = {
        {0, true, 31, 63, 1}, {0, false, 31, 63, 1}, {1, false, 44, 252, 0},
        {2, false, 3, 252, 0}, {3, false, 3, 252, 0}, {4, false, 3, 63, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.headerless ? " headerless" : ""));
        for (uint8_t angle : {3, 21}) {
            fx.Write("v.til", SmallFile(c.version, angle, c.headerless));
            packopen("v.til");
            EXPECT_EQ(Load_Tiles_Real(0), c.version);
            packclose();
            EXPECT_EQ(LevelTiles[0].angle, angle == 3 ? c.angle3 : 21);
        }
        EXPECT_EQ(Max_Tiles, c.version == 0 ? 2000 : 1);
        ASSERT_EQ(Num_Palettes, 1);
        const TilePalette &pal = Tile_Palette[0];
        EXPECT_EQ(pal.water, c.water);
        EXPECT_EQ(pal.entries[0]->colours[0], c.colour63);
        EXPECT_EQ(pal.entries[5]->colours[2], c.colour63 == 63 ? 5 : 20);
        EXPECT_EQ(pal.tint[0], c.colour63);
        EXPECT_EQ(Num_PrefabLists, 1);
        EXPECT_EQ(Num_Prefabs[0], 0);
        EXPECT_EQ(LevelTiles[0].solidity[0], c.version == 0 ? 0 : 1);
    }
}

TEST_F(TileFile, VersionZeroReadsItsSolidityCompanion)
{
    for (const char *name : {"tiles.til", "sub.dir/old"}) {
        SCOPED_TRACE(name);
        const std::string companion = std::string(name) == "tiles.til" ? "tiles.dat" : "sub.dir/old.dat";
        fx.Write(name, SmallFile(0, 3, true));
        DataBytes solid;
        for (int t = 0; t < 2000; t++)
            solid.w(0).fill(64, t == 1999 ? 9 : 2);
        fx.Write(companion, solid.s);
        Load_Tiles(name);
        EXPECT_STREQ(solidfile, companion.c_str());
        EXPECT_EQ(LevelTiles[0].solidity[10], 2);
        EXPECT_EQ(LevelTiles[1999].solidity[63], 9);
    }
    // A later-version file keeps the solidity it holds.
    fx.Write("v4.til", SmallFile(4, 3));
    Load_Tiles("v4.til");
    EXPECT_EQ(LevelTiles[0].solidity[10], 1);
    EXPECT_STREQ(solidfile, "sub.dir/old.dat");
}

TEST_F(TileFile, UnknownVersionKeepsTheSetAndResetsBothBanks)
{
    fx.Write("tiles.til", Version4File());
    Load_Tiles("tiles.til");
    registers[1] = 0;
    registers[51] = registers[52] = 1;
    registers[53] = 0;
    SetPalettePtr(0);
    TargetRed[5] = 77;
    TargetBlue[512 + 261] = 77;
    Water_Target[3 + 2] = 1;

    fx.Write("v5.til", DataBytes().raw("BTIL").b(5).fill(100, 0).s);
    packopen("v5.til");
    EXPECT_EQ(Load_Tiles_Real(0), 5);
    packclose();
    EXPECT_EQ(Max_Tiles, 3);
    EXPECT_EQ(LevelTiles[0].frame_count, 3);
    EXPECT_EQ(Num_Palettes, 2);
    EXPECT_EQ(TargetRed[5], 1) << "bank 0 holds palette 1";
    EXPECT_EQ(TargetBlue[512 + 261], 255 - 5) << "bank 1 holds palette 0 (entry 5 is register 261)";
    EXPECT_EQ(Water_Target[3 + 2], 6);
    EXPECT_EQ(registers[1], 0);
    EXPECT_EQ(registers[51], 1);
    EXPECT_EQ(LongPal, Palettes);
}

TEST_F(TileFile, LiveLevelGetsEachEntrysFirstColour)
{
    registers[7] = 1;
    registers[51] = registers[52] = registers[53] = 1;
    fx.Write("tiles.til", Version4File());
    Load_Tiles("tiles.til");
    uint8_t rgb[3];
    Get_Palette_Register(40, rgb);
    EXPECT_EQ(rgb[2], 40);
    SetPalettePtr(1);
    Get_Palette_Register(40, rgb);
    EXPECT_EQ(rgb[2], 40) << "the other bank is reset too";
}

void ExpectBlankSet()
{
    EXPECT_EQ(Max_Tiles, 2000);
    EXPECT_EQ(LevelTiles[0].frame_count, 0);
    EXPECT_EQ(LevelTiles[0].angle, 0);
    ASSERT_NE(LevelTiles[0].current, nullptr);
    EXPECT_EQ(Num_Palettes, 1);
    EXPECT_EQ(Tile_Palette[0].count, 64);
    EXPECT_EQ(Num_PrefabLists, 1);
    EXPECT_EQ(Num_Prefabs[0], 0);
}

// The frames and delays of a file's tiles share one block: each tile still lets go of its own
// arrays (a resize, a delete, a reload, a version-0 file over it), and the block goes with the last.
TEST_F(TileFile, TilesOfOneFileShareABlockThatGoesWithTheLastOfThem)
{
    const std::string file = Version4File();
    fx.Write("tiles.til", file);
    fx.Write("old.til", SmallFile(0, 3, true));
    const auto expect_tile = [](int t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(LevelTiles[t].frame_count, Tiles[t].frames.size());
        ASSERT_EQ(LevelTiles[t].delay_count, Tiles[t].delays.size());
        for (size_t f = 0; f < Tiles[t].frames.size(); f++)
            EXPECT_EQ(std::string((char *)LevelTiles[t].pixels + 64 * f, 64), Tiles[t].frames[f]);
        for (size_t d = 0; d < Tiles[t].delays.size(); d++)
            EXPECT_EQ(LevelTiles[t].delays[d], Tiles[t].delays[d]);
    };

    Load_Tiles("tiles.til");
    EXPECT_EQ(Tiles_Shared_Blocks_Held(), 1u);
    Load_Tiles("tiles.til"); // the first file's block goes as its tiles are freed
    EXPECT_EQ(Tiles_Shared_Blocks_Held(), 1u);
    Resize_Tile_Array(1); // tiles 1 and 2 let go of their parts
    expect_tile(0);
    Tile_Delete(&LevelTiles[0]);
    EXPECT_EQ(Tiles_Shared_Blocks_Held(), 0u);

    Load_Tiles("tiles.til");
    Resize_Tile_Array(5); // new blank tiles of their own after the shared ones
    for (int t = 0; t < 3; t++)
        expect_tile(t);
    Animate_Tiles();
    EXPECT_EQ(Saved().substr(7, 100), file.substr(7, 100));
    Load_Tiles("old.til"); // version 0 frees every tile before reading into it
    EXPECT_EQ(Tiles_Shared_Blocks_Held(), 1u);
    EXPECT_EQ(std::string((char *)LevelTiles[1999].pixels, 64), Frame(9));
    Resize_Tile_Array(0);
    EXPECT_EQ(Tiles_Shared_Blocks_Held(), 0u);
}

// The bad tile keeps its checker through every loader. The newer files leave a copy of it after the
// last tile with a blank frame of its own, which the next load frees; the oldest leave none.
TEST_F(TileFile, BadTileKeepsItsCheckerAndTheSpareRecordHasAFrameOfItsOwn)
{
    fx.Write("old.til", SmallFile(0, 3, true));
    fx.Write("new.til", SmallFile(4, 3));
    for (const char *name : {"new.til", "new.til", "old.til", "new.til", "old.til"}) {
        SCOPED_TRACE(name);
        Load_Tiles(name);
        EXPECT_TRUE(Is_Bad_Tile_Start(BadTile));
        const bool newer = std::string(name) == "new.til";
        EXPECT_EQ(Tiles_Spare_Record, newer);
        EXPECT_EQ(Max_Tiles, newer ? 1 : 2000);
        if (!newer)
            continue;
        const LevelTile &spare = LevelTiles[Max_Tiles];
        ASSERT_NE(spare.pixels, nullptr);
        EXPECT_EQ(spare.current, spare.pixels);
        EXPECT_EQ(std::string((const char *)spare.current, 64), std::string(64, '\0'));
        EXPECT_EQ(spare.opaque, 1);
    }
    Reset_Game();
    EXPECT_TRUE(Is_Bad_Tile_Start(BadTile));
}

TEST_F(TileFile, DamagedFilesLeaveABlankSetAndAMessage)
{
    const std::string full = Version4File();
    for (size_t cut = 0; cut < full.size(); cut += (cut < 40 ? 1 : 37)) {
        SCOPED_TRACE(cut);
        fx.Write("tiles.til", full);
        Load_Tiles("tiles.til");
        ASSERT_EQ(Max_Tiles, 3);
        fx.Write("cut.til", full.substr(0, cut));
        Load_Tiles("cut.til");
        EXPECT_EQ(LastMessage(), "Bad tile file cut.til");
        ExpectBlankSet();
        EXPECT_EQ(Tiles_Shared_Blocks_Held(), 0u);
    }
    // Counts that the rest of the file cannot hold are refused before anything is allocated.
    const std::string hostile[] = {
        DataBytes().raw("BTIL").b(4).w(0xFFFF).s,
        DataBytes().raw("BTIL").b(2).w(1).b(0).b(0).b(255).b(255).s,
        DataBytes().raw("BTIL").b(4).w(0).b(255).b(1).b(255).s,
        DataBytes().raw("BTIL").b(4).w(0).b(0).w(0xFFFF).s,
        DataBytes().raw("BTIL").b(4).w(0).b(0).w(1).w(1).w(0xFFFF).w(0xFFFF).w(1).s,
        DataBytes().raw("BTIL").s,
        DataBytes().raw("BTI").s,
    };
    for (const std::string &bytes : hostile) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        fx.Write("bad.til", bytes);
        Load_Tiles("bad.til");
        EXPECT_EQ(LastMessage(), "Bad tile file bad.til");
        ExpectBlankSet();
    }
}

TEST_F(TileFile, ArchiveEntriesEndWhereTheirDataEnds)
{
    const std::string full = Version4File();
    fx.root.Write("src/whole.til", full);
    fx.root.Write("src/cut.til", full.substr(0, full.size() - 3));
    fx.root.Write("src/zz.bin", std::string(5000, '\x7F'));
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);

    Load_Tiles("whole.til");
    ASSERT_EQ(Max_Tiles, 3);
    EXPECT_EQ(Saved(), full);
    Load_Tiles("cut.til");
    EXPECT_EQ(LastMessage(), "Bad tile file cut.til");
    ExpectBlankSet();
}

// `count` tiles of 0-3 frames (every fifth with a transparent pixel) and 0-2 delays, their
// solidity, one palette and no prefabs: `records` is where the solidity starts. Large files are
// read in pieces, so records lie across the pieces and the last piece reads past the records.
std::string ManyTilesFile(int count, size_t *records)
{
    DataBytes d;
    d.raw("BTIL").b(4).w(count);
    for (int t = 0; t < count; t++) {
        TileRec tile{uint8_t(t), uint8_t(t >> 8), {}, {}};
        for (int i = 0; i < t % 3; i++)
            tile.delays.push_back(uint8_t(t + i));
        for (int f = 0; f < t % 4; f++)
            tile.frames.push_back(Frame(uint8_t(t + f), t % 5 == 0 && f == t % 4 - 1));
        PutTile(d, tile);
    }
    *records = d.s.size();
    for (int t = 0; t < count; t++)
        d.fill(64, uint8_t(t * 3));
    d.b(1).b(0).b(1);
    PutEntry(d, {{{1, 2, 3, 4}}, 5, 6});
    d.b(7).b(8).b(9);
    d.w(0);
    return d.s;
}

// Files of hundreds of kilobytes whose last piece read stops at different places past the
// records, from plain files and from the archive: every tile comes out as written, and reading
// goes on right after the records (the solidity, and the bytes after an embedded file).
TEST_F(TileFile, LargeFilesLoadWholeFromFilesAndTheArchive)
{
    const int counts[] = {700, 3000, 4000};
    for (int count : counts) {
        size_t records;
        const std::string file = ManyTilesFile(count, &records);
        fx.root.Write("src/t" + std::to_string(count) + ".til", file);
        fx.root.Write("src/e" + std::to_string(count) + ".bin", "xyz" + file.substr(4) + "tail");
    }
    fx.BuildArchiveFrom("src");
    for (bool archive : {false, true}) {
        if (archive) {
            ASSERT_EQ(OpenPack("game.ypk"), 1);
        }
        for (int count : counts) {
            SCOPED_TRACE(testing::Message() << count << " tiles" << (archive ? " from the archive" : ""));
            const std::string name = "t" + std::to_string(count) + ".til";
            size_t records;
            const std::string file = ManyTilesFile(count, &records);
            if (!archive) {
                fx.Write(name, file);
                fx.Write("e" + std::to_string(count) + ".bin", "xyz" + file.substr(4) + "tail");
            }
            Load_Tiles(name.c_str());
            ASSERT_EQ(Max_Tiles, count);
            for (int t : {0, 1, 3, 5, 7, count / 2, count - 1}) {
                SCOPED_TRACE(t);
                const LevelTile &tile = LevelTiles[t];
                ASSERT_EQ(tile.frame_count, t % 4);
                ASSERT_EQ(tile.delay_count, t % 3);
                if (t % 3) {
                    EXPECT_EQ(tile.delays[t % 3 - 1], uint8_t(t + t % 3 - 1));
                }
                if (t % 4) {
                    EXPECT_EQ(std::string((char *)tile.pixels + 64 * (t % 4 - 1), 64),
                              Frame(uint8_t(t + t % 4 - 1), t % 5 == 0));
                }
                EXPECT_EQ(tile.opaque, t % 4 && t % 5 == 0 ? 0 : 1);
                EXPECT_EQ(tile.solidity[63], uint8_t(t * 3));
            }
            EXPECT_EQ(Tile_Palette[0].tint[2], 9);
            EXPECT_EQ(Saved(), file);

            ASSERT_TRUE(packopen(("e" + std::to_string(count) + ".bin").c_str()));
            packseek(3, SEEK_SET);
            Blankify_Tiles();
            EXPECT_EQ(Load_Tiles_Real(1), 4);
            EXPECT_EQ(packgetc(), 't');
            EXPECT_EQ(packgetc(), 'a');
            packclose();
            EXPECT_EQ(Saved(), file);
        }
    }
}

// A tile is opaque when no pixel of any frame is 0: a 0 at each place of a 16-byte group, in the
// first or the last of three frames, makes it see-through.
TEST_F(TileFile, OpaqueTilesHaveNoTransparentPixelAnywhere)
{
    const int places[] = {0, 15, 16, 31, 32, 47, 48, 63};
    std::vector<TileRec> tiles = {{0, 0, {}, {Frame(1), Frame(2), Frame(3)}}};
    for (int frame : {0, 2})
        for (int place : places) {
            TileRec tile{0, 0, {1}, {Frame(4), Frame(5), Frame(6)}};
            tile.frames[frame][place] = 0;
            tiles.push_back(tile);
        }
    DataBytes d;
    d.raw("BTIL").b(4).w(tiles.size());
    for (const TileRec &t : tiles)
        PutTile(d, t);
    d.fill(tiles.size() * 64, 0).b(0).w(0);
    fx.Write("opaque.til", d.s);
    Load_Tiles("opaque.til");
    ASSERT_EQ(Max_Tiles, tiles.size());
    EXPECT_EQ(LevelTiles[0].opaque, 1);
    for (size_t t = 1; t < tiles.size(); t++)
        EXPECT_EQ(LevelTiles[t].opaque, 0) << t;
}

// Cut inside the first piece, inside a record that crosses into a later piece, right before and
// after the end of the records, and in the solidity read back after them.
TEST_F(TileFile, LargeFilesCutAnywhereLeaveABlankSet)
{
    size_t records;
    const std::string file = ManyTilesFile(4000, &records);
    const size_t cuts[] = {100, 70000, 330000, records - 1, records, records + 10, file.size() - 1};
    for (size_t cut : cuts)
        fx.root.Write("src/c" + std::to_string(cut) + ".til", file.substr(0, cut));
    fx.BuildArchiveFrom("src");
    for (bool archive : {false, true}) {
        if (archive) {
            ASSERT_EQ(OpenPack("game.ypk"), 1);
        }
        for (size_t cut : cuts) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut << (archive ? " in the archive" : ""));
            const std::string name = "c" + std::to_string(cut) + ".til";
            if (!archive)
                fx.Write(name, file.substr(0, cut));
            fx.Write("whole.til", Version4File());
            Load_Tiles("whole.til");
            ASSERT_EQ(Max_Tiles, 3);
            Load_Tiles(name.c_str());
            EXPECT_EQ(LastMessage(), "Bad tile file " + name);
            ExpectBlankSet();
            EXPECT_EQ(Tiles_Shared_Blocks_Held(), 0u);
        }
    }
}

} // namespace
