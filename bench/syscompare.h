// The plain system calls a data-file benchmark times the engine against, and its report.
#pragma once

#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// read() of a whole plain file into a buffer that is already in memory.
inline void Read_File(const char *name, std::vector<char> &buffer)
{
    const int fd = open(name, O_RDONLY);
    if (fd < 0 || read(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size()))
        abort();
    close(fd);
}

inline void Write_File(const char *name, const std::string &bytes)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        abort();
    close(fd);
}

// The ratios by wall clock and by thread CPU time (the steadier one while other work loads the
// machine).
inline void Report(benchmark::State &state, const Times &engine, const Times &system, size_t bytes)
{
    state.counters["engine_ms"] = benchmark::Counter(engine.wall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["system_ms"] = benchmark::Counter(system.wall * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = engine.wall / system.wall;
    state.counters["cpu_ratio"] = engine.cpu / system.cpu;
    state.counters["engine_MB_per_s"] = double(bytes) * double(state.iterations()) / engine.wall / 1e6;
}
