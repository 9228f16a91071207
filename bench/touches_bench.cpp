// The collide test of object scripts (id 347, attack boxes against attack boxes): an object with
// four running animation slots, each showing a frame of eight attack boxes, against a current player
// with eight attack boxes of its own, none overlapping, so that every pair is compared. Beside it a
// plain loop makes the same 256 comparisons on the same boxes, timed in the same run.
#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>

namespace {

constexpr uint32_t SLOTS = 4, BOXES = 8, CALLS = 10000;

struct Scene {
    ScriptWorld world{4};
    int32_t attack[SLOTS][BOXES][4];
    std::array<SpriteFrame, SLOTS> frames{};
    HitBox player[BOXES];
    uint16_t functions[1] = {0};
    uint16_t instructions[1] = {0};
    FuncStruct fs;
    int32_t record[4] = {347, 1, 1, 9};

    Scene()
    {
        // Frame s's boxes are 4 x 4 squares in a row at y 0; the player's lie in a row at y 100.
        for (uint32_t s = 0; s < SLOTS; s++) {
            for (uint32_t k = 0; k < BOXES; k++) {
                const int32_t x = int32_t((s * BOXES + k) * 8);
                attack[s][k][0] = x;
                attack[s][k][1] = x + 4;
                attack[s][k][2] = 0;
                attack[s][k][3] = 4;
            }
            frames[s].Num_Attack = BOXES;
            frames[s].Attack_Boxes = frames[s].Attack_Boxes_Mirrored = attack[s];
        }
        for (uint32_t k = 0; k < BOXES; k++)
            player[k] = {int32_t(k * 8), int32_t(k * 8 + 4), 100, 104};
        Resize_Object_Types(2);
        Give_Sprite_Sets(EnemyDefs[1], {std::span<SpriteFrame>(frames)});
        CurrObj = Object[1];
        CurrObjValues = CurrObj->Values;
        Curr_Animation = &CurrObj->Ani_Scripts;
        Ani_ResizeFuncStruct(SLOTS);
        CurrObj->Ani_Scripts.FunctionCount = 1;
        for (uint32_t s = 0; s < SLOTS; s++) {
            CurrObj->Ani_Scripts.SlotFunctions[s] = 0;
            CurrObj->Ani_Scripts.Frames[s] = int16_t(s);
        }
        Make_Player_Current(0);
        Players[0].Attack = player;
        Players[0].Num_Attack = BOXES;
        fs.SlotFunctions = functions;
        fs.SlotInstructions = instructions;
        fs.SlotCount = 1;
        CurrFuncStruct = &fs;
        CurrFuncID = 0;
    }
};

Scene &The_Scene()
{
    static Scene scene;
    return scene;
}

// The handler as a script runs it, through the game table.
int64_t Script_Side()
{
    Scene &scene = The_Scene();
    int64_t jumped = 0;
    for (uint32_t i = 0; i < CALLS; i++) {
        scene.instructions[0] = 5;
        ThisFunc = scene.record;
        GameFuncs[347]();
        jumped += scene.instructions[0] == 9;
    }
    return jumped;
}

// The same comparisons written out: every slot's boxes at the object's position against the
// player's.
int64_t Plain_Side()
{
    const Scene &scene = The_Scene();
    const int32_t x = CurrObj->Values[ObjValue_X_Pos], y = CurrObj->Values[ObjValue_Y_Pos];
    int64_t jumped = 0;
    for (uint32_t i = 0; i < CALLS; i++) {
        bool met = false;
        for (uint32_t s = 0; s < SLOTS && !met; s++)
            for (uint32_t k = 0; k < BOXES && !met; k++) {
                const int32_t *b = scene.attack[s][k];
                for (uint32_t h = 0; h < BOXES && !met; h++) {
                    const HitBox &p = scene.player[h];
                    met = x + b[0] < p.Right && p.Left < x + b[1] && y + b[2] < p.Bottom && p.Top < y + b[3];
                }
            }
        benchmark::DoNotOptimize(met);
        jumped += !met;
    }
    return jumped;
}

// Argument 1 takes the processor's widest steps, 0 the plain ones every processor has.
void BM_CollideTestBesidePlainLoop(benchmark::State &state)
{
    The_Scene();
    const bool wide = Contact_Wide_Steps;
    Contact_Wide_Steps = wide && state.range(0) != 0;
    Times script, plain;
    int64_t script_jumps = 0, plain_jumps = 0;
    for (auto _ : state) {
        script.Add([&] { script_jumps += Script_Side(); });
        plain.Add([&] { plain_jumps += Plain_Side(); });
    }
    if (script_jumps != plain_jumps || script_jumps != int64_t(state.iterations()) * CALLS)
        state.SkipWithError("the two sides disagree, or a box overlapped");
    state.counters["script_us"] = benchmark::Counter(script.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["plain_us"] = benchmark::Counter(plain.cpu * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = script.cpu / plain.cpu;
    state.SetItemsProcessed(state.iterations() * CALLS);
    Contact_Wide_Steps = wide;
}
BENCHMARK(BM_CollideTestBesidePlainLoop)->ArgName("wide")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
