// Seconds of sound rendered through the null output a run, in the pieces an audio device asks
// for. Counters: "realtime_factor", seconds of sound rendered per second of wall clock, and
// "allocations", what the C allocator was asked for while rendering. Include it in the one source
// of a benchmark linked with the allocation counter (bench/CMakeLists.txt, allocations.h).
#pragma once

#include "allocations.h"
#include "sound/mixer/mixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

// What an audio device asks for at once.
constexpr uint32_t CALLBACK_FRAMES = 2048;

// Renders `seconds` of sound a run; returns the last piece rendered.
inline std::vector<int16_t> Render_Seconds(benchmark::State &state, uint32_t seconds)
{
    const uint32_t frames = seconds * MIXER_RATE;
    std::vector<int16_t> out(2 * CALLBACK_FRAMES);
    double elapsed = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const size_t before = Allocations;
        for (uint32_t done = 0; done < frames; done += CALLBACK_FRAMES)
            Headless_Render_Audio(out.data(), CALLBACK_FRAMES);
        allocations += Allocations - before;
        elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_factor"] = double(state.iterations()) * seconds / elapsed;
    state.counters["allocations"] = double(allocations);
    return out;
}
