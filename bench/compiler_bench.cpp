// Compiling script functions of 1,000, 10,000 and 50,000 lines, as a game load does for each of its
// functions: the lines per second should not fall as the function grows.
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "script/script.h"
#include "source_image.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// A function of 10 lines a block: comments, labels, local aliases, instruction aliases, tagged
// operands and parenthesised operand lists, over a global alias table of a few thousand names.
std::string ScriptSource(int blocks)
{
    std::string s = ".Alias Counter\n.Alias Speed R 12\n.Alias Owner O 3\n";
    for (int i = 0; i < blocks; i++) {
        std::string n = std::to_string(i);
        s += "; block " + n + ": move, count and compare\n";
        s += "@Step_" + n + "\n";
        s += "#SetReg: Counter: " + n + "\n";
        s += "#Add(Speed, r3)\n";
        s += "#_Move: u4: L7\n";
        s += "#44: Counter: c2\n";
        s += "#47(e3, A1, $" + std::to_string(i % 256) + ")\n";
        s += "#Sub: Owner: Value_" + std::to_string(i % 1000) + ": ta2\n";
        s += "#9\n  :R5: Counter\n";
    }
    s += "# End\n";
    return s;
}

void SetUpAliases()
{
    AddAlias("SetReg", 45, 255, 0);
    AddAlias("Add", 44, 255, 0);
    AddAlias("Move", 44, 255, 0);
    AddAlias("Sub", 47, 255, 0);
    for (int i = 0; i < 3000; i++)
        AddAlias(("Value_" + std::to_string(i)).c_str(), i, 0, 0);
}

void FreeFunction(FuncEntry &entry)
{
    for (uint32_t i = 0; i < entry.Count; i++)
        free(entry.Instructions[i]);
    free(entry.Instructions);
    free(entry.Lines);
    entry = FuncEntry{};
}

void BM_CompileFunction(benchmark::State &state)
{
    const int lines = int(state.range(0));
    SetUpAliases();
    NumPlayerConstants = 9;
    SourceImage source(ScriptSource(lines / 10));
    FuncEntry entry{};
    FuncMeta meta{1, 0, 0, 1, &entry, 1};
    CurrFuncMeta = &meta;
    CompileFuncID = 0;
    for (auto _ : state) {
        ReadFuncEntry(source.Rewound(), &entry.Instructions, &entry);
        benchmark::DoNotOptimize(entry.Instructions);
        state.PauseTiming();
        if (entry.Count != uint32_t(lines / 10 * 7 + 1))
            state.SkipWithError("unexpected instruction count");
        FreeFunction(entry);
        state.ResumeTiming();
    }
    // Items are lines.
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_CompileFunction)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
