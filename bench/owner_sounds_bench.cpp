// The sounds of the current object's type from a game script: per frame 16 plays (id 1251, slots
// 0-15) and 16 stops (id 1255, the same slots), for 10,000 frames; beside direct calls of
// Play_Sound and Stop_Sound with the same sound numbers, timed in the same run. The script is a
// game's per-frame loop: it yields at the end of each frame's work and goes back to its start in
// the next. Each frame's request batch is emptied afterwards on both sides, as the hand-over to the
// mixer would.
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"
#include "sound/sound.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t SOUNDS = 16;
constexpr int FRAMES = 10000;
constexpr int32_t FUNC_BREAK = 79, GO_TO = 847;
// The type's list names the effects from 20 on, in reverse order.
int16_t Listed(int32_t slot) { return int16_t(20 + SOUNDS - 1 - slot); }

struct Level {
    ScriptWorld world{1};
    std::vector<std::vector<int32_t>> records;
    std::vector<int32_t *> pointers;
    FuncEntry entry{};
    FuncStruct fs;

    Level()
    {
        for (int32_t n = 0; n < 20 + SOUNDS; n++) {
            SoundSample s;
            s.data = static_cast<int8_t *>(calloc(64, 1));
            s.loop_start = s.data;
            s.end = s.data + 64;
            s.rate = 22050;
            Sound_Effects.push_back(s);
        }
        NumSFX = 20 + SOUNDS;
        Resize_Object_Types(2);
        EnemyDefs[1].Num_Sounds = SOUNDS;
        EnemyDefs[1].Sounds = static_cast<int16_t *>(calloc(SOUNDS, sizeof(int16_t)));
        for (int32_t slot = 0; slot < SOUNDS; slot++)
            EnemyDefs[1].Sounds[slot] = Listed(slot);
        for (int32_t slot = 0; slot < SOUNDS; slot++)
            records.push_back({1251, slot, 0});
        for (int32_t slot = 0; slot < SOUNDS; slot++)
            records.push_back({1255, slot});
        records.push_back({FUNC_BREAK});
        records.push_back({GO_TO, 0xFFFF}); // the word holds the index before the destination
        for (std::vector<int32_t> &r : records)
            pointers.push_back(r.data());
        entry.Count = uint16_t(pointers.size());
        entry.Instructions = pointers.data();
        fs.HandlerTable = GameFuncs.data();
        fs.FunctionList = &entry;
        fs.FunctionCount = 1;
        RealCurrObj = CurrObj = Object[0];
        CurrObjValues = CurrObj->Values;
        CurrFuncStruct = &fs;
        Func_CallFunction(0);
    }

    void Frame()
    {
        CurrFuncStruct = &fs;
        Process_Funcs();
    }
};

void Direct_Frame()
{
    for (int32_t slot = 0; slot < SOUNDS; slot++)
        Play_Sound(Listed(slot), 0);
    for (int32_t slot = 0; slot < SOUNDS; slot++)
        Stop_Sound(Listed(slot));
}

bool Batch_Full()
{
    const SoundBatch &b = Sound_Filling();
    return b.Snd_NumIncoming == SOUNDS && b.Snd_NumStopping == SOUNDS && b.Snd_Incoming[0] == Listed(0) &&
           b.Snd_Stopping[SOUNDS - 1] == Listed(SOUNDS - 1);
}

void BM_OwnerSoundsBesideDirectCalls(benchmark::State &state)
{
    static Level level;
    Times script, direct;
    bool full = true;
    for (auto _ : state) {
        script.Add([&] {
            for (int frame = 0; frame < FRAMES; frame++) {
                level.Frame();
                Sound_Filling().Clear();
            }
        });
        direct.Add([] {
            for (int frame = 0; frame < FRAMES; frame++) {
                Direct_Frame();
                Sound_Filling().Clear();
            }
        });
        level.Frame();
        full = full && Batch_Full();
        Sound_Filling().Clear();
    }
    if (!full || level.fs.SlotCount != 1)
        state.SkipWithError("the script did not queue and stop the sixteen listed sounds every frame");
    state.counters["script_ms"] = benchmark::Counter(script.cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["direct_ms"] = benchmark::Counter(direct.cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = script.cpu / direct.cpu;
    state.SetItemsProcessed(state.iterations() * FRAMES * 2 * SOUNDS);
}
BENCHMARK(BM_OwnerSoundsBesideDirectCalls)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
