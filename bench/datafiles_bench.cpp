// Level and tile files of a large game, loaded and saved by the engine next to read() and write()
// of the same bytes in the same run: the loaders' distance from the disk. Each repetition does the
// engine's load (or save) and the plain system call once; the counters give both times and the
// ratio (engine / system call) by wall clock and by thread CPU time, the aggregates their median.
#include "base/base.h"
#include "base/sys.h"
#include "databytes.h"
#include "files/files.h"
#include "game/datafile.h"
#include "game/game.h"
#include "packbuild.h"
#include "script/script.h"
#include "testsupport.h"
#include "syscompare.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One plane of 4096 x 4094 tiles where no two neighbours are equal: every map word is stored as
// it is (33.5 MB, near the most cells a level may hold).
std::string PlaneWithoutRuns()
{
    constexpr uint32_t WIDTH = 4096, HEIGHT = 4094;
    DataBytes d;
    d.s.reserve(size_t(WIDTH) * HEIGHT * 2 + 64);
    d.raw("BLEV").b(4).b(1);
    d.b(0).l(WIDTH).l(HEIGHT).w(0);
    for (uint32_t i = 0; i < WIDTH * HEIGHT; i++)
        d.w(i % 1000);
    d.w(0).w(340);
    return d.s;
}

// Four planes of 2048 x 1024 tiles coded as short runs of 3 to 6 equal tiles (7.5 MB); two of
// them scroll (a line table each).
std::string PlanesOfShortRuns()
{
    constexpr uint32_t WIDTH = 2048, HEIGHT = 1024;
    DataBytes d;
    d.raw("BLEV").b(4).b(4);
    for (uint8_t kind : {2, 0, 0, 1}) {
        d.b(kind).l(WIDTH).l(HEIGHT);
        if (kind) {
            const uint32_t lines = Plane_Scroll_Lines(kind, WIDTH, HEIGHT);
            for (uint32_t l = 0; l < lines; l++)
                d.w(WIDTH).b(l % 7);
            d.w(HEIGHT).b(3);
        }
        d.w(kind == 0);
        uint64_t cells = uint64_t(WIDTH) * HEIGHT;
        for (uint32_t run = 0; cells; run++) {
            const uint64_t n = std::min<uint64_t>(3 + run % 4, cells);
            if (n >= 3)
                d.b(0x80).b(uint32_t(n - 2)).w(run % 1000);
            else
                for (uint64_t i = 0; i < n; i++)
                    d.w(run % 1000);
            cells -= n;
        }
        d.w(kind * 16);
    }
    d.w(0x0154);
    return d.s;
}

// One plane of 2048 x 2048 tiles (4M entries) coded as the engine codes it, run after run, each
// run's tile differing from the one before; `next_run(n, random)` gives run n's length (1 to 16: a
// run of one is a plain word, a run of two two plain words, a longer one a header and its tile).
template <class NextRun>
std::string PlaneOfMixedRuns(NextRun next_run)
{
    constexpr uint32_t WIDTH = 2048, HEIGHT = 2048;
    DataBytes d;
    d.raw("BLEV").b(4).b(1);
    d.b(0).l(WIDTH).l(HEIGHT).w(0);
    uint32_t random = 12345;
    uint64_t cells = uint64_t(WIDTH) * HEIGHT;
    for (uint32_t n = 0; cells; n++) {
        random = random * 1103515245u + 12345u;
        const uint64_t run = std::min<uint64_t>(next_run(n, random >> 16), cells);
        const uint32_t tile = n % 20000;
        if (run >= 3)
            d.b(0x80).b(uint32_t(run - 2)).w(tile);
        else
            for (uint64_t i = 0; i < run; i++)
                d.w(tile);
        cells -= run;
    }
    d.w(0).w(340);
    return d.s;
}

// Lone cells among short runs: every length from 1 to 16, in random order.
std::string PlaneOfRunsOf1To16()
{
    return PlaneOfMixedRuns([](uint32_t, uint32_t random) { return 1 + random % 16; });
}

// Runs of 3 to 6 in random order.
std::string PlaneOfRandomRunsOf3To6()
{
    return PlaneOfMixedRuns([](uint32_t, uint32_t random) { return 3 + random % 4; });
}

// Literal stretches of 1 to 40 plain words (runs of one) between runs of 2 to 16.
std::string PlaneOfLiteralStretches()
{
    return PlaneOfMixedRuns([stretch = 0u](uint32_t, uint32_t random) mutable {
        if (stretch == 0) {
            stretch = 1 + random % 40;
            return 2 + (random >> 8) % 15;
        }
        stretch--;
        return 1u;
    });
}

// 60,000 tiles of one or two frames, some animated, their solidity, two 256-entry palettes and
// two prefab lists (9.9 MB), as the engine writes version 4.
std::string LargeTileFile()
{
    constexpr uint32_t TILES = 60000;
    DataBytes d;
    d.raw("BTIL").b(4).w(TILES);
    for (uint32_t t = 0; t < TILES; t++) {
        const uint32_t frames = 1 + t % 2, delays = t % 3 == 0 ? 2 : 0;
        d.b(t).b(t >> 8).b(frames).b(delays);
        for (uint32_t i = 0; i < delays; i++)
            d.b(4 + i);
        for (uint32_t i = 0; i < frames * 64; i++)
            d.b(1 + (t + i) % 255);
    }
    for (uint32_t i = 0; i < TILES * 64; i++)
        d.b(i % 17);
    d.b(2);
    for (int p = 0; p < 2; p++) {
        d.b(p).b(255);
        for (int e = 0; e < 256; e++) {
            d.b(e % 3);
            for (int s = 0; s < e % 3; s++)
                d.b(e).b(s * 40).b(255 - e).b(s);
            d.b(e % 5 == 0 ? e / 2 : 0).b(e % 7);
        }
        d.b(4).b(5).b(6);
    }
    d.w(2);
    for (int l = 0; l < 2; l++) {
        d.w(50);
        for (int p = 0; p < 50; p++) {
            d.w(16).w(16);
            for (int i = 0; i < 256; i++)
                d.w((p * 256 + i) % 60000);
        }
    }
    return d.s;
}

// The game folder: the files as plain files, and the short-run level and the tile file once more
// as entries of the game's archive (an entry holds at most 16 MB, so not the large plane).
struct Game {
    TempDir root;
    std::string big = PlaneWithoutRuns(), runs = PlanesOfShortRuns(), tiles = LargeTileFile();
    std::string mixed = PlaneOfRunsOf1To16(), random = PlaneOfRandomRunsOf3To6(), literal = PlaneOfLiteralStretches();

    Game()
    {
        root.Write("game/big.lev", big);
        root.Write("game/runs.lev", runs);
        root.Write("game/mixed.lev", mixed);
        root.Write("game/random.lev", random);
        root.Write("game/literal.lev", literal);
        root.Write("game/tiles.til", tiles);
        root.Write("src/packed/runs.lev", runs);
        root.Write("src/packed/tiles.til", tiles);
        const std::string game = root.Sub("game");
        if (!BuildPack(root.Sub("src"), game + "/game.ypk").empty())
            abort();
        snprintf(GameFolder, sizeof GameFolder, "%s", game.c_str());
        if (!SysChangeFolder(game.c_str()) || !OpenPack("game.ypk"))
            abort();
        Num_Registers = 16;
        InitRam();
    }
};

Game &TheGame()
{
    static Game game;
    return game;
}

struct DataFile {
    const char *name;   // as the loader is given it
    const char *plain;  // the same bytes as a plain file, for read()
    std::string Game::*bytes;
    void (*load)(const char *);
    void (*save)(const char *);
};

const DataFile LevelWithoutRuns{"big.lev", "big.lev", &Game::big, Load_Level, Save_Level};
const DataFile LevelOfShortRuns{"runs.lev", "runs.lev", &Game::runs, Load_Level, Save_Level};
const DataFile PackedLevelOfShortRuns{"packed/runs.lev", "runs.lev", &Game::runs, Load_Level, Save_Level};
const DataFile LevelOfRunsOf1To16{"mixed.lev", "mixed.lev", &Game::mixed, Load_Level, Save_Level};
const DataFile LevelOfRandomRunsOf3To6{"random.lev", "random.lev", &Game::random, Load_Level, Save_Level};
const DataFile LevelOfLiteralStretches{"literal.lev", "literal.lev", &Game::literal, Load_Level, Save_Level};
const DataFile TileFile{"tiles.til", "tiles.til", &Game::tiles, Load_Tiles, Save_Tiles};
const DataFile PackedTileFile{"packed/tiles.til", "tiles.til", &Game::tiles, Load_Tiles, Save_Tiles};

void Report_Floor(benchmark::State &state, const Times &engine, const Times &system, const Times &floor)
{
    state.counters["floor_ratio"] = floor.wall / system.wall;
    state.counters["over_floor"] = engine.wall / floor.wall;
    state.counters["cpu_over_floor"] = engine.cpu / floor.cpu;
}

// The least a level save can cost: every map entry read once, in order, and the file's bytes put
// in place as the save puts them: written to a new file beside it, synced, renamed over the old
// name and the folder synced.
void Save_Floor(const std::string &bytes)
{
    uint64_t sum = 0;
    for (int i = 0; i < Num_Tile_Planes; i++) {
        const TilePlane &p = Tile_Plane[i];
        const size_t cells = (size_t)p.width * p.height;
        for (size_t k = 0; k < cells; k++)
            sum += p.map[k];
    }
    benchmark::DoNotOptimize(sum);
    const int fd = open("floor.tmp", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || fsync(fd) != 0)
        abort();
    close(fd);
    if (rename("floor.tmp", "floor.bin") != 0)
        abort();
    const int dir = open(".", O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// For a level, the least a load can cost is also timed: read() of the file and the maps the load
// made written over once in order, in their own memory (nothing else is brought into the caches).
// `floor_ratio` is that against read() alone, the part of `ratio` that no decoder can remove: a map
// of short runs is several times the size of its file; `over_floor` (and `cpu_over_floor`) the
// load against that floor, which is what the decoder does cost (the line is 1.5). `wide` and `wider`: the map decoder's steps
// the load may take, where the processor has them.
void BM_Load(benchmark::State &state, const DataFile *file, bool wide = true, bool wider = true)
{
    const std::string &bytes = TheGame().*file->bytes;
    const bool had_wide = Level_Map_Wide_Steps, had_wider = Level_Map_Wider_Steps;
    Level_Map_Wide_Steps = had_wide && wide;
    Level_Map_Wider_Steps = had_wider && wider;
    std::vector<char> buffer(bytes.size(), 1);
    MessageStrings[MESSAGE_LINES - 1][0] = 0;
    const bool level = file->load == Load_Level;
    Times engine, system, floor;
    for (auto _ : state) {
        engine.Add([&] { file->load(file->name); });
        system.Add([&] { Read_File(file->plain, buffer); });
        if (level)
            floor.Add([&] {
                Read_File(file->plain, buffer);
                for (int i = 0; i < Num_Tile_Planes; i++) {
                    TilePlane &p = Tile_Plane[i];
                    std::fill_n(p.map, (size_t)p.width * p.height, (uint16_t)buffer[i]);
                    benchmark::DoNotOptimize(p.map);
                }
            });
    }
    Level_Map_Wide_Steps = had_wide;
    Level_Map_Wider_Steps = had_wider;
    // A load that went wrong says so on screen; a good one says nothing.
    if (MessageStrings[MESSAGE_LINES - 1][0])
        state.SkipWithError(MessageStrings[MESSAGE_LINES - 1]);
    Report(state, engine, system, bytes.size());
    if (level)
        Report_Floor(state, engine, system, floor);
}

// Saves what was loaded from the file: the same bytes come back. Both sides write a fresh file
// (the one before is removed untimed): overwriting a large file costs the file system more than
// the write itself, which would hide the coder. A level's save is also set against its floor
// (Save_Floor), as a load is. With `wider` false the map coder that compresses
// 16-bit lanes stays off for the timed saves: what a processor with AVX2 but without it runs; with
// `wide` false the plain coder alone.
void BM_Save(benchmark::State &state, const DataFile *file, bool wider = true, bool wide = true)
{
    const std::string &bytes = TheGame().*file->bytes;
    file->load(file->name);
    const bool had_wider = Level_Map_Wider_Coding, had_wide = Level_Map_Wide_Steps;
    Level_Map_Wider_Coding = had_wider && wider;
    Level_Map_Wide_Steps = had_wide && wide;
    const bool level = file->load == Load_Level;
    Times engine, system, floor;
    for (auto _ : state) {
        unlink("saved.bin");
        engine.Add([&] { file->save("saved.bin"); });
        unlink("written.bin");
        system.Add([&] { Write_File("written.bin", bytes); });
        if (level) {
            unlink("floor.bin");
            floor.Add([&] { Save_Floor(bytes); });
        }
    }
    if (ReadFileText(TheGame().root.Sub("game/saved.bin")) != bytes)
        state.SkipWithError("the saved file differs from the one loaded");
    Report(state, engine, system, bytes.size());
    if (level)
        Report_Floor(state, engine, system, floor);
    Level_Map_Wider_Coding = had_wider;
    Level_Map_Wide_Steps = had_wide;
}

#define DATA_FILE_BENCHMARK(F, FILE) \
    BENCHMARK_CAPTURE(F, FILE, &FILE)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
// A level saved once more with the AVX2 map coder (the same as above where the processor lacks the
// wider one), and with the plain coder alone.
#define LEVEL_SAVE_BENCHMARK(FILE) \
    DATA_FILE_BENCHMARK(BM_Save, FILE); \
    BENCHMARK_CAPTURE(BM_Save, FILE/avx2, &FILE, false) \
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true); \
    BENCHMARK_CAPTURE(BM_Save, FILE/plain, &FILE, false, false) \
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
// A level loaded once more with the AVX2 map decoder alone, and with the plain decoder alone.
#define LEVEL_LOAD_BENCHMARK(FILE) \
    DATA_FILE_BENCHMARK(BM_Load, FILE); \
    BENCHMARK_CAPTURE(BM_Load, FILE/avx2, &FILE, true, false) \
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true); \
    BENCHMARK_CAPTURE(BM_Load, FILE/plain, &FILE, false, false) \
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
LEVEL_LOAD_BENCHMARK(LevelWithoutRuns);
LEVEL_LOAD_BENCHMARK(LevelOfShortRuns);
DATA_FILE_BENCHMARK(BM_Load, PackedLevelOfShortRuns);
LEVEL_LOAD_BENCHMARK(LevelOfRunsOf1To16);
LEVEL_LOAD_BENCHMARK(LevelOfRandomRunsOf3To6);
LEVEL_LOAD_BENCHMARK(LevelOfLiteralStretches);
DATA_FILE_BENCHMARK(BM_Load, TileFile);
DATA_FILE_BENCHMARK(BM_Load, PackedTileFile);
LEVEL_SAVE_BENCHMARK(LevelWithoutRuns);
LEVEL_SAVE_BENCHMARK(LevelOfShortRuns);
LEVEL_SAVE_BENCHMARK(LevelOfRunsOf1To16);
LEVEL_SAVE_BENCHMARK(LevelOfRandomRunsOf3To6);
LEVEL_SAVE_BENCHMARK(LevelOfLiteralStretches);
DATA_FILE_BENCHMARK(BM_Save, TileFile);

} // namespace
