// Wall-clock time of one call, for benchmarks that time two sides of a comparison in one run.
#pragma once

#include <chrono>
#include <ctime>

template <class F>
double Timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Thread CPU time (user and system) of one call: steadier than the wall clock on a busy machine.
template <class F>
double ThreadCpuTimed(F &&f)
{
    timespec start, end;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// Wall-clock and thread CPU time of one side of a comparison, added up over the repetitions. On a
// machine that other work loads, the CPU time is the steadier of the two.
struct Times {
    double wall = 0, cpu = 0;

    template <class F>
    void Add(F &&f)
    {
        cpu += ThreadCpuTimed([&] { wall += Timed(f); });
    }
};
