// The entry of every benchmark program: the engine assembled (Install_Engine), then the benchmarks.
#include "assembly/assembly.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    Install_Engine();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
