// The interpreter and the compiler side by side with Lua 5.4 on the same work: three script loops
// compiled from source and run through Process_Funcs on GameFuncs, the same loops in Lua run by
// an embedded interpreter (its C API), and the compile of the loops' statements against
// luaL_loadbuffer. Each repetition runs both once, one after the other, so that the machine's
// load falls on both; the counters give the time of each and the ratio (engine / Lua), and the
// aggregates their median. Without Lua 5.4 at build time only the engine's side runs.
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "allocations.h"
#include "source_image.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#ifdef YARV_HAVE_LUA
#include <lua.hpp>
#endif

namespace {

constexpr int32_t ROUNDS = 10000000;
const std::string N = std::to_string(ROUNDS);

// One loop in both languages, statement for statement (a Lua line for each script line). The
// script's variables are game registers named by aliases; Lua's are locals, as a Lua author
// writes a hot loop. Lua counts arrays from 1, hence its "+ 1" on the index. The `for` twin is
// the same body under Lua's numeric for, the loop a Lua author would write for a count.
struct Loop {
    const char *counter; // the variable that counts the rounds
    std::string script;
    std::string lua;
    std::string luaFor;
};

const Loop AddAndCompare{"i",
                         "~Do\n"
                         "~Eval x = x + 3\n"
                         "~If x > 1000\n"
                         "~Eval x = 0\n"
                         "~EndIf\n"
                         "~Eval i++\n"
                         "~While i < " + N + "\n",
                         "repeat\n"
                         "x = x + 3\n"
                         "if x > 1000 then\n"
                         "x = 0\n"
                         "end\n"
                         "i = i + 1\n"
                         "until not (i < " + N + ")\n",
                         "for i = 0, " + N + " - 1 do\n"
                         "x = x + 3\n"
                         "if x > 1000 then\n"
                         "x = 0\n"
                         "end\n"
                         "end\n"};

const Loop MultiplyDivideAndShift{"x",
                                  "~Do\n"
                                  "~Eval y = x * 7\n"
                                  "~Eval y = y / 3\n"
                                  "~Eval y = y & 255\n"
                                  "~Eval y = y << 2\n"
                                  "~Eval x++\n"
                                  "~While x < " + N + "\n",
                                  "repeat\n"
                                  "y = x * 7\n"
                                  "y = y // 3\n"
                                  "y = y & 255\n"
                                  "y = y << 2\n"
                                  "x = x + 1\n"
                                  "until not (x < " + N + ")\n",
                                  "for x = 0, " + N + " - 1 do\n"
                                  "y = x * 7\n"
                                  "y = y // 3\n"
                                  "y = y & 255\n"
                                  "y = y << 2\n"
                                  "end\n"};

const Loop ArrayGetAndPut{"i",
                          "~Do\n"
                          "~Eval j = i & 15\n"
                          "~Array v = a[j]\n"
                          "~Eval v++\n"
                          "~Array a[j] = v\n"
                          "~Eval i++\n"
                          "~While i < " + N + "\n",
                          "repeat\n"
                          "j = (i & 15) + 1\n"
                          "v = a[j]\n"
                          "v = v + 1\n"
                          "a[j] = v\n"
                          "i = i + 1\n"
                          "until not (i < " + N + ")\n",
                          "for i = 0, " + N + " - 1 do\n"
                          "j = (i & 15) + 1\n"
                          "v = a[j]\n"
                          "v = v + 1\n"
                          "a[j] = v\n"
                          "end\n"};

// Game registers of the script variables; the array a takes 16 registers from its own.
const char *const VARIABLES[] = {"x", "i", "y", "j", "v", "a"};
constexpr uint32_t GAME_REGISTERS = 32;

// The Lua locals of every loop, declared once ahead of the loops.
const char *const LUA_PROLOGUE = "local x, i, y, j, v = 0, 0, 0, 0, 0\n"
                                 "local a = {}\n"
                                 "for k = 1, 16 do a[k] = 0 end\n";

int Lines(const std::string &text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// ---------------------------------------------------------------------------
// The engine's side.
// ---------------------------------------------------------------------------

struct Engine {
    // Room for the call chain's three functions; the loops compile one.
    static constexpr uint16_t MOST_FUNCTIONS = 3;
    FuncEntry entries[MOST_FUNCTIONS]{};
    FuncMeta meta{MOST_FUNCTIONS, 0, 0, MOST_FUNCTIONS, entries, MOST_FUNCTIONS};
    FuncStruct fs;

    Engine()
    {
        Num_Registers = GAME_REGISTERS;
        InitRam();
        for (uint32_t n = 0; n < std::size(VARIABLES); n++)
            AddAlias(VARIABLES[n], int32_t(n), 2, 0);
        fs.HandlerTable = GameFuncs.data();
        fs.FunctionList = entries;
    }
    ~Engine() { Free(); }

    // Compiles the functions from their images, numbered in order (game function "g1" is the
    // second).
    void Compile(std::initializer_list<SourceImage *> images)
    {
        Free();
        CurrFuncMeta = &meta;
        CompileFuncID = 0;
        for (SourceImage *image : images) {
            FuncEntry &entry = entries[CompileFuncID];
            ReadFuncEntry(image->Rewound(), &entry.Instructions, &entry);
            CompileFuncID++;
        }
        fs.FunctionCount = CompileFuncID;
    }

    void Free()
    {
        for (FuncEntry &entry : entries) {
            for (uint32_t i = 0; i < entry.Count; i++)
                free(entry.Instructions[i]);
            free(entry.Instructions);
            free(entry.Lines);
            entry = FuncEntry{};
        }
        fs.FunctionCount = 0;
    }

    // One pass of the game scheduler from function 0, from a clean register file.
    void Run()
    {
        for (uint32_t r = 0; r < GAME_REGISTERS; r++)
            Registers[NUM_RESERVED_REGISTERS + r] = 0;
        CurrFuncStruct = &fs;
        Func_InitFuncStruct();
        Func_CallFunction(0);
        Process_Funcs();
        Func_DestroyFuncStruct();
    }

    int32_t Variable(const char *name) const
    {
        for (uint32_t n = 0; n < std::size(VARIABLES); n++)
            if (strcmp(VARIABLES[n], name) == 0)
                return Registers[NUM_RESERVED_REGISTERS + n];
        return 0;
    }
};

// ---------------------------------------------------------------------------
// Lua's side.
// ---------------------------------------------------------------------------

#ifdef YARV_HAVE_LUA
struct Lua {
    lua_State *L = luaL_newstate();

    Lua() { luaL_openlibs(L); }
    ~Lua() { lua_close(L); }

    // Compiles a chunk; false (with the message left in `error`) when it does not compile.
    bool Load(const std::string &chunk, std::string &error)
    {
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "loop") == LUA_OK)
            return true;
        error = lua_tostring(L, -1);
        lua_settop(L, 0);
        return false;
    }

    // Runs the chunk Load left on the stack.
    bool Run(std::string &error)
    {
        if (lua_pcall(L, 0, 0, 0) == LUA_OK)
            return true;
        error = lua_tostring(L, -1);
        lua_settop(L, 0);
        return false;
    }

    void Drop() { lua_settop(L, 0); }
};
constexpr bool HAVE_LUA = true;
#else
constexpr bool HAVE_LUA = false;
#endif

const char *const NO_LUA = "Lua 5.4 was not found when this was built (Debian liblua5.4-dev): engine side only";

// ---------------------------------------------------------------------------
// The loops.
// ---------------------------------------------------------------------------

// The ratios engine / Lua by wall clock and by thread CPU time, of the totals: every iteration runs
// each side once.
void Report(benchmark::State &state, const Times &engine, const Times &lua, double per)
{
    state.counters["engine_ns"] = benchmark::Counter(engine.wall * 1e9 / per, benchmark::Counter::kAvgIterations);
    if (!HAVE_LUA) {
        state.SetLabel(NO_LUA);
        return;
    }
    state.counters["lua_ns"] = benchmark::Counter(lua.wall * 1e9 / per, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = engine.wall / lua.wall;
    state.counters["cpu_ratio"] = engine.cpu / lua.cpu;
}

// Lua's time on these loops swings by up to 2x with where its heap blocks fall relative to each
// other (loads and stores that alias), so each repetition runs the chunk over a few heap layouts
// and keeps Lua's fastest: the engine is measured against Lua at its best.
constexpr size_t LUA_LAYOUTS[] = {0, 1024, 2048, 3072};

#ifdef YARV_HAVE_LUA
Times Best_Lua_Run(benchmark::State &state, Lua &lua, const std::string &chunk)
{
    Times best{0, 0};
    for (size_t layout : LUA_LAYOUTS) {
        // A block of this size taken just before the chunk is compiled moves the chunk's code.
        std::unique_ptr<char[]> shift(new char[layout + 1]);
        benchmark::DoNotOptimize(shift.get());
        std::string error;
        if (!lua.Load(chunk, error))
            state.SkipWithError(error.c_str());
        bool ran = false;
        Times t;
        t.Add([&] { ran = lua.Run(error); });
        if (!ran)
            state.SkipWithError(error.c_str());
        best.wall = best.wall == 0 ? t.wall : std::min(best.wall, t.wall);
        best.cpu = best.cpu == 0 ? t.cpu : std::min(best.cpu, t.cpu);
    }
    return best;
}
#endif

// The engine's loop against one of Lua's: the statement-for-statement twin or the `for` twin.
void BM_Loop(benchmark::State &state, const Loop *loop, std::string Loop::*lua_text)
{
    Engine engine;
    SourceImage source(loop->script + "# End\n");
    engine.Compile({&source});
#ifdef YARV_HAVE_LUA
    Lua lua;
    const std::string chunk = std::string(LUA_PROLOGUE) + loop->*lua_text;
#else
    (void)lua_text;
#endif
    Times engineTime, luaTime;
    for (auto _ : state) {
        engineTime.Add([&] { engine.Run(); });
        if (engine.Variable(loop->counter) != ROUNDS)
            state.SkipWithError("the script loop did not count its rounds");
#ifdef YARV_HAVE_LUA
        const Times best = Best_Lua_Run(state, lua, chunk);
        luaTime.wall += best.wall;
        luaTime.cpu += best.cpu;
#endif
    }
    Report(state, engineTime, luaTime, double(ROUNDS));
}
BENCHMARK_CAPTURE(BM_Loop, AddAndCompare, &AddAndCompare, &Loop::lua)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Loop, MultiplyDivideAndShift, &MultiplyDivideAndShift, &Loop::lua)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Loop, ArrayGetAndPut, &ArrayGetAndPut, &Loop::lua)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Loop, AddAndCompare_for, &AddAndCompare, &Loop::luaFor)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Loop, MultiplyDivideAndShift_for, &MultiplyDivideAndShift, &Loop::luaFor)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Loop, ArrayGetAndPut_for, &ArrayGetAndPut, &Loop::luaFor)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------------------
// Calls two deep.
// ---------------------------------------------------------------------------

// Each round the loop runs a game function that runs another: the engine's nested runs (each
// takes a slot of the scheduler and gives it back on return) against Lua calling two local
// functions. The variables are the loops' game registers and Lua's locals, as above.
constexpr int32_t CALL_ROUNDS = 1000000;
const std::string CALL_N = std::to_string(CALL_ROUNDS);

const std::string CALL_CHAIN[] = {"~Do\n"
                                  "#822: g1\n"
                                  "~Eval i++\n"
                                  "~While i < " + CALL_N + "\n"
                                  "# End\n",
                                  "~Eval x = x + 3\n"
                                  "#822: g2\n"
                                  "# End\n",
                                  "~Eval y = y + 1\n"
                                  "# End\n"};
const std::string LUA_CALL_CHAIN = "local function inner() y = y + 1 end\n"
                                   "local function middle() x = x + 3 inner() end\n"
                                   "repeat\n"
                                   "middle()\n"
                                   "i = i + 1\n"
                                   "until not (i < " + CALL_N + ")\n";

void BM_CallChain(benchmark::State &state)
{
    Engine engine;
    SourceImage outer(CALL_CHAIN[0]), middle(CALL_CHAIN[1]), inner(CALL_CHAIN[2]);
    engine.Compile({&outer, &middle, &inner});
#ifdef YARV_HAVE_LUA
    Lua lua;
    const std::string chunk = std::string(LUA_PROLOGUE) + LUA_CALL_CHAIN;
#endif
    Times engineTime, luaTime;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = Allocations;
        engineTime.Add([&] { engine.Run(); });
        allocations += Allocations - before;
        if (engine.Variable("i") != CALL_ROUNDS || engine.Variable("y") != CALL_ROUNDS)
            state.SkipWithError("the call chain did not run once per round");
#ifdef YARV_HAVE_LUA
        const Times best = Best_Lua_Run(state, lua, chunk);
        luaTime.wall += best.wall;
        luaTime.cpu += best.cpu;
#endif
    }
    Report(state, engineTime, luaTime, double(CALL_ROUNDS));
    // Every run starts from an empty scheduler: its first nested runs grow the slot arrays (one
    // block each); no later call or return may allocate.
    state.counters["allocations_per_run"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CallChain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------------------
// Compiling the loops' statements.
// ---------------------------------------------------------------------------

// The three loops over and over (21 lines a copy in either language): 1,008, 9,996 and 50,001
// lines, so that a cost per line that grows with the function's length shows.
std::string Repeated(std::string Loop::*text, int copies)
{
    std::string all;
    for (int c = 0; c < copies; c++)
        for (const Loop *loop : {&AddAndCompare, &MultiplyDivideAndShift, &ArrayGetAndPut})
            all += loop->*text;
    return all;
}

void BM_CompileLoopStatements(benchmark::State &state)
{
    const int copies = int(state.range(0));
    Engine engine;
    SourceImage script(Repeated(&Loop::script, copies) + "# End\n");
    const double lines = Lines(Repeated(&Loop::script, copies));
#ifdef YARV_HAVE_LUA
    Lua lua;
    const std::string chunk = std::string(LUA_PROLOGUE) + Repeated(&Loop::lua, copies);
#endif
    Times engineTime, luaTime;
    for (auto _ : state) {
        // The previous compile's records are dropped first, untimed, as Lua's are.
        engine.Free();
        engineTime.Add([&] { engine.Compile({&script}); });
        if (engine.entries[0].Count != uint32_t(copies * 3 * 7 + 1))
            state.SkipWithError("unexpected instruction count");
#ifdef YARV_HAVE_LUA
        std::string error;
        bool loaded = false;
        luaTime.Add([&] { loaded = lua.Load(chunk, error); });
        if (!loaded)
            state.SkipWithError(error.c_str());
        lua.Drop();
#endif
    }
    // Lines per second of thread CPU time, steady on a loaded machine.
    state.counters["engine_Mlines_per_s"] =
        benchmark::Counter(lines * double(state.iterations()) / engineTime.cpu / 1e6);
    if (HAVE_LUA) {
        state.counters["lua_Mlines_per_s"] = benchmark::Counter(lines * double(state.iterations()) / luaTime.cpu / 1e6);
        state.counters["ratio"] = engineTime.wall / luaTime.wall;
        state.counters["cpu_ratio"] = engineTime.cpu / luaTime.cpu;
    } else {
        state.SetLabel(NO_LUA);
    }
}
BENCHMARK(BM_CompileLoopStatements)
    ->Arg(48)->Arg(476)->Arg(2381)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
