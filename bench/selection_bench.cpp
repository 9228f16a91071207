// One frame of the selection screen's installed games (17 rows shown of 25, the logo, title,
// footers and hints) as its game mode runs it, against the same logo and texts drawn straight with
// Draw_Sprite and Blit_String (Selection_Frame), in the same run. And the frame that opens a remote
// game's info text (the text, the game's version and both download counts fetched from the
// loopback server, then drawn), against the same four fetches by HTTPGetFile into memory. The
// counters give both times and the ratio (engine / plain) by wall clock and by thread CPU time.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "loopback_http.h"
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

constexpr int INFO_OPENS = 50;

void BM_SelectionRemoteInfo(benchmark::State &state)
{
    // Each repetition starts the screen afresh, on its own server.
    Reset_Engine_State();
    TempDir program;
    std::filesystem::copy(std::filesystem::path(YARV_RUN_FOLDER) / "data", program.Sub("data"),
                          std::filesystem::copy_options::recursive);
    LoopbackHttpServer server;
    program.Write("data/net.def", "Repository host: " + server.Host() + "\n");
    std::string info = "YARV/Games/My Game/Files.txt\n";
    for (int line = 1; line <= 20; line++)
        info += "Line " + std::to_string(line) + " of the game's description\n";
    const std::vector<std::string> paths = {"YARV/Games/My%20Game/Info.txt", "YARV/Games/My%20Game/Ver",
                                            "YARV/counter.php?m=view&g=My%20Game&r=1.0%20b",
                                            "YARV/counter.php?m=view&g=My%20Game&r=Total"};
    const std::vector<std::string> bodies = {info, "1.0 b\n", "1234\n", "7\n"};
    for (size_t i = 0; i < paths.size(); i++)
        server.Serve(paths[i], bodies[i]);
    server.Serve("YARV/Games/List.txt", "My Game\nYARV/Games/My Game/Info.txt\n");
    if (!Headless_Start_Selection(program.path.c_str())) {
        state.SkipWithError("no start");
        return;
    }
    Run_Frame();
    OpenRemoteList("YARV/Games/List.txt");
    if (GameListingSize != 1) {
        state.SkipWithError("no remote list");
        return;
    }
    // The info text of the list's one game, entered from the list as Enter there enters it.
    DLCnt = 0;
    DBTabSelectBack = 1;
    bool good = true;
    Times engine, plain;
    for (auto _ : state) {
        engine.Add([&] {
            for (int i = 0; i < INFO_OPENS; i++) {
                DBTabSelection = 3;
                DBTabSelectOld = 1;
                Game_Selection();
                good = good && MessageSize == 25;
            }
        });
        plain.Add([&] {
            for (int i = 0; i < INFO_OPENS; i++)
                for (const std::string &path : paths)
                    good = HTTPGetFile(server.Host(), path, 0) == 1 && good;
        });
    }
    if (!good)
        state.SkipWithError("a fetch failed");
    Report(state, engine, plain, 0);
}
BENCHMARK(BM_SelectionRemoteInfo)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace
