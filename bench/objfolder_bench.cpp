// Both passes over a generated "objects" folder of 300 types, 300 sprite sets and 700 scripts (350
// mover, 350 drawer), beside compiling the same scripts and reading the same sprite files directly:
// the passes' own work (listings, names, type entries) should keep them within 1.5 times that.
#include "base/base.h"
#include "base/sys.h"
#include "demoart.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "objects/objects.h"
#include "script/script.h"
#include "testsupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int TYPES = 300, SETS = 300, SCRIPTS_PER_LIST = 350;

std::string Number(int n)
{
    return std::to_string(n);
}

// A script of ten instructions on registers.
std::string Script(int n)
{
    std::string s = "; script " + Number(n) + "\n";
    for (int line = 0; line < 10; line++)
        s += "#45: r" + Number(1 + line % 7) + ": " + Number(n + line) + "\n";
    return s;
}

// A packed sprite file of two 16 x 16 frames.
std::string Sprite(int n)
{
    std::vector<SpriteArt> frames(2);
    for (SpriteArt &art : frames) {
        art.width = art.height = 16;
        for (int p = 0; p < 256; p++)
            art.pixels.push_back(uint8_t((p + n) % 5));
        art.hotspots = {{8, 8}};
    }
    std::string bytes;
    // A non-empty result from Pack_Sprite_File is taken as failure, and the process stops rather
    // than writing a broken file.
    if (!Pack_Sprite_File(frames, bytes).empty())
        abort();
    return bytes;
}

// A type entry naming its mover and drawer scripts and its set, with two spawn strings.
std::string Type(int n)
{
    std::string s = "Priority: " + Number(n % 9) + "\nValues: 2\nRule: 0\nFlags: SP\n";
    // Six behaviour entries: the first names the mover script Move n, the second the drawer Draw
    // n, and the other four carry 65535.
    for (const std::string &script : std::vector<std::string>{"Move" + Number(n), "Draw" + Number(n), "65535", "65535", "65535", "65535"})
        s += "Behaviour: 0\nScript: " + script + "\n";
    s += "Spawn: X Home_" + Number(n) + "\nSpawn: *0 Speed_" + Number(n) + "\n";
    // The set is Art (n % SETS); since TYPES equals SETS, every type takes its own set, for
    // example type 7 takes Art7.
    s += "Sets: 1\nSet: Art" + Number(n % SETS) + "\nAnimations: 0\nSounds: 0\nTypes: 0\nLists: 1\nLength: 2\n"
         "Value: 3\nValue: m" + Number(n) + "\n";
    return s;
}

// Writes every file and list under a temporary folder once; scripts and sprites keep the file
// names in write order for the direct benchmark to open.
struct GeneratedFolder {
    TempDir dir;
    std::vector<std::string> scripts, sprites;

    GeneratedFolder()
    {
        std::string types, sets, movers, drawers;
        for (int n = 0; n < TYPES; n++) {
            dir.Write("objects/t" + Number(n) + ".def", Type(n));
            types += "Names: Type" + Number(n) + " Kind" + Number(n) + "\nFile: t" + Number(n) + ".def\n";
        }
        for (int n = 0; n < SETS; n++) {
            sprites.push_back("s" + Number(n) + ".spr");
            dir.Write("objects/" + sprites.back(), Sprite(n));
            sets += "Name: Art" + Number(n) + "\nFile: " + sprites.back() + "\n";
        }
        for (int n = 0; n < SCRIPTS_PER_LIST; n++) {
            // Within each n the m file comes before the d file, so scripts runs m0, d0, m1, d1 and
            // so on, 700 names in all.
            for (const char *kind : {"m", "d"}) {
                scripts.push_back(std::string(kind) + Number(n) + ".txt");
                dir.Write("objects/" + scripts.back(), Script(n));
            }
            // The lists name Move0 to Move349 and Draw0 to Draw349, while types 0 to 299 refer
            // only to the first 300 of each.
            movers += "Names: Move" + Number(n) + "\nFile: m" + Number(n) + ".txt\n";
            drawers += "Names: Draw" + Number(n) + "\nFile: d" + Number(n) + ".txt\n";
        }
        dir.Write("objects/types.lst", types);
        dir.Write("objects/sprites.lst", sets);
        dir.Write("objects/funcmove.lst", movers);
        dir.Write("objects/funcdraw.lst", drawers);
        SetGameFolder(dir.path.c_str());
        // The working folder becomes the temporary folder, so relative paths such as
        // objects/types.lst resolve inside it; a failed change aborts.
        if (!SysChangeFolder(dir.path.c_str()))
            abort();
        InitRam();
    }
};

GeneratedFolder &Folder()
{
    // A function-local static, built on the first call and shared by both benchmarks, so the
    // folder is written only once per process.
    static GeneratedFolder folder;
    return folder;
}

void BM_ObjectFolderPasses(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        // Each round clears objects and aliases before loading, so every pass starts from an empty
        // state.
        Clear_Game_Objects();
        Clear_All_Aliases();
        PreRead_Object_Types(0);
        Read_Object_File("NONE", 0);
        benchmark::DoNotOptimize(EnemyDefs);
    }
    // Checked once after the loop against the generated counts: 300 types, 300 sprite sets and 350
    // scripts in each function list.
    if (Num_EnemyDefs != TYPES || Num_Art_Pointers != SETS || MoverFuncsData.Total_Count != SCRIPTS_PER_LIST ||
        DrawerFuncsData.Total_Count != SCRIPTS_PER_LIST)
        state.SkipWithError("the folder did not load whole");
    // Cleared again so that later benchmarks start without these objects.
    Clear_Game_Objects();
    Clear_All_Aliases();
}
BENCHMARK(BM_ObjectFolderPasses)->Unit(benchmark::kMillisecond);

// The same scripts compiled and the same sprite files read, each on its own.
void BM_ScriptsAndSpritesDirectly(benchmark::State &state)
{
    GeneratedFolder &folder = Folder();
    // Entering objects lets the bare file names in scripts and sprites open.
    if (!packchdir("objects"))
        abort();
    std::vector<FuncEntry> entries(folder.scripts.size());
    // meta points at entries, sized for all 700 scripts, and is made current at the start of each
    // round.
    FuncMeta meta{uint16_t(entries.size()), 0, 0, uint16_t(entries.size()), entries.data(), uint32_t(entries.size())};
    std::vector<SpriteFrame *> sets(folder.sprites.size());
    std::vector<uint16_t> counts(folder.sprites.size());
    for (auto _ : state) {
        CurrFuncMeta = &meta;
        for (size_t s = 0; s < folder.scripts.size(); s++) {
            BFile f{};
            if (!bopen(folder.scripts[s].c_str(), &f))
                abort();
            // CompileFuncID carries the index s of the entry being filled.
            CompileFuncID = uint16_t(s);
            ReadFuncEntry(&f, &entries[s].Instructions, &entries[s]);
            bclose(&f);
        }
        // Kept until every file is read, as a load keeps them.
        for (size_t k = 0; k < folder.sprites.size(); k++) {
            const char *sprite = folder.sprites[k].c_str();
            if (!packopen(sprite))
                abort();
            packgetc();
            packgetc();
            // The high byte is read in its own statement because the order of two packgetc calls
            // within one expression is unspecified; for the bytes 0x00 0x02 the count is 2.
            const int high = packgetc();
            counts[k] = uint16_t(high << 8 | packgetc());
            // The zeroed array of counts[k] frames is what Load_Spr_Data fills.
            sets[k] = static_cast<SpriteFrame *>(CheckedZalloc(counts[k], sizeof(SpriteFrame), "bench"));
            Load_Spr_Data(sets[k], counts[k], sprite);
            packclose();
        }
        for (size_t k = 0; k < sets.size(); k++) {
            for (uint16_t f = 0; f < counts[k]; f++)
                Sprite_Delete(&sets[k][f]);
            std::free(sets[k]);
        }
        // Each entry's instructions, instruction array and lines are freed, and the entry is reset
        // so the next round compiles into an empty entry.
        for (FuncEntry &entry : entries) {
            for (uint32_t i = 0; i < entry.Count; i++)
                std::free(entry.Instructions[i]);
            std::free(entry.Instructions);
            std::free(entry.Lines);
            entry = FuncEntry{};
        }
    }
    // The global function metadata and the pack folder are restored once the rounds end.
    CurrFuncMeta = nullptr;
    packchdir("/");
}
BENCHMARK(BM_ScriptsAndSpritesDirectly)->Unit(benchmark::kMillisecond);

} // namespace
