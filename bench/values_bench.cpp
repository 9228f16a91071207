// Value instructions through the dispatch table: one handler call per instruction, with the
// operand checks and lock-slot lookups they make.
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void SetUpWorld()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    ScriptWorld world(2);   // registers, players and two live objects, kept for the whole run
    LockedPlayer = LockedPlayer2 = LockedPlayer3 = &Players[0];
    LockedObject = LockedObject2 = LockedObject3 = Object[0];
}

// Runs one record through GameFuncs, the way the slot scheduler dispatches it.
void Dispatch(benchmark::State &state, int32_t id, int32_t w1, int32_t w2, int32_t w3)
{
    SetUpWorld();
    int32_t record[4] = {id, w1, w2, w3};
    Registers[300] = 12345;
    Registers[301] = 7;
    for (auto _ : state) {
        ThisFunc = record;
        GameFuncs[uint16_t(record[0])]();
        benchmark::DoNotOptimize(Registers[302]);
    }
}

void BM_Reg_Plus_Reg(benchmark::State &state) { Dispatch(state, 47, 300, 301, 302); }
void BM_Reg_Div_Reg(benchmark::State &state) { Dispatch(state, 50, 300, 301, 302); }
void BM_Chr_Equ_Chr_Mul_Obj(benchmark::State &state) { Dispatch(state, 227, 20, 5, 21); }
void BM_Obj_PlusEqu_Const(benchmark::State &state) { Dispatch(state, 1110, 3, 5, 0); }
void BM_Reg_GetArray_RegA_RegI(benchmark::State &state) { Dispatch(state, 668, 290, 301, 302); }

BENCHMARK(BM_Reg_Plus_Reg);
BENCHMARK(BM_Reg_Div_Reg);
BENCHMARK(BM_Chr_Equ_Chr_Mul_Obj);
BENCHMARK(BM_Obj_PlusEqu_Const);
BENCHMARK(BM_Reg_GetArray_RegA_RegI);

} // namespace
