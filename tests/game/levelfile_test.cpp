#include "base/sys.h"
#include "databytes.h"
#include "fast_paths.h"
#include "files/files.h"
#include "game_fixture.h"
#include "game/datafile.h"
#include "game/game.h"
#include "packfixture.h"
#include "script/script.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

// A way through the map coder or decoder: the start-up choices it takes.
struct MapPath {
    const char *what;
    bool wide, wider;
};

// Runs `run()` once on each of `paths` (the wide steps, and `wider`: the coder's or the decoder's
// choice of compressing 16-bit lanes), whatever this processor would take by itself; a path it
// cannot run is named in a skip. Then puts the start-up choices back.
void OnEveryMapPath(bool &wider, std::initializer_list<MapPath> paths, const std::function<void()> &run)
{
    const bool had_wide = Level_Map_Wide_Steps, had_wider = wider;
    std::vector<Fast_Path> ways;
    for (const MapPath &path : paths)
        ways.push_back({path.what, (!path.wide || SysCpuHasAvx2()) && (!path.wider || SysCpuHasAvx512Words()),
                        [&wider, path] {
                            Level_Map_Wide_Steps = path.wide;
                            wider = path.wider;
                        }});
    On_Each_Fast_Path(ways, run, [&] {
        Level_Map_Wide_Steps = had_wide;
        wider = had_wider;
    });
}

// Runs `load()` once with each map decoder, the plain steps last.
void OnEveryDecoder(const std::function<void()> &load)
{
    OnEveryMapPath(Level_Map_Wider_Steps,
                   {{"32 words by compressed lanes", true, true}, {"wide steps", true, false}, {"plain steps", false, false}},
                   load);
}

class LevelFile : public GameFileTest {
protected:
    void SetUp() override
    {
        GameFileTest::SetUp();
        Blankify_Tiles();
        Blankify_Level();
    }
    std::string Saved() { return SavedBy(Save_Level_Real, "saved.lev"); }
    void Load(const std::string &bytes)
    {
        fx.Write("level.lev", bytes);
        Load_Level("level.lev");
    }
    // Loads the one-plane `file` (in the archive as `packed` too) with and without the wide steps,
    // from a plain file and from the archive: the map comes back equal and saves to the same bytes.
    void ExpectLoadsOnEveryPath(const std::string &file, const char *packed, const std::vector<uint16_t> &map)
    {
        OnEveryDecoder([&] {
            for (bool archive : {false, true}) {
                SCOPED_TRACE(archive ? "archive" : "plain");
                Blankify_Level();
                if (archive) {
                    ASSERT_EQ(OpenPack("game.ypk"), 1);
                    Load_Level(packed);
                    ClosePack();
                } else {
                    Load(file);
                }
                ASSERT_EQ(Num_Tile_Planes, 1);
                EXPECT_TRUE(std::equal(map.begin(), map.end(), Tile_Plane[0].map));
                EXPECT_EQ(Saved(), file);
            }
        });
    }
};

// One plane of each kind with tables, flags and palette offsets set.
void SixKinds()
{
    Free_Tile_Planes();
    for (uint8_t kind = 0; kind < 6; kind++) {
        LE_InsertLayer(kind, 4 + kind, 3 + kind, kind);
        TilePlane &p = Tile_Plane[kind];
        for (uint32_t c = 0; c < p.width * p.height; c++)
            p.map[c] = (uint16_t)((c / 3) * 7 + kind);
        const uint32_t lines = Plane_Scroll_Lines(kind, p.width, p.height);
        if (kind) {
            for (uint32_t l = 0; l < lines; l++) {
                p.line_wrap[l] = (int32_t)(l * 3 + kind);
                p.line_speeds[l] = (uint8_t)(l * 5 + kind);
            }
            p.wrap_count = 2 + kind;
            p.plane_speed = (uint8_t)(130 + kind);
            p.wrap_size = (int32_t)(kind == 3 || kind == 5 ? p.width * p.height : p.width * p.wrap_count);
        }
        p.flags = (uint16_t)(kind == 2 ? 0x8001 : kind);
        p.pal_offset = (uint16_t)(kind * 64);
    }
    Registers[54] = 340;
}

void ExpectSamePlanes(const std::vector<TilePlane> &want_copy)
{
    ASSERT_EQ(Num_Tile_Planes, want_copy.size());
    for (size_t i = 0; i < want_copy.size(); i++) {
        SCOPED_TRACE(i);
        const TilePlane &w = want_copy[i], &p = Tile_Plane[i];
        EXPECT_EQ(p.kind, w.kind);
        ASSERT_EQ(p.width, w.width);
        ASSERT_EQ(p.height, w.height);
        EXPECT_EQ(p.flags, w.flags);
        EXPECT_EQ(p.pal_offset, w.pal_offset);
        EXPECT_EQ(p.wrap_count, w.wrap_count);
        EXPECT_EQ(p.wrap_size, w.wrap_size);
        EXPECT_EQ(p.plane_speed, w.plane_speed);
        EXPECT_EQ(p.effect, -1);
        for (uint32_t c = 0; c < p.width * p.height; c++)
            ASSERT_EQ(p.map[c], w.map[c]) << c;
        for (uint32_t l = 0; l < Plane_Scroll_Lines(p.kind, p.width, p.height); l++) {
            ASSERT_EQ(p.line_wrap[l], w.line_wrap[l]) << l;
            ASSERT_EQ(p.line_speeds[l], w.line_speeds[l]) << l;
        }
    }
}

TEST_F(LevelFile, Version4RoundTripWithEveryKind)
{
    SixKinds();
    const std::string file = Saved();
    EXPECT_EQ(file.substr(file.size() - 2), std::string("\x01\x54", 2)) << "water line 340";
    std::vector<TilePlane> before(Tile_Plane, Tile_Plane + Num_Tile_Planes);
    Tile_Plane = nullptr; // keep the originals to compare with
    Num_Tile_Planes = 0;
    registers[54] = 0;

    Load(file);
    EXPECT_STREQ(levfile, "level.lev");
    ExpectSamePlanes(before);
    EXPECT_EQ(registers[54], 340);
    EXPECT_EQ(Saved(), file);

    Save_Level("again.lev");
    EXPECT_EQ(LastMessage(), "Saved again.lev");
    EXPECT_EQ(ReadFileText(fx.game + "/again.lev"), file);

    // Without the magic, as save states embed it, after other data.
    EXPECT_EQ(EmbeddedBy(Save_Level_Real), "xyz" + file.substr(4));
    Blankify_Level();
    ASSERT_TRUE(packopen("state.bin"));
    packseek(3, SEEK_SET);
    Load_Level_Real(1);
    packclose();
    ExpectSamePlanes(before);
}

// Maps of runs of 1 to 9 equal tiles, each run's tile unlike the one before.
void FillWithRuns(TilePlane &p, unsigned seed)
{
    const uint64_t cells = (uint64_t)p.width * p.height;
    const std::string pattern = PatternBytes(cells, seed);
    uint16_t tile = 0;
    for (uint64_t at = 0; at < cells;) {
        tile = (uint16_t)((tile + 1 + (uint8_t)pattern[at] % 200) % 30000);
        for (uint32_t n = 1 + (uint8_t)pattern[at] % 9; n && at < cells; n--)
            p.map[at++] = tile;
    }
}

// A level many times the reader's and writer's block (words and runs straddle blocks) reads alike
// from a plain file, an archive entry and the middle of a larger file, plain or archived, and
// reading goes on right after it.
TEST_F(LevelFile, LargeLevelsReadAlikeWhereverTheyLie)
{
    Free_Tile_Planes();
    LE_InsertLayer(0, 400, 300, 0);
    LE_InsertLayer(1, 300, 200, 2);
    FillWithRuns(Tile_Plane[0], 3);
    FillWithRuns(Tile_Plane[1], 4);
    Registers[54] = 340;
    const std::string file = Saved();
    ASSERT_GT(file.size(), 2u * 65536);
    std::vector<TilePlane> before(Tile_Plane, Tile_Plane + Num_Tile_Planes);
    Tile_Plane = nullptr; // keep the originals to compare with
    Num_Tile_Planes = 0;

    const std::string state = "xyz" + file.substr(4) + "tail";
    fx.root.Write("src/packed.lev", file);
    fx.root.Write("src/state.bin", state);
    fx.BuildArchiveFrom("src");
    fx.Write("state.bin", state);

    Load(file);
    ExpectSamePlanes(before);
    EXPECT_EQ(Saved(), file);
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    Blankify_Level();
    Load_Level("packed.lev");
    ExpectSamePlanes(before);
    for (bool archive : {true, false}) {
        SCOPED_TRACE(archive ? "archive" : "plain");
        if (!archive)
            ClosePack();
        Blankify_Level();
        ASSERT_TRUE(packopen("state.bin"));
        packseek(3, SEEK_SET);
        Load_Level_Real(1);
        std::string next;
        for (int i = 0; i < 4; i++)
            next += (char)packgetc();
        EXPECT_EQ(next, "tail");
        packclose();
        ExpectSamePlanes(before);
    }
}

// Maps of plain stretches and runs from 2 up to past the longest, many blocks long, read back alike
// from a plain file and from the archive (runs and plain stretches straddle the blocks).
TEST_F(LevelFile, LongRunsAndPlainStretchesReadBackAlike)
{
    Free_Tile_Planes();
    LE_InsertLayer(0, 1200, 1000, 0);
    TilePlane &p = Tile_Plane[0];
    const uint64_t cells = (uint64_t)p.width * p.height;
    const uint32_t lengths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 100, 200};
    const uint32_t long_lengths[] = {5000, 32769, 32770, 70000};
    uint16_t tile = 0;
    for (uint64_t at = 0, n = 0; at < cells; n++) {
        // Every run length in turn, now and then a long one, with stretches of plain words between.
        for (uint32_t k = 0; k < 1 + n % 23 && at < cells; k++)
            p.map[at++] = tile = (uint16_t)((tile + 1) % 30000);
        tile = (uint16_t)((tile + 1) % 30000);
        const uint32_t run = n % 500 == 499 ? long_lengths[n / 500 % 4] : lengths[n % std::size(lengths)];
        for (uint32_t k = 0; k < run && at < cells; k++)
            p.map[at++] = tile;
    }
    const std::vector<uint16_t> map(p.map, p.map + cells);
    const std::string file = Saved();
    ASSERT_GT(file.size(), 4u * 65536);
    fx.root.Write("src/long.lev", file);
    fx.BuildArchiveFrom("src");

    for (bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "archive" : "plain");
        Blankify_Level();
        if (archive) {
            ASSERT_EQ(OpenPack("game.ypk"), 1);
            Load_Level("long.lev");
        } else {
            Load(file);
        }
        ASSERT_EQ(Num_Tile_Planes, 1);
        EXPECT_TRUE(std::equal(map.begin(), map.end(), Tile_Plane[0].map));
        EXPECT_EQ(Saved(), file);
    }
}

struct RunCase {
    const char *what;
    uint32_t width, height;
    std::vector<uint16_t> map; // row by row; shorter than the plane: the rest repeats the last
    std::string coded;
};

std::string Words(std::initializer_list<uint32_t> bytes)
{
    std::string s;
    for (uint32_t b : bytes)
        s += (char)b;
    return s;
}

TEST_F(LevelFile, MapRunsCodeAndDecode)
{
    std::vector<uint16_t> forty(40, 7);
    forty.push_back(9);
    const RunCase cases[] = {
        {"run of 40", 41, 1, forty, Words({0x80, 0x26, 0, 7, 0, 9})},
        {"run of 2", 3, 1, {5, 5, 6}, Words({0, 5, 0, 5, 0, 6})},
        {"across rows", 3, 2, {1, 2, 3, 3, 3, 4}, Words({0, 1, 0, 2, 0x80, 1, 0, 3, 0, 4})},
        {"longest run", 32770, 1, {1}, Words({0xFF, 0xFF, 0, 1, 0, 1})},
        {"past the longest", 32772, 1, {2}, Words({0xFF, 0xFF, 0, 2, 0x80, 1, 0, 2})},
        {"run of 3", 3, 1, {0x7FFF}, Words({0x80, 1, 0x7F, 0xFF})},
        {"plain words and runs of every length class", 68, 1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 11, 11, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
          12, 12, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 14, 15},
         Words({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0x80, 1, 0, 10, 0, 11, 0, 11,
                0x80, 15, 0, 12, 0x80, 14, 0, 13, 0, 14, 0x80, 18, 0, 15})},
        // A number with the top bit reads as a run header when it stands alone, so a pair of them
        // is coded as a run of two.
        {"top-bit pair", 3, 1, {0x8001, 0x8001, 6}, Words({0x80, 0, 0x80, 1, 0, 6})},
        {"top-bit pair among plain words", 12, 1, {1, 2, 3, 0x9000, 0x9000, 4, 5, 6, 7, 8, 9, 10},
         Words({0, 1, 0, 2, 0, 3, 0x80, 0, 0x90, 0, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10})},
        {"top-bit run of 3", 3, 1, {0xFFFF}, Words({0x80, 1, 0xFF, 0xFF})},
        {"no width", 0, 5, {}, ""},
        {"no height", 5, 0, {}, ""},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.what);
        Free_Tile_Planes();
        LE_InsertLayer(0, (int)c.width, (int)c.height, 0);
        const uint64_t cells = (uint64_t)c.width * c.height;
        for (uint64_t i = 0; i < cells; i++)
            Tile_Plane[0].map[i] = c.map[i < c.map.size() ? i : c.map.size() - 1];
        std::vector<uint16_t> map(Tile_Plane[0].map, Tile_Plane[0].map + cells);
        const std::string file = Saved();
        const size_t head = 4 + 1 + 1 + 1 + 8 + 2;
        ASSERT_GE(file.size(), head + 4);
        EXPECT_EQ(file.substr(head, file.size() - head - 4), c.coded);
        Load(file);
        ASSERT_EQ(Num_Tile_Planes, 1);
        EXPECT_EQ(std::vector<uint16_t>(Tile_Plane[0].map, Tile_Plane[0].map + cells), map);
    }
}

// 1, 2, ... n: plain numbers, no two neighbours equal.
std::vector<uint16_t> Ascending(uint16_t n)
{
    std::vector<uint16_t> numbers(n);
    for (uint16_t i = 0; i < n; i++)
        numbers[i] = uint16_t(i + 1);
    return numbers;
}

// A lone number of 32768 or more has no coding (alone it would read back as a run header): the
// save says it failed and leaves the file it would have replaced as it was; what the coder wrote
// reads as a damaged file, never as a different map.
TEST_F(LevelFile, SaveRefusesALoneTopBitNumber)
{
    struct LoneCase {
        const char *what;
        uint32_t width;
        std::vector<uint16_t> map; // of the second plane; the first is plain
        bool lone = true;
        uint32_t height = 1;
        uint16_t rest = 0; // the cells after `map`
    };
    // The longest run a header holds is 32769 entries: one more leaves a lone number behind it.
    // A plane of 256 x 129 (or 257) cells after 254 or 253 plain numbers holds one block of equal
    // top-bit numbers of the length named.
    const std::vector<uint16_t> plain254 = Ascending(254), plain253 = Ascending(253);
    const LoneCase cases[] = {
        {"among eight plain words", 12, {1, 2, 3, 0x8000, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"at the map's end", 3, {1, 2, 0xFFFF}},
        {"after a run", 5, {4, 4, 4, 0xC000, 4}},
        {"after a longest run (32770)", 256, plain254, true, 129, 0x8001},
        {"a run of two after a longest run (32771)", 256, plain253, false, 129, 0x8001},
        {"two longest runs (65538)", 256, plain254, false, 257, 0x8001},
        {"after two longest runs (65539)", 256, plain253, true, 257, 0x8001},
    };
    for (const LoneCase &c : cases) {
        SCOPED_TRACE(c.what);
        Free_Tile_Planes();
        LE_InsertLayer(0, 20, 1, 0);
        LE_InsertLayer(1, (int)c.width, (int)c.height, 0);
        ASSERT_EQ(Num_Tile_Planes, 2);
        std::fill(Tile_Plane[1].map, Tile_Plane[1].map + c.width * c.height, c.rest);
        std::copy(c.map.begin(), c.map.end(), Tile_Plane[1].map);
        FILE *f = fopen((fx.game + "/cut.lev").c_str(), "wb");
        EXPECT_EQ(Save_Level_Real(0, f), !c.lone);
        fclose(f);
        fx.Write("lone.lev", "THE PREVIOUS LEVEL");
        Save_Level("lone.lev");
        EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
        if (!c.lone) {
            EXPECT_EQ(LastMessage(), "Saved lone.lev");
            continue;
        }
        EXPECT_EQ(LastMessage(), "Can't save lone.lev");
        EXPECT_EQ(ReadFileText(fx.game + "/lone.lev"), "THE PREVIOUS LEVEL");
        Load_Level("cut.lev");
        EXPECT_EQ(LastMessage(), "Bad level file cut.lev");
    }
}

// A save the disk cannot take (here a file size limit) is reported as not saved, and the file it
// would have replaced stays as it was: when the first bytes fail, and when a level's first block
// went out and the next fails.
TEST_F(LevelFile, SaveReportsAFailedWrite)
{
    struct LimitCase {
        const char *what;
        rlim_t limit;
        uint32_t height; // of a plane of 1024 plain words a row (none: the blank level)
    };
    const LimitCase cases[] = {{"at the first bytes", 16, 0}, {"after the first block", DATA_WRITE_BLOCK + 16, 600}};
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.height) {
            Free_Tile_Planes();
            LE_InsertLayer(0, 1024, (int)c.height, 0);
            for (uint32_t i = 0; i < 1024 * c.height; i++)
                Tile_Plane[0].map[i] = (uint16_t)(i % 1000);
        }
        fx.Write("full.lev", "THE PREVIOUS LEVEL");
        fx.Write("full.til", "THE PREVIOUS TILES");
        struct rlimit was;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        void (*const was_signal)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = was;
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Save_Level("full.lev");
        const std::string level = LastMessage();
        Save_Tiles("full.til");
        const std::string tiles = LastMessage();
        setrlimit(RLIMIT_FSIZE, &was);
        signal(SIGXFSZ, was_signal);
        EXPECT_EQ(level, "Can't save full.lev");
        EXPECT_EQ(tiles, c.height ? "Saved full.til" : "Can't save full.til");
        // (Compared whole, not printed: a wrong one may be a megabyte.)
        EXPECT_TRUE(ReadFileText(fx.game + "/full.lev") == "THE PREVIOUS LEVEL");
        EXPECT_EQ(ReadFileText(fx.game + "/full.til") == "THE PREVIOUS TILES", !c.height);
        EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
        // Without the limit the same level saves, past it.
        Save_Level("room.lev");
        EXPECT_EQ(LastMessage(), "Saved room.lev");
        EXPECT_GT(ReadFileText(fx.game + "/room.lev").size(), c.limit);
    }
}

// The writer sends its blocks past the stream's own buffer: bytes the stream held before go first.
TEST_F(LevelFile, BytesAStreamHeldGoBeforeTheLevel)
{
    const std::string level = Saved();
    FILE *f = fopen(fx.root.Sub("held.lev").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("HELD", f);
    EXPECT_TRUE(Save_Level_Real(0, f));
    fputs("AFTER", f);
    fclose(f);
    EXPECT_EQ(ReadFileText(fx.root.Sub("held.lev")), "HELD" + level + "AFTER");
}

// A version-2/3/4 file of one kind-0 plane with the given map words.
std::string OnePlane(int version, uint32_t width, uint32_t height, const std::string &map_words)
{
    DataBytes d;
    d.raw("BLEV").b(version).b(1).b(0).l(width).l(height).w(0).raw(map_words);
    if (version == 4)
        d.w(3);
    d.w(340);
    return d.s;
}

void ExpectBlankLevel()
{
    ASSERT_EQ(Num_Tile_Planes, 3);
    EXPECT_EQ(Tile_Plane[0].kind, 1);
    EXPECT_EQ(Tile_Plane[0].width, 80u);
    EXPECT_EQ(Registers[27], 320);
}

// Maps coded mostly as short runs (the decoder takes four at a time where the processor allows)
// read alike with and without the wide steps, from a plain file and the archive, across blocks and
// up to the map's end; a cut or a last run past the end still fails the load.
TEST_F(LevelFile, ShortRunGroupsDecodeAlikeOnEveryPath)
{
    Free_Tile_Planes();
    LE_InsertLayer(0, 1000, 801, 0);
    TilePlane &p = Tile_Plane[0];
    const uint64_t cells = (uint64_t)p.width * p.height;
    uint16_t tile = 0;
    for (uint64_t at = 0, n = 0; at < cells; n++) {
        // Runs of 3 to 17 (17 is one past what a group takes), now and then a plain word, a run
        // of 300 (a header whose first byte is not 0x80) or a run's tile with its top bit set.
        const uint64_t run = n % 41 == 7 ? 1 : n % 97 == 3 ? 300 : 3 + n % 15;
        tile = (uint16_t)(n % 37 == 5 && run > 2 ? 0x8000 + n % 4096 : (tile + 1) % 30000);
        for (uint64_t k = 0; k < run && at < cells; k++)
            p.map[at++] = tile;
    }
    const std::vector<uint16_t> map(p.map, p.map + cells);
    const std::string file = Saved();
    ASSERT_GT(file.size(), 3u * 65536);
    fx.root.Write("src/groups.lev", file);
    fx.BuildArchiveFrom("src");

    // The last run made longer than the rest of the map, and the file cut inside the map.
    std::string past_end = file;
    const size_t last_run = past_end.size() - 4 - 4;
    ASSERT_EQ((uint8_t)past_end[last_run] & 0x80, 0x80);
    past_end[last_run + 1] = (char)((uint8_t)past_end[last_run + 1] + 1);

    ExpectLoadsOnEveryPath(file, "groups.lev", map);
    OnEveryDecoder([&] {
        for (const std::string &bytes : {past_end, file.substr(0, 65536 + 7), file.substr(0, file.size() - 9)}) {
            SCOPED_TRACE(bytes.size());
            Load(bytes);
            EXPECT_EQ(LastMessage(), "Bad level file level.lev");
            ExpectBlankLevel();
        }
    });
}

// Run lengths in random order: `count` of them from `lowest` to `highest`.
std::vector<uint32_t> RandomRuns(size_t count, uint32_t lowest, uint32_t highest)
{
    std::vector<uint32_t> runs;
    uint32_t random = 12345;
    for (size_t i = 0; i < count; i++) {
        random = random * 1103515245u + 12345u;
        runs.push_back(lowest + (random >> 16) % (highest - lowest + 1));
    }
    return runs;
}

// Makes one plane of width x height whose map is runs with lengths in turn from `runs`, each run's
// tile one past the one before; `top(n, run)` puts the top bit in run n's tile (not in a run the
// map's end cuts short), and a plain word follows every `plain_every`-th run (0: none). Returns the
// map.
std::vector<uint16_t> RunsInTurn(uint32_t width, uint32_t height, const std::vector<uint32_t> &runs,
                                 const std::function<bool(uint64_t n, uint32_t run)> &top, uint32_t plain_every = 0)
{
    Free_Tile_Planes();
    LE_InsertLayer(0, (int)width, (int)height, 0);
    TilePlane &p = Tile_Plane[0];
    const uint64_t cells = (uint64_t)width * height;
    uint16_t tile = 0;
    for (uint64_t at = 0, n = 0; at < cells; n++) {
        const uint32_t run = runs[n % runs.size()];
        tile = (uint16_t)((tile + 1) % 30000);
        const uint16_t high = top(n, run) && at + run <= cells ? 0x8000 : 0;
        for (uint32_t k = 0; k < run && at < cells; k++)
            p.map[at++] = (uint16_t)(high | tile);
        if (plain_every && n % plain_every == plain_every - 1 && at < cells)
            p.map[at++] = tile = (uint16_t)((tile + 1) % 30000);
    }
    return std::vector<uint16_t>(p.map, p.map + cells);
}

// Maps of short runs whose lengths come in turn from a list (`top` in every seventh run puts the
// top bit in its tile; `plain` puts a plain word after every 29th run, moving the headers off their
// 32-byte rhythm) read alike with and without the wide steps: pairs of runs that fill exactly 16
// entries or one more, every length class; a header damaged in the middle fails the load on both.
TEST_F(LevelFile, RunPairsDecodeAlikeOnEveryPath)
{
    struct PairCase {
        const char *what;
        std::vector<uint32_t> runs;
        bool top, plain;
    };
    // Stretches of 15 to 33 plain words (runs of one) between runs: the decoder takes 16 at a time.
    // 200 entries a turn, so the map ends with a run (a header made longer then passes its end).
    std::vector<uint32_t> stretches;
    for (uint32_t words : {15, 16, 17, 31, 32, 33}) {
        stretches.insert(stretches.end(), words, 1);
        stretches.insert(stretches.end(), {3, 4 + words % 3});
    }
    stretches.push_back(8);
    // Every order of four runs of 3 to 8, then runs of 16 to a turn of 30,000 entries.
    std::vector<uint32_t> every_four;
    for (uint32_t n = 0; n < 6 * 6 * 6 * 6; n++)
        every_four.insert(every_four.end(), {3 + n % 6, 3 + n / 6 % 6, 3 + n / 36 % 6, 3 + n / 216});
    every_four.insert(every_four.end(), 93, 16);
    const PairCase cases[] = {
        {"runs of 3 to 6", {3, 4, 5, 6}, false, false},
        {"plain stretches between runs", stretches, false, false},
        {"runs of 3 to 6 among plain words", {3, 4, 5, 6}, true, true},
        {"pairs filling 16", {8, 8, 3, 13, 13, 3, 14, 2, 2, 14}, true, false},
        {"pairs of 17 and more", {9, 8, 16, 4, 3, 14}, false, true},
        {"runs of 2 with the top bit", {2}, true, false},
        {"runs of 16", {16}, false, false},
        {"every length of 2 to 17", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, true, true},
        // Four runs of up to 8 go out as one store: every order of four, and a run of 9 among them.
        {"runs of 3 to 8 in every order of four", every_four, false, false},
        {"runs of 3 to 8 in every order of four, some among plain words", every_four, true, true},
        {"runs of 3 to 9 in random order", RandomRuns(997, 3, 9), true, false},
    };
    for (const PairCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A run of 2 is coded with a header only when its tile has the top bit.
        const std::vector<uint16_t> map = RunsInTurn(
            1000, 90, c.runs, [&](uint64_t n, uint32_t run) { return run == 2 || (c.top && n % 7 == 3); },
            c.plain ? 29 : 0);
        const std::string file = Saved();
        // A header in the middle made one entry longer (the last run passes the map's end), or
        // made two plain words (the map takes the bytes after it and the file ends too soon).
        const size_t head = 4 + 1 + 1 + 1 + 8 + 2;
        size_t middle = head + (file.size() - head) / 2 / 4 * 4;
        while ((uint8_t)file[middle] != 0x80 || (uint8_t)file[middle - 4] != 0x80)
            middle += 2;
        std::string longer = file, plain = file;
        longer[middle + 1] = (char)((uint8_t)longer[middle + 1] + 1);
        plain[middle] = 0;

        OnEveryDecoder([&] {
            Blankify_Level();
            Load(file);
            ASSERT_EQ(Num_Tile_Planes, 1);
            EXPECT_TRUE(std::equal(map.begin(), map.end(), Tile_Plane[0].map));
            for (const std::string &bytes : {longer, plain}) {
                Load(bytes);
                EXPECT_EQ(LastMessage(), "Bad level file level.lev");
                ExpectBlankLevel();
            }
        });
    }
}

// The map coders this processor has, the run-by-run one last: `save()` once with each, the bytes
// of every one.
std::vector<std::string> SavedByEveryCoder(const std::function<std::string()> &save)
{
    std::vector<std::string> saved;
    OnEveryMapPath(Level_Map_Wider_Coding,
                   {{"64 entries by compressed lanes", true, true},
                    {"64 entries by bit scans", true, false},
                    {"run by run", false, false}},
                   [&] { saved.push_back(save()); });
    return saved;
}

// Maps that mix the shapes a coder and a decoder take apart: lone cells among runs of 1 to 16,
// runs of 3 to 6 in random order, literal stretches between runs (short and long ones). Both
// coders write the same bytes; they load back equal with and without the wide steps, from a plain
// file and from the archive, and save again to the same bytes.
TEST_F(LevelFile, MixedRunMapsRoundTripOnEveryPath)
{
    struct MixedCase {
        const char *what;
        std::vector<uint32_t> runs;
        bool top; // every fifth run of two or more has the top bit in its tile
    };
    // Stretches of plain words of random lengths, each followed by a run of random length.
    const auto stretches = [](uint32_t most_words, uint32_t longest_run) {
        std::vector<uint32_t> runs;
        const std::vector<uint32_t> words = RandomRuns(300, 1, most_words), between = RandomRuns(300, 2, longest_run);
        for (size_t i = 0; i < words.size(); i++) {
            runs.insert(runs.end(), words[i], 1);
            runs.push_back(between[i]);
        }
        return runs;
    };
    const MixedCase cases[] = {
        {"lone cells among runs of 1 to 16", RandomRuns(997, 1, 16), false},
        {"lone cells among runs of 1 to 16, some with the top bit", RandomRuns(997, 1, 16), true},
        {"runs of 3 to 6 in random order", RandomRuns(997, 3, 6), false},
        {"literal stretches between runs", stretches(40, 16), true},
        // Stretches past 64 words and runs past 16 entries: the decoder of plain stretches hands
        // over at both, and at a tile with the top bit right after a stretch.
        {"long stretches between runs of 2 to 40", stretches(100, 40), true},
    };
    for (const MixedCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint16_t> map = RunsInTurn(
            1000, 300, c.runs, [&](uint64_t n, uint32_t run) { return c.top && run >= 2 && n % 5 == 0; });
        const std::vector<std::string> saved = SavedByEveryCoder([&] { return Saved(); });
        for (const std::string &bytes : saved)
            EXPECT_EQ(bytes, saved.back());
        const std::string &file = saved[0];
        fx.root.Write("src/mixed.lev", file);
        fx.BuildArchiveFrom("src");
        ExpectLoadsOnEveryPath(file, "mixed.lev", map);
    }
}

// Maps whose words come to lie in every place of the 32-word windows the decoder takes where the
// processor compresses 16-bit lanes (a turn of the run list is an odd number of words): a header
// in a window's last word (its tile in the next window), tiles with the top bit there and in the
// middle of a window (the window goes to the other decoders at that word), runs of 17 and the
// longest run, windows of plain words only or of a few runs each, windows of the most entries up
// to the map's end, and cell counts that are a multiple of nothing; and windows of the AVX2-only
// decoder of few runs (stretches of words) and of many (a store per word, made some windows later)
// in turn, so that a stretch follows stores still to be made. Every decoder gives the same map,
// from a plain file and from the archive.
TEST_F(LevelFile, WindowDecoderEdgesLoadAlikeOnEveryPath)
{
    struct WindowCase {
        const char *what;
        std::vector<uint32_t> runs;
        uint32_t width, height;
        // Every `top`-th run of two or more has the top bit in its tile (0: none), a tile that would
        // read as a run of 2 to 16 if it were taken for a header.
        uint32_t top = 0;
    };
    std::vector<uint32_t> plain_windows(33, 1);
    plain_windows.push_back(5);
    plain_windows.insert(plain_windows.end(), 64, 1);
    plain_windows.push_back(3);
    plain_windows.insert(plain_windows.end(), 32, 1);
    plain_windows.push_back(16);
    // Runs among plain words (turns of 47 and 27 words) after five runs in a row, which hand the
    // map to the window decoder: windows of one or two runs, then of three or four (those go out as
    // stretches of words with every count of runs, these as 28 runs).
    std::vector<uint32_t> one_run = {3, 3, 3, 3, 3}, few_runs = one_run;
    one_run.insert(one_run.end(), 12, 1);
    one_run.push_back(5);
    one_run.insert(one_run.end(), 21, 1);
    one_run.push_back(16);
    few_runs.insert(few_runs.end(), 6, 1);
    few_runs.push_back(3);
    few_runs.insert(few_runs.end(), 7, 1);
    few_runs.push_back(16);
    // Windows of sixteen runs of 16 (the most a window makes) behind a lone cell that keeps the
    // short-run decoder away, the last run ending on the map's end.
    std::vector<uint32_t> longest_output(14, 16);
    longest_output.insert(longest_output.begin(), 1);
    // After five runs in a row (the hand-over again): windows of plain words and none to four runs
    // (stretches of 30, 31 and 33 words, so headers come to lie in every place, the last word too),
    // and of three runs of 16 and 26 plain words (more entries than two stores hold).
    std::vector<uint32_t> literal_windows = {3, 3, 3, 3, 3}, three_longest = literal_windows;
    for (uint32_t runs = 0; runs <= 4; runs++) {
        literal_windows.insert(literal_windows.end(), 30 - 2 * runs + (runs & 1), 1);
        for (uint32_t k = 0; k < runs; k++)
            literal_windows.push_back(3 + (5 * k + 13 * runs) % 14);
    }
    three_longest.insert(three_longest.end(), 26, 1);
    three_longest.insert(three_longest.end(), {16, 16, 16});
    // Five runs among four lone cells (14 words), then 29 plain words and a run (45 words a turn):
    // 32-word windows of more than three runs and of fewer come in turn, with headers in every
    // place; and the same with runs of 16 (the most entries a word makes).
    std::vector<uint32_t> many_and_few = {3, 1, 4, 1, 5, 1, 6, 1, 7}, many_and_few_longest = {16, 1, 16, 1, 16, 1, 16, 1, 16};
    for (std::vector<uint32_t> *turn : {&many_and_few, &many_and_few_longest}) {
        turn->insert(turn->end(), 29, 1);
        turn->push_back(turn == &many_and_few ? 9 : 16);
    }
    const WindowCase cases[] = {
        {"headers in every place", {3, 1, 4, 1, 5, 1, 6, 1, 1, 7}, 997, 91},
        {"tiles with the top bit in every place", {3, 4, 1, 5, 6, 1, 1}, 997, 91, 23},
        {"top-bit tiles before lone cells", {4, 1, 3, 1, 5, 1, 2, 1, 6, 1, 1, 7, 1, 3, 1, 1, 4, 1, 5, 1, 16, 1, 1}, 997, 91, 23},
        {"runs of 17 among short runs", {3, 17, 1, 4, 2, 1, 16, 1}, 601, 77},
        {"the longest run among short runs", {3, 1, 16, 4, 32769, 5, 1, 2, 6}, 1003, 97},
        {"windows of plain words only", plain_windows, 997, 91, 3},
        {"one or two runs a window", one_run, 97, 61},
        {"three or four runs a window", few_runs, 97, 61},
        {"literal windows of none to four runs", literal_windows, 997, 91},
        {"three runs of 16 among plain words", three_longest, 997, 91},
        {"windows of the most entries, up to the map's end", longest_output, 15, 300},
        {"a map of 16-entry turns ending with a whole run", {3, 13}, 64, 50},
        {"a small map", {2, 3, 1, 16, 1}, 37, 11, 2},
        // Six to eight runs in every 18 words, most of them lone cells and runs of two.
        {"eight-word windows of six to eight runs", {1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 4, 2, 2, 1, 5}, 997, 91},
        {"windows of many and of few runs in turn", many_and_few, 997, 91},
        {"windows of many and of few runs in turn, top-bit tiles among them", many_and_few, 997, 91, 7},
        {"windows of many and of few runs of 16 in turn, up to the map's end", many_and_few_longest, 613, 7},
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> map = RunsInTurn(
            c.width, c.height, c.runs, [&](uint64_t n, uint32_t run) { return c.top && run >= 2 && n % c.top == 0; });
        for (size_t k = 0; k < map.size(); k++)
            if (map[k] & 0x8000)
                Tile_Plane[0].map[k] = map[k] = (uint16_t)(0x8000 | map[k] % 15);
        const std::string file = Saved();
        fx.root.Write("src/windows.lev", file);
        fx.BuildArchiveFrom("src");
        ExpectLoadsOnEveryPath(file, "windows.lev", map);
    }
}

// Runs whose length takes both bytes of the header (its first byte past 0x80, and a second byte of
// 0 to 13, as a run of 16 has: 258 to 271, 514 to 527 and so on), first in the map and after 64
// plain words, each followed by 64 plain words or more (what the window decoders need to take
// them), and their neighbours: every decoder reads the run whole.
TEST_F(LevelFile, RunsOfTwoLengthBytesLoadAlikeOnEveryPath)
{
    std::vector<uint32_t> lengths = {16, 17, 257, 272, 513, 528, 1041};
    for (uint32_t high = 1; high <= 4; high++)
        for (uint32_t low = 2; low <= 15; low++)
            lengths.push_back(256 * high + low);
    std::vector<std::vector<uint16_t>> maps;
    std::vector<std::string> files;
    for (uint32_t n : lengths) {
        std::vector<uint32_t> runs = {n};
        runs.insert(runs.end(), 64, 1);
        runs.push_back(n);
        runs.insert(runs.end(), 100, 1);
        maps.push_back(RunsInTurn(2 * n + 164, 1, runs, [](uint64_t, uint32_t) { return false; }));
        files.push_back(Saved());
        fx.root.Write("src/" + std::to_string(n) + ".lev", files.back());
    }
    fx.BuildArchiveFrom("src");
    for (size_t k = 0; k < lengths.size(); k++) {
        SCOPED_TRACE(lengths[k]);
        ExpectLoadsOnEveryPath(files[k], (std::to_string(lengths[k]) + ".lev").c_str(), maps[k]);
    }
}

// Every run length from 1 to 1100 (every value of the length's low byte, and its first four
// carries), each before a plain stretch long enough for the window decoders and a few short runs;
// and random maps of runs up to 1100 long, short runs and plain stretches, some tiles with the top
// bit: every coder writes the bytes of the run-by-run one, and every decoder reads them back as the
// map, from a plain file and from the archive.
TEST_F(LevelFile, EveryRunLengthCodesAndLoadsAlikeOnEveryPath)
{
    struct LengthCase {
        std::string what;
        std::vector<uint32_t> runs;
        uint32_t top; // every top-th run of two or more has the top bit in its tile (0: none)
    };
    std::vector<LengthCase> cases(1);
    cases[0].what = "every length to 1100";
    for (uint32_t n = 1; n <= 1100; n++) {
        cases[0].runs.push_back(n);
        cases[0].runs.insert(cases[0].runs.end(), 64 + n % 5, 1);
        cases[0].runs.insert(cases[0].runs.end(), {3, 16, 2, 1 + n % 17});
    }
    cases[0].top = 0;
    uint32_t random = 2024;
    const auto below = [&](uint32_t n) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % n;
    };
    for (int round = 0, rounds = Test_Rounds(6); round < rounds; round++) {
        LengthCase c{"random map " + std::to_string(round), {}, 3 + (uint32_t)round % 5};
        for (uint64_t cells = 0; cells < 150000;) {
            const uint32_t shape = below(4);
            const uint32_t run = shape == 0 ? 1 + below(1100) : shape == 1 ? 2 + below(15) : 1;
            const uint32_t count = shape == 2 ? 1 + below(100) : 1;
            c.runs.insert(c.runs.end(), count, run);
            cells += (uint64_t)run * count;
        }
        cases.push_back(std::move(c));
    }
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t total = 0;
        for (uint32_t run : c.runs)
            total += run;
        const std::vector<uint16_t> map = RunsInTurn(
            1000, (uint32_t)(total / 1000 + 1), c.runs,
            [&](uint64_t n, uint32_t run) { return c.top && run >= 2 && n % c.top == 0; });
        const std::vector<std::string> saved = SavedByEveryCoder([&] { return Saved(); });
        for (const std::string &bytes : saved)
            EXPECT_EQ(bytes, saved.back());
        fx.root.Write("src/lengths.lev", saved.back());
        fx.BuildArchiveFrom("src");
        ExpectLoadsOnEveryPath(saved.back(), "lengths.lev", map);
    }
}

// The map coder that takes 64 entries at a time (where the processor allows) writes the same bytes
// as the one that goes run by run: runs ending on and across a window's edges and the edges of its
// groups of eight, runs of one and two among eight plain words, top-bit runs of two, long runs,
// maps of one window or none; a lone top-bit number deep in the map stops both at the same byte.
// Run lengths come in turn from the list; every `top`-th run of two or more (none for 0) has the
// top bit in its tile.
TEST_F(LevelFile, WideAndStepCodersWriteTheSameBytes)
{
    struct CoderCase {
        const char *what;
        std::vector<uint32_t> runs;
        uint32_t top;
        bool lone; // a lone top-bit number near the middle
        uint32_t height = 90; // of `width` entries each
        uint32_t width = 700;
    };
    // 64 entries a turn, so the windows see the same places each turn: runs that end on the last
    // entry of a group of eight and on the first (a header and its tile in different groups), a
    // header first in its group, a group with nothing kept, a run ending on a window's last entry.
    const std::vector<uint32_t> group_edges = {9, 8, 7, 1, 2, 13, 3, 21};
    std::vector<uint32_t> group_edges_moving = group_edges;
    group_edges_moving.push_back(1);
    const std::vector<uint32_t> plain_and_twos = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1,
                                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2};
    const CoderCase cases[] = {
        {"plain words with runs of two", plain_and_twos, 0, false},
        {"plain words with top-bit pairs", plain_and_twos, 2, false},
        {"runs about a window long", {63, 1, 64, 2, 65, 3, 127, 128, 129, 1, 1, 62}, 0, false},
        {"short runs", {3, 4, 5, 6, 7, 2, 1, 16, 1, 1}, 5, false},
        {"runs of three or more", {3, 4, 5, 6, 30, 3, 100, 3, 61, 3}, 0, false},
        {"runs of three to six, now and then with the top bit", {3, 4, 5, 6}, 9, false},
        // 65 entries a turn: the run of two comes to lie across every window edge.
        {"a run of two among longer ones", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, false},
        {"long runs", {1, 40000, 2, 32769, 32770, 5}, 0, false},
        {"short runs with a lone top-bit number", {3, 4, 5, 6, 7, 2, 1, 16, 1, 1}, 5, true},
        {"plain words with a lone top-bit number", plain_and_twos, 0, true},
        {"lone cells among runs of 1 to 16 with a lone top-bit number", RandomRuns(997, 1, 16), 0, true},
        // Longer than the writer's block: the coding goes on across its end.
        {"plain words with top-bit pairs, over a megabyte", plain_and_twos, 2, false, 800},
        {"runs ending on the edges of groups of eight", group_edges, 0, false},
        // 65 entries a turn: the same runs on every place of a window, across its edges, now and
        // then with the top bit (the windows hand over before it and take up again after it).
        {"runs moving across groups and windows", group_edges_moving, 7, false},
        {"runs of 1 to 130 in random order", RandomRuns(997, 1, 130), 0, false},
        // 256 entries a turn, four windows: the longest run a window can end (from just after a
        // window's first entry to the next one's last), and a run from just after a window's first
        // entry to the next one's first (its header the window's last word).
        {"runs of 127 and 64 after a window's first entry", {1, 127, 1, 64, 63}, 0, false, 90, 512},
        {"runs of 1 to 130 with a lone top-bit number", RandomRuns(997, 1, 130), 11, true},
        // Maps of one window or none: the step coder takes the last 128 entries or fewer.
        {"a map of 128 entries", group_edges, 0, false, 1, 128},
        {"a map of 129 entries", group_edges, 0, false, 1, 129},
        {"a map of 200 entries", group_edges_moving, 3, false, 1, 200},
    };
    for (const CoderCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> map =
            RunsInTurn(c.width, c.height, c.runs, [&](uint64_t n, uint32_t run) { return c.top && run >= 2 && n % c.top == 0; });
        TilePlane &p = Tile_Plane[0];
        const uint64_t cells = map.size();
        if (c.lone) {
            uint16_t &lone = p.map[cells / 2];
            lone = (uint16_t)(0x8000 | (p.map[cells / 2 - 1] + p.map[cells / 2 + 1]) % 0x7FFF);
            ASSERT_TRUE(lone != p.map[cells / 2 - 1] && lone != p.map[cells / 2 + 1]);
            map[cells / 2] = lone;
        }
        // The wide coders where the processor has them (elsewhere every run takes the steps).
        const std::vector<std::string> saved = SavedByEveryCoder([&] {
            FILE *f = fopen(fx.root.Sub("real.lev").c_str(), "wb");
            EXPECT_EQ(Save_Level_Real(0, f), !c.lone);
            fclose(f);
            // A save agrees with the coder; one it refuses leaves the file before and nothing else.
            fx.Write("coded.lev", "THE PREVIOUS LEVEL");
            Save_Level("coded.lev");
            EXPECT_EQ(LastMessage(), c.lone ? "Can't save coded.lev" : "Saved coded.lev");
            EXPECT_EQ(ReadFileText(fx.game + "/coded.lev") == "THE PREVIOUS LEVEL", c.lone);
            EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
            return Saved();
        });
        for (const std::string &bytes : saved)
            EXPECT_EQ(bytes, saved.back());
        EXPECT_TRUE(c.height < 800 || saved[0].size() > DATA_WRITE_BLOCK);
        if (c.lone)
            continue;
        Load(saved[0]);
        ASSERT_EQ(Num_Tile_Planes, 1);
        EXPECT_TRUE(std::equal(map.begin(), map.end(), Tile_Plane[0].map));
    }
}

TEST_F(LevelFile, DamagedFilesLeaveTheBlankLevel)
{
    SixKinds();
    const std::string full = Saved();
    for (size_t cut = 0; cut < full.size(); cut += (cut < 30 ? 1 : 7)) {
        SCOPED_TRACE(cut);
        Load(full.substr(0, cut));
        EXPECT_EQ(LastMessage(), "Bad level file level.lev");
        ExpectBlankLevel();
    }
    const std::string damaged[] = {
        OnePlane(3, 2, 2, Words({0x80, 3, 0, 1})),          // a run of 5 in 4 cells
        OnePlane(3, 2, 2, Words({0, 1, 0x80, 2, 0, 1})),    // a run of 4 after one cell of 4
        OnePlane(3, 0x10000, 1, Words({0xFF, 0xFF, 0, 1})), // too wide
        OnePlane(2, 0xFFFFFFFF, 0xFFFFFFFF, ""),            // sizes that wrap in 32 bits
        OnePlane(4, 4096, 4096, std::string(4096 * 4096 / 32769 * 4 + 8, 0)),
        DataBytes().raw("BLEV").b(2).b(1).b(6).l(1).l(1).w(0).w(0).w(0).s, // kind 6
        DataBytes().raw("BLEV").b(4).b(200).b(0).l(1000).l(1000).s,
        // A run past the end with plenty of file after it.
        OnePlane(3, 64, 1, std::string(32, 1) + Words({0x80, 0x3F, 0, 1}) + std::string(32, 0)),
    };
    for (const std::string &bytes : damaged) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 24)));
        SixKinds();
        Load(bytes);
        EXPECT_EQ(LastMessage(), "Bad level file level.lev");
        ExpectBlankLevel();
    }
    // A run that ends exactly at the map's end is fine.
    Load(OnePlane(4, 2, 2, Words({0, 1, 0x80, 1, 0, 2})));
    ASSERT_EQ(Num_Tile_Planes, 1);
    EXPECT_EQ(Tile_Plane[0].map[3], 2);
    EXPECT_EQ(Tile_Plane[0].pal_offset, 3);
}

TEST_F(LevelFile, Version2ReportsTileNumbersBeyondTheSetAndKeepsThem)
{
    Resize_Tile_Array(10);
    MessageStrings[MESSAGE_LINES - 3][0] = 0;
    Load(OnePlane(2, 3, 1, Words({0, 9, 0, 10, 0xFF, 0xFF})));
    ASSERT_EQ(Num_Tile_Planes, 1);
    EXPECT_EQ(Tile_Plane[0].map[0], 9);
    EXPECT_EQ(Tile_Plane[0].map[1], 10);
    EXPECT_EQ(Tile_Plane[0].map[2], 0xFFFF);
    EXPECT_EQ(Tile_Plane[0].pal_offset, 0);
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "BAD TILE FOUND WHILE LOADING LAYOUT");
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 2], "BAD TILE FOUND WHILE LOADING LAYOUT");
    EXPECT_STRNE(MessageStrings[MESSAGE_LINES - 3], "BAD TILE FOUND WHILE LOADING LAYOUT");
}

TEST_F(LevelFile, BoundsFollowTheWidestAndTallestFlatPlane)
{
    struct PlaneSize {
        uint8_t kind;
        uint32_t width, height;
    };
    const std::vector<PlaneSize> planes = {{0, 100, 30}, {2, 500, 500}, {0, 200, 20}, {0, 200, 40}};
    DataBytes d;
    d.raw("BLEV").b(4).b(planes.size());
    for (const PlaneSize &p : planes) {
        d.b(p.kind).l(p.width).l(p.height);
        if (p.kind == 2)
            d.fill(p.height * 3, 0).w(0).b(0);
        d.w(0);
        // One run per row: the longest run (32769) is longer than any row here.
        for (uint32_t r = 0; r < p.height; r++)
            d.b(0x80 | ((p.width - 2) >> 8)).b(p.width - 2).w(1);
        d.w(0);
    }
    d.w(100);
    for (int reg = 17; reg <= 38; reg++)
        registers[reg] = 5;
    Load(d.s);
    ASSERT_EQ(Num_Tile_Planes, 4);
    EXPECT_EQ(registers[17], 0);
    EXPECT_EQ(registers[18], 0);
    for (int reg = 23; reg <= 26; reg++)
        EXPECT_EQ(registers[reg], 0);
    for (int reg : {27, 28, 35, 36})
        EXPECT_EQ(registers[reg], 1600);
    for (int reg : {29, 30, 37, 38})
        EXPECT_EQ(registers[reg], 320);
    for (int reg = 31; reg <= 34; reg++)
        EXPECT_EQ(registers[reg], 0);
    EXPECT_EQ(registers[54], 100);

    // An unknown version makes no planes and no bounds, and says nothing.
    const std::string before = LastMessage();
    Load(DataBytes().raw("BLEV").b(5).fill(20, 1).s);
    EXPECT_EQ(Num_Tile_Planes, 0);
    EXPECT_EQ(registers[27], 0);
    EXPECT_EQ(registers[29], 0);
    EXPECT_EQ(LastMessage(), before);
}

TEST_F(LevelFile, BlankLevelAndMissingFile)
{
    SixKinds();
    for (int reg = 17; reg <= 54; reg++)
        registers[reg] = -7;
    Load_Level("missing%d.lev");
    EXPECT_EQ(LastMessage(), "Can't open missing%d.lev");
    ASSERT_EQ(Num_Tile_Planes, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Tile_Plane[i].width, 80u);
        EXPECT_EQ(Tile_Plane[i].height, 60u);
        EXPECT_EQ(Tile_Plane[i].kind, i == 0 ? 1 : 0);
        EXPECT_EQ(Tile_Plane[i].flags, i == 0 ? 1 : 0);
    }
    struct RegValue {
        int reg;
        int32_t value;
    };
    const RegValue values[] = {
        {54, 340}, {17, 0},   {18, 0},   {23, 0},   {26, 0},   {27, 320}, {28, 320}, {29, 200},
        {30, 200}, {31, 0},   {34, 0},   {35, 320}, {36, 320}, {37, 200}, {38, 200}, {39, 0},
        {46, 0},   {47, 320}, {48, 320}, {49, 200}, {50, 200}, {51, -7},  {19, -7},
    };
    for (const RegValue &v : values)
        EXPECT_EQ(registers[v.reg], v.value) << "register " << v.reg;
}

TEST_F(LevelFile, SaveWritesOnlyInsideTheGameFolder)
{
    Save_Level("../out.lev");
    EXPECT_EQ(LastMessage(), "Can't save ../out.lev");
    EXPECT_FALSE(std::filesystem::exists(fx.root.path + "/out.lev"));
    Save_Level("/in.lev");
    EXPECT_EQ(LastMessage(), "Saved /in.lev");
    EXPECT_EQ(ReadFileText(fx.game + "/in.lev").substr(0, 5), std::string("BLEV\x04", 5));
}

// Legacy numbers: hi * 254 + lo.
DataBytes &N(DataBytes &d, uint32_t v)
{
    return d.b(v / 254).b(v % 254);
}

// A stored map, column by column, with cell (c, r) = base + c * 10 + r.
void ColumnMap(DataBytes &d, uint32_t width, uint32_t height, uint32_t base)
{
    N(d, width);
    N(d, height);
    for (uint32_t c = 0; c < width; c++)
        for (uint32_t r = 0; r < height; r++)
            N(d, base + c * 10 + r);
}

// Rows of a 30 x 10 background: speeds 12, 30, 0, then 24; repeats 30, 31, ...
void BackgroundRows(DataBytes &d, uint8_t vertical, uint32_t wrap)
{
    for (int r = 0; r < 10; r++) {
        d.b(r == 0 ? 12 : r == 1 ? 30 : r == 2 ? 0 : 24);
        N(d, 30 + r);
    }
    d.b(vertical);
    N(d, wrap);
}

void ExpectBackground(const TilePlane &p, uint32_t base, int32_t wrap_count)
{
    EXPECT_EQ(p.kind, 2);
    ASSERT_EQ(p.width, 41u);
    ASSERT_EQ(p.height, 26u);
    for (uint32_t r = 0; r < 26; r++)
        for (uint32_t c = 0; c < 41; c++)
            ASSERT_EQ(p.map[c + 41 * r], c < 30 && r < 10 ? base + c * 10 + r : 0) << c << "," << r;
    EXPECT_EQ(p.line_speeds[0], 32);
    EXPECT_EQ(p.line_speeds[1], 144);
    EXPECT_EQ(p.line_speeds[2], 0);
    EXPECT_EQ(p.line_speeds[3], 64);
    for (int r = 0; r < 10; r++)
        EXPECT_EQ(p.line_wrap[r], 30 + r);
    for (int r = 10; r < 26; r++) {
        EXPECT_EQ(p.line_speeds[r], 6);
        EXPECT_EQ(p.line_wrap[r], 41);
    }
    EXPECT_EQ(p.plane_speed, 32);
    EXPECT_EQ(p.wrap_count, wrap_count);
    EXPECT_EQ(p.wrap_size, 41 * wrap_count);
    EXPECT_EQ(p.plane_offset, 0);
    EXPECT_EQ(p.flags, 0);
}

// The level plane 3 x 2 (one extra row) and a 5 x 5 foreground clipped to 3 x 3.
void ExpectLevelAndForeground(const TilePlane &level, const TilePlane &fore)
{
    EXPECT_EQ(level.kind, 0);
    ASSERT_EQ(level.width, 3u);
    ASSERT_EQ(level.height, 3u);
    EXPECT_EQ(level.map[0], 264);
    EXPECT_EQ(level.map[1 + 3], 264 + 11);
    EXPECT_EQ(level.map[2 + 3], 264 + 21);
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(level.map[c + 6], 0) << "extra row";
    EXPECT_EQ(level.wrap_size, 6);
    EXPECT_EQ(level.line_wrap[0], 3);
    EXPECT_EQ(level.line_speeds[0], 0);
    ASSERT_EQ(fore.width, 3u);
    ASSERT_EQ(fore.height, 3u);
    for (uint32_t r = 0; r < 3; r++)
        for (uint32_t c = 0; c < 3; c++)
            EXPECT_EQ(fore.map[c + 3 * r], 500 + c * 10 + r);
    EXPECT_EQ(fore.wrap_size, 6);
    EXPECT_EQ(Registers[54], 1000);
    EXPECT_EQ(Registers[27], 24);
    EXPECT_EQ(Registers[29], 24);
}

TEST_F(LevelFile, VersionZeroWithAndWithoutHeader)
{
    for (bool header : {false, true}) {
        SCOPED_TRACE(header ? "BLEV 0" : "headerless");
        DataBytes d;
        if (header)
            d.raw("BLEV").b(0);
        ColumnMap(d, 3, 2, 264);
        ColumnMap(d, 30, 10, 1000);
        ColumnMap(d, 5, 5, 500);
        N(d, 1000);
        BackgroundRows(d, 2, 0);
        Load(d.s);
        ASSERT_EQ(Num_Tile_Planes, 3);
        ExpectBackground(Tile_Plane[0], 1000, 26);
        ExpectLevelAndForeground(Tile_Plane[1], Tile_Plane[2]);
        EXPECT_EQ(d.s.substr(header ? 9 : 4, 2), std::string("\x01\x0A", 2)) << "264 as 1, 10";
    }
}

TEST_F(LevelFile, Versions1And255ShareTheirLayout)
{
    for (uint8_t version : {1, 255}) {
        SCOPED_TRACE(int(version));
        DataBytes d;
        d.raw("BLEV").b(version);
        ColumnMap(d, 30, 10, 1000);
        BackgroundRows(d, 2, 0);
        ColumnMap(d, 30, 10, 2000);
        BackgroundRows(d, 2, 7);
        ColumnMap(d, 3, 2, 264);
        ColumnMap(d, 5, 5, 500);
        N(d, 1000);
        Load(d.s);
        ASSERT_EQ(Num_Tile_Planes, 4);
        ExpectBackground(Tile_Plane[0], 1000, 24);
        ExpectBackground(Tile_Plane[1], 2000, 7);
        ExpectLevelAndForeground(Tile_Plane[2], Tile_Plane[3]);
    }
}

} // namespace
