// Wall-clock time of one call, for benchmarks that time two sides of a comparison in one run.
#pragma once

#include <chrono>

template <class F>
double Timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
