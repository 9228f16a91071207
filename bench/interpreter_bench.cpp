// The interpreter's inner loop: a pass over a slot running plain register instructions, with small
// stand-in arithmetic handlers installed in a private copy of the game handler table.
#include "script/script.h"
#include "handbuilt.h"

#include <benchmark/benchmark.h>

namespace {

enum : int32_t {
    ADD_CONST = 1000, // register word 1 += word 2
    ADD_REG = 1001,   // register word 1 += register word 2
    XOR_REG = 1002,   // register word 1 ^= register word 2
    COUNT_DOWN = 1003, // register word 1 -= 1; while not 0, continue at the instruction after word 2
};

void Add_Const() { Registers[ThisFunc[1]] += ThisFunc[2]; }
void Add_Reg() { Registers[ThisFunc[1]] += Registers[ThisFunc[2]]; }
void Xor_Reg() { Registers[ThisFunc[1]] ^= Registers[ThisFunc[2]]; }
void Count_Down()
{
    if (--Registers[ThisFunc[1]] != 0)
        CurrFuncStruct->SlotInstructions[CurrFuncID] = static_cast<uint16_t>(ThisFunc[2]);
}

struct Interpreter : HandBuiltRun {
    Interpreter()
        : HandBuiltRun({{ADD_CONST, Add_Const}, {ADD_REG, Add_Reg}, {XOR_REG, Xor_Reg}, {COUNT_DOWN, Count_Down}})
    {
        Num_Registers = 16;
        InitRam();
        Resize_Registers();
    }
};

// 1,000 register additions and the final stop, no yield: one call and one pass per iteration.
void BM_StraightFunctionOf1000Instructions(benchmark::State &state)
{
    Interpreter in;
    in.functions.Add("Straight", {});
    FuncEntry &entry = in.functions.Entries()[0];
    std::vector<std::vector<int32_t>> records(1000);
    std::vector<int32_t *> code;
    for (int i = 0; i < 1000; i++) {
        records[i] = {i % 3 == 0 ? ADD_CONST : ADD_REG, 256 + i % 8, i % 3 == 0 ? 5 : 256 + (i + 1) % 8};
        code.push_back(records[i].data());
    }
    int32_t stop[] = {346};
    code.push_back(stop);
    entry.Instructions = code.data();
    entry.Count = static_cast<uint16_t>(code.size());
    in.Attach();
    for (auto _ : state) {
        Func_CallFunction(0);
        Process_Funcs();
        benchmark::DoNotOptimize(Registers[256]);
    }
    state.SetItemsProcessed(state.iterations() * 1001);
}
BENCHMARK(BM_StraightFunctionOf1000Instructions)->Unit(benchmark::kMicrosecond);

// A long register-arithmetic loop: four instructions per round, 100,000 rounds per pass.
void BM_RegisterArithmeticLoop(benchmark::State &state)
{
    constexpr int32_t ROUNDS = 100000;
    Interpreter in;
    in.functions.Add("Loop", {{ADD_CONST, 256, 7}, {ADD_REG, 257, 256}, {XOR_REG, 258, 257}, {COUNT_DOWN, 259, 0xFFFF}});
    in.Attach();
    for (auto _ : state) {
        Registers[259] = ROUNDS;
        Func_CallFunction(0);
        Process_Funcs();
        benchmark::DoNotOptimize(Registers[258]);
    }
    state.SetItemsProcessed(state.iterations() * (ROUNDS * 4 + 1));
}
BENCHMARK(BM_RegisterArithmeticLoop)->Unit(benchmark::kMillisecond);

} // namespace
