// What a view's geometry change costs the renderer survey: getCurrentCaps when nothing changed
// (the displays and renderers read and compared with the records), against a full probe of the
// same displays (CheckOpenGLCaps with its temporary OpenGL context per display), timed in turn in
// the same run on a virtual X server the benchmark starts. Counters: both times per call and their
// ratio (probe / unchanged); the target is a ratio of at least 20.
#include "CocoaGL/CocoaGL.h"

#include "cocoa_display.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_Caps_Unchanged_Vs_Probe(benchmark::State &state)
{
    if (!Display_Ready()) {
        state.SkipWithError("no X server");
        return;
    }
    CocoaGL::getCurrentCaps();
    if (!CocoaGL::gDisplayCaps) {
        state.SkipWithError("no displays");
        return;
    }
    std::vector<CocoaGL::DisplayCaps> probed(CocoaGL::gNumDisplays);
    const uint32_t probes = CocoaGL::Caps_Probes;
    Times unchanged, probe;
    for (auto _ : state) {
        unchanged.Add([] { CocoaGL::getCurrentCaps(); });
        probe.Add([&] {
            CGDisplayCount count = 0;
            CocoaGL::CheckOpenGLCaps(CGDisplayCount(probed.size()), probed.data(), &count);
            benchmark::DoNotOptimize(count);
        });
    }
    if (CocoaGL::Caps_Probes - probes != state.iterations())
        state.SkipWithError("getCurrentCaps probed although nothing changed");
    state.counters["unchanged_us"] =
        benchmark::Counter(unchanged.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["probe_us"] =
        benchmark::Counter(probe.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = unchanged.cpu > 0 ? probe.cpu / unchanged.cpu : 0;
}
BENCHMARK(BM_Caps_Unchanged_Vs_Probe)->Unit(benchmark::kMicrosecond);

} // namespace
