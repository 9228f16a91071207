// The plain system calls a data-file benchmark times the engine against, and its report.
#pragma once

#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// What a crash-safe save costs at the least: write() of the bytes to a temporary file, fsync of it,
// rename over the name and fsync of the folder, as the engine's saves do.
inline void Write_File_Durably(const char *name, const std::string &bytes)
{
    const std::string temp = std::string(name) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || fsync(fd) != 0)
        abort();
    close(fd);
    if (rename(temp.c_str(), name) != 0)
        abort();
    const int folder = open(".", O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        abort();
    fsync(folder);
    close(folder);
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
