// A script loop of 4,096 user-table reads (table and element in registers) into a register, against
// the same loop reading register-array elements: the table read checks its table and element
// against the store, and should cost no more than about the array read (within 1.2x).
#include "base/sys.h"
#include "brask/brask.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "source_image.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int READS = 4096;

// Game registers: t the table (0), i the element, v the value read, a the array's first register
// (the array's 4,096 elements lie in the register file).
void SetUpWorld()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    ScriptWorld world(2);
    Num_Registers = NUM_RESERVED_REGISTERS + 16 + READS;
    Resize_Registers();
    // One table of 8,192 bytes, the game's table 0.
    static TempDir dir;
    std::string bytes;
    for (int j = 0; j < 2 * READS; j++)
        bytes += char(j * 7);
    dir.Write("t.bin", bytes);
    dir.Write("tables.def", "Count: 1\nPath: t.bin\nType: 0\n");
    SysChangeFolder(dir.path.c_str());
    Read_UserTable_File("tables.def", 0);
    AddAlias("t", 0, 2, 0);
    AddAlias("i", 1, 2, 0);
    AddAlias("v", 2, 2, 0);
    AddAlias("a", 16, 2, 0);
    Registers[NUM_RESERVED_REGISTERS + 0] = 0;
}

// The loop compiled as a function of its own, run to its end once per Run() through the game
// handler table.
struct Compiled_Loop {
    FuncEntry entry{};
    FuncMeta meta{1, 0, 0, 1, &entry, 1};
    FuncStruct fs{};

    explicit Compiled_Loop(const std::string &read)
    {
        SetUpWorld();
        const std::string source =
            "~Eval i = 0\n~Do\n" + read + "\n~Eval i++\n~While i < " + std::to_string(READS) + "\n";
        CurrFuncMeta = &meta;
        CompileFuncID = 0;
        SourceImage image(source);
        ReadFuncEntry(image.Rewound(), &entry.Instructions, &entry);
        CurrFuncMeta = nullptr;
        fs.HandlerTable = GameFuncs.data();
        fs.FunctionList = &entry;
        fs.FunctionCount = 1;
        CurrFuncStruct = &fs;
        Func_InitFuncStruct();
    }
    ~Compiled_Loop()
    {
        CurrFuncStruct = &fs;
        Func_DestroyFuncStruct();
        for (uint32_t k = 0; k < entry.Count; k++)
            free(entry.Instructions[k]);
        free(entry.Instructions);
        free(entry.Lines);
    }

    // False when the loop did not run to its end.
    bool Run()
    {
        CurrFuncStruct = &fs;
        Func_CallFunction(0);
        Process_Funcs();
        benchmark::DoNotOptimize(Registers[NUM_RESERVED_REGISTERS + 2]);
        return Registers[NUM_RESERVED_REGISTERS + 1] == READS;
    }
};

constexpr const char *TABLE_READ = "~TableW v = t[i]";
constexpr const char *ARRAY_READ = "~Array v = a[i]";

void RunLoop(benchmark::State &state, const char *read)
{
    Compiled_Loop loop(read);
    bool ran = true;
    for (auto _ : state)
        ran = loop.Run() && ran;
    if (!ran)
        state.SkipWithError("the loop did not run to its end");
    state.SetItemsProcessed(state.iterations() * READS);
}

void BM_TableW_RegT_RegI_Loop4096(benchmark::State &state) { RunLoop(state, TABLE_READ); }
void BM_GetArray_RegA_RegI_Loop4096(benchmark::State &state) { RunLoop(state, ARRAY_READ); }

// Both loops one after the other in every iteration, so that the machine's load falls on both:
// the ratio of their thread CPU times is the figure to watch.
void BM_TableW_Beside_GetArray(benchmark::State &state)
{
    Compiled_Loop table(TABLE_READ), array(ARRAY_READ);
    Times table_time, array_time;
    bool ran = true;
    for (auto _ : state) {
        table_time.Add([&] { ran = table.Run() && ran; });
        array_time.Add([&] { ran = array.Run() && ran; });
    }
    if (!ran)
        state.SkipWithError("a loop did not run to its end");
    state.counters["table_us"] = benchmark::Counter(table_time.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["array_us"] = benchmark::Counter(array_time.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = table_time.cpu / array_time.cpu;
}

BENCHMARK(BM_TableW_RegT_RegI_Loop4096)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetArray_RegA_RegI_Loop4096)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TableW_Beside_GetArray)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
