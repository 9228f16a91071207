// A script function of 4,096 user-table reads (table and element in registers) into a register,
// against the same function reading register-array elements: the table read checks its table and
// element against the store, and should cost no more than about the array read (within 1.2x).
#include "base/sys.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/script.h"
#include "script_fixture.h"
#include "testsupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int READS = 4096;
constexpr int32_t GET_TABLE_WORD_REG_REG = 1294;  // Func_Reg_GetTable_WORD_RegT_RegI
constexpr int32_t GET_ARRAY_REG_REG = 668;        // Func_Reg_GetArray_RegA_RegI
constexpr int32_t STOP = 346;

void SetUpWorld()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    ScriptWorld world(2);
    // One table of 8,192 bytes, the game's table 0.
    static TempDir dir;
    std::string bytes;
    for (int j = 0; j < 2 * READS; j++)
        bytes += char(j * 7);
    dir.Write("t.bin", bytes);
    dir.Write("tables.def", "Count: 1\nPath: t.bin\nType: 0\n");
    SysChangeFolder(dir.path.c_str());
    Read_UserTable_File("tables.def", 0);
    // Register 300 the table, 301-308 the elements (and the array's element numbers).
    Registers[300] = 0;
    for (int r = 0; r < 8; r++)
        Registers[301 + r] = r * 40;
}

// One function of READS records of the instruction (word 1 the table or the array's first
// register), each with its element from one of eight registers, then the stop; run to its end
// once per iteration through the game handler table.
void RunReads(benchmark::State &state, int32_t id, int32_t first)
{
    SetUpWorld();
    std::vector<std::vector<int32_t>> records;
    std::vector<int32_t *> code;
    for (int i = 0; i < READS; i++)
        records.push_back({id, first, 301 + i % 8, 310});
    for (auto &record : records)
        code.push_back(record.data());
    int32_t stop[] = {STOP};
    code.push_back(stop);
    FuncEntry entry{};
    entry.Instructions = code.data();
    entry.Count = uint16_t(code.size());
    FuncStruct fs{};
    fs.HandlerTable = GameFuncs.data();
    fs.FunctionList = &entry;
    fs.FunctionCount = 1;
    CurrFuncStruct = &fs;
    Func_InitFuncStruct();
    for (auto _ : state) {
        CurrFuncStruct = &fs;
        Func_CallFunction(0);
        Process_Funcs();
        benchmark::DoNotOptimize(Registers[310]);
    }
    CurrFuncStruct = &fs;
    Func_DestroyFuncStruct();
    state.SetItemsProcessed(state.iterations() * READS);
}

void BM_TableW_RegT_RegI_4096(benchmark::State &state) { RunReads(state, GET_TABLE_WORD_REG_REG, 300); }
// The array's first register 0: elements 0-280 lie in the register file.
void BM_GetArray_RegA_RegI_4096(benchmark::State &state) { RunReads(state, GET_ARRAY_REG_REG, 0); }

BENCHMARK(BM_TableW_RegT_RegI_4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetArray_RegA_RegI_4096)->Unit(benchmark::kMicrosecond);

} // namespace
