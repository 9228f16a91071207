// The downloader against the HTTP client alone, in the same run: a download list of 200 files of
// 64 KiB from the loopback server, run by DownloadMode frames (drawing the progress window, without
// pacing or presentation), against HTTPGetFile of the same 200 files into the same folder. The
// counters give both times and the ratio (engine / plain) by wall clock and by thread CPU time.
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "base/sys.h"
#include "game/flow/flow.h"
#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "objects/objects.h"
#include "script/script.h"
#include "syscompare.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int FILES = 200;
constexpr size_t FILE_BYTES = 64 * 1024;

struct Site {
    LoopbackHttpServer http;
    TempDir main;
    std::string list = "game\n";
    Site()
    {
        std::string body(FILE_BYTES, 0);
        for (int f = 0; f < FILES; f++) {
            for (size_t i = 0; i < body.size(); i++)
                body[i] = char(i * 131 + size_t(f));
            const std::string name = "f" + std::to_string(f) + ".bin";
            http.Serve("Games/Bench/" + name, body);
            list += "Games/Bench/" + name + "\n" + name + "\n";
        }
        http.Serve("Games/Bench/Files.txt", list);
    }
};

bool Engine_Download(Site &site)
{
    if (!DownloadGame(site.http.Host(), "Games/Bench/Files.txt"))
        return false;
    while (Game_Mode == 129)
        DownloadMode();
    return DLErrCnt == 0;
}

bool Plain_Download(Site &site)
{
    bool good = true;
    for (int f = 0; f < FILES; f++) {
        const std::string name = "f" + std::to_string(f) + ".bin";
        good = HTTPGetFile(site.http.Host(), "Games/Bench/" + name, site.main.path, "game/" + name, 0) && good;
    }
    return good;
}

void BM_DownloadList(benchmark::State &state)
{
    InitRam();
    Num_Registers = 16;
    Resize_Registers();
    Install_Null_Front_End();
    Set_Draw_Mode(0);
    Init_Object_Pointers();
    Site site;
    snprintf(MainFolder, sizeof MainFolder, "%s", site.main.path.c_str());
    SysChangeFolder(MainFolder);
    Net_Repository_Host = NET_NO_HOST;
    Times engine, plain;
    bool good = true;
    for (auto _ : state) {
        engine.Add([&] { good = Engine_Download(site) && good; });
        plain.Add([&] { good = Plain_Download(site) && good; });
    }
    if (!good)
        state.SkipWithError("a download failed");
    Report(state, engine, plain, size_t(FILES) * FILE_BYTES);
}
BENCHMARK(BM_DownloadList)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace
