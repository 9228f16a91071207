// One frame of the selection screen's installed games (17 rows shown of 25, the logo, title,
// footers and hints) as its game mode runs it, against the same logo and texts drawn straight with
// Draw_Sprite and Blit_String (Selection_Frame), in the same run. The counters give both times and
// the ratio (engine / plain) by wall clock and by thread CPU time.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "selection_frame.h"
#include "syscompare.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int GAMES = 25;
constexpr int FRAMES = 200;

void BM_SelectionListFrame(benchmark::State &state)
{
    TempDir program;
    std::filesystem::copy(std::filesystem::path(YARV_RUN_FOLDER) / "data", program.Sub("data"),
                          std::filesystem::copy_options::recursive);
    std::vector<SelectionText> texts = {{"V 19.01.02", 232, 8}, {"Installed Games", 100, 16}};
    for (int i = 0; i < GAMES; i++) {
        char title[16];
        snprintf(title, sizeof title, "Game %02d", i);
        program.Write(std::string("g") + (title + 5) + "/ver",
                      std::string("Title: ") + title + "\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n");
        if (i < 17)
            texts.push_back({title, 8, 32 + 10 * i, i == 0});
    }
    texts.insert(texts.end(), {{SELECTION_SEPARATOR, 0, 202},
                               {"[Enter] - Play", 0, 212},
                               {"[D]     - Delete      [C]     - Controls", 0, 222},
                               {"[<-]    - Main Menu   [I]     - Info", 0, 232},
                               {"Down For More...", 100, 240}});
    if (!Headless_Start_Selection(program.path.c_str())) {
        state.SkipWithError("no start");
        return;
    }
    for (const std::vector<uint8_t> &keys : {std::vector<uint8_t>{}, {}, {28}, {}}) {
        Null_Queue_Keys(keys);
        Run_Frame();
    }
    if (DBTabSelection != 0 || GameListingSize != GAMES) {
        state.SkipWithError("the list is not shown");
        return;
    }
    Times engine, plain;
    for (auto _ : state) {
        // The engine's frame as the game mode runs it (a cleared buffer, then the screen), hashed
        // as Selection_Frame hashes its own.
        engine.Add([] {
            for (int f = 0; f < FRAMES; f++) {
                memset(double_buffer, 0, BufferSize);
                Game_Selection();
                benchmark::DoNotOptimize(Render_Buffer_Hash());
            }
        });
        plain.Add([&] {
            for (int f = 0; f < FRAMES; f++)
                benchmark::DoNotOptimize(Selection_Frame(texts));
        });
    }
    Report(state, engine, plain, 0);
}
BENCHMARK(BM_SelectionListFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace
